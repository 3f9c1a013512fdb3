// professional-schedule-days: every schedule day of the professionals'
// schedule file, in prime-key order (professional, then date), as the list
// "DIASDISPONIBLES": the date, its weekday digit and date in words, the
// observation, the four shifts (branch, start, end, slot frequency) as
// stored, the creating operator and the creation date as "YYYY/MM/DD".
// Read only; the request names no professional and no date.
//
// The schedule file's error answer gives the identifier as text and the
// file's full name as detail, the other way round from the other files.
// A missing web configuration file is made with "." as its user item.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-horario-prof.h"

namespace {
using namespace ips;
namespace h = rec::horario_prof;

constexpr const char* kIdentifier = "professional-schedule-days";

// "AAAA/MM/DD" with the stored creation date's year, month and day.
std::string creation_date(std::string_view stored) {
  const std::string d = fit(stored, 8);
  std::string mask = replace_text("AAAA/MM/DD", "AAAA", d.substr(0, 4));
  mask = replace_text(mask, "MM", d.substr(4, 2));
  return replace_text(mask, "DD", d.substr(6, 2));
}

// The schedule day's object; without a record the closing blank object.
JsonElement element(const Record* r) {
  auto v = [&](const Field& f) { return r ? r->str(f) : std::string(); };
  JsonElement e;
  e.pair("ID_PERSONAL", v(h::MEDICO), 10)
      .pair("FECHA", v(h::FECHA), 8)
      .pair("OBSERVACION", v(h::OBSERVACION), 50)
      .pair("FECHA_LETRAS", v(h::FECHA_LETRAS), 20)
      .pair("DIA_SEMANA", v(h::DIA_SEMANA), 1)
      .pair("SUCURSAL1", v(h::SUCURSAL(1)), 2)
      .pair("HORA_INGRESO1", v(h::HORA_INI(1)), 4)
      .pair("FREC_1", v(h::INTERVALO(1)), 2)
      .pair("HORASALIDA1", v(h::HORA_FIN(1)), 4, {.after_colon = 1})
      .pair("SUCURSAL2", v(h::SUCURSAL(2)), 2)
      .pair("HORA_INGRESO2", v(h::HORA_INI(2)), 4)
      .pair("HORA_SALID2", v(h::HORA_FIN(2)), 4, {.after_colon = 1})
      .pair("FREC_2", v(h::INTERVALO(2)), 2);
  for (int s = 3; s <= 4; ++s) {
    const std::string n = std::to_string(s);
    e.pair("SUCURSAL" + n, v(h::SUCURSAL(s)), 2)
        .pair("HORA_INGRESO" + n, v(h::HORA_INI(s)), 4)
        .pair("HORA_SALIDA" + n, v(h::HORA_FIN(s)), 4)
        .pair("FREC_" + n, v(h::INTERVALO(s)), 2);
  }
  e.pair("OPER_CREA", v(h::OPER_CREA), 4).pair("FECHA_CREA", r ? creation_date(r->get(h::FECHA_CREA)) : "", 10);
  return e;
}

void work(Request& req) {
  File horario(req, rec::ARCHIVO_HORARIO_PROF, req.data_name(rec::ARCHIVO_HORARIO_PROF.default_name));
  horario.error_text = kIdentifier;
  horario.error_detail = horario.name.field();
  horario.open_input();
  JsonList list(req, "DIASDISPONIBLES");
  while (horario.next()) list.add(element(&horario.rec));
  list.close(element(nullptr));
  horario.close();
  req.end_list();
}

const Endpoint kEndpoint{kIdentifier,
                         {kSessionKey, kCompanyDir, kPathPiece},
                         frames::current({.buffer = 68,
                                          .create = ConfigCreate::WriteOnUpdate,
                                          .create_sets_dot = true,
                                          .missing = missing::vali(),
                                          .all_slashes = true}),
                         work,
                         {&rec::ARCHIVO_HORARIO_PROF},
                         {answers::kList},
                         "Lists the schedule days with their four shifts"};
}  // namespace

IPS_MODULE(kEndpoint)
