// appointment-detail-export: the appointments of a period in one agenda file,
// for one professional (agenda-key order: date, then hour) or for every
// professional (the code "0000000099": prime-key order from the start date),
// one detail object each, sent as two lines: the appointment's date, time,
// observation, operators, request date, telephones and entity, the patient's
// identification, names, birth date in words, sex, zone, contract, mobile,
// stratum, city, address and contributor identification, the procedure's
// description, the anaesthesia, purpose and service unit as texts, the
// entity's, the professional's and the school's names.  Read only.
//
// The selection, in order: the voucher test (not billed, blank or "000000",
// is left out for the companies of appointment-export-voucher-only-companies;
// billed is left out when the billed switch is "N"), then the end of the
// period (the first appointment past the end date, or of another
// professional, that passed the voucher test), then the day part ("M" hours
// 00 to 12, "T" 13 to 23) and the type ("*" every type; a blank type is
// "5").  A placeholder patient is not looked up; a patient not on file keeps
// its identification; either takes the appointment's names.  The
// professional named is the requested one ("0000000099" too, which stored
// data may hold), read for every appointment: not in the register answers
// "KQ-1" / "01".  A school code not on file gives a blank school name.
// Nothing at the start key or later answers "KQ-1" / "08".
//
// A patient classification of appointment-export-class-plans puts its plan
// name in characters 16 to 30 of the observation.  Stored values pass the
// JSON value rule, after the clean-ups of each value (";," as two blanks in
// the procedure, observation, school and contract; "*" as a blank in the
// address and the entity name).  The agenda file follows the slot as two
// characters.
#include <array>

#include "endpoints/55-appointment-agenda-and-lists/agenda-lists.h"
#include "endpoints/shared/agenda-file.h"
#include "endpoints/shared/purpose-labels.h"
#include "frame/endpoint.h"
#include "platform/common/setting_list.h"
#include "records/archivo-colegios.h"
#include "records/archivo-cups.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"

namespace {
using namespace ips;
namespace c = rec::citas;
namespace p = rec::pacientes;

constexpr const char* kIdentifier = "appointment-detail-export";
constexpr const char* kEveryProfessional = "0000000099";

struct Values {
  std::string fecha, hora, minuto, tipoid, cod, apel1, apel2, nom1, nom2, nacim, sexo, zona, anestesia, cup, obser,
      opercorr, opercre, solic, finalidad, contrato, tel, tel2, cel, estrato, eps, ciudad, direcc, entidad, unidad,
      profesional, colegio, cotizante;
};

// The object's two lines: up to the comma after the school, then the rest.
std::array<std::string, 2> lines(const Values& v, char separator) {
  JsonElement e;
  e.pair("FECHA_CIT", v.fecha, 10)
      .pair("HORA_CIT", v.hora, 2)
      .pair("MIN_CIT", v.minuto, 2)
      .pair("TIPOID_PACI", v.tipoid, 3)
      .pair("COD_PACI", v.cod, 15)
      .pair("1ER_APEL", v.apel1, 15)
      .pair("2DO_APEL", v.apel2, 15)
      .pair("1ER_NOM", v.nom1, 12)
      .pair("2DO_NOM", v.nom2, 12)
      .pair("FECHA_NACI", v.nacim, 11)
      .pair("SEXO_PACI", v.sexo, 1)
      .pair("ZONA_PACI", v.zona, 2)
      .pair("TIPOANES_CIT", v.anestesia, 1)
      .pair("DESCRIP_CUP", v.cup, 80)
      .pair("OBSER_CIT", v.obser, 45)
      .pair("OPERCORR_CIT", v.opercorr, 4)
      .pair("OPERCRE_CIT", v.opercre, 4, {.after_colon = 1})
      .pair("FECHASOLIC_CIT", v.solic, 8)
      .pair("FINALID_CIT", v.finalidad, 2)
      .pair("CONTRATO_PACI", v.contrato, 15)
      .pair("TEL_CIT", v.tel, 12)
      .pair("TEL2_CIT", v.tel2, 12)
      .pair("CEL_PACI", v.cel, 12)
      .pair("ESTRATO_PACI", v.estrato, 1)
      .pair("EPS_PACI", v.eps, 6)
      .pair("CIUDAD_PACI", v.ciudad, 5)
      .pair("DIRECC_PACI", v.direcc, 30)
      .pair("NOMBRE_ENT", v.entidad, 70, {.after_colon = 3})
      .pair("DESCRIP_UNID", v.unidad, 10)
      .pair("DESCRIP_PROF", v.profesional, 50)
      .pair("DESCRIP_COLE", v.colegio, 50);
  JsonElement rest = JsonElement::continued();
  rest.pair("IDCOTIZ_PACI", v.cotizante, 15);
  return {e.pairs() + ",", rest.text(separator)};
}

// ---- code tables -----------------------------------------------------------

std::string anaesthesia(std::string_view code) {
  static constexpr const char* kTexts[] = {"GENERAL",  "EPIDURAL",       "RAQUIDEA", "SEDACION",
                                           "BLOQUEO",  "LOCAL ASISTIDA", "LOCAL",    "SIN ANESTESIA"};
  if (code.size() != 1 || code[0] < '1' || code[0] > '8') return "";
  return std::string(kTexts[code[0] - '1']).substr(0, 1);
}

std::string purpose(long long code) { return std::string(purpose_label(code, "CRONICOS")).substr(0, 2); }

std::string service_unit(std::string_view code) {
  static constexpr std::pair<const char*, const char*> kUnits[] = {
      {"01", "URGENCIAS"},  {"02", "C.EXTERNA"},  {"03", "HOSPITALIZ"}, {"04", "CIRUGIA"},   {"06", "ACT-EXTRAM"},
      {"07", "C.PRIORITA"}, {"08", "PROMO.PREV"}, {"09", "HOSPI-CASA"}, {"42", "MULTI-ACOM"}, {"63", "TELE-SALUD"}};
  for (auto [unit, text] : kUnits)
    if (code == unit) return text;
  return "OTRAS UNID";
}

// "Feb 15/1980" of "19800215"; 11 blanks for a month outside 01 to 12.
std::string birth_in_words(std::string_view stored) {
  static constexpr const char* kMonths[] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                            "Jul", "Agt", "Sep", "Oct", "Nov", "Dic"};
  const std::string d = fit(stored, 8);
  const std::string mm = d.substr(4, 2);
  if (!all_digits(mm) || mm < "01" || mm > "12") return "";
  return std::string(kMonths[std::stoi(mm) - 1]) + " " + d.substr(6, 2) + "/" + d.substr(0, 4);
}

// ---- clean-ups -------------------------------------------------------------

std::string without_pairs(std::string s) { return replace_text(s, ";,", "  "); }
std::string without_stars(std::string s) {
  replace_all(s, '*', ' ');
  return s;
}

// The plan name of a patient classification, from the setting's CODE=NAME
// entries; empty when the classification has none.
std::string plan_of(const settings::List& plans, std::string_view classification) {
  for (const std::string& entry : plans.filled()) {
    const size_t eq = entry.find('=');
    if (eq != std::string::npos && fit(entry.substr(0, eq), 2) == classification) return entry.substr(eq + 1);
  }
  return "";
}

// The last 12 characters of the contributor identification as a number,
// "ZZZ,ZZZ,ZZZ,ZZZ"; blank when zero.
std::string contributor(std::string_view stored) {
  const std::string id = fit(stored, 15);
  return edit(read_unsigned(id.data() + 3, 12, 0), "ZZZ,ZZZ,ZZZ,ZZZ");
}

struct Filters {
  std::string prefix, billed, day_part, type, end;
  bool every = false;
};

void work(Request& req) {
  Filters f{std::string(req.item("agenda-key-prefix")), std::string(req.item("billed-switch")),
            std::string(req.item("day-part")), std::string(req.item("appointment-type")),
            std::string(req.item("period-end"))};
  f.every = f.prefix.substr(0, 10) == kEveryProfessional;
  const long long professional = read_unsigned(f.prefix.data(), 10, 0).to_int();
  const std::string voucher_only = Request::setting("appointment-export-voucher-only-companies", "");
  const auto plans = settings::list("appointment-export-class-plans");

  File citas(req, rec::ARCHIVO_CITAS, agenda_file_name(req, req.item("agenda-slot")));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  File colegios(req, rec::ARCHIVO_COLEGIOS, req.data_name(rec::ARCHIVO_COLEGIOS.default_name));
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  for (File* x : {&citas, &pacientes, &cups, &entidades, &colegios, &profesionales}) x->open_input();
  JsonList list(req, "CITAS");

  bool positioned;
  if (f.every) {
    citas.rec.put(c::FECHA, f.prefix.substr(10, 8));
    citas.rec.put(c::MEDICO, "0000000000");
    positioned = citas.start(0, Relation::GreaterEqual, 18);
  } else {
    citas.rec.put(c::MEDICO_FECHA_ALT, f.prefix);
    positioned = citas.start(4, Relation::GreaterEqual, c::MEDICO_FECHA_ALT.width);
  }
  if (!positioned) req.fail_kq1("08");

  while (citas.next()) {
    const Record& cita = citas.rec;
    const std::string voucher = cita.str(c::COMPROB);
    const bool billed = !is_blank(voucher) && voucher != "000000";
    if (!billed && listed_number(voucher_only, req.company().num(rec::usuarios::NIT))) continue;
    if (billed && f.billed == "N") continue;

    Values v;
    const std::string procedure = cita.str(c::CUP);
    if (!is_blank(procedure)) v.cup = cups.read_by_key(procedure) ? cups.rec.str(rec::cups::DESCRIP) : procedure;

    if (!f.every && cita.whole(c::MEDICO_ALT) != professional) break;
    if (std::string(cita.get(c::FECHA_ALT)) > f.end) break;

    const long long hour = cita.whole(c::HORA);
    if (f.day_part == "M" && hour > 12) continue;
    if (f.day_part == "T" && hour < 13) continue;
    std::string type = cita.str(c::TIPO_FACT);
    if (type == " ") type = "5";
    if (f.type != "*" && type != f.type) continue;

    const std::string id = cita.str(c::PACIENTE);
    const bool placeholder = agenda::placeholder_patient(id);
    std::string school, classification;
    if (!placeholder && pacientes.read_by_key(id)) {
      const Record& pa = pacientes.rec;
      v.tipoid = pa.str(p::TIPO_ID);
      v.cod = pa.str(p::COD);
      v.apel1 = pa.str(p::_1ER_APEL);
      v.apel2 = pa.str(p::_2DO_APEL);
      v.nom1 = pa.str(p::_1ER_NOM);
      v.nom2 = pa.str(p::_2DO_NOM);
      v.nacim = birth_in_words(pa.get(p::NACIM));
      v.sexo = pa.str(p::SEXO);
      v.zona = pa.str(p::ZONA);
      v.contrato = pa.str(p::CONTRATO);
      v.cel = pa.str(p::CEL);
      v.estrato = pa.str(p::ESTRATO);
      v.ciudad = pa.str(p::CIUDAD);
      v.direcc = pa.str(p::DIRECC);
      v.cotizante = contributor(pa.get(p::ID_COTIZ));
      school = pa.str(p::INSTITUTO);
      classification = pa.str(p::CLASIF);
    } else {
      if (!placeholder) v.cod = id;
      const std::string name = cita.str(c::NOMBRE);
      v.apel1 = name.substr(0, 15);
      v.apel2 = name.substr(15, 15);
      v.nom1 = name.substr(30, 12);
      v.nom2 = name.substr(42, 12);
      v.estrato = "0";
      v.ciudad = "00000";
    }

    v.fecha = cita.str(c::FECHA);
    v.hora = cita.str(c::HORA_CITA).substr(0, 2);
    v.minuto = cita.str(c::HORA_CITA).substr(2, 2);
    v.anestesia = anaesthesia(cita.get(c::TIPOANES));
    v.cup = without_pairs(v.cup);
    v.obser = without_pairs(cita.str(c::OBSERV));
    const std::string plan = plan_of(*plans, classification);
    if (!plan.empty()) v.obser.replace(15, 15, fit(plan, 15));
    if (is_blank(cita.get(c::OPER_MOV))) v.opercre = cita.str(c::OPER_ELAB);
    else v.opercorr = cita.str(c::OPER_MOV);
    v.solic = cita.str(c::FECHA_SOLIC);
    v.finalidad = purpose(cita.whole(c::FINALIDAD));
    v.contrato = without_pairs(v.contrato);
    v.tel = cita.str(c::TEL);
    v.tel2 = cita.str(c::TEL2);
    v.eps = cita.str(c::EPS);
    v.direcc = without_stars(v.direcc);
    if (entidades.read_by_key(v.eps)) v.entidad = without_stars(entidades.rec.str(rec::entidades::NOMBRE));
    v.unidad = service_unit(cita.get(c::UNSERV));
    if (!profesionales.read_by_key(digits(professional, 10))) req.fail_kq1("01");
    v.profesional = profesionales.rec.str(rec::profesionales::DESCRIP);
    if (is_blank(school)) v.colegio = "COLEGIO NO ASIGNADO";
    else if (colegios.read_by_key(school)) v.colegio = without_pairs(colegios.rec.str(rec::colegios::DESCRIP));

    for (const std::string& l : lines(v, ',')) list.send(l);
  }

  for (File* x : {&citas, &pacientes, &cups, &entidades, &colegios, &profesionales}) x->close();
  for (const std::string& l : lines(Values{}, ' ')) list.send(l);
  list.close();
  req.end_list();
}

const Endpoint kEndpoint{kIdentifier,
                         {kSessionKey, kCompanyDir, kPathPiece, {"agenda-slot", 2}, {"agenda-key-prefix", 18},
                          {"billed-switch", 1}, {"day-part", 1}, {"appointment-type", 1}, {"unused", 2},
                          {"period-end", 8}},
                         frames::kSessionEqualCompanyDescribedAllSlashes,
                         work,
                         {&rec::ARCHIVO_CITAS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_ENTIDADES,
                          &rec::ARCHIVO_COLEGIOS, &rec::ARCHIVO_PROFESIONALES},
                         {answers::kList},
                         "Lists a period's appointments of one professional or of all, with patient, procedure and entity"};
}  // namespace

IPS_MODULE(kEndpoint)
