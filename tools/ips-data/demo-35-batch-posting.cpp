// Demo records of the batch postings and the filing journal, on the company
// "CONTAB" of the invoice posting demo (its invoices P000160 and A000160,
// control record 240315): a filed invoice B000350 of March 2024 whose filing
// voucher the filing journal writes.
//   invoice-posting-batch   datosh = session|CONTAB|\CONTROL\|A000000|A999999|ADMI
//   invoice-posting-contab  datosh = session|CONTAB|\CONTROL\|P000000|P999999|20240301|20240331|99|ADMI
//   open-invoice-posting    datosh = session|CONTAB|\CONTROL\|20240401|ADMI
//   filing-journal-posting  datosh = session|CONTAB|\CONTROL\|1|ADMI|20240331|20240101|20241231  (check)
//                           datosh = session|CONTAB|\CONTROL\|2|ADMI|20240331|20240101|20241231  (post)
#include "records/archivo-numeracion.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

namespace n = rec::numeracion;

void batch_posting(Writer& w) {
  const std::string root = std::string(kDataRoot) + "CONTAB\\CONTROL\\";
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, "B000350");
  h.put(n::CONVENIO_NUM, "01");
  h.put(n::ESTADO_NUM, "1");
  h.set(n::NIT_NUM, 800130907LL);
  h.put(n::PACIENTE_NUM, "MORALES DIAZ LUIS");
  h.put(n::FECHA_ING, "20240301");
  h.put(n::FECHA_RET, "20240305");
  h.put(n::FECHA_PRE, "20240310");
  h.put(n::ANO_PERRAD, "24");
  h.put(n::MES_PERRAD, "03");
  h.set(n::VLR_FACT(1), Decimal(25000000, 2));
  h.set(n::COPAGOS_NUM, 15000);
  w.put(root + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, h);
}

}  // namespace
IPS_DEMO_STEP("35-batch-posting", batch_posting);

}  // namespace ips::demo
