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
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-usuarios.h"
#include "records/evolucion-detallada.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-detallada.h"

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
    work,
    {&ips::rec::ARCHIVO_USUARIOS, &ips::rec::FACTURA_SERVICIOS, &ips::rec::ARCHIVO_CUPS, &ips::rec::ARCHIVO_NUMERACION,
     &ips::rec::ARCHIVO_PROFESIONALES, &ips::rec::ARCHIVO_PACIENTES, &ips::rec::HISTORIA_CLINICA,
     &ips::rec::EVOLUCION_DETALLADA, &ips::rec::EVOLUCION_HISTORIA, &ips::rec::HISTORIA_DETALLADA},
    {ips::answers::record_on(ips::frame_pages::kErrorPage)},
    "Completes a consultation voucher from the patient's history folios and evolution notes"};
IPS_MODULE(kHistoryConsultBilling)
