// What the steps of the two RIPS exports (of a remittance, and by invoice
// selection) write alike: the text forms of their transaction and users
// fields, the stay (AH) and newborn (AN) lines, and a stay's days into its
// invoice header.  Each step keeps its own choice of invoices, its work
// files and its answer; where the two exports build a field otherwise, the
// step does it itself.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "routines/rips/rips-lines.h"
#include "vocabulary/fixed.h"

namespace ips::rips_steps {

inline constexpr size_t kUsersRecord = 162;  // the US records' length
inline constexpr int kMotherKey = 2;         // the births' alternate key of the mother's identification

// ---- text forms -----------------------------------------------------------------------

// Every character zero or blank (a field that counts as zero).
bool zero_or_blank(std::string_view s);
// A digit field of a line: the characters, the last one made the digit of
// its low four bits (a blank there becomes "0").
inline std::string digit_field(std::string_view s) { return unsigned_image(s); }
// "DD/MM/YYYY" of a YYYYMMDD, each part a digit field.
std::string digit_date(std::string_view ymd);
// "HH:MM" of an HHMM, each part a digit field.
std::string digit_time(std::string_view hhmm);
std::string without_leading_zeros(std::string_view s);
// The punctuation of the four name fields of a patient record made blanks.
void blank_name_punctuation(Record& patient);

// Digits of a stored date part, each character by its low four bits (a
// blank reads 0).
std::string as_digits(std::string_view stored);
// The last day of the month (29 in a leap February); `outside` for a month
// outside 01 to 12 (the two exports' control lines write it otherwise).
std::string month_end_day(std::string_view month2, std::string_view year4, std::string_view outside);

// YYYYMMDD as day, month, year.
std::string day_month_year(std::string_view ymd);
// The closing date with its month one on and its day kept: a text to
// compare with, not a date (20210131 gives 20210231).
std::string month_after(std::string_view ymd);
// The benefit plan of a patient type ("C", "S", "V", "D", "E", "F"); empty
// for any other.
std::string benefit_plan(std::string_view regime);
// The policy number without its blanks, right-aligned in 30: its last ten.
std::string policy(std::string_view stored30);
// Whole units, the decimals dropped (toward zero).
inline Decimal whole_units(const Decimal& v) { return v.rescaled(0); }
// A payer tax number inside the setting's range "LOW-HIGH", both ends
// included.
bool in_range(std::string_view range, const Decimal& number);

// The entity and copayment settings that both transactions steps read, once
// per request: the payer entity codes that mean none, the payers whose
// copayment is at least the invoice's, and whether the company's type is
// one that floor holds for.
struct TransactionSettings {
  std::string no_entity_codes, copay_floor_payers;
  bool copay_floor_company;
  explicit TransactionSettings(Request& r);
};

// ---- the users step -------------------------------------------------------------------

// The names that the users steps' files give in their errors: the step's
// identifier + "-PACI", "-HOSPT", "-PACITEMP", "-NAC", "-PLANONAC", "-HOSP",
// "-PLANOPAC".
void name_users_files(const std::string& id, File& patients, File& stays, File& users, File& births,
                      File& newborn_file, File& stay_file, File& user_file);
// The users step's files opened: the patients, the stays, the users and the
// births for input (the stays may be missing: true then), the three line
// files made anew.
bool open_users_files(File& patients, File& stays, File& users, File& births, File& newborn_file, File& stay_file,
                      File& user_file);

// ---- the stay and newborn lines ------------------------------------------------------

// The fields of a stay work record that its AH line shows as stored (both
// exports' stay files lay them out alike).
struct StayFields {
  Field via, admitted_at, authorization, external_cause, admission_diag, discharge_diag, related1, related2,
      related3, complication, exit_state, death_diag, discharged_at;
};

// The start of an AH or AN line: its invoice (at `width`, 0: as it stands),
// the provider, the document type and the identification.
struct LineHead {
  std::string invoice;
  size_t width = 0;
  std::string provider, type, id;
};

// The AH line of stay `s`: the head, then the stay's columns with its
// admission and discharge dates as given (the discharge diagnosis "0000" or
// blank is the admission one).
std::string stay_line(const Record& s, const StayFields& f, const LineHead& head, std::string_view admitted,
                      std::string_view discharged, rips::Drop drop);

// The AN lines of the birth record `b` (one per newborn whose sex is given),
// each written to `file`; the head is the mother's (her type and
// identification).
void newborn_lines(const Record& b, const LineHead& head, File& file, rips::Drop drop);

// The stay's days into its own invoice header (`invoice`) when they differ,
// the header read for update so that its record lock keeps the rest of it.
void header_days(Request& req, const std::string& invoice, const Decimal& days);

}  // namespace ips::rips_steps
