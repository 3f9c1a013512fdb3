// The monthly appointment report's clinical pass: each clinical file is read
// once over the period along its date key, in the fixed order clinical
// histories, their evolution notes (the start date's year's file), dental
// histories, dental evolution notes, and each record of the period gives the
// row of its day, professional and patient (the first of them in key order:
// the lowest procedure, then affiliate type) its attention start, and the
// clinical files also their attention end and discharge date, and the
// diagnosis; the last record written wins.  A dental record gives no end or
// discharge.  Rows without date and patient (detail mode "N") are never
// reached.
#include "endpoints/56-appointment-reports-and-follow-up/monthly-appointment-report.h"
#include "records/archivo-temporal-citas.h"
#include "records/evolucion-historia.h"
#include "records/evolucion-odontologia.h"
#include "records/historia-clinica.h"
#include "records/historia-odontologia.h"

namespace ips::monthly_report {
namespace {
namespace t = rec::temporal_citas;

constexpr int kDateKey = 2;  // alternate key 2 of every clinical file: the date

// Where one clinical file keeps what the rows take.
struct Source {
  const Layout* layout;
  Field patient, date, time, professional, diagnosis;
  bool discharge;  // the file gives attention end and discharge date
  Field discharge_date, discharge_time;
};

void scan(Report& r, const Source& s, const NameField& name) {
  File clinical(r.req, *s.layout, name);
  clinical.open_input();
  clinical.rec.put(s.date, r.start);
  bool more = clinical.start(kDateKey, Relation::GreaterEqual);
  while (more && clinical.next()) {
    const Record& c = clinical.rec;
    if (c.get(s.date) > std::string_view(r.end)) break;
    const std::string search =
        std::string(c.get(s.date)) + unsigned_image(c.get(s.professional)) + std::string(c.get(s.patient));
    r.temporal.rec.put(t::DIA_MEDICO_PACIENTE, search);
    if (!r.temporal.start(0, Relation::Equal, t::DIA_MEDICO_PACIENTE.width)) continue;
    r.temporal.next();
    Record& row = r.temporal.rec;
    row.put(t::HORA_ATEN, c.get(s.time));
    if (s.discharge) {
      row.put(t::HORA_FIN, c.get(s.discharge_time));
      row.put(t::FECHA_EGRE, c.get(s.discharge_date));
    }
    row.put(t::DIAG, c.get(s.diagnosis));
    r.temporal.rewrite_must();
  }
  clinical.close();
}

}  // namespace

void clinical_pass(Report& r) {
  namespace hc = rec::historia_clinica;
  namespace eh = rec::evolucion_historia;
  namespace ho = rec::historia_odontologia;
  namespace eo = rec::evolucion_odontologia;
  const Source histories{&rec::HISTORIA_CLINICA, hc::ID_PACIENTE, hc::ALTERNA_2, hc::TIME, hc::ALTERNA_3,
                         hc::diagnosis(1), true, hc::DATE_4329, hc::TIME_4337};
  const Source evolutions{&rec::EVOLUCION_HISTORIA, eh::ID_PACIENTE, eh::ALTERNA_2, eh::TIME, eh::ALTERNA_3,
                          eh::diagnosis(1), true, eh::DISCHARGE_DATE, eh::DISCHARGE_TIME};
  const Source dental{&rec::HISTORIA_ODONTOLOGIA, ho::ID_PACIENTE, ho::ALTERNA_2, ho::TIME, ho::ALTERNA_3,
                      ho::diagnosis(1), false, {}, {}};
  const Source dental_evolutions{&rec::EVOLUCION_ODONTOLOGIA, eo::ID_PACIENTE, eo::ALTERNA_2, eo::TIME,
                                 eo::ALTERNA_3, eo::diagnosis(1), false, {}, {}};
  scan(r, histories, r.req.data_name(rec::HISTORIA_CLINICA.default_name));
  scan(r, evolutions, r.evolution_name);
  scan(r, dental, r.req.data_name(rec::HISTORIA_ODONTOLOGIA.default_name));
  scan(r, dental_evolutions, r.req.data_name(rec::EVOLUCION_ODONTOLOGIA.default_name));
}

}  // namespace ips::monthly_report
