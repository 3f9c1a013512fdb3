// cancelled-appointment-report: the appointments of a period, before today,
// that were never billed (voucher number blank): the cancelled ones (state
// "C") and the missed ones, with the patient, age, telephone, professional,
// entity and cancellation cause, as the list "RESUMEN" (step "2"); any other
// step only checks that the agenda of the start date's year has appointments
// from the start date on ("Proceso Terminado").  The appointments are read in
// key order from the start date to the end date; the tests, in order: before
// today, professional (99 all), the voucher lookup, voucher code ("**" all),
// entity ("******" all), billing type ("*" all), professional not zero,
// unbilled, the kind ("C" cancelled, "I" missed, else both), the billing type
// up to "7" for the companies of cancelled-report-institution-company, and
// the follow-ups left out when asked ("N").
#include "endpoints/56-appointment-reports-and-follow-up/follow-up-rules.h"
#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "platform/common/settings.h"
#include "records/archivo-citas.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/patient/kq-edad-age-between-dates.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace c = rec::citas;
namespace pa = rec::pacientes;

std::string_view cause_text(std::string_view code) {
  static constexpr std::pair<char, std::string_view> kCauses[] = {
      {'1', "1 CANCELA X URGENCIA"}, {'2', "2 FALTA SANGRE"},       {'3', "3 FALTA MAT. MQ"},
      {'4', "4 FALTA APOYO DX"},     {'5', "5 FALTA MEDICO"},       {'6', "6 FALTA SALA"},
      {'7', "7 FALTA CUID INSTITU"}, {'8', "8 FALTA CUID PACIENT"}, {'9', "9 CUADRO CLINICO"},
      {'A', "A DECISION PACIENTE."}, {'B', "B OTRO MOTIVO"},        {'C', "C DECISION PROFESION"}};
  for (const auto& [k, text] : kCauses)
    if (code.size() == 1 && code[0] == k) return text;
  return {};
}

bool follow_up_appointment(const Record& a) {
  return follow_up::control_procedure(a.get(c::CUP)) ||
         follow_up::observation_is_one_of(a.get(c::OBSERV_1), {"CONT", "REPO", "REP.", "EXAM", "CITA"});
}

// The values of one listed appointment.
struct Listed {
  std::string item, date, time, patient, surname1, surname2, name1, name2, age, phone, professional, entity,
      entity_name, cause;
};

// The object's two lines: the first ends after the entity's name, the
// second holds the cause and the separator.
void send(Request& req, const Listed& l, char separator) {
  JsonElement first;
  first.pair("ITEM", l.item, 4)
      .pair("FECHA", l.date, 8, {.after_colon = 2})
      .pair("HORA", l.time, 5)
      .pair("ID_PAC", l.patient, 15)
      .pair("PRIAPEL_PAC", l.surname1, 15)
      .pair("SEGAPEL_PAC", l.surname2, 15)
      .pair("PRINOMB_PAC", l.name1, 12)
      .pair("SEGNOMB_PAC", l.name2, 12)
      .pair("EDAD_PAC", l.age, 4)
      .pair("TELEFONO", l.phone, 10)
      .pair("NOMBRE_MED", l.professional, 50)
      .pair("ENTIDAD", l.entity, 15)
      .pair("NOMBRE_ENT", l.entity_name, 35);
  req.line(first.pairs() + ",");
  JsonElement second = JsonElement::continued();
  second.pair("CANCELACION", l.cause, 20);
  req.line(second.text(separator));
}

void work(Request& req) {
  const std::string today = req.date();
  File citas(req, rec::ARCHIVO_CITAS, agenda_file_of_year(req, req.item("start-date")));
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  File facturas(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  citas.open_input();
  profesionales.open_input();
  facturas.open_input();
  entidades.open_input();
  terceros.open_input();
  pacientes.open_input();
  auto close_all = [&] {
    citas.close();
    profesionales.close();
    facturas.close();
    entidades.close();
    terceros.close();
    pacientes.close();
  };

  citas.rec.put(c::FECHA, req.item("start-date"));
  if (!citas.start(0, Relation::GreaterEqual, c::FECHA.width)) req.fail_kq1("08");
  if (req.item("step") != "2") {
    req.line("\"Proceso Terminado\"");
    close_all();
    return req.end_list();
  }

  const std::string_view end = req.item("end-date");
  const std::string_view entity_filter = req.item("entity");
  const std::string_view code_filter = req.item("voucher-code");
  const std::string_view kind = req.item("kind");
  const std::string_view type_filter = req.item("billing-type");
  const Decimal professional_filter = Decimal::whole(req.item_number("professional"));
  const Decimal all = Decimal::whole(99);
  const bool institution = listed_number(settings::get("cancelled-report-institution-company"),
                                         req.company().num(rec::usuarios::NIT));
  const bool without_follow_ups = req.item("follow-ups") == "N";

  req.line("{\"RESUMEN\":[");
  int counter = 0;
  while (citas.next()) {
    Record& a = citas.rec;
    if (a.get(c::FECHA) > end) break;
    if (!(a.get(c::FECHA) < std::string_view(today))) continue;
    if (!(professional_filter == all) && !(professional_filter == a.num(c::MEDICO))) continue;

    // The voucher lookup: only an appointment with a voucher number has a
    // voucher to find; without one the values of a voucher not found hold.
    std::string entity = a.str(c::EPS);
    std::string voucher_code;
    std::string voucher_type = std::string(1, as_digit(a.get(c::TIPO_FACT)[0]));
    const bool skip = !is_blank(a.get(c::MARCA_FACT)) && !is_blank(a.get(c::EPS)) && code_filter == "**" &&
                      type_filter == "*";
    const std::string_view number = a.get(c::COMPROB);
    if (!skip && !is_blank(number)) {
      std::string key = "   " + std::string(number);
      key.back() = as_digit(key.back());
      if (facturas.read_by_key(key)) {
        voucher_code = facturas.rec.str(rec::factura_servicios::COSTO);
        voucher_type = facturas.rec.str(rec::factura_servicios::CL);
        std::string third_party_entity;
        if (terceros.read_by_key(unsigned_image(facturas.rec.get(rec::factura_servicios::NIT))))
          third_party_entity = terceros.rec.str(rec::terceros::ENTIDAD);
        if (is_blank(entity)) entity = third_party_entity;
      }
    }
    if (code_filter != "**" && fit(voucher_code, 4) != std::string(code_filter) + "  ") continue;
    if (entity_filter != "******" && entity_filter != std::string_view(fit(entity, 6))) continue;
    if (type_filter != "*" && type_filter != std::string_view(voucher_type)) continue;
    if (a.num(c::MEDICO).is_zero()) continue;
    a.put(c::OBSERV, follow_up::capitals(a.get(c::OBSERV)));
    if (number != "      ") continue;
    const bool cancelled = a.get(c::ESTADO) == "C";
    if (kind == "C" && !cancelled) continue;
    if (kind == "I" && cancelled) continue;
    if (institution && a.get(c::TIPO_FACT) > std::string_view("7")) continue;
    if (without_follow_ups && follow_up_appointment(a)) continue;

    Listed l;
    counter = (counter + 1) % 10000;
    l.item = digits(counter, 4);
    l.date = a.str(c::FECHA);
    l.time = a.str(c::HORA) + ":" + a.str(c::MINUTO);
    l.patient = a.str(c::PACIENTE);
    if (pacientes.read_by_key(a.get(c::PACIENTE))) {
      const Record& p = pacientes.rec;
      l.surname1 = p.str(pa::_1ER_APEL);
      l.surname2 = p.str(pa::_2DO_APEL);
      l.name1 = p.str(pa::_1ER_NOM);
      l.name2 = p.str(pa::_2DO_NOM);
      l.phone = p.str(pa::TELEFONO);
      l.age = routines::kq_edad(p.get(pa::NACIM), today);
    }
    const std::string professional = unsigned_image(a.get(c::MEDICO));
    l.professional = terceros.read_by_key(professional) ? terceros.rec.str(rec::terceros::NOMBRE) : professional;
    l.entity = fit(entity, 6);
    l.entity_name = entidades.read_by_key(fit(entity, 6))
                        ? std::string(entidades.rec.get(rec::entidades::NOMBRE).substr(0, 30))
                        : entity;
    l.cause = std::string(cause_text(a.get(c::CAUSA_CANC)));
    send(req, l, ',');
  }
  Listed closing;
  closing.date = "00000000";
  send(req, closing, ' ');
  req.line("]}");
  close_all();
  req.end_list();
}

const Endpoint kCancelledAppointmentReport{
    "cancelled-appointment-report",
    {kSessionKey, kCompanyDir, kPathPiece, {"step", 1}, {"start-date", 8}, {"end-date", 8}, {"entity", 6},
     {"voucher-code", 2}, {"kind", 1}, {"professional", 10, true}, {"billing-type", 1}, {"follow-ups", 1}},
    frames::current({.session_equal = true, .missing = missing::vali(), .all_slashes = true,
                     .company_record = true}),
    work,
    {&rec::ARCHIVO_CITAS, &rec::ARCHIVO_PROFESIONALES, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_ENTIDADES,
     &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES},
    {answers::kList},
    "Lists the cancelled and missed appointments of a period that were never billed"};
}  // namespace

IPS_MODULE(kCancelledAppointmentReport)
