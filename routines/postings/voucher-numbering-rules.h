// The call blocks of last-voucher-number and last-voucher-number-lots and
// the numbering rules both routines share (last-voucher-number.h tells the
// numbering).
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

// The seven parameters.
struct VoucherNumberBlock {
  char code[2];
  char message[100];
  char root[100];       // company root, taken up to its first blank
  char period[9];       // period folder ("\ENE\"), up to its first blank
  char mode[1];         // "1" year-folder files, "2" the alternative root, else the company root
  char alt_root[20];    // used in mode 2, up to its first blank
  char voucher_id[18];  // class letter 1, lot code 2, number 9 digits, date YYMMDD 6

  VoucherNumberBlock();  // blanks, code "00"
  void set_root(std::string_view s) { move_text(root, sizeof root, s); }
  void set_period(std::string_view s) { move_text(period, sizeof period, s); }
  void set_lot(std::string_view class_letter, std::string_view lot);
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 100); }
  bool failed() const;  // the return code read as a number is above zero
  std::string lot() const { return std::string(voucher_id + 1, 2); }
  std::string number() const { return std::string(voucher_id + 3, 9); }
  std::string date() const { return std::string(voucher_id + 12, 6); }
  void set_number(std::string_view nine_digits) { move_text(voucher_id + 3, 9, nine_digits); }
  void set_date(std::string_view yymmdd) { move_text(voucher_id + 12, 6, yymmdd); }
};

// The eight parameters of the older callers.  last-voucher-number gives the
// number in `number` (9 digits); last-voucher-number-lots records the six
// digits of `number` that follow its first three (the caller puts them there
// as its own six-digit number).
struct VoucherNumberBlock8 {
  char server[30];     // "\\SERVER\SHARE"
  char directory[35];  // as the caller builds it ("\EMPRESA")
  char period[9];
  char code[2];
  char message[35];
  char lot[2];
  char number[9];
  char date[6];

  VoucherNumberBlock8();  // blanks, code "00"
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_period(std::string_view s) { move_text(period, sizeof period, s); }
  void set_lot(std::string_view s) { move_text(lot, sizeof lot, s); }
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 35); }
};

// Where an eight-parameter caller keeps its lots file and how its failures
// read.
struct Block8Form {
  // The company's "\CONTROL\KQ-ARCHLOTE.DAT" (the earlier receipts import),
  // or the data root's shared "\PROG\DATOS\KQ-ARCHLOTE.DAT".
  bool company_lots = true;
  // Failure messages: the first 35 characters of the failing file's name,
  // or the tags "NOM-LOT-ECBL-LNK" (lots file) and "NOM-MOV" (journal).
  bool tag_messages = false;
};

}  // namespace ips::routines

namespace ips::numbering {

// The rules both routines share.

// The class key digit of a voucher class letter ("F" 6, "P" 0, "C" 3, "R" 2,
// "D" 4, "I" 9, "X" 8, any other 0).
char class_key_digit(char class_letter);
// The lot's name for the entry's description ("" when none): the class
// letter's, replaced by the lot code's.  `older`: the eight-parameter form's
// table (no class step, no "HD", "89" named).
std::string lot_name(char class_letter, std::string_view lot, bool older = false);
// The continuous-numbering flag when the lot has no record in the lots file.
char missing_lot_flag(std::string_view lot);
// The flag as the class letter forces it ("F", "R", "P", "C", "D": 1).
char forced_flag(char class_letter, char flag);

// The counters of an entry, and the next number by the lot's rules: a lot
// ending in "Q" counts in nine digits, "LT" in the last six digits of its own
// counter, the others in six digits behind "000"; class "I" numbers from the
// current year ("0", the year, four digits).
struct Counters {
  std::string six;   // 6 characters at 177
  std::string nine;  // 9 at 222
  std::string lt;    // 9 at 454
};
std::string next_number(const Counters& c, char class_letter, std::string_view lot, std::string_view year4);
// The counters after recording `number` (9 digits); `only_forward`: a counter
// above the number stays.
Counters recorded(Counters c, std::string_view lot, std::string_view number, bool only_forward);
// The entry's date after recording `date` (YYMMDD): the later one, or the
// voucher's when the recorded one is no date.
std::string recorded_date(std::string_view stored, std::string_view date);

}  // namespace ips::numbering
