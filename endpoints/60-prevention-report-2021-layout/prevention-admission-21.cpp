// The admission of one voucher into the 2021 build: the line codes and the
// delivery flag, the drugstore lines, the payer, the laboratory codes of one
// installation, the service and screening checks, the symptom marks and the
// admission test, the patient and the payer entity, the branches, the work
// record's key, the record found or created (numbered by
// prevention-report-build-N-21, aged by KQ-EDAD) with the age at the service
// (KQ-EDAD-MESES under eight years), the city and the country; then the
// indicators and the field pass, and the rewrite.
#include <cstring>

#include "endpoints/60-prevention-report-2021-layout/prevention-builder-21.h"
#include "endpoints/shared/r4505-build.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505-21.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "routines/patient/kq-edad-age-between-dates.h"
#include "routines/patient/kq-edad-meses-age-in-months.h"
#include "routines/statutory/prevention-report-build-n-21-work-record-numbering.h"

namespace ips::prevention21 {

namespace f = rec::factura_servicios;
namespace w = rec::resol4505_21;
namespace pa = rec::pacientes;
namespace te = rec::terceros;


Builder::Builder(Request& req, File& pacientes_file, File& terceros_file, File& nacimientos_file, File& trabajo_file)
    : BuildArea(pacientes_file, terceros_file, nacimientos_file, trabajo_file), req_(req) {}

// ---- shared machinery ----

bool Builder::client(std::string_view nit) const {
  return r4505::is_installation(nit, company_nit);
}

bool Builder::search(int limit, const std::function<bool(int)>& check) {
  found = false;
  for (line_number = 1; line_number <= limit; ++line_number)
    if (check(line_number)) return found = true;
  return false;
}

bool Builder::take_later(const Field& date) {
  if (std::string_view(service_date) <= trabajo.rec.get(date)) return false;
  trabajo.rec.put(date, service_date);
  return true;
}

long long Builder::month_of(const Field& date) const {
  return digits_value(trabajo.rec.get(date).substr(4, 2));
}

bool Builder::line_is(int n, std::initializer_list<std::string_view> codes) const {
  const std::string_view art = voucher.get(f::ART(n));
  for (std::string_view c : codes)
    if (art.substr(0, c.size()) == c && is_blank(art.substr(c.size()))) return true;
  return false;
}

bool Builder::line_begins(int n, std::initializer_list<std::string_view> codes) const {
  return one_of(voucher.get(f::ART(n)).substr(0, 6), codes);
}

bool Builder::article_is(int n, std::initializer_list<std::string_view> codes) const {
  const std::string_view article = voucher.get(f::COD_ART(n));
  for (std::string_view c : codes)
    if (article.substr(0, c.size()) == c && is_blank(article.substr(c.size()))) return true;
  return false;
}

bool Builder::diagnosis_in(int k, std::initializer_list<std::string_view> codes) const {
  return one_of(voucher.get(f::COD_DIAG_ESTAD(k)), codes);
}

// The syphilis codes (the categories A50 to A53) and the hypothyroidism
// codes (congenital iodine deficiency, congenital and other hypothyroidism)
// that mark the indicators; no other list marks them.
bool Builder::syphilis_search() {
  return search(10, [this](int k) {
    return diagnosis_in(k, {"A500", "A501", "A502", "A503", "A504", "A505", "A506", "A507", "A509",
                            "A510", "A511", "A512", "A513", "A514", "A515", "A519", "A520", "A521",
                            "A522", "A523", "A527", "A528", "A529", "A530", "A539"});
  });
}

bool Builder::hypothyroidism_search() {
  return search(10, [this](int k) {
    return diagnosis_in(k, {"E000", "E001", "E002", "E009", "E030", "E031", "E038", "E039"});
  });
}

char Builder::record_unit() const { return trabajo.rec.get(w::UNID_EDAD_CORTE)[0]; }
long long Builder::record_age() const { return digits_value(trabajo.rec.get(w::VLR_EDAD_CORTE)); }
char Builder::voucher_unit() const { return voucher.get(f::UNID_EDAD_ELAB)[0]; }
long long Builder::voucher_age() const { return digits_value(voucher.get(f::VLR_EDAD_ELAB)); }
bool Builder::male() const { return pacientes.rec.get(pa::SEXO) == "M"; }

// ---- the drugstore lines and the payer ----

namespace {

struct Method {
  std::string_view article, method;
};

// The contraceptive articles and their methods.  The three articles written
// with fourteen characters are taken by their first thirteen, the length of
// a line's article number.
constexpr Method kMethods[] = {
    {"G03AL005161", "05"},   {"G03DM004011", "07"},   {"01994680101", "07"},   {"G03AC060201", "07"},
    {"G03AA080101", "07"},   {"G03DM004711", "09"},   {"G03AC060102", "09"},   {"G03AC030301", "01"},
    {"G03AC03TNP0A1", "11"}, {"G03AC03TNP0A2", "05"}, {"G03AA070101", "05"},   {"G03AC030202", "05"},
    {"G03FA110101", "05"},   {"G03FA010101", "05"},   {"G03AC030101", "03"},   {"M0704", "15"},
    {"PRES0002", "15"},      {"CONDINCOM", "15"},     {"CON0101", "15"},       {"CONDNUBE", "15"},
    {"G03FA01TNPOA0", "05"}, {"G03AA08SHIMC0", "07"}, {"G03AA07IPMPA0", "03"}};

}  // namespace

void Builder::drug_lines() {
  method_code = "00";
  for (line_number = 1; line_number <= 30; ++line_number) {
    const std::string article = fit(voucher.get(f::COD_ART(line_number)), 13);
    for (const Method& m : kMethods)
      if (article == fit(m.article, 13)) {
        contraceptive = true;
        method_code = std::string(m.method);
        break;
      }
    if (article_is(line_number, {"B03BF014011", "B03AH011161", "A12AC001011", "A11CV019141", "A12AA040101",
                                 "B03AA070101", "B03AA070102", "B03AA070201", "B03AA070202", "B03AH011201",
                                 "A11CA010101"}))
      supplement = true;
  }
}

// The payer (a payer not on file leaves an empty area, group 0 and no
// entity, so that the patient's codes decide the entity).
void Builder::payer() { payer_group = r4505::read_payer(terceros, voucher); }

void Builder::laboratory_codes() {
  if (search(10, [this](int n) {
        return line_begins(n, {"901101", "902211", "902213", "903026", "903027", "903028", "903029", "903815",
                               "903825", "903841", "904903", "906249", "906317", "906916"});
      }))
    counted = true;
}

// ---- the service and screening checks ----

void Builder::service_checks() {
  const std::string_view specialty = voucher.get(f::ESPEC_ELAB);
  if (one_of(voucher.get(f::EMBAR_ESTAD), {"1", "2", "3"}) && one_of(specialty, {"340", "341"})) counted = true;
  if (digits_value(voucher.get(f::AGUD_VISUAL_OI_1)) > 0 || digits_value(voucher.get(f::AGUD_VISUAL_OD_1)) > 0)
    counted = true;
  if (one_of(first_line_code, {"890203", "890303"}) || one_of(second_line_code, {"890203", "890303"})) dental = true;
  if (one_of(first_line_code, {"890208", "890308", "943102", "890408"})) counted = true;
  for (int k = 1; k <= 2; ++k)
    if (diagnosis_in(k, {"Y050", "Y059", "Z044", "T742", "Z614", "Z615"})) counted = true;
  const bool specialist = one_of(first_line_code, {"890202", "890302", "890602"}) && one_of(specialty, {"550", "551"});
  if (specialist && syphilis_search()) counted = true;
  if (specialist && hypothyroidism_search()) counted = true;
  if (one_of(first_line_code, {"637300", "663100"})) counted = true;
}

void Builder::screening_checks() {
  const long long cl = digits_value(voucher.get(f::CL));
  Record& p = pacientes.rec;
  p.clear();
  const bool woman = pacientes.read_by_key(voucher.get(f::ID_HISTORIA)) && p.get(pa::SEXO) == "F";
  const bool years = voucher_unit() == 'A';
  const bool over_10 = woman && years && voucher_age() > 10, over_34 = woman && years && voucher_age() > 34;
  if (over_10 && cl == 2 && search(10, [this](int n) { return line_is(n, {"898001", "892901"}); })) counted = true;
  if (over_10 && search(10, [this](int n) { return line_is(n, {"702201"}); })) counted = true;
  if (cl == 2 && search(10, [this](int n) { return line_is(n, {"901101"}); })) counted = true;
  if (cl == 2 && over_10 && search(10, [this](int n) { return line_is(n, {"898101", "702201", "702300"}); }))
    counted = true;
  if (over_34 && cl == 3 && search(10, [this](int n) { return line_is(n, {"851101", "851102"}); })) counted = true;
  if (over_34 && cl == 3 && search(10, [this](int n) { return line_is(n, {"876802"}); })) counted = true;
}

// ---- the admission ----

// The admission test.  The external cause 9 is taken as "09" and as "9 ",
// the form in which the voucher capture stores one-digit causes.
bool Builder::admitted() {
  if (digits_value(voucher.get(f::CL)) == 7) return true;
  const long long entry = digits_value(voucher.get(f::PUERTA_ESTAD));
  const std::string_view cause_text = voucher.get(f::CAUSA_ESTAD);
  const long long cause = cause_text == "9 " ? 9 : digits_value(cause_text);
  if (entry > 1 && cause >= 9 && cause <= 12) return true;
  return delivery || contraceptive || supplement || counted || dental;
}

// The patient (a voucher without one is dropped) and the entity the voucher
// is reported under: the payer's, the patient's city for the payers of
// groups 31 and 38, else the patient's insurer (none: dropped).
bool Builder::patient_and_entity() {
  return r4505::patient_and_entity(pacientes, terceros, voucher, payer_group, company_nit, origin);
}

void Builder::branches() {
  numbering_branch = separate == 'S' ? origin : company_branch;
  key_branch = r4505::report_site(separate, numbering_branch, origin, company_nit);
}

void Builder::record_key() {
  Record& r = trabajo.rec;
  r.initialize();
  const std::string entity(terceros.rec.get(te::ENTIDAD)), regime = r4505::regime_digit(terceros.rec);
  r.put(w::ID, voucher.get(f::ID_HISTORIA));
  r.put(w::SUCURSAL, key_branch);
  r.put(w::SUCURSAL_EPS, numbering_branch);
  r.put(w::EPS_LLAVE, entity);
  r.put(w::EPS, entity);
  r.put(w::SUBS_LLAVE, regime);
  r.put(w::SUBS_CONSEC, regime);
}

// The patient's record: read by its prime key, or numbered, aged and
// written at once; then the age at the service, the city and the country.
void Builder::find_or_create() {
  Record& r = trabajo.rec;
  const Record& p = pacientes.rec;
  if (!trabajo.read()) {
    routines::PreventionReportBuildNBlock n;
    move_text(n.work_file, sizeof n.work_file, work_file_name.field());
    std::memcpy(n.key, r.get(w::LLAVE_ALT).data(), sizeof n.key);
    routines::PREVENTION_REPORT_BUILD_N_21(req_, n);
    check_call(n, "prevention-report-build-N-21");
    r.put(w::LLAVE_ALT, std::string_view(n.key, sizeof n.key));
    r.put(w::EDAD_ATENCION, voucher.bytes(f::UNID_EDAD_ELAB.offset, 4));
    r.put(w::EDAD_CORTE, routines::kq_edad(p.get(pa::NACIM), period_end));
    trabajo.write_must();
  }
  if (voucher_unit() == 'A' && voucher_age() < 8)
    service_age = routines::kq_edad_meses(p.get(pa::NACIM), service_date);
  else
    service_age = std::string(voucher.bytes(f::UNID_EDAD_ELAB.offset, 4));
  r.put(w::CIUDAD, p.get(pa::CIUDAD));
  const std::string_view country = p.get(pa::PAIS_ORIG);
  if (country == "COL" || is_blank(country)) r.put(w::PAIS, "170");
  if (country == "ECU") r.put(w::PAIS, "218");
  if (country == "VEN") r.put(w::PAIS, "862");
}

// ---- the sequence ----

bool Builder::voucher_steps() {
  const long long cl = digits_value(voucher.get(f::CL));
  first_line_code = voucher.str(f::ART(1)).substr(0, 6);
  second_line_code = voucher.str(f::ART(2)).substr(0, 6);
  const std::string_view lead = std::string_view(first_line_code).substr(0, 2);
  if ((cl == 1 || cl == 7) && one_of(lead, {"72", "73", "74"})) delivery = true;
  if (cl == 0) drug_lines();
  payer();
  const bool pyp_only = client(Request::setting("r4505-pyp-only-client", ""));
  if (!pyp_only) {
    if (client(Request::setting("r4505-laboratory-client", "")) && cl == 2) laboratory_codes();
    service_checks();
    screening_checks();
    for (const Field& mark : {f::SINTOM_RESPI, f::SINTOM_PIEL, f::ENFER_MENTAL})
      if (voucher.get(mark) == "S") counted = true;
  }
  if (pyp_only && cl != 7) {
    voucher.put(f::PUERTA_ESTAD, "2");
    voucher.put(f::CAUSA_ESTAD, "15");
  }
  if (!admitted()) return false;
  if (!patient_and_entity()) return false;
  branches();
  record_key();
  find_or_create();
  first_indicators();
  thyroid_respiratory_leprosy();
  anthropometry();
  mental_cervix_vision();
  delivery_risk_vale();
  pneumococcal_dose();
  development_scales();
  delivery_dates();
  counselling_planning();
  prenatal_controls();
  pregnancy_supplements();
  vision_occult_blood_attendance();
  child_supplements();
  lipids_psa_condoms_dental();
  serology_newborn();
  cytology_colposcopy_biopsy();
  breast_dental_blood();
  hdl_smear_triglycerides();
  trabajo.rewrite_must();
  return true;
}

}  // namespace ips::prevention21
