// The drug tariff lists over HTTP on the demo root: drug-tariff-article-list
// (the drug tariffs of a tariff with the articles' descriptions) and
// drug-tariff-list (the whole table).  Every list is parsed as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usunet.h"
#include "records/maestro-articulos.h"
#include "records/tabla-medicamentos.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;

// Seeds records straight into the demo files, calls the two list operations and compares the
// answers as raw lines of fixed length and as parsed JSON. Both operations end their array with an
// all-blank element, so an array holds one element more than the records listed. The article list
// takes a selector and answers an error page when no drug tariff matches, while the whole-table
// list answers an empty table with the blank element alone. Tests that remove a file or empty the
// table keep its records first and write them back afterwards.
const std::string kTable = demo::Writer::company(rec::TABLA_MEDICAMENTOS.default_name);
const std::string kArticles = demo::Writer::company(rec::MAESTRO_ARTICULOS.default_name);
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";

// A drug tariff with its price given as the 14 stored characters.
void add_entry(std::string_view tariff, std::string_view article, std::string_view price14,
               std::string_view limit14 = "00000000000000", std::string_view min6 = "000000",
               std::string_view max6 = "000000", std::string_view mark = "N") {
  // The fields are laid out by position: 2 + 15 + 14 characters, two blanks, the mark at offset
  // 33, then 14 + 6 + 6, which makes 60. price14, limit14, min6 and max6 go in unpadded, so a
  // caller must pass exactly 14 or 6 characters or the fields behind them shift.
  std::string r = fit(tariff, 2) + fit(article, 15) + std::string(price14) + "  " + fit(mark, 1) +
                  std::string(limit14) + std::string(min6) + std::string(max6);
  put_record(kTable, rec::TABLA_MEDICAMENTOS, r);
}

// The 18-character code is a 0, the 15-character article of a drug tariff and two more characters:
// 0101DOBLE in the table meets 00101DOBLE, six blanks and 01 here.
void add_article(std::string_view code18, std::string_view description) {
  Record r(rec::MAESTRO_ARTICULOS);
  r.initialize();
  r.put(rec::maesart::ART_CODIGO, code18);
  r.put(rec::maesart::ART_DESCRIPCION, description);
  put_record(kArticles, rec::MAESTRO_ARTICULOS, r.bytes());
}

// ---- drug-tariff-article-list ------------------------------------------------------

class DrugTariffArticleList : public DemoTest {
 protected:
  static Response list(std::string_view selector) {
    return call("drug-tariff-article-list", datosh({kSession, kCompany, "\\CONTROL\\", selector}));
  }
  static json drugs(const Response& r) { return json::parse(r.body).at("MEDICAMENTOS"); }
  // Builds the expected element at the widths the answer uses. The tariff gets three blanks in
  // front, so 02 is compared as five characters; price must already be edited to 15.
  static json object(std::string_view tariff, std::string_view article, std::string_view description,
                     std::string_view price) {
    return json{{"TARIFA", "   " + std::string(tariff)},
                {"ARTICULO", fit(article, 15)},
                {"DESCRIPCION", fit(description, 50)},
                {"MONTO", std::string(price)}};
  }
  // The closing element keeps the full widths, with blanks in each value.
  static json blank() { return object("  ", "", "", std::string(15, ' ')); }
};

TEST_F(DrugTariffArticleList, ATariffWithOneEntryAnswersFourLines) {
  Response r = list("02");
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 4u) << r.body;
  EXPECT_EQ(lines[0], "{\"MEDICAMENTOS\":[");
  // The names and punctuation of an element take 55 characters and its values 5 + 15 + 50 + 15 =
  // 85, so 140, and the comma makes 141.
  EXPECT_EQ(lines[1].size(), 141u);
  EXPECT_EQ(lines[1].back(), ',');
  EXPECT_EQ(lines[2].size(), 140u);  // the blank element, its separator a blank the page drops
  EXPECT_EQ(lines[3], "]}");
  json d = drugs(r);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0], object("02", "0101ACETAMINOF", "ACETAMINOFEN 500 MG TABLETA", "            320"));
  EXPECT_EQ(d[1], blank());
}

TEST_F(DrugTariffArticleList, TheSelectorStarsListsEveryTariffInKeyOrder) {
  json d = drugs(list("**"));
  // Four drug tariffs and the closing blank element.
  ASSERT_EQ(d.size(), 5u);
  std::vector<std::string> keys;
  // The bound i + 1 leaves out the blank element, which has no key to compare.
  for (size_t i = 0; i + 1 < d.size(); ++i) keys.push_back(d[i]["TARIFA"].get<std::string>() + d[i]["ARTICULO"].get<std::string>());
  EXPECT_EQ(keys, (std::vector<std::string>{"   010101ACETAMINOF ", "   010101AMOXICILIN ", "   010102SOLSALINA  ",
                                            "   020101ACETAMINOF "}));
  // A comma of the description is a blank.
  EXPECT_EQ(d[1]["DESCRIPCION"], fit("AMOXICILINA 500 MG  CAPSULA", 50));
  EXPECT_EQ(d[4], blank());
  // Three drug tariffs of 01 and the blank element.
  EXPECT_EQ(drugs(list("01")).size(), 4u);
}

TEST_F(DrugTariffArticleList, OtherSelectorsAreTariffCodes) {
  // Only two stars select the whole table; a single star, with or without its blank, is looked up
  // as a code and finds nothing, just as 99 does.
  for (const char* selector : {"* ", "*", "99", ""}) {
    ErrorPage p = error_page(list(selector).body);
    EXPECT_EQ(p.statuscode, "KQ-1") << selector;
    EXPECT_EQ(p.datosrecibidos, "08") << selector;
    EXPECT_EQ(p.programa_id, "drug-tariff-article-list");
  }
  // A request with three items: the selector is blank, a tariff code like any other.
  ErrorPage p = error_page(call("drug-tariff-article-list", datosh({kSession, kCompany, "\\CONTROL\\"})).body);
  EXPECT_EQ(p.datosrecibidos, "08");
}

TEST_F(DrugTariffArticleList, PricesAsWholeNumbers) {
  // The last two stored digits are decimals and are dropped without rounding: 0.99 becomes zero,
  // which is shown as blanks, and 1,234,567.89 becomes 1234567. In the third price the final P is
  // a 0 that carries the minus sign.
  add_entry("11", "0101ACETAMINOF", "00000000000099");  // 0.99
  add_entry("11", "0101AMOXICILIN", "00000123456789");  // 1,234,567.89
  add_entry("11", "0102SOLSALINA", "0000000000800P");   // minus 80.00
  json d = drugs(list("11"));
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0]["MONTO"], std::string(15, ' '));
  EXPECT_EQ(d[1]["MONTO"], std::string(8, ' ') + "1234567");
  // The sign stands in the first of the 15 positions, apart from the digits: 1 + 12 blanks + 2.
  EXPECT_EQ(d[2]["MONTO"], "-" + std::string(12, ' ') + "80");
}

TEST_F(DrugTariffArticleList, TheArticlesDescription) {
  // Two articles that differ in their last two key characters: the first in
  // key order answers.  A double quote of the description goes out as a blank.
  add_article("00101DOBLE      02", "SEGUNDO \"ARTICULO\"");
  // Added after the 02 article on purpose, so that an answer in order of insertion would give
  // SEGUNDO and fail the test.
  add_article("00101DOBLE      01", "PRIMER \"ARTICULO\"");
  add_entry("12", "0101DOBLE", "00000000001000");
  json d = drugs(list("12"));
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]["DESCRIPCION"], fit("PRIMER  ARTICULO ", 50));
}

TEST_F(DrugTariffArticleList, AnUnknownArticleAfterSomeLinesAnswersTheErrorPageAlone) {
  // This first entry has an article and could be listed; the second has none. Comparing the whole
  // body proves that no line of the first one goes out ahead of the error page.
  add_entry("13", "0101ACETAMINOF", "00000000001000");
  add_entry("13", "0199NOEXISTE", "00000000001000");
  Response r = list("13");
  EXPECT_EQ(r.body, "{\"statuscode\":\"KQ-1\",\"datosrecibidos\":\"01\",\"programa-id\":\"drug-tariff-article-list\"}");
}

TEST_F(DrugTariffArticleList, FilesItOnlyOpensMustBeThere) {
  const std::string agreements = demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name);
  std::vector<std::string> keep = records_of(agreements, rec::ARCHIVO_TARIFAS);
  remove_file(agreements);
  ErrorPage p = error_page(list("01").body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHTAR.DAT");
  EXPECT_EQ(p.programa_id, "drug-tariff-article-list");
  // Put back before the next step, so that the web configuration file is the only one missing
  // there.
  write_records(agreements, rec::ARCHIVO_TARIFAS, keep);
  // The web configuration file is not created.
  std::vector<std::string> config = records_of(kUsunet, rec::ARCHIVO_USUNET);
  remove_file(kUsunet);
  p = error_page(list("01").body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "D:/WEB/MAIN-NOVAL/DATOS/KQ-ARCHUSU.DAT");
  EXPECT_TRUE(records_of(kUsunet, rec::ARCHIVO_USUNET).empty());
  write_records(kUsunet, rec::ARCHIVO_USUNET, config);
}

// ---- drug-tariff-list ------------------------------------------------------------------

class DrugTariffList : public DemoTest {
 protected:
  // The fourth item is a tariff code that would match nothing if it were used as a selector; the
  // full list coming back shows that it does not filter.
  static Response list() { return call("drug-tariff-list", datosh({kSession, kCompany, "\\CONTROL\\", "XX"})); }
  static json drugs(const Response& r) { return json::parse(r.body).at("MEDICAMENTOS"); }
};

TEST_F(DrugTariffList, EveryRecordInKeyOrderThenABlankElement) {
  Response r = list();
  std::vector<std::string> lines = lines_of(r.body);
  size_t n = records_of(kTable, rec::TABLA_MEDICAMENTOS).size();
  // The n records plus the opening line, the blank element and the closing line.
  ASSERT_EQ(lines.size(), n + 3);
  // Names and punctuation take 87 characters, the values 2 + 15 + 15 + 15 + 1 + 7 + 7 = 62 and the
  // separators between the seven members are within the 87; with the braces and the comma the line
  // comes to 157.
  for (size_t i = 1; i <= n; ++i) EXPECT_EQ(lines[i].size(), 157u) << i;
  json d = drugs(r);
  ASSERT_EQ(d.size(), n + 1);
  EXPECT_EQ(d[1], (json{{"TARIF", "01"},
                        {"ARTICULO", "0101AMOXICILIN "},
                        {"MONTO", "        1200.00"},
                        {"VLR_LIMITE", "        1500.00"},
                        {"REGUL", "S"},
                        {"PORCE_MIN", "   5.00"},
                        {"PORCE_MAX", "  20.00"}}));
  EXPECT_EQ(d[n], (json{{"TARIF", "  "},
                        {"ARTICULO", std::string(15, ' ')},
                        {"MONTO", std::string(15, ' ')},
                        {"VLR_LIMITE", std::string(15, ' ')},
                        {"REGUL", " "},
                        {"PORCE_MIN", std::string(7, ' ')},
                        {"PORCE_MAX", std::string(7, ' ')}}));
}

// One stored amount and percentage with their edited texts; each pair serves two fields, the price
// and the limit, the minimum and the maximum.
struct Edited {
  const char* amount14;
  const char* percent6;
  const char* amount;
  const char* percent;
};

TEST_F(DrugTariffList, AmountsAndPercentagesEdited) {
  // Edited amounts are 15 wide and percentages 7, with leading zeros blanked up to the point: 5
  // cents give .05, while a true zero gives blanks without a point. Fourteen nines fill the width
  // exactly, 12 digits, the point and 2 decimals.
  const Edited cases[] = {
      {"00000000123450", "001250", "        1234.50", "  12.50"},
      {"00000000000005", "000050", "            .05", "    .50"},
      {"0000000000070P", "010000", "           7.00", " 100.00"},  // minus 7: no sign shown
      {"99999999999999", "999999", "999999999999.99", "9999.99"},
      {"00000000000000", "000000", "               ", "       "},
  };
  std::vector<std::string> keep = records_of(kTable, rec::TABLA_MEDICAMENTOS);
  // With the table empty, element i of the answer is case i.
  write_records(kTable, rec::TABLA_MEDICAMENTOS, {});
  int n = 0;
  // Tariffs 20, 21 and so on keep the key order equal to the order of the cases. The code has two
  // characters, so this numbering serves ten cases at most.
  for (const Edited& c : cases) add_entry("2" + std::to_string(n++), "X", c.amount14, c.amount14, c.percent6, c.percent6);
  json d = drugs(list());
  ASSERT_EQ(d.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(d[i]["MONTO"], cases[i].amount) << i;
    EXPECT_EQ(d[i]["VLR_LIMITE"], cases[i].amount) << i;
    EXPECT_EQ(d[i]["PORCE_MIN"], cases[i].percent) << i;
    EXPECT_EQ(d[i]["PORCE_MAX"], cases[i].percent) << i;
  }
  write_records(kTable, rec::TABLA_MEDICAMENTOS, keep);
}

TEST_F(DrugTariffList, StoredBytesThatWouldBreakTheJson) {
  std::vector<std::string> keep = records_of(kTable, rec::TABLA_MEDICAMENTOS);
  write_records(kTable, rec::TABLA_MEDICAMENTOS, {});
  // The explicit length 2 keeps the NUL, at which a plain literal would end. NUL and double quote
  // are expected back as a blank, the backslash as a slash, so the widths stay the same.
  add_entry(std::string("\0A", 2), "A\"B\\C", "00000000000100", "00000000000000", "000000", "000000", "\"");
  Response r = list();
  json d = drugs(r);
  ASSERT_EQ(d.size(), 2u) << r.body;
  EXPECT_EQ(d[0]["TARIF"], " A");
  EXPECT_EQ(d[0]["ARTICULO"], fit("A B/C", 15));
  EXPECT_EQ(d[0]["REGUL"], " ");

  // An empty table: the opening, the blank element and "]}".
  write_records(kTable, rec::TABLA_MEDICAMENTOS, {});
  r = list();
  EXPECT_EQ(lines_of(r.body).size(), 3u);
  EXPECT_EQ(drugs(r).size(), 1u);
  write_records(kTable, rec::TABLA_MEDICAMENTOS, keep);
}

TEST_F(DrugTariffList, MissingTableAndConfiguration) {
  std::vector<std::string> keep = records_of(kTable, rec::TABLA_MEDICAMENTOS);
  remove_file(kTable);
  ErrorPage p = error_page(list().body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-TABMED.DAT");
  EXPECT_EQ(p.programa_id, "drug-tariff-list");
  write_records(kTable, rec::TABLA_MEDICAMENTOS, keep);

  std::vector<std::string> config = records_of(kUsunet, rec::ARCHIVO_USUNET);
  remove_file(kUsunet);
  // Unlike the article list, this operation does not answer 35 for the missing configuration. The
  // second call, with nothing changed by the test in between, gets a different text, so the first
  // call has left something behind.
  p = error_page(list().body);
  EXPECT_EQ(p.statuscode, "Vali");
  EXPECT_EQ(p.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(p.programa_id, "Kq");
  p = error_page(list().body);
  EXPECT_EQ(p.datosrecibidos, "Falta configurar usuario");
  write_records(kUsunet, rec::ARCHIVO_USUNET, config);
}

}  // namespace
}  // namespace ips::test
