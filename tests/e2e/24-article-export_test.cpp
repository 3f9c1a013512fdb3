// article-catalogue-export over HTTP on the demo root: the JSON answer file
// of the session parsed as JSON, its article lines (price with tax, month
// balance, replaced characters), the month balance file created empty, the
// prefix file passed over, the printer file required and a session key
// that would leave the JSON folder refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-saldos.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usuarios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"

namespace ips::test {
namespace {

using nlohmann::json;

// Exports the article master to a JSON file named after the session and compares that file line by
// line, since the HTTP answer itself is just a status. article() and balance() build the stored
// records, and line() builds the text expected for one article. SetUp writes articles and August
// balances whose amounts show the rounding, the tax codes and the sign. run() makes the call, and
// file_lines() reads the result back from the path that file_of() gives.
const std::string kJsonFolder = "\\\\DEMO\\DATOS\\PROG\\DATOS\\JSON\\";
const std::string kSessions = std::string(demo::kOldestWebFolder) + "KQ-SESION.DAT";
const std::string kCompanyRecord = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
const std::string kArticles = demo::Writer::company(rec::MAESTRO_ARTICULOS.default_name);
const std::string kPrefixes = demo::Writer::company(rec::ARCHIVO_PREFIJOS.default_name);
const std::string kAugust = demo::Writer::company("\\AGT\\KQ-SALDO.DAT");

std::string file_of(const std::string& key) { return kJsonFolder + "JKQ-MAESART-" + key + ".JSON"; }

// Drops the carriage return that a Windows line end leaves after getline, so that lines compare as
// plain text.
std::vector<std::string> file_lines(std::string_view windows_name) {
  std::vector<std::string> out;
  std::istringstream in(text_of(windows_name));
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// Unit and reference hold an apostrophe, an asterisk and a quote on purpose; line() expects them
// back as "UND x" and "REF 1".
std::string article(std::string_view key, std::string_view name, long long price_cents, std::string_view tax,
                    std::string_view bar = "7700000000001") {
  namespace m = rec::maesart;
  Record r(rec::MAESTRO_ARTICULOS);
  r.initialize();
  r.put(m::ART_CODIGO, key);
  r.put(m::ART_DESCRIPCION, name);
  r.put(m::ART_UNIDAD, "UND'*");
  r.put(m::ART_REFERENCIA, "REF\"1");
  r.put(m::ART_CODIGO_ALT, bar);
  r.put(m::ART_IVA, tax);
  r.set(m::ART_PRECIO_VENTA_1, Decimal(price_cents, 2));
  return std::string(r.bytes());
}

// The key is 5 characters of warehouse, 18 of article and nine zeros. The stock is the amount
// brought forward plus entries less issues: 20.00 + 10.00 - 4.25 gives 25.75. The entry sits in
// slot 1 and the issue in slot 31, so a sum that stops short of either end shows up.
std::string balance(std::string_view warehouse, std::string_view key, long long forward, long long in, long long out) {
  namespace b = rec::saldos;
  Record r(rec::ARCHIVO_SALDOS);
  r.initialize();
  r.put(b::LLAVE, fit(warehouse, 5) + fit(key, 18) + "000000000");
  r.set(b::CANT_ENTRADA(b::kBroughtForward), Decimal(forward, 2));
  r.set(b::CANT_ENTRADA(1), Decimal(in, 2));
  r.set(b::CANT_SALIDA(31), Decimal(out, 2));
  return std::string(r.bytes());
}

// Starts from the stored company record so that its other fields stay as they are; the rates are
// whole per cents.
void set_company(long long nit, int rate1, int rate2) {
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(kCompanyRecord, rec::ARCHIVO_USUARIOS).at(0));
  c.set(rec::usuarios::NIT, nit);
  c.set(rec::usuarios::TARIFA_IVA(1), rate1);
  c.set(rec::usuarios::TARIFA_IVA(2), rate2);
  put_record(kCompanyRecord, rec::ARCHIVO_USUARIOS, c.bytes());
}

// The key of an article of type 0, group MQ and class 01.
std::string akey(std::string_view number) { return "0MQ" + fit(number, 13) + "01"; }

// The widths are part of the check: the value is followed by three blanks, and the bar code is
// padded to 15 and then by two more. Type "0" of the key appears as a blank TIP.
std::string line(std::string_view number, std::string_view description, std::string_view value,
                 std::string_view saldo, std::string_view bar) {
  return "{\"TIP\":\" \",\"GRP\":\"MQ\",\"NUMERO\":\"" + fit(number, 13) + "\",\"CLASE\":\"01\",\"DESCRIP\":\"" +
         fit(description, 50) + "\",\"UNID\":\"UND x\",\"VALOR\":\"" + std::string(value) + "   \",\"REFER\":\"" +
         fit("REF 1", 15) + "\",\"SALDO\":\"" + std::string(saldo) + "\",\"BARRA\":\"" + fit(bar, 15) + "  \"}";
}

// An export in August; the point of sale is the company 900000007.
class ArticleCatalogueExport : public DemoTest {
 public:
  // The clock picks the month file: August 2024 goes with the AGT folder that kAugust names.
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240815103000"}, {"point-of-sale-tax-number", "900000007"}}});
  }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // Two of the six articles must not appear: the one with a blank key and the one whose name
    // begins with "*". The other four cover tax codes "S", "2", "N" and one that is unknown.
    write_records(kArticles, rec::MAESTRO_ARTICULOS,
                  {article("", "SIN LLAVE", 100, "0"), article(akey("HIDDEN"), "*OCULTO", 100, "0"),
                   article(akey("A*1"), "GASA 1/2\" \\ X*", 100000, "S", "77*0"),
                   article(akey("B1"), "TASA UNO", 123456, "2"), article(akey("C1"), "SIN IVA", 100050, "N"),
                   article(akey("D1"), "CODIGO RARO", 100000, "7")});
    write_records(kAugust, rec::ARCHIVO_SALDOS,
                  {balance("ALM01", akey("A*1"), 2000, 1000, 425),  // 25.75
                   balance("PTO01", akey("A*1"), 99900, 0, 0),      // 999.00
                   balance("ALM01", akey("B1"), -300, 0, 0),        // -3.00
                   balance("ALM01", akey("C1"), 40, 0, 0)});        // 0.40
    set_company(900123456, 19, 1);
  }
  static Response run(const std::string& key = kSession) {
    return call("article-catalogue-export", datosh({key, kCompany, "01"}));
  }
};

TEST_F(ArticleCatalogueExport, EveryArticleAsOneJsonLine) {
  Response r = run();
  // The body carries the status alone; the catalogue is in the file.
  EXPECT_EQ(r.body, "00");
  std::vector<std::string> lines = file_lines(file_of(kSession));
  ASSERT_EQ(lines.size(), 6u) << text_of(file_of(kSession));
  EXPECT_EQ(lines[0], "{\"ARTICULOS\":[");
  // Rate 1 of 19 %; rate 2 of 1 % counts as 1.6 %; "N" none; an unknown code none.
  EXPECT_EQ(lines[1], line("Ax1", "GASA 1/2p / Xx", "000000001190", "          25", "77*0") + ",");
  // 1234.56 with 1.6 % is 1254.31, written as 1254. The balance of -3.00 appears as 3, without its
  // sign.
  EXPECT_EQ(lines[2], line("B1", "TASA UNO", "000000001254", "           3", "7700000000001") + ",");
  // 1000.50 without tax is rounded up to 1001. The balance of 0.40 has no whole part and leaves
  // the column blank, unlike an article with no balance record, which shows "0" at the left.
  EXPECT_EQ(lines[3], line("C1", "SIN IVA", "000000001001", "            ", "7700000000001") + ",");
  // The last article without its comma (the line's trailing blanks are not kept).
  EXPECT_EQ(lines[4], line("D1", "CODIGO RARO", "000000001000", "0           ", "7700000000001"));
  EXPECT_EQ(lines[5], "]}");
  json j = json::parse(text_of(file_of(kSession)));
  ASSERT_EQ(j["ARTICULOS"].size(), 4u);
  // The asterisk of a bar code is kept, while in the number, the name and the unit it becomes "x".
  EXPECT_EQ(j["ARTICULOS"][0]["BARRA"].get<std::string>(), fit("77*0", 17));

  // A company of the point of sale takes the balances of PTO01.
  set_company(900000007, 19, 1);
  EXPECT_EQ(run().body, "00");
  // The same article now shows 999 in place of 25, with price and text unchanged.
  EXPECT_EQ(file_lines(file_of(kSession))[1], line("Ax1", "GASA 1/2p / Xx", "000000001190", "         999", "77*0") + ",");
}

TEST_F(ArticleCatalogueExport, MonthFileMadeAndPrefixFilePassedOver) {
  // Both files are taken away to show the difference: the month file is made again, the prefix
  // file is neither needed nor created.
  remove_file(kAugust);
  remove_file(kPrefixes);
  write_records(kArticles, rec::MAESTRO_ARTICULOS, {});
  EXPECT_EQ(run().body, "00");
  // With no articles the file is still written, as an empty list.
  EXPECT_EQ(file_lines(file_of(kSession)), (std::vector<std::string>{"{\"ARTICULOS\":[", "]}"}));
  EXPECT_TRUE(files::file_exists(kAugust));
  EXPECT_TRUE(records_of(kAugust, rec::ARCHIVO_SALDOS).empty());
  EXPECT_FALSE(files::file_exists(kPrefixes));

  // With one article: three lines, its balance 0 in the new month file.
  write_records(kArticles, rec::MAESTRO_ARTICULOS, {article(akey("D1"), "CODIGO RARO", 100000, "0")});
  EXPECT_EQ(run().body, "00");
  std::vector<std::string> lines = file_lines(file_of(kSession));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], line("D1", "CODIGO RARO", "000000001000", "0           ", "7700000000001"));
}

TEST_F(ArticleCatalogueExport, RequiredFilesAndSessions) {
  // The missing printer file stops the export before a JSON file appears.
  remove_file("C:\\ZELTRIO\\PRINTER.ZLT");
  expect_error_page_of(run(), "35", "C:/ZELTRIO/PRINTER.ZLT", "article-catalogue-export");
  EXPECT_FALSE(files::file_exists(file_of(kSession)));

  // The printer file is still missing here, so the session is checked ahead of it.
  expect_error_page_of(run("999999999999999XXXXXXXXXXXXXX"), "KQ", "999999999999999XXXXXXXXXXXXXX", "Sesion no valida!");
}

TEST_F(ArticleCatalogueExport, AMissingArticleMasterIsAnsweredBeforeTheFile) {
  remove_file(kArticles);
  expect_error_page_of(run(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-MAESART.DAT", "article-catalogue-export");
  EXPECT_FALSE(files::file_exists(file_of(kSession)));
  EXPECT_TRUE(records_of(kArticles, rec::MAESTRO_ARTICULOS).empty());
}

TEST_F(ArticleCatalogueExport, ASessionKeyThatLeavesTheFolderNamesNoFile) {
  // In C++ source each "\\" is one character, so the key has 15 digits and 14 more characters, 29
  // in all.
  const std::string key = "000000000077777..\\..\\..\\WINDO";
  ASSERT_EQ(key.size(), 29u);
  // The key is stored as a session so that the session check passes and the refusal comes from the
  // file name.
  put_record(kSessions, rec::ARCHIVO_SESION, key);
  Response r = run(key);
  ErrorPage e = error_page(r.body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "article-catalogue-export");
  std::error_code ec;
  // The error code overload yields the end iterator if the folder cannot be opened, so a folder
  // that does not exist counts as 0 files too.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(local(kJsonFolder), ec),
                          std::filesystem::directory_iterator()),
            0);
}

}  // namespace
}  // namespace ips::test
