// weekly-schedule-edit: creates ("7"), replaces ("8") or deletes ("9") one
// schedule day of a professional (ARCHIVO-HORARIO-PROF, a table of the data
// root shared by every company).  "datosh" carries, after the action code,
// the whole record as 23 items; the record stored is exactly what was posted
// (the creating operator and date too), nothing checked but the presence of
// the key.  Every answer goes through the error page: "00" / "Proceso
// terminado!" when done (and for any other action code, which changes
// nothing), "KQ-2" / "REGISTRO YA EXISTE" for a create of a key on file,
// "KQ-2" / "REGISTRO NO EXISTE" for a modify or delete of an absent one.  The
// schedule file is never created here: a missing one is answered "35".
//
// The check and the change are made on one opening for update, so that the
// record read stays locked until it is changed.
#include "frame/endpoint.h"
#include "frame/form.h"
#include "frame/maintain.h"
#include "records/archivo-horario-prof.h"

namespace {
using namespace ips;
namespace h = rec::horario_prof;

constexpr const char* kIdentifier = "weekly-schedule-edit";

// Items 5 to 27: the record in request order.  The professional, the day of
// week and the four intervals are numbers; every other item is stored as the
// characters sent, dates and times included.
FieldMap schedule_map() {
  FieldMap m{number(h::MEDICO), copy(h::FECHA), number(h::DIA_SEMANA), copy(h::FECHA_LETRAS), copy(h::OBSERVACION)};
  for (int s = 1; s <= h::kShifts; ++s)
    for (MapEntry e : {copy(h::SUCURSAL(s)), copy(h::HORA_INI(s)), copy(h::HORA_FIN(s)), number(h::INTERVALO(s))})
      m.push_back(e);
  m.push_back(copy(h::OPER_CREA));
  m.push_back(copy(h::FECHA_CREA));
  return m;
}
const FieldMap kSchedule = schedule_map();
constexpr size_t kFirstField = 4;  // after the session key, company, path piece and action code

void work(Request& req) {
  // The posted record: a fresh record (blank text, zero digits, a blank
  // reserved area) with the items the request carries.
  Record posted(rec::ARCHIVO_HORARIO_PROF);
  posted.initialize();
  fill_from_items(posted, req, kFirstField, kSchedule);

  File horario(req, rec::ARCHIVO_HORARIO_PROF, req.data_name(rec::ARCHIVO_HORARIO_PROF.default_name));
  const std::string action(req.item("action"));
  const bool changes = action == "7" || action == "8" || action == "9";
  if (!changes) {
    // Looked up, nothing changed.
    horario.open_input();
    horario.read_by_key(posted.get(h::LLAVE));
    horario.close();
    answer_done_page(req, "Proceso terminado!");
    return;
  }

  horario.open_io();
  SaveResult result = save_record(horario, save_action(action), posted.get(h::LLAVE),
                                  [&](Record& r) { r.assign(posted.bytes()); });
  if (result == SaveResult::Exists) req.fail("KQ-2", "REGISTRO YA EXISTE", kIdentifier);
  if (result == SaveResult::Missing) req.fail("KQ-2", "REGISTRO NO EXISTE", kIdentifier);
  horario.close();
  answer_done_page(req, "Proceso terminado!");
}

const Endpoint kWeeklyScheduleEdit{
    kIdentifier, map_items({kSessionKey, kCompanyDir, kPathPiece, {"action", 1}}, kSchedule),
    frames::current({.create = ConfigCreate::WriteOnUpdate,
                     .create_sets_dot = true,
                     .missing = missing::vali(),
                     .all_slashes = true}),
    work,
    {&rec::ARCHIVO_HORARIO_PROF},
    {answers::record_on(frame_pages::kErrorPage)},
    "Creates, changes or deletes one schedule day of a professional"};
}  // namespace

IPS_MODULE(kWeeklyScheduleEdit)
