// voucher-entry-support, option "C": whether a specialty (item 18) may bill
// a procedure (the first 12 characters of item 9), with the specialty's
// name and cost centre and the procedure's type and purpose.  A specialty
// not on file is "KQ-1" "01", one whose name begins with "*" "13"; a
// procedure that lists specialties without this one "3D".  A procedure not
// in the table restricts nothing: its type is "0" and its purpose "00".
#include "endpoints/11-service-voucher-capture/entry-support.h"
#include "records/archivo-especialidad-cup.h"
#include "records/archivo-especialidad.h"

namespace ips::entry {
namespace c = rec::espec_cup;
namespace s = rec::especialidad;

void specialty_check(Request& req) {
  File especialidades(req, rec::ARCHIVO_ESPECIALIDAD, req.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name));
  File procedimientos(req, rec::ARCHIVO_ESPEC_CUP, req.data_name(rec::ARCHIVO_ESPEC_CUP.default_name));
  especialidades.open_input();
  procedimientos.open_input();
  std::string_view specialty = req.item(kSpecialty.name);
  if (!especialidades.read_by_key(specialty)) req.fail_kq1("01");
  if (especialidades.rec.get(s::DESCRIP_ESP)[0] == '*') req.fail_kq1("13");

  std::string_view procedure = req.item(kCode15.name).substr(0, 12);
  if (!procedimientos.read_by_key(procedure)) {
    procedimientos.rec.initialize();
    procedimientos.rec.put(c::CODIGO, procedure);
  }
  const Record& p = procedimientos.rec;
  if (!is_blank(p.get(c::slot(1)))) {
    bool found = false;
    for (int k = 1; k <= c::kSlots && !found; ++k) found = p.get(c::slot(k)) == specialty;
    if (!found) req.fail_kq1("3D");
  }

  JsonElement e;
  e.pair("NOMBRE", especialidades.rec, s::DESCRIP_ESP)
      .pair("COSTO", especialidades.rec, s::COSTO)
      .pair("TIPOPROC", p, c::TIP_PROC)
      .pair("FINALID", p, c::FINALIDAD);
  req.line(e.closed());
  especialidades.close();
  procedimientos.close();
  req.end_list();
}

}  // namespace ips::entry
