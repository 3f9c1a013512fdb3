// PRE510A: a budget item's balance record rebuilt from its movements.

#include "routines/budget/pre510a-budget-item-balance-rebuild.h"

#include <cstring>

#include "frame/names.h"
#include "records/movimiento-pre.h"
#include "records/saldos-pre.h"
#include "routines/call-block.h"

namespace ips::routines {

namespace mp = rec::movimiento_pre;
namespace sp = rec::saldos_pre;

Pre510aBlock::Pre510aBlock() {
  blank_block(*this);
}
void Pre510aBlock::set_server(std::string_view s) { move_text(server, sizeof server, s); }
void Pre510aBlock::set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
void Pre510aBlock::set_movement(std::string_view s) { move_text(movement, sizeof movement, s); }

namespace {

// The totals of one item's movements: the type "10" total and totals 1 to 9.
struct Totals {
  Decimal type_10;
  Decimal by_type[10];  // 1..9

  void add(std::string_view type, const Decimal& amount) {
    if (type == "10") {
      type_10 = type_10 + amount;
    } else if (type.size() == 2 && type[0] == '0' && type[1] >= '1' && type[1] <= '9') {
      by_type[type[1] - '0'] = by_type[type[1] - '0'] + amount;
    } else {
      by_type[4] = by_type[4] + amount;
    }
  }
  bool all_zero() const {
    for (int k = 1; k <= 9; ++k)
      if (!by_type[k].is_zero()) return false;
    return type_10.is_zero();
  }
};

void zero_totals(Record& r) {
  r.set(sp::TOTAL_10, Decimal());
  for (int k = 1; k <= sp::kTotals; ++k) r.set(sp::total(k), Decimal());
}

}  // namespace

void PRE510A(Request& req, Pre510aBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const NameField movements_name = routine_file_name(server, directory, rec::MOVIMIENTO_PRE.default_name);
  const NameField balances_name = routine_file_name(server, directory, rec::SALDOS_PRE.default_name);
  const std::string item = std::string(b.movement, 19) + std::string(6, ' ');
  try {
    // 1. The balance at zero: written when missing, zeroed when there.
    File balances(req, rec::SALDOS_PRE, balances_name);
    balances.routine = true;
    balances.open_io();
    Record& s = balances.rec;
    s.initialize();
    s.put(sp::LLAVE, item);
    if (balances.read()) {
      zero_totals(s);
      balances.rewrite_must();
    } else {
      s.initialize();
      s.put(sp::LLAVE, item);
      balances.write_must();
    }
    balances.close();

    // 2-3. The item's movements in key order, while their first 25
    // characters are the item's (a non-blank extension sorts after and ends
    // the walk).
    Totals t;
    File movements(req, rec::MOVIMIENTO_PRE, movements_name);
    movements.routine = true;
    movements.open_input();
    Record& m = movements.rec;
    m.initialize();
    m.put(mp::ITEM, item);
    if (movements.start(0, files::Relation::Equal, 25)) {
      while (movements.next() && m.get(mp::ITEM) == item) t.add(m.get(mp::TIPO), m.num(mp::VALOR));
    }
    movements.close();

    // 4. The totals, or no balance record when they are all zero.
    balances.open_io();
    if (t.all_zero()) {
      balances.erase_must();
    } else {
      s.set(sp::TOTAL_10, t.type_10);
      for (int k = 1; k <= 9; ++k) s.set(sp::total(k), t.by_type[k]);
      balances.rewrite_must();
    }
    balances.close();
  } catch (const RoutineFailure& f) {
    std::memcpy(b.code, f.status.str().data(), 2);
    move_text(b.message, sizeof b.message, std::string_view(f.name).substr(0, sizeof b.message));
  }
}

}  // namespace ips::routines
