// One evolution macro's text (evolution-template-list) and the drug-tariff
// table (medication-table-list) over HTTP on the demo root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-macro-evol.h"
#include "records/tabla-medicamentos.h"
#include "tests/e2e/catalogue_list_support.h"

namespace ips::test {
namespace {

// Compares the answers of two list services with text built here: one shows a stored macro cut
// into fixed lines, the other a table of prices in edited form. Both halves work alike: a builder
// makes raw records, write_records puts them on file, ask() sends the request, and further
// builders put together the expected lines. Both answers end with a blank element that closes the
// array without a comma, so a reader of the JSON gets one element more than the data.
const std::string kMacros = demo::Writer::data(rec::ARCHIVO_MACRO_EVOL.default_name);
const std::string kMacrosText = "//DEMO/DATOS/PROG/DATOS/KQ-MACRO-EV.DAT";
const std::string kTariffs = demo::Writer::company(rec::TABLA_MEDICAMENTOS.default_name);
const std::string kTariffsText = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-TABMED.DAT";

// The bytes after the text are filled with R. None of them may show in the answer, so reading past
// the text would be noticed.
std::string macro(std::string_view key, std::string_view text) {
  Record r(rec::ARCHIVO_MACRO_EVOL);
  r.clear();
  r.put(rec::macro_evol::LLAVE, key);
  r.put(rec::macro_evol::DESCRIPCION, "NOTA DE INGRESO");
  r.put(rec::macro_evol::TEXTO, text);
  r.put(rec::macro_evol::RESTO, std::string(2232, 'R'));
  return std::string(r.bytes());
}

// The two names stay blank even when the macro is found. The blank after the first colon is part
// of the answer, since lines are compared as text.
std::string macro_element(std::string_view key) {
  return "{\"NOMBRE_PACI\": \"" + blanks(40) + "\",\"NOMBRE_EXA\":\"" + blanks(60) + "\",\"LLAVE_MACRO\":\"" +
         fit(key, 7) + "\",\"TABL_MACRO\":[";
}
// A line is padded to 1000 characters even when empty; the last one has no comma, which keeps the
// array valid.
std::string line_element(std::string_view text, bool last = false) {
  return "{\"RENG\":\"" + fit(text, 1000) + (last ? "\"}" : "\"},");
}

// The 35 lines of a macro whose 29 text lines are `text`.
std::vector<std::string> answer(std::string_view key, const std::vector<std::string>& text) {
  // Two opening lines, 29 text lines and four closing ones make 35. Lines beyond the given text
  // are blank, so a key not on file needs just an empty vector.
  std::vector<std::string> out = {"{\"MACROEVOL\":[", macro_element(key)};
  for (size_t n = 0; n < 29; ++n) out.push_back(line_element(n < text.size() ? text[n] : "", n == 28));
  for (std::string l : {std::string("]},"), macro_element(""), line_element("", true), std::string("]}]}")})
    out.push_back(l);
  return out;
}

class Macros : public DemoTest {
 protected:
  static Response ask(std::string_view key) {
    return call("evolution-template-list", datosh({kSession, kCompany, "01", key}));
  }
};

TEST_F(Macros, AFullMacroInTwentyNineLines) {
  // Line 1: markers inside the line, back to back, and one cut by the line's
  // end; stored stars, quotes and a NUL; the text's last character at 28500.
  std::string text = "A\\.br\\B\\.br\\\\.br\\C *X* \"Q\" \\ N";
  // A NUL inside the literal would end the string there, so the final N is swapped for one
  // afterwards.
  text[text.size() - 1] = '\0';
  text.resize(997, '.');
  text += "\\.br\\D";  // "\.b" ends line 1, "r\D" begins line 2
  text.resize(28500, 'm');
  text.back() = 'Z';
  write_records(kMacros, rec::ARCHIVO_MACRO_EVOL, {macro("1000001", text), macro("1000002", "OTRA")});
  const Response r = ask("1000001");
  std::vector<std::string> lines;
  // A whole marker becomes a dash and four blanks, five characters for five, so the text after it
  // does not shift. Quotes and the NUL go out as blanks, and stars stay.
  std::string first = "A-    B-    -    C *X*  Q  /  ";
  first.resize(997, '.');
  lines.push_back(first + "\\.b");  // the backslash of a value goes out as "/"
  lines.back().replace(997, 1, "/");
  // The split marker is not recognised as one: its rest goes out as plain text with the backslash
  // turned into a slash.
  lines.push_back("r/D" + std::string(997, 'm'));
  for (int n = 3; n <= 28; ++n) lines.push_back(std::string(1000, 'm'));
  lines.push_back(std::string(499, 'm') + "Z");
  EXPECT_EQ(filled_lines_of(r.body), answer("1000001", lines));
  const nlohmann::json j = parse(r);
  ASSERT_EQ(j["MACROEVOL"].size(), 2u);
  EXPECT_EQ(j["MACROEVOL"][0]["TABL_MACRO"].size(), 29u);
  EXPECT_EQ(j["MACROEVOL"][1]["TABL_MACRO"].size(), 1u);
  // The same request again gives the same answer.
  EXPECT_EQ(ask("1000001").body, r.body);
}

TEST_F(Macros, KeysNotOnFile) {
  write_records(kMacros, rec::ARCHIVO_MACRO_EVOL, {macro("1000001", "TEXTO")});
  // A key not on file is no error: it is echoed above 29 blank lines.
  EXPECT_EQ(filled_lines_of(ask("2000009").body), answer("2000009", {}));
  EXPECT_EQ(filled_lines_of(ask("1000001XYZ").body), answer("1000001", {"TEXTO"})) << "cut to seven";
  EXPECT_EQ(filled_lines_of(ask("").body), answer("", {}));
  // Only the first 200 characters of "datosh" count.
  const std::string beyond = datosh({kSession, std::string(180, 'C'), "01", "1000001"});
  // The 180 letters in the company field push the key out of the part that is read, so it counts
  // as blank although it is on file.
  EXPECT_EQ(filled_lines_of(call("evolution-template-list", beyond).body), answer("", {}));
}

TEST_F(Macros, AMissingFileAndConfiguration) {
  remove_file(kMacros);
  expect_only_error(ask("1000001"), "35", kMacrosText, "evolution-template-list", "no macro file");
  EXPECT_FALSE(files::file_exists(kMacros));
  set_config("", 1);
  // The macro file is still missing here, so the configuration is tested before it.
  expect_only_error(ask("1000001"), "Vali", "Falta configurar usuarios", "Kq", "a blank user");
  remove_file(kUsunet);
  expect_only_error(ask("1000001"), "Vali", "Falta configurar usuarios", "Kq", "no configuration");
  // Unlike the macro file, a missing configuration is created, with one record, even though the
  // request itself ends in an error.
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u) << "the configuration made";
}

namespace med = rec::tabmed;

// Decimal takes the digits and then the number of decimals: 125 and 1 make 12.5, 5 and 2 make
// 0.05.
std::string tariff(std::string_view tarif, std::string_view article, Decimal price, std::string_view regul,
                   Decimal limit, Decimal low, Decimal high) {
  Record r(rec::TABLA_MEDICAMENTOS);
  r.initialize();
  r.put(med::TARIF, tarif);
  r.put(med::ARTICULO, article);
  r.set(med::MONTO_SIGNO, price);
  r.put(med::REGUL, regul);
  r.set(med::VLR_LIMITE_SIGNO, limit);
  r.set(med::PORCE_MIN_SIGNO, low);
  r.set(med::PORCE_MAX_SIGNO, high);
  return std::string(r.bytes());
}

// VLR_LIMITE is printed before REGUL, while the parameters follow the order of tariff(). Any
// separator but a blank gives a comma.
std::string object(std::string_view tarif, std::string_view article, std::string_view price, std::string_view regul,
                   std::string_view limit, std::string_view low, std::string_view high, char separator = ',') {
  return "{\"TARIF\":\"" + fit(tarif, 2) + "\",\"ARTICULO\":\"" + fit(article, 15) + "\",\"MONTO\":\"" +
         std::string(price) + "\",\"VLR_LIMITE\":\"" + std::string(limit) + "\",\"REGUL\":\"" + fit(regul, 1) +
         "\",\"PORCE_MIN\":\"" + std::string(low) + "\",\"PORCE_MAX\":\"" + std::string(high) + "\"}" +
         std::string(separator == ' ' ? "" : ",");
}

class DrugTariffs : public DemoTest {
 protected:
  static Response ask() { return call("medication-table-list", datosh({kSession, kCompany, "01"})); }
};

TEST_F(DrugTariffs, EveryEntryInKeyOrderWithItsEditedValues) {
  write_records(kTariffs, rec::TABLA_MEDICAMENTOS,
                {tariff("02", "B-DRUG", Decimal(5, 2), "S", Decimal(0, 0), Decimal(0, 0), Decimal(100, 0)),
                 tariff("01", "Z*DRUG\"\\", Decimal(125, 1), "*", Decimal(-300, 2), Decimal(525, 2), Decimal(0, 0)),
                 tariff("01", "A", Decimal(0, 0), " ", Decimal(123456789012345LL, 2), Decimal(-5, 1),
                        Decimal(999999, 2))});
  const Response r = ask();
  // Amounts are right-aligned with two decimals and no sign, and zero is all blanks. The limit
  // 1234567890123.45 needs 16 places and has 15, so its first digit is lost. The minimum -0.5
  // becomes four blanks and .50.
  EXPECT_EQ(filled_lines_of(r.body),
            (std::vector<std::string>{
                "{\"MEDICAMENTOS\":[",
                object("01", "A", blanks(15), " ", "234567890123.45", blanks(4) + ".50", "9999.99"),
                object("01", "Z*DRUG /", blanks(10) + "12.50", "*", blanks(11) + "3.00", blanks(3) + "5.25", blanks(7)),
                object("02", "B-DRUG", blanks(12) + ".05", "S", blanks(15), blanks(7), " 100.00"),
                object("", "", blanks(15), "", blanks(15), blanks(7), blanks(7), ' '), "]}"}));
  const nlohmann::json j = parse(r);
  ASSERT_EQ(j["MEDICAMENTOS"].size(), 4u);
  EXPECT_EQ(s(j["MEDICAMENTOS"][1]["ARTICULO"]), fit("Z*DRUG /", 15)) << "a stored star stays a star";
}

TEST_F(DrugTariffs, AnEmptyTableAndAMissingOne) {
  write_records(kTariffs, rec::TABLA_MEDICAMENTOS, {});
  // An empty table still gives the closing blank object, so the array has one element, not none.
  EXPECT_EQ(filled_lines_of(ask().body),
            (std::vector<std::string>{"{\"MEDICAMENTOS\":[",
                                      object("", "", blanks(15), "", blanks(15), blanks(7), blanks(7), ' '), "]}"}));
  remove_file(kTariffs);
  expect_only_error(ask(), "35", kTariffsText, "medication-table-list", "no table");
  EXPECT_FALSE(files::file_exists(kTariffs));
}

TEST_F(DrugTariffs, TheFrame) {
  const ErrorPage e = error_page(call("medication-table-list", datosh({kUnknownSession, kCompany, "01"})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  // The session comes back in the first 29 characters, and the message itself is in programa_id.
  EXPECT_EQ(e.datosrecibidos.substr(0, 29), kUnknownSession);
  EXPECT_EQ(e.programa_id, "Sesion no valida!");
  expect_created_vali_frame([] { return ask(); }, "medication-table-list");
}

}  // namespace
}  // namespace ips::test
