// The patient lookups over HTTP: the full record, the search list, the
// second-base list, the duplicate search (both builds), the name and insurer
// lookup, the family group, the displaced-persons register and the key check.
// Each test lays the records it needs into the demo root's files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-colegios.h"
#include "records/archivo-desplazados.h"
#include "records/archivo-entidades.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {
namespace pa = rec::pacientes;
using nlohmann::json;

// ---- files and records --------------------------------------------------------------

const std::string kRoot = demo::kDataRoot;
const std::string kPatientFile = kRoot + "EMPRESA\\CONTROL\\KQ-PACIE.DAT";
const std::string kBaseFile = kRoot + "BASE09\\CONTROL\\KQ-PACIE.DAT";
const std::string kCityFile = kRoot + "PROG\\DATOS\\KQ-ARCHCIUD.DAT";
const std::string kEntityFile = kRoot + "PROG\\DATOS\\KQ-ARCHENT.DAT";
const std::string kOccupationFile = kRoot + "PROG\\DATOS\\KQ-ARCHOCU.DAT";
const std::string kSchoolFile = kRoot + "PROG\\DATOS\\KQ-COLEG.DAT";
const std::string kDisplacedFile = kRoot + "EMPRESA\\CONTROL\\KQ-DESPL.DAT";
const std::string kUsunetFile = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kSesionFile = std::string(demo::kWebFolder) + "KQ-SESION.DAT";

// "\\DEMO\DATOS\X" as the error answer shows it.
std::string shown(std::string name) {
  replace_all(name, '\\', '/');
  return name;
}

// A patient record: identification, the four name parts and whatever else
// the test sets.
struct P {
  Record r{rec::ARCHIVO_PACIENTES};
  P(std::string_view cod, std::string_view s1, std::string_view s2, std::string_view n1, std::string_view n2 = "") {
    r.initialize();
    r.put(pa::COD, cod);
    r.put(pa::_1ER_APEL, s1);
    r.put(pa::_2DO_APEL, s2);
    r.put(pa::_1ER_NOM, n1);
    r.put(pa::_2DO_NOM, n2);
  }
  P& set(const Field& f, std::string_view v) {
    r.put(f, v);
    return *this;
  }
  P& raw(uint32_t offset, std::string_view v) {
    r.put(offset, static_cast<uint32_t>(v.size()), v);
    return *this;
  }
  operator std::string() const { return std::string(r.bytes()); }
};

// The list page: its lines joined, read as JSON (throws when it is not JSON).
json parse_list(const std::string& body, bool join_without_newlines = false) {
  std::string text = body;
  if (join_without_newlines) {
    std::string joined;
    for (const std::string& l : lines_of(body)) joined += l;
    text = joined;
  }
  return json::parse(latin1_to_utf8(text));
}

std::string s(const json& v) { return v.get<std::string>(); }

// The words of a value, one blank between them.
std::string words(std::string_view v) {
  std::string out;
  bool blank = true;
  for (char c : v) {
    if (c == ' ') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out.push_back(' ');
    blank = false;
    out.push_back(c);
  }
  return out;
}

void patients(const std::vector<std::string>& records) {
  write_records(kPatientFile, rec::ARCHIVO_PACIENTES, records);
}

class PatientLookups : public DemoTest {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"privileged-operators", "ADMI, JEFE"}, {"blanked-companion-id", "88877766"}}});
  }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    usunet_ = records_of(kUsunetFile, rec::ARCHIVO_USUNET);
    sesion_ = records_of(kSesionFile, rec::ARCHIVO_SESION);
    entities_ = records_of(kEntityFile, rec::ARCHIVO_ENTIDADES);
    cities_ = records_of(kCityFile, rec::ARCHIVO_CIUDAD);
  }
  void TearDown() override {
    write_records(kUsunetFile, rec::ARCHIVO_USUNET, usunet_);
    write_records(kSesionFile, rec::ARCHIVO_SESION, sesion_);
    write_records(kEntityFile, rec::ARCHIVO_ENTIDADES, entities_);
    write_records(kCityFile, rec::ARCHIVO_CIUDAD, cities_);
  }

  static json duplicates(const std::string& module, const std::string& d) {
    Response r = call(module, d);
    EXPECT_GE(lines_of(r.body).size(), 3u) << r.body;
    return parse_list(r.body)["DUPLICADO"];
  }
  void configure(const std::function<void(Record&)>& change) {
    Record u(rec::ARCHIVO_USUNET);
    u.assign(usunet_.at(0));
    change(u);
    write_records(kUsunetFile, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
  }
  // A second open session of operator `op`.
  void add_session(std::string_view key, std::string_view op) {
    std::vector<std::string> all = records_of(kSesionFile, rec::ARCHIVO_SESION);
    Record s(rec::ARCHIVO_SESION);
    s.put(rec::sesion::LLAVE, key);
    s.put(rec::sesion::OPERADOR, op);
    all.push_back(std::string(s.bytes()));
    write_records(kSesionFile, rec::ARCHIVO_SESION, all);
  }

  static ErrorPage error_of(const std::string& module, const std::string& d) {
    Response r = call(module, d);
    EXPECT_EQ(r.status, 200);
    ErrorPage e = error_page(r.body);
    EXPECT_TRUE(e.parsed) << module << ": " << r.body.substr(0, 200);
    return e;
  }

  std::vector<std::string> usunet_, sesion_, entities_, cities_;
};

const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";

// The error answers every endpoint shares: an unknown session, and a missing
// configuration in the form of each endpoint.
TEST_F(PatientLookups, UnknownSessionIsAnsweredKq2Um) {
  for (const char* module : {"patient-full-record", "patient-search-list", "patient-base-list",
                             "duplicate-patient-search", "duplicate-patient-variant", "patient-entity-lookup",
                             "patient-family-group", "displaced-person-lookup", "patient-key-check"}) {
    ErrorPage e = error_of(module, datosh({kUnknownSession, kCompany, "01", "000000079100001"}));
    EXPECT_EQ(e.statuscode, "KQ-2") << module;
    EXPECT_EQ(e.datosrecibidos, "UM") << module;
  }
}

struct ConfigCase {
  const char* module;
  const char* code;
  const char* text;
  const char* detail;
};

TEST_F(PatientLookups, BlankConfigurationItemIsAnsweredInEachForm) {
  configure([](Record& u) { u.put(rec::usunet::USUARIO, ""); });
  for (ConfigCase c : {ConfigCase{"patient-full-record", "KQ-2", "Falta configurar usuario", "patient-full-record"},
                       ConfigCase{"patient-search-list", "KQ-2", "Falta configurar usuario", "patient-search-list"},
                       ConfigCase{"patient-base-list", "KQ-2", "Falta configurar usuario", "patient-search-list"},
                       ConfigCase{"duplicate-patient-search", "KQ-2", "Falta configurar usuarios",
                                  "duplicate-patient-search"},
                       ConfigCase{"duplicate-patient-variant", "KQ-2", "Falta configurar usuarios",
                                  "duplicate-patient-search"},
                       ConfigCase{"patient-entity-lookup", "Vali", "Falta configurar usuario", "Kq"},
                       ConfigCase{"patient-family-group", "Vali", "Falta configurar usuario", "Kq"},
                       ConfigCase{"displaced-person-lookup", "KQ-2", "Falta configurar usuarios",
                                  "displaced-person-lookup"},
                       ConfigCase{"patient-key-check", "KQ-2", "Falta configurar usuarios", "patient-key-check"}}) {
    ErrorPage e = error_of(c.module, datosh({kSession, kCompany, "01", "000000079100001"}));
    EXPECT_EQ(e.statuscode, c.code) << c.module;
    EXPECT_EQ(e.datosrecibidos, c.text) << c.module;
    EXPECT_EQ(e.programa_id, c.detail) << c.module;
  }
}

// A missing configuration file: created by some, answered as a file error by
// others, answered without creating it by the search list.
struct MissingConfigCase {
  const char* module;
  bool created;
  const char* code;
  const char* text;
  const char* detail;
};

TEST_F(PatientLookups, MissingConfigurationFileIsAnsweredInEachForm) {
  for (MissingConfigCase c :
       {MissingConfigCase{"patient-full-record", true, "KQ-2", "Falta configurar usuario", "patient-full-record"},
        MissingConfigCase{"patient-search-list", false, "KQ-2", "Falta configurar usuario", "patient-search-list"},
        MissingConfigCase{"patient-base-list", true, "KQ-2", "Falta configurar usuario", "patient-search-list"},
        MissingConfigCase{"duplicate-patient-search", false, "35", "ARCHIVO-USUNET", "duplicate-patient-search"},
        MissingConfigCase{"patient-entity-lookup", true, "Vali", "Falta configurar usuarios", "Kq"},
        MissingConfigCase{"patient-family-group", true, "Vali", "Falta configurar usuarios", "Kq"},
        MissingConfigCase{"displaced-person-lookup", true, "KQ-2", "Falta configurar usuarios",
                          "displaced-person-lookup"},
        MissingConfigCase{"patient-key-check", false, "35", "ARCHIVO-USUNET", "patient-key-check"}}) {
    remove_file(kUsunetFile);
    ErrorPage e = error_of(c.module, datosh({kSession, kCompany, "01", "000000079100001"}));
    EXPECT_EQ(e.statuscode, c.code) << c.module;
    EXPECT_EQ(e.datosrecibidos, c.text) << c.module;
    EXPECT_EQ(e.programa_id, c.detail) << c.module;
    auto created = records_of(kUsunetFile, rec::ARCHIVO_USUNET);
    EXPECT_EQ(created.size(), c.created ? 1u : 0u) << c.module;
    if (c.created && !created.empty()) {
      EXPECT_EQ(created[0].substr(1, 60), std::string(60, ' ')) << c.module;
    }
  }
}

// ---- patient-full-record ------------------------------------------------------------

std::string full_record(std::string_view id, std::string_view sw = "") {
  return datosh({kSession, kCompany, "01", id, sw});
}

P full_patient() {
  P p("000000079100001", "GARCIA*", "LOPEZ", "PEDRO*", "JOSE");
  p.set(pa::TIPO_ID, "CC ")
      .set(pa::NACIM, "19800615")
      .set(pa::SEXO, "M")
      .set(pa::CIUDAD, "11001")
      .set(pa::ZONA, "U")
      .set(pa::TIPO, "C")
      .set(pa::EPS, "EPS001")
      .set(pa::TIPO_AFIL, "1")
      .set(pa::ID_COTIZ, "000000079100002")
      .set(pa::APELLIDOS_ACOMP, "PE\xA4" "A*          MORA*")
      .set(pa::DIRECC, "CALLE 1\\2 \"B\"")
      .set(pa::FECHA_VENCE, "20250012")
      .set(pa::FECHA_AFIL, "20240315")
      .set(pa::OCUP_V8, "0021")
      .set(pa::INSTITUTO, "O11001000001")
      .set(pa::MED_FAMI, "0000000123")
      .set(pa::NIT_FACT, "0900123456")
      .set(pa::COD_BARRIO, "11001000001")
      .set(pa::OBSERV_NOTA_PAC2, "NOTA DE PRUEBA")
      .set(pa::OPER_CREA, "ADMI");
  p.r.set(pa::VALOR_PARAGE, 1500000LL);
  return p;
}

TEST_F(PatientLookups, FullRecordAnswersOneElementWithItsLookups) {
  P contributor("000000079100002", "GARCIA", "RUIZ", "MARTA");
  patients({full_patient(), contributor});
  Response r = call("patient-full-record", full_record("000000079100001"));
  ASSERT_EQ(r.status, 200);
  auto lines = lines_of(r.body);
  EXPECT_EQ(lines.size(), 4u);
  for (const std::string& l : lines) EXPECT_EQ(l.find("  "), std::string::npos) << "runs of blanks are squeezed";
  // The address holds double quotes, which are blanked, so the element parses.
  json j = parse_list(r.body, true);
  ASSERT_EQ(j["REG-PACI"].size(), 1u);
  const json& e = j["REG-PACI"][0];
  EXPECT_EQ(e.size(), 125u);
  EXPECT_EQ(s(e["COD"]), "000000079100001");
  EXPECT_EQ(s(e["DESCRIP"]), "GARCIA* LOPEZ PEDRO* JOSE ") << "as stored";
  EXPECT_EQ(s(e["APELL-PACI1"]), "GARCIA ");
  EXPECT_EQ(s(e["NOM-PACI1"]), "PEDRO ");
  EXPECT_EQ(s(e["DESCRIP-CIUDAD"]), "BOGOTA ");
  EXPECT_EQ(s(e["DESCRIP-DEPA"]), "BOGOTA D.C. ");
  EXPECT_EQ(s(e["NOMBRE-EPS"]), "EPS SALUD TOTAL ");
  EXPECT_EQ(s(e["NOMBRE-COTIZ"]), "GARCIA RUIZ MARTA ");
  EXPECT_EQ(s(e["DESCRIP-NIT-FACT"]), "CLINICA DEMO IPS ");
  EXPECT_EQ(s(e["NOMBRE-MED-FAMI"]), "GOMEZ PEREZ JUAN CARLOS ");
  EXPECT_EQ(s(e["DESCRIP-INST"]), "COLEGIO DISTRITAL SAN JOSE ");
  EXPECT_EQ(s(e["NOMBRE-OCUP"]), "MEDICOS GENERALES ");
  EXPECT_EQ(s(e["DESCRIP-BARRIO"]), "CHAPINERO ");
  EXPECT_EQ(s(e["DIRECC"]), "CALLE 1/2 B ") << "quotes blanked, backslash as slash";
  EXPECT_EQ(s(e["FECHA-VENCE"]), "00000000") << "month 00";
  EXPECT_EQ(s(e["FECHA-AFIL"]), "20240315");
  EXPECT_EQ(s(e["NACIM"]), "19800615");
  EXPECT_EQ(s(e["VALOR-PAGARE"]), " 1500000 ");
  EXPECT_EQ(s(e["APEL1_ACOMP"]), "PE A ") << "cp850 n and * blanked in the companion's first surname";
  EXPECT_EQ(s(e["APEL2_ACOMP"]), "MORA ");
  EXPECT_EQ(s(e["ACOMPA"]), "PE\xC3\xB1" "A* MORA* ") << "as stored, then through the letter conversion";
  EXPECT_EQ(s(e["FECHA-CORR"]), "00000000");
  EXPECT_EQ(s(e["OBSERV-NOTA"]), "NOTA DE PRUEBA ");
  EXPECT_EQ(s(e["OPER-CREA"]), "ADMI");
}

TEST_F(PatientLookups, FullRecordOfAPatientNotFound) {
  patients({full_patient()});
  for (const char* sw : {"", "1"}) {
    ErrorPage e = error_of("patient-full-record", full_record("000000000000999", sw));
    EXPECT_EQ(e.statuscode, "KQ-1") << sw;
    EXPECT_EQ(e.datosrecibidos, "01") << sw;
    EXPECT_EQ(e.programa_id, "patient-full-record") << sw;
  }
  Response r = call("patient-full-record", full_record("000000000000999", "0"));
  json j1 = parse_list(r.body, true);
  const json& e = j1["REG-PACI"][0];
  EXPECT_EQ(s(e["COD"]), "000000000000999");
  EXPECT_EQ(s(e["DESCRIP"]), "NO EXITS PACIENTE! ");
  EXPECT_EQ(s(e["APELL-PACI1"]), "NO EXITS PACIEN");
  EXPECT_EQ(s(e["APELL-PACI2"]), "TE! ");
  EXPECT_EQ(s(e["NACIM"]), "00000000");
  EXPECT_EQ(s(e["DESCRIP-INST"]), "COLEGIO NO ASIGNADO ");
  EXPECT_EQ(s(e["DESCRIP-CIUDAD"]), "NO EXISTE CIUDAD ");
  EXPECT_EQ(s(e["NOMBRE-EPS"]), "NO EXISTE ENTIDAD ");
  EXPECT_EQ(s(e["NOMBRE-COTIZ"]), " ");
}

// The insurer file is read without an error procedure; a missing file must
// give the not-found text, never a name of another record or request.
TEST_F(PatientLookups, FullRecordWithoutTheInsurerFileSaysNoEntity) {
  patients({full_patient()});
  ASSERT_EQ(s(parse_list(call("patient-full-record", full_record("000000079100001")).body, true)["REG-PACI"][0]
                  ["NOMBRE-EPS"]),
            "EPS SALUD TOTAL ");
  remove_file(kEntityFile);
  Response r = call("patient-full-record", full_record("000000079100001"));
  json j2 = parse_list(r.body, true);
  const json& e = j2["REG-PACI"][0];
  EXPECT_EQ(s(e["NOMBRE-EPS"]), "NO EXISTE ENTIDAD ");
  EXPECT_EQ(s(e["DESCRIP-CIUDAD"]), "BOGOTA ");
}

TEST_F(PatientLookups, FullRecordLookupsNotFound) {
  P p = full_patient();
  p.set(pa::CIUDAD, "11999").set(pa::INSTITUTO, "X99999999999").set(pa::OCUP_V8, "9999").set(pa::EPS, "ZZZ999");
  p.set(pa::ID_COTIZ, "").set(pa::MED_FAMI, "0000000999");
  p.r.set(pa::VALOR_PARAGE, 0LL);
  patients({p});
  json j3 = parse_list(call("patient-full-record", full_record("000000079100001")).body, true);
  const json& e = j3["REG-PACI"][0];
  EXPECT_EQ(s(e["DESCRIP-CIUDAD"]), "NO EXISTE CIUDAD ");
  EXPECT_EQ(s(e["DESCRIP-DEPA"]), "BOGOTA D.C. ") << "department 11000 exists";
  EXPECT_EQ(s(e["DESCRIP-INST"]), "* ");
  EXPECT_EQ(s(e["NOMBRE-OCUP"]), "NO EXISTE OCUPACION ");
  EXPECT_EQ(s(e["NOMBRE-EPS"]), "NO EXISTE ENTIDAD ");
  EXPECT_EQ(s(e["NOMBRE-MED-FAMI"]), " ");
  EXPECT_EQ(s(e["NOMBRE-COTIZ"]), " ");
  EXPECT_EQ(s(e["VALOR-PAGARE"]), " ");
}

TEST_F(PatientLookups, FullRecordConvertsAccentedLettersToLatin1) {
  P p = full_patient();
  p.set(pa::_1ER_APEL, "MU\xA5OZ").set(pa::_1ER_NOM, "JOS\xC3\x89");  // CP850 Ñ, UTF-8 É
  patients({p});
  Response r = call("patient-full-record", full_record("000000079100001"));
  EXPECT_NE(r.body.find("MU\xD1OZ"), std::string::npos);
  EXPECT_NE(r.body.find("JOS\xC9"), std::string::npos);
  EXPECT_EQ(r.body.find('\xC3'), std::string::npos);
  json j4 = parse_list(r.body, true);
  const json& e = j4["REG-PACI"][0];
  EXPECT_EQ(s(e["APELL-PACI1"]), "MU\xC3\x91OZ ");  // Ñ read back as UTF-8
}

TEST_F(PatientLookups, FullRecordBlanksTheConfiguredCompanion) {
  P p = full_patient();
  p.set(pa::ID_ACOMP, "000000088877766");
  patients({p});
  json j5 = parse_list(call("patient-full-record", full_record("000000079100001")).body, true);
  const json& e = j5["REG-PACI"][0];
  EXPECT_EQ(s(e["APEL1_ACOMP"]), " ");
}

// A double quote in a name is blanked, in the name parts and in the whole
// name, so the record stays JSON.
TEST_F(PatientLookups, FullRecordBlanksQuotesInTheNames) {
  P p = full_patient();
  p.set(pa::_1ER_NOM, "PEDRO\"");
  patients({p});
  std::string joined;
  Response r = call("patient-full-record", full_record("000000079100001"));
  for (const std::string& l : lines_of(r.body)) joined += l;
  EXPECT_NE(joined.find("\"NOM-PACI1\":\"PEDRO \","), std::string::npos) << joined;
  EXPECT_NE(joined.find("LOPEZ PEDRO JOSE"), std::string::npos) << joined;  // blanks squeezed
  json j = parse_list(r.body, true);
  EXPECT_EQ(s(j["REG-PACI"][0]["NOM-PACI1"]).substr(0, 6), "PEDRO ");
}

TEST_F(PatientLookups, FullRecordWithoutThePatientFileAnswers35) {
  remove_file(kPatientFile);
  ErrorPage e = error_of("patient-full-record", full_record("000000079100001"));
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, shown(kPatientFile));
  EXPECT_EQ(e.programa_id, "patient-full-record");
}

// ---- patient-search-list ---------------------------------------------------------------

std::string search(std::string_view filter, std::string_view text, std::string_view base = "",
                   std::string_view op = demo::kOperator, std::string_view session = demo::kSessionKey) {
  return datosh({session, kCompany, "01", filter, text, base, op});
}

std::vector<std::string> cods(const json& list, const char* name) {
  std::vector<std::string> out;
  for (const json& e : list[name]) out.push_back(std::string(rtrim(s(e["COD"]))));
  return out;
}

void search_fixture() {
  P a("000000000000001", "GARCIA", "LOPEZ", "PEDRO");
  a.set(pa::EPS, "EPS001").set(pa::OCUP_V8, "0021").set(pa::CIUDAD, "11001").set(pa::SEXO, "M").set(pa::TIPO, "S");
  a.set(pa::EST_CIV, "U").set(pa::DERECHO, "1").set(pa::PARENT, "01").set(pa::FECHA_VENCE, "20220805");
  a.set(pa::TIPO_AFIL, "2").set(pa::ESTRATO, "3").set(pa::CABEZA_FAM, "1").set(pa::ID_COTIZ, "000000000000009");
  a.set(pa::APELLIDOS_ACOMP, "ACOMP \"UNO\"");
  P b("000000000000002", "GARCIA", "RUIZ", "MARTA");
  b.set(pa::EPS, "XXX999").set(pa::OCUP_V8, "9999").set(pa::CIUDAD, "99999").set(pa::PARENT, "02");
  b.raw(pa::TIPO_AFIL.offset, " ").raw(pa::ESTRATO.offset, " ").set(pa::EST_CIV, "X").set(pa::DERECHO, "7");
  P restricted("000000000000003", "*RESERVADO", "PRUEBA", "ANA");
  P blank("               ", "SIN", "CODIGO", "X");
  P nul(std::string(15, '\0'), "NUL", "CODIGO", "X");
  P c("000000000000004", "ABAD", "GARCIA", "LUIS", "AB");
  P d("000000000000005", "VALDERRAMAS", "GARCIAS", "ROSA");
  patients({a, b, restricted, blank, nul, c, d});
}

TEST_F(PatientLookups, SearchListListsEveryPatientInKeyOrder) {
  search_fixture();
  Response r = call("patient-search-list", search("0", "", "", "XXXX"));
  auto lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "{\"PACIENTES\":[");
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), 796u) << i;
    EXPECT_EQ(lines[i].substr(793), "\"},");
  }
  EXPECT_EQ(lines.back().substr(793), "\"} ]}");
  json j = parse_list(r.body);
  EXPECT_EQ(cods(j, "PACIENTES"),
            (std::vector<std::string>{"000000000000001", "000000000000002", "000000000000004", "000000000000005"}));
  const json& a = j["PACIENTES"][0];
  EXPECT_EQ(s(a["EPS"]), fit("EPS001  EPS SALUD TOTAL", 74));
  EXPECT_EQ(s(a["OCUPACION"]), fit("0021 - MEDICOS GENERALES", 128));
  EXPECT_EQ(s(a["CIUDAD"]), fit("11001 - BOGOTA", 26));
  EXPECT_EQ(s(a["SEXO"]), fit("M  MASCULINO", 12));
  EXPECT_EQ(s(a["TIPO"]), fit("SUBSIDIADO", 18));
  EXPECT_EQ(s(a["CIVIL"]), "U - Union libr");
  EXPECT_EQ(s(a["DERECHO"]), fit("En base datos activo", 22));
  EXPECT_EQ(s(a["PARENTESCO"]), fit("01 CONYUGUE", 15));
  EXPECT_EQ(s(a["FECHA_VENC"]), "Agt 05/2022");
  EXPECT_EQ(s(a["TIPO_AFIL"]), fit("BENEFICIARIO", 12));
  EXPECT_EQ(s(a["ESTRATO"]), "3");
  EXPECT_EQ(s(a["CAB_FAMI"]), "1");
  EXPECT_EQ(s(a["ACOMPANANTE"]), fit("ACOMP  UNO ", 30));
  EXPECT_EQ(s(a["ID-COTIZANTE"]), "000000000000009");
  // Codes not found and blank digits; nothing left of the row before.
  const json& b = j["PACIENTES"][1];
  EXPECT_EQ(s(b["EPS"]), fit("XXX999", 74));
  EXPECT_EQ(s(b["OCUPACION"]), fit("9999 - ", 128));
  EXPECT_EQ(s(b["CIUDAD"]), fit("99999 - ", 26));
  EXPECT_EQ(s(b["PARENTESCO"]), fit("02 HIJO", 15));
  EXPECT_EQ(s(b["TIPO_AFIL"]), fit("SIN DETERMIN", 12));
  EXPECT_EQ(s(b["ESTRATO"]), "0");
  EXPECT_EQ(s(b["CIVIL"]), fit("X", 14));
  EXPECT_EQ(s(b["DERECHO"]), std::string(22, ' '));
  EXPECT_EQ(s(b["FECHA_VENC"]), std::string(11, ' '));
  EXPECT_EQ(s(b["SEXO"]), std::string(12, ' '));
  // A second request answers the same.
  EXPECT_EQ(call("patient-search-list", search("0", "", "", "XXXX")).body, r.body);
}

struct FilterCase {
  const char* filter;
  const char* text;
  std::vector<std::string> listed;
};

TEST_F(PatientLookups, SearchListNameFilter) {
  search_fixture();
  const std::vector<FilterCase> cases = {
      {"", "", {"000000000000001", "000000000000002", "000000000000004", "000000000000005"}},
      {"0", "GARCI", {"000000000000001", "000000000000002", "000000000000004", "000000000000005"}},
      {"1", "GARCI", {"000000000000001", "000000000000002", "000000000000004", "000000000000005"}},
      {"1", "garci", {}},
      {"1", "RUIZ", {"000000000000002"}},
      {"1", "AB", {"000000000000004"}},             // "AB" and a blank: the second name, not "ABAD"
      {"1", "GARCIAS", {"000000000000005"}},
      {"00", "VALDERRAMA", {"000000000000005"}},    // ten characters
      {"1", "VALDERRAMZ", {}},                      // ten characters, sought whole
      {"1", "GARCIA    ", {"000000000000001", "000000000000002", "000000000000004", "000000000000005"}},
      {"1", " RUIZ", {"000000000000002"}},          // a blank at the head must match a blank
      {"1", "  RUIZ", {"000000000000002"}},
      {"1", "A RUIZ", {}},                          // the surnames are 15 characters apart
  };
  for (const FilterCase& c : cases) {
    Response r = call("patient-search-list", search(c.filter, c.text));
    json j = parse_list(r.body);
    auto listed = cods(j, "PACIENTES");
    // The privileged session operator also sees the restricted patient when it matches.
    std::erase(listed, "000000000000003");
    EXPECT_EQ(listed, c.listed) << "filter '" << c.filter << "' text '" << c.text << "'";
  }
}

TEST_F(PatientLookups, SearchListRestrictedNamesOnlyForThePrivilegedSessionOperator) {
  search_fixture();
  add_session("000000000000777OTRASESIONXXXX", "JEFE");
  add_session("000000000000778TERCERAXXXXXXX", "CAJA");
  auto restricted_shown = [](const std::string& d) {
    Response r = call("patient-search-list", d);
    EXPECT_EQ(r.body.rfind("{\"PACIENTES\"", 0), 0u) << d << " -> " << r.body.substr(0, 300);
    auto listed = cods(parse_list(r.body), "PACIENTES");
    return std::find(listed.begin(), listed.end(), "000000000000003") != listed.end();
  };
  EXPECT_TRUE(restricted_shown(search("0", "", "", "ADMI")));   // privileged and the session's operator
  EXPECT_FALSE(restricted_shown(search("0", "", "", "JEFE")));  // privileged, not this session's
  EXPECT_FALSE(restricted_shown(search("0", "", "", "")));
  EXPECT_FALSE(restricted_shown(search("0", "", "", "CAJA")));
  EXPECT_TRUE(restricted_shown(search("0", "", "", "JEFE", "000000000000777OTRASESIONXXXX")));
  EXPECT_FALSE(restricted_shown(search("0", "", "", "CAJA", "000000000000778TERCERAXXXXXXX")));
  // The restricted name is shown with its "*".
  json j = parse_list(call("patient-search-list", search("1", "*RESER")).body);
  ASSERT_EQ(j["PACIENTES"].size(), 1u);
  EXPECT_EQ(s(j["PACIENTES"][0]["NOMBRE"]).substr(0, 10), "*RESERVADO");
}

TEST_F(PatientLookups, SearchListHeldBackLastRowWhenTheLastRecordsAreSkipped) {
  search_fixture();
  Response r = call("patient-search-list", search("1", "RUIZ", "", "XXXX"));
  auto lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].substr(793), "\"} ]}");
  EXPECT_EQ(parse_list(r.body)["PACIENTES"].size(), 1u);
}

TEST_F(PatientLookups, SearchListOfAnEmptyFile) {
  patients({});
  Response r = call("patient-search-list", search("0", ""));
  EXPECT_EQ(r.body, "{\"PACIENTES\":[\n]}");
  EXPECT_TRUE(parse_list(r.body)["PACIENTES"].empty());
}

TEST_F(PatientLookups, SearchListConvertsEveryEncodingToLatin1) {
  P cp("000000000000001", "MU\xA5OZ", "PE\xA4" "A", "SOF\xD6" "A");            // CP850
  P utf("000000000000002", "MU\xC3\x91OZ", "PE\xC3\xB1" "A", "SOF\xC3\x8D" "A");  // UTF-8
  P latin("000000000000003", "MU\xD1OZ", "PE\xF1" "A", "SOF\xCD" "A");           // Latin-1
  P path("000000000000004", "A\\B", "", "");
  patients({cp, utf, latin, path});
  Response r = call("patient-search-list", search("0", "", "", "XXXX"));
  json j = parse_list(r.body);
  ASSERT_EQ(j["PACIENTES"].size(), 4u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(words(s(j["PACIENTES"][i]["NOMBRE"])), "MU\xC3\x91OZ PE\xC3\xB1" "A SOF\xC3\x8D" "A") << i;
  EXPECT_EQ(s(j["PACIENTES"][3]["NOMBRE"]).substr(0, 3), "A/B");
  // A UTF-8 row is shorter by one character per letter.
  auto lines = lines_of(r.body);
  EXPECT_EQ(lines[1].size(), 796u);
  EXPECT_EQ(lines[2].size(), 793u);
}

TEST_F(PatientLookups, SearchListReadsTheSecondServerUnderRm) {
  configure([](Record& u) { u.put(rec::usunet::SERVIDOR_PACIENTES, "RMSRV/DATOS"); });
  write_records("\\\\RMSRV\\DATOS\\EMPRESA\\CONTROL\\KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES,
                {P("000000000000042", "REMOTO", "SERVIDOR", "UNO")});
  search_fixture();
  EXPECT_EQ(cods(parse_list(call("patient-search-list", search("0", "", "RM")).body), "PACIENTES"),
            std::vector<std::string>{"000000000000042"});
  EXPECT_EQ(cods(parse_list(call("patient-search-list", search("0", "", "rm", "XXXX")).body), "PACIENTES").size(), 4u);
}

TEST_F(PatientLookups, SearchListMissingFilesAnswer35WithTheirTag) {
  search_fixture();
  remove_file(kCityFile);
  ErrorPage e = error_of("patient-search-list", search("0", ""));
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, shown(kCityFile));
  EXPECT_EQ(e.programa_id, "patient-search-list- CIUD");
  write_records(kCityFile, rec::ARCHIVO_CIUDAD, cities_);
  remove_file(kPatientFile);
  e = error_of("patient-search-list", search("0", ""));
  EXPECT_EQ(e.datosrecibidos, shown(kPatientFile));
  EXPECT_EQ(e.programa_id, "patient-search-list- PAC");
  e = error_of("patient-search-list", datosh({kSession, "NOEXISTE", "01", "0", ""}));
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/NOEXISTE/CONTROL/KQ-ARCHUSU.DAT");
  EXPECT_EQ(e.programa_id, "patient-search-list- USU");
}

// ---- patient-base-list -----------------------------------------------------------------

void base_patients(const std::vector<std::string>& records) {
  write_records(kBaseFile, rec::ARCHIVO_PACIENTES, records);
}

std::string base_list(std::string_view filter, std::string_view text, std::string_view company = kCompany) {
  return datosh({kSession, company, "01", filter, text, "XX"});
}

TEST_F(PatientLookups, BaseListListsTheSecondBaseAndClosesWithABlankRow) {
  P a("00000007-100001", "RAM\"REZ", "CA*TRO", "JULIAN");
  a.set(pa::EPS, "EPS002").set(pa::DIRECC, "CRA \"7\" *\x9D").set(pa::APELLIDOS_ACOMP, "MU\x9DOZ");
  a.raw(pa::ESTRATO.offset, " ");
  P same("000000070100001", "REPETIDO", "", "X");   // the COD of the row before
  P b("000000080200002", "RAMIREZ", "SOTO", "ELENA");
  P blank("               ", "SIN", "", "");
  base_patients({a, same, b, blank});
  patients({P("000000000000001", "DE", "LA EMPRESA", "X")});

  Response r = call("patient-base-list", base_list("", ""));
  auto lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "{\"PACIBASE09\":[");
  EXPECT_EQ(lines[1].size(), 796u);
  EXPECT_EQ(lines[1].back(), ',');
  EXPECT_EQ(lines[2].back(), ',');
  EXPECT_EQ(lines[3].substr(794), "} ]}");
  EXPECT_NE(lines[1].find("\"ACOMPA\x9D" "ANTE\":\""), std::string::npos);
  json j = parse_list(r.body);
  const json& list = j["PACIBASE09"];
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(s(list[0]["COD"]), "000000070100001");
  EXPECT_EQ(s(list[0]["NOMBRE"]).substr(0, 22), "RAMXREZ        CAXTRO ");
  EXPECT_EQ(s(list[0]["DIRECCION"]).substr(0, 11), "CRA X7X X\xC2\xA5");  // 9D answered as A5 (CP850 N)
  EXPECT_EQ(s(list[0]["ACOMPA\xC2\x9D" "ANTE"]).substr(0, 6), "MU\xC2\xA5OZ");
  EXPECT_EQ(s(list[0]["EPS"]), fit("EPS002  NUEVA EPS", 74));
  EXPECT_EQ(s(list[0]["ESTRATO"]), "0");
  EXPECT_EQ(s(list[1]["COD"]), "000000080200002");
  const json& closing = list[2];
  EXPECT_EQ(s(closing["COD"]), std::string(15, ' '));
  EXPECT_EQ(s(closing["ESTRATO"]), "0");
  EXPECT_EQ(s(closing["CAB_FAMI"]), "0");
  EXPECT_EQ(s(closing["OCUPACION"]), std::string(128, ' '));
  // Any company directory that has a configuration reads the same base.
  write_records(kRoot + "OTRA\\CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS,
                records_of(kRoot + "EMPRESA\\CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS));
  EXPECT_EQ(call("patient-base-list", base_list("", "", "OTRA")).body, r.body);
}

TEST_F(PatientLookups, BaseListFilterAndEmptyBase) {
  base_patients({P("000000080200001", "RAMIREZ", "CASTRO", "JULIAN"), P("000000080200002", "RAMIREZ", "SOTO", "ELENA")});
  json j = parse_list(call("patient-base-list", base_list("1", "SOTO")).body);
  ASSERT_EQ(j["PACIBASE09"].size(), 2u);
  EXPECT_EQ(s(j["PACIBASE09"][0]["COD"]), "000000080200002");
  j = parse_list(call("patient-base-list", base_list("1", "NADIE")).body);
  ASSERT_EQ(j["PACIBASE09"].size(), 1u);
  EXPECT_EQ(s(j["PACIBASE09"][0]["COD"]), std::string(15, ' '));
  base_patients({});
  Response r = call("patient-base-list", base_list("0", ""));
  EXPECT_EQ(lines_of(r.body).size(), 2u);
  EXPECT_EQ(parse_list(r.body)["PACIBASE09"].size(), 1u);
}

TEST_F(PatientLookups, BaseListWithoutTheBaseAnswers35) {
  remove_file(kBaseFile);
  ErrorPage e = error_of("patient-base-list", base_list("0", ""));
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, shown(kBaseFile));
  EXPECT_EQ(e.programa_id, "patient-search-list- PAC");
  e = error_of("patient-base-list", base_list("0", "", "NOEXISTE"));
  EXPECT_EQ(e.programa_id, "patient-search-list- USU");
}

// ---- duplicate-patient-search and its second build ----------------------------------

std::string duplicate(std::string_view s1, std::string_view s2, std::string_view n1, std::string_view n2,
                      std::string_view id, std::string_view birth) {
  return datosh({kSession, kCompany, "01", s1, s2, n1, n2, id, birth});
}

void duplicate_fixture() {
  patients({P("000000000000010", "TORRES", "DIAZ", "ANA").set(pa::NACIM, "19900101").set(pa::EPS, "EPS001").set(pa::CIUDAD, "76001"),
            P("000000000000011", "TORRES", "DIAZ", "ANA").set(pa::NACIM, "19900101").set(pa::EPS, "EPS002").set(pa::CIUDAD, "05001"),
            P("000000000000012", "TORRES", "DIAZ", "ANA").set(pa::NACIM, "19911111"),
            P("000000000000013", "TORRES", "DIAS", "ANA").set(pa::NACIM, "19900101"),
            P("000000000000014", "ROJAS*", "PEREZ", "LUIS").set(pa::NACIM, "20000202")});
}

TEST_F(PatientLookups, DuplicateSearchAnswersOneElement) {
  duplicate_fixture();
  // The later of two duplicates.
  json d = duplicates("duplicate-patient-search", duplicate("TORRES", "DIAZ", "ANA", "", "000000000000099", "19900101"));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(s(d[0]["CEDULA"]), "000000000000011");
  EXPECT_EQ(s(d[0]["EPS"]), "EPS002");
  EXPECT_EQ(s(d[0]["FECHA"]), "19900101");
  EXPECT_EQ(s(d[0]["CIUDA"]), "001  ");
  EXPECT_EQ(s(d[0]["NOMBRES"]), fit(fit("TORRES", 15) + fit("DIAZ", 15) + "ANA", 54));
  // No patient of that name: the cleared element.
  d = duplicates("duplicate-patient-search", duplicate("NADIE", "DIAZ", "ANA", "", "", "19900101"));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(s(d[0]["NOMBRES"]), std::string(54, ' '));
  EXPECT_EQ(s(d[0]["FECHA"]), "00000000");
  EXPECT_EQ(s(d[0]["CIUDA"]), "00000");
  // The name, not the birth date: blank values.
  d = duplicates("duplicate-patient-search", duplicate("TORRES", "DIAZ", "ANA", "", "", "19500101"));
  EXPECT_EQ(s(d[0]["FECHA"]), std::string(8, ' '));
  EXPECT_EQ(s(d[0]["CIUDA"]), std::string(5, ' '));
  // The patient's own record first ends the scan.
  d = duplicates("duplicate-patient-search", duplicate("TORRES", "DIAZ", "ANA", "", "000000000000010", "19900101"));
  EXPECT_EQ(s(d[0]["CEDULA"]), std::string(15, ' '));
  // Case and blanks count.
  d = duplicates("duplicate-patient-search", duplicate("torres", "DIAZ", "ANA", "", "", "19900101"));
  EXPECT_EQ(s(d[0]["FECHA"]), "00000000");
  // An asterisk stored in a name stays an asterisk: only the line's own
  // stars become quotes, so the list is still JSON.
  d = duplicates("duplicate-patient-search", duplicate("ROJAS*", "PEREZ", "LUIS", "", "", "20000202"));
  EXPECT_EQ(s(d[0]["NOMBRES"]).substr(0, 6), "ROJAS*");
}

TEST_F(PatientLookups, DuplicateVariantListsEveryDuplicate) {
  duplicate_fixture();
  Response r = call("duplicate-patient-variant", duplicate("TORRES", "DIAZ", "ANA", "", "000000000000010", "19900101"));
  auto lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1].back(), ',');
  EXPECT_EQ(lines[1].size(), 147u);
  json d = parse_list(r.body)["DUPLICADO"];
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(s(d[0]["CEDULA"]), "000000000000010");
  EXPECT_EQ(s(d[1]["CEDULA"]), "000000000000011");
  EXPECT_EQ(s(d[2]["FECHA"]), "00000000");
  // The asterisk stays in this build.
  d = duplicates("duplicate-patient-variant", duplicate("ROJAS*", "PEREZ", "LUIS", "", "", "20000202"));
  EXPECT_EQ(s(d[0]["NOMBRES"]).substr(0, 6), "ROJAS*");
}

TEST_F(PatientLookups, DuplicateSearchWithoutThePatientFileAnswers35WithItsName) {
  remove_file(kPatientFile);
  for (const char* module : {"duplicate-patient-search", "duplicate-patient-variant"}) {
    ErrorPage e = error_of(module, duplicate("TORRES", "DIAZ", "ANA", "", "", "19900101"));
    EXPECT_EQ(e.statuscode, "35") << module;
    EXPECT_EQ(e.datosrecibidos, shown(kPatientFile)) << module;
    EXPECT_EQ(e.programa_id, "duplicate-patient-search") << module;
  }
}

TEST_F(PatientLookups, DuplicateSearchTakesOnly1000Characters) {
  duplicate_fixture();
  // The birth date item starts past the 1000th character: blank.
  std::string s1 = "TORRES" + std::string(1000, ' ');
  json d = duplicates("duplicate-patient-search", duplicate(s1, "DIAZ", "ANA", "", "", "19900101"));
  EXPECT_EQ(s(d[0]["FECHA"]), "00000000") << "the second surname is blank too: no such name";
}

// ---- patient-entity-lookup ----------------------------------------------------------------

TEST_F(PatientLookups, EntityLookupReadsTheSecondBase) {
  base_patients({P("000000080200001", "RAMIREZ", "CASTRO", "JULIAN").set(pa::EPS, "EPS002")});
  patients({P("000000080200001", "OTRO", "DE LA", "EMPRESA")});
  Response r = call("patient-entity-lookup", datosh({kSession, kCompany, "01", "000000080200001"}));
  EXPECT_EQ(r.body.size(), 97u);
  json j = parse_list(r.body);
  EXPECT_EQ(s(j["BASE09"][0]["PACIENTE"]), fit(fit("RAMIREZ", 15) + fit("CASTRO", 15) + "JULIAN", 54));
  EXPECT_EQ(s(j["BASE09"][0]["EPS"]), "EPS002");

  ErrorPage e = error_of("patient-entity-lookup", datosh({kSession, kCompany, "01", "80200001"}));
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "01");
  EXPECT_EQ(e.programa_id, "patient-entity-lookup");

  remove_file(kCityFile);
  e = error_of("patient-entity-lookup", datosh({kSession, kCompany, "01", "000000080200001"}));
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, shown(kCityFile));
  write_records(kCityFile, rec::ARCHIVO_CIUDAD, cities_);
  remove_file(kBaseFile);
  e = error_of("patient-entity-lookup", datosh({kSession, kCompany, "01", "000000080200001"}));
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, shown(kBaseFile));
}

// ---- patient-family-group ---------------------------------------------------------------

std::string family(std::string_view id) { return datosh({kSession, kCompany, "01", id, "0000"}); }

TEST_F(PatientLookups, FamilyGroupListsTheMembers) {
  const std::string head = "000000079100001";
  patients({P(head, "GARCIA", "LOPEZ", "PEDRO").set(pa::ID_COTIZ, head).set(pa::PARENT, "00").set(pa::DERECHO, "1"),
            P("000000079100002", "GARCIA", "RUIZ", "MARTA").set(pa::ID_COTIZ, head).set(pa::PARENT, "01").set(pa::DERECHO, "B").set(pa::EPS, "EPS001").set(pa::NACIM, "19821103"),
            P("000000079100003", "GARCIA", "RUIZ", "LUIS").set(pa::ID_COTIZ, head).set(pa::PARENT, "09").set(pa::DERECHO, "b"),
            P("000000079100004", "OTRO", "GRUPO", "X").set(pa::ID_COTIZ, "000000079100009").set(pa::PARENT, "02")});
  Response r = call("patient-family-group", family(head));
  auto lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "{\"FAMILIAR\":[");
  EXPECT_EQ(lines[1].size(), 321u);
  EXPECT_EQ(lines[5], "]}");
  json j = parse_list(r.body);
  const json& m = j["FAMILIAR"];
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(s(m[0]["PACIENTE"]), fit(fit("GARCIA", 15) + fit("LOPEZ", 15) + "PEDRO", 54));
  EXPECT_EQ(s(m[0]["CEDULA"]), head);
  EXPECT_EQ(s(m[0]["PARENT"]), std::string(10, ' '));
  EXPECT_EQ(s(m[0]["ESTADO"]), fit("Activo base d", 13));
  EXPECT_EQ(s(m[1]["PARENT"]), fit("CONYUG", 10));
  EXPECT_EQ(s(m[1]["ESTADO"]), "PERIODO INTEG");
  EXPECT_EQ(s(m[1]["EPS"]), "EPS001");
  EXPECT_EQ(s(m[1]["NACIM"]), "19821103");
  EXPECT_EQ(s(m[1]["NOMB1"]), fit("MARTA", 12));
  EXPECT_EQ(s(m[1]["MOMB2"]), std::string(12, ' '));
  // Codes outside the tables answer blanks, not the member before.
  EXPECT_EQ(s(m[2]["PARENT"]), std::string(10, ' '));
  EXPECT_EQ(s(m[2]["ESTADO"]), std::string(13, ' '));
  EXPECT_EQ(s(m[2]["CEDULA"]), "000000079100003");
  // The closing element: every value blank.
  EXPECT_EQ(s(m[3]["PACIENTE"]), std::string(54, ' '));
  EXPECT_EQ(s(m[3]["CEDULA"]), std::string(15, ' '));
}

TEST_F(PatientLookups, FamilyGroupKeepsStarsAndQuotesOfValuesOutOfTheJson) {
  const std::string head = "000000079100001";
  patients({P("000000079100003", "GARCIA*", "RU\"IZ", "LUIS").set(pa::ID_COTIZ, head)});
  Response r = call("patient-family-group", family(head));
  EXPECT_NE(r.body.find("\"PACIENTE\":    \"NO EXISTE PAC" + std::string(41, ' ') + "\""), std::string::npos);
  json m = parse_list(r.body)["FAMILIAR"];
  EXPECT_EQ(s(m[0]["APEL1"]), "GARCIA*" + std::string(8, ' '));
  EXPECT_EQ(s(m[0]["APEL2"]), "RU IZ" + std::string(10, ' '));
}

TEST_F(PatientLookups, FamilyGroupEmptyAndMissingFile) {
  patients({P("000000079100001", "GARCIA", "LOPEZ", "PEDRO").set(pa::ID_COTIZ, "000000079100009")});
  ErrorPage e = error_of("patient-family-group", family("000000079100001"));
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "08");
  EXPECT_EQ(e.programa_id, "patient-family-group");
  remove_file(kPatientFile);
  e = error_of("patient-family-group", family("000000079100001"));
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, shown(kPatientFile));
  EXPECT_EQ(e.programa_id, "patient-family-group");
}

// ---- displaced-person-lookup ------------------------------------------------------------

std::string person(std::string_view cedula, std::string_view a1, std::string_view n1) {
  Record r(rec::ARCHIVO_DESPLAZADOS);
  r.put(rec::desplazados::CEDULA, cedula);
  r.put(rec::desplazados::PRIAPELLIDO, a1);
  r.put(rec::desplazados::PRINOMBRE, n1);
  return std::string(r.bytes());
}

TEST_F(PatientLookups, DisplacedRegisterListsEveryPersonInKeyOrder) {
  write_records(kDisplacedFile, rec::ARCHIVO_DESPLAZADOS,
                {person("000000010100002", "CUESTA", "JHON"), person("000000010100001", std::string_view("MOSQUE\0A", 8), "ROSA")});
  Response r = call("displaced-person-lookup", datosh({kSession, kCompany, "01"}));
  auto lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1].size(), 147u);
  EXPECT_EQ(lines[3].substr(0, 11), "{\"CEDULA\":\"");
  EXPECT_EQ(lines[4], "]}");
  json j = parse_list(r.body);
  const json& d = j["DESPLAZADO"];
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(s(d[0]["CEDULA"]), "000000010100001");
  EXPECT_EQ(s(d[0]["PRIAPELLIDO"]), fit("MOSQUE A", 15));  // the NUL as a blank
  EXPECT_EQ(s(d[1]["PRIAPELLIDO"]), fit("CUESTA", 15));
  EXPECT_EQ(s(d[1]["PRINOMBRE"]), fit("JHON", 12));
  EXPECT_EQ(s(d[2]["CEDULA"]), std::string(15, ' '));

  write_records(kDisplacedFile, rec::ARCHIVO_DESPLAZADOS, {});
  r = call("displaced-person-lookup", datosh({kSession, kCompany, "01"}));
  EXPECT_EQ(parse_list(r.body)["DESPLAZADO"].size(), 1u);
}

TEST_F(PatientLookups, DisplacedRegisterMissingAnswersTheIdentifierAsText) {
  remove_file(kDisplacedFile);
  ErrorPage e = error_of("displaced-person-lookup", datosh({kSession, kCompany, "01"}));
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "displaced-person-lookup");
  EXPECT_EQ(e.programa_id, shown(kDisplacedFile));
}

// A long server item and company directory still give the whole name.
TEST_F(PatientLookups, DisplacedRegisterUnderALongNameIsFound) {
  const std::string server = "SERVIDORLARGO/DATOSX";  // 20 characters
  const std::string company = "EMPRESA-SUCURSAL1";     // 17 characters
  configure([&](Record& u) { u.put(rec::usunet::SERVIDOR, server); });
  write_records("\\\\SERVIDORLARGO\\DATOSX\\" + company + "\\CONTROL\\KQ-DESPL.DAT", rec::ARCHIVO_DESPLAZADOS,
                {person("000000010100009", "LEJANO", "ALBA")});
  json j = parse_list(call("displaced-person-lookup", datosh({kSession, company, "01"})).body);
  ASSERT_EQ(j["DESPLAZADO"].size(), 2u);
  EXPECT_EQ(s(j["DESPLAZADO"][0]["CEDULA"]), "000000010100009");
}

// ---- patient-key-check --------------------------------------------------------------------

std::string key_check(std::string_view key, std::string_view company = kCompany) {
  return datosh({kSession, company, "01", key});
}

TEST_F(PatientLookups, KeyCheckAnswersFoundAndNotFound) {
  patients({P("000000079100001", "GARCIA", "LOPEZ", "PEDRO").set(pa::TIPO_AFIL, "2"),
            P("000000079100002", "SIN", "TIPO", "X").raw(pa::TIPO_AFIL.offset, " "),
            P("12345          ", "CORTO", "", "")});
  struct Case {
    std::string key;
    std::string answer;
  };
  const std::string name = fit(fit("GARCIA", 15) + fit("LOPEZ", 15) + "PEDRO", 54);
  for (const Case& c : {Case{"000000079100001", "00|" + name + "|2|"},
                        Case{"0000000791000019999", "00|" + name + "|2|"},  // cut to 15
                        Case{"79100001", "01|" + std::string(54, ' ') + "|0|"},
                        Case{"12345", "00|" + fit("CORTO", 54) + "|0|"},
                        Case{"000000079100002", "00|" + fit(fit("SIN", 15) + fit("TIPO", 15) + "X", 54) + "|0|"},
                        Case{"", "01|" + std::string(54, ' ') + "|0|"}}) {
    Response r = call("patient-key-check", key_check(c.key));
    EXPECT_EQ(r.body, c.answer) << c.key;
  }
  // The key starts past the 500th character: blank.
  EXPECT_EQ(call("patient-key-check", datosh({kSession, kCompany, std::string(600, '1'), "000000079100001"})).body,
            "01|" + std::string(54, ' ') + "|0|");
}

TEST_F(PatientLookups, KeyCheckMissingFileIsAnErrorNeverNotFound) {
  remove_file(kPatientFile);
  ErrorPage e = error_of("patient-key-check", key_check("000000079100001"));
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, shown(kPatientFile));
  EXPECT_EQ(e.programa_id, "patient-key-check");
}

// A data root and company directory of more than 49 characters together
// still name the whole patient file.
TEST_F(PatientLookups, KeyCheckUnderALongNameIsFound) {
  const std::string server = "SERVIDORLARGO/DATOSX";
  const std::string company = "EMPRESA-CON-NOMBRE-LARGO-30XX";
  configure([&](Record& u) { u.put(rec::usunet::SERVIDOR, server); });
  write_records("\\\\SERVIDORLARGO\\DATOSX\\" + company + "\\CONTROL\\KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES,
                {P("000000079100001", "LEJOS", "", "")});
  EXPECT_EQ(call("patient-key-check", key_check("000000079100001", company)).body.substr(0, 8), "00|LEJOS");
}

}  // namespace
}  // namespace ips::test

namespace ips::test {
namespace {

// Every endpoint of the patient lookups on the demo root as laid by ips-data.
class PatientLookupsOnTheDemo : public DemoTest {};

TEST_F(PatientLookupsOnTheDemo, EveryEndpointAnswersTheDemoRecords) {
  const std::string sess = demo::kSessionKey;
  json full = parse_list(call("patient-full-record", datosh({sess, kCompany, "01", "000000079100004"})).body, true);
  EXPECT_EQ(s(full["REG-PACI"][0]["APELL-PACI1"]), "MART\xC3\x8DNEZ ");  // UTF-8 I, back from Latin-1
  EXPECT_EQ(s(full["REG-PACI"][0]["APELL-PACI2"]), "PE\xC3\x91" "A ");   // CP850 N

  json list = parse_list(call("patient-search-list", datosh({sess, kCompany, "01", "1", "GARCIA"})).body);
  EXPECT_GE(list["PACIENTES"].size(), 3u);
  json base = parse_list(call("patient-base-list", datosh({sess, kCompany, "01", "0", ""})).body);
  EXPECT_GE(base["PACIBASE09"].size(), 3u);
  json dup = parse_list(call("duplicate-patient-search",
                             datosh({sess, kCompany, "01", "TORRES", "DIAZ", "ANA", "", "000000079100005", "19900101"}))
                            .body);
  EXPECT_EQ(s(dup["DUPLICADO"][0]["CEDULA"]), std::string(15, ' ')) << "the patient's own record ends the scan";
  json variant = parse_list(call("duplicate-patient-variant",
                                 datosh({sess, kCompany, "01", "TORRES", "DIAZ", "ANA", "", "", "19900101"}))
                                .body);
  EXPECT_EQ(variant["DUPLICADO"].size(), 3u);
  json entity = parse_list(call("patient-entity-lookup", datosh({sess, kCompany, "01", "000000080200001"})).body);
  EXPECT_EQ(s(entity["BASE09"][0]["EPS"]), "EPS002");
  json group = parse_list(call("patient-family-group", datosh({sess, kCompany, "01", "000000079100001"})).body);
  EXPECT_EQ(group["FAMILIAR"].size(), 4u);
  json displaced = parse_list(call("displaced-person-lookup", datosh({sess, kCompany, "01"})).body);
  EXPECT_EQ(displaced["DESPLAZADO"].size(), 3u);
  EXPECT_EQ(call("patient-key-check", datosh({sess, kCompany, "01", "000000079100001"})).body.substr(0, 9),
            "00|GARCIA");
}

}  // namespace
}  // namespace ips::test
