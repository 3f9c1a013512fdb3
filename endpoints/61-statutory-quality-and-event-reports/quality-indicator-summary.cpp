// quality-indicator-summary: the sixteen quality indicators of a period, for
// every payer ("nit" 99) or one, as the list {"CONSULTA":[ ... {}]} of two
// lines an indicator.  The passes run in this order, each from the period
// start in its file's date order:
//   - vouchers of the eight class files: surgeries, imaging and marked
//     emergency consultations, counted to stand in for empty entries;
//   - appointments of the start year's book: days from the request (or, with
//     "cambio_fecha" "S", from the recording) to the assigned date by
//     specialty, laboratory, imaging, dentistry, surgeries and their
//     cancellations;
//   - triages: minutes (KQ-MINU) to the patient's first emergency folio from
//     the triage day on, at least 1, those above 1,440 left out;
//   - hospital stays (folios of unit "03"): live discharges, deaths after more
//     than a day, and patients readmitted within 20 days (KQ-DIAS from one
//     stay's discharge to the next stay's admission), through a work file of
//     the request's own that is removed at its end.
// The payer filter compares a record's payer NIT with the requested one, or
// its entity code with the requested NIT's third party's entity (no such
// third party: no entity matches).  Counters start at zero in every request.
#include <algorithm>
#include <cctype>

#include "frame/endpoint.h"
#include "frame/work_names.h"
#include "records/archivo-citas.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/archivo-triage.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/temporal-hosp-336.h"
#include "endpoints/61-statutory-quality-and-event-reports/quality-indicator-lines.h"
#include "routines/patient/kq-dias-day-count.h"
#include "routines/statutory/kq-minu-minutes-between.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
using quality::add9;
namespace f = rec::factura_servicios;
namespace c = rec::citas;
namespace t = rec::triage;
namespace h = rec::historia_clinica;
namespace s = rec::temporal_hosp_336;

constexpr int kVoucherDateKey = 2;
constexpr int kFolioDateKey = 2;

// The request's period, payer filter and counts.
struct Summary {
  std::string start, end, change, admin;
  bool admin_ok = true;  // letters, digits or blanks: it may go into a file name
  long long nit = 99;
  bool every_payer = true;
  bool entity_known = false;
  std::string entity;  // the requested NIT's third party's entity code
  quality::Table table;
  long long surgeries = 0, imaging = 0, emergencies = 0;  // the three voucher counts

  bool entity_passes(std::string_view code) const { return every_payer || (entity_known && code == entity); }
};

void send(Request& req, std::string_view line) {
  req.line(routines::convert_answer_line(line, routines::line_form::kSqueezed));
}

// ---- the voucher pass, one class file ----

void voucher_run(Request& req, Summary& q, char digit) {
  File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit));
  facturas.open_input();
  Record& v = facturas.rec;
  v.clear();
  v.put(f::FECHA, q.start);
  if (facturas.start(kVoucherDateKey, Relation::GreaterEqual)) {
    while (facturas.next() && v.get(f::FECHA) <= std::string_view(q.end)) {
      if (!q.every_payer && v.whole(f::NIT) != q.nit) continue;
      if (v.num(f::VLR(1)).is_zero() && v.num(f::VLR(2)).is_zero()) continue;
      switch (v.get(f::CL)[0]) {
        case '1': q.surgeries = add9(q.surgeries, 1); break;
        case '3': q.imaging = add9(q.imaging, 1); break;
        case '5':
          if (v.whole(f::PUERTA_ESTAD) == 1) q.emergencies = add9(q.emergencies, 1);
          break;
      }
    }
  }
  facturas.close();
}

// ---- the appointment pass ----

std::string mapped_specialty(std::string_view code) {
  if (one_of(code, {"220", "282", "461", "462", "463", "464"})) return "460";
  if (code == "382") return "385";
  if (code == "340") return "341";
  if (one_of(code, {"020", "022", "023"})) return "021";
  return std::string(code);
}

int consultation_entry(std::string_view specialty) {
  static constexpr std::pair<std::string_view, int> kEntries[] = {{"385", 1}, {"387", 2}, {"341", 3},
                                                                   {"550", 4}, {"021", 5}, {"460", 9}};
  for (auto [code, entry] : kEntries)
    if (code == specialty) return entry;
  return 0;
}

void appointment_pass(Request& req, Summary& q, File& profesionales) {
  NameField name = req.data_name("PROG\\DATOS\\KQ-AGENDX1.S19");
  if (!name.fill_item("X1", q.start.substr(2, 2))) name.refuse();
  File citas(req, rec::ARCHIVO_CITAS, name);
  citas.open_input();
  profesionales.open_input();
  const std::string excluded = Request::setting("quality-summary-excluded-operator", "");
  Record& a = citas.rec;
  a.clear();
  a.put(c::FECHA, q.start);
  if (citas.start(0, Relation::GreaterEqual, 8)) {
    while (citas.next() && a.get(c::FECHA) <= std::string_view(q.end)) {
      const char cls = a.get(c::TIPO_FACT)[0];
      const bool cancelled = a.get(c::ESTADO) == "C";
      if (!excluded.empty() && a.get(c::OPER_ELAB) == fit(excluded, 4)) continue;
      if (cancelled && cls != '1') continue;
      if (!q.entity_passes(a.get(c::EPS))) continue;
      std::string requested(a.get(c::FECHA_SOLIC));
      const std::string_view month = std::string_view(requested).substr(4, 2);
      if (month == "00" || month == "  ") requested = std::string(a.get(c::FECHA_ELAB));
      const std::string from = q.change == "S" ? std::string(a.get(c::FECHA_ELAB)) : requested;
      routines::KqDiasBlock b(from, a.get(c::FECHA));
      routines::KQ_DIAS(b);
      const long long days = std::max(b.value(), 1LL);
      std::string specialty = "385";
      if (profesionales.read_by_key(a.get(c::MEDICO)))
        specialty = std::string(profesionales.rec.get(rec::profesionales::esp(1)));
      specialty = mapped_specialty(specialty);
      if (cls == '1') {
        q.table[6].denominator = add9(q.table[6].denominator, 1);
        if (cancelled) q.table[6].cancelled = add9(q.table[6].cancelled, 1);
        else q.table.add(10, days);
      } else if (cls == '2') {
        q.table.add(16, days);
      } else if (cls == '3') {
        q.table.add(8, days);
      } else if (int entry = consultation_entry(specialty); entry > 0) {
        q.table.add(entry, days);
      }
    }
  }
  citas.close();
}

// ---- the emergency triage pass ----

// The patient's first folio of unit "01" dated from the triage day on,
// from the folio the triage names when it exists: false when none.
bool emergency_folio(File& historias, const Record& triage) {
  Record& r = historias.rec;
  const std::string patient(triage.get(t::PATIENT_IDENTIFIER));
  bool positioned = false;
  r.clear();
  r.put(h::ID_PACIENTE, patient);
  if (triage.whole(t::FOLIO_NUMBER) > 0) {
    r.put(h::FOLIO, triage.get(t::FOLIO));
    positioned = historias.start(0, Relation::Equal);
  }
  if (!positioned) {
    r.clear();
    r.put(h::ID_PACIENTE, patient);
    if (!historias.start(0, Relation::Equal, 15)) return false;
  }
  while (historias.next()) {
    if (r.get(h::ID_PACIENTE) != patient) return false;
    if (r.get(h::DATE) < triage.get(t::ARRIVAL_DATE)) continue;
    if (r.get(h::UNIT_CODE_35) != "01") continue;
    return true;
  }
  return false;
}

void triage_pass(Request& req, Summary& q, File& historias) {
  File triages(req, rec::ARCHIVO_TRIAGE, req.data_name(rec::ARCHIVO_TRIAGE.default_name));
  triages.open_input();
  historias.open_input();
  Record& tr = triages.rec;
  tr.clear();
  tr.put(t::ARRIVAL_DATE, q.start);
  if (triages.start(0, Relation::GreaterEqual, 8)) {
    while (triages.next() && tr.get(t::ARRIVAL_DATE) <= std::string_view(q.end)) {
      if (!q.entity_passes(tr.get(t::HEALTH_ENTITY))) continue;
      if (tr.whole(t::PRIORITY) == 0) continue;
      if (one_of(tr.get(t::DISPOSITION)[0], "456")) continue;
      std::string date = "00000000", time = "0000";
      if (emergency_folio(historias, tr)) {
        date = historias.rec.str(h::DATE);
        time = historias.rec.str(h::TIME);
      }
      routines::KqMinuBlock m(tr.get(t::ARRIVAL_DATE), tr.bytes(8, 4), date, time);
      routines::KQ_MINU(m);
      long long minutes = m.value();
      if (minutes < 1) minutes = 1;
      if (minutes > 1440) continue;
      q.table.add(7, minutes);
    }
  }
  triages.close();
}

// ---- the hospital-stay pass ----

void stay_pass(Request& req, Summary& q, File& historias) {
  NameField name = private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", q.admin, req.now14(), ".TMP");
  if (!q.admin_ok) name.refuse();  // answered as a missing file
  File estancias(req, rec::TEMPORAL_HOSP_336, name);
  estancias.remove_at_end = true;
  estancias.open_output();
  estancias.close();
  estancias.open_io();

  Record& r = historias.rec;
  r.clear();
  r.put(h::DATE, q.start);
  if (historias.start(kFolioDateKey, Relation::GreaterEqual)) {
    while (historias.next()) {
      if (r.get(h::UNIT_CODE_35) != "03" && r.get(h::SERVICE_UNIT) != "03") continue;
      if (!q.every_payer && r.whole(h::INSURER) != q.nit && !q.entity_passes(r.get(h::INSURER_ENTITY))) continue;
      if (r.get(h::DATE) > std::string_view(q.end)) break;
      const std::string admission(r.get(h::DATE));
      std::string discharge(r.get(h::DATE_4329));
      if (r.whole(at(4333, 2, Kind::Unsigned)) == 0) discharge = admission;
      const bool died = r.whole(h::LEVEL_CODE) == 2;

      Record& w = estancias.rec;
      if (!estancias.read_by_key(r.get(h::ID_PACIENTE))) {
        w.initialize();
        w.put(s::ID_PACIENTE, r.get(h::ID_PACIENTE));
        w.put(s::ESTADO, r.get(h::LEVEL_CODE));
        w.put(s::ingreso(1), admission);
        w.put(s::egreso(1), discharge);
        estancias.write_must();
      } else {
        for (int n = 1; n <= s::kStays; ++n) {
          if (w.whole(s::ingreso_mes(n)) != 0) continue;
          w.put(s::ingreso(n), admission);
          w.put(s::egreso(n), discharge);
          if (died) w.put(s::ESTADO, "2");
          break;
        }
        estancias.rewrite_must();
      }
      q.table[12].denominator = add9(q.table[12].denominator, 1);
      q.table[13].denominator = add9(q.table[13].denominator, 1);
      if (died) {
        routines::KqDiasBlock d(admission, discharge);
        routines::KQ_DIAS(d);
        if (d.value() > 1) q.table[12].numerator = add9(q.table[12].numerator, 1);
      } else {
        q.table[11].denominator = add9(q.table[11].denominator, 1);
      }
    }
  }
  historias.close();
  estancias.close();

  // Readmissions: a stay that begins fewer than 20 days after the one before
  // ended, among the first ten stays; a patient counts once.
  estancias.open_input();
  Record& w = estancias.rec;
  while (estancias.next()) {
    bool readmitted = false;
    for (int n = 1; n <= 9 && !readmitted; ++n) {
      if (w.whole(s::ingreso_mes(n + 1)) == 0) break;
      routines::KqDiasBlock d(w.get(s::egreso(n)), w.get(s::ingreso(n + 1)));
      routines::KQ_DIAS(d);
      if (d.value() < 20) readmitted = true;
    }
    if (readmitted) q.table[11].numerator = add9(q.table[11].numerator, 1);
  }
  estancias.close();
}

// ---- the spine ----

void complete_empty_entries(Summary& q) {
  auto complete = [&](int n, long long count, long long times) {
    if (q.table[n].denominator != 0) return;
    q.table[n].denominator = count;
    q.table[n].numerator = (count * times) % 1000000000;
  };
  complete(10, q.surgeries, 12);
  complete(8, q.imaging, 1);
  complete(7, q.emergencies, 8);
}

void indicator_lines(Request& req, Summary& q) {
  for (int n = 1; n <= 16; ++n) {
    const quality::Indicator& ind = quality::kIndicators[n - 1];
    quality::Entry& e = q.table[n];
    const long long numerator = n == 6 ? e.cancelled : e.numerator;
    send(req, quality::indicator_line(ind.code, ind.title1, "NUMERADOR", ind.numerator, numerator, nullptr));
    const Decimal result = quality::result_of(ind.kind, numerator, e.denominator);
    send(req, quality::indicator_line("", ind.title2, "DENOMINADOR", ind.denominator, e.denominator,
                                      result.is_zero() ? nullptr : &result));
  }
}

void work(Request& req) {
  Summary q;
  q.start = req.field("fecha_ini", 8);
  q.end = req.field("fecha_fin", 8);
  q.nit = text_to_unsigned_whole(req.field("nit", 10)).to_int();
  q.change = req.field("cambio_fecha", 1);
  q.admin = req.field("admin", 4);
  q.every_payer = q.nit == 99;
  for (char ch : q.admin)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != ' ') q.admin_ok = false;

  if (!q.every_payer) {
    File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
    terceros.open_input();
    if (terceros.read_by_key(digits(q.nit % 10000000000LL, 10))) {
      q.entity_known = true;
      q.entity = terceros.rec.str(rec::terceros::ENTIDAD);
    }
    terceros.close();
  }

  send(req, "{\"CONSULTA\":[");
  for (char d = '0'; d <= '7'; ++d) voucher_run(req, q, d);
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  appointment_pass(req, q, profesionales);
  File historias(req, rec::HISTORIA_CLINICA, req.data_name(rec::HISTORIA_CLINICA.default_name));
  triage_pass(req, q, historias);
  stay_pass(req, q, historias);
  complete_empty_entries(q);
  indicator_lines(req, q);
  profesionales.close();
  send(req, "{}]}");
  req.end_list();
}

const Endpoint kQualityIndicatorSummary{
    "quality-indicator-summary",
    {kSessionKey, kCompanyDir, kPathPiece},
    frames::newest({.missing = missing::kq2_identified(missing::kUsers),
                    .config_zero_test = true,
                    .company_record = true}),
    work,
    {&rec::ARCHIVO_TERCEROS, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_CITAS, &rec::ARCHIVO_PROFESIONALES,
     &rec::ARCHIVO_TRIAGE, &rec::HISTORIA_CLINICA, &rec::TEMPORAL_HOSP_336},
    {answers::kList},
    "Answers the sixteen quality indicators of a period for every payer or one"};

}  // namespace

IPS_MODULE(kQualityIndicatorSummary)
