// Capitation groups, hospital services and care units over HTTP on the demo
// root: capitation-group-save and -lookup, hospital-care-save and -lookup,
// care-unit-update.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/record_file.h"
#include "records/archivo-gr-cap.h"
#include "records/archivo-serv-hosp.h"
#include "records/archivo-sesion.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

// Requests go to the modules as bar-separated text, and each test then opens the record files
// itself to see what was really stored, so an answer and its effect on disk are checked apart.
// Saved objects bracket the changes a test makes to shared files. The three save modules answer a
// short line for an outcome of business and an error page for a file, session or configuration
// failure. The names ending in Text are the same files as the error pages spell them, with forward
// slashes, and are compared as text, never opened.
const std::string kGroups = demo::Writer::company(rec::ARCHIVO_GR_CAP.default_name);
const std::string kGroupsText = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPOCAP.DAT";
const std::string kServices = demo::Writer::data(rec::ARCHIVO_SERV_HOSP.default_name);
const std::string kServicesText = "//DEMO/DATOS/PROG/DATOS/KQ-SERVHOS.DAT";
const std::string kUnits = demo::Writer::company(rec::ARCHIVO_UNID_SERV.default_name);
const std::string kUnitsText = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-UNSER.DAT";
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kSessions = std::string(demo::kWebFolder) + "KQ-SESION.DAT";
const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";

// Finds a record by the leading characters of its raw text, so the key must be given as stored,
// blanks included: "5 " and not "5". The first match wins, and an empty key would match the first
// record. No match gives an empty string, which the tests use as the sign that a code is not on
// file.
std::string stored(const std::string& name, const Layout& layout, std::string_view key) {
  for (const std::string& r : records_of(name, layout))
    if (r.compare(0, key.size(), key) == 0) return r;
  return "";
}

// The bar after the padded text keeps its blanks from standing at the end of the answer, where the
// page would drop them, so these lines compare without trimming.
std::string done(const char* text) { return "00|" + fit(text, 25) + "|"; }
// The answer to creating a code already on file with "7", and to modifying or deleting one that is
// not. It is a normal answer line, not an error page.
const std::string kRefused = "99|" + fit("ERROR", 25) + "|";

class TablesTest : public DemoTest {
 protected:
  // The web configuration missing: created with "." in its user item, and
  // the request answered "Vali" / "Falta configurar usuario" / "Kq".
  static void expect_configuration_created(const std::string& module, const std::string& d) {
    // Holds the configuration for the whole helper, since both the removal and the file that the
    // module makes must be undone before the caller's next step.
    Saved keep(kUsunet, rec::ARCHIVO_USUNET);
    remove_file(kUsunet);
    ErrorPage p = error_page(call(module, d).body);
    EXPECT_EQ(p.statuscode, "Vali") << module;
    EXPECT_EQ(p.datosrecibidos, "Falta configurar usuario");
    EXPECT_EQ(p.programa_id, "Kq");
    std::vector<std::string> config = records_of(kUsunet, rec::ARCHIVO_USUNET);
    // ASSERT returns from this helper alone, which is why it must be void; the calling test goes
    // on. It also guards the index on the next line.
    ASSERT_EQ(config.size(), 1u);
    // The user item starts at offset 1, after the "0". The "." makes it non-blank, which is what
    // lets the second request get past this step.
    EXPECT_EQ(config[0].substr(0, 3), "0. ");
    // The next request passes the configuration step (and finds no server).
    EXPECT_NE(error_page(call(module, d).body).statuscode, "Vali");
  }
  // The tail starts at the company, because the unknown session takes the place of the first item.
  static ErrorPage no_session(const std::string& module, const std::string& tail) {
    return error_page(call(module, kUnknownSession + "|" + tail).body);
  }
};

// ---- capitation-group-save --------------------------------------------------------

class CapitationSave : public TablesTest {
 protected:
  // Items after the code are optional, and leaving them out differs from sending them empty: the
  // request then simply ends at the code. Action "7" creates, "8" modifies and "9" deletes.
  static std::string request(std::string_view action, std::string_view code, std::vector<std::string> rest = {}) {
    std::string d = kSession + "|" + kCompany + "|01|" + std::string(action) + "|" + std::string(code);
    for (const std::string& i : rest) d += "|" + i;
    return d;
  }
  static std::string save(const std::string& d) { return body_line(call("capitation-group-save", d)); }
  static std::string group(std::string_view code) { return stored(kGroups, rec::ARCHIVO_GR_CAP, code); }
};

TEST_F(CapitationSave, CreateModifyDeleteAndRefusals) {
  Saved keep(kGroups, rec::ARCHIVO_GR_CAP);
  std::vector<std::string> marks = {"CAPITA EPS SUR", "S", "N", "S", "N", "S", "N", "S", "X"};
  EXPECT_EQ(save(request("7", "07", marks)), done("REGISTRO GRABADO"));
  std::string r = group("07");
  ASSERT_EQ(r.size(), 2066u);
  EXPECT_EQ(r.substr(0, 27), "07" + fit("CAPITA EPS SUR", 25));
  // The record holds the code at 0, the name at 2, thirty blanks at 27 and nine marks from 57. The
  // request carries eight marks, so the ninth, at 65, stays blank. The "X" shows that a mark is
  // stored as sent, not held to S or N.
  EXPECT_EQ(r.substr(57, 9), "SNSNSNSX ");
  EXPECT_TRUE(is_blank(r.substr(27, 30)));
  EXPECT_TRUE(is_blank(r.substr(66)));
  EXPECT_EQ(save(request("7", "07", {"OTRO"})), kRefused);
  EXPECT_EQ(group("07"), r);

  // A modify replaces the stored group whole, its ninth mark included.
  put_record(kGroups, rec::ARCHIVO_GR_CAP, "08" + fit("ANTERIOR", 25) + std::string(30, 'R') + "SSSSSSSSS" + "RRRR");
  EXPECT_EQ(save(request("8", "08", {"NUEVO", "N"})), done("REGISTRO MODIFICADO"));
  r = group("08");
  EXPECT_EQ(r.substr(0, 27), "08" + fit("NUEVO", 25));
  // One mark was sent, so the other eight become blank rather than keeping the "S" they had: a
  // caller must send the whole group to modify it.
  EXPECT_EQ(r.substr(57, 9), "N        ");
  EXPECT_TRUE(is_blank(r.substr(27, 30)) && is_blank(r.substr(66)));

  EXPECT_EQ(save(request("9", "08")), done("REGISTRO BORRADO"));
  EXPECT_EQ(group("08"), "");
  EXPECT_EQ(save(request("9", "08")), kRefused);
  // A modify of a code just deleted is refused and does not create it, as the empty lookup after
  // it confirms.
  EXPECT_EQ(save(request("8", "08", {"X"})), kRefused);
  EXPECT_EQ(group("08"), "");
}

TEST_F(CapitationSave, ItemsAreCutTakenBlankOrIgnored) {
  Saved keep(kGroups, rec::ARCHIVO_GR_CAP);
  // Cut to their widths; a request ending after the code stores a blank name.
  EXPECT_EQ(save(request("7", "123", {std::string(30, 'N'), "SI", "NO"})), done("REGISTRO GRABADO"));
  // "123" is cut to "12", thirty letters of name to 25, and "SI" and "NO" to their first letters.
  // The 59 characters are 2 + 25 + 30 + 2.
  EXPECT_EQ(group("12").substr(0, 59), "12" + std::string(25, 'N') + std::string(30, ' ') + "SN");
  EXPECT_EQ(save(request("7", "13")), done("REGISTRO GRABADO"));
  EXPECT_TRUE(is_blank(group("13").substr(2)));
  // Two blanks are a code like any other.
  EXPECT_EQ(save(request("7", "", {"SIN CODIGO"})), done("REGISTRO GRABADO"));
  EXPECT_EQ(group("  ").substr(0, 12), "  SIN CODIGO");
  EXPECT_EQ(save(request("9", "")), done("REGISTRO BORRADO"));
  // Only the first 150 characters count: a name beyond them is blank.
  std::string d = kSession + "|" + fit(kCompany, 111) + "|01|7|14|";
  // The sum is 29 for the session, 1 bar, 111 for the padded company and 9 for "|01|7|14|". The
  // name added next therefore begins at character 151, just past the limit; a different session
  // length would make the test prove nothing, hence the ASSERT.
  ASSERT_EQ(d.size(), 150u);
  d += "ZZZZ|S";
  EXPECT_EQ(save(d), done("REGISTRO GRABADO"));
  EXPECT_TRUE(is_blank(group("14").substr(2)));
}

TEST_F(CapitationSave, AnotherActionCodeCreatesAndMeetsTheDuplicateKey) {
  Saved keep(kGroups, rec::ARCHIVO_GR_CAP);
  EXPECT_EQ(save(request("5", "21", {"NUEVO"})), done("REGISTRO GRABADO"));
  std::string before = group("21");
  // An empty action is also neither "7", "8" nor "9", so it creates. Unlike "7", it is not refused
  // with "99" when the code exists: the write itself fails, with the duplicate-key status "22".
  ErrorPage p = error_page(call("capitation-group-save", request("", "21", {"OTRO"})).body);
  EXPECT_EQ(p.statuscode, "22");
  EXPECT_EQ(p.datosrecibidos, "capitation-group-save");  // the identifier as text
  EXPECT_EQ(p.programa_id, kGroupsText);                 // the file as detail
  EXPECT_EQ(group("21"), before);
}

TEST_F(CapitationSave, MissingFileSessionAndConfiguration) {
  {
    Saved keep(kGroups, rec::ARCHIVO_GR_CAP);
    remove_file(kGroups);
    // The three actions need the file to exist, and even a create does not make it.
    for (const char* action : {"7", "8", "9"}) {
      ErrorPage p = error_page(call("capitation-group-save", request(action, "22", {"X"})).body);
      EXPECT_EQ(p.statuscode, "35") << action;
      EXPECT_EQ(p.datosrecibidos, "capitation-group-save");
      EXPECT_EQ(p.programa_id, kGroupsText);
    }
    EXPECT_FALSE(files::file_exists(kGroups));
  }
  ErrorPage p = no_session("capitation-group-save", "EMPRESA|01|7|22");
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "UM");
  expect_configuration_created("capitation-group-save", request("7", "22", {"X"}));
  // Neither of the two requests sent by the helper stored the group: both stopped before the
  // write.
  EXPECT_EQ(group("22"), "");
}

// ---- capitation-group-lookup ------------------------------------------------------

class CapitationLookup : public TablesTest {
 protected:
  static std::string lookup(std::string_view code, std::string_view tail = "0000") {
    return body_line(call("capitation-group-lookup", datosh({kSession, kCompany, "01", code, tail})));
  }
};

TEST_F(CapitationLookup, FoundAndNotFound) {
  EXPECT_EQ(lookup("01"), "00|" + fit("CAPITA SUBSIDIADO", 25) + "|S|S|S|N|S|N|S|S");
  // What follows the code does not change the answer, and in the next check a third character of
  // the code is cut off, so "015" reads "01".
  EXPECT_EQ(lookup("01", "XXXX|MAS"), lookup("01"));
  EXPECT_EQ(lookup("015"), lookup("01"));
  // (The page drops the blanks that end the answer.)
  std::string none = "01|" + std::string(25, ' ') + "| | | | | | | | ";
  // The length is 3 + 25 + 8 times 2 = 44. Only the last mark's blank ends the line, so trimming
  // leaves 43 characters, ending in the eighth bar.
  ASSERT_EQ(none.size(), 44u);
  none = rtrim(none);
  EXPECT_EQ(lookup("99"), none);
  // A one-character code is looked up with a blank after it.
  Saved keep(kGroups, rec::ARCHIVO_GR_CAP);
  // The ninth mark is set to "S" while the others are "N", so the eight "N" answered below show
  // that the lookup leaves the ninth out.
  put_record(kGroups, rec::ARCHIVO_GR_CAP, "5 " + fit("CINCO", 25) + std::string(30, ' ') + "NNNNNNNNS");
  EXPECT_EQ(lookup("5"), "00|" + fit("CINCO", 25) + "|N|N|N|N|N|N|N|N");
  EXPECT_EQ(lookup("05"), none);
  EXPECT_EQ(body_line(call("capitation-group-lookup", datosh({kSession, kCompany, "01"}))), none);
}

TEST_F(CapitationLookup, FileErrorsCarryTheirIdentifiers) {
  {
    Saved keep(kGroups, rec::ARCHIVO_GR_CAP);
    remove_file(kGroups);
    ErrorPage p = error_page(call("capitation-group-lookup", datosh({kSession, kCompany, "01", "01"})).body);
    EXPECT_EQ(p.statuscode, "35");
    EXPECT_EQ(p.datosrecibidos, "capitation-group-lookup");
    EXPECT_EQ(p.programa_id, kGroupsText);
    EXPECT_FALSE(files::file_exists(kGroups));
  }
  expect_configuration_created("capitation-group-lookup", datosh({kSession, kCompany, "01", "01"}));
  // The web configuration file of another layout: its open fails ("39").
  Saved keep(kUsunet, rec::ARCHIVO_USUNET);
  remove_file(kUsunet);
  // Writing the file with the group layout gives it record attributes that do not fit the
  // configuration's. It is removed first so that it is made anew with them.
  write_records(kUsunet, rec::ARCHIVO_GR_CAP, {"01"});
  ErrorPage p = error_page(call("capitation-group-lookup", datosh({kSession, kCompany, "01", "01"})).body);
  EXPECT_EQ(p.statuscode, "39");
  // Here the text is the file's identifier and the detail the short module name, whereas a failure
  // of the group file carries the full module name and the path.
  EXPECT_EQ(p.datosrecibidos, "ARCHIVO-USUNET");
  EXPECT_EQ(p.programa_id, "capitation-group");
}

// ---- hospital-care-save and -lookup ---------------------------------------------------

class HospitalCare : public TablesTest {
 protected:
  static std::string save(std::string_view action, std::string_view code, std::string_view name = "") {
    std::string d = datosh({kSession, kCompany, "01", action, code});
    // An empty name sends no item at all, as the deletes do, rather than an empty one.
    if (!name.empty()) d += "|" + std::string(name);
    return body_line(call("hospital-care-save", d));
  }
  static std::string lookup(std::string_view code) {
    return body_line(call("hospital-care-lookup", datosh({kSession, kCompany, "01", code, "0000"})));
  }
  static std::string service(std::string_view code) { return stored(kServices, rec::ARCHIVO_SERV_HOSP, code); }
};

TEST_F(HospitalCare, SaveRoadsAndCodesAsTwoDigits) {
  Saved keep(kServices, rec::ARCHIVO_SERV_HOSP);
  EXPECT_EQ(save("7", "7", "UNIDAD DE QUEMADOS Y CUIDADO"), done("REGISTRO GRABADO"));
  std::string r = service("07");
  ASSERT_EQ(r.size(), 2027u);
  // The name has 28 characters and is cut to 25, ending in "CUID".
  EXPECT_EQ(r.substr(0, 27), "07" + fit("UNIDAD DE QUEMADOS Y CUIDADO", 25));
  EXPECT_TRUE(is_blank(r.substr(27)));
  EXPECT_EQ(save("7", "07", "OTRO"), kRefused);
  EXPECT_EQ(service("07"), r);
  // The code is read as a number of two digits, so "107" keeps its last two and reaches "07", the
  // record that "7" created. Capitation codes are cut from the other end.
  EXPECT_EQ(save("8", "107", "QUEMADOS"), done("REGISTRO MODIFICADO"));
  EXPECT_EQ(service("07").substr(0, 27), "07" + fit("QUEMADOS", 25));
  EXPECT_EQ(save("8", "08", "X"), kRefused);
  EXPECT_EQ(save("9", "08"), kRefused);
  EXPECT_EQ(save("9", "7"), done("REGISTRO BORRADO"));
  EXPECT_EQ(service("07"), "");
  // An empty code is "00", a valid code like any other.
  EXPECT_EQ(save("7", "", "CERO"), done("REGISTRO GRABADO"));
  EXPECT_EQ(service("00").substr(0, 6), "00CERO");
  // Another action code creates; on a code on file the write fails.
  EXPECT_EQ(save("5", "09", "NUEVE"), done("REGISTRO GRABADO"));
  ErrorPage p = error_page(call("hospital-care-save", datosh({kSession, kCompany, "01", "5", "09", "X"})).body);
  EXPECT_EQ(p.statuscode, "22");
  // The file is the text and the module the detail, the reverse of capitation-group-save.
  EXPECT_EQ(p.datosrecibidos, kServicesText);
  EXPECT_EQ(p.programa_id, "hospital-care-save");
  EXPECT_EQ(service("09").substr(2, 5), "NUEVE");
  // A request ending before its action code creates the code "00".
  EXPECT_EQ(save("9", "00"), done("REGISTRO BORRADO"));
  // With no action the request creates, and with no code it uses "00". The delete just before is
  // needed: the earlier "00" would otherwise make this write fail as a duplicate.
  EXPECT_EQ(body_line(call("hospital-care-save", datosh({kSession, kCompany, "01"}))), done("REGISTRO GRABADO"));
  EXPECT_EQ(service("00"), "00" + std::string(2025, ' '));
}

TEST_F(HospitalCare, LookupFoundNotFoundAndCodes) {
  // The lookup answers 20 characters of a name that is stored in 25; the record of 25 letters
  // below shows the cut.
  EXPECT_EQ(lookup("5"), "00|" + fit("SALAS DE CIRUGIA", 20) + "|");
  EXPECT_EQ(lookup("105"), lookup("5"));
  EXPECT_EQ(lookup("04"), "01|" + std::string(20, ' ') + "|");
  Saved keep(kServices, rec::ARCHIVO_SERV_HOSP);
  put_record(kServices, rec::ARCHIVO_SERV_HOSP, "00" + std::string(25, 'N'));
  EXPECT_EQ(lookup(""), "00|" + std::string(20, 'N') + "|");
}

TEST_F(HospitalCare, FileErrorsCarryTheirIdentifiers) {
  {
    Saved keep(kServices, rec::ARCHIVO_SERV_HOSP);
    remove_file(kServices);
    for (const char* module : {"hospital-care-save", "hospital-care-lookup"}) {
      // One request serves both modules: the save reads "7" as its action and "01" as its code,
      // while the lookup reads "7" as the code.
      ErrorPage p = error_page(call(module, datosh({kSession, kCompany, "01", "7", "01", "X"})).body);
      EXPECT_EQ(p.statuscode, "35") << module;
      EXPECT_EQ(p.datosrecibidos, kServicesText);
      EXPECT_EQ(p.programa_id, module);
    }
    EXPECT_FALSE(files::file_exists(kServices));
  }
  expect_configuration_created("hospital-care-save", datosh({kSession, kCompany, "01", "7", "44", "X"}));
  expect_configuration_created("hospital-care-lookup", datosh({kSession, kCompany, "01", "01"}));
  EXPECT_EQ(service("44"), "");
  // The session file's failures carry the short identifier.
  Saved keep(kSessions, rec::ARCHIVO_SESION);
  remove_file(kSessions);
  ErrorPage p = error_page(call("hospital-care-lookup", datosh({kSession, kCompany, "01", "01"})).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "D:/WEB/MAIN-NOVAL/DATOS/KQ-SESION.DAT");
  EXPECT_EQ(p.programa_id, "hospital-care");
}

// ---- care-unit-update ------------------------------------------------------------------

class CareUnitUpdate : public TablesTest {
 protected:
  // There is no action item, since this module changes units on file and neither creates nor
  // deletes them. The items run from code and name through the two ages, cost centre and state to
  // operator and date.
  static std::string update(std::vector<std::string> items) {
    std::string d = kSession + "|" + kCompany + "|01";
    for (const std::string& i : items) d += "|" + i;
    return body_line(call("care-unit-update", d));
  }
  static std::string unit(std::string_view code) { return stored(kUnits, rec::ARCHIVO_UNID_SERV, code); }
};

TEST_F(CareUnitUpdate, ReplacesEveryFieldOfAUnitOnFile) {
  Saved keep(kUnits, rec::ARCHIVO_UNID_SERV);
  std::string before = unit("02");
  before.replace(100, 5, "XXXXX");  // an unused stretch: replaced too
  put_record(kUnits, rec::ARCHIVO_UNID_SERV, before);
  EXPECT_EQ(update({"02", "CONSULTA EXTERNA ADULTOS Y NINOS", "A018", "A065", "0002", "S", "OPER", "20240310"}),
            done("REGISTRO MODIFICADO"));
  std::string r = unit("02");
  // The length is 45 for the fields up to the state, 188 blanks, 12 for operator and date at 233,
  // and 2000 more blanks.
  ASSERT_EQ(r.size(), 2245u);
  EXPECT_EQ(r.substr(0, 45), "02" + fit("CONSULTA EXTERNA ADULTOS Y NINOS", 30) + "A018A0650002S");
  EXPECT_TRUE(is_blank(r.substr(45, 188)));
  EXPECT_EQ(r.substr(233, 12), "OPER20240310");
  EXPECT_TRUE(is_blank(r.substr(245)));
}

TEST_F(CareUnitUpdate, ItemsNotReachedTakeClearedValuesAndEmptyItemsBlanks) {
  Saved keep(kUnits, rec::ARCHIVO_UNID_SERV);
  EXPECT_EQ(update({"03", "SOLO NOMBRE"}), done("REGISTRO MODIFICADO"));
  // An age that is not reached becomes a blank unit and "000", and a date not reached becomes
  // eight zeros. Sent as empty items, the same fields are stored as blanks, as the second update
  // shows.
  EXPECT_EQ(unit("03").substr(0, 45), "03" + fit("SOLO NOMBRE", 30) + " 000 000" + std::string(5, ' '));
  EXPECT_EQ(unit("03").substr(233, 12), "    00000000");
  EXPECT_EQ(update({"03", "VACIOS", "", "", "", "", "", ""}), done("REGISTRO MODIFICADO"));
  EXPECT_EQ(unit("03").substr(0, 45), "03" + fit("VACIOS", 30) + std::string(13, ' '));
  EXPECT_EQ(unit("03").substr(233, 12), std::string(12, ' '));
}

TEST_F(CareUnitUpdate, UnknownCodesAreRefusedAndCodesAreText) {
  Saved keep(kUnits, rec::ARCHIVO_UNID_SERV);
  std::vector<std::string> before = records_of(kUnits, rec::ARCHIVO_UNID_SERV);
  EXPECT_EQ(update({"99", "NO EXISTE"}), kRefused);
  // "5" is the code "5 ", not "05".
  EXPECT_EQ(update({"5", "CINCO"}), kRefused);
  // Comparing the whole file shows that the refusals neither added a record nor touched another
  // one.
  EXPECT_EQ(records_of(kUnits, rec::ARCHIVO_UNID_SERV), before);
  EXPECT_EQ(update({"05", "OBSERVACION"}), done("REGISTRO MODIFICADO"));
}

TEST_F(CareUnitUpdate, MissingFileSessionAndConfiguration) {
  {
    Saved keep(kUnits, rec::ARCHIVO_UNID_SERV);
    remove_file(kUnits);
    std::string d = kSession + "|" + kCompany + "|01|01|X";
    ErrorPage p = error_page(call("care-unit-update", d).body);
    EXPECT_EQ(p.statuscode, "35");
    EXPECT_EQ(p.datosrecibidos, kUnitsText);
    EXPECT_EQ(p.programa_id, "care-unit-update");
    EXPECT_FALSE(files::file_exists(kUnits));
  }
  EXPECT_EQ(no_session("care-unit-update", "EMPRESA|01|01|X").statuscode, "KQ-2");
  expect_configuration_created("care-unit-update", kSession + "|" + kCompany + "|01|01|X");
}

}  // namespace
}  // namespace ips::test
