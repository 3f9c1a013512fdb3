// appointment-billing-list: the appointments of a period in an agenda year's
// file, in key order (date, then professional), as the list "CITAS": date,
// time, patient, billing type, the patient's name and telephone as booked,
// the procedure and its description, the entity and the number of the
// service voucher that billed the appointment (blank while unbilled).
// Filters: entity ("******" all), one of the professional's first five
// specialties ("***" all), professional and the patient's billed third party
// (99 all; both read as ten digits position by position, a blank as 0).  An
// appointment of professional zero is never listed.  The final date is
// compared as its ten characters with the date followed by two blanks.  No
// appointment from the initial date on answers "KQ-1" / "01".  The year slot
// is compared as two characters: a blank slot, one up to "14" and one from
// "90" to "99" list the common agenda; a slot of its own agenda that is not
// two digits names no file and is answered as a missing one.
#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-citas.h"
#include "records/archivo-cups.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace c = rec::citas;

constexpr int kSpecialties = 5;

// Ten characters as a ten-digit number: each the digit of its low four bits.
Decimal ten_digits(std::string_view item) { return read_unsigned(fit(item, 10).data(), 10, 0); }

// An appointment's object; without one, the closing object of blank values.
JsonElement object(const Record* a, std::string_view description) {
  auto v = [&](const Field& f) { return a ? a->get(f) : std::string_view(); };
  JsonElement e;
  e.pair("FECHA_CITA", v(c::FECHA), 8)
      .pair("HORA_CITA", v(c::HORA_CITA), 4)
      .pair("PACIENTE_CITA", v(c::PACIENTE), 15)
      .pair("TIPO_CITA", v(c::TIPO_FACT), 1)
      .pair("NOMBRE_PACIENTE", v(c::NOMBRE), 50)
      .pair("TELEFONO_CITA", v(c::TEL), 12)
      .pair("CUPS_CITA", v(c::CUP), 12)
      .pair("DESCRIPCION_CUP", description, 40)
      .pair("EPS_CITA", v(c::EPS), 6)
      .pair("COMPROBANTE_CITA", v(c::COMPROB), 6);
  return e;
}

void work(Request& req) {
  File citas(req, rec::ARCHIVO_CITAS, digit_agenda_file_name(req, req.item("year-slot")));
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File facturas(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  citas.open_input();
  profesionales.open_input();
  cups.open_input();
  pacientes.open_input();
  facturas.open_input();
  auto close_all = [&] {
    citas.close();
    profesionales.close();
    cups.close();
    pacientes.close();
    facturas.close();
  };

  citas.rec.put(c::FECHA, req.item("initial-date").substr(0, 8));
  if (!citas.start(0, Relation::GreaterEqual, c::FECHA.width)) {
    close_all();
    req.fail_kq1("01");
  }
  const std::string_view entity = req.item("entity");
  const std::string_view specialty = req.item("specialty");
  const std::string_view final_date = req.item("final-date");
  const Decimal professional = ten_digits(req.item("professional"));
  const Decimal third_party = ten_digits(req.item("third-party"));
  const Decimal all = Decimal::whole(99);

  req.line("{\"CITAS\":[");
  while (citas.next()) {
    const Record& a = citas.rec;
    if (std::string(a.get(c::FECHA)) + "  " > final_date) break;
    if (!(professional == all) && !(professional == a.num(c::MEDICO))) continue;
    if (entity != "******" && entity != a.get(c::EPS)) continue;
    if (a.num(c::MEDICO).is_zero()) continue;

    profesionales.rec.clear();
    if (!profesionales.read_by_key(unsigned_image(a.get(c::MEDICO)))) profesionales.rec.clear();
    bool has_specialty = specialty == "***";
    for (int n = 1; n <= kSpecialties && !has_specialty; ++n)
      has_specialty = profesionales.rec.get(rec::profesionales::esp(n)) == specialty;
    if (!has_specialty) continue;

    Decimal patient_third_party;
    if (pacientes.read_by_key(a.get(c::PACIENTE))) patient_third_party = pacientes.rec.num(rec::pacientes::NIT_FACT);
    if (!(third_party == all) && !(third_party == patient_third_party)) continue;

    std::string description = fit(a.get(c::CUP), 40);
    if (cups.read_by_key(a.get(c::CUP))) description = cups.rec.str(rec::cups::DESCRIP);
    req.line(object(&a, description).text(','));
  }
  req.line(object(nullptr, "").text(' '));
  req.line("]}");
  close_all();
  req.end_list();
}

const Endpoint kAppointmentBillingList{
    "appointment-billing-list",
    {kSessionKey, kCompanyDir, kPathPiece, {"entity", 6}, {"specialty", 3}, {"professional", 10},
     {"third-party", 10}, {"initial-date", 10}, {"final-date", 10}, {"year-slot", 2}},
    frames::kSessionEqualCompanyDescribedAllSlashes,
    work,
    {&rec::ARCHIVO_CITAS, &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_PACIENTES,
     &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Lists a period's appointments with their procedure and the voucher that billed them"};
}  // namespace

IPS_MODULE(kAppointmentBillingList)
