// Demo records of the search popups and the article catalogue export: the
// printer settings file the export requires and two supplies of type 2 with
// their balances in the warehouse ALM01.  The patients, diagnoses,
// procedures, professionals and the other articles of the earlier steps
// answer the popups.
#include "records/archivo-printer.h"
#include "records/archivo-saldos.h"
#include "records/archivo-usuarios.h"
#include "records/maestro-articulos.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

void popups(Writer& w) {
  Record p(rec::ARCHIVO_PRINTER);
  p.clear();
  p.put(rec::printer::UBICACION, "01");
  w.put("C:\\ZELTRIO\\PRINTER.ZLT", rec::ARCHIVO_PRINTER, p);

  namespace a = rec::maesart;
  namespace s = rec::saldos;
  for (auto [key, name, price, stock] : {std::tuple{"2MQGASA         01", "GASA ESTERIL 10 X 10 CM", 85000, 2500},
                                         std::tuple{"2MQJERINGA 5ML  01", "JERINGA DESECHABLE 5 ML", 42000, 1200}}) {
    Record r(rec::MAESTRO_ARTICULOS);
    r.initialize();
    r.put(a::ART_CODIGO, key);
    r.put(a::ART_DESCRIPCION, name);
    r.put(a::ART_UNIDAD, "UND");
    r.put(a::ART_IVA, "1");
    r.set(a::ART_PRECIO_VENTA_1, Decimal(price, 2));
    r.set(a::ART_PRECIO_PORC_2(1), Decimal(2000, 2));
    w.put(Writer::company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS, r);
    Record b(rec::ARCHIVO_SALDOS);
    b.initialize();
    b.put(s::LLAVE, std::string("ALM01") + key + "000000000");
    b.set(s::CANT_ENTRADA(s::kBroughtForward), Decimal(stock * 100, 2));
    w.put(Writer::company(rec::ARCHIVO_SALDOS.default_name), rec::ARCHIVO_SALDOS, b);
  }
}

}  // namespace
IPS_DEMO_STEP("24-popups", popups);
}  // namespace ips::demo
