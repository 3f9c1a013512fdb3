// patient-voucher-check: whether a service voucher of the company names a
// patient identifier ("00|") or none does ("08|"), by one positioning on the
// vouchers' patient key in each voucher file, the path table's and the
// class files, where the identifier change moves them; no voucher is read.
#include "endpoints/98-identifier-change-and-data-repair-tools/patient-checks-frame.h"
#include "frame/endpoint.h"
#include "records/factura-servicios.h"
#include "routines/patient/patient-merge-moves.h"

namespace {
using namespace ips;

void work(Request& req) { req.answer(routines::patient_has_voucher(req, req.item("patient")) ? "00|" : "08|"); }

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
