// Demo records of the RIPS export: remittance 000021 of two closed invoices
// of March 2024 for the demo payer, with a discount voucher and two vouchers
// with copayments, so that its transactions step answers under make serve.
#include "records/archivo-envios.h"
#include "records/archivo-equiv-pos.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

// Writes one remittance from the bottom up: the invoice headers, then their vouchers, then the
// remittance that lists both invoices. The links are plain literals, namely the invoice numbers,
// the payer 800130907 and the patient 000000000099001, so they must stay equal across the three
// files. The remaining files only support the later steps of the export.
void rips_remittance(Writer& w) {
  namespace n = rec::numeracion;
  namespace fs = rec::factura_servicios;
  for (const char* key : {"R002101", "R002102"}) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, key);
    h.put(n::ESTADO_NUM, "1");
    h.set(n::NIT_NUM, 800130907LL);
    h.put(n::PACIENTE_NUM, "PACIENTE RIPS DEMO");
    h.put(n::IDPAC_NUM, "000000000099001");
    h.put(n::FECHA_ING, "20240301");
    h.put(n::FECHA_RET, "20240315");
    h.put(n::TIPOPACI_NUM, "C");
    h.put(n::CONTRATO_NUM, "CONTRATO 2024-7");
    h.put(n::CIUDAD_NUM, "11001");
    // This is 150,000.00 on both invoices, the same as the value of each consultation voucher
    // below.
    h.set(n::VLR_FACT(1), Decimal(15000000, 2));
    w.put(Writer::company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, h);
  }
  // The two amounts use different units: cents is scaled by Decimal, so 15000000 becomes
  // 150,000.00, while copay is stored as given, so 4500 stays 4500.
  struct V {
    const char* key;
    const char* invoice;
    const char* code;
    long long cents;
    const char* type;
    long long copay;
  };
  // R002101 gets a consultation and the discount line, whose 2,000.00 is stored as a positive
  // value and is told apart by its code alone; R002102 gets one consultation.
  for (V x : {V{"013210001", "R002101", "890201", 15000000, "1", 4500},
              V{"013210002", "R002101", "XXDTOPA", 200000, " ", 0},
              V{"013210003", "R002102", "890201", 15000000, "2", 3000}}) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, x.key);
    v.put(fs::FECHA, "20240318");
    v.put(fs::FACTURA, x.invoice);
    v.put(fs::ID_HISTORIA, "000000000099001");
    v.put(fs::ART(1), x.code);
    // A hundred hundredths, that is a quantity of 1.00.
    v.set(fs::CANT(1), Decimal(100, 2));
    v.set(fs::VLR(1), Decimal(x.cents, 2));
    v.put(fs::TIPO_COPAGO, x.type);
    v.set(fs::COPAGO_ESTIM, x.copay);
    w.put(Writer::company("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS, v);
  }
  namespace e = rec::envios;
  Record r(rec::ARCHIVO_ENVIOS);
  r.initialize();
  r.put(e::NUMERO, "000021");
  r.set(e::NIT, 800130907LL);
  r.put(e::PER_ENV, "202403");
  r.put(e::FECHA, "20240331");
  // The invoices fill numbered slots from 1 upwards and must match the header keys written above.
  r.put(e::factura(1), "R002101");
  r.put(e::factura(2), "R002102");
  w.put(Writer::company(rec::ARCHIVO_ENVIOS.default_name), rec::ARCHIVO_ENVIOS, r);

  // The births and the drug equivalences that the service files step reads.
  w.create(Writer::company(rec::ARCHIVO_NACIMIENTOS.default_name), rec::ARCHIVO_NACIMIENTOS);
  Record q(rec::ARCHIVO_EQUIV_POS);
  q.clear();
  q.put(rec::equiv_pos::CODIGO, "00000000001");
  // The same code as the acetaminophen row of the ATC demo records, there padded with blanks.
  q.put(rec::equiv_pos::EQUIVALENTE, "N02BE01");
  w.put(Writer::data(rec::ARCHIVO_EQUIV_POS.default_name), rec::ARCHIVO_EQUIV_POS, q);
}

}  // namespace

IPS_DEMO_STEP("21-rips-export", rips_remittance);

}  // namespace ips::demo
