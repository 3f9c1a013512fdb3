// voucher-entry-support, options "6" and "7": the article master
// (MAESTRO-ARTICULOS).  "6" tells whether some article carries the bar code
// (item 9); "7" answers one article (item 10) with its unit, prices, tax
// class, reference and free texts.  An article not on file is "KQ-1" "01".
#include "endpoints/11-service-voucher-capture/entry-support.h"
#include "records/maestro-articulos.h"

namespace ips::entry {
namespace m = rec::maesart;

void bar_code(Request& req) {
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  articulos.open_input();
  if (!articulos.read_by_key(req.item(kCode15.name), 2)) req.fail_kq1("01");
  req.line(kDone);
  req.end_list();
}

void article(Request& req) {
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  articulos.open_input();
  if (!articulos.read_by_key(req.item(kCode18.name))) req.fail_kq1("01");
  const Record& r = articulos.rec;
  JsonElement e;
  e.pair("DESCRIPCION", r, m::ART_DESCRIPCION)
      .pair("UNIDAD_ART", r, m::ART_UNIDAD)
      .pair("VLR_ULT_COMPRA", amount_15(r.num(m::ART_COSTO_ULTIMO)), 15)
      .pair("VLR_REF", amount_15(r.num(m::ART_VLR_REFERENCIA)), 15)
      .pair("COD_BAR", r, m::ART_CODIGO_ALT)
      .pair("OTROS1", r, m::ART_OTROS1)
      .pair("OTROS2", r, m::ART_OTROS2)
      .pair("OTROS3", r, m::ART_OTROS3)
      .pair("OTROS4", r.get(m::ART_OTROS4), 50)
      .pair("IVA", r, m::ART_IVA)
      .pair("VR_VENTA1", amount_15(r.num(m::ART_PRECIO_VENTA_1)), 15)
      .pair("REF", r, m::ART_REFERENCIA)
      .pair("HOMOLOGO", r, m::ART_HOMOLOGO)
      .pair("VLR_LISTA_COMP", amount_15(r.num(m::ART_VLR_3)), 15)
      .pair("AUTORET", edit(r.num(m::ART_AUTORET).abs(), "Z(5).Z"), 7);
  req.line(e.closed());
  req.end_list();
}

}  // namespace ips::entry
