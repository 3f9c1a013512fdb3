// Demo records of the consultation-billing batch: vouchers of May 2024 of
// patient 79111222 reaching every route of the batch (a consultation of each
// class the history billing takes, a dental specialty and a dental
// procedure, examinations on the first and on the 30th line, one on the 31st,
// a pharmacy voucher without group "MO", a pathology voucher), a folio of the
// attention date and an evolution of the month before it with two
// examination results.
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "tools/ips-data/demo-clinical.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {
namespace fs = rec::factura_servicios;
namespace h = rec::historia_clinica;
namespace e = rec::evolucion_historia;

const char* kPatient = "79111222";

Record voucher(std::string_view key, std::string_view date, std::string_view art) {
  return consult_voucher(key, date, "A000052", kPatient, art, "041", "1100");
}

void consult_billing_batch(Writer& w) {
  const std::string vouchers = Writer::company(rec::FACTURA_SERVICIOS.default_name);
  const char* day = "20240515";
  w.put(vouchers, rec::FACTURA_SERVICIOS, voucher("015100001", day, "890305"));  // consultation
  Record dental_specialty = voucher("015100002", day, "890305");
  dental_specialty.put(fs::ESPEC_ELAB, "250");
  w.put(vouchers, rec::FACTURA_SERVICIOS, dental_specialty);
  w.put(vouchers, rec::FACTURA_SERVICIOS, voucher("015100003", day, "890203"));  // dental procedure
  w.put(vouchers, rec::FACTURA_SERVICIOS, voucher("012100004", day, "906317"));  // laboratory
  Record other = voucher("014100007", day, "890305");  // a consultation with an examination
  other.put(fs::ART(2), "906916");
  w.put(vouchers, rec::FACTURA_SERVICIOS, other);
  w.put(vouchers, rec::FACTURA_SERVICIOS, voucher("010100008", day, "MO0001"));
  w.put(vouchers, rec::FACTURA_SERVICIOS, voucher("010100009", day, "890305"));
  w.put(vouchers, rec::FACTURA_SERVICIOS, voucher("016100010", day, "906317"));
  w.put(vouchers, rec::FACTURA_SERVICIOS, voucher("017100011", day, "906317"));  // promotion
  // Examinations on line 30 and on line 31, each on a day of its own.
  Record line30 = voucher("013100005", "20240502", "873210");
  line30.put(fs::ART(30), "902213");
  w.put(vouchers, rec::FACTURA_SERVICIOS, line30);
  Record line31 = voucher("012100006", "20240503", "873210");
  line31.put(fs::ART(31), "902213");
  w.put(vouchers, rec::FACTURA_SERVICIOS, line31);

  Record f = clinical_folio(kPatient, "HC100001", day, "0800", "A041");
  f.put(h::DIAGNOSES, "R51X");
  f.put(h::CONSULTATION_REASON, "CEFALEA");
  w.put(Writer::data(rec::HISTORIA_CLINICA.default_name), rec::HISTORIA_CLINICA, f);

  Record ev = clinical_evolution(kPatient, "00000001", "20240510", "0700");
  ev.put(e::TYPE, "1");
  ev.put(e::order_item(1), "906317");
  ev.put(e::result_interpretation(1), "3");
  ev.put(e::order_item(2), "906916");
  ev.put(e::result_interpretation(2), "5");
  w.put(Writer::data("PROG\\DATOS\\KQ-HCEVO24.S17"), rec::EVOLUCION_HISTORIA, ev);
}

}  // namespace

IPS_DEMO_STEP("51-consult-billing-batch", consult_billing_batch);

}  // namespace ips::demo
