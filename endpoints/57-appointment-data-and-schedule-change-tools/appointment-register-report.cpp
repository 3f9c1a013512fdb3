// appointment-register-report: the register "REGISTROCITAS" of an agenda file
// from the first appointment of a date to the end of the file, in prime-key
// order (every later date follows): the patient, date, hour, article, the
// professional's code and name ("NO EXISTE PROFESIONAL" when the register
// lacks it), the patient's name and the remark, then the closing blank
// element.  No appointment on the date answers "KQ-1" / "08".  Read only.
// Its answers carry the appointment book's identifier.  Stored values pass
// the JSON value rule.  The slot is a number: 0 to 14 and 90 to 99 the
// common agenda, 15 to 89 its own.
#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-citas.h"
#include "records/archivo-profesionales.h"

namespace {
using namespace ips;
namespace c = rec::citas;

JsonElement element(const Record* cita, std::string_view name) {
  auto v = [&](const Field& f) { return cita ? cita->str(f) : std::string(); };
  JsonElement e;
  e.pair("PACIENTE", v(c::PACIENTE), 15)
      .pair("FECHA_CITA", v(c::FECHA), 8, {.after_colon = 3})
      .pair("HORA_CITA", v(c::HORA_CITA), 4, {.after_colon = 10})
      .pair("ARTICULO", v(c::CUP), 12, {.after_colon = 5})
      .pair("ID_MEDICO", v(c::MEDICO), 10)
      .pair("NOMBRE_MEDICO", name, 50)
      .pair("NOMBRE_PACIENTE", v(c::NOMBRE), 54)
      .pair("OBSERVACION_CITA", v(c::OBSERV), 45);
  return e;
}

void work(Request& req) {
  File citas(req, rec::ARCHIVO_CITAS, numbered_agenda_file(req, req.item_number("agenda-slot")));
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  citas.open_input();
  profesionales.open_input();
  citas.rec.put(c::FECHA, fit(req.item("first-date"), 8));
  if (!citas.start(0, Relation::Equal, 8)) {
    citas.close();
    profesionales.close();
    req.fail_kq1("08");
  }
  JsonList list(req, "REGISTROCITAS");
  while (citas.next()) {
    const std::string name = profesionales.read_by_key(citas.rec.get(c::MEDICO))
                                 ? profesionales.rec.str(rec::profesionales::DESCRIP)
                                 : "NO EXISTE PROFESIONAL";
    list.add(element(&citas.rec, name));
  }
  list.close(element(nullptr, ""));
  citas.close();
  profesionales.close();
  req.end_list();
}

const Endpoint kEndpoint{"appointment-book-endpoint",
                         {kSessionKey, kCompanyDir, kPathPiece, {"first-date", 8}, {"agenda-slot", 2, true}},
                         frames::current({.buffer = 500,
                                          .session_equal = true,
                                          .missing = missing::vali(),
                                          .description_names = true}),
                         work,
                         {&rec::ARCHIVO_CITAS, &rec::ARCHIVO_PROFESIONALES},
                         {answers::kList},
                         "Lists the register of an agenda's appointments from a given date on"};
}  // namespace

IPS_MODULE(kEndpoint)
