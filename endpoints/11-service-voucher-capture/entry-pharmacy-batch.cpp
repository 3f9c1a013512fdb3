// voucher-entry-support, option "B": one pharmacy batch (ARCHIVO-LOTE-FARM)
// by its nine-digit code (item 17, the last character read as its digit),
// with its article's description; a batch not on file is "KQ-1" "01", an
// article not in the article master leaves its description blank.
#include "endpoints/11-service-voucher-capture/entry-support.h"
#include "records/archivo-lote-farm.h"
#include "records/maestro-articulos.h"

namespace ips::entry {
namespace l = rec::lote_farm;

void pharmacy_batch(Request& req) {
  File lotes(req, rec::ARCHIVO_LOTE_FARM, req.company_name(rec::ARCHIVO_LOTE_FARM.default_name));
  lotes.open_input();
  if (!lotes.read_by_key(unsigned_image(req.item(kBatch.name)))) req.fail_kq1("01");
  const Record& r = lotes.rec;

  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  articulos.open_input();
  std::string article_name =
      articulos.read_by_key(r.get(l::ARTICULO)) ? articulos.rec.str(rec::maesart::ART_DESCRIPCION) : "";

  JsonElement e;
  e.pair("DESCRIP", r, l::DESCRIP)
      .pair("LAB", r, l::LABORATORIO)
      .pair("LOTE", r, l::LOTE)
      .pair("ART", r, l::ARTICULO)
      .pair("DESCRIPCION_ARTICULO", article_name, 50);
  req.line(e.closed());
  req.end_list();
}

}  // namespace ips::entry
