// appointment-day-list: the appointments of one professional and date in one
// agenda file, in agenda-key order (hour; appointments of one hour in the
// order they were written), each with the patient's first surname, first
// name, identification and birth date, the appointment type, the entity code
// and the entity's name.  Every appointment of the day is listed, a cancelled
// one too.  A placeholder patient is not looked up: the names are the
// appointment's own and the birth date "00000000".  No appointment of the
// professional and date answers "KQ-1" / "08".  Read only.
//
// Deployed a second time as appointment-list-update (IPS_APPOINTMENT_LIST_UPDATE),
// under the same identifier: each line also carries the appointment's key
// ("LLAVECIT"), the list keeps only the appointments inside a time window of
// the day (hour, then minute, both ends in; a blank bound is 0000), and the
// mode "2" cancels the appointment of the posted key instead: its state
// becomes "C" and its cause the posted one, every other byte as read, and
// the answer is the one line "PROCESO TERMINADO" in quotes.  A key not on
// file answers "KQ-1" / "01".  The cancellation reads the record for update
// and rewrites it through that opening; it looks at nothing but the key, so
// a cancelled appointment can be cancelled again with a new cause.
//
// The agenda file follows the slot, compared as two characters: up to "14"
// and from "90" to "99" the common agenda, any other slot its own.
#include "endpoints/55-appointment-agenda-and-lists/agenda-lists.h"
#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-citas.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"

namespace {
using namespace ips;
namespace c = rec::citas;
namespace p = rec::pacientes;
namespace en = rec::entidades;

constexpr const char* kIdentifier = "appointment-day-list";
#ifdef IPS_APPOINTMENT_LIST_UPDATE
constexpr bool kUpdate = true;
#else
constexpr bool kUpdate = false;
#endif

struct Line {
  std::string hour, surname, name, type, entity, id, entity_name, birth, key;
};

// The appointment line; the default Line is the closing blank object.
JsonElement element(const Line& l) {
  JsonElement e;
  e.pair("HORA", l.hour, 4)
      .pair("APELLIDO", l.surname, 16)
      .pair("NOMBRE", l.name, 11)
      .pair("TIPOFACT", l.type, 1)
      .pair("EPS", l.entity, 6)
      .pair("ID", " " + l.id, 16)
      .pair("NOMBREENT", l.entity_name, 30)
      .pair("FECHANACIM", l.birth, 8);
  if (kUpdate) e.pair("LLAVECIT", l.key, 48);
  return e;
}

// Hour and minute of "HHMM" as two numbers, a blank counting as zero.
int clock_of(std::string_view hhmm) {
  const std::string t = fit(hhmm, 4);
  return static_cast<int>(read_unsigned(t.data(), 2, 0).to_int() * 100 + read_unsigned(t.data() + 2, 2, 0).to_int());
}

void cancel(Request& req) {
  File citas(req, rec::ARCHIVO_CITAS, agenda_file_name(req, req.item("agenda-slot")));
  citas.open_io();
  citas.rec.initialize();
  if (!citas.read_by_key(fit(req.item("appointment-key"), c::LLAVE.width))) {
    citas.close();
    req.fail_kq1("01");
  }
  citas.rec.put(c::ESTADO, "C");
  citas.rec.put(c::CAUSA_CANC, fit(req.item("cancellation-cause"), 1));
  citas.rewrite_must();
  citas.close();
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

void work(Request& req) {
  if (kUpdate && req.item("mode") == "2") return cancel(req);

  const std::string prefix(req.item("agenda-key-prefix"));
  int from = 0, to = 9999;
  if (kUpdate) {
    from = clock_of(req.item("window-start"));
    to = clock_of(req.item("window-end"));
  }

  File citas(req, rec::ARCHIVO_CITAS, agenda_file_name(req, req.item("agenda-slot")));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  for (File* f : {&citas, &pacientes, &entidades}) f->open_input();

  citas.rec.put(c::MEDICO_FECHA_ALT, prefix);
  if (!citas.start(4, Relation::Equal, c::MEDICO_FECHA_ALT.width)) {
    for (File* f : {&citas, &pacientes, &entidades}) f->close();
    req.fail_kq1("08");
  }

  JsonList list(req, "CITAS", {.close_on_same_line = true});
  while (citas.next() && citas.rec.get(c::MEDICO_FECHA_ALT) == prefix) {
    const Record& cita = citas.rec;
    const int hour = clock_of(cita.get(c::HORA_CITA));
    if (hour < from || hour > to) continue;

    Line l;
    l.hour = cita.str(c::HORA_CITA);
    l.type = cita.str(c::TIPO_FACT);
    l.entity = cita.str(c::EPS);
    l.id = cita.str(c::PACIENTE);
    l.key = cita.str(c::LLAVE);
    l.birth = "00000000";
    if (agenda::placeholder_patient(l.id)) {
      const std::string name = cita.str(c::NOMBRE);
      l.surname = name.substr(0, 15);
      l.name = name.substr(30, 11);
    } else if (pacientes.read_by_key(l.id)) {
      l.surname = pacientes.rec.str(p::_1ER_APEL);
      l.name = pacientes.rec.str(p::_1ER_NOM).substr(0, 11);
      l.birth = pacientes.rec.str(p::NACIM);
    }
    if (entidades.read_by_key(l.entity)) l.entity_name = entidades.rec.str(en::NOMBRE).substr(0, 30);
    list.add(element(l));
  }

  for (File* f : {&citas, &pacientes, &entidades}) f->close();
  list.close(element(Line{}));
  req.end_list();
}

#if defined(IPS_APPOINTMENT_LIST_UPDATE)
constexpr std::string_view kBuildSummary = "Lists appointments with their keys in a time window, and cancels one appointment";
#else
constexpr std::string_view kBuildSummary = "Lists one professional's booked appointments of a date in hour order";
#endif
#ifdef IPS_APPOINTMENT_LIST_UPDATE
const Endpoint kEndpoint{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"agenda-slot", 2}, {"agenda-key-prefix", 18}, {"window-start", 4},
     {"window-end", 4}, {"mode", 1}, {"cancellation-cause", 1}, {"appointment-key", 48}},
#else
const Endpoint kEndpoint{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"agenda-slot", 2}, {"agenda-key-prefix", 18}},
#endif
    frames::kSessionEqualCompanyDescribedAllSlashes,
    work,
    {&rec::ARCHIVO_CITAS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_ENTIDADES},
    {answers::kList},
    kBuildSummary};
}  // namespace

IPS_MODULE(kEndpoint)
