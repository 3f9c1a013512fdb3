// doctor-appointment-list: a patient's first appointment of an agenda file,
// dated on or after a date, with a physician (attending type "1" specialist
// or "2" general practitioner; a professional the register does not hold
// counts as "2"), answered as the list "CITASMED": the appointment's object
// six times (the front end's screen reads six copies), then the closing
// object.  The appointments of the patient come by alternate key 2, in the
// order they were written.  An identification of digits only below the
// setting physician-lookup-lowest-patient-id, or one the patient file does
// not hold, answers "KQ-1" / "01".
#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "platform/common/settings.h"
#include "records/archivo-citas.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"

namespace {
using namespace ips;
namespace c = rec::citas;

constexpr int kCopies = 6;
constexpr int kPatientKey = 2;  // alternate key 2 of the appointment book: the patient

// The 73-character object, written with "*" for its quotes; the stored values
// go in as JSON values (a NUL, a quote as a blank).
std::string object(std::string_view type, std::string_view date, std::string_view time, char separator) {
  return "{*MEDICO*:*" + star_text(fit(type, 1)) + "*,*HORA_CIT*:*" + star_text(fit(date, 8)) + "*,*MED_CIT*: *" +
         star_text(fit(time, 4)) + "*,*DESCRIP_TER*:* *}" + separator;
}

void work(Request& req) {
  const std::string patient(req.item("patient"));
  const Decimal lowest = text_to_number(settings::get("physician-lookup-lowest-patient-id"));
  if (all_digits(patient) && read_unsigned(patient.data(), 15, 0) < lowest) req.fail_kq1("01");

  File pacientes(req, rec::ARCHIVO_PACIENTES, req.company_name(rec::ARCHIVO_PACIENTES.default_name));
  pacientes.open_input();
  if (!pacientes.read_by_key(patient)) {
    pacientes.close();
    req.fail_kq1("01");
  }
  File citas(req, rec::ARCHIVO_CITAS, agenda_file_name(req, digits(req.item_number("agenda-slot"), 2)));
  citas.open_input();
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  profesionales.open_input();
  req.star_line("{*CITASMED*:[");

  const std::string from = digits(req.item_number("from-date"), 8);
  citas.rec.put(c::PACIENTE, patient);
  bool more = citas.start(kPatientKey, Relation::Equal);
  while (more && citas.next() && citas.rec.get(c::PACIENTE) == patient) {
    if (citas.rec.get(c::FECHA) < std::string_view(from)) continue;
    std::string type = "2";
    if (profesionales.read_by_key(unsigned_image(citas.rec.get(c::MEDICO_ALT))))
      type = profesionales.rec.str(rec::profesionales::ATIENDE);
    if (type != "1" && type != "2") continue;
    const std::string line = object(type, citas.rec.get(c::FECHA), citas.rec.get(c::HORA_CITA), ',');
    for (int n = 0; n < kCopies; ++n) req.star_line(line);
    more = false;
  }
  req.star_line(object(" ", "00000000", "0000", ' '));
  req.star_line("]}");
  pacientes.close();
  citas.close();
  profesionales.close();
  req.end_list();
}

const Endpoint kDoctorAppointmentList{
    "doctor-appointment-list",
    {kSessionKey, kCompanyDir, kPathPiece, {"patient", 15}, {"from-date", 8, true}, {"agenda-slot", 2, true}},
    frames::current({.buffer = 200, .session_equal = true, .missing = missing::vali(missing::kUsers),
                     .all_slashes = true}),
    work,
    {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_CITAS, &rec::ARCHIVO_PROFESIONALES},
    {answers::kList},
    "Finds a patient's first physician appointment from a date"};
}  // namespace

IPS_MODULE(kDoctorAppointmentList)
