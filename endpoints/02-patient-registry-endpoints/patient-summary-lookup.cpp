// patient-summary-lookup: a short summary of one patient with the name of the
// patient's neighbourhood, as one 330-character record of 21 fields, each
// followed by "|".  A patient not on file is answered "01" and blanks.
//
// The older build deployed as patient-summary-lookup-legacy (IPS_LEGACY)
// takes 100 characters of "datosh" with an 8-character company directory,
// builds 70-character names, reads the 6103-byte record under the company
// root, reads no neighbourhood and answers 141 characters: the status, the
// identification, the community and reservation codes, the e-mail and the
// creation and change stamps as one piece.
#include "vocabulary/dates.h"
#include "frame/endpoint.h"

#include "records/archivo-barrios.h"
#include "records/archivo-pacientes-6103.h"
#include "records/archivo-pacientes.h"
#include "endpoints/02-patient-registry-endpoints/patient-build.h"

namespace {
using namespace ips;

using namespace ips::patient_build;

void work(Request& req) {
  File patients(req, kPatients, patient_file(req, 70));
#ifndef IPS_LEGACY
  File hoods(req, rec::ARCHIVO_BARRIOS, req.data_name(rec::ARCHIVO_BARRIOS.default_name));
#endif
  patients.open_input();
#ifndef IPS_LEGACY
  hoods.open_input();
#endif
  patients.rec.initialize();
  patients.rec.put(P::COD, req.item("id"));
  bool found = patients.read();
  const Record& p = patients.rec;

  // Every field of the answer comes from the record read, or is blank.
  auto raw = [&](const Field& f) { return found ? std::string(p.get(f)) : std::string(f.width, ' '); };
  auto digit = [&](const Field& f) { return found ? unsigned_image(p.get(f)) : std::string(f.width, ' '); };

#ifdef IPS_LEGACY
  std::string answer = join({found ? "00" : "01", raw(P::COD), digit(P::NOM_COMUNIDAD), digit(P::NOM_RESGUARDO),
                             raw(P::E_MAIL), raw(P::AUDITORIA)}) + "|";
#else
  std::string hood(rec::barrios::NOMBRE.width, ' ');
  if (found) {
    hoods.rec.clear();
    if (hoods.read_by_key(p.get(P::COD_BARRIO))) hood = hoods.rec.str(rec::barrios::NOMBRE);
  }
  std::string fecha_corr = found ? dates::zero_if_no_month(p.get(P::FECHA_CORR)) : std::string(P::FECHA_CORR.width, ' ');
  std::string answer =
      join({found ? "00" : "01", raw(P::NOMBRE).substr(0, 45), digit(P::NOM_COMUNIDAD), digit(P::NOM_RESGUARDO),
            raw(P::E_MAIL), raw(P::OPER_CREA), raw(P::FECHA_CREA), raw(P::HORA_CREA), raw(P::OPER_CORR), fecha_corr,
            raw(P::HORA_CORR), raw(P::TIPO_ID_ACOMP), digit(P::ID_ACOMP), raw(P::_1ER_NOMAC), raw(P::_2DO_NOMAC),
            raw(P::_1ER_APELA), raw(P::_2DO_APELA), raw(P::TEL_ACOM), raw(P::COD_BARRIO), hood,
            raw(P::BLOQUEO_HC)}) +
      "|";
  hoods.close();
#endif
  patients.close();
  req.answer(answer);
}

const Endpoint kPatientSummaryLookup{
    "patient-summary-lookup", {kSessionKey, kCompanyDir, kPathPiece, {"id", 15}},
    frames::current({.session_equal = true, .missing = missing::vali(), .all_slashes = true, .company_record = true}),
    work,
    {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_BARRIOS},
    {answers::kRecord},
    "Answers a short summary of one patient's master record"};
const Endpoint kPatientSummaryLookupLegacy{
    "patient-summary-lookup-legacy", {kSessionKey, {"company-dir", 8}, {"path-piece", 2}, {"id", 15}},
    frames::of_2020({.buffer = 100, .session_equal = true, .missing = missing::va(), .company_record = true}), work,
    {&rec::ARCHIVO_PACIENTES_6103},
    {answers::kRecord},
    "Answers a short summary of one patient's master record (older 6,103-byte record)"};
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kPatientSummaryLookupLegacy)
#else
IPS_MODULE(kPatientSummaryLookup)
#endif
