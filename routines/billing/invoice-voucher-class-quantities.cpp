// invoice-voucher-class-quantities: an invoice's voucher quantities by class and its diagnosis.

#include "routines/billing/invoice-voucher-class-quantities.h"

#include <cstring>

#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/billing/invoice-value-table-store.h"
#include "routines/call-block.h"
#include "vouchers/voucher_file.h"

namespace ips::routines {

namespace fs = rec::factura_servicios;

namespace {

constexpr int kLines = 30;
constexpr int kInvoiceKey = 3;

// The accumulator of a voucher class: 0, 1, 2, 3 their own; 5 and 7 the
// sixth and seventh; every other class the fifth (class 4).
int slot_of(int voucher_class) {
  switch (voucher_class) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 5: return 5;
    case 7: return 6;
    default: return 4;
  }
}

void add(char* accumulator, const Decimal& amount) {
  // The fraction is dropped at each addition, so fractions never build up across lines: 3 plus
  // 2.75 is kept as 5, and a further 0.5 leaves it at 5.
  const Decimal sum = read_signed(accumulator, 6, 0) + amount;
  move_signed(accumulator, 6, 0, kept_in(Decimal::whole(sum.to_int()), 6, 0));
}

}  // namespace

VoucherClassBlock::VoucherClassBlock() {
  blank_block(*this);
  // The accumulators need signed zeros in place of the blanks, since `add` reads the old value
  // before writing the new one.
  for (auto& q : quantities) move_signed(q, sizeof q, 0, Decimal());
}

// `slot` is a position, not a class: 5 is class 5, but class 7 is at 6. It must lie between 0 and
// 6.
long long VoucherClassBlock::quantity(int slot) const { return read_signed(quantities[slot], 6, 0).to_int(); }

void INVOICE_VOUCHER_CLASS_QUANTITIES(Request& req, VoucherClassBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string_view invoice(b.invoice, sizeof b.invoice);
  try {
    File usuarios(req, rec::ARCHIVO_USUARIOS, totals::routine_file(server, directory, rec::ARCHIVO_USUARIOS.default_name));
    usuarios.routine = true;
    usuarios.open_input();
    usuarios.next();
    bool found = false, diagnosed = false;
    for (char d = '0'; d <= '7'; ++d) {
      File vouchers(req, rec::FACTURA_SERVICIOS, totals::routine_file(server, directory, voucher_class_relative(d)));
      vouchers.routine = true;
      vouchers.open_input();
      Record& v = vouchers.rec;
      v.put(fs::FACTURA, invoice);
      if (!vouchers.start(kInvoiceKey, Relation::Equal)) {
        // Only an invoice found in none of the eight files has its accumulators reset. Otherwise
        // the counts are added to what the caller passed, so an accumulator passed as 4 with 3
        // counted ends at 7.
        if (d == '7' && !found)
          for (auto& q : b.quantities) move_signed(q, sizeof q, 0, Decimal());
        vouchers.close();
        continue;
      }
      found = true;
      while (vouchers.next() && v.get(fs::FACTURA) == invoice) {
        // The class comes from the voucher itself, not from the digit of the file it was read
        // from.
        const int voucher_class = static_cast<int>(v.whole(fs::CL));
        char* accumulator = b.quantities[slot_of(voucher_class)];
        for (int n = 1; n <= kLines; ++n) {
          add(accumulator, voucher_class == 1 ? Decimal::whole(1) : v.num(fs::CANT(n)));
          if ((voucher_class == 5 || voucher_class == 7) && !diagnosed && v.get(fs::GRUPO(1)) == "89" &&
              !is_blank(v.get(fs::COD_DIAG_ESTAD(1)))) {
            std::memcpy(b.diagnosis, v.get(fs::COD_DIAG_ESTAD(1)).data(), sizeof b.diagnosis);
            diagnosed = true;
          }
        }
      }
      vouchers.close();
    }
    usuarios.close();
  } catch (const RoutineFailure& f) {
    // Counts from the class files walked before the failure stay in the block, so the quantities
    // are partial whenever a failure is reported midway.
    std::memcpy(b.code, f.status.str().data(), 2);
    move_text(b.message, sizeof b.message, f.name);
  }
}

}  // namespace ips::routines
