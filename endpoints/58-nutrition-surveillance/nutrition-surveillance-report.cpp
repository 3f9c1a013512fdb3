// nutrition-surveillance-report: the nutrition controls of a period, one JSON
// object per control under "LISTADO": option 1 the maternal controls of
// women, option 2 the growth controls of children (document type "RC ",
// "TI ", "NUI" or "MSI"); the option is the units digit of the item, any
// other lists nothing.  The whole nutrition-surveillance file is read in key
// order (the period is applied to the table entries, compared as text), with
// the patient and the entity read for every line; a record whose patient is
// not on file gives no line.  A line is the patient part (603 characters)
// and the maternal (259) or child part (319); the list closes with the
// patient part of blank values and "]}".  Stored values go out by the JSON
// value rule; every line passes KQ-LETTER in its form that keeps C2.  An
// empty file answers "KQ-2" / "08"; the list's "programa-id" is
// "QV3158 Finalizado".  A missing web configuration is made with "." as its
// user and answered "KQ-2" / "Falta configurar usuario" /
// "diagnosis-code-list", as a blank one is.
#include <string>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-sisvan.h"
#include "routines/patient/kq-edad-age-between-dates.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace s = rec::sisvan;
namespace pa = rec::pacientes;

// ---- the decodes of the patient part ------------------------------------------

struct Decode {
  std::string_view code, member, text;
};

constexpr Decode kEthnicGroups[] = {{"1", "SI", "INDIGE"}, {"2", "SI", "RAIZAL"}, {"3", "SI", "GITANO"},
                                    {"4", "SI", "AFROCO"}, {"5", "SI", "ROM"},    {"6", "SI", "MESTIZO"}};
constexpr Decode kNoEthnicGroup{"", "NO", "NO APL"};

constexpr Decode kProgrammes[] = {{"DI", "SI", "DESAYUNO INFANTIL"},   {"RE", "SI", "RESTAURANTE ESCOLAR"},
                                  {"RN", "SI", "RECUPERACION NUTRICIONAL"}, {"RF", "SI", "REFRIGERIOS"},
                                  {"FA", "SI", "FAMILIAS EN ACCION"},  {"HI", "SI", "HOGAR INFANTIL"},
                                  {"RU", "SI", "RED UNIDOS"},          {"NS", "SI", "NO SABE"}};
constexpr Decode kNoProgramme{"", "NO", "NINGUNO"};

constexpr Decode kAffiliations[] = {{"C", "", "CONTRIBUTIVO"}, {"S", "", "SUBSIDIADO"},  {"V", "", "VINCULADO"},
                                    {"P", "", "PARTICULAR"},   {"O", "", "OTRO TIPO"},   {"D", "", "DESPLAZ CONT"},
                                    {"E", "", "DESPLAZ SUBS"}, {"F", "", "DESPLAZ VINC"}};
constexpr Decode kNoAffiliation{"", "", ""};

template <size_t N>
const Decode& decode(const Decode (&table)[N], std::string_view code, const Decode& otherwise) {
  for (const Decode& d : table)
    if (d.code == code) return d;
  return otherwise;
}

bool one_of(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

std::string_view population_group(char affiliation, char disability) {
  if (one_of(affiliation, "DEF")) return "DESPLAZADO";
  if (one_of(disability, "23456")) return "DISCAPACITADO";
  return "OTRO";
}

// ---- the diagnosis groups of a child control ------------------------------------

constexpr std::string_view kEra[] = {"J00X", "J010", "J011", "J012", "J013", "J014", "J018", "J019", "J020",
                                     "J028", "J029", "J030", "J038", "J039", "J040", "J041", "J042", "J050",
                                     "J051", "J060", "J068", "J069", "J100", "J101", "J108", "J110", "J111",
                                     "J118", "J200", "J201", "J202", "J203", "J204", "J205", "J206", "J207",
                                     "J208", "J209", "J210", "J218", "J219", "J22X"};
constexpr std::string_view kEda[] = {"J09X"};
constexpr std::string_view kNeumo[] = {"J120", "J121", "J122", "J128", "J129", "J13X", "J14X", "J150",
                                       "J151", "J152", "J153", "J154", "J155", "J156", "J157", "J158",
                                       "J159", "J160", "J168", "J170", "J171", "J172", "J173", "J178",
                                       "J180", "J181", "J182", "J188", "J189"};
constexpr std::string_view kConvu[] = {"F445", "P90X", "R560", "R568"};
constexpr std::string_view kSifil[] = {"A500", "A501", "A502", "A503", "A504", "A505", "A506", "A507", "A509"};
constexpr std::string_view kOtiti[] = {"A660", "A661", "A662", "A663", "A664", "A669"};
constexpr std::string_view kTuber[] = {"A150", "A151", "A152", "A153", "A154", "A155", "A156",
                                       "A157", "A158", "A159", "A160", "A161", "A162", "A163",
                                       "A164", "A165", "A167", "A168", "A169"};
constexpr std::string_view kVih[] = {"B200", "B201", "B202", "B203", "B204", "B205", "B206", "B207", "B208",
                                     "B209", "B210", "B211", "B212", "B213", "B217", "B218", "B219", "B220",
                                     "B221", "B222", "B227", "B230", "B231", "B232", "B238", "B24X"};

struct Group {
  std::string_view key;
  const std::string_view* codes;
  size_t count;
};
template <size_t N>
constexpr Group group(std::string_view key, const std::string_view (&codes)[N]) {
  return {key, codes, N};
}
constexpr Group kGroups[] = {group("ERA", kEra),     group("EDA", kEda),     group("NEUMO", kNeumo),
                             group("CONVU", kConvu), group("SIFIL", kSifil), group("OTITI", kOtiti),
                             group("TUBER", kTuber), group("VIH", kVih)};
constexpr size_t kGroupCount = sizeof(kGroups) / sizeof(kGroups[0]);

// Sets the flag of the group whose list holds `code` (compared as stored).
void classify(std::string_view code, bool (&flags)[kGroupCount]) {
  for (size_t g = 0; g < kGroupCount; ++g)
    for (size_t i = 0; i < kGroups[g].count; ++i)
      if (kGroups[g].codes[i] == code) flags[g] = true;
}

// ---- the line ----------------------------------------------------------------

std::string_view yes_no(bool yes) { return yes ? "SI" : "NO"; }
std::string_view taken(std::string_view flag) { return yes_no(flag == "S"); }

// The whole part of a stored number in `width` zero-suppressed positions.
std::string whole_edit(const Record& r, const Field& f, size_t width) {
  std::string_view v = r.get(f);
  return edit(read_unsigned(v.data(), f.width - f.decimals, 0), "Z(" + std::to_string(width) + ")");
}

// The patient part: the plain values of the patient and the record, then the
// decodes (the entity read for the line); blank values for the closing.
JsonElement patient_part(const Record* sis, const Record* p, File& entities) {
  auto v = [&](const Field& f) { return p ? p->get(f) : std::string_view(); };
  std::string zone, sex, ethnic_member, ethnic, population, programme_member, programme, entity, affiliation;
  if (p) {
    zone = p->get(pa::ZONA) == "U" ? "URBANA" : "RURAL";
    sex = p->get(pa::SEXO) == "M" ? "MASC" : "FEME";
    const Decode& e = decode(kEthnicGroups, p->get(pa::ETNIA), kNoEthnicGroup);
    ethnic_member = e.member;
    ethnic = e.text;
    population = population_group(p->get(pa::TIPO)[0], p->get(pa::DISCAP)[0]);
    const Decode& b = decode(kProgrammes, sis->get(s::BENEFIC_SIS), kNoProgramme);
    programme_member = b.member;
    programme = b.text;
    if (entities.read_by_key(p->get(pa::EPS))) entity = entities.rec.str(rec::entidades::NOMBRE).substr(0, 30);
    affiliation = decode(kAffiliations, p->get(pa::TIPO), kNoAffiliation).text;
  }
  JsonElement e;
  e.pair("TIPO_ID_PACI", v(pa::TIPO_ID), 3)
      .pair("COD_SIS", v(pa::COD), 15)
      .pair("1ER_APEL_PACI", v(pa::_1ER_APEL), 15)
      .pair("2DO_APEL_PACI", v(pa::_2DO_APEL), 15)
      .pair("1ER_NOM_PACI", " " + fit(v(pa::_1ER_NOM), 12), 13)
      .pair("2DO_NOM_PACI", " " + fit(v(pa::_2DO_NOM), 12), 13)
      .pair("ZONA_PACI", zone, 10)
      .pair("BARRIO_SIS", sis ? sis->get(s::BARRIO_SIS) : "", 20)
      .pair("DIRECC_PACI", v(pa::DIRECC), 20)
      .pair("TELEFONO_PACI", v(pa::TELEFONO), 10)
      .pair("NACIM_PACI", "   " + fit(v(pa::NACIM), 8), 11)
      .pair("SEXO_PACI", sex, 4)
      .pair("ETNIA_PACI", ethnic_member, 2)
      .pair("DESCRIP_ETNIA", ethnic, 10)
      .pair("DISCAP", population, 15)
      .pair("HEMOCLAS_PACI", v(pa::GRP_SANG_RH), 3)
      .pair("BENEFIC", programme_member, 2)
      .pair("CUAL_BENEFIC", programme, 25)
      .pair("EPS_PACI", v(pa::EPS), 6)
      .pair("NOMBRE_ENT", entity, 30)
      .pair("TIPO_PACI", affiliation, 15);
  return e;
}

JsonElement maternal_part(const Record& r, const Record& p, int w) {
  JsonElement e = JsonElement::continued();
  e.pair("FECHA_MAT_SIS", r, s::FECHA_MAT(w))
      .pair("VLR_EDAD", routines::kq_edad(p.get(pa::NACIM), r.get(s::FECHA_MAT(w))).substr(1, 3), 3)
      .pair("FECHA_FUR_MAT_SIS", r, s::FECHAFUR_MAT(w))
      .pair("PESO_MAT_SIS", edit_stored_digits(r.get(s::PESO_MAT(w)), 4, 1), 6)
      .pair("TALLA_MAT_SIS", whole_edit(r, s::TALLA_MAT(w), 3), 3)
      .pair("HEMOGLOB_MAT_SIS", edit_stored_digits(r.get(s::HEMOGLOB_MAT(w)), 2, 1), 4)
      .pair("TRIMESTR_MAT_SIS", r.get(s::TRIMESTR_MAT(w)), 2)
      .pair("ASIST_CONTR", "SI", 2)
      .pair("SERV_PREST", "CONSULTA", 10)
      .pair("CALCIO", taken(r.get(s::CALCIO_MAT(w))), 2)
      .pair("HIERRO", taken(r.get(s::HIERRO_MAT(w))), 2)
      .pair("ACIDOF", taken(r.get(s::ACIDOF_MAT(w))), 2);
  return e;
}

JsonElement child_part(const Record& r, int c) {
  bool flags[kGroupCount] = {};
  for (int j = 1; j <= 10; ++j) classify(r.get(s::DIAGN(c, j)), flags);
  bool any = false;
  for (bool f : flags) any = any || f;
  std::string_view purpose = r.get(s::FINALID_CONTROL(c));
  JsonElement e = JsonElement::continued();
  e.pair("FECHA_CONTROL", r, s::FECHA(c))
      .pair("EDAD_MESES", r, s::EDAD_MES(c))
      .pair("PESO_CONTROL", edit_stored_digits(r.get(s::PESO(c)), 4, 1), 6)
      .pair("TALLA_CONTROL", whole_edit(r, s::TALLA(c), 3), 3)
      .pair("PER_CEF_CONTROL", edit_stored_digits(r.get(s::PER_CEF(c)), 2, 1), 4)
      .pair("LACT_ACT", taken(r.get(s::LACT_ACT)), 2)
      .pair("LACT_EXCLUS", taken(r.get(s::LACT_EXCLUS)), 2)
      .pair("FINALID_CONTR", yes_no(!(purpose == "  " || purpose == "00" || purpose == "10")), 2)
      .pair("SERV_PREST", "CONSULTA", 10);
  for (size_t g = 0; g < kGroupCount; ++g) e.pair(kGroups[g].key, yes_no(flags[g]), 2);
  e.pair("DIAGN_CONTR", any ? "" : r.get(s::DIAGN(c, 1)), 4);
  return e;
}

// Every line: NUL bytes as blanks, backslashes as slashes, KQ-LETTER (C2 kept).
void send(Request& req, const std::string& line) {
  req.line(routines::convert_answer_line(line, routines::line_form::kKeepC2));
}

bool in_period(std::string_view date, std::string_view from, std::string_view to) {
  return from <= date && date <= to;
}

bool child_document(std::string_view type) {
  return type == "RC " || type == "TI " || type == "NUI" || type == "MSI";
}

void work(Request& req) {
  File sis(req, rec::ARCHIVO_SISVAN, req.data_name(rec::ARCHIVO_SISVAN.default_name));
  File patients(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File entities(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  sis.error_detail = patients.error_detail = "QV3158-PAC";
  entities.error_detail = "QV3158-ENT";
  sis.open_input();
  patients.open_input();
  entities.open_input();
  sis.rec.initialize();
  if (!sis.start(0, Relation::GreaterEqual)) {
    sis.close();
    patients.close();
    entities.close();
    req.fail("KQ-2", "08", req.identifier());
  }

  const int option = static_cast<int>(req.item_number("option"));
  const std::string from(req.item("from")), to(req.item("to"));
  send(req, "{\"LISTADO\":[");
  const Record& r = sis.rec;
  const Record& p = patients.rec;
  while (sis.next()) {
    if (!patients.read_by_key(r.get(s::COD_SIS))) continue;
    if (option == 1 && p.get(pa::SEXO) == "F") {
      for (int w = 1; w <= s::kMaternalEntries; ++w)
        if (in_period(r.get(s::FECHA_MAT(w)), from, to))
          send(req, patient_part(&r, &p, entities).pairs() + "," + maternal_part(r, p, w).text(','));
    } else if (option == 2 && child_document(p.get(pa::TIPO_ID))) {
      for (int c = 1; c <= s::kGrowthEntries; ++c)
        if (in_period(r.get(s::FECHA(c)), from, to))
          send(req, patient_part(&r, &p, entities).pairs() + "," + child_part(r, c).text(','));
    }
  }
  send(req, patient_part(nullptr, nullptr, entities).closed() + "]}");
  sis.close();
  patients.close();
  entities.close();
  req.set_cnv("statuscode", "00");
  req.set_cnv("programa-id", "QV3158 Finalizado");
  req.send(frame_pages::kListPage);
}

const Endpoint kNutritionSurveillanceReport{
    "nutrition-surveillance-report",
    {kSessionKey, kCompanyDir, kPathPiece, {"option", 1, true}, {"from", 8}, {"to", 8}},
    frames::current({.create = ConfigCreate::WriteOnUpdate,
                     .create_sets_dot = true,
                     .missing = {"KQ-2", "diagnosis-code-list", missing::kUser, missing::kUser},
                     .company_record = true,
                     .frame_detail = "QV3158",
                     .company_detail = "QV3158-USU"}),
    work,
    {&rec::ARCHIVO_SISVAN, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_ENTIDADES},
    {answers::kList},
    "Lists a period's maternal or growth controls, one JSON object each"};
}  // namespace

IPS_MODULE(kNutritionSurveillanceReport)
