// objection-state-update: the state update of the objections of one invoice
// (item 4, the invoice key) and of that invoice's objection summary, as the
// routine of the same name does it (routines/billing/objection-state-update.h),
// answered "PROCESO TERMINADO".  An invoice key that no header carries is
// "KQ-1" / "01" after the objections were brought up to date; a total of a
// billion pesos or more, which the header cannot hold, is "KQ-1" / "09" and
// leaves the header as it was.  The company's control record file must be
// readable though nothing of it is used.
#include "endpoints/shared/control-record.h"
#include "frame/endpoint.h"
#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"
#include "routines/billing/objection-state-update.h"
#include "records/regcont.h"

namespace {
using namespace ips;

void work(Request& req) {
  read_control_record(req);
  const objection_state::Names names{req.company_name(rec::ARCHIVO_GLOSAS.default_name),
                                     req.company_name(rec::ARCHIVO_NUMERACION.default_name)};
  const objection_state::Outcome outcome =
      objection_state::update(req, names, req.item("invoice"), req.company().num(rec::usuarios::NIT), false);
  // The objections brought up to date stay so under either refusal, which
  // concerns the header alone.
  if (outcome != objection_state::Outcome::Done) req.commit_writes();
  switch (outcome) {
    case objection_state::Outcome::NoHeader: req.fail_kq1("01");
    case objection_state::Outcome::TooLarge: req.fail_kq1("09");
    case objection_state::Outcome::Done: break;
  }
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

const Endpoint kObjectionStateUpdate{
    "objection-state-update", {kSessionKey, kCompanyDir, kPathPiece, {"invoice", 7}},
    frames::kCompanyDescribed, work,
    {&rec::REGCONT,
     &rec::ARCHIVO_GLOSAS,
     &rec::ARCHIVO_NUMERACION},
    {answers::kList},
    "Recomputes the objection state totals of one invoice and its header's summary"};
}  // namespace

IPS_MODULE(kObjectionStateUpdate)
