// The morbidity kit: what the diagnosis reports of the service vouchers share
// (the frequency, remittance, city, filtered and regime reports, and the
// inpatient, notifiable and clinical-record reports).  Each report is its
// own scan with its own filters; the kit gives it the pieces the reports
// have in common, each report's differences as parameters:
//
//   - the request's work files, named from the operator and the time of day
//     with a part that makes them the request's own, removed at its end;
//   - the voucher as the reports read it: its class recoded by the codes of
//     its first three service lines, its diagnoses as counted (a blank
//     fourth character as "X", "0000" and blanks no code), its age band;
//   - the patient and the professional of a voucher (a missing one blank);
//   - the date scan of the eight class files;
//   - the case count (one case a diagnosis and patient), the tally per
//     diagnosis in age bands by sex, the cases per service unit;
//   - the ranking (a backward read on the total key, the excluded codes,
//     the list length, the rank order) and the list lines of the ranked
//     diagnoses with their names, a total element and the closing.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "records/archivo-costo.h"
#include "records/archivo-entidades.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/morbidity-work-files.h"

namespace ips::morbidity {

using rec::morbidity::RankShape;
using rec::morbidity::TallyShape;

// ---- the work files ---------------------------------------------------------

// The names of one request's work files: "C:\ZELTRIO\TEMP\" + the operator
// (the checked name builder: a code that is no name piece names files that
// are answered as missing) + the time of day + a part that makes them the
// request's own + ".TMP", ".DUP", ".UND" or ".TEM".  The four differ only in
// their extension.
struct WorkNames {
  NameField tally, cases, units, ranking;
};
WorkNames work_names(const Request& req, std::string_view operator_code);

// Opens a work file for output, closes it and opens it for update: made
// empty.  The file is removed at the end of the request.
void create_empty(File& f);

// ---- the voucher ------------------------------------------------------------

// The first two characters of the code of service line `n` (1 to 3).
std::string_view line_code(const Record& voucher, int n);
// True when one of lines 1 to 3 begins with one of `codes`.
bool any_line_code(const Record& voucher, std::initializer_list<std::string_view> codes);

// The class recoding, on the report's copy of the class: class 7 with a line
// code "89", "95" or "99" is 5; then (three rules) class 7 whose line 1
// begins "72", "73" or "74" is 1; then class 4 with a line code "23", "36",
// "38" or "89" is 5.
enum class Recoding { ThreeRules, TwoRules };
int recoded_class(const Record& voucher, Recoding rules);
// A class-5 voucher whose line 1 begins "93" is never counted.
bool excluded_class_five(const Record& voucher, int recoded);

// The diagnosis code as counted: a blank fourth character becomes "X";
// empty for "0000" and four blanks (no code).
std::string counted_code(std::string_view code);

// The age bands of the reports, from the voucher's age unit and its three
// digits: band 1 for days or months; then in years:
//   Seven:  0-5, 6-11, 12-17, 18-29, 30-60, 61 and over;
//   Twelve: 0-4, 5-14, 15-18, 19-44, 45-49, 50-54, 55-59, 60-64, 65-69,
//           70-74, 75 and over;
//   Eight:  0-5, 6-11, 12-17, 18-30, 31-45, 46-80, 81 and over.
// 0 for any other unit: the voucher is not counted further.
enum class Bands { Seven, Twelve, Eight };
int age_band(const Record& voucher, Bands bands);
int age_band(std::string_view unit, int age, Bands bands);

// ---- the patient and the professional ---------------------------------------

// The patient's values the reports use.  A patient not on file is male
// ("M") with a blank city, type and entity; a blank type counts as "S".
struct Patient {
  bool found = false;
  std::string sex = "M";
  std::string city = "     ";
  std::string type = "S";
  std::string entity = "      ";
  bool male() const { return sex == "M"; }
};
Patient read_patient(File& pacientes, std::string_view id);
// The one-character type of the professional; blank when not on file.
std::string professional_type(File& profesionales, std::string_view id);

// The master files the scans open for input (the patients and professionals
// are read; the others must exist and are not read).
struct Masters {
  explicit Masters(Request& req);
  File pacientes, terceros, numeracion, costo, entidades, profesionales;
  // Opens `files` for input in that order.
  static void open(std::initializer_list<File*> files);
  // Closes every one that is open.
  void close();
};

// ---- the selection --------------------------------------------------------------

// The selection items the voucher reports share, read by their request
// names; an item a report does not take reads empty.
struct Selection {
  explicit Selection(const Request& req);
  std::string unit, prefix, invoice, from, to, specialty, cost, patient_type, entity, professional_type, staff,
      branch;
  int voucher_class = 0;  // "voucher-class", its last digit
};

// The filters of a selection on a voucher, each switched off by its "all"
// value ("**", "***", "****", "*", "******").
enum class Filter {
  Class,             // the recoded class is "voucher-class"
  Branch,            // SUC
  Unit,              // UNSERV
  Specialty,         // ESPEC-ELAB
  CostTwo,           // COSTO: the two characters and two blanks
  CostFour,          // COSTO: the four characters
  ProfessionalType,  // the type of the professional MED-OTR
  Invoice,           // FACTURA: prefix and number
  Date,              // FECHA from "date-from" to "date-to"
  Staff,             // PERSONAL-ELAB
  PatientType,       // the patient's type
  Entity,            // the patient's entity
  NotClassFive93,    // the class-5 "93" exclusion
};

// True when the voucher (of recoded class `cl`) passes `filters` in their
// order, each ending the test when it fails.  The professional is read at
// its filter, the patient at the first patient filter, whatever its value
// (or at the end, when every filter passed and none is a patient filter),
// into `patient`.
bool passes(const Selection& s, Masters& masters, const Record& voucher, int cl,
            std::initializer_list<Filter> filters, Patient* patient);

// ---- the date scan of the eight class files --------------------------------

// Each class file "\CONTROL\KQ-FACSA-0.DAT" to "-7.DAT" in turn, positioned
// on the voucher date not less than `from` and read in date order up to its
// first voucher dated after `to` (both compared as 8 characters); `voucher`
// runs for each.  Every file must exist.  When none of the eight holds a
// voucher on or after `from` the request is answered "KQ-2" / "08" with the
// identifier.  `file_detail`: the detail of the class files' error answers
// (empty: the identifier).
void scan_dated_vouchers(Request& req, std::string_view from, std::string_view to,
                         const std::function<void(const Record&)>& voucher, std::string_view file_detail = {});

// ---- counting -----------------------------------------------------------------

// The counted cases: one record per diagnosis and patient (the whole
// identification, 15 characters).
class Cases {
 public:
  Cases(Request& req, NameField name);
  File file;
  // True the first time the pair is met (it is then recorded).
  bool first(std::string_view code, std::string_view patient);
};

// A tally of cases in age bands by sex, one record per key.
class Tally {
 public:
  Tally(Request& req, const Layout& layout, TallyShape shape, NameField name);
  File file;
  TallyShape shape;
  // One case of `key` (code and city, code, or type) in `band`: the band's
  // male counter when `male`, else its other counter, and the total.
  void add(std::string_view key, int band, bool male);
};

// The first three diagnoses of a voucher, each counted at the first case of
// its pair of diagnosis and patient; a voucher of no age band ends there.
void count_first_three(const Record& voucher, Cases& cases, Tally& tally, Bands bands, bool male);

// The cases per diagnosis and service unit.
class Units {
 public:
  Units(Request& req, NameField name);
  File file;
  void add(std::string_view code, std::string_view unit);
};

// ---- ranking ------------------------------------------------------------------

// The codes a ranking leaves out (unless it keeps them all).
using Excluded = bool (*)(std::string_view code);
// Strictly between "6770" and "6794" or "7799" and "7810", or "R" or "Z"
// followed by two blanks (stored with "X" fourth).
bool excluded_ranges_and_letters(std::string_view code);
// "R" or "Z" followed by two blanks.
bool excluded_letters_alone(std::string_view code);
// The two ranges, or every code beginning "R" or "Z".
bool excluded_ranges_and_symptom_codes(std::string_view code);

struct Ranking {
  long long list_length = 0;  // the highest rank listed (ranks stop at 9999)
  bool keep_all = false;      // "S": no code left out
  bool rank_order = true;     // with a city key: "S" the rank, else the code first
  Excluded excluded = excluded_ranges_and_letters;
};
// "list-length", "keep-all" and, for a report that takes it, "rank-order"
// (without it the rank stays first).
Ranking ranking_items(const Request& req, bool rank_order_item);

// Reads the tally from the highest total below 99999999 down (equal totals
// in the runtime's order of duplicates, read backwards), leaves out the
// excluded codes, gives each other record the next rank and writes it into
// `ordered` (made empty first; reopened for update when `reopen`), at most
// list_length of them.  Both files are closed at the end.
void rank(Tally& tally, File& ordered, RankShape shape, const Ranking& r, bool reopen = true);

// ---- the list -----------------------------------------------------------------

// A count as the lists show it: its last seven digits right-aligned, leading
// zeros as blanks, zero as seven blanks.
std::string shown(long long count);

// The form of a list of ranked diagnoses.
struct ListForm {
  std::string_view opening = "{\"LISTADO\":[";
  size_t code_blanks = 5;   // blanks between "COD_LN": and the code's quote
  bool city = false;        // "CIUDAD_L" and "NOMBRE_CIU_L" members
};

// The answer of the ranked diagnoses: each element's rank, code, name (from
// ARCHIVO-ENFERMEDAD under "1" + a code that begins with a digit, "2" +
// any other; blank when missing), band counts, line total and (with a city)
// city code and name; the totals of the report summed from the bands.
class DiagnosisList {
 public:
  DiagnosisList(Request& req, RankShape shape, ListForm form);
  // The opening line.
  void open();
  // One element of the ranked record; `city_name` gives its city's name.
  void add(const Record& ranked, File& enfermedad, const std::function<std::string(std::string_view)>& city_name);
  // The total element, followed by ",".
  void total();
  // The blank closing element (its commas stay), a blank and `end`.
  void close(std::string_view end = "]}");

 private:
  std::string element(std::string_view rank, std::string_view code, std::string_view name, const long long* men,
                      const long long* women, std::string_view city, std::string_view city_name, char sep,
                      bool blank_counts = false) const;
  Request& req_;
  RankShape shape_;
  ListForm form_;
  std::vector<long long> men_, women_;  // the report's totals per band
};

// The whole answer of a ranked list that closes with "]}": `ordered`,
// ARCHIVO-ENFERMEDAD and ARCHIVO-CIUDAD opened for input, the opening line,
// one element per ranked record, the total element and the blank closing
// element, the files closed, the list ended.  With `read_cities` a city code
// that is not blank is named from ARCHIVO-CIUDAD (blank when missing);
// without, every city name is blank; `Cities::NotOpened` leaves the city
// file alone (the report does not need it).  `detail`: the detail of the
// two masters' error answers (empty: the identifier).
enum class Cities { NotOpened, Blank, Read };
void answer_ranked_list(Request& req, File& ordered, RankShape shape, ListForm form, Cities cities,
                        std::string_view masters_detail = {}, std::string_view cities_detail = {});

// The diagnosis name under the code-system digit and the code; blank (78)
// when the catalogue holds none.
std::string diagnosis_name(File& enfermedad, std::string_view code);

}  // namespace ips::morbidity
