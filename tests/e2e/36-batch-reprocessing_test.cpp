// The screens of the batch voucher reprocessing over HTTP on the demo root:
// item-group-lookup and the range probe in its two modules.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/file_claim.h"
#include "platform/files/record_file.h"
#include "records/archivo-grupos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-saldos.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-transacc.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/movimiento-invent.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

namespace fs = rec::factura_servicios;

const std::string kGroups = demo::Writer::company(rec::ARCHIVO_GRUPOS.default_name);
const std::string kSingleVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kCompanyRecord = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";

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
  expect_error_page_of(lookup("0PO", kUnknownSession), "KQ-2", "UM", kUnknownSession);
  remove_file(kGroups);
  expect_error_page_of(lookup("0PO"), "35", "item-group-lookup", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPOINV.DAT");
  EXPECT_FALSE(files::file_exists(kGroups));
  set_user("");
  expect_error_page_of(lookup("0PO"), "Vali", "Falta configurar usuario", "Kq");
  // A missing web configuration is made with "." as its user item.
  remove_file(kUsunet);
  expect_error_page_of(lookup("0PO"), "Vali", "Falta configurar usuario", "Kq");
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
    expect_error_page_of(probe(module, "20240101", kUnknownSession), "KQ", kUnknownSession, "Sesion no valida!", module);
    remove_file(kSingleVouchers);
    expect_error_page_of(probe(module, "20240101"), "35", module, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA.DAT", module);
    EXPECT_FALSE(files::file_exists(kSingleVouchers));
    remove_file(kUsunet);
    expect_error_page_of(probe(module, "20240101"), "Vali", "Falta configurar usuario", "Kq", module);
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
    for (const std::string& name : files_in_folder(folder))
      if (name.rfind("ZQ01", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".TMP")
        out.push_back(folder + name);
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
  expect_error_page_of(build_index("C", "20240101", "20241231", "ADMI", kUnknownSession), "KQ-2", kUnknownSession,
               "Sesion no valida!");
  // An operator code that is no name piece builds no work file name.
  expect_error_page_of(build_index("C", "20240101", "20241231", "..\\X"), "35", "C:/ZELTRIO/TEMP/AAAAT1T1T1",
               "voucher-index-builder");
  remove_file(kSingleVouchers);
  expect_error_page_of(build_index("C", "20240101", "20241231"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA.DAT",
               "voucher-index-builder");
  remove_file(kCompanyRecord);
  expect_error_page_of(build_index("C", "20240101", "20241231"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT",
               "voucher-index-builder");
  remove_file(kUsunet);
  expect_error_page_of(build_index("C", "20240101", "20241231"), "Vali", "Falta configurar usuario", "Kq");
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
  expect_error_page_of(batch("U", "20250101", "20251231"), "KQ-1", "01", "batch-bill-reconsolidation");
  // A routine's failure: the stock issue finds no movement file.
  expect_error_page_of(batch("U", "20240101", "20241231"), "KQ-2", "35",
               "//DEMO/DATOS/COMPROB/CONTROL/KQ-MOVINV.DAT", "stock issue");
  // Class file 4 missing after files 0 to 3 were walked.
  remove_file(class_file('4'));
  expect_error_page_of(batch("X", "20240101", "20241231"), "35", "//DEMO/DATOS/COMPROB/CONTROL/KQ-FACSA-4.DAT",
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
  expect_error_page_of(by_group("0", "**"), "KQ-2", "35", "//DEMO/DATOS/COMPROB/CONTROL/KQ-MOVINV.DAT");
  // ... and a class-5 voucher without the stock indicator is not.
  EXPECT_EQ(lines_of(by_group("5", "**").body).size(), 4u);
  expect_error_page_of(by_group("5", "**", "20250101"), "KQ-1", "01", "batch-voucher-reconsolidation");
  remove_file(kComprob + "\\CONTROL\\KQ-GRUPOINV.DAT");
  expect_error_page_of(by_group("5", "**"), "35", "//DEMO/DATOS/COMPROB/CONTROL/KQ-GRUPOINV.DAT",
               "batch-voucher-reconsolidation");
}

TEST_F(BatchSpecialClient, TheGroupBatchPostsAndNeverIssues) {
  lay_batch("S");
  EXPECT_EQ(lines_of(by_group("0", "**").body).size(), 4u);
  std::set<std::string> documents;
  for (const std::string& raw : records_of(kComprobJournal, rec::MOVIMIENTO_DIARIO)) documents.insert(raw.substr(34, 8));
  EXPECT_EQ(documents, (std::set<std::string>{"1F000170"}));
}

// ---- the stock step of batch-bill-reconsolidation ------------------------------------------

const std::string kComprobControl = kComprob + "\\CONTROL\\";
const std::string kComprobMovements = kComprobControl + "KQ-MOVINV.DAT";
const std::string kComprobBalances = kComprobControl + "KQ-SALDO.DAT";
const std::string kComprobHeaders = kComprobControl + "KQ-NUMER.DAT";
const std::string kDrug = "0MD0000000000012CL";    // the demo drug of the posting company
const std::string kSupply = "0PO0000000000034CL";  // a supply of group PO
const std::string kNoLot = "000000000";

struct StockLine {
  std::string warehouse, article;  // the article: type, group, code and class (18)
  long long quantity;
};

// A voucher of the posting company made from its demo drug voucher: key,
// date, invoice key, stock indicator and its lines from line 1.
std::string stock_voucher(std::string_view key, std::string_view date, std::string_view invoice, char macro,
                          const std::vector<StockLine>& lines) {
  Record v(rec::FACTURA_SERVICIOS);
  for (const std::string& raw : records_of(class_file('0'), rec::FACTURA_SERVICIOS))
    if (raw.substr(0, 9) == "010000170") v.assign(raw);
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.put(fs::FACTURA, invoice);
  v.put(fs::MACRO, std::string(1, macro));
  int n = 1;
  for (const StockLine& l : lines) {
    v.put(fs::ALM(n), l.warehouse);
    v.put(fs::ART(n), l.article.substr(1));
    v.set(fs::CANT(n), l.quantity);
    v.set(fs::VLR(n), Decimal(1000000, 2));
    ++n;
  }
  return std::string(v.bytes());
}

// The stock files of the posting company, its stock switch on, the supply
// in its article master, and the class files 0 and 5 with these vouchers
// (the other class files stay empty).
void lay_stock(const std::vector<std::string>& class0, const std::vector<std::string>& class5) {
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(kComprobRecord, rec::ARCHIVO_USUARIOS).at(0));
  c.put(rec::usuarios::INVENTARIO, "S");
  put_record(kComprobRecord, rec::ARCHIVO_USUARIOS, c.bytes());
  std::vector<std::string> types;
  for (const char* code : {"201", "121"}) {
    Record t(rec::ARCHIVO_TRANSACC);
    t.initialize();
    t.put(rec::transacc::CODIGO, code);
    t.put(rec::transacc::VALOR_PROPIO, "N");
    t.put(rec::transacc::CON_VENTA, "S");
    t.put(rec::transacc::ES_COMPRA, "N");
    types.push_back(std::string(t.bytes()));
  }
  write_records(kComprob + rec::ARCHIVO_TRANSACC.default_name, rec::ARCHIVO_TRANSACC, types);
  Record a(rec::MAESTRO_ARTICULOS);
  a.initialize();
  a.put(rec::maesart::ART_CODIGO, kSupply);
  a.put(rec::maesart::ART_CUENTA, "41350500002");
  put_record(kComprobControl + "KQ-MAESART.DAT", rec::MAESTRO_ARTICULOS, a.bytes());
  write_records(kComprobMovements, rec::MOVIMIENTO_INVENT, {});
  write_records(kComprobBalances, rec::ARCHIVO_SALDOS, {});
  write_records(class_file('0'), rec::FACTURA_SERVICIOS, class0);
  write_records(class_file('5'), rec::FACTURA_SERVICIOS, class5);
}

// The movements on file by their document key.
std::map<std::string, Record> stock_movements() {
  std::map<std::string, Record> out;
  for (const std::string& raw : records_of(kComprobMovements, rec::MOVIMIENTO_INVENT)) {
    Record m(rec::MOVIMIENTO_INVENT);
    m.assign(raw);
    out.emplace(m.str(rec::movinv::DOCUMENTO), m);
  }
  return out;
}

std::set<std::string> issued_documents() {
  std::set<std::string> out;
  for (const auto& [document, m] : stock_movements()) out.insert(document);
  return out;
}

std::set<std::string> journal_documents() {
  std::set<std::string> out;
  for (const std::string& raw : records_of(kComprobJournal, rec::MOVIMIENTO_DIARIO)) {
    Record l(rec::MOVIMIENTO_DIARIO);
    l.assign(raw);
    out.insert(l.str(rec::movimiento_diario::COMPROBANTE).substr(0, 8));
  }
  return out;
}

Record stock_balance(const std::string& item) {
  Record b(rec::ARCHIVO_SALDOS);
  b.clear();
  Record stored(rec::ARCHIVO_SALDOS);
  for (const std::string& raw : records_of(kComprobBalances, rec::ARCHIVO_SALDOS)) {
    stored.assign(raw);
    if (stored.str(rec::saldos::LLAVE) == item) b.assign(raw);
  }
  return b;
}

// The progress object of a voucher issued from stock.
std::string issued_object(std::string_view state, std::string_view key, std::string_view date,
                          std::string_view invoice, char macro) {
  return "{\"ESTADO\":\"" + std::string(state) + "\",\"MENSAJEUNO\":\"BUSCANDO FACTURAS        \",\"LLAVEFACT\":\"" +
         std::string(key) + "\",\"FECHAFAT\": \"" + std::string(date) + "\",\"CTAFACT\":\"" + std::string(invoice) +
         "\",\"CLIND\":\"" + std::string(1, key[2]) + "\",\"MACROIND\":\"" + std::string(1, macro) +
         "\",\"INVEIND\":\"1\",\"MENSAJEDOS\":\"PROCESANDO FACTURAS      \"},";
}

// The posting company with its stock files; a run that finds the batch of
// its company running waits a little, then answers "51".
class BatchStock : public BatchTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"shared-file-lock-wait-ms", "200"}}}); }
};

// Class file 0: two issued drug vouchers around one of stock indicator 1
// whose drug line the issue counts as no quantity (no movement: "3M", kept
// for the rest of the file), one without a stock warehouse, one whose
// lines cancel out and one of another prefix; class file 5: a voucher of indicator 1 issues its supply
// line (a new file starts again at "00") and one of indicator 0 is passed.
void lay_stock_run() {
  lay_stock({stock_voucher("010000170", "20240312", "U000170", '0', {{"FAR01", kDrug, 2}}),
             stock_voucher("010000171", "20240313", "U000171", '1', {{"FAR01", kDrug, 1}}),
             stock_voucher("010000172", "20240314", "U000172", '0', {{"FAR01", kDrug, 3}}),
             stock_voucher("010000173", "20240314", "U000173", '0', {{"SIN01", kDrug, 1}}),
             stock_voucher("010000174", "20240315", "U000174", '0', {{"FAR01", kDrug, 5}, {"FAR01", kDrug, -5}}),
             stock_voucher("010000175", "20240315", "C000175", '0', {{"FAR01", kDrug, 1}})},
            {stock_voucher("015000180", "20240312", "U000180", '1', {{"FAR01", kDrug, 1}, {"FAR02", kSupply, 4}}),
             stock_voucher("015000181", "20240313", "U000181", '0', {{"FAR01", kDrug, 1}})});
}

const std::vector<std::string> kStockRunObjects = {
    issued_object("00", "010000170", "20240312", "U000170", '0'),
    issued_object("3M", "010000171", "20240313", "U000171", '1'),
    issued_object("3M", "010000172", "20240314", "U000172", '0'),
    issued_object("00", "015000180", "20240312", "U000180", '1'),
};

TEST_F(BatchStock, IssuedVouchersGetTheirMovementsAndObjects) {
  lay_stock_run();
  for (int run = 1; run <= 2; ++run) {
    // A second run over the same range replaces the first one's movements.
    Response r = batch("U", "20240301", "20240331");
    std::vector<std::string> lines = lines_of(r.body);
    ASSERT_EQ(lines.size(), 3 + kStockRunObjects.size()) << r.body.substr(0, 600);
    EXPECT_EQ(rtrim(lines[0]), "{\"RECONSOLIDA\":[");
    for (size_t i = 0; i < kStockRunObjects.size(); ++i) {
      EXPECT_EQ(lines[1 + i], kStockRunObjects[i]) << run;
      EXPECT_EQ(kStockRunObjects[i].size(), 206u);
    }
    EXPECT_EQ(rtrim(lines[5]), rtrim(kClosing));
    EXPECT_EQ(rtrim(lines[6]), "]}");

    std::map<std::string, Record> mv = stock_movements();
    ASSERT_EQ(mv.size(), 3u) << run;
    struct Want {
      std::string document, item, date;
      long long quantity;
    } wants[] = {
        {"201000170001", "FAR01" + kDrug + kNoLot, "20240312", 2},
        {"201000172001", "FAR01" + kDrug + kNoLot, "20240314", 3},
        {"201000180001", "FAR02" + kSupply + kNoLot, "20240312", 4},
    };
    for (const Want& w : wants) {
      ASSERT_TRUE(mv.count(w.document)) << w.document;
      const Record& m = mv.at(w.document);
      EXPECT_EQ(m.str(rec::movinv::ITEM), w.item) << w.document;
      EXPECT_EQ(m.str(rec::movinv::FECHA), w.date) << w.document;
      EXPECT_EQ(m.str(rec::movinv::COD_TRANS), "20") << w.document;
      EXPECT_EQ(m.num(rec::movinv::CANTIDAD), Decimal::whole(w.quantity)) << w.document;
      EXPECT_EQ(m.str(rec::movinv::FACTURA_REF), w.document.substr(3, 6) + " FAC") << w.document;
    }
    // Each issue settled its day into the item's balance, once.
    Record drug = stock_balance("FAR01" + kDrug + kNoLot);
    EXPECT_EQ(drug.num(rec::saldos::CANT_SALIDA(12)), Decimal::whole(2)) << run;
    EXPECT_EQ(drug.num(rec::saldos::CANT_SALIDA(14)), Decimal::whole(3)) << run;
    EXPECT_EQ(stock_balance("FAR02" + kSupply + kNoLot).num(rec::saldos::CANT_SALIDA(12)), Decimal::whole(4));
  }
  // Prefix U posts nothing to the journal.
  EXPECT_TRUE(journal_documents().empty());
}

// The batch by inventory group issues every voucher of its class and group
// from stock, whatever its line total, and answers their objects.
// A "*" stored in a value stays a "*" inside it: it does not become a quote
// that would end the value and break the object.
TEST_F(BatchStock, AStoredStarStaysInsideItsValue) {
  lay_stock({stock_voucher("010000170", "20240312", "U*00170", '0', {{"FAR01", kDrug, 2}})}, {});
  Response r = batch("U", "20240301", "20240331");
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_GE(lines.size(), 2u) << r.body.substr(0, 600);
  EXPECT_EQ(lines[1], issued_object("00", "010000170", "20240312", "U*00170", '0'));
}

TEST_F(BatchStock, TheGroupBatchIssuesTheVouchersOfItsClassAndGroup) {
  lay_stock_run();
  std::vector<std::string> lines = lines_of(by_group("0", "MD", "20240301", "20240331").body);
  ASSERT_EQ(lines.size(), 3u + 6u);
  const char* handled[][2] = {{"010000170", "20240312"}, {"010000171", "20240313"}, {"010000172", "20240314"},
                              {"010000173", "20240314"}, {"010000174", "20240315"}, {"010000175", "20240315"}};
  for (size_t i = 0; i < 6; ++i) {
    std::string object = group_object(std::string(handled[i][0]).substr(3), handled[i][0], '0');
    object.replace(object.find("20240312"), 8, handled[i][1]);
    if (i == 1) object.replace(object.find("\"MACROIND\":\"0\""), 14, "\"MACROIND\":\"1\"");
    EXPECT_EQ(lines[1 + i], object) << handled[i][0];
  }
  // The cancelling lines give an issue and a return.
  EXPECT_EQ(issued_documents(), (std::set<std::string>{"201000170001", "201000172001", "201000174001", "121000174002",
                                                     "201000175001"}));
  // No voucher of group PO in class 0.
  EXPECT_EQ(lines_of(by_group("0", "PO", "20240301", "20240331").body).size(), 3u);
}

// The movements and the stock balances as they stand, record by record.
std::pair<std::vector<std::string>, std::vector<std::string>> stock_files() {
  return {records_of(kComprobMovements, rec::MOVIMIENTO_INVENT), records_of(kComprobBalances, rec::ARCHIVO_SALDOS)};
}

// Class file 4 missing: the walk has issued the vouchers of class file 0
// when it fails with "35" at file 4.  Their issues stay, each voucher's
// movements and balance days as a whole run leaves them; the batch run
// again once the file is back replaces each voucher's issue, as a second
// whole run does: nothing is issued twice.
TEST_F(BatchStock, TheGroupBatchFailingAtAMissingClassFileKeepsTheVouchersIssuedBeforeIt) {
  lay_stock_run();
  const std::set<std::string> issued = {"201000170001", "201000172001", "201000174001", "121000174002",
                                        "201000175001"};
  // What one whole run leaves, and a second one after it.
  ASSERT_EQ(lines_of(by_group("0", "MD", "20240301", "20240331").body).size(), 3u + 6u);
  const auto once = stock_files();
  ASSERT_EQ(lines_of(by_group("0", "MD", "20240301", "20240331").body).size(), 3u + 6u);
  const auto twice = stock_files();
  write_records(kComprobMovements, rec::MOVIMIENTO_INVENT, {});
  write_records(kComprobBalances, rec::ARCHIVO_SALDOS, {});

  const std::vector<std::string> class4 = records_of(class_file('4'), rec::FACTURA_SERVICIOS);
  remove_file(class_file('4'));
  expect_error_page_of(by_group("0", "MD", "20240301", "20240331"), "35",
                       "//DEMO/DATOS/COMPROB/CONTROL/KQ-FACSA-4.DAT", "batch-voucher-reconsolidation");
  EXPECT_EQ(issued_documents(), issued);
  EXPECT_EQ(stock_files(), once);

  write_records(class_file('4'), rec::FACTURA_SERVICIOS, class4);
  EXPECT_EQ(lines_of(by_group("0", "MD", "20240301", "20240331").body).size(), 3u + 6u);
  EXPECT_EQ(issued_documents(), issued);
  EXPECT_EQ(stock_files(), twice);
}

// Five selected vouchers of one prefix: four of class 0 with a drug line
// each, a fifth of class 5 (stock indicator 1) with a supply line; their
// invoice keys are the prefix and 000201 to 000205.
void lay_five_vouchers(char prefix) {
  std::vector<std::string> class0;
  for (int n = 1; n <= 4; ++n) {
    const std::string number = "00020" + std::to_string(n);
    class0.push_back(stock_voucher("010" + number, "2024031" + std::to_string(n), prefix + number, '0',
                                   {{"FAR01", kDrug, n}}));
  }
  lay_stock(class0, {stock_voucher("015000205", "20240312", prefix + std::string("000205"), '1',
                                   {{"FAR02", kSupply, 1}})});
}

const std::set<std::string> kFourIssued = {"201000201001", "201000202001", "201000203001", "201000204001"};
const std::set<std::string> kFourPosted = {"1F000201", "1F000202", "1F000203", "1F000204"};

// The stock issue of the fifth voucher fails (another movement holds its
// document key): the error answer alone; the four vouchers before it stay
// issued (and posted, for prefix C), and the fifth one's posting, the step
// before, stays.  Prefix U posts nothing: its issues are the only steps.
TEST_F(BatchStock, AStockIssueFailingAtTheFifthVoucherKeepsTheFourBefore) {
  for (const char prefix : {'C', 'U'}) {
    SCOPED_TRACE(std::string(1, prefix));
    lay_five_vouchers(prefix);
    write_records(kComprobJournal, rec::MOVIMIENTO_DIARIO, {});
    // The cash agreement of prefix C.
    Record t(rec::ARCHIVO_TARIFAS);
    t.assign(records_of(kComprobControl + "KQ-ARCHTAR.DAT", rec::ARCHIVO_TARIFAS).at(0));
    t.put(rec::tarifas::COD, "CL");
    put_record(kComprobControl + "KQ-ARCHTAR.DAT", rec::ARCHIVO_TARIFAS, t.bytes());
    Record m(rec::MOVIMIENTO_INVENT);
    m.initialize();
    m.put(rec::movinv::ITEM, "FAR09" + kSupply + kNoLot);
    m.put(rec::movinv::FECHA, "20240301");
    m.put(rec::movinv::DOCUMENTO, "201000205001");
    put_record(kComprobMovements, rec::MOVIMIENTO_INVENT, m.bytes());

    // A second run (the failed run gave the company's batch up) meets the
    // same failure and leaves the same postings and movements.
    for (int run = 1; run <= 2; ++run) {
      expect_error_page_of(batch(std::string(1, prefix), "20240301", "20240331"), "KQ-2", "22",
                           "//DEMO/DATOS/COMPROB/CONTROL/KQ-MOVINV.DAT", "run " + std::to_string(run));
      std::set<std::string> posted;
      if (prefix == 'C') {
        posted = kFourPosted;
        posted.insert("1F500205");
      }
      EXPECT_EQ(journal_documents(), posted);
      std::set<std::string> issued = kFourIssued;
      issued.insert("201000205001");
      EXPECT_EQ(issued_documents(), issued);
      EXPECT_EQ(stock_movements().at("201000205001").str(rec::movinv::ALMACEN), "FAR09");
    }
  }
}

// The special client's posting of the fifth voucher fails (its invoice has
// no header, so no tariff agreement): the four before it stay posted.
TEST_F(BatchSpecialClient, APostingFailingAtTheFifthVoucherKeepsTheFourBefore) {
  lay_five_vouchers('U');
  Record h(rec::ARCHIVO_NUMERACION);
  h.assign(records_of(kComprobHeaders, rec::ARCHIVO_NUMERACION).at(0));
  for (int n = 1; n <= 4; ++n) {
    h.put(rec::numeracion::LLAVE_NUM, "U00020" + std::to_string(n));
    put_record(kComprobHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  }
  expect_error_page_of(batch("U", "20240301", "20240331"), "KQ-2", "01", "NO EXISTE CONVENIO");
  EXPECT_EQ(journal_documents(), kFourPosted);
  EXPECT_TRUE(stock_movements().empty());
}

// Two runs of one company never interleave: while one holds the company's
// batch, the other waits, then gives up with "51" before touching a voucher.
TEST_F(BatchStock, ASecondRunOfTheCompanyWaitsThenAnswers51) {
  lay_stock_run();
  files::FileClaim running;
  ASSERT_EQ(running.take(kComprobRecord, 0), files::status::kOk);
  expect_error_page_of(batch("U", "20240301", "20240331"), "51", "//DEMO/DATOS/COMPROB/CONTROL/KQ-ARCHUSU.DAT",
               "batch-bill-reconsolidation");
  expect_error_page_of(by_group("0", "**"), "51", "//DEMO/DATOS/COMPROB/CONTROL/KQ-ARCHUSU.DAT",
               "batch-voucher-reconsolidation");
  EXPECT_TRUE(stock_movements().empty());
  running.release();
  EXPECT_EQ(lines_of(batch("U", "20240301", "20240331").body).size(), 3 + kStockRunObjects.size());
  EXPECT_EQ(stock_movements().size(), 3u);
}

}  // namespace
}  // namespace ips::test
