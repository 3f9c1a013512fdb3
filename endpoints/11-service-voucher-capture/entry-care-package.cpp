// voucher-entry-support, option "K": one integral care package
// (ARCHIVO-PAQUETE-INTEG) by its key (item 9) with its first 21 items, each
// with its description: an item of the groups "PO", "MQ" or "NP" is an
// article of the article master, any other a procedure of the catalogue.
// An item whose quantity is not above zero is left out; a description not
// found is blank.  A package not on file is "KQ-1" "01".
#include "endpoints/11-service-voucher-capture/entry-support.h"
#include "records/archivo-cups.h"
#include "records/archivo-paquete-integ.h"
#include "records/maestro-articulos.h"

namespace ips::entry {
namespace p = rec::paquete;

namespace {
constexpr int kItemsAnswered = 21;

bool article_group(std::string_view g) { return g == "PO" || g == "MQ" || g == "NP"; }

// The quantity read with its sign, so that a negative one is left out.
Decimal signed_quantity(const Record& r, int i) {
  Field q = p::CANTIDAD(i);
  q.kind = Kind::Signed;
  return r.num(q);
}
}  // namespace

void care_package(Request& req) {
  File paquetes(req, rec::ARCHIVO_PAQUETE_INTEG, req.company_name(rec::ARCHIVO_PAQUETE_INTEG.default_name));
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  paquetes.open_input();
  cups.open_input();
  articulos.open_input();
  if (!paquetes.read_by_key(req.item(kCode15.name))) req.fail_kq1("01");
  const Record& r = paquetes.rec;

  req.line("{\"PAQUETES\":[");
  req.line(JsonElement()
               .pair("OBSERVACION", r, p::OBSERVACION)
               .pair("LLAVE", r, p::LLAVE)
               .pair("VALOR", r, p::VALOR)
               .literal(",\"TABLA\":[")
               .pairs());
  for (int i = 1; i <= kItemsAnswered; ++i) {
    if (!(signed_quantity(r, i) > Decimal(0, 0))) continue;
    std::string_view group = r.get(p::ITEM_GRUPO(i));
    std::string description;
    size_t width;
    if (article_group(group)) {
      width = rec::maesart::ART_DESCRIPCION.width;
      if (articulos.read_by_key("0" + std::string(group) + r.str(p::ITEM_RESTO(i))))
        description = articulos.rec.str(rec::maesart::ART_DESCRIPCION);
    } else {
      width = rec::cups::DESCRIP.width;
      if (cups.read_by_key(r.str(p::ITEM_COD(i)).substr(0, 12))) description = cups.rec.str(rec::cups::DESCRIP);
    }
    req.line(JsonElement()
                 .pair("ARTICULO", r, p::ITEM_COD(i))
                 .pair("DESCRIPARTICULO", description, width)
                 .pair("CANTIDAD", r, p::CANTIDAD(i))
                 .pair("CLASE", r, p::TIPO(i))
                 .pair("PRECIO", r, p::CLASE(i))
                 .text(','));
  }
  req.line(JsonElement().pair("ARTICULO", "").pair("DESCRIPARTICULO", "").pair("CANTIDAD", "").closed() + "]");
  req.line("}]}");
  cups.close();
  articulos.close();
  paquetes.close();
  req.end_list();
}

}  // namespace ips::entry
