// patient-csv-update: three corrections of the patient master, chosen by the
// request's mode:
//   "1"  the insurer (EPS) code of every patient listed in the flat file
//        "ACTUALIZARPACI.csv" (identification, entity code);
//   "2"  the birth date of the one patient the request names;
//   "3"  the identification document type of every patient listed in the
//        flat file "EDADES.csv", from the patient's age today (KQ-EDAD).
// Modes "1" and "3" answer one status element per line of the file; a line
// that cannot be read is answered with its number and why, and changes
// nothing.  The patients are committed a thousand at a time as they are
// rewritten, so that a failure (a patient another request holds) leaves the
// lines of the steps before it done; the file run again sets the same
// values.  Mode "2" answers "PROCESO TERMINADO".
//
// It answers as "ARRE"; its file error answers carry "cash-receipt-posting".
#include <string>

#include "frame/csv.h"
#include "vocabulary/dates.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/step_commits.h"
#include "records/archivo-pacientes.h"
#include "routines/patient/kq-edad-age-between-dates.h"

namespace {
using namespace ips;
namespace pac = rec::pacientes;

constexpr const char* kFileDetail = "cash-receipt-posting";
constexpr size_t kLineWidth = 30;

// The update files' lines: 30 characters, read through an area one wider so
// that a longer line shows.
const Layout kPlanoCar{"PLANO-CAR", Organization::LineSequential, kLineWidth + 1, {}, {}, ""};

// One result element: the status text (the message and the identification,
// 50 characters).
JsonElement element(std::string_view status) {
  JsonElement e;
  e.pair("ESTADO", status, 50);
  return e;
}

// The type the age gives: 18 years and more "CC " (a national, whose country
// of origin is blank) or "CE "; 7 to 17 years "TI "; under 7 years "RC ";
// ages in months or days "CN ".  A birth date after today (blank unit)
// gives none.
std::string type_for_age(const routines::KqEdadBlock& age, std::string_view country) {
  int n = age.count();
  switch (age.unit()) {
    case 'A':
      if (n >= 18) return is_blank(country) ? "CC " : "CE ";
      if (n >= 7) return "TI ";
      return "RC ";
    case 'M':
    case 'D': return "CN ";
  }
  return {};
}

// Why a line is refused ("" when it is sound), with its fields.
std::string take_line(const csv::LineReader& reader, char mode, std::string* id, std::string* eps) {
  std::string at = "LINEA " + std::to_string(reader.number()) + ": ";
  switch (reader.fault()) {
    case csv::Fault::TooLong: return at + "MAS DE 30 CARACTERES";
    case csv::Fault::NotText: return at + "CARACTERES QUE NO SON TEXTO";
    case csv::Fault::None: break;
  }
  csv::Fields f(upper_ascii(reader.line()), 2);
  if (f.raw(1).size() > 15) return at + "IDENTIFICACION DE MAS DE 15";
  *id = f.text(1, 15);
  if (mode == '1') {
    if (f.present() < 2) return at + "FALTA EL CODIGO DE ENTIDAD";
    if (f.raw(2).size() > 6) return at + "ENTIDAD DE MAS DE 6 CARACTERES";
    *eps = f.text(2, 6);
  }
  return {};
}

void update_from_file(Request& req, char mode) {
  std::string name = Request::flat_file_folder();
  if (!name.empty() && name.back() != '\\') name += '\\';
  name += mode == '1' ? "ACTUALIZARPACI.csv" : "EDADES.csv";
  File plano(req, kPlanoCar, NameField(std::max<size_t>(100, name.size()), name));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  plano.error_detail = pacientes.error_detail = kFileDetail;
  plano.open_input();
  pacientes.open_io();
  JsonList list(req, "PACIENTES");

  routines::KqEdadBlock edad;
  StepCommits steps(req);
  csv::LineReader reader(plano, kLineWidth);
  Record& r = pacientes.rec;
  while (reader.next()) {
    std::string id, eps;
    std::string status = take_line(reader, mode, &id, &eps);
    if (status.empty()) {
      r.clear();
      r.put(pac::COD, id);
      if (!pacientes.read()) {
        status = "PACIENTE NO EXISTE" + id;
      } else {
        if (mode == '1') {
          r.put(pac::EPS, eps);
        } else {
          edad.set_dates(r.get(pac::NACIM), dates::now14().substr(0, 8));
          routines::KQ_EDAD(edad);
          std::string type = type_for_age(edad, r.get(pac::PAIS_ORIG));
          if (!type.empty()) r.put(pac::TIPO_ID, type);
        }
        pacientes.rewrite_must();
        steps.done();
        status = "PACIENTE ACTUALIZADO" + r.str(pac::COD);
      }
    }
    list.add(element(status));
  }
  list.close(element(""));
  plano.close();
  pacientes.close();
  req.end_list();
}

// Mode "2": the birth date of one patient, digits only (the last eight are
// kept; a missing item is zero).
void update_birth_date(Request& req) {
  std::string_view given = trim(req.item("nacimiento"));
  if (!all_digits(given)) req.fail("Vali", "FECHA DE NACIMIENTO NO NUMERICA", req.identifier());
  std::string date = zero_padded(given, 8);

  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.error_detail = kFileDetail;
  pacientes.open_io();
  pacientes.rec.clear();
  pacientes.rec.put(pac::COD, req.item("paciente"));
  if (!pacientes.read()) req.fail_kq1("01");
  pacientes.rec.put(pac::NACIM, date);
  pacientes.rewrite_must();
  req.line("\"PROCESO TERMINADO\"");
  pacientes.close();
  req.end_list();
}

void work(Request& req) {
  char mode = req.item("modo")[0];
  if (mode == '1' || mode == '3') return update_from_file(req, mode);
  if (mode == '2') return update_birth_date(req);
  req.end_list();
}

const Endpoint kArre{"ARRE",
                     {kSessionKey, kCompanyDir, kPathPiece, {"modo", 1}, {"paciente", 15}, {"nacimiento", 64}},
                     frames::current({.company_record = true,
                                      .description_names = true,
                                      .frame_detail = kFileDetail,
                                      .company_detail = kFileDetail}),
                     work,
                     {&kPlanoCar, &rec::ARCHIVO_PACIENTES},
                     {answers::kList, answers::page(frame_pages::kListPage)},
                     "Updates patients from \"ACTUALIZARPACI.csv\" or \"EDADES.csv\""};
}  // namespace

IPS_MODULE(kArre)
