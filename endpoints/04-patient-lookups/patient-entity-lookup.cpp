// patient-entity-lookup: the name and insurer code of one patient of the
// second patient base (the company folder named by the setting
// "second-patient-base", "BASE09"), whatever company the request names, as
// one JSON line.  The entity, occupation and city files are opened and closed
// only: a missing one fails the request.
#include "frame/endpoint.h"
#include "endpoints/04-patient-lookups/patient-row.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-usunet.h"

namespace {
using namespace ips;
using namespace ips::patient_lookups;
namespace pa = rec::pacientes;

constexpr Item kPatient{"patient", 15};

// "\\", the server-and-share item with every "/" as "\", "\", the second
// base's folder and "\CONTROL\KQ-PACIE.DAT".
NameField second_base(Request& req) {
  NameField n = req.server_name();
  n.append("\\");
  n.append_item(Request::setting("second-patient-base", "BASE09"));
  n.append(rec::ARCHIVO_PACIENTES.default_name);
  return n;
}

void work(Request& req) {
  File pacientes(req, rec::ARCHIVO_PACIENTES, second_base(req));
  File ocupaciones(req, rec::ARCHIVO_OCUPACIONES, req.data_name(rec::ARCHIVO_OCUPACIONES.default_name));
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  File ciudad(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name));
  pacientes.open_input();
  ocupaciones.open_input();
  entidades.open_input();
  ciudad.open_input();

  if (!pacientes.read_by_key(req.item(kPatient.name))) req.fail_kq1("01");

  // One line in 1000 characters: the list of one element, values as stored.
  JsonElement e(Values::AsStored);
  e.pair("PACIENTE", pacientes.rec, pa::NOMBRE).pair("EPS", pacientes.rec, pa::EPS);
  req.line(fit("{\"BASE09\":[" + e.closed() + "]}", 1000));

  pacientes.close();
  ocupaciones.close();
  entidades.close();
  ciudad.close();
  req.end_list();
}

const Endpoint kPatientEntityLookup{"patient-entity-lookup", {kSessionKey, kCompanyDir, kPathPiece, kPatient},
                                    frames::current({.create = ConfigCreate::WriteOnOutput,
                                                     .missing = missing::vali(missing::kUser, missing::kUsers),
                                                     .company_record = true}),
                                    work,
                                    {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_OCUPACIONES, &rec::ARCHIVO_ENTIDADES,
                                     &rec::ARCHIVO_CIUDAD},
                                    {answers::kList},
                                    "Looks up one patient by identification: name and insurer"};
}  // namespace

IPS_MODULE(kPatientEntityLookup)
