// patient-detail-decoded: one patient for display, its coded fields turned
// into text.  Six codes are looked up in their masters (city, occupation,
// school, entity, third party, professional), the contributor's name comes
// from the patient file itself, and five one-character codes are decoded by
// the tables below.  The answer record has 71 items, each followed by "|",
// 1054 characters; a conversion value holds 1024 of them, so the
// professional's name arrives with its first 21 characters and the final "|"
// is not sent.  A patient not on file is answered "01" and blank items.
//
// The older build deployed as patient-detail-decoded-legacy reads the
// 6103-byte patient record and the 2556-byte professional record
// and answers the stored codes instead of their texts, the name as one item,
// the dates as stored, the school for any code, and a code that its master
// does not have in place of the master's name.
#include "vocabulary/dates.h"
#include "frame/endpoint.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-colegios.h"
#include "records/archivo-entidades.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-pacientes-6103.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"

#include "endpoints/02-patient-registry-endpoints/patient-build.h"

namespace {
using namespace ips;

using namespace ips::patient_build;

// What the two builds do differently.
struct Build {
  const Layout* professionals;  // the professionals' layout and its name field
  Field professional_name;
  // The one-character codes as their texts, the name in its four parts,
  // the affiliation and expiry dates without a month as zero, and a blank
  // school as "COLEGIO NO ASIGNADO"; otherwise everything as stored.
  bool decoded;
  // A code its master does not have stands in the name's place; otherwise
  // the master's "NO EXISTE" text (blanks for the people).
  bool code_for_missing;
};
const Build kCurrent{&rec::ARCHIVO_PROFESIONALES, rec::profesionales::NOMBRE, true, false};
const Build kLegacy{&rec::ARCHIVO_PROFESIONALES_2556, rec::profesionales::NOMBRE_2556, false, true};

struct Code {
  char code;
  const char* text;
};

// The first entry whose code matches gives the text; none gives blanks.
std::string decode(std::initializer_list<Code> table, char code, size_t width) {
  for (const Code& c : table)
    if (c.code == code) return fit(c.text, width);
  return std::string(width, ' ');
}

std::string marital_status(char c) {
  return decode({{'S', "S - SOLTERO"}, {'C', "C - CASADO"}, {'U', "U - UNION LIB"}, {'V', "V - VIUDO"},
                 {'D', "D - SEPARADO"}},
                c, 18);
}

std::string education_level(char c) {
  return decode({{'1', "1 - NINGUNO"}, {'2', "2 - PRE-ESCOL"}, {'3', "3 - PRIMARIA."}, {'4', "4 - SECUNDAR."},
                 {'5', "5 - BACH.BASI"}, {'6', "6 - BACH.TECN"}, {'7', "7 - NORMALIST"}, {'8', "8 - TEC.PROFE"},
                 {'9', "9 - TECNOLOGI"}, {'A', "A - PROFESION"}, {'B', "B - ESPECIALI"}, {'C', "C - MAESTRIA."},
                 {'D', "D - DOCTORADO"}},
                c, 20);
}

std::string regime(char c) {
  return decode({{'C', "C - CONTRIBUTIVO"}, {'S', "S - SUBSIDIADO"}, {'V', "V - VINCULADO"}, {'P', "P - PARTICULAR"},
                 {'O', "O - OTRO TIPO"}, {'D', "D - DESPLAZ CONT"}, {'E', "E - DESPLAZ SUBS"},
                 {'F', "F - DESPLAZ VINC"}},
                c, 18);
}

std::string ethnic_group(char c) {
  return decode({{'1', "1 - INDIGE"}, {'2', "2 - RAIZAL"}, {'3', "3 - GITANO"}, {'4', "4 - AFROCO"}, {'5', "5 - ROM"},
                 {'6', "6 - MESTIZO"}, {'9', "9 - NO APL"}},
                c, 18);
}

// The affiliate type is compared as a one-digit number: a blank is 0.
std::string affiliate_type(std::string_view stored) {
  char digit = as_digit(stored[0]);
  return decode({{'1', "1 - COTIZANTE"}, {'2', "2 - BENEFICIARIO"}, {'3', "3 - COT. PENSIONAD"},
                 {'4', "4 - UPC ADICIONAL"}, {'5', "5 - CABEZA FAMILIA"}, {'6', "6 - GRUPO FAMILIAR"},
                 {'0', "0 - SIN DETERMINAR"}},
                digit, 18);
}

// One master read by prime key: its name, or `missing` when the code is not on file.
std::string master_name(File& master, std::string_view code, const Field& name,
                        std::string_view missing) {
  master.rec.initialize();
  return master.read_by_key(code) ? master.rec.str(name) : fit(missing, name.width);
}

void work(Request& req, const Build& b) {
  File patients(req, kPatients, patient_file(req));
  File cities(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name));
  File occupations(req, rec::ARCHIVO_OCUPACIONES, req.data_name(rec::ARCHIVO_OCUPACIONES.default_name));
  File entities(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  File third_parties(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  File professionals(req, *b.professionals, req.company_name(b.professionals->default_name));
  File schools(req, rec::ARCHIVO_COLEGIOS, req.data_name(rec::ARCHIVO_COLEGIOS.default_name));
  for (File* f : {&patients, &cities, &occupations, &entities, &third_parties, &professionals, &schools})
    f->open_input();

  patients.rec.initialize();
  patients.rec.put(P::COD, req.item("id"));
  bool found = patients.read();
  const Record p = patients.rec;  // the requested patient, kept while the contributor is read

  std::vector<std::string> items;
  auto add = [&](std::string_view v) { items.emplace_back(v); };
  auto raw = [&](const Field& f) { add(p.get(f)); };
  auto digit = [&](const Field& f) { add(unsigned_image(p.get(f))); };
  auto code = [&](const Field& f) { return p.get(f)[0]; };
  // A decoded field in the current build, the stored one in the older.
  auto decoded = [&](const Field& f, std::string (*text)(char)) {
    if (b.decoded)
      add(text(code(f)));
    else
      raw(f);
  };
  auto date = [&](const Field& f) {
    if (b.decoded)
      add(dates::zero_if_no_month(p.get(f)));
    else
      raw(f);
  };

  add(found ? "00" : "01");
  {
    std::string ciudad(p.get(P::CIUDAD));
    std::string ocup = unsigned_image(p.get(P::OCUP_V8));
    std::string instituto(p.get(P::INSTITUTO));
    std::string eps(p.get(P::EPS));
    std::string id_cotiz(p.get(P::ID_COTIZ));
    std::string nit = unsigned_image(p.get(P::NIT_FACT));
    std::string medico = unsigned_image(p.get(P::MED_FAMI));
    // The text for a code its master does not have.
    auto no = [&](const std::string& code, std::string_view text) {
      return b.code_for_missing ? std::string_view(code) : text;
    };
    const std::string_view no_city = no(ciudad, "NO EXISTE CIUDAD"), no_occupation = no(ocup, "NO EXISTE OCUPACION"),
                           no_entity = no(eps, "NO EXISTE ENTIDAD"), no_school = no(instituto, "*");
    const std::string_view no_contributor = no(id_cotiz, ""), no_third_party = no(nit, ""),
                           no_professional = no(medico, "");
    raw(P::COD);
    raw(P::TIPO_ID);
    raw(P::LUGAR_ID);
    if (b.decoded) {
      raw(P::_1ER_APEL);
      raw(P::_2DO_APEL);
      raw(P::_1ER_NOM);
      raw(P::_2DO_NOM);
    } else {
      raw(P::NOMBRE);
    }
    raw(P::NACIM);
    raw(P::GRP_SANG_RH);
    raw(P::SEXO);
    decoded(P::EST_CIV, marital_status);
    decoded(P::NIV_ESTUD, education_level);
    raw(P::ZONA);
    raw(P::PADRE);
    raw(P::MADRE);
    raw(P::DIRECC);
    add(fit(p.get(P::TELEFONO), 12));
    add(fit(p.get(P::CEL), 12));
    add(ciudad);
    add(master_name(cities, ciudad, rec::ciudad::NOMBRE, no_city));
    add(ocup);
    add(master_name(occupations, ocup, rec::ocupaciones::NOMBRE, no_occupation));
    raw(P::PAIS_ORIG);
    digit(P::ESTRATO);
    raw(P::COPAGO);
    decoded(P::TIPO, regime);
    add(instituto);
    if (b.decoded && is_blank(instituto)) {
      add(fit("COLEGIO NO ASIGNADO", rec::colegios::DESCRIP.width));
    } else {
      add(master_name(schools, instituto, rec::colegios::DESCRIP, no_school));
    }
    decoded(P::ETNIA, ethnic_group);
    if (b.decoded)
      add(affiliate_type(p.get(P::TIPO_AFIL)));
    else
      raw(P::TIPO_AFIL);
    raw(P::PORTABILIDAD);
    digit(P::CIUDAD_ASEG);
    add(eps);
    add(master_name(entities, eps, rec::entidades::NOMBRE, no_entity));
    raw(P::CONTRATO);
    date(P::FECHA_AFIL);
    raw(P::FICHA);
    raw(P::NRO_AFIL);
    date(P::FECHA_VENCE);
    raw(P::FECHA_DEMAN_INDU);
    raw(P::DEMAN_INDU);
    add(id_cotiz);
    add(master_name(patients, id_cotiz, P::NOMBRE, no_contributor));
    digit(P::PARENT);
    raw(P::VICTI_CONFLICTO);
    raw(P::PROG_ESP);
    raw(P::ALT_COS);
    raw(P::TUTELA);
    raw(P::EMPRESA);
    raw(P::CRONICO);
    digit(P::PATOL_CRONIC);
    raw(P::CLASIF);
    raw(P::CERT_ESTUD);
    digit(P::PERI_ESTUD);
    raw(P::ULT_MAMO);
    raw(P::CERT_ECONO);
    digit(P::PERI_ECO);
    raw(P::MULTICONSUL);
    raw(P::RESTRICCIONES);
    raw(P::VICT_ABUSO_SEX);
    raw(P::DERECHO);
    raw(P::OBSERV);
    raw(P::DISCAP);
    raw(P::EMB_ALTO_RIESG);
    add(nit);
    add(master_name(third_parties, nit, rec::terceros::NOMBRE, no_third_party));
    raw(P::FECHA_NIT);
    raw(P::ANTECED_CANCER);
    add(medico);
    add(master_name(professionals, medico, b.professional_name, no_professional));
  }

  // A patient not on file: every item blank at its width, nothing of the
  // area (which holds only the requested key) reaches the answer.
  if (!found)
    for (size_t i = 1; i < items.size(); ++i) items[i].assign(items[i].size(), ' ');
  std::string answer;
  for (const std::string& i : items) answer += i + "|";
  for (File* f : {&patients, &cities, &occupations, &entities, &third_parties, &professionals, &schools}) f->close();
  req.answer(answer.substr(0, 1024));
}

const Endpoint kPatientDetailDecoded{
    "patient-detail-decoded", {kSessionKey, kCompanyDir, kPathPiece, {"id", 15}},
    frames::current({.session_equal = true, .missing = missing::vali(), .company_record = true}),
    [](Request& req) { work(req, kCurrent); },
    {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_OCUPACIONES, &rec::ARCHIVO_ENTIDADES,
     &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_COLEGIOS},
    {answers::kRecord},
    "Answers one patient with its codes decoded into names"};
const Endpoint kPatientDetailDecodedLegacy{
    "patient-detail-decoded-legacy", {kSessionKey, kCompanyDir, {"path-piece", 2}, {"id", 15}},
    frames::of_2020({.buffer = 100, .session_equal = true, .missing = missing::va(), .company_record = true}),
    [](Request& req) { work(req, kLegacy); },
    {&rec::ARCHIVO_PACIENTES_6103, &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_OCUPACIONES, &rec::ARCHIVO_ENTIDADES,
     &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PROFESIONALES_2556, &rec::ARCHIVO_COLEGIOS},
    {answers::kRecord},
    "Answers one patient with its codes decoded into names (older 6,103-byte record)"};
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kPatientDetailDecodedLegacy)
#else
IPS_MODULE(kPatientDetailDecoded)
#endif
