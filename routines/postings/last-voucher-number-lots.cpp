// last-voucher-number-lots: the record of an accounting-voucher number used
// in a lot; and the lot brought up to a voucher a run cut short posted.

#include <cstring>

#include "routines/call-block.h"
#include "routines/postings/last-voucher-number.h"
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

namespace {
// The lot's next number is not past `number` (nine digits).
bool not_past(std::string_view next, std::string_view number) {
  return text_to_unsigned_whole(next) <= text_to_unsigned_whole(number);
}
}  // namespace

void catch_up_lot(Request& req, VoucherNumberBlock& b, bool lot_date) {
  const std::string number = b.number(), date = b.date();
  VoucherNumberBlock look = b;
  LAST_VOUCHER_NUMBER(req, look, {.look_only = true, .create_missing = false});
  if (look.failed()) {
    b = look;
    return;
  }
  if (!not_past(look.number(), number)) return;
  LAST_VOUCHER_NUMBER(req, b);
  if (b.failed()) return;
  b.set_number(number);
  if (!lot_date) b.set_date(date);
  LAST_VOUCHER_NUMBER_LOTS(req, b);
}

void catch_up_lot(Request& req, VoucherNumberBlock8& b, Block8Form form) {
  const std::string number(b.number, 9), date(b.date, 6);
  VoucherNumberBlock8 look = b;
  LAST_VOUCHER_NUMBER(req, look, form, {.look_only = true, .create_missing = false});
  if (return_failed(look)) {
    b = look;
    return;
  }
  if (!not_past(std::string_view(look.number, 9), number)) return;
  LAST_VOUCHER_NUMBER(req, b, form);
  if (return_failed(b)) return;
  move_text(b.number, 9, number);
  move_text(b.date, 6, date);
  LAST_VOUCHER_NUMBER_LOTS(req, b, form);
}

}  // namespace ips::routines
