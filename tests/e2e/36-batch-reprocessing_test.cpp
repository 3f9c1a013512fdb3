// The screens of the batch voucher reprocessing over HTTP on the demo root:
// item-group-lookup and the range probe in its two modules.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "frame/fixed.h"
#include "platform/files/record_file.h"
#include "records/archivo-grupos.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

namespace fs = rec::factura_servicios;

const std::string kGroups = demo::Writer::company(rec::ARCHIVO_GRUPOS.default_name);
const std::string kSingleVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kCompanyRecord = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";

void expect_error(const Response& r, std::string_view code, std::string_view text, std::string_view detail,
                  const std::string& what = "") {
  ErrorPage e = error_page(r.body);
  EXPECT_TRUE(e.parsed) << what << ": " << r.body.substr(0, 300);
  EXPECT_EQ(e.statuscode, code) << what;
  EXPECT_EQ(e.datosrecibidos, text) << what;
  EXPECT_EQ(e.programa_id, detail) << what;
}

void set_user(std::string_view user) {
  Record u(rec::ARCHIVO_USUNET);
  u.assign(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0));
  u.put(rec::usunet::USUARIO, user);
  put_record(kUsunet, rec::ARCHIVO_USUNET, u.bytes());
}

std::string group(std::string_view code, std::string_view name) {
  Record r(rec::ARCHIVO_GRUPOS);
  r.initialize();
  r.put(rec::grupos::LLAVE, code);
  r.put(rec::grupos::DESCRIP, name);
  return std::string(r.bytes());
}

std::string voucher(std::string_view key, std::string_view date) {
  Record r(rec::FACTURA_SERVICIOS);
  r.initialize();
  r.put(fs::LLAVE, key);
  r.put(fs::FECHA, date);
  return std::string(r.bytes());
}

// ---- item-group-lookup ------------------------------------------------------------

class ItemGroupLookup : public DemoTest {
 protected:
  static Response lookup(std::string_view code, const std::string& session = kSession) {
    return call("item-group-lookup", datosh({session, kCompany, "03", code, "2024"}));
  }
};

TEST_F(ItemGroupLookup, TheCodeAsReceivedAndTheNameAsStored) {
  write_records(kGroups, rec::ARCHIVO_GRUPOS,
                {group("0PO", "MEDICAMENTOS POS"), group("5  ", "GRUPO CINCO | CON BARRA"), group("0po", "minusculas")});
  struct Case {
    std::string_view sent, answer;
  } cases[] = {
      {"0PO", "00|MEDICAMENTOS POS              |"},
      {"0POX", "00|MEDICAMENTOS POS              |"},   // cut to three characters
      {"5", "00|GRUPO CINCO | CON BARRA       |"},      // padded with blanks; a "|" goes as stored
      {"0po", "00|minusculas                    |"},    // no case change
      {"0PP", "01|                              |"},    // no such group: a blank name
      {" 0PO", "01|                              |"},   // no trimming
  };
  for (const Case& c : cases) {
    Response r = lookup(c.sent);
    EXPECT_EQ(r.body, c.answer) << c.sent;
  }
  // Items behind the hundredth character are not seen.
  std::string d = datosh({kSession, kCompany, fit("03", 62), "0PO"});
  ASSERT_GT(d.size(), 100u);
  EXPECT_EQ(call("item-group-lookup", d).body.substr(0, 3), "01|");
}

TEST_F(ItemGroupLookup, FileErrorsAndTheFrame) {
  expect_error(lookup("0PO", kUnknownSession), "KQ-2", "UM", kUnknownSession);
  remove_file(kGroups);
  expect_error(lookup("0PO"), "35", "item-group-lookup", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPOINV.DAT");
  EXPECT_FALSE(files::file_exists(kGroups));
  set_user("");
  expect_error(lookup("0PO"), "Vali", "Falta configurar usuario", "Kq");
  // A missing web configuration is made with "." as its user item.
  remove_file(kUsunet);
  expect_error(lookup("0PO"), "Vali", "Falta configurar usuario", "Kq");
  std::vector<std::string> made = records_of(kUsunet, rec::ARCHIVO_USUNET);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].substr(0, 3), "0. ");
}

// ---- voucher-range-probe-alt / voucher-range-probe ------------------------------------

class VoucherRangeProbe : public DemoTest {
 protected:
  static Response probe(const std::string& module, std::string_view from, const std::string& session = kSession) {
    return call(module, datosh({session, kCompany, "zz", from, "anything"}));
  }
};

TEST_F(VoucherRangeProbe, WhetherAVoucherStandsOnOrAfterTheDate) {
  write_records(kSingleVouchers, rec::FACTURA_SERVICIOS,
                {voucher("010000001", "20240105"), voucher("010000002", "20240310")});
  // A class file does not count for the single file.
  put_record(demo::Writer::company("\\CONTROL\\KQ-FACSA-3.DAT"), rec::FACTURA_SERVICIOS,
             voucher("013000009", "20251231"));
  struct Case {
    std::string_view from, status;
  } cases[] = {
      {"20240310", "00"},     // equal to the latest date
      {"20240311", "1 "},     // after every voucher
      {"", "00"},             // blanks sort first
      {"2020", "00"},         // not validated: compared as it stands
      {"2024031099", "00"},   // cut to eight characters
      {"20251231", "1 "},
  };
  for (const char* module : {"voucher-range-probe-alt", "voucher-range-probe"})
    for (const Case& c : cases) EXPECT_EQ(probe(module, c.from).body, std::string(c.status) + "|") << module << c.from;
  write_records(kSingleVouchers, rec::FACTURA_SERVICIOS, {});
  EXPECT_EQ(probe("voucher-range-probe", "").body, "1 |");
}

TEST_F(VoucherRangeProbe, FileErrorsAndTheFrameOfEachModule) {
  for (const char* module : {"voucher-range-probe-alt", "voucher-range-probe"}) {
    copy_demo(host().root());
    expect_error(probe(module, "20240101", kUnknownSession), "KQ", kUnknownSession, "Sesion no valida!", module);
    remove_file(kSingleVouchers);
    expect_error(probe(module, "20240101"), "35", module, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA.DAT", module);
    EXPECT_FALSE(files::file_exists(kSingleVouchers));
    remove_file(kUsunet);
    expect_error(probe(module, "20240101"), "Vali", "Falta configurar usuario", "Kq", module);
    EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
  }
}

// ---- voucher-index-builder --------------------------------------------------------------

// A voucher of the single file: key, date, invoice key, stock indicator and
// its lines (warehouse, whole quantity) from line `first` on.
std::string indexed_voucher(std::string_view key, std::string_view date, std::string_view invoice, char macro,
                            std::vector<std::pair<std::string, long long>> lines, int first = 1) {
  Record r(rec::FACTURA_SERVICIOS);
  r.initialize();
  r.put(fs::LLAVE, key);
  r.put(fs::FECHA, date);
  r.put(fs::FACTURA, invoice);
  r.put(fs::MACRO, std::string(1, macro));
  int n = first;
  for (auto& [warehouse, quantity] : lines) {
    r.put(fs::ALM(n), warehouse);
    r.set(fs::CANT(n), quantity);
    ++n;
  }
  return std::string(r.bytes());
}

void set_company(std::string_view stock_switch) {
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(kCompanyRecord, rec::ARCHIVO_USUARIOS).at(0));
  c.put(rec::usuarios::INVENTARIO, stock_switch);
  put_record(kCompanyRecord, rec::ARCHIVO_USUARIOS, c.bytes());
}

void lay_index_vouchers() {
  write_records(kSingleVouchers, rec::FACTURA_SERVICIOS,
                {indexed_voucher("010000001", "20240105", "C000001", '0', {{"FAR01", 5}}),
                 indexed_voucher("011000002", "20240106", "C000002", '1', {{"   ", 0}, {"FAR01", 1}}),
                 indexed_voucher("010000003", "20240107", "C000003", '0', {{"FAR01", 5}, {"FAR01", -5}}),
                 indexed_voucher("010000004", "20240108", "A000004", '0', {{"SIN01", 2}}),
                 indexed_voucher("010000005", "20240109", "C000005", '0', {{"FAR01", 7}}, 31)});
}

class IndexTest : public DemoTest {
 protected:
  static Response build_index(std::string_view prefix, std::string_view from, std::string_view to,
                              std::string_view op = "ADMI", const std::string& session = kSession) {
    return call("voucher-index-builder", datosh({session, kCompany, "03", prefix, from, to, op}));
  }
};

class VoucherIndexBuilder : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    lay_index_vouchers();
  }
};

const std::string kNothingRead = "|                         |         |        |       | |PROCESANDO FACTURAS      |         | |   | | |";

TEST_F(VoucherIndexBuilder, TheStatusRecordOfEachCase) {
  struct Case {
    std::string_view stock, prefix, from, to;
    std::string answer;
  } cases[] = {
      // Class 0 with a warehouse line takes the stock step and "3M"; the
      // class-1 voucher of indicator 1 takes it too, later in key order.
      {"S", "C", "20240101", "20241231",
       "3M|BUSCANDO FACTURAS        |010000005|20240109|C000005|1|PROCESANDO FACTURAS      |011000002|2|030|0| |"},
      // No stock switch: the journal step of prefix C stays; the end of the
      // file leaves "01".
      {"N", "C", "20240101", "20241231",
       "01|BUSCANDO FACTURAS        |010000005|20240109|C000005|1|PROCESANDO FACTURAS      |011000002|0|020| | |"},
      // The scan ends at the first voucher after the final date: "00" stays.
      {"N", "C", "20240101", "20240106",
       "00|BUSCANDO FACTURAS        |011000002|20240106|C000002|1|PROCESANDO FACTURAS      |011000002|0|020| | |"},
      // A line without stock movement: indexed, no step at all.
      {"S", "A", "20240101", "20241231",
       "01|BUSCANDO FACTURAS        |010000005|20240109|C000005|1|PROCESANDO FACTURAS      |010000004|0|   | | |"},
      // A blank prefix selects the vouchers of a blank prefix: none here.
      {"S", "", "20240101", "20241231",
       "01|BUSCANDO FACTURAS        |010000005|20240109|C000005| |PROCESANDO FACTURAS      |         | |   | | |"},
      {"S", "C", "20250101", "20251231", "01" + kNothingRead},
      // An initial date after the final date indexes nothing.
      {"S", "C", "20240108", "20240101", "00|BUSCANDO FACTURAS        " + kNothingRead.substr(26)},
  };
  for (const Case& c : cases) {
    set_company(c.stock);
    Response r = build_index(c.prefix, c.from, c.to);
    EXPECT_EQ(r.body, c.answer) << c.stock << c.prefix << c.from << c.to;
    EXPECT_EQ(r.body.size(), 104u);
  }
}

TEST_F(VoucherIndexBuilder, TheWorkFileStaysInTheTempFolderWithTheVouchersOnce) {
  set_company("S");
  const std::string folder = local("C:\\ZELTRIO\\TEMP\\");
  auto work_files = [&] {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().filename().string().rfind("ZQ01", 0) == 0 && e.path().extension() == ".TMP")
        out.push_back(e.path().string());
    return out;
  };
  const size_t before = work_files().size();
  ASSERT_EQ(build_index("C", "20240101", "20241231", "ZQ01").body.substr(0, 2), "3M");
  std::vector<std::string> made = work_files();
  ASSERT_EQ(made.size(), before + 1);
  EXPECT_NE(made.back().find(".TMP"), std::string::npos);

  // Concurrent builders of one operator in one second each keep their own
  // index: every answer is the whole one.
  const std::string whole =
      "3M|BUSCANDO FACTURAS        |010000005|20240109|C000005|1|PROCESANDO FACTURAS      |011000002|2|030|0| |";
  std::vector<std::string> answers(6);
  std::vector<std::thread> builders;
  for (std::string& a : answers)
    builders.emplace_back([&a] { a = build_index("C", "20240101", "20241231", "ZQ01").body; });
  for (std::thread& t : builders) t.join();
  for (const std::string& a : answers) EXPECT_EQ(a, whole);
  EXPECT_EQ(work_files().size(), before + 7);
}

TEST_F(VoucherIndexBuilder, FileErrorsAndTheFrame) {
  expect_error(build_index("C", "20240101", "20241231", "ADMI", kUnknownSession), "KQ-2", kUnknownSession,
               "Sesion no valida!");
  // An operator code that is no name piece builds no work file name.
  expect_error(build_index("C", "20240101", "20241231", "..\\X"), "35", "C:/ZELTRIO/TEMP/AAAAT1T1T1",
               "voucher-index-builder");
  remove_file(kSingleVouchers);
  expect_error(build_index("C", "20240101", "20241231"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA.DAT",
               "voucher-index-builder");
  remove_file(kCompanyRecord);
  expect_error(build_index("C", "20240101", "20241231"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT",
               "voucher-index-builder");
  remove_file(kUsunet);
  expect_error(build_index("C", "20240101", "20241231"), "Vali", "Falta configurar usuario", "Kq");
}

// The special client: every index record takes the journal step, none the
// stock step.
class VoucherIndexSpecialClient : public IndexTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"special-client-tax-number", "0900123456"}}}); }
};

TEST_F(VoucherIndexSpecialClient, OnlyTheJournalStep) {
  lay_index_vouchers();
  set_company("S");
  EXPECT_EQ(build_index("A", "20240101", "20241231").body,
            "01|BUSCANDO FACTURAS        |010000005|20240109|C000005|1|PROCESANDO FACTURAS      |010000004|0|020| | |");
  EXPECT_EQ(build_index("C", "20240101", "20241231").body,
            "01|BUSCANDO FACTURAS        |010000005|20240109|C000005|1|PROCESANDO FACTURAS      |011000002|0|020| | |");
}

// ---- batch-bill-reconsolidation ----------------------------------------------------------

const std::string kComprob = std::string(demo::kDataRoot) + "COMPROB";
const std::string kComprobRecord = kComprob + "\\CONTROL\\KQ-ARCHUSU.DAT";
const std::string kComprobJournal = kComprob + "\\CONTROL\\KQ-ARCHMOV.DAT";

std::string class_file(char digit) { return kComprob + "\\CONTROL\\KQ-FACSA-" + std::string(1, digit) + ".DAT"; }

// The demo vouchers of the posting company with a quantity, a warehouse and
// the company's stock switch.
void lay_batch(std::string_view stock_switch, std::string_view warehouse = "FAR01") {
  for (const char* key : {"015000170", "010000170"}) {
    const std::string file = class_file(key[2]);
    Record v(rec::FACTURA_SERVICIOS);
    v.assign(records_of(file, rec::FACTURA_SERVICIOS).at(0));
    v.put(fs::ALM(1), warehouse);
    v.set(fs::CANT(1), 1LL);
    put_record(file, rec::FACTURA_SERVICIOS, v.bytes());
  }
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(kComprobRecord, rec::ARCHIVO_USUARIOS).at(0));
  c.put(rec::usuarios::INVENTARIO, stock_switch);
  put_record(kComprobRecord, rec::ARCHIVO_USUARIOS, c.bytes());
}

class BatchTest : public DemoTest {
 protected:
  static Response batch(std::string_view prefix, std::string_view from, std::string_view to) {
    return call("batch-bill-reconsolidation", datosh({kSession, "COMPROB", "\\CONTROL\\", prefix, from, to}));
  }
  static Response by_group(std::string_view cl, std::string_view group, std::string_view from = "20240101",
                           std::string_view to = "20241231") {
    return call("batch-voucher-reconsolidation",
                datosh({kSession, "COMPROB", "\\CONTROL\\", cl, from, to, group, "0000"}));
  }
};

class BatchBillReconsolidation : public BatchTest {};

const std::string kClosing =
    "{\"ESTADO\":\"  \",\"MENSAJEUNO\":\"                         \",\"LLAVEFACT\":\"  0000000\",\"FECHAFAT\": "
    "\"00000000\",\"CTAFACT\":\" 000000\",\"CLIND\":\"0\",\"MACROIND\":\"0\",\"INVEIND\":\"0\",\"MENSAJEDOS\":\""
    "                         \"} ";

TEST_F(BatchBillReconsolidation, TheEmptyListAndTheWalksErrors) {
  lay_batch("S");
  // No voucher of the prefix: the opening line, the closing object, "]}".
  Response r = batch("X", "20240101", "20241231");
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 3u) << r.body;
  EXPECT_EQ(rtrim(lines[0]), "{\"RECONSOLIDA\":[");
  // The page drops the line's blanks, the closing object's separator among them.
  EXPECT_EQ(rtrim(lines[1]), rtrim(kClosing));
  EXPECT_EQ(kClosing.size(), 206u);
  EXPECT_EQ(rtrim(lines[2]), "]}");
  // Nothing dated on or after the initial date.
  expect_error(batch("U", "20250101", "20251231"), "KQ-1", "01", "batch-bill-reconsolidation");
  // A routine's failure: the stock issue finds no movement file.
  expect_error(batch("U", "20240101", "20241231"), "KQ-2", "35",
               "//DEMO/DATOS/COMPROB/CONTROL/KQ-MOVINV.DAT", "stock issue");
  // Class file 4 missing after files 0 to 3 were walked.
  remove_file(class_file('4'));
  expect_error(batch("X", "20240101", "20241231"), "35", "//DEMO/DATOS/COMPROB/CONTROL/KQ-FACSA-4.DAT",
               "batch-bill-reconsolidation");
}

TEST_F(BatchBillReconsolidation, ZeroTotalsAndLinesWithoutStockAreNotHandled) {
  // Lines without a warehouse: no stock issue, no object, for prefix U.
  lay_batch("S", "SIN01");
  EXPECT_EQ(lines_of(batch("U", "20240101", "20241231").body).size(), 3u);
}

// The special client: every selected voucher posted, none issued.
class BatchSpecialClient : public BatchTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"special-client-tax-number", "900170170"}}}); }
};

TEST_F(BatchSpecialClient, EveryVoucherPostedNoneIssued) {
  lay_batch("S");
  // A second voucher in class file 5: the walk goes on after the posting
  // opened that file a second time.
  Record v(rec::FACTURA_SERVICIOS);
  v.assign(records_of(class_file('5'), rec::FACTURA_SERVICIOS).at(0));
  v.put(fs::LLAVE, "015000171");
  put_record(class_file('5'), rec::FACTURA_SERVICIOS, v.bytes());
  Response r = batch("U", "20240312", "20240312");
  EXPECT_EQ(lines_of(r.body).size(), 3u) << r.body.substr(0, 300);
  std::set<std::string> documents;
  Record m(rec::MOVIMIENTO_DIARIO);
  for (const std::string& raw : records_of(kComprobJournal, rec::MOVIMIENTO_DIARIO))
    documents.insert(raw.substr(34, 8));
  EXPECT_EQ(documents, (std::set<std::string>{"1F000170", "1F500170", "1F500171"}));
}

// ---- batch-voucher-reconsolidation ---------------------------------------------------------

std::string group_object(std::string_view number, std::string_view key, char cl) {
  return "{\"ESTADO\":\"00\",\"MENSAJEUNO\":\"BUSCANDO FACTURAS        \",\"NROFACT\":\"" + std::string(number) +
         "\",\"FECHAFAT\": \"20240312\",\"LLAVEFACT\":\"" + std::string(key) + "\",\"CLIND\":\"" +
         std::string(1, cl) + "\",\"MACROIND\":\"0\",\"INVEIND\":\"0\",\"MENSAJEDOS\":\"PROCESANDO FACTURAS      \"},";
}

class BatchVoucherReconsolidation : public BatchTest {};

TEST_F(BatchVoucherReconsolidation, ClassAndGroupSelectTheVouchers) {
  lay_batch("N");
  struct Case {
    std::string_view cl, group;
    std::vector<std::string> objects;
  } cases[] = {
      {"0", "**", {group_object("000170", "010000170", '0')}},
      {"5", "89", {group_object("000170", "015000170", '5')}},
      {"15", "89", {group_object("000170", "015000170", '5')}},   // the units digit
      {"5", "90", {}},
      {"3", "**", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = lines_of(by_group(c.cl, c.group).body);
    ASSERT_EQ(lines.size(), 3 + c.objects.size()) << c.cl << c.group;
    EXPECT_EQ(rtrim(lines[0]), "{\"RECONSCOMPRO\":[");
    for (size_t i = 0; i < c.objects.size(); ++i) {
      EXPECT_EQ(lines[1 + i], c.objects[i]) << c.cl << c.group;
      EXPECT_EQ(c.objects[i].size(), 205u);
    }
    EXPECT_EQ(rtrim(lines.back()), "]}");
  }
  // With the stock switch a class-0 voucher is issued: a routine's failure
  // is the answer.
  lay_batch("S");
  expect_error(by_group("0", "**"), "KQ-2", "35", "//DEMO/DATOS/COMPROB/CONTROL/KQ-MOVINV.DAT");
  // ... and a class-5 voucher without the stock indicator is not.
  EXPECT_EQ(lines_of(by_group("5", "**").body).size(), 4u);
  expect_error(by_group("5", "**", "20250101"), "KQ-1", "01", "batch-voucher-reconsolidation");
  remove_file(kComprob + "\\CONTROL\\KQ-GRUPOINV.DAT");
  expect_error(by_group("5", "**"), "35", "//DEMO/DATOS/COMPROB/CONTROL/KQ-GRUPOINV.DAT",
               "batch-voucher-reconsolidation");
}

TEST_F(BatchSpecialClient, TheGroupBatchPostsAndNeverIssues) {
  lay_batch("S");
  EXPECT_EQ(lines_of(by_group("0", "**").body).size(), 4u);
  std::set<std::string> documents;
  for (const std::string& raw : records_of(kComprobJournal, rec::MOVIMIENTO_DIARIO)) documents.insert(raw.substr(34, 8));
  EXPECT_EQ(documents, (std::set<std::string>{"1F000170"}));
}

}  // namespace
}  // namespace ips::test
