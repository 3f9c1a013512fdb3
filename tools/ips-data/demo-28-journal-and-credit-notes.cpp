// Demo records of the journal tools and the credit notes: lot 8D of the
// shared lots file, numbered in the company's main journal, whose
// last-number entry says 000000120 of 24-12-16; two receivable journal lines
// of invoice A000041 (lot 50, voucher 00041) in the main journal, which the
// receivable list shows and the entry delete removes one at a time; a
// consultation voucher of invoice T000900 dated 2024-12-16 and its repeat,
// for the month values and the duplicate check; a credit note C000001 and
// a debit note D000001 of invoice A000041.
#include <tuple>

#include "vocabulary/fixed.h"
#include "records/archivo-lotes.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "records/nota-credito.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {
namespace m = rec::movimiento_diario;
namespace nc = rec::nota_credito;
namespace f = rec::factura_servicios;

void journal_and_notes(Writer& w) {
  Record lot(rec::ARCHIVO_LOTES);
  lot.initialize();
  lot.put(rec::lotes::LOTE, "8D");
  lot.put(rec::lotes::NOMBRE, "NOTAS DEMO");
  lot.put(rec::lotes::CONSECUTIVO, "1");
  w.put(Writer::data("PROG\\DATOS\\KQ-ARCHLOTE.DAT"), rec::ARCHIVO_LOTES, lot);

  const std::string journal = Writer::company("\\CONTROL\\KQ-ARCHMOV.DAT");
  Record last(rec::MOVIMIENTO_DIARIO);
  last.initialize();
  last.put(m::ULTIMO_MARCA, "99999999");
  last.put(m::CLASE_LLAVE, "0");
  last.put(m::LOTE_ULTIMO, "8D");
  last.put(m::DETALLE, "ULTIMO COMPROBANTE");
  last.put(m::CONSECUTIVO, "000120");
  last.put(m::FECHA_ULT, "241216");
  w.put(journal, rec::MOVIMIENTO_DIARIO, last);
  for (auto [seq, account, cents] : {std::tuple{"001", "13050500001", 9500000LL},
                                     std::tuple{"002", "13050500001", -1500000LL}}) {
    Record j(rec::MOVIMIENTO_DIARIO);
    j.initialize();
    j.put(m::CUENTA, account);
    j.put(m::NIT, "0800123456");
    j.put(m::DOCUMENTO, "A000041");
    j.put(m::FECHA, "241216");
    j.put(m::LOTE, "50");
    j.put(m::NRO_COMP, "00041 ");
    j.put(m::SECUENCIA, seq);
    j.set(m::VALOR, Decimal(cents, 2));
    j.put(m::DETALLE, "FACTURA A000041");
    w.put(journal, rec::MOVIMIENTO_DIARIO, j);
  }

  Record header(rec::ARCHIVO_NUMERACION);
  header.initialize();
  header.put(rec::numeracion::LLAVE_NUM, "T000900");
  header.put(rec::numeracion::FECHA_ING, "20241201");
  header.put(rec::numeracion::FECHA_RET, "20241220");
  w.put(Writer::company("\\CONTROL\\KQ-NUMER.DAT"), rec::ARCHIVO_NUMERACION, header);
  for (const char* key : {"015000901", "015000902"}) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(f::LLAVE, key);
    v.put(f::FECHA, "20241216");
    v.put(f::FACTURA, "T000900");
    v.put(f::NIT, "0800123456");
    v.put(f::ID_HISTORIA, "000000012345678");
    v.put(f::OPER_ELAB, kOperator);
    v.put(f::FECHA_ELAB, "20241216");
    v.put(f::ART(1), "890201");
    v.set(f::CANT(1), Decimal(100, 2));
    v.set(f::VLR(1), Decimal(3500000, 2));
    w.put(Writer::company("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS, v);
  }

  for (auto [file, key, cents] : {std::tuple{rec::NOTA_CREDITO.default_name.c_str(), "C000001", 1500000LL},
                                  std::tuple{rec::kNotaDebitoFile, "D000001", 250000LL}}) {
    Record n(rec::NOTA_CREDITO);
    n.clear();
    n.put(nc::LLAVE, key);
    n.put(nc::LLAVEFACT, "A000041");
    n.put(nc::FECHA, "20241216");
    n.set(nc::NIT, 800123456LL);
    for (const Field& t : {nc::TOTALBRUTO, nc::TOTALIVA, nc::TOTALRETEFUENT, nc::TOTALRETEICA, nc::TOTALOTR})
      n.set(t, Decimal());
    n.set(nc::TOTALNETO, Decimal(cents, 2));
    n.set(nc::TOTALFINAL, Decimal(cents, 2));
    n.put(nc::OBSERVACIONES, "DEVOLUCION PARCIAL");
    n.put(nc::TIPORET, "0");
    n.put(nc::TIPO_NOTA, "1");
    n.put(nc::OPERCREA, kOperator);
    n.put(nc::FECHACREA, "20241216");
    w.put(Writer::company(file), rec::NOTA_CREDITO, n);
  }
}

}  // namespace
IPS_DEMO_STEP("28-journal-and-credit-notes", journal_and_notes);
}  // namespace ips::demo
