// patient-appointment-history: every appointment of one patient in an agenda
// file, by alternate key 2 (in the order they were written), as the list
// "CITAS": the key, time, professional and name, an outcome text worked out
// on a copy of the appointment, the voucher, purpose, operator, telephone,
// date, billing type and the procedure's name.  The outcome rules, in order,
// each over what the one before left:
//   1. professional 888 (cancelled): the professional booked is the one kept
//      in the observation's last ten characters, the text "CANCELADA";
//   2. a fine receipt above zero: "MULTA RBO XXXXXXX" (and rule 3 is skipped);
//   3. a date before "100816  ": blank; else a date before the reference
//      date, unbilled and not in state "C": "INASISTIDA";
//   4. billed: the first run of ten blanks of the text becomes "-FACTURADA".
// A patient the patient file does not hold answers the empty list; a known
// patient without appointments "KQ-1" / "NO TIENE CITAS AGENDADAS".
#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-citas.h"
#include "records/archivo-cups.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
namespace c = rec::citas;

constexpr int kPatientKey = 2;  // alternate key 2 of the appointment book: the patient
constexpr std::string_view kBilled = "-FACTURADA";

// The purpose of a promotion and prevention appointment (billing type "7").
std::string_view purpose_text(long long code) {
  static constexpr std::string_view kTexts[] = {"PY", "AT", "RE", "PL", "Cy", "Cy", "EM",
                                                "DE", "AG", "EN", "NO", "CR"};
  return code >= 1 && code <= 11 ? kTexts[code] : kTexts[0];
}

// The outcome rules on the work copy of an appointment.
void apply_rules(Record& a, std::string_view reference) {
  if (a.whole(c::MEDICO) == c::kCancelledProfessional) {
    a.put(c::MEDICO, unsigned_image(a.get(c::MEDICO_160)));
    a.put(c::OBSERV, "CANCELADA");
  }
  const std::string_view fine = a.get(c::CIFRA_278);
  const bool unbilled = is_blank(a.get(c::COMPROB));
  if (all_digits(fine) && a.whole(c::CIFRA_278) > 0) {
    a.put(c::OBSERV, "MULTA RBO XXXXXXX");
  } else if (a.get(c::FECHA) < std::string_view("100816  ")) {
    a.put(c::OBSERV, "");
  } else if (a.get(c::FECHA) < reference && unbilled && a.get(c::ESTADO) != "C") {
    a.put(c::OBSERV, "INASISTIDA");
  }
  if (!unbilled) {
    std::string text = a.str(c::OBSERV);
    const size_t run = text.find(std::string(kBilled.size(), ' '));
    if (run != std::string::npos) {
      text.replace(run, kBilled.size(), kBilled);
      a.put(c::OBSERV, text);
    }
  }
}

// One appointment's object; without one, the closing object (every value
// blank, the professional zeros).
JsonElement object(const Record* a, std::string_view professional, std::string_view procedure) {
  auto v = [&](const Field& f) { return a ? a->get(f) : std::string_view(); };
  std::string_view purpose;
  if (a && a->get(c::TIPO_FACT) == "7") purpose = purpose_text(a->whole(c::FINALIDAD));
  JsonElement e;
  e.pair("LLAVE_CIT", v(c::LLAVE), 50)
      .pair("HORA_CITA", v(c::HORA_CITA), 4)
      .pair("MED_CIT", a ? a->get(c::MEDICO) : std::string_view("0000000000"), 10, {.after_colon = 1})
      .pair("NOMBRE_PROFESIONAL", professional, 50)
      .pair("OBSERVACION_CITA", v(c::OBSERV), 45)
      .pair("COMPROBANTE_CITA", v(c::COMPROB), 6)
      .pair("FINALIDAD_CITA", purpose, 2)
      .pair("CONVENIO_CITA", "", 2)
      .pair("OPERELAB_CITA", v(c::OPER_ELAB), 4)
      .pair("TELEFONO_CITA", v(c::TEL), 12)
      .pair("FECHA_CITA", v(c::FECHA), 8)
      .pair("TIPO_FACT_CITA", v(c::TIPO_FACT), 1)
      .pair("NOMBRE_CUP", procedure, 80);
  return e;
}

void work(Request& req) {
  const std::string patient(req.item("patient"));
  const std::string reference = digits(req.item_number("reference-date"), 8);
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.company_name(rec::ARCHIVO_PACIENTES.default_name));
  File citas(req, rec::ARCHIVO_CITAS, agenda_file_name(req, digits(req.item_number("agenda-slot"), 2)));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  pacientes.open_input();
  citas.open_input();
  terceros.open_input();
  cups.open_input();

  const bool known = pacientes.read_by_key(patient);
  req.line("{\"CITAS\":[");
  if (known) {
    citas.rec.put(c::PACIENTE, patient);
    if (!citas.start(kPatientKey, Relation::Equal)) {
      pacientes.close();
      citas.close();
      terceros.close();
      cups.close();
      req.fail("KQ-1", "NO TIENE CITAS AGENDADAS", req.identifier());
    }
    while (citas.next() && citas.rec.get(c::PACIENTE) == patient) {
      Record a = citas.rec;  // the work copy
      apply_rules(a, reference);
      std::string professional = fit(a.get(c::MEDICO), 50);
      if (terceros.read_by_key(unsigned_image(a.get(c::MEDICO))))
        professional = terceros.rec.str(rec::terceros::NOMBRE);
      std::string procedure = fit(a.get(c::CUP), 80);
      if (cups.read_by_key(a.get(c::CUP))) procedure = cups.rec.str(rec::cups::DESCRIP);
      req.line(object(&a, professional, procedure).text(','));
    }
  }
  req.line(object(nullptr, "", "").text(' '));
  req.line("]}");
  pacientes.close();
  citas.close();
  terceros.close();
  cups.close();
  req.end_list();
}

const Endpoint kPatientAppointmentHistory{
    "patient-appointment-history",
    {kSessionKey, kCompanyDir, kPathPiece, {"patient", 15}, {"reference-date", 8, true}, {"agenda-slot", 2, true}},
    frames::current({.buffer = 200, .session_equal = true, .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::vali(missing::kUsers), .all_slashes = true}),
    work,
    {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_CITAS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_CUPS},
    {answers::kList},
    "Lists all appointments of one patient in an agenda file with their outcomes"};
}  // namespace

IPS_MODULE(kPatientAppointmentHistory)
