// objection-reason-list: the objection reason catalogue (ARCHIVO-MOTIVOS-GLOSA)
// as the list "MOTIVOS" in code order, closed by an element of blanks; or,
// when the request carries the field "motivo", the one reason of that code
// (its value up to the first "|", three characters) as a single element,
// "KQ-1" / "01" when the catalogue does not hold it.  Each element gives the
// code at 3 characters and the description at 50 (the 40 stored and ten
// blanks).  The web configuration is read but never created, and the
// company's control record file must be readable though nothing of it is used.
#include "endpoints/shared/control-record.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-motivos-glosa.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace m = rec::motivos_glosa;

JsonElement element(std::string_view code, std::string_view description) {
  JsonElement e;
  e.pair("CUENTA", code, 3).pair("NOMBRE", description, 50);
  return e;
}

void work(Request& req) {
  read_control_record(req);
  File reasons(req, rec::ARCHIVO_MOTIVOS_GLOSA, req.data_name(rec::ARCHIVO_MOTIVOS_GLOSA.default_name));

  if (std::optional<std::string> asked = req.field_if("motivo")) {
    std::string code = fit(asked->substr(0, asked->find('|')), 3);
    reasons.open_input();
    if (!reasons.read_by_key(code)) req.fail_kq1("01");
    JsonList::single(req, element(reasons.rec.get(m::CODIGO), reasons.rec.get(m::DESCRIPCION)));
    reasons.close();
    req.end_list();
    return;
  }

  reasons.open_input();
  JsonList list(req, "MOTIVOS");
  while (reasons.next()) list.add(element(reasons.rec.get(m::CODIGO), reasons.rec.get(m::DESCRIPCION)));
  list.close(element("", ""));
  reasons.close();
  req.end_list();
}

const Endpoint kObjectionReasonList{"objection-reason-list", {kSessionKey, kCompanyDir, kPathPiece},
                                    frames::kCompanyDescribed,
                                    work,
                                    {&rec::REGCONT, &rec::ARCHIVO_MOTIVOS_GLOSA},
                                    {answers::kList},
                                    "Lists the objection reason catalogue, or one reason"};
}  // namespace

IPS_MODULE(kObjectionReasonList)
