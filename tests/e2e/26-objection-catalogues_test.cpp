// The objection catalogues over HTTP on the demo root: objection-reason-save
// and objection-reason-list, objection-macro-save and objection-macro-list.
// Every road of the saves and their refusals, the records they leave, and the
// lists parsed as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/record_file.h"
#include "records/archivo-macro-glosa.h"
#include "records/archivo-motivos-glosa.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;

const std::string kReasons = demo::Writer::data(rec::ARCHIVO_MOTIVOS_GLOSA.default_name);
// The same file as kReasons, spelled the way an error page prints it beside a file status. Both
// constants have to stay on one file, or a test would remove one path and wait for another in the
// answer.
const std::string kReasonsText = "//DEMO/DATOS/PROG/DATOS/KQ-ARCHMOTG.DAT";
const std::string kMacros = demo::Writer::data(rec::ARCHIVO_MACRO_GLOSA.default_name);
const std::string kMacrosText = "//DEMO/DATOS/PROG/DATOS/KQ-FOR-MAGLO.DAT";
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kDone = "\"PROCESO TERMINADO\"";

// Walks the file in its own order and returns the first record whose leading three characters
// equal the code. The code is padded with blanks first, so "1" and "1  " find the same record.
std::string stored(const std::string& file, const Layout& layout, std::string_view code) {
  for (const std::string& r : records_of(file, layout))
    if (r.compare(0, 3, fit(code, 3)) == 0) return r;
  // An empty string stands for "no such record". A stored record has a fixed width and is not
  // empty, so a comparison with "" checks absence.
  return "";
}

// Blanks at the end of a line are dropped so that fill does not matter here. Tests that pin exact
// widths read lines_of directly.
std::vector<std::string> trimmed_lines(const Response& r) {
  std::vector<std::string> out;
  for (const std::string& l : lines_of(r.body)) out.emplace_back(rtrim(l));
  return out;
}

// The list page shows the lines only: the identifier is not part of it.
void expect_done(const Response& r, std::string_view, const std::string& what = "") {
  // Comparing the whole list makes an additional line fail too, not just a wrong first one.
  EXPECT_EQ(trimmed_lines(r), std::vector<std::string>{kDone}) << what << ": " << r.body.substr(0, 300);
}

// ---- objection-reason-save ------------------------------------------------------

std::string reason(std::string_view code, std::string_view description) {
  // The full image of a record: 3 characters of code, 40 of description and 2000 blanks, 2043 in
  // all. Comparing with it checks the unused area along with the two fields.
  return fit(code, 3) + fit(description, 40) + std::string(2000, ' ');
}

class ObjectionReasonSave : public DemoTest {
 protected:
  static Response save(std::string_view action, std::string_view code, std::string_view description = "") {
    // The items go by position. The action comes last here, after code and description, while the
    // macro save takes it ahead of the code.
    return call("objection-reason-save", datosh({kSession, kCompany, "\\CONTROL\\", code, description, action}));
  }
};

// The steps build on one another: code 500 is created, refused a second time, modified and then
// deleted. Moving a step changes what the following ones find on file.
TEST_F(ObjectionReasonSave, CreateModifyDeleteAndTheirRefusals) {
  expect_done(save("7", "500", "SOPORTES INCOMPLETOS"), "objection-reason-saver", "create");
  EXPECT_EQ(stored(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, "500"), reason("500", "SOPORTES INCOMPLETOS"));

  expect_error_page_of(save("7", "500", "OTRA"), "KQ-1", "99", "ERROR", "create of a code on file");
  EXPECT_EQ(stored(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, "500"), reason("500", "SOPORTES INCOMPLETOS"));

  // A modify replaces the whole record: its unused area goes back to blanks.
  std::string dirty = reason("500", "SOPORTES INCOMPLETOS");
  // The unused area starts at position 43, after code and description, so the five characters at
  // 100 fall inside it and leave both fields alone.
  dirty.replace(100, 5, "XXXXX");
  put_record(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, dirty);
  expect_done(save("8", "500", ""), "objection-reason-saver", "modify");
  // The empty description is stored as blanks; it is not read as "keep the old one".
  EXPECT_EQ(stored(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, "500"), reason("500", ""));

  expect_done(save("9", "500"), "objection-reason-saver", "delete");
  EXPECT_EQ(stored(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, "500"), "");
  // A code that is not on file gets the same page as a create of one that is: "KQ-1" with "99".
  expect_error_page_of(save("8", "500", "X"), "KQ-1", "99", "ERROR", "modify of a missing code");
  expect_error_page_of(save("9", "500"), "KQ-1", "99", "ERROR", "delete of a missing code");
  EXPECT_EQ(stored(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, "500"), "");
  // Each request decides from its own read: the delete of a code on file
  // still works after the refusals.
  expect_done(save("9", "816"), "objection-reason-saver", "delete of a demo reason");
}

// With these actions the first save creates the record. The second is answered with the file's own
// status 22 and its path, where action "7" answers "KQ-1" and "99".
TEST_F(ObjectionReasonSave, AnotherActionCreatesOrMeetsTheDuplicateKey) {
  for (const char* action : {"5", ""}) {
    // Gives "65" for action "5" and "6B" for the empty action, so the second round does not run
    // into the record left by the first.
    std::string code = std::string("6") + (*action ? action : "B");
    expect_done(save(action, code, "NUEVO"), "objection-reason-saver", action);
    EXPECT_EQ(stored(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, code), reason(code, "NUEVO")) << action;
    expect_error_page_of(save(action, code, "OTRO"), "22", kReasonsText, "objection-reason-saver", action);
    EXPECT_EQ(stored(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, code), reason(code, "NUEVO")) << action;
  }
}

TEST_F(ObjectionReasonSave, ValuesAreStoredAsSentAndTheCatalogueIsNeverCreated) {
  // A short code is stored left-aligned with blanks; a long description is cut.
  expect_done(save("7", "1", std::string(45, 'D')), "objection-reason-saver");
  // The 45 letters sent come back as 40, the width of the description, and the code is on file as
  // "1" followed by two blanks.
  EXPECT_EQ(stored(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, "1  "), reason("1", std::string(40, 'D')));
  // The code is not filled with zeros: "1" and "001" are different keys.
  EXPECT_EQ(stored(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, "001"), "");

  remove_file(kReasons);
  expect_error_page_of(save("7", "700", "X"), "35", kReasonsText, "objection-reason-saver");
  // The refused save has left no record behind under the removed name.
  EXPECT_TRUE(records_of(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA).empty());
}

TEST_F(ObjectionReasonSave, AMissingWebConfigurationIsCreatedBlankAndAnsweredSo) {
  remove_file(kUsunet);
  // This request finds no configuration and leaves one whose user item is blank, which the next
  // request then meets. The messages differ by one letter, "usuarios" and "usuario", so the two
  // calls cannot change places.
  expect_error_page_of(save("7", "700", "X"), "Vali", "Falta configurar usuarios", "Kq", "missing");
  expect_error_page_of(save("7", "700", "X"), "Vali", "Falta configurar usuario", "Kq", "blank item");
  EXPECT_EQ(stored(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, "700"), "");
}

// ---- objection-reason-list ------------------------------------------------------

class ObjectionReasonList : public DemoTest {
 protected:
  static Response list(Fields extra = {}, std::string_view path = "\\CONTROL\\") {
    // "datosh" goes first and the additional fields follow it, so a test can add "motivo" without
    // building the session items again.
    Fields f{{"datosh", datosh({kSession, kCompany, path})}};
    for (auto& e : extra) f.push_back(e);
    return post("objection-reason-list", f);
  }
};

std::string reason_line(std::string_view code, std::string_view description, char end) {
  // The list widens the description from the 40 characters on file to 50. The caller passes the
  // end of the line: a comma after a reason, a blank after the closing element.
  return "{\"CUENTA\":\"" + fit(code, 3) + "\",\"NOMBRE\":\"" + fit(description, 50) + "\"}" + end;
}

// Order goes by character, not by number: "099" comes before "1  ", and "1  " before "101",
// because a blank sorts ahead of a digit.
TEST_F(ObjectionReasonList, TheCatalogueInCodeOrderClosedByABlankElement) {
  put_record(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, reason("099", "ANTES"));
  put_record(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, reason("1", "ENTRE \\ DOS"));
  Response r = list();
  std::vector<std::string> lines = lines_of(r.body);
  // One opening line, six reasons (the two put here and four of the demo), the blank element and
  // the closing line make nine.
  ASSERT_EQ(lines.size(), 9u) << r.body;
  EXPECT_EQ(lines[0], "{\"MOTIVOS\":[");
  EXPECT_EQ(lines[1], reason_line("099", "ANTES", ','));
  // The backslash on file comes out as a slash; left as it was, it would start an escape inside
  // the JSON string.
  EXPECT_EQ(rtrim(lines[2]), reason_line("1", "ENTRE / DOS", ','));
  EXPECT_EQ(lines[3], reason_line("101", "FACTURACION - DIFERENCIA EN CANTIDADES", ','));
  // Each reason's line ends with a comma, so the array needs one more element to be valid JSON.
  // The blank one fills that place and carries no comma.
  EXPECT_EQ(rtrim(lines[7]), rtrim(reason_line("", "", ' ')));
  EXPECT_EQ(lines[8], "]}");

  json j = json::parse(r.body);
  ASSERT_EQ(j["MOTIVOS"].size(), 7u);
  EXPECT_EQ(j["MOTIVOS"][3]["CUENTA"], "223");
  EXPECT_EQ(j["MOTIVOS"][3]["NOMBRE"], fit("TARIFAS - DIFERENCIA EN VALORES PACTADOS", 50));
  EXPECT_EQ(j["MOTIVOS"][6]["CUENTA"], "   ");
  EXPECT_EQ(j["MOTIVOS"][6]["NOMBRE"], std::string(50, ' '));
}

TEST_F(ObjectionReasonList, AnEmptyCatalogueIsTheBlankElementAlone) {
  write_records(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, {});
  Response r = list();
  EXPECT_EQ(trimmed_lines(r), (std::vector<std::string>{"{\"MOTIVOS\":[", std::string(rtrim(reason_line("", "", ' '))), "]}"}));
  EXPECT_EQ(json::parse(r.body)["MOTIVOS"].size(), 1u);
}

struct Asked {
  std::string motivo;
  std::string answered;  // the code answered; empty: "KQ-1" / "01"
};

TEST_F(ObjectionReasonList, OneReasonAskedByTheFieldMotivo) {
  put_record(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, reason("22 ", "CON BLANCO"));
  // The field is read up to its first bar and then fitted to three characters: "223|MAS TEXTO" and
  // "2234" both give "223", "22" gives "22 ", and "|223" gives three blanks. The blank code is not
  // on file yet, so it is refused like "999".
  const Asked cases[] = {
      {"223", "223"},          {"223|MAS TEXTO", "223"}, {"2234", "223"}, {"22", "22 "},
      {"999", ""},             {"", ""},                 {"|223", ""},
  };
  for (const Asked& c : cases) {
    Response r = list({{"motivo", c.motivo}});
    if (c.answered.empty()) {
      expect_error_page_of(r, "KQ-1", "01", "objection-reason-list", c.motivo);
      continue;
    }
    std::vector<std::string> lines = trimmed_lines(r);
    ASSERT_EQ(lines.size(), 1u) << c.motivo;
    // The opening up to the code's quote is 11 characters and the code is 3, hence the 14.
    EXPECT_EQ(lines[0].substr(0, 14), "{\"CUENTA\":\"" + c.answered) << c.motivo;
    json j = json::parse(r.body);
    EXPECT_EQ(j["CUENTA"], c.answered) << c.motivo;
    EXPECT_FALSE(j.contains("MOTIVOS"));
  }
  // A reason of the blank code answers the empty field.
  put_record(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, reason("", "SIN CODIGO"));
  EXPECT_EQ(json::parse(list({{"motivo", ""}}).body)["NOMBRE"], fit("SIN CODIGO", 50));
}

TEST_F(ObjectionReasonList, MissingFilesAreFileErrors) {
  // The third item of "datosh" picks the company folder, so a folder that does not exist shows up
  // as its missing KQ-REGCONT.DAT.
  expect_error_page_of(list({}, "\\OTRO\\"), "35", "//DEMO/DATOS/EMPRESA/OTRO/KQ-REGCONT.DAT", "objection-reason-list");
  remove_file(kReasons);
  expect_error_page_of(list(), "35", kReasonsText, "objection-reason-list");
  expect_error_page_of(list({{"motivo", "101"}}), "35", kReasonsText, "objection-reason-list");
  EXPECT_TRUE(records_of(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA).empty());
  remove_file(kUsunet);
  // The reasons file is still missing at this point, yet the configuration is the one reported, so
  // it is met first. The list answers a file error here, where the save creates the file.
  expect_error_page_of(list(), "35", "ARCHIVO-USUNET", "objection-reason-list");
}

// ---- objection-macro-save -------------------------------------------------------

class ObjectionMacroSave : public DemoTest {
 protected:
  // Leaving text out sends no "CONDICION" field at all, which is not the same request as sending
  // an empty one.
  static Response save(std::string_view action, std::string_view code, std::string_view description = "",
                       std::optional<std::string> text = std::nullopt, std::string_view path = "\\CONTROL\\") {
    Fields f{{"datosh", datosh({kSession, kCompany, path, action, code, description, "OPER", "20240301"})}};
    if (text) f.push_back({"CONDICION", *text});
    return post("objection-macro-save", f);
  }
};

std::string macro(std::string_view code, std::string_view description, std::string_view text,
                  std::string_view oper = "OPER", std::string_view date = "20240301",
                  std::string_view rest = std::string_view()) {
  // The field widths are 3, 40, 900, 4, 8 and 2000, 2955 characters in all. The last part is the
  // unused area that a modify must keep.
  return fit(code, 3) + fit(description, 40) + fit(text, 900) + fit(oper, 4) + fit(date, 8) + fit(rest, 2000);
}

TEST_F(ObjectionMacroSave, CreateModifyDeleteAndTheirRefusals) {
  // Line break, quotes and two bytes above 127 have to reach the file unchanged. The list is where
  // quotes are replaced, not the save.
  const std::string text = "LINEA UNO\r\nCON \"COMILLAS\" Y \xC1\xC9 ACENTOS";
  expect_done(save("7", "010", "MACRO DIEZ", text), "objection-macro-list", "create");
  EXPECT_EQ(stored(kMacros, rec::ARCHIVO_MACRO_GLOSA, "010"), macro("010", "MACRO DIEZ", text));

  // The macro save signs its error pages as "objection-macro-list". A code already on file gives
  // "00" and a missing one "01", unlike the "99" of the reasons.
  expect_error_page_of(save("7", "010", "OTRA", std::string("X")), "KQ-1", "00", "objection-macro-list", "create");
  EXPECT_EQ(stored(kMacros, rec::ARCHIVO_MACRO_GLOSA, "010"), macro("010", "MACRO DIEZ", text));

  // A modify replaces the five fields and keeps the unused area; without
  // "CONDICION" the text goes blank.
  put_record(kMacros, rec::ARCHIVO_MACRO_GLOSA, macro("010", "MACRO DIEZ", text, "OPER", "20240301", "GUARDADO"));
  expect_done(save("8", "010", "NUEVA"), "objection-macro-list", "modify");
  EXPECT_EQ(stored(kMacros, rec::ARCHIVO_MACRO_GLOSA, "010"), macro("010", "NUEVA", "", "OPER", "20240301", "GUARDADO"));

  expect_done(save("9", "010"), "objection-macro-list", "delete");
  EXPECT_EQ(stored(kMacros, rec::ARCHIVO_MACRO_GLOSA, "010"), "");
  expect_error_page_of(save("8", "010", "X"), "KQ-1", "01", "objection-macro-list", "modify of a missing code");
  expect_error_page_of(save("9", "010"), "KQ-1", "01", "objection-macro-list", "delete of a missing code");
}

TEST_F(ObjectionMacroSave, AnotherActionChangesNothing) {
  const std::vector<std::string> before = records_of(kMacros, rec::ARCHIVO_MACRO_GLOSA);
  // Code 001 is a demo macro and 050 is not on file, so both an existing and a missing code are
  // tried. The answer is the usual success line in all four cases.
  for (const char* action : {"5", ""})
    for (const char* code : {"001", "050"}) {
      expect_done(save(action, code, "X", std::string("Y")), "objection-macro-list", action);
    }
  EXPECT_EQ(records_of(kMacros, rec::ARCHIVO_MACRO_GLOSA), before);
}

TEST_F(ObjectionMacroSave, ALongTextIsCutAndAShortCodeKeptLeftAligned) {
  std::string text(950, 'T');
  // Marks the last character that fits, at index 899. A cut one character too early would lose the
  // Z.
  text[899] = 'Z';
  expect_done(save("7", "1", "CORTA", text), "objection-macro-list");
  EXPECT_EQ(stored(kMacros, rec::ARCHIVO_MACRO_GLOSA, "1  "), macro("1", "CORTA", text.substr(0, 900)));
}

TEST_F(ObjectionMacroSave, MissingFilesAreFileErrors) {
  expect_error_page_of(save("7", "020", "X", std::nullopt, "\\OTRO\\"), "35", "//DEMO/DATOS/EMPRESA/OTRO/KQ-REGCONT.DAT",
               "objection-macro-list");
  remove_file(kMacros);
  expect_error_page_of(save("7", "020", "X"), "35", kMacrosText, "objection-macro-list");
  EXPECT_TRUE(records_of(kMacros, rec::ARCHIVO_MACRO_GLOSA).empty());
}

// ---- objection-macro-list -------------------------------------------------------

class ObjectionMacroList : public DemoTest {
 protected:
  static Response list() { return call("objection-macro-list", datosh({kSession, kCompany, "\\CONTROL\\"})); }
};

std::string macro_head(std::string_view code, std::string_view description, std::string_view oper,
                       std::string_view date) {
  // The blanks inside the quotes belong to the answer: one before the code, three before the
  // operator and two before the date. The text itself follows on the next line.
  return "{\"CUENTA\":\" " + fit(code, 3) + "\",\"DETALLE\":\"" + fit(description, 40) + "\",\"OPER\":\"   " +
         fit(oper, 4) + "\",\"FECHA\":\"  " + fit(date, 8) + "\",\"TABLAMAGLO\": ";
}

TEST_F(ObjectionMacroList, EveryMacroInThreeLinesAndTheBlankClosing) {
  put_record(kMacros, rec::ARCHIVO_MACRO_GLOSA, macro("000", "CON \"COMILLA\"", "DICE \"NO\" \\ FIN"));
  Response r = list();
  std::vector<std::string> lines = lines_of(r.body);
  // The opening line, three lines for each of three macros, and two for the blank closing: 12
  // lines, with indices 0 to 11.
  ASSERT_EQ(lines.size(), 1u + 3 * 3 + 2) << r.body;
  EXPECT_EQ(lines[0], "{\"MACROS\":[");
  // The expected head ends with a blank that the line read back does not have, so it is added
  // before comparing.
  EXPECT_EQ(lines[1] + " ", macro_head("000", "CON  COMILLA ", "OPER", "20240301"));
  EXPECT_EQ(lines[2], "\"" + fit("DICE  NO  / FIN", 900) + "\"");
  EXPECT_EQ(lines[3], "},");
  EXPECT_EQ(lines[4] + " ", macro_head("001", "ACEPTACION PARCIAL", "ADMI", "20240115"));
  EXPECT_EQ(rtrim(lines[10]), rtrim(macro_head("", "", "", "")));
  // The closing element has an empty text, not 900 blanks, and shares its line with the end of the
  // document.
  EXPECT_EQ(lines[11], "\"\"}]}");

  json j = json::parse(r.body);
  ASSERT_EQ(j["MACROS"].size(), 4u);
  EXPECT_EQ(j["MACROS"][2]["CUENTA"], " 002");
  EXPECT_EQ(j["MACROS"][2]["OPER"], "   ADMI");
  EXPECT_EQ(j["MACROS"][2]["FECHA"], "  20240115");
  EXPECT_EQ(j["MACROS"][2]["TABLAMAGLO"],
            fit("NO SE ACEPTA LA GLOSA; SE ADJUNTAN LOS SOPORTES DEL SERVICIO.", 900));
  EXPECT_EQ(j["MACROS"][3]["CUENTA"], "    ");
  EXPECT_EQ(j["MACROS"][3]["TABLAMAGLO"], "");
}

TEST_F(ObjectionMacroList, AnEmptyCatalogueAndAMissingOne) {
  write_records(kMacros, rec::ARCHIVO_MACRO_GLOSA, {});
  Response r = list();
  EXPECT_EQ(trimmed_lines(r),
            (std::vector<std::string>{"{\"MACROS\":[", std::string(rtrim(macro_head("", "", "", ""))), "\"\"}]}"}));
  EXPECT_EQ(json::parse(r.body)["MACROS"].size(), 1u);
  remove_file(kMacros);
  expect_error_page_of(list(), "35", kMacrosText, "objection-macro-list");
}

}  // namespace
}  // namespace ips::test
