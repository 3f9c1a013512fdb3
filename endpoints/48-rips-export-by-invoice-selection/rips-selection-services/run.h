// rips-selection-services: the second step of the RIPS export by invoice
// selection.  What the parts of the step share: the request's items, the
// run's files, the voucher in hand and the values its stages hand on.
//
// The run (run.cpp): request, names, opening, the eight voucher passes and
// the voucher stage; the checks (checks.cpp): findings, patient, users work
// file, diagnoses and prior-invoice lookups; the classification (classify.cpp):
// the routing of a line, the article and procedure identification and the
// transactions update; the line writers (lines.cpp): AC, AP, AU, AT and the
// stays; the drugs (drugs.cpp): the drug work file, the returned-drug pass
// with the AM and supply lines, the private patients and the extra file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "endpoints/48-rips-export-by-invoice-selection/selection-chain.h"
#include "frame/frame.h"
#include "frame/setting_lists.h"
#include "records/archivo-atc.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-plano-rips.h"
#include "records/archivo-pos.h"
#include "records/archivo-tablas.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"
#include "records/rips-selection-work-files.h"
#include "routines/rips/rips-lines.h"

namespace ips::selection_services {

namespace fs = rec::factura_servicios;
namespace nu = rec::numeracion;
namespace pa = rec::pacientes;
namespace cu = rec::cups;
namespace ma = rec::maesart;
namespace dr = rec::sel_drugs;

inline constexpr const char* kIdentifier = "rips-selection-services";

// A file the step reads without an error procedure: a missing one is as if
// it held no record.
struct QuietFile {
  File file;
  bool open = false;
  QuietFile(Request& req, const Layout& layout, NameField name) : file(req, layout, std::move(name)) {}
  void open_input() { open = file.try_open(OpenMode::Input).str()[0] == '0'; }
  bool read(std::string_view key) { return open && file.read_by_key(key); }
  Record& rec() { return file.rec; }
  ~QuietFile() {
    if (open) file.close();
  }
};

struct Run {
  Request& req;

  // ---- the request -------------------------------------------------------------
  const std::string start, end, op, selection, rips_number;
  const bool class_7_only, branch_suffix, substitute, foreign_only, extra_file, zero_lines, balance_filter,
      prior_invoices;
  const std::string group_filter, user_type, branch_filter, prefix_filter;
  const Decimal payer;
  const int drug_option;

  // ---- the company and the installation --------------------------------------
  const Decimal company_nit;
  const bool special_1, special_2, special_3, special_4, purpose_01, cause_unchanged, letter_rule;
  const std::string provider;
  selection::SelectionLock lock;

  // ---- the files -------------------------------------------------------------------
  File consul, proced, urgen, medic, servic;                     // the RIPS files
  File hospitaliz, usuarios, incons, drogas, particular, trans;  // the work files
  File extra;
  File numeracion, pacientes, articulos, cups;
  QuietFile tablas, pos, nacimientos, ciudad, enfermedad, atc, lotes;
  bool trans_open = false;
  Record control;  // REGCONT's first record, blank when it could not be read

  // ---- the voucher in hand ----------------------------------------------------------
  Record* vp = nullptr;
  Record& v() { return *vp; }
  Record& h() { return numeracion.rec; }
  Record& p() { return pacientes.rec; }
  std::string line_key = std::string(7, ' ');  // the invoice key the lines report
  std::string attention, exit_date;            // YYYYMMDD
  std::string exit_status = "1";               // "2" deceased
  Decimal voucher_total;
  int line = 1;
  char line_mark = '0';
  int service_concept = 0;
  bool routed = false;  // the position's line reached a stage
  std::string atc_key = std::string(11, ' ');
  std::string drug_atc = std::string(11, ' ');  // the ATC code of the drug work record

  explicit Run(Request& r);

  int voucher_class() { return digit_value(v().get(fs::CL)[0]); }
  std::string code(int n) { return v().str(fs::ART(n)); }
  std::string group(int n) { return code(n).substr(0, 2); }
  Decimal quantity(int n) { return v().num(fs::CANT(n)); }
  Decimal value(int n) { return v().num(fs::VLR(n)); }
  std::string prefix() { return std::string(v().get(fs::PREFIJO)); }
  std::string procedure_code() { return cups.rec.str(cu::LLAVE); }
  bool procedure_begins(std::string_view c) { return procedure_code().compare(0, c.size(), c) == 0; }
  bool procedure_is(std::string_view c) { return procedure_code() == fit(c, 12); }
  bool line_is(std::string_view c) { return code(line) == fit(c, 17); }
  std::string authorization() { return std::string(v().get(fs::NRO_AUTOR_ELAB).substr(0, 15)); }

  // ---- run.cpp ---------------------------------------------------------------------
  void run();
  void open_files();
  void pass(char digit, bool& positioned);
  void voucher_stage();

  // ---- checks.cpp ------------------------------------------------------------------
  void finding(const std::string& message);
  void age_check();
  void patient_checks();
  void users_record();
  void diagnosis_lookup();
  void diagnosis_entry_rule();
  void related_rule(std::string_view related_1, std::string_view related_2, bool nul_counts_empty);
  bool prior_invoice_step();  // false: the voucher is left out

  // ---- classify.cpp ---------------------------------------------------------------
  void classify();
  void article_identification();
  void procedure_identification();
  void tariff_lookup();
  void transactions_update(bool add);

  // ---- lines.cpp -------------------------------------------------------------------
  rips::Line head(std::string_view document2);
  std::string voucher_identification();
  void foreign_prefix();
  void consultation_line();
  void procedure_line();
  void emergency_line();
  void other_service_line();
  void stay_update();
  void newborn_check();
  void write(File& f, const std::string& filled, size_t length = 164);

  // ---- drugs.cpp -------------------------------------------------------------------
  void drug_stage();
  void returned_drug_pass();
  void medicine_line(Record& d);
  void supply_line(Record& d);
  void private_patient();
  void extra_record();
};

// The characters "+", ",", "*", "/" and double quotes made blanks.
inline void clean_text(std::string& s) {
  for (char& c : s)
    if (c == '+' || c == ',' || c == '*' || c == '/' || c == '"') c = ' ';
}
inline bool blank_or_nul(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\0') return false;
  return true;
}
// Digits with their leading zeros as blanks; all blanks when every
// character is a zero or a blank.
inline std::string zeros_blanked(std::string_view s) {
  std::string out(s);
  size_t i = 0;
  while (i < out.size() && (out[i] == '0' || out[i] == ' ')) out[i++] = ' ';
  return out;
}
// The low `digits` whole digits of a magnitude, leading zeros blank, blank
// for zero (no sign).
inline std::string whole_blank_zero(const Decimal& v, size_t digits_) {
  return rips::number_blank_when_zero(v.abs(), digits_);
}

}  // namespace ips::selection_services
