// What the invoice totals routines share: the walk over an invoice's
// vouchers in the eight class files, a voucher's value, and the monthly
// value table built from a header and the vouchers' periods.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"
#include "routines/billing/invoice-totals.h"
#include "routines/billing/invoice-value-table-store.h"

namespace ips::totals {

// The block's file of `relative`.
NameField block_file(const routines::InvoiceBlock& b, std::string_view relative);
// Reads the company record (its failures are the routine's).
std::optional<Decimal> block_company(Request& req, const routines::InvoiceBlock& b);
// Every voucher of the invoice, class file 0 to 7 in turn, in the order of
// alternate key 3.
void each_voucher(Request& req, const routines::InvoiceBlock& b, const std::function<void(const Record&)>& take);
// Lines 1 to 30, less the discount, plus VAT.
Decimal voucher_value(const Record& voucher);
Decimal lines_total(const Record& voucher);

// The amounts of the vouchers of one year by period (invoice-totals.h).
using Period = routines::ValuePeriod;
void add_period(std::vector<Period>& periods, int year, int month, const Decimal& amount);
// The header's first `entries` value entries with those of `year` and the
// zero ones emptied, then each period added to its entry or the first free
// one.  False when the periods do not fit.
bool build_table(Record& header, int entries, int year, const std::vector<Period>& periods);
// An emptied entry: zero year and month, signed zero amount.
void empty_entry(Record& header, int entry);

void fail(routines::InvoiceBlock& b, const RoutineFailure& f);
void fail(routines::InvoiceBlock& b, std::string_view code, std::string_view message);

}  // namespace ips::totals
