// patient-doctor-appointments: a patient's appointments in the agenda file of
// a slot number, dated on or after a date, leaving out those with one
// professional (all 10 characters compared, so a blank item leaves out only
// appointments of a blank professional), as the list "CITASMED": the
// patient, the professional's code and name (the third party of that code,
// else the code itself) and the date, in the order of the patient key, then
// the closing blank element.  Read only.
#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-citas.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
namespace c = rec::citas;

constexpr const char* kIdentifier = "patient-doctor-appointments";
constexpr int kPatientKey = 2;

JsonElement element(std::string_view patient, std::string_view professional, std::string_view name,
                    std::string_view date) {
  JsonElement e;
  e.pair("CEDULA_PACIENTE", patient, 15)
      .pair("CEDULA_MEDICO", professional, 10)
      .pair("MEDICO", name, 50)
      .pair("FECHA_CITA", date, 8);
  return e;
}

void work(Request& req) {
  const std::string patient(req.item("patient"));
  const long long first = req.item_number("first-date");
  const std::string left_out(req.item("professional"));
  JsonList list(req, "CITASMED");
  File citas(req, rec::ARCHIVO_CITAS, numbered_agenda_file(req, req.item_number("agenda-slot")));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.company_name("\\CONTROL\\KQ-ARCHTER.DAT"));
  citas.open_input();
  terceros.open_input();
  citas.rec.put(c::PACIENTE, patient);
  if (citas.start(kPatientKey, Relation::Equal)) {
    while (citas.next() && citas.rec.get(c::PACIENTE) == patient) {
      const Record& cita = citas.rec;
      if (cita.whole(c::FECHA) < first || cita.get(c::MEDICO) == left_out) continue;
      const std::string code = cita.str(c::MEDICO);
      const std::string name = terceros.read_by_key(code) ? terceros.rec.str(rec::terceros::NOMBRE) : code;
      list.add(element(patient, code, name, cita.get(c::FECHA)));
    }
  }
  list.close(element("", "", "", ""));
  citas.close();
  terceros.close();
  req.end_list();
}

const Endpoint kEndpoint{kIdentifier,
                         {kSessionKey, kCompanyDir, kPathPiece, {"patient", 15}, {"first-date", 8, true},
                          {"professional", 10}, {"agenda-slot", 2, true}},
                         frames::current({.buffer = 200, .session_equal = true, .missing = missing::vali(missing::kUsers)}),
                         work,
                         {&rec::ARCHIVO_CITAS, &rec::ARCHIVO_TERCEROS},
                         {answers::kList},
                         "Lists one patient's appointments in an agenda file from a given date as \"CITASMED\""};
}  // namespace

IPS_MODULE(kEndpoint)
