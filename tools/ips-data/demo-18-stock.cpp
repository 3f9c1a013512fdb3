// Demo records of the stock movements: the transaction types of issues,
// returns and purchases, two articles, an inventory group that keeps no lots,
// the empty movement and balance files, the workstation settings, and a
// billed voucher (01 0 000100) of two drug lines in the voucher files that
// the stock issues read, ready for voucher-stock-issue and its wrapper.
#include "records/archivo-grupos.h"
#include "records/archivo-printer.h"
#include "records/archivo-saldos.h"
#include "records/archivo-sesion.h"
#include "records/archivo-transacc.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-invent.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

void stock(Writer& w) {
  namespace t = rec::transacc;
  for (auto [code, own, sale, purchase] : {std::tuple{"201", "N", "S", "N"}, std::tuple{"121", "N", "S", "N"},
                                           std::tuple{"101", "S", "S", "S"}}) {
    Record r(rec::ARCHIVO_TRANSACC);
    r.initialize();
    r.put(t::CODIGO, code);
    r.put(t::VALOR_PROPIO, own);
    r.put(t::CON_VENTA, sale);
    r.put(t::ES_COMPRA, purchase);
    w.put(Writer::company(rec::ARCHIVO_TRANSACC.default_name), rec::ARCHIVO_TRANSACC, r);
  }
  namespace a = rec::maesart;
  for (auto [key, name, cost] : {std::tuple{"0MQACETAMINOFEN 01", "ACETAMINOFEN 500 MG TABLETA", 12000},
                                 std::tuple{"0MQAMOXICILINA  01", "AMOXICILINA 500 MG CAPSULA", 45000}}) {
    Record r(rec::MAESTRO_ARTICULOS);
    r.initialize();
    r.put(a::ART_CODIGO, key);
    r.put(a::ART_DESCRIPCION, name);
    r.set(a::ART_COSTO_ULTIMO, Decimal(cost, 2));
    r.put(a::ART_FECHA_ULT_COMPRA, "20240101");
    w.put(Writer::company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS, r);
  }
  Record g(rec::ARCHIVO_GRUPOS);
  g.initialize();
  g.put(rec::grupos::LLAVE, "0MQ");
  g.put(rec::grupos::DESCRIP, "MEDICAMENTOS");
  g.put(rec::grupos::OPC_LOTE, "N");
  w.put(Writer::company(rec::ARCHIVO_GRUPOS.default_name), rec::ARCHIVO_GRUPOS, g);
  w.create(Writer::company(rec::MOVIMIENTO_INVENT.default_name), rec::MOVIMIENTO_INVENT);
  w.create(Writer::company(rec::ARCHIVO_SALDOS.default_name), rec::ARCHIVO_SALDOS);
  Record p(rec::ARCHIVO_PRINTER);
  p.clear();
  p.put(rec::printer::UBICACION, "03");
  w.put(Writer::data("PROG\\DATOS\\PRINTER.ZLT"), rec::ARCHIVO_PRINTER, p);

  namespace f = rec::factura_servicios;
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, "010000100");
  v.put(f::FECHA, "20240305");
  v.put(f::FACTURA, "A000100");
  v.put(f::NIT, "0800123456");
  v.put(f::ID_HISTORIA, "000000012345678");
  v.put(f::TIPO_DR, "1");
  for (auto [n, number, qty, value] : {std::tuple{1, "ACETAMINOFEN", 200, 60000}, std::tuple{2, "AMOXICILINA", 100, 90000}}) {
    v.put(f::ALM(n), "ALM01");
    v.put(f::GRUPO(n), "MQ");
    v.put(f::COD_ART(n), number);
    v.put(f::CLASE_ART(n), "01");
    v.set(f::CANT(n), Decimal(qty, 2));
    v.set(f::VLR(n), Decimal(value, 2));
  }
  w.put(Writer::company("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS, v);
  w.put(Writer::company("\\CONTROL\\KQ-FACSA-0.DAT"), rec::FACTURA_SERVICIOS, v);

  // The older rebuild stock-posting-old checks the day and hour of its
  // sessions in the web data folder: the older page set's session is there too.
  Record older(rec::ARCHIVO_SESION);
  older.put(rec::sesion::LLAVE, kOlderSessionKey);
  older.put(rec::sesion::OPERADOR, kOperator);
  w.put(std::string(kWebFolder) + "KQ-SESION.DAT", rec::ARCHIVO_SESION, older);
}

}  // namespace
IPS_DEMO_STEP("18-stock", stock);
}  // namespace ips::demo
