// The rules that the consultation and dental billing from clinical records share.

#include "routines/clinical-billing/clinical-billing-rules.h"

#include "frame/frame.h"
#include "frame/setting_lists.h"
#include "records/archivo-numeracion.h"
#include "records/historia-detallada.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-cups.h"
#include "records/archivo-profesionales.h"
#include "records/evolucion-detallada.h"
#include "records/archivo-usuarios.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"

namespace ips::clinical_billing {

namespace f = rec::factura_servicios;

namespace {
bool yes_no(std::string_view c) { return c == "S" || c == "N"; }
// A record's diagnosis type into a summary when it is "1", "2" or "3".
void put_diagnosis_type_of(std::string_view type, std::string& into) {
  // Another value leaves `into` alone, so the last valid type among the records taken stays.
  if (type == "1" || type == "2" || type == "3") into = std::string(type);
}
}  // namespace

// Called once for each taken folio. A mark that fails its test keeps what an earlier folio left,
// and the places of `indicators` must match the field order in put_indicators.
void take_folio_marks(const Record& hc, const Record& v, HistorySummary& s) {
  namespace h = rec::historia_clinica;
  const long long purpose = hc.whole(h::PURPOSE);
  const bool unit_08 = hc.get(h::SERVICE_UNIT) == "08";
  // The voucher's own purpose is tested here and again in put_purpose_when_unset, so one already
  // on the voucher is not replaced.
  if (digit_value(v.get(f::CL)[0]) == 7 && unit_08 && v.whole(f::FINALID_ESTAD) == 0 && purpose > 0)
    s.purpose = purpose;
  if (purpose == 3) s.indicators[6] = hc.get(h::CODE_142)[0];
  if (yes_no(hc.get(h::INDICATOR_1118))) s.indicators[0] = hc.get(h::INDICATOR_1118)[0];
  for (size_t i = 1; i <= 4; ++i) {
    const Field mark = h::indicator_1145(static_cast<int>(i));
    if (yes_no(hc.get(mark))) s.indicators[i] = hc.get(mark)[0];
  }
  if (unit_08) s.indicators[5] = hc.get(h::INDICATOR_3240)[0];
}

// Codes 3208, 3207 and 3236 follow the last folio taken, even when it has them zero or blank; the
// other values change only when a folio passes their test.
void take_folio_values(const Record& hc, HistorySummary& s) {
  namespace h = rec::historia_clinica;
  s.code_3208 = hc.whole(h::CODE_3208);
  put_diagnosis_type_of(hc.get(h::DIAGNOSIS_TYPE), s.diagnosis_type);
  s.code_3207 = hc.whole(h::CODE_3207);
  const long long weight = hc.whole(h::WEIGHT);
  // 70500 becomes (70500 + 500) / 1000 = 71, while 3200, or 5000 itself, is carried unchanged.
  if (weight > 0) s.weight = weight > 5000 ? (weight + 500) / 1000 : weight % 10000;
  if (hc.whole(h::MEASURE_A) > 0) s.measure_a = hc.whole(h::MEASURE_A);
  const long long level = hc.whole(h::LEVEL_CODE);
  if (level > s.level) s.level = level;
  // This tests the folio's own level, not the highest one kept in the summary.
  if (level == 2) s.code_4341 = hc.str(h::CODE_4341);
  s.code_3236 = hc.str(h::CODE_3236);
  if (hc.whole(h::MEASURE_C) > 0) s.measure_c = hc.whole(h::MEASURE_C);
}

void take_evolution_values(const Record& ev, EvolutionSummary& s) {
  namespace e = rec::evolucion_historia;
  put_diagnosis_type_of(ev.get(e::DIAGNOSIS_TYPE), s.diagnosis_type);
  if (!is_blank(ev.get(e::CODE_19719))) s.code_19719 = ev.str(e::CODE_19719);
  const long long condition = ev.whole(e::CONDITION_CODE);
  // Condition and companion change together, so the pair in the summary comes from one and the
  // same note.
  if (condition >= 1 && condition <= 4) {
    s.condition = condition;
    s.companion = ev.whole(e::CODE_19847);
  }
  // The whole-kilogram field decides whether there is a weight at all; the grams only refine it.
  // With 70 kilograms, 70460 grams give (70460 + 50) / 100 = 705 tenths, and zero grams give 700.
  if (ev.whole(e::WEIGHT) > 0) {
    const long long grams = ev.whole(e::WEIGHT_GRAMS);
    s.weight_tenths = grams > 500 ? (grams + 50) / 100 : ev.whole(e::WEIGHT) * 10;
  }
  if (ev.whole(e::MEASURE_A) > 0) s.measure_a = ev.whole(e::MEASURE_A);
  if (ev.whole(e::MEASURE_C) > 0) s.measure_c = ev.whole(e::MEASURE_C);
}

void take_evolution_marks(const Record& ev, const Record& v, EvolutionSummary& s) {
  namespace e = rec::evolucion_historia;
  if (ev.whole(e::LEVEL_CODE) > s.level) s.level = ev.whole(e::LEVEL_CODE);
  const bool unit_08 = ev.get(e::SERVICE_UNIT) == "08";
  // A later note of unit "08" with purpose zero sets the summary back to zero, which
  // put_purpose_when_unset then takes as not given.
  if (digit_value(v.get(f::CL)[0]) == 7 && unit_08) s.purpose = ev.whole(e::PURPOSE);
  if (ev.whole(e::PURPOSE) == 3) s.indicators[6] = ev.get(e::CODE_19858)[0];
  if (unit_08) s.indicators[5] = ev.get(e::INDICATOR_19798)[0];
  // The position in this array is the place in `indicators`; places 5 and 6 are set above and stay
  // out of the loop.
  const Field marks[5] = {e::INDICATOR_19797, e::INDICATOR_19799, e::indicator_20265(1), e::indicator_20265(2),
                          e::indicator_20265(3)};
  for (size_t i = 0; i < 5; ++i)
    if (yes_no(ev.get(marks[i]))) s.indicators[i] = ev.get(marks[i])[0];
}

bool diagnosis_slot_free(std::string_view entry, DiagnosisSlots slots) {
  if (is_unwritten(entry)) return true;
  return slots == DiagnosisSlots::Z532Free && entry == "Z532";
}

void merge_diagnoses(Record& voucher, std::string_view list, DiagnosisSlots slots) {
  for (int i = 0; i < f::kDiagnoses; ++i) {
    // The list must have its full 40 characters, as substr throws when the start lies past the
    // end. Code i = 2 is characters 8 to 11.
    std::string_view code = list.substr(static_cast<size_t>(4 * i), 4);
    bool present = false;
    for (int n = 1; n <= f::kDiagnoses && !present; ++n) present = voucher.get(f::COD_DIAG_ESTAD(n)) == code;
    if (present) continue;
    for (int n = 1; n <= f::kDiagnoses; ++n) {
      // With Z532Free, a "Z532" placed from the list can itself give way to a later code: on a
      // blank voucher, "Z532" then "K021" leaves only "K021", in entry 1.
      if (diagnosis_slot_free(voucher.get(f::COD_DIAG_ESTAD(n)), slots)) {
        voucher.put(f::COD_DIAG_ESTAD(n), code);
        break;
      }
    }
  }
}

bool company_listed(const Record& company, std::string_view list) {
  return listed_number(list, company.num(rec::usuarios::NIT));
}

NameField routine_company_name(std::string_view server, std::string_view directory, std::string_view relative) {
  return routine_file_name(server.substr(0, 30), directory.substr(0, 30), relative);
}

NameField routine_data_name(std::string_view server, std::string_view relative) {
  NameField n(100, server.substr(0, 30));
  n.append("\\" + std::string(relative));
  return n;
}

void put_history_marks(Record& v, const HistorySummary& s) {
  namespace f = rec::factura_servicios;
  v.set(f::EDAD_GEST, s.companion);
  v.put(f::PERSONAL_ELAB, digits(s.code_3207, 1));
  v.put(f::OBSERV_RIPS, s.code_3236);
  v.set(f::TRIAGE_ESTAD, s.code_3208);
  put_purpose_when_unset(v, s.purpose);
  // The summary's own diagnosis type is not written here; the "1" only fills a blank.
  if (is_blank(v.get(f::TIP_DIAG_ESTAD))) v.put(f::TIP_DIAG_ESTAD, "1");
  put_indicators(v, s.indicators);
}

void put_evolution_closing(Record& v, const EvolutionSummary& s) {
  namespace f = rec::factura_servicios;
  put_diagnosis_type(v, s.diagnosis_type);
  raise_discharge_state(v, s.level);
  // Tests the summary's highest level, so a level above 2 leaves the voucher's death diagnosis as
  // it was.
  if (s.level == 2) v.put(f::DIAG_MUER_ESTAD, s.code_19719);
  put_purpose_when_unset(v, s.purpose);
  if (s.code_19714 > 0) v.put(f::PERSONAL_ELAB, digits(s.code_19714, 1));
  // Must follow put_diagnosis_type: a "2" or "3" set there stays, while "1", "0" or a blank sorts
  // below '2' and becomes "2".
  if (v.get(f::TIP_DIAG_ESTAD)[0] < '2') v.put(f::TIP_DIAG_ESTAD, "2");
  put_indicators(v, s.indicators);
  put_measures(v, s.measure_a, s.weight_tenths, s.measure_b, s.measure_c);
  put_record_date(v, s.record_date, s.record_time, true);
  v.put(f::ORIG_RIPS, "EVO");
}

// A file added here needs the same position in files() and in the callers' tag arrays, because
// failure_tag pairs them by index.
HistoryFiles::HistoryFiles(const FileRoots& roots, bool named_history_detail)
    : usuarios_(roots.req, rec::ARCHIVO_USUARIOS, roots.company(rec::ARCHIVO_USUARIOS.default_name)),
      facturas_(roots.req, rec::FACTURA_SERVICIOS, roots.company(rec::FACTURA_SERVICIOS.default_name)),
      cups_(roots.req, rec::ARCHIVO_CUPS, roots.data(rec::ARCHIVO_CUPS.default_name)),
      numeracion_(roots.req, rec::ARCHIVO_NUMERACION, roots.company(rec::ARCHIVO_NUMERACION.default_name)),
      profesionales_(roots.req, rec::ARCHIVO_PROFESIONALES, roots.company(rec::ARCHIVO_PROFESIONALES.default_name)),
      pacientes_(roots.req, rec::ARCHIVO_PACIENTES, roots.company(rec::ARCHIVO_PACIENTES.default_name)),
      historias_(roots.req, rec::HISTORIA_CLINICA, roots.data(rec::HISTORIA_CLINICA.default_name)),
      evoluciones_(roots.req, rec::EVOLUCION_HISTORIA),
      detalle_evol_(roots.req, rec::EVOLUCION_DETALLADA),
      detalle_hist_(roots.req, rec::HISTORIA_DETALLADA) {
  if (named_history_detail) detalle_hist_.name = roots.data(rec::HISTORIA_DETALLADA.default_name);
}

// The comparison covers the whole text, so `specialty` must be as wide as the field, padding
// included.
bool specialty_among_first_five(const Record& professional, std::string_view specialty) {
  for (int j = 1; j <= 5; ++j)
    if (professional.get(rec::profesionales::esp(j)) == specialty) return true;
  return false;
}

char detail_file_slot(std::string_view patient_id) {
  char last = patient_id.size() >= 15 ? patient_id[14] : ' ';
  return (last >= '0' && last <= '9') ? last : '0';
}

void put_indicators(Record& v, std::string_view marks) {
  const Field fields[7] = {f::SINTOM_RESPI, f::SINTOM_PIEL, f::VICTI_MALTRATO, f::VICTI_VIOLENCIA,
                           f::ENFER_MENTAL, f::_1RA_VEZ,    f::PLANIFIC};
  // A blank mark leaves the voucher's field untouched, so a summary can set a mark but not erase
  // one.
  for (size_t i = 0; i < 7; ++i)
    if (marks[i] != ' ') v.put(fields[i], marks.substr(i, 1));
}

void read_company_record(File& usuarios) {
  usuarios.open_input();
  usuarios.rec.clear();
  usuarios.next();  // an empty file leaves the area as it was
  // The record stays in `usuarios.rec` after the close, where company_listed can be given it.
  usuarios.close();
}

void read_network_mark(File& numeracion, const Record& voucher) {
  numeracion.open_input();
  // Cleared first so that nothing of an earlier voucher's header remains beside the "N" when this
  // one is missing.
  numeracion.rec.clear();
  if (!numeracion.read_by_key(voucher.get(f::FACTURA))) numeracion.rec.put(rec::numeracion::REDEXTER_NUM, "N");
  numeracion.close();
}

std::string read_evolution_text(File& details, const Record& evolution) {
  namespace ed = rec::evolucion_detallada;
  Record& d = details.rec;
  // The clear has to come before both key parts are put, or it would wipe them. Opening and
  // closing `details` is left to the caller.
  d.clear();
  d.put(ed::EVOLUTION_KEY, evolution.get(rec::evolucion_historia::LLAVE));
  d.put(ed::PART, "1");
  if (!details.read()) return std::string(ed::TEXT.width, ' ');
  return d.str(ed::TEXT);
}

void take_evolution_diagnoses(const Record& ev, std::string& gathered) {
  namespace e = rec::evolucion_historia;
  // A note with a blank first diagnosis gives none of its others either.
  if (is_blank(ev.get(e::diagnosis(1)))) return;
  // `gathered` must already be 40 characters long; diagnosis 3 replaces characters 8 to 11, and a
  // blank one keeps the code gathered there before.
  for (int j = 1; j <= e::kDiagnoses; ++j)
    if (!is_blank(ev.get(e::diagnosis(j)))) gathered.replace(4 * (j - 1), 4, ev.get(e::diagnosis(j)));
}

void raise_discharge_state(Record& v, long long level) {
  // The level must be 0 to 9 to give one digit. Characters are compared, and a blank sorts below
  // '0', so even level 0 fills a blank state.
  const char digit = static_cast<char>('0' + level);
  if (digit > v.get(f::ESTAD_SAL_ESTAD)[0]) v.put(f::ESTAD_SAL_ESTAD, std::string(1, digit));
}

void put_diagnosis_type(Record& v, std::string_view type) {
  if (type == "1" || type == "2" || type == "3") v.put(f::TIP_DIAG_ESTAD, type);
}

void put_purpose_when_unset(Record& v, long long purpose) {
  if (digit_value(v.get(f::CL)[0]) == 7 && purpose > 0 && v.whole(f::FINALID_ESTAD) == 0)
    v.set(f::FINALID_ESTAD, purpose);
}

void put_measures(Record& v, long long height, long long weight, std::string_view blood_pressure,
                  long long prenatal_controls) {
  if (height > 0) v.set(f::TALLA, height);
  if (weight > 0) v.set(f::PESO, weight);
  // "120080" writes "120" and "080"; "000080" writes neither. The text must hold six digits.
  if (read_unsigned(blood_pressure.data(), 3, 0).to_int() > 0) {
    v.put(f::TENS1, blood_pressure.substr(0, 3));
    v.put(f::TENS2, blood_pressure.substr(3, 3));
  }
  if (prenatal_controls > 0) v.set(f::NRO_CONT_PREN, prenatal_controls);
}

void put_record_date(Record& v, std::string_view date, std::string_view time, bool or_unset_time) {
  // The date is raised first so that the test below finds the two equal and takes this record's
  // time along with its date. The dates are compared as text.
  if (date > v.str(f::FECHA_SAL_ESTAD)) v.put(f::FECHA_SAL_ESTAD, date);
  if (date == v.str(f::FECHA_SAL_ESTAD) || (or_unset_time && v.get(f::HORA_SALID_ESTAD) == "0000"))
    v.put(f::HORA_SALID_ESTAD, time);
}

const char* failure_tag(const std::vector<File*>& files, const char* const* tags, const RoutineFailure& failure) {
  // A file whose name matches but has no tag does not end the search. `tags` needs an entry, null
  // or not, for each file.
  for (size_t i = 0; i < files.size(); ++i)
    if (failure.name == files[i]->name.field() && tags[i] != nullptr) return tags[i];
  return nullptr;
}

}  // namespace ips::clinical_billing
