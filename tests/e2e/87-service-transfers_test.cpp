// service-transfer's three steps and service-transfer-list on the demo root:
// the filters, the numbering of the copies in their lots, the refused paths,
// a transfer run twice, concurrent transfers into one lot.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <vector>

#include "records/archivo-pacientes.h"
#include "records/movimiento-diario.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/invoice_transfer_support.h"

namespace ips::test {
namespace {
using namespace transfers;
using nlohmann::json;
namespace mv = rec::movimiento_diario;

const std::string kJournal = demo::Writer::company("\\CONTROL\\KQ-ARCHMOV.DAT");
const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
const std::string kSingle = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
const std::string kId = "service-transfer";

// The lot's last-number entry (class key "0") with the last number `last`.
void lot_entry(std::string_view lot, long long last, std::string_view date = "240101") {
  Record r(rec::MOVIMIENTO_DIARIO);
  r.initialize();
  r.put(mv::ULTIMO_MARCA, "99999999");
  r.put(mv::CLASE_LLAVE, "0");
  r.put(mv::LOTE_ULTIMO, lot);
  r.put(mv::DETALLE, "ULTIMO COMPROBANTE");
  r.set(mv::CONSECUTIVO, last);
  r.put(mv::FECHA_ULT, date);
  r.put(mv::CUENTA, std::string("9") + std::string(lot));
  put_record(kJournal, rec::MOVIMIENTO_DIARIO, r.bytes());
}
std::vector<Record> lot_entries(std::string_view lot) {
  std::vector<Record> out;
  for (Record& r : records_in(kJournal, rec::MOVIMIENTO_DIARIO))
    if (r.get(mv::COMPROBANTE) == "999999990" + std::string(lot)) out.push_back(r);
  return out;
}

void patient(std::string_view id, std::string_view name, std::string_view eps) {
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, id);
  p.put(rec::pacientes::NOMBRE, name);
  p.put(rec::pacientes::EPS, eps);
  put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
}

std::map<std::string, Record> single_file() {
  std::map<std::string, Record> out;
  for (Record& r : records_in(kSingle, rec::FACTURA_SERVICIOS)) out.emplace(r.str(fs::LLAVE), r);
  return out;
}

class ServiceTransfer : public DemoTest {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240320120000"}, {"lock-wait-ms", "600000"}}});
  }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    put_header(header("P000600", "01", 890300400LL));
    patient("000000001234567", "PEREZ GOMEZ JUAN", "EPS001");
    patient("000000007654321", "RUIZ \"LA\"   ANA", "EPS002");
    write_records(kSingle, rec::FACTURA_SERVICIOS, {});
  }
  struct Ask {
    std::string step = "3", origin = "EMPRESA\\CONTROL\\KQ-FACSA-4.DAT", from = "P000501", destination = "",
                to = "P000600", klass = "*", cost = "****", patient = "000000000000099", entity = "******",
                date = "20240215", invoice = "";
  };
  static Response transfer(const Ask& a) { return post(kId, transfer_fields(a)); }
  static Fields transfer_fields(const Ask& a) {
    return {{"datosh", items({})}, {"paso", a.step}, {"operador", "JEFE"}, {"numeracion", a.invoice},
                      {"aproximar", "S"}, {"fecha", a.date}, {"origen", a.origin}, {"llave_ori", a.from},
                      {"destino", a.destination}, {"llave_des", a.to}, {"tipo", a.klass}, {"costo", a.cost},
                      {"paciente", a.patient}, {"eps", a.entity}};
  }
  static void expect_done(const Response& r) { expect_error_page(r, "00", "Proceso terminado", kId); }
};

TEST_F(ServiceTransfer, CopiesTheInvoicesVouchersUnderTheLotsNextFreeNumbers) {
  Record a = voucher("014000101", "P000501", "20240930");
  line(a, 1, "890201", 100, 5000000);
  a.put(fs::COSTO, "C001");
  a.set(fs::NIT, 800130907LL);
  Record b = voucher("014000102", "P000501", "20240910");
  Record c = voucher("014000103", "P000501", "20240905", "000000007654321");
  Record other = voucher("014000104", "P000502", "20240905");
  lay_class_files({a, b, c, other});
  lot_entry("84", 41);
  // 000042 is taken in the destination under the same branch and class.
  put_record(kSingle, rec::FACTURA_SERVICIOS, voucher("014000042", "P000999", "20240101").bytes());

  expect_done(transfer({}));
  auto dest = single_file();
  ASSERT_EQ(dest.size(), 4u);
  const Record& ca = dest.at("014000043");
  EXPECT_EQ(ca.str(fs::FACTURA), "P000600");
  EXPECT_EQ(ca.str(fs::NIT), "0890300400");
  EXPECT_EQ(ca.str(fs::FECHA), "20240215");  // the transfer date's day is the smaller
  EXPECT_EQ(ca.str(fs::REFACTURA), "000101");
  EXPECT_EQ(ca.str(fs::FECHA_ING_ESTAD), "20240930");
  EXPECT_EQ(ca.str(fs::OPER_CORREC), "JEFE");
  EXPECT_EQ(ca.str(fs::FECHA_CORREC), "20240320");
  EXPECT_EQ(ca.str(fs::ALM(1)), "FAR01");  // class 4 keeps its warehouses
  EXPECT_EQ(ca.str(fs::VLR(1)), a.str(fs::VLR(1)));  // "aproximar" changes no amount
  EXPECT_EQ(dest.at("014000044").str(fs::FECHA), "20240210");
  EXPECT_EQ(dest.at("014000045").str(fs::FECHA), "20240205");
  // Nothing else of the copy differs from its origin.
  std::string expected(a.bytes());
  for (const Field& f : {fs::NRO, fs::FACTURA, fs::NIT, fs::FECHA, fs::REFACTURA, fs::FECHA_ING_ESTAD,
                         fs::OPER_CORREC, fs::FECHA_CORREC, fs::DESTINO_REFACT})
    expected.replace(f.offset, f.width, ca.get(f));
  EXPECT_EQ(ca.bytes(), expected);

  auto origin = stored('4');
  EXPECT_EQ(origin.at("014000101").str(fs::DESTINO_REFACT), "000043");
  EXPECT_EQ(origin.at("014000101").str(fs::FACTURA), "P000501");
  EXPECT_EQ(origin.at("014000103").str(fs::DESTINO_REFACT), "000045");
  EXPECT_EQ(origin.at("014000104").str(fs::DESTINO_REFACT), "000000");
  auto entries = lot_entries("84");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].str(mv::CONSECUTIVO), "000045");
  EXPECT_EQ(entries[0].str(mv::FECHA_ULT), "240930");  // the latest origin date

  // Run again: every voucher's copy is there already, nothing is copied twice.
  expect_done(transfer({}));
  EXPECT_EQ(single_file().size(), 4u);
  EXPECT_EQ(stored('4').at("014000101").str(fs::DESTINO_REFACT), "000043");
}

TEST_F(ServiceTransfer, TheFiltersPickTheVouchers) {
  Record a = voucher("014000001", "P000501", "20240305");
  a.put(fs::COSTO, "C001");
  Record b = voucher("014000002", "P000501", "20240305", "000000007654321");
  Record missing = voucher("014000003", "P000501", "20240305", "000000000000777");
  lot_entry("84", 0);
  struct Case {
    Ask ask;
    std::set<std::string> copied;  // the origins copied
  };
  Ask cost, patient_filter, entity, blank_entity, klass;
  cost.cost = "C001";
  patient_filter.patient = "000000007654321";
  entity.entity = "EPS002";
  blank_entity.entity = "      ";
  klass.klass = "5";
  for (const Case& k : std::vector<Case>{{cost, {"000001"}},
                                         {patient_filter, {"000002"}},
                                         {entity, {"000002"}},
                                         {blank_entity, {"000003"}},
                                         {klass, {}}}) {
    lay_class_files({a, b, missing});
    write_records(kSingle, rec::FACTURA_SERVICIOS, {});
    expect_done(transfer(k.ask));
    std::set<std::string> copied;
    for (auto& [key, r] : single_file()) copied.insert(r.str(fs::REFACTURA));
    EXPECT_EQ(copied, k.copied) << k.ask.cost << k.ask.patient << k.ask.entity << k.ask.klass;
  }
}

TEST_F(ServiceTransfer, DrugLinesWithAQuantityGoToTheWarehouseSIN99) {
  Record d = voucher("010000001", "P000501", "20240331");
  line(d, 1, "PO0000000000001AA", 100000, 100);
  line(d, 2, "PO0000000000002AA", 0, 100);
  line(d, 3, "PO0000000000003AA", -50000, 100);
  line(d, 31, "PO0000000000004AA", 100, 100);
  lay_class_files({d});
  lot_entry("80", 0);
  Ask ask;
  ask.origin = "EMPRESA\\CONTROL\\KQ-FACSA-0.DAT";
  ask.date = "20240331";  // today is the 20th: the copy is not dated after it
  expect_done(transfer(ask));
  const Record c = single_file().at("010000001");
  EXPECT_EQ(c.str(fs::FECHA), "20240320");
  EXPECT_EQ(c.str(fs::ALM(1)), "SIN99");
  EXPECT_EQ(c.str(fs::ALM(2)), "FAR01");
  EXPECT_EQ(c.str(fs::ALM(3)), "SIN99");
  EXPECT_EQ(c.str(fs::ALM(31)), "FAR01");
}

TEST_F(ServiceTransfer, TheFirstTwoStepsAndTheRefusedPaths) {
  lay_class_files({voucher("014000001", "P000501", "20240305")});
  Ask one;
  one.step = "1";
  expect_done(transfer(one));
  one.step = "02";  // any value but "2" and "3" runs the first step
  expect_done(transfer(one));
  for (const char* path : {"..\\EMPRESA\\CONTROL\\KQ-FACSA-4.DAT", "EMPRESA\\CONTROL\\KQ-NUMER.DAT",
                           "EMPRESA\\CONTROL\\KQ-FACSA-8.DAT", "\\CONTROL\\KQ-FACSA-4.DAT",
                           "EMPRESA\\..\\CONTROL\\KQ-FACSA.DAT"}) {
    one.origin = path;
    ErrorPage p = error_page(transfer(one).body);
    EXPECT_EQ(p.statuscode, "35") << path;
    for (Ask three : {Ask{}}) {
      three.destination = path;
      EXPECT_EQ(error_page(transfer(three).body).statuscode, "35") << path;
    }
  }
  EXPECT_EQ(single_file().size(), 0u);
  EXPECT_EQ(stored('4').at("014000001").str(fs::DESTINO_REFACT), "000000");

  Record h = header("P000700");
  h.put(rec::numeracion::CLASE_ABON(4), "GX");
  h.set(rec::numeracion::VLR_ABON(4), Decimal(-50000, 2));
  h.put(rec::numeracion::CLASE_ABON(5), "9G");
  h.set(rec::numeracion::VLR_ABON(5), Decimal(-50000, 2));
  put_header(h);
  Record zero = header("P000701");
  zero.put(rec::numeracion::CLASE_ABON(1), "1G");
  zero.set(rec::numeracion::VLR_ABON(1), Decimal(0, 2));
  zero.put(rec::numeracion::CLASE_ABON(2), "A1");
  zero.set(rec::numeracion::VLR_ABON(2), Decimal(-100, 2));
  put_header(zero);
  Ask two;
  two.step = "2";
  two.invoice = "P000700";
  expect_error_page(transfer(two), "00", "1", kId);
  two.invoice = "P000701";
  expect_error_page(transfer(two), "00", "0", kId);
  two.invoice = "P000799";
  expect_error_page(transfer(two), "KQ-1", "No existe la factura P000799", kId);
}

TEST_F(ServiceTransfer, RefusesATransferIntoTheInvoiceItScans) {
  put_record(kSingle, rec::FACTURA_SERVICIOS, voucher("014000001", "P000501", "20240305").bytes());
  lot_entry("84", 0);
  Ask same;
  same.origin = "EMPRESA\\CONTROL\\KQ-FACSA.DAT";
  same.to = "P000501";
  expect_error_page(transfer(same), "KQ-1", "03", kId);
  EXPECT_EQ(single_file().size(), 1u);
  // The same file onto another invoice: the copies are not met by the scan.
  same.to = "P000600";
  expect_done(transfer(same));
  auto all = single_file();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all.at("014000001").str(fs::DESTINO_REFACT), "000002");
  EXPECT_EQ(all.at("014000002").str(fs::FACTURA), "P000600");
  // No voucher of the origin invoice.
  same.from = "P000555";
  expect_error_page(transfer(same), "KQ-2", "01", kId);
}

// Twelve transfers into one lot posted at once (a gather: they are in the
// host together however busy the machine is) take twelve numbers, one
// each.  Each holds the lot's entry from its first number to its end, so
// the last waits for the eleven others: the host's record-lock wait is
// made long enough that a busy machine does not end it.  A transfer's scan
// reads the first voucher past its invoice for update.  With the invoices
// moved apart (a voucher of an invoice no transfer moves between them) that
// voucher is no other transfer's; with neighbouring invoices moved it is the
// next transfer's own, and the transfer that holds the lot's entry may wait
// for it while its transfer waits for the entry: a circle of waits, refused
// at once (that transfer is taken back and runs again), never waited out,
// which would take the suite's long lock wait and answer "KQ-2".
TEST_F(ServiceTransfer, ConcurrentTransfersIntoOneLotTakeDistinctNumbers) {
  constexpr int kTransfers = 12;
  for (const int apart : {2, 1}) {
    SCOPED_TRACE(apart == 2 ? "invoices apart" : "neighbouring invoices");
    write_records(kSingle, rec::FACTURA_SERVICIOS, {});
    std::vector<Record> vouchers;
    for (int i = 0; i < apart * kTransfers; ++i)
      vouchers.push_back(voucher("0140001" + digits(i, 2), "Q0001" + digits(i, 2), "20240305"));
    lay_class_files(vouchers);
    lot_entry("84", 500);
    std::vector<Posting> postings;
    for (int i = 0; i < kTransfers; ++i) {
      Ask a;
      a.from = "Q0001" + digits(apart * i, 2);
      postings.push_back({kId, transfer_fields(a)});
    }
    for (const Response& r : post_each_at_once(host(), postings)) expect_done(r);
    auto dest = single_file();
    EXPECT_EQ(dest.size(), size_t{kTransfers});
    std::set<std::string> origins;
    for (auto& [key, r] : dest) {
      EXPECT_GT(key, "014000500");
      EXPECT_LE(key, "014000512");
      origins.insert(r.str(fs::REFACTURA));
    }
    EXPECT_EQ(origins.size(), size_t{kTransfers});
    EXPECT_EQ(lot_entries("84").at(0).str(mv::CONSECUTIVO), "000512");
  }
}

TEST_F(ServiceTransfer, AVoucherOfAClassWithoutALotIsPassedOver) {
  // A class character outside 0 to 7 has no lot "8" and a digit.
  std::vector<std::string> raw;
  for (const char* key : {"01A000001", "014000002"}) raw.emplace_back(voucher(key, "P000501", "20240305").bytes());
  write_records(kSingle, rec::FACTURA_SERVICIOS, raw);
  write_records(class_file('4'), rec::FACTURA_SERVICIOS, {});
  lot_entry("84", 0);
  Ask a;
  a.origin = "EMPRESA\\CONTROL\\KQ-FACSA.DAT";
  a.destination = "EMPRESA\\CONTROL\\KQ-FACSA-4.DAT";
  expect_done(transfer(a));
  auto copies = stored('4');
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies.begin()->second.str(fs::REFACTURA), "000002");
  EXPECT_EQ(single_file().at("01A000001").str(fs::DESTINO_REFACT), "000000");
}

// ---- service-transfer-list ----------------------------------------------------

class ServiceTransferList : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    patient("000000001234567", "PEREZ GOMEZ JUAN", "EPS001");
    patient("000000007654321", "RUIZ \"LA\"   ANA", "EPS002");
  }
  static Response list(std::string_view invoice, std::string_view klass = "*", std::string_view entity = "******") {
    return post("service-transfer-list", {{"datosh", items({})}, {"llave_ori", std::string(invoice)},
                                          {"tipo", std::string(klass)}, {"c_costo", "****"},
                                          {"paciente", "000000000000099"}, {"eps", std::string(entity)}});
  }
};

TEST_F(ServiceTransferList, ListsTheVouchersATransferWouldTakeAcrossTheClassFiles) {
  Record a = voucher("010000001", "P000501", "20240305");
  a.set(fs::NIT, 800130907LL);
  Record b = voucher("015000002", "P000501", "20240306", "000000007654321");
  b.set(fs::NIT, 999999999LL);  // no such third party
  Record c = voucher("015000003", "P000501", "20240307", "000000000000777");
  Record other = voucher("015000004", "P000502", "20240307");
  lay_class_files({a, b, c, other});
  const size_t journal = records_of(kJournal, rec::MOVIMIENTO_DIARIO).size();
  ASSERT_TRUE(lot_entries("80").empty() && lot_entries("85").empty());

  Response r = list("P000501");
  std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 4u) << r.body;
  EXPECT_EQ(lines[0], "{\"listado\":[");
  std::string all;
  for (const std::string& l : lines) all += l;
  json j = json::parse(latin1_to_utf8(all));
  ASSERT_EQ(j["listado"].size(), 3u);
  EXPECT_EQ(j["listado"][0]["comprobante"], "010000001");
  EXPECT_EQ(j["listado"][0]["descrip_pac"], "PEREZ GOMEZ JUAN ");
  EXPECT_EQ(j["listado"][1]["comprobante"], "015000002");
  EXPECT_EQ(j["listado"][1]["descrip_ter"], " ");
  EXPECT_EQ(j["listado"][1]["nit"], "0999999999");
  EXPECT_EQ(j["listado"][1]["descrip_pac"], "RUIZ LA ANA ");
  EXPECT_EQ(j["listado"][2]["descrip_pac"], " ");
  EXPECT_EQ(lines[3].substr(lines[3].size() - 5), "\"} ]}");
  // The lots checked got their missing last-number entries, once each.
  EXPECT_EQ(records_of(kJournal, rec::MOVIMIENTO_DIARIO).size(), journal + 2);

  // The entity filter and a class filter.
  lines = filled_lines_of(list("P000501", "*", "EPS002").body);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("015000002"), std::string::npos);
  EXPECT_EQ(lines[1].substr(lines[1].size() - 2), "]}");
  lines = filled_lines_of(list("P000501", "3").body);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "]}");
}

// What a listing lists, and the lots whose missing last-number entry it
// makes in the journal (a listing again makes none).  A class outside 0 to
// 7 has no lot: its voucher is listed and no lot is looked at for it.
TEST_F(ServiceTransferList, TheVouchersListedAndTheLotEntriesMade) {
  const std::vector<std::string> journal = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
  struct Laid {
    char file;
    Record voucher;
  };
  struct Case {
    const char* what;
    std::string invoice;
    std::vector<Laid> laid;
    std::string klass, entity;
    std::vector<std::string> listed, made;
  } cases[] = {
      {"a class 0 and a class 5 voucher",
       "P000501",
       {{'0', voucher("010000001", "P000501", "20240305")}, {'5', voucher("015000002", "P000501", "20240306")}},
       "*",
       "******",
       {"010000001", "015000002"},
       {"80", "85"}},
      {"a class 9 voucher alone",
       "T000003",
       {{'1', voucher("019000001", "T000003", "20240305")}},
       "*",
       "******",
       {"019000001"},
       {}},
      {"a class 9 voucher after a class 4 one",
       "T000003",
       {{'1', voucher("019000001", "T000003", "20240305")}, {'4', voucher("014000002", "T000003", "20240305")}},
       "*",
       "******",
       {"019000001", "014000002"},
       {"84"}},
      {"the entity filter passes one",
       "P000501",
       {{'0', voucher("010000001", "P000501", "20240305")},
        {'5', voucher("015000002", "P000501", "20240306", "000000007654321")}},
       "*",
       "EPS002",
       {"015000002"},
       {"85"}},
      {"the class filter passes none",
       "P000501",
       {{'0', voucher("010000001", "P000501", "20240305")}},
       "3",
       "******",
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, journal);
    std::map<char, std::vector<std::string>> files;
    for (char d = '0'; d <= '7'; ++d) files[d];
    for (const Laid& l : c.laid) files[l.file].emplace_back(l.voucher.bytes());
    for (auto& [d, raw] : files) write_records(class_file(d), rec::FACTURA_SERVICIOS, raw);

    Response r = list(c.invoice, c.klass, c.entity);
    std::string all;
    for (const std::string& l : filled_lines_of(r.body)) all += l;
    ASSERT_TRUE(json::accept(all)) << r.body;
    const json j = json::parse(all);
    std::vector<std::string> listed;
    for (const json& e : j["listado"]) listed.push_back(e["comprobante"]);
    EXPECT_EQ(listed, c.listed);
    std::vector<std::string> made;
    for (const char* lot : {"80", "81", "82", "83", "84", "85", "86", "87"}) {
      const std::vector<Record> entries = lot_entries(lot);
      if (entries.empty()) continue;
      made.push_back(lot);
      EXPECT_EQ(entries.size(), 1u) << lot;
      EXPECT_EQ(entries[0].str(mv::DETALLE).substr(0, 18), "ULTIMO COMPROBANTE") << lot;
      EXPECT_EQ(entries[0].str(mv::CONSECUTIVO), "000000") << lot;
    }
    EXPECT_EQ(made, c.made);
    EXPECT_EQ(records_of(kJournal, rec::MOVIMIENTO_DIARIO).size(), journal.size() + c.made.size());
    // A listing again lists the same and makes nothing more.
    const std::vector<std::string> after = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
    EXPECT_EQ(list(c.invoice, c.klass, c.entity).body, r.body);
    EXPECT_EQ(records_of(kJournal, rec::MOVIMIENTO_DIARIO), after);
  }
}

TEST_F(ServiceTransferList, AnInvoiceInNoClassFileAnswers01) {
  lay_class_files({voucher("015000004", "P000502", "20240307")});
  expect_error_page(list("P000501"), "KQ-2", "01", "service-transfer-list");
  // A missing class file is answered with its name, found invoice or not.
  lay_class_files({voucher("010000001", "P000501", "20240305")});
  remove_file(class_file('3'));
  expect_error_page(list("P000501"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-3.DAT", "service-transfer-list");
  // The refused listing keeps nothing of the entry its class 0 voucher made.
  EXPECT_TRUE(lot_entries("80").empty());
  // A journal that cannot be read is the routine's failure.
  lay_class_files({voucher("010000001", "P000501", "20240305")});
  remove_file(kJournal);
  expect_error_page(list("P000501"), "KQ-2", "//DEMO/DATOS/EMPRESA/control/KQ-ARCHMOV.DAT", "last-voucher-number");
}

}  // namespace
}  // namespace ips::test
