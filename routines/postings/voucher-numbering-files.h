// What the two numbering routines share beside the rules of
// voucher-numbering-rules.h: the lot as a call gives it, the names of the lots
// file and of the journal, the last-number entry in the journal's record
// area, and the failure answer of each block.
#pragma once

#include <string>

#include "records/archivo-lotes.h"
#include "records/movimiento-diario.h"
#include "routines/postings/voucher-numbering-rules.h"

namespace ips::numbering {

// The lot of one call: class letter, lot code, class key digit, the
// continuous-numbering flag, and the current year.
struct Lot {
  char class_letter = ' ';
  std::string code;   // 2 characters
  char key_digit = '0';
  char flag = '1';
  std::string year4;
};

// The year folder of the numbering: the setting voucher-year-folder-root
// ("P:\") and the current year.
std::string year_folder(std::string_view year4);

// The names of the seven-parameter block (built afresh on every call).
class Names {
 public:
  Names(Request& req, const routines::VoucherNumberBlock& b);
  // Reads the lots file (its failures unwind as the routine's) and gives the
  // call's lot.
  Lot lot(Request& req);
  NameField journal(const Lot& lot) const;
  const NameField& lots() const { return lots_; }

 private:
  const routines::VoucherNumberBlock& b_;
  std::string root_, period_, alt_root_;
  char mode_;
  NameField lots_;
};

// The names of the eight-parameter block.
class Names8 {
 public:
  Names8(const routines::VoucherNumberBlock8& b, routines::Block8Form form);
  Lot lot(Request& req);
  NameField journal(const Lot& lot) const;
  void fail(routines::VoucherNumberBlock8& b, const RoutineFailure& f, bool tags) const;

 private:
  const routines::VoucherNumberBlock8& b_;
  NameField lots_;
};

// The flag of `lot` from the lots file (File opened and closed here).
char read_flag(Request& req, const NameField& lots, std::string_view lot, bool older);

// The last-number entry: its key in the record area, read by alternate key
// 1 (for update when the file is open so); a new entry cleared field by
// field with `description`.
bool read_entry(File& mov, const Lot& lot);
void new_entry(File& mov, const Lot& lot, std::string_view description);
Counters counters_of(const Record& entry);
void put_counters(Record& entry, const Counters& c);

// The failure answer of the seven-parameter block: the status and the
// failing file's full name.
void fail(routines::VoucherNumberBlock& b, const RoutineFailure& f);

}  // namespace ips::numbering
