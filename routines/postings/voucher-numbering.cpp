// The rules of the voucher numbering shared by last-voucher-number and
// last-voucher-number-lots: class key digits, lot names, the lots file's
// flag, the file names and the last-number entry.
#include <cstring>
#include <utility>

#include "routines/postings/voucher-numbering-files.h"
#include "records/archivo-lotes.h"
#include "records/movimiento-diario.h"

namespace ips::numbering {

namespace m = rec::movimiento_diario;

// This digit goes into the key of the last-number entry, beside the lot code. Changing one would
// leave existing entries unfound and start their numbering again. "P" shares "0" with all unlisted
// letters and with the eight-parameter block, whose lot keeps the default digit.
char class_key_digit(char c) {
  switch (c) {
    case 'F': return '6';
    case 'P': return '0';
    case 'C': return '3';
    case 'R': return '2';
    case 'D': return '4';
    case 'I': return '9';
    case 'X': return '8';
    default: return '0';
  }
}

namespace {

const char* class_name(char c) {
  switch (c) {
    case 'I': return "INDUSTRIA Y COMERCIO";
    case 'F': return "FACTURACION SUCURSAL";
    case 'P': return "PEDIDOS SUCURSAL";
    case 'C': return "COTIZACION SUCURSAL";
    case 'R': return "REMISION SUCURSAL";
    case 'D': return "DEVOLUCION SUCURSAL";
    case 'X': return "NOTA DEBITO";
    default: return "";
  }
}

// Lots numbered by office: the main office's digit 1, the branches' 2 to the
// last digit given.
struct OfficeLots {
  // Compared with the second character of the lot code; the first character is the office digit.
  char letter;
  // Highest office digit that takes the branch name. "8G" is a branch, while "9G" passes on to its
  // own entry in kLotNames.
  char last_branch;
  const char* main;
  const char* branch;
};
constexpr OfficeLots kOfficeLots[] = {
    {'R', '9', "RECIBOS DE CAJA PPAL", "RECIBOS DE CAJA SUC"},
    {'C', '9', "COMPROBANTE DE EGRESO", "COMP. EGRESO SUCURSAL"},
    {'G', '8', "NOTA CONTAB PRINCIPAL", "NOTA CONTAB. SUCURSAL"},
    {'Z', '9', "NOTAS BANCARIAS PPAL", "NOTAS BANCARIAS SUCUR"},
};

constexpr std::pair<const char*, const char*> kLotNames[] = {
    {"9F", "FACTURACION SUCURSAL"},   {"1F", "FACTURACION PRINCIPAL"},   {"9P", "PENDIENTES DE ENTREGA"},
    {"9Q", "ENTREGA DE PENDIENTES"},  {"C1", "ORDENES PREST. SERVIC"},   {"C2", "CONTRATO PREST. SERV."},
    {"C3", "CONTRATO SUMINISTRO"},    {"C4", "CONTRATO DE OBRA"},        {"RP", "PROG. PRODUCC S/N PED"},
    {"1A", "CUENTA DE COBRO CARTERA"}, {"RF", "REMISIONES"},             {"R1", "ENTRADA MERCANC. REMIS."},
    {"R2", "REGISTRO MERCANC. REMIS"}, {"RE", "CARTERA RED EXTERNA"},    {"70", "AUT. SERV. DROG. 9A1"},
    {"71", "AUT. SERV. CIRU. 9A1"},   {"72", "AUT. SERV. LABO. 9A1"},    {"73", "AUT. SERV. IMAG. 9A1"},
    {"74", "AUT. SERV. OTROS 9A1"},   {"75", "AUT. SERV. CONS. 9A1"},    {"77", "AUT. SERV. P Y P 9A1"},
    {"80", "COMPROB SERV. DROG."},    {"81", "COMPROB SERV. CIRUGIA"},   {"82", "COMPROB SERV. LABORAT"},
    {"83", "COMPROB SERV. IMAGEN."},  {"84", "COMPROB SERV. OTROS"},     {"85", "COMPROB SERV. CONSULT"},
    {"87", "COMPROB SERV. P.Y.P."},   {"9A", "FACTURAS AMBULATORIO"},    {"9T", "FACTURAS TRANSITO"},
    {"9G", "RECEPCION DE GLOSAS"},    {"LT", "LOTES FARMACEUTICOS"},     {"HP", "PEDIDOS DE FARMACIA"},
    {"AS", "AUTORIZ. SERV. URGENC"},  {"AI", "AUTORIZ. INCAPACIDAD"},
};

// Steps run from the general patterns to the single codes, and the first match ends the search.
// The last two steps separate the callers: "HD" has a name only for the seven-parameter block,
// "89" only for the older one.
std::string code_name(std::string_view lot, bool older) {
  if (lot.size() != 2) return "";
  for (const OfficeLots& o : kOfficeLots)
    if (lot[1] == o.letter && lot[0] >= '1' && lot[0] <= o.last_branch) return lot[0] == '1' ? o.main : o.branch;
  if (lot[1] == 'F' && lot[0] >= '2' && lot[0] <= '8') return std::string("FACTURACION SUCURSAL ") + lot[0];
  for (const auto& [code, name] : kLotNames)
    if (lot == code) return name;
  if (!older && lot == "HD") return "DEVOLUCION PEDIDOS FARMA";
  if (older && lot == "89") return "FACTURAS CONTADO";
  return "";
}

// Blank or otherwise non-numeric counters read as 0 instead of failing, which also lets recorded()
// replace them with any number.
long long counter_value(std::string_view s) {
  return all_digits(s) ? read_unsigned(s.data(), s.size(), 0).to_int() : 0;
}

}  // namespace

// The lot code's name beats the class letter's: class F with lot "9P" gives "PENDIENTES DE
// ENTREGA", and with a code that has no name "FACTURACION SUCURSAL". The older form has no class
// name to fall back on and then gives an empty text.
std::string lot_name(char class_letter, std::string_view lot, bool older) {
  std::string name = older ? "" : class_name(class_letter);
  std::string by_code = code_name(lot, older);
  return by_code.empty() ? name : by_code;
}

// Used only when the lots file has no record for the lot; the "0" for a "Q" lot can still be
// overruled by forced_flag.
char missing_lot_flag(std::string_view lot) { return lot.size() == 2 && lot[1] == 'Q' ? '0' : '1'; }

// For these five classes the lots file's flag has no effect. The test of c itself keeps a null
// letter out, which strchr would match at the end of its string.
char forced_flag(char c, char flag) { return std::strchr("FRPCD", c) && c ? '1' : flag; }

// Gives nine digits in each case, and stores nothing: the caller must pass the number through
// recorded() for the next call to move on. A "Q" lot at "000000129" gives "000000130"; the
// remainder keeps a full counter within its width by wrapping to zero.
std::string next_number(const Counters& c, char class_letter, std::string_view lot, std::string_view year4) {
  std::string n;
  if (lot.size() == 2 && lot[1] == 'Q')
    n = digits((counter_value(c.nine) + 1) % 1000000000LL, 9);
  else
    n = "000" + digits((counter_value(c.six) + 1) % 1000000LL, 6);
  // Replaces the six-digit result above, since "LT" counts in a counter of its own whose first
  // three digits are a fixed prefix.
  if (lot == "LT") {
    std::string lt = all_digits(c.lt) ? c.lt : std::string(9, '0');
    n = lt.substr(0, 3) + digits((counter_value(lt.substr(3)) + 1) % 1000000LL, 6);
  }
  if (class_letter == 'I') {
    std::string floor = "0" + std::string(year4) + "0000";
    // Puts the year in front of the last four digits. After "020240042" is recorded the six-digit
    // counter holds "240042"; the next step gives "000240043", again below the floor, and so
    // "020240043".
    if (n < floor) n = "0" + std::string(year4) + n.substr(5, 4);
  }
  return n;
}

// Works on a copy and returns all three counters, so those the lot does not use go back unchanged
// through put_counters().
Counters recorded(Counters c, std::string_view lot, std::string_view number, bool only_forward) {
  auto take = [&](std::string& counter, std::string_view value) {
    // An equal number is taken too. With only_forward, recording 40 over a counter of 42 leaves
    // 42; without it the counter goes back to 40.
    if (!only_forward || counter_value(value) >= counter_value(counter)) counter = std::string(value);
  };
  if (lot.size() == 2 && lot[1] == 'Q')
    take(c.nine, number);
  else
    take(c.six, number.substr(3, 6));
  if (lot == "LT") take(c.lt, number);
  return c;
}

// Both dates must be six characters, as the parts are read at fixed places. The later date stays,
// unless the stored one has a year above 89, a month above 12 or a day above 31; then the
// voucher's date replaces it even if it compares lower.
std::string recorded_date(std::string_view stored, std::string_view date) {
  auto part = [&](size_t at) { return read_unsigned(stored.data() + at, 2, 0).to_int(); };
  if (date > stored || part(0) > 89 || part(2) > 12 || part(4) > 31) return std::string(date);
  return std::string(stored);
}

// ---- names ------------------------------------------------------------------

std::string year_folder(std::string_view year4) {
  return Request::setting("voucher-year-folder-root", "P:\\") + std::string(year4);
}

namespace {

// The relative part is added as it stands, so it must bring its own leading backslash unless the
// folder before it ends with one.
NameField joined(std::string_view start, std::string_view folder, std::string_view relative) {
  NameField n(100, start);
  n.append_path_item(folder);
  n.append(relative);
  return n;
}

bool year_files(char class_letter, std::string_view lot) { return class_letter == 'I' || lot == "7R"; }

}  // namespace

// The block's fields are padded with blanks, so each path part is cut at its first blank; a root
// with a blank inside its name would be cut there too.
Names::Names(Request&, const routines::VoucherNumberBlock& b)
    : b_(b),
      root_(up_to_blank(std::string_view(b.root, 100))),
      period_(up_to_blank(std::string_view(b.period, 9))),
      alt_root_(up_to_blank(std::string_view(b.alt_root, 20))),
      mode_(b.mode[0]) {}

// The lots file's name must be settled before read_flag opens it, and the flag before journal()
// can choose a file. Call this first and pass its result on.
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

NameField Names::journal(const Lot& l) const {
  if (mode_ == '2') return joined(alt_root_, "", "\\Control\\KQ-ARCHMOV.DAT");
  if (l.flag == '1' && year_files(l.class_letter, l.code))
    return joined(year_folder(l.year4), "", "\\control\\KQ-ARCHMOV.DAT");
  if (l.flag == '1') return joined(root_, "", "\\control\\KQ-ARCHMOV.DAT");
  return joined(root_, period_, "KQ-ARCHMOV.DAT");
}

// The lots name is complete after construction, unlike in Names. In the shared form it leaves out
// the company directory, so all companies under one server path read the same flags.
Names8::Names8(const routines::VoucherNumberBlock8& b, routines::Block8Form form) : b_(b) {
  lots_ = NameField(100, std::string_view(b.server, 30));
  if (form.company_lots) {
    lots_.append_folder_item(std::string_view(b.directory, 35));
    lots_.append(rec::ARCHIVO_LOTES.default_name);
  } else {
    lots_.append("\\PROG\\DATOS\\KQ-ARCHLOTE.DAT");
  }
}

Lot Names8::lot(Request& req) {
  Lot l;
  l.code = std::string(b_.lot, 2);
  l.year4 = req.date().substr(0, 4);
  l.flag = read_flag(req, lots_, l.code, true);
  return l;
}

// Directory and period are read from the block at the time of the call, so the block must still
// exist and hold them.
NameField Names8::journal(const Lot& l) const {
  NameField n(100, std::string_view(b_.server, 30));
  n.append_folder_item(std::string_view(b_.directory, 35));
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
  // The tag depends on an exact match with the lots file's full name; a failure of any other file
  // is reported as the journal's.
  if (tags)
    move_text(b.message, 35, f.name == lots_.field() ? "NOM-LOT-ECBL-LNK" : "NOM-MOV");
  else
    move_text(b.message, 35, f.name);
}

char read_flag(Request& req, const NameField& lots, std::string_view lot, bool older) {
  File lotes(req, rec::ARCHIVO_LOTES, lots);
  // Set before the open, so that a failure there already unwinds as the routine's.
  lotes.routine = true;
  lotes.open_input();
  // Stays in force when the lot has no record: the older block then always numbers continuously,
  // the other one by missing_lot_flag.
  char flag = older ? '1' : missing_lot_flag(lot);
  if (lotes.read_by_key(lot)) flag = lotes.rec.get(rec::lotes::CONSECUTIVO)[0];
  lotes.close();
  return flag;
}

// ---- the last-number entry ------------------------------------------------------

namespace {
void entry_key(Record& r, const Lot& lot) {
  r.put(m::ULTIMO_MARCA, "99999999");
  r.put(m::CLASE_LLAVE, std::string(1, lot.key_digit));
  r.put(m::LOTE_ULTIMO, lot.code);
}
}  // namespace

// Clears the area first so nothing of an earlier record remains beside the key. When it answers
// false, new_entry can prepare the record.
bool read_entry(File& mov, const Lot& lot) {
  mov.rec.initialize();
  entry_key(mov.rec, lot);
  return mov.read(1);
}

// Prepares the record area only; writing it is left to the caller, after put_counters.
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

// The message carries the failing file's name, not a text about the error; the status in the code
// makes failed() answer true when it is above zero.
void fail(routines::VoucherNumberBlock& b, const RoutineFailure& f) {
  std::memcpy(b.code, f.status.str().data(), 2);
  move_text(b.message, 100, f.name);
}

}  // namespace ips::numbering
