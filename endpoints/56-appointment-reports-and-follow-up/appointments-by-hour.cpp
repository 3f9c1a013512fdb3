// appointments-by-hour: the hour of a patient's first appointment of a date
// in the agenda file of a slot number, as the list "CITAS": one entry
// {"HORA":"hhmm"} for the first appointment of the patient (in the order of
// the patient key) whose date matches, then the closing entry with the hour
// "0000".  A patient without such an appointment gets the closing entry
// alone.  Read only.
//
// The date item is read to 8 characters: a date of 8 is compared with the
// appointment's whole date, one of 6 (YYMMDD) with the date's last six.  The
// slot is a number: 0 to 14 and 90 to 99 the common agenda, 15 to 89 its own.
#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-citas.h"

namespace {
using namespace ips;
namespace c = rec::citas;

constexpr const char* kIdentifier = "appointments-by-hour";
constexpr int kPatientKey = 2;

bool date_matches(std::string_view item, std::string_view date) {
  const std::string_view wanted = rtrim(item);
  if (wanted.size() == 6) return date.substr(2, 6) == wanted;
  return date == item;
}

void work(Request& req) {
  const std::string date_item(req.item("key-date"));
  const std::string patient(req.item("patient"));
  File citas(req, rec::ARCHIVO_CITAS, numbered_agenda_file(req, req.item_number("agenda-slot")));
  citas.open_input();
  JsonList list(req, "CITAS", {.close_on_same_line = true});
  citas.rec.put(c::PACIENTE, patient);
  if (citas.start(kPatientKey, Relation::Equal)) {
    while (citas.next() && citas.rec.get(c::PACIENTE) == patient) {
      if (!date_matches(date_item, citas.rec.get(c::FECHA))) continue;
      list.add(JsonElement().pair("HORA", citas.rec, c::HORA_CITA));
      break;
    }
  }
  list.close_line(JsonElement().pair("HORA", "0000").closed());
  citas.close();
  req.end_list();
}

const Endpoint kEndpoint{kIdentifier,
                         {kSessionKey, kCompanyDir, kPathPiece, {"key-date", 8}, {"unused", 10}, {"patient", 15},
                          {"unused", 1}, {"unused", 1}, {"agenda-slot", 2, true}},
                         frames::current({.session_equal = true,
                                          .create = ConfigCreate::WriteOnOutput,
                                          .missing = missing::vali(missing::kUsers)}),
                         work,
                         {&rec::ARCHIVO_CITAS},
                         {answers::kList},
                         "Tells at what hour a patient has an appointment on a date"};
}  // namespace

IPS_MODULE(kEndpoint)
