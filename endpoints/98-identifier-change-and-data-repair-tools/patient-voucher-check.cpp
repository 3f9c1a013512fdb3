// patient-voucher-check: whether a service voucher of the company names a
// patient identifier ("00|") or none does ("08|"), by one positioning on the
// vouchers' patient key; no voucher is read.
#include "endpoints/98-identifier-change-and-data-repair-tools/patient-checks-frame.h"
#include "frame/endpoint.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;

constexpr int kPatientKey = 5;

void work(Request& req) {
  File vouchers(req, rec::FACTURA_SERVICIOS, req.company_name("\\CONTROL\\KQ-FACSA.DAT", 70));
  vouchers.open_input();
  vouchers.rec.initialize();
  vouchers.rec.put(rec::factura_servicios::ID_HISTORIA, req.item("patient"));
  const bool found = vouchers.start(kPatientKey, Relation::Equal);
  vouchers.close();
  req.answer(found ? "00|" : "08|");
}

const Endpoint kPatientVoucherCheck{
    "patient-voucher-check",
    {kSessionKey, kCompanyDir, {"unused", 2}, {"patient", 15}, {"unused", 4}},
    patient_checks::kFrame,
    work,
    {&rec::FACTURA_SERVICIOS},
    {answers::kRecord},
    "Tells whether a patient has at least one service voucher"};

}  // namespace

IPS_MODULE(kPatientVoucherCheck)
