// The catalogue selection lists over HTTP on the demo root:
// tariff-table-entries, procedure-code-list, procedure-group-list,
// tariff-list, hospital-service-list and service-group-lookup.  Each list is
// checked empty, filtered and full, each single answer found and not found,
// and every answer is parsed as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/record_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad-cup.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-serv-hosp.h"
#include "records/archivo-sesion.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/catalogue_list_support.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace std::string_literals;

// The tests remove, empty or extend these files on disk before they send a request. The company()
// files appear on the error pages below EMPRESA/CONTROL, the data() files below PROG/DATOS, which
// tells a maintainer which folder a missing file is reported from.
const std::string kTablas = demo::Writer::company(rec::ARCHIVO_TABLAS.default_name);
const std::string kCups = demo::Writer::data(rec::ARCHIVO_CUPS.default_name);
const std::string kEspec = demo::Writer::data(rec::ARCHIVO_ESPEC_CUP.default_name);
const std::string kGroups = demo::Writer::company(rec::ARCHIVO_GR_SER.default_name);
const std::string kTarifas = demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name);
const std::string kServices = demo::Writer::data(rec::ARCHIVO_SERV_HOSP.default_name);
const std::string kSessions = std::string(demo::kWebFolder) + "KQ-SESION.DAT";
// The key add_chief_session() stores, sent as the first item of "datosh" to make a request in
// JEFE's session instead of the one in kSession.
const std::string kChiefSession = "000000000054321JEFEJEFEJEFEJE";


// A procedure of the catalogue.
std::string procedure(std::string_view code, std::string_view description, std::string_view div1 = "02",
                      std::string_view div2 = "  ") {
  namespace c = rec::cups;
  // initialize() runs before the puts, so that the fields not named here have a defined content.
  // The fixed values come back in the assertions of ProcedureCodeList: type 4, sex "F" and the
  // first account "41259500001" followed by one blank. Changing one here means changing it there.
  Record r(rec::ARCHIVO_CUPS);
  r.initialize();
  r.put(c::LLAVE, code);
  r.put(c::DESCRIP, description);
  r.set(c::TIPO_CUPS, 4);
  r.put(c::CTA_CONTAB_1, "41259500001");
  r.put(c::CTA_CONTAB_2, "43129500001");
  r.put(c::CTA_CONTAB_3, "48059500001");
  r.put(c::DIV1, div1);
  r.put(c::DIV2, div2);
  r.put(c::DIAGN, "S");
  r.put(c::SEXO, "F");
  return std::string(r.bytes());
}

// A second session, of the operator JEFE.
void add_chief_session() {
  // The record is put beside the existing sessions rather than written over the file, since the
  // privileged tests use both sessions in turn.
  Record chief(rec::ARCHIVO_SESION);
  chief.put(rec::sesion::LLAVE, kChiefSession);
  chief.put(rec::sesion::OPERADOR, "JEFE");
  put_record(kSessions, rec::ARCHIVO_SESION, chief.bytes());
}

// ---- tariff-table-entries -----------------------------------------------------------

std::string entry(std::string_view key, std::string_view description, std::string_view amount = "00000001000000") {
  namespace t = rec::tablas;
  // The key is the table code, the type and the procedure code run together: "013881201" is table
  // "01", type "3", procedure "881201". The amount is 14 digits with two decimals and no point, so
  // the default stands for 10000.00.
  Record r(rec::ARCHIVO_TABLAS);
  r.initialize();
  r.put(t::LLAVE, key);
  r.put(t::DESCRIPTAB, description);
  r.set(t::FORMA_LIQ, 3);
  r.put(t::MONTO, amount);
  r.set(t::INCREM, 1);
  return std::string(r.bytes());
}

// list() sends the request, with the filter as fourth item of "datosh"; codes() turns the answer
// back into stored keys, so that a test can compare them with the literals it gave to entry().
class TariffTableEntries : public DemoTest {
 protected:
  // The fields of extra follow "datosh" as form fields of their own; this is how a test sends
  // "tabla" and changes the answer from a list to one entry.
  static Response list(std::string_view filter = "", Fields extra = {}, const std::string& session = kSession) {
    Fields f{{"datosh", datosh({session, kCompany, "\\CONTROL\\", filter})}};
    for (auto& e : extra) f.push_back(e);
    return post("tariff-table-entries", f);
  }
  // Joins code, type and procedure without its padding: "01", "3" and "881201      " give
  // "013881201". The answer must hold "TABLA" with at least one element: a const json may not be
  // indexed by an absent key, and pop_back() on an empty vector is undefined. The blank closing
  // entry provides that element even when nothing matches.
  static std::vector<std::string> codes(const Response& r) {
    std::vector<std::string> out;
    const json j = parse(r);
    for (const json& e : j["TABLA"]) {
      std::string service = s(e["COD_SER"]);
      out.push_back(s(e["COD"]) + s(e["TIPO"]) + std::string(rtrim(service)));
    }
    out.pop_back();  // the blank closing entry
    return out;
  }
};

// Twelve lines are the opening, nine entries, the blank closing entry and "]}". The sample is the
// third entry, 013871121, where the procedure code 871121 also supplies GR_SER "87" and CD_SER
// "11".
TEST_F(TariffTableEntries, EveryEntryInKeyOrderWithoutTheMarkedOnes) {
  Response r = list();
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 12u) << r.body;
  EXPECT_EQ(lines[0], "{\"TABLA\":[");
  EXPECT_EQ(lines[3], "{\"COD\":\"01\",\"TIPO\":\"3\",\"COD_SER\":\"871121      \",\"GR_SER\":\"87\",\"CD_SER\":\"11\","
                      "\"DESCRIP\":\"" + fit("RADIOGRAFIA DE TORAX", 30) +
                          "\",\"FORMA_LIQ\":\"3\",\"MONTO\":\"       45500.00\",\"INCREM\":\"0\"},");
  // 174 characters of object and the separating comma. The answer with one entry is checked for
  // 174, so a change of a field's width has to be made in both places.
  EXPECT_EQ(lines[3].size(), 175u);
  EXPECT_EQ(lines[10], "{\"COD\":\"  \",\"TIPO\":\" \",\"COD_SER\":\"" + std::string(12, ' ') +
                           "\",\"GR_SER\":\"  \",\"CD_SER\":\"  \",\"DESCRIP\":\"" + std::string(30, ' ') +
                           "\",\"FORMA_LIQ\":\" \",\"MONTO\":\"" + std::string(15, ' ') + "\",\"INCREM\":\" \"}");
  EXPECT_EQ(lines[11], "]}");
  // 015890301 ("*CONSULTA DE CONTROL") is left out.
  EXPECT_EQ(codes(r), (std::vector<std::string>{"011871121", "012902210", "013871121", "013881201", "014890201",
                                                "015890201", "IS2902210", "IS5890201", "SO5890201"}));
}

// The filter is compared with the first three characters of the key, so "013" means table "01"
// with type "3", and the answer keeps its frame and blank entry when nothing matches.
TEST_F(TariffTableEntries, TheFilterOfTableCodeAndType) {
  EXPECT_EQ(codes(list("013")), (std::vector<std::string>{"013871121", "013881201"}));
  EXPECT_EQ(codes(list("IS5XYZ")), (std::vector<std::string>{"IS5890201"}));  // three characters compared
  // The length is given because a string built from the bare literal would end at the first NUL
  // and be empty, which would test the missing filter again.
  EXPECT_EQ(codes(list(std::string("\0\0\0", 3))).size(), 9u);               // NUL bytes filter nothing
  // "01" is "01" and a blank type, which no entry has.
  for (std::string_view f : {"01", "ZZZ"}) {
    std::vector<std::string> lines = lines_of(list(f).body);
    ASSERT_EQ(lines.size(), 3u) << f;
    EXPECT_EQ(lines[0], "{\"TABLA\":[");
    EXPECT_EQ(lines[1].substr(0, 12), "{\"COD\":\"  \",");
    EXPECT_EQ(lines[2], "]}");
  }
  // An empty file gives the same three lines.
  write_records(kTablas, rec::ARCHIVO_TABLAS, {});
  Response r = list();
  EXPECT_EQ(lines_of(r.body).size(), 3u);
  EXPECT_EQ(parse(r)["TABLA"].size(), 1u);
}

// Two marks must be kept apart: a "*" on the procedure's description and one on the entry's own.
// This test covers the first: it takes the entry out of the list but does not stop a direct
// request. An entry marked itself is refused there too, with "13", as OneEntryByTheFieldTabla
// shows.
TEST_F(TariffTableEntries, AnEntryFollowsItsProcedure) {
  put_record(kTablas, rec::ARCHIVO_TABLAS, entry("017999999", "SIN PROCEDIMIENTO EN CATALOGO"));
  put_record(kTablas, rec::ARCHIVO_TABLAS, entry("017990101", "PROCEDIMIENTO RESERVADO"));
  put_record(kCups, rec::ARCHIVO_CUPS, procedure("990101", "*RESERVADO"));
  // Not in the catalogue: listed; its procedure marked: left out.
  EXPECT_EQ(codes(list("017")), (std::vector<std::string>{"017999999"}));
  // One entry asked for is answered whatever its procedure.
  Response r = list("", {{"tabla", "017990101"}});
  EXPECT_EQ(s(parse(r)["COD_SER"]), fit("990101", 12));
}

// An amount is shown in 15 characters, right-aligned, without leading zeros: 5 becomes ".05", not
// "0.05", and zero becomes all blanks.
TEST_F(TariffTableEntries, DescriptionsAndAmounts) {
  struct Case {
    const char* amount;  // the 14 stored digits
    const char* shown;
  };
  // The last stored character carries the sign as well as a digit. "U" is a negative 5, so
  // "0000000000012U" is -1.25, and it is shown as 1.25 because the edited form has no place for a
  // sign.
  const Case cases[] = {{"00000000000000", "               "}, {"00000000000005", "            .05"},
                        {"00000000000150", "           1.50"}, {"0000000000012U", "           1.25"},
                        {"99999999999999", "999999999999.99"}, {"00000000100000", "        1000.00"}};
  // The index is the last character of the key, so key order is case order and list18[i] belongs
  // to cases[i]. This holds up to ten cases: an index of 10 would sort between 1 and 2.
  for (size_t i = 0; i < std::size(cases); ++i)
    put_record(kTablas, rec::ARCHIVO_TABLAS, entry("0180000000" + std::to_string(i), "IMPORTE", cases[i].amount));
  json list18 = parse(list("018"))["TABLA"];
  // One more than the cases, for the blank closing entry. The check has to stop the test, since
  // the loop below indexes the array.
  ASSERT_EQ(list18.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(s(list18[i]["MONTO"]), cases[i].shown) << cases[i].amount;

  // Quotes and NUL bytes as blanks, a backslash as "/", the Latin-1 N with
  // tilde as the code-page-850 letters; in the list and in the one entry.
  put_record(kTablas, rec::ARCHIVO_TABLAS, entry("019000001", "PE\xD1" "A \"ALTA\" NI\xF1O\\X\0Y"s));
  // These are the single bytes as sent, so the raw body is searched for them directly. A parsed
  // value is UTF-8, hence latin1_to_utf8() on the expected side of those comparisons.
  const std::string cleaned = fit("PE\xA5" "A  ALTA  NI\xA4O/X Y", 30);
  Response l = list("019");
  EXPECT_NE(l.body.find("\"DESCRIP\":\"" + cleaned + "\""), std::string::npos) << l.body;
  EXPECT_EQ(s(parse(l)["TABLA"][0]["DESCRIP"]), latin1_to_utf8(cleaned));
  Response one = list("", {{"tabla", "019000001"}});
  EXPECT_NE(one.body.find("\"DESCRIP\":\"" + cleaned + "\""), std::string::npos) << one.body;
  EXPECT_EQ(s(parse(one)["DESCRIP"]), latin1_to_utf8(cleaned));
}

// "tabla" wins over the filter: the list is asked for "IS5" and the answer is still 013881201. The
// value ends at the first "|" and is then cut to 15 characters, three for table and type and
// twelve for the procedure.
TEST_F(TariffTableEntries, OneEntryByTheFieldTabla) {
  Response r = list("IS5", {{"tabla", "013881201|LO QUE SIGUE"}});
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u) << r.body;
  EXPECT_EQ(lines[0].size(), 174u);  // the blank separator is not sent
  EXPECT_EQ(lines[0].substr(0, 60), "{\"COD\":\"01\",\"TIPO\":\"3\",\"COD_SER\":\"881201      \",\"GR_SER\":\"88");
  EXPECT_EQ(s(parse(r)["MONTO"]), "       87250.00");
  EXPECT_EQ(s(parse(list("", {{"tabla", "013881201      XYZ"}}))["COD_SER"]), fit("881201", 12));  // 15 characters

  struct Case {
    const char* value;
    const char* number;
  };
  // An empty value, a key not on file and a value that starts with "|" are all not found, "01".
  // The fourth key is on file but its own description is marked, and the page says "13" instead.
  for (Case c : {Case{"", "01"}, Case{"013999999", "01"}, Case{"|013881201", "01"}, Case{"015890301", "13"}}) {
    Response e = list("", {{"tabla", c.value}});
    expect_error_page_of(e, "KQ-1", c.number, "tariff-table-entries", c.value);
  }
  // After the one entry the list has its commas again.
  EXPECT_EQ(lines_of(list().body)[1].back(), ',');
}

// The order of the steps matters. Files are removed one after another without a restore,
// copy_demo() then brings them back, and the web configuration is spoiled last because each
// request after that fails on it.
TEST_F(TariffTableEntries, MissingFilesAndTheFrame) {
  remove_file(kCups);
  for (Fields f : {Fields{}, Fields{{"tabla", "013871121"}}})
    expect_error_page_of(list("", f), "35", "//DEMO/DATOS/PROG/DATOS/KQ-ARCHCUPS.DAT", "tariff-table-entries");
  // The procedure catalogue is still missing at this point, yet the page names the tariff table
  // file: of the two, that one is reported first. The check below makes sure that the failed
  // request did not create it.
  remove_file(kTablas);
  expect_error_page_of(list(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-TABLA.DAT", "tariff-table-entries");
  EXPECT_FALSE(files::file_exists(kTablas));

  // A company without its company record is answered.
  copy_demo(host().root());
  remove_file(kCompanyRecord);
  EXPECT_EQ(codes(list("013")).size(), 2u);

  // Only the first 100 characters of "datosh" count: a filter behind them
  // filters nothing.
  std::string d = datosh({kSession, kCompany, fit("\\CONTROL\\", 62), "013"});
  ASSERT_GT(d.size(), 100u);
  EXPECT_EQ(codes(call("tariff-table-entries", d)).size(), 9u);

  expect_error_page_of(list("", {}, kUnknownSession), "KQ-2", "UM", kUnknownSession);
  set_config("", 1);
  expect_error_page_of(list(), "Vali", "Falta configurar usuario", "Kq");
  // A missing web configuration is answered as any file failure and not made.
  remove_file(kUsunet);
  expect_error_page_of(list(), "35", "D:/WEB/MAIN-NOVAL/DATOS/KQ-ARCHUSU.DAT", "tariff-table-entries");
  EXPECT_TRUE(records_of(kUsunet, rec::ARCHIVO_USUNET).empty());
}

// ---- procedure-code-list ------------------------------------------------------------

class ProcedureCodeList : public DemoTest {
 protected:
  // The operator is the fourth item and the service group the fifth. The session has a parameter
  // of its own because the operator named here and the session's are separate things, which the
  // privileged tests below rely on.
  static Response list(std::string_view op = "ADMI", std::string_view group = "", Fields extra = {},
                       const std::string& session = kSession) {
    Fields f{{"datosh", datosh({session, kCompany, "\\CONTROL\\", op, group})}};
    for (auto& e : extra) f.push_back(e);
    return post("procedure-code-list", f);
  }
  static std::vector<std::string> codes(const Response& r) { return list_codes(r, "CODIGOS", "LLAVE"); }
  // Both procedures sort behind the five of the demo, so the positions of the demo's own lines do
  // not move. One description starts with "*", the other has it in the middle: only the first may
  // disappear from the list.
  void SetUp() override {
    DemoTest::SetUp();
    put_record(kCups, rec::ARCHIVO_CUPS, procedure("990101", "*RESERVADO DE AUDITORIA"));
    put_record(kCups, rec::ARCHIVO_CUPS, procedure("990201", "AUDITORIA * DE CUENTAS"));
  }
};

// Nine lines are the opening, six procedures, the blank closing element and "]}". The seventh
// procedure on file, 990101, is the hidden one.
TEST_F(ProcedureCodeList, TheWholeCatalogueInCodeOrder) {
  Response r = list();
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 9u) << r.body;
  EXPECT_EQ(lines[0], "{\"CODIGOS\":[");
  EXPECT_EQ(lines[5], "{\"LLAVE\":\"902210      \",\"DESCRIP\":\"" + fit("HEMOGRAMA IV", 80) +
                          "\",\"GRUPO\":  \"90\",\"DIAG\":   \"N\",\"TIPO\":\"2\",\"DIV2\":\"01\",\"DIV\": \"03\","
                          "\"CTACONTAB1\":  \"41250400050 \",\"CTACONTAB2\":  \"43120400050 \","
                          "\"CTACONTAB3\":  \"48050400050 \",\"ESPEC\":\"S\",\"SEXO\": \" \"},");
  EXPECT_EQ(lines[5].size(), 296u);
  // The closing element is blank, also after a listed procedure.
  EXPECT_EQ(lines[7].substr(0, 22), "{\"LLAVE\":\"" + std::string(12, ' '));
  EXPECT_EQ(lines[7].substr(269), "\",\"ESPEC\":\" \",\"SEXO\": \" \"}");
  EXPECT_EQ(lines[8], "]}");
  // 990101 is hidden; a "*" elsewhere in a description hides nothing.
  EXPECT_EQ(codes(r), (std::vector<std::string>{"871121", "881201", "890201", "890301", "902210", "990201"}));
  json j = parse(r)["CODIGOS"];
  // "ESPEC" tells whether the specialty file has an entry for the procedure. An absent entry is an
  // ordinary "N", whereas a missing specialty file is an error, as MissingFilesAndTheFrame checks.
  EXPECT_EQ(s(j[1]["ESPEC"]), "N");  // 881201 has no specialty entry
  EXPECT_EQ(s(j[0]["ESPEC"]), "S");
  EXPECT_EQ(s(j[5]["SEXO"]), "F");
  EXPECT_EQ(s(j[5]["TIPO"]), "4");
  EXPECT_EQ(s(j[5]["CTACONTAB1"]), "41259500001 ");
}

// The group is the first two characters of the procedure code, compared in full: "89" finds 890201
// and 890301, while "8" does not act as a prefix and finds nothing. Two NUL bytes count as no
// group.
TEST_F(ProcedureCodeList, OneServiceGroup) {
  EXPECT_EQ(codes(list("ADMI", "89")), (std::vector<std::string>{"890201", "890301"}));
  EXPECT_EQ(codes(list("ADMI", std::string("\0\0", 2))).size(), 6u);
  for (std::string_view g : {"8", "77"}) {
    Response r = list("ADMI", g);
    std::vector<std::string> lines = lines_of(r.body);
    ASSERT_EQ(lines.size(), 3u) << g;
    EXPECT_EQ(lines[2], "]}");
    EXPECT_EQ(parse(r)["CODIGOS"].size(), 1u);
  }
  write_records(kCups, rec::ARCHIVO_CUPS, {});
  EXPECT_EQ(lines_of(list().body).size(), 3u);
}

// "cup" wins over the group "77", which has no procedures, and its value ends at the first "|". A
// hidden procedure gets the same page as one that does not exist, so the answer does not reveal
// that it is on file.
TEST_F(ProcedureCodeList, OneProcedureByTheFieldCup) {
  Response r = list("ADMI", "77", {{"cup", "890301|Y MAS"}});
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u) << r.body;
  EXPECT_EQ(lines[0].size(), 295u);
  EXPECT_EQ(s(parse(r)["LLAVE"]), fit("890301", 12));
  EXPECT_EQ(s(parse(r)["ESPEC"]), "N");
  // Not on file, empty, or hidden from this operator: "KQ-1" / "01".
  for (const char* cup : {"123456", "", "|890301", "990101"})
    expect_error_page_of(list("ADMI", "", {{"cup", cup}}), "KQ-1", "01", "procedure-code-list", cup);
  EXPECT_EQ(s(parse(list("ADMI", "", {{"cup", "990201"}}))["LLAVE"]), fit("990201", 12));
}

TEST_F(ProcedureCodeList, StoredQuotesAndControlBytes) {
  // "\x01" and "2" are separate literals because joined they would be the one escape \x012. The
  // new code 880001 sorts before 881201, the other procedure of group 88, and is therefore element
  // 0.
  put_record(kCups, rec::ARCHIVO_CUPS, procedure("880001", "ECO \"DOPPLER\"\\A\0B"s, "0\"", "\x01" "2"));
  Response r = list("ADMI", "88");
  json j = parse(r)["CODIGOS"][0];
  EXPECT_EQ(s(j["LLAVE"]), fit("880001", 12));
  EXPECT_EQ(s(j["DESCRIP"]), fit("ECO  DOPPLER /A B", 80));
  EXPECT_EQ(s(j["DIV"]), "0 ");
  EXPECT_EQ(s(j["DIV2"]), " 2");
  // Each unwanted byte is replaced by one character and none is removed, so the line keeps its 296
  // characters whatever is stored.
  EXPECT_EQ(lines_of(r.body)[1].size(), 296u);
}

// The specialty file goes first and the catalogue second. With both missing the page names the
// catalogue, so it is the one reported first. The double slash before PROG belongs to the expected
// name of the specialty file.
TEST_F(ProcedureCodeList, MissingFilesAndTheFrame) {
  remove_file(kEspec);
  expect_error_page_of(list(), "35", "//DEMO/DATOS//PROG/DATOS/KQ-ESP-CUP.DAT", "procedure-code-list");
  remove_file(kCups);
  for (Fields f : {Fields{}, Fields{{"cup", "890201"}}})
    expect_error_page_of(list("ADMI", "", f), "35", "//DEMO/DATOS/PROG/DATOS/KQ-ARCHCUPS.DAT", "procedure-code-list");

  copy_demo(host().root());
  remove_file(kCompanyRecord);  // not read by this endpoint
  // copy_demo() has also taken away the two procedures added in SetUp(), which leaves the demo's
  // five.
  EXPECT_EQ(codes(list()).size(), 5u);
  expect_error_page_of(list("ADMI", "", {}, kUnknownSession), "KQ-2", "UM", kUnknownSession);
  set_config("DEMO", 0);
  expect_error_page_of(list(), "KQ-2", "Falta configurar usuarios", "procedure-code-list");
  set_config("", 1);
  expect_error_page_of(list(), "KQ-2", "Falta configurar usuarios", "procedure-code-list");
  remove_file(kUsunet);
  expect_error_page_of(list(), "KQ-2", "Falta configurar usuarios", "procedure-code-list");
  // The failed request has made the configuration file anew with one record. The tariff table
  // endpoint behaves differently and leaves the file absent.
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
}

// The privileged operators ADMI and JEFE: each sees the hidden procedures in
// a session of its own.
class ProcedureListsPrivileged : public DemoTest {
 public:
  // Hides the suite set-up of the base class, so that the server for these tests starts with both
  // operators in its settings.
  static void SetUpTestSuite() { start_demo({.settings = {{"privileged-operators", "ADMI, JEFE"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    add_chief_session();
    put_record(kCups, rec::ARCHIVO_CUPS, procedure("990101", "*RESERVADO DE AUDITORIA"));
  }
  // Counts the procedures in a list without the blank closing element. The operator is the fourth
  // item for one module and the sixth for the other, behind the search switch and the text, and
  // the switch is "1" only when there is a text. If the answer lacked its array the count would be
  // 0 - 1, which wraps to a huge size_t and fails the comparison.
  static size_t listed(const std::string& module, std::string_view op, const std::string& session = kSession,
                       std::string_view search = "") {
    std::string d = module == "procedure-code-list" ? datosh({session, kCompany, "\\CONTROL\\", op})
                                                    : datosh({session, kCompany, "\\CONTROL\\", search.empty() ? "" : "1",
                                                              search, op});
    Response r = call(module, d);
    json j = parse(r);
    return j[module == "procedure-code-list" ? "CODIGOS" : "CUPS"].size() - 1;
  }
};

// A hidden procedure is listed when the operator sent is privileged and is also the one of the
// session. The demo has five procedures and SetUp() adds the hidden one, so 6 means shown and 5
// means withheld. JEFE in ADMI's session gets 5 although both names are privileged.
TEST_F(ProcedureListsPrivileged, OnlyThePrivilegedOperatorOfTheSessionSeesHiddenProcedures) {
  for (std::string module : {"procedure-code-list", "procedure-group-list"}) {
    EXPECT_EQ(listed(module, "ADMI"), 6u) << module;
    EXPECT_EQ(listed(module, "JEFE"), 5u) << module;  // privileged, but the session is ADMI's
    EXPECT_EQ(listed(module, "JEFE", kChiefSession), 6u) << module;
    EXPECT_EQ(listed(module, "ADMI", kChiefSession), 5u) << module;
    EXPECT_EQ(listed(module, ""), 5u) << module;
  }
  // Also when the hidden procedure matches the search.
  EXPECT_EQ(listed("procedure-group-list", "ADMI", kSession, "RESERVADO"), 1u);
  EXPECT_EQ(listed("procedure-group-list", "JEFE", kSession, "RESERVADO"), 0u);

  Response r = call("procedure-code-list", datosh({kSession, kCompany, "\\CONTROL\\", "ADMI"}));
  // 990101 has the highest code and is therefore the sixth element. A privileged operator receives
  // the description with its "*".
  EXPECT_EQ(s(parse(r)["CODIGOS"][5]["DESCRIP"]), fit("*RESERVADO DE AUDITORIA", 80));
  Response one = post("procedure-code-list",
                      {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "ADMI"})}, {"cup", "990101"}});
  EXPECT_EQ(s(parse(one)["DESCRIP"]), fit("*RESERVADO DE AUDITORIA", 80));
  Response refused = post("procedure-code-list",
                          {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "JEFE"})}, {"cup", "990101"}});
  expect_error_page_of(refused, "KQ-1", "01", "procedure-code-list");
}

// ---- procedure-group-list -----------------------------------------------------------

class ProcedureGroupList : public DemoTest {
 protected:
  // The fourth item switches the search on, the fifth is the text and the sixth the operator, so
  // the operator stands two places further back than in the procedure-code-list request.
  static Response list(std::string_view search = "", std::string_view text = "", std::string_view op = "ADMI") {
    return call("procedure-group-list", datosh({kSession, kCompany, "\\CONTROL\\", search, text, op}));
  }
  static std::vector<std::string> codes(const Response& r) { return list_codes(r, "CUPS", "LLAVE"); }
  // 930101 gives the tests stored quotes and a group of its own; 990101 must stay out of the
  // results, because no privileged operators are set up for this class.
  void SetUp() override {
    DemoTest::SetUp();
    put_record(kCups, rec::ARCHIVO_CUPS, procedure("930101", "TERAPIA \"FISICA\" INTEGRAL"));
    put_record(kCups, rec::ARCHIVO_CUPS, procedure("990101", "*RESERVADO DE AUDITORIA"));
  }
};

// Unlike the other lists, this one closes on the line of its blank element. That line is 226
// characters of object and three of " ]}", 229 in all, and the answer has eight lines for six
// procedures instead of nine.
TEST_F(ProcedureGroupList, TheCatalogueWithTheGroupNames) {
  Response r = list();
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 8u) << r.body;
  EXPECT_EQ(lines[0], "{\"CUPS\":[");
  EXPECT_EQ(lines[1], "{\"LLAVE\":\"871121      \",\"DESCRIP\":\"" + fit("RADIOGRAFIA DE TORAX PA O AP Y LATERAL", 80) +
                          "\",\"GRUPO\":  \"87\",\"NOM_GRUPO\":\"" + fit("RADIOLOGIA E IMAGENES", 30) +
                          "\",\"DIAG\":   \"N\",\"TIPO\":\"3\",\"DIV2\":\"  \",\"DIV\": \"01\"},");
  EXPECT_EQ(lines[1].size(), 227u);
  // The closing element and "]}" on one line.
  EXPECT_EQ(lines[7].size(), 229u);
  EXPECT_EQ(lines[7].substr(0, 22), "{\"LLAVE\":\"" + std::string(12, ' '));
  EXPECT_EQ(lines[7].substr(212), "\",\"DIV\": \"  \"} ]}");
  EXPECT_EQ(codes(r), (std::vector<std::string>{"871121", "881201", "890201", "890301", "902210", "930101"}));
  json j = parse(r)["CUPS"];
  // A group without a record does not drop the procedure or fail the request; the name is replaced
  // by a fixed text.
  EXPECT_EQ(s(j[1]["NOM_GRUPO"]), fit("NO EXISTE GRUPO", 30));  // group 88 has no record
  EXPECT_EQ(s(j[2]["NOM_GRUPO"]), fit("CONSULTAS", 30));
  EXPECT_EQ(s(j[3]["NOM_GRUPO"]), fit("CONSULTAS", 30));
  EXPECT_EQ(s(j[5]["DESCRIP"]), fit("TERAPIA  FISICA  INTEGRAL", 80));
  EXPECT_EQ(s(j[5]["GRUPO"]), "93");
  EXPECT_EQ(s(j[5]["DIAG"]), "S");

  write_records(kCups, rec::ARCHIVO_CUPS, {});
  std::vector<std::string> empty = lines_of(list().body);
  ASSERT_EQ(empty.size(), 2u);
  EXPECT_EQ(empty[1].substr(226), " ]}");
}

// The search is on for the switch "1" exactly; "0", an empty switch and "11" return the full list
// whatever the text. Upper and lower case are distinct. The text is matched against the stored
// description, so quotes are found although the answer shows blanks in their place.
TEST_F(ProcedureGroupList, TheDescriptionSearch) {
  struct Case {
    const char* search;
    const char* text;
    std::vector<std::string> codes;
  };
  const std::vector<std::string> all{"871121", "881201", "890201", "890301", "902210", "930101"};
  for (const Case& c : {Case{"1", "CONSULTA", {"890201", "890301"}},
                        Case{"1", "consulta", {}},
                        Case{"1", "DE TORAX", {"871121"}},
                        Case{"1", "IV", {"902210"}},  // "IV" and a blank
                        Case{"1", "AB", {}},
                        Case{"1", "MEDICINAGENERAL", {}},  // cut to ten characters: "MEDICINAGE"
                        Case{"1", "\"FISICA\"", {"930101"}},  // searched as stored
                        Case{"1", "", {"871121", "881201", "890201", "890301", "902210", "930101"}},
                        Case{"0", "CONSULTA", all},
                        Case{"", "CONSULTA", all},
                        Case{"11", "CONSULTA", all}}) {
    EXPECT_EQ(codes(list(c.search, c.text)), c.codes) << c.search << " " << c.text;
  }
  // A blank search text searches three blanks: a description of 80
  // characters without three blanks in a row is not found.
  put_record(kCups, rec::ARCHIVO_CUPS, procedure("950101", std::string(80, 'X')));
  EXPECT_EQ(codes(list("1", "")).size(), 6u);
  EXPECT_EQ(codes(list()).size(), 7u);
}

// Files are removed in the reverse of the order in which they are reported: with all three gone
// the page names the catalogue, with the other two the specialty file. For the group file the page
// has the program name before the file name.
TEST_F(ProcedureGroupList, MissingFilesAndTheFrame) {
  remove_file(kGroups);
  expect_error_page_of(list(), "35", "procedure-group-list", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPOSER.DAT");
  remove_file(kEspec);
  expect_error_page_of(list(), "35", "//DEMO/DATOS//PROG/DATOS/KQ-ESP-CUP.DAT", "procedure-group-list");
  remove_file(kCups);
  expect_error_page_of(list(), "35", "//DEMO/DATOS/PROG/DATOS/KQ-ARCHCUPS.DAT", "procedure-group-list");
  copy_demo(host().root());
  // Here the company record is required, while procedure-code-list answers without it.
  remove_file(kCompanyRecord);
  expect_error_page_of(list(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT", "procedure-group-list");
  copy_demo(host().root());
  set_config("DEMO", 0);
  expect_error_page_of(list(), "KQ-2", "Falta configurar usuarios", "procedure-group-list");
}

// ---- tariff-list --------------------------------------------------------------------

class TariffList : public DemoTest {
 protected:
  static Response list() { return call("tariff-list", datosh({kSession, kCompany, "01", "XX", "ABCD"})); }
};

// Seventeen lines are the opening, two agreements of seven lines, one heading and six tables, the
// heading of the blank closing agreement and the last line. Unused table places are sent as blank
// elements, so a real agreement has six tables whatever it uses.
TEST_F(TariffList, EveryAgreementWithItsSixTables) {
  Response r = list();
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 17u) << r.body;
  EXPECT_EQ(lines[0], "{\"TARIFAS\":[");
  EXPECT_EQ(lines[1], "{\"COD\":\"01\",\"DESCRIP\":\"" + fit("CONVENIO ISS MAS 30", 25) +
                          "\",\"PORC_PO\":\" 10.00\",\"PORC_NP\":\"      \",\"PORC_MO\":\"      \",\"PORC_MQ\":\"      \","
                          "\"SAL_MIN\":\"908526.00\",\"BASE_MED\":\"1\",\"HN_QUIR\":\"         \",\"TABLA\":[");
  EXPECT_EQ(lines[1].size(), 194u);
  EXPECT_EQ(lines[2], "{\"COD_TABLA\":\"01\",\"PORC_TABLA\":\" 30.00\"},");  // and two blanks, not sent
  EXPECT_EQ(lines[3], "{\"COD_TABLA\":\"  \",\"PORC_TABLA\":\"      \"},");
  EXPECT_EQ(lines[7], "{\"COD_TABLA\":\"  \",\"PORC_TABLA\":\"      \"}]},");
  EXPECT_EQ(lines[7].size(), 43u);
  EXPECT_EQ(lines[15], "{\"COD\":\"  \",\"DESCRIP\":\"" + std::string(25, ' ') +
                           "\",\"PORC_PO\":\"      \",\"PORC_NP\":\"      \",\"PORC_MO\":\"      \",\"PORC_MQ\":\"      \","
                           "\"SAL_MIN\":\"         \",\"BASE_MED\":\" \",\"HN_QUIR\":\"         \",\"TABLA\":[");
  // Closes in one go the table array of the blank agreement, that agreement, the outer array and
  // the object. The blank agreement has no table elements, unlike a real one with unused places.
  EXPECT_EQ(lines[16], "]}]}");
  json j = parse(r)["TARIFAS"];
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[1]["TABLA"].size(), 6u);
  EXPECT_EQ(s(j[1]["TABLA"][0]["COD_TABLA"]), "02");
  EXPECT_TRUE(j[2]["TABLA"].empty());

  write_records(kTarifas, rec::ARCHIVO_TARIFAS, {});
  Response e = list();
  EXPECT_EQ(lines_of(e.body).size(), 3u);
  EXPECT_EQ(parse(e)["TARIFAS"].size(), 1u);
}

// Stores one agreement with a different case in each number field. Its code "07" sorts behind the
// demo's two agreements, so it is element 2 of the list.
TEST_F(TariffList, TheNumberEdits) {
  namespace t = rec::tarifas;
  Record r(rec::ARCHIVO_TARIFAS);
  r.initialize();
  r.put(t::COD, "07");
  // Twenty-four letters and a NUL fill the 25 characters of the field; the length is given so that
  // the NUL is stored, and it must come out as a blank.
  r.put(t::DESCRIP, std::string("DESCRIPCION DE 25 LETRAS\0", 25));
  r.put(t::PORC_PO, "01250");
  r.put(t::PORC_NP, "10000");
  r.put(t::PORC_MO, "00005");
  r.put(t::PORC_MQ, "0030P");  // -3.00
  r.put(t::SAL_MIN, "00025075");
  // The fee is stored with two decimals and shown in whole units without rounding: 00000012345 is
  // 123.45 and gives "123".
  r.put(t::FEE(t::kRows, 0), "00000012345");
  for (int n = 1; n <= 6; ++n) {
    r.put(t::CODTABTAR(n), "T" + std::to_string(n));
    // The percentage has two decimals, so n = 6 stores 66.66. Distinct values per place would
    // expose a mixed-up or repeated table.
    r.set(t::PORCTABTAR(n), Decimal(n * 1111, 2));
  }
  put_record(kTarifas, rec::ARCHIVO_TARIFAS, r.bytes());
  json a = parse(list())["TARIFAS"][2];
  EXPECT_EQ(s(a["COD"]), "07");
  EXPECT_EQ(s(a["DESCRIP"]), "DESCRIPCION DE 25 LETRAS ");
  EXPECT_EQ(s(a["PORC_PO"]), " 12.50");
  EXPECT_EQ(s(a["PORC_NP"]), "100.00");
  EXPECT_EQ(s(a["PORC_MO"]), "   .05");
  EXPECT_EQ(s(a["PORC_MQ"]), "  3.00");
  EXPECT_EQ(s(a["SAL_MIN"]), "   250.75");
  EXPECT_EQ(s(a["HN_QUIR"]), "      123");
  EXPECT_EQ(s(a["TABLA"][5]["COD_TABLA"]), "T6");
  EXPECT_EQ(s(a["TABLA"][5]["PORC_TABLA"]), " 66.66");

  // The two ends of the fee: 0.50 loses its decimals and leaves nothing to show, so the field is
  // blank, and 999999999.99 is cut to nine nines instead of being rounded up to a tenth digit. The
  // record keeps its key, so element 2 is still the one to read.
  for (auto [fee, shown] : {std::pair{"00000000050", "         "}, std::pair{"99999999999", "999999999"}}) {
    r.put(t::FEE(t::kRows, 0), fee);
    put_record(kTarifas, rec::ARCHIVO_TARIFAS, r.bytes());
    EXPECT_EQ(s(parse(list())["TARIFAS"][2]["HN_QUIR"]), shown) << fee;
  }
}

TEST_F(TariffList, MissingFileAndTheFrame) {
  remove_file(kTarifas);
  expect_error_page_of(list(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHTAR.DAT", "tariff-list-01");
  // A name that does not fit in its 70 characters lacks the file's own name.
  std::string company(30, 'C');
  Record u(rec::ARCHIVO_USUNET);
  // Starts from the stored configuration record, so that the server name is the one thing that
  // differs from the demo.
  u.assign(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0));
  u.put(rec::usunet::SERVIDOR, "SERVIDOR-DE-DATOS/D1");
  put_record(kUsunet, rec::ARCHIVO_USUNET, u.bytes());
  // "//", the 20 characters of the server, "/" and the 30 of the company make 53. "/CONTROL/"
  // brings that to 62 and the 14 of KQ-ARCHTAR.DAT to 76, six more than fit.
  expect_error_page_of(call("tariff-list", datosh({kSession, company})), "35", "//SERVIDOR-DE-DATOS/D1/" + company,
               "tariff-list-01");

  copy_demo(host().root());
  expect_error_page_of(call("tariff-list", datosh({kUnknownSession, kCompany})), "KQ-2", "UM", kUnknownSession);
  // A web configuration file without its record: the file description's name.
  expect_created_vali_frame([] { return list(); }, "tariff-list-01");
}

// ---- hospital-service-list ----------------------------------------------------------

class HospitalServiceList : public DemoTest {
 protected:
  // The tail is appended as raw text behind session and company, so a test can send items of any
  // number and form, or an empty one.
  static Response list(std::string_view tail = "01|05|ABCD") {
    return call("hospital-service-list", std::string(datosh({kSession, kCompany})) + "|" + std::string(tail));
  }
};

TEST_F(HospitalServiceList, EveryServiceInCodeOrder) {
  Response r = list();
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 6u) << r.body;
  EXPECT_EQ(lines[0], "{\"SERVICIO\":[");
  EXPECT_EQ(lines[1], "{\"ID\":\"01\",\"DESCRIPCION\":\"" + fit("URGENCIAS ADULTOS", 25) + "\"},");
  EXPECT_EQ(lines[1].size(), 54u);
  EXPECT_EQ(lines[3], "{\"ID\":\"05\",\"DESCRIPCION\":\"" + fit("SALAS DE CIRUGIA", 25) + "\"},");
  // A blank closing element, not the last service again.
  EXPECT_EQ(lines[4], "{\"ID\":\"  \",\"DESCRIPCION\":\"" + std::string(25, ' ') + "\"}");
  EXPECT_EQ(lines[5], "]}");
  EXPECT_EQ(parse(r)["SERVICIO"].size(), 4u);
  // Items behind the company directory change nothing.
  for (std::string_view tail : {"", "XX|ZZ|????", "\\CONTROL\\|1234567|"}) EXPECT_EQ(list(tail).body, r.body) << tail;

  // Written as raw bytes, the two characters of the code followed by the description. "03" sorts
  // before "05" and takes element 2, and the one text covers quotes, both Latin-1 letters, a
  // backslash and a NUL.
  put_record(kServices, rec::ARCHIVO_SERV_HOSP, "03SALA \"A\" \xD1\xF1\\\0X"s);
  json j = parse(list())["SERVICIO"];
  EXPECT_EQ(s(j[2]["ID"]), "03");
  EXPECT_EQ(s(j[2]["DESCRIPCION"]), latin1_to_utf8(fit("SALA  A  \xA5\xA4/ X", 25)));

  write_records(kServices, rec::ARCHIVO_SERV_HOSP, {});
  std::vector<std::string> empty = lines_of(list().body);
  ASSERT_EQ(empty.size(), 3u);
  EXPECT_EQ(empty[1], lines[4]);
}

// A configuration without a server and an absent configuration file both give the "Vali" page, but
// the second also leaves a new file with one record. The failed read of the services, by contrast,
// creates nothing.
TEST_F(HospitalServiceList, MissingFileAndTheFrame) {
  remove_file(kServices);
  expect_error_page_of(list(), "35", "//DEMO/DATOS/PROG/DATOS/KQ-SERVHOS.DAT", "hospital-service-list");
  EXPECT_FALSE(files::file_exists(kServices));
  copy_demo(host().root());
  set_config("", 1);
  expect_error_page_of(list(), "Vali", "Falta configurar usuario", "Kq");
  remove_file(kUsunet);
  expect_error_page_of(list(), "Vali", "Falta configurar usuarios", "Kq");
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
}

// ---- service-group-lookup -----------------------------------------------------------

std::string group(std::string_view code, std::string_view name, std::string_view clinic = "050",
                  std::string_view third = "010", std::string_view account = "2815") {
  // The shares are three characters of text and can therefore hold values that are not plain
  // numbers; the tests use "1 2" with an inner blank and "01U" with a sign on the last digit.
  Record r(rec::ARCHIVO_GR_SER);
  r.put(rec::gr_ser::CODIGO, code);
  r.put(rec::gr_ser::DESCRIPCION, name);
  r.put(rec::gr_ser::PORCENTAJE, clinic);
  r.put(rec::gr_ser::PORCENTAJE_OTR, third);
  r.put(rec::gr_ser::CUENTA_OTR, account);
  return std::string(r.bytes());
}

class ServiceGroupLookup : public DemoTest {
 protected:
  // An empty d means the usual session and company, so a test passes its own "datosh" only to
  // change those.
  static Response lookup(Fields extra = {}, std::string_view d = "") {
    Fields f{{"datosh", d.empty() ? datosh({kSession, kCompany, "01", "ABCD"}) : std::string(d)}};
    for (auto& e : extra) f.push_back(e);
    return post("service-group-lookup", f);
  }
};

// Seven lines are the opening, four groups, the blank closing element and "]}". The groups with a
// blank code and with a code of NUL bytes are on file but not listed.
TEST_F(ServiceGroupLookup, EveryGroupInCodeOrder) {
  put_record(kGroups, rec::ARCHIVO_GR_SER, group("  ", "SIN CODIGO"));
  put_record(kGroups, rec::ARCHIVO_GR_SER, group(std::string("\0\0", 2), "CODIGO DE CEROS"));
  put_record(kGroups, rec::ARCHIVO_GR_SER, group("95", "TERAPIAS * Y *", "1 2", "01U"));
  Response r = lookup();
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 7u) << r.body;
  EXPECT_EQ(lines[0], "{\"CODIGOS\":[");
  EXPECT_EQ(lines[3], "{\"COD\":\"90\",\"DESCRIP\":\"" + fit("LABORATORIO CLINICO", 30) +
                          "\",\"INGR_CLIN\":\"070\",\"INGR_TERC\":\"   125\",\"COD_CONTAB\":\"28150502   \"},");
  EXPECT_EQ(lines[3].size(), 122u);
  // The share's sign is dropped, a "*" of the name goes out as "x".
  EXPECT_EQ(lines[4], "{\"COD\":\"95\",\"DESCRIP\":\"" + fit("TERAPIAS x Y x", 30) +
                          "\",\"INGR_CLIN\":\"1 2\",\"INGR_TERC\":\"   015\",\"COD_CONTAB\":\"2815       \"},");
  // In the closing element the third party's share is "   000" and not blank like the fields
  // around it.
  EXPECT_EQ(lines[5], "{\"COD\":\"  \",\"DESCRIP\":\"" + std::string(30, ' ') +
                          "\",\"INGR_CLIN\":\"   \",\"INGR_TERC\":\"   000\",\"COD_CONTAB\":\"" + std::string(11, ' ') + "\"}");
  EXPECT_EQ(lines[6], "]}");
  json j = parse(r)["CODIGOS"];
  ASSERT_EQ(j.size(), 5u);
  EXPECT_EQ(s(j[0]["COD"]), "87");

  write_records(kGroups, rec::ARCHIVO_GR_SER, {});
  std::vector<std::string> empty = lines_of(lookup().body);
  ASSERT_EQ(empty.size(), 3u);
  EXPECT_EQ(empty[1], lines[5]);
}

// The code is what stands before the first "|", brought to two characters: "5" is padded to "5 "
// and "958" is cut to "95".
TEST_F(ServiceGroupLookup, OneGroupByTheFieldGrupo) {
  put_record(kGroups, rec::ARCHIVO_GR_SER, group("95", "TERAPIAS * Y *"));
  put_record(kGroups, rec::ARCHIVO_GR_SER, group("5 ", "GRUPO CINCO"));
  for (auto [value, code] : {std::pair{"95|Y MAS", "95"}, std::pair{"5", "5 "}, std::pair{"958", "95"}}) {
    Response r = lookup({{"grupo", value}});
    std::vector<std::string> lines = lines_of(r.body);
    ASSERT_EQ(lines.size(), 1u) << value;
    EXPECT_EQ(lines[0].size(), 121u);
    EXPECT_EQ(s(parse(r)["COD"]), code);
  }
  // The list would show "TERAPIAS x Y x" for this group; the replacement of "*" is not made in the
  // single answer.
  EXPECT_EQ(s(parse(lookup({{"grupo", "95"}}))["DESCRIP"]), fit("TERAPIAS * Y *", 30));  // as stored
  for (const char* value : {"", "77", "|95"})
    expect_error_page_of(lookup({{"grupo", value}}), "KQ-1", "01", "service-group-lookup", value);
}

TEST_F(ServiceGroupLookup, MissingFileAndTheFrame) {
  remove_file(kGroups);
  for (Fields f : {Fields{}, Fields{{"grupo", "90"}}})
    expect_error_page_of(lookup(f), "35", "service-group-lookup", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPOSER.DAT");
  copy_demo(host().root());
  expect_error_page_of(lookup({}, datosh({kUnknownSession, kCompany})), "KQ-2", "UM", kUnknownSession);
  // The records are kept so that the file can be emptied and then restored for the later steps. An
  // existing but empty configuration is the read failure "10", unlike the absent file at the end
  // of the test, which is made anew with one record and answered with the "Vali" page.
  std::vector<std::string> config = records_of(kUsunet, rec::ARCHIVO_USUNET);
  write_records(kUsunet, rec::ARCHIVO_USUNET, {});
  expect_error_page_of(lookup(), "10", "ARCHIVO-USUNET", "service-group-lookup");
  write_records(kUsunet, rec::ARCHIVO_USUNET, config);
  set_config("", 1);
  expect_error_page_of(lookup(), "KQ-1", "Falta configurar usuario", "service-group-lookup");
  set_config("DEMO", 0);
  expect_error_page_of(lookup(), "KQ-1", "Falta configurar usuario", "service-group-lookup");
  remove_file(kUsunet);
  expect_error_page_of(lookup(), "Vali", "Falta configurar usuario", "Kq");
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
}

}  // namespace
}  // namespace ips::test
