// article-hide: hides the whole article master of the request's company:
// every article, in code order, gets "*" in front of its description (its
// 50th character dropped) and is rewritten, every other byte as read.  An
// article hidden already is passed over, so a second run changes nothing.
// The masters of other companies are not touched.  An empty master answers
// "KQ-1" / "01"; a done run "Procesio Terminado".
#include "endpoints/99-data-file-setup-and-housekeeping/hiding.h"
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;

void work(Request& req) {
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  articulos.open_io();
  housekeeping::hide_every_entry(req, articulos, rec::maesart::ART_DESCRIPCION);
  articulos.close();
  answer_done_page(req, "Procesio Terminado");
}

const Endpoint kArticleHide{
    "article-hide",
    {kSessionKey, kCompanyDir, kPathPiece},
    frames::current({.create = ConfigCreate::WriteOnOutput, .missing = missing::kq2_identified(missing::kUsers)}),
    work,
    {&rec::MAESTRO_ARTICULOS},
    {answers::record_on(frame_pages::kErrorPage)},
    "Hides the whole article master of one company"};

}  // namespace

IPS_MODULE(kArticleHide)
