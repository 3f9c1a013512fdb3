// The first steps of the 2021 build's field pass, in their order: the four
// first indicators (pregnancy, syphilis, Mini-Mental, hypothyroidism, with
// the history flag of consult-billing-batch-TSH), respiratory symptoms,
// smoking and leprosy; weight, height, body-mass index and nutrition (with
// MAT-DESA for pregnancies); cervical cancer, mental illness and visual
// acuity; the probable delivery date, gestational risk and VALE; the
// pneumococcal dose; the development scales; the delivery dates.
//
// The record accumulates over the patient's vouchers: a rule that sets
// nothing leaves what earlier vouchers, or the creation, left there.
#include <string>

#include "endpoints/60-prevention-report-2021-layout/prevention-builder-21.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505-21.h"
#include "records/factura-servicios.h"
#include "routines/statutory/consult-billing-batch-tsh-history-flag-lookup.h"
#include "routines/statutory/mat-desa-growth-table-lookup.h"

namespace ips::prevention21 {

namespace f = rec::factura_servicios;
namespace w = rec::resol4505_21;
namespace pa = rec::pacientes;

namespace {

// The state is compared as text, so a blank or "0" is not pregnant. State "4" is left out on
// purpose of this test, because the callers treat it separately.
bool pregnant_state(std::string_view state) { return one_of(state, {"1", "2", "3"}); }

}  // namespace

// ---- pregnancy, syphilis, Mini-Mental, hypothyroidism ----

void Builder::first_indicators() {
  Record& r = trabajo.rec;
  // Unit and age are the record's at the period end, not the voucher's, so every voucher of a
  // patient is judged by the same age.
  const char unit = record_unit();
  const long long age = record_age();
  const long long cl = digits_value(voucher.get(f::CL));
  const std::string_view state = voucher.get(f::EMBAR_ESTAD);
  const bool searched_type = one_of(voucher.get(f::TIP_DIAG_ESTAD), {"2", "3"});

  // gestacion
  if (male() || unit == 'D' || unit == 'M' || (unit == 'A' && age < 10) || age > 59) {
    // Written over whatever is held. Past the D and M tests the unit matters only for the lower
    // limit of 10; 59 is still admitted and 60 is not.
    r.put(w::GESTACION, "00");
  } else {
    // With the setting empty there is no such client and the diagnoses are not looked at. A match
    // writes 01 even over a held 02.
    if (client(Request::setting("r4505-pyp-only-client", "")))
      for (int k = 1; k <= 3; ++k)
        if (diagnosis_in(k, {"Z340", "Z548", "Z33X", "Z349", "Z350", "Z351", "Z352", "Z353", "Z354", "Z357",
                             "Z358", "Z359", "Z640", "Z875", "Z321", "Z355", "Z356", "Z320"}))
          r.put(w::GESTACION, "01");
    if (cl == 1 || cl == 2 || cl == 5 || cl == 7) {
      // Read after the diagnosis pass, so a 01 just written there is seen and not replaced by 21
      // below.
      const long long held = digits_value(r.get(w::GESTACION));
      if (pregnant_state(state))
        r.put(w::GESTACION, "01");
      else if (state == "4") {
        // State 4 closes the pregnancy only when one of the two line codes begins with 89.
        // Otherwise the held value stays, since this branch never reaches the 21 below.
        if (first_line_code.substr(0, 2) == "89" || second_line_code.substr(0, 2) == "89") r.put(w::GESTACION, "02");
      } else if (held != 1 && held != 2) {
        r.put(w::GESTACION, "21");
      }
    }
  }

  // sifilis
  const long long syphilis = digits_value(r.get(w::SIFILIS));
  // Tested before the held value, so these two states put 00 even over a finding of 01 or 02 from
  // an earlier voucher.
  if (state == "0" || state == "4") {
    r.put(w::SIFILIS, "00");
  } else if (syphilis == 1 || syphilis == 2) {
  } else if (pregnant_state(state) || unit == 'D' || (unit == 'M' && age <= 3)) {
    // The search runs only for diagnosis types 2 and 3. A match gives 02 when the age is in days
    // or months and 01 for a pregnant patient whose age is in years; no match, or another type,
    // gives 03.
    if (searched_type && syphilis_search())
      r.put(w::SIFILIS, unit == 'D' || unit == 'M' ? "02" : "01");
    else
      r.put(w::SIFILIS, "03");
  } else {
    r.put(w::SIFILIS, "00");
  }

  // minimental
  if (unit == 'D' || unit == 'M' || (unit == 'A' && age < 60)) {
    r.put(w::MINIMENTAL, "00");
  } else {
    // A blank score reads 0 and leaves the held result alone.
    const long long score = digits_value(voucher.get(f::CALC_MSNE_FIN));
    if (score > 0) {
      r.put(w::MINIMENTAL, "05");
      const char level = pacientes.rec.get(pa::NIV_ESTUD)[0];
      // The cut depends on the patient's schooling level and belongs to the lower result: at level
      // 5 the cut is 24, so a score of 24 gives 04 and 25 keeps the 05. An unlisted level gives
      // -1, which no score reaches.
      const long long cut = one_of(level, "123") ? 21 : one_of(level, "4567") ? 24 : one_of(level, "89ABCD") ? 26 : -1;
      if (score <= cut) r.put(w::MINIMENTAL, "04");
    }
  }
}

// ---- hypothyroidism (the rest of its rule), respiratory, smoking, leprosy ----

void Builder::thyroid_respiratory_leprosy() {
  Record& r = trabajo.rec;
  // The age test comes first, so it clears even a held 01; below it a held 01 is final. A patient
  // of exactly 2 years still goes through the rule.
  if (record_unit() == 'A' && record_age() > 2) {
    r.put(w::HIPOTIR, "00");
  } else if (digits_value(r.get(w::HIPOTIR)) == 1) {
  } else if (!one_of(voucher.get(f::TIP_DIAG_ESTAD), {"2", "3"})) {
    r.put(w::HIPOTIR, "02");
  } else if (hypothyroidism_search()) {
    r.put(w::HIPOTIR, "01");
  } else if (digits_value(voucher.get(f::FINALID_ESTAD)) == 4) {
    // A fresh call block for every voucher: no folio of the date reads 0.
    routines::ConsultBillingBatchTshBlock t;
    path_pieces(t);
    move_text(t.patient, sizeof t.patient, voucher.get(f::ID_HISTORIA));
    move_text(t.date, sizeof t.date, service_date);
    routines::CONSULT_BILLING_BATCH_TSH(req_, t);
    // Must precede the reading of the flag: a return code above zero ends the request here.
    check_call(t, "consult-billing-batch-TSH");
    // A flag outside the listed ones leaves the held value. The 01 from flag 2 then holds against
    // later vouchers through the test at the top of the rule.
    switch (t.flag[0]) {
      case '0':
      case '5':
      case '6':
        r.put(w::HIPOTIR, "21");
        break;
      case '1':
        r.put(w::HIPOTIR, "02");
        break;
      case '2':
        r.put(w::HIPOTIR, "01");
        break;
      default:
        break;
    }
  } else {
    r.put(w::HIPOTIR, "02");
  }

  // A held 01 is never lowered. "S" and "N" decide otherwise, and an unanswered question fills 21
  // only where nothing is held: "N" and then a blank keeps the code for no, while "N" and then "S"
  // ends as 01.
  const auto mark = [&r](const Field& field, std::string_view flag, std::string_view no) {
    const long long held = digits_value(r.get(field));
    if (held == 1) return;
    if (flag == "S")
      r.put(field, "01");
    else if (flag == "N")
      r.put(field, no);
    else if (held == 0)
      r.put(field, "21");
  };
  mark(w::SINTO_RESP, voucher.get(f::SINTOM_RESPI), "02");
  // Values from 95 up are kept; a blank reads 0 and so becomes 99.
  if (digits_value(r.get(w::TABAQUISMO)) <= 94) r.put(w::TABAQUISMO, "99");
  mark(w::LEPRA, voucher.get(f::SINTOM_PIEL), "03");
}

// ---- weight, height, body-mass index, nutrition ----

void Builder::anthropometry() {
  Record& r = trabajo.rec;
  // Such a voucher skips the weight, the index and the growth table call, but its height and the
  // nutrition result are still taken below.
  const bool z717 = client(Request::setting("r4505-z717-client", "")) && voucher.get(f::COD_DIAG_ESTAD(1)) == "Z717";
  if (!z717) {
    // Without a weight the voucher's height is cleared too, so the height step further down, which
    // reads the field again, takes nothing from this voucher.
    if (digits_value(voucher.get(f::PESO)) == 0) voucher.set(f::TALLA, 0);
    const std::string_view state = voucher.get(f::EMBAR_ESTAD);
    if (pregnant_state(state)) {
      routines::MatDesaBlock m;
      move_text(m.server, sizeof m.server, server_prefix);
      // State 2 gives an index beginning with 20.
      m.index[0] = state[0];
      m.index[1] = '0';
      routines::MAT_DESA(req_, m);
      check_call(m, "MAT-DESA");
    }
    const long long weight = digits_value(voucher.get(f::PESO));  // tenths of a kilogram
    // A voucher of the same date replaces the weight, whereas the height below needs a strictly
    // later date. The text comparison orders the dates because they run year, month, day.
    if (weight > 0 && std::string_view(service_date) >= r.get(w::FECHA_PESO)) {
      r.put(w::FECHA_PESO, service_date);
      // The added zero turns tenths into hundredths: 725 (72.5 kg) is stored as 07250.
      r.put(w::PESO, digits(weight, 4) + "0");
      const long long height = digits_value(voucher.get(f::TALLA));
      // weight / (height / 100)^2, the square kept with five decimals: in
      // whole units, weight x 1000 / height^2 (tenths of a kilogram).
      const long long index = height <= 0 ? 0 : weight * 1000 / (height * height);
      // The division drops the fraction: 725 with a height of 170 gives 725000 / 28900 = 25. A
      // missing height stores 0.
      r.set(w::IMC, index % 1000);
    }
  }
  const long long height = digits_value(voucher.get(f::TALLA));
  if (height > 0 && std::string_view(service_date) > r.get(w::FECHA_TALLA)) {
    r.put(w::FECHA_TALLA, service_date);
    r.set(w::TALLA, height);
  }

  // The nutrition search: an obesity code ends it (1), a malnutrition code
  // does not (2).
  const auto nutrition_search = [this]() {
    int finding = 0;
    // The member is the counter here, and the increment runs before the loop ends, so after an
    // obesity code at entry 3 it stands at 4, not at the match as search() leaves it.
    for (line_number = 1; line_number <= 10 && finding != 1; ++line_number) {
      if (diagnosis_in(line_number, {"E660", "E661", "E662", "E668", "E669"}))
        finding = 1;
      else if (diagnosis_in(line_number, {"E40X", "E41X", "E42X", "E43X", "E440", "E441", "E45X", "E46X"}))
        finding = 2;
    }
    return finding == 1 ? "01" : finding == 2 ? "02" : "03";
  };
  const char unit = record_unit();
  if (unit == 'D' || unit == 'M' || (unit == 'A' && voucher_age() <= 18)) {
    // Weight and height are the record's, so an earlier voucher may have supplied either one. The
    // body-mass index plays no part in this branch.
    if (digits_value(r.get(w::PESO)) == 0 || digits_value(r.get(w::TALLA)) == 0)
      r.put(w::NUTRICION, "21");
    else
      r.put(w::NUTRICION, nutrition_search());
  } else {
    const long long held = digits_value(r.get(w::NUTRICION));
    // A finding already held survives a voucher that brings no weight. Otherwise an index of 30 or
    // more gives 01 without looking at the diagnoses, and below 30 the diagnoses decide.
    if ((held == 1 || held == 2) && digits_value(voucher.get(f::PESO)) == 0) {
    } else if (digits_value(r.get(w::IMC)) >= 30) {
      r.put(w::NUTRICION, "01");
    } else {
      r.put(w::NUTRICION, nutrition_search());
    }
  }
}

// ---- cervical cancer, mental illness, visual acuity ----

void Builder::mental_cervix_vision() {
  Record& r = trabajo.rec;
  const char unit = record_unit();
  // Shared by the cervix and mental illness rules; in both, a held 01 is tested first and outlasts
  // the age limit, except that a male always gets 00 for the cervix.
  const bool young = unit == 'D' || unit == 'M' || (unit == 'A' && record_age() < 10);
  if (male()) {
    r.put(w::CANCER_CERVIX, "00");
  } else if (digits_value(r.get(w::CANCER_CERVIX)) == 1) {
  } else if (young) {
    r.put(w::CANCER_CERVIX, "00");
  } else {
    const bool cancer = search(10, [this](int k) {
      return diagnosis_in(k, {"C530", "C531", "C538", "C539", "C540", "C541", "C542", "C543", "C548", "C549",
                              "C55X", "C56X", "C570"});
    });
    r.put(w::CANCER_CERVIX, cancer ? "01" : "02");
  }

  const long long held = digits_value(r.get(w::ENF_MENTAL));
  const std::string_view mental = voucher.get(f::ENFER_MENTAL);
  if (held == 1) {
  } else if (young) {
    r.put(w::ENF_MENTAL, "21");
  } else if (mental == "S") {
    r.put(w::ENF_MENTAL, "01");
  } else if (mental == "N") {
    r.put(w::ENF_MENTAL, "07");
  } else if (held == 0) {
    // Reached when the answer is neither "S" nor "N": only an empty record gets 21, so an earlier
    // 07 stays.
    r.put(w::ENF_MENTAL, "21");
  }

  // The two fields are read as a fraction: 20/20 gives 03, 20/30 gives 04, and a second number
  // above 40, as in 20/50, gives 05 whatever the first is. Other pairs, such as 15/30, leave the
  // record as it was, as does a first number of zero.
  const auto acuity = [&r, this](const Field& field, const Field& first, const Field& second) {
    const long long a = digits_value(voucher.get(first)), b = digits_value(voucher.get(second));
    if (a <= 0) return;
    if (a == 20 && b == 20)
      r.put(field, "03");
    else if (a == 20 && b > 19 && b < 41)
      r.put(field, "04");
    else if (b > 40)
      r.put(field, "05");
  };
  acuity(w::AGUD_VIS_LEJ_OI, f::AGUD_VISUAL_OI_1, f::AGUD_VISUAL_OI_2);
  acuity(w::AGUD_VIS_LEJ_OD, f::AGUD_VISUAL_OD_1, f::AGUD_VISUAL_OD_2);
}

// ---- probable delivery date, gestational risk, VALE ----

void Builder::delivery_risk_vale() {
  Record& r = trabajo.rec;
  // Depends on first_indicators() having settled this field for the voucher; delivery_dates()
  // changes it only later.
  const long long pregnancy = digits_value(r.get(w::GESTACION));
  const std::string_view due = voucher.get(f::FECHA_PARTO_FUR);
  // Zero month positions mean that no date was given, and the held one stays.
  if (pregnancy == 1 && digits_value(due.substr(4, 2)) > 0 && due != r.get(w::FECHA_APRO_PARTO))
    r.put(w::FECHA_APRO_PARTO, due);
  else if (pregnancy == 0)
    r.put(w::FECHA_APRO_PARTO, "00000000");

  const std::string_view risk = voucher.get(f::GEST_RIESG);
  if (pregnancy == 0)
    r.put(w::RIESG_GEST, "00");
  else if (risk == "S")
    r.put(w::RIESG_GEST, "04");
  else if (risk == "N")
    r.put(w::RIESG_GEST, "05");

  const char unit = record_unit();
  if (unit == 'D' || unit == 'M' || (unit == 'A' && record_age() < 13)) {
    const std::string_view vale = voucher.get(f::CALC_VALE);
    // Written without regard to the held value: 4 gives 04, 5 gives 05 and anything else 21.
    r.put(w::RESULT_VALE, vale == "4" || vale == "5" ? "0" + std::string(vale) : "21");
  } else {
    r.put(w::RESULT_VALE, "00");
  }
}

// ---- pneumococcal dose ----

void Builder::pneumococcal_dose() {
  Record& r = trabajo.rec;
  if (digits_value(voucher.get(f::CL)) != 7) return;
  if (record_unit() == 'A' && record_age() > 5) {
    r.put(w::NEUMOCO, "00");
    return;
  }
  std::string dose_line;
  // The first matching line ends the search; its characters seven and eight carry the dose.
  for (line_number = 1; line_number <= 10 && dose_line.empty(); ++line_number) {
    const std::string_view art = voucher.get(f::ART(line_number));
    if (art.substr(0, 6) == "993106") dose_line = std::string(art.substr(0, 8));
  }
  if (dose_line.empty()) return;
  const std::string suffix = dose_line.substr(6, 2);
  // A blank counts as 0 in the digit rule, so "01" reads 1 but "1 " reads 10. That is why the
  // left-aligned form has its own branch below.
  const long long dose = digits_value(suffix);
  if (dose >= 1 && dose <= 3) {
    r.put(w::NEUMOCO, "0" + std::to_string(dose));
  } else if (suffix == "1 " || suffix == "2 " || suffix == "3 ") {
    r.put(w::NEUMOCO, "0" + suffix.substr(0, 1));
  } else {
    // With no readable dose the voucher's age decides: 3 months gives 01, 5 months 02 and 8 months
    // 03.
    const bool months = voucher_unit() == 'M';
    r.put(w::NEUMOCO, months && voucher_age() < 4 ? "01" : months && voucher_age() < 6 ? "02" : "03");
  }
}

// ---- development scales ----

namespace {

// A score below low gives 03, from low up to just below high 04, and from high on 05.
struct Cut {
  int low, high;  // high 0: no middle outcome
};

// Rows: days, then months below 4, 7, 10, 13, 19, 25, 37, 49, 61, 73, 85;
// columns: gross motor, fine motor, personal-social, hearing-language.
constexpr int kMonthLimits[] = {4, 7, 10, 13, 19, 25, 37, 49, 61, 73, 85};
// There must be one row more than there are month limits, since row 0 is for days and limit i
// selects row i + 1.
constexpr Cut kCuts[12][4] = {
    {{36, 48}, {32, 52}, {17, 34}, {20, 30}}, {{31, 41}, {26, 33}, {34, 41}, {31, 40}},
    {{33, 41}, {34, 40}, {34, 40}, {25, 41}}, {{37, 44}, {39, 46}, {34, 40}, {27, 42}},
    {{35, 41}, {39, 45}, {46, 0}, {36, 43}},  {{34, 40}, {46, 0}, {38, 42}, {39, 45}},
    {{33, 43}, {35, 41}, {31, 40}, {34, 44}}, {{30, 39}, {35, 41}, {30, 42}, {33, 43}},
    {{33, 41}, {33, 39}, {31, 43}, {31, 40}}, {{34, 43}, {30, 43}, {33, 41}, {34, 43}},
    {{30, 43}, {35, 41}, {33, 39}, {35, 41}}, {{37, 51}, {37, 46}, {39, 61}, {31, 47}}};

}  // namespace

// Uses the age at the service, not at the period end, because the cuts belong to the age at which
// the child was scored. Ages in years, or from 85 months on, match no row and change nothing.
void Builder::development_scales() {
  const char unit = service_age[0];
  const long long age = digits_value(std::string_view(service_age).substr(1, 3));
  int row = -1;
  if (unit == 'D') {
    row = 0;
  } else if (unit == 'M') {
    // The first limit above the age wins: 5 months passes 4, stops at 7 and takes row 2.
    for (int i = 0; i < 11 && row < 0; ++i)
      if (age < kMonthLimits[i]) row = i + 1;
  }
  if (row < 0) return;
  // Both lists must keep the column order of the cut table, as one index serves all three.
  const Field scores[4] = {f::PT_TIPICA_MG, f::PT_TIPICA_MF, f::PT_TIPICA_PS, f::PT_TIPICA_AL};
  const Field results[4] = {w::ESCALA_MOT_GRU, w::ESCALA_MOT_FIN, w::ESCALA_PER_SOC, w::ESCALA_MOT_LENG};
  for (int i = 0; i < 4; ++i) {
    const long long score = digits_value(voucher.get(scores[i]));
    // A score of zero or blank counts as not taken, and the earlier result stays.
    if (score == 0) continue;
    const Cut c = kCuts[row][i];
    // At 5 months the gross motor cut is 33 and 41, so 32 gives 03, 40 gives 04 and 41 gives 05.
    // For a cut of 46 and 0, 45 gives 03 and 46 gives 05.
    const char* value = score < c.low ? "03" : c.high == 0 || score >= c.high ? "05" : "04";
    trabajo.rec.put(results[i], value);
  }
}

// ---- delivery dates ----

void Builder::delivery_dates() {
  Record& r = trabajo.rec;
  if (male()) {
    r.put(w::FECHA_ATEN_PARTO, "18450101");
    return;
  }
  if (!delivery) return;
  // No date comparison is made: the last delivery voucher processed sets the date.
  r.put(w::FECHA_ATEN_PARTO, service_date);
  // Replaces the value first_indicators() left, a 01 included, so this has to come after it.
  r.put(w::GESTACION, "02");
  const std::string_view discharge = voucher.get(f::FECHA_SAL_ESTAD);
  // A discharge date whose month is zero counts as missing, and the service date stands in for it.
  r.put(w::FECHA_SALI_PARTO, digits_value(discharge.substr(4, 2)) > 0 ? discharge : std::string_view(service_date));
}

}  // namespace ips::prevention21
