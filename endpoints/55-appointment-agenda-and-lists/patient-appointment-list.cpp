// patient-appointment-list: one professional's listed appointments from a
// date on, in the agenda file of that date's year, in agenda-key order (date,
// then hour) up to the professional's last, each with the patient's
// identification and names (the patient master's over the appointment's),
// the date and hour edited, the pregnancy mark ("E" for the codes 1 to 3),
// the double-booking mark ("DOBLE" for "S"), the company's branch, the type
// with its text, the voucher number, the first 15 characters of the
// observation, the telephone and the service unit.  Only the types "1" to
// "7" are listed, and for the companies of the setting
// professional-appointments-voucher-only-companies only appointments with a
// voucher number.  Nothing from the date on, of this professional or any
// later one, answers "KQ-2" / "08" with the key sought.  Read only.
//
// The professional is read as a number (with or without its leading zeros).
// The professionals register is opened and closed first, unread.  Every line
// goes through KQ-LETTER, the observation once more before; stored values
// pass the JSON value rule.
#include "endpoints/55-appointment-agenda-and-lists/agenda-lists.h"
#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"

namespace {
using namespace ips;
namespace c = rec::citas;
namespace p = rec::pacientes;

constexpr const char* kIdentifier = "patient-appointment-list";

struct Values {
  std::string cod, descrip, fecha, hora, embar, doble, sucursal, tipo, tipo_cita, comprob, observ, telef, unidad;
};

JsonElement element(const Values& v) {
  JsonElement e;
  e.pair("COD", v.cod, 15)
      .pair("DESCRIP", v.descrip, 60)
      .pair("FECHA", v.fecha, 10)
      .pair("HORA", v.hora, 5)
      .pair("EMBAR", v.embar, 1)
      .pair("DOBLE", v.doble, 5)
      .pair("SUCURSAL", v.sucursal, 2)
      .pair("TIPO", v.tipo, 1)
      .pair("TIPO_CITA", v.tipo_cita, 30)
      .pair("COMPROB", v.comprob, 6)
      .pair("OBSERV", v.observ, 15)
      .pair("TELEF", v.telef, 12)
      .pair("color", "", 1)
      .pair("DESCRIP_EST", "", 15)
      .pair("UNIDAD", v.unidad, 2, {.after_colon = 5});
  return e;
}

std::string type_text(std::string_view type) {
  if (type == "4") return "Procedemientos";
  if (type == "5") return "C. Externa";
  if (type == "7") return "PyP";
  return "";
}

void work(Request& req) {
  const long long professional = req.item_number("professional");
  const std::string date = fit(req.item("start-date"), 8);
  const std::string start = digits(professional, 10) + date + "0000";

  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  profesionales.open_input();
  profesionales.close();

  File citas(req, rec::ARCHIVO_CITAS, own_agenda_file_name(req, date.substr(2, 2)));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  citas.open_input();
  pacientes.open_input();

  citas.rec.put(c::LLAVE_ALT, start);
  if (!citas.start(4, Relation::GreaterEqual)) {
    citas.close();
    pacientes.close();
    req.fail("KQ-2", "08", start);
  }

  const std::string branch = req.company().str(rec::usuarios::SUCURSAL);
  const std::string voucher_only = Request::setting("professional-appointments-voucher-only-companies", "");
  JsonList list(req, "CITAS", agenda::kLetterList);
  while (citas.next()) {
    Record& cita = citas.rec;
    agenda::convert_observation(cita);
    if (cita.whole(c::MEDICO_ALT) != professional) break;
    if (!agenda::listed_type(cita.get(c::TIPO_FACT))) continue;
    if (agenda::left_out_without_voucher(req, voucher_only, cita)) continue;

    Values v;
    v.cod = cita.str(c::PACIENTE);
    if (pacientes.read_by_key(v.cod)) {
      const Record& pa = pacientes.rec;
      v.descrip = pa.str(p::_1ER_APEL) + "  " + pa.str(p::_2DO_APEL) + "  " + pa.str(p::_1ER_NOM).substr(0, 11);
    } else {
      v.descrip = "ERROR";
    }
    v.fecha = agenda::slashed_date(cita.get(c::FECHA));
    v.hora = agenda::colon_hour(cita.get(c::HORA_CITA));
    v.embar = one_of(cita.str(c::EMBARAZO), {"1", "2", "3"}) ? "E" : "";
    v.doble = cita.get(c::DOBLE) == "S" ? "DOBLE" : "";
    v.sucursal = branch;
    v.tipo = cita.str(c::TIPO_FACT);
    v.tipo_cita = type_text(v.tipo);
    v.comprob = cita.str(c::COMPROB);
    v.observ = cita.str(c::OBSERV).substr(0, 15);
    v.telef = cita.str(c::TEL);
    v.unidad = cita.str(c::UNSERV);
    list.add(element(v));
  }
  citas.close();
  pacientes.close();
  list.close_or(element(Values{}));
  req.end_list();
}

const Endpoint kEndpoint{kIdentifier,
                         {kSessionKey, kCompanyDir, kPathPiece, {"professional", 10, true}, {"start-date", 8}},
                         frames::kSessionEqualCompanyUnmadeKq2,
                         work,
                         {&rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_CITAS, &rec::ARCHIVO_PACIENTES},
                         {answers::kList},
                         "Lists one professional's booked appointments from a given date on"};
}  // namespace

IPS_MODULE(kEndpoint)
