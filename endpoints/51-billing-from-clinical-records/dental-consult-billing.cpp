// dental-consult-billing: completes one dental consultation voucher from the
// patient's dental history and evolutions of its attention date
// (routines/clinical-billing/dental-consult-billing.h tells how) and answers the one list
// line "PROCESO TERMINADO", with its double quotes, whether the voucher was
// completed, left as it was or not found.
//
// "datosh": session key, company directory, path piece (not used), voucher
// key.  A missing web configuration is created with its initialised record
// and answered "Vali" / "Falta configurar usuarios" / "Kq", as a blank one
// is.
#include "frame/endpoint.h"
#include "routines/clinical-billing/dental-consult-billing.h"
#include "records/archivo-cups.h"
#include "records/archivo-usuarios.h"
#include "records/evolucion-odontologia.h"
#include "records/factura-servicios.h"
#include "records/historia-odontologia.h"

namespace {
using namespace ips;

void work(Request& req) {
  clinical_billing::dental_consult_billing_endpoint(req, req.item("voucher-key"));
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

}  // namespace

const ips::Endpoint kDentalConsultBilling{
    "dental-consult-billing",
    {ips::kSessionKey, ips::kCompanyDir, ips::kPathPiece, {"voucher-key", 9}},
    ips::frames::current({.create = ips::ConfigCreate::WriteOnOutput,
                          .missing = ips::missing::vali(ips::missing::kUsers)}),
    work,
    {&ips::rec::ARCHIVO_USUARIOS, &ips::rec::HISTORIA_ODONTOLOGIA, &ips::rec::EVOLUCION_ODONTOLOGIA,
     &ips::rec::ARCHIVO_CUPS, &ips::rec::FACTURA_SERVICIOS},
    {ips::answers::kList},
    "Bills consultations from the dental folios and evolutions"};
IPS_MODULE(kDentalConsultBilling)
