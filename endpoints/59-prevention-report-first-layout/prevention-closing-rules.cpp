// The last fourteen rules of one voucher: the cervical and breast screening
// dates, the laboratory dates and results, the first smear test and the
// hypothyroidism treatment mark.  Each rule decides whether the patient is
// in the variable's group; outside it stores "18450101" (or "00"), inside
// it searches lines 1 to 10 for its codes and keeps the later service date.
//
// The cytology result and sample quality, and the haemoglobin and
// creatinine results of a line that carries none, come from the clinical
// records through history-consult-billing-IT and consult-billing-batch-L.
// The routines rewrite the voucher in its file; the build goes on with its
// own copy, completed with the value returned, and keeps its scan position.
//
// The groups: W(n) a woman of at least n years at the service (outside: a
// man, an age in days or months, years under n; a blank sex or another unit
// counts inside); W'(10) the same with the age at the period's end; Y(10)
// W(10) without the sex.
#include <cstring>
#include <string>

#include "endpoints/59-prevention-report-first-layout/prevention-builder.h"
#include "endpoints/59-prevention-report-first-layout/prevention-rule-tests.h"
#include "endpoints/59-prevention-report-first-layout/prevention-scans.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505.h"
#include "records/factura-servicios.h"
#include "routines/statutory/consult-billing-batch-l-laboratory-result-completion.h"
#include "routines/statutory/history-consult-billing-it-cytology-result-completion.h"

namespace ips::prevention {

namespace {

constexpr std::string_view kT1Codes[] = {"892901"};
constexpr std::string_view kT2Codes[] = {"902213", "902211", "902207", "902208", "902209"};
constexpr std::string_view kT3Codes[] = {"903841"};
constexpr std::string_view kT4Codes[] = {"903825", "903895"};
constexpr std::string_view kT5Codes[] = {"903426", "903427"};
constexpr std::string_view kT6Codes[] = {"903026", "903027", "903028", "903029"};
constexpr std::string_view kT7Codes[] = {"903815"};
const scan::List kScreening = scan::list_of(kT1Codes), kHaemoglobin = scan::list_of(kT2Codes);
const scan::List kGlycaemia = scan::list_of(kT3Codes), kCreatinine = scan::list_of(kT4Codes);
const scan::List kGlycatedHaemoglobin = scan::list_of(kT5Codes), kMicroalbuminuria = scan::list_of(kT6Codes);
const scan::List kHdl = scan::list_of(kT7Codes);

// A line's result value as four plain digits.
std::string result_value(const Record& v, int i) { return digits(v.whole(f::VLR_RESUL(i)), 4); }

struct Closing {
  Builder& b;
  Record& r;
  Record& v;
  Age at_service, at_cut;
  bool man;

  explicit Closing(Builder& builder)
      : b(builder),
        r(builder.trabajo.rec),
        v(builder.voucher),
        at_service(rules::service_age(builder.voucher)),
        at_cut(rules::cut_age(builder.trabajo.rec)),
        man(builder.pacientes.rec.get(pa::SEXO) == "M") {}

  static bool aged(const Age& age, int years) {
    return !age.months_or_days() && !(age.years() && age.number < years);
  }
  bool woman(int years) const { return !man && aged(at_service, years); }
  bool woman_at_cut() const { return !man && aged(at_cut, 10); }
  bool anyone(int years) const { return aged(at_service, years); }

  bool search(const std::function<bool(int)>& line) { return b.bounded_search(line); }
  bool lines(const scan::List& list) {
    return search([&](int i) { return scan::line_is(v, i, list); });
  }
  bool with_result(bool (*scan)(const Record&, int, Record&)) {
    return search([&](int i) { return scan(v, i, r); });
  }
  void later(const Field& date) { rules::keep_later(r, date, b.service_date); }

  // ---- the result completions ----

  // The cytology reading of line i straight into resul_citol and
  // calid_muest_citol.
  void cytology_reading(int i) {
    routines::HistoryConsultBillingItBlock it;
    b.path_pieces(it);
    std::memcpy(it.voucher_key, v.data(), sizeof it.voucher_key);
    std::memcpy(it.results, r.data() + w::RESUL_CITOL.offset, sizeof it.results);
    std::memcpy(it.line, digits(i, 3).data(), sizeof it.line);
    routines::HISTORY_CONSULT_BILLING_IT(b.req(), it);
    b.check_call(it, "history-consult-billing-IT");
    r.put(w::RESUL_CITOL.offset, sizeof it.results, std::string_view(it.results, sizeof it.results));
  }
  // A laboratory line without a result value takes the one the folios give
  // (creatinine or haemoglobin), then its value goes into the row.
  void laboratory_result(int i, const Field& into, bool creatinine) {
    if (v.whole(f::VLR_RESUL(i)) == 0) {
      routines::ConsultBillingBatchLBlock l;
      b.path_pieces(l);
      std::memcpy(l.voucher_key, v.data(), sizeof l.voucher_key);
      routines::CONSULT_BILLING_BATCH_L(b.req(), l);
      b.check_call(l, "consult-billing-batch-L");
      const std::string_view value(creatinine ? l.creatinine : l.haemoglobin, 4);
      if (digits_value(value) > 0) v.put(f::VLR_RESUL(i), value);
    }
    r.put(into, result_value(v, i));
  }

  // ---- the rules, in their order ----

  void cytology() {
    if (!woman_at_cut()) return rules::does_not_apply_if_empty(r, w::FECHA_CITOL);
    if (search([&](int i) { return scan::line_is(v, i, scan::kCytology) && (cytology_reading(i), true); }))
      later(w::FECHA_CITOL);
  }
  void cervical_screening() {
    if (!woman_at_cut()) return r.put(w::TAMIZ_CANCER_CUELLO_UT, "00");
    if (lines(kScreening)) later(w::FECHA_CITOL);
  }
  void colposcopy() {
    if (!woman(10)) return rules::does_not_apply_if_empty(r, w::FECHA_COLPOSCOD);
    if (lines(scan::kColposcopy))
      later(w::FECHA_COLPOSCOD);
    else
      r.put(w::FECHA_COLPOSCOD, rules::kDoesNotApply);
  }
  void cervical_biopsy() {
    if (!woman(10)) return rules::does_not_apply_if_empty(r, w::FECHA_BIOP_CERV);
    if (with_result(scan::cervical_biopsy)) later(w::FECHA_BIOP_CERV);
  }
  void mammography() {
    if (!woman(35)) return rules::does_not_apply_if_empty(r, w::FECHA_MAMOGRAF);
    if (with_result(scan::mammography)) later(w::FECHA_MAMOGRAF);
  }
  void breast_biopsy() {
    if (!woman(35)) return r.put(w::FECHA_BIOP_SENO, rules::kDoesNotApply);
    if (with_result(scan::breast_biopsy)) later(w::FECHA_BIOP_SENO);
  }
  void haemoglobin() {
    const bool girl = b.pacientes.rec.get(pa::SEXO) == "F" && at_service.years() && at_service.number >= 10 &&
                      at_service.number <= 14;
    if (digits_value(r.get(w::GESTACION)) != 1 && !girl) return;
    if (search([&](int i) {
          if (!scan::line_is(v, i, kHaemoglobin)) return false;
          laboratory_result(i, w::RESUL_HEMOGLO, false);
          return true;
        }))
      later(w::FECHA_HEMOGLO);
  }
  // The installation of r4505-breastfeeding-date-client counts a glycaemia
  // line only on vouchers of purpose 6.
  void glycaemia() {
    if (!anyone(10)) return rules::does_not_apply_if_empty(r, w::FECHA_TOMA_GLICEM);
    const bool counted =
        !b.client(Request::setting("r4505-breastfeeding-date-client", "")) || digits_value(v.get(f::FINALID_ESTAD)) == 6;
    if (search([&](int i) { return counted && scan::line_is(v, i, kGlycaemia); })) later(w::FECHA_TOMA_GLICEM);
  }
  void creatinine() {
    if (!anyone(10)) return rules::does_not_apply_if_empty(r, w::FECHA_CREATININA);
    if (search([&](int i) {
          if (!scan::line_is(v, i, kCreatinine)) return false;
          laboratory_result(i, w::RESUL_CREATININA, true);
          return true;
        }))
      later(w::FECHA_CREATININA);
  }
  void glycated_haemoglobin() {
    if (!anyone(10)) return rules::does_not_apply_if_empty(r, w::FECHA_HEMOGLOB_GLIC);
    if (search([&](int i) {
          if (!scan::line_is(v, i, kGlycatedHaemoglobin)) return false;
          r.put(w::RESUL_HEMOGLOB_GLIC, result_value(v, i));
          return true;
        }))
      later(w::FECHA_HEMOGLOB_GLIC);
  }
  void sample_date(const Field& date, const scan::List& list) {
    if (!anyone(10)) return rules::does_not_apply_if_empty(r, date);
    if (lines(list)) later(date);
  }
  void bacilloscopy() {
    if (rules::empty_date(r, w::FECHA_BACILOSCO) && with_result(scan::bacilloscopy)) later(w::FECHA_BACILOSCO);
  }
  void hypothyroidism_treatment() {
    if (digits_value(r.get(w::TRATAM_HIPOTIRO)) == 0 && lines(scan::kThyroidTests)) r.put(w::TRATAM_HIPOTIRO, "01");
  }
};

}  // namespace

void Builder::closing_rules() {
  Closing c(*this);
  c.cytology();
  c.cervical_screening();
  c.colposcopy();
  c.cervical_biopsy();
  c.mammography();
  c.breast_biopsy();
  c.haemoglobin();
  c.glycaemia();
  c.creatinine();
  c.glycated_haemoglobin();
  c.sample_date(w::FECHA_TOMA_MICROALBUM, kMicroalbuminuria);
  c.sample_date(w::FECHA_TOMA_HDL, kHdl);
  c.bacilloscopy();
  c.hypothyroidism_treatment();
}

}  // namespace ips::prevention
