// invoice-check-stub: whether the company's invoice-header file holds a
// header whose entry date is later than the date the request posts.  The
// file is positioned on its entry-date key at the first date greater than
// the one posted (eight characters compared in character order): "Proceso
// terminado" when one is there, "KQ-1" / "08" when none is.  No header is
// read and nothing is changed.
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

void work(Request& req) {
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  headers.open_input();
  headers.rec.put(n::FECHA_ING, req.item("reference-date"));
  const bool later = headers.start(7, Relation::Greater);
  headers.close();
  if (!later) req.fail_kq1("08");
  answer_done_page(req, "Proceso terminado");
}

const Endpoint kInvoiceCheckStub{"invoice-check-stub",
                                 {kSessionKey, kCompanyDir, kPathPiece, {"reference-date", 8}},
                                 frames::current({.missing = missing::vali(), .company_record = true}),
                                 work,
                                 {&rec::ARCHIVO_NUMERACION},
                                 {answers::record_on(frame_pages::kErrorPage)},
                                 "Tells whether a later invoice header exists"};

}  // namespace

IPS_MODULE(kInvoiceCheckStub)
