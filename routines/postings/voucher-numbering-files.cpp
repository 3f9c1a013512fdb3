// last-voucher-number and last-voucher-number-lots: what both read and write
// of the numbering's files (the file names of a call, the lots file's flag,
// the last-number entry in the journal) and the failure answers.
#include <cstring>

#include "routines/postings/voucher-numbering-files.h"
#include "records/archivo-lotes.h"
#include "records/movimiento-diario.h"

namespace ips::numbering {

namespace m = rec::movimiento_diario;

// ---- names ------------------------------------------------------------------

std::string year_folder(std::string_view year4) {
  // The year goes straight behind the setting, so the setting must end with its own backslash:
  // "P:\" and 2024 give "P:\2024".
  return Request::setting("voucher-year-folder-root", "P:\\") + std::string(year4);
}

namespace {

NameField joined(std::string_view start, std::string_view folder, std::string_view relative) {
  NameField n(100, start);
  n.append_path_item(folder);
  n.append(relative);
  return n;
}

bool year_files(char class_letter, std::string_view lot) { return class_letter == 'I' || lot == "7R"; }

}  // namespace

// Root, period, alternative root and mode are copied here, but the class letter and lot are read
// from the block later, in lot(). The block must therefore outlive this object.
Names::Names(Request&, const routines::VoucherNumberBlock& b)
    : b_(b),
      root_(up_to_blank(std::string_view(b.root, 100))),
      period_(up_to_blank(std::string_view(b.period, 9))),
      alt_root_(up_to_blank(std::string_view(b.alt_root, 20))),
      mode_(b.mode[0]) {}

// Fills the call's lot and, on the way, sets lots_; until this has run, lots() gives an empty
// name.
Lot Names::lot(Request& req) {
  Lot l;
  l.class_letter = b_.voucher_id[0];
  l.code = std::string(b_.voucher_id + 1, 2);
  l.key_digit = class_key_digit(l.class_letter);
  l.year4 = req.date().substr(0, 4);
  if (year_files(l.class_letter, l.code) || mode_ == '1')
    lots_ = joined(year_folder(l.year4), "", "\\control\\KQ-ARCHLOTE.DAT");
  else
    lots_ = joined(root_, "", rec::ARCHIVO_LOTES.default_name);
  if (mode_ == '2') lots_ = joined(alt_root_, "", "\\Control\\KQ-ARCHLOTE.DAT");
  l.flag = forced_flag(l.class_letter, read_flag(req, lots_, l.code, false));
  return l;
}

// Picks the journal by the flag that lot() found: "1" means one journal in a control folder, and
// any other character the journal of the period folder. The period carries its own closing
// backslash ("\ENE\"), so the file name there has none in front.
NameField Names::journal(const Lot& l) const {
  if (mode_ == '2') return joined(alt_root_, "", "\\Control\\KQ-ARCHMOV.DAT");
  if (l.flag == '1' && year_files(l.class_letter, l.code))
    return joined(year_folder(l.year4), "", "\\control\\KQ-ARCHMOV.DAT");
  if (l.flag == '1') return joined(root_, "", "\\control\\KQ-ARCHMOV.DAT");
  return joined(root_, period_, "KQ-ARCHMOV.DAT");
}

Names8::Names8(const routines::VoucherNumberBlock8& b, routines::Block8Form form) : b_(b) {
  lots_ = NameField(100, std::string_view(b.server, 30));
  if (form.company_lots) {
    lots_.append_path_item(std::string_view(b.directory, 35));
    lots_.append(rec::ARCHIVO_LOTES.default_name);
  } else {
    lots_.append("\\PROG\\DATOS\\KQ-ARCHLOTE.DAT");
  }
}

// Class letter and key digit keep their defaults, blank and "0", since this block has no class.
Lot Names8::lot(Request& req) {
  Lot l;
  l.code = std::string(b_.lot, 2);
  l.year4 = req.date().substr(0, 4);
  l.flag = read_flag(req, lots_, l.code, true);
  return l;
}

NameField Names8::journal(const Lot& l) const {
  NameField n(100, std::string_view(b_.server, 30));
  n.append_path_item(std::string_view(b_.directory, 35));
  if (l.flag == '1') {
    n.append(rec::MOVIMIENTO_DIARIO.default_name);
  } else {
    n.append_path_item(std::string_view(b_.period, 9));
    n.append("KQ-ARCHMOV.DAT");
  }
  return n;
}

void Names8::fail(routines::VoucherNumberBlock8& b, const RoutineFailure& f, bool tags) const {
  std::memcpy(b.code, f.status.str().data(), 2);
  if (tags)
    move_text(b.message, 35, f.name == lots_.field() ? "NOM-LOT-ECBL-LNK" : "NOM-MOV");
  else
    move_text(b.message, 35, f.name);
}

// The default is set before the read, so a lot without a record keeps it: "9Q" gives "1" for the
// older block and "0" otherwise.
char read_flag(Request& req, const NameField& lots, std::string_view lot, bool older) {
  File lotes(req, rec::ARCHIVO_LOTES, lots);
  lotes.routine = true;
  lotes.open_input();
  char flag = older ? '1' : missing_lot_flag(lot);
  if (lotes.read_by_key(lot)) flag = lotes.rec.get(rec::lotes::CONSECUTIVO)[0];
  lotes.close();
  return flag;
}

// ---- the last-number entry ------------------------------------------------------

namespace {
// Reading and creating share this key, so an entry made by new_entry is found again by read_entry.
void entry_key(Record& r, const Lot& lot) {
  r.put(m::ULTIMO_MARCA, "99999999");
  r.put(m::CLASE_LLAVE, std::string(1, lot.key_digit));
  r.put(m::LOTE_ULTIMO, lot.code);
}
}  // namespace

// The record area is cleared and keyed before the read; after a hit it holds the whole entry,
// ready for counters_of and put_counters.
bool read_entry(File& mov, const Lot& lot) {
  mov.rec.initialize();
  entry_key(mov.rec, lot);
  return mov.read(1);
}

void new_entry(File& mov, const Lot& lot, std::string_view description) {
  mov.rec.initialize();
  entry_key(mov.rec, lot);
  mov.rec.put(m::DETALLE, description);
}

Counters counters_of(const Record& e) {
  return Counters{e.str(m::CONSECUTIVO), e.str(m::CONSECUTIVO_Q), e.str(m::CONSECUTIVO_LT)};
}

void put_counters(Record& e, const Counters& c) {
  e.put(m::CONSECUTIVO, c.six);
  e.put(m::CONSECUTIVO_Q, c.nine);
  e.put(m::CONSECUTIVO_LT, c.lt);
}

void fail(routines::VoucherNumberBlock& b, const RoutineFailure& f) {
  std::memcpy(b.code, f.status.str().data(), 2);
  move_text(b.message, 100, f.name);
}

}  // namespace ips::numbering
