// patient-csv-import: takes over into the patient master the patients named
// in the day's invoice-detail CSV of the outside invoicing system.
// A patient not on file is created with the line's identification, names,
// birth date, sex and city; one on file gets the line's four names.  For the
// lines of class "FVC" the patient's identification and name also go into
// the invoice header the line names.  Answers the JSON list "SALUD-PLANO":
// per line the patient's name and identification as now stored, or, for a
// line that cannot be read, its number and why; such a line changes nothing.
//
// The lines are committed a thousand at a time, each line's patient with
// its header, so that a failure (a patient or header another request holds)
// leaves the lines of the steps before it stored; the file posted again
// stores each line once more as it stands, which changes nothing of a line
// already stored.
//
// A flat-file import: the request carries no session key.  It answers as
// "bill-detail-import", the invoice-detail import it belongs with.  The
// module also holds the routine PLAN-PACESE, which no module calls.
#include <string>

#include "endpoints/03-patient-master-maintenance-and-import/patient-csv-import.h"
#include "frame/csv.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/same_work.h"
#include "frame/step_commits.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/invoice-detail-csv.h"
#include "routines/patient/plan-pacese-patient-import-line.h"

namespace {
using namespace ips;
namespace d = rec::detalle_fe;
namespace pac = rec::pacientes;
namespace num = rec::numeracion;

// Held, never called.
__attribute__((used)) void (*const kHeldRoutine)(Request&, routines::PlanPaceseBlock&) = routines::PLAN_PACESE;

// One line of the file, taken apart and checked.
struct Line {
  std::string clase, factura, tipo_id, nacimiento, nombre_1, nombre_2, apellido_1, apellido_2, sexo;
  std::string id;      // the patient key: 15 digits
  std::string ciudad;  // department 2 digits, municipality 3
};

// The identification: the field with every "V", "E" and "N" blanked, read as
// a decimal number (blanks around it, a "$" and a sign before it or the sign
// after it, one decimal point).  Its whole part, 1 to 15 digits and not zero,
// written with leading zeros, is the patient key.
bool identification(std::string_view field, std::string* key) {
  std::string s(field);
  for (char& c : s)
    if (c == 'V' || c == 'E' || c == 'N' || c == '"') c = ' ';
  std::string_view v = trim(s);
  bool sign = false, dollar = false;
  while (!v.empty() && (v.front() == '$' || v.front() == '+' || v.front() == '-')) {
    bool& seen = v.front() == '$' ? dollar : sign;
    if (seen) return false;
    seen = true;
    v.remove_prefix(1);
  }
  if (!sign && !v.empty() && (v.back() == '+' || v.back() == '-')) v.remove_suffix(1);
  size_t point = v.find('.');
  std::string_view whole = v.substr(0, point);
  std::string_view decimals = point == std::string_view::npos ? std::string_view() : v.substr(point + 1);
  if ((whole.empty() && decimals.empty()) || !all_digits(whole) || !all_digits(decimals)) return false;
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  if (whole.empty() || whole.size() > 15) return false;
  *key = zero_padded(whole, 15);
  return true;
}

// A birth date written YYYY-MM-DD (blanks around it allowed): digits at the
// places of the year, the month and the day; the separators are not tested.
bool birth_date(std::string_view field, std::string* yyyymmdd) {
  std::string_view v = trim(field);
  if (v.size() != 10) return false;
  std::string out = std::string(v.substr(0, 4)) + std::string(v.substr(5, 2)) + std::string(v.substr(8, 2));
  if (!all_digits(out)) return false;
  *yyyymmdd = out;
  return true;
}

// Takes the line apart; answers why it is refused ("" when it is sound).
std::string take_line(const csv::LineReader& reader, Line* l) {
  switch (reader.fault()) {
    case csv::Fault::TooLong: return "LINEA DE MAS DE 550 CARACTERES";
    case csv::Fault::NotText: return "LINEA CON CARACTERES QUE NO SON TEXTO";
    case csv::Fault::None: break;
  }
  const std::string line = upper_ascii(reader.line());
  csv::Fields f(line, d::kFields);
  if (f.present() < d::SEXO.position) return "LINEA CON MENOS DE 16 CAMPOS";

  // The values as the shared parse of the file keeps them; the checks below
  // look at the fields as written.
  const rec::DetailLine parsed = rec::detail_line_parse(line, d::kRepairWidths);
  l->clase = parsed.text(d::CLASE);
  l->tipo_id = parsed.text(d::TIPO_ID);
  l->nombre_1 = parsed.text(d::NOMBRE_1);
  l->nombre_2 = parsed.text(d::NOMBRE_2);
  l->apellido_1 = parsed.text(d::APELLIDO_1);
  l->apellido_2 = parsed.text(d::APELLIDO_2);
  l->sexo = parsed.text(d::SEXO);

  std::string id(f.raw(d::IDENTIFICACION.position));
  if (trim(id).size() > d::IDENTIFICACION.width || !identification(id, &l->id))
    return "IDENTIFICACION NO NUMERICA";

  std::string nacim(f.raw(d::NACIMIENTO.position));
  replace_all(nacim, '"', ' ');
  if (!birth_date(nacim, &l->nacimiento)) return "FECHA DE NACIMIENTO NO NUMERICA";

  long long dpto = 0, muni = 0;
  std::string dpto_text(f.raw(d::DEPARTAMENTO.position)), muni_text(f.raw(d::MUNICIPIO.position));
  replace_all(dpto_text, '"', ' ');
  replace_all(muni_text, '"', ' ');
  if (!csv::whole_number(dpto_text, d::DEPARTAMENTO.width, &dpto)) return "COD. DEPARTAMENTO NO NUMERICO";
  if (!csv::whole_number(muni_text, d::MUNICIPIO.width, &muni)) return "COD. MUNICIPIO NO NUMERICO";
  l->ciudad = digits(dpto, 2) + digits(muni, 3);

  if (l->clase == "FVC") {
    long long factura = 0;
    std::string text(f.raw(d::FACTURA.position));
    replace_all(text, '"', ' ');
    if (!csv::whole_number(text, d::FACTURA.width, &factura)) return "NUMERO DE FACTURA NO NUMERICO";
    l->factura = digits(factura, 6);
  }
  return {};
}

// One element of the list: the patient's name (54) and identification (15)
// as stored.
JsonElement element(std::string_view name, std::string_view id) {
  JsonElement e;
  e.pair("PACIENTE", name, 54).pair("ID_PACIENTE", id, 15);
  return e;
}

// A refused line: blank patient, the line's number and why.
JsonElement refused(long number, std::string_view why) {
  std::string n = std::to_string(number);
  JsonElement e = element("", "");
  e.pair("LINEA", n, n.size()).pair("ERROR", why, why.size());
  return e;
}

// The patient of the line: created when not on file, else given the line's
// four names.
void store_patient(File& pacientes, const Line& l) {
  Record& r = pacientes.rec;
  r.initialize();
  r.put(pac::COD, l.id);
  if (pacientes.read()) {
    r.put(pac::_1ER_APEL, l.apellido_1);
    r.put(pac::_2DO_APEL, l.apellido_2);
    r.put(pac::_1ER_NOM, l.nombre_1);
    r.put(pac::_2DO_NOM, l.nombre_2);
    pacientes.rewrite_must();
    return;
  }
  r.initialize();
  r.put(pac::COD, l.id);
  r.put(pac::TIPO_ID, l.tipo_id);
  r.put(pac::_1ER_APEL, l.apellido_1);
  r.put(pac::_2DO_APEL, l.apellido_2);
  r.put(pac::_1ER_NOM, l.nombre_1);
  r.put(pac::_2DO_NOM, l.nombre_2);
  r.put(pac::NACIM, l.nacimiento);
  r.put(pac::SEXO, l.sexo);
  r.put(pac::CIUDAD, l.ciudad);
  // A patient created meanwhile by another request: the duplicate-key answer.
  if (!pacientes.write()) pacientes.check(files::status::kDuplicate);
}

// The invoice header of an "FVC" line takes the patient's identification
// and name while its state is blank or "T".
void update_header(File& numeracion, const Line& l) {
  Record& h = numeracion.rec;
  h.clear();
  h.put(num::LLAVE, "A" + l.factura);
  if (!numeracion.read()) return;
  std::string marca = h.str(num::MARCA);
  if (marca != " " && marca != "T") return;
  std::string given = l.nombre_1.substr(0, 10);
  if (is_unwritten(given)) given = l.nombre_2.substr(0, 10);
  h.put(num::ID_PACIENTE, l.id);
  h.put(num::NOMBRE_PACIENTE, l.apellido_1 + l.apellido_2 + given);
  numeracion.rewrite_must();
}

// The import file: "DetalleFE", the date of patient_import::file_date and
// ".csv", in the folder "FACT-ESE\" of the flat-file folder.
NameField import_name(const Request& req) {
  std::string folder = Request::flat_file_folder();
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  std::string full = folder + d::kFolder + d::kPrefix + patient_import::file_date(req.date()) + ".csv";
  return NameField(std::max<size_t>(50, full.size()), full);
}

void work(Request& req) {
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File plano(req, rec::PLANO_DETALLE_FE, import_name(req));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  // One import of the file at a time: a second one waits for the first and
  // then finds its patients on file, as an import run again does.
  SameWork turn(plano);
  terceros.open_input();
  plano.open_input();
  pacientes.open_io();
  numeracion.open_io();

  JsonList list(req, "SALUD-PLANO");
  StepCommits steps(req);
  csv::LineReader reader(plano, d::kLineWidth);
  while (reader.next()) {
    Line l;
    std::string why = take_line(reader, &l);
    if (!why.empty()) {
      list.add(refused(reader.number(), why));
      continue;
    }
    store_patient(pacientes, l);
    JsonElement answer = element(pacientes.rec.get(pac::NOMBRE), pacientes.rec.get(pac::COD));
    if (l.clase == "FVC") update_header(numeracion, l);
    steps.done();
    list.add(answer);
  }
  list.close(element("", ""));

  plano.close();
  terceros.close();
  pacientes.close();
  numeracion.close();
  req.end_list();
}

const Endpoint kBillDetailImport{"bill-detail-import", {kCompanyDir, kPathPiece},
                                 frames::no_session_import({.create = ConfigCreate::WriteOnOutput,
                                                            .missing = missing::kq2(missing::kUser, missing::kUsers),
                                                            .company_record = true}),
                                 work,
                                 {&rec::ARCHIVO_TERCEROS, &rec::PLANO_DETALLE_FE, &rec::ARCHIVO_PACIENTES,
                                  &rec::ARCHIVO_NUMERACION},
                                 {answers::kList},
                                 "Imports patients and the invoice headers they name from the day's detail CSV"};
}  // namespace

IPS_MODULE(kBillDetailImport)
