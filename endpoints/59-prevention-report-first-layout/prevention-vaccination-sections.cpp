// The twelve sections of one voucher after variable 41, in their order:
// the influenza dose (its opening is the pneumococcal step's), yellow fever,
// hepatitis A, measles-mumps-rubella, papillomavirus and tetanus-diphtheria;
// dental plaque control and delivery care; breastfeeding counselling; the
// newborn control; family planning; prenatal controls; folic acid in the
// last prenatal control.  Every section runs for every voucher and sees
// what the earlier ones of the same voucher wrote (the discharge date of a
// delivery for the counselling date, the gestation "02" of a delivery for
// the folic acid).
//
// The dose and mark searches are the build's (lines 1 to 10, the first hit
// decides).  A dose mark is the two characters after the six of the code:
// it "reads as n" when the zoned number of the two is n (so "01", " 1" and
// "0A" read 1, "1 " does not); the letter marks are compared as text.  The
// age of the row is the patient's at the period's end, fixed when the row
// was made; the age on the voucher is the voucher's own.
#include <string>

#include "endpoints/59-prevention-report-first-layout/prevention-builder.h"
#include "endpoints/59-prevention-report-first-layout/prevention-rule-tests.h"
#include "endpoints/59-prevention-report-first-layout/prevention-scans.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505.h"
#include "records/factura-servicios.h"

namespace ips::prevention {

namespace {

constexpr std::string_view kNoData = "18000101";

std::string dose(long long n) { return digits(n, 2); }

struct Sections {
  Builder& b;
  Record& r;
  Record& v;
  Age row_age, voucher_age;
  bool man, prevention_class;

  explicit Sections(Builder& builder)
      : b(builder),
        r(builder.trabajo.rec),
        v(builder.voucher),
        row_age(rules::cut_age(builder.trabajo.rec)),
        voucher_age(rules::service_age(builder.voucher)),
        man(builder.pacientes.rec.get(pa::SEXO) == "M"),
        prevention_class(digits_value(builder.voucher.get(f::CL)) == 7) {}

  bool over_five() const { return row_age.years() && row_age.number > 5; }
  std::string_view mark() const { return scan::dose_mark(b.found_code); }
  long long mark_number() const { return scan::dose_number(b.found_code); }
  static long long month(std::string_view date) { return digits_value(date.substr(4, 2)); }

  // ---- 42 to 47: the vaccinations ----

  // The pneumococcal step opened the influenza search for a class 7
  // voucher of a child of five years or less.
  void influenza() {
    if (!b.influenza_due || !b.dose_search(scan::kInfluenza)) return;
    const long long n = mark_number();
    std::string value;
    if (n >= 1 && n <= 3)
      value = dose(n);
    else if (one_of(mark(), {"1 ", "N "}))
      value = "01";
    else if (one_of(mark(), {"2 ", "N2"}))
      value = "02";
    else if (one_of(mark(), {"3 ", "N3"}))
      value = "03";
    else if (voucher_age.unit == 'M')
      value = voucher_age.number < 7 ? "01" : voucher_age.number < 12 ? "02" : "03";
    else
      value = "03";
    r.put(w::INFLUEN_NIN, value);
  }
  // Yellow fever and hepatitis A: a line of the code gives "01".
  void single_dose(const Field& field, const scan::List& codes) {
    if (!prevention_class) return;
    if (over_five()) return r.put(field, "00");
    if (b.dose_search(codes)) r.put(field, "01");
  }
  void measles_mumps_rubella() {
    if (!prevention_class) return;
    if (over_five()) return r.put(w::TRIPLE_VIR, "00");
    if (!b.dose_search(scan::kTripleViral)) return;
    const long long n = mark_number();
    const long long age = voucher_age.number;
    std::string value = age < 20 ? "01" : age < 22 ? "02" : "03";
    if (n >= 1 && n <= 3)
      value = dose(n);
    else if (one_of(mark(), {"1 ", "2 ", "3 "}))
      value = dose(mark()[0] - '0');
    r.put(w::TRIPLE_VIR, value);
  }
  void papillomavirus() {
    if (man) return r.put(w::VIR_PAPIL, "00");
    if (!prevention_class) return;
    if (row_age.months_or_days() || (row_age.years() && row_age.number < 9)) return r.put(w::VIR_PAPIL, "00");
    if (!b.dose_search(scan::kPapilloma)) return;
    const long long n = mark_number();
    std::string value = "01";
    if (n >= 1 && n <= 3)
      value = dose(n);
    else if (mark() == "G ")
      value = "00";
    else if (mark() == "V2")
      value = "02";
    else if (mark() == "V3")
      value = "03";
    r.put(w::VIR_PAPIL, value);
  }
  // The unit of the voucher's age with the number of the row's decides
  // the age above 60.
  void tetanus_diphtheria() {
    if (man) return r.put(w::TETANO, "00");
    if (!prevention_class) return;
    if (row_age.months_or_days() || (row_age.years() && row_age.number < 10) ||
        (voucher_age.years() && row_age.number > 60))
      return r.put(w::TETANO, "00");
    if (!b.dose_search(scan::kTetanus)) return;
    const long long n = mark_number();
    const long long age = voucher_age.number;
    std::string value = age < 20 ? "01" : age < 25 ? "02" : "03";
    if (n >= 1 && n <= 5)
      value = dose(n);
    else if (one_of(mark(), {"G ", "V ", "V2", "V3"}))
      value = "00";
    r.put(w::TETANO, value);
  }

  // ---- 48 to 50: dental plaque control and delivery care ----

  void dental_plaque() {
    if (digits_value(r.get(w::CONTROL_PLACA)) == 2) return;
    if (row_age.months_or_days() || (row_age.years() && row_age.number < 2)) return r.put(w::CONTROL_PLACA, "00");
    if (!b.mark_search(scan::plaque_control)) return;
    r.put(w::CONTROL_PLACA, month(b.period_start) > 6 ? "02" : "01");
    r.put(w::FLUOROS_DENTAL, "02");
  }
  void delivery() {
    if (man) return r.put(w::FECHA_ATEN_PARTO, rules::kDoesNotApply);
    if (!b.sw_parto) return;
    r.put(w::FECHA_ATEN_PARTO, b.service_date);
    r.put(w::GESTACION, "02");
    const std::string_view discharge = v.get(f::FECHA_SAL_ESTAD);
    r.put(w::FECHA_SALI_PARTO, month(discharge) > 0 ? discharge : std::string_view(b.service_date));
  }

  // ---- 51, 52: breastfeeding counselling, the newborn control ----

  void breastfeeding() {
    if (man) return r.put(w::FECHA_CONS_LACTA, rules::kDoesNotApply);
    if (b.discharge_counselling_client() && b.sw_parto) return r.put(w::FECHA_CONS_LACTA, r.str(w::FECHA_SALI_PARTO));
    if (b.mark_search(scan::lactation_counselling))
      r.put(w::FECHA_CONS_LACTA, b.service_date);
    else if (v.get(f::EMBAR_ESTAD) == "3")
      r.put(w::FECHA_CONS_LACTA, kNoData);
  }
  void newborn_control() {
    if (voucher_age.unit == 'D') {
      if (b.mark_search(scan::newborn_check)) r.put(w::FECHA_CONT_RECIE, b.service_date);
      return;
    }
    rules::does_not_apply_if_empty(r, w::FECHA_CONT_RECIE);
  }

  // ---- 53 to 55: family planning ----

  static bool outside_planning(const Age& age) {
    return age.months_or_days() || (age.years() && (age.number < 10 || age.number > 59));
  }
  static std::string_view planned_method(char planific) {
    constexpr std::string_view kFrom = "123456789ABCDEFGHIJKLM";
    constexpr std::string_view kMethods[] = {"01", "05", "15", "15", "20", "02", "03", "04", "06", "07", "08",
                                             "09", "10", "11", "12", "13", "14", "16", "17", "18", "16", "16"};
    const size_t at = kFrom.find(planific);
    return at == std::string_view::npos ? std::string_view() : kMethods[at];
  }
  bool on_lines_1_2(std::string_view code) const { return b.line_1_code == code || b.line_2_code == code; }
  void supplied(std::string_view method) {
    r.put(w::SUMIN_ANTICOCEP, method);
    r.put(w::FECHA_SUMIN, b.service_date);
  }
  void family_planning() {
    const bool planning = digits_value(v.get(f::FINALID_ESTAD)) == 3;
    if (outside_planning(voucher_age))
      r.put(w::FECHA_1ER_PLA_FAMILIAR, rules::kDoesNotApply);
    else if (planning && one_of(b.line_1_code, {"890201", "890205"}))
      r.put(w::FECHA_1ER_PLA_FAMILIAR, b.service_date);
    else if (planning && b.client(Request::setting("r4505-planning-control-client", "")) &&
             one_of(b.line_1_code, {"890301", "890305"}))
      r.put(w::FECHA_1ER_PLA_FAMILIAR, b.service_date);

    const bool outside = outside_planning(row_age);
    if (outside) {
      r.put(w::SUMIN_ANTICOCEP, "00");
    } else {
      if (planning) {
        const std::string_view method = planned_method(v.get(f::PLANIFIC)[0]);
        if (!method.empty()) r.put(w::SUMIN_ANTICOCEP, method);
      }
      if (on_lines_1_2("637300") || on_lines_1_2("663100")) supplied("13");
      if (on_lines_1_2("697100")) supplied("01");
      if (on_lines_1_2("861801")) supplied("03");
    }

    if (outside) {
      if (rules::empty_date(r, w::FECHA_1ER_PLA_FAMILIAR)) {
        r.put(w::FECHA_1ER_PLA_FAMILIAR, rules::kDoesNotApply);
        r.put(w::SUMIN_ANTICOCEP, "00");
      }
    } else if (b.sw_anticonceptivo && std::string_view(b.service_date) > r.get(w::FECHA_SUMIN)) {
      r.put(w::FECHA_SUMIN, b.service_date);
      r.put(w::SUMIN_ANTICOCEP, unsigned_image(b.method_code));
    }
  }

  // ---- 56 to 58: prenatal controls ----

  // A "890250" or "890350" consultation of the configured payer counts like
  // the other follow-up codes: a later control, unless it is marked as a
  // first time.
  void prenatal_controls() {
    if (man) return r.put(w::FECHA_1ER_CNT_PRENATAL, rules::kDoesNotApply);
    if (b.client(Request::setting("r4505-prenatal-exception-client", "")) && v.get(f::ART(1)) == fit("89030101", 17))
      return;
    const std::string payer = Request::setting("r4505-prenatal-payer", "");
    const bool payer_consultation = !payer.empty() &&
                                    digits_value(v.get(f::NIT)) == text_to_unsigned_whole(payer).to_int() &&
                                    one_of(b.line_1_code, {"890250", "890350"});
    if (!one_of(b.line_1_code, {"890201", "890301", "890302", "890305"}) && !payer_consultation) return;
    if (!one_of(v.get(f::EMBAR_ESTAD), {"1", "2", "3"}) || digits_value(v.get(f::FINALID_ESTAD)) != 6 ||
        v.get(f::COD_DIAG_ESTAD(1)) == "Z717")
      return;
    if (v.get(f::_1RA_VEZ) == "S" || b.line_1_code == "890201") {
      r.put(w::FECHA_1ER_CNT_PRENATAL, b.service_date);
      r.put(w::NRO_CTN_PREANATAL, "001");
    } else if (std::string_view(b.service_date) > r.get(w::FECHA_ULT_CNT_PRENATAL)) {
      r.put(w::FECHA_ULT_CNT_PRENATAL, b.service_date);
      r.put(w::NRO_CTN_PREANATAL, digits(digits_value(r.get(w::NRO_CTN_PREANATAL)) + 1, 3));
    }
    if (digits_value(v.get(f::NRO_CONT_PREN)) >= digits_value(r.get(w::NRO_CTN_PREANATAL)))
      r.put(w::NRO_CTN_PREANATAL, "0" + unsigned_image(v.get(f::NRO_CONT_PREN)));
  }

  // ---- 59: folic acid in the last prenatal control ----

  void folic_acid() {
    if (digits_value(r.get(w::GESTACION)) == 1 && b.sw_suplemento && digits_value(r.get(w::SUMIN_ACIDO_FOLI_GEST)) == 0 &&
        b.mark_search(scan::folic_acid))
      r.put(w::SUMIN_ACIDO_FOLI_GEST, "01");
  }
};

}  // namespace

void Builder::sections_42_to_59() {
  Sections s(*this);
  s.influenza();
  s.single_dose(w::FIEBRE_AMAR, scan::kYellowFever);
  s.single_dose(w::HEPATITIS_A, scan::kHepatitisA);
  s.measles_mumps_rubella();
  s.papillomavirus();
  s.tetanus_diphtheria();
  s.dental_plaque();
  s.delivery();
  s.breastfeeding();
  s.newborn_control();
  s.family_planning();
  s.prenatal_controls();
  s.folic_acid();
}

}  // namespace ips::prevention
