// last-voucher-number and last-voucher-number-lots: their call blocks and
// the rules of the numbering they share (class key digits, lot names, the
// lots file's flag by default, the counters and the next number).
#include "routines/postings/voucher-numbering-rules.h"

#include <cstring>
#include <utility>

#include "routines/call-block.h"

namespace ips::routines {

// A fresh block has a blank mode, which Names takes as the company root.
VoucherNumberBlock::VoucherNumberBlock() {
  blank_block(*this);
}

// Fills only the first three characters of voucher_id; the number and date behind them stay as
// they are.
void VoucherNumberBlock::set_lot(std::string_view class_letter, std::string_view lot) {
  move_text(voucher_id, 1, class_letter);
  move_text(voucher_id + 1, 2, lot);
}

bool VoucherNumberBlock::failed() const { return read_unsigned(code, 2, 0) > Decimal::whole(0); }

VoucherNumberBlock8::VoucherNumberBlock8() {
  blank_block(*this);
}

}  // namespace ips::routines

namespace ips::numbering {

// The digit is part of the last-number entry's key. "P" and every letter not listed share "0", so
// within one journal such classes with the same lot code share one entry and its counters.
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
  char letter;
  // For "G" this stops at 8, because "9G" has a name of its own in kLotNames and the office table
  // is searched first.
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

// The first match wins: office lots, then 2F to 8F with their digit added, then the fixed names.
// "1R" gives the main office's name, "3R" the branch name, "3F" "FACTURACION SUCURSAL 3"; "1F" and
// "9F" fall through to the table.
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

// A counter that is not all digits, such as a blank one, counts as 0, so the numbering starts at
// 1.
long long counter_value(std::string_view s) {
  return all_digits(s) ? read_unsigned(s.data(), s.size(), 0).to_int() : 0;
}

}  // namespace

std::string lot_name(char class_letter, std::string_view lot, bool older) {
  std::string name = older ? "" : class_name(class_letter);
  std::string by_code = code_name(lot, older);
  return by_code.empty() ? name : by_code;
}

// Lots ending in "Q" default to "0", which sends their journal to the period folder.
char missing_lot_flag(std::string_view lot) { return lot.size() == 2 && lot[1] == 'Q' ? '0' : '1'; }

// The second test is needed because strchr also finds the closing null of its string, so a null
// class letter would otherwise force "1".
char forced_flag(char c, char flag) { return std::strchr("FRPCD", c) && c ? '1' : flag; }

// Only works out the number; the entry is unchanged until recorded() and put_counters() are
// applied. A six-digit counter of "000041" gives "000000042", and "999999" wraps to "000000000".
std::string next_number(const Counters& c, char class_letter, std::string_view lot, std::string_view year4) {
  std::string n;
  if (lot.size() == 2 && lot[1] == 'Q')
    n = digits((counter_value(c.nine) + 1) % 1000000000LL, 9);
  else
    n = "000" + digits((counter_value(c.six) + 1) % 1000000LL, 6);
  if (lot == "LT") {
    // The first three digits of this counter are kept and only the last six count: "123000009"
    // gives "123000010". A counter that is not all digits starts from nine zeros.
    std::string lt = all_digits(c.lt) ? c.lt : std::string(9, '0');
    n = lt.substr(0, 3) + digits((counter_value(lt.substr(3)) + 1) % 1000000LL, 6);
  }
  if (class_letter == 'I') {
    std::string floor = "0" + std::string(year4) + "0000";
    // Both texts have nine digits, so comparing them as text compares the numbers. With year 2024,
    // "000000042" lies below "020240000" and becomes "020240042".
    if (n < floor) n = "0" + std::string(year4) + n.substr(5, 4);
  }
  return n;
}

// The number must have its full nine digits, since the six-digit counter takes those behind the
// first three: "000000042" is kept as "000042". Lot "LT" moves two counters, the six-digit one and
// its own.
Counters recorded(Counters c, std::string_view lot, std::string_view number, bool only_forward) {
  auto take = [&](std::string& counter, std::string_view value) {
    if (!only_forward || counter_value(value) >= counter_value(counter)) counter = std::string(value);
  };
  if (lot.size() == 2 && lot[1] == 'Q')
    take(c.nine, number);
  else
    take(c.six, number.substr(3, 6));
  if (lot == "LT") take(c.lt, number);
  return c;
}

std::string recorded_date(std::string_view stored, std::string_view date) {
  auto part = [&](size_t at) { return read_unsigned(stored.data() + at, 2, 0).to_int(); };
  // YYMMDD texts compare in date order within a century. A stored year above 89 counts as no date,
  // so a stored "991231" gives way to "240105", while a stored "240310" stays.
  if (date > stored || part(0) > 89 || part(2) > 12 || part(4) > 31) return std::string(date);
  return std::string(stored);
}

}  // namespace ips::numbering
