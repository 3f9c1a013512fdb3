// detail-line-price: the price of an imported service line that brings no
// value of its own, from the invoice's tariff agreement (ARCHIVO-TARIFAS)
// and the tariff-table entry of the line's procedure (ARCHIVO-TABLAS).  The
// CSV imports of invoice detail and invoice headers call it with both files
// open for input.
//
// The agreement's table entry of the service class (class 7 takes entry 5)
// names the tariff table; the entry of that table, class and procedure code
// gives an amount by its liquidation form (1 times the agreement's
// surgical-fee value, 4 times its minimum-wage value, any other the amount
// itself, both products rounded to cents); the agreement's percentage of the
// entry's increment group (rounded to one decimal; 9: 100 %, form 5: 100 %,
// groups 7 and 8 name no percentage and a negative percentage is no
// increment: none applies) then the quantity give the line's value.
//
// A missing agreement gives "08" and no price; a missing tariff-table entry
// "09" and a zero price (no code for the tolerant company); a price that
// passes nine whole digits "07" and no price.
#pragma once

#include <string>

#include "frame/frame.h"

namespace ips::routines {

struct DetailLinePrice {
  // In.
  std::string agreement;   // the invoice header's agreement code (2)
  char service_class = '7';  // '2' to '7'
  std::string item_code;   // the line's code: its first 12 characters name the procedure
  Decimal quantity;        // whole units, at least 1
  bool tolerant = false;   // a missing tariff-table entry is no fault
  // The value that stands for an agreement's minimum wage that is zero or
  // not a number (zero when not given).
  Decimal wage_when_none = Decimal(0, 2);
  // The value rounded to whole pesos (the variant detail import).
  bool whole_units = false;
  // Out.
  std::string code = "00";  // "00", "07", "08" or "09"
  Decimal value;            // 12 whole digits and 2 decimals, no sign
  std::string table_code;   // the tariff table the agreement named (blank when none)
};

// The message of each of the routine's codes.
inline constexpr const char* kPriceTooLarge = "ERROR EN VALOR LIQUIDADO";

void DETAIL_LINE_PRICE(File& tarifas, File& tablas, DetailLinePrice& p);

}  // namespace ips::routines
