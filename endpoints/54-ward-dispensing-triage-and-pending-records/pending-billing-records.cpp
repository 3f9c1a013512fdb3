// pending-billing-records: one day's clinical-record entries for billing:
// the clinical-history folios (HISTORIA-CLINICA) and, unless the evolutions
// switch is "N", the evolution notes of that day's year file, for one
// service unit or all ("**"), and with the pending-only switch "N" only
// those whose operator field is blank (not billed yet).  Each entry goes
// out as two lines of one JSON object: the patient and name, age, invoice,
// operator, professional and name, folio, date, time, unit name and reason
// text; then the macro class and description and the access route of an
// evolution, the history class, diagnoses, keys and triage class.
//
// An evolution's reason is its detailed note (EVOLUCION-DETALLADA): when
// the first line of the note's part "1" is blank (or there is no part "1"),
// the four lines of its part "2"; otherwise that first line.  No history
// listed and nothing more to list answers "KQ-1" / "08" ("NOM-HCEVO" when
// evolutions were not asked for, the evolution file's name when none is
// dated the day).  Every file's failure is answered as a file error.
#include "frame/endpoint.h"
#include "records/archivo-macro-evol.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-via-acceso.h"
#include "records/evolucion-detallada.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "frame/json.h"

namespace {
using namespace ips;
namespace h = rec::historia_clinica;
namespace e = rec::evolucion_historia;

// Every value of an entry; an entry kind leaves blank what it does not fill.
struct Entry {
  std::string patient, patient_name, age, invoice, kind, op, professional, professional_name, folio, date, time,
      unit_name, reason, macro_class, macro, route, history_class, key_hc, key_evo, triage = "0";
  std::string diagnoses[4];
};

std::string line_a(const Entry& v) {
  JsonElement j;
  j.pair("IDENTIFICACION", v.patient, 15)
      .pair("NOM_PACI", v.patient_name, 55)
      .pair("EDAD", v.age, 4)
      .pair("FACTURA", v.invoice, 7)
      .pair("TIPO_CONSULTA", v.kind, 5)
      .pair("OPERADOR", v.op, 4)
      .pair("ATIENDE", v.professional, 10)
      .pair("NOM_ATIENDE", v.professional_name, 50)
      .pair("FOLIO", v.folio, 8)
      .pair("FECHA_HC", v.date, 11)
      .pair("HORA_HC", v.time, 5, {.after_colon = 1})
      .pair("UNID_HC", v.unit_name, 30)
      .pair("MOTIVO", v.reason, 380);
  return j.pairs() + ",";
}

std::string line_b(const Entry& v, char separator) {
  JsonElement j = JsonElement::continued();
  j.pair("CLMACRO", v.macro_class, 1).pair("DETALLEMACRO", v.macro, 40).pair("VIA", v.route, 30).pair("CLASE", v.history_class, 1);
  for (int n = 0; n < 4; ++n) j.pair("DIAG" + std::to_string(n + 1), v.diagnoses[n], 4);
  j.pair("LLAVE_HC", v.key_hc, 23).pair("LLAVE_EVO", v.key_evo, 39).pair("TRIAGE", v.triage, 1, {.after_colon = 3});
  return j.text(separator);
}

void send_line(Request& req, std::string line) {
  for (char& c : line)
    if (c == '\0' || c == '\r' || c == '\n') c = ' ';
  req.line(line);
}

void send(Request& req, const Entry& v, char separator = ',') {
  send_line(req, line_a(v));
  send_line(req, line_b(v, separator));
}

struct Files {
  File patients, professionals, units;
};

// The values both kinds take alike.
void common(Files& f, Entry& v, std::string_view patient, std::string_view professional, std::string_view unit,
            std::string_view time) {
  v.patient = std::string(patient);
  v.patient_name = (f.patients.read_by_key(patient) ? f.patients.rec.str(rec::pacientes::NOMBRE) : v.patient) + " ";
  v.professional = std::string(professional);
  std::string code = unsigned_image(professional);
  v.professional_name = f.professionals.read_by_key(code) ? f.professionals.rec.str(rec::profesionales::NOMBRE)
                                                          : code + std::string(40, ' ');
  v.unit_name = f.units.read_by_key(unit) ? f.units.rec.str(rec::unid_serv::DESCRIP) : "";
  v.time = std::string(time.substr(0, 2)) + ":" + std::string(time.substr(2, 2));
}

Entry history_entry(Files& f, const Record& r) {
  Entry v;
  common(f, v, r.get(h::ID_PACIENTE), r.get(h::PROFESSIONAL), r.get(h::UNIT_CODE_35), r.get(h::TIME));
  v.age = r.str(h::AGE);
  v.invoice = r.str(h::ACCOUNT);
  v.kind = "H.C";
  v.op = r.str(h::BILLING_MARK_OPERATOR);
  v.folio = r.str(h::FOLIO);
  v.date = r.str(h::DATE);
  v.reason = r.str(h::CONSULTATION_REASON);
  v.history_class = r.str(h::CLASS_4284);
  for (int n = 0; n < 4; ++n) v.diagnoses[n] = r.str(h::diagnosis(n + 1));
  v.key_hc = r.str(h::LLAVE);
  v.triage = std::string(1, as_digit(r.get(h::CODE_3208)[0]));
  return v;
}

std::string month_date(std::string_view date) {
  static constexpr const char* kMonths[] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                            "JUL", "AGT", "SEP", "OCT", "NOV", "DIC"};
  const std::string_view month = date.substr(4, 2);
  for (int m = 1; m <= 12; ++m)
    if (month == digits(m, 2))
      return std::string(kMonths[m - 1]) + " " + std::string(date.substr(6, 2)) + "/" + std::string(date.substr(0, 4));
  return std::string(11, ' ');
}

std::string macro_class(char c) {
  switch (c) {
    case '1': return "C";
    case '2': return "P";
    case '4': return "E";
    case '5': case '6': return "M";
    case '7': return "R";
    default: return " ";
  }
}

struct EvolutionFiles {
  File details;
  std::optional<File> macros;  // opened at the first evolution that names a macro
};

Entry evolution_entry(Request& req, Files& f, EvolutionFiles& x, const Record& r) {
  Entry v;
  common(f, v, r.get(e::ID_PACIENTE), r.get(e::PROFESSIONAL), r.get(e::SERVICE_UNIT), r.get(e::TIME));
  v.age = r.str(e::AGE);
  v.kind = "EVO";
  v.op = r.str(e::BILLING_MARK_OPERATOR);
  v.folio = r.str(e::FOLIO);
  v.date = month_date(r.get(e::DATE));
  for (int n = 0; n < 4; ++n) v.diagnoses[n] = r.str(e::diagnosis(n + 1));
  v.key_evo = r.str(e::LLAVE);

  namespace dd = rec::evolucion_detallada;
  const std::string key = r.str(e::LLAVE);
  std::string first_line = x.details.read_by_key(key + "1") ? x.details.rec.str(dd::TEXT).substr(0, 95) : "";
  if (is_blank(first_line)) {
    v.reason = x.details.read_by_key(key + "2") ? x.details.rec.str(dd::TEXT).substr(0, 380) : "";
  } else {
    v.reason = first_line;
  }

  const std::string reference = r.str(e::MACRO_REFERENCE);
  v.macro_class = macro_class(reference[0]);
  const std::string_view number = std::string_view(reference).substr(1, 6);
  if (number != "000000" && !is_blank(number)) {
    if (!x.macros) {
      x.macros.emplace(req, rec::ARCHIVO_MACRO_EVOL, req.data_name(rec::ARCHIVO_MACRO_EVOL.default_name));
      x.macros->open_input();
    }
    if (x.macros->read_by_key(reference)) v.macro = x.macros->rec.str(rec::macro_evol::DESCRIPCION);
  }
  if (read_unsigned(r.get(e::ACCESS_ROUTE).data(), 2, 0).to_int() != 0) {
    File routes(req, rec::ARCHIVO_VIA_ACCESO, req.data_name(rec::ARCHIVO_VIA_ACCESO.default_name));
    routes.open_input();
    if (routes.read_by_key(r.get(e::ACCESS_ROUTE))) v.route = routes.rec.str(rec::via_acceso::NOMBRE);
    routes.close();
  }
  return v;
}

NameField year_file(const Request& req, const Layout& layout, std::string_view day) {
  NameField name = req.data_name(layout.default_name);
  name.fill_item("X1", day.substr(2, 2));
  return name;
}

void work(Request& req) {
  const std::string_view day = req.item("list-day");
  const std::string_view filter = req.item("unit-filter");
  const bool pending_only = req.item("pending-only") == "N";
  File histories(req, rec::HISTORIA_CLINICA, req.data_name(rec::HISTORIA_CLINICA.default_name));
  Files f{File(req, rec::ARCHIVO_PACIENTES, req.patient_name()),
          File(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name)),
          File(req, rec::ARCHIVO_UNID_SERV, req.company_name(rec::ARCHIVO_UNID_SERV.default_name))};
  File evolutions(req, rec::EVOLUCION_HISTORIA, year_file(req, rec::EVOLUCION_HISTORIA, day));
  EvolutionFiles x{File(req, rec::EVOLUCION_DETALLADA, year_file(req, rec::EVOLUCION_DETALLADA, day)), {}};
  histories.open_input();
  f.patients.open_input();
  f.professionals.open_input();
  f.units.open_input();
  evolutions.open_input();
  x.details.open_input();
  bool listed = false;
  req.line("{\"PENDIENTES_FACT_HC\":[");

  histories.rec.put(h::ALTERNA_2, day);
  if (histories.start(2, Relation::Equal)) {
    while (histories.next() && histories.rec.get(h::ALTERNA_2) == day) {
      const Record& r = histories.rec;
      std::string second_unit = r.str(h::SERVICE_UNIT);
      if (second_unit == "  " || second_unit == "00") second_unit = r.str(h::UNIT_CODE_35);
      if (filter != "**" && filter != second_unit) continue;
      if (pending_only && !is_blank(r.get(h::BILLING_MARK_OPERATOR))) continue;
      listed = true;
      send(req, history_entry(f, r));
    }
  }

  if (req.item("evolutions") == "N") {
    if (!listed) req.fail_kq1("08", "NOM-HCEVO");
  } else {
    evolutions.rec.put(e::ALTERNA_2, day);
    if (!evolutions.start(2, Relation::Equal)) {
      if (!listed) req.fail_kq1("08", evolutions.name.field());
    } else {
      while (evolutions.next() && evolutions.rec.get(e::ALTERNA_2) == day) {
        const Record& r = evolutions.rec;
        if (filter != "**" && filter != r.get(e::SERVICE_UNIT)) continue;
        if (r.get(e::TYPE) == "2") continue;
        if (pending_only && !is_blank(r.get(e::BILLING_MARK_OPERATOR))) continue;
        send(req, evolution_entry(req, f, x, r));
      }
    }
  }
  send(req, Entry{}, ' ');
  req.line("]}");
  req.end_list();
}

const Endpoint kPendingBillingRecords{
    "pending-billing-records",
    {kSessionKey, kCompanyDir, {"unused", 9}, {"pending-only", 1}, {"evolutions", 1}, {"list-day", 8}, {"unused", 8},
     {"unit-filter", 2}},
    frames::current({.create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2_identified(missing::kUser),
                     .company_record = true}),
    work,
    {&rec::HISTORIA_CLINICA, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_UNID_SERV,
     &rec::EVOLUCION_HISTORIA, &rec::EVOLUCION_DETALLADA, &rec::ARCHIVO_MACRO_EVOL, &rec::ARCHIVO_VIA_ACCESO},
    {answers::kList},
    "Lists one day's clinical records not billed yet, by service unit"};

}  // namespace

IPS_MODULE(kPendingBillingRecords)
