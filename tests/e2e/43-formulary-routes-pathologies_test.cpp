// The formulary, access-route and chronic-pathology lists over HTTP on the
// demo root: drug-formulary-list, access-route-list and
// chronic-pathology-list.  Every list is byte-compared, empty and full, and
// parsed as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-pos.h"
#include "records/archivo-usunet.h"
#include "records/archivo-via-acceso.h"
#include "records/patologias-cronicas.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace std::string_literals;

// Each of the three sections works alike: one helper builds a stored record, another builds the
// JSON object expected from it, and a fixture's list() posts the request. A test lays records in
// the demo root, calls the module and compares the answer's lines with the built strings, so the
// two helpers of a section must change together. The web configuration in kUsunet is shared by all
// three, and the Errors tests damage it step by step, each step building on the one before. That
// order matters, because set_user_item() needs the configuration record that a later step removes.
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";

json parse(const std::string& body) { return json::parse(latin1_to_utf8(body)); }

// Takes the first configuration record off the disk. at(0) throws when the file holds none, so
// this must run before a test removes kUsunet.
Record web_config() {
  Record u(rec::ARCHIVO_USUNET);
  u.assign(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0));
  return u;
}
// Changes the user item alone: the record is read first and written back, so the server item and
// the rest stay as the demo root has them.
void set_user_item(std::string_view user) {
  Record u = web_config();
  u.put(rec::usunet::USUARIO, user);
  put_record(kUsunet, rec::ARCHIVO_USUNET, u.bytes());
}

// ---- drug-formulary-list ---------------------------------------------------------

const std::string kFormulary = demo::Writer::data(rec::ARCHIVO_POS.default_name);

// The default order has an apostrophe where the default of entry_object() has a blank, so each
// test that leaves the order out also checks that the apostrophe of ORDEN is blanked.
std::string entry(std::string_view code, std::string_view description, std::string_view order = "ORD'EN 1") {
  namespace p = rec::pos;
  Record r(rec::ARCHIVO_POS);
  // Items not named below, such as the state answered as ESTADO, keep what initialize() gives
  // them.
  r.initialize();
  demo::put_values(r, {{p::CODIGO, code}, {p::DESCRIP, description}, {p::ORDEN, order}, {p::CANT_DOSIS, "1"},
                       {p::UNID_DOSIS, "TABLETA"}, {p::CADA_DOSIS, "8"}, {p::CANT_FREC, "3"}, {p::UNID_FREC, "DIAS"},
                       {p::VIA_DOSIS, "O"}, {p::ATC, "N02BE01"}, {p::UNIMED, "U"}, {p::UNSERV, "01"},
                       {p::CANT_DOSIF, "10"}, {p::TIPO, "A"}, {p::CANT_FREC_DOSISF, "02"}, {p::FREC, "D"},
                       {p::VIA, "O"}});
  return std::string(r.bytes());
}

// The object of an entry laid by entry(), without its separator.
std::string entry_object(std::string_view code, std::string_view description, std::string_view order = "ORD EN 1") {
  // NUMERO and TIPO_CUM are both cut from the code: "PO00000000001" gives TIPO_CUM "PO" and NUMERO
  // "00000000001". The min() guards a code shorter than two characters, where substr() would
  // throw. VIA_DOSIS is expected blank although entry() stores "O" in it, while VIA does carry its
  // "O".
  return "{\"COD\":\"" + fit(code, 13) + "\",\"NUMERO\":\"" + fit(code.substr(std::min<size_t>(2, code.size())), 11) +
         "\",\"DESCRIP\":\"" + fit(description, 57) + "\",\"ESTADO\":\" \",\"ORDEN\":\"" + fit(order, 12) +
         "\",\"CANT_DOSIS\":\"1        \",\"UNID_DOSIS\":\"TABLETA      \",\"CADA_DOSIS\":\"8    \","
         "\"CANT_FREC\":\"3 \",\"UNID_FREC\":\"DIAS   \",\"VIA_DOSIS\":\"    \",\"CANT_DOSIF\":\"10      \","
         "\"TIPO\":\"A\",\"TIPO_CUM\":\"" + fit(code.substr(0, std::min<size_t>(2, code.size())), 2) +
         "\",\"CANT_FREC_DOSISF\":\"02\",\"FREC\":\"D\",\"VIA\":\"O\",\"UNSERV\":\"01\",\"UNIMED\":\"U\"}";
}

// Same keys, order and widths as entry_object() with blanks for values; a width changed in one has
// to change in the other.
const std::string kBlankEntry =
    "{\"COD\":\"" + std::string(13, ' ') + "\",\"NUMERO\":\"" + std::string(11, ' ') + "\",\"DESCRIP\":\"" +
    std::string(57, ' ') + "\",\"ESTADO\":\" \",\"ORDEN\":\"" + std::string(12, ' ') + "\",\"CANT_DOSIS\":\"" +
    std::string(9, ' ') + "\",\"UNID_DOSIS\":\"" + std::string(13, ' ') + "\",\"CADA_DOSIS\":\"     \","
    "\"CANT_FREC\":\"  \",\"UNID_FREC\":\"       \",\"VIA_DOSIS\":\"    \",\"CANT_DOSIF\":\"        \","
    "\"TIPO\":\" \",\"TIPO_CUM\":\"  \",\"CANT_FREC_DOSISF\":\"  \",\"FREC\":\" \",\"VIA\":\" \",\"UNSERV\":\"  \","
    "\"UNIMED\":\" \"}";

class DrugFormulary : public DemoTest {
 protected:
  // The session is a parameter so that Errors can send an unknown one through the same request.
  static Response list(const std::string& session = kSession) {
    return call("drug-formulary-list", datosh({session, kCompany, "\\CONTROL\\", "IGNORADO"}));
  }
  static void lay(const std::vector<std::string>& entries) { write_records(kFormulary, rec::ARCHIVO_POS, entries); }
};

// An entry is hidden when its description begins with a star: "*H" is left out, "C*D" is listed.
// The case with a hidden last entry matters most, since the closing must then fall on the last
// visible entry and not on the last one stored.
TEST_F(DrugFormulary, EachVisibleEntryOnceTheLastClosingTheList) {
  struct Case {
    const char* what;
    std::vector<std::string> entries;
    std::vector<std::string> listed;  // codes
  } cases[] = {
      {"three visible", {entry("PO00000000001", "A"), entry("PO00000000002", "B"), entry("PO00000000003", "C")},
       {"PO00000000001", "PO00000000002", "PO00000000003"}},
      {"a hidden last entry",
       {entry("PO00000000001", "A"), entry("PO00000000002", "B"), entry("PO00000000009", "*H")},
       {"PO00000000001", "PO00000000002"}},
      {"a hidden entry between",
       {entry("MQ00000000001", "A"), entry("MQ00000000002", "*H"), entry("NP00000000003", "C*D")},
       {"MQ00000000001", "NP00000000003"}},
  };
  for (const Case& c : cases) {
    lay(c.entries);
    Response r = list();
    std::vector<std::string> lines = lines_of(r.body);
    // One line for the opening and one for each listed entry. It is an ASSERT because the loop
    // below indexes the lines.
    ASSERT_EQ(lines.size(), c.listed.size() + 1) << c.what << r.body;
    EXPECT_EQ(lines[0], "{\"FARMACOS\":[");
    for (size_t i = 0; i < c.listed.size(); ++i) {
      const std::string& code = c.listed[i];
      std::string description;
      // The expected description is read back from the laid entry: the code fills bytes 0 to 12
      // and the description the 57 bytes from 13.
      for (const std::string& e : c.entries)
        if (e.compare(0, 13, code) == 0) description = e.substr(13, 57);
      // The last listed entry ends in " ]}" and the others in a comma, with no blank object after
      // them.
      const bool last = i + 1 == c.listed.size();
      EXPECT_EQ(lines[i + 1], entry_object(code, description) + (last ? " ]}" : ",")) << c.what << " " << i;
    }
    // The object takes 408 characters and its comma makes 409. This holds because each case lists
    // at least two entries; a first entry that also closed the list would measure 411.
    EXPECT_EQ(lines[1].size(), 409u);
    const json j = parse(r.body);
    ASSERT_EQ(j["FARMACOS"].size(), c.listed.size()) << c.what;
    for (size_t i = 0; i < c.listed.size(); ++i) EXPECT_EQ(j["FARMACOS"][i]["COD"], c.listed[i]) << c.what;
  }
}

TEST_F(DrugFormulary, WithoutAVisibleEntryOneBlankObject) {
  // A full list first: its values are not carried into the next request.
  lay({entry("PO00000000001", "A")});
  list();
  // An empty file and a file with hidden entries alone must give the same answer, a single blank
  // object that also closes the list.
  for (const std::vector<std::string>& entries :
       {std::vector<std::string>{}, {entry("PO00000000001", "*A"), entry("PO00000000002", "*B")}}) {
    lay(entries);
    Response r = list();
    EXPECT_EQ(lines_of(r.body), (std::vector<std::string>{"{\"FARMACOS\":[", kBlankEntry + " ]}"})) << r.body;
    EXPECT_EQ(parse(r.body)["FARMACOS"].size(), 1u);
  }
}

TEST_F(DrugFormulary, WhatTheValuesCarry) {
  // The NUL is added as a separate character: written inside the literal, "\0" followed by zeros
  // would be read as one octal escape. The code still fills its 13 bytes: six, the NUL and six
  // more.
  lay({entry("PO\\000"s + '\0' + "00000X", "ACETAMINOFEN \"FORTE\" 500 D'ALTA \xA4\xA5 \xC3\xA1", "A'B'C")});
  Response r = list();
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 2u);
  // Backslash "/", NUL blank, quote blank, apostrophes of ORDEN blanks and
  // elsewhere kept, the accented letters in Latin-1 (the UTF-8 pair makes the
  // description one character shorter: the line moves left by one).
  std::string expected = entry_object("PO/000 00000X", "ACETAMINOFEN  FORTE  500 D'ALTA \xF1\xD1 \xE1", "A B C");
  // Finds the quote that ends DESCRIP. The character before it is a padding blank, and dropping
  // that one gives the line its shorter length without touching the text.
  const size_t at = expected.find("\",\"ESTADO\"");
  expected.erase(at - 1, 1);
  EXPECT_EQ(lines[1], expected + " ]}");
  EXPECT_EQ(parse(r.body)["FARMACOS"][0]["ORDEN"], fit("A B C", 12));
}

// Faults are added and not repaired, so the test also fixes the order of the checks: with the
// formulary already gone, a blank user item is answered before the missing file is.
TEST_F(DrugFormulary, Errors) {
  expect_error_page_of(list(kUnknownSession), "KQ-2", "UM", kUnknownSession);
  remove_file(kFormulary);
  expect_error_page_of(list(), "35", "//DEMO/DATOS/PROG/DATOS/KQ-FARMA.DAT", "drug-formulary-list");
  // Has to come before kUsunet is removed, as set_user_item() reads the record it changes.
  set_user_item("");
  expect_error_page_of(list(), "KQ-2", "Falta configurar usuario", "drug-formulary-list");
  remove_file(kUsunet);
  expect_error_page_of(list(), "KQ-2", "Falta configurar usuarios", "drug-formulary-list");
  EXPECT_TRUE(records_of(kUsunet, rec::ARCHIVO_USUNET).empty());  // not created
}

// ---- access-route-list -------------------------------------------------------------

const std::string kRoutes = demo::Writer::data(rec::ARCHIVO_VIA_ACCESO.default_name);

// The stored name has 30 bytes but the answer gives it 50, so route_object() expects at least 20
// trailing blanks.
std::string route(std::string_view code, std::string_view name) { return fit(code, 2) + fit(name, 30); }
std::string route_object(std::string_view code, std::string_view name) {
  return "{\"CODIGO\":\"" + fit(code, 2) + "\",\"NOMBRE\":\"" + fit(name, 50) + "\"}";
}

class AccessRoutes : public DemoTest {
 protected:
  static Response list(const std::string& session = kSession) {
    return call("access-route-list", datosh({session, kCompany, "\\CONTROL\\", "IGNORADO"}));
  }
};

// Reads the routes that come with the demo root, with nothing laid first. Six elements are five
// routes and the closing blank object, which puts "05" at index 4.
TEST_F(AccessRoutes, TheDemoRoutes) {
  const json j = parse(list().body);
  ASSERT_EQ(j["VIAS_ACCESO"].size(), 6u);
  EXPECT_EQ(j["VIAS_ACCESO"][0]["NOMBRE"], fit("ORAL", 50));
  EXPECT_EQ(j["VIAS_ACCESO"][4]["CODIGO"], "05");
}

TEST_F(AccessRoutes, EveryRouteInCodeOrderThenTheBlankObject) {
  write_records(kRoutes, rec::ARCHIVO_VIA_ACCESO, {});
  // With no routes the blank object still comes, and "]}" stands on a line of its own, unlike the
  // formulary list where it ends the last object.
  EXPECT_EQ(lines_of(list().body), (std::vector<std::string>{"{\"VIAS_ACCESO\":[", route_object("", ""), "]}"}));

  // Laid as 03, 01, 02, so the order of the answer can only come from the code. Two routes share
  // the name ORAL and both must be listed.
  for (const std::string& r : {route("03", "INTRAVENOSA"), route("01", "ORAL"), route("02", "ORAL")})
    put_record(kRoutes, rec::ARCHIVO_VIA_ACCESO, r);
  Response r = list();
  EXPECT_EQ(lines_of(r.body), (std::vector<std::string>{"{\"VIAS_ACCESO\":[", route_object("01", "ORAL") + ",",
                                                        route_object("02", "ORAL") + ",",
                                                        route_object("03", "INTRAVENOSA") + ",",
                                                        route_object("", ""), "]}"}));
  const json j = parse(r.body);
  ASSERT_EQ(j["VIAS_ACCESO"].size(), 4u);
  EXPECT_EQ(j["VIAS_ACCESO"][2]["NOMBRE"], fit("INTRAVENOSA", 50));
}

TEST_F(AccessRoutes, StoredNamesAndTheServerItem) {
  // The s suffix keeps the bytes after the NUL, which a plain literal would lose on conversion.
  // Quote and NUL become blanks, the backslash becomes "/" and the star stays.
  write_records(kRoutes, rec::ARCHIVO_VIA_ACCESO, {route("0\0"s, "SUB\"CUT\\ANEA*\0X"s)});
  Response r = list();
  EXPECT_EQ(lines_of(r.body)[1], route_object("0", "SUB CUT/ANEA* X") + ",");
  EXPECT_EQ(parse(r.body)["VIAS_ACCESO"][0]["NOMBRE"], fit("SUB CUT/ANEA* X", 50));

  // Every "/" of the server item becomes "\".
  Record u = web_config();
  u.put(rec::usunet::SERVIDOR, "DEMO/DATOS/RUTAS");
  put_record(kUsunet, rec::ARCHIVO_USUNET, u.bytes());
  // The first routes file holds just the code "0", so an answer with 07 shows that the path was
  // built from the changed server item.
  write_records("\\\\DEMO\\DATOS\\RUTAS\\PROG\\DATOS\\KQ-VIAS.DAT", rec::ARCHIVO_VIA_ACCESO, {route("07", "NASAL")});
  EXPECT_EQ(lines_of(list().body)[1], route_object("07", "NASAL") + ",");
}

// The routes file stays missing while the configuration is spoiled, so a configuration error must
// be answered ahead of the missing file. The blank user item is set while kUsunet still has its
// record.
TEST_F(AccessRoutes, Errors) {
  expect_error_page_of(list(kUnknownSession), "KQ-2", "UM", kUnknownSession);
  remove_file(kRoutes);
  expect_error_page_of(list(), "35", "//DEMO/DATOS/PROG/DATOS/KQ-VIAS.DAT", "access-route-list");
  set_user_item("");
  expect_error_page_of(list(), "KQ-2", "Falta configurar usuario", "access-route-list");
  // A missing web configuration is made with "." as its user item.
  remove_file(kUsunet);
  expect_error_page_of(list(), "KQ-2", "Falta configurar usuario", "access-route-list");
  std::vector<Record> made = records_in(kUsunet, rec::ARCHIVO_USUNET);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].get(rec::usunet::LLAVE), "0");
  // The "." made as user item is answered like a blank one, so the new file alone does not let the
  // next request through.
  EXPECT_EQ(made[0].get(rec::usunet::USUARIO), fit(".", 60));
}

// ---- chronic-pathology-list --------------------------------------------------------

const std::string kPathologies = demo::Writer::data(rec::PATOLOGIAS_CRONICAS.default_name);

// Stored and answered widths are equal here, 3 and 80, so no padding is added between record and
// object.
std::string pathology(std::string_view code, std::string_view description) {
  return fit(code, 3) + fit(description, 80);
}
std::string pathology_object(std::string_view code, std::string_view description) {
  return "{\"COD\":\"" + fit(code, 3) + "\",\"DESCRIP\":\"" + fit(description, 80) + "\"}";
}

class ChronicPathologies : public DemoTest {
 protected:
  static Response list(const std::string& session = kSession) {
    return call("chronic-pathology-list", datosh({session, "EMPRESA", "01", "XYZ"}));
  }
};

TEST_F(ChronicPathologies, EveryPathologyThenTheBlankObject) {
  write_records(kPathologies, rec::PATOLOGIAS_CRONICAS, {});
  EXPECT_EQ(lines_of(list().body),
            (std::vector<std::string>{"{\"PATOLOGIAS\":[", pathology_object("", ""), "]}"}));
  // Laid with 002 first, to show that the list follows the code and not the order of writing.
  write_records(kPathologies, rec::PATOLOGIAS_CRONICAS,
                {pathology("002", "DIABETES MELLITUS"), pathology("001", "HIPERTENSION ARTERIAL")});
  Response r = list();
  EXPECT_EQ(lines_of(r.body),
            (std::vector<std::string>{"{\"PATOLOGIAS\":[", pathology_object("001", "HIPERTENSION ARTERIAL") + ",",
                                      pathology_object("002", "DIABETES MELLITUS") + ",", pathology_object("", ""),
                                      "]}"}));
  // Two stored pathologies and the closing blank object.
  EXPECT_EQ(parse(r.body)["PATOLOGIAS"].size(), 3u);
}

TEST_F(ChronicPathologies, TheDescriptionCleaning) {
  write_records(kPathologies, rec::PATOLOGIAS_CRONICAS,
                {pathology("0\0" "1"s, "RI\xD1ON \"NI\xF1O\" \xE1\xE9 A\\B *C*\0D"s)});
  Response r = list();
  // The enyes go from D1 and F1 to A5 and A4, the opposite direction to the formulary list, while
  // E1 and E9 stay. Each change is one byte for one, so the width of 80 holds.
  const std::string answered = "RI\xA5ON  NI\xA4O  \xE1\xE9 A/B *C* D";
  EXPECT_EQ(lines_of(r.body)[1], pathology_object("0 1", answered) + ",");
  // parse() reads the body as Latin-1, so the expected bytes pass through the same conversion
  // before they are compared.
  EXPECT_EQ(parse(r.body)["PATOLOGIAS"][0]["DESCRIP"], latin1_to_utf8(fit(answered, 80)));
  // The stored record is not changed.
  EXPECT_EQ(records_of(kPathologies, rec::PATOLOGIAS_CRONICAS).at(0).substr(3, 6), "RI\xD1ON ");
}

// Configuration errors of this module carry "Vali" and "Kq" where the two lists above give "KQ-2"
// and the module's name. The missing pathology file is still answered with the module's name.
TEST_F(ChronicPathologies, Errors) {
  expect_error_page_of(list(kUnknownSession), "KQ-2", "UM", kUnknownSession);
  remove_file(kPathologies);
  expect_error_page_of(list(), "35", "//DEMO/DATOS/PROG/DATOS/KQ-CRONI.DAT", "chronic-pathology-list");
  set_user_item("");
  expect_error_page_of(list(), "Vali", "Falta configurar usuario", "Kq");
  // A missing web configuration is made (blank user item) and answered with
  // the plural text; the next request finds it blank.
  remove_file(kUsunet);
  expect_error_page_of(list(), "Vali", "Falta configurar usuarios", "Kq");
  ASSERT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
  expect_error_page_of(list(), "Vali", "Falta configurar usuario", "Kq");
}

}  // namespace
}  // namespace ips::test
