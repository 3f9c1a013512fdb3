// Demo records of the remittances: three closed invoices of EPS SALUD TOTAL
// discharged in April 2024, two of them in remittance 000010.
#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

// Writes three invoices and then the remittance that lists the first two. The link is stored on
// both sides, number and sending date in the invoice and invoice keys in the remittance, so both
// must change together.
void remittance_invoices(Writer& w) {
  namespace n = rec::numeracion;
  namespace e = rec::envios;
  for (int k = 1; k <= 3; ++k) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, "R" + digits(k, 6));
    h.put(n::ESTADO_NUM, "1");
    h.set(n::NIT_NUM, 800130907LL);
    h.put(n::DESCRIP_NUM, "EPS SALUD TOTAL SA");
    // One digit of k completes the eight-character date, 20240401 to 20240403; this holds up to k
    // = 9.
    h.put(n::FECHA_RET, "2024040" + std::to_string(k));
    h.put(n::COSTO_NUM, "C001");
    h.put(n::SERVIC_NUM, "01");
    h.set(n::VLR_FACT(1), Decimal(25000000 * k, 2));
    // Invoices 1 and 2 carry remittance 10, matching NRO 000010; the third keeps zeros as not
    // sent.
    h.set(n::ENVIO_NUM, k < 3 ? 10 : 0);
    h.put(n::FECHAENV_NUM, k < 3 ? "20240430" : "00000000");
    h.put(n::SEGRIPS_NUM, "N");
    w.put(Writer::company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, h);
  }
  Record r(rec::ARCHIVO_ENVIOS);
  r.initialize();
  r.put(e::NRO, "000010");
  r.set(e::NIT, 800130907LL);
  r.put(e::PER_ENV, "202404");
  r.put(e::FECHA_ENV, "20240430");
  r.put(e::OBSERV, "FACTURAS DE ABRIL");
  r.put(e::OPER, "ADMI");
  r.put(e::FECHA_CRE, "240430");
  r.put(e::OPER_MOD, "ADMI");
  r.put(e::FECHA_MOD, "240430");
  r.put(e::MINI, "N");
  r.put(e::SOAT, "N");
  // Slots after the second get a blank and six zeros, as wide as a key like R000001.
  for (size_t i = 1; i <= e::kFacturas; ++i) r.put(e::factura(i), i <= 2 ? "R" + digits(i, 6) : " 000000");
  w.put(Writer::company(rec::ARCHIVO_ENVIOS.default_name), rec::ARCHIVO_ENVIOS, r);
}

}  // namespace

IPS_DEMO_STEP("29-remittances", remittance_invoices);
}  // namespace ips::demo
