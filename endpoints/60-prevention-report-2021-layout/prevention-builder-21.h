// The working storage of one Resolution 4505 build of the 2021 layout and
// its per-voucher steps: the request's values, the state of the scan, the
// work items of one voucher and the files the build keeps open.  One object
// per request; every work item stands here once.
//
// The build's steps were written apart and name some items differently;
// each item below carries the names under which its steps know it:
//
//   service_date     service-date, SERVICE-DATE
//   service_age      service-age, ATTENTION-AGE (unit and value)
//   first_line_code  first-line-code, FIRST-LINE-CODE (second_line_code likewise)
//   delivery         delivery-flag, DELIVERY-FOUND-SWITCH
//   contraceptive    contraceptive-flag, METHOD-FOUND-SWITCH
//   method_code      contraceptive-method, PLANNING-METHOD-CODE
//   supplement       supplement-flag, SUPPLEMENT-FOUND-SWITCH
//   line_number      line-number, ITEM-INDEX
//   found            line-found-flag, LIST-MATCH-SWITCH
//   key_branch       key-branch, SITE-CODE (numbering_branch: BRANCH-CODE)
//   report_name      the work file relative name, WORK-FILE-NAME
//   work_file_name   the work file name, WORK-FILE-PATH
//   server_prefix    the server prefix, SERVER-PREFIX
//
// Numbers of the voucher, the third party, the company and the work record
// (class, entry, cause, groups, ages, codes held) are compared by the value
// of their digits: a byte counts by its low four bits and a sign in the last
// one, so a blank reads 0.  Dates and codes are compared as text.
//
// The voucher, patient and payer areas are the build's own: what the steps
// change in them (a cleared line, the admission date, the client's entry and
// cause, the patient's classification, the payer's entity) lives until the
// next read and is never written back.  The routines that complete a voucher
// get the voucher's key as it was read.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "endpoints/shared/r4505-build.h"
#include "frame/frame.h"

namespace ips::prevention21 {

// The value of a digit field by the digit rule above.
using r4505::digits_value;

// The request values and names are the shared build request's, the voucher
// and the files the shared build area's.
class Builder : public r4505::BuildRequest, public r4505::BuildArea {
 public:
  Builder(Request& req, File& pacientes, File& terceros, File& nacimientos, File& trabajo);

  // ---- work items of one voucher ----
  std::string voucher_key;  // the first nine characters as read
  std::string service_date, service_age;
  std::string first_line_code, second_line_code;
  bool delivery = false, contraceptive = false, supplement = false;
  bool payer_group = false, counted = false, dental = false;
  std::string method_code = "00";
  int line_number = 0;
  bool found = false;
  std::string origin, key_branch, numbering_branch;

  // One voucher that passed the scan's tests: its flags cleared, the checks,
  // the admission, the record found or created, the indicators, the field
  // pass and the rewrite.  False when it was dropped.
  bool voucher_steps();

  // ---- shared machinery of the steps ----
  // The company is the installation of the tax number `nit`, a setting's
  // value (empty: none).
  bool client(std::string_view nit) const;
  // The line search: `found` cleared, `check` run for entries 1 to `limit`
  // until one matches; `line_number` is then the matching entry.
  bool search(int limit, const std::function<bool(int)>& check);
  // The later-date rule: the service date into the record's date field when
  // it is later (as text).  True when it moved.
  bool take_later(const Field& date);
  // A date field's month positions read as a number.
  long long month_of(const Field& date) const;
  // The line's whole 17-character code is one of `codes` and blanks.
  bool line_is(int n, std::initializer_list<std::string_view> codes) const;
  // The line's first six characters are one of `codes`.
  bool line_begins(int n, std::initializer_list<std::string_view> codes) const;
  // The line's 13-character article number is one of `codes` and blanks.
  bool article_is(int n, std::initializer_list<std::string_view> codes) const;
  // Diagnosis entry `k` is one of `codes`.
  bool diagnosis_in(int k, std::initializer_list<std::string_view> codes) const;
  // The syphilis and hypothyroidism diagnosis searches (entries 1 to 10).
  bool syphilis_search();
  bool hypothyroidism_search();
  // The record's age at the period end: unit and count; the voucher's.
  char record_unit() const;
  long long record_age() const;
  char voucher_unit() const;
  long long voucher_age() const;
  bool male() const;

  // Calls of the linked routines: a return code above zero ends the request
  // with "KQ-2", the code, " - " and the message, and the routine's name.
  template <class Block>
  void check_call(const Block& b, std::string_view routine) {
    if (digits_value(std::string_view(b.code, 2)) > 0)
      req_.fail("KQ-2", std::string(b.code, 2) + " - " + std::string(b.message, 100), routine);
  }
  template <class Block>
  void path_pieces(Block& b) const {
    move_text(b.server, sizeof b.server, server_prefix);
    move_text(b.directory, sizeof b.directory, company_dir);
  }

  Request& req() { return req_; }

 private:
  // Admission (payer, checks, key, record).
  void drug_lines();
  void payer();
  void laboratory_codes();
  void service_checks();
  void screening_checks();
  bool admitted();
  bool patient_and_entity();
  void branches();
  void record_key();
  void find_or_create();

  // The indicators and the field pass, in their order.
  void first_indicators();
  void thyroid_respiratory_leprosy();
  void anthropometry();
  void mental_cervix_vision();
  void delivery_risk_vale();
  void pneumococcal_dose();
  void development_scales();
  void delivery_dates();
  void counselling_planning();
  void prenatal_controls();
  void pregnancy_supplements();
  void vision_occult_blood_attendance();
  void child_supplements();
  void lipids_psa_condoms_dental();
  void serology_newborn();
  void cytology_colposcopy_biopsy();
  void breast_dental_blood();
  void hdl_smear_triglycerides();

  // The routines' steps.
  void complete_exam_line(int n);
  void newborn_birth_record();
  bool laboratory_line(int n, std::initializer_list<std::string_view> codes, bool creatinine, const Field& into);

  Request& req_;
};

}  // namespace ips::prevention21
