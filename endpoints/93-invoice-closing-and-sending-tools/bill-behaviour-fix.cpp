// bill-behaviour-fix: the behaviour code of one invoice header (1422) set to
// "T", whatever it held, through one handle read for update; every other
// byte written back as read.  A key not on file answers "KQ-1" / "01".  The
// answer is the list without lines.
#include "frame/endpoint.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

void work(Request& req) {
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  headers.open_io();
  if (!headers.read_by_key(req.item("invoice-key"))) req.fail_kq1("01");
  headers.rec.put(n::MARCA, "T");
  headers.rewrite_must();
  headers.close();
  req.end_list();
}

const Endpoint kBillBehaviourFix{"bill-behaviour-fix",
                                 {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}},
                                 frames::current({.session_equal = true,
                                                  .missing = missing::vali(),
                                                  .all_slashes = true,
                                                  .description_names = true}),
                                 work,
                                 {&rec::ARCHIVO_NUMERACION},
                                 {answers::page(frame_pages::kListPage)},
                                 "Sets the behaviour code of one invoice header to \"T\""};
}  // namespace

IPS_MODULE(kBillBehaviourFix)
