// The specialty-procedure table over HTTP on the demo root: its save (with
// the older edit build), the detail of one procedure and the whole table
// (each with its older build).  Every list answer is parsed as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/record_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad-cup.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace e = rec::espec_cup;

// The tests read and edit the server's own data files directly at these paths, between requests. A
// test that changes one of them first takes a Saved guard on it, which puts the file back at the
// end of its scope.
const std::string kTable = demo::Writer::data(rec::ARCHIVO_ESPEC_CUP.default_name);
// Error pages name the table in this slashed form and not as the path in kTable, so the expected
// text is spelt out here.
const std::string kTableText = "//DEMO/DATOS/PROG/DATOS/KQ-ESP-CUP.DAT";
const std::string kSpecialties = demo::Writer::data(rec::ARCHIVO_ESPECIALIDAD.default_name);
const std::string kCatalogue = demo::Writer::data(rec::ARCHIVO_CUPS.default_name);
const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";
constexpr const char* kToday = "20240315";

// Looks a record up by its 12-byte key, padded with blanks, and returns the whole record. An empty
// string means that no entry has the key, so comparing with "" is how the tests check a delete or
// a refused create.
std::string entry(std::string_view code) {
  for (const std::string& r : records_of(kTable, rec::ARCHIVO_ESPEC_CUP))
    if (r.compare(0, 12, fit(code, 12)) == 0) return r;
  return "";
}

// An entry of the table as the readers find it.
std::string stored_entry(std::string_view code, std::string_view slots, std::string_view tail) {
  // The key takes bytes 0 to 11, the fifty 3-character slots bytes 12 to 161, and the tail starts
  // at 162. A full tail has 18 characters: operator 4, date 8, sexo, atiende and pyp 1 each, tip
  // 1, finalidad 2. Bytes from 180 on are blank.
  std::string r = fit(code, 12) + fit(slots, 150) + std::string(tail);
  return fit(r, 2180);
}

class SpecialtyTest : public DemoTest {
 public:
  // The clock is pinned to kToday at 10:15:00 so that the date a save stores can be compared
  // exactly. The three suites below inherit this setup, and each starts the demo with it.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", std::string(kToday) + "101500"}}}); }
};

// ---- specialty-procedure-save -----------------------------------------------------

class SpecialtySave : public SpecialtyTest {
 protected:
  // Items 4 to 13: action, code, date, sexo, atiende, pyp, operator, tip, finalidad, slots.
  static std::string request(std::string_view action, std::string_view code, std::string_view slots = "",
                             std::vector<std::string> attrs = {"F", "S", "N", "OPER", "2", "10"}) {
    // Item 6 is a date that differs from kToday on purpose: if a save ever stored the date it was
    // sent, the checks on bytes 166 to 173 would fail.
    std::string d = kSession + "|" + kCompany + "|PIECE0001|" + std::string(action) + "|" + std::string(code) +
                    "|19990101";
    for (const std::string& a : attrs) d += "|" + a;
    // With no slots the last item and its bar are both left out, so those requests end at
    // finalidad and cover an absent item 13, not an empty one.
    if (!slots.empty()) d += "|" + std::string(slots);
    return d;
  }
  static ErrorPage save(const std::string& d, const char* module = "specialty-procedure-save") {
    return error_page(call(module, d).body);
  }
  static void expect_answer(const std::string& d, const std::string& record,
                            const char* module = "specialty-procedure-save") {
    // A refusal such as "99|00" also comes with page status "00", because the outcome is inside
    // the answer record. Only failures outside the record, such as a missing file, change
    // statuscode. The wanted text is trimmed since the page carries no trailing blanks.
    ErrorPage p = save(d, module);
    EXPECT_EQ(p.statuscode, "00") << d;
    EXPECT_EQ(p.datosrecibidos, rtrim(record)) << d;
    EXPECT_EQ(p.programa_id, module);
  }
};

TEST_F(SpecialtySave, CreateStoresSlotsWhereSentAndTheServerDate) {
  Saved keep(kTable, rec::ARCHIVO_ESPEC_CUP);
  expect_answer(request("7", "881201", "001   003"), "00|REGISTRO CREADO");
  std::string r = entry("881201");
  ASSERT_EQ(r.size(), 2180u);
  // Slot 2 stays blank and slot 3 holds the second code; the date is today's,
  // not item 6; "12" and "123" keep their last one and two digits.
  EXPECT_EQ(r.substr(0, 21), fit("881201", 12) + "001   003");
  // Three slots of 3 characters fill bytes 12 to 20, so 47 slots remain: 47 x 3 = 141 bytes from
  // 21 up to the operator at 162.
  EXPECT_TRUE(is_blank(r.substr(21, 141)));
  EXPECT_EQ(r.substr(162, 18), std::string("OPER") + kToday + "FSN210");
  EXPECT_TRUE(is_blank(r.substr(180)));

  // A create of an existing key must leave the stored entry byte for byte as it was; the different
  // slot "002" would show up if the refusal still wrote.
  expect_answer(request("7", "881201", "002"), "99|00");
  EXPECT_EQ(entry("881201"), r);

  expect_answer(request("7", "881202", "", {"M", "N", "S", "OPER", "12", "123"}), "00|REGISTRO CREADO");
  // Attributes M, N and S, then 2 out of "12" and 23 out of "123", give "MNS223" behind the
  // operator and the date.
  EXPECT_EQ(entry("881202").substr(162, 18), std::string("OPER") + kToday + "MNS223");
  EXPECT_TRUE(is_blank(entry("881202").substr(12, 150)));
}

TEST_F(SpecialtySave, ModifyReplacesTheEntryWholeAndDeleteRemovesIt) {
  Saved keep(kTable, rec::ARCHIVO_ESPEC_CUP);
  // The old tail is 22 characters long, so "XXXX" lands on bytes 180 to 183, past the last field.
  // The blank check from 180 on proves that a modify rewrites the whole record and does not patch
  // the known fields.
  put_record(kTable, rec::ARCHIVO_ESPEC_CUP, stored_entry("890302", "001002003004", "ANTE20200101AAA999XXXX"));
  expect_answer(request("8", "890302", "004"), "00|REGISTRO MODIFICADO");
  std::string r = entry("890302");
  EXPECT_EQ(r.substr(12, 3), "004");
  EXPECT_TRUE(is_blank(r.substr(15, 147)));  // only the slots of the modify
  EXPECT_EQ(r.substr(162, 18), std::string("OPER") + kToday + "FSN210");
  EXPECT_TRUE(is_blank(r.substr(180)));

  expect_answer(request("9", "890302"), "00|REGISTRO ELIMINADO");
  EXPECT_EQ(entry("890302"), "");
  // Once the entry is gone, delete and modify both answer "99|01", and the modify must not bring
  // the entry back as a create would.
  expect_answer(request("9", "890302"), "99|01");
  expect_answer(request("8", "890302", "001"), "99|01");
  EXPECT_EQ(entry("890302"), "");
}

TEST_F(SpecialtySave, AnotherActionCodeCreatesAndMeetsTheDuplicateKey) {
  Saved keep(kTable, rec::ARCHIVO_ESPEC_CUP);
  int n = 0;
  // None of these is 7, 8 or 9. They still create, but unlike action 7 they do not answer an
  // existing key with "99|00": the second request ends in an error page with file status 22 and
  // the table's path. The codes used are 990000, 990001 and 990002.
  for (const char* action : {"", "1", "X"}) {
    std::string code = "99000" + std::to_string(n++);
    expect_answer(request(action, code, "001"), "00|REGISTRO CREADO");
    std::string before = entry(code);
    ASSERT_NE(before, "") << action;
    ErrorPage p = save(request(action, code, "002"));
    EXPECT_EQ(p.statuscode, "22") << action;
    EXPECT_EQ(p.datosrecibidos, kTableText);
    EXPECT_EQ(p.programa_id, "specialty-procedure-save");
    EXPECT_EQ(entry(code), before);
  }
}

TEST_F(SpecialtySave, CodesAreUsedAsReceived) {
  Saved keep(kTable, rec::ARCHIVO_ESPEC_CUP);
  // Twelve blanks are a key like any other; a longer code keeps its first 12.
  expect_answer(request("7", std::string(12, ' '), "001"), "00|REGISTRO CREADO");
  EXPECT_EQ(entry(std::string(12, ' ')).substr(12, 3), "001");
  expect_answer(request("7", "1234567890ABCDEF", "002"), "00|REGISTRO CREADO");
  EXPECT_EQ(entry("1234567890AB").substr(12, 3), "002");
  // The leading blank is part of the key. Nothing trims it, so the entry is found under " 8812"
  // and not under "8812".
  expect_answer(request("7", " 8812"), "00|REGISTRO CREADO");
  EXPECT_NE(entry(" 8812"), "");
  EXPECT_EQ(entry("8812"), "");
}

TEST_F(SpecialtySave, MissingTableSessionAndConfiguration) {
  {
    // This block ends the guard's life early, so the table is back before the session and
    // configuration checks below.
    Saved keep(kTable, rec::ARCHIVO_ESPEC_CUP);
    remove_file(kTable);
    ErrorPage p = save(request("7", "881201", "001"));
    EXPECT_EQ(p.statuscode, "35");
    EXPECT_EQ(p.datosrecibidos, kTableText);
    EXPECT_EQ(p.programa_id, "specialty-procedure-save");
    // A save against a missing table must report status 35 and must not create the file as a side
    // effect.
    EXPECT_FALSE(files::file_exists(kTable));
  }
  // For an unknown session the page carries the session itself in programa_id, where the module
  // name stands otherwise.
  ErrorPage p = save(kUnknownSession + "|EMPRESA|PIECE0001|7|881201");
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "UM");
  EXPECT_EQ(p.programa_id, kUnknownSession);
  const std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  Saved keep(usunet, rec::ARCHIVO_USUNET);
  // The guard above has to be taken before the removal, or there would be no configuration to put
  // back. The server creates the file again with a single record but still refuses this request,
  // so no entry 881208 may appear.
  remove_file(usunet);
  p = save(request("7", "881208", "001"));
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(p.programa_id, "specialty-procedure-save");
  EXPECT_EQ(records_of(usunet, rec::ARCHIVO_USUNET).size(), 1u);  // created, initialised
  EXPECT_EQ(entry("881208"), "");
}

// The older build: 4-character slot entries, a 5-character path piece, and
// its own answer for a session not found.
TEST_F(SpecialtySave, OlderBuildTakesFourCharacterEntries) {
  Saved keep(kTable, rec::ARCHIVO_ESPEC_CUP);
  const char* old = "specialty-procedure-edit-old";
  // The slots item splits into "001X", "   Y" and "003Z". Only the first three characters of each
  // are kept, which gives "001", blank and "003" in the stored slots; a build reading 3-character
  // entries would shift everything after the first.
  std::string d = kSession + "|" + kCompany + "|PIECE|7|881209|20240101|F|S|N|OPER|3|11|001X   Y003Z";
  expect_answer(d, "00|REGISTRO CREADO", old);
  std::string r = entry("881209");
  EXPECT_EQ(r.substr(12, 12), "001   003   ");
  EXPECT_EQ(r.substr(162, 18), std::string("OPER") + kToday + "FSN311");
  expect_answer(d, "99|00", old);
  ErrorPage p = save(kUnknownSession + "|EMPRESA|PIECE|7|881209", old);
  // The older build puts the session in datosrecibidos and the message in programa_id, and its
  // status is "KQ" without "-2".
  EXPECT_EQ(p.statuscode, "KQ");
  EXPECT_EQ(p.datosrecibidos, kUnknownSession);
  EXPECT_EQ(p.programa_id, "Sesion no valida!");
}

// ---- specialty-procedure-detail -----------------------------------------------------

class SpecialtyDetail : public SpecialtyTest {
 protected:
  static Response detail(std::string_view code, const char* module = "specialty-procedure-detail") {
    return call(module, datosh({kSession, kCompany, "PIECE0001", code}));
  }
  static json object(std::string_view code, const char* module = "specialty-procedure-detail") {
    Response r = detail(code, module);
    // Parsing with exceptions off turns a malformed answer into a discarded value, so the failure
    // message can print the body. The answer's only list is named after the module called, which
    // is why the older build needs its own name here too.
    json j = json::parse(r.body, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body;
    EXPECT_EQ(j[module].size(), 1u) << r.body;
    return j[module][0];
  }
  // The pairs describe slots from number 1 on, and all slots past the end of the list must be
  // blank. Values are compared at full width, 3 and 70 characters, so missing padding fails. Slot
  // 1 has the ID "000001" and slot 50 "000050".
  static void expect_slots(const json& o, const std::vector<std::pair<std::string, std::string>>& named) {
    ASSERT_EQ(o["TAB_ESPECCUPS"].size(), 50u);
    for (int i = 0; i < 50; ++i) {
      const json& s = o["TAB_ESPECCUPS"][static_cast<size_t>(i)];
      EXPECT_EQ(s["ID_ESP"], digits(i + 1, 6));
      auto want = static_cast<size_t>(i) < named.size() ? named[static_cast<size_t>(i)] : std::pair{std::string(), std::string()};
      EXPECT_EQ(s["COD_ESP"], fit(want.first, 3)) << i;
      EXPECT_EQ(s["DESCRIP_ESP"], fit(want.second, 70)) << i;
    }
  }
};

TEST_F(SpecialtyDetail, AProcedureWithItsEntryAndTheNamesOfItsSpecialties) {
  Response r = detail("890201");
  std::vector<std::string> lines = lines_of(r.body);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // The 54 lines are the opening, one line for the procedure, one that opens the slot list, fifty
  // slot lines and the closing "]}".
  ASSERT_EQ(lines.size(), 54u) << r.body;
  EXPECT_EQ(lines[0], "{\"specialty-procedure-detail\":[");
  EXPECT_EQ(lines[1].size(), 289u);
  EXPECT_EQ(lines[2], ",\"TAB_ESPECCUPS\":[");
  EXPECT_EQ(lines[3].size(), 123u);
  EXPECT_EQ(rtrim(lines[52]).size(), 124u);
  EXPECT_EQ(lines[53], "]}");

  json o = object("890201");
  EXPECT_EQ(o["CODIGO"], fit("890201", 12));
  EXPECT_EQ(o["INVALID_CUPS"], "00");
  EXPECT_EQ(o["INVALID_ESCUPS"], "00");
  EXPECT_EQ(o["DESCRIP_CUP"], fit("CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL", 80));
  EXPECT_EQ(o["COD_CUPS"], fit("890201", 12));
  EXPECT_EQ(o["OPER"], "ADMI");
  EXPECT_EQ(o["FECHA"], "20240115");
  EXPECT_EQ(o["SEXO"], "A");
  EXPECT_EQ(o["ATIENDE"], "S");
  EXPECT_EQ(o["PYP"], "S");
  EXPECT_EQ(o["TIP_PROC"], "1");
  EXPECT_EQ(o["FINALIDAD"], "10");
  expect_slots(o, {{"001", "MEDICINA GENERAL"}, {"002", "PEDIATRIA"}});
}

TEST_F(SpecialtyDetail, CatalogueOnlyEntryOnlyAndSlotsThatFindNoSpecialty) {
  // In the catalogue, no entry: the cleared entry.
  json o = object("881201");
  EXPECT_EQ(o["INVALID_CUPS"], "00");
  EXPECT_EQ(o["INVALID_ESCUPS"], "01");
  EXPECT_EQ(o["OPER"], "    ");
  EXPECT_EQ(o["FECHA"], "00000000");
  EXPECT_EQ(o["SEXO"], " ");
  EXPECT_EQ(o["TIP_PROC"], "0");
  EXPECT_EQ(o["FINALIDAD"], "00");
  expect_slots(o, {});

  // An entry whose procedure the catalogue lacks; slot 1 blank, slot 2 a
  // specialty, slot 3 a code no specialty has; a blank stored digit reads 0.
  Saved keep(kTable, rec::ARCHIVO_ESPEC_CUP);
  // The tail's last three characters are " 07": the blank is the tip digit, answered "0", and "07"
  // is finalidad. The slots hold blank, "004" and "999" in that order.
  put_record(kTable, rec::ARCHIVO_ESPEC_CUP, stored_entry("ZZ0001", "   004999", "OPER20240102FSN 07"));
  o = object("ZZ0001");
  EXPECT_EQ(o["INVALID_CUPS"], "01");
  EXPECT_EQ(o["INVALID_ESCUPS"], "00");
  EXPECT_EQ(o["DESCRIP_CUP"], std::string(80, ' '));
  EXPECT_EQ(o["CODIGO"], fit("ZZ0001", 12));
  EXPECT_EQ(o["COD_CUPS"], fit("ZZ0001", 12));
  EXPECT_EQ(o["TIP_PROC"], "0");
  EXPECT_EQ(o["FINALIDAD"], "07");
  // Slot 3 is stored as "999", but the detail blanks the code along with the name when no
  // specialty has it. The table answer differs: there the code stays and only the name is blank.
  expect_slots(o, {{"", ""}, {"004", "BACTERIOLOGIA"}, {"", ""}});

  // Unknown everywhere; a longer code is looked up by its first 12.
  o = object("XX9999999999999");
  EXPECT_EQ(o["CODIGO"], "XX9999999999");
  EXPECT_EQ(o["INVALID_CUPS"], "01");
  EXPECT_EQ(o["INVALID_ESCUPS"], "01");
}

TEST_F(SpecialtyDetail, StoredQuotesBackslashesAndNulBytesKeepTheAnswerJson) {
  Saved catalogue(kCatalogue, rec::ARCHIVO_CUPS);
  Saved specialties(kSpecialties, rec::ARCHIVO_ESPECIALIDAD);
  Saved table(kTable, rec::ARCHIVO_ESPEC_CUP);
  // The NUL is appended as a character because a string literal converted to std::string would end
  // at it and lose the "Y".
  std::string p = fit("ZZ0002", 12) + fit(std::string("RX \"AP\" C:\\X") + '\0' + "Y", 80);
  put_record(kCatalogue, rec::ARCHIVO_CUPS, p);
  put_record(kSpecialties, rec::ARCHIVO_ESPECIALIDAD, "005PEDIATRIA \"A\" *B* \\C");
  put_record(kTable, rec::ARCHIVO_ESPEC_CUP, stored_entry("ZZ0002", "005", "OPER20240102FSN110"));
  json o = object("ZZ0002");
  // Each double quote and the NUL become a blank and the backslash becomes a slash, one character
  // for one, so the value keeps its width of 80. Stars pass through unchanged, as the specialty's
  // *B* shows.
  EXPECT_EQ(o["DESCRIP_CUP"], fit("RX  AP  C:/X Y", 80));
  EXPECT_EQ(o["TAB_ESPECCUPS"][0]["DESCRIP_ESP"], fit("PEDIATRIA  A  *B* /C", 70));
  // The older build answers the same values through its star-quote lines.
  o = object("ZZ0002", "specialty-procedure-view-old");
  EXPECT_EQ(o["DESCRIP_CUP"], fit("RX  AP  C:/X Y", 80));
  EXPECT_EQ(o["TAB_ESPECCUPS"][0]["DESCRIP_ESP"], fit("PEDIATRIA  A  *B* /C", 70));
}

TEST_F(SpecialtyDetail, MissingFilesAndTheOlderBuild) {
  for (const std::string& name : {kTable, kSpecialties, kCatalogue}) {
    const Layout& layout = name == kTable          ? rec::ARCHIVO_ESPEC_CUP
                           : name == kSpecialties ? rec::ARCHIVO_ESPECIALIDAD
                                                  : rec::ARCHIVO_CUPS;
    // The guard lives for one pass of the loop, so exactly one of the three files is missing in
    // each request.
    Saved keep(name, layout);
    remove_file(name);
    ErrorPage p = error_page(detail("890201").body);
    EXPECT_EQ(p.statuscode, "35") << name;
    // Turns the local path into the form the page uses. After the root is cut off,
    // "PROG\DATOS\KQ-ESP-CUP.DAT" has its backslashes at positions 4 and 10; another folder depth
    // would need other positions.
    EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/" + name.substr(std::string(demo::kDataRoot).size()).replace(4, 1, "/").replace(10, 1, "/"));
    EXPECT_EQ(p.programa_id, "specialty-procedure-detail");
    EXPECT_FALSE(files::file_exists(name));
  }

  const char* old = "specialty-procedure-view-old";
  Response r = detail("890201", old);
  std::vector<std::string> lines = lines_of(r.body);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  ASSERT_EQ(lines.size(), 54u);
  EXPECT_EQ(lines[0], "{\"specialty-procedure-view-old\":[");
  json o = object("890201", old);
  EXPECT_EQ(o["INVALID_ESCUPS"], "00");
  expect_slots(o, {{"001", "MEDICINA GENERAL"}, {"002", "PEDIATRIA"}});
  ErrorPage p = error_page(call(old, datosh({kUnknownSession, kCompany, "PIECE0001", "890201"})).body);
  EXPECT_EQ(p.statuscode, "KQ");
  EXPECT_EQ(p.datosrecibidos, kUnknownSession);
  EXPECT_EQ(p.programa_id, "Sesion no valida!");
}

// ---- specialty-procedure-table --------------------------------------------------------

class SpecialtyTable : public SpecialtyTest {
 protected:
  static Response table(const char* module = "specialty-procedure-table", std::string_view extra = "") {
    std::string d = datosh({kSession, kCompany, "PIECE0001"});
    if (!extra.empty()) d += "|" + std::string(extra);
    return call(module, d);
  }
  // Only empty lines at the end are dropped. One in the middle stays and would upset the line
  // counts and positions checked below.
  static std::vector<std::string> nonempty_lines(const Response& r) {
    std::vector<std::string> lines = lines_of(r.body);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }
};

TEST_F(SpecialtyTable, EveryEntryInCodeOrderWithItsFiftySlots) {
  Saved keep(kTable, rec::ARCHIVO_ESPEC_CUP);
  // Left out: a key of blanks and a key of NUL bytes.
  put_record(kTable, rec::ARCHIVO_ESPEC_CUP, stored_entry("", "001", "OPER20240102FSN110"));
  put_record(kTable, rec::ARCHIVO_ESPEC_CUP, stored_entry(std::string(12, '\0'), "001", "OPER20240102FSN110"));
  // A slot code without specialty keeps its code; a signed digit is answered unsigned.
  put_record(kTable, rec::ARCHIVO_ESPEC_CUP, stored_entry("881299", "999001", "OPER20240102FSNA1Q"));
  Response r = table();
  std::vector<std::string> lines = nonempty_lines(r);
  ASSERT_EQ(lines.size(), 4 * 53u + 3) << r.body;
  EXPECT_EQ(lines[0], "{\"DATOS_specialty-procedure-table\":[");
  EXPECT_EQ(lines.back(), "}]}");
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(lines[1 + 53 * i + 52], ",");

  json j = json::parse(r.body, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << r.body;
  const json& list = j["DATOS_specialty-procedure-table"];
  ASSERT_EQ(list.size(), 5u);
  std::vector<std::string> codes;
  for (const json& o : list) codes.push_back(o["CODIGO"]);
  // Three demo entries and 881299, in key order. The fifth code, all blank, is the closing object
  // and not one of the two entries left out.
  EXPECT_EQ(codes, (std::vector<std::string>{fit("871121", 12), fit("881299", 12), fit("890201", 12),
                                             fit("902210", 12), std::string(12, ' ')}));
  const json& x = list[1];
  EXPECT_EQ(x["OPER"], "OPER");
  EXPECT_EQ(x["FECHA"], "20240102");
  EXPECT_EQ(x["TIP_PROC"], "1");
  EXPECT_EQ(x["FINALIDAD"], "11");
  ASSERT_EQ(x["TAB_ESPECCUPS"].size(), 50u);
  EXPECT_EQ(x["TAB_ESPECCUPS"][0]["COD_ESP"], "999");
  EXPECT_EQ(x["TAB_ESPECCUPS"][0]["DESCRIP_ESP"], std::string(70, ' '));
  EXPECT_EQ(x["TAB_ESPECCUPS"][1]["COD_ESP"], "001");
  EXPECT_EQ(x["TAB_ESPECCUPS"][1]["DESCRIP_ESP"], fit("MEDICINA GENERAL", 70));
  EXPECT_EQ(x["TAB_ESPECCUPS"][2]["COD_ESP"], "   ");
  EXPECT_EQ(x["TAB_ESPECCUPS"][49]["ID_ESP"], "000050");
  EXPECT_EQ(list[2]["TAB_ESPECCUPS"][0]["ID_ESP"], "000001");
  // The closing object: cleared values, no slots.
  const json& last = list[4];
  EXPECT_EQ(last["FECHA"], "        ");
  EXPECT_EQ(last["TIP_PROC"], "0");
  EXPECT_EQ(last["FINALIDAD"], "00");
  EXPECT_FALSE(last.contains("TAB_ESPECCUPS"));
  // Items after the third change nothing.
  EXPECT_EQ(table("specialty-procedure-table", "890201|X").body, r.body);
}

TEST_F(SpecialtyTable, EmptyTableMissingFilesAndStoredStars) {
  {
    Saved keep(kTable, rec::ARCHIVO_ESPEC_CUP);
    write_records(kTable, rec::ARCHIVO_ESPEC_CUP, {});
    std::vector<std::string> lines = nonempty_lines(table());
    ASSERT_EQ(lines.size(), 3u);
    json j = json::parse(table().body);
    // With no entries the list still holds the closing object, so a reader of this answer must
    // never expect an empty array.
    EXPECT_EQ(j["DATOS_specialty-procedure-table"].size(), 1u);
  }
  {
    Saved keep(kSpecialties, rec::ARCHIVO_ESPECIALIDAD);
    remove_file(kSpecialties);
    Response r = table();
    ErrorPage p = error_page(r.body);
    EXPECT_EQ(p.statuscode, "35") << r.body;
    EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-ARCHESP.DAT");
    EXPECT_EQ(p.programa_id, "specialty-procedure-table");
  }
  Saved keep(kSpecialties, rec::ARCHIVO_ESPECIALIDAD);
  Saved table_keep(kTable, rec::ARCHIVO_ESPEC_CUP);
  put_record(kSpecialties, rec::ARCHIVO_ESPECIALIDAD, "006CIRUGIA *PLASTICA* \"X\" \\Y");
  // A star sorts before digits, so this entry comes first in key order and the checks below can
  // use index 0.
  put_record(kTable, rec::ARCHIVO_ESPEC_CUP, stored_entry("*ZZ\"\\", "006", "OP*R20240102FSN110"));
  for (const char* module : {"specialty-procedure-table", "specialty-procedure-table-old"}) {
    Response r = table(module);
    json j = json::parse(r.body, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << module << r.body;
    const json& first = j[std::string("DATOS_") + module][0];
    EXPECT_EQ(first["CODIGO"], fit("*ZZ /", 12)) << module;
    EXPECT_EQ(first["OPER"], "OP*R");
    EXPECT_EQ(first["TAB_ESPECCUPS"][0]["DESCRIP_ESP"], fit("CIRUGIA *PLASTICA*  X  /Y", 70)) << module;
  }
}

TEST_F(SpecialtyTable, OlderBuildAnswersTheSameListUnderItsName) {
  Response now = table();
  Response old = table("specialty-procedure-table-old");
  std::string expected = now.body;
  // The module name is 25 characters long and first occurs in the opening line. Replacing it there
  // must be enough, so both builds have to agree on every other byte of the answer.
  expected.replace(expected.find("specialty-procedure-table"), 25, "specialty-procedure-table-old");
  EXPECT_EQ(old.body, expected);
  ErrorPage p = error_page(call("specialty-procedure-table-old", datosh({kUnknownSession, kCompany, "PIECE0001"})).body);
  EXPECT_EQ(p.statuscode, "KQ");
  EXPECT_EQ(p.programa_id, "Sesion no valida!");
}
}  // namespace
}  // namespace ips::test
