// patient-occupation-lookup: a patient of the company's master
// (ARCHIVO-PACIENTES, "\CONTROL\KQ-PACIE.DAT") with the name of the
// patient's occupation (ARCHIVO-OCUPACIONES, keyed "0" and the patient's
// code, its last digit made a digit), as one record of 49 "|" fields
// answered "00" through the error page's template.  A patient not on file is
// "KQ-1" "NO EXISTE PACIENTE"; an occupation not on file answers the code.
// Zero bytes go out as blanks.
#include "endpoints/39-billing-code-lookups/code-read.h"
#include "frame/maintain.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-pacientes.h"

namespace {
using namespace ips;
using namespace ips::codes;
namespace p = rec::pacientes;

void work(Request& req) {
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.company_name(rec::ARCHIVO_PACIENTES.default_name));
  File ocupaciones(req, rec::ARCHIVO_OCUPACIONES, req.data_name(rec::ARCHIVO_OCUPACIONES.default_name));
  pacientes.open_input();
  ocupaciones.open_input();
  pacientes.rec.initialize();
  if (!pacientes.read_by_key(req.item("patient"))) {
    pacientes.close();
    ocupaciones.close();
    req.fail("KQ-1", "NO EXISTE PACIENTE", req.identifier());
  }
  const Record& r = pacientes.rec;
  std::string_view note = r.get(p::OBSERV_NOTA_PAC2);

  BarRecord a(r.get(p::EPS));
  a.add(r.get(p::NOMBRE)).add(r.get(p::NACIM)).add(r.get(p::TIPO)).add(r.get(p::CONTRATO)).add(r.get(p::TUTELA));
  a.add(r.get(p::ALT_COS)).add(r.get(p::PROG_ESP)).add(r.get(p::CRONICO)).add(r.get(p::MULTICONSUL));
  a.add(r.get(p::SEXO)).add(r.get(p::CLASIF)).add(r.get(p::CIUDAD));
  a.add(std::string(1, as_digit(r.get(p::TIPO_AFIL)[0]))).add(r.get(p::DERECHO)).add(r.get(p::FECHA_VENCE));
  for (const Field& f : {p::REST_APLI, p::REST_DROG, p::REST_CIRU, p::REST_LABO, p::REST_IMAG, p::REST_ESTA,
                         p::REST_CONS, p::REST_TERF, p::REST_TERO, p::REST_ODON, p::REST_PYP})
    a.add(r.get(f));
  a.add(r.get(p::NIT_FACT)).add("", 3).add(std::string(1, as_digit(r.get(p::ESTRATO)[0])));
  a.add(r.get(p::FECHA_NOTA_PAC2)).add(note.substr(0, 40)).add(note.substr(40, 20)).add(note.substr(60, 20));
  for (size_t from = 80; from < 400; from += 80) a.add(note.substr(from, 80));
  a.add(r.get(p::OPER_OBSE_NOTA_PAC2)).add(r.get(p::FACTURA_NOTA_PAC2)).add(r.get(p::DIRECC));
  a.add(r.get(p::TELEFONO), 12).add(r.get(p::EST_CIV)).add(r.get(p::CEL), 12).add(r.get(p::E_MAIL));
  a.add(r.get(p::OCUP)).add(r.get(p::ZONA)).add(r.get(p::APELLIDOS_ACOMP));

  std::string_view ocup = r.get(p::OCUP);
  ocupaciones.rec.initialize();
  bool named = ocupaciones.read_by_key("0" + std::string(ocup.substr(0, 2)) + as_digit(ocup[2]));
  a.add(named ? std::string(ocupaciones.rec.get(rec::ocupaciones::NOMBRE)) : fit(ocup, 120));

  std::string answer = a.str();
  replace_all(answer, '\0', ' ');
  pacientes.close();
  ocupaciones.close();
  answer_done_page(req, answer);
}

const Endpoint kPatientOccupationLookup{
    "patient-occupation-lookup",
    {kSessionKey, kCompanyDir, {"third", 9}, {"patient", 15}},
    frames::current({.create = ConfigCreate::WriteOnOutput,
                     .missing = {"KQ-1", "", missing::kUsers, missing::kUsers},
                     .all_slashes = true}),
    work,
    {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_OCUPACIONES},
    {answers::record_on(frame_pages::kErrorPage)},
    "Answers a patient's occupation for the older billing screens"};
}  // namespace

IPS_MODULE(kPatientOccupationLookup)
