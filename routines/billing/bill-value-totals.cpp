// bill-value-totals: an invoice's values from its service vouchers, stored in its header.

#include <cstring>

#include "routines/billing/invoice-totals-rules.h"

namespace ips::routines {

namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

void BILL_VALUE_TOTALS(Request& req, InvoiceBlock& b, std::string_view year_date, BillTotals* totals) {
  try {
    totals::block_company(req, b);
    const int year = totals::routine_year(year_date);
    Record header(rec::ARCHIVO_NUMERACION);
    {
      File numeracion(req, rec::ARCHIVO_NUMERACION, totals::block_file(b, rec::ARCHIVO_NUMERACION.default_name));
      numeracion.routine = true;
      numeracion.open_input();
      if (numeracion.read_by_key(std::string_view(b.invoice, 7)))
        header.assign(numeracion.rec.bytes());
      else
        header.initialize();
      numeracion.close();
    }
    std::vector<totals::Period> periods;
    Decimal value, discount, vat;
    totals::each_voucher(req, b, [&](const Record& v) {
      const Decimal amount = totals::voucher_value(v);
      value = value + amount;
      discount = discount + v.num(fs::VALOR_DES);
      vat = vat + v.num(fs::VLR_IVA);
      const std::string date = v.str(fs::FECHA);
      const int voucher_year = static_cast<int>(read_unsigned(date.data(), 4, 0).to_int());
      if (voucher_year == year)
        totals::add_period(periods, year, static_cast<int>(read_unsigned(date.data() + 4, 2, 0).to_int()), amount);
    });
    if (!totals::build_table(header, n::kMonths, year, periods))
      return totals::fail(b, "09", "TABLA DE VALORES LLENA");

    ValueTableBlock store;
    std::memcpy(store.server, b.server, sizeof store.server);
    std::memcpy(store.directory, b.directory, sizeof store.directory);
    std::memcpy(store.invoice, b.invoice, sizeof store.invoice);
    std::string_view table = header.get(at(n::fact_at(1), 20 * n::kMonths));
    std::memcpy(store.table, table.data(), table.size());
    INVOICE_VALUE_TABLE_STORE(req, store);
    if (read_unsigned(store.code, 2, 0) > Decimal::whole(0))
      return totals::fail(b, store.return_code(), store.file_message());
    if (totals) {
      move_text(totals->value, 15, edit(value, "-ZZZZZZZZZZ9.99"));
      move_text(totals->discount, 15, edit(discount, "-ZZZZZZZZZZ9.99"));
      move_text(totals->vat, 15, edit(vat, "-ZZZZZZZZZZ9.99"));
    }
  } catch (const RoutineFailure& f) {
    totals::fail(b, f);
  }
}

}  // namespace ips::routines
