// The search popups over HTTP on the demo root: patient-search-popup,
// diagnosis-search-popup, procedure-search-popup, professional-search-popup
// and article-search-popup.  Each pages over more than 40 matches (page 0,
// page 1 and a short last page), keeps its stop and filter rules, and sends
// stored quotes, "\" and blank runs in the popups' line form; every answer
// is parsed as JSON.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-saldos.h"
#include "records/archivo-uso.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-invent.h"
#include "tests/e2e/catalogue_list_support.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;

// Fills the demo files with small sets of records, posts the form fields of a popup and checks
// which entries come back, in what order and in what text form. Popups holds the shared settings
// and the call; a derived fixture for each popup adds a search() with that popup's fields and a
// helper that reduces an answer to its codes. The answers go through list_of(), which checks the
// line form before parsing. The record builders take the few fields a rule depends on and leave
// the rest at their initial values.
const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
const std::string kDiagnoses = demo::Writer::data(rec::ARCHIVO_ENFERMEDAD.default_name);
const std::string kCups = demo::Writer::data(rec::ARCHIVO_CUPS.default_name);
const std::string kProfessionals = demo::Writer::company(rec::ARCHIVO_PROFESIONALES.default_name);
const std::string kArticles = demo::Writer::company(rec::MAESTRO_ARTICULOS.default_name);
const std::string kBalances = demo::Writer::company(rec::ARCHIVO_SALDOS.default_name);
const std::string kUses = demo::Writer::company(rec::ARCHIVO_USO.default_name);

// The list of a popup answer, the lines checked for the popups' form: the
// opener, three lines per entry ("{" first, ",{" after), "]}".
json list_of(const Response& r, const std::string& key) {
  std::vector<std::string> lines = lines_of(r.body);
  EXPECT_GE(lines.size(), 2u) << r.body.substr(0, 300);
  // Leaving here also protects the arithmetic below: with fewer than two lines, the unsigned size
  // - 2 would wrap round.
  if (lines.size() < 2) return json::array();
  EXPECT_EQ(rtrim(lines.front()), "{\"" + key + "\":[");
  EXPECT_EQ(rtrim(lines.back()), "]}");
  EXPECT_EQ((lines.size() - 2) % 3, 0u) << r.body.substr(0, 300);
  for (size_t i = 1; i + 1 < lines.size(); i += 3) {
    EXPECT_EQ(rtrim(lines[i]), i == 1 ? "{" : ",{") << i;
    EXPECT_EQ(rtrim(lines[i + 2]), "}") << i;
  }
  // The answer is Latin-1, while the JSON parser accepts UTF-8, so an accented letter would make
  // the parse throw without this step.
  json j = json::parse(latin1_to_utf8(r.body));
  return j[key];
}

class Popups : public DemoTest {
 public:
  // The fixed clock makes the ages predictable. The tax number names the company that may see
  // hidden articles, and FAR01 is the warehouse whose stock is shown when a search names none.
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240815103000"},
                             {"article-hidden-tax-number", "900000009"},
                             {"default-warehouse", "FAR01"}}});
  }

 protected:
  // Session, company and folder travel together in the "datosh" field; the popup's own fields
  // follow it. The folder is a parameter because the article popup can also read the stock of a
  // month folder.
  static Response popup(const std::string& module, const Fields& fields, std::string_view piece = "\\CONTROL\\") {
    Fields f{{"datosh", datosh({kSession, kCompany, piece})}};
    for (const auto& x : fields) f.push_back(x);
    return post(module, f);
  }
};

// Each popup answers the demo installation.
TEST_F(Popups, EachPopupAnswersTheDemo) {
  EXPECT_FALSE(list_of(popup("patient-search-popup", {{"paginacion", "0"}}), "REG_PACI").empty());
  EXPECT_FALSE(list_of(popup("diagnosis-search-popup", {{"paginacion", "0"}}), "REG_ENFER").empty());
  EXPECT_FALSE(list_of(popup("procedure-search-popup", {{"paginacion", "0"}}), "REG_CUPS").empty());
  EXPECT_FALSE(list_of(popup("professional-search-popup", {{"paginacion", "0"}}), "REG_PROF").empty());
  Fields articles{{"llave", "2MQ"}, {"paginacion", "0"}, {"almacen", "ALM01"}, {"codigoUso", "**"}};
  EXPECT_EQ(list_of(popup("article-search-popup", articles), "REG_ART").size(), 2u);
}

// The article popup names its frame's files by a word of their own.
TEST_F(Popups, ArticlePopupFileErrorsNameTheFile) {
  Fields f{{"llave", "0MQ"}, {"paginacion", "0"}, {"almacen", "*****"}, {"codigoUso", "**"}};
  // The files are removed one after another and not put back. The error moves from USUARIOS to
  // USUNET to SESION, which shows the order in which they are needed: session first, company
  // record last.
  remove_file(kCompanyRecord);
  expect_error_page_of(popup("article-search-popup", f), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT", "USUARIOS");
  remove_file(kUsunet);
  ErrorPage e = error_page(popup("article-search-popup", f).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "USUNET");
  remove_file(std::string(demo::kWebFolder) + "KQ-SESION.DAT");
  e = error_page(popup("article-search-popup", f).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "SESION");
  // The other popups name themselves.
  e = error_page(popup("diagnosis-search-popup", {{"paginacion", "0"}}).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "diagnosis-search-popup");
}

// ---- patients -----------------------------------------------------------------

std::string patient(std::string_view cod, std::string_view ape1, std::string_view ape2, std::string_view nom1,
                    std::string_view birth = "19800101", std::string_view nom2 = "") {
  namespace p = rec::pacientes;
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  r.put(p::COD, cod);
  r.put(p::TIPO_ID, "CC");
  r.put(p::_1ER_APEL, ape1);
  r.put(p::_2DO_APEL, ape2);
  r.put(p::_1ER_NOM, nom1);
  r.put(p::_2DO_NOM, nom2);
  r.put(p::NACIM, birth);
  r.put(p::EPS, "EPS001");
  return std::string(r.bytes());
}

class PatientSearchPopup : public Popups {
 protected:
  // The empty defaults matter, because an empty field is sent as a field and means that this part
  // of the name does not narrow the search.
  static Response search(std::string_view page, std::string_view ape1, std::string_view ape2 = "",
                         std::string_view nombre = "") {
    return popup("patient-search-popup", {{"paginacion", std::string(page)},
                                          {"_1er_apel", std::string(ape1)},
                                          {"_2do_apel", std::string(ape2)},
                                          {"nombre", std::string(nombre)}});
  }
  // Codes come padded with blanks and are trimmed, so that the tests can compare plain numbers.
  static std::vector<std::string> codes(const Response& r) {
    std::vector<std::string> out;
    for (const json& e : list_of(r, "REG_PACI")) out.push_back(std::string(rtrim(s(e["cod"]))));
    return out;
  }
};

TEST_F(PatientSearchPopup, FifteenAPageFromThePageNumber) {
  std::vector<std::string> recs;
  // The 42 patients share both surnames and differ in the given name, ANA00 to ANA41, so name
  // order is also code order. That makes pages of 15, 15 and 12.
  for (int i = 0; i < 42; ++i) recs.push_back(patient(std::to_string(1000 + i), "PEREZ", "GOMEZ", "ANA" + digits(i, 2)));
  write_records(kPatients, rec::ARCHIVO_PACIENTES, recs);

  // The surname is sent in small letters and still finds the stored capitals.
  std::vector<std::string> p0 = codes(search("0", "perez"));
  ASSERT_EQ(p0.size(), 15u);
  EXPECT_EQ(p0.front(), "1000");
  EXPECT_EQ(p0.back(), "1014");
  std::vector<std::string> p1 = codes(search("1", "PEREZ"));
  ASSERT_EQ(p1.size(), 15u);
  EXPECT_EQ(p1.front(), "1015");
  // Blanks around the page number are ignored. This page starts after 30 matches and holds 1030 to
  // 1041.
  std::vector<std::string> p2 = codes(search(" 2 ", "PEREZ"));
  ASSERT_EQ(p2.size(), 12u);
  EXPECT_EQ(p2.back(), "1041");
  EXPECT_TRUE(codes(search("3", "PEREZ")).empty());
  // A fraction is dropped: page 1.5 passes over 22.
  EXPECT_EQ(codes(search("1.5", "PEREZ")).front(), "1022");

  Response r = search("0", "PEREZ");
  json first = list_of(r, "REG_PACI")[0];
  EXPECT_EQ(s(first["tipo_id"]), "CC ");
  EXPECT_EQ(s(first["_1er_apel"]), "PEREZ ");
  EXPECT_EQ(s(first["_1er_nom"]), "ANA00 ");
  EXPECT_EQ(s(first["_2do_nom"]), " ");
  // Born on 1 January 1980 and read on 15 August 2024: 44 years.
  EXPECT_EQ(s(first["edad"]), "A044");
  EXPECT_EQ(s(first["eps"]), "EPS001");
}

TEST_F(PatientSearchPopup, StopAndFilterRules) {
  // The answers come in name order, not code order, which is why a search for RUIZ gives 8 (LI)
  // before 7 (PERFETTI). PEREIRA sorts just before PEREZ and PERFETTI after it, so the two mark
  // both ends of the walk.
  write_records(kPatients, rec::ARCHIVO_PACIENTES,
                {patient("1", "PEREIRA", "LOPEZ", "JUAN"), patient("2", "PEREZ", "GOMEZ", "ANA"),
                 patient("3", "PEREZ", "GOMEZA", "LUIS"), patient("4", "PEREZ", "GONZALEZ", "MARIANA"),
                 patient("5", "PEREZ", "GUTIERREZ", "ANA"), patient("6", "PEREZA", "SANABRIA", "PEDRO"),
                 patient("7", "PERFETTI", "RUIZ", "ANA"), patient("8", "LI", "RUIZ", "JO"),
                 patient("9", "LIMA", "SOTO", "EVA"), patient("10", "*PEREZ", "OCULTO", "ANA"),
                 patient("11", "DE LA  CRUZ", "MU\"OZ", "A\\B", "20250101")});
  // First surname alone: five characters from PEREZ on, PERFETTI ends it.
  EXPECT_EQ(codes(search("0", "PEREZ")), (std::vector<std::string>{"2", "3", "4", "5", "6"}));
  // Both surnames: the second surname's first two letters bound the walk and
  // the second surname must occur in the name key.
  EXPECT_EQ(codes(search("0", "PEREZ", "GOMEZ")), (std::vector<std::string>{"2", "3"}));
  // The given name is looked for anywhere in the name key.
  EXPECT_EQ(codes(search("0", "PEREZ", "", "ana")), (std::vector<std::string>{"2", "4", "5", "6"}));
  // A given name shorter than three characters is dropped.
  EXPECT_EQ(codes(search("0", "PEREZ", "", "an")), codes(search("0", "PEREZ")));
  // A short surname is compared with its blanks.
  EXPECT_EQ(codes(search("0", "LI")), std::vector<std::string>{"8"});
  // No first surname: the second is looked for through the whole file.
  EXPECT_EQ(codes(search("0", "", "RUIZ")), (std::vector<std::string>{"8", "7"}));
  // Hidden patients only for a search that begins with "*".
  EXPECT_EQ(codes(search("0", "*perez")), std::vector<std::string>{"10"});

  json e = list_of(search("0", "DE LA"), "REG_PACI")[0];
  // The double blank inside the surname is squeezed to one, and the padding after it shrinks to a
  // single blank. A quote becomes a blank and a backslash becomes "/", which keeps the line valid
  // JSON.
  EXPECT_EQ(s(e["_1er_apel"]), "DE LA CRUZ ");
  EXPECT_EQ(s(e["_2do_apel"]), "MU OZ ");
  EXPECT_EQ(s(e["_1er_nom"]), "A/B ");
  // Born after today.
  EXPECT_EQ(s(e["edad"]), " 000");
}

TEST_F(PatientSearchPopup, ConfigurationAndCompanyErrors) {
  // The steps build on each other: the company file stays empty while the configuration is broken
  // next. The answer then changes to the configuration message, so that check comes ahead of
  // reading the company record.
  write_records(kCompanyRecord, rec::ARCHIVO_USUARIOS, {});
  expect_error_page_of(search("0", "PEREZ"), "10", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT", "patient-record-json");
  set_config("USUARIO", 0);
  expect_error_page_of(search("0", "PEREZ"), "KQ-2", "Falta configurar usuarios", "patient-record-json");
  // A missing configuration file gets the same message as a zero setting, not the "35" page that
  // the article popup answers.
  remove_file(kUsunet);
  expect_error_page_of(search("0", "PEREZ"), "KQ-2", "Falta configurar usuarios", "patient-record-json");
  EXPECT_TRUE(records_of(kUsunet, rec::ARCHIVO_USUNET).empty());
}

// ---- diagnoses ------------------------------------------------------------------

std::string diagnosis(std::string_view key, std::string_view name) {
  Record r(rec::ARCHIVO_ENFERMEDAD);
  r.initialize();
  r.put(rec::enfermedad::LLAVE, key);
  r.put(rec::enfermedad::NOMBRE, name);
  return std::string(r.bytes());
}

class DiagnosisSearchPopup : public Popups {
 protected:
  static Response search(std::string_view page, std::string_view inicial, std::string_view general = "") {
    return popup("diagnosis-search-popup",
                 {{"paginacion", std::string(page)}, {"inicial", std::string(inicial)}, {"general", std::string(general)}});
  }
  static std::vector<std::string> codes(const Response& r) {
    std::vector<std::string> out;
    for (const json& e : list_of(r, "REG_ENFER")) out.push_back(std::string(rtrim(s(e["cod"]))));
    return out;
  }
};

TEST_F(DiagnosisSearchPopup, CodeOrderPagesEndAtTheType) {
  // Type 2 is the one listed. The type 1 record lies before the walk and the type 3 record after
  // it, and "2 B00" is passed over for the blank in its code, although it sorts ahead of K000.
  std::vector<std::string> recs{diagnosis("1A000", "OTRO SISTEMA"), diagnosis("2 B00", "CODIGO EN BLANCO"),
                                diagnosis("3Z000", "TIPO TRES")};
  for (int i = 0; i < 41; ++i) recs.push_back(diagnosis("2K" + digits(i, 3), "GASTRITIS " + digits(i, 2)));
  write_records(kDiagnoses, rec::ARCHIVO_ENFERMEDAD, recs);
  std::vector<std::string> p0 = codes(search("0", ""));
  ASSERT_EQ(p0.size(), 15u);
  EXPECT_EQ(p0.front(), "K000");
  EXPECT_EQ(codes(search("1", "")).front(), "K015");
  std::vector<std::string> p2 = codes(search("2", ""));
  // 41 matches less two pages of 15 leave 11.
  ASSERT_EQ(p2.size(), 11u);
  EXPECT_EQ(p2.back(), "K040");
  // A general text in small letters is upper-cased, and counts before the paging.
  EXPECT_EQ(codes(search("0", "", "tis 4")), (std::vector<std::string>{"K040"}));
}

TEST_F(DiagnosisSearchPopup, NameOrderWithinThePrefix) {
  // The names share their first letters so that the length of the prefix decides the result. K292
  // has a fitting name but another type, and must not appear in any of the searches.
  write_records(kDiagnoses, rec::ARCHIVO_ENFERMEDAD,
                {diagnosis("2K290", "GASTRITIs aguda"), diagnosis("2K291", "GASTROENTERITIS"),
                 diagnosis("1K292", "GASTRO DE OTRO TIPO"), diagnosis("2K293", "GASTRONOMIA  RARA \"X\\Y\""),
                 diagnosis("2K294", "GAS"), diagnosis("2K295", "GATO")});
  // Five characters bound the walk; the name is upper-cased and squeezed.
  json l = list_of(search("0", "gastr"), "REG_ENFER");
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(s(l[0]["descrip"]), "GASTRITIS AGUDA ");
  // Quotes turn into blanks before the runs are squeezed, so the blank and quote ahead of X leave
  // one blank, and the closing quote merges with the padding.
  EXPECT_EQ(s(l[2]["descrip"]), "GASTRONOMIA RARA X/Y ");
  // Three letters: names beginning with them.
  EXPECT_EQ(codes(search("0", "GAS")), (std::vector<std::string>{"K294", "K290", "K291", "K293"}));
  // One or two letters are compared with their blanks: GAS ends the list.
  EXPECT_TRUE(codes(search("0", "GA")).empty());
  // The second text narrows the names found by the first: of the four beginning with GAS, only
  // GASTROENTERITIS contains ENTER.
  EXPECT_EQ(codes(search("0", "GAS", "ENTER")), std::vector<std::string>{"K291"});
  // No match gives an empty list, not an error page.
  EXPECT_TRUE(codes(search("0", "ZZZ")).empty());
}

// ---- procedures -----------------------------------------------------------------

std::string procedure(std::string_view code, std::string_view description, std::string_view type = "4") {
  Record r(rec::ARCHIVO_CUPS);
  r.initialize();
  r.put(rec::cups::LLAVE, code);
  r.put(rec::cups::DESCRIP, description);
  r.put(rec::cups::TIPO_CUPS, type);
  return std::string(r.bytes());
}

class ProcedureSearchPopup : public Popups {
 protected:
  static Response search(std::string_view page, std::string_view group, std::string_view pattern) {
    return popup("procedure-search-popup",
                 {{"paginacion", std::string(page)}, {"grupo", std::string(group)}, {"patron", std::string(pattern)}});
  }
  static std::vector<std::string> codes(const Response& r) {
    std::vector<std::string> out;
    for (const json& e : list_of(r, "REG_CUPS")) out.push_back(std::string(rtrim(s(e["llave"]))));
    return out;
  }
};

TEST_F(ProcedureSearchPopup, GroupPatternAndPages) {
  // Two records of group 89 must stay out although they sort first: 890000 because its name begins
  // with "*", and 890099 because its name is in small letters and is not folded to match CONSULTA.
  std::vector<std::string> recs{procedure("870001", "RX DE TORAX"), procedure("890000", "*CONSULTA OCULTA"),
                                procedure("890099", "consulta en minusculas"),
                                procedure("900001", "CONSULTA DE OTRO GRUPO")};
  for (int i = 1; i <= 40; ++i) recs.push_back(procedure("8902" + digits(i, 2), "CONSULTA  \"GENERAL\" " + digits(i, 2)));
  // With this record, group 89 has 41 matches. Its code has twelve characters and its type is
  // blank, two edge cases read back from the last page.
  recs.push_back(procedure("890301012345", "CONSULTA \\ ESPECIALISTA", " "));
  write_records(kCups, rec::ARCHIVO_CUPS, recs);

  std::vector<std::string> p0 = codes(search("0", "89", "CONSULTA"));
  ASSERT_EQ(p0.size(), 15u);
  // The first page starts at 890201, so the two unwanted records ahead of it do not use up places
  // on the page.
  EXPECT_EQ(p0.front(), "890201");
  EXPECT_EQ(codes(search("1", "89", "CONSULTA")).front(), "890216");
  std::vector<std::string> p2 = codes(search("2", "89", "CONSULTA"));
  ASSERT_EQ(p2.size(), 11u);
  EXPECT_EQ(p2.back(), "890301012345");
  // Every group: the other group's consultation comes last.
  EXPECT_EQ(codes(search("2", "", "CONSULTA")).back(), "900001");
  // Two letters with the blank after them.
  EXPECT_EQ(codes(search("0", "**", "RX")), std::vector<std::string>{"870001"});
  EXPECT_TRUE(codes(search("0", "91", "CONSULTA")).empty());

  json l = list_of(search("2", "89", "CONSULTA"), "REG_CUPS");
  // Page 2 starts after 30 matches, at 890231. A code shorter than the column is followed by one
  // blank; the twelve-character code below fills it and has none.
  EXPECT_EQ(s(l[0]["llave"]), "890231 ");
  EXPECT_EQ(s(l[0]["descrip"]), "CONSULTA GENERAL 31 ");
  EXPECT_EQ(s(l[0]["tipo"]), "4");
  EXPECT_EQ(s(l[10]["llave"]), "890301012345");
  EXPECT_EQ(s(l[10]["descrip"]), "CONSULTA / ESPECIALISTA ");
  // A blank type is answered as "0".
  EXPECT_EQ(s(l[10]["tipo"]), "0");
}

// ---- professionals -----------------------------------------------------------------

std::string professional(long long code, std::string_view name, std::string_view specialty = "101",
                         std::string_view attends = "2", std::string_view state = "1", std::string_view agenda = "N") {
  namespace p = rec::profesionales;
  Record r(rec::ARCHIVO_PROFESIONALES);
  r.initialize();
  r.set(p::IDENTIFICACION, code);
  r.put(p::DESCRIP, name);
  r.put(p::esp(1), specialty);
  r.put(p::esp(2), "999");
  r.put(p::ATIENDE, attends);
  r.put(p::ESTADO, state);
  r.put(p::FORMAGEN, agenda);
  r.put(p::DETALLE, "Consultorio \"2\"");
  r.set(p::horaing(1, 1), 730);
  r.set(p::horaing(3, 1), 30);
  r.set(p::horaing(6, 1), 1400);
  return std::string(r.bytes());
}

class ProfessionalSearchPopup : public Popups {
 protected:
  // The filter fields are appended after the three fixed ones, so a test without filters sends
  // none of them.
  static Response search(std::string_view page, std::string_view inicial, std::string_view general = "",
                         Fields filters = {}) {
    Fields f{{"paginacion", std::string(page)}, {"inicial", std::string(inicial)}, {"general", std::string(general)}};
    for (auto& x : filters) f.push_back(x);
    return popup("professional-search-popup", f);
  }
  // stoll drops the leading zeros, "0000000100" becoming 100, and throws if the column does not
  // start with a number.
  static std::vector<long long> codes(const Response& r) {
    std::vector<long long> out;
    for (const json& e : list_of(r, "REG_PROF")) out.push_back(std::stoll(s(e["identificacion"])));
    return out;
  }
};

TEST_F(ProfessionalSearchPopup, PagesAndSchedule) {
  // Neither of these two may appear: the first name begins with "*", and the second professional
  // has state "2".
  std::vector<std::string> recs{professional(1, "*OCULTO"), professional(2, "ALVAREZ RETIRADO", "101", "2", "2")};
  for (int i = 0; i < 40; ++i) recs.push_back(professional(100 + i, "ALVAREZ " + digits(i, 2)));
  recs.push_back(professional(
      7, "alvarez variable con un nombre de mas de treinta letras", "101", "2", "1", "S"));
  write_records(kProfessionals, rec::ARCHIVO_PROFESIONALES, recs);

  std::vector<long long> p0 = codes(search("0", "ALV"));
  ASSERT_EQ(p0.size(), 15u);
  EXPECT_EQ(p0.front(), 100);
  EXPECT_EQ(codes(search("1", "ALV")).front(), 115);
  std::vector<long long> p2 = codes(search("2", "ALV"));
  // 40 numbered names and the one in small letters make 41 matches, so 11 remain for the last
  // page.
  ASSERT_EQ(p2.size(), 11u);
  // The name stored in small letters comes after the capitals and is
  // compared in capitals.
  EXPECT_EQ(p2.back(), 7);

  json e = list_of(search("0", "ALV"), "REG_PROF")[0];
  EXPECT_EQ(s(e["identificacion"]), "0000000100");
  EXPECT_EQ(s(e["nombre"]), "ALVAREZ 00 ");
  EXPECT_EQ(s(e["detalle"]), "Consultorio 2 ");
  EXPECT_EQ(s(e["horario"]), " ");
  EXPECT_EQ(s(e["color"]), " ");
  // A day column shows the hour alone: 730 gives "07" and 1400 gives "14".
  EXPECT_EQ(s(e["lun"]), "07");
  // "X " stands for a day without an hour. Day 3 has 30 stored, but its hour part is 0, so it is
  // marked the same way as day 2, which was never set.
  EXPECT_EQ(s(e["mar"]), "X ");
  EXPECT_EQ(s(e["mie"]), "X ");
  EXPECT_EQ(s(e["sab"]), "14");
  // "general" is looked for in the name in capitals.
  json v = list_of(search("0", "", "VARIABLE"), "REG_PROF");
  ASSERT_EQ(v.size(), 1u);
  // The name is put in capitals and cut to 30 characters.
  EXPECT_EQ(s(v[0]["nombre"]), "ALVAREZ VARIABLE CON UN NOMBRE");
  EXPECT_EQ(s(v[0]["horario"]), "HORARIO VARIABLE");
  EXPECT_EQ(s(v[0]["color"]), "item-yellow ");
  // With a variable schedule the day stays blank, although 730 is stored for it.
  EXPECT_EQ(s(v[0]["lun"]), " ");
  // The text is not folded to capitals here, unlike in the diagnosis popup, so small letters find
  // nothing.
  EXPECT_TRUE(codes(search("0", "", "variable")).empty());
}

TEST_F(ProfessionalSearchPopup, SpecialtyAndAttendingFilters) {
  // The records are chosen so that the two filters select different sets: attending code "1"
  // belongs to 1 and 4, specialty 101 to 1 alone.
  write_records(kProfessionals, rec::ARCHIVO_PROFESIONALES,
                {professional(1, "BETA", "101", "1"), professional(2, "BETO", "102", "2"),
                 professional(3, "BETUN", "103", "A"), professional(4, "BEZ", "999", "1")});
  // Makes the field that switches a filter on; the codes of the filter are sent as numbered fields
  // beside it.
  auto on = [](std::string_view which) { return std::pair<std::string, std::string>(std::string(which), "S"); };
  EXPECT_EQ(codes(search("0", "", "", {on("filtro_especialidad"), {"espec_001", "101"}, {"espec_002", "103"}})),
            (std::vector<long long>{1, 3}));
  // A gap ends the codes; the second specialty never counts.
  EXPECT_EQ(codes(search("0", "", "", {on("filtro_especialidad"), {"espec_001", "102"}, {"espec_003", "101"}})),
            std::vector<long long>{2});
  // A filter that is switched on without codes lets nobody through.
  EXPECT_TRUE(codes(search("0", "", "", {on("filtro_especialidad")})).empty());
  // Several codes of one filter are alternatives; the search below shows that two filters must
  // both be met.
  EXPECT_EQ(codes(search("0", "", "", {on("filtro_atiende"), {"atiende_001", "1"}, {"atiende_002", "A"}})),
            (std::vector<long long>{1, 3, 4}));
  EXPECT_EQ(codes(search("0", "", "",
                         {on("filtro_especialidad"), {"espec_001", "101"}, on("filtro_atiende"), {"atiende_001", "1"}})),
            std::vector<long long>{1});
  // A filter switch other than "S" is off.
  EXPECT_EQ(codes(search("0", "BE", "", {{"filtro_atiende", "N"}})).size(), 0u);
  EXPECT_EQ(codes(search("0", "BET", "", {{"filtro_atiende", "N"}})).size(), 3u);
}

// ---- articles ------------------------------------------------------------------------

struct Article {
  std::string key;
  std::string name;
  long long price = 0;        // cents
  long long added = 0;        // cents, signed
  long long markup = 0;       // hundredths of a per cent
  std::string vat = "0";
  std::string use = "  ";
  std::string unit = "UND";
  std::string reference = "REF-1";
};

std::string article(const Article& a) {
  namespace m = rec::maesart;
  Record r(rec::MAESTRO_ARTICULOS);
  r.initialize();
  r.put(m::ART_CODIGO, a.key);
  r.put(m::ART_DESCRIPCION, a.name);
  r.put(m::ART_UNIDAD, a.unit);
  r.put(m::ART_REFERENCIA, a.reference);
  r.put(m::ART_IVA, a.vat);
  r.put(m::ALTERNA_4, a.use);
  r.set(m::ART_PRECIO_VENTA_1, Decimal(a.price, 2));
  r.set(m::ART_PRECIO_PORC_2(1), Decimal(a.markup, 2));
  // The field description is copied and its kind set to Signed, so that a negative amount can be
  // stored with its sign. The copy leaves the shared definition alone.
  Field added = m::ART_PRECIO_VENTA_2(1);
  added.kind = Kind::Signed;
  r.set(added, Decimal(a.added, 2));
  return std::string(r.bytes());
}

// The key is 5 characters of warehouse, 18 of article and 9 of lot, so an article may have several
// records in one warehouse. The quantities are in hundredths.
std::string balance(std::string_view warehouse, std::string_view key, std::string_view lot, long long hundredths,
                    long long in = 0, long long out = 0) {
  namespace b = rec::saldos;
  Record r(rec::ARCHIVO_SALDOS);
  r.initialize();
  r.put(b::LLAVE, fit(warehouse, 5) + fit(key, 18) + fit(lot, 9));
  r.set(b::CANT_ENTRADA(b::kBroughtForward), Decimal(hundredths, 2));
  r.set(b::CANT_ENTRADA(3), Decimal(in, 2));
  r.set(b::CANT_SALIDA(4), Decimal(out, 2));
  return std::string(r.bytes());
}

class ArticleSearchPopup : public Popups {
 protected:
  // The values in "more" replace defaults of the same name. A name that is not among the six
  // defaults is dropped without notice, so a new field has to be added to the list first.
  static Response search(std::string_view llave, std::string_view page, Fields more = {},
                         std::string_view piece = "\\CONTROL\\") {
    Fields f{{"llave", std::string(llave)}, {"paginacion", std::string(page)}, {"almacen", "*****"},
             {"inicial", ""}, {"general", ""}, {"codigoUso", "**"}};
    for (auto& [k, v] : more)
      for (auto& x : f)
        if (x.first == k) x.second = v;
    return popup("article-search-popup", f, piece);
  }
  static std::vector<std::string> numbers(const Response& r) {
    std::vector<std::string> out;
    for (const json& e : list_of(r, "REG_ART")) out.push_back(std::string(rtrim(s(e["nro"]))));
    return out;
  }
};

TEST_F(ArticleSearchPopup, PagesPassOverTheCountOfMatches) {
  std::vector<std::string> recs;
  // The number is padded to 13 characters so that type, group, number and the closing "01" fill
  // the 18 of the key. A short key would put "01" in the wrong place.
  for (int i = 0; i < 41; ++i)
    recs.push_back(article({.key = fit("0MQ" + fit("A" + digits(i, 2), 13), 16) + "01", .name = "ART " + digits(i, 2)}));
  recs.push_back(article({.key = "1MQOTRO TIPO    01", .name = "OTRO TIPO"}));
  write_records(kArticles, rec::MAESTRO_ARTICULOS, recs);

  std::vector<std::string> p0 = numbers(search("0MQ", "0"));
  ASSERT_EQ(p0.size(), 15u);
  EXPECT_EQ(p0.front(), "A00");
  // Here "paginacion" is the number of matches to pass over, not a page number as in the other
  // popups: 15 starts at A15, and 30 leaves A30 to A40.
  EXPECT_EQ(numbers(search("0MQ", "15")).front(), "A15");
  std::vector<std::string> p2 = numbers(search("0MQ", "30"));
  ASSERT_EQ(p2.size(), 11u);
  EXPECT_EQ(p2.back(), "A40");
  // A blank type is "0"; the walk runs on past the group.
  EXPECT_EQ(numbers(search("", "40")), std::vector<std::string>{"A40"});
  EXPECT_EQ(numbers(search("1", "0")), std::vector<std::string>{"OTRO TIPO"});
  // A start past the last article.
  expect_error_page_of(search("9ZZ", "0"), "KQ-2", "Error", "article-search-popup");
}

TEST_F(ArticleSearchPopup, PriceStockAndFilters) {
  // A1 and A4 test the markup with two tax rates, A3 a negative total, A2 the hidden name, and S1
  // an unknown tax flag. S1 and S2 are of type 2, which keeps them out of the price searches.
  write_records(kArticles, rec::MAESTRO_ARTICULOS,
                {article({.key = "0MQA1           01", .name = "ACIDO \"FOLICO\"  \\ 5MG", .price = 1234, .markup = 2500,
                          .vat = "2", .use = "01", .unit = ""}),
                 article({.key = "0MQA2           01", .name = "*ACIDO OCULTO", .price = 100}),
                 article({.key = "0MQA3           01", .name = "NEGATIVO", .price = 100000, .added = -117810 - 100000,
                          .vat = "N", .use = "02"}),
                 article({.key = "0POA4           07", .name = "CON USO", .price = 300, .markup = 3335,
                          .vat = "S", .reference = "REFERENCIA-LARGA"}),
                 article({.key = "2MQS1           01", .name = "CON SALDO", .price = 100, .vat = "9"}),
                 article({.key = "2MQS2           01", .name = "SIN SALDO", .price = 100})});
  // S1 has two lots in ALM01 and a negative stock in FAR01, while S2 has stock in FAR01 alone. The
  // warehouse asked for therefore changes both the amounts and the articles listed.
  write_records(kBalances, rec::ARCHIVO_SALDOS,
                {balance("ALM01", "2MQS1           01", "000000001", 12345),
                 balance("ALM01", "2MQS1           01", "000000002", 0, 1000, 1200),
                 balance("FAR01", "2MQS1           01", "000000001", -12345),
                 balance("FAR01", "2MQS2           01", "000000001", 55)});
  Record u(rec::ARCHIVO_USO);
  u.initialize();
  // The use key ends in 07, as does the key of article A4, which is the one expected to show this
  // text.
  u.put(rec::uso::LLAVE, "107");
  u.put(rec::uso::DESCRIPCION, "USO HOSPITALARIO SUR");
  put_record(kUses, rec::ARCHIVO_USO, u.bytes());

  json l = list_of(search("0MQ", "0"), "REG_ART");
  // A1, A3 and A4: the hidden A2 is missing, and A4 is there because the walk goes on from group
  // MQ into PO.
  ASSERT_EQ(l.size(), 3u);
  // 12.34 x 1.250 = 15.43, x 1.05 (rate 2) = 16.20.
  EXPECT_EQ(s(l[0]["grupo"]), "0MQ");
  EXPECT_EQ(s(l[0]["nombre"]), "ACIDO FOLICO / 5MG ");
  // An article without a unit is answered with five zeros.
  EXPECT_EQ(s(l[0]["unidad"]), "00000");
  // The value is cut to its whole part, so 16.20 becomes 16; 4.76 becomes 4 for the PO article
  // below.
  EXPECT_EQ(s(l[0]["valor"]), " 000000016");
  EXPECT_EQ(s(l[0]["refer"]), "REF-1 ");
  EXPECT_EQ(s(l[0]["saldo"]), " 000000000000.00");
  // A negative price answers its whole part without the sign.
  EXPECT_EQ(s(l[1]["valor"]), " 000001178");
  // The use text in place of the reference of a PO article; 33.35 % as 1.333.
  json po = list_of(search("0PO", "0"), "REG_ART");
  ASSERT_EQ(po.size(), 1u);
  EXPECT_EQ(s(po[0]["refer"]), "USO HOSPITAL");  // 12 characters
  EXPECT_EQ(s(po[0]["valor"]), " 000000004");   // 3.00 x 1.333 = 4.00, x 1.19 = 4.76
  EXPECT_EQ(s(po[0]["grupo"]), "0PO");

  // Use code and text over the whole record.
  EXPECT_EQ(numbers(search("0MQ", "0", {{"codigoUso", "02"}})), std::vector<std::string>{"A3"});
  EXPECT_EQ(numbers(search("0MQ", "0", {{"general", "folico"}})), std::vector<std::string>{"A1"});
  // The text is found in the reference, as neither name contains it. A4 has "REFERENCIA-LARGA",
  // which lacks the hyphen after REF and does not match.
  EXPECT_EQ(numbers(search("0MQ", "0", {{"general", "REF-"}})).size(), 2u);
  // Name order from "inicial", on past the prefix and the group.
  EXPECT_EQ(numbers(search("0MQ", "0", {{"inicial", "aci"}})), (std::vector<std::string>{"A1", "A4", "A3"}));

  // Stock of a warehouse: lots added up, other warehouses apart.
  json st = list_of(search("2MQ", "0", {{"almacen", "ALM01"}}), "REG_ART");
  // Naming a warehouse leaves out S2, which has no balance record in ALM01.
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(s(st[0]["nro"]), "S1 ");
  EXPECT_EQ(s(st[0]["saldo"]), " 000000000121.40");  // 123.45 + 10.00 - 12.00, cut to one decimal
  // An unknown VAT flag: no VAT.
  EXPECT_EQ(s(st[0]["valor"]), " 000000001");
  json far = list_of(search("2MQ", "0", {{"almacen", "FAR01"}}), "REG_ART");
  ASSERT_EQ(far.size(), 2u);
  // The cut to one decimal goes towards zero: -123.45 becomes -123.40, with the sign in the first
  // place.
  EXPECT_EQ(s(far[0]["saldo"]), "-000000000123.40");
  EXPECT_EQ(s(far[1]["saldo"]), " 000000000000.50");
  // No warehouse: every article, the stock of the default warehouse.
  json any = list_of(search("2MQ", "0"), "REG_ART");
  ASSERT_EQ(any.size(), 2u);
  // -123.40 is the FAR01 stock of S1, which shows that the default warehouse setting was used.
  EXPECT_EQ(s(any[0]["saldo"]), "-000000000123.40");
}

TEST_F(ArticleSearchPopup, HiddenArticlesForTheConfiguredCompany) {
  write_records(kArticles, rec::MAESTRO_ARTICULOS,
                {article({.key = "0MQA1           01", .name = "VISIBLE"}),
                 article({.key = "0MQA2           01", .name = "*OCULTO"})});
  // The first search runs under the demo company's own tax number and sets the baseline; the one
  // after the change differs in the tax number alone.
  EXPECT_EQ(numbers(search("0MQ", "0")), std::vector<std::string>{"A1"});
  Record c(rec::ARCHIVO_USUARIOS);
  // The stored record is loaded first, so the company keeps its other settings, such as the tax
  // rates.
  c.assign(records_of(kCompanyRecord, rec::ARCHIVO_USUARIOS).at(0));
  c.set(rec::usuarios::NIT, 900000009LL);
  put_record(kCompanyRecord, rec::ARCHIVO_USUARIOS, c.bytes());
  EXPECT_EQ(numbers(search("0MQ", "0")), (std::vector<std::string>{"A1", "A2"}));
  // A missing stock file names the file by its word.
  remove_file(kBalances);
  expect_error_page_of(search("0MQ", "0"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-SALDO.DAT", "SALDOS");
}

// A month folder of the stock ("/ENE/" and four blanks) names the month's
// files under the company: the receipt save writes the month's movements
// there, the issue settles the month's balance, the balance step reads it,
// and the popup answers the stock of that month.
TEST_F(ArticleSearchPopup, TheStockOfAMonthFolder) {
  // The blanks bring the folder to nine characters, the same length as "\CONTROL\".
  const std::string month = "/ENE/    ";
  // Taken before any of the calls, so that the comparison further down can show that the month's
  // movements left the control folder alone.
  const std::vector<std::string> control_balances = records_of(kBalances, rec::ARCHIVO_SALDOS);
  // Both month files start empty, so the quantities found later come from the calls in this test.
  write_records(demo::Writer::company("/ENE/KQ-MOVINV.DAT"), rec::MOVIMIENTO_INVENT, {});
  write_records(demo::Writer::company("/ENE/KQ-SALDO.DAT"), rec::ARCHIVO_SALDOS, {});
  // The line receives 10 units of ACETAMINOFEN into ALM01.
  Fields receipt{{"datosh", datosh({kSession, kCompany, month, "", "", "20240305", "101", "123", "0", "900111222"})},
                 {"LIN-000", "X|0MQACETAMINOFEN 01|0|ALM01|10|N|0|8000|0001|AB"}};
  // The reply text is compared as well as the later stock, so a receipt that fails is noticed here
  // and not first as a wrong balance.
  EXPECT_EQ(error_page(post("stock-movement-record-save", receipt).body).datosrecibidos, "REG-INVENT WRITE");
  ErrorPage issued = error_page(post("voucher-stock-issue", {{"datosh", datosh({kSession, kCompany, month, "010000100", "0"})}}).body);
  EXPECT_EQ(issued.statuscode, "00") << issued.datosrecibidos;
  ErrorPage step = error_page(
      post("stock-order-receipt-save",
           {{"datosh", datosh({kSession, kCompany, month, "6 ", "ALM01$0MQACETAMINOFEN 01$000000000$05"})}})
          .body);
  // Ten received less two issued.
  EXPECT_EQ(step.datosrecibidos.substr(0, 40), "LLAVE CORRECTA, NO GRABA |00000000000800");
  EXPECT_EQ(records_of(demo::Writer::company("/ENE/KQ-MOVINV.DAT"), rec::MOVIMIENTO_INVENT).size(), 3u);
  EXPECT_EQ(records_of(kBalances, rec::ARCHIVO_SALDOS), control_balances);  // the control folder's stays as it was

  // Each article's stock in the list, by its number.
  auto stock_of = [](const json& list) {
    std::map<std::string, std::string> out;
    for (const json& e : list) out[std::string(rtrim(s(e["nro"])))] = s(e["saldo"]);
    return out;
  };
  std::map<std::string, std::string> in_month =
      stock_of(list_of(search("0MQ", "0", {{"almacen", "ALM01"}}, month), "REG_ART"));
  EXPECT_EQ(in_month["ACETAMINOFEN"], " 000000000008.00");
  // AMOXICILINA was not received in this month, so issuing one unit takes its stock from nothing
  // to -1.
  EXPECT_EQ(in_month["AMOXICILINA"], "-000000000001.00");
  // The control folder's stock is another.
  std::map<std::string, std::string> in_control =
      stock_of(list_of(search("0MQ", "0", {{"almacen", "ALM01"}}), "REG_ART"));
  EXPECT_EQ(in_control["ACETAMINOFEN"], " 000000000000.00");
  // The folder changes the stock shown, not which articles are listed.
  EXPECT_EQ(in_control.size(), in_month.size());
  // A folder that leaves the company names no file.
  ErrorPage out = error_page(search("0MQ", "0", {}, "/../../").body);
  // The refusal looks like a missing stock file, under the same word SALDOS.
  EXPECT_EQ(out.statuscode, "35");
  EXPECT_EQ(out.programa_id, "SALDOS");
}

}  // namespace
}  // namespace ips::test
