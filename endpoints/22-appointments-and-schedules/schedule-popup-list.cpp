// schedule-popup-list: every schedule day of ARCHIVO-HORARIO-PROF as the
// JSON list "HORARIO" of the front end's selection popup, in key order
// (professional, then date).  The schedule table is shared by every company
// of the data share, so every company's session sees every record; only
// records whose professional is all blanks or all NUL bytes are left out.
// The keys are the popup's fixed ones and do not describe what they carry:
// TIPO_ENF the record key, COD_ENF and NOMBRE_ENF the first shift's start and
// end, SEXO_ENF the first 8 characters of the date in words, EDAD_MIN_ENF the
// day of week.  The list ends with an object of blank values.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-horario-prof.h"

namespace {
using namespace ips;
namespace h = rec::horario_prof;

// One record's object; without a record, the closing object of blank values.
JsonElement item(const Record* r) {
  auto v = [&](const Field& f) { return r ? r->get(f) : std::string_view(); };
  JsonElement e;
  e.pair("TIPO_ENF", v(h::LLAVE), 18)
      .pair("COD_ENF", v(h::HORA_INI(1)), 4)
      .pair("NOMBRE_ENF", v(h::HORA_FIN(1)), 4)
      .pair("SEXO_ENF", v(h::FECHA_LETRAS), 8)  // its first 8 characters
      .pair("EDAD_MIN_ENF", v(h::DIA_SEMANA), 1);
  return e;
}

void work(Request& req) {
  File horario(req, rec::ARCHIVO_HORARIO_PROF, req.data_name(rec::ARCHIVO_HORARIO_PROF.default_name));
  horario.open_input();
  JsonList list(req, "HORARIO");
  while (horario.next()) {
    if (is_unwritten(horario.rec.get(h::MEDICO))) continue;
    list.add(item(&horario.rec));
  }
  list.close(item(nullptr));
  horario.close();
  req.end_list();
}

const Endpoint kSchedulePopupList{
    "schedule-popup-list", {kSessionKey, kCompanyDir, kPathPiece},
    frames::current({.buffer = 1000,
                     .create = ConfigCreate::WriteOnUpdate,
                     .create_sets_dot = true,
                     .missing = missing::kq2_identified()}),
    work,
    {&rec::ARCHIVO_HORARIO_PROF},
    {answers::kList},
    "Answers the popup list of professionals' schedules"};
}  // namespace

IPS_MODULE(kSchedulePopupList)
