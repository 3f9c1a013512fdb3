// bill-value-totals-alt: an invoice's values from its vouchers, those of the prefixes billed at discharge counted at the discharge date.

#include "routines/billing/invoice-totals-rules.h"

namespace ips::routines {

namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

namespace {

// The prefixes billed at discharge: their vouchers count at the invoice's
// discharge date (its admission date while not discharged).
bool billed_at_discharge(char prefix) {
  return prefix == 'A' || prefix == 'B' || prefix == 'D' || (prefix >= 'F' && prefix <= 'O') ||
         (prefix >= 'Q' && prefix <= 'S') || (prefix >= 'V' && prefix <= 'Z');
}

std::string counting_date(const Record& header, const Record& voucher) {
  const std::string date = voucher.str(fs::FECHA);
  if (!billed_at_discharge(header.get(n::PREFIJO)[0]) || header.get(n::FECHA_RET) == date) return date;
  if (read_unsigned(header.get(n::MES_RET).data(), 2, 0).is_zero()) return header.str(n::FECHA_ING);
  return header.str(n::FECHA_RET);
}

// The table of the call's year, then the "ZZ" payment entries emptied: true
// when the header changed.  *full: the periods did not fit.
bool apply(Record& h, int year, const std::vector<totals::Period>& periods, bool* full) {
  const std::string before(h.bytes());
  *full = !totals::build_table(h, n::kValueEntries, year, periods);
  for (int e = 1; e <= n::kPayments; ++e)
    if (totals::zz_entry(h, e)) totals::empty_payment(h, e);
  return h.bytes() != before;
}

}  // namespace

void BILL_VALUE_TOTALS_ALT(Request& req, InvoiceBlock& b, std::string_view year_date) {
  try {
    totals::block_company(req, b);
    const int year = totals::routine_year(year_date);
    const std::string key(b.invoice, 7);
    File numeracion(req, rec::ARCHIVO_NUMERACION, totals::block_file(b, rec::ARCHIVO_NUMERACION.default_name));
    numeracion.routine = true;
    numeracion.open_input();
    if (!numeracion.read_by_key(key)) {
      numeracion.close();
      return totals::fail(b, "01", "NO EXISTE LLAVE");
    }
    Record header(rec::ARCHIVO_NUMERACION);
    header.assign(numeracion.rec.bytes());
    std::vector<totals::Period> periods;
    totals::each_voucher(req, b, [&](const Record& v) {
      const std::string date = counting_date(header, v);
      if (read_unsigned(date.data(), 4, 0).to_int() == year)
        totals::add_period(periods, year, static_cast<int>(read_unsigned(date.data() + 4, 2, 0).to_int()),
                           totals::voucher_value(v));
    });
    bool full = false;
    if (apply(header, year, periods, &full) && !full) {
      numeracion.close();
      numeracion.open_io();
      if (numeracion.read_by_key(key) && apply(numeracion.rec, year, periods, &full) && !full)
        numeracion.rewrite_must();
    }
    numeracion.close();
    if (full) totals::fail(b, "09", "TABLA DE VALORES LLENA");
  } catch (const RoutineFailure& f) {
    totals::fail(b, f);
  }
}

}  // namespace ips::routines
