// objection-reason-save: creates ("7"), modifies ("8") or deletes ("9") one
// reason of the objection reason catalogue (ARCHIVO-MOTIVOS-GLOSA), shared by
// every company of the data store.  "7" creates only a code not yet there, "8"
// and "9" change only one that is; any other action takes the create road,
// where a code on file meets the write's duplicate key.  Code and description
// are stored as sent and the rest of the record blank, on create and modify
// alike.  Done is answered through the list page with "PROCESO TERMINADO"
// under the identifier "objection-reason-saver"; a refused action is "KQ-1" /
// "99" / "ERROR".  A missing catalogue is a file error: it is never created.
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-motivos-glosa.h"

namespace {
using namespace ips;
namespace m = rec::motivos_glosa;

void fill(Record& r, const Request& req) {
  r.clear();
  r.put(m::CODIGO, req.item("code"));
  r.put(m::DESCRIPCION, req.item("description"));
}

void work(Request& req) {
  File reasons(req, rec::ARCHIVO_MOTIVOS_GLOSA, req.data_name(rec::ARCHIVO_MOTIVOS_GLOSA.default_name));
  reasons.open_input();
  const bool present = reasons.read_by_key(req.item("code"));
  const std::string_view action = req.item("action");
  const SaveAction road = save_action(action);
  if ((action == "7" && present) || (action == "8" && !present) || (action == "9" && !present))
    req.fail("KQ-1", "99", "ERROR");
  reasons.close();

  // The change, on the catalogue reopened for update: a code written or
  // removed meanwhile is the write's "22" or the rewrite's or delete's "23".
  reasons.open_io();
  fill(reasons.rec, req);
  switch (road) {
    case SaveAction::Create: reasons.write_must(); break;
    case SaveAction::Modify: reasons.rewrite_must(); break;
    case SaveAction::Delete: reasons.erase_must(); break;
  }
  reasons.close();

  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

const Endpoint kObjectionReasonSave{
    "objection-reason-saver",
    {kSessionKey, kCompanyDir, kPathPiece, {"code", 3}, {"description", 40}, {"action", 1}},
    frames::current({.create = ConfigCreate::WriteOnOutput,
                     .missing = missing::vali(missing::kUser, missing::kUsers),
                     .description_names = true}),
    work,
    {&rec::ARCHIVO_MOTIVOS_GLOSA},
    {answers::kList},
    "Creates, changes or deletes one objection reason"};
}  // namespace

IPS_MODULE(kObjectionReasonSave)
