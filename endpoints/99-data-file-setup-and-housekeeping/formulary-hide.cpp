// formulary-hide: hides the whole shared drug formulary (ARCHIVO-POS, one
// file for every company of the data share): every entry, in code order,
// gets "*" in front of its name (its 57th character dropped) and is
// rewritten, every other field as read.  An entry hidden already is passed
// over, so a second run changes nothing.  An empty formulary answers
// "KQ-1" / "01"; a done run "Procesio Terminado".
#include "endpoints/99-data-file-setup-and-housekeeping/hiding.h"
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-pos.h"

namespace {
using namespace ips;

void work(Request& req) {
  File formulario(req, rec::ARCHIVO_POS, req.data_name(rec::ARCHIVO_POS.default_name));
  formulario.open_io();
  housekeeping::hide_every_entry(req, formulario, rec::pos::DESCRIP);
  formulario.close();
  answer_done_page(req, "Procesio Terminado");
}

const Endpoint kFormularyHide{
    "formulary-hide",
    {kSessionKey, kCompanyDir, kPathPiece},
    frames::current({.create = ConfigCreate::WriteOnOutput, .missing = missing::kq2_identified(missing::kUsers)}),
    work,
    {&rec::ARCHIVO_POS},
    {answers::record_on(frame_pages::kErrorPage)},
    "Hides the whole drug formulary"};

}  // namespace

IPS_MODULE(kFormularyHide)
