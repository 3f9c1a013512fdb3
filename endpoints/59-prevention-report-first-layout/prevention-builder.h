// The working storage of one Resolution 4505 build and its per-voucher
// steps: the request's values, the state of the voucher scan, the work items
// of one voucher and the files the build keeps open.  One object per
// request; every work item stands here once.
//
// The build's steps were written apart and name some items differently;
// each item below carries the names under which its steps know it:
//
//   service_date     FECHA-ATENCION, VOUCHER-DATE, the service date
//   line_1_code      COD-LINEA-1, LINE-1-CODE      (line_2_code likewise)
//   method_code      METODO-ANTICONCEPTIVO, METHOD-CODE
//   sw_parto         SW-PARTO, the first activity indicator
//   sw_anticonceptivo SW-ANTICONCEPTIVO, CONTRACEPTIVE-MARK, the third
//   sw_suplemento    SW-SUPLEMENTO, SUPPLEMENT-MARK, the fourth
//   sw_eps_municipio SW-EPS-MUNICIPIO, the fifth
//   sw_actividad     SW-ACTIVIDAD, the sixth
//   line_index       IND-LINEA, LINE-INDEX
//   found            SW-ENCONTRADO, FOUND-MARK (found_code: FOUND-CODE)
//   server_prefix    DATA-ROOT of the routines, the server prefix
//   company_dir      COMPANY-DIR, the company directory copy
//   report_name      REPORT-FILE-NAME, the work-file relative name
//   work_file_name   NOMBRE-RESOL4505, the work-file full name
//   site, branch     SEDE-REPORTE, SUCURSAL-REPORTE (origin: SUCURSAL-ORIGEN)
//
// Numbers of the voucher, the third party and the company (class, routes,
// causes, groups, tax numbers) are compared by the value of their digits: a
// byte counts by its low four bits and a sign in the last one, so a blank
// reads 0 and " 1", "0A" and "P1" read 1.  Dates and codes are compared as
// text.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "endpoints/shared/r4505-build.h"
#include "frame/frame.h"

namespace ips::prevention {

namespace scan {
struct List;
}

// The value of a digit field by the digit rule above.
using r4505::digits_value;
// A routine's return code above zero (the same rule).
bool failed(std::string_view code);

// The request values and names are the shared build request's, the voucher
// and the files the shared build area's.
class Builder : public r4505::BuildRequest, public r4505::BuildArea {
 public:
  Builder(Request& req, File& pacientes, File& terceros, File& nacimientos, File& trabajo);

  // ---- work items of one voucher ----
  std::string service_date;
  std::string line_1_code, line_2_code;
  std::string method_code = "00";
  bool sw_parto = false, sw_anticonceptivo = false, sw_suplemento = false;
  bool sw_eps_municipio = false, sw_actividad = false;
  int line_index = 0;
  bool found = false;
  std::string found_code;
  std::string origin, branch, site;

  // One voucher that passed the scan's tests: the step sequence, the record
  // found or created, the rules, the rewrite.  False when it was dropped.
  bool voucher_steps();

  // Loops of the sequence.  The bounded search runs `entry` for entries 1 to
  // 10 and stops at the first that matches; the article loop runs lines 1
  // to 30, all of them.
  bool bounded_search(const std::function<bool(int)>& entry);
  void article_loop(const std::function<void(int)>& line);

  // The company is the installation of the tax number `nit`, a setting's
  // value (empty: none).
  bool client(std::string_view nit) const;

  // Calls of the linked routines: a return code above zero ends the request
  // with "KQ-2", the code, " - " and the message, and the routine's name.
  template <class Block>
  void check_call(const Block& b, std::string_view routine) {
    if (failed(std::string_view(b.code, 2)))
      req_.fail("KQ-2", std::string(b.code, 2) + " - " + std::string(b.message, 100), routine);
  }
  template <class Block>
  void path_pieces(Block& b) const {
    move_text(b.server, sizeof b.server, server_prefix);
    move_text(b.directory, sizeof b.directory, company_dir);
  }
  // MAT-DESA for a pregnant voucher (index 10, 20 or 30 by its indicator):
  // the five digits of value 3; "03000" for any other voucher.
  std::string growth_reference();

  // ---- variables 20 to 41: the vaccinations and the births search ----
  //
  // NEWBORN-AGE and NEWBORN-ID, the results of patient-prior-invoices-RR
  // (the age is never blanked by the steps, the identification is before
  // each call).
  std::string newborn_age = "    ";
  std::string newborn_id = std::string(15, ' ');
  // Set by the pneumococcal step: the influenza dose loop runs for this
  // voucher (class 7, a patient of five years or less at the period end),
  // with found_code blank and line_index 1.
  bool influenza_due = false;
  // A dose search: the first of lines 1 to 10 whose code begins with one of
  // `codes` puts its first eight characters (code and dose mark) into
  // found_code, blank when none; true on a hit.
  bool dose_search(const scan::List& codes);
  // A mark search: `hit` on lines (or diagnoses) 1 to 10, ending at the
  // first; true on a hit.
  bool mark_search(bool (*hit)(const Record&, int));
  // patient-prior-invoices-RR on the voucher's invoice and patient:
  // newborn_id blanked first, then the newborn of the invoice into
  // newborn_age and newborn_id, and service_date replaced, for the rest of
  // the voucher, by the service date of the patient's voucher it matched.
  // A failure ends the request ("KQ-2", "patient-prior-invoices-RR").
  void prior_invoices();
  // The installation of the discharge counselling (its newborn check), and
  // the voucher of a woman under 50 by the voucher's age: the conditions of
  // the call above.
  bool discharge_counselling_client() const;
  bool woman_under_50() const;
  // BIRTH-SEARCH: the births of the voucher patient's mother ("0" and the
  // patient's first 14 characters) of the service date's month or the month
  // before give the row its weight, length and their dates; the last such
  // birth wins.  For a row whose weight or length is still zero.
  void birth_search();
  // The steps of variables 20 to 41 and the opening of 42, in their order.
  void variables_20_to_41();

  Request& req() { return req_; }

  // ---- the rule series after the vaccinations, and the closing rules ----
  // The search of entries 1 to `limit` (10, or 30 for the newborn TSH
  // lines), stopping at the first that matches.
  bool search_to(int limit, const std::function<bool(int)>& entry);
  // The twelve sections of variables 42 to 59, after the influenza opening.
  void sections_42_to_59();
  // The nineteen steps from the pregnancy supplements to the newborn TSH test.
  void result_rules();
  // The fourteen screening and laboratory rules, with the cytology and
  // laboratory results completed from the clinical records.
  void closing_rules();

 private:
  void payer();
  void case_flags();
  void only_pyp_recode();
  bool gate() const;
  bool patient_and_entity();
  void site_and_branch();
  void record_key();
  void find_or_create();
  void rewrite();

  // The rule steps between the fixed steps of the sequence.
  void drugstore_article(int line);  // stage A, each of lines 1 to 30 of a drugstore voucher
  void laboratory_codes();           // stage A, the laboratory vouchers of one installation
  void marking_rules();              // stage B: the code lists
  void variable_rules();             // after the record is found or made: the report variables
  void completion_rules();           // before the rewrite

  Request& req_;
};

}  // namespace ips::prevention
