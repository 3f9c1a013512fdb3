// last-voucher-number: the next accounting-voucher number of a lot, reserved.

#include "routines/postings/last-voucher-number.h"

#include <cstring>

#include "routines/postings/voucher-numbering-files.h"

namespace ips::routines {

namespace {

namespace m = rec::movimiento_diario;
using numbering::Counters;

// The lot's entry read for update (created when missing; another request's
// creation meanwhile is read again), then the next number reserved in it.
void reserve(File& mov, const numbering::Lot& lot, NumberingOptions options, std::string* number, std::string* date) {
  if (options.look_only) {
    mov.open_input();
    const bool on_file = numbering::read_entry(mov, lot);
    if (!on_file && !options.create_missing) {
      numbering::new_entry(mov, lot, "ULTIMO COMPROBANTE");  // in the record area only
    } else if (!on_file) {
      mov.close();
      mov.open_io();
      numbering::new_entry(mov, lot, "ULTIMO COMPROBANTE");
      if (!mov.write()) numbering::read_entry(mov, lot);
    }
  } else {
    mov.open_io();
    while (!numbering::read_entry(mov, lot)) {
      numbering::new_entry(mov, lot, "ULTIMO COMPROBANTE");
      mov.write();  // made here or by another request: read it for update
    }
  }
  const Counters stored = numbering::counters_of(mov.rec);
  *date = mov.rec.str(m::FECHA_ULT);
  *number = numbering::next_number(stored, lot.class_letter, lot.code, lot.year4);
  if (!options.look_only) {
    numbering::put_counters(mov.rec, numbering::recorded(stored, lot.code, *number, false));
    mov.rewrite_must();
  }
  mov.close();
}

// The lot that `names` gives, its journal opened for the call and the
// reservation made in it.
template <class LotNames>
void reserve_in_journal(Request& req, LotNames& names, NumberingOptions options, std::string* number,
                        std::string* date) {
  numbering::Lot lot = names.lot(req);
  File mov(req, rec::MOVIMIENTO_DIARIO, names.journal(lot));
  mov.routine = true;
  reserve(mov, lot, options, number, date);
}

}  // namespace

void LAST_VOUCHER_NUMBER(Request& req, VoucherNumberBlock& b, NumberingOptions options) {
  numbering::Names names(req, b);
  try {
    std::string number, date;
    reserve_in_journal(req, names, options, &number, &date);
    b.set_date(date);
    b.set_number(number);
  } catch (const RoutineFailure& f) {
    numbering::fail(b, f);
  }
}

void LAST_VOUCHER_NUMBER(Request& req, VoucherNumberBlock8& b, Block8Form form, NumberingOptions options) {
  numbering::Names8 names(b, form);
  try {
    std::string number, date;
    reserve_in_journal(req, names, options, &number, &date);
    move_text(b.date, 6, date);
    move_text(b.number, 9, number);
  } catch (const RoutineFailure& f) {
    names.fail(b, f, form.tag_messages);
  }
}

}  // namespace ips::routines
