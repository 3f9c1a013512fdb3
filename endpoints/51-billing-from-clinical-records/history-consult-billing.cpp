// history-consult-billing: completes one consultation voucher with the
// clinical data of the patient's history folios and evolution notes of its
// attention date (routines/clinical-billing/history-consult-billing.h tells the road) and
// answers the 50-character record: the history flag, the evolution flag,
// a blank, the voucher key, "HISTORIA CARGADA" and "EVOLUCION CARGADA" when
// a folio or an evolution was taken, between "|" separators.
//
// "datosh": session key, company directory, path piece (not used), voucher
// key; the named field "paso" ("1 ": a voucher key that does not exist is
// answered quietly, else "KQ-1" / "01").  A missing web configuration is
// answered "KQ-2" / "Falta configurar usuarios" and never created.
#include "frame/endpoint.h"
#include "routines/clinical-billing/history-consult-billing.h"

namespace {
using namespace ips;

void work(Request& req) {
  std::string step_code = req.field("paso", 2);
  clinical_billing::history_consult_billing_endpoint(req, req.item("voucher-key"), step_code);
}

}  // namespace

const ips::Endpoint kHistoryConsultBilling{
    "history-consult-billing",
    {ips::kSessionKey, ips::kCompanyDir, ips::kPathPiece, {"voucher-key", 9}},
    ips::frames::current({.create = ips::ConfigCreate::AnswerOnly,
                          .missing = ips::missing::kq2_identified(ips::missing::kUsers)}),
    work};
IPS_MODULE(kHistoryConsultBilling)
