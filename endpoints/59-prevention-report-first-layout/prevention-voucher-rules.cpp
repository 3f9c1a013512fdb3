// The rule steps of one voucher that lie between the fixed steps of the
// build's sequence: the drugstore articles and laboratory codes of stage A,
// the code-list marks of stage B, and the first report variables of the
// patient's row (gestation, syphilis, pregnancy hypertension, congenital
// hypothyroidism, respiratory symptomatic, tuberculosis).  The code tables
// and scans are those of prevention-scans.
//
// Stage B only marks the voucher: what its screening scans write into the
// work-record area is gone when the row's key is built.  The variables read
// the row as the patient's earlier vouchers left it.
#include <string>

#include "endpoints/59-prevention-report-first-layout/prevention-builder.h"
#include "endpoints/59-prevention-report-first-layout/prevention-scans.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505.h"
#include "records/factura-servicios.h"
#include "routines/statutory/consult-billing-batch-tsh-history-flag-lookup.h"

namespace ips::prevention {

namespace f = rec::factura_servicios;
namespace w = rec::resol4505;
namespace pa = rec::pacientes;

namespace {

bool one_of(std::string_view v, std::initializer_list<std::string_view> list) {
  for (std::string_view x : list)
    if (v == x) return true;
  return false;
}

bool confirmed(const Record& v) { return one_of(v.get(f::TIP_DIAG_ESTAD), {"2", "3"}); }

// The voucher's patient is a woman whose age on the voucher is in years
// and above `years`.  The patient's master record is read for it by the
// voucher's id_historia (none: not a woman).
bool woman_over(Builder& b, int years) {
  const Record& v = b.voucher;
  if (v.get(f::UNID_EDAD_ELAB) != "A" || digits_value(v.get(f::VLR_EDAD_ELAB)) <= years) return false;
  b.pacientes.rec.clear();
  if (!b.pacientes.read_by_key(v.get(f::ID_HISTORIA))) return false;
  return b.pacientes.rec.get(pa::SEXO) == "F";
}

bool diagnosis_search(Builder& b, const scan::List& list) {
  return b.bounded_search([&](int k) { return scan::diagnosis_in(b.voucher, k, list); });
}
bool line_search(Builder& b, const scan::List& list) {
  return b.bounded_search([&](int i) { return scan::line_is(b.voucher, i, list); });
}
using ResultScan = bool (*)(const Record&, int, Record&);
bool result_search(Builder& b, ResultScan s) {
  return b.bounded_search([&](int i) { return s(b.voucher, i, b.trabajo.rec); });
}

// The age at the period's end, as the row holds it.
char cut_unit(const Record& r) { return r.get(w::UNID_EDAD_CORTE)[0]; }
long long cut_value(const Record& r) { return digits_value(r.get(w::VLR_EDAD_CORTE)); }

}  // namespace

// ---- stage A ----

void Builder::drugstore_article(int line) {
  const std::string_view article = voucher.get(f::COD_ART(line));
  const std::string_view method = scan::contraceptive_method(article);
  if (!method.empty()) {
    sw_anticonceptivo = true;
    method_code = std::string(method);
  }
  if (scan::supplement(article)) sw_suplemento = true;
}

void Builder::laboratory_codes() {
  if (bounded_search([this](int i) { return scan::line_code_in(voucher, i, scan::kLaboratory); })) sw_actividad = true;
}

// ---- stage B ----

void Builder::marking_rules() {
  const Record& v = voucher;
  const std::string_view speciality = v.get(f::ESPEC_ELAB);
  const std::string_view d1 = v.get(f::COD_DIAG_ESTAD(1)), d2 = v.get(f::COD_DIAG_ESTAD(2));
  const bool specialist = one_of(line_1_code, {"890202", "890302", "890602"});
  const bool internal = one_of(speciality, {"550", "551"});
  const long long cl = digits_value(v.get(f::CL));
  auto mark = [this](bool hit) {
    if (hit) sw_actividad = true;
  };
  // B1: pregnancy, specialties, first-line consultations, the first two diagnoses.
  mark(one_of(v.get(f::EMBAR_ESTAD), {"1", "2", "3"}) && one_of(speciality, {"340", "341"}));
  mark(specialist && speciality == "480");
  mark(one_of(line_1_code, {"890206", "890306"}));
  mark(scan::kMalnutritionFirst.holds(d1) || scan::kMalnutritionSecond.holds(d2));
  mark(one_of(line_1_code, {"890208", "890308", "943102", "890408"}));
  mark(scan::kSexualViolence.holds(d1) || scan::kSexualViolence.holds(d2));
  if (specialist && internal) mark(diagnosis_search(*this, scan::kSyphilis));
  // B2: hypothyroidism, contraception procedures, cytology, colposcopy, bacilloscopy.
  if (specialist && internal) mark(diagnosis_search(*this, scan::kHypothyroidism));
  mark(one_of(line_1_code, {"637300", "663100"}));
  if (cl == 2 && woman_over(*this, 10)) mark(line_search(*this, scan::kCytology));
  if (woman_over(*this, 10)) mark(line_search(*this, scan::kColposcopy));
  if (cl == 2) {
    mark(result_search(*this, scan::bacilloscopy));
    // B3, its first step: the cervical biopsy of a laboratory voucher.
    if (woman_over(*this, 10)) mark(result_search(*this, scan::cervical_biopsy));
  }
  // B3: breast biopsy and mammography on imaging vouchers.
  if (cl == 3 && woman_over(*this, 34)) mark(result_search(*this, scan::breast_biopsy));
  if (cl == 3 && woman_over(*this, 34)) mark(result_search(*this, scan::mammography));
  // B4: tuberculosis, whatever the diagnosis type.
  mark(diagnosis_search(*this, scan::kTuberculosis));
}

// ---- C6: the report variables ----

namespace {

void gestation(Builder& b) {
  Record& r = b.trabajo.rec;
  const Record& v = b.voucher;
  const char unit = cut_unit(r);
  const long long age = cut_value(r);
  if (b.pacientes.rec.get(pa::SEXO) == "M" || unit == 'D' || unit == 'M' || (unit == 'A' && age < 10) || age > 59) {
    r.put(w::GESTACION, "00");
    return;
  }
  if (b.client(Request::setting("r4505-pyp-only-client", "")))
    for (int k = 1; k <= 3; ++k)
      if (scan::diagnosis_in(v, k, scan::kPregnancy)) {
        r.put(w::GESTACION, "01");
        break;
      }
  if (!one_of(std::to_string(digits_value(v.get(f::CL))), {"1", "2", "5", "7"})) return;
  const std::string_view state = v.get(f::EMBAR_ESTAD);
  if (one_of(state, {"1", "2", "3"})) {
    r.put(w::GESTACION, "01");
  } else if (state == "4") {
    if (v.get(f::GRUPO(1)) == "89" || v.get(f::GRUPO(2)) == "89") r.put(w::GESTACION, "02");
  } else if (!one_of(std::to_string(digits_value(r.get(w::GESTACION))), {"1", "2"})) {
    r.put(w::GESTACION, "21");
  }
}

void syphilis(Builder& b) {
  Record& r = b.trabajo.rec;
  const Record& v = b.voucher;
  const std::string_view state = v.get(f::EMBAR_ESTAD);
  const char unit = cut_unit(r);
  if (one_of(state, {"0", "4"})) {
    r.put(w::SIFILIS, "00");
  } else if (const long long now = digits_value(r.get(w::SIFILIS)); now == 1 || now == 2) {
  } else if (one_of(state, {"1", "2", "3"}) || unit == 'D' || (unit == 'M' && cut_value(r) <= 3)) {
    if (!confirmed(v))
      r.put(w::SIFILIS, "03");
    else if (!diagnosis_search(b, scan::kSyphilis))
      r.put(w::SIFILIS, "03");
    else
      r.put(w::SIFILIS, unit == 'D' || unit == 'M' ? "02" : "01");
  } else {
    r.put(w::SIFILIS, "00");
  }
}

void pregnancy_hypertension(Builder& b) {
  Record& r = b.trabajo.rec;
  const Record& v = b.voucher;
  const char unit = cut_unit(r);
  const long long age = cut_value(r);
  if (b.pacientes.rec.get(pa::SEXO) == "M" || unit == 'D' || unit == 'M' || (unit == 'A' && (age < 10 || age > 59)))
    r.put(w::HIPERTE, "00");
  else if (digits_value(r.get(w::HIPERTE)) == 1) {
  } else if (digits_value(r.get(w::GESTACION)) != 1)
    r.put(w::HIPERTE, "02");
  else if (one_of(v.get(f::TIP_DIAG_ESTAD), {"1", "2", "3"}))
    r.put(w::HIPERTE, diagnosis_search(b, scan::kPregnancyHypertension) ? "01" : "02");
  else
    r.put(w::HIPERTE, "21");
}

// The neonatal TSH flag of the patient's clinical history of the attention
// date: 0 when there is none.  The flag starts at 0 for every look-up, so a
// folio of an earlier voucher or patient never decides this one.
int tsh_flag(Builder& b) {
  routines::ConsultBillingBatchTshBlock t;
  t.flag[0] = '0';
  b.path_pieces(t);
  move_text(t.patient, sizeof t.patient, b.voucher.get(f::ID_HISTORIA));
  move_text(t.date, sizeof t.date, b.service_date);
  routines::CONSULT_BILLING_BATCH_TSH(b.req(), t);
  b.check_call(t, "consult-billing-batch-TSH");
  return static_cast<int>(digits_value(std::string_view(t.flag, 1)));
}

void congenital_hypothyroidism(Builder& b) {
  Record& r = b.trabajo.rec;
  const Record& v = b.voucher;
  if (cut_unit(r) == 'A' && cut_value(r) > 2) {
    r.put(w::HIPOTIR, "00");
  } else if (digits_value(r.get(w::HIPOTIR)) == 1) {
  } else if (!confirmed(v)) {
    r.put(w::HIPOTIR, "02");
  } else if (diagnosis_search(b, scan::kHypothyroidism)) {
    r.put(w::HIPOTIR, "01");
  } else if (digits_value(v.get(f::FINALID_ESTAD)) == 4) {
    switch (tsh_flag(b)) {
      case 0: case 5: case 6: r.put(w::HIPOTIR, "21"); break;
      case 1: r.put(w::HIPOTIR, "02"); break;
      case 2: r.put(w::HIPOTIR, "01"); break;
      default: break;
    }
  } else {
    r.put(w::HIPOTIR, "02");
  }
}

void respiratory_symptomatic(Builder& b) {
  Record& r = b.trabajo.rec;
  const std::string_view mark = b.voucher.get(f::SINTOM_RESPI);
  const long long now = digits_value(r.get(w::SINTO_RESP));
  if (now == 1) return;
  if (mark == "S")
    r.put(w::SINTO_RESP, "01");
  else if (mark == "N")
    r.put(w::SINTO_RESP, "02");
  else if (now == 0)
    r.put(w::SINTO_RESP, "21");
}

// A confirmed tuberculosis diagnosis among the ten gives "02", none "00";
// a row that already holds 1 or 2 keeps it.
void tuberculosis(Builder& b) {
  Record& r = b.trabajo.rec;
  const long long now = digits_value(r.get(w::TUBERCOLOSIS));
  if (now == 1 || now == 2) return;
  r.put(w::TUBERCOLOSIS, confirmed(b.voucher) && diagnosis_search(b, scan::kTuberculosis) ? "02" : "00");
}

}  // namespace

void Builder::variable_rules() {
  gestation(*this);
  syphilis(*this);
  pregnancy_hypertension(*this);
  congenital_hypothyroidism(*this);
  respiratory_symptomatic(*this);
  tuberculosis(*this);
  variables_20_to_41();
}

void Builder::completion_rules() {}

}  // namespace ips::prevention
