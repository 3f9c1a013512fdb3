// patient-master-list: walks the whole patient master and lists, as the JSON
// list "PACIENTES", the patients whose identification type does not fit
// their age today (KQ-EDAD), among those whose record carries the operator
// and the date of its last correction.  Each listed patient is answered with
// the identification, the name and the birth date.  Reads only.
//
// It answers as "patient-search-list".
#include <string>

#include "vocabulary/dates.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-pacientes.h"
#include "routines/patient/kq-edad-age-between-dates.h"

namespace {
using namespace ips;
namespace pac = rec::pacientes;

// The eight rules: does any hold for this identification type, identification
// and age code?  Ages in years are strict: at exactly 18, 7 or 10 years the
// rules of those limits do not hold.
bool type_misfits_age(std::string_view type, std::string_view id, const routines::KqEdadBlock& age) {
  const bool years = age.in_years();
  const int n = age.count();
  const char unit = age.unit();
  const bool in_range = id > std::string_view("000000003000000") && id < std::string_view("000000009000000");
  if (!one_of(type, {"RC ", "MSI", "CE ", "CN "}) && in_range && (!years || n < 15)) return true;
  if (type == "TI " && ((years && n < 7) || unit == 'M' || unit == 'D')) return true;
  if (one_of(type, {"RC ", "TI ", "NUI", "MSI", "CN "}) && years && n > 18) return true;
  if (one_of(type, {"CC ", "ASI"}) && (!years || n < 18)) return true;
  if (type == "RC " && years && n > 10) return true;
  return false;
}

JsonElement element(std::string_view id, std::string_view name, std::string_view born) {
  JsonElement e;
  e.pair("COD", id, pac::COD.width).pair("NOMBRE", name, pac::NOMBRE.width).pair("NACIMIENTO", born, pac::NACIM.width);
  return e;
}

void work(Request& req) {
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.error_detail = "patient-search-list- PAC";
  pacientes.open_input();
  JsonList list(req, "PACIENTES", {.close_on_same_line = true});

  // One block for the whole walk: the routine's remembered value carries
  // from one patient to the next, as it does within one request.
  routines::KqEdadBlock edad;
  const Record& r = pacientes.rec;
  while (pacientes.next()) {
    std::string_view id = r.get(pac::COD), born = r.get(pac::NACIM);
    if (id == std::string(15, '0') || is_blank(id)) continue;
    if (born == "00000000" || is_blank(born)) continue;
    // The clock is read for every patient: a walk past midnight takes the
    // new day from then on.
    edad.set_dates(born, dates::now14().substr(0, 8));
    routines::KQ_EDAD(edad);
    if (!type_misfits_age(r.get(pac::TIPO_ID), id, edad)) continue;
    if (is_blank(r.get(pac::OPER_CORR))) continue;
    if (!(r.get(pac::FECHA_CORR) > std::string_view("0       "))) continue;
    list.add(element(id, r.get(pac::NOMBRE), born));
  }
  list.close(element("", "", "00000000"));
  pacientes.close();
  req.end_list();
}

// It answers as "patient-search-list".
const Endpoint kPatientMasterList{"patient-search-list", {kSessionKey, kCompanyDir, kPathPiece},
                                  frames::current({.create = ConfigCreate::AnswerOnly,
                                                   .missing = missing::kq2_identified(),
                                                   .company_record = true,
                                                   .company_detail = "patient-search-list- USU"}),
                                  work,
                                  {&rec::ARCHIVO_PACIENTES},
                                  {answers::kList},
                                  "Lists the patients whose identification type does not fit their age"};
}  // namespace

IPS_MODULE(kPatientMasterList)
