// voucher-stock-issue-SALDO: a quantity valued at the average cost of an article's lot balances.

#include "routines/stock/voucher-stock-issue-saldo-lot-cost-valuation.h"

#include <cstring>

#include "records/archivo-saldos.h"
#include "records/archivo-usuarios.h"
#include "routines/call-block.h"
#include "routines/stock/stock-rules.h"

namespace ips::routines {

namespace s = rec::saldos;

// Values a quantity at each lot's own average cost and posts both figures into the given day of
// that lot's balance record. The caller fills the block with whole numbers standing for
// two-decimal digits, so 300 means 3.00. The routine walks the balances under the article key,
// rewriting each lot it values, and puts quantity, value and key back into the block. Each lot
// overwrites those results, so the caller sees the last one.
LotBalanceValuationBlock::LotBalanceValuationBlock() {
  blank_block(*this);
  set_quantity(0);
  move_signed(value, sizeof value, 0, Decimal::whole(0));
  move_signed(unused, sizeof unused, 0, Decimal::whole(0));
}
void LotBalanceValuationBlock::set_server(std::string_view s) { move_text(server, sizeof server, s); }
void LotBalanceValuationBlock::set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
void LotBalanceValuationBlock::set_article(std::string_view s) { move_text(article, sizeof article, s); }
void LotBalanceValuationBlock::set_piece(std::string_view s) { move_text(piece, sizeof piece, s); }
void LotBalanceValuationBlock::set_day(int d) { move_unsigned(day, sizeof day, 0, Decimal::whole(d)); }
void LotBalanceValuationBlock::set_quantity(long long v) {
  move_signed(quantity, sizeof quantity, 0, Decimal::whole(v));
}
long long LotBalanceValuationBlock::quantity_digits() const {
  return read_signed(quantity, sizeof quantity, 0).to_int();
}
long long LotBalanceValuationBlock::value_digits() const { return read_signed(value, sizeof value, 0).to_int(); }

namespace {

// A figure as the whole number of its stored digits.
Decimal digits_of(const Record& r, const Field& f) { return Decimal(r.num(f).rescaled(f.decimals).units(), 0); }

// x / y rounded half away from zero to a whole number, the division carried
// to one further digit.
Decimal div_whole(const Decimal& x, const Decimal& y) { return Decimal::divide(x, y, 1).rounded(0); }

// Nine zeros or an unwritten field mean stock without a lot; such records are neither valued nor
// rewritten.
bool no_lot(std::string_view lot) {
  return lot == "000000000" || is_unwritten(lot);
}

}  // namespace

void VOUCHER_STOCK_ISSUE_SALDO(Request& req, LotBalanceValuationBlock& b) {
  std::string_view server(b.server, 30), directory(b.directory, 35), piece(b.piece, 9);
  std::string prefix(b.article, 23);
  try {
    long long day = read_unsigned(b.day, 2, 0).to_int();
    if (day < 1 || day > s::kDays) return;  // the table has no such day
    const int d = static_cast<int>(day);
    // The company record is not used here; a failure to read it ends the routine before the
    // balances are opened.
    stock::read_company(req, stock::routine_name(server, directory, 35, "", rec::ARCHIVO_USUARIOS.default_name), true);
    File saldos(req, rec::ARCHIVO_SALDOS, stock::routine_name(server, directory, 35, piece, "KQ-SALDO.DAT"));
    saldos.routine = true;
    saldos.open_io();
    saldos.rec.clear();
    saldos.rec.put(s::ALMACEN_ARTICULO, prefix);
    if (!saldos.start(0, Relation::Equal, 23)) {
      saldos.close();
      return;
    }
    Decimal qty = read_signed(b.quantity, sizeof b.quantity, 0);
    while (saldos.next()) {
      Record& r = saldos.rec;
      // These skips come before the key test, so a record of another article with no value brought
      // forward is passed over without ending the walk. Nothing is written until the key has
      // matched.
      if (!(digits_of(r, s::VLR_ENTRADA(s::kBroughtForward)) > Decimal::whole(0))) continue;
      if (no_lot(r.get(s::LOTE))) continue;
      if (r.get(s::ALMACEN_ARTICULO) != prefix) break;
      Decimal on_hand = digits_of(r, s::CANT_ENTRADA(s::kBroughtForward));
      Decimal worth = digits_of(r, s::VLR_ENTRADA(s::kBroughtForward));
      // Adds the days before `d` to the stock brought forward; for day 1 the loop does not run.
      for (int k = 1; k < d; ++k) {
        on_hand = on_hand + digits_of(r, s::CANT_ENTRADA(k)) - digits_of(r, s::CANT_SALIDA(k));
        worth = worth + digits_of(r, s::VLR_ENTRADA(k)) - digits_of(r, s::VLR_SALIDA(k));
      }
      for (const Field& f : s::entry_fields(d)) r.set(f, 0);
      Decimal value = Decimal::whole(0);
      // Without stock there is no average, and dividing by zero is avoided: quantity and value
      // both become zero.
      if (on_hand.is_zero()) {
        qty = Decimal::whole(0);
      } else {
        // With 1000 on hand (10.00) worth 250000 (2500.00), the unit is 25000 (250.00); a quantity
        // of 300 (3.00) then gives 75000 (750.00).
        Decimal unit = div_whole(worth * Decimal::whole(100), on_hand);
        value = div_whole(qty * unit, Decimal::whole(100));
      }
      move_signed(b.quantity, sizeof b.quantity, 0, qty);
      move_signed(b.value, sizeof b.value, 0, value);
      // The figures carry two decimals: the whole numbers are their digits.
      Decimal q2(qty.units(), 2), v2(value.units(), 2);
      // Compared as a character, so a blank class sorts below '2' and posts as an entry.
      if (b.movement_class[0] < '2') {
        r.set(s::CANT_ENTRADA(d), r.num(s::CANT_ENTRADA(d)) + q2);
        r.set(s::VLR_ENTRADA(d), r.num(s::VLR_ENTRADA(d)) + v2);
      } else {
        r.set(s::CANT_SALIDA(d), r.num(s::CANT_SALIDA(d)) + q2);
        r.set(s::VLR_SALIDA(d), r.num(s::VLR_SALIDA(d)) + v2);
      }
      std::memcpy(b.last_key, r.get(s::LLAVE).data(), 32);
      saldos.rewrite_must();
    }
    if (is_unwritten(std::string_view(b.last_key, 32))) move_text(b.last_key, 32, prefix);
    saldos.close();
  } catch (const RoutineFailure& f) {
    stock::put_failure(b, f);
  }
}

}  // namespace ips::routines
