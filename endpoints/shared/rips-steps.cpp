/*
 * Builds the text fields and fixed-length lines of the exports, opens the users step's files and
 * writes a stay's days into its invoice header. The small text functions work on copies and feed
 * the line builders, which add their columns in output order after a common head and then pass the
 * filled line to the record routine with the caller's drop choice. The users files are named first
 * and opened afterwards, so that an opening error already carries the step's own detail.
 */
#include "endpoints/shared/rips-steps.h"

#include "frame/setting_lists.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-usuarios.h"
#include "vocabulary/dates.h"

namespace ips::rips_steps {
namespace na = rec::nacimientos;
namespace pa = rec::pacientes;
namespace n = rec::numeracion;

namespace {
constexpr size_t kStaysRecord = 164;  // the AH and AN records' length
}  // namespace

// An empty text also counts as zero, since no other character is found in it.
bool zero_or_blank(std::string_view s) { return s.find_first_not_of("0 ") == std::string_view::npos; }

// 20240305 gives 05/03/2024.
std::string digit_date(std::string_view ymd) {
  const std::string d = fit(ymd, 8);
  return digit_field(dates::day_text(d)) + "/" + digit_field(dates::month_text(d)) + "/" +
         digit_field(dates::year_text(d));
}

// 0930 gives 09:30. A blank time gives " 0: 0", since only the last character of each part is made
// a digit.
std::string digit_time(std::string_view hhmm) {
  const std::string t = fit(hhmm, 4);
  return digit_field(t.substr(0, 2)) + ":" + digit_field(t.substr(2, 2));
}

// 00120 gives 120. A text of zeros alone gives an empty text, not "0", and a leading blank stops
// the stripping.
std::string without_leading_zeros(std::string_view s) {
  const size_t first = s.find_first_not_of('0');
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

// Each mark is replaced by one blank, so the letters keep their positions. Only the record area
// changes; nothing is written to the file here.
void blank_name_punctuation(Record& p) {
  for (const Field& f : {pa::_1ER_APEL, pa::_2DO_APEL, pa::_1ER_NOM, pa::_2DO_NOM}) {
    std::string name = p.str(f);
    for (char& ch : name)
      if (std::string_view(".;,:!#%/()=?*+-]").find(ch) != std::string_view::npos) ch = ' ';
    p.put(f, name);
  }
}

std::string as_digits(std::string_view stored) {
  std::string s(stored);
  for (char& c : s) c = as_digit(c);
  return s;
}

// Month 02 of 2024 gives 29. A blank month reads as 0 and so takes `outside`, before the calendar
// routine is asked for a month it does not have.
std::string month_end_day(std::string_view month2, std::string_view year4, std::string_view outside) {
  int month = 0, year = 0;
  for (char c : month2) month = month * 10 + digit_value(c);
  for (char c : year4) year = year * 10 + digit_value(c);
  if (month < 1 || month > 12) return std::string(outside);
  return digits(dates::days_in_month(year, month), 2);
}

std::string day_month_year(std::string_view ymd) {
  std::string d = fit(ymd, 8);
  return dates::day_text(d) + dates::month_text(d) + dates::year_text(d);
}

// December rolls into the next year: 20211215 gives 20220115. The year stays first, so the result
// compares correctly as text with other YYYYMMDD values.
std::string month_after(std::string_view ymd) {
  std::string d = fit(ymd, 8);
  long long year = text_to_number(dates::year_text(d)).to_int(), month = text_to_number(dates::month_text(d)).to_int();
  if (month == 12) {
    ++year;
    month = 1;
  } else {
    ++month;
  }
  return digits(year, 4) + digits(month, 2) + dates::day_text(d);
}

// The match is exact: a lower-case letter or a padded value gives the empty plan.
std::string benefit_plan(std::string_view regime) {
  if (regime == "C") return "CONTRIBUTIVO";
  if (regime == "S") return "SUBSIDIADO";
  if (regime == "V") return "VINCULADO";
  if (regime == "D") return "DESPLAZADO CONTRIBUTIVO";
  if (regime == "E") return "DESPLAZADO SUBSIDIADO";
  if (regime == "F") return "DESPLAZADO VINCULADO";
  return "";
}

// The fit to 30 keeps the padding count from going below zero. "12 345" gives five blanks and
// 12345, while a number of twelve characters loses its first two.
std::string policy(std::string_view stored30) {
  std::string p;
  for (char c : fit(stored30, 30))
    if (c != ' ') p += c;
  return (std::string(30 - p.size(), ' ') + p).substr(20, 10);
}

// The first dash splits the range, and the two sides are compared as numbers, not as text. A
// setting without a dash matches no payer.
bool in_range(std::string_view range, const Decimal& number) {
  size_t dash = range.find('-');
  if (dash == std::string_view::npos) return false;
  return number >= text_to_number(range.substr(0, dash)) && number <= text_to_number(range.substr(dash + 1));
}

void name_users_files(const std::string& id, File& patients, File& stays, File& users, File& births,
                      File& newborn_file, File& stay_file, File& user_file) {
  patients.error_detail = id + "-PACI";
  stays.error_detail = id + "-HOSPT";
  users.error_detail = id + "-PACITEMP";
  births.error_detail = id + "-NAC";
  newborn_file.error_detail = id + "-PLANONAC";
  stay_file.error_detail = id + "-HOSP";
  user_file.error_detail = id + "-PLANOPAC";
}

// The line files come last because opening them for output empties them. When the result is true,
// `stays` is not open and the caller must not read it.
bool open_users_files(File& patients, File& stays, File& users, File& births, File& newborn_file, File& stay_file,
                      File& user_file) {
  patients.open_input();
  // Status 35 is a file that does not exist, the one failure accepted here; every other status
  // goes through the usual check.
  const files::Status s = stays.try_open(OpenMode::Input);
  const bool stays_missing = s == files::Status::of("35");
  if (!stays_missing) stays.check(s);
  users.open_input();
  births.open_input();
  newborn_file.open_output();
  stay_file.open_output();
  user_file.open_output();
  return stays_missing;
}

namespace {
// The columns that AH and AN lines have in common. The callers add theirs after it, so the order
// of the add calls is the order in the line.
rips::Line started(const LineHead& head) {
  rips::Line l;
  if (head.width)
    l.add(head.invoice, head.width);
  else
    l.add(head.invoice);
  l.add(head.provider, 12).add(head.type, 2).add(head.id, 15);
  return l;
}
}  // namespace

// The two dates come from the caller, while the times and the other columns are read from the stay
// through `f`.
std::string stay_line(const Record& s, const StayFields& f, const LineHead& head, std::string_view admitted,
                      std::string_view discharged, rips::Drop drop) {
  const std::string admission_diag = s.str(f.admission_diag);
  std::string discharge_diag = s.str(f.discharge_diag);
  // With admission diagnosis J189 and discharge 0000, the line shows J189 in both columns.
  if (discharge_diag == "0000" || is_blank(discharge_diag)) discharge_diag = admission_diag;
  rips::Line l = started(head);
  l.add(digit_field(s.get(f.via)))
      .add(digit_date(admitted))
      .add(digit_time(s.get(f.admitted_at)))
      .add(s.get(f.authorization), 15)
      .add(digit_field(s.get(f.external_cause)))
      .add(admission_diag, 4)
      .add(discharge_diag, 4)
      .add(s.get(f.related1), 4)
      .add(s.get(f.related2), 4)
      .add(s.get(f.related3), 4)
      .add(s.get(f.complication), 4)
      .add(digit_field(s.get(f.exit_state)))
      .add(s.get(f.death_diag), 4)
      .add(digit_date(discharged))
      .add(digit_time(s.get(f.discharged_at)));
  return rips::record(l.filled(), kStaysRecord, drop);
}

void newborn_lines(const Record& b, const LineHead& head, File& file, rips::Drop drop) {
  for (int e = 1; e <= na::kNewborns; ++e) {
    // Four blanks or "0000" are no cause; a blank inside one is an "X",
    // never a "0" that would name another diagnosis.
    std::string cause = b.str(na::RN_DIAG_MUERTE(e));
    if (cause == "0000" || is_blank(cause))
      cause.clear();
    else
      replace_all(cause, ' ', 'X');
    // An unused place is skipped without ending the loop, so a newborn in a later place still gets
    // a line.
    if (is_blank(b.get(na::RN_SEXO(e)))) continue;
    rips::Line l = started(head);
    l.add(digit_date(b.get(na::FECHA)))
        .add(digit_time(b.get(na::RN_HORA(e))))
        .add(digit_field(b.get(na::EDAD_GEST)))
        .add(digit_field(b.get(na::CONTROL_PRENAT)))
        .add(b.get(na::RN_SEXO(e)), 1)
        .add(digit_field(b.get(na::RN_PESO(e))))
        .add(b.get(na::RN_DIAG(e)), 4)
        .add(cause, 4);
    // Without a cause, the death date and time are blanks of the same widths, 10 and 5, so the
    // columns keep their places. A date or time stored without a cause is not shown.
    if (cause.empty())
      l.add("", 10).add("", 5);
    else
      l.add(rips::date_from_ymd(b.str(na::RN_FECHA_MUERTE(e)))).add(rips::time_from_hhmm(b.str(na::RN_HORA_MUERTE(e))));
    file.write_line(rips::record(l.filled(), kStaysRecord, drop));
  }
}

// An invoice without a header is passed over silently. The header is rewritten and committed only
// when its days differ, and the file is opened and closed within each call.
void header_days(Request& req, const std::string& invoice, const Decimal& days) {
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  headers.error_detail = req.identifier() + "-NUM";
  headers.open_io();
  // The read comes first in the test, so the record area is looked at only after the header was
  // found.
  if (headers.read_by_key(invoice) && headers.rec.num(n::DIASEST_NUM) != days) {
    headers.rec.set(n::DIASEST_NUM, kept_in(days.abs(), 3, 0));
    headers.rewrite_must();
    // The header keeps its days when a later stay fails the step; the step
    // run again finds them equal.
    req.commit_writes();
  }
  headers.close();
}

// The company's type is tested once here against the listed types, so the company record must
// already be available in the request.
TransactionSettings::TransactionSettings(Request& r)
    : no_entity_codes(Request::setting("rips-no-entity-codes", "SIN001,SINCOD")),
      copay_floor_payers(Request::setting("rips-copay-floor-payers", "9991-9999")),
      copay_floor_company(listed_code(Request::setting("rips-copay-floor-company-types", "4,6"),
                                      r.company().get(rec::usuarios::TIPO_EMPRESA))) {}

}  // namespace ips::rips_steps
