// authorization-request-list: every service authorization request of the
// company, in branch and number order, as the list "ANEXO3": its key, the
// patient and the patient's name (blank when the patient is not on file),
// the date and time, the payer entity and the first two diagnoses.  The
// list answers under the identifier "hospital-service-list", as the front
// end expects of it.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-autorizacion.h"
#include "records/archivo-pacientes.h"
#include "vocabulary/fixed.h"

namespace {
using namespace ips;
namespace au = rec::autorizacion;

JsonElement element(const Record* r, std::string_view name) {
  JsonElement e;
  e.pair("SUC", r ? r->get(au::SUC) : "", 2);
  e.pair("NRO", r ? unsigned_image(r->get(au::NRO)) : "", 6);
  e.pair("CED", r ? r->get(au::ID) : "", 15);
  e.pair("DESCRIP", name, 55);
  e.pair("FECHA", r ? r->get(au::FECHA) : "", 8);
  e.pair("HORA", r ? r->get(au::HORA) : "", 4);
  e.pair("ENTIDAD", r ? r->get(au::ENTID) : "", 6);
  e.pair("DIAG1", r ? r->get(au::DIAG(1)) : "", 4);
  e.pair("DIAG2", r ? r->get(au::DIAG(2)) : "", 4);
  return e;
}

void work(Request& req) {
  File solicitudes(req, rec::ARCHIVO_AUTORIZACION, req.company_name(rec::ARCHIVO_AUTORIZACION.default_name));
  solicitudes.open_input();
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.open_input();

  JsonList list(req, "ANEXO3");
  while (solicitudes.next()) {
    const bool found = pacientes.read_by_key(solicitudes.rec.get(au::ID));
    list.add(element(&solicitudes.rec, found ? pacientes.rec.get(rec::pacientes::NOMBRE) : ""));
  }
  list.close(element(nullptr, ""));
  solicitudes.close();
  pacientes.close();
  req.end_list();
}

const Endpoint kAuthorizationRequestList{
    "hospital-service-list",
    {kSessionKey, kCompanyDir, kPathPiece},
    frames::current({.create = ConfigCreate::WriteOnOutput,
                     .missing = missing::vali(missing::kUser, missing::kUsers),
                     .company_record = true}),
    work,
    {&rec::ARCHIVO_AUTORIZACION, &rec::ARCHIVO_PACIENTES},
    {answers::kList},
    "Lists the service authorization requests of a company with their patients"};

}  // namespace

IPS_MODULE(kAuthorizationRequestList)
