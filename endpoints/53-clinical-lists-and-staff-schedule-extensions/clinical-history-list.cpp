// clinical-history-list: the patients who came back.  A first pass gathers
// the clinical-history folios (HISTORIA-CLINICA) from the start date on, in
// date order, that pass the unit and insurer filters, into a work file of one
// record per patient with up to twenty episode slots (a 21st folio of a
// patient is dropped); the scan ends at the first folio past the end date
// that passed the filters.  The second pass lists, in patient order, every
// patient of two or more folios of whom some pair of consecutive folios lies
// strictly between the minimum and maximum days apart (KQ-DIAS from the
// earlier discharge to the later admission) and, unless the diagnosis switch
// is "N", shares a diagnosis.  A listed patient shows every slot that carries
// an account key, with the diagnosis and professional names and the
// discharge date minus the admission date as eight-digit numbers (three
// digits).  No folio from the start date on, or no patient listed, is
// answered "KQ-1" / "08".
//
// "UNSERV" carries the unit filter of the request (blank for "**"); a patient
// not on file is shown with blank names and looks its entity up by a blank
// code.  The work file is the request's own and is removed at its end.  Every
// line goes through the answer-line conversion (KQ-LETTER); stored values
// pass the JSON value rule.
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/list.h"
#include "frame/work_names.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/historia-clinica.h"
#include "records/temporal-hosp.h"
#include "routines/patient/kq-dias-day-count.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace hc = rec::historia_clinica;
namespace th = rec::temporal_hosp;
namespace p = rec::pacientes;

void convert(std::string& line) { routines::convert_answer_line_in_place(line); }
constexpr ListForm kForm{.convert = convert};

struct Filters {
  std::string start, end, unit, same_diagnosis;
  long long insurer = 0, minimum = 0, maximum = 0;
  bool every_unit = false, every_insurer = false;
};

Filters filters_of(const Request& req) {
  Filters f;
  f.start = req.item("start-date");
  f.end = req.item("end-date");
  f.insurer = req.item_number("insurer");
  f.every_insurer = f.insurer == 99;
  f.unit = req.item("unit");
  f.every_unit = f.unit == "**";
  f.minimum = req.item_number("minimum-days");
  f.maximum = req.item_number("maximum-days");
  f.same_diagnosis = req.item("diagnosis-switch");
  return f;
}

bool passes(const Record& folio, const Filters& f) {
  if (!f.every_unit && folio.get(hc::UNIT_CODE_35) != f.unit && folio.get(hc::SERVICE_UNIT) != f.unit) return false;
  return f.every_insurer || folio.whole(hc::INSURER) == f.insurer;
}

void fill_slot(Record& patient, int n, const Record& folio, std::string_view discharge) {
  patient.put(th::cuenta(n), folio.get(hc::ACCOUNT));
  patient.put(th::diag1(n), folio.get(hc::diagnosis(1)));
  patient.put(th::diag2(n), folio.get(hc::diagnosis(2)));
  patient.put(th::ingreso(n), folio.get(hc::ALTERNA_2));
  patient.put(th::retiro(n), discharge);
  patient.put(th::medico(n), folio.get(hc::ALTERNA_3));
}

bool free_slot(const Record& patient, int n) { return read_unsigned(patient.get(th::ingreso_mes(n)).data(), 2, 0).is_zero(); }

// First pass: the selected folios, one work record per patient.
void gather(Request& req, const Filters& f, File& temporal) {
  File historia(req, rec::HISTORIA_CLINICA, req.data_name(rec::HISTORIA_CLINICA.default_name));
  historia.open_input();
  historia.rec.clear();
  historia.rec.put(hc::ALTERNA_2, f.start);
  if (!historia.start(2, Relation::GreaterEqual)) req.fail_kq1("08");
  Record& folio = historia.rec;
  Record& patient = temporal.rec;
  while (historia.next()) {
    if (!passes(folio, f)) continue;
    if (folio.get(hc::ALTERNA_2) > std::string_view(f.end)) break;
    std::string discharge(folio.get(hc::DATE_4329));
    if (read_unsigned(discharge.data() + 4, 2, 0).is_zero()) discharge = folio.get(hc::ALTERNA_2);
    const std::string_view indicator = folio.get(hc::LEVEL_CODE);
    patient.clear();
    if (!temporal.read_by_key(folio.get(hc::ID_PACIENTE))) {
      patient.initialize();
      patient.put(th::ID_PACIENTE, folio.get(hc::ID_PACIENTE));
      fill_slot(patient, 1, folio, discharge);
      patient.put(th::INDICADOR, indicator);
      temporal.write_must();
      continue;
    }
    for (int n = 1; n <= th::kSlots; ++n) {
      if (!free_slot(patient, n)) continue;
      fill_slot(patient, n, folio, discharge);
      if (indicator == "2") patient.put(th::INDICADOR, "2");
      break;
    }
    temporal.rewrite_must();
  }
  historia.close();
}

bool shares_diagnosis(const Record& r, int k) {
  for (const Field& a : {th::diag1(k - 1), th::diag2(k - 1)})
    for (const Field& b : {th::diag1(k), th::diag2(k)})
      if (r.get(a) == r.get(b)) return true;
  return false;
}

// The pair test: every pair of consecutive slots is tested, each interval kept in the record.
bool qualifies(Record& patient, const Filters& f) {
  bool qualified = false;
  for (int k = 2; k <= th::kSlots; ++k) {
    if (patient.get(th::ingreso(k))[0] == ' ') continue;
    routines::KqDiasBlock days(patient.get(th::retiro(k - 1)), patient.get(th::ingreso(k)));
    routines::KQ_DIAS(days);
    patient.put(th::intervalo(k), days.result());
    const long long interval = days.value();
    if (interval <= f.minimum || interval >= f.maximum) {
      patient.set(th::intervalo(k), 0);
      continue;
    }
    if (f.same_diagnosis == "N" || shares_diagnosis(patient, k)) qualified = true;
  }
  return qualified;
}

// A name field by itself through KQ-LETTER.
std::string letters(std::string_view field) {
  routines::KqLetterBlock block(field);
  routines::KQ_LETTER(block);
  return block.str().substr(0, field.size());
}

std::string patient_line(std::string_view id, std::string_view apel1, std::string_view apel2, std::string_view nom,
                         std::string_view unit, std::string_view entity) {
  JsonElement e;
  e.pair("ID", id, 15)
      .pair("1APEL", apel1, 15)
      .pair("2APEL", apel2, 15)
      .pair("NOM", nom, 20)
      .pair("UNSERV", unit, 2)
      .pair("EPS", "   " + fit(entity, 50), 53);
  return e.pairs() + ",\"TABLA\":[";
}

JsonElement episode(std::string_view account, std::string_view admission, std::string_view discharge,
                    std::string_view diagnosis, std::string_view description, std::string_view professional,
                    std::string_view name, std::string_view difference) {
  JsonElement e;
  e.pair("FACT", account, 7)
      .pair("FECHA_ING", admission, 8)
      .pair("FECHA_RET", discharge, 8)
      .pair("COD_DIAG", " " + fit(diagnosis, 4), 5)
      .pair("DESC_DIAG", description, 40)
      .pair("COD_MED", professional, 10)
      .pair("MEDICO", name, 30)
      .pair("DIFERENCIA", difference, 3);
  return e;
}

struct Names {
  File pacientes, profesionales, enfermedad;
  Names(Request& req)
      : pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name()),
        profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name)),
        enfermedad(req, rec::ARCHIVO_ENFERMEDAD, req.data_name(rec::ARCHIVO_ENFERMEDAD.default_name)) {}

  std::string description(std::string_view code) {
    enfermedad.rec.clear();
    std::string d = enfermedad.read_by_key("2" + std::string(code)) ? enfermedad.rec.str(rec::enfermedad::NOMBRE)
                                                                     : fit(code, 78);
    for (char& c : d)
      if (c == ',' || c == ';') c = ' ';
    return d;
  }
  std::string professional(std::string_view code) {
    profesionales.rec.clear();
    return profesionales.read_by_key(code) ? profesionales.rec.str(rec::profesionales::DESCRIP) : fit(code, 50);
  }
};

void list_patient(JsonList& list, const Record& patient, const Filters& f, Names& names, File& entidades) {
  Record& pa = names.pacientes.rec;
  pa.clear();
  if (!names.pacientes.read_by_key(patient.get(th::ID_PACIENTE))) pa.clear();
  entidades.rec.clear();
  const std::string entity = entidades.read_by_key(pa.get(p::EPS)) ? entidades.rec.str(rec::entidades::NOMBRE)
                                                                   : std::string("NO EXISTE ENTIDAD");
  list.send(patient_line(patient.get(th::ID_PACIENTE), letters(pa.get(p::_1ER_APEL)), letters(pa.get(p::_2DO_APEL)),
                         letters(pa.get(at(p::_1ER_NOM.offset, 24))), f.every_unit ? "" : f.unit, entity));
  for (int m = 1; m <= th::kSlots; ++m) {
    if (is_blank(patient.get(th::cuenta(m)))) continue;
    const long long difference = patient.whole(th::retiro(m)) - patient.whole(th::ingreso(m));
    const std::string_view code = patient.get(th::diag1(m));
    list.send(episode(patient.get(th::cuenta(m)), patient.get(th::ingreso(m)), patient.get(th::retiro(m)), code,
                      names.description(code), patient.get(th::medico(m)),
                      names.professional(patient.get(th::medico(m))), digits(difference < 0 ? -difference : difference, 3))
                  .text(','));
  }
  list.send(episode("", "", "", "", "", "", "", "").text(' '));
  list.send("]},");
}

void work(Request& req) {
  const Filters f = filters_of(req);
  File temporal(req, rec::TEMPORAL_HOSP,
                private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", req.item("operator"), req.now14(),
                                             ".TMP"));
  temporal.remove_at_end = true;
  temporal.open_output();
  temporal.close();
  temporal.open_io();
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  entidades.open_input();
  JsonList list = JsonList::opened_with(req, "{\"HISTORIAS\":[", kForm);

  gather(req, f, temporal);
  temporal.close();

  temporal.open_input();
  Names names(req);
  names.pacientes.open_input();
  names.profesionales.open_input();
  names.enfermedad.open_input();
  bool answered = false;
  while (temporal.next()) {
    Record& patient = temporal.rec;
    if (free_slot(patient, 2)) continue;
    if (!qualifies(patient, f)) continue;
    list_patient(list, patient, f, names, entidades);
    answered = true;
  }
  list.close_line(patient_line("", "", "", "", "", ""), "]}]}");
  temporal.close();
  names.pacientes.close();
  names.profesionales.close();
  names.enfermedad.close();
  entidades.close();
  if (!answered) req.fail_kq1("08");
  req.end_list();
}

const Endpoint kClinicalHistoryList{"clinical-history-list",
                                    {kSessionKey, kCompanyDir, kPathPiece, {"start-date", 8}, {"end-date", 8},
                                     {"insurer", 10, true}, {"unit", 2}, {"minimum-days", 2, true},
                                     {"maximum-days", 2, true}, {"diagnosis-switch", 1}, {"operator", 4}},
                                    frames::kSessionEqualCompanyUnmadeKq2,
                                    work,
                                    {&rec::TEMPORAL_HOSP, &rec::ARCHIVO_ENTIDADES, &rec::HISTORIA_CLINICA,
                                     &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_ENFERMEDAD},
                                    {answers::kList},
                                    "Lists the patients readmitted within a window of days after an earlier discharge"};
}  // namespace

IPS_MODULE(kClinicalHistoryList)
