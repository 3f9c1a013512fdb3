// bill-detail-import's steps for one detail line: the working values a line
// takes, the patient, the invoice header, the article or procedure, and the
// service voucher of the loading pass.
#pragma once

#include <string>

#include "frame/frame.h"
#include "records/invoice-detail-csv.h"

namespace ips::detail_lines {

// The data files of a run, opened in this order and kept open through both
// passes.
struct RunFiles {
  File terceros, tablas, tarifas, servicios, articulos, cups, numeracion, pacientes;
  explicit RunFiles(Request& req);
  void open();
  void close();  // in the run end's order (after the CSV)
};

// The company's settings for the run.
struct RunSettings {
  bool catalogue_tolerant = false;  // no article or procedure lookup, a missing tariff entry no fault
  bool no_procedure_creation = false;
  std::string operator_code;        // stamped on created articles and procedures
  std::string code_pairs;           // outside code => internal code
};
RunSettings run_settings(Request& req);

// The working values of one line, from the parsed line and the steps.
struct LineWork {
  std::string code;             // the item code: the first 15 characters of field 21
  char service_class = '7';     // '0' an article line; '2' to '7' procedure lines
  std::string warehouse = "     ";
  std::string unit, door;       // service unit (2), entry door (1)
  std::string date8;            // the invoice date YYYYMMDD
  std::string prefix;           // invoice prefix letter "E" or "A"
  std::string invoice_key;      // prefix and six digits
  Decimal quantity, value, copay;
  std::string patient;          // 15 digits
  std::string age = "    ";     // unit letter and three digits
  std::string entity = "0000000000";
  std::string agreement = "  ";
  std::string table_code = "  ";
  std::string error = "00";
};

// The line's derived values (its field 21 replaced first when a code pair
// names it); false for a blank line, which is passed over.
bool derive(rec::DetailLine& l, const std::string& code_pairs, LineWork* w);
// The invoice date's day, month and year are numbers in range.
bool date_is_valid(const rec::DetailLine& l);
// The patient read, created or given the line's names, and its age at the
// run date.
void resolve_patient(RunFiles& f, const rec::DetailLine& l, const std::string& run_date, LineWork* w);
// The patient's age at `run_date` by the import's day count.
std::string age_at(std::string_view birth8, std::string_view run_date);
// The invoice header matched and given the patient; true when the date
// warning is due (a prefix-"A" header of another year and month).
bool match_header(RunFiles& f, const rec::DetailLine& l, LineWork* w);
// The article or procedure looked up and created when missing.
void ensure_item(RunFiles& f, const RunSettings& s, const rec::DetailLine& l, const std::string& file_date,
                 const std::string& now14, LineWork* w);
// The loading pass: the new service voucher under the first free number of
// the class's series, recorded as the series' last voucher.
void store_voucher(Request& req, RunFiles& f, const rec::DetailLine& l, const LineWork& w);
// The loading pass of a rerun, for a line the last commit of a run cut short
// stored: the vouchers are committed before the series' counters in the
// journal, so that a crash between the two leaves the voucher on file and
// its series behind it.  The voucher found (from the series' next number
// on, the first key holding the line's voucher but for its number), the
// series is brought up to it as store_voucher recorded it; a free key
// found first, the series holds it already.
void complete_voucher(Request& req, RunFiles& f, const rec::DetailLine& l, const LineWork& w);

}  // namespace ips::detail_lines
