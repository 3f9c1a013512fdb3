// The rule series of one voucher after the folic-acid variable, in its
// order: the iron and calcium supplements of pregnancy, the visual acuity,
// ophthalmology, nutrition, psychology and growth-and-development dates,
// the children's iron and vitamin A, the youth and adult consultations,
// condoms and the counselling around the HIV test, mental-health care, the
// hepatitis B antigen, syphilis serology and HIV tests, and the newborn TSH
// test.  Each step runs once per voucher and sees what the earlier ones
// wrote; a step that only fills an empty field sees what the patient's
// earlier vouchers left.
//
// Line searches look at lines (or diagnoses) 1 to 10 and stop at the first
// hit.  Codes are compared as the whole 17-character service code padded
// with blanks, as the 13-character article code padded with blanks, or by
// the first six characters (line 1, line 2 or the line examined).  An age
// whose unit is none of "A", "M", "D" makes every age test false.
#include <string>

#include "endpoints/59-prevention-report-first-layout/prevention-builder.h"
#include "endpoints/59-prevention-report-first-layout/prevention-rule-tests.h"
#include "endpoints/59-prevention-report-first-layout/prevention-scans.h"
#include "records/archivo-resol4505.h"
#include "records/factura-servicios.h"

namespace ips::prevention {

bool Builder::search_to(int limit, const std::function<bool(int)>& entry) {
  found = false;
  for (line_index = 1; line_index <= limit && !found; ++line_index) found = entry(line_index);
  return found;
}

namespace {

// Articles (13 characters).
constexpr std::string_view kIronCodes[] = {"B03AH011161", "B03AA070101", "B03AA070102", "B03AA070201", "B03AA070202", "B03AH011201"};
const scan::List kIron = scan::list_of(kIronCodes);
constexpr std::string_view kCalciumCodes[] = {"A12AC001011", "A12AA040101"};
const scan::List kCalcium = scan::list_of(kCalciumCodes);
constexpr std::string_view kVitaminACodes[] = {"A11CV019141", "A11CA010101"};
const scan::List kVitaminA = scan::list_of(kVitaminACodes);
constexpr std::string_view kCondomsCodes[] = {"M0704", "PRES0002"};
const scan::List kCondoms = scan::list_of(kCondomsCodes);
// Diagnoses (4 characters).
constexpr std::string_view kOphthalmologyCodes[] = {"Z010", "H543", "H546", "H547"};
const scan::List kOphthalmology = scan::list_of(kOphthalmologyCodes);
// Service codes (17 characters).
constexpr std::string_view kCounsellingBeforeCodes[] = {"99020101", "99020401", "990301", "890205", "890305", "990201", "990204", "990213", "89030501", "89030505", "890308"};
const scan::List kCounsellingBefore = scan::list_of(kCounsellingBeforeCodes);
constexpr std::string_view kCounsellingAfterCodes[] = {"99020102", "99020402", "990302", "89020501", "89030502", "89030506", "89030801"};
const scan::List kCounsellingAfter = scan::list_of(kCounsellingAfterCodes);
constexpr std::string_view kClientDRecodedCodes[] = {"990204"};
const scan::List kClientDRecoded = scan::list_of(kClientDRecodedCodes);
constexpr std::string_view kSyphilisSerologyCodes[] = {"906039", "906915", "906916", "906916-01"};
const scan::List kSyphilisSerology = scan::list_of(kSyphilisSerologyCodes);
constexpr std::string_view kHivTestCodes[] = {"906249"};
const scan::List kHivTest = scan::list_of(kHivTestCodes);
constexpr std::string_view kNewbornTshCodes[] = {"904903", "904904"};
const scan::List kNewbornTsh = scan::list_of(kNewbornTshCodes);
// Code prefixes (6 characters).
constexpr std::string_view kMentalHealthCodes[] = {"890208", "890308"};
const scan::List kMentalHealth = scan::list_of(kMentalHealthCodes);
constexpr std::string_view kHepatitisBCodes[] = {"906317"};
const scan::List kHepatitisB = scan::list_of(kHepatitisBCodes);

struct Step {
  Builder& b;
  Record& r;        // the patient's row
  Record& v;        // the builder's copy of the voucher
  Age at_service;   // the age on the voucher
  Age at_cut;       // the age at the period's end

  explicit Step(Builder& builder)
      : b(builder),
        r(builder.trabajo.rec),
        v(builder.voucher),
        at_service(rules::service_age(builder.voucher)),
        at_cut(rules::cut_age(builder.trabajo.rec)) {}

  bool pregnant() const { return digits_value(r.get(w::GESTACION)) == 1; }
  long long purpose() const { return digits_value(v.get(f::FINALID_ESTAD)); }
  std::string_view professional() const { return v.get(f::PERSONAL_ELAB); }
  bool line_1(std::initializer_list<std::string_view> codes) const { return one_of(b.line_1_code, codes); }
  bool line_2(std::initializer_list<std::string_view> codes) const { return one_of(b.line_2_code, codes); }
  bool client_a() const { return b.client(Request::setting("r4505-client-a", "")); }
  bool client_b() const { return b.client(Request::setting("r4505-client-b", "")); }
  bool client_d() const { return b.client(Request::setting("r4505-breastfeeding-date-client", "")); }
  void store_date(const Field& date) { r.put(date, b.service_date); }

  bool article_search(const scan::List& list) {
    return b.search_to(10, [&](int i) { return scan::article_in(v, i, list); });
  }

  // ---- the supplements ----

  void pregnancy_supplement(const Field& field, const scan::List& list) {
    if (pregnant() && b.sw_suplemento && digits_value(r.get(field)) == 0 && article_search(list)) r.put(field, "01");
  }
  void child_supplement(const Field& field, const scan::List& list) {
    if (at_service.years() && at_service.number > 10) {
      r.put(field, digits_value(r.get(field)) == 1 ? "01" : "00");
      return;
    }
    if (digits_value(r.get(field)) == 0 && b.sw_suplemento && article_search(list)) r.put(field, "01");
  }

  // ---- the consultation dates ----

  void visual_acuity() {
    if (purpose() == 8 || line_1({"950601", "890207"}) || line_2({"950601", "890207"}))
      store_date(w::FECHA_VALORA_AGUD_VISUAL);
  }
  void ophthalmology() {
    if (professional() != "1") return;
    if (b.search_to(10, [&](int k) { return scan::diagnosis_in(v, k, kOphthalmology); }))
      store_date(w::FECHA_CONSUL_OFTAMLMO);
  }
  void nutrition() {
    if (professional() == "8") store_date(w::FECHA_CONSUL_NUTRI);
  }
  void psychology() {
    if (professional() == "7") store_date(w::FECHA_CONSUL_PSICOL);
  }
  void growth_and_development() {
    if (line_1({"890301", "890203", "890303"}) || (client_a() && line_1({"890305"})) ||
        (client_b() && line_1({"890205"})))
      return;
    if (at_service.years() && at_service.number >= 12) {
      rules::does_not_apply_if_empty(r, w::FECHA_1ER_CONSU_CRECI);
      return;
    }
    if (purpose() == 4 && line_1({"890201", "890205"})) store_date(w::FECHA_1ER_CONSU_CRECI);
  }
  void youth() {
    if ((at_cut.years() && (at_cut.number < 12 || at_cut.number > 28)) || at_cut.months_or_days()) {
      r.put(w::FECHA_1ER_CONSU_JOVEN, rules::kDoesNotApply);
      return;
    }
    if (purpose() == 5 && (line_1({"890201", "890205"}) || (client_a() && line_1({"890301", "890305"}))))
      store_date(w::FECHA_1ER_CONSU_JOVEN);
  }
  void adult() {
    if ((at_cut.years() && at_cut.number < 29) || at_cut.months_or_days()) {
      r.put(w::FECHA_1ER_CONSU_ADULT, rules::kDoesNotApply);
      return;
    }
    if (purpose() == 7 && at_cut.years() && at_cut.number > 28 &&
        (line_1({"890201", "890205"}) || (client_a() && line_1({"890201", "890301", "890305"}))))
      store_date(w::FECHA_1ER_CONSU_ADULT);
  }

  // ---- condoms and HIV counselling ----

  void condoms() {
    std::string count;
    if (b.search_to(10, [&](int i) {
          if (!scan::article_in(v, i, kCondoms)) return false;
          count = std::string(v.bytes(f::line_at(i) + 44, 3));
          return true;
        }))
      r.put(w::PRESER_ENTR_VIH, unsigned_image(count));
  }
  void counselling_before() {
    if (!rules::empty_date(r, w::FECHA_TEST_VIH_PRE)) return;
    const bool recode = client_d();
    if (b.search_to(10, [&](int i) {
          // The installation's "990204" is the counselling after the test:
          // re-coded in the builder's copy for the voucher's later rules.
          if (recode && scan::line_is(v, i, kClientDRecoded)) v.put(f::ART(i), fit("99020402", 17));
          return scan::line_is(v, i, kCounsellingBefore) && v.get(f::COD_DIAG_ESTAD(1)) == "Z717";
        }))
      store_date(w::FECHA_TEST_VIH_PRE);
  }
  void counselling_after() {
    if (!rules::empty_date(r, w::FECHA_TEST_VIH_POS)) return;
    const std::string_view d1 = v.get(f::COD_DIAG_ESTAD(1));
    if (b.search_to(10, [&](int i) { return scan::line_is(v, i, kCounsellingAfter) && one_of(d1, {"Z717", "Z114"}); }) &&
        std::string_view(b.service_date) > r.get(w::FECHA_TEST_VIH_PRE))
      store_date(w::FECHA_TEST_VIH_POS);
  }

  // ---- mental health and the serology tests ----

  void mental_health() {
    if (const long long condition = digits_value(r.get(w::ENF_MENTAL)); condition == 0 || condition == 7) {
      r.put(w::ATEN_ENF_MENTAL, "00");
      return;
    }
    const bool f_diagnosis = v.get(f::COD_DIAG_ESTAD(1))[0] == 'F' || v.get(f::COD_DIAG_ESTAD(2))[0] == 'F';
    if (b.search_to(10, [&](int i) { return f_diagnosis && scan::line_code_in(v, i, kMentalHealth); }))
      r.put(w::ATEN_ENF_MENTAL, "01");
  }
  // A test of the list: its result code on every hit, the later date kept.
  void laboratory_test(const Field& date, const Field& result, const std::function<bool(int)>& line) {
    if (b.search_to(10, [&](int i) {
          if (!line(i)) return false;
          r.put(result, rules::result_code(v.get(f::VLR_INTERP(i))));
          return true;
        }))
      rules::keep_later(r, date, b.service_date);
  }
  void serology() {
    if (pregnant())
      laboratory_test(w::FECHA_ANTIG_HEPB_GEST, w::RESUL_ANTIG_HEPB_GEST,
                      [&](int i) { return scan::line_code_in(v, i, kHepatitisB); });
    laboratory_test(w::FECHA_SEROL_SIFIL, w::RESUL_SEROL_SIFIL,
                    [&](int i) { return scan::line_is(v, i, kSyphilisSerology); });
    laboratory_test(w::FECHA_EXAM_VIH, w::RESUL_EXAM_VIH, [&](int i) { return scan::line_is(v, i, kHivTest); });
  }


  // ---- the newborn TSH test ----

  // A newborn at the service (in days, under 5) has lines 1 to 30 searched.
  // Anyone else does not apply, but at the discharge-counselling
  // installation a woman under 50 whose invoice holds a newborn under five
  // days: her screening voucher's date (the service date from here on).
  void newborn_tsh() {
    Record& row = r;
    const auto weighed = [&] {
      if (digits_value(row.get(w::PESO)) == 0 || digits_value(row.get(w::TALLA)) == 0) b.birth_search();
    };
    if (at_service.unit == 'D' && at_service.number < 5) {
      if (b.search_to(30, [&](int i) {
            if (!scan::line_is(v, i, kNewbornTsh)) return false;
            row.put(w::RESUL_EXAM_TSH_NEON, rules::result_code(v.get(f::VLR_INTERP(i))));
            return true;
          }) &&
          std::string_view(b.service_date) > row.get(w::FECHA_EXAM_TSH_NEON)) {
        store_date(w::FECHA_EXAM_TSH_NEON);
        weighed();
      }
      return;
    }
    b.newborn_id = std::string(15, ' ');
    if (b.discharge_counselling_client() && b.woman_under_50()) {
      b.prior_invoices();
      if (b.newborn_id > "0" + std::string(14, ' ')) {
        const std::string_view age = b.newborn_age;
        if (age.substr(0, 1) == "D" && digits_value(age.substr(1, 3)) < 5) {
          store_date(w::FECHA_EXAM_TSH_NEON);
          weighed();
        }
        return;
      }
    }
    row.put(w::FECHA_EXAM_TSH_NEON, rules::kDoesNotApply);
    row.put(w::RESUL_EXAM_TSH_NEON, "00");
  }
};

}  // namespace

void Builder::result_rules() {
  Step s(*this);
  s.pregnancy_supplement(w::SUMIN_SULFA_FERR_GEST, kIron);
  s.pregnancy_supplement(w::SUMIN_CARBO_CALC_GEST, kCalcium);
  s.visual_acuity();
  s.ophthalmology();
  s.nutrition();
  s.psychology();
  s.growth_and_development();
  s.child_supplement(w::SUMIN_SULFA_FERR_NINO, kIron);
  s.child_supplement(w::SUMIN_VITA_A_NINO, kVitaminA);
  s.youth();
  s.adult();
  s.condoms();
  s.counselling_before();
  s.counselling_after();
  s.mental_health();
  s.serology();
  s.newborn_tsh();
}

}  // namespace ips::prevention
