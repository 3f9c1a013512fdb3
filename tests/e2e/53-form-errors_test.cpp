// The form-error catalogue over HTTP on the demo root: form-error-save
// creates and renames entries, form-error-list answers them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-errorform.h"
#include "tests/e2e/catalogue_list_support.h"

namespace ips::test {
namespace {

// Checks the two form-error services from outside: records are written straight to the catalogue
// file, a request is posted, and the answer or the bytes left on file are compared. The fixture
// empties the catalogue before each test, so a test writes just the entries it needs. Listing goes
// through list() and the lines of its answer; saving goes through save(), whose outcome comes back
// as a status page, and stored() then reads the record itself. The missing-file tests remove files
// step by step, so their order shows which check answers first.
const std::string kCatalogue = demo::Writer::data(rec::ARCHIVO_ERRORFORM.default_name);
// The path as the error page prints it; kCatalogue is the one used to reach the file.
const std::string kCatalogueText = "//DEMO/DATOS/PROG/DATOS/KQ-ERRFORMU.DAT";
const std::string kFrame = datosh({kSession, kCompany, "01"});

// Builds the first 32 bytes of a record, code in 0 to 1 and name in 2 to 31. What is given as rest
// starts at byte 32, where a rename must stop.
std::string entry(std::string_view code, std::string_view name, std::string_view rest = "") {
  return fit(code, 2) + fit(name, 30) + std::string(rest);
}

class FormErrors : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // The catalogue is present but empty, which differs from a missing one: the first lists as an
    // empty array, the second answers 35.
    write_records(kCatalogue, rec::ARCHIVO_ERRORFORM, {});
  }
  static Response list(std::string_view code) {
    return post("form-error-list", {{"datosh", kFrame}, {"codigo", std::string(code)}});
  }
  // The frame is a parameter so that a test can send an unknown session with otherwise usual
  // fields.
  static Response save(std::string_view action, std::string_view code, std::string_view name,
                       const std::string& frame = kFrame) {
    return post("form-error-save",
                {{"datosh", frame}, {"novedad", std::string(action)}, {"codigo", std::string(code)},
                 {"nombre", std::string(name)}});
  }
  // The code is padded to two before comparing, so two blanks find the record saved with an empty
  // code. An empty result means no such record.
  static std::string stored(std::string_view code) {
    for (const std::string& r : records_of(kCatalogue, rec::ARCHIVO_ERRORFORM))
      if (r.compare(0, 2, fit(code, 2)) == 0) return r;
    return "";
  }
};

TEST_F(FormErrors, EveryEntryInCodeOrderInThreeLinesEach) {
  // Code 02 is written before 01 and the blank code third, so the expected order can come only
  // from the key; two blanks sort before 01.
  write_records(kCatalogue, rec::ARCHIVO_ERRORFORM,
                {entry("02", "FALTA   LA    FIRMA"), entry("01", "FECHA\\ERRADA \"X\" *"),
                 entry("  ", "SIN CODIGO"), entry("03", std::string(30, 'N')), entry("04", "ACCI\xC3\xB3N")});
  for (const char* code : {"", "  "}) {
    const Response r = list(code);
    ASSERT_EQ(r.status, 200);
    // Runs of blanks shrink to one in the answer, so even the two-blank code is a single blank. A
    // backslash goes out as a slash, quotes do not appear and a star stays. The 30 N's fill the
    // field, so no blank follows them.
    const std::vector<std::string> expected = {
        "{\"REG_ERR\":[",
        "{", "\"cod\":\" \",\"nombre\":\"SIN CODIGO \"", "}",
        ",{", "\"cod\":\"01\",\"nombre\":\"FECHA/ERRADA X * \"", "}",
        ",{", "\"cod\":\"02\",\"nombre\":\"FALTA LA FIRMA \"", "}",
        ",{", "\"cod\":\"03\",\"nombre\":\"" + std::string(30, 'N') + "\"", "}",
        ",{", "\"cod\":\"04\",\"nombre\":\"ACCI\xF3N \"", "}",
        "]}"};
    EXPECT_EQ(filled_lines_of(r.body), expected) << "codigo '" << code << "'";
    const nlohmann::json j = parse(r);
    ASSERT_EQ(j["REG_ERR"].size(), 5u);
    // The body carries the accented letter as the single byte F3; after parse() it is C3 B3 again.
    EXPECT_EQ(s(j["REG_ERR"][4]["nombre"]), "ACCI\xC3\xB3N ");
  }
}

TEST_F(FormErrors, OneCodeAndACodeNotOnFile) {
  write_records(kCatalogue, rec::ARCHIVO_ERRORFORM, {entry("01", "UNO"), entry("02", "DOS"), entry("03", "TRES")});
  EXPECT_EQ(filled_lines_of(list("02XYZ").body),
            (std::vector<std::string>{"{\"REG_ERR\":[", "{", "\"cod\":\"02\",\"nombre\":\"DOS \"", "}", "]}"}));
  // An unknown code is no error: the array opens and closes with nothing in it, just as for an
  // empty catalogue.
  EXPECT_EQ(filled_lines_of(list("09").body), (std::vector<std::string>{"{\"REG_ERR\":[", "]}"}));
  write_records(kCatalogue, rec::ARCHIVO_ERRORFORM, {});
  EXPECT_EQ(filled_lines_of(list("").body), (std::vector<std::string>{"{\"REG_ERR\":[", "]}"}));
}

// A name typed in UTF-8 to the field's width whose last letter lost its
// second byte (a lone C3 last) ends its slot as a blank: the line conversion
// would otherwise take the C3 and the closing quote as one letter.  A whole
// letter ending the field stays a letter.
TEST_F(FormErrors, ANameEndingInACutLetter) {
  // Both names take exactly 30 bytes. Were the cut one shorter, padding would follow the C3 and it
  // would not touch the closing quote.
  const std::string cut = std::string(29, 'A') + "\xC3";
  const std::string whole = std::string(28, 'B') + "\xC3\x91";
  write_records(kCatalogue, rec::ARCHIVO_ERRORFORM, {entry("01", cut), entry("02", whole)});
  const Response r = list("");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(filled_lines_of(r.body),
            (std::vector<std::string>{"{\"REG_ERR\":[", "{", "\"cod\":\"01\",\"nombre\":\"" + std::string(29, 'A') + " \"",
                                      "}", ",{", "\"cod\":\"02\",\"nombre\":\"" + std::string(28, 'B') + "\xD1\"", "}",
                                      "]}"}));
  const nlohmann::json j = parse(r);
  ASSERT_EQ(j["REG_ERR"].size(), 2u);
  EXPECT_EQ(s(j["REG_ERR"][0]["nombre"]), std::string(29, 'A') + " ");
  EXPECT_EQ(s(j["REG_ERR"][1]["nombre"]), std::string(28, 'B') + "\xC3\x91");
}

TEST_F(FormErrors, TheListsFrameAndAMissingCatalogue) {
  remove_file(kCatalogue);
  expect_error_page(list(""), "35", kCatalogueText, "form-error-list");
  // Listing must not create the file, or the next request would find an empty catalogue instead of
  // the error.
  EXPECT_FALSE(files::file_exists(kCatalogue));
  // The catalogue is put back so that the configuration is what fails below.
  write_records(kCatalogue, rec::ARCHIVO_ERRORFORM, {});
  set_config("DEMO", 0);
  expect_only_error(list(""), "KQ-2", "Falta configurar usuarios", "form-error-list", "a zero number");
  set_config("", 1);
  expect_only_error(list(""), "KQ-2", "Falta configurar usuarios", "form-error-list", "a blank user");
  remove_file(kUsunet);
  expect_only_error(list(""), "KQ-2", "Falta configurar usuarios", "form-error-list", "no configuration");
  EXPECT_FALSE(files::file_exists(kUsunet)) << "not created";
  // The configuration is still gone here, yet the answer is about the session, so the session is
  // tested first.
  expect_only_error(post("form-error-list", {{"datosh", datosh({kUnknownSession, kCompany, "01"})}}), "KQ-2", "UM",
                    kUnknownSession, "no session");
}

TEST_F(FormErrors, CreateAndRename) {
  // Only the first character of the action and two of the code count.
  expect_error_page(save("7xyz", "05X", "PRIMER NOMBRE"), "00", "Registro grabado correctamente!", "form-error-save");
  EXPECT_EQ(stored("05"), fit(entry("05", "PRIMER NOMBRE"), 32000));
  // A rename keeps every byte after the name.
  std::string kept = fit(entry("05", "PRIMER NOMBRE", "RESTO DEL REGISTRO"), 32000);
  // Marking the last byte shows that a rename keeps the whole 32000-byte record, not just the part
  // near the name.
  kept.back() = 'Z';
  put_record(kCatalogue, rec::ARCHIVO_ERRORFORM, kept);
  expect_error_page(save("8", "05", std::string(35, 'M')), "00", "Registro grabado correctamente!", "form-error-save");
  std::string renamed = kept;
  // Only bytes 2 to 31 change; the 35 letters sent are cut to 30 and do not spill into byte 32.
  renamed.replace(2, 30, std::string(30, 'M'));
  EXPECT_EQ(stored("05"), renamed);
  // An empty name blanks it; an empty code saves under two blanks; a name
  // another code carries is saved too.
  expect_error_page(save("8", "05", ""), "00", "Registro grabado correctamente!", "form-error-save");
  EXPECT_EQ(stored("05").substr(2, 30), std::string(30, ' '));
  expect_error_page(save("7", "", "SIN CODIGO"), "00", "Registro grabado correctamente!", "form-error-save");
  expect_error_page(save("7", "06", "SIN CODIGO"), "00", "Registro grabado correctamente!", "form-error-save");
  EXPECT_EQ(stored("  ").substr(0, 32), entry("  ", "SIN CODIGO"));
  EXPECT_EQ(stored("06").substr(0, 32), entry("06", "SIN CODIGO"));
}

TEST_F(FormErrors, TheSavesRefusals) {
  write_records(kCatalogue, rec::ARCHIVO_ERRORFORM, {entry("01", "UNO")});
  struct Refusal {
    const char* action;
    const char* code;
    const char* text;
  };
  // Action 7 needs a code not yet on file and 8 needs one that is there, so both mismatches get
  // the same text. Action 9 and an empty action are parameter errors.
  for (const Refusal& c : {Refusal{"7", "01", "NOVEDAD NO COINCIDE"}, Refusal{"8", "02", "NOVEDAD NO COINCIDE"},
                           Refusal{"9", "01", "ERROR PARAMETRO"}, Refusal{"", "01", "ERROR PARAMETRO"}}) {
    expect_error_page_of(save(c.action, c.code, "OTRO"), "KQ-2", c.text, "form-error-save", c.action);
  }
  expect_error_page(post("form-error-save", {{"datosh", kFrame}, {"codigo", "01"}}), "KQ-2", "ERROR PARAMETRO",
                    "form-error-save");
  // After five refusals the file still holds its one record, with the name unchanged.
  EXPECT_EQ(records_of(kCatalogue, rec::ARCHIVO_ERRORFORM),
            std::vector<std::string>{fit(entry("01", "UNO"), 32000)});
  // The action is tested before the session.
  const std::string no_session = datosh({kUnknownSession, kCompany, "01"});
  expect_error_page(save("X", "01", "OTRO", no_session), "KQ-2", "ERROR PARAMETRO", "form-error-save");
  expect_error_page(save("8", "01", "OTRO", no_session), "KQ-2", "UM", kUnknownSession);
}

TEST_F(FormErrors, TheSavesMissingFiles) {
  remove_file(kCatalogue);
  expect_error_page(save("7", "01", "UNO"), "35", kCatalogueText, "form-error-save");
  // Even a create does not make the catalogue file.
  EXPECT_FALSE(files::file_exists(kCatalogue));
  remove_file(kUsunet);
  // Both files are missing now and the answer names the configuration, so that is tested before
  // the catalogue.
  expect_error_page(save("7", "01", "UNO"), "KQ-2", "Falta configurar usuarios", "form-error-save");
  EXPECT_FALSE(files::file_exists(kUsunet));
}

}  // namespace
}  // namespace ips::test
