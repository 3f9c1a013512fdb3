// account-number-list-W: an invoice's net amount.

#include "routines/rips/account-number-list-w-invoice-net-amount.h"

#include <cstring>

#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"

namespace ips::routines {

namespace n = rec::numeracion;

namespace {
// Computes one invoice's net amount in a single pass. A read of the company file comes first, then
// a keyed read of the invoice header, whose amounts are summed into a fixed-width signed result. A
// file failure jumps to one handler that fills the code and message.
constexpr int kPaymentEntries = 36;
}  // namespace

void ACCOUNT_NUMBER_LIST_W(Request& req, NetAmountBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  bool company = true;
  try {
    {
      File usuarios(req, rec::ARCHIVO_USUARIOS,
                    routine_file_name(server, directory, rec::ARCHIVO_USUARIOS.default_name));
      usuarios.routine = true;
      usuarios.open_input();
      usuarios.next();
      usuarios.close();
    }
    // From here a failure belongs to the header file; the handler uses this flag to choose the
    // message.
    company = false;
    File numeracion(req, rec::ARCHIVO_NUMERACION,
                    routine_file_name(server, directory, rec::ARCHIVO_NUMERACION.default_name));
    numeracion.routine = true;
    numeracion.open_input();
    Decimal values, payments, net;
    if (numeracion.read_by_key(std::string_view(b.invoice, sizeof b.invoice))) {
      const Record& h = numeracion.rec;
      for (int i = 1; i <= n::kMonths; ++i) values = kept_in(values + h.num(n::VLR_FACT(i)), 14, 2);
      // Each partial sum is cut to 14 digits and two decimals, not just the final one, so moving
      // the cut could change an overflowing result.
      for (int i = 1; i <= kPaymentEntries; ++i) payments = kept_in(payments + h.num(n::VLR_ABON(i)), 14, 2);
      // The sign of the base amount is dropped: 1000.00 + -200.00 less 50.00 or -50.00 gives
      // 750.00 either way.
      net = values + payments - h.num(n::COPAGOS_NUM).abs();
    }
    move_signed(b.net, sizeof b.net, 2, kept_in(net, 14, 2));
    numeracion.close();
  } catch (const RoutineFailure& failure) {
    std::memcpy(b.code, failure.status.str().data(), 2);
    move_text(b.message, 20, company ? "NOM-USUAR-ECBL-LNK" : std::string_view(failure.name).substr(0, 20));
  }
}

}  // namespace ips::routines
