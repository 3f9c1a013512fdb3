// discharge-order-register over HTTP on the demo root: the next number of a
// year, one order with its account, the check of a patient and account, and
// the create, modify and delete of orders with their stamps on the
// account's vouchers and invoice header.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-orden-salida.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usuarios.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {
namespace o = rec::orden_salida;
namespace nu = rec::numeracion;
namespace f = rec::factura_servicios;
namespace e = rec::evolucion_historia;

const std::string kOrders = demo::Writer::company(rec::ARCHIVO_ORDEN_SALIDA.default_name);
const std::string kTariffs = demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name);
const std::string kVouchers = demo::Writer::company(rec::FACTURA_SERVICIOS.default_name);
const std::string kNotes24 = demo::Writer::data("PROG\\DATOS\\KQ-HCEVO24.S17");
// Ten characters without padding, so code that needs the full 15 of the key or of the answer has
// to call fit itself.
const std::string kPatient = "1012345678";  // the demo's patient GOMEZ PEREZ JUAN CARLOS
const std::string kAccount = "H000801";
const std::string kIdentifier = "discharge-order-register";

// The dates, times and operators here are the same ones that request() sends. That lets a created
// order be compared byte for byte with order(number, account), so a value changed in one place
// must be changed in the other.
std::string order(std::string_view key, std::string_view account, std::string_view patient = kPatient) {
  Record r(rec::ARCHIVO_ORDEN_SALIDA);
  r.clear();
  r.put(o::LLAVE, key);
  r.put(o::FACT, account);
  r.put(o::PACI, patient);
  r.put(o::FECHA_SAL, "20240410");
  r.put(o::HORA_SAL, "1600");
  r.put(o::OPER_ELAB, "ENF1");
  r.put(o::FECHA_ELAB, "20240410");
  r.put(o::OPER_MOD, "ENF2");
  r.put(o::FECHA_MOD, "20240411");
  return std::string(r.bytes());
}

Record header(std::string_view key) {
  // The letters outside the set fields let the tests compare the whole header and notice a byte
  // written where it should not be.
  Record h = busy_header(key);  // letters everywhere but the fields set
  h.put(nu::CONVENIO_NUM, "77");
  h.put(nu::ESTADO_NUM, "0");
  h.put(nu::NIT_NUM, "0800130907");
  h.put(nu::DESCRIP_NUM, "EPS SALUD TOTAL SA");
  h.put(nu::HAB_NUM, "301B");
  h.put(nu::FECHA_ING, "20240401");
  h.put(nu::HORAING_NUM, "0800");
  h.put(nu::FECHA_RET, "20240410");
  h.put(nu::HORARET_NUM, "1600");
  h.put(nu::UNSERV, "02");
  // 1250 with two decimals is 12.50, the text the show action answers as PORCENT.
  h.set(nu::PORCENTCOP_NUM, Decimal(1250, 2));
  h.put(nu::OPER_BOL, "BOL1");
  h.put(nu::FECHA_BOL, "20240410");
  h.put(nu::OPERBLOQ_NUM, "BLOQ");
  // Ten blanks mean that the header names no discharge order yet. The field sits at offset 1022,
  // where the tests look for the order's key after a create or a delete.
  h.put(nu::LLAVESALID_NUM, "          ");
  return h;
}

// A voucher of the patient: account, class, first line's group and order.
std::string voucher(std::string_view key, std::string_view account, char cl, std::string_view group,
                    std::string_view stamped, std::string_view patient = kPatient) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, key);
  v.put(f::CL, std::string(1, cl));
  v.put(f::FACTURA, account);
  v.put(f::ID_HISTORIA, patient);
  v.put(f::ART(1), std::string(group) + "0201");
  // An empty stamp and ten zeros both count as no order: a create fills either of them, and a
  // delete leaves the zeros.
  v.put(f::ORD_SALIDA, stamped);
  return std::string(v.bytes());
}

// Keeps the order in which the file is read, which is by key. The patient is matched as a prefix
// at offset 34, so the unpadded number is enough, though a longer number starting with the same
// digits would match as well.
std::vector<std::string> vouchers_of(std::string_view patient) {
  std::vector<std::string> v;
  for (const std::string& r : records_of(kVouchers, rec::FACTURA_SERVICIOS))
    if (r.compare(34, patient.size(), patient) == 0) v.push_back(r);
  return v;
}

class DischargeRegister : public ListingDemoTest {
 public:
  // The header's stamp is built from this clock: 3 April 2024, 10:15 gives 202404031015. The
  // cutoff of the evolution check counts back from the same day.
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20240403101500"}}}); }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // Empties the order file so that the numbers a test expects depend only on the orders it
    // writes itself.
    write_records(kOrders, rec::ARCHIVO_ORDEN_SALIDA, {});
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, header(kAccount).bytes());
    Record t(rec::ARCHIVO_TARIFAS);
    t.initialize();
    // The code must equal the CONVENIO_NUM that header() sets, 77, because the show action finds
    // the agreement's name through it.
    t.put(rec::tarifas::COD, "77");
    t.put(rec::tarifas::DESCRIP, "CONVENIO DE PRUEBA");
    put_record(kTariffs, rec::ARCHIVO_TARIFAS, t.bytes());
  }
  static Response request(std::string_view action, std::string_view sub, std::string_view key,
                          std::string_view account = kAccount, std::string_view patient = kPatient) {
    // The items are read by position. After the patient come the date and time of discharge, then
    // two operators each with a date, and last BOLE, the operator that a create stamps on the
    // header.
    return call("discharge-order-register",
                datosh({kSession, kCompany, "\\CONTROL\\", action, sub, key, account, patient, "20240410", "1600",
                        "ENF1", "20240410", "ENF2", "20240411", "BOLE"}));
  }
  static std::vector<std::string> answer(const Response& r) { return trimmed_list_lines(r, kIdentifier); }
  static std::vector<std::string> one(std::string_view line) { return {std::string(line)}; }
};

TEST_F(DischargeRegister, NextNumberOfAYear) {
  struct Case {
    std::vector<std::string> orders;
    const char* action;
    const char* number;
  };
  // The answer is one more than the highest number of the year asked for. With 2, 5 and an order
  // of 2025 on file, 2024 gets 000006: the gaps at 3 and 4 are not filled and the later year does
  // not count. After 999999 the six digits wrap to 000000.
  const Case cases[] = {
      {{}, "1", "000001"},
      {{order("2024000005", kAccount), order("2024000002", kAccount), order("2025000009", kAccount)}, "1", "000006"},
      {{order("2023000009", kAccount)}, "1", "000001"},  // only an earlier year
      {{order("2024999999", kAccount)}, "1", "000000"},
      {{order("2024000005", kAccount)}, " ", "000006"},  // any other action
      {{order("2024000005", kAccount)}, "9", "000006"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    write_records(kOrders, rec::ARCHIVO_ORDEN_SALIDA, c.orders);
    // The key holds only the year here, and the answer is the six digits in quotes without the
    // year.
    EXPECT_EQ(answer(request(c.action, " ", "2024")), one("\"" + std::string(c.number) + "\""));
  }
}

TEST_F(DischargeRegister, ShowAnswersTheOrderWithItsAccountAgreementAndPatient) {
  write_records(kOrders, rec::ARCHIVO_ORDEN_SALIDA, {order("2024000003", kAccount)});
  // Every value is padded to the width of its field, and the uneven blanks after some colons
  // belong to the answer. NOM_PACI carries just the first two parts of the name, 15 + 15
  // characters, while the check action answers four.
  const std::string object =
      "{\"ANO\":\"2024\",\"NRO_SAL\":\"000003\",\"FACT\":\"H000801\",\"UNSERV\":\"02\",\"NIT_NUM\":    \"0800130907\","
      "\"DESCRIP_NUM\":\"" + fit("EPS SALUD TOTAL SA", 40) + "\",\"TAR\":\"77\",\"NOM_TAR\":\"" +
      fit("CONVENIO DE PRUEBA", 30) + "\",\"ESTADO\":\"0\",\"HAB\":\"301B\",\"PORCENT\":\"12.50\","
      "\"FECHA_ING\":\"20240401\",\"HORA_ING\":\"0800\",\"FECHA_RET\":\"20240410\",\"HORA_RET\":\"1600\","
      "\"OPER_BOL\":\"BOL1\",\"OPER_BLOQ\":\"BLOQ\",\"FECHA_BOL\":\"20240410\",\"PACI\":\"" + fit(kPatient, 15) +
      "\",\"NOM_PACI\":\"" + fit("GOMEZ", 15) + fit("PEREZ", 15) +
      "\",\"FECHA_SAL\":\"20240410\",\"HORA_SAL\":\"1600\",\"OPER_ELAB\":\"ENF1\",\"FECHA_ELAB\":\"20240410\","
      "\"OPER_MOD\":  \"ENF2\",\"FECHA_MOD\":\"20240411\"}";
  // Checks the expected text itself, so a slip in the long literal is noticed before it is blamed
  // on the server. The order with nothing to look up must come out at the same 584.
  EXPECT_EQ(object.size(), 584u);
  EXPECT_EQ(answer(request("2", " ", "2024000003")), (std::vector<std::string>{"{\"ORDSALIDA\":[", object, "]}"}));

  // No header, agreement or patient: blanks, the code, the notice.
  write_records(kOrders, rec::ARCHIVO_ORDEN_SALIDA, {order("2024000003", "H000999", "99999")});
  std::vector<std::string> lines = answer(request("2", " ", "2024000003"));
  // lines[1] is read below, so an answer with fewer lines has to stop the test here.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("\"UNSERV\":\"  \",\"NIT_NUM\":    \"          \",\"DESCRIP_NUM\":\"" + std::string(40, ' ') +
                          "\",\"TAR\":\"  \",\"NOM_TAR\":\"" + std::string(30, ' ') + "\""),
            std::string::npos)
      << lines[1];
  // Five blanks, the width of "12.50": without a header the percentage is left blank and not shown
  // as zero.
  EXPECT_NE(lines[1].find("\"PORCENT\":\"     \""), std::string::npos);
  EXPECT_NE(lines[1].find("\"NOM_PACI\":\"" + fit("NO EXISTE PACIENTE", 30) + "\""), std::string::npos);
  EXPECT_EQ(lines[1].size(), 584u);

  // A missing order: "01" in quotes with sub-action "7", else the error.
  EXPECT_EQ(answer(request("2", "7", "2024000004")), one("\"01\""));
  expect_error_page(request("2", " ", "2024000004"), "KQ-1", "01", kIdentifier);
}

TEST_F(DischargeRegister, CheckLooksForAnUnstampedConsultationOfTheAccount) {
  // The four parts of the name keep their fixed widths, 15 + 15 + 12 + 12 = 54 characters between
  // the quotes.
  const std::string name = "\"" + fit("GOMEZ", 15) + fit("PEREZ", 15) + fit("JUAN", 12) + fit("CARLOS", 12) + "\"";
  struct Case {
    std::string account;
    std::vector<std::string> vouchers;
    const char* refused;  // "" when the name is answered
  };
  // The first case passes and each of the next four changes one thing in its voucher: the stamp,
  // the class, the group or the account. The last five have no voucher at all and still pass,
  // which shows that the search depends on the account's first letter and that a small h is not
  // taken for H.
  const Case cases[] = {
      {"H000801", {voucher("015000801", "H000801", '5', "89", "")}, ""},
      {"H000801", {voucher("015000801", "H000801", '5', "89", "2024000001")}, "9A"},  // stamped
      {"H000801", {voucher("014000801", "H000801", '4', "89", "")}, "9A"},             // not a consultation
      {"H000801", {voucher("015000801", "H000801", '5', "90", "")}, "9A"},             // not group 89
      {"H000801", {voucher("015000801", "H000802", '5', "89", "")}, "9A"},             // another account
      {"C000801", {}, ""},                                                             // prefixes not checked
      {"E000801", {}, ""},
      {"U000801", {}, ""},
      {"h000801", {}, ""},
      {"1000801", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account + " " + std::to_string(c.vouchers.size()));
    // Replaces the whole voucher file, so a voucher from the demo or from the previous case cannot
    // satisfy the search.
    write_records(kVouchers, rec::FACTURA_SERVICIOS, c.vouchers);
    if (*c.refused)
      expect_error_page(request("3", " ", "", c.account), "KQ-1", c.refused, kIdentifier);
    else
      EXPECT_EQ(answer(request("3", " ", "", c.account)), one(name));
  }
  // The patient is looked up even for an account whose prefix skips the voucher search.
  expect_error_page(request("3", " ", "", "C000801", "99999"), "KQ-1", "01", kIdentifier);
}

TEST_F(DischargeRegister, CreateTakesTheNextFreeNumberAndStampsVouchersAndHeader) {
  write_records(kOrders, rec::ARCHIVO_ORDEN_SALIDA, {order("2024000001", "A000001"), order("2024000002", "A000002")});
  // These two must come through unchanged: one already belongs to another order, and the other is
  // of the same patient but a different account.
  const std::string other_order = voucher("015000802", kAccount, '5', "89", "2023000007");
  const std::string other_account = voucher("015000803", "H000802", '5', "89", "");
  // The last voucher is of class 4 and group 90, which the check action would refuse. A create
  // stamps it all the same, because there only the account, the patient and a free stamp matter.
  write_records(kVouchers, rec::FACTURA_SERVICIOS,
                {voucher("015000801", kAccount, '5', "89", ""), other_order, other_account,
                 voucher("014000804", kAccount, '4', "90", "0000000000")});
  const std::string header_before(header(kAccount).bytes());
  // The request asks for 2024000001, which is taken, as is 000002, so the order is written under
  // 000003. The client has to use the number in the answer and not the one it sent.
  EXPECT_EQ(answer(request("4", "7", "2024000001")), one("\"000003\""));
  EXPECT_EQ(records_of(kOrders, rec::ARCHIVO_ORDEN_SALIDA).back(), order("2024000003", kAccount));
  EXPECT_EQ(vouchers_of(kPatient),
            (std::vector<std::string>{voucher("014000804", kAccount, '4', "90", "2024000003"),
                                      voucher("015000801", kAccount, '5', "89", "2024000003"), other_order,
                                      other_account}));
  std::string want = header_before;
  // Sixteen bytes: the operator BOLE, the date 20240403 and the time 1015. With the order's key at
  // 1022 these are the only changes allowed in the header.
  want.replace(682, 16, "BOLE202404031015");
  want.replace(1022, 10, "2024000003");
  EXPECT_EQ(stored_header(kAccount), want);
}

TEST_F(DischargeRegister, ACreateWithoutHeaderWritesNothing) {
  write_records(kVouchers, rec::FACTURA_SERVICIOS, {voucher("015000801", "H000999", '5', "89", "")});
  const std::vector<std::string> vouchers = vouchers_of(kPatient);
  expect_error_page(request("4", "7", "2024000001", "H000999"), "23", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NUMER.DAT",
                    "discharge-order-register-NUM");
  // The missing header has to be found out before anything is written. Otherwise an order would
  // remain on file, or vouchers would carry its key, with no header naming it.
  EXPECT_TRUE(records_of(kOrders, rec::ARCHIVO_ORDEN_SALIDA).empty());
  EXPECT_EQ(vouchers_of(kPatient), vouchers);
}

TEST_F(DischargeRegister, AnotherSubActionCreatesWithoutStampingVouchers) {
  write_records(kVouchers, rec::FACTURA_SERVICIOS, {voucher("015000801", kAccount, '5', "89", "")});
  const std::vector<std::string> vouchers = vouchers_of(kPatient);
  EXPECT_EQ(answer(request("4", " ", "2024000001")), one("\"000001\""));
  EXPECT_EQ(vouchers_of(kPatient), vouchers);
  // The vouchers stay as they were, but the header is still given the order's key, so sub-action
  // "7" matters for the vouchers alone.
  EXPECT_EQ(stored_header(kAccount).substr(1022, 10), "2024000001");
}

// Creates of many accounts at once, all asking for the same number: each
// order is written under a number of its own, which its answer, its header
// and its vouchers carry.
TEST_F(DischargeRegister, ConcurrentCreatesTakeNumbersOfTheirOwn) {
  constexpr int kClients = 8;
  std::vector<std::string> vouchers;
  // Each client gets an account of its own, H000900 to H000907, with one header and one unstamped
  // voucher, so a stamp that ends up on the wrong account can be seen.
  for (int c = 0; c < kClients; ++c) {
    const std::string account = "H" + digits(900 + c, 6);
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, header(account).bytes());
    vouchers.push_back(voucher("0150009" + digits(c, 2), account, '5', "89", ""));
  }
  write_records(kVouchers, rec::FACTURA_SERVICIOS, vouchers);
  // Sized before the threads start, so each one writes to its own element and the vector never
  // grows under them. The lambda copies `c`, because the loop goes on changing it while the
  // threads run.
  std::vector<std::vector<std::string>> answers(kClients);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&, c] { answers[c] = answer(request("4", "7", "2024000001", "H" + digits(900 + c, 6))); });
  for (std::thread& th : clients) th.join();
  std::set<std::string> numbers;
  for (int c = 0; c < kClients; ++c) {
    ASSERT_EQ(answers[c].size(), 1u);
    // Skips the opening quote and takes the six digits of the number.
    const std::string number = answers[c][0].substr(1, 6);
    numbers.insert(number);
    const std::string account = "H" + digits(900 + c, 6);
    EXPECT_EQ(stored_header(account).substr(1022, 10), "2024" + number) << account;
    for (const std::string& v : vouchers_of(kPatient))
      if (v.compare(17, 7, account) == 0) {
        // The account stands at offset 17 of a voucher and the order's stamp at 16934. Both must
        // move with the layout of the voucher record.
        EXPECT_EQ(v.substr(16934, 10), "2024" + number) << account;
      }
    bool written = false;
    // Compares whole records, so the number has to be stored together with the account of the
    // client that received it.
    for (const std::string& r : records_of(kOrders, rec::ARCHIVO_ORDEN_SALIDA))
      written = written || r == order("2024" + number, account);
    EXPECT_TRUE(written) << number;
  }
  // A set drops duplicates, so eight entries mean that no two clients were given the same number.
  // The record count below adds that no extra order was written.
  EXPECT_EQ(numbers.size(), static_cast<size_t>(kClients));
  EXPECT_EQ(records_of(kOrders, rec::ARCHIVO_ORDEN_SALIDA).size(), static_cast<size_t>(kClients));
}

TEST_F(DischargeRegister, ModifyReplacesTheWholeOrder) {
  std::string busy = order("2024000003", kAccount);
  // Fills a stretch of the record with text that the request does not send, to show whether old
  // bytes survive the change.
  busy.replace(44, 1000, std::string(1000, 'x'));
  write_records(kOrders, rec::ARCHIVO_ORDEN_SALIDA, {busy});
  // The request stops after the patient. The dates, times and operators of the stored order must
  // therefore become blank like the x's, since a modify starts from a cleared record and does not
  // merge with the old one.
  EXPECT_EQ(answer(call("discharge-order-register",
                        datosh({kSession, kCompany, "\\CONTROL\\", "4", "8", "2024000003", "H000802", kPatient}))),
            one("\"PROCESO TERMINADO\""));
  Record want(rec::ARCHIVO_ORDEN_SALIDA);
  want.clear();
  want.put(o::LLAVE, "2024000003");
  want.put(o::FACT, "H000802");
  want.put(o::PACI, kPatient);
  EXPECT_EQ(records_of(kOrders, rec::ARCHIVO_ORDEN_SALIDA), std::vector<std::string>{std::string(want.bytes())});
  // Neither modify (8) nor delete (9) creates a missing order. Both answer 99 under the identifier
  // ERROR instead of the program's name.
  for (const char* sub : {"8", "9"})
    expect_error_page(request("4", sub, "2024000004"), "KQ-1", "99", "ERROR");
}

TEST_F(DischargeRegister, DeleteTakesTheKeyOffTheVouchersAndTheHeader) {
  write_records(kOrders, rec::ARCHIVO_ORDEN_SALIDA, {order("2024000003", kAccount), order("2024000004", kAccount)});
  // Same account and patient, but stamped with the order that stays, so the delete has to compare
  // the stamp and not just the account.
  const std::string other = voucher("015000802", kAccount, '5', "89", "2024000004");
  write_records(kVouchers, rec::FACTURA_SERVICIOS, {voucher("015000801", kAccount, '5', "89", "2024000003"), other});
  Record h = header(kAccount);
  h.put(nu::LLAVESALID_NUM, "2024000003");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  EXPECT_EQ(answer(request("4", "9", "2024000003")), one("\"PROCESO TERMINADO\""));
  EXPECT_EQ(records_of(kOrders, rec::ARCHIVO_ORDEN_SALIDA), std::vector<std::string>{order("2024000004", kAccount)});
  // The stamp goes back to ten zeros, not blanks, and a later create accepts those as free.
  EXPECT_EQ(vouchers_of(kPatient),
            (std::vector<std::string>{voucher("015000801", kAccount, '5', "89", "0000000000"), other}));
  std::string want(h.bytes());
  // In the header, unlike the vouchers, the key is replaced by blanks.
  want.replace(1022, 10, std::string(10, ' '));  // the pass stamps stay
  EXPECT_EQ(stored_header(kAccount), want);
  // The next create of the year hands out 000003 again, and names it only on
  // its own account.
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, header("H000802").bytes());
  // 2024000004 is still on file, so a create takes the requested number when it is free, where the
  // next-number action would count on from the highest.
  EXPECT_EQ(answer(request("4", "7", "2024000003", "H000802")), one("\"000003\""));
  EXPECT_EQ(stored_header("H000802").substr(1022, 10), "2024000003");
  EXPECT_EQ(stored_header(kAccount), want);
  // A header that names another order keeps it.
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  // Order 2024000004 belongs to this account too, but the header names 2024000003. The delete must
  // compare the key in the header before it blanks it.
  EXPECT_EQ(answer(request("4", "9", "2024000004")), one("\"PROCESO TERMINADO\""));
  EXPECT_EQ(stored_header(kAccount), std::string(h.bytes()));
}

// ---- the evolution check of the configured clients ----

class DischargeEvolutionCheck : public DischargeRegister {
 public:
  // Hides the set-up of the base fixture, so the clock has to be given again beside the list of
  // clients. Without it the cutoff would follow another date.
  static void SetUpTestSuite() {
    start_listing({.settings = {{"test-clock", "20240403101500"},
                                {"discharge-evolution-check-clients", "900123456"}}});
  }

 protected:
  // A note of the patient's folio of the company's prefix.
  static std::string note(std::string_view date, char kind, bool ordered) {
    // The folio's two-letter prefix is read from the company's own record, at offset 136, so the
    // note's key matches the company that the request runs under. The key has the widths 15 + 2 +
    // 6 + 8 + 4 + 4.
    const std::string company = records_of(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS)[0];
    Record n(rec::EVOLUCION_HISTORIA);
    n.initialize();
    n.put(e::LLAVE, fit(kPatient, 15) + company.substr(136, 2) + "000004" + std::string(date) + "0900OPER");
    n.put(e::TYPE, std::string(1, kind));
    // The order is put in the seventh slot and the others stay empty, so the check has to look
    // beyond the first slots of a note.
    if (ordered) {
      n.put(e::order_kind(7), "4");
      n.put(e::order_item(7), "XX00001");
    }
    return std::string(n.bytes());
  }
};

TEST_F(DischargeEvolutionCheck, TheDischargeOrderMustStandInANoteSinceTheCutoff) {
  // This voucher meets the consultation check of the account, so in each case below the notes
  // alone decide the answer.
  write_records(kVouchers, rec::FACTURA_SERVICIOS, {voucher("015000801", kAccount, '5', "89", "")});
  // The cutoff of 3 April is 28 March (a month counted as 30 days).
  struct Case {
    std::vector<std::string> notes;
    bool found;
  };
  // Counting five days back from 3 April gives 3 - 5 + 30 = 28, and a note of the 28th itself
  // still counts. In the last but one case the newer note has no order, yet the search goes on to
  // the one of 29 March, which is within the cutoff.
  const Case cases[] = {
      {{note("20240401", '1', true)}, true},
      {{note("20240328", '1', true)}, true},
      {{note("20240327", '1', true)}, false},                              // before the cutoff
      {{note("20240401", '2', true)}, false},                              // another kind of note
      {{note("20240327", '1', true), note("20240401", '1', false)}, false},  // the scan stops at the older note
      {{note("20240329", '1', true), note("20240401", '1', false)}, true},
      {{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notes.size());
    write_records(kNotes24, rec::EVOLUCION_HISTORIA, c.notes);
    // One line is the patient's name, as in the plain check. A missing note is refused with 6L,
    // which tells it apart from the 9A of a missing consultation.
    if (c.found)
      EXPECT_EQ(answer(request("3", " ", "", kAccount)).size(), 1u);
    else
      expect_error_page(request("3", " ", "", kAccount), "KQ-1", "6L", kIdentifier);
  }
}

}  // namespace
}  // namespace ips::test
