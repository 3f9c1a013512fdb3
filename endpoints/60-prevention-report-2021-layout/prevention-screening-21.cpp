// The later steps of the 2021 build's field pass, in their order:
// counselling, first consultation and family planning; prenatal controls;
// the pregnancy supplements; visual acuity, occult blood (completed by
// consult-billing-batch-EXA) and attendance; the child supplements; LDL, PSA,
// condoms and the dental consultation; serology and the newborn test (with
// the births register); cytology (completed by history-consult-billing-IT),
// colposcopy and biopsy; mammography, breast biopsy, the dental index,
// haemoglobin, glycaemia and creatinine (completed by
// consult-billing-batch-L); HDL, smear and triglycerides.
//
// "18450101" marks an item that does not apply to the patient, "18000101" an
// applicable service not found where the voucher says so.
#include <string>

#include "endpoints/60-prevention-report-2021-layout/prevention-builder-21.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505-21.h"
#include "records/factura-servicios.h"
#include "routines/statutory/consult-billing-batch-exa-examination-result-completion.h"
#include "routines/statutory/consult-billing-batch-l-laboratory-result-completion.h"
#include "routines/statutory/history-consult-billing-it-cytology-result-completion.h"

namespace ips::prevention21 {

namespace f = rec::factura_servicios;
namespace w = rec::resol4505_21;
namespace pa = rec::pacientes;
namespace na = rec::nacimientos;

namespace {

// The marker has the shape of a date with month 01, so the month_of(...) == 0 tests below take a
// field that holds it as already filled and leave it alone.
constexpr std::string_view kNotApplicable = "18450101";

// An age outside 10 to 59: days or months, or years below 10 or above 59.
bool outside_10_to_59(char unit, long long age) {
  // Both bounds are inside: 'A' with 9 gives true, 'A' with 10 or 59 gives false, 60 gives true. A
  // unit other than D, M or A gives false, so such a patient is handled as within the ages.
  return unit == 'D' || unit == 'M' || (unit == 'A' && (age < 10 || age > 59));
}

// The result code of a line as the report codes a test's result.
std::string_view interpreted(char code) {
  // Codes 5 and 6, a blank and anything else give "00". Callers store that too, so a matched line
  // without a usable code still overwrites the result field.
  switch (code) {
    case '1':
    case '4':
    case '8':
      return "01";
    case '2':
    case '3':
    case '7':
      return "02";
    default:
      return "00";
  }
}

// A usable result digit of a biopsy or mammography line into its 3-digit field.
void result_digit(Record& r, const Field& field, char code) {
  // Code '3' is stored as "003". Codes 5, 6 and blank store nothing and keep the field's earlier
  // value, unlike interpreted, which answers "00" for them.
  if (one_of(code, "123478")) r.put(field, std::string("00") + code);
}

// The family-planning method of the voucher's captured method.
std::string_view planning_method(char c) {
  // The two tables are paired by position and must keep the same length of 22: '3' is at index 2
  // and gives "15", 'A' at index 9 gives "07", 'M' at index 21 gives "16".
  static constexpr std::string_view kFrom = "123456789ABCDEFGHIJKLM";
  static constexpr std::string_view kTo[] = {"01", "05", "15", "15", "20", "02", "03", "04", "06", "07", "08",
                                             "09", "10", "11", "12", "13", "14", "16", "17", "18", "16", "16"};
  const size_t i = kFrom.find(c);
  // An empty answer means no known method; counselling_planning then leaves the stored method
  // unchanged.
  return c == '\0' || i == std::string_view::npos ? std::string_view() : kTo[i];
}

}  // namespace

// ---- the routines' steps ----

void Builder::complete_exam_line(int n) {
  routines::ConsultBillingBatchExaBlock x;
  path_pieces(x);
  move_text(x.voucher_key, sizeof x.voucher_key, voucher_key);
  move_text(x.line, sizeof x.line, digits(n % 1000, 3));
  move_text(x.service, sizeof x.service, voucher.get(f::ART(n)).substr(0, 6));
  move_text(x.result, sizeof x.result, voucher.get(f::VLR_RESUL(n)));
  routines::CONSULT_BILLING_BATCH_EXA(req_, x);
  check_call(x, "consult-billing-batch-EXA");
  // The completed result goes into the voucher record in memory, so callers must read VLR_RESUL
  // again after this call instead of using a value taken before it.
  voucher.put(f::VLR_RESUL(n), std::string_view(x.result, 4));
}

// The birth weight and length of the patient's delivery: the births of the
// mother ("0" and the first fourteen characters of the patient) dated in the
// service's month or the month before (December of the year before for a
// January service); the last one read decides.
void Builder::newborn_birth_record() {
  Record& b = nacimientos.rec;
  b.initialize();
  const std::string mother = "0" + std::string(voucher.get(f::ID_HISTORIA).substr(0, 14));
  b.put(na::ID_MADRE, mother);
  // The search starts at the mother's first birth in the order of key 2. When nothing can be
  // positioned, the weight, length and their dates in the work record stay as they were.
  if (!nacimientos.start(2, Relation::GreaterEqual)) {
    b.initialize();
    return;
  }
  const long long year = digits_value(std::string_view(service_date).substr(0, 4));
  const long long month = digits_value(std::string_view(service_date).substr(4, 2));
  // A service of 20210115 gives 2021/1 and 2020/12; one of 20210610 gives 2021/6 and 2021/5.
  const long long before_year = month == 1 ? year - 1 : year, before_month = month == 1 ? 12 : month - 1;
  Record& r = trabajo.rec;
  // The key order keeps one mother's births together, so the first record of another mother ends
  // the walk. There is no exit on a match, which is what lets a later match replace an earlier
  // one.
  while (nacimientos.next() && b.get(na::ID_MADRE) == mother) {
    const std::string_view born = b.get(na::FECHA);
    const long long y = digits_value(born.substr(0, 4)), m = digits_value(born.substr(4, 2));
    // Only year and month are compared, so the day of birth plays no part in the choice.
    if (!((y == year && m == month) || (y == before_year && m == before_month))) continue;
    const long long grams = digits_value(b.get(na::PESO_NAC(1)));
    // The last digit is cut, not rounded: 3250 becomes 325 with two decimals, 3.25, and 3259 gives
    // the same.
    r.set(w::PESO, Decimal(grams / 10, 2));
    r.put(w::TALLA, "0" + digits(digits_value(b.get(na::TALLA_NAC(1))), 2));
    // Both measures are dated with the service, not with the birth found in the register.
    r.put(w::FECHA_PESO, service_date);
    r.put(w::FECHA_TALLA, service_date);
  }
}

// A haemoglobin or creatinine line: a result of zero completed by
// consult-billing-batch-L, then the line's result into the record.
bool Builder::laboratory_line(int n, std::initializer_list<std::string_view> codes, bool creatinine,
                              const Field& into) {
  // This serves as the test passed to search, so it does its work while the lines are being
  // scanned. A line with one of the codes answers true even if its result stays zero, and the
  // caller then goes on to the date.
  if (!line_is(n, codes)) return false;
  // The call names the voucher but no line, and its block carries both a haemoglobin and a
  // creatinine value; the creatinine flag picks one. Only a value above zero replaces the
  // voucher's result.
  if (digits_value(voucher.get(f::VLR_RESUL(n))) == 0) {
    routines::ConsultBillingBatchLBlock l;
    path_pieces(l);
    move_text(l.voucher_key, sizeof l.voucher_key, voucher_key);
    routines::CONSULT_BILLING_BATCH_L(req_, l);
    check_call(l, "consult-billing-batch-L");
    const std::string_view value(creatinine ? l.creatinine : l.haemoglobin, 4);
    if (digits_value(value) > 0) voucher.put(f::VLR_RESUL(n), value);
  }
  const long long value = digits_value(voucher.get(f::VLR_RESUL(n)));
  // The sign is dropped and the value padded to four digits: -125 is stored as "0125", and a
  // result still at zero as "0000".
  trabajo.rec.put(into, digits(value < 0 ? -value : value, 4));
  return true;
}

// ---- counselling, first consultation, family planning ----

void Builder::counselling_planning() {
  // The breastfeeding branches are ranked: a man gets the marker, then a delivery on this voucher
  // lends its discharge date for the configured client, then a counselling line gives the service
  // date. The delivery flag is cleared for each voucher before the field pass, so the step that
  // sets it must run before this one.
  Record& r = trabajo.rec;
  const long long purpose = digits_value(voucher.get(f::FINALID_ESTAD));
  if (male()) {
    r.put(w::FECHA_CONS_LACTA, kNotApplicable);
  } else if (client(Request::setting("r4505-discharge-counselling-client", "")) && delivery) {
    r.put(w::FECHA_CONS_LACTA, r.get(w::FECHA_SALI_PARTO));
  } else if (search(10, [this](int n) {
               return line_is(n, {"A10003", "990223", "99020103", "99020403", "99020106", "99020406"});
             })) {
    r.put(w::FECHA_CONS_LACTA, service_date);
  } else if (voucher.get(f::EMBAR_ESTAD) == "3") {
    r.put(w::FECHA_CONS_LACTA, "18000101");
  }

  // The code may stand on any of the first ten lines, whereas the planning tests below look only
  // at the first or second line's code.
  if (digits_value(voucher.get(f::CL)) == 7 && purpose < 10 &&
      search(10, [this](int n) { return line_is(n, {"890201"}); }))
    r.put(w::FECHA_CONS_INTEG, service_date);

  // This test takes the age on the voucher, while record_outside below takes the age in the work
  // record. The two can fall on different sides of a bound, so they are not interchangeable.
  if (outside_10_to_59(voucher_unit(), voucher_age()))
    r.put(w::FECHA_1ER_PLA_FAMILIAR, kNotApplicable);
  else if ((purpose == 3 && one_of(first_line_code, {"890201", "890205"})) ||
           (client(Request::setting("r4505-planning-control-client", "")) && one_of(first_line_code, {"890301", "890305"})))
    r.put(w::FECHA_1ER_PLA_FAMILIAR, service_date);

  const bool record_outside = outside_10_to_59(record_unit(), record_age());
  if (record_outside) {
    r.put(w::SUMIN_ANTICOCEP, "00");
  } else {
    if (purpose == 3) {
      const std::string_view method = planning_method(voucher.get(f::PLANIFIC)[0]);
      if (!method.empty()) r.put(w::SUMIN_ANTICOCEP, method);
    }
    // These run after the captured method and replace it. They also run in order, so with 637300
    // on the first line and 861801 on the second, "13" is stored first and "03" is what remains.
    const auto procedure = [&](std::initializer_list<std::string_view> codes, std::string_view method) {
      if (one_of(first_line_code, codes) || one_of(second_line_code, codes)) {
        r.put(w::SUMIN_ANTICOCEP, method);
        r.put(w::FECHA_SUMIN, service_date);
      }
    };
    procedure({"637300", "663100"}, "13");
    procedure({"697100"}, "01");
    procedure({"861801"}, "03");
  }

  if (record_outside) {
    // A planning date already stored is kept although the record's age is outside the range; the
    // marker fills only an empty one.
    if (month_of(w::FECHA_1ER_PLA_FAMILIAR) == 0) {
      r.put(w::FECHA_1ER_PLA_FAMILIAR, kNotApplicable);
      r.put(w::SUMIN_ANTICOCEP, "00");
    }
  } else if (contraceptive && std::string_view(service_date) > r.get(w::FECHA_SUMIN)) {
    // Dates are year, month, day texts, so comparing them as text follows the calendar. The
    // service must be strictly later: when a procedure above has just stored this same service
    // date, the two are equal and the procedure's method stands.
    r.put(w::FECHA_SUMIN, service_date);
    r.put(w::SUMIN_ANTICOCEP, digits(digits_value(method_code), 2));
  }
}

// ---- prenatal controls ----

void Builder::prenatal_controls() {
  Record& r = trabajo.rec;
  if (male()) {
    r.put(w::FECHA_1ER_CNT_PRENATAL, kNotApplicable);
    return;
  }
  if (client(Request::setting("r4505-prenatal-exception-client", "")) && line_is(1, {"89030101"})) return;
  const std::string payer = Request::setting("r4505-prenatal-payer", "");
  // An empty setting switches the payer rule off before any comparison. Otherwise both sides are
  // compared as numbers, so leading zeros make no difference, and a match admits two further codes
  // below.
  const bool payer_rule = !payer.empty() && text_to_unsigned_whole(payer).to_int() == digits_value(voucher.get(f::NIT));
  const bool candidate = one_of(first_line_code, {"890201", "890301", "890302", "890305"}) ||
                         (payer_rule && one_of(first_line_code, {"890250", "890350"}));
  if (!candidate) return;
  // All three conditions are needed: a pregnancy code of 1 to 3, purpose 6 and a first diagnosis
  // other than Z717. Otherwise neither date changes.
  if (!one_of(voucher.get(f::EMBAR_ESTAD), {"1", "2", "3"}) || digits_value(voucher.get(f::FINALID_ESTAD)) != 6 ||
      voucher.get(f::COD_DIAG_ESTAD(1)) == "Z717")
    return;
  // Code 890201 counts as a first control even without the "S" mark. The first date is written
  // outright, while a follow-up goes through take_later.
  if (voucher.get(f::_1RA_VEZ) == "S" || first_line_code == "890201")
    r.put(w::FECHA_1ER_CNT_PRENATAL, service_date);
  else
    take_later(w::FECHA_ULT_CNT_PRENATAL);
}

// ---- supplements ----

void Builder::pregnancy_supplements() {
  Record& r = trabajo.rec;
  // The supplement flag is cleared for each voucher before the field pass, so the step that sets
  // it must run before this one.
  if (digits_value(r.get(w::GESTACION)) != 1 || !supplement) return;
  // A field already above zero is not searched again, so "01" stays once given. The three fields
  // are tested separately, and one voucher can fill them all.
  const auto supply = [&](const Field& field, std::initializer_list<std::string_view> articles) {
    if (digits_value(r.get(field)) == 0 && search(10, [&](int n) { return article_is(n, articles); }))
      r.put(field, "01");
  };
  supply(w::SUMIN_ACIDO_FOLI_GEST, {"B03BF014011", "B03BB010101", "B03BB010102"});
  supply(w::SUMIN_SULFA_FERR_GEST,
         {"B03AH011161", "B03AA070101", "B03AA070102", "B03AA070201", "B03AA070202", "B03AH011201"});
  supply(w::SUMIN_CARBO_CALC_GEST, {"A12AC001011", "A12AA040101"});
}

void Builder::child_supplements() {
  Record& r = trabajo.rec;
  const char unit = voucher_unit();
  const long long age = voucher_age();
  // Iron applies from 6 months through 1 year: 5 months and 2 years get "00", while 6 months and 1
  // year go on to the search.
  if (unit == 'D' || (unit == 'M' && age < 6) || (unit == 'A' && age > 1))
    r.put(w::SUMIN_SULFA_FERR_NINO, "00");
  else if (digits_value(r.get(w::SUMIN_SULFA_FERR_NINO)) == 0 && supplement &&
           search(10, [this](int n) {
             return article_is(n, {"B03AH011161", "B03AA070101", "B03AA070102", "B03AA070201", "B03AA070202",
                                   "B03AH011201"});
           }))
    r.put(w::SUMIN_SULFA_FERR_NINO, "01");

  // Vitamin A has other limits: ages in days or months and age 1 are out, 2 through 5 are in, and
  // 6 is out again.
  if (unit == 'D' || unit == 'M' || (unit == 'A' && (age == 1 || age > 5)))
    r.put(w::SUMIN_VITA_A_NINO, "00");
  else if (digits_value(r.get(w::SUMIN_VITA_A_NINO)) == 0 && supplement &&
           search(10, [this](int n) { return article_is(n, {"A11CV019141", "A11CA010101"}); }))
    r.put(w::SUMIN_VITA_A_NINO, "01");
}

// ---- visual acuity, occult blood, attendance ----

void Builder::vision_occult_blood_attendance() {
  Record& r = trabajo.rec;
  // Purpose 8 is enough by itself; otherwise one of the two codes must be on the first or second
  // line. The date is written without take_later, so the voucher processed last decides.
  if (digits_value(voucher.get(f::FINALID_ESTAD)) == 8 || one_of(first_line_code, {"950601", "890207"}) ||
      one_of(second_line_code, {"950601", "890207"}))
    r.put(w::FECHA_VALORA_AGUD_VISUAL, service_date);

  // The order of the conditions matters: take_later can change the record, so it is asked only
  // once the age (50 or more) and the line are confirmed. The result below is read only if it
  // accepts the date.
  if (record_unit() == 'A' && record_age() > 49 && search(20, [this](int n) { return line_is(n, {"907008"}); }) &&
      take_later(w::FECHA_SANGRE_HECES)) {
    const int n = line_number;
    // A function rather than a stored value, because complete_exam_line may change the voucher's
    // result between the readings.
    const auto reading = [&] { return digits_value(voucher.get(f::VLR_RESUL(n))); };
    // Only 40 and 50 are usable, so any other reading is sent for completion. If it is still
    // neither afterwards, the result field keeps its earlier value.
    if (reading() != 40 && reading() != 50) complete_exam_line(n);
    if (reading() == 40) r.put(w::RESUL_SANG_HECES, "04");
    if (reading() == 50) r.put(w::RESUL_SANG_HECES, "05");
  }

  if (voucher.get(f::PERSONAL_ELAB) == "7") r.put(w::FECHA_CONSUL_PSICOL, service_date);
}

// ---- LDL, PSA, condoms, dental consultation ----

void Builder::lipids_psa_condoms_dental() {
  Record& r = trabajo.rec;
  // A dated test's result: completed when not above zero, then its whole
  // part (the tenth dropped) into the result field.
  const auto dated_result = [&](const Field& result, size_t width) {
    // This must run right after a successful search, which leaves the matched line in line_number.
    const int n = line_number;
    if (digits_value(voucher.get(f::VLR_RESUL(n))) <= 0) complete_exam_line(n);
    const long long tenths = digits_value(voucher.get(f::VLR_RESUL(n)));
    // With width 12, a reading of 1305 gives 130 and is stored as "000000000130"; with width 4, 45
    // gives "0004". A reading that is still zero or negative stores nothing.
    if (tenths > 0) r.put(result, std::string(width - 3, '0') + digits(tenths / 10, 3));
  };
  const bool years = record_unit() == 'A';
  // take_later stands in the condition so that a result is stored only together with a date it
  // accepted. The limits are exclusive: LDL starts at 29 years and PSA at 50.
  if (years && record_age() > 28 && search(20, [this](int n) { return line_is(n, {"903816", "903817"}); }) &&
      take_later(w::FECHA_TOMA_LDL))
    dated_result(w::RESULT_LDL, 12);
  if (years && record_age() > 49 &&
      search(20, [this](int n) { return line_is(n, {"906610", "906611", "906612"}); }) &&
      take_later(w::FECHA_TOMA_PSA))
    dated_result(w::RESUL_PSA, 4);

  if (search(10, [this](int n) { return article_is(n, {"M0704", "PRES0002"}); })) {
    // The quantity loses its sign and is padded to three digits, -12 becoming "012". It replaces
    // the stored quantity and is not added to it.
    const long long quantity = voucher.num(f::CANT(line_number)).to_int();
    r.put(w::PRESER_ENTR_VIH, digits((quantity < 0 ? -quantity : quantity) % 1000, 3));
  }
  if (search(10, [this](int n) { return line_is(n, {"890203", "890303"}); }))
    r.put(w::FECHA_CONS_ODONT, service_date);
}

// ---- serology and the newborn test ----

void Builder::serology_newborn() {
  Record& r = trabajo.rec;
  // The result is stored inside the test, at the moment the line matches, and the answer tells the
  // caller whether to go on to the date.
  const auto result_search = [&](int limit, const Field& result, const std::function<bool(int)>& matches) {
    return search(limit, [&](int n) {
      if (!matches(n)) return false;
      r.put(result, interpreted(voucher.get(f::VLR_INTERP(n))[0]));
      return true;
    });
  };
  // The pregnancy test comes first because result_search writes to the record; placed after it,
  // the hepatitis B result would also be stored for patients who are not pregnant.
  if (digits_value(r.get(w::GESTACION)) == 1 &&
      result_search(10, w::RESUL_ANTIG_HEPB_GEST, [this](int n) { return line_begins(n, {"906317"}); }))
    take_later(w::FECHA_ANTIG_HEPB_GEST);
  if (result_search(10, w::RESUL_SEROL_SIFIL,
                    [this](int n) { return line_is(n, {"906039", "906915", "906916", "906916-01"}); }))
    take_later(w::FECHA_SEROL_SIFIL);
  if (result_search(10, w::RESUL_EXAM_VIH, [this](int n) { return line_is(n, {"906249"}); }))
    take_later(w::FECHA_EXAM_VIH);

  // The newborn test applies at 0 to 4 days. The births register is read only when the test's date
  // was accepted and the weight or length is still zero; a birth found there then sets both.
  if (voucher_unit() == 'D' && voucher_age() < 5) {
    if (result_search(30, w::RESUL_EXAM_TSH_NEON, [this](int n) { return line_is(n, {"904903", "904904"}); }) &&
        take_later(w::FECHA_EXAM_TSH_NEON) &&
        (digits_value(r.get(w::PESO)) == 0 || digits_value(r.get(w::TALLA)) == 0))
      newborn_birth_record();
  } else {
    r.put(w::FECHA_EXAM_TSH_NEON, kNotApplicable);
    r.put(w::RESUL_EXAM_TSH_NEON, "00");
  }
}

// ---- cytology, colposcopy, biopsy ----

void Builder::cytology_colposcopy_biopsy() {
  Record& r = trabajo.rec;
  // Two ages are used: the record's for cytology and the cervical screening field, the voucher's
  // for colposcopy and biopsy. Ten years is inside for both.
  const char unit = record_unit();
  const bool outside_by_record = male() || unit == 'D' || unit == 'M' || (unit == 'A' && record_age() < 10);
  const char vunit = voucher_unit();
  const bool outside_by_voucher = male() || vunit == 'D' || vunit == 'M' || (vunit == 'A' && voucher_age() < 10);

  if (outside_by_record) {
    // A date found on an earlier voucher is kept; only an empty one gets the marker.
    if (month_of(w::FECHA_CITOL) == 0) r.put(w::FECHA_CITOL, kNotApplicable);
  } else if (search(10, [this](int n) { return line_is(n, {"898001", "892901"}); })) {
    // The cytology result and sample quality, six characters from 362.
    routines::HistoryConsultBillingItBlock it;
    path_pieces(it);
    move_text(it.voucher_key, sizeof it.voucher_key, voucher_key);
    // The six characters are moved by offset because they run past the result field into the
    // sample quality. They are sent as they stand and written back whole, so characters the
    // routine leaves alone survive.
    move_text(it.results, sizeof it.results, r.bytes(w::RESUL_CITOL.offset, 6));
    move_text(it.line, sizeof it.line, digits(line_number % 1000, 3));
    routines::HISTORY_CONSULT_BILLING_IT(req_, it);
    check_call(it, "history-consult-billing-IT");
    r.put(w::RESUL_CITOL.offset, 6, std::string_view(it.results, 6));
    take_later(w::FECHA_CITOL);
  }
  if (outside_by_record) r.put(w::TAMIZ_CANCER_CUELLO_UT, "00");

  if (outside_by_voucher) {
    if (month_of(w::FECHA_COLPOSCOD) == 0) r.put(w::FECHA_COLPOSCOD, kNotApplicable);
  } else if (search(10, [this](int n) { return line_is(n, {"702201"}); })) {
    take_later(w::FECHA_COLPOSCOD);
  } else {
    r.put(w::FECHA_COLPOSCOD, kNotApplicable);
  }

  if (outside_by_voucher) {
    if (month_of(w::FECHA_BIOP_CERV) == 0) r.put(w::FECHA_BIOP_CERV, kNotApplicable);
  } else if (search(10, [&](int n) {
               // Code 702201 also dates the colposcopy above, so one line can fill both dates. The
               // line counts even when its result code is unusable, in which case the stored
               // result stays.
               if (!line_is(n, {"898101", "702201", "702300"})) return false;
               result_digit(r, w::RESULT_BIOP_CERV, voucher.get(f::VLR_INTERP(n))[0]);
               return true;
             })) {
    take_later(w::FECHA_BIOP_CERV);
  }
}

// ---- mammography, breast biopsy, dental index, haemoglobin, glycaemia, creatinine ----

void Builder::breast_dental_blood() {
  Record& r = trabajo.rec;
  const char unit = voucher_unit();
  const long long age = voucher_age();
  // Age 34 is outside and 35 inside, by the voucher's age.
  const bool breast_outside = male() || unit == 'D' || unit == 'M' || (unit == 'A' && age < 35);
  // The braced code list lives until the end of the condition that calls this, which covers the
  // whole search; it must not be kept for later use.
  const auto scored = [&](std::initializer_list<std::string_view> codes, const Field& result) {
    return search(10, [&, codes](int n) {
      if (!line_is(n, codes)) return false;
      result_digit(r, result, voucher.get(f::VLR_INTERP(n))[0]);
      return true;
    });
  };
  if (breast_outside) {
    if (month_of(w::FECHA_MAMOGRAF) == 0) r.put(w::FECHA_MAMOGRAF, kNotApplicable);
  } else if (scored({"876802"}, w::RESUL_MAMOGRAF)) {
    take_later(w::FECHA_MAMOGRAF);
  }
  if (breast_outside)
    r.put(w::FECHA_BIOP_SENO, kNotApplicable);
  else if (scored({"851101", "851102"}, w::RESUL_BIOP_SENO))
    take_later(w::FECHA_BIOP_SENO);

  // The index is copied only when the tooth count is above zero, so a voucher without one does not
  // erase an earlier index.
  if (digits_value(voucher.get(f::NRO_DIENT_COP)) > 0) r.put(w::COD_X_PERSONA, voucher.get(f::VAR_COP));

  // Pregnancy code 1 qualifies at whatever age; otherwise the patient must be female and 10 to 14
  // years old on the voucher.
  const bool haemoglobin_population =
      digits_value(r.get(w::GESTACION)) == 1 ||
      (pacientes.rec.get(pa::SEXO) == "F" && unit == 'A' && age > 9 && age < 15);
  if (haemoglobin_population && search(10, [this](int n) {
        return laboratory_line(n, {"902213", "902211", "902207", "902208", "902209"}, false, w::RESUL_HEMOGLO);
      }))
    take_later(w::FECHA_HEMOGLO);

  const bool blood_outside = unit == 'D' || unit == 'M' || (unit == 'A' && age < 10);
  if (blood_outside) {
    if (month_of(w::FECHA_TOMA_GLICEM) == 0) r.put(w::FECHA_TOMA_GLICEM, kNotApplicable);
    if (month_of(w::FECHA_CREATININA) == 0) r.put(w::FECHA_CREATININA, kNotApplicable);
    // Leaving here skips the rest of the method for children under 10, so a step that concerns
    // them must stand above this point.
    return;
  }
  // For the configured client, glycaemia counts only on vouchers of purpose 6; for other clients
  // the purpose does not matter.
  const bool glucose_counts =
      !client(Request::setting("r4505-breastfeeding-date-client", "")) || digits_value(voucher.get(f::FINALID_ESTAD)) == 6;
  if (glucose_counts && search(10, [this](int n) { return line_is(n, {"903841"}); })) take_later(w::FECHA_TOMA_GLICEM);
  if (search(10, [this](int n) { return laboratory_line(n, {"903825", "903895"}, true, w::RESUL_CREATININA); }))
    take_later(w::FECHA_CREATININA);
}

// ---- HDL, smear, triglycerides ----

void Builder::hdl_smear_triglycerides() {
  Record& r = trabajo.rec;
  const bool over_28 = record_unit() == 'A' && record_age() > 28;
  const auto lipid = [&](std::string_view code, const Field& date, const Field& result) {
    // The age (29 or more), the line and then the date are tested in that order, because
    // take_later can write the date and must not do so for a voucher without the test.
    if (!over_28 || !search(20, [&](int n) { return line_is(n, {code}); }) || !take_later(date)) return;
    const int n = line_number;
    if (digits_value(voucher.get(f::VLR_RESUL(n))) <= 0) complete_exam_line(n);
    const long long tenths = digits_value(voucher.get(f::VLR_RESUL(n)));
    // The tenth is cut and the rest padded to twelve characters: 485 gives 48, stored as
    // "000000000048".
    if (tenths > 0) r.put(result, "000000000" + digits(tenths / 10, 3));
  };
  lipid("903815", w::FECHA_TOMA_HDL, w::RESULT_HDL);
  // The search runs only while the smear date is empty, so a dated smear and its result are not
  // replaced by a later voucher.
  if (month_of(w::FECHA_BACILOSCO) == 0 && search(10, [&](int n) {
        if (!line_is(n, {"901101"})) return false;
        const char code = voucher.get(f::VLR_INTERP(n))[0];
        static constexpr std::string_view kSmear[] = {"01", "02", "02", "01", "04", "03", "02", "01"};
        // The range test protects the table index: '5' reads position 4, "04", and '6' reads
        // position 5, "03", while a blank or '9' gives "00" without touching the table.
        r.put(w::RESUL_BACILOSCO, code >= '1' && code <= '8' ? kSmear[code - '1'] : std::string_view("00"));
        return true;
      }))
    take_later(w::FECHA_BACILOSCO);
  lipid("903868", w::FECHA_TOMA_TRIGLICE, w::RESULT_TRIGLIC);
}

}  // namespace ips::prevention21
