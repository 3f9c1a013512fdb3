// patient-form-save: saves the full patient form.  "novedad" is the action
// ("7" create, "8" modify, "9" delete; any other character creates), "cod" the
// identification, and one form field per record field carries its value under
// the field's own name, all 118 of them.  The success answer comes through the
// error-answer page: "00", the action code and the endpoint's identifier.
#include "frame/endpoint.h"
#include "frame/form.h"
#include "frame/maintain.h"
#include "records/archivo-pacientes.h"

namespace {
using namespace ips;
namespace P = rec::pacientes;

// The fields the form sends as numbers, and how many characters of each are
// taken; every other field takes the characters as they come.
struct NumberField {
  const Field* field;
  uint16_t taken;
};
const NumberField kNumbers[] = {
    {&P::TIPO_AFIL, 1},     {&P::ESTRATO, 1},        {&P::OCUP, 3},          {&P::PARENT, 2},
    {&P::NOV, 1},           {&P::NIT_FACT, 10},      {&P::MED_FAMI, 10},     {&P::PATOL_CRONIC, 3},
    {&P::PERI_ESTUD, 1},    {&P::PERI_ECO, 1},       {&P::CABEZA_FAM, 1},    {&P::OCUP_V8, 4},
    {&P::NOM_COMUNIDAD, 3}, {&P::NOM_RESGUARDO, 3},  {&P::REGIS_WEB, 1},     {&P::CIUDAD_ASEG, 5},
    {&P::FINALIDAD_PYP, 2}, {&P::NRO_FACT_PAGARE, 6}, {&P::VALOR_PARAGE, 11}, {&P::ID_ACOMP, 15},
    {&P::NUMERO_NOTA_PAC2, 6},
};

// The form: every field of the record in record order, `cod` first and
// `hora_corr` last, each fetched under its own name.
FieldMap form() {
  FieldMap m;
  for (const Field& f : P::all()) {
    MapEntry e = copy(f);
    for (const NumberField& n : kNumbers)
      if (n.field->offset == f.offset) e = number(f, n.taken);
    m.push_back(e);
  }
  return m;
}
const FieldMap kForm = form();

void work(Request& req) {
  std::string action = req.field("novedad", 1);
  File patients(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  patients.open_io();
  std::string key = req.field(P::COD.name, P::COD.width);
  SaveResult r = save_by_code(patients, action, key, [&](Record& rec) {
    fill_from_form(rec, req, kForm);
    // The form sends the note's line breaks as "&".
    std::string note = rec.str(P::OBSERV_NOTA_PAC2);
    replace_all(note, '&', '\r');
    rec.put(P::OBSERV_NOTA_PAC2, note);
  });
  patients.close();
  if (r == SaveResult::Exists) req.fail("KQ-2", "00", req.identifier());
  if (r == SaveResult::Missing) req.fail("KQ-2", "01", req.identifier());

  req.set_cnv("statuscode", "00");
  req.set_cnv("datosrecibidos", action);
  req.set_cnv("programa-id", req.identifier());
  req.send("..\\PAGINAS\\RECIBIDOSPLANO.ASPX");
}

const Endpoint kPatientFormSave{"patient-form-save", {kSessionKey, kCompanyDir, kPathPiece},
                                frames::kNewestCheckedCompany,
                                work,
                                {&rec::ARCHIVO_PACIENTES},
                                {answers::record_on(frame_pages::kErrorPage)},
                                "Saves the full patient form: create, modify or delete"};
}  // namespace

IPS_MODULE(kPatientFormSave)
