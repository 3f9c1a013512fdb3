// bill-value-totals: an invoice's values from its service vouchers, stored in its header.

#include <cstring>

#include "routines/billing/invoice-totals-rules.h"

namespace ips::routines {

namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

namespace {

// The header of the block's invoice as the input open reads it, an empty
// one when it is not on file.
Record read_header(Request& req, const InvoiceBlock& b) {
  // The header is copied out so that its file is already closed when the vouchers are read and the
  // table is stored.
  Record header(rec::ARCHIVO_NUMERACION);
  File numeracion(req, rec::ARCHIVO_NUMERACION, totals::block_file(b, rec::ARCHIVO_NUMERACION.default_name));
  numeracion.routine = true;
  numeracion.open_input();
  if (numeracion.read_by_key(std::string_view(b.invoice, 7)))
    header.assign(numeracion.rec.bytes());
  else
    header.initialize();
  numeracion.close();
  return header;
}

}  // namespace

InvoiceValues::InvoiceValues(std::string_view year) : year_(totals::routine_year(year)) {}

// Every voucher given adds to the value, discount and VAT, whatever its year; the month periods
// take only those of year_. With year_ 2024, a voucher dated 20231215 counts in the three sums
// alone, while one dated 20240315 also adds its value to month 3.
void InvoiceValues::take(const Record& v) {
  const Decimal amount = totals::voucher_value(v);
  value_ = value_ + amount;
  discount_ = discount_ + v.num(fs::VALOR_DES);
  vat_ = vat_ + v.num(fs::VLR_IVA);
  const std::string date = v.str(fs::FECHA);
  const int voucher_year = static_cast<int>(read_unsigned(date.data(), 4, 0).to_int());
  if (voucher_year == year_)
    totals::add_period(periods_, year_, static_cast<int>(read_unsigned(date.data() + 4, 2, 0).to_int()), amount);
}

// For callers that hold no header: it is read here, inside the try, so that a file failure lands
// in the block.
void InvoiceValues::store(Request& req, InvoiceBlock& b, BillTotals* totals) const {
  try {
    store(req, b, read_header(req, b), totals);
  } catch (const RoutineFailure& f) {
    totals::fail(b, f);
  }
}

// The header comes by value: the table is built in this copy, and INVOICE_VALUE_TABLE_STORE is
// handed the finished bytes.
void InvoiceValues::store(Request& req, InvoiceBlock& b, Record header, BillTotals* totals) const {
  try {
    // Periods that do not fit end the call before the store, so neither the table nor the caller's
    // totals are touched.
    if (!totals::build_table(header, n::kMonths, year_, periods_))
      return totals::fail(b, "09", "TABLA DE VALORES LLENA");

    ValueTableBlock store;
    std::memcpy(store.server, b.server, sizeof store.server);
    std::memcpy(store.directory, b.directory, sizeof store.directory);
    std::memcpy(store.invoice, b.invoice, sizeof store.invoice);
    // The month entries travel as one run of 20 bytes each from the first entry on; store.table
    // must be at least that long, since the copy takes its length from the source.
    std::string_view table = header.get(at(n::fact_at(1), 20 * n::kMonths));
    std::memcpy(store.table, table.data(), table.size());
    INVOICE_VALUE_TABLE_STORE(req, store);
    if (read_unsigned(store.code, 2, 0) > Decimal::whole(0))
      return totals::fail(b, store.return_code(), store.file_message());
    // The totals are filled only once the table is stored, so after a failure they keep what the
    // caller had in them; a null pointer asks for none.
    if (totals) {
      move_text(totals->value, 15, edit(value_, "-ZZZZZZZZZZ9.99"));
      move_text(totals->discount, 15, edit(discount_, "-ZZZZZZZZZZ9.99"));
      move_text(totals->vat, 15, edit(vat_, "-ZZZZZZZZZZ9.99"));
    }
  } catch (const RoutineFailure& f) {
    totals::fail(b, f);
  }
}

void BILL_VALUE_TOTALS(Request& req, InvoiceBlock& b, std::string_view year_date, BillTotals* totals) {
  try {
    totals::block_company(req, b);
    InvoiceValues values(year_date);
    // The header is read before the vouchers are walked, and store gets this same copy instead of
    // reading it again.
    const Record header = read_header(req, b);
    totals::each_voucher(req, b, [&](const Record& v) { values.take(v); });
    values.store(req, b, header, totals);
  } catch (const RoutineFailure& f) {
    totals::fail(b, f);
  }
}

}  // namespace ips::routines
