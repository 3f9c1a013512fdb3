// Demo records of the invoice generation: the lots file and the company's
// journal with the last-number entry of lot "9A" at 200, the journal of the
// period folder "\ENE\", the single voucher file and the class file 1 with
// two vouchers of the demo account A000042 (two patients), and a key list
// naming every patient ("C:\ZELTRIO\TEMP\CLAVES-DEMO.TXT").
#include "vouchers/voucher_file.h"
#include "records/archivo-lotes.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

namespace fs = rec::factura_servicios;
namespace m = rec::movimiento_diario;

void invoice_generation(Writer& w) {
  Record lot(rec::ARCHIVO_LOTES);
  lot.initialize();
  lot.put(rec::lotes::LOTE, "9A");
  lot.put(rec::lotes::NOMBRE, "FACTURAS AMBULATORIO");
  lot.set(rec::lotes::CONSECUTIVO, 1);
  w.put(Writer::company(rec::ARCHIVO_LOTES.default_name), rec::ARCHIVO_LOTES, lot);

  Record entry(rec::MOVIMIENTO_DIARIO);
  entry.initialize();
  entry.put(m::ULTIMO_MARCA, "99999999");
  entry.put(m::CLASE_LLAVE, "0");
  entry.put(m::LOTE_ULTIMO, "9A");
  entry.put(m::DETALLE, "FACTURAS AMBULATORIO");
  entry.put(m::FECHA_ULT, "240311");
  entry.put(m::CONSECUTIVO, "000200");
  w.put(Writer::company(rec::MOVIMIENTO_DIARIO.default_name), rec::MOVIMIENTO_DIARIO, entry);
  w.create(Writer::company("\\ENE\\KQ-ARCHMOV.DAT"), rec::MOVIMIENTO_DIARIO);

  const std::string single = Writer::company(rec::FACTURA_SERVICIOS.default_name);
  w.create(single, rec::FACTURA_SERVICIOS);
  auto voucher = [](const char* key, const char* patient, long long cents) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, key);
    v.put(fs::FECHA, "20240315");
    v.put(fs::FACTURA, "A000042");
    v.set(fs::NIT, 900123456LL);
    v.put(fs::ID_HISTORIA, patient);
    v.set(fs::VLR(1), Decimal(cents, 2));
    v.set(fs::COPAGO_ESTIM, 1500);
    return v;
  };
  for (const Record& v : {voucher("091000042", "1012345678", 2500000), voucher("091000043", "52987654", 1800000)}) {
    w.put(Writer::company(voucher_file_relative(v.get(fs::LLAVE))), rec::FACTURA_SERVICIOS, v);
    w.put(single, rec::FACTURA_SERVICIOS, v);
  }

  const Layout key_list{"ARCHIVO-TEXTO", Organization::LineSequential, 500, {}, {}, ""};
  w.put("C:\\ZELTRIO\\TEMP\\CLAVES-DEMO.TXT", key_list, "000000000000099|TODOS");
}

}  // namespace
IPS_DEMO_STEP("14-invoice-generation", invoice_generation);

}  // namespace ips::demo
