// invoice-totals: the walk over an invoice's vouchers that the invoice totals routines share.

#include "routines/billing/invoice-totals-rules.h"

#include <cstring>

#include "vouchers/voucher_file.h"
#include "records/archivo-usuarios.h"

namespace ips::totals {

namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

NameField block_file(const routines::InvoiceBlock& b, std::string_view relative) {
  return routine_file(std::string_view(b.server, 30), std::string_view(b.directory, 35), relative);
}

std::optional<Decimal> block_company(Request& req, const routines::InvoiceBlock& b) {
  return company_tax_number(req, block_file(b, rec::ARCHIVO_USUARIOS.default_name));
}

void each_voucher(Request& req, const routines::InvoiceBlock& b, const std::function<void(const Record&)>& take) {
  const std::string key(b.invoice, 7);
  for (char digit = '0'; digit <= '7'; ++digit) {
    File vouchers(req, rec::FACTURA_SERVICIOS, block_file(b, voucher_class_relative(digit)));
    vouchers.routine = true;
    vouchers.open_input();
    vouchers.rec.put(fs::FACTURA, key);
    // The walk ends at the first voucher with another invoice key, and a class file holding none
    // of this invoice is just closed. `take` receives the file's own record area, which the next
    // read fills again, so a caller copies whatever it wants to keep.
    if (vouchers.start(3, Relation::Equal))
      while (vouchers.next() && vouchers.rec.get(fs::FACTURA) == key) take(vouchers.rec);
    vouchers.close();
  }
}

Decimal lines_total(const Record& v) {
  Decimal sum;
  for (int line = 1; line <= fs::kItemLines; ++line) sum = sum + v.num(fs::VLR(line));
  return sum;
}

// Lines adding up to 100.00 with a discount of 10.00 and VAT of 17.10 give 107.10.
Decimal voucher_value(const Record& v) { return lines_total(v) - v.num(fs::VALOR_DES) + v.num(fs::VLR_IVA); }

void add_period(std::vector<Period>& periods, int year, int month, const Decimal& amount) {
  for (Period& p : periods)
    if (p.year == year && p.month == month) {
      p.amount = p.amount + amount;
      return;
    }
  periods.push_back(Period{year, month, amount});
}

void empty_entry(Record& h, int e) {
  h.set(n::ANO_FACT(e), 0);
  h.set(n::MES_FACT(e), 0);
  h.set(n::VLR_FACT(e), 0);
}

bool build_table(Record& h, int entries, int year, const std::vector<Period>& periods) {
  // Emptying comes before placing, so that a repeated run replaces the year's amounts instead of
  // adding to the earlier ones. An entry with a zero amount gives up its place whatever its year.
  for (int e = 1; e <= entries; ++e)
    if (h.whole(n::ANO_FACT(e)) == year || h.num(n::VLR_FACT(e)).is_zero()) empty_entry(h, e);
  for (const Period& p : periods) {
    int free = 0, same = 0;
    // A matching entry wins over a free one even when the free one comes first, so the search goes
    // on past `free` and stops early only on a match.
    for (int e = 1; e <= entries && !same; ++e) {
      if (h.whole(n::ANO_FACT(e)) == p.year && h.whole(n::MES_FACT(e)) == p.month) same = e;
      if (!free && h.whole(n::MES_FACT(e)) == 0) free = e;
    }
    if (same) {
      h.set(n::VLR_FACT(same), h.num(n::VLR_FACT(same)) + p.amount);
    } else if (free) {
      h.set(n::ANO_FACT(free), p.year);
      h.set(n::MES_FACT(free), p.month);
      h.set(n::VLR_FACT(free), p.amount);
    } else {
      // What was emptied or filled before this point stays so in `h`, so the record is not fit to
      // be stored after a false result.
      return false;
    }
  }
  return true;
}

void fail(routines::InvoiceBlock& b, const RoutineFailure& f) {
  std::memcpy(b.code, f.status.str().data(), 2);
  move_text(b.message, sizeof b.message, f.name);
}

void fail(routines::InvoiceBlock& b, std::string_view code, std::string_view message) {
  move_text(b.code, 2, code);
  move_text(b.message, sizeof b.message, message);
}

}  // namespace ips::totals
