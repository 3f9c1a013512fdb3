// furips-patient-check: which patient a traffic-accident claim or an invoice
// belongs to, and the copy of a claim to a new claim key.  The fourth item
// chooses: "2" the invoice query, "3" the claim copy, any other value the
// claim query.  The queries answer the patient's identification, the
// accident's date and time (blank for an invoice) and the patient's name,
// "PACIENTE NO EXISTE" when the patient master has no record of it.
#include <string>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-furips.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "vocabulary/fixed.h"

namespace {
using namespace ips;
namespace fu = rec::furips;

// The answer object of a query: the patient's name read by the
// identification, the date and time as given.
void answer_patient(Request& req, std::string_view id, std::string_view date, std::string_view time) {
  File patients(req, rec::ARCHIVO_PACIENTES, req.company_name(rec::ARCHIVO_PACIENTES.default_name));
  patients.open_input();
  std::string name = fit("PACIENTE NO EXISTE", 54);
  if (patients.read_by_key(id)) name = patients.rec.str(rec::pacientes::NOMBRE);
  patients.close();
  JsonElement el;
  el.pair("IDPACFUR", id, 15)
      .pair("FECHAOCURFUR", date, 8)
      .pair("HORAOCURFUR", time, 4)
      .pair("DESCRIPPACI", name, 54);
  req.line(el.closed());
}

void claim_query(Request& req) {
  File claims(req, rec::ARCHIVO_FURIPS, req.company_name(rec::ARCHIVO_FURIPS.default_name));
  claims.open_input();
  if (!claims.read_by_key(req.item("key"))) {
    claims.close();
    req.fail_kq1("01");
  }
  const Record& c = claims.rec;
  req.line("{\"CONSULTA\":[");
  answer_patient(req, c.get(fu::ID_PAC_FUR), c.get(fu::FECHA_OCUR_FUR), c.get(fu::HORA_OCUR_FUR));
  req.line("]}");
  claims.close();
}

void invoice_query(Request& req) {
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  headers.open_input();
  if (!headers.read_by_key(req.item("key"))) {
    headers.close();
    req.fail_kq1("01");
  }
  req.line("{\"CONSULTA\":[");
  answer_patient(req, headers.rec.get(rec::numeracion::IDPAC_NUM), "", "");
  req.line("]}");
  headers.close();
}

// The claim as read, under the new key, with the operator and today (year
// of the century, month, day and two blanks) as its creation stamp.  A new
// key already on file is the claim file's "22".
void claim_copy(Request& req) {
  File claims(req, rec::ARCHIVO_FURIPS, req.company_name(rec::ARCHIVO_FURIPS.default_name));
  claims.open_io();
  if (!claims.read_by_key(req.item("key"))) {
    claims.close();
    req.fail_kq1("01");
  }
  Record& c = claims.rec;
  c.put(fu::OPER_ELAB_FUR, req.item("operator"));
  c.put(fu::FECHA_ELAB_FUR, req.date().substr(2, 6) + "  ");
  c.put(fu::LLAVE_FUR, req.item("new-key"));
  claims.write_must();
  req.line("{\"CONSULTA\":[");
  req.line("{\"EXITOSO\":\"00\"}");
  req.line("]}");
  claims.close();
}

void work(Request& req) {
  const std::string_view option = req.item("option");
  if (option == "2")
    invoice_query(req);
  else if (option == "3")
    claim_copy(req);
  else
    claim_query(req);
  req.end_list();
}

const Endpoint kFuripsPatientCheck{
    "furips-patient-check",
    {kSessionKey, kCompanyDir, kPathPiece, {"option", 1}, {"key", 7}, {"new-key", 7}, {"operator", 4}},
    frames::current({.all_slashes = true, .description_names = true}),
    work,
    {&rec::ARCHIVO_FURIPS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_PACIENTES},
    {answers::kList},
    "Checks the patient of a claim or invoice, or copies a claim to a new key"};
}  // namespace

IPS_MODULE(kFuripsPatientCheck)
