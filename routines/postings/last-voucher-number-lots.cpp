// last-voucher-number-lots: the record of an accounting-voucher number used in a lot.

#include <cstring>

#include "routines/postings/voucher-numbering-files.h"

namespace ips::routines {

namespace {

namespace m = rec::movimiento_diario;

// Records `number` (9 digits) and `date` (YYMMDD) in the lot's entry, read
// for update; a new entry is written, one that another request wrote
// meanwhile is read again.
void record(File& mov, const numbering::Lot& lot, std::string_view number, std::string_view date, bool older) {
  auto record_into = [&](Record& e) {
    numbering::put_counters(e, numbering::recorded(numbering::counters_of(e), lot.code, number, true));
    e.put(m::FECHA_ULT, numbering::recorded_date(e.get(m::FECHA_ULT), date));
    std::string_view description = rtrim(e.get(m::DETALLE));
    std::string name = numbering::lot_name(lot.class_letter, lot.code, older);
    if ((description.empty() || description == "ULTIMO COMPROBANTE") && !name.empty()) e.put(m::DETALLE, name);
  };
  mov.open_io();
  for (;;) {
    if (numbering::read_entry(mov, lot)) {
      record_into(mov.rec);
      mov.rewrite_must();
      break;
    }
    numbering::new_entry(mov, lot, "");
    record_into(mov.rec);
    if (mov.write()) break;
  }
  mov.close();
}

}  // namespace

void LAST_VOUCHER_NUMBER_LOTS(Request& req, VoucherNumberBlock& b) {
  numbering::Names names(req, b);
  try {
    numbering::Lot lot = names.lot(req);
    File mov(req, rec::MOVIMIENTO_DIARIO, names.journal(lot));
    mov.routine = true;
    record(mov, lot, b.number(), b.date(), false);
  } catch (const RoutineFailure& f) {
    numbering::fail(b, f);
  }
}

void LAST_VOUCHER_NUMBER_LOTS(Request& req, VoucherNumberBlock8& b, Block8Form form) {
  numbering::Names8 names(b, form);
  try {
    numbering::Lot lot = names.lot(req);
    File mov(req, rec::MOVIMIENTO_DIARIO, names.journal(lot));
    mov.routine = true;
    record(mov, lot, std::string_view(b.number, 9), std::string_view(b.date, 6), true);
  } catch (const RoutineFailure& f) {
    names.fail(b, f, true);
  }
}

}  // namespace ips::routines
