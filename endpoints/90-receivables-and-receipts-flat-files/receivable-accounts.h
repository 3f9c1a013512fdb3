// The receivable account of a receipt line: by the group of the invoice's
// third party, the installation (the company's tax number against the
// installations A, B and C of the settings), the month of the invoice's
// presentation date (zero or not) and, for some groups, the payer (the
// invoice's third party against the payers 1 to 4 of the settings, whose
// place gives the five-digit suffix 00001 to 00004).
//
// The rows are the setting receipts-receivable-account-table, tried in
// order, the first that matches giving the account: "GROUP:INSTALLATION:
// CODE:ACCOUNT" rows separated by ";", where GROUP is two digits or "*",
// INSTALLATION "A", "B", "C", "O" (any but A) or "*", CODE "0", "N" (not
// zero) or "*"; an ACCOUNT ending in "+" takes the payer suffix after its
// digits ("131920+"; "131920+/13192000001" takes the account after "/" for
// a third party that is no payer), "##" stands for the group's two digits.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"

namespace ips::receipts_import {

struct AccountInput {
  int group = 0;              // the third party's group
  Decimal company_nit;        // the company's tax number
  bool code_zero = true;      // the invoice's presentation month is zero
  Decimal invoice_nit;        // the invoice's third party
};

// The account, or "" when no row gives one.
std::string receivable_account(const AccountInput& in);

}  // namespace ips::receipts_import
