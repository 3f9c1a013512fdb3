// stock-balance-update: the balance record of one stock item rebuilt.

#include "routines/stock/stock-balance-update.h"

#include <cstring>

#include "records/archivo-grupos.h"
#include "records/archivo-saldos.h"
#include "records/archivo-transacc.h"
#include "records/archivo-usuarios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-invent.h"
#include "routines/call-block.h"
#include "routines/stock/stock-rules.h"

namespace ips::routines {

StockBalanceUpdateBlock::StockBalanceUpdateBlock() { blank_block(*this); }
void StockBalanceUpdateBlock::set_server(std::string_view s) { move_text(server, sizeof server, s); }
void StockBalanceUpdateBlock::set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
void StockBalanceUpdateBlock::set_movement(std::string_view s) { move_text(movement, sizeof movement, s); }
void StockBalanceUpdateBlock::set_piece(std::string_view s) { move_text(piece, sizeof piece, s); }
void StockBalanceUpdateBlock::set_article(std::string_view s) { move_text(article, sizeof article, s); }
void StockBalanceUpdateBlock::reset() { reset_return(*this); }

void STOCK_BALANCE_UPDATE(Request& req, StockBalanceUpdateBlock& b, size_t directory_width) {
  std::string_view server(b.server, sizeof b.server);
  std::string_view directory(b.directory, sizeof b.directory);
  std::string_view piece(b.piece, sizeof b.piece);
  auto name = [&](std::string_view folder, std::string_view relative) {
    return stock::routine_name(server, directory, directory_width, folder, relative);
  };
  stock::Rebuild r;
  r.form = stock::RebuildForm::Routine;
  r.names = {name("", rec::ARCHIVO_USUARIOS.default_name), name("", rec::ARCHIVO_TRANSACC.default_name),
             name("", rec::MAESTRO_ARTICULOS.default_name), name("", rec::ARCHIVO_GRUPOS.default_name),
             name(piece, "KQ-MOVINV.DAT"), name(piece, "KQ-SALDO.DAT")};
  r.key = std::string(b.movement, 32);
  r.article = std::string(b.article + 5, 18);
  r.routine = true;
  try {
    std::string key = stock::rebuild_balance(req, r);
    std::memcpy(b.movement, key.data(), 32);
  } catch (const RoutineFailure& f) {
    stock::put_failure(b, f);
  }
}

}  // namespace ips::routines

namespace ips::stock {

namespace m = rec::movinv;
namespace s = rec::saldos;

namespace {

bool purchase(RebuildForm form, std::string_view code, const Company& c) {
  for (const char* p : {"10", "1A", "1B", "1C", "1E"})
    if (code == p) return true;
  if (form == RebuildForm::OlderEndpoint) return false;
  if (code == "1J") return true;
  if (purchase_code_client(c))
    for (const char* p : {"1k", "1i", "1j", "1m"})
      if (code == p) return true;
  return false;
}

// A 12-digit whole-unit column of the balance: the exact sum, truncated.
void add_whole(Record& r, const Field& f, const Decimal& v) { r.set(f, r.num(f) + v); }

class Rebuilder {
 public:
  Rebuilder(Request& req, const Rebuild& r)
      : req_(req),
        r_(r),
        endpoint_(r.form != RebuildForm::Routine),
        build_(endpoint_ ? Build::Rebuild : Build::RebuildRoutine),
        transacc_(req, rec::ARCHIVO_TRANSACC, r.names.transacc),
        articles_(req, rec::MAESTRO_ARTICULOS, r.names.articles),
        groups_(req, rec::ARCHIVO_GRUPOS, r.names.groups),
        movements_(req, rec::MOVIMIENTO_INVENT, r.names.movements),
        balances_(req, rec::ARCHIVO_SALDOS, r.names.balances),
        work_(rec::ARCHIVO_SALDOS) {
    for (File* f : {&transacc_, &articles_, &groups_, &movements_, &balances_}) f->routine = r.routine;
  }

  std::string run() {
    company_ = read_company(req_, r_.names.company, r_.routine);
    key_ = fit(r_.key, 32);
    lots_ = company_.lots_kept();
    if (!lots_) key_.replace(23, 9, endpoint_ ? std::string(9, ' ') : std::string(9, '0'));
    update_article_ = endpoint_ ? key_.substr(5, 18) : fit(r_.article, 18);

    transacc_.open_input();
    articles_.open_input();
    if (endpoint_) groups_.open_input();  // the routine only names it
    movements_.open_io();
    balances_.open_io();

    // The item's balance record is taken for update before its movements are
    // read, so that a rebuild or settle of the same item waits for this one.
    balances_.rec.initialize();
    balances_.rec.put(s::LLAVE, key_);
    on_file_ = balances_.read();

    movements_.rec.clear();
    movements_.rec.put(m::ITEM, endpoint_ ? key_.substr(0, 23) + std::string(9, ' ') : key_);
    if (!movements_.start(0, Relation::GreaterEqual, 32)) {
      set_up(0);
    } else {
      while (movements_.next()) {
        Record& mv = movements_.rec;
        if (mv.get(m::COD_TRANS) == "99") continue;
        if (mv.get(m::ALMACEN_ARTICULO) != std::string_view(key_).substr(0, 23)) break;
        if (lots_ && !same_lot(mv.get(m::LOTE))) continue;
        // A day outside the month has no day entry: such a movement is passed over.
        long long day = mv.whole(m::DIA);
        if (day < 1 || day > s::kDays) continue;
        if (!set_up_) set_up(static_cast<int>(day));
        post(static_cast<int>(day));
      }
    }
    if (!set_up_ && !endpoint_) set_up(0);
    if (set_up_) {
      balances_.rec.assign(work_.bytes());
      balances_.rewrite_must();
    }
    transacc_.close();
    balances_.close();
    movements_.close();
    articles_.close();
    if (groups_.is_open()) groups_.close();
    return key_;
  }

 private:
  bool same_lot(std::string_view lot) const {
    std::string_view mine = std::string_view(key_).substr(23, 9);
    return endpoint_ ? lot == mine : read_unsigned(lot.data(), 9, 0) == read_unsigned(mine.data(), 9, 0);
  }

  // The balance record found or created, its opening figures taken and its
  // day entries and class totals cleared: they are rebuilt from the
  // movements.  `day`: the first posted movement's day (0: none).
  void set_up(int day) {
    set_up_ = true;
    if (!on_file_) {
      balances_.rec.initialize();
      balances_.rec.put(s::LLAVE, key_);
      balances_.write();  // another request may have made it meanwhile
      balances_.rec.put(s::LLAVE, key_);
      balances_.read_must();
    }
    work_.assign(balances_.rec.bytes());

    // The endpoint counts the stored days up to the first movement's day, the
    // routine the days before it.
    int last = day == 0 ? -1 : endpoint_ ? day : day - 1;
    if (last >= 0) {
      stock_.qty = work_.num(s::CANT_ENTRADA(s::kBroughtForward));
      stock_.value = work_.num(s::VLR_ENTRADA(s::kBroughtForward));
    }
    for (int d = 1; d <= last; ++d) {
      stock_.qty = stock_.qty + work_.num(s::CANT_ENTRADA(d)) - work_.num(s::CANT_SALIDA(d));
      stock_.value = stock_.value + work_.num(s::VLR_ENTRADA(d)) - work_.num(s::VLR_SALIDA(d));
      stock_.receipt_qty = stock_.receipt_qty + work_.num(s::CANT_ENTRADA(d));
      stock_.receipt_value = stock_.receipt_value + work_.num(s::VLR_ENTRADA(d));
    }
    stock_.brought_forward_value = work_.num(s::VLR_ENTRADA(s::kBroughtForward));
    // What the rebuilt record holds on hand as the pass posts: the balance
    // brought forward, then each movement posted.
    on_hand_.qty = work_.num(s::CANT_ENTRADA(s::kBroughtForward));
    on_hand_.value = work_.num(s::VLR_ENTRADA(s::kBroughtForward));

    for (int d = 1; d <= s::kDays; ++d)
      for (const Field& f : s::entry_fields(d)) work_.set(f, 0);
    for (const Field& f : {s::CANT_1N, s::VLR_1N, s::VLR_0D_MIN}) work_.set(f, 0);
  }

  // The codes with a column of their own; true when the movement was one.
  bool own_column(const Record& mv, int day) {
    std::string code(mv.get(m::COD_TRANS));
    Decimal cost = mv.num(m::VALOR);
    if (r_.form == RebuildForm::OlderEndpoint) {
      // The older build tells the codes by their first three characters and
      // stores the balance after each of them.
      std::string code3(mv.get(m::COD_SUBCOD));
      if (code3 == "091" || code3 == "891") {
        add_whole(work_, s::VLR_09(day), cost);
      } else if (code3 == "0D1") {
        add_whole(work_, s::VLR_0D(day), cost);
      } else if (code3 == "8D1") {
        add_whole(work_, s::VLR_8D(day), cost);
      } else if (code3 == "0E1" || code3 == "8E1") {
        add_whole(work_, s::VLR_0E(day), cost);
      } else if (code3 != "0DN" && code3 != "11N") {
        return false;
      }
      balances_.rec.assign(work_.bytes());
      balances_.rewrite_must();
      return true;
    }
    if (code == "09" || code == "89") {
      add_whole(work_, s::VLR_09(day), cost);
    } else if (code == "0D") {
      add_whole(work_, s::VLR_0D(day), cost);
    } else if (code == "8D") {
      add_whole(work_, s::VLR_8D(day), cost);
    } else if (code == "0E" || code == "8E") {
      add_whole(work_, s::VLR_0E(day), cost);
    } else if (code == "0d") {
      add_whole(work_, s::VLR_0D_MIN, cost);
    } else if (code == "1n") {
      add_whole(work_, s::VLR_1N, cost);
      add_whole(work_, s::CANT_1N, mv.num(m::CANTIDAD));
    } else if (code != "0H") {
      return false;
    }
    return true;
  }

  void post(int day) {
    Record& mv = movements_.rec;
    if (r_.form == RebuildForm::OlderEndpoint) {
      // The older build reads the article's group for every movement.
      groups_.rec.clear();
      groups_.read_by_key(mv.get(m::ARTICULO).substr(0, 3));
    }
    if (own_column(mv, day)) return;

    std::string code(mv.get(m::COD_TRANS));
    TransactionType type = read_type(transacc_, code);
    clear_sale_value(movements_, type);
    Decimal qty = mv.num(m::CANTIDAD);
    Decimal cost = mv.num(m::VALOR);
    const bool receipt = code[0] < '2';
    if (type.own_value != 'S') {
      std::string copy(mv.bytes());
      Costing k = cost_stock_movement(build_, stock_, articles_, company_, mv, code, qty, cost);
      cost = k.cost;
      // An issue of the whole quantity on hand takes the whole value on
      // hand, as the day settle gives it: an emptied item keeps no value.
      if (build_ == Build::Rebuild && !receipt && qty == on_hand_.qty) cost = on_hand_.value;
      if (k.store) {
        mv.set(m::VALOR, cost);
        if (mv.bytes() != copy) movements_.rewrite_must();
      }
    }
    on_hand_.qty = receipt ? on_hand_.qty + qty : on_hand_.qty - qty;
    on_hand_.value = receipt ? on_hand_.value + cost : on_hand_.value - cost;

    if (receipt) {
      work_.set(s::CANT_ENTRADA(day), work_.num(s::CANT_ENTRADA(day)) + qty);
      work_.set(s::VLR_ENTRADA(day), work_.num(s::VLR_ENTRADA(day)) + cost);
    } else {
      work_.set(s::CANT_SALIDA(day), work_.num(s::CANT_SALIDA(day)) + qty);
      work_.set(s::VLR_SALIDA(day), work_.num(s::VLR_SALIDA(day)) + cost);
    }
    if (purchase(r_.form, code, company_))
      rebuild_purchase_update(req_, r_.names.articles, r_.routine, update_article_, mv.get(m::FECHA), qty, cost,
                              company_);
  }

  Request& req_;
  const Rebuild& r_;
  const bool endpoint_;
  const Build build_;
  File transacc_, articles_, groups_, movements_, balances_;
  Record work_;
  Company company_;
  std::string key_, update_article_;
  bool lots_ = false;
  bool on_file_ = false;
  bool set_up_ = false;
  Stock stock_;  // the pass's opening, which costs every movement
  Stock on_hand_;
};

}  // namespace

std::string rebuild_balance(Request& req, const Rebuild& r) { return Rebuilder(req, r).run(); }

}  // namespace ips::stock
