// BUSC-TRA-TER-ODO: the dental treatments finished in a period, from the
// dental evolution notes ("\PROG\DATOS\KQ-ODEVO.S17" of the data root), each
// counted once by its patient's user type in the company's
// "\CONTROL\KQ-PACIE.DAT".  The notes are read by date from the start date to
// the end of the file; a note dated after the end date, or whose
// finished-treatment flag is not "S", counts nothing.
//
// Eight parameters by reference: server prefix (30), company directory (35),
// return code (2) and message (70), written only on a file failure (the
// status and the first 70 characters of the file's name; never "00"), the
// start and end dates (8 each), the treatment count (4 digits, the finished
// treatments whose patient was found) and four totals of 14 signed digits
// with 2 decimals: user type "V", "S", "C", and every other type with the
// treatments whose patient is missing.  When no note is dated from the start
// date on, the count and totals stay as the caller set them.  A failure
// closes the files the routine opened.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct FinishedTreatmentsBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char start[8];
  char end[8];
  char count[4];
  char totals[56];

  // Every parameter blank (the caller sets the dates, the count and totals).
  FinishedTreatmentsBlock();
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_period(std::string_view from, std::string_view to) {
    move_text(start, sizeof start, from);
    move_text(end, sizeof end, to);
  }
  // The count and the four totals set to zero.
  void clear_counts();
  long long treatment_count() const { return read_unsigned(count, sizeof count, 0).to_int(); }
  // Total n (1 "V", 2 "S", 3 "C", 4 the others).
  Decimal total(int n) const { return read_signed(totals + 14 * (n - 1), 14, 2); }
  void set_total(int n, const Decimal& v) { move_signed(totals + 14 * (n - 1), 14, 2, v); }
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
};

void BUSC_TRA_TER_ODO(Request& req, FinishedTreatmentsBlock& block);

}  // namespace ips::routines
