// The steps every receipt posting shares: the journal line write and the voucher settlement.

#include "routines/postings/receipt-settlement.h"

#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"

namespace ips::routines {
namespace fs = rec::factura_servicios;
namespace m = rec::movimiento_diario;

namespace {
// Stores a receipt's journal line once and marks the voucher it pays. PaidVoucher::read leaves the
// voucher file open, with found_ as the sign of it, and either settle or release must follow to
// close it. The slot is chosen again inside settle, from the record still held.
constexpr int kSettledSlots = 5;
}

bool write_receipt_line(File& journal, const Record& line, const std::function<void()>& before_write,
                        bool keep_open) {
  if (!keep_open || !journal.is_open()) journal.open_io();
  journal.rec = line;
  const bool stored = journal.read();
  if (!stored) {
    if (before_write) before_write();
    // Filled again because the failed read and before_write may have changed the record area.
    journal.rec = line;
    journal.write_must();
  }
  if (stored || !keep_open) journal.close();
  return !stored;
}

SlotChoice payment_slot(const Record& voucher, std::string_view reference) {
  // All slots are searched for the reference before a free one is considered; otherwise a free
  // slot 1 would hide a payment already held in slot 3 and it would be entered twice.
  for (int n = 1; n <= kSettledSlots; ++n)
    if (!voucher.num(fs::VLR_ABON_SALUD(n)).is_zero() && voucher.get(fs::SECU_ABON_SALUD(n)) == reference)
      return {SlotChoice::Held, n};
  for (int n = 1; n <= kSettledSlots; ++n)
    if (voucher.num(fs::VLR_ABON_SALUD(n)).is_zero()) return {SlotChoice::Free, n};
  return {};
}

void fill_payment_slot(Record& voucher, int n, const Record& line) {
  // A line dated "240315" gives "002403".
  voucher.put(fs::FECHA_ABON_SALUD(n), "00" + line.str(m::FECHA).substr(0, 4));
  voucher.put(fs::SECU_ABON_SALUD(n), line.get(m::COMPROBANTE));
  voucher.set(fs::VLR_ABON_SALUD(n), line.num(m::VALOR));
}

PaidVoucher::PaidVoucher(Request& req, const NameField& name) : file(req, rec::FACTURA_SERVICIOS, name) {}

bool PaidVoucher::read(std::string_view key) {
  file.open_io();
  found_ = file.read_by_key(key);
  if (!found_) file.close();
  return found_;
}

void PaidVoucher::settle(const Record& line) {
  if (!found_) return;
  SlotChoice c = choice(line.get(m::COMPROBANTE));
  if (c.kind == SlotChoice::Free) fill_payment_slot(file.rec, c.slot, line);
  file.rewrite_must();
  file.close();
  // Makes a later settle or release do nothing.
  found_ = false;
}

void PaidVoucher::release() {
  if (!found_) return;
  file.close();
  found_ = false;
}

}  // namespace ips::routines
