// The price of one service line under a tariff agreement (ARCHIVO-TARIFAS)
// and one of its tariff-table entries (ARCHIVO-TABLAS), both already read:
//
//   1. the therapy surcharge: entries of the tables "IS" and "I4" for the
//      therapy codes on a "P" invoice are raised by 10 % (cut to cents);
//   2. the settlement-form chain gives the base value and the rounding unit:
//      1 fee units x the surgeon's unit value, 2 the amount itself, 4 the
//      amount x the daily minimum wage, 5 nothing; any other form as 2;
//   3. the percentage step gives the applied percentage (the agreement's
//      percentage of the entry's service type, to one decimal; 100.0 for
//      type 9, for the types 7 and 8 that the six-entry table lacks, and for
//      form 5);
//   4. a surgery (kind 1) is priced from the agreement's surgery group
//      table; any other kind is base x percentage / 100, half away from zero.
//
// Every change to the records stays in memory.  Money is exact decimal.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"
#include "vocabulary/record.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"

namespace ips::pricing {

namespace ta = rec::tarifas;
namespace tb = rec::tablas;

// `d` kept to its `whole` low-order integer digits (its decimals kept).
inline Decimal low_digits(const Decimal& d, int whole) {
  __int128 m = 1;
  for (int i = 0; i < whole + d.scale(); ++i) m *= 10;
  return Decimal(d.units() % m, d.scale());
}

// The daily wage: the monthly minimum wage / 30, half up to cents, kept to 8 digits.
inline Decimal daily_wage(const Decimal& monthly) {
  return low_digits(Decimal::divide(monthly, Decimal::whole(30), 3).rounded(2), 6);
}

// The per-kind table entry whose table code prices a service kind: the
// kind itself, 7 using entry 5; 0 when the six entries have none (kinds 8, 9).
inline int kind_index(int kind) {
  if (kind == 7) return 5;
  return kind >= 1 && kind <= ta::kEntries ? kind : 0;
}

// The agreement's daily minimum wage is missing: zero, or a position not a digit.
inline bool wage_missing(const Record& tarifa) {
  std::string_view w = tarifa.get(ta::SAL_MIN);
  return !all_digits(w) || w.find_first_not_of('0') == std::string_view::npos;
}

// The settlement form as a one-digit number; -1 for any other character.
inline int settlement_form(const Record& tabla) {
  const char c = tabla.get(tb::FORMA_LIQ)[0];
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

struct Work {
  int kind = 0;             // the service kind, 0 to 9
  std::string item_code;    // 12 characters
  char prefix = ' ';        // the invoice prefix
  bool whole_pesos = false;  // the agreement rounds surgery parts to the rounding unit
  int rounding_unit = 1;
  Decimal base{0, 2};
  Decimal percentage{1000, 1};
};

inline void therapy_surcharge(Record& tabla, const Work& w) {
  const std::string_view table = tabla.get(tb::CODTAB);
  if ((table != "IS" && table != "I4") || w.prefix != 'P') return;
  for (const char* code : {"931000", "937000", "938300", "939400"})
    if (w.item_code == fit(code, 12)) {
      tabla.set(tb::MONTO, (tabla.num(tb::MONTO) * Decimal(11, 1)).rescaled(2));
      return;
    }
}

// The settlement-form chain: the rounding unit and the base value.
inline void settle(const Record& tarifa, const Record& tabla, Work& w) {
  const Decimal amount = tabla.num(tb::MONTO);
  switch (settlement_form(tabla)) {
    case 1:
      w.rounding_unit = 1;
      w.base = low_digits((amount * tarifa.num(ta::VLR_UNIDAD_CIRUJANO)).rounded(2), 9);
      break;
    case 2:
      w.rounding_unit = 100;
      w.base = low_digits(amount, 9);
      break;
    case 4:
      w.rounding_unit = 100;
      w.base = low_digits((amount * tarifa.num(ta::SAL_MIN)).rounded(2), 9);
      break;
    case 5:
      w.rounding_unit = 1;
      w.base = Decimal(0, 2);
      break;
    default:
      w.rounding_unit = 1;
      w.base = low_digits(amount, 9);
      break;
  }
}

// The service type a kind-7 entry without one takes from its code.
inline int type_from_code(std::string_view code) {
  const std::string_view two = code.substr(0, 2);
  if (two == "90") return 2;
  if (two == "87" || two == "88") return 3;
  if (two == "89") return 5;
  if (two < "87") return 1;
  return 4;
}

// The percentage step.
inline void percentage_step(Record& tarifa, Record& tabla, Work& w, const Decimal& daily) {
  int type = digit_value(tabla.get(tb::INCREM)[0]);
  if (type == 0) {
    type = w.kind == 7 ? type_from_code(w.item_code) : w.kind;
    tabla.set(tb::INCREM, type);
  }
  if (wage_missing(tarifa)) tarifa.set(ta::SAL_MIN, daily);
  if (type >= 1 && type <= ta::kEntries)
    w.percentage = low_digits(tarifa.num(ta::PORCTABTAR(type)).abs().rounded(1), 3);
  else
    w.percentage = Decimal(1000, 1);  // 9, and the types 7 and 8 the table has no entry for
  if (settlement_form(tabla) == 5) w.percentage = Decimal(1000, 1);
}

// x * percentage / 100, half away from zero to whole pesos.
inline Decimal applied(const Decimal& x, const Decimal& percentage) {
  return Decimal::divide(x * percentage, Decimal::whole(100), 3).rounded(0);
}

// The surgery group of a number of fee units.
inline int band(const Decimal& units) {
  static constexpr int kBelow[] = {21, 31, 41, 51, 61, 71, 81, 91, 101, 111, 131,
                                   151, 171, 201, 231, 261, 291, 321, 351, 381, 411};
  for (int g = 0; g < 21; ++g)
    if (units < Decimal::whole(kBelow[g])) return g + 1;
  return 22;
}

// The surgery value step: the material value of a surgery.
inline Decimal surgery_value(Record& tarifa, Record& tabla, const Work& w) {
  int form = settlement_form(tabla);
  if (tabla.get(tb::CODTAB) == "SO" && form == 2) form = 4;
  const Decimal amount = tabla.num(tb::MONTO);
  Decimal parts[5] = {Decimal::whole(0), Decimal::whole(0), Decimal::whole(0), Decimal::whole(0), Decimal::whole(0)};
  if (form == 1) {
    parts[0] = (amount * tarifa.num(ta::VLR_UNIDAD_CIRUJANO)).rounded(0);
    parts[1] = (amount * tarifa.num(ta::VLR_UNIDAD_AYUDANTE)).rounded(0);
    parts[2] = (amount * tarifa.num(ta::VLR_UNIDAD_ANESTESIOLOGO)).rounded(0);
    const int group = band(amount);
    parts[3] = Decimal::whole(tarifa.num(ta::FEE(group, 3)).to_int());
    parts[4] = Decimal::whole(tarifa.num(ta::FEE(group, 4)).to_int());
  } else if (form == 2 || form == 4) {
    long long group = amount.to_int() % 1000000;
    if (group < 1 || group > 29) group = 1;
    for (int k = 0; k < 5; ++k) {
      const Decimal value = tarifa.num(ta::FEE(static_cast<int>(group), k));
      parts[k] = form == 2 ? Decimal::whole(value.to_int()) : (value * tarifa.num(ta::SAL_MIN)).rounded(0);
    }
  }
  for (Decimal& p : parts) p = low_digits(p, 9);
  if (w.whole_pesos) {
    const Decimal unit = Decimal::whole(w.rounding_unit);
    for (Decimal& p : parts) p = Decimal::divide(p, unit, 1).rounded(0) * unit;
  }
  for (int k = 0; k < 3; ++k) parts[k] = low_digits(applied(parts[k], w.percentage), 9);
  if (w.percentage > Decimal(1000, 1))
    for (int k = 3; k < 5; ++k) parts[k] = low_digits(applied(parts[k], w.percentage), 9);
  Decimal total = Decimal::whole(0);
  for (const Decimal& p : parts) total = total + p;
  return low_digits(total, 9);
}

// The material value of the line: the surgery value for kind 1, otherwise
// the base value under the applied percentage.
inline Decimal material_value(Record& tarifa, Record& tabla, Work& w, const Decimal& daily) {
  therapy_surcharge(tabla, w);
  settle(tarifa, tabla, w);
  percentage_step(tarifa, tabla, w, daily);
  if (w.kind == 1) return surgery_value(tarifa, tabla, w);
  return low_digits(applied(w.base, w.percentage), 9);
}

}  // namespace ips::pricing
