// header-batch-recompute: the active invoice headers of a prefix and date range recomputed from their vouchers.

#include "routines/billing/header-batch-recompute.h"

#include <cstring>

#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"
#include "routines/billing/invoice-totals.h"
#include "routines/billing/invoice-value-table-store.h"

namespace ips::routines {

namespace n = rec::numeracion;

// Capital letters only: HEADER_BATCH_RECOMPUTE raises a small letter before asking, and any other
// caller must do the same. '*' stands for every prefix.
bool valid_batch_prefix(char c) {
  return c == '*' || (c >= 'A' && c <= 'Z' && c != 'C' && c != 'E' && c != 'U');
}

// True means that some header is dated at or after from, not that take was called: the headers met
// may all be filtered out.
bool walk_batch_selection(File& numeracion, char selector, std::string_view from, std::string_view to,
                          const std::function<void(std::string_view invoice)>& take) {
  constexpr int kOpeningDateKey = 7;
  Record& h = numeracion.rec;
  h.initialize();
  h.put(n::FECHA_ING, from);
  if (!numeracion.start(kOpeningDateKey, Relation::GreaterEqual)) return false;
  while (numeracion.next()) {
    const std::string_view opening = h.get(n::FECHA_ING), closing = h.get(n::FECHA_RET);
    // The walk follows the opening date, so the first header past the end closes it. The dates are
    // eight digits, year first, and compare correctly as text.
    if (opening > to) break;
    if (h.get(n::ESTADO_NUM) != "0") continue;
    if (selector != '*' && h.get(n::PREFIJO)[0] != selector) continue;
    // The invoice must open and close within the range. For 20240101 to 20240131, one opened on
    // 20240120 and closed on 20240203 is passed over.
    if (opening < from || closing < from || closing > to) continue;
    // The key is copied because the view points into the file's record, which changes with the
    // next read.
    const std::string invoice(h.get(n::LLAVE_NUM));
    take(invoice);
  }
  return true;
}

void HEADER_BATCH_RECOMPUTE(Request& req, HeaderBatchBlock& b) {
  const std::string_view server(b.server, 30), directory(b.directory, 35);
  char selector = b.prefix[0];
  if (selector >= 'a' && selector <= 'z') selector = static_cast<char>(selector - 'a' + 'A');
  try {
    {
      File usuarios(req, rec::ARCHIVO_USUARIOS, totals::routine_file(server, directory, rec::ARCHIVO_USUARIOS.default_name));
      usuarios.routine = true;
      usuarios.open_input();
      usuarios.next();
      usuarios.close();
    }
    File numeracion(req, rec::ARCHIVO_NUMERACION,
                    totals::routine_file(server, directory, rec::ARCHIVO_NUMERACION.default_name));
    numeracion.routine = true;
    numeracion.open_input();
    // A prefix that is not valid ends the call without setting a code or a message.
    if (!valid_batch_prefix(selector)) return numeracion.close();
    const std::string year(b.year, 2);
    const bool any = walk_batch_selection(numeracion, selector, std::string_view(b.from, 8), std::string_view(b.to, 8),
                                          [&](std::string_view invoice) {
                                            // Each invoice gets a new block, so the failure of one
                                            // does not show as the failure of the next.
                                            InvoiceBlock call;
                                            std::memcpy(call.server, b.server, sizeof call.server);
                                            std::memcpy(call.directory, b.directory, sizeof call.directory);
                                            call.set_invoice(invoice);
                                            BillTotals totals;
                                            BILL_VALUE_TOTALS(req, call, year, &totals);
                                            if (call.failed()) {
                                              // A failed invoice does not stop the walk. The block
                                              // keeps the last failure met, and a later success
                                              // does not clear it.
                                              std::memcpy(b.code, call.code, 2);
                                              std::memcpy(b.message, call.message, sizeof b.message);
                                            } else {
                                              req.commit_writes();  // a failure later leaves it re-totalled
                                            }
                                          });
    numeracion.close();
    // Set only when no header is dated at or after from; a walk that merely chose none reports
    // nothing.
    if (!any) {
      std::memcpy(b.code, "08", 2);
      move_text(b.message, sizeof b.message, "NO HAY MOVIM");
    }
  } catch (const RoutineFailure& f) {
    // A file failure ends the whole batch; the invoices committed before it stay recomputed.
    std::memcpy(b.code, f.status.str().data(), 2);
    move_text(b.message, sizeof b.message, f.name);
  }
}

}  // namespace ips::routines
