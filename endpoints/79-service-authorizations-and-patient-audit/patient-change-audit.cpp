// patient-change-audit: the modifications of patient records between two
// dates, field by field.  The patient-change records (kind "TQ482 ",
// change kind 8) of the audit files of every month from the start date's to
// the end date's (across a year end; a later month without its file adds
// nothing) that are dated in the range, of the patient asked ("*" for
// every one) and of the health entity asked ("******" for every one, the
// entity as it stood before the change), go into a work file of the
// request's own; read back in key order, each gives one element for every
// one of seventeen fields whose value before the change differs from the
// patient's current record, coded values as texts.  A field blank in the
// current record gives no element.  No record selected is "KQ-1" / "08".
#include <array>

#include "endpoints/shared/patient-audit.h"
#include "endpoints/shared/purpose-labels.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/work_names.h"
#include "records/archivo-aud.h"
#include "records/archivo-pacientes.h"
#include "records/temporal-aud2.h"
#include "vocabulary/fixed.h"
#include "vocabulary/month_names.h"

namespace {
using namespace ips;
namespace aud = rec::aud;
namespace pa = rec::pacientes;

enum class Shown { Value, Regime, Affiliate, Relationship, Rights };

struct AuditedField {
  const char* campo;
  const char* caption;
  Field field;
  bool as_number;  // compared by digit value (a blank digit is 0)
  Shown shown;
};

const std::array<AuditedField, 17> kFields = {{
    {"01", "1ER APELLIDO", pa::_1ER_APEL, false, Shown::Value},
    {"02", "2DO APELLIDO", pa::_2DO_APEL, false, Shown::Value},
    {"03", "1ER NOMBRE", pa::_1ER_NOM, false, Shown::Value},
    {"04", "2DO NOMBRE", pa::_2DO_NOM, false, Shown::Value},
    {"05", "TIPO DOCUMEN", pa::TIPO_ID, false, Shown::Value},
    {"06", "FECHA NACIM.", at(72, 8), false, Shown::Value},
    {"07", "SEXO", at(80, 1), false, Shown::Value},
    {"08", "DIRECCION", pa::DIRECC, false, Shown::Value},
    {"09", "TELEFONO", pa::TELEFONO, false, Shown::Value},
    {"10", "CIUDAD", at(81, 5), false, Shown::Value},
    {"11", "NIVEL", at(146, 1), true, Shown::Value},
    {"12", "REGIMEN", pa::TIPO, false, Shown::Regime},
    {"13", "TIPO AFILIAD", at(94, 1), true, Shown::Affiliate},
    {"14", "E.P.S.", pa::EPS, false, Shown::Value},
    {"15", "COTIZANTE", pa::ID_COTIZ, false, Shown::Value},
    {"16", "PARENTEZCO", at(1115, 2), true, Shown::Relationship},
    {"17", "DERECHOS", at(225, 1), false, Shown::Rights},
}};

std::string_view regime(char c) { return regime_label(c, kRegimeWordsDotted); }
std::string_view affiliate(char c) {
  static constexpr const char* kTexts[] = {"SIN DETERMIN", "COTIZANTE", "BENEFICIARIO", "COT.PENSION.", "UPC ADICION."};
  return c >= '0' && c <= '4' ? kTexts[c - '0'] : "";
}
std::string_view relationship(long long n) {
  static constexpr const char* kTexts[] = {"COTIZANTE",    "CONYUGE",      "HIJO (A)", "PADRE/MADRE",
                                           "2DO GRADO C.", "3ER GRADO C.", "< 12 A\x9DOS", "SUAGRO (A)"};
  return n >= 0 && n <= 7 ? kTexts[n] : "";
}
// The rights status with 3, 4 and 5 taken as 1.
char rights_code(char c) { return c == '3' || c == '4' || c == '5' ? '1' : c; }
std::string_view rights(char c) {
  switch (c) {
    case '1': return "AC";
    case '2': return "RE";
    case '6': return "SU";
    case '7': return "AF";
    default: return "";
  }
}

std::string shown(const AuditedField& f, std::string_view v) {
  switch (f.shown) {
    case Shown::Value: return std::string(v);
    case Shown::Regime: return std::string(regime(v[0]));
    case Shown::Affiliate: return std::string(affiliate(v[0]));
    case Shown::Relationship: return std::string(relationship(read_unsigned(v.data(), 2, 0).to_int()));
    case Shown::Rights: return std::string(rights(rights_code(v[0])));
  }
  return {};
}

bool same(const AuditedField& f, std::string_view before, std::string_view now) {
  if (f.shown == Shown::Rights) return rights_code(before[0]) == rights_code(now[0]);
  if (f.as_number) return read_unsigned(before.data(), before.size(), 0) == read_unsigned(now.data(), now.size(), 0);
  return before == now;
}

std::string_view change_code(const AuditedField& f, std::string_view now) {
  switch (f.campo[0] * 10 + f.campo[1]) {
    case '0' * 10 + '7': return "N17";
    case '1' * 10 + '1': return "N20";
    case '1' * 10 + '3': return digit_value(now[0]) == 1 ? "N12" : "N13";
    case '1' * 10 + '6': return read_unsigned(now.data(), 2, 0).is_zero() ? "N11" : "N23";
    case '1' * 10 + '7': return "N14";
    default: return "";
  }
}

// "ENE 05/2021" for the change's date; blank for a month out of range.
std::string change_date(std::string_view date) {
  const std::string_view month = dates::month_abbreviation(static_cast<int>(read_unsigned(date.data() + 4, 2, 0).to_int()));
  if (month.empty()) return "";
  return std::string(month) + " " + std::string(date.substr(6, 2)) + "/" + std::string(date.substr(0, 4));
}

JsonElement element(const Record* change, const Record* now, std::string_view novedad, std::string_view campo,
                    std::string_view caption, std::string_view before, std::string_view current) {
  JsonElement e;
  const std::string_view time = change ? change->get(aud::TIME) : "";
  e.pair("FECHA", change ? change_date(change->get(aud::DATE)) : "", 11);
  e.pair("HORA", change ? std::string(time.substr(0, 2)) + ":" + std::string(time.substr(2, 2)) : "", 5);
  e.pair("ADMI", change ? change->get(aud::OPERATOR) : "", 4);
  e.pair("NOVEDAD", novedad, 3).pair("CAMPO", campo, 2).pair("DESCIP_CAMPO", caption, 30);
  e.pair("PACI", change ? change->get(aud::IMAGE).substr(0, 15) : "", 15);
  e.pair("NOM_PACI", now ? now->get(pa::NOMBRE).substr(0, 50) : "", 50);
  e.pair("OBSERV_PACI", now ? now->get(pa::OBSERV) : "", 50);
  e.pair("DATOANT", before, 30).pair("DATOACT", current, 30);
  return e;
}

// The first pass over one month's audit file: the changes that pass the
// filters into the work file.
void collect(Request& req, File& audit, File& work) {
  const std::string patient = fit(req.item("patient-id"), 15);
  const std::string entity = fit(req.item("entity"), 6);
  const std::string start = fit(req.item("start-date"), 8), end = fit(req.item("end-date"), 8);
  audit.rec.put(aud::PROCESS, patient_audit::kKind);
  if (!audit.start(0, Relation::Equal, 6)) return;
  while (audit.next() && audit.rec.get(aud::PROCESS) == patient_audit::kKind) {
    const Record& r = audit.rec;
    const std::string_view date = r.get(aud::DATE), image = r.get(aud::IMAGE);
    if (digit_value(r.get(aud::NOVELTY)[0]) != 8 || date < start || date > end) continue;
    if (patient != fit("*", 15) && image.substr(0, 15) != patient) continue;
    if (entity != "******" && image.substr(88, 6) != entity) continue;
    work.rec.assign(r.bytes());
    work.write();  // a copy already there (the same key twice) is kept once
  }
}

void work(Request& req) {
  const std::string start = fit(req.item("start-date"), 8), end = fit(req.item("end-date"), 8);
  const std::string_view op = req.item("operator");
  File temporal(req, rec::TEMPORAL_AUD2,
                private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", op, req.now14(), ".TMP"));
  if (op.find('.') != std::string_view::npos) temporal.name.refuse();
  temporal.remove_at_end = true;
  temporal.open_output();

  // The start date's month, whose file must be there, then every later
  // month up to the end date's (or the current one, when the end lies
  // beyond it) whose file is there.  The files are named by the month and
  // the year's last two digits: a hundred years of months read each of them
  // once, and a later month would read one again (its changes are in the
  // work file already).
  int year = static_cast<int>(read_unsigned(start.data(), 4, 0).to_int());
  int month = static_cast<int>(read_unsigned(start.data() + 4, 2, 0).to_int());
  const long long last =
      std::min(read_unsigned(end.data(), 6, 0).to_int(), read_unsigned(req.date().data(), 6, 0).to_int());
  {
    File audit(req, rec::ARCHIVO_AUD, patient_audit::file_name(req, month, year));
    audit.open_input();
    collect(req, audit, temporal);
    audit.close();
  }
  for (int months = 1; months < 100 * 12; ++months) {
    if (++month > 12) month = 1, ++year;
    if (year * 100LL + month > last) break;
    File audit(req, rec::ARCHIVO_AUD, patient_audit::file_name(req, month, year));
    if (!audit.open_input_or_missing()) continue;
    collect(req, audit, temporal);
    audit.close();
  }
  temporal.close();

  temporal.open_input();
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.open_input();
  temporal.rec.put(rec::temporal_aud2::LLAVE, "");
  if (!temporal.start(0, Relation::GreaterEqual)) req.fail_kq1("08");

  JsonList list = JsonList::opened_with(req, "{\"BASEDATOS\":[");
  Record change(rec::ARCHIVO_AUD), before(rec::ARCHIVO_PACIENTES);
  while (temporal.next()) {
    change.assign(temporal.rec.bytes());
    before.assign(change.get(aud::IMAGE).substr(0, rec::ARCHIVO_PACIENTES.length));
    const std::string id(before.get(pa::COD));
    if (!pacientes.read_by_key(id)) {
      pacientes.rec.clear();
      pacientes.rec.put(pa::NOMBRE, id);
    }
    const Record& now = pacientes.rec;
    for (const AuditedField& f : kFields) {
      const std::string_view was = before.get(f.field), is = now.get(f.field);
      if (same(f, was, is)) continue;
      const std::string current = shown(f, is);
      if (is_blank(current)) continue;
      list.add(element(&change, &now, change_code(f, is), f.campo, f.caption, shown(f, was), current));
    }
  }
  list.close(element(nullptr, nullptr, "", "", "", "", ""));
  temporal.close();
  pacientes.close();
  req.end_list();
}

const Endpoint kPatientChangeAudit{
    "patient-change-audit",
    {kSessionKey, kCompanyDir, kPathPiece, {"patient-id", 15}, {"entity", 6}, {"start-date", 8}, {"end-date", 8},
     {"operator", 4}},
    frames::current({.company_record = true, .description_names = true}),
    work,
    {&rec::TEMPORAL_AUD2, &rec::ARCHIVO_AUD, &rec::ARCHIVO_PACIENTES},
    {answers::kList},
    "Reports which patient master data were modified during a period, field by field"};

}  // namespace

IPS_MODULE(kPatientChangeAudit)
