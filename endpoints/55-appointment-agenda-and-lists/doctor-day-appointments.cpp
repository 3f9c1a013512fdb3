// doctor-day-appointments: every listed appointment of one date, for all
// professionals, in the agenda file of the date's year, in prime-key order
// (professional, then patient; not by hour), each with the professional's
// name, the patient's names (the patient master's over the appointment's),
// age today (KQ-EDAD), identification type, the date and hour edited, the
// first 15 characters of the observation and the telephone.  Only the types
// "1" to "7" are listed, and for the companies of the setting
// doctor-day-voucher-only-companies only appointments with a voucher number.
// A patient not on file is listed as "ERROR" with blank age and
// identification type; a professional not on file shows the code as name.
// No appointment of the date answers "KQ-2" / "08" with the date.  Read only.
//
// The agenda file is always the year's own (a date of 2014 reads
// KQ-AGEND14.S19).  Every line goes through KQ-LETTER, the observation once
// more before; stored values pass the JSON value rule.
#include "endpoints/55-appointment-agenda-and-lists/agenda-lists.h"
#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "routines/patient/kq-edad-age-between-dates.h"

namespace {
using namespace ips;
namespace c = rec::citas;
namespace p = rec::pacientes;
namespace pr = rec::profesionales;

constexpr const char* kIdentifier = "doctor-day-appointments";

struct Values {
  std::string medico, descrip_medico, cod, apellido2, apellido1, nombre, edad, tipo_id, fecha, hora, observ, telef;
};

JsonElement element(const Values& v) {
  JsonElement e;
  e.pair("MEDICO", v.medico, 10)
      .pair("DESCRIP_MEDICO", v.descrip_medico, 50)
      .pair("COD", v.cod, 15)
      .pair("APELLIDO2", v.apellido2, 16)
      .pair("APELLIDO1", v.apellido1, 16)
      .pair("NOMBRE", v.nombre, 11)
      .pair("EDAD", v.edad, 4)
      .pair("TIPO_ID", v.tipo_id, 3)
      .pair("FECHA", v.fecha, 10)
      .pair("HORA", v.hora, 5)
      .pair("OBSERV", v.observ, 15)
      .pair("TELEF", v.telef, 12);
  return e;
}

void work(Request& req) {
  const std::string date = fit(req.item("date"), 8);
  File citas(req, rec::ARCHIVO_CITAS, own_agenda_file_name(req, date.substr(2, 2)));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  for (File* f : {&citas, &pacientes, &profesionales}) f->open_input();

  citas.rec.put(c::FECHA, date);
  if (!citas.start(0, Relation::Equal, 8)) {
    for (File* f : {&citas, &pacientes, &profesionales}) f->close();
    req.fail("KQ-2", "08", date);
  }

  const std::string voucher_only = Request::setting("doctor-day-voucher-only-companies", "");
  JsonList list(req, "CITAS", agenda::kLetterList);
  while (citas.next()) {
    Record& cita = citas.rec;
    agenda::convert_observation(cita);
    if (cita.get(c::FECHA_ALT) != date) break;
    if (!agenda::listed_type(cita.get(c::TIPO_FACT))) continue;
    if (agenda::left_out_without_voucher(req, voucher_only, cita)) continue;

    Values v;
    v.medico = cita.str(c::MEDICO);
    v.cod = cita.str(c::PACIENTE);
    if (pacientes.read_by_key(v.cod)) {
      const Record& pa = pacientes.rec;
      v.apellido1 = pa.str(p::_1ER_APEL);
      v.apellido2 = pa.str(p::_2DO_APEL);
      v.nombre = pa.str(p::_1ER_NOM).substr(0, 11);
      v.edad = routines::kq_edad(pa.get(p::NACIM), req.date());
      v.tipo_id = pa.str(p::TIPO_ID);
    } else {
      v.apellido1 = "ERROR";
    }
    v.descrip_medico = profesionales.read_by_key(v.medico) ? profesionales.rec.str(pr::DESCRIP) : v.medico;
    v.fecha = agenda::slashed_date(cita.get(c::FECHA));
    v.hora = agenda::colon_hour(cita.get(c::HORA_CITA));
    v.observ = cita.str(c::OBSERV).substr(0, 15);
    v.telef = cita.str(c::TEL);
    list.add(element(v));
  }
  for (File* f : {&citas, &pacientes, &profesionales}) f->close();
  list.close_or(element(Values{}));
  req.end_list();
}

const Endpoint kEndpoint{kIdentifier,
                         {kSessionKey, kCompanyDir, kPathPiece, {"date", 8}},
                         frames::kSessionEqualCompanyUnmadeKq2,
                         work,
                         {&rec::ARCHIVO_CITAS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_PROFESIONALES},
                         {answers::kList},
                         "Lists every booked appointment of one date, for all professionals"};
}  // namespace

IPS_MODULE(kEndpoint)
