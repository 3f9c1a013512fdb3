// The print road of the per-line invoice print formats (contract, branch,
// diagnosis, drug lots, physician; the accident-claim lines and the later
// formats take the same road): the invoice's vouchers in the eight class
// files, the header, agreement and payer read at every file that holds
// them, the values every format takes the same way (tariff code,
// co-payment, the generic patient), one editor for the amounts and
// identifications of the printed lines, the step that sends each
// 1024-character answer line and the list answer around the lines.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "frame/endpoint.h"
#include "frame/frame.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"

namespace ips::print_road {

// The records every format reads, by the short names the formats use: the
// service vouchers, the invoice headers and the patients.
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;
namespace pac = rec::pacientes;

// The request frame of most print formats: the newest frame, a missing
// configuration answered "KQ-2" naming the users' file, and the company
// record read.
inline constexpr FrameBuild kPrintFrame = frames::newest(
    {.missing = missing::kq2_identified(missing::kUsers), .config_zero_test = true, .company_record = true});

// ---- pictures -------------------------------------------------------------

// The edited forms of the printed lines.  Every amount and identification
// of the print formats is edited through this one table.
enum class Picture {
  Amount,          // 15: twelve whole digits, the point, two decimals; no sign; zero all blanks
  Identification,  // 13: an 11-digit identification as 99,999,999,999 without leading zeros; zero all blanks
  LongIdentification,  // 15: a 13-digit identification as 9999999,999,999 without leading zeros; zero all blanks
  DetailIdentification,  // 18: a 15-digit identification as 999999,999,999,999 without leading zeros; zero all blanks
  GroupNumber,     // 2: a surgery group without its leading zero; zero two blanks
  SignedGroupedAmount,  // 19: "-" or a blank, twelve whole digits in groups of three, the point, two decimals; zero all blanks
  GroupedAmount,   // 18: twelve whole digits in groups of three, the point, two decimals; no sign; zero all blanks
  GroupedIdentification,  // 19: a 15-digit identification in five groups of three without leading zeros; zero all blanks
  ShortQuantity,   // 8: four whole digits, the point, two decimals, "-" after a negative; zero all blanks
  Amount14,        // 14: eleven whole digits, the point, two decimals; no sign; zero all blanks
  WholeAmount,     // 12: ten whole digits grouped four, three, three; no sign; zero a single "0"
  ShortCount,      // 4: four whole digits; no sign; zero all blanks
};
std::string edited(Picture picture, const Decimal& v);

// A number as a signed field of 12 whole digits and 2 decimals holds it:
// the higher whole digits and further decimals dropped.
Decimal amount_field(const Decimal& v);
// The whole part of a number kept in `digits` whole digits, its sign kept.
Decimal whole_part(const Decimal& v, size_t digits);
// The value over the quantity, truncated to two decimals and kept in 12
// whole digits; zero unless the quantity is above zero.
Decimal unit_value(const Decimal& value, const Decimal& quantity);

// ---- line sending ---------------------------------------------------------

enum class Send {
  Converted,  // NUL and "\" replaced, KQ-LETTER fresh for the line, every blank run squeezed to one
  Raw,        // the line as built
};
// Adds one answer line (blank-padded to 1024) to the list answer.
void send_line(Request& req, std::string_view line, Send how = Send::Converted);

// The list answer of a format: `files` opened for input in their order, the
// opening of the list `name`, the lines that `lines()` sends, the closing
// object that `closing()` gives and "]}", each line sent `how`; then the
// files closed.
void answer_list(Request& req, const std::vector<File*>& files, std::string_view name,
                 const std::function<void()>& lines, const std::function<std::string()>& closing,
                 Send how = Send::Converted);

// ---- the tariff table ------------------------------------------------------

// A tariff-table entry of a voucher line, read by tariff code, voucher
// class and procedure code; blank (group 0) when the table has none.
struct TariffEntry {
  bool found = false;
  std::string description, equivalent;
  long long group = 0;
};
TariffEntry tariff_entry(File& tablas, std::string_view tariff, char cls, std::string_view procedure);
// The code a line of the entry prints: the procedure code, or the
// equivalent and a blank when the voucher's year is not above 1 and the
// entry has one.
std::string printed_code(const TariffEntry& t, std::string_view procedure, const Record& voucher);

// The agreement factor of a tariff entry: the percentage of the agreement
// entry its percentage class names over 100, rounded half away from zero to
// three decimals; 1 for class "9", a class that is not a digit, or one the
// agreement has no entry for (0, 7, 8); 0 for a zero percentage.
Decimal agreement_factor(const Record& agreement, char percentage_class);
// A value over an agreement factor: the quotient cut after the third
// decimal, then rounded half away from zero to two, kept in twelve whole
// digits; zero for a zero factor.
Decimal base_value(const Decimal& value, const Decimal& factor);

// ---- the lines of a voucher ------------------------------------------------------

// What a format prints for each kind of voucher line.
struct LineSteps {
  std::function<void()> drug_summary;      // a drug voucher as one line
  std::function<void(int)> drug, service;  // the line of item k
  std::function<void()> surgery;           // a surgery's fee lines
};
// The lines of a voucher by its class: a drug voucher (class 0) as one line
// when `summary`, else a line per priced item; a surgery (class 1) with a
// priced first item as that item's service line, else its fee lines; any
// other class a service line per priced item.
void voucher_lines(const Record& voucher, bool summary, const LineSteps& steps);
// A surgery voucher as one line: the print's copy with its items' values
// summed (kept in 12 whole digits) into the first item, of quantity one.
Record surgery_summed(const Record& voucher);

// The name of a service line of the CUPS chapter "89" by the third
// character of its code.
std::string_view chapter_89_name(char third);

// ---- the road -------------------------------------------------------------

inline constexpr std::string_view kGenericPatient = "000000000000001";

// The invoice as the scan reads it.  The format opens these files, in its
// own order, with its other lookup files.
struct Invoice {
  Invoice(Request& r, std::string_view invoice_key);

  Request& req;
  std::string key;               // the request's invoice key
  File numeracion, tarifas, terceros;
  // Whether the scan reads the payer: a format that never opens the third
  // parties reads only the header and the agreement.
  bool with_payer = true;
  // Whether the scan reads the header and agreement at every class file
  // that positions ("01" when the header is missing); a format that reads
  // them once before the scan leaves them as it read them.
  bool header_each_file = true;

  // How a format positions the class files and answers an invoice that no
  // file holds.
  struct ScanForm {
    std::string_view none_code;  // "KQ-1" or "KQ-2", with "08"
    Relation relation;           // Equal: files with the invoice's own vouchers; GreaterEqual: any later key too
  };
  // Runs `positioned` after the header, agreement and payer of every class
  // file that positions, and `voucher` for each voucher of the invoice.  A
  // missing header answers "KQ-1" / "01".
  void scan(const ScanForm& form, const std::string& error_detail, const std::function<void()>& positioned,
            const std::function<void(Record&)>& voucher);

  // The code the voucher is priced under: its own, else the agreement's
  // entry of its class (class 7 takes 5's); classes 8 and 9 have no entry
  // and take a blank code.  Blank for class 0.
  std::string tariff_code(const Record& v) const;
  // The voucher's co-payment as printed: "0" and its nine digits, or ten
  // zeros when the invoice carries no co-payment (switch 2 or 3).
  std::string copayment(const Record& v) const;
  // The payer's check digit, blank when the payer bills under another
  // number (second number above zero).
  std::string check_digit() const;
  // The number the payer is billed under: its second number when above
  // zero, else the header's customer as digits.
  std::string billed_nit() const;
};

// The list answer "FACTURA" of one invoice (answer_list): its lines those
// of the invoice's scan in `form`, `positioned` at each class file and
// `voucher` for each voucher.
void answer_invoice(Request& req, Invoice& invoice, const std::vector<File*>& files, const Invoice::ScanForm& form,
                    const std::function<void()>& positioned, const std::function<void(Record&)>& voucher,
                    const std::function<std::string()>& closing, Send how = Send::Converted);

// How a format shows the patient's identification in a line's detail: the
// affiliation number for a payer (by the header's NIT) listed in `payers`
// (the format's setting) when the patient has one; else the patient code,
// edited when it is all digits (`long_form`: its 13 digits from the third
// character as LongIdentification; else its 11 from the fifth as
// Identification) followed by `after`, or as it is.  `width` above 0 keeps
// the first `width` characters of an affiliation number or a code as it is.
struct IdentificationForm {
  std::string payers = {};
  bool long_form = false;
  std::string_view after = {};
  size_t width = 0;
};
std::string detail_identification(const Record& patient, const Invoice& invoice, const IdentificationForm& form);

// A voucher of an invoice of a letter prefix (but "C", "E" and "U") dated
// before the admission of its header takes the admission date (in the
// print's copy of the voucher).
void raise_to_admission(char prefix, Record& voucher, const Record& header);

// The lookup files that the detailed, the contract and the summary formats
// read besides the road's: service groups, tariff tables, articles,
// procedures, patients and drug lots (a format that reads no lots leaves
// that file unopened).
struct Lookups {
  explicit Lookups(Request& r);
  File grupos, tablas, articulos, cups, pacientes, lotes;
  // These and the road's files in the order the formats open them: groups,
  // tables, agreements, articles, procedures, patients, lots, headers,
  // payers; then `more`.
  std::vector<File*> in_order(Invoice& invoice, std::initializer_list<File*> more = {});
  // The layouts of those files in the same order, then `more`: the files of
  // a format's endpoint.
  static std::vector<const Layout*> layouts(std::initializer_list<const Layout*> more = {});
};

// The contract and branch prints: from the first key not less than the
// invoice's, "KQ-2"; the detailed formats: the invoice's own vouchers, "KQ-1".
inline const Invoice::ScanForm kFromInvoiceKey{"KQ-2", Relation::GreaterEqual};
inline const Invoice::ScanForm kInvoiceOnly{"KQ-1", Relation::Equal};

}  // namespace ips::print_road
