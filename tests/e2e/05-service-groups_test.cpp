// Service groups and procedure limits over HTTP on the demo root:
// service-group-save (with its older build), service-group-list and
// procedure-limit-save.  Every JSON answer is parsed as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/record_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-limi-cup.h"
#include "records/archivo-sesion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;

// Each data file has two names here: the path the tests open, and the "Text" form with forward
// slashes that the error answers print. The tests need both, one to prepare and read the file, the
// other to compare the answer.
const std::string kGroups = demo::Writer::company(rec::ARCHIVO_GR_SER.default_name);
const std::string kGroupsText = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPOSER.DAT";
const std::string kLimits = demo::Writer::company(rec::ARCHIVO_LIMI_CUP.default_name);
const std::string kLimitsText = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-LIMICUP.DAT";
const std::string kCompanyFile = demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name);
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";

// Returns the first record that starts with `key`, or "" when none does. Since only the prefix is
// compared, a 16-character key finds a record whose key field is 22 characters long; a key shorter
// than the field could also meet a longer neighbour, so keep test keys distinct from the first
// byte on.
std::string stored(const std::string& name, const Layout& layout, std::string_view key) {
  for (const std::string& r : records_of(name, layout))
    if (r.compare(0, key.size(), key) == 0) return r;
  return "";
}

// ---- service-group-save ---------------------------------------------------------

class ServiceGroupSave : public DemoTest {
 protected:
  // Joins the request with bars: items 1 to 3 are session, company and "01", item 4 the action,
  // item 5 the group code, and `rest` supplies item 6 onwards. With an empty `rest` the string
  // simply ends after the code, which is how the tests send a request that is cut short.
  static std::string request(std::string_view action, std::string_view code, std::vector<std::string> rest = {},
                             std::string_view company = kCompany) {
    std::string d = kSession + "|" + std::string(company) + "|01|" + std::string(action) + "|" + std::string(code);
    for (const std::string& i : rest) d += "|" + i;
    return d;
  }
  // Success and refusal both arrive on the same kind of page, so every answer can be read through
  // error_page; only the status code tells them apart.
  static ErrorPage save(const std::string& d) { return error_page(call("service-group-save", d).body); }
  static void expect_done(const std::string& d) {
    ErrorPage p = save(d);
    EXPECT_EQ(p.statuscode, "00") << d;
    EXPECT_EQ(p.datosrecibidos, "Proceso terminado!") << d;
    EXPECT_EQ(p.programa_id, "service-group-save");
  }
  // "KQ-1" is the refusal made by the existence test of actions 7, 8 and 9. It differs from a file
  // status such as "22" or "35", whose answer carries the file name instead of this text.
  static void expect_refused(const std::string& d) {
    ErrorPage p = save(d);
    EXPECT_EQ(p.statuscode, "KQ-1") << d;
    EXPECT_EQ(p.datosrecibidos, "ERROR AL GRABAR GRUPO-SERV") << d;
    EXPECT_EQ(p.programa_id, "service-group-save");
  }
  // Gives the whole 2052-byte record, or "" for an absent group, so one call serves both to
  // compare contents and to prove absence.
  static std::string group(std::string_view code) { return stored(kGroups, rec::ARCHIVO_GR_SER, code); }
};

// The first 52 bytes are code 2, description 30, clinic percentage 3, three blanks, third-party
// percentage 3 and account 11. Here "80" is stored as "080", "200" as it stands, and the
// 8-character account gets three blanks.
TEST_F(ServiceGroupSave, CreateWritesTheFiveFieldsAndRefusesASecondCreate) {
  expect_done(request("7", "81", {"SERVICIOS DE AMBULANCIA", "80", "200", "28150501"}));
  std::string r = group("81");
  ASSERT_EQ(r.size(), 2052u);
  EXPECT_EQ(r.substr(0, 52), "81" + fit("SERVICIOS DE AMBULANCIA", 30) + "080   20028150501   ");
  // From offset 52 to the end of the record a create must leave nothing but blanks.
  EXPECT_EQ(r.find_first_not_of(' ', 52), std::string::npos);

  // The refused request differs in every field, so comparing the whole record afterwards would
  // expose even a partial overwrite.
  expect_refused(request("7", "81", {"OTRO NOMBRE", "10", "010", "1"}));
  EXPECT_EQ(group("81"), r);
}

// The old record carries marks where the service has no field of its own: "XYZ" at offsets 35 to
// 37 and letters from offset 52 on. A modify that rebuilt the record instead of updating it would
// lose them.
TEST_F(ServiceGroupSave, ModifyReplacesTheFiveFieldsAndKeepsEveryOtherByte) {
  std::string old = "82" + fit("ANTERIOR", 30) + "050XYZ100" + fit("11111111111", 11);
  old = fit(old, 2052);
  // The letters run through the alphabet (offset 52 gives 'a', 53 gives 'b'), so a tail moved by a
  // byte or two fails the comparison just as an erased one does.
  for (size_t i = 52; i < 2052; ++i) old[i] = static_cast<char>('a' + i % 26);
  put_record(kGroups, rec::ARCHIVO_GR_SER, old);
  expect_done(request("8", "82", {"NUEVO", "7", "075", "2815"}));
  std::string r = group("82");
  // The new account "2815" is shorter than the eleven ones it replaces; the expected blanks prove
  // that no old digits remain behind it.
  EXPECT_EQ(r.substr(0, 52), "82" + fit("NUEVO", 30) + "007XYZ075" + fit("2815", 11));
  EXPECT_EQ(r.substr(52), old.substr(52));
}

// The same group is refused while absent and accepted once created, which ties the refusal to the
// missing record and not to the code "83" or to the items sent.
TEST_F(ServiceGroupSave, ModifyAndDeleteOfAnAbsentGroupAreRefused) {
  expect_refused(request("8", "83", {"X", "1", "001", "1"}));
  expect_refused(request("9", "83"));
  EXPECT_EQ(group("83"), "");
  expect_done(request("7", "83", {"X", "1", "001", "1"}));
  expect_done(request("9", "83"));  // items 6 to 9 play no part
  EXPECT_EQ(group("83"), "");
}

// Actions other than 7, 8 and 9 write without first looking for the group. The first request
// therefore creates it, and the second fails in the write itself with status "22" and the file
// name, not with "KQ-1".
TEST_F(ServiceGroupSave, AnotherActionCodeCreatesAndMeetsTheDuplicateKey) {
  int n = 0;
  for (const char* action : {" ", "1", "A"}) {
    // Each action gets its own code, "A0", "A1" and "A2", so that every first request meets a free
    // key.
    std::string code = "A" + std::to_string(n++);
    expect_done(request(action, code, {"CREADO", "1", "001", "1"}));
    ASSERT_NE(group(code), "") << action;
    std::string before = group(code);
    ErrorPage p = save(request(action, code, {"OTRO", "2", "002", "2"}));
    EXPECT_EQ(p.statuscode, "22") << action;
    EXPECT_EQ(p.datosrecibidos, kGroupsText);
    EXPECT_EQ(p.programa_id, "service-group-save");
    EXPECT_EQ(group(code), before);
  }
}

// One request and the bytes expected from it. The test compares nine bytes from offset 32: the
// clinic percentage, the three blanks between and the third-party percentage.
struct GroupItems {
  // In order: description, clinic percentage, third-party percentage, account. A shorter list ends
  // the request early.
  std::vector<std::string> items;  // items 6 to 9
  const char* fields;              // offsets 2 to 51 as stored
};

// The two percentages follow different rules. The clinic's is read as a whole number and stored in
// three digits, so "12.9" gives "012". The third party's is taken by position, three characters as
// sent, and only the last is forced to a digit: "12A" ends in hex 41, whose low four bits are 1,
// giving "121".
TEST_F(ServiceGroupSave, ItemsBecomeFieldsByTheirRules) {
  const GroupItems cases[] = {
      {{"A", "5", "125", "1"}, "005   125"},
      {{"A", "1234", "075", "1"}, "234   075"},  // the clinic percentage keeps its last three digits
      {{"A", "", "000", "1"}, "000   000"},
      {{"A", "-7", "12", "1"}, "007   120"},   // no sign; a short third-party item: its blank becomes 0
      {{"A", "12.9", "12A", "1"}, "012   121"},  // the last character reduced to the digit of its low bits
      {{"A"}, "000     0"},                       // the request ends after the description
  };
  int n = 0;
  for (const GroupItems& c : cases) {
    // Codes run from "70" to "75". They must be new each time, because action 7 refuses a group
    // that exists.
    std::string code = "7" + std::to_string(n++);
    expect_done(request("7", code, c.items));
    EXPECT_EQ(group(code).substr(32, 9), c.fields) << code;
  }
  // Overlong items are cut on the right without an error: 35 letters keep 30, and the 15-digit
  // account keeps its first 11 digits.
  expect_done(request("7", "79", {std::string(35, 'D'), "1", "1", "123456789012345"}));
  EXPECT_EQ(group("79").substr(2, 30), std::string(30, 'D'));
  EXPECT_EQ(group("79").substr(41, 11), "12345678901");
  // Two blanks are a group code like any other.
  expect_done(request("7", "  ", {"SIN CODIGO", "1", "001", "1"}));
  EXPECT_EQ(group("  ").substr(0, 12), "  SIN CODIGO");
  // Deleting by the blank code must work as well, and it takes this odd record out of the file
  // again.
  expect_done(request("9", "  "));
}

// Three failures that come before any group is touched: no group file, an unknown session, and no
// web configuration. Each has its own status and its own use of the two text fields.
TEST_F(ServiceGroupSave, MissingFileSessionAndConfiguration) {
  {
    // The inner block sets how long the file stays away: `keep` holds the saved copy and puts it
    // back at the closing brace, so the checks below run with the groups in place.
    Saved keep(kGroups, rec::ARCHIVO_GR_SER);
    remove_file(kGroups);
    // All three actions answer "35", the create included, and the check after the loop shows that
    // not even action 7 brings a missing group file into being.
    for (const char* action : {"7", "8", "9"}) {
      ErrorPage p = save(request(action, "85", {"X", "1", "001", "1"}));
      EXPECT_EQ(p.statuscode, "35") << action;
      EXPECT_EQ(p.datosrecibidos, kGroupsText);
      EXPECT_EQ(p.programa_id, "service-group-save");
    }
    EXPECT_FALSE(files::file_exists(kGroups));
  }
  // request() puts in the valid session, so this string is written out by hand. The answer returns
  // the rejected session in the place where other errors carry the service name.
  ErrorPage p = error_page(call("service-group-save", kUnknownSession + "|EMPRESA|01|7|85").body);
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "UM");
  EXPECT_EQ(p.programa_id, kUnknownSession);
  {
    Saved keep(kUsunet, rec::ARCHIVO_USUNET);
    remove_file(kUsunet);
    p = save(request("7", "85", {"X", "1", "001", "1"}));
    // The "q" is lower case here, unlike the "KQ-2" of an unknown session. The comparison is
    // exact, so the two must not be merged into one constant.
    EXPECT_EQ(p.statuscode, "Kq-2");
    EXPECT_EQ(p.datosrecibidos, "Falta configurar usuario");
    EXPECT_EQ(p.programa_id, "service-group-save");
  }
  // Read after both files are back: none of the failed creates above may have left a group "85".
  EXPECT_EQ(group("85"), "");
}

// The older build: 8-character company directory, the oldest web data
// folder, every answer as "datosrecibidos" through the frameworks page.
TEST_F(ServiceGroupSave, OlderBuildAnswersInItsOwnRecords) {
  // This build answers with one line of bar-separated, blank-padded text, so the body line is
  // compared directly instead of through error_page.
  auto legacy = [](const std::string& d) { return body_line(call("service-group-save-legacy", d)); };
  EXPECT_EQ(legacy(request("7", "86", {"LEGADO", "5", "075", "2815"})), "00|" + fit("REGISTRO GRABADO", 25) + "|");
  EXPECT_EQ(group("86").substr(0, 52), "86" + fit("LEGADO", 30) + "005   0752815       ");
  // A refused create, modify or delete is "99" with "ERROR" padded to 25 characters, where the
  // current service answers "KQ-1".
  EXPECT_EQ(legacy(request("7", "86", {"LEGADO"})), "99|" + fit("ERROR", 25) + "|");
  EXPECT_EQ(legacy(request("8", "86", {"CAMBIADO", "6", "076", "2816"})), "00|" + fit("REGISTRO MODIFICADO", 25) + "|");
  EXPECT_EQ(group("86").substr(2, 10), "CAMBIADO  ");
  EXPECT_EQ(legacy(request("9", "86")), "00|" + fit("REGISTRO BORRADO", 25) + "|");
  // The same delete sent twice: the first removes the group, so the second finds nothing and is
  // refused.
  EXPECT_EQ(legacy(request("9", "86")), "99|" + fit("ERROR", 25) + "|");

  // The company directory is 8 characters: "EMPRESA123" is "EMPRESA1".
  EXPECT_EQ(legacy(request("7", "86", {"X"}, "EMPRESA123")),
            "35|" + fit("\\\\DEMO\\DATOS\\EMPRESA1\\CONTROL\\KQ-GRUPOSER.DAT", 100) + "|service-group-save-legacy");
  EXPECT_EQ(legacy(kUnknownSession + "|EMPRESA|01|7|86"),
            fit("Sesion no Valida!", 50) + "| " + fit(kUnknownSession, 50) + "| Kq");

  // The missing user is tested on this build's own configuration file. Changing kUsunet would say
  // nothing about it, as that is a different path.
  std::string oldest = "D:\\prognoval\\DATOS\\KQ-ARCHUSU.DAT";
  Saved keep(oldest, rec::ARCHIVO_USUNET);
  std::vector<std::string> config = records_of(oldest, rec::ARCHIVO_USUNET);
  // Stops the test before config[0] is touched if the file does not hold exactly one record.
  ASSERT_EQ(config.size(), 1u);
  // Blanks the user item, 60 characters from offset 1. Replacing 60 bytes by 60 keeps the record
  // length and all later offsets.
  config[0].replace(1, 60, std::string(60, ' '));
  write_records(oldest, rec::ARCHIVO_USUNET, config);
  EXPECT_EQ(legacy(request("7", "86", {"X"})), "Va|" + fit("Falta configurar usuario", 100) + "|Kq");
}

// ---- service-group-list --------------------------------------------------------

class ServiceGroupList : public DemoTest {
 protected:
  static Response list() { return call("service-group-list", datosh({kSession, kCompany, "01"})); }
  // json::parse throws on malformed text and at() on a missing "LISTADO", so each test that calls
  // this also proves that the body is valid JSON.
  static json elements(const Response& r) { return json::parse(r.body).at("LISTADO"); }
  // The closing element has every field at full width: 2, 30, 6, 6 and 11 blanks. Values are
  // compared with their padding, so an empty string would not match.
  static json blank_element() {
    return json{{"COD_GRSER_L", "  "}, {"DESCRIP_GRSER_L", std::string(30, ' ')}, {"PORCEN_L", "      "},
                {"PORCEN_OTR_L", "      "}, {"OTR_CTA_L", std::string(11, ' ')}};
  }
};

// Checks the raw lines first and the parsed values after, because parsing would hide a change in
// line breaks or widths. Five lines are expected: the opening, three groups and the blank element
// with the closing brackets.
TEST_F(ServiceGroupList, EveryGroupInCodeOrderThenABlankElement) {
  Response r = list();
  std::istringstream in(r.body);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 5u) << r.body;
  EXPECT_EQ(lines[0], "{\"LISTADO\":[");
  // An element takes 141 characters, as the last line shows, where the closing text starts at
  // offset 141. The group lines are one longer because another element follows them.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(lines[i].size(), 142u);
  EXPECT_EQ(lines[4].substr(141), " ]}");

  json e = elements(r);
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0], (json{{"COD_GRSER_L", "87"}, {"DESCRIP_GRSER_L", fit("RADIOLOGIA E IMAGENES", 30)},
                        {"PORCEN_L", " 80.00"}, {"PORCEN_OTR_L", " 20.00"}, {"OTR_CTA_L", "28150501   "}}));
  EXPECT_EQ(e[1]["COD_GRSER_L"], "89");
  EXPECT_EQ(e[1]["PORCEN_L"], "100.00");
  EXPECT_EQ(e[1]["PORCEN_OTR_L"], "      ");
  EXPECT_EQ(e[2]["PORCEN_OTR_L"], " 12.50");
  // The list closes with a blank element, not with the last group again.
  EXPECT_EQ(e[3], blank_element());
  // A second call must give the very same body, so nothing may be carried over from one request to
  // the next.
  EXPECT_EQ(list().body, r.body);
}

// The clinic percentage is stored in whole units and the third party's in tenths: the same digits
// "005" are shown as "  5.00" for the one and "   .50" for the other.
struct Percentages {
  const char* clinic;  // stored digits
  const char* third;
  const char* clinic_shown;
  const char* third_shown;
};

// Both values are edited into six characters with leading zeros blanked. Zero shows as six blanks,
// not "0.00", and a value below one has no digit before the point. In "00U" the last byte is hex
// 55, whose low four bits give the 5.
TEST_F(ServiceGroupList, PercentagesAreEdited) {
  Saved keep(kGroups, rec::ARCHIVO_GR_SER);
  const Percentages cases[] = {{"000", "000", "      ", "      "}, {"007", "075", "  7.00", "  7.50"},
                               {"005", "005", "  5.00", "   .50"}, {"010", "100", " 10.00", " 10.00"},
                               {"100", "125", "100.00", " 12.50"}, {"999", "999", "999.00", " 99.90"},
                               {"00U", "00U", "  5.00", "   .50"}};  // a sign in the last byte is not shown
  std::vector<std::string> records;
  // The running digit gives keys "60" to "66" in ascending order. The list answers in code order,
  // so element i belongs to case i.
  int n = 0;
  for (const Percentages& p : cases)
    records.push_back("6" + std::to_string(n++) + fit("G", 30) + p.clinic + "   " + p.third + "28150501");
  write_records(kGroups, rec::ARCHIVO_GR_SER, records);
  json e = elements(list());
  // One more than the cases, for the blank element that closes every list.
  ASSERT_EQ(e.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(e[i]["PORCEN_L"], cases[i].clinic_shown) << cases[i].clinic;
    EXPECT_EQ(e[i]["PORCEN_OTR_L"], cases[i].third_shown) << cases[i].third;
  }
}

TEST_F(ServiceGroupList, StoredBytesThatJsonCannotCarry) {
  Saved keep(kGroups, rec::ARCHIVO_GR_SER);
  // The explicit length 4 matters: built from the literal alone, the string would end at the first
  // zero byte and the test would lose the bytes it is about.
  std::string g = "6" + std::string(1, '\0') + fit("TUBO 3\" A\\B", 30) + "050   000" + std::string("28\0\0", 4);
  write_records(kGroups, rec::ARCHIVO_GR_SER, {g});
  json e = elements(list());
  ASSERT_EQ(e.size(), 2u);
  // Each unsuitable byte is replaced by exactly one other, here a zero byte by a blank, so the
  // fields keep their fixed widths.
  EXPECT_EQ(e[0]["COD_GRSER_L"], "6 ");
  EXPECT_EQ(e[0]["DESCRIP_GRSER_L"], fit("TUBO 3  A/B", 30));  // the quote as a blank, "\\" as "/"
  EXPECT_EQ(e[0]["OTR_CTA_L"], fit("28", 11));
}

// The full list comes first on purpose: groups left over from that request would then show up in
// the answer for the empty file.
TEST_F(ServiceGroupList, AnEmptyFileAfterAFullListAnswersOnlyTheBlankElement) {
  ASSERT_EQ(elements(list()).size(), 4u);
  Saved keep(kGroups, rec::ARCHIVO_GR_SER);
  write_records(kGroups, rec::ARCHIVO_GR_SER, {});
  json e = elements(list());
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0], blank_element());
}

// Takes away one file at a time. Each block restores its file before the next begins, so every
// answer can be traced to a single cause.
TEST_F(ServiceGroupList, Errors) {
  ErrorPage p = error_page(call("service-group-list", datosh({kUnknownSession, kCompany, "01"})).body);
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "UM");
  {
    Saved keep(kGroups, rec::ARCHIVO_GR_SER);
    remove_file(kGroups);
    Response r = list();
    p = error_page(r.body);
    EXPECT_EQ(p.statuscode, "35");
    EXPECT_EQ(p.datosrecibidos, kGroupsText);
    EXPECT_EQ(p.programa_id, "service-group-list");
  }
  {
    Saved keep(kCompanyFile, rec::ARCHIVO_USUARIOS);
    // Empty and missing are different cases for this service: without a record the list is still
    // answered, without the file it is "35". procedure-limit-save is stricter and answers "10" for
    // the empty file.
    write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {});
    EXPECT_EQ(elements(list()).size(), 4u);  // an empty company file is no error
    remove_file(kCompanyFile);
    p = error_page(list().body);
    EXPECT_EQ(p.statuscode, "35");
    EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT");
  }
  {
    Saved keep(kUsunet, rec::ARCHIVO_USUNET);
    // The two calls depend on their order. The first finds no configuration, creates one and says
    // "usuarios"; the second finds that new record with a blank user and says "usuario".
    remove_file(kUsunet);
    p = error_page(list().body);
    EXPECT_EQ(p.statuscode, "Vali");
    EXPECT_EQ(p.datosrecibidos, "Falta configurar usuarios");
    EXPECT_EQ(p.programa_id, "Kq");
    p = error_page(list().body);  // created with a blank user item
    EXPECT_EQ(p.datosrecibidos, "Falta configurar usuario");
  }
  {
    std::string sesion = std::string(demo::kWebFolder) + "KQ-SESION.DAT";
    Saved keep(sesion, rec::ARCHIVO_SESION);
    remove_file(sesion);
    p = error_page(list().body);
    EXPECT_EQ(p.statuscode, "35");
    // For the session file the answer gives its descriptive name and not a path, unlike the group
    // and company files above.
    EXPECT_EQ(p.datosrecibidos, "ARCHIVO-SESION");
    EXPECT_EQ(p.programa_id, "service-group-list");
  }
  // With every file back, the three groups and the blank element must be listed again; this also
  // shows that no failed call damaged the data.
  EXPECT_EQ(elements(list()).size(), 4u);
}

// ---- procedure-limit-save -------------------------------------------------------

class ProcedureLimitSave : public DemoTest {
 protected:
  // Items 4 to 8 are the query mark, the action, the key, the operator and the date. The last two
  // may be left blank, since queries and deletes do not need them.
  static Response limit(std::string_view query, std::string_view action, std::string_view key,
                        std::string_view oper = "", std::string_view date = "") {
    return call("procedure-limit-save", datosh({kSession, kCompany, "01", query, action, key, oper, date}));
  }
  // A finished change is answered as a bare JSON string, so the quotation marks belong to the
  // expected text.
  static void expect_done(const Response& r) { EXPECT_EQ(body_line(r), "\"PROCESO TERMINADO\"") << r.body; }
  static void expect_error(const Response& r, const char* code, const std::string& text, const char* detail) {
    ErrorPage p = error_page(r.body);
    EXPECT_EQ(p.statuscode, code) << r.body;
    EXPECT_EQ(p.datosrecibidos, text) << r.body;
    EXPECT_EQ(p.programa_id, detail) << r.body;
  }
  // Operator and date are padded to 4 and 8 characters, as in the stored record; a limit saved
  // without them is answered as blanks.
  static std::string query_line(std::string_view oper, std::string_view date) {
    return "{\"LIMICUPS\":[{\"OPERARIO\":\"" + fit(oper, 4) + "\",\"FECHA_ACT\":\"" + fit(date, 8) + "\"}]}";
  }
};

// A key that is not on file gives "KQ-1" with "01" in a query, but with "99" when a create or
// delete is refused.
TEST_F(ProcedureLimitSave, QueryAnswersTheOperatorAndDate) {
  Response r = limit("1", "", "0800130907890201");
  EXPECT_EQ(body_line(r), query_line("ADMI", "20240201"));
  json j = json::parse(r.body);
  EXPECT_EQ(j["LIMICUPS"][0]["FECHA_ACT"], "20240201");
  expect_error(limit("1", "", "0800130907890301"), "KQ-1", "01", "ERROR");
  // A query mark "1" makes a delete a query.
  EXPECT_EQ(body_line(limit("1", "9", "0800130907890201")), query_line("ADMI", "20240201"));
  // Reads the file itself to prove that the delete sent with the query mark did not remove the
  // record.
  EXPECT_NE(stored(kLimits, rec::ARCHIVO_LIMI_CUP, "0800130907890201"), "");
}

// Follows one key through its whole life: create, query, refused second create, delete, and then
// refused query and delete.
TEST_F(ProcedureLimitSave, CreateQueryAndDelete) {
  expect_done(limit("0", "7", "0800130907890301", "OPE2", "20250101"));
  std::string r = stored(kLimits, rec::ARCHIVO_LIMI_CUP, "0800130907890301");
  // 2034 bytes are the key 22, a stretch of 2000 blanks, the operator 4 and the date 8.
  ASSERT_EQ(r.size(), 2034u);
  EXPECT_EQ(r.substr(0, 22), "0800130907890301      ");
  EXPECT_EQ(r.substr(22, 2000), std::string(2000, ' '));
  EXPECT_EQ(r.substr(2022), "OPE220250101");
  EXPECT_EQ(body_line(limit("1", "", "0800130907890301")), query_line("OPE2", "20250101"));

  // A second create is refused and changes nothing.
  expect_error(limit("0", "7", "0800130907890301", "OPE3", "20250202"), "KQ-1", "99", "ERROR");
  EXPECT_EQ(stored(kLimits, rec::ARCHIVO_LIMI_CUP, "0800130907890301"), r);

  // An empty query mark lets the action run just as "0" does.
  expect_done(limit("", "9", "0800130907890301"));
  expect_error(limit("1", "", "0800130907890301"), "KQ-1", "01", "ERROR");
  expect_error(limit("0", "9", "0800130907890301"), "KQ-1", "99", "ERROR");
}

// This service has no modify: "8" creates, like any action other than 7 and 9, and on an existing
// key it ends in the write error "22". The query at the end shows that the first operator and date
// are still stored.
TEST_F(ProcedureLimitSave, AnotherActionCodeCreatesAndMeetsTheDuplicateKey) {
  expect_done(limit("0", "8", "0800130907881201", "OPE4", "20250303"));
  expect_done(limit("0", " ", "0800130907871121", "", ""));
  EXPECT_EQ(body_line(limit("1", "", "0800130907871121")), query_line("", ""));
  expect_error(limit("0", "8", "0800130907881201", "OPE5", "20250404"), "22", kLimitsText, "procedure-limit-save");
  EXPECT_EQ(body_line(limit("1", "", "0800130907881201")), query_line("OPE4", "20250303"));
}

// The 22 characters are a payer of 10 and a procedure of 12. Three records differing in only one
// of the two parts are stored, and deleting one must leave the one with the same procedure and
// another payer.
TEST_F(ProcedureLimitSave, KeysAreTwentyTwoCharactersAsSent) {
  // Two payers blocking the same procedure are two records.
  expect_done(limit("0", "7", "0900123456890301", "OPE6", "20250505"));
  expect_done(limit("0", "7", "0800130907890302", "OPE6", "20250505"));
  expect_done(limit("0", "7", "0900123456890302", "OPE6", "20250505"));
  expect_done(limit("0", "9", "0800130907890302"));
  EXPECT_EQ(body_line(limit("1", "", "0900123456890302")), query_line("OPE6", "20250505"));
  // A longer key is cut; letters and a date of any form are stored as sent.
  expect_done(limit("0", "7", "ABC       890303      ZZZ", "OP-7", "5/5/25"));
  // The query sends the key without its trailing blanks and still finds the record, so a short key
  // is filled to 22 before it is looked up.
  EXPECT_EQ(body_line(limit("1", "", "ABC       890303")), query_line("OP-7", "5/5/25"));
}

// All five files are opened before the work starts. Even a plain query, which shows only an
// operator and a date, fails with "35" when the procedure or third-party file is missing.
TEST_F(ProcedureLimitSave, MissingFilesAreAnsweredBeforeAnyLimitIsRead) {
  struct Missing {
    std::string name;
    // A reference is enough because the layouts live in the rec namespace and outlast the test.
    const Layout& layout;
    std::string text;
  };
  const Missing files[] = {
      {kLimits, rec::ARCHIVO_LIMI_CUP, kLimitsText},
      {kGroups, rec::ARCHIVO_GR_SER, kGroupsText},
      {demo::Writer::data(rec::ARCHIVO_CUPS.default_name), rec::ARCHIVO_CUPS, "//DEMO/DATOS/PROG/DATOS/KQ-ARCHCUPS.DAT"},
      {demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS,
       "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHTER.DAT"},
      {kCompanyFile, rec::ARCHIVO_USUARIOS, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT"},
  };
  for (const Missing& m : files) {
    Saved keep(m.name, m.layout);
    remove_file(m.name);
    expect_error(limit("1", "", "0800130907890201"), "35", m.text, "procedure-limit-save");
    expect_error(limit("0", "7", "0800130907890309", "OPE8", "20250606"), "35", m.text, "procedure-limit-save");
    // Neither the query nor the create may bring the missing file back into being.
    EXPECT_FALSE(files::file_exists(m.name)) << m.name;
  }
  // In four of the five rounds the limits file was present, so a create that wrote before checking
  // the other files would have left this key behind.
  EXPECT_EQ(stored(kLimits, rec::ARCHIVO_LIMI_CUP, "0800130907890309"), "");
  EXPECT_EQ(body_line(limit("1", "", "0800130907890201")), query_line("ADMI", "20240201"));
}

// "10" is the status of a read that meets the end of the file: the company file opens, but has no
// record to give.
TEST_F(ProcedureLimitSave, ACompanyFileWithoutRecordIsAnswered) {
  Saved keep(kCompanyFile, rec::ARCHIVO_USUARIOS);
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {});
  expect_error(limit("1", "", "0800130907890201"), "10", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT",
               "procedure-limit-save");
}

TEST_F(ProcedureLimitSave, SessionAndConfiguration) {
  expect_error(call("procedure-limit-save", datosh({kUnknownSession, kCompany, "01", "1", "", "0800130907890201"})),
               "KQ-2", "UM", kUnknownSession.c_str());
  Saved keep(kUsunet, rec::ARCHIVO_USUNET);
  remove_file(kUsunet);
  expect_error(limit("1", "", "0800130907890201"), "KQ-2", "Falta configurar usuario", "procedure-limit-save");
  // The repeated call must get the same answer. In service-group-list the second message differs
  // from the first.
  expect_error(limit("1", "", "0800130907890201"), "KQ-2", "Falta configurar usuario", "procedure-limit-save");
}

}  // namespace
}  // namespace ips::test
