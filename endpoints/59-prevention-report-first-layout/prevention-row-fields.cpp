// The Resolution 4505 row's members: the record completion, then the rules
// of each member in row order (insurer and identification, conditions,
// growth and vaccination, maternal care, consultations and supplements,
// tests and screening, laboratory), each reading the work record as the
// earlier rules left it.

#include <array>
#include <unordered_map>

#include "endpoints/59-prevention-report-first-layout/prevention-rows.h"
#include "endpoints/shared/prevention-site-municipality.h"
#include "endpoints/shared/r4505-rows.h"
#include "frame/json.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505.h"
#include "vocabulary/fixed.h"

namespace ips::prevention_rows {

namespace {

namespace w = rec::resol4505;
namespace pa = rec::pacientes;

// ---- the row's template: members, blanks after the colon, widths ----

struct Member {
  // Points at a string literal, so the string_view keys that member_index() builds from it stay
  // valid for the whole run.
  const char* name;
  // Blanks written between the colon and the value. They count towards the row's length, like the
  // name and the width.
  size_t blanks;
  // Width of the value's slot in characters; the edited pictures used below are chosen to fit it,
  // such as "Z9" for 2, "ZZ9" for 3 and "ZZ9.9" for 5.
  size_t width;
};

// The order here is the order of the members in the answered row. The rows endpoint cuts each row
// at fixed positions that must fall just after a closing quote, so changing a name, a blank count,
// a width or the order moves those positions and kLineEnds has to be worked out again. The size
// 124 is repeated in Row::values_.
constexpr std::array<Member, 124> kMembers{{
    {"tipo", 0, 1}, {"eps", 0, 6}, {"nombre_eps", 0, 70}, {"subs_consec", 0, 1}, {"llave_eps", 0, 9},
    {"consenc", 0, 6}, {"cod_habil", 0, 12}, {"tipo_id", 0, 2}, {"id", 0, 15}, {"primer_apel", 0, 15},
    {"segundo_apel", 0, 15}, {"primer_nomb", 0, 12}, {"segundo_nomb", 0, 12}, {"fecha_naci", 0, 8},
    {"sexo", 0, 1}, {"etnia", 0, 2}, {"ocupa", 0, 4}, {"niv_est", 0, 2}, {"gestacion", 1, 2},
    {"sifilis", 1, 2}, {"hiperte", 3, 2}, {"hipotir", 3, 2}, {"sinto_resp", 1, 2}, {"tubercolosis", 1, 2},
    {"lepra", 1, 2}, {"nutricion", 1, 2}, {"maltrato", 1, 2}, {"violen_sexo", 1, 2}, {"infecc_sexo", 1, 2},
    {"enf_mental", 1, 2}, {"cancer_cervix", 1, 2}, {"cancer_seno", 1, 2}, {"fluoros_dental", 0, 2},
    {"fecha_peso", 1, 8}, {"peso", 1, 5}, {"fecha_talla", 1, 8}, {"talla", 1, 3}, {"fecha_apro_parto", 2, 8},
    {"edad_gesta", 1, 3}, {"bcg", 1, 2}, {"hepatitis_b", 1, 2}, {"penta", 1, 2}, {"polio", 1, 2}, {"dpt", 1, 2},
    {"rotavir", 1, 2}, {"neumoco", 1, 2}, {"influen_nin", 1, 2}, {"fiebre_amar", 1, 2}, {"hepatitis_a", 1, 2},
    {"triple_vir", 0, 2}, {"vir_papil", 1, 2}, {"tetano", 1, 2}, {"control_placa", 1, 2},
    {"fecha_aten_parto", 0, 8}, {"fecha_sali_parto", 0, 8}, {"fecha_cons_lacta", 0, 8},
    {"fecha_cont_recie", 0, 8}, {"fecha_1er_pla_familiar", 1, 8}, {"sumin_anticocep", 0, 2},
    {"fecha_sumin", 0, 8}, {"fecha_1er_cnt_prenatal", 1, 8}, {"nro_ctn_preanatal", 0, 3},
    {"fecha_ult_cnt_prenatal", 1, 8}, {"sumin_acido_foli_gest", 1, 2}, {"sumin_sulfa_ferr_gest", 1, 2},
    {"sumin_carbo_calc_gest", 1, 2}, {"fecha_valora_agud_visual", 1, 8}, {"fecha_consul_oftamlmo", 1, 8},
    {"fecha_diagn_nutri", 1, 8}, {"fecha_consul_maltra", 1, 8}, {"fecha_consul_viol_sexo", 0, 8},
    {"fecha_consul_nutri", 2, 8}, {"fecha_consul_psicol", 1, 8}, {"fecha_1er_consu_creci", 1, 8},
    {"sumin_sulfa_ferr_nino", 1, 2}, {"sumin_vita_a_nino", 1, 2}, {"fecha_1er_consu_joven", 1, 8},
    {"fecha_1er_consu_adult", 1, 8}, {"preser_entr_vih", 2, 3}, {"fecha_test_vih_pre", 1, 8},
    {"fecha_test_vih_pos", 1, 8}, {"aten_enf_mental", 4, 2}, {"fecha_antig_hepb_gest", 1, 8},
    {"resul_antig_hepb_gest", 1, 2}, {"fecha_serol_sifil", 1, 8}, {"resul_serol_sifil", 1, 2},
    {"fecha_exam_vih", 1, 8}, {"resul_exam_vih", 1, 2}, {"fecha_exam_tsh_neon", 1, 8},
    {"resul_exam_tsh_neon", 1, 2}, {"tamiz_cancer_cuello_ut", 1, 2}, {"fecha_citol", 1, 8},
    {"resul_citol", 2, 3}, {"calid_muest_citol", 1, 3}, {"cod_ips_citol", 1, 12}, {"fecha_colposcod", 1, 8},
    {"cod_ips_colposcod", 1, 12}, {"fecha_biop_cerv", 1, 8}, {"result_biop_cerv", 0, 3},
    {"cod_ips_biop_cerv", 1, 12}, {"fecha_mamograf", 0, 8}, {"resul_mamograf", 1, 3},
    {"cod_ips_mamograf", 1, 12}, {"fecha_biop_seno", 3, 8}, {"fecha_resul_biop_seno", 1, 8},
    {"resul_biop_seno", 0, 3}, {"cod_ips_biop_seno", 1, 12}, {"fecha_hemoglo", 1, 8}, {"resul_hemoglo", 1, 5},
    {"fecha_toma_glicem", 0, 8}, {"fecha_creatinina", 1, 8}, {"resul_creatinina", 1, 5},
    {"fecha_hemoglob_glic", 1, 8}, {"resul_hemoglob_glic", 1, 5}, {"fecha_toma_microalbum", 1, 8},
    {"fecha_toma_hdl", 0, 8}, {"fecha_bacilosco", 1, 8}, {"resul_bacilosco", 1, 2}, {"tratam_hipotiro", 1, 2},
    {"tratam_sifilis_gest", 2, 2}, {"tratam_sifilis_conge", 2, 2}, {"tratam_lepra", 2, 2},
    {"fecha_term_lesmana", 2, 8}, {"edad_corte", 1, 4},
}};

const std::unordered_map<std::string_view, size_t>& member_index() {
  // Built once, on first use, and shared by the rows that follow. It maps a member's name to its
  // place in kMembers, which is also its place in Row::values_.
  static const std::unordered_map<std::string_view, size_t> index = [] {
    std::unordered_map<std::string_view, size_t> m;
    for (size_t i = 0; i < kMembers.size(); ++i) m.emplace(kMembers[i].name, i);
    return m;
  }();
  return index;
}

// Fill-in date for "applies, but nothing recorded". Its month is 01, so once stored the field no
// longer counts as empty and a later put_if_empty leaves it alone; later rules recognise it by the
// year 1800.
constexpr std::string_view kNoData = "18000101";
// Fill-in date for "does not apply", recognised later by the year 1845. Like the other one it
// fails the "year above 2000" tests, which keeps both out of comparisons between recorded dates.
constexpr std::string_view kNotApplicable = "18450101";

// ---- the conventions of the rules ----

// A field read as a number: each character its low four bits.
long long value(const Record& r, const Field& f) { return read_unsigned(r.data() + f.offset, f.width, 0).to_int(); }
// A date is empty when its month reads zero; its year is characters 1-4.
bool empty(const Record& r, const Field& f) { return read_unsigned(r.data() + f.offset + 4, 2, 0).to_int() == 0; }
// A date of zeros gives 0 and the two fill-in dates give 1800 and 1845, so the year alone tells
// the rules which case they have.
long long year(const Record& r, const Field& f) { return read_unsigned(r.data() + f.offset, 4, 0).to_int(); }
void put_if_empty(Record& r, const Field& f, std::string_view date) {
  if (empty(r, f)) r.put(f, date);
}
// Changes the work record, not just the answer, so every later rule that reads the field sees the
// new number. Rules that must leave the record alone call Row::set instead.
void set_number(Record& r, const Field& f, long long v) { r.put(f, digits(v, f.width)); }

// A leading zero becomes a blank: 7 gives " 7", 21 gives "21" and 0 gives " 0", the same form as
// the literals " 0" and " 1" used below.
std::string z9(long long v) { return edit(Decimal::whole(v), "Z9"); }
std::string zz9(long long v) { return edit(Decimal::whole(v), "ZZ9"); }
std::string zzzz9(long long v) { return edit(Decimal::whole(v), "ZZZZ9"); }
// Three whole digits and one decimal (the stored four digits).
std::string zz9_9(long long tenths) { return edit(Decimal(tenths, 1), "ZZ9.9"); }

bool one_of_values(long long v, std::initializer_list<long long> set) {
  for (long long x : set)
    if (v == x) return true;
  return false;
}

// The row under construction: the record, the patient and the values.
class Row {
 public:
  // Keeps references only, so both records must outlive the row. The work record is changed while
  // the row is built; the patient is only read.
  Row(Record& work, const Record& patient) : w_(work), p_(patient) {}

  Record& w() { return w_; }
  // A second call for the same member replaces the first value, which consultations() relies on. A
  // name that is not in kMembers makes at() throw std::out_of_range, so a misspelt member fails at
  // run time, not at compile time.
  void set(std::string_view member, std::string_view v) { values_[member_index().at(member)] = std::string(v); }
  const std::string& get(std::string_view member) const { return values_[member_index().at(member)]; }
  // The member takes the field as stored (a date, a text).
  void field(std::string_view member, const Field& f) { set(member, w_.get(f)); }

  long long pregnancy() const { return value(w_, w::GESTACION); }
  // The sex comes from the patient's record, while pregnancy and both ages come from the work
  // record.
  char sex() const { return p_.get(pa::SEXO)[0]; }
  // Unit of the age at the period's end: 'A' years, 'M' months, 'D' days. The number in cut_age()
  // means nothing without it: 8 may be eight years or eight days.
  char cut_unit() const { return w_.get(w::UNID_EDAD_CORTE)[0]; }
  long long cut_age() const { return value(w_, w::VLR_EDAD_CORTE); }
  // Unit of the age at the service, a second age kept beside the one at the period's end. The two
  // can fall on different sides of a limit, so each rule below must keep using the one it names.
  char service_unit() const { return w_.get(w::UNID_EDAD_ELAB)[0]; }
  long long service_age() const { return value(w_, w::VLR_EDAD_ELAB); }
  // Both limits are included, and an age in months or days is never within them.
  bool cut_years(long long low, long long high) const {
    return cut_unit() == 'A' && cut_age() >= low && cut_age() <= high;
  }
  // Under 10 years or above 59, or an age in days or months.
  bool cut_outside_10_to_59() const {
    // A unit other than 'A', 'M' or 'D' gives false here, so such a record is handled as if it
    // were inside the range.
    return cut_unit() == 'D' || cut_unit() == 'M' || (cut_unit() == 'A' && (cut_age() < 10 || cut_age() > 59));
  }
  bool chronic() const { return p_.get(pa::CRONICO) == "S"; }
  // 18000101 for a pregnancy (code 1), 18450101 otherwise.
  std::string_view by_pregnancy() const { return pregnancy() == 1 ? kNoData : kNotApplicable; }

  std::string text() const {
    // Each value at its slot's width through the JSON value rule (a cut
    // letter's lone first byte at the slot's end a blank).
    JsonElement e(Values::Json);
    // Walks the table, not the order in which the rules ran, so rules may set members in any
    // sequence. A member that no rule set goes out from an empty string.
    for (size_t i = 0; i < kMembers.size(); ++i)
      e.pair(kMembers[i].name, values_[i], kMembers[i].width, {.after_colon = kMembers[i].blanks});
    return e.text(',');
  }

 private:
  Record& w_;
  const Record& p_;
  std::array<std::string, 124> values_{};
};

// ---- insurer, key and identification ----

void identification(Row& row, const Record& p, std::string_view entity_name) {
  Record& r = row.w();
  row.set("nombre_eps", entity_name);
  row.field("subs_consec", w::SUBS_CONSEC);
  row.field("llave_eps", w::LLAVE_EPS);
  row.field("consenc", w::CONSENC);
  // The stored type has three characters and the slot two. site_and_patient() has by then turned
  // "NUI" into "RC ", so such a patient is answered as "RC" and not "NU".
  row.set("tipo_id", p.get(pa::TIPO_ID).substr(0, 2));
  const std::string_view id = r.get(w::ID);
  // An all-digit id has its leading zeros blanked and keeps its 15 places: "000000012345678"
  // becomes seven blanks and "12345678". An id with a letter or a blank in it goes out as stored.
  row.set("id", all_digits(id) ? edit(read_unsigned(id.data(), 15, 0), "Z(15)") : std::string(id));
  row.set("primer_apel", p.get(pa::_1ER_APEL));
  row.set("segundo_apel", is_blank(p.get(pa::_2DO_APEL)) ? "NONE" : p.get(pa::_2DO_APEL));
  row.set("primer_nomb", p.get(pa::_1ER_NOM));
  row.set("segundo_nomb", is_blank(p.get(pa::_2DO_NOM)) ? "NONE" : p.get(pa::_2DO_NOM));
  row.set("fecha_naci", p.get(pa::NACIM));
  row.set("sexo", p.get(pa::SEXO));
  row.set("etnia", r4505::ethnic_group(p.get(pa::ETNIA)[0]));
  // site_and_patient() has already put "9999" in place of an occupation that is zero or not
  // numeric.
  row.set("ocupa", p.get(pa::OCUP_V8));
  row.set("niv_est", r4505::education_level(p.get(pa::NIV_ESTUD)[0]));
  row.field("edad_corte", w::EDAD_CORTE);
}

// ---- pregnancy and conditions ----

void conditions(Row& row) {
  Record& r = row.w();
  const char unit = row.cut_unit();
  const long long age = row.cut_age();
  // A woman of 10 to 59 years with no pregnancy code gets code 2 in the record, and the later
  // sections see it: with an empty glycaemia date, for example, laboratory() then gives 18000101
  // because the code is above 0. The clearing option ran earlier, in complete_record(), so it acts
  // on a stored 2 and not on one derived here.
  if (row.pregnancy() == 0 && row.sex() == 'F' && unit == 'A' && age > 9 && age < 60) set_number(r, w::GESTACION, 2);
  row.set("gestacion", z9(row.pregnancy()));

  // Read again after the step above, so that a derived 2 counts in the syphilis and hypertension
  // rules.
  const long long preg = row.pregnancy();
  // The three syphilis steps run in this order and the last one wins. A pregnancy keeps only 1 or
  // 3, a child under four months keeps only 2 or 3, and anything else becomes 21; pregnancy code 2
  // then forces 0 whatever was stored.
  if (preg == 1 && !one_of_values(value(r, w::SIFILIS), {1, 3})) set_number(r, w::SIFILIS, 21);
  if ((unit == 'D' || (unit == 'M' && age < 4)) && !one_of_values(value(r, w::SIFILIS), {2, 3}))
    set_number(r, w::SIFILIS, 21);
  if (preg == 2) set_number(r, w::SIFILIS, 0);
  row.set("sifilis", z9(value(r, w::SIFILIS)));

  // The stored value survives only for ages 10 to 59 in a record that is not male and whose
  // pregnancy code is none of 0, 2 and 21. Everyone else is set to 0.
  if (row.sex() == 'M' || unit == 'D' || unit == 'M' || (unit == 'A' && (age < 10 || age > 59)) ||
      one_of_values(preg, {0, 2, 21}))
    set_number(r, w::HIPERTE, 0);
  row.set("hiperte", z9(value(r, w::HIPERTE)));

  if (value(r, w::HIPOTIR) == 0 && (unit == 'D' || unit == 'M')) set_number(r, w::HIPOTIR, 21);
  if (value(r, w::HIPOTIR) == 0 && unit == 'A' && row.service_age() < 3) set_number(r, w::HIPOTIR, 21);
  row.set("hipotir", z9(value(r, w::HIPOTIR)));

  row.set("sinto_resp", z9(value(r, w::SINTO_RESP)));
  row.set("tubercolosis", z9(value(r, w::TUBERCOLOSIS)));
  row.set("lepra", z9(value(r, w::LEPRA)));

  // Without both a weight and a height the stored classification is dropped for 21. With both, a
  // stored code is kept, and a 0 is derived from the index: 23 gives 3, while 19 gives 21.
  if (value(r, w::PESO) == 0 || value(r, w::TALLA) == 0)
    set_number(r, w::NUTRICION, 21);
  else if (value(r, w::NUTRICION) == 0)
    set_number(r, w::NUTRICION, value(r, w::IMC) > 19 ? 3 : 21);
  row.set("nutricion", z9(value(r, w::NUTRICION)));

  row.set("maltrato", z9(value(r, w::MALTRATO)));
  row.set("violen_sexo", z9(value(r, w::VIOLEN_SEXO)));
  // Uses the syphilis value as corrected above, so a 1 that was replaced by 21 or 0 no longer
  // implies an infection. The 1 set here also reaches the condom count rule in consultations().
  if (value(r, w::SIFILIS) == 1 && value(r, w::INFECC_SEXO) == 0) set_number(r, w::INFECC_SEXO, 1);
  row.set("infecc_sexo", z9(value(r, w::INFECC_SEXO)));
  row.set("enf_mental", z9(value(r, w::ENF_MENTAL)));
  row.set("cancer_cervix", z9(value(r, w::CANCER_CERVIX)));
  // Only 1 and 2 pass; everything else, 0 included, is answered as "21". The record keeps its own
  // value.
  const auto one_or_two = [&](const Field& f) {
    const long long v = value(r, f);
    return v == 1 || v == 2 ? z9(v) : std::string("21");
  };
  row.set("cancer_seno", one_or_two(w::CANCER_SENO));
  row.set("fluoros_dental", one_or_two(w::FLUOROS_DENTAL));
}

// ---- weight, height, gestational age and vaccination ----

// The probable delivery date (the first prenatal control as stored so far).
void probable_delivery(Row& row) {
  Record& r = row.w();
  // An empty date takes the fill-in date of the pregnancy code. A recorded date earlier than the
  // first prenatal control is replaced by 18000101: delivery 20210310 with first control 20210402,
  // for instance. Eight-digit dates compare in calendar order as numbers, and the year tests leave
  // out empty and fill-in dates. maternal_care() runs later, so the first control has not yet been
  // filled or exchanged with the last one.
  if (empty(r, w::FECHA_APRO_PARTO)) {
    r.put(w::FECHA_APRO_PARTO, row.by_pregnancy());
  } else if (year(r, w::FECHA_1ER_CNT_PRENATAL) > 2000 && year(r, w::FECHA_APRO_PARTO) > 2000 &&
             value(r, w::FECHA_APRO_PARTO) < value(r, w::FECHA_1ER_CNT_PRENATAL)) {
    r.put(w::FECHA_APRO_PARTO, kNoData);
  }
  row.field("fecha_apro_parto", w::FECHA_APRO_PARTO);
}

void growth_and_vaccination(Row& row) {
  Record& r = row.w();
  const char unit = row.cut_unit();
  const long long age = row.cut_age();
  row.field("fecha_peso", w::FECHA_PESO);
  const long long weight = value(r, w::PESO);  // 3 whole digits and 2 decimals
  // The decimals are shown only when there are any, and the second one is cut, not rounded: 07000
  // gives "   70", 06550 gives " 65.5" and 06505 gives " 65.0". A weight of zero means none was
  // recorded and gives 999.
  if (weight == 0)
    row.set("peso", "  999");
  else if (weight % 100 != 0)
    row.set("peso", zz9_9(weight / 10));
  else
    row.set("peso", zzzz9(weight / 100));
  row.field("fecha_talla", w::FECHA_TALLA);
  row.set("talla", value(r, w::TALLA) == 0 ? std::string("999") : zz9(value(r, w::TALLA)));
  probable_delivery(row);
  const long long gestational = value(r, w::EDAD_GESTA);
  // Zero means no gestational age was recorded. It is answered as 0 above five years of age and as
  // 999 for younger children, including ages in months or days.
  if (gestational == 0)
    row.set("edad_gesta", unit == 'A' && age > 5 ? "  0" : "999");
  else
    row.set("edad_gesta", zz9(gestational));

  static constexpr std::pair<const char*, Field> kVaccines[] = {
      {"bcg", w::BCG},         {"hepatitis_b", w::HEPATITIS_B}, {"penta", w::PENTA},
      {"polio", w::POLIO},     {"dpt", w::DPT},                 {"rotavir", w::ROTAVIR},
      {"neumoco", w::NEUMOCO}, {"influen_nin", w::INFLUEN_NIN}, {"fiebre_amar", w::FIEBRE_AMAR},
      {"hepatitis_a", w::HEPATITIS_A}, {"triple_vir", w::TRIPLE_VIR}};
  // One rule for all eleven vaccines, applied to the answer only. Above five years the stored
  // value is ignored and 0 is answered; up to five a stored 0 becomes 22. A BCG of 0 thus gives
  // "22" at age 5 and " 0" at age 6.
  for (const auto& [member, f] : kVaccines) {
    if (unit == 'A' && age > 5)
      row.set(member, " 0");
    else
      row.set(member, value(r, f) == 0 ? std::string("22") : z9(value(r, f)));
  }
  if (row.sex() == 'M' || unit == 'D' || unit == 'M' || (unit == 'A' && age < 9))
    row.set("vir_papil", " 0");
  else
    row.set("vir_papil", value(r, w::VIR_PAPIL) == 0 ? std::string("22") : z9(value(r, w::VIR_PAPIL)));

  // Women of 10 to 50 years keep their value, with 22 for a 0. For everyone else a stored value is
  // overwritten with 0.
  if (row.sex() == 'F' && unit == 'A' && age > 9 && age < 51) {
    if (value(r, w::TETANO) == 0) set_number(r, w::TETANO, 22);
  } else {
    set_number(r, w::TETANO, 0);
  }
  row.set("tetano", z9(value(r, w::TETANO)));

  // Under two years the value is forced to 0; from two years on a 0 becomes 22 and other values
  // stay.
  if (unit == 'D' || unit == 'M' || (unit == 'A' && age < 2))
    set_number(r, w::CONTROL_PLACA, 0);
  else if (value(r, w::CONTROL_PLACA) == 0)
    set_number(r, w::CONTROL_PLACA, 22);
  row.set("control_placa", z9(value(r, w::CONTROL_PLACA)));
}

// ---- delivery, family planning and prenatal care ----

void maternal_care(Row& row, const RowSettings& s) {
  Record& r = row.w();
  const long long preg = row.pregnancy();
  // During a pregnancy a stored delivery date is overwritten too, not just an empty one.
  if (preg == 1 || empty(r, w::FECHA_ATEN_PARTO)) r.put(w::FECHA_ATEN_PARTO, kNotApplicable);
  row.field("fecha_aten_parto", w::FECHA_ATEN_PARTO);
  // The discharge falls back on the delivery date as the step above left it. A delivery of
  // 20210310 without a discharge gives 20210310 for both; with neither recorded, both are
  // 18450101.
  if (preg == 1)
    r.put(w::FECHA_SALI_PARTO, kNotApplicable);
  else if (empty(r, w::FECHA_SALI_PARTO))
    r.put(w::FECHA_SALI_PARTO, r.get(w::FECHA_ATEN_PARTO));
  row.field("fecha_sali_parto", w::FECHA_SALI_PARTO);

  // Must come before both fills below. Once the first prenatal control had been filled it would
  // never be empty, and a fill-in date would be copied here as if it were a control.
  if (s.breastfeeding_date && empty(r, w::FECHA_CONS_LACTA) && !empty(r, w::FECHA_1ER_CNT_PRENATAL))
    r.put(w::FECHA_CONS_LACTA, r.get(w::FECHA_1ER_CNT_PRENATAL));
  put_if_empty(r, w::FECHA_CONS_LACTA, row.by_pregnancy());
  row.field("fecha_cons_lacta", w::FECHA_CONS_LACTA);

  put_if_empty(r, w::FECHA_CONT_RECIE, row.service_unit() == 'D' ? kNoData : kNotApplicable);
  row.field("fecha_cont_recie", w::FECHA_CONT_RECIE);

  const char su = row.service_unit();
  const long long sa = row.service_age();
  // This range is tested on the age at the service, while the contraceptive supply below uses the
  // age at the period's end.
  put_if_empty(r, w::FECHA_1ER_PLA_FAMILIAR,
               su == 'D' || su == 'M' || (su == 'A' && (sa < 10 || sa > 59)) ? kNotApplicable : kNoData);
  row.field("fecha_1er_pla_familiar", w::FECHA_1ER_PLA_FAMILIAR);

  // Outside the range only the answer is set, and the record keeps what it had. Inside it, a
  // missing date also resets the supply code to 21, even when a code was stored, and a date whose
  // code is 0 gets 21 as well.
  if (row.cut_outside_10_to_59()) {
    row.set("sumin_anticocep", " 0");
    row.set("fecha_sumin", kNotApplicable);
  } else {
    if (empty(r, w::FECHA_SUMIN)) {
      r.put(w::FECHA_SUMIN, kNoData);
      set_number(r, w::SUMIN_ANTICOCEP, 21);
    } else if (value(r, w::SUMIN_ANTICOCEP) == 0) {
      set_number(r, w::SUMIN_ANTICOCEP, 21);
    }
    row.set("sumin_anticocep", z9(value(r, w::SUMIN_ANTICOCEP)));
    row.field("fecha_sumin", w::FECHA_SUMIN);
  }

  put_if_empty(r, w::FECHA_1ER_CNT_PRENATAL, row.by_pregnancy());
  // Exchanges the two controls when they are stored in the wrong order. Both years must be above
  // 2000, so an empty or fill-in date is never exchanged.
  if (year(r, w::FECHA_1ER_CNT_PRENATAL) > 2000 && year(r, w::FECHA_ULT_CNT_PRENATAL) > 2000 &&
      value(r, w::FECHA_1ER_CNT_PRENATAL) > value(r, w::FECHA_ULT_CNT_PRENATAL)) {
    // Held in a copy because the next line overwrites the field.
    const std::string first = r.str(w::FECHA_1ER_CNT_PRENATAL);
    r.put(w::FECHA_1ER_CNT_PRENATAL, r.get(w::FECHA_ULT_CNT_PRENATAL));
    r.put(w::FECHA_ULT_CNT_PRENATAL, first);
  }
  row.field("fecha_1er_cnt_prenatal", w::FECHA_1ER_CNT_PRENATAL);
  const long long controls = value(r, w::NRO_CTN_PREANATAL);
  row.set("nro_ctn_preanatal", preg == 1 && controls == 0 ? std::string("999") : zz9(controls));
  // With a single control both dates must agree, and because the exchange came first the earlier
  // one is used: first 20210405 and last 20210210 with a count of 1 answer 20210210 twice. The
  // count is read from the record, so a 0 answered as 999 goes to the other branch.
  if (controls == 1)
    r.put(w::FECHA_ULT_CNT_PRENATAL, r.get(w::FECHA_1ER_CNT_PRENATAL));
  else
    put_if_empty(r, w::FECHA_ULT_CNT_PRENATAL, row.by_pregnancy());
  row.field("fecha_ult_cnt_prenatal", w::FECHA_ULT_CNT_PRENATAL);

  // Turns a pregnancy's 0 into 20 in the answer only. The record keeps the 0, which
  // consultations() needs to tell which supplements were given.
  const auto supplement = [&](const char* member, const Field& f) {
    row.set(member, preg == 1 && value(r, f) == 0 ? std::string("20") : z9(value(r, f)));
  };
  supplement("sumin_acido_foli_gest", w::SUMIN_ACIDO_FOLI_GEST);
  supplement("sumin_sulfa_ferr_gest", w::SUMIN_SULFA_FERR_GEST);
  supplement("sumin_carbo_calc_gest", w::SUMIN_CARBO_CALC_GEST);
}

// ---- consultations, supplements and counselling ----

void consultations(Row& row) {
  Record& r = row.w();
  const long long fo = value(r, w::SUMIN_ACIDO_FOLI_GEST), fe = value(r, w::SUMIN_SULFA_FERR_GEST),
                  ca = value(r, w::SUMIN_CARBO_CALC_GEST);
  // As soon as one of the three supplements is recorded, those still at 0 are answered as 20,
  // whatever the pregnancy code. With folic acid 1 and the other two 0, iron and calcium become
  // 20. These calls replace the members that maternal_care() set, so they have to run after it.
  if (fo == 0 && (fe > 0 || ca > 0)) row.set("sumin_acido_foli_gest", "20");
  if (fe == 0 && (fo > 0 || ca > 0)) row.set("sumin_sulfa_ferr_gest", "20");
  if (ca == 0 && (fo > 0 || fe > 0)) row.set("sumin_carbo_calc_gest", "20");

  const char unit = row.cut_unit();
  const long long age = row.cut_age();
  if (unit == 'A' && age > 3)
    put_if_empty(r, w::FECHA_VALORA_AGUD_VISUAL, kNoData);
  else
    r.put(w::FECHA_VALORA_AGUD_VISUAL, kNotApplicable);
  row.field("fecha_valora_agud_visual", w::FECHA_VALORA_AGUD_VISUAL);
  // At 55 or younger a recorded date is overwritten. Above 55 it is kept, and where there was none
  // complete_record() has already put 18450101, not 18000101.
  if (unit != 'A' || age <= 55) r.put(w::FECHA_CONSUL_OFTAMLMO, kNotApplicable);
  row.field("fecha_consul_oftamlmo", w::FECHA_CONSUL_OFTAMLMO);
  row.field("fecha_diagn_nutri", w::FECHA_DIAGN_NUTRI);

  const long long abuse = value(r, w::MALTRATO);
  // Codes 0, 3 and 21 overwrite even a recorded date, and codes 1 and 2 fill only an empty one.
  // With any other code the date goes out as stored.
  if (one_of_values(abuse, {0, 3, 21}))
    r.put(w::FECHA_CONSUL_MALTRA, kNotApplicable);
  else if (abuse == 1 || abuse == 2)
    put_if_empty(r, w::FECHA_CONSUL_MALTRA, kNoData);
  row.field("fecha_consul_maltra", w::FECHA_CONSUL_MALTRA);
  // Unlike the abuse rule above, code 0 is not among those that do not apply, so an empty date
  // then becomes 18000101.
  if (one_of_values(value(r, w::VIOLEN_SEXO), {2, 21}))
    r.put(w::FECHA_CONSUL_VIOL_SEXO, kNotApplicable);
  else
    put_if_empty(r, w::FECHA_CONSUL_VIOL_SEXO, kNoData);
  row.field("fecha_consul_viol_sexo", w::FECHA_CONSUL_VIOL_SEXO);
  row.field("fecha_consul_nutri", w::FECHA_CONSUL_NUTRI);
  row.field("fecha_consul_psicol", w::FECHA_CONSUL_PSICOL);

  const char su = row.service_unit();
  const long long sa = row.service_age();
  if (empty(r, w::FECHA_1ER_CONSU_CRECI))
    r.put(w::FECHA_1ER_CONSU_CRECI, su == 'D' || su == 'M' || (su == 'A' && sa < 10) ? kNoData : kNotApplicable);
  row.field("fecha_1er_consu_creci", w::FECHA_1ER_CONSU_CRECI);

  // Ages in days or months count as a child whatever their number, so 11 months qualifies;
  // otherwise the number must be below 10.
  const bool child = !(su != 'D' && su != 'M' && sa >= 10);
  const auto child_supplement = [&](const Field& f, const Field& other) {
    if (!child) {
      set_number(r, f, 0);
    } else if (value(r, f) == 0) {
      // A 0 becomes 20 when the other supplement holds 1 to 20, and 21 otherwise. Iron is settled
      // first and vitamin A sees the result: 0 and 0 become 21 and 21, iron 0 with vitamin A 1
      // becomes 20 and 1, and iron 1 with vitamin A 0 becomes 1 and 20.
      const long long o = value(r, other);
      set_number(r, f, o >= 1 && o <= 20 ? 20 : 21);
    }
  };
  child_supplement(w::SUMIN_SULFA_FERR_NINO, w::SUMIN_VITA_A_NINO);
  row.set("sumin_sulfa_ferr_nino", z9(value(r, w::SUMIN_SULFA_FERR_NINO)));
  child_supplement(w::SUMIN_VITA_A_NINO, w::SUMIN_SULFA_FERR_NINO);
  row.set("sumin_vita_a_nino", z9(value(r, w::SUMIN_VITA_A_NINO)));

  put_if_empty(r, w::FECHA_1ER_CONSU_JOVEN, row.cut_years(10, 29) ? kNoData : kNotApplicable);
  row.field("fecha_1er_consu_joven", w::FECHA_1ER_CONSU_JOVEN);
  // The consultation is expected at 45, 50, 55 and so on up to 100. With no date recorded, age 50
  // gives 18000101 and age 47 gives 18450101.
  const bool adult_age = unit == 'A' && age >= 45 && age <= 100 && age % 5 == 0;
  put_if_empty(r, w::FECHA_1ER_CONSU_ADULT, adult_age ? kNoData : kNotApplicable);
  row.field("fecha_1er_consu_adult", w::FECHA_1ER_CONSU_ADULT);

  // The infection code may be the 1 that conditions() derived from syphilis, so this rule depends
  // on that section having run.
  if (value(r, w::PRESER_ENTR_VIH) == 0 && value(r, w::INFECC_SEXO) == 1) set_number(r, w::PRESER_ENTR_VIH, 999);
  row.set("preser_entr_vih", zz9(value(r, w::PRESER_ENTR_VIH)));
  row.field("fecha_test_vih_pre", w::FECHA_TEST_VIH_PRE);
  row.field("fecha_test_vih_pos", w::FECHA_TEST_VIH_POS);
  const long long mental = value(r, w::ENF_MENTAL);
  // Codes 1 to 6 name a condition, so missing care is answered as 22. With any other code a 0
  // stays 0.
  if (value(r, w::ATEN_ENF_MENTAL) == 0 && mental >= 1 && mental <= 6) set_number(r, w::ATEN_ENF_MENTAL, 22);
  row.set("aten_enf_mental", z9(value(r, w::ATEN_ENF_MENTAL)));
}

// ---- tests in pregnancy, newborn screening, cervical and breast screening ----

bool missing_data_date(const Record& r, const Field& f) {
  // True for the two fill-in dates only. A date of zeros gives false, so callers need the date
  // filled before they ask.
  return r.get(f) == kNoData || r.get(f) == kNotApplicable;
}

// The provider member of an exam: "0" where it does not apply, "999" where
// it has no data, else the provider or, when blank, the row's own code.
std::string provider(const Record& r, const Field& date, const Field& who, std::string_view cod_habil) {
  // Decides by the year of the date, so the date must already be filled: one of zeros would pass
  // both tests and the exam would be credited to a provider.
  if (year(r, date) == 1845) return "0";
  if (year(r, date) == 1800) return "999";
  return is_blank(r.get(who)) ? std::string(cod_habil) : r.str(who);
}

void pregnancy_test(Row& row, const Field& date, const Field& result) {
  Record& r = row.w();
  // The date is filled first, since both tests below read it. Without a pregnancy and without a
  // test the result stays 0 beside 18450101. A recorded date with result 0 gives 22, and so does a
  // pregnancy with no test.
  put_if_empty(r, date, row.by_pregnancy());
  if (!missing_data_date(r, date) && value(r, result) == 0) set_number(r, result, 22);
  if (value(r, result) == 0 && row.pregnancy() == 1) set_number(r, result, 22);
}

void screening(Row& row, std::string_view cod_habil) {
  Record& r = row.w();
  // Unlike the syphilis and HIV tests below, this one counts only in pregnancy: otherwise a
  // recorded date and result are overwritten. In pregnancy an empty date also resets the result to
  // 22.
  if (row.pregnancy() == 1) {
    if (empty(r, w::FECHA_ANTIG_HEPB_GEST)) {
      r.put(w::FECHA_ANTIG_HEPB_GEST, kNoData);
      set_number(r, w::RESUL_ANTIG_HEPB_GEST, 22);
    } else if (value(r, w::RESUL_ANTIG_HEPB_GEST) == 0) {
      set_number(r, w::RESUL_ANTIG_HEPB_GEST, 22);
    }
  } else {
    r.put(w::FECHA_ANTIG_HEPB_GEST, kNotApplicable);
    set_number(r, w::RESUL_ANTIG_HEPB_GEST, 0);
  }
  row.field("fecha_antig_hepb_gest", w::FECHA_ANTIG_HEPB_GEST);
  row.set("resul_antig_hepb_gest", z9(value(r, w::RESUL_ANTIG_HEPB_GEST)));
  pregnancy_test(row, w::FECHA_SEROL_SIFIL, w::RESUL_SEROL_SIFIL);
  row.field("fecha_serol_sifil", w::FECHA_SEROL_SIFIL);
  row.set("resul_serol_sifil", z9(value(r, w::RESUL_SEROL_SIFIL)));
  pregnancy_test(row, w::FECHA_EXAM_VIH, w::RESUL_EXAM_VIH);
  row.field("fecha_exam_vih", w::FECHA_EXAM_VIH);
  row.set("resul_exam_vih", z9(value(r, w::RESUL_EXAM_VIH)));
  if (!missing_data_date(r, w::FECHA_EXAM_TSH_NEON) && value(r, w::RESUL_EXAM_TSH_NEON) == 0)
    set_number(r, w::RESUL_EXAM_TSH_NEON, 22);
  row.field("fecha_exam_tsh_neon", w::FECHA_EXAM_TSH_NEON);
  row.set("resul_exam_tsh_neon", z9(value(r, w::RESUL_EXAM_TSH_NEON)));

  const char unit = row.cut_unit();
  // Judged by the age at the period's end. The cervical biopsy further down repeats the limit of
  // ten years but on the age at the service, so the two may differ for one patient.
  const bool excluded = row.sex() == 'M' || unit == 'D' || unit == 'M' || (unit == 'A' && row.cut_age() < 10);
  if (excluded)
    row.set("tamiz_cancer_cuello_ut", " 0");
  else
    row.set("tamiz_cancer_cuello_ut", !empty(r, w::FECHA_CITOL) && year(r, w::FECHA_CITOL) >= 1900 ? " 1" : "22");
  // For those excluded, a recorded cytology is erased from the record as well, so the provider
  // member and the test for result 17 below see no exam.
  if (excluded) {
    r.put(w::FECHA_CITOL, kNotApplicable);
    set_number(r, w::RESUL_CITOL, 0);
    set_number(r, w::CALID_MUEST_CITOL, 0);
  } else {
    put_if_empty(r, w::FECHA_CITOL, kNoData);
    if (value(r, w::RESUL_CITOL) == 0) set_number(r, w::RESUL_CITOL, 999);
    if (value(r, w::CALID_MUEST_CITOL) == 0) set_number(r, w::CALID_MUEST_CITOL, 999);
  }
  row.field("fecha_citol", w::FECHA_CITOL);
  row.set("resul_citol", zz9(value(r, w::RESUL_CITOL)));
  row.set("calid_muest_citol", zz9(value(r, w::CALID_MUEST_CITOL)));
  row.set("cod_ips_citol", provider(r, w::FECHA_CITOL, w::COD_IPS_CITOL, cod_habil));

  // Read after the result was cleared or filled above. A result of 17 rules out both the
  // colposcopy and the cervical biopsy, even where their dates are recorded.
  const bool cytology_17 = value(r, w::RESUL_CITOL) == 17;
  if (row.sex() == 'M' || cytology_17 || empty(r, w::FECHA_COLPOSCOD)) r.put(w::FECHA_COLPOSCOD, kNotApplicable);
  row.field("fecha_colposcod", w::FECHA_COLPOSCOD);
  row.set("cod_ips_colposcod", provider(r, w::FECHA_COLPOSCOD, w::COD_IPS_COLPOSCOD, cod_habil));

  const char su = row.service_unit();
  if (row.sex() == 'M' || su == 'D' || su == 'M' || (su == 'A' && row.service_age() < 10) || cytology_17) {
    r.put(w::FECHA_BIOP_CERV, kNotApplicable);
    set_number(r, w::RESULT_BIOP_CERV, 0);
  } else {
    put_if_empty(r, w::FECHA_BIOP_CERV, kNotApplicable);
  }
  row.field("fecha_biop_cerv", w::FECHA_BIOP_CERV);
  row.set("result_biop_cerv", zz9(value(r, w::RESULT_BIOP_CERV)));
  row.set("cod_ips_biop_cerv", provider(r, w::FECHA_BIOP_CERV, w::COD_IPS_BIOP_CERV, cod_habil));

  put_if_empty(r, w::FECHA_MAMOGRAF, kNotApplicable);
  row.field("fecha_mamograf", w::FECHA_MAMOGRAF);
  const long long mammography_year = year(r, w::FECHA_MAMOGRAF);
  // The year of the date decides before the stored result is looked at, so a result left beside a
  // fill-in date is not answered.
  row.set("resul_mamograf", mammography_year == 1800   ? std::string("999")
                            : mammography_year == 1845 ? std::string("  0")
                                                       : zz9(value(r, w::RESUL_MAMOGRAF)));
  row.set("cod_ips_mamograf", provider(r, w::FECHA_MAMOGRAF, w::COD_IPS_MAMOGRAF, cod_habil));

  // Worked out in a copy, leaving the record's date as it was. An empty date, and any date of the
  // year 1845, becomes exactly 18450101.
  const std::string biopsy = year(r, w::FECHA_BIOP_SENO) == 1845 || empty(r, w::FECHA_BIOP_SENO)
                                 ? std::string(kNotApplicable)
                                 : r.str(w::FECHA_BIOP_SENO);
  row.set("fecha_biop_seno", biopsy);
  const std::string_view century = std::string_view(biopsy).substr(0, 4);
  // Without a real biopsy its result date repeats the fill-in date, and the result and provider
  // follow from the year below. With a real one all three come from the record, the provider
  // falling back on the row's own site code.
  if (century == "1800" || century == "1845") {
    row.set("fecha_resul_biop_seno", biopsy);
  } else {
    row.field("fecha_resul_biop_seno", w::FECHA_RESUL_BIOP_SENO);
    row.set("resul_biop_seno", zz9(value(r, w::RESUL_BIOP_SENO)));
  }
  if (century == "1800") {
    row.set("resul_biop_seno", "999");
    row.set("cod_ips_biop_seno", "999");
  } else if (century == "1845") {
    row.set("resul_biop_seno", "  0");
    row.set("cod_ips_biop_seno", "0");
  } else {
    row.set("cod_ips_biop_seno", is_blank(r.get(w::COD_IPS_BIOP_SENO)) ? std::string(cod_habil)
                                                                        : r.str(w::COD_IPS_BIOP_SENO));
  }
}

// ---- laboratory tests, bacilloscopy and treatments ----

void laboratory(Row& row) {
  Record& r = row.w();
  const bool service_45 = row.service_unit() == 'A' && row.service_age() >= 45;
  // This test looks at the year where the others look at the month.
  if (year(r, w::FECHA_HEMOGLO) == 0) {
    const bool applies = row.pregnancy() == 1 || (row.sex() == 'F' && row.cut_years(10, 14));
    r.put(w::FECHA_HEMOGLO, applies ? kNoData : kNotApplicable);
  }
  row.field("fecha_hemoglo", w::FECHA_HEMOGLO);
  const long long hb_year = year(r, w::FECHA_HEMOGLO), hb = value(r, w::RESUL_HEMOGLO);
  // Results are stored in tenths: 125 gives " 12.5". Below 15 only the whole part is shown, so 12
  // gives "    1". A fill-in date gives a left-aligned 0 instead.
  if (hb_year == 1800 || hb_year == 1845)
    row.set("resul_hemoglo", "0    ");
  else
    row.set("resul_hemoglo", hb >= 15 ? zz9_9(hb) : zzzz9(hb / 10));

  if (empty(r, w::FECHA_TOMA_GLICEM))
    r.put(w::FECHA_TOMA_GLICEM, service_45 || row.pregnancy() > 0 ? kNoData : kNotApplicable);
  row.field("fecha_toma_glicem", w::FECHA_TOMA_GLICEM);

  // 9990 is 999.0 in the stored tenths and marks a result that is lacking. An empty date sets date
  // and result together. A date already there with result 0 gets 9990 too, unless its year is
  // 1845, so afterwards a 0 is found only beside a date that does not apply.
  const auto lab = [&](const Field& date, const Field& result, bool applies) {
    if (empty(r, date)) {
      r.put(date, applies ? kNoData : kNotApplicable);
      set_number(r, result, applies ? 9990 : 0);
    }
    if (value(r, result) == 0 && year(r, date) != 1845) set_number(r, result, 9990);
  };
  lab(w::FECHA_CREATININA, w::RESUL_CREATININA, service_45 || row.chronic());
  row.field("fecha_creatinina", w::FECHA_CREATININA);
  const long long creatinine = value(r, w::RESUL_CREATININA);
  // The two special values are shown without a decimal: 0 as "    0" and 9990 as "  999". A
  // measured 12 gives "  1.2".
  row.set("resul_creatinina", creatinine == 0      ? zzzz9(0)
                              : creatinine == 9990 ? zzzz9(999)
                                                   : zz9_9(creatinine));
  lab(w::FECHA_HEMOGLOB_GLIC, w::RESUL_HEMOGLOB_GLIC, row.chronic());
  row.field("fecha_hemoglob_glic", w::FECHA_HEMOGLOB_GLIC);
  const long long glycated = value(r, w::RESUL_HEMOGLOB_GLIC);
  // Values above 9980 catch the 9990 mark, which gives "  999", and those below 50 show only their
  // whole part. A value of 65 gives "  6.5".
  row.set("resul_hemoglob_glic", glycated < 50 || glycated > 9980 ? zzzz9(glycated / 10) : zz9_9(glycated));

  put_if_empty(r, w::FECHA_TOMA_MICROALBUM, row.chronic() ? kNoData : kNotApplicable);
  row.field("fecha_toma_microalbum", w::FECHA_TOMA_MICROALBUM);
  put_if_empty(r, w::FECHA_TOMA_HDL, service_45 || row.chronic() ? kNoData : kNotApplicable);
  row.field("fecha_toma_hdl", w::FECHA_TOMA_HDL);
  put_if_empty(r, w::FECHA_BACILOSCO,
               one_of_values(value(r, w::SINTO_RESP), {2, 21}) ? kNotApplicable : kNoData);
  row.field("fecha_bacilosco", w::FECHA_BACILOSCO);
  const long long bk_year = year(r, w::FECHA_BACILOSCO), bk = value(r, w::RESUL_BACILOSCO);
  // For a fill-in date the answer follows from its year: 22 for 1800 and 4 for 1845. With a
  // recorded date only 1 to 4 pass, and anything else becomes 22.
  row.set("resul_bacilosco", bk_year == 1800                ? std::string("22")
                             : bk_year == 1845              ? std::string(" 4")
                             : bk >= 1 && bk <= 4 ? z9(bk) : std::string("22"));

  row.set("tratam_hipotiro", z9(value(r, w::TRATAM_HIPOTIRO)));
  row.set("tratam_sifilis_gest", z9(value(r, w::TRATAM_SIFILIS_GEST)));
  row.set("tratam_sifilis_conge", z9(value(r, w::TRATAM_SIFILIS_CONGE)));
  row.set("tratam_lepra", z9(value(r, w::TRATAM_LEPRA)));
  row.field("fecha_term_lesmana", w::FECHA_TERM_LESMANA);
}

}  // namespace

std::string site_and_patient(const Record& company, const Record& work, Record& patient, const RowSettings& s) {
  // The code is built as ten characters plus two for the site, which fills the 12-character slot
  // of "cod_habil". Where the municipality applies it takes the place of the first five, so it has
  // to be five characters long to keep that width.
  std::string code = fit(s.habilitation_code, 10);
  if (s.site_municipalities) code.replace(0, 5, prevention::site_municipality(company, work.get(w::SEDE_HABIL)));
  const std::string_view site = work.get(w::SEDE_HABIL);
  code += site[0];
  code += as_digit(site[1]);
  // Changes the patient's record in memory for build_row(), which is why this function must be
  // called before it.
  if (patient.get(pa::TIPO_ID) == "NUI") patient.put(pa::TIPO_ID, "RC ");
  const std::string_view occupation = patient.get(pa::OCUP_V8);
  if (!all_digits(occupation) || value(patient, pa::OCUP_V8) == 0) patient.put(pa::OCUP_V8, "9999");
  return code;
}

void complete_record(Record& r, char clearing) {
  // These fields have no fill of their own in the later sections, which send them as they stand or
  // only overwrite them. Skipping this function would let empty dates through to the answer.
  put_if_empty(r, w::FECHA_PESO, kNoData);
  put_if_empty(r, w::FECHA_TALLA, kNoData);
  put_if_empty(r, w::FECHA_CONSUL_OFTAMLMO, kNotApplicable);
  put_if_empty(r, w::FECHA_DIAGN_NUTRI, kNotApplicable);
  put_if_empty(r, w::FECHA_CONSUL_NUTRI, kNotApplicable);
  put_if_empty(r, w::FECHA_CONSUL_PSICOL, kNotApplicable);
  // A counselling after the test dated before the one preceding it is discarded. The zeros make it
  // count as empty, so it is filled again below: 20210510 and 20210301 end as 20210510 and
  // 18000101.
  if (r.get(w::FECHA_TEST_VIH_PRE) > r.get(w::FECHA_TEST_VIH_POS)) r.put(w::FECHA_TEST_VIH_POS, "00000000");
  const bool pregnant = value(r, w::GESTACION) == 1;
  // Each empty date looks at the other: it does not apply only when the other does not and there
  // is no pregnancy. With both empty the first sees year 0 and takes 18000101, then the second
  // sees 1800 and takes the same.
  if (empty(r, w::FECHA_TEST_VIH_PRE))
    r.put(w::FECHA_TEST_VIH_PRE, !pregnant && year(r, w::FECHA_TEST_VIH_POS) == 1845 ? kNotApplicable : kNoData);
  if (empty(r, w::FECHA_TEST_VIH_POS))
    r.put(w::FECHA_TEST_VIH_POS, !pregnant && year(r, w::FECHA_TEST_VIH_PRE) == 1845 ? kNotApplicable : kNoData);
  put_if_empty(r, w::FECHA_EXAM_TSH_NEON, kNotApplicable);
  put_if_empty(r, w::FECHA_TERM_LESMANA, kNotApplicable);
  if (clearing == 'S' && value(r, w::GESTACION) == 2) {
    // These are offsets and widths within the record, not named fields, so a change to the
    // record's layout has to be carried over here by hand. The zeros read as empty dates and as
    // value 0, and the sections of build_row() then treat them like data never recorded.
    for (const auto& [offset, width] : {std::pair<uint32_t, uint32_t>{41, 4}, {93, 8}, {181, 19}, {200, 6},
                                        {321, 10}, {476, 12}})
      r.put(offset, width, std::string(width, '0'));
  }
}

std::string build_row(Record& work, const Record& patient, std::string_view entity_name, std::string_view cod_habil,
                      const RowSettings& s) {
  Row row(work, patient);
  row.set("tipo", "2");
  row.field("eps", w::EPS);
  row.set("cod_habil", cod_habil);
  identification(row, patient, entity_name);
  // The order of the calls matters. This one settles the pregnancy code that the fill-in dates of
  // all later sections depend on, and consultations() corrects members that maternal_care() has
  // set.
  conditions(row);
  growth_and_vaccination(row);
  maternal_care(row, s);
  consultations(row);
  screening(row, cod_habil);
  laboratory(row);
  return row.text();
}

}  // namespace ips::prevention_rows
