// einvoice-dispatch-list and einvoice-status-list over HTTP on the demo root:
// the invoices a dispatch may take for a customer and month, and the
// invoices of one dispatch with their values and electronic-invoice state.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/archivo-elecenvios.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"
#include "tests/e2e/remittance_support.h"
#include "tests/e2e/store_support.h"
#include "platform/files/file_stamps.h"

namespace ips::test {
namespace {
namespace el = rec::elecenvios;
namespace n = rec::numeracion;

// These names point at the company's files on the demo root. The tests store their records under
// them, and the missing-file tests move or remove the same files, so the requests and the tests
// must agree on the paths.
const std::string kDispatches = demo::Writer::company(rec::ARCHIVO_ELECENVIOS.default_name);
const std::string kThirdParties = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");

// A header of customer 12345 discharged on `discharge`, in dispatch `held`.
Record header(std::string_view key, std::string_view discharge, long long held = 0, std::string_view estado = "1") {
  // The customer is fixed at 12345 because both lists are asked for it. A `held` of 0 stands for
  // an invoice in no dispatch yet.
  Record h = remit::header({.key = std::string(key), .discharge = std::string(discharge), .estado = std::string(estado),
                            .payer = 12345});
  h.set(n::ELENV_NUM, held);
  return h;
}

// Builds one expected element byte by byte. `fit` pads the prefix and the flag, but `number` goes
// in as given, so callers must pass six characters. The elements are separated by commas, and the
// closing one takes none.
std::string list_element(std::string_view prefix, std::string_view number, std::string_view flag, bool last = false) {
  return "{\"ESTADO\":\"  \",\"PREFIJO\":    \"" + fit(prefix, 1) + "\",\"NUMERO\":     \"" +
         std::string(number) + "\",\"FECHAMAXIMA\":\"" + fit(flag, 1) + "\"}" + (last ? "" : ",");
}

class EInvoiceDispatchList : public ListingDemoTest {
 protected:
  static Response list(std::string_view start, std::string_view month, std::string_view dispatch,
                       std::string_view centre = "****", std::string_view service = "**") {
    // The customer and the closing date 20300615 are the same in each request. The expected "S"
    // flag goes with that date: a discharge on 20300602 expects "S", while 20300618, 20300619 and
    // 20300620 expect a blank, even for invoices in no dispatch.
    return post("einvoice-dispatch-list", {{"datosh", datosh({kSession, kCompany, "01", start, "2030", month, centre,
                                                              "0000012345", service, dispatch, "20300615"})}});
  }
  static std::vector<std::string> answer(const Response& r) {
    return remit::trimmed(list_lines(r, "einvoice-dispatch"));
  }
};

// With dispatch 45 asked for June, P000101 (in none) and P000102 (in 45) are listed. The others
// each miss by one condition: P000103 is held by 46, P000104 has state "2", P000105 and P000100
// lie in July and May, and P000106 belongs to customer 999.
TEST_F(EInvoiceDispatchList, ListsTheMonthsInvoicesInNoDispatchOrInTheOneAsked) {
  for (const Record& h : {header("P000101", "20300602"), header("P000102", "20300618", 45),
                          header("P000103", "20300625", 46), header("P000104", "20300610", 0, "2"),
                          header("P000105", "20300701"), header("P000100", "20300530")})
    remit::put_header(h);
  Record other = header("P000106", "20300603");
  other.set(n::NIT_NUM, 999LL);
  remit::put_header(other);
  EXPECT_EQ(answer(list("20300601", "6", "45")),
            (std::vector<std::string>{"{\"FACT\":[", list_element("P", "000101", "S"), list_element("P", "000102", ""),
                                      list_element("", "000000", "", true), "]}"}));
  // The walk starts at the start date, and stops at the first header of
  // another month.
  ErrorPage p = error_page(list("20300520", "6", "45").body);
  EXPECT_EQ(p.statuscode + "|" + p.datosrecibidos + "|" + p.programa_id, "KQ-1|08|einvoice-dispatch");
  // Here no stored header lies at or after the start date, and the answer is the same "08" as when
  // the walk meets another month at its first header.
  p = error_page(list("20301231", "12", "45").body);
  EXPECT_EQ(p.statuscode + "|" + p.datosrecibidos + "|" + p.programa_id, "KQ-1|08|einvoice-dispatch");
}

// "****" and "**" let any cost centre and service through. Q000202 keeps the values that
// `remit::header` gives it, and the last case relies on these being "C001" and "01", so a change
// of those defaults shows up here.
TEST_F(EInvoiceDispatchList, TheFiltersOfCostCentreAndService) {
  Record a = header("Q000201", "20300605");
  a.put(n::COSTO_NUM, "ABCD");
  a.put(n::SERVIC_NUM, "07");
  remit::put_header(a);
  remit::put_header(header("Q000202", "20300606"));
  struct Case {
    const char *centre, *service;
    std::vector<std::string> keys;
  } cases[] = {{"****", "**", {"000201", "000202"}},
               {"ABCD", "**", {"000201"}},
               {"****", "07", {"000201"}},
               {"C001", "01", {"000202"}}};
  for (const Case& c : cases) {
    // The month is sent as "06" here and as "6" in the other tests, so both spellings must be
    // accepted.
    std::vector<std::string> lines = answer(list("20300604", "06", "0", c.centre, c.service));
    std::vector<std::string> numbers;
    // The loop skips the opening line and the last two, the closing element and "]}". Writing `j +
    // 2 < size` avoids the unsigned wrap that `size() - 2` would have on a very short answer. In
    // `list_element` the six digits of the number start at offset 48.
    for (size_t j = 1; j + 2 < lines.size(); ++j) numbers.push_back(lines[j].substr(48, 6));
    EXPECT_EQ(numbers, c.keys) << c.centre << c.service;
  }
}

TEST_F(EInvoiceDispatchList, AStoredStarStaysAStarAndTheListHoldsAtMost3000) {
  std::vector<remit::Invoice> many;
  // 3002 invoices and the star make 3003 candidates, three more than the list holds. The star,
  // discharged a day earlier, comes first, so 2999 places are left for Z000000 to Z002998, and
  // element 3000 is Z002998.
  for (int k = 0; k < 3002; ++k)
    many.push_back({.key = "Z" + digits(k, 6), .discharge = "20300620", .payer = 12345});
  remit::put_invoices(many);
  Record star = header("*000001", "20300619");
  remit::put_header(star);
  std::vector<std::string> lines = answer(list("20300619", "6", "0"));
  ASSERT_EQ(lines.size(), 3003u);  // the opening, 3000 invoices, the closing element and "]}"
  EXPECT_EQ(lines[1], list_element("*", "000001", ""));
  EXPECT_EQ(lines[3000], list_element("Z", "002998", ""));
  EXPECT_EQ(lines[3001], list_element("", "000000", "", true));
}

TEST_F(EInvoiceDispatchList, MissingFilesAreAnsweredEvenThoseNotRead) {
  // The request must answer "35" for each of these files, although the listing itself does not
  // need the contents of both.
  for (const std::string& file : {kDispatches, demo::Writer::company(rec::ARCHIVO_ENVIOS.default_name)}) {
    FileAside kept(file);
    ErrorPage p = error_page(list("20300601", "6", "0").body);
    // The answer is taken while the file is away, and the file goes back before the checks.
    kept.put_back();
    EXPECT_EQ(p.statuscode, "35") << file;
    EXPECT_EQ(p.programa_id, "einvoice-dispatch") << file;
  }
}

// ---- the status list ----------------------------------------------------------------

class EInvoiceStatusList : public ListingDemoTest {
 public:
  static void SetUpTestSuite() {
    // The setting holds for the whole suite, so the tests with an ordinary dispatch number run
    // under it too. The search by customer with dispatch 999999 is the one that depends on it.
    start_listing({.settings = {{"einvoice-dispatch-lookup-company", "900123456"}}});
  }

 protected:
  static Response status(std::string_view dispatch, std::string_view nit = "") {
    // `nit` matters for dispatch 999999, where the customer is what the search goes by; otherwise
    // it stays blank. "OP01" is also the text that the work file test looks for in file names.
    return post("einvoice-status-list", {{"datosh", datosh({kSession, kCompany, "01", dispatch, nit, "OP01"})}});
  }
  static std::vector<std::string> answer(const Response& r) {
    return remit::trimmed(list_lines(r, "einvoice-status-list"));
  }
};

Record status_dispatch(std::string_view number, const std::vector<std::string>& keys, long long nit = 12345,
                       std::string_view period = "203003") {
  Record r(rec::ARCHIVO_ELECENVIOS);
  r.initialize();
  r.put(el::NUMERO, number);
  r.set(el::NIT, nit);
  r.put(el::PERIODO, period);
  // The invoice entries of the record count from 1, hence `i + 1`. The keys are stored in the
  // order given, repeats included, so a test can hand the list unsorted and duplicate entries.
  for (size_t i = 0; i < keys.size(); ++i) r.put(el::factura(i + 1), keys[i]);
  return r;
}

// A header with values 1000000.00 and 250.50 (and 99.00 in the eleventh
// entry), payments 300.00 and 200.00 of code "ZZ", a moderating fee of 100.
Record valued_header(std::string_view key) {
  Record h = header(key, "20300305");
  // `Decimal` takes the unscaled number and its count of decimals, so 100000000 with 2 is
  // 1000000.00. Entries 1 and 10 add up to 1000250.50 and the list shows 1000250.00: the cents are
  // cut, not rounded, and the 99.00 of entry 11 is left out.
  h.set(n::VLR_FACT(1), Decimal(100000000, 2));
  h.set(n::VLR_FACT(10), Decimal(25050, 2));
  h.set(n::VLR_FACT(11), Decimal(9900, 2));
  // The expected payments of 200.00 are this 300.00 less the fee of 100. Neither the "ZZ" payment
  // nor the 50.00 of entry 37 is in that figure. The expected net stands 200.00 above the gross,
  // as much as the "ZZ" payment.
  h.set(n::VLR_ABON(1), Decimal(30000, 2));
  h.put(n::COD_ABON(1), "ABC");
  h.set(n::VLR_ABON(2), Decimal(20000, 2));
  h.put(n::COD_ABON(2), "ZZ ");
  h.set(n::VLR_ABON(37), Decimal(5000, 2));
  h.set(n::COPAGOS_NUM, 100);
  // The quotes would break the JSON text, so each goes out as a blank and the name keeps its
  // length.
  h.put(n::PACIENTE_NUM, "NOMBRE \"DE\" EJEMPLO");
  h.put(n::IDPAC_NUM, "000000001234567");
  h.set(n::CIUDAD_NUM, 12345);
  return h;
}

TEST_F(EInvoiceStatusList, ListsEachInvoiceOnceInKeyOrderWithItsValuesAndState) {
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 12345LL);
  t.put(rec::terceros::NOMBRE, "CLIENTE DE PRUEBA");
  t.put(rec::terceros::DIRECCION, "CALLE 1 # 2-3");
  put_record(kThirdParties, rec::ARCHIVO_TERCEROS, t.bytes());
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, "000000001234567");
  p.put(rec::pacientes::_1ER_APELA, "PRIMERA PARTE");
  p.put(rec::pacientes::_2DO_APELA, "SEGUNDA PARTE");
  put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
  Record a = valued_header("A000123");
  // A CUFE filled in its last place alone must still count as present and give "CUFE OK", with its
  // leading blanks sent unchanged.
  a.put(n::CUFE_NUM, std::string(126, ' ') + "X");
  remit::put_header(a);
  Record b = valued_header("B000010");
  // Without a discharge date the list falls back to the admission date, shown as "Agt 12/2030".
  // This header gets no CUFE, so its state is "ERROR".
  b.put(n::FECHA_RET, "        ");
  b.put(n::FECHA_ING, "20300812");
  remit::put_header(b);
  // The five entries are out of order, repeat A000123 and include an empty key. Three invoices
  // remain, sorted by key: A000123, B000010 and C777777. With the opening, the customer line, the
  // closing element and the end, that makes seven lines.
  put_record(kDispatches, rec::ARCHIVO_ELECENVIOS,
             status_dispatch("000045", {"B000010", " 000000", "A000123", "C777777", "A000123"}).bytes());

  std::vector<std::string> lines = answer(status("000045"));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "{\"FACTURAS\":[");
  EXPECT_EQ(lines[1], "{\"DESCRIPCION\":\"" + fit("CLIENTE DE PRUEBA", 50) + "\",\"DIRECCION\":\"" +
                          fit("CALLE 1 # 2-3", 45) + "\",\"FACTURAS\":[");
  const std::string first =
      "{\"LLAVE\":\"A000123\",\"LLAVEENV\":\"000045\",\"NIT\":\"0000012345\",\"FECHAENV\":\"Mar 05/2030\","
      "\"PERENV\":\"203003  \",\"DESCRIP\":\"" + fit("NOMBRE  DE  EJEMPLO", 30) +
      "\",\"ID\":\"000000001234567\",\"VLRBRUTO\":\"    1000250.00 \",\"VLRABONO\":\"        200.00 \","
      "\"CTASMODE\":\"        100.00 \",\"VLRNETO\":\"    1000450.00 \",\"CIUDAD\":\"12345\",\"ESTADO\":\"CUFE OK\","
      "\"CUFE\":\"" + std::string(126, ' ') + "X\",\"ACOMPA\":\"PRIMERA PARTE  SEGUNDA PARTE  \",\"ITEM\":\"  0001\"},";
  // Checks the width of the expected text itself, so that a slip in one of its fixed fields shows
  // here before the comparison.
  EXPECT_EQ(first.size(), 516u);
  EXPECT_EQ(lines[2], first);
  const std::string second = "{\"LLAVE\":\"B000010\",\"LLAVEENV\":\"000045\",\"NIT\":\"0000012345\","
                             "\"FECHAENV\":\"Agt 12/2030\"";
  EXPECT_EQ(lines[3].substr(0, second.size()), second);
  EXPECT_NE(lines[3].find("\"ESTADO\":\"ERROR  \""), std::string::npos);
  // An invoice without header: blank texts, zero values, "ERROR".
  const std::string missing = "{\"LLAVE\":\"C777777\",\"LLAVEENV\":\"000045\",\"NIT\":\"0000012345\","
                              "\"FECHAENV\":\"           \",\"PERENV\":\"203003  \",\"DESCRIP\":\"" +
                              std::string(30, ' ') + "\",\"ID\":\"" + std::string(15, ' ');
  EXPECT_EQ(lines[4].substr(0, missing.size()), missing);
  EXPECT_NE(lines[4].find("\"VLRBRUTO\":\"               \""), std::string::npos);
  EXPECT_NE(lines[4].find("\"ESTADO\":\"ERROR  \""), std::string::npos);
  // The closing element has a blank key and item 0000, and no comma follows it.
  EXPECT_EQ(lines[5].substr(0, 20), "{\"LLAVE\":\"       \",\"");
  EXPECT_EQ(lines[5].substr(lines[5].size() - 16), "\"ITEM\":\"  0000\"}");
  EXPECT_EQ(lines[6], "]}]}");
}

TEST_F(EInvoiceStatusList, AMissingCustomerAndAnEmptyDispatch) {
  // Customer 777 has no third-party record, so the fixed text takes the place of the name and the
  // address is blank. A dispatch without invoices still gives the customer line and the closing
  // element, four lines in all.
  put_record(kDispatches, rec::ARCHIVO_ELECENVIOS, status_dispatch("000046", {}, 777).bytes());
  std::vector<std::string> lines = answer(status("000046"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "{\"DESCRIPCION\":\"" + fit("CLIENTE NO EXISTE", 50) + "\",\"DIRECCION\":\"" +
                          std::string(45, ' ') + "\",\"FACTURAS\":[");
  // A dispatch number that is not stored answers "01", whereas a failed search by customer answers
  // "08".
  ErrorPage p = error_page(status("000047").body);
  EXPECT_EQ(p.statuscode + "|" + p.datosrecibidos + "|" + p.programa_id, "KQ-1|01|einvoice-status-list");
}

TEST_F(EInvoiceStatusList, Dispatch999999IsTheCustomersFirstForTheLookupCompany) {
  put_record(kDispatches, rec::ARCHIVO_ELECENVIOS, status_dispatch("000050", {}, 55555, "203004").bytes());
  put_record(kDispatches, rec::ARCHIVO_ELECENVIOS, status_dispatch("000051", {}, 55555, "203002").bytes());
  put_record(kDispatches, rec::ARCHIVO_ELECENVIOS, status_dispatch("000052", {}, 55556, "203001").bytes());
  std::vector<std::string> lines = answer(status("999999", "0000055555"));
  ASSERT_EQ(lines.size(), 4u);
  // Customer 55550 has no dispatch, and the next one in customer order is 55555's. The search must
  // notice the change of customer and refuse, or it would list another customer's invoices.
  ErrorPage p = error_page(status("999999", "0000055550").body);  // the next record is another customer's
  EXPECT_EQ(p.statuscode + "|" + p.datosrecibidos + "|" + p.programa_id, "KQ-1|08|einvoice-status-list");
  // This customer number is above those stored here, so the search runs out of records. The answer
  // must match the previous case.
  p = error_page(status("999999", "0000099999").body);
  EXPECT_EQ(p.statuscode + "|" + p.datosrecibidos + "|" + p.programa_id, "KQ-1|08|einvoice-status-list");
}

TEST_F(EInvoiceStatusList, TheWorkFileIsTheRequestsOwnAndIsRemoved) {
  put_record(kDispatches, rec::ARCHIVO_ELECENVIOS, status_dispatch("000060", {}).bytes());
  answer(status("000060"));
  // The request has been answered by now, so a file still carrying the "OP01" it sent would be a
  // work file left behind.
  for (const std::string& entry : files_in_folder(local("C:\\ZELTRIO\\TEMP\\")))
    EXPECT_EQ(entry.find("OP01"), std::string::npos) << entry;
}

TEST_F(EInvoiceStatusList, FrameAnswers) {
  remove_file(kDispatches);
  ErrorPage p = error_page(status("000045").body);
  // For a missing file, the received-data field carries the file's path with forward slashes in
  // place of a short code.
  EXPECT_EQ(p.statuscode + "|" + p.datosrecibidos + "|" + p.programa_id,
            "35|//DEMO/DATOS/EMPRESA/CONTROL/ARCH-ELENV.DAT|einvoice-status-list");
}

// ---- with the voucher-payments company --------------------------------------------

class EInvoiceStatusVoucherPayments : public ListingDemoTest {
 public:
  static void SetUpTestSuite() {
    // Settings are given once, when the suite starts, so the other company setting needs a class
    // of its own.
    start_listing({.settings = {{"einvoice-voucher-payments-company", "900123456"}}});
  }
};

TEST_F(EInvoiceStatusVoucherPayments, PaymentsComeFromTheVouchersForMostPrefixes) {
  namespace fs = rec::factura_servicios;
  // Vouchers of B000001: a payment of type 1 (12500), one of another type
  // (3000), one passed over (class 0 with a quantity and no value).
  auto voucher = [](std::string_view key, char type, long long amount, bool passed) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, key);
    v.put(fs::FACTURA, "B000001");
    v.put(fs::TIPO_COPAGO, std::string(1, type));
    v.set(fs::COPAGO_ESTIM, amount);
    // The value of 1.00 serves to make the voucher count; the amounts expected in the list come
    // from COPAGO_ESTIM. A quantity without a value makes the voucher one to pass over.
    if (passed) v.set(fs::CANT(1), Decimal(100, 2));
    else v.set(fs::VLR(1), Decimal(100, 2));
    put_record(demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS, v.bytes());
  };
  voucher("010777001", '1', 12500, false);
  voucher("010777002", '2', 3000, false);
  voucher("010777003", '1', 900, true);
  for (const char* key : {"B000001", "P000001", "C000001"}) {
    Record h = header(key, "20300305");
    h.set(n::VLR_FACT(1), Decimal(1000000, 2));  // 10000
    // COPAGO_NUM and COPAGOS_NUM are two different fields. The first, 400, is taken off the gross
    // in all three nets, 10000 - 400 = 9600. The second, 50, is the fee shown for C and P, and it
    // also lowers C's payments from 700 to 650.
    h.set(n::COPAGO_NUM, 400);
    h.set(n::COPAGOS_NUM, 50);
    h.set(n::VLR_ABON(1), Decimal(70000, 2));
    remit::put_header(h);
  }
  put_record(kDispatches, rec::ARCHIVO_ELECENVIOS, status_dispatch("000070", {"B000001", "P000001", "C000001"}).bytes());
  std::vector<std::string> lines =
      remit::trimmed(list_lines(post("einvoice-status-list", {{"datosh", datosh({kSession, kCompany, "01", "000070",
                                                                                  "", "OP01"})}}),
                                "einvoice-status-list"));
  ASSERT_EQ(lines.size(), 7u);
  auto values = [](const std::string& l) {
    // Cuts out the four amounts, from the gross up to the city, so that one comparison covers them
    // together with their padding.
    const size_t at = l.find("\"VLRBRUTO\"");
    return l.substr(at, l.find(",\"CIUDAD\"") - at);
  };
  // B: vouchers 12500 (capped to the gross 10000) and 3000; net gross less the co-payment.
  EXPECT_EQ(values(lines[2]), "\"VLRBRUTO\":\"      10000.00 \",\"VLRABONO\":\"      10000.00 \","
                              "\"CTASMODE\":\"       3000.00 \",\"VLRNETO\":\"       9600.00 \"");
  // C: from the header; payments 700 less the fee 50.
  EXPECT_EQ(values(lines[3]), "\"VLRBRUTO\":\"      10000.00 \",\"VLRABONO\":\"        650.00 \","
                              "\"CTASMODE\":\"         50.00 \",\"VLRNETO\":\"       9600.00 \"");
  // P: no vouchers: the header's co-payment and fee.
  EXPECT_EQ(values(lines[4]), "\"VLRBRUTO\":\"      10000.00 \",\"VLRABONO\":\"        400.00 \","
                              "\"CTASMODE\":\"         50.00 \",\"VLRNETO\":\"       9600.00 \"");
}

}  // namespace
}  // namespace ips::test
