// Demo records of the cash receipts: a consultation voucher (01 5 000200) of
// two procedure lines in the company's single voucher file, beside the drug
// voucher of the stock movements, so that the billed items popup lists both;
// and a cash receipt voucher (lot RC, number 000001) of two journal lines in
// the December folder "\DIC\", the second paying invoice A000041, for the
// accounting voucher print (receivable prefix 1305 as the request's item);
// for the cash-receipt and co-payment screens, the receipt lot "CJ" (prefix
// 01) and an invoice P000917 with a co-payment of 15000 pending.
#include <tuple>

#include "vocabulary/fixed.h"
#include "records/archivo-lotes.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {
namespace f = rec::factura_servicios;

void cash_receipts(Writer& w) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, "015000200");
  v.put(f::FECHA, "20240306");
  v.put(f::FACTURA, "A000100");
  v.put(f::NIT, "0800123456");
  v.put(f::ID_HISTORIA, "000000012345678");
  for (auto [n, code, qty, value] : {std::tuple{1, "890201", 100, 3500000}, std::tuple{2, "902210", 100, 1200000}}) {
    v.put(f::ART(n), code);
    v.set(f::CANT(n), Decimal(qty, 2));
    v.set(f::VLR(n), Decimal(value, 2));
  }
  w.put(Writer::company("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS, v);

  namespace m = rec::movimiento_diario;
  for (auto [seq, account, document, cents] : {std::tuple{"001", "11050500001", "A000000", 4500000LL},
                                               std::tuple{"002", "13050500001", "A000041", -4500000LL}}) {
    Record j(rec::MOVIMIENTO_DIARIO);
    j.initialize();
    j.put(m::CUENTA, account);
    j.put(m::NIT, "0800123456");
    j.put(m::DOCUMENTO, document);
    j.put(m::FECHA, "241216");
    j.put(m::LOTE, "RC");
    j.put(m::NRO_COMP, "000001");
    j.put(m::SECUENCIA, seq);
    j.set(m::VALOR, Decimal(cents, 2));
    j.put(m::DETALLE, "RECIBO DE CAJA CONSULTA");
    j.put(m::OPERADOR, kOperator);
    j.put(m::FECHA_2201, "241216");
    w.put(Writer::company("\\DIC\\KQ-ARCHMOV.DAT"), rec::MOVIMIENTO_DIARIO, j);
  }

  Record lot(rec::ARCHIVO_LOTES);
  lot.initialize();
  lot.put(rec::lotes::LOTE, "CJ");
  lot.put(rec::lotes::NOMBRE, "RECIBOS DE CAJA");
  lot.put(rec::lotes::CODIGO, "01");
  lot.put(rec::lotes::CONSECUTIVO, "1");
  w.put(Writer::company(rec::ARCHIVO_LOTES.default_name), rec::ARCHIVO_LOTES, lot);
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(rec::numeracion::LLAVE_NUM, "P000917");
  h.put(rec::numeracion::NIT_NUM, "0800123456");
  h.put(rec::numeracion::FECHA_RET, "20240301");
  h.put(rec::numeracion::FECHA_PRE, "20240305");
  h.set(rec::numeracion::COPAGO_NUM, 15000);
  w.put(Writer::company("\\CONTROL\\KQ-NUMER.DAT"), rec::ARCHIVO_NUMERACION, h);
}

}  // namespace
IPS_DEMO_STEP("27-cash-receipts", cash_receipts);
}  // namespace ips::demo
