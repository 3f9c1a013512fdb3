// care-package-list: one integral care package (ARCHIVO-PAQUETE-INTEG) as
// the list "PAQINTEGRAL": "ESTADO" "00" with its observation and value, then
// its entries 1 to 20, every one of them (empty entries too), numbered
// "000001" to "000020", each with the name of its article (type 0, the
// article master) or its procedure (the CUPS catalogue).  A package not on
// file is "ESTADO" "01" with a blank observation and value; action "7" asks
// only whether the package is there.  A name's quotes and "*" go out as
// blanks, its N with tilde as the code-page-850 letters; a code neither
// master holds shows sixty "*".  Errors of the three files carry the
// identifier as text and the file's name as detail.
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/list.h"
#include "records/archivo-cups.h"
#include "records/archivo-paquete-integ.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
namespace p = rec::paquete;

constexpr int kItemsShown = 20;
constexpr size_t kDescription = 60;

std::string description(File& cups, File& articulos, const Record& r, int n) {
  if (r.whole(p::TIPO(n)) == 0) {
    if (articulos.read_by_key("0" + r.str(p::ITEM_COD(n))))
      return cp850_without_stars(articulos.rec.get(rec::maesart::ART_DESCRIPCION)) + std::string(10, ' ');
  } else if (cups.read_by_key(r.str(p::ITEM_COD(n)).substr(0, 12))) {
    return cp850_without_stars(cups.rec.get(rec::cups::DESCRIP)).substr(0, kDescription);
  }
  return std::string(kDescription, '*');
}

// The package's head: its status, observation and value, not closed.
std::string head(std::string_view status, const Record* r) {
  JsonElement e;
  e.pair("ESTADO", status, 2)
      .pair("OBSERVACION", r ? r->get(p::OBSERVACION) : "", p::OBSERVACION.width)
      .pair("VALOR", r ? r->get(p::VALOR) : "", p::VALOR.width);
  return e.pairs();
}

void work(Request& req) {
  File paquetes(req, rec::ARCHIVO_PAQUETE_INTEG, req.company_name(rec::ARCHIVO_PAQUETE_INTEG.default_name));
  File cups(req, rec::ARCHIVO_CUPS, req.data_name("\\" + std::string(rec::ARCHIVO_CUPS.default_name)));
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  for (File* f : {&paquetes, &cups, &articulos}) {
    f->error_text = req.identifier();
    f->error_detail = f->name.field();
  }
  paquetes.open_input();
  cups.open_input();
  articulos.open_input();

  JsonList list(req, "PAQINTEGRAL", {.line_width = 500});
  if (!paquetes.read_by_key(req.item("package-key"))) {
    list.send(head("01", nullptr));
    list.send("}]}");
  } else if (req.item("action") == "7") {
    list.send(head("00", nullptr));
    list.send("}]}");
  } else {
    const Record& r = paquetes.rec;
    list.send(head("00", &r));
    list.send(",\"TAB_PAQINT\":[");
    for (int n = 1; n <= kItemsShown; ++n) {
      JsonElement e;
      e.pair("ITEM_PAQ", digits(n, 6), 6)
          .pair("TIPO_PAQ", r, p::TIPO(n))
          .pair("CUPS_PAQ", r, p::ITEM_COD(n))
          .pair("CANT_PAQ", r, p::CANTIDAD(n))
          .pair("DESCRIP_PAQ", description(cups, articulos, r, n), kDescription);
      list.send(e.closed() + (n < kItemsShown ? "," : "]}"));
    }
    list.send("]}");
  }
  paquetes.close();
  cups.close();
  articulos.close();
  req.end_list();
}

const Endpoint kCarePackageList{"care-package-list",
                                {kSessionKey, kCompanyDir, {"unused", 2}, {"package-key", 15}, {"action", 1},
                                 {"unused", 4}},
                                frames::current({.buffer = 100,
                                                 .create = ConfigCreate::WriteOnUpdate,
                                                 .missing = missing::kq2_identified(),
                                                 .all_slashes = true,
                                                 .description_names = true}),
                                work,
                                {&rec::ARCHIVO_PAQUETE_INTEG, &rec::ARCHIVO_CUPS, &rec::MAESTRO_ARTICULOS},
                                {answers::kList},
                                "Answers one integral-care package"};
}  // namespace

IPS_MODULE(kCarePackageList)
