// The report variables 20 to 41 of the patient's row, and the opening of
// 42, in their order after tuberculosis: leprosy; weight, height and the
// body-mass index; nutrition; maltreatment and sexual violence; sexually
// transmitted infection and mental illness; cervical and breast cancer and
// dental fluorosis; the probable delivery date and the gestational age; the
// childhood vaccinations BCG, hepatitis B, pentavalent, polio, DPT,
// rotavirus and pneumococcus.
//
// Each step reads the row as the patient's earlier vouchers left it and
// decides afresh unless it says it keeps a value.  "Older than five" and
// the other age rules read the row's age at the period end; the dose rows
// read the age the voucher recorded.
#include <string>

#include "endpoints/59-prevention-report-first-layout/prevention-builder.h"
#include "endpoints/59-prevention-report-first-layout/prevention-scans.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505.h"
#include "records/factura-servicios.h"

namespace ips::prevention {

namespace f = rec::factura_servicios;
namespace w = rec::resol4505;
namespace pa = rec::pacientes;

namespace {

// The row's age at the period end.
struct CutAge {
  char unit;
  long long value;
  bool older_than_five() const { return unit == 'A' && value > 5; }
  bool under_ten() const { return unit == 'A' && value < 10; }
  bool under_one() const { return unit == 'D' || unit == 'M'; }
};
CutAge cut_age(const Record& r) {
  return {r.get(w::UNID_EDAD_CORTE)[0], digits_value(r.get(w::VLR_EDAD_CORTE))};
}

long long value(const Record& r, const Field& field) { return digits_value(r.get(field)); }
bool male(const Builder& b) { return b.pacientes.rec.get(pa::SEXO) == "M"; }
bool confirmed(const Record& v) { return v.get(f::TIP_DIAG_ESTAD) == "2" || v.get(f::TIP_DIAG_ESTAD) == "3"; }

bool diagnosis_search(Builder& b, const scan::List& list) {
  return b.bounded_search([&](int k) { return scan::diagnosis_in(b.voucher, k, list); });
}

// ---- 20: leprosy ----

void leprosy(Builder& b) {
  Record& r = b.trabajo.rec;
  const std::string_view mark = b.voucher.get(f::SINTOM_PIEL);
  if (value(r, w::LEPRA) == 1) return;
  if (mark == "S")
    r.put(w::LEPRA, "01");
  else if (mark == "N")
    r.put(w::LEPRA, "03");
  else if (value(r, w::LEPRA) == 0)
    r.put(w::LEPRA, "21");
}

// ---- 29 to 32: weight, height, body-mass index ----

// The weight is taken from a voucher of the weight's date or later, the
// height only from a later one.  A voucher without a weight brings no
// height either (its height is zeroed for the rest of the voucher), except
// the Z717 vouchers of one installation, which bring only a height.
void weight_and_height(Builder& b) {
  Record& r = b.trabajo.rec;
  Record& v = b.voucher;
  const bool height_only =
      b.client(Request::setting("r4505-z717-client", "")) && v.get(f::COD_DIAG_ESTAD(1)) == "Z717";
  if (!height_only) {
    const long long weight = value(v, f::PESO);
    if (weight == 0) v.put(f::TALLA, "000");
    if (weight > 0 && b.service_date >= r.get(w::FECHA_PESO)) {
      r.put(w::FECHA_PESO, b.service_date);
      r.put(w::PESO, digits(weight, 4) + "0");
      // Weight in tenths over the square of the height in centimetres: the
      // whole kilograms per square metre, of which the row keeps three digits.
      const long long height = value(v, f::TALLA);
      r.put(w::IMC, digits(height == 0 ? 0 : weight * 1000 / (height * height) % 1000, 3));
    }
  }
  const long long height = value(v, f::TALLA);
  if (height > 0 && b.service_date > r.get(w::FECHA_TALLA)) {
    r.put(w::FECHA_TALLA, b.service_date);
    r.put(w::TALLA, digits(height, 3));
  }
}

// ---- 21 and 64: obesity or malnutrition ----

void nutrition(Builder& b) {
  Record& r = b.trabajo.rec;
  const Record& v = b.voucher;
  const CutAge age = cut_age(r);
  const bool child = age.under_one() || (age.unit == 'A' && value(v, f::VLR_EDAD_ELAB) <= 18);
  if (child && (value(r, w::PESO) == 0 || value(r, w::TALLA) == 0)) {
    r.put(w::NUTRICION, "21");
    return;
  }
  if (!child) {
    const long long now = value(r, w::NUTRICION);
    if ((now == 1 || now == 2) && value(v, f::PESO) == 0) return;
    if (value(r, w::IMC) >= 30) {
      r.put(w::NUTRICION, "01");
      return;
    }
  }
  // An obesity code ends the search; a malnutrition code lets it go on.
  char mark = '0';
  b.bounded_search([&](int k) { return (mark = scan::nutrition(v, k, mark)) == '1'; });
  if (mark == '1') {
    r.put(w::NUTRICION, "01");
  } else if (mark == '2') {
    r.put(w::NUTRICION, "02");
    r.put(w::FECHA_DIAGN_NUTRI, b.service_date);
  } else {
    r.put(w::NUTRICION, "03");
  }
}

// ---- 22, 23, 65, 66: maltreatment and sexual violence ----

void maltreatment(Builder& b) {
  Record& r = b.trabajo.rec;
  const Record& v = b.voucher;
  const CutAge age = cut_age(r);
  const long long cause = value(v, f::CAUSA_ESTAD);
  const long long now = value(r, w::MALTRATO);
  if (now == 1 || now == 2) {
  } else if (male(b) && age.unit == 'A' && age.value > 19) {
    r.put(w::MALTRATO, "00");
  } else if (cause == 9 || cause == 12 || v.get(f::VICTI_MALTRATO) == "S") {
    r.put(w::MALTRATO, age.unit == 'A' && age.value > 17 ? "01" : "02");
    r.put(w::FECHA_CONSUL_MALTRA, b.service_date);
  } else {
    r.put(w::MALTRATO, "03");
  }

  if (value(r, w::VIOLEN_SEXO) == 1) return;
  if (cause == 10 || cause == 11) {
    r.put(w::VIOLEN_SEXO, "01");
  } else if (v.get(f::VICTI_VIOLENCIA) == "S") {
    r.put(w::VIOLEN_SEXO, "01");
    r.put(w::FECHA_CONSUL_VIOL_SEXO, b.service_date);
  } else {
    r.put(w::VIOLEN_SEXO, "02");
  }
}

// ---- 24, 25: sexually transmitted infection, mental illness ----

void infection_and_mental_illness(Builder& b) {
  Record& r = b.trabajo.rec;
  const Record& v = b.voucher;
  const CutAge age = cut_age(r);
  if (value(r, w::INFECC_SEXO) == 1) {
  } else if (b.client(Request::setting("r4505-z717-client", "")) && age.under_ten()) {
    r.put(w::INFECC_SEXO, "21");
  } else if (age.under_one() || !confirmed(v)) {
    r.put(w::INFECC_SEXO, "21");
  } else {
    r.put(w::INFECC_SEXO, diagnosis_search(b, scan::kSexualInfection) ? "01" : "02");
  }

  const std::string_view mark = v.get(f::ENFER_MENTAL);
  if (value(r, w::ENF_MENTAL) == 1) return;
  if (age.under_ten() || age.under_one())
    r.put(w::ENF_MENTAL, "21");
  else if (mark == "S")
    r.put(w::ENF_MENTAL, "01");
  else if (mark == "N")
    r.put(w::ENF_MENTAL, "07");
  else if (value(r, w::ENF_MENTAL) == 0)
    r.put(w::ENF_MENTAL, "21");
}

// ---- 26, 27, 28: cervical and breast cancer, dental fluorosis ----

void cancer_and_fluorosis(Builder& b) {
  Record& r = b.trabajo.rec;
  const Record& v = b.voucher;
  const CutAge age = cut_age(r);
  const bool too_young = age.under_ten() || age.under_one();
  if (male(b))
    r.put(w::CANCER_CERVIX, "00");
  else if (value(r, w::CANCER_CERVIX) == 1) {
  } else if (too_young)
    r.put(w::CANCER_CERVIX, "21");
  else
    r.put(w::CANCER_CERVIX, diagnosis_search(b, scan::kCervicalCancer) ? "01" : "02");

  if (value(r, w::CANCER_SENO) == 1) {
  } else if (too_young)
    r.put(w::CANCER_SENO, "21");
  else
    r.put(w::CANCER_SENO, diagnosis_search(b, scan::kBreastCancer) ? "01" : "02");

  if (value(v, f::CL) != 7) return;
  char mark = v.get(f::FLUOROSIS)[0];
  if (b.bounded_search([&](int i) { return scan::dental(v, i); }) && mark == ' ') mark = '0';
  if (value(r, w::FLUOROS_DENTAL) == 1) return;
  switch (mark) {
    case '0': r.put(w::FLUOROS_DENTAL, "02"); break;
    case '1': r.put(w::FLUOROS_DENTAL, "01"); break;
    case '2': case '3': r.put(w::FLUOROS_DENTAL, "21"); break;
    default: break;
  }
}

// ---- 33, 34: probable delivery date, gestational age ----

void delivery_date_and_gestational_age(Builder& b) {
  Record& r = b.trabajo.rec;
  const Record& v = b.voucher;
  const long long pregnancy = value(r, w::GESTACION);
  if (pregnancy == 1 && digits_value(v.get(f::FECHA_PARTO_FUR).substr(4, 2)) > 0)
    r.put(w::FECHA_APRO_PARTO, v.get(f::FECHA_PARTO_FUR));
  else if (pregnancy == 0)
    r.put(w::FECHA_APRO_PARTO, "00000000");

  const CutAge age = cut_age(r);
  if (age.under_one() || (age.unit == 'A' && age.value < 6)) {
    const long long weeks = value(v, f::EDAD_GEST);
    if (weeks > 0) r.put(w::EDAD_GESTA, digits(weeks, 2));
  } else {
    r.put(w::EDAD_GESTA, "00");
  }
}

// ---- 35, 36: BCG, hepatitis B ----

// Every installation reports a BCG line of a child of five years or less;
// the discharge-counselling installation first looks up the newborn of the
// invoice for a woman under 50, which may move the service date.
void bcg(Builder& b) {
  Record& r = b.trabajo.rec;
  if (cut_age(r).older_than_five()) {
    r.put(w::BCG, "00");
    return;
  }
  b.newborn_id = std::string(15, ' ');
  if (b.discharge_counselling_client() && b.woman_under_50()) b.prior_invoices();
  if (!b.dose_search(scan::kBcg)) return;
  b.found_code = "993102  ";
  r.put(w::BCG, "01");
  if (value(r, w::PESO) == 0 || value(r, w::TALLA) == 0) b.birth_search();
}

void hepatitis_b(Builder& b) {
  Record& r = b.trabajo.rec;
  if (value(b.voucher, f::CL) != 7) return;
  if (cut_age(r).older_than_five()) {
    r.put(w::HEPATITIS_B, "00");
    return;
  }
  b.newborn_id = std::string(15, ' ');
  if (b.discharge_counselling_client() && b.woman_under_50()) {
    b.prior_invoices();
    // No newborn on the invoice: a blank or "0" identification is none.
    if (b.newborn_id <= fit("0", 15)) return;
  }
  if (b.dose_search(scan::kHepatitisB)) r.put(w::HEPATITIS_B, "01");
}

// ---- 37 to 41: the doses ----

// The dose mark's literal forms: a digit 1 to 5 followed by `second` (a
// blank or "S"); 0 for any other mark.
int literal_dose(std::string_view mark, char second) {
  return mark.size() == 2 && mark[1] == second && mark[0] >= '1' && mark[0] <= '5' ? mark[0] - '0' : 0;
}
std::string dose(long long n) { return digits(n, 2); }

struct VoucherAge {
  char unit;
  long long value;
};
VoucherAge voucher_age(const Record& v) { return {v.get(f::UNID_EDAD_ELAB)[0], digits_value(v.get(f::VLR_EDAD_ELAB))}; }

// The common frame of the dose steps: class 7 only, "00" above five, the
// search; `decide` gives the dose of the found code, empty to leave it.
template <class Decide>
void dose_step(Builder& b, const Field& field, const scan::List& codes, Decide decide) {
  Record& r = b.trabajo.rec;
  if (value(b.voucher, f::CL) != 7) return;
  if (cut_age(r).older_than_five()) {
    r.put(field, "00");
    return;
  }
  if (!b.dose_search(codes)) return;
  const std::string value = decide(scan::dose_mark(b.found_code), scan::dose_number(b.found_code), voucher_age(b.voucher));
  if (!value.empty()) r.put(field, value);
}

void pentavalent(Builder& b) {
  dose_step(b, w::PENTA, scan::kPentavalent, [](std::string_view mark, long long n, VoucherAge age) -> std::string {
    if (n >= 1 && n <= 3) return dose(n);
    if (const int d = literal_dose(mark, ' '); d >= 1 && d <= 3) return dose(d);
    if (age.unit == 'D' || (age.unit == 'M' && age.value < 4)) return "01";
    if (age.unit == 'M' && age.value < 6) return "02";
    return "03";
  });
}

void polio(Builder& b) {
  dose_step(b, w::POLIO, scan::kPolio, [](std::string_view mark, long long n, VoucherAge age) -> std::string {
    if (mark == "P ") return "01";
    if (mark.size() == 2 && mark[0] == 'P' && mark[1] >= '2' && mark[1] <= '5') return dose(mark[1] - '0');
    if (n >= 1 && n <= 5) return dose(n);
    if (const int d = literal_dose(mark, 'S')) return dose(d);
    if (const int d = literal_dose(mark, ' ')) return dose(d);
    if (age.unit == 'D' || (age.unit == 'M' && age.value < 4)) return "01";
    if (age.unit == 'M' && age.value < 6) return "02";
    if (age.unit == 'M' && age.value < 12) return "03";
    if (age.unit == 'A' && age.value == 1) return "03";
    if (age.unit == 'A' && age.value < 3) return "04";
    return "05";
  });
}

// The DPT booster: doses 1 to 3 are no booster ("00").
void dpt(Builder& b) {
  dose_step(b, w::DPT, scan::kDpt, [](std::string_view mark, long long n, VoucherAge age) -> std::string {
    int d = literal_dose(mark, ' ');
    if (d == 0) d = literal_dose(mark, 'S');
    if (d == 0 && n >= 1 && n <= 5) d = static_cast<int>(n);
    if (d >= 1 && d <= 3) return "00";
    if (d == 4 || d == 5) return dose(d);
    if (age.unit == 'A' && age.value < 5) return "04";
    if (age.unit == 'A' && age.value < 6) return "05";
    return "";
  });
}

void rotavirus(Builder& b) {
  dose_step(b, w::ROTAVIR, scan::kRotavirus, [](std::string_view mark, long long n, VoucherAge age) -> std::string {
    if (n == 1) return "01";
    if (n == 2 || n == 3) return "02";
    if (const int d = literal_dose(mark, ' '); d >= 1 && d <= 3) return d == 1 ? "01" : "02";
    return age.unit == 'M' && age.value > 3 ? "02" : "01";
  });
}

void pneumococcal(Builder& b) {
  dose_step(b, w::NEUMOCO, scan::kPneumococcal, [](std::string_view mark, long long n, VoucherAge age) -> std::string {
    if (n >= 1 && n <= 3) return dose(n);
    if (const int d = literal_dose(mark, ' '); d >= 1 && d <= 3) return dose(d);
    if (age.unit == 'M' && age.value < 4) return "01";
    if (age.unit == 'M' && age.value < 6) return "02";
    return "03";
  });
}

// ---- 42, its opening: the influenza dose loop follows ----

void influenza_opening(Builder& b) {
  b.influenza_due = false;
  if (value(b.voucher, f::CL) != 7) return;
  if (cut_age(b.trabajo.rec).older_than_five()) {
    b.trabajo.rec.put(w::INFLUEN_NIN, "00");
    return;
  }
  b.found_code = std::string(8, ' ');
  b.line_index = 1;
  b.influenza_due = true;
}

}  // namespace

void Builder::variables_20_to_41() {
  leprosy(*this);
  weight_and_height(*this);
  // The nutrition step opens with the growth reference of a pregnant
  // voucher: a table that cannot be read ends the build ("MAT-DESA").
  growth_reference();
  nutrition(*this);
  maltreatment(*this);
  infection_and_mental_illness(*this);
  cancer_and_fluorosis(*this);
  delivery_date_and_gestational_age(*this);
  bcg(*this);
  hepatitis_b(*this);
  pentavalent(*this);
  polio(*this);
  dpt(*this);
  rotavirus(*this);
  pneumococcal(*this);
  influenza_opening(*this);
}

}  // namespace ips::prevention
