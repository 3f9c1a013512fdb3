// The pricing of the appointment book: one tariff-table entry of a tariff
// agreement valued for a procedure, and the supplies of the procedure's
// inventory macro valued with the same agreement.
//
// An entry's key is the tariff code of agreement column c (1 to 6), the digit
// c and the item's code.  Its unit type gives the value: 1 unit values (the
// value times the agreement's unit value, the first fee of its row 30), 2
// pesos, 4 daily minimum wages (times the agreement's minimum-wage field), 5
// for a supply a percentage of the procedure amount; any other type is pesos.
// The agreement's percentage of the entry's own column (0: column c; 9: none)
// is applied as a factor of three decimals.  A procedure's value is then
// rounded to a whole multiple of its step (1 for type 1, 100 for type 2, 10
// or 100 for type 4, 10 for the others), or to whole pesos under the
// agreement of the setting whole-peso-agreement-code ("H4").  A supply's
// value is cut, not rounded, and counts its quantity in whole pesos.
//
// Amounts are exact decimals of 9 whole digits and 2 decimals, rounded half
// away from zero where rounded; whole digits beyond the 9 are lost.  A column
// outside 1 to 6 has no tariff code, so finds no entry; a percentage column
// outside the agreement's six gives the factor 1.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"
#include "frame/frame.h"
#include "frame/setting_lists.h"
#include "records/archivo-macro-inv.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"

namespace ips::appointments {

namespace tb = rec::tablas;
namespace tr = rec::tarifas;
namespace mi = rec::macro_inv;

// `v` in a field of `whole` integer digits and `decimals` decimals: extra
// decimals cut, whole digits beyond the field lost, the sign kept.
inline Decimal kept(const Decimal& v, int whole, int decimals) {
  Decimal d = v.rescaled(decimals);
  __int128 mod = 1;
  for (int i = 0; i < whole + decimals; ++i) mod *= 10;
  return Decimal(d.units() % mod, decimals);
}
// A working amount: 9 whole digits, 2 decimals.
inline Decimal amount(const Decimal& v) { return kept(v, 9, 2); }

// What the pricing operation prices with.
struct Pricing {
  const Record& agreement;  // ARCHIVO-TARIFAS, its minimum wage as the operation set it
  std::string code;         // the agreement's code (the whole-peso test)
  int column = 0;           // the agreement column c
  int wage_step = 10;       // the rounding step of unit type 4
};

// The tariff code of agreement column c; empty outside the six columns.
inline std::string column_code(const Record& agreement, int c) {
  if (c < 1 || c > tr::kEntries) return {};
  return agreement.str(tr::CODTABTAR(c));
}

// Reads the entry of `item` in agreement column c (the key's digit is
// `digit`): false when the column has no tariff code or there is none.
inline bool read_entry(File& tablas, const Pricing& p, char digit, std::string_view item) {
  std::string code = column_code(p.agreement, p.column);
  if (code.empty()) return false;
  return tablas.read_by_key(code + digit + fit(item, 12));
}

// The factor of an entry: the agreement's percentage of the entry's column
// (0: column c; 9: none) divided by 100, rounded to 3 decimals, kept in 1
// whole digit and 3 decimals.
inline Decimal factor(const Pricing& p, const Record* entry) {
  int col = entry ? static_cast<int>(entry->whole(tb::INCREM)) : 0;
  if (col == 0) col = p.column;
  if (col < 1 || col > tr::kEntries) return Decimal(1000, 3);  // 9 and columns outside the table
  Decimal pct = p.agreement.num(tr::PORCTABTAR(col));  // 3 whole digits, 2 decimals
  return kept(Decimal(pct.rescaled(2).units(), 4).rounded(3), 1, 3);
}

// The value of an entry by its unit type, before the factor (type 5 is the
// caller's).
inline Decimal type_value(const Pricing& p, int type, const Decimal& v) {
  switch (type) {
    case 1: return amount((v * p.agreement.num(tr::FEE(tr::kRows, 0))).rounded(2));
    case 4: return amount((v * p.agreement.num(tr::SAL_MIN)).rounded(2));
    default: return amount(v).abs();  // pesos: the value's low 11 digits
  }
}

// The value of a procedure's entry (none found: unit type 3, value zero),
// with the peso rounding.
inline Decimal procedure_value(const Pricing& p, const Record* entry) {
  const int type = entry ? static_cast<int>(entry->whole(tb::FORMA_LIQ)) : 3;
  const Decimal v = entry ? entry->num(tb::MONTO) : Decimal();
  Decimal value = type_value(p, type, v);
  const int step = type == 1 ? 1 : type == 2 ? 100 : type == 4 ? p.wage_step : 10;
  value = amount((value * factor(p, entry)).rounded(2));
  if (listed_code(Request::setting("whole-peso-agreement-code", "H4"), p.code)) {
    value = value.rounded(0).rescaled(2);
  } else {
    const Decimal s = Decimal::whole(step);
    value = (Decimal::divide(value, s, 4).rounded(0) * s).rescaled(2);
  }
  return amount(value);
}

// The supplies of the procedure's inventory macro (kind "3"), valued with
// the pricing's agreement and column: their amount, zero when the company
// has no macro file or the procedure no macro.
inline Decimal supplies_value(Request& req, File& tablas, const Pricing& p, std::string_view procedure,
                              const Decimal& procedure_amount) {
  File macro(req, rec::ARCHIVO_MACRO_INV, req.company_name(rec::ARCHIVO_MACRO_INV.default_name), {.optional = true});
  macro.open_input();
  Decimal supplies = Decimal(0, 2);
  if (!macro.read_by_key(mi::supplies_key(procedure))) {
    macro.close();
    return supplies;
  }
  const char digit = static_cast<char>('0' + (p.column >= 0 && p.column <= 9 ? p.column : 0));
  for (int i = 1; i <= mi::kItems; ++i) {
    const Record* entry = read_entry(tablas, p, digit, macro.rec.get(mi::ARTICULO(i))) ? &tablas.rec : nullptr;
    const int type = entry ? static_cast<int>(entry->whole(tb::FORMA_LIQ)) : 3;
    const Decimal v = entry ? entry->num(tb::MONTO) : Decimal();
    Decimal value = type == 5 ? amount(Decimal((v * procedure_amount).rescaled(4).units(), 6).rounded(2))
                              : type_value(p, type, v);
    value = amount(value * factor(p, entry));
    const Decimal item = kept(macro.rec.num(mi::CANTIDAD(i)) * value, 9, 0);
    supplies = amount(supplies + item);
  }
  macro.close();
  return supplies;
}

}  // namespace ips::appointments
