// item-master-lookup: one article of the company's item master
// (MAESTRO-ARTICULOS) by its 18-character key: "00" or "01", its texts as
// stored and its last purchase, reference, first sale and purchase list
// values as edited amounts (an article not on file: blanks).
#include "endpoints/39-billing-code-lookups/code-read.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
using namespace ips::codes;
namespace m = rec::maesart;

void work(Request& req) {
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  articulos.open_input();
  articulos.rec.initialize();
  bool found = articulos.read_by_key(req.item("article"));
  const Record& r = articulos.rec;

  BarRecord a(found ? "00" : "01");
  a.add(r.get(m::ART_DESCRIPCION)).add(r.get(m::ART_UNIDAD));
  a.add(edited_amount(r.num(m::ART_COSTO_ULTIMO), 12)).add(edited_amount(r.num(m::ART_VLR_REFERENCIA), 12));
  a.add(r.get(m::ART_OTROS1)).add(r.get(m::ART_OTROS2)).add(r.get(m::ART_OTROS3)).add(r.get(m::ART_OTROS4), 50);
  a.add(r.get(m::ART_IVA)).add(edited_amount(r.num(m::ART_PRECIO_VENTA_1), 12)).add(r.get(m::ART_REFERENCIA));
  a.add(r.get(m::ART_HOMOLOGO)).add(r.get(m::ART_TEXTOS(60, 1))).add(edited_amount(r.num(m::ART_VLR_3), 12));
  a.add("", 6);

  articulos.close();
  req.answer(a.str());
}

const Endpoint kItemMasterLookup{"item-master-lookup",
                                 {kSessionKey, kCompanyDir, {"month", 2}, {"article", 18}},
                                 older_lookup_frame(),
                                 work,
                                 {&rec::MAESTRO_ARTICULOS},
                                 {answers::kRecord},
                                 "Answers one article of the article master for the older screens"};
}  // namespace

IPS_MODULE(kItemMasterLookup)
