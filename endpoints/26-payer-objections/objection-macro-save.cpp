// objection-macro-save: creates ("7"), modifies ("8") or deletes ("9") one
// macro text of the objection macro catalogue (ARCHIVO-MACRO-GLOSA), shared by
// every company of the data store.  "7" refuses a code on file ("KQ-1" /
// "00"), "8" and "9" a code not on file ("KQ-1" / "01"); any other action
// changes nothing.  The description, operator code and date come from
// "datosh", the text from the field "CONDICION" (its first 900 characters,
// blank when the request does not carry it), all stored as sent; a modify
// keeps the record's unused area.  Every answer goes out under the list's
// identifier "objection-macro-list"; done is "PROCESO TERMINADO" through the
// list page.  A missing catalogue is a file error: it is never created.
#include "endpoints/shared/control-record.h"
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-macro-glosa.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace m = rec::macro_glosa;

void work(Request& req) {
  read_control_record(req);
  File macros(req, rec::ARCHIVO_MACRO_GLOSA, req.data_name(rec::ARCHIVO_MACRO_GLOSA.default_name));
  macros.open_io();
  const bool found = macros.read_by_key(req.item("code"));
  const std::string_view action = req.item("action");
  if (!found && (action == "8" || action == "9")) req.fail_kq1("01");
  if (found && action == "7") req.fail_kq1("00");
  const std::string text = req.field_if("CONDICION", 900).value_or("");

  auto fill = [&](Record& r) {
    r.put(m::OPERADOR, req.item("operator"));
    r.put(m::FECHA, req.item("date"));
    r.put(m::DESCRIPCION, req.item("description"));
    r.put(m::CODIGO, req.item("code"));
    r.put(m::TEXTO, text);
  };
  if (action == "7") {
    macros.rec.clear();
    macros.rec.put(m::CODIGO, "000");
    fill(macros.rec);
    macros.write_must();
  } else if (action == "8") {
    fill(macros.rec);
    macros.rewrite_must();
  } else if (action == "9") {
    macros.erase_must();
  }
  macros.close();

  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

const Endpoint kObjectionMacroSave{
    "objection-macro-list",
    {kSessionKey, kCompanyDir, kPathPiece, {"action", 1}, {"code", 3}, {"description", 40}, {"operator", 4},
     {"date", 8}},
    frames::kCompanyDescribed,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_MACRO_GLOSA},
    {answers::kList},
    "Creates, changes or deletes one objection macro"};
}  // namespace

IPS_MODULE(kObjectionMacroSave)
