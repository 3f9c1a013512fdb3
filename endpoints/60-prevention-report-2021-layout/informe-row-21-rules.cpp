// The value rules of an "informe" row of the 2021 layout: the preparation of
// the work record image, then one rule per key in row order, each reading
// the image as the rules before it left it.

#include <string>
#include <string_view>

#include "endpoints/60-prevention-report-2021-layout/informe-row-21.h"
#include "endpoints/shared/prevention-site-municipality.h"
#include "frame/frame.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505-21.h"

namespace ips::prevention21 {

namespace w = rec::resol4505_21;
namespace pa = rec::pacientes;

namespace {

// Both substitutes carry month 01, so the month tests below take them for filled dates. The rules
// then recognise them by their years, 1800 and 1845.
constexpr std::string_view kMissing = "18000101";     // applies, not done
constexpr std::string_view kNotApplies = "18450101";  // does not concern the patient

// A number read from stored characters by their low four bits.
long long digits_of(std::string_view s) {
  long long n = 0;
  for (char c : s) n = n * 10 + digit_value(c);
  return n;
}

// The rules' view of the row being built.
struct Rules {
  // A reference to the caller's work record, so every becomes() stays there after the rules end
  // and is seen by the rules that follow. A put() changes just the row's slot, which later rules
  // read back through slot().
  Record& r;
  InformeRow& row;
  // Some rules test for 'M' and others for anything but 'F'. A patient with neither letter
  // therefore falls under the cytology rules (not 'M') and also under the fecha_tacto_rect and
  // fecha_toma_psa groups (not 'F').
  char sex;
  bool chronic;
  bool breastfeeding_client;  // the company is r4505-breastfeeding-date-client
  // The unit letter of each age: 'A' for years, 'M' for months, 'D' for days. The number beside it
  // means nothing without the unit, which is why the range tests below check a letter first.
  char cut_unit, service_unit;
  long long cut, service;

  // ---- the work record image ----
  bool zero(const Field& f) const { return r.num(f).is_zero(); }
  long long value(const Field& f) const { return r.whole(f); }
  std::string date(const Field& f) const { return r.str(f); }
  // A stored date counts as missing when characters 5 and 6 of yyyymmdd read as zero; year and day
  // are not looked at. The argument must hold at least six characters.
  static bool month_zero(std::string_view d) { return digits_of(d.substr(4, 2)) == 0; }
  static long long year(std::string_view d) { return digits_of(d.substr(0, 4)); }
  bool month_zero(const Field& f) const { return month_zero(r.get(f)); }
  long long year(const Field& f) const { return year(r.get(f)); }
  // The two overloads differ in what they store: this one lays the characters into the field as
  // given, the next one sets the field's numeric value.
  void becomes(const Field& f, std::string_view raw) { r.put(f, raw); }
  void becomes(const Field& f, long long v) { r.set(f, v); }
  bool pregnant() const { return value(w::GESTACION) == 1; }

  // ---- ages ----
  bool cut_years(long long low, long long high = 999) const { return cut_unit == 'A' && cut >= low && cut <= high; }
  bool cut_months(long long low = 0, long long high = 999) const {
    return cut_unit == 'M' && cut >= low && cut <= high;
  }
  bool cut_days() const { return cut_unit == 'D'; }
  // The cut-off age in years with the service age's digits in a range.
  bool service_digits(long long low, long long high = 999) const {
    return cut_unit == 'A' && service >= low && service <= high;
  }
  // Here the service age's own unit must be years and the cut-off age plays no part, unlike
  // service_digits, which takes its unit from the cut-off age.
  bool service_years(long long low, long long high = 999) const {
    return service_unit == 'A' && service >= low && service <= high;
  }
  // Outside the fertile ages: in days, in months, 0 to 9 or 60 or more years.
  bool cut_outside_fertile() const { return cut_days() || cut_months() || cut_years(0, 9) || cut_years(60); }

  // ---- slots ----
  void put(size_t key, std::string_view v) { row.put(key, v); }
  std::string_view slot(size_t key) const { return row.slot(key); }

  // A date written as stored, or `missing` when its month part is zero.
  std::string stored_or(const Field& f, std::string_view missing) const {
    return month_zero(f) ? std::string(missing) : date(f);
  }
  // A date that concerns a group: inside it the stored date ("18000101" when
  // missing), outside it "18450101".
  std::string in_group(bool inside, const Field& f) const {
    // Outside the group even a real stored date is replaced in the row, while the record keeps it.
    // With inside false, 20210412 is written as 18450101.
    return inside ? stored_or(f, kMissing) : std::string(kNotApplies);
  }
  std::string pregnant_or_not() const { return std::string(pregnant() ? kMissing : kNotApplies); }
  // Compares the whole eight characters, so another day of 1800, such as 18000615, does not count
  // as a placeholder here although the tests on the year would catch it.
  static bool placeholder(std::string_view d) { return d == kMissing || d == kNotApplies; }

  void prepare(bool clear_pregnancy);
  void children_and_pregnancy();
  void planning_and_prenatal();
  void screening();
  void examinations();
  void laboratory_and_risks();
};

// Has to run first: later rules write the weight, height and neonatal TSH dates as they stand,
// without a month test of their own.
void Rules::prepare(bool clear_pregnancy) {
  if (month_zero(w::FECHA_PESO)) becomes(w::FECHA_PESO, kMissing);
  if (month_zero(w::FECHA_TALLA)) becomes(w::FECHA_TALLA, kMissing);
  if (month_zero(w::FECHA_CONSUL_PSICOL)) becomes(w::FECHA_CONSUL_PSICOL, kNotApplies);
  if (month_zero(w::FECHA_EXAM_TSH_NEON)) becomes(w::FECHA_EXAM_TSH_NEON, kNotApplies);
  // Zeroing the dates makes the later rules treat them as missing, and with a gestation of 2 they
  // become 18450101. The test sees the gestation as stored: a 0 that turns into 2 in the next
  // method does not trigger the clearing.
  if (clear_pregnancy && value(w::GESTACION) == 2)
    for (const Field& f : {w::SIFILIS, w::FECHA_APRO_PARTO, w::FECHA_1ER_CNT_PRENATAL, w::FECHA_ULT_CNT_PRENATAL,
                           w::SUMIN_ACIDO_FOLI_GEST, w::SUMIN_SULFA_FERR_GEST, w::SUMIN_CARBO_CALC_GEST,
                           w::FECHA_SEROL_SIFIL, w::RESUL_SEROL_SIFIL, w::FECHA_HEMOGLO, w::RESUL_HEMOGLO})
      becomes(f, 0LL);
}

// Keys 19 to 55.
void Rules::children_and_pregnancy() {
  // Must precede the rules that ask whether the gestation is zero. A woman of 30 stored with 0
  // becomes 2 here, and so gets "21" in acid_fol_precon and 18000101 for a missing
  // fecha_toma_glicem; a man of 30 with 0 gets " 0" and 18450101.
  if (zero(w::GESTACION) && sex == 'F' && cut_years(10, 59)) becomes(w::GESTACION, 2LL);
  put(key_index("gestacion"), z9(value(w::GESTACION)));
  // Some keys of this row are fixed: whatever was stored is overwritten in the record as well as
  // in the slot, so a later rule cannot pick up the old value.
  becomes(w::SIFILIS, 0LL);
  put(key_index("sifilis"), " 0");
  put(key_index("minimental"), !service_digits(60) ? " 0" : zero(w::MINIMENTAL) ? "21" : z9(value(w::MINIMENTAL)));
  becomes(w::HIPOTIR, 0LL);
  put(key_index("hipotir"), " 0");
  put(key_index("sinto_resp"), z9(value(w::SINTO_RESP)));
  put(key_index("tabaquismo"), service_digits(12) ? "99" : "98");
  becomes(w::LEPRA, 21LL);
  put(key_index("lepra"), "21");
  becomes(w::NUTRICION, 21LL);
  put(key_index("nutricion"), "21");
  put(key_index("tacto_rectal"), sex == 'M' && service_digits(50) ? "21" : " 0");
  put(key_index("acid_fol_precon"), sex == 'M' || zero(w::GESTACION) ? " 0" : "21");
  put(key_index("resul_sang_heces"), service_digits(50, 75) ? "21" : " 0");
  becomes(w::ENF_MENTAL, 21LL);
  put(key_index("enf_mental"), "21");
  becomes(w::CANCER_CERVIX, 0LL);
  put(key_index("cancer_cervix"), " 0");
  put(key_index("agud_vis_lej_oi"), service_digits(3) ? z9(value(w::AGUD_VIS_LEJ_OI)) : " 0");
  put(key_index("agud_vis_lej_od"), service_digits(3) ? z9(value(w::AGUD_VIS_LEJ_OD)) : " 0");
  put(key_index("fecha_peso"), date(w::FECHA_PESO));
  put(key_index("peso"), weight(r.get(w::PESO)));
  put(key_index("fecha_talla"), date(w::FECHA_TALLA));
  put(key_index("talla"), height(r.get(w::TALLA)));

  std::string due = date(w::FECHA_APRO_PARTO);
  const std::string first = date(w::FECHA_1ER_CNT_PRENATAL);
  // An expected delivery earlier than the first prenatal control is rejected: 20210301 against a
  // first control of 20210415 gives 18000101. Text comparison works because yyyymmdd sorts by
  // time, and the year tests keep empty and substitute dates out of it. The first control is read
  // here as stored, before planning_and_prenatal fills or exchanges it.
  if (month_zero(due))
    due = pregnant_or_not();
  else if (year(due) > 2000 && year(first) > 2000 && due < first)
    due = kMissing;
  becomes(w::FECHA_APRO_PARTO, due);
  put(key_index("fecha_apro_parto"), due);

  put(key_index("pais"), zz9(value(w::PAIS)));
  const long long risk = value(w::RIESG_GEST);
  // Only 4 and 5 pass through for a pregnant patient; any other stored value, zero included, is
  // written as 21.
  put(key_index("riesg_gest"), !pregnant() ? " 0" : risk == 4 || risk == 5 ? z9(risk) : "21");
  put(key_index("result_colonosc"), service_digits(50, 75) ? "21" : " 0");
  put(key_index("result_tamiz_aud_neo"), cut_days() ? "21" : " 0");
  put(key_index("result_tamiz_vis_neo"), cut_days() ? "21" : " 0");
  put(key_index("dpt"), z9(value(w::DPT)));
  const long long vale = value(w::RESULT_VALE);
  // From 13 years on the result is 0 even if one is stored. Below that age, days and months
  // included, only 4 and 5 are kept and the rest become 21.
  put(key_index("result_vale"), cut_years(13) ? " 0" : vale == 4 || vale == 5 ? z9(vale) : "21");
  put(key_index("neumoco"), z9(value(w::NEUMOCO)));
  put(key_index("result_hepat_c"), cut_years(50) ? "21" : " 0");
  const std::pair<size_t, Field> scales[] = {{key_index("escala_mot_gru"), w::ESCALA_MOT_GRU},
                                             {key_index("escala_mot_fin"), w::ESCALA_MOT_FIN},
                                             {key_index("escala_per_soc"), w::ESCALA_PER_SOC},
                                             {key_index("escala_mot_leng"), w::ESCALA_MOT_LENG}};
  // From 8 years on all four scales are 0. Younger patients, including those aged in days or
  // months, get the stored value, or 21 where it is zero.
  for (const auto& [key, f] : scales) put(key, cut_years(8) ? " 0" : zero(f) ? "21" : z9(value(f)));
  put(key_index("criotera"), sex == 'F' && cut_years(10) ? "21" : " 0");
  put(key_index("result_oximet_conduc"), cut_days() ? "21" : " 0");

  const std::string delivery = pregnant() || month_zero(w::FECHA_ATEN_PARTO) ? std::string(kNotApplies)
                                                                              : date(w::FECHA_ATEN_PARTO);
  becomes(w::FECHA_ATEN_PARTO, delivery);
  put(key_index("fecha_aten_parto"), delivery);
  // Depends on the delivery date settled just above. A delivery of 20210510 without a discharge
  // date gives a discharge of 20210510, and when the delivery is 18450101 a missing discharge
  // takes that too.
  const std::string discharge = pregnant() ? std::string(kNotApplies)
                                : month_zero(w::FECHA_SALI_PARTO) ? delivery
                                                                  : date(w::FECHA_SALI_PARTO);
  becomes(w::FECHA_SALI_PARTO, discharge);
  put(key_index("fecha_sali_parto"), discharge);
}

// Keys 56 to 66: breastfeeding, family planning, prenatal controls, supplies.
void Rules::planning_and_prenatal() {
  // For this client a missing breastfeeding date borrows the first prenatal control. It is taken
  // as stored, before the exchange of first and last control further down, so it may be the later
  // of the two dates.
  if (breastfeeding_client && month_zero(w::FECHA_CONS_LACTA) && !month_zero(w::FECHA_1ER_CNT_PRENATAL))
    becomes(w::FECHA_CONS_LACTA, date(w::FECHA_1ER_CNT_PRENATAL));
  if (month_zero(w::FECHA_CONS_LACTA)) becomes(w::FECHA_CONS_LACTA, pregnant_or_not());
  put(key_index("fecha_cons_lacta"), date(w::FECHA_CONS_LACTA));
  put(key_index("fecha_cons_integ"), stored_or(w::FECHA_CONS_INTEG, kMissing));
  // Judged by the age at the service, while the supply rule below uses the cut-off age. Someone of
  // 59 at the service and 60 at the cut-off gets 18000101 for a missing planning date, but " 0"
  // and 18450101 for the supply.
  const bool planning_age = !(service_unit == 'D' || service_unit == 'M' || service_years(0, 9) || service_years(60));
  put(key_index("fecha_1er_pla_familiar"), stored_or(w::FECHA_1ER_PLA_FAMILIAR, planning_age ? kMissing : kNotApplies));

  if (cut_outside_fertile()) {
    put(key_index("sumin_anticocep"), " 0");
    put(key_index("fecha_sumin"), kNotApplies);
  } else {
    // Without a usable date a stored method is not kept: method 5 with an empty date becomes 21
    // and 18000101. With a date but no method, the date stays and the method becomes 21. The
    // patient's sex is not considered.
    if (month_zero(w::FECHA_SUMIN)) {
      becomes(w::FECHA_SUMIN, kMissing);
      becomes(w::SUMIN_ANTICOCEP, 21LL);
    } else if (zero(w::SUMIN_ANTICOCEP)) {
      becomes(w::SUMIN_ANTICOCEP, 21LL);
    }
    put(key_index("sumin_anticocep"), z9(value(w::SUMIN_ANTICOCEP)));
    put(key_index("fecha_sumin"), date(w::FECHA_SUMIN));
  }

  if (month_zero(w::FECHA_1ER_CNT_PRENATAL)) becomes(w::FECHA_1ER_CNT_PRENATAL, pregnant_or_not());
  const std::string first = date(w::FECHA_1ER_CNT_PRENATAL), last = date(w::FECHA_ULT_CNT_PRENATAL);
  // Controls stored in the wrong order are exchanged before either slot is written: first 20210610
  // and last 20210305 leave as 20210305 and 20210610. The local copies are needed, as the first
  // assignment overwrites the field. The year tests leave out pairs where one date is empty or a
  // substitute.
  if (year(first) > 2000 && year(last) > 2000 && first > last) {
    becomes(w::FECHA_1ER_CNT_PRENATAL, last);
    becomes(w::FECHA_ULT_CNT_PRENATAL, first);
  }
  put(key_index("fecha_1er_cnt_prenatal"), date(w::FECHA_1ER_CNT_PRENATAL));
  const long long glycaemia = value(w::RESULT_GLICEM_BASAL);
  // A pregnant patient is never in this branch, whatever her age. She, and anyone of 29 or more,
  // gets the stored value, or 998 when it is zero.
  if (!pregnant() && (cut_days() || cut_months() || cut_years(0, 28)))
    put(key_index("result_glicem_basal"), "   0");
  else
    put(key_index("result_glicem_basal"), glycaemia == 0 ? " 998" : zzz9(glycaemia));
  if (month_zero(w::FECHA_ULT_CNT_PRENATAL)) becomes(w::FECHA_ULT_CNT_PRENATAL, pregnant_or_not());
  put(key_index("fecha_ult_cnt_prenatal"), date(w::FECHA_ULT_CNT_PRENATAL));

  const std::pair<size_t, Field> supplies[] = {{key_index("sumin_acido_foli_gest"), w::SUMIN_ACIDO_FOLI_GEST},
                                               {key_index("sumin_sulfa_ferr_gest"), w::SUMIN_SULFA_FERR_GEST},
                                               {key_index("sumin_carbo_calc_gest"), w::SUMIN_CARBO_CALC_GEST}};
  for (const auto& [key, f] : supplies) put(key, pregnant() && zero(f) ? "20" : z9(value(f)));
  // A second pass, for patients who are not pregnant too: once one supplement is recorded, the
  // empty ones are written as 20. Stored values 1, 0, 0 give 1, 20, 20, while three zeros without
  // pregnancy stay 0. It tests the record and not the slots, so a 20 written by the loop above
  // does not count as given.
  for (size_t i = 0; i < 3; ++i) {
    const bool another_given = !zero(supplies[(i + 1) % 3].second) || !zero(supplies[(i + 2) % 3].second);
    if (zero(supplies[i].second) && another_given) put(supplies[i].first, "20");
  }
}

// Keys 67 to 82: screening by age and sex.
void Rules::screening() {
  put(key_index("fecha_valora_agud_visual"), in_group(cut_years(4), w::FECHA_VALORA_AGUD_VISUAL));
  // Both outcomes for a missing date are 18450101 here; below 13 years the age only lets a stored
  // date through.
  put(key_index("fecha_vale"), cut_years(13) ? std::string(kNotApplies) : stored_or(w::FECHA_VALE, kNotApplies));
  put(key_index("fecha_tacto_rect"), in_group(sex != 'F' && cut_years(51), w::FECHA_TACTO_RECT));
  put(key_index("fecha_oxim_ductal"), in_group(cut_days(), w::FECHA_OXIM_DUCTAL));
  put(key_index("fecha_colonosc"), in_group(cut_years(50), w::FECHA_COLONOSC));
  put(key_index("fecha_sangre_heces"), in_group(cut_years(50, 75), w::FECHA_SANGRE_HECES));
  becomes(w::FECHA_CONSUL_PSICOL, kNotApplies);
  put(key_index("fecha_consul_psicol"), kNotApplies);
  put(key_index("fecha_tamiz_aud_neonat"), in_group(cut_days(), w::FECHA_TAMIZ_AUD_NEONAT));
  // Covers ages in months from 6 up and exactly one year. Outside it a stored supply is set to 0
  // in the record; inside it a zero becomes 21.
  const bool iron_age = cut_months(6) || (cut_unit == 'A' && cut == 1);
  if (!iron_age) becomes(w::SUMIN_SULFA_FERR_NINO, 0LL);
  else if (zero(w::SUMIN_SULFA_FERR_NINO)) becomes(w::SUMIN_SULFA_FERR_NINO, 21LL);
  put(key_index("sumin_sulfa_ferr_nino"), z9(value(w::SUMIN_SULFA_FERR_NINO)));
  if (!cut_years(2, 4)) becomes(w::SUMIN_VITA_A_NINO, 0LL);
  else if (zero(w::SUMIN_VITA_A_NINO)) becomes(w::SUMIN_VITA_A_NINO, 21LL);
  put(key_index("sumin_vita_a_nino"), z9(value(w::SUMIN_VITA_A_NINO)));
  put(key_index("fecha_toma_ldl"), in_group(cut_years(29), w::FECHA_TOMA_LDL));
  put(key_index("fecha_toma_psa"), in_group(sex != 'F' && cut_years(50), w::FECHA_TOMA_PSA));
  becomes(w::PRESER_ENTR_VIH, 0LL);
  put(key_index("preser_entr_vih"), "  0");
  put(key_index("fecha_tamiz_vis_neo"), in_group(cut_days(), w::FECHA_TAMIZ_VIS_NEO));
  // The cod_x_persona rule in examinations() reads this slot back, so screening() must have run
  // before it.
  put(key_index("fecha_cons_odont"), cut_days() || cut_months(0, 5) ? std::string(kNotApplies)
                                                                     : stored_or(w::FECHA_CONS_ODONT, kMissing));
  put(key_index("sumin_hierro_24_59m"), z9(value(w::SUMIN_HIERRO_24_59M)));
}

// Keys 83 to 107: pregnancy tests, cytology, lipids, biopsies.
void Rules::examinations() {
  put(key_index("fecha_antig_hepb_gest"), in_group(pregnant(), w::FECHA_ANTIG_HEPB_GEST));
  if (!pregnant()) becomes(w::RESUL_ANTIG_HEPB_GEST, 0LL);
  else if (zero(w::RESUL_ANTIG_HEPB_GEST)) becomes(w::RESUL_ANTIG_HEPB_GEST, 21LL);
  put(key_index("resul_antig_hepb_gest"), z9(value(w::RESUL_ANTIG_HEPB_GEST)));
  // A test's date, and its result: 21 when the test was made (a real date) or
  // the patient is pregnant and no result is stored.
  const auto test = [this](size_t date_key, const Field& date_field, size_t result_key, const Field& result) {
    // The date slot must be written first, because the next line reads it back to learn whether
    // the test was made. A patient who is not pregnant, with date 20210302 and result 0, gets 21;
    // with no date the result stays as stored.
    put(date_key, stored_or(date_field, pregnant() ? kMissing : kNotApplies));
    if (!placeholder(slot(date_key)) && zero(result)) becomes(result, 21LL);
    if (zero(result) && pregnant()) becomes(result, 21LL);
    put(result_key, z9(value(result)));
  };
  test(key_index("fecha_serol_sifil"), w::FECHA_SEROL_SIFIL, key_index("resul_serol_sifil"), w::RESUL_SEROL_SIFIL);
  test(key_index("fecha_exam_vih"), w::FECHA_EXAM_VIH, key_index("resul_exam_vih"), w::RESUL_EXAM_VIH);
  put(key_index("fecha_exam_tsh_neon"), date(w::FECHA_EXAM_TSH_NEON));
  // Relies on prepare() having turned a missing date into 18450101. An untouched zero date is not
  // a placeholder and would be taken for a test that was made, giving 21.
  if (!placeholder(date(w::FECHA_EXAM_TSH_NEON)) && zero(w::RESUL_EXAM_TSH_NEON)) becomes(w::RESUL_EXAM_TSH_NEON, 21LL);
  put(key_index("resul_exam_tsh_neon"), z9(value(w::RESUL_EXAM_TSH_NEON)));

  const bool no_cytology = sex == 'M' || cut_days() || cut_months() || cut_years(0, 9);
  // Reads the cytology date before the block below may replace it. A stored date before 1900,
  // which includes both substitutes, counts as no cytology and gives 21.
  put(key_index("tamiz_cancer_cuello_ut"), no_cytology                                             ? " 0"
                                           : month_zero(w::FECHA_CITOL) || year(w::FECHA_CITOL) < 1900 ? "21"
                                                                                                     : " 1");
  if (no_cytology) {
    becomes(w::FECHA_CITOL, kNotApplies);
    becomes(w::RESUL_CITOL, 0LL);
    becomes(w::CALID_MUEST_CITOL, 0LL);
    put(key_index("fecha_citol"), kNotApplies);
  } else {
    put(key_index("fecha_citol"), stored_or(w::FECHA_CITOL, kMissing));
    if (zero(w::RESUL_CITOL)) becomes(w::RESUL_CITOL, 21LL);
    if (zero(w::CALID_MUEST_CITOL)) becomes(w::CALID_MUEST_CITOL, 999LL);
  }
  put(key_index("resul_citol"), zz9(value(w::RESUL_CITOL)));
  put(key_index("calid_muest_citol"), zz9(value(w::CALID_MUEST_CITOL)));
  // Works on the slot just written, not on the record, where a missing date may still be empty.
  const long long cytology_year = year(slot(key_index("fecha_citol")));
  if (cytology_year == 1845)
    put(key_index("cod_ips_citol"), "0");
  else if (cytology_year == 1800)
    put(key_index("cod_ips_citol"), "999");
  else if (is_blank(r.get(w::COD_IPS_CITOL)))
    put(key_index("cod_ips_citol"), slot(key_index("cod_habil")));
  else
    put(key_index("cod_ips_citol"), r.get(w::COD_IPS_CITOL));
  // Comes after the cytology result has been settled, since a result of 17 discards even a stored
  // colposcopy date.
  put(key_index("fecha_colposcod"), sex == 'M' || value(w::RESUL_CITOL) == 17 ? std::string(kNotApplies)
                                                                              : stored_or(w::FECHA_COLPOSCOD, kNotApplies));

  // The lipid results: the value in the last three of twelve digits.
  const auto lipid = [this](size_t key, const Field& f) {
    // Below 29 years, or in days or months, the result is set to 0; from 29 on a zero becomes 998.
    // The remainder keeps the last three digits, so 145 is written as 145 and the 998 passes
    // unchanged.
    if (!cut_years(29)) becomes(f, 0LL);
    else if (zero(f)) becomes(f, 998LL);
    put(key, zz9(value(f) % 1000));
  };
  lipid(key_index("result_ldl"), w::RESULT_LDL);
  const bool no_cervix = sex == 'M' || cut_years(0, 9);
  put(key_index("fecha_biop_cerv"), no_cervix ? std::string(kNotApplies) : stored_or(w::FECHA_BIOP_CERV, kMissing));
  if (no_cervix) becomes(w::RESULT_BIOP_CERV, 0LL);
  else if (zero(w::RESULT_BIOP_CERV)) becomes(w::RESULT_BIOP_CERV, 21LL);
  put(key_index("result_biop_cerv"), zz9(value(w::RESULT_BIOP_CERV)));
  lipid(key_index("result_hdl"), w::RESULT_HDL);
  put(key_index("fecha_mamograf"), stored_or(w::FECHA_MAMOGRAF, kNotApplies));
  // The result follows the date as written. A missing date becomes 18450101 above and forces a
  // result of 0, even if one is stored; 999 arises only from a stored date of 1800.
  const long long mammography_year = year(slot(key_index("fecha_mamograf")));
  put(key_index("resul_mamograf"), mammography_year == 1800   ? "999"
                                   : mammography_year == 1845 ? "  0"
                                                              : zz9(value(w::RESUL_MAMOGRAF)));
  lipid(key_index("result_triglic"), w::RESULT_TRIGLIC);

  // The breast biopsy: these three write their slots only.
  const long long mammography = digits_of(slot(key_index("resul_mamograf")));
  std::string biopsy = date(w::FECHA_BIOP_SENO), result;
  if (year(biopsy) == 1845 || (mammography >= 1 && mammography <= 3)) {
    biopsy = kNotApplies;
    result = "  0";
  } else if (month_zero(biopsy)) {
    biopsy = kMissing;
    result = " 21";
  }
  put(key_index("fecha_biop_seno"), biopsy);
  if (biopsy.starts_with("1800") || biopsy.starts_with("1845")) {
    put(key_index("fecha_resul_biop_seno"), biopsy);
    // A stored date of the year 1800 with a month is written as it stands
    // and takes the result of a missing biopsy.
    put(key_index("resul_biop_seno"), result.empty() ? (biopsy.starts_with("1800") ? " 21" : "  0") : result);
  } else {
    put(key_index("fecha_resul_biop_seno"), date(w::FECHA_RESUL_BIOP_SENO));
    put(key_index("resul_biop_seno"), zz9(value(w::RESUL_BIOP_SENO)));
  }
  const std::string_view dental = slot(key_index("fecha_cons_odont"));
  // The constants are padded on the left to twelve characters. The stored value is written only
  // when the dental slot holds neither substitute date.
  put(key_index("cod_x_persona"), dental == kNotApplies ? "           0"
                                  : dental == kMissing  ? "          21"
                                                        : r.get(w::COD_X_PERSONA));
}

// Keys 108 to 124: laboratory, bacilloscopy, risk classes, the cut-off age.
void Rules::laboratory_and_risks() {
  std::string haemoglobin_date = date(w::FECHA_HEMOGLO);
  // Here the year decides, not the month. A date cleared by prepare() has year 0 and is filled by
  // this rule: 18000101 for pregnant patients and girls of 10 to 14, 18450101 for the others.
  if (year(haemoglobin_date) == 0)
    haemoglobin_date = pregnant() || (sex == 'F' && cut_years(10, 14)) ? kMissing : kNotApplies;
  put(key_index("fecha_hemoglo"), haemoglobin_date);
  const long long haemoglobin_year = year(haemoglobin_date);
  put(key_index("resul_hemoglo"), haemoglobin_year == 1800   ? "998  "
                                  : haemoglobin_year == 1845 ? "0    "
                                                             : laboratory(r.get(w::RESUL_HEMOGLO), 15));
  put(key_index("fecha_toma_glicem"),
      stored_or(w::FECHA_TOMA_GLICEM, service_years(45) || !zero(w::GESTACION) ? kMissing : kNotApplies));

  // Without a date a stored result is discarded: 9990 for patients of 45 or more at the service or
  // marked chronic, 0 for the rest.
  if (month_zero(w::FECHA_CREATININA)) {
    const bool concerned = service_years(45) || chronic;
    becomes(w::FECHA_CREATININA, concerned ? kMissing : kNotApplies);
    becomes(w::RESUL_CREATININA, concerned ? 9990LL : 0LL);
  }
  // Runs after the undated case, which has already set 9990 or a 1845 date, so it catches dated
  // tests without a result: 20210412 with 0 becomes 9980 and is written as 998. The 1845 test
  // keeps the 0 of patients not concerned.
  if (zero(w::RESUL_CREATININA) && year(w::FECHA_CREATININA) != 1845) becomes(w::RESUL_CREATININA, 9980LL);
  put(key_index("fecha_creatinina"), date(w::FECHA_CREATININA));
  const long long creatinine = value(w::RESUL_CREATININA);
  put(key_index("resul_creatinina"), creatinine == 0      ? "    0"
                                     : creatinine == 9980 ? "  998"
                                                          : laboratory(r.get(w::RESUL_CREATININA), 0));
  becomes(w::FECHA_ENTREG_PRESERV, kNotApplies);
  put(key_index("fecha_entreg_preserv"), kNotApplies);
  if (!cut_years(50)) becomes(w::RESUL_PSA, 0LL);
  else if (zero(w::RESUL_PSA)) becomes(w::RESUL_PSA, "0998");
  put(key_index("resul_psa"), r.get(w::RESUL_PSA).substr(0, 2));
  put(key_index("fecha_toma_hepat_c"), in_group(cut_years(50), w::FECHA_TOMA_HEPAT_C));
  put(key_index("fecha_toma_hdl"), in_group(cut_years(29), w::FECHA_TOMA_HDL));
  const long long symptoms = value(w::SINTO_RESP);
  // Any symptom value other than 2 or 21, zero included, makes a missing date 18000101 rather than
  // 18450101.
  put(key_index("fecha_bacilosco"),
      stored_or(w::FECHA_BACILOSCO, symptoms == 2 || symptoms == 21 ? kNotApplies : kMissing));
  const long long smear_year = year(slot(key_index("fecha_bacilosco")));
  const long long smear = value(w::RESUL_BACILOSCO);
  // The date as written outranks the stored result: 1800 gives 21 and 1845 gives 4. With a real
  // date, 1 to 4 are kept and anything else becomes 21, so 20210412 with 0 is written as 21.
  put(key_index("resul_bacilosco"), smear_year == 1800              ? "21"
                                    : smear_year == 1845            ? " 4"
                                    : smear >= 1 && smear <= 4      ? z9(smear)
                                                                    : "21");
  // Below the starting age, and for ages in days or months, the class is reset to 0 in the record;
  // from that age on a zero becomes 21. At 25 years the cardiovascular class (from 18) may be 21
  // while the metabolic one (from 30) is 0.
  const auto risk = [this](size_t key, const Field& f, long long from) {
    if (!cut_years(from)) becomes(f, 0LL);
    else if (zero(f)) becomes(f, 21LL);
    put(key, z9(value(f)));
  };
  risk(key_index("clasif_riesg_cardio"), w::CLASIF_RIESG_CARDIO, 18);
  becomes(w::TRATAM_SIFILIS_GEST, 0LL);
  put(key_index("tratam_sifilis_gest"), " 0");
  becomes(w::TRATAM_SIFILIS_CONGE, 0LL);
  put(key_index("tratam_sifilis_conge"), " 0");
  risk(key_index("clasif_riesg_metab"), w::CLASIF_RIESG_METAB, 30);
  put(key_index("fecha_toma_triglice"), in_group(cut_years(30), w::FECHA_TOMA_TRIGLICE));
}

}  // namespace

void InformeRow::value_rules(RowSources& s) {
  Record& r = s.work;
  // Each age is a unit letter followed by three digits: "A034" gives unit 'A' and number 34. The
  // initialisers below go by position, so they must keep the order in which Rules declares its
  // members.
  const std::string_view cut = r.get(w::EDAD_CORTE), service = r.get(w::EDAD_ATENCION);
  Rules rules{r,
              *this,
              s.patient.get(pa::SEXO)[0],
              s.patient.get(pa::CRONICO) == "S",
              prevention::company_is(s.company, Request::setting("r4505-breastfeeding-date-client", "")),
              cut[0],
              service[0],
              digits_of(cut.substr(1, 3)),
              digits_of(service.substr(1, 3))};
  // The order is part of the rules: each method reads record values and slots left by the earlier
  // ones, such as the gestation set in children_and_pregnancy() and the dental date written in
  // screening().
  rules.prepare(s.clear_pregnancy);
  rules.children_and_pregnancy();
  rules.planning_and_prenatal();
  rules.screening();
  rules.examinations();
  rules.laboratory_and_risks();
}

}  // namespace ips::prevention21
