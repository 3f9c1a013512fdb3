// invoice-header-field-update: one journal line taken out of its invoice header's payment table.

#include "routines/postings/invoice-header-field-update.h"

#include <cstring>

#include "frame/names.h"
#include "records/archivo-numeracion.h"
#include "routines/call-block.h"

namespace ips::routines {

namespace n = rec::numeracion;

// Clears the entry of one journal line in the payment table of its invoice header. The entry point
// hands the block to remove_entry, which derives year, month and voucher code, reads the header
// under the invoice key, clears the first match in the record area and rewrites the record if its
// bytes changed. File failures arrive as RoutineFailure and end up in the block's code and
// message.
HeaderFieldBlock::HeaderFieldBlock() { blank_block(*this); }

void HeaderFieldBlock::reset() { reset_return(*this); }

bool HeaderFieldBlock::failed() const { return return_failed(*this); }

namespace {

void remove_entry(Request& req, HeaderFieldBlock& b) {
  const int yy = digit_value(b.period[0]) * 10 + digit_value(b.period[1]);
  const int year = yy > 96 ? 1900 + yy : 2000 + yy;
  // Must come before the code is copied into voucher, since the search compares that copy: with
  // period "9805" a code ending in "001" is sought as ending in "000".
  if (yy > 96) std::memcpy(b.voucher + 8, "000", 3);
  const int month = digit_value(b.period[2]) * 10 + digit_value(b.period[3]);
  const std::string voucher(b.voucher, 11);

  File numeracion(req, rec::ARCHIVO_NUMERACION,
                  routine_file_name(std::string_view(b.server, 30), std::string_view(b.directory, 35),
                                    rec::ARCHIVO_NUMERACION.default_name));
  numeracion.routine = true;
  numeracion.open_io();
  if (!numeracion.read_by_key(std::string_view(b.invoice, 7))) {
    numeracion.close();
    return;
  }
  Record& h = numeracion.rec;
  // A copy, because h refers to the record area that the loop changes; the comparison after the
  // loop needs the old bytes.
  const std::string before(h.bytes());
  for (int e = 1; e <= n::kPayments; ++e) {
    if (h.get(n::SECU_ABON(e)) != voucher || h.whole(n::ANO_ABON(e)) != year || h.whole(n::MES_ABON(e)) != month)
      continue;
    h.put(n::FECHA_ABON(e), "00000000");
    h.put(n::SECU_ABON(e), "   00000   ");
    h.set(n::VLR_ABON(e), Decimal());
    break;
  }
  if (h.bytes() != before) numeracion.rewrite_must();
  numeracion.close();
}

}  // namespace

void INVOICE_HEADER_FIELD_UPDATE(Request& req, HeaderFieldBlock& b) {
  try {
    remove_entry(req, b);
  } catch (const RoutineFailure& f) {
    std::memcpy(b.code, f.status.str().data(), 2);
    move_text(b.message, sizeof b.message, f.name);
  }
}

}  // namespace ips::routines
