// The nutrition-surveillance report over HTTP on the demo root: the maternal
// and the child controls of a period, with the patient's data, the decodes
// and the diagnosis groups.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-sisvan.h"
#include "tests/e2e/catalogue_list_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {
namespace sv = rec::sisvan;
namespace pa = rec::pacientes;

// The two files in the data folder take their name from the record's own definition, while the
// patients file sits in the company's CONTROL folder. TheErrors expects these places spelled out
// in full, so a change here must be matched there.
const std::string kFile = demo::Writer::data(rec::ARCHIVO_SISVAN.default_name);
const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
const std::string kEntities = demo::Writer::data(rec::ARCHIVO_ENTIDADES.default_name);

// Filled by position in the calls below, so the order of the members is part of the contract. All
// are strings, and two swapped values would still compile.
struct Patient {
  std::string id, type, names, birth, sex, zone, affiliation, eps, phone, address, blood, ethnic, disability;
};
// Builds one patient row. The record is initialised before the puts so that the fields not named
// here hold their initial content, and the bytes are copied out because the record itself ends
// with the function.
std::string patient(const Patient& p) {
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  r.put(pa::COD, p.id);
  r.put(pa::TIPO_ID, p.type);
  r.put(pa::NOMBRE, p.names);
  r.put(pa::NACIM, p.birth);
  r.put(pa::SEXO, p.sex);
  r.put(pa::ZONA, p.zone);
  r.put(pa::TIPO, p.affiliation);
  r.put(pa::EPS, p.eps);
  r.put(pa::TELEFONO, p.phone);
  r.put(pa::DIRECC, p.address);
  r.put(pa::GRP_SANG_RH, p.blood);
  r.put(pa::ETNIA, p.ethnic);
  r.put(pa::DISCAP, p.disability);
  return std::string(r.bytes());
}

// Each code fills the 15 characters of the key. The last one has controls but no patient row, and
// kAdult has the birth date of the child with the document type CC, which lets the tests show that
// both are left out.
const std::string kMother = "000000000000101", kMan = "000000000000102", kChild = "000000000000201",
                  kAdult = "000000000000202", kGone = "000000000000999";

// Only the head is set here. The caller then adds controls with maternal() and growth() to the
// same record, and table entries that are not filled stay initialised and must not be listed.
Record record(std::string_view cod, std::string_view barrio, std::string_view benefic) {
  Record r(rec::ARCHIVO_SISVAN);
  r.initialize();
  r.put(sv::COD_SIS, cod);
  r.put(sv::BARRIO_SIS, barrio);
  r.put(sv::BENEFIC_SIS, benefic);
  return r;
}
// Fills entry w of the maternal table. The numbers carry one decimal without a point: 0655 is
// expected as 65.5, 098 as 9.8, and the height 1580 as 158. The three supplements take S, N and a
// blank, to show that a blank is reported as NO.
void maternal(Record& r, int w, std::string_view date, std::string_view weight = "0655",
              std::string_view height = "1580", std::string_view hb = "098") {
  r.put(sv::FECHA_MAT(w), date);
  r.put(sv::PESO_MAT(w), weight);
  r.put(sv::FECHAFUR_MAT(w), "20231201");
  r.put(sv::TALLA_MAT(w), height);
  r.put(sv::HEMOGLOB_MAT(w), hb);
  r.put(sv::TRIMESTR_MAT(w), "2");
  r.put(sv::CALCIO_MAT(w), "S");
  r.put(sv::HIERRO_MAT(w), "N");
  r.put(sv::ACIDOF_MAT(w), " ");
}
// Fills entry c of the growth table. The defaults test small and cut values: weight 00005 is
// expected as .5 with no leading zero, height 0753 as 75 with its decimal dropped, and head 455 as
// 45.5.
void growth(Record& r, int c, std::string_view date, std::string_view purpose, std::vector<std::string> diagnoses,
            std::string_view weight = "00005", std::string_view height = "0753", std::string_view head = "455") {
  r.put(sv::FECHA(c), date);
  r.put(sv::EDAD_MES(c), "011");
  r.put(sv::PESO(c), weight);
  r.put(sv::TALLA(c), height);
  r.put(sv::PER_CEF(c), head);
  r.put(sv::FINALID_CONTROL(c), purpose);
  // The diagnosis slots count from 1 while the vector counts from 0. Slots past the end of the
  // vector keep their initial content.
  for (size_t j = 0; j < diagnoses.size(); ++j) r.put(sv::DIAGN(c, static_cast<int>(j) + 1), diagnoses[j]);
}

using Pairs = std::vector<std::pair<std::string, std::string>>;
// Joins the pairs in the order given, with a comma before each one but the first. Nothing is
// escaped, so the values must already be in the form in which the report writes them.
std::string pairs(const Pairs& p) {
  std::string t;
  for (const auto& [k, v] : p) t += (t.empty() ? "\"" : ",\"") + k + "\":\"" + v + "\"";
  return t;
}

// The patient part with its values as they should stand (already at their widths).
Pairs patient_values(const std::vector<std::string>& v) {
  // The keys stand in the order in which the report writes them, and each takes the value at the
  // same index of v. The lines are compared as text, so the order matters even though JSON itself
  // would not care.
  static const char* keys[] = {"TIPO_ID_PACI", "COD_SIS",       "1ER_APEL_PACI", "2DO_APEL_PACI", "1ER_NOM_PACI",
                               "2DO_NOM_PACI", "ZONA_PACI",     "BARRIO_SIS",    "DIRECC_PACI",   "TELEFONO_PACI",
                               "NACIM_PACI",   "SEXO_PACI",     "ETNIA_PACI",    "DESCRIP_ETNIA", "DISCAP",
                               "HEMOCLAS_PACI", "BENEFIC",      "CUAL_BENEFIC",  "EPS_PACI",      "NOMBRE_ENT",
                               "TIPO_PACI"};
  Pairs p;
  // The bound is the number of keys. With at(), a list that is too short throws instead of reading
  // past its end.
  for (size_t i = 0; i < 21; ++i) p.emplace_back(keys[i], v.at(i));
  return p;
}
// The stored name is cut in columns of 15, 15, 12 and 12, and both given names gain a leading
// space. In the address the backslash becomes a slash, the quotes become blanks and the text ends
// at 20 characters, so APTO 501 is lost. The entity name is cut at 30.
const std::vector<std::string> kMotherPart = {
    "CC ", kMother, fit("GARCIA", 15), fit("LOPEZ", 15), " " + fit("ANA", 12), " " + fit("MARIA", 12),
    fit("URBANA", 10), fit("EL CENTRO /B", 20), "CRA 7 /3  SUR  12-34",
    "3001234567", "   19950310", "FEME", "SI", fit("MESTIZO", 10), fit("DESPLAZADO", 15), "O+ ", "SI",
    fit("NO SABE", 25), "EPS001", fit("NUEVA EPS S.A. / REGIMEN CONTRIBUTIVO", 30), fit("DESPLAZ SUBS", 15)};
// The decodes for missing or unlisted values: a blank zone gives RURAL, the lower case "rn" is not
// a known benefit and gives NINGUNO, and EPS999 has no entity row, so its name is blank. The
// surname byte A5 is expected as D1, while the bytes C2 B0 of the barrio pass unchanged.
const std::vector<std::string> kChildPart = {
    "RC ", kChild, fit("MU\xD1OZ", 15), fit("DIAZ", 15), " " + fit("LUIS", 12), " " + fit("", 12),
    fit("RURAL", 10), fit("VEREDA \xC2\xB0", 20), fit("", 20), fit("", 10), "   20230301", "MASC", "NO",
    fit("NO APL", 10), fit("OTRO", 15), "   ", "NO", fit("NINGUNO", 25), "EPS999", fit("", 30),
    fit("CONTRIBUTIVO", 15)};

// The age is in whole years on the day of the control. For a birth on 19950310 the control of
// 20240305 gives 028, and that of 20240331, after the birthday, gives 029. The line ends in a
// comma because the closing object always follows.
std::string maternal_line(const std::vector<std::string>& who, std::string_view date, std::string_view age) {
  return "{" + pairs(patient_values(who)) + "," +
         pairs({{"FECHA_MAT_SIS", std::string(date)}, {"VLR_EDAD", std::string(age)},
                {"FECHA_FUR_MAT_SIS", "20231201"}, {"PESO_MAT_SIS", "  65.5"}, {"TALLA_MAT_SIS", "158"},
                {"HEMOGLOB_MAT_SIS", " 9.8"}, {"TRIMESTR_MAT_SIS", "2 "}, {"ASIST_CONTR", "SI"},
                {"SERV_PREST", fit("CONSULTA", 10)}, {"CALCIO", "SI"}, {"HIERRO", "NO"}, {"ACIDOF", "NO"}}) +
         "},";
}
// The string flags has one character per group, in the order of groups below, with 1 for SI. The
// argument first is the diagnosis shown in DIAGN_CONTR; the tests expect it blank as soon as one
// group is set.
std::string child_line(std::string_view date, std::string_view weight, std::string_view height,
                       std::string_view head, std::string_view purpose, const std::string& flags,
                       std::string_view first) {
  Pairs p = {{"FECHA_CONTROL", std::string(date)}, {"EDAD_MESES", "011"},        {"PESO_CONTROL", std::string(weight)},
             {"TALLA_CONTROL", std::string(height)}, {"PER_CEF_CONTROL", std::string(head)},
             {"LACT_ACT", "SI"},                    {"LACT_EXCLUS", "NO"},        {"FINALID_CONTR", std::string(purpose)},
             {"SERV_PREST", fit("CONSULTA", 10)}};
  const char* groups[] = {"ERA", "EDA", "NEUMO", "CONVU", "SIFIL", "OTITI", "TUBER", "VIH"};
  for (int g = 0; g < 8; ++g) p.emplace_back(groups[g], flags[g] == '1' ? "SI" : "NO");
  p.emplace_back("DIAGN_CONTR", fit(first, 4));
  return "{" + pairs(patient_values(kChildPart)) + "," + pairs(p) + "},";
}
// The list ends with an object of blank patient values and no control part. It lets every control
// line before it end in a comma and still leaves valid JSON, also when there are no controls at
// all.
std::string closing() {
  std::vector<std::string> blank = {"   ", fit("", 15), fit("", 15), fit("", 15), fit("", 13), fit("", 13),
                                    fit("", 10), fit("", 20), fit("", 20), fit("", 10), fit("", 11), fit("", 4),
                                    "  ", fit("", 10), fit("", 15), "   ", "  ", fit("", 25), fit("", 6),
                                    fit("", 30), fit("", 15)};
  return "{" + pairs(patient_values(blank)) + "}]}";
}

// SetUp writes the three files, report() sends one request over them, and expect_list() compares
// the whole answer. The records are chosen so that each filter of the report has at least one
// entry to leave out.
class NutritionSurveillanceReport : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kPatients, rec::ARCHIVO_PACIENTES,
                  {patient({kMother, "CC", "GARCIA         LOPEZ          ANA         MARIA", "19950310", "F", "U",
                            "E", "EPS001", "3001234567", "CRA 7 \\3 \"SUR\" 12-34 APTO 501", "O+", "6", "3"}),
                   patient({kMan, "CC", "PEREZ", "19900101", "M", "U", "C", "EPS001", "", "", "", "", ""}),
                   patient({kChild, "RC", "MU\xA5OZ          DIAZ           LUIS", "20230301", "M", " ", "C",
                            "EPS999", "", "", "", "0", "1"}),
                   patient({kAdult, "CC", "ROJAS", "20230301", "F", "U", "S", "EPS001", "", "", "", "", ""})});
    write_records(kEntities, rec::ARCHIVO_ENTIDADES,
                  {"EPS001" + fit("NUEVA EPS S.A. \\ REGIMEN CONTRIBUTIVO Y SUBSIDIADO", 70)});
    // Entry 4 stays empty and entry 1 is later than entry 3. The expected order 0305, 0210, 0331
    // therefore shows that the table order is kept, without sorting by date and without stopping
    // at a gap.
    Record mother = record(kMother, "EL CENTRO \\B", "NS");
    maternal(mother, 1, "20240305");
    maternal(mother, 2, "20240101");  // before the period
    maternal(mother, 3, "20240210");
    maternal(mother, 5, "20240331");  // its last day
    // A man with controls of both kinds inside the period: the maternal one must be left out for
    // his sex, and the growth one is not expected in the list of children either.
    Record man = record(kMan, "", "DI");
    maternal(man, 1, "20240301");
    growth(man, 1, "20240301", "00", {"J00X"});
    Record child = record(kChild, "VEREDA \xC2\xB0", "rn");
    child.put(sv::LACT_ACT, "S");
    child.put(sv::LACT_EXCLUS, "N");
    // J00X and A150 set the first and seventh flags, so one control can belong to several groups.
    // Its first code is then not shown.
    growth(child, 1, "20240215", "00", {"J00X", "A150", "    "});
    growth(child, 2, "20240220", "05", {"J09X"}, "00655", "1000", "098");
    // Height 0009 is 0.9, which loses its decimal and becomes zero, so it is expected blank like
    // the weight and head that are stored as zeros.
    growth(child, 3, "20240301", "  ", {"K359", "A508", "A166", "J00 ", "j00x"}, "00000", "0009", "000");
    growth(child, 4, "20240401", "10", {"J00X"});  // after the period
    // Differs from the listed child in her document type CC. A girl with type TI is listed in
    // DecodesAsTables, so sex alone does not explain the absence.
    Record adult = record(kAdult, "", "");
    growth(adult, 1, "20240301", "00", {"J00X"});
    Record gone = record(kGone, "", "");
    maternal(gone, 1, "20240301");
    growth(gone, 1, "20240301", "00", {"J00X"});
    write_records(kFile, rec::ARCHIVO_SISVAN,
                  {std::string(mother.bytes()), std::string(man.bytes()), std::string(child.bytes()),
                   std::string(adult.bytes()), std::string(gone.bytes())});
  }
  // The default period includes both of its ends. The third item of the request names the folder
  // where kPatients was written, so the two must stay in step.
  static Response report(std::string_view option, std::string_view from = "20240201",
                         std::string_view to = "20240331") {
    return call("nutrition-surveillance-report", datosh({kSession, kCompany, "\\CONTROL\\", option, from, to}));
  }
  static void expect_list(const Response& r, const std::vector<std::string>& lines) {
    ASSERT_EQ(r.status, 200);
    std::vector<std::string> got = filled_lines_of(r.body);
    // Two lines more than the controls: the opening one and the closing object. The size must be
    // asserted before the loop below indexes got.
    ASSERT_EQ(got.size(), lines.size() + 2) << r.body.substr(0, 2000);
    EXPECT_EQ(got.front(), "{\"LISTADO\":[");
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(got[i + 1], lines[i]) << "line " << i + 1;
    EXPECT_EQ(got.back(), closing());
    // The 21 blank pairs take 601 characters, and the opening brace and the three closing
    // characters make 605. A wrong width in any blank value shows here.
    EXPECT_EQ(got.back().size(), 605u);
    nlohmann::json j = parse(r);
    EXPECT_EQ(j["LISTADO"].size(), lines.size() + 1);
  }
};

TEST_F(NutritionSurveillanceReport, MaternalControlsOfWomenInTableOrder) {
  const std::vector<std::string> lines = {maternal_line(kMotherPart, "20240305", "028"),
                                          maternal_line(kMotherPart, "20240210", "028"),
                                          maternal_line(kMotherPart, "20240331", "029")};
  Response r = report("1");
  expect_list(r, lines);
  // The first 603 characters are the brace, the 601 of the patient part and a comma. The other 259
  // are the maternal pairs with their closing brace and comma.
  EXPECT_EQ(filled_lines_of(r.body)[1].size(), 603u + 259u);
}

TEST_F(NutritionSurveillanceReport, ChildControlsWithTheirDiagnosisGroups) {
  const std::vector<std::string> lines = {
      child_line("20240215", "    .5", " 75", "45.5", "NO", "10000010", "    "),
      child_line("20240220", "  65.5", "100", " 9.8", "SI", "01000000", "    "),
      // No group (A508 and A166 lie between listed codes; "J00 " and "j00x"
      // are not listed): the first code shows; zeros show as blanks.
      child_line("20240301", "      ", "   ", "    ", "NO", "00000000", "K359")};
  Response r = report("2");
  expect_list(r, lines);
  EXPECT_EQ(filled_lines_of(r.body)[1].size(), 603u + 319u);
  // The option is the units digit of the item.
  expect_list(report("12"), lines);
}

// An unknown option, a reversed period or one without controls is not an error: the answer is
// still a 200 with the blank closing object.
TEST_F(NutritionSurveillanceReport, OptionsAndPeriodsThatListNothing) {
  for (std::string_view option : {"0", "3", "9", "", "X"}) expect_list(report(option), {});
  expect_list(report("1", "20240331", "20240201"), {});
  expect_list(report("2", "20250101", "20251231"), {});
  // One day periods take the controls of that day.
  EXPECT_EQ(filled_lines_of(report("1", "20240331", "20240331").body).size(), 3u);
}

TEST_F(NutritionSurveillanceReport, DecodesAsTables) {
  // Each row varies all the codes at once, as their decodes are checked separately. DISCAP is the
  // exception that uses two of them: affiliations D and F give DESPLAZADO whatever the disability,
  // and otherwise 2 to 5 give DISCAPACITADO and 1 or 7 OTRO. So code 3 gives DISCAPACITADO with X,
  // but DESPLAZADO for the mother of SetUp, whose affiliation is E.
  struct Case {
    const char* zone;
    const char* sex;
    const char* ethnic;
    const char* affiliation;
    const char* disability;
    const char* benefic;
    std::vector<std::string> want;  // ZONA SEXO ETNIA DESCRIP DISCAP BENEFIC CUAL TIPO
  } cases[] = {
      {"U", "F", "1", "C", "1", "DI", {"URBANA", "FEME", "SI", "INDIGE", "OTRO", "SI", "DESAYUNO INFANTIL", "CONTRIBUTIVO"}},
      {"u", " ", "7", "S", "2", "RE", {"RURAL", "FEME", "NO", "NO APL", "DISCAPACITADO", "SI", "RESTAURANTE ESCOLAR", "SUBSIDIADO"}},
      {"R", "F", " ", "D", "6", "RN", {"RURAL", "FEME", "NO", "NO APL", "DESPLAZADO", "SI", "RECUPERACION NUTRICIONAL", "DESPLAZ CONT"}},
      {"U", "F", "2", "F", " ", "RF", {"URBANA", "FEME", "SI", "RAIZAL", "DESPLAZADO", "SI", "REFRIGERIOS", "DESPLAZ VINC"}},
      {"U", "M", "3", "V", "7", "FA", {"URBANA", "MASC", "SI", "GITANO", "OTRO", "SI", "FAMILIAS EN ACCION", "VINCULADO"}},
      {"U", "F", "4", "P", "4", "HI", {"URBANA", "FEME", "SI", "AFROCO", "DISCAPACITADO", "SI", "HOGAR INFANTIL", "PARTICULAR"}},
      {"U", "F", "5", "O", "5", "RU", {"URBANA", "FEME", "SI", "ROM", "DISCAPACITADO", "SI", "RED UNIDOS", "OTRO TIPO"}},
      {"U", "F", "0", "X", "3", "XX", {"URBANA", "FEME", "NO", "NO APL", "DISCAPACITADO", "NO", "NINGUNO", ""}},
  };
  // Both files are written again for each row, so the answer holds exactly one child and the
  // closing object. The entities file of SetUp stays, and it has no EPS404.
  for (const Case& c : cases) {
    write_records(kPatients, rec::ARCHIVO_PACIENTES,
                  {patient({kChild, "TI", "GARCIA", "20200310", c.sex, c.zone, c.affiliation, "EPS404", "", "",
                            "", c.ethnic, c.disability})});
    Record r = record(kChild, "", c.benefic);
    growth(r, 1, "20240301", "00", {});
    write_records(kFile, rec::ARCHIVO_SISVAN, {std::string(r.bytes())});
    nlohmann::json j = parse(report("2"));
    ASSERT_EQ(j["LISTADO"].size(), 2u) << c.affiliation;
    const nlohmann::json& e = j["LISTADO"][0];
    std::vector<std::string> got;
    for (const char* k : {"ZONA_PACI", "SEXO_PACI", "ETNIA_PACI", "DESCRIP_ETNIA", "DISCAP", "BENEFIC",
                          "CUAL_BENEFIC", "TIPO_PACI"})
    {
      const std::string v = s(e[k]);
      // The values come padded to their widths. They are trimmed so that the table can hold the
      // bare words.
      got.emplace_back(rtrim(v));
    }
    EXPECT_EQ(got, c.want) << c.affiliation;
    EXPECT_EQ(s(e["NOMBRE_ENT"]), fit("", 30)) << "an entity not on file";
  }
}

TEST_F(NutritionSurveillanceReport, TheErrors) {
  // A file with no record.
  write_records(kFile, rec::ARCHIVO_SISVAN, {});
  expect_only_error(report("1"), "KQ-2", "08", "nutrition-surveillance-report");
  // Missing files, each with the detail of its own.
  remove_file(kFile);
  expect_only_error(report("1"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-SISVAN.DAT", "QV3158-PAC");
  // The report must not create the file it failed to open.
  EXPECT_FALSE(files::file_exists(kFile));
  write_records(kFile, rec::ARCHIVO_SISVAN, {});
  remove_file(kEntities);
  expect_only_error(report("1"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-ARCHENT.DAT", "QV3158-ENT");
  // The entities file is still missing at this point, so this answer also shows that the patients
  // file is reported ahead of it.
  remove_file(kPatients);
  expect_only_error(report("1"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-PACIE.DAT", "QV3158-PAC");
  // A missing web configuration is made with "." as its user: the next
  // request passes the configuration.
  remove_file(kUsunet);
  // The refusal carries the name diagnosis-code-list as its program, not the name of the report
  // that was called.
  expect_only_error(report("1"), "KQ-2", "Falta configurar usuario", "diagnosis-code-list");
  std::vector<Record> made = records_in(kUsunet, rec::ARCHIVO_USUNET);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].str(rec::usunet::USUARIO), fit(".", 60));
  // A configuration with an empty user is refused like a missing one. This is why the record made
  // above needs at least the "." in that field.
  set_config("", 1);
  expect_only_error(report("1"), "KQ-2", "Falta configurar usuario", "diagnosis-code-list");
}

}  // namespace
}  // namespace ips::test
