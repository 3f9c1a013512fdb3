// stock-posting-old-D: one day of one stock item settled.

#include "routines/stock/stock-posting-old-d-item-day-settle.h"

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

// Settles one day of one item by replaying that day's movements over the balance carried into it.
// The routine entry builds a Settle, which reads the company and the article's group, takes the
// balance record, and then posts the movements in key order. The balance record's buffer and the
// running stock are shared by the steps: each costed movement is valued from the stock left by the
// ones before it, so the order of the walk decides the costs. The finished balance is rewritten
// after the walk, and a RoutineFailure becomes the block's return code and message.
StockPostingBlock::StockPostingBlock() { blank_block(*this); }
void StockPostingBlock::set_server(std::string_view s) { move_text(server, sizeof server, s); }
void StockPostingBlock::set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
void StockPostingBlock::set_item_day(std::string_view s) { move_text(item_day, sizeof item_day, s); }
void StockPostingBlock::set_piece(std::string_view s) { move_text(piece, sizeof piece, s); }
void StockPostingBlock::reset() { reset_return(*this); }

namespace {

using namespace stock;
namespace m = rec::movinv;
namespace s = rec::saldos;

// One object serves one call. run() drives the rest in a fixed order: first_movement() must fill
// the balance buffer and running_ before process() adds to them.
class Settle {
 public:
  Settle(Request& req, StockPostingBlock& b, bool normalise)
      : req_(req),
        b_(b),
        normalise_(normalise),
        company_name_(name("", rec::ARCHIVO_USUARIOS.default_name)),
        article_name_(name("", rec::MAESTRO_ARTICULOS.default_name)),
        groups_(req, rec::ARCHIVO_GRUPOS, name("", rec::ARCHIVO_GRUPOS.default_name)),
        transacc_(req, rec::ARCHIVO_TRANSACC, name("", rec::ARCHIVO_TRANSACC.default_name)),
        movements_(req, rec::MOVIMIENTO_INVENT, name(piece(), "KQ-MOVINV.DAT")),
        balances_(req, rec::ARCHIVO_SALDOS, name(piece(), "KQ-SALDO.DAT")),
        articles_(req, rec::MAESTRO_ARTICULOS, article_name_) {
    for (File* f : {&groups_, &transacc_, &movements_, &balances_, &articles_}) f->routine = true;
  }

  void run() {
    // The day indexes the day table: a day outside the month settles nothing.
    long long day = read_unsigned(b_.item_day + 38, 2, 0).to_int();
    // Leaving here comes before any file is opened, so the block goes back as it came.
    if (day < 1 || day > s::kDays) return;
    day_ = static_cast<int>(day);

    company_ = read_company(req_, company_name_, true);
    groups_.open_input();
    transacc_.open_input();
    movements_.open_io();
    balances_.open_io();
    articles_.open_input();

    // Lots: only the groups that keep them.
    groups_.rec.clear();
    // The group is the first three characters of the article, which starts at offset 5 after the
    // warehouse; its first character is forced to a digit.
    std::string group = std::string(1, as_digit(b_.item_day[5])) + std::string(b_.item_day + 6, 2);
    // A group that is not on file counts as one without lots. The zeros go into the caller's block
    // itself, so the balance key and the movement key built below both use them.
    if (!groups_.read_by_key(group) || groups_.rec.get(rec::grupos::OPC_LOTE) != "S")
      std::memcpy(b_.item_day + 23, "000000000", 9);

    first_movement();

    movements_.rec.clear();
    movements_.rec.put(m::ITEM_DIA, std::string_view(b_.item_day, 40));
    if (movements_.start(0, Relation::GreaterEqual, 40)) {
      while (movements_.next()) {
        // Tested before the key, so a "99" record beyond the item-day is passed over and the next
        // other record ends the walk.
        if (movements_.rec.get(m::COD_TRANS) == "99") continue;
        if (movements_.rec.get(m::ITEM_DIA) != std::string_view(b_.item_day, 40)) break;
        process();
      }
    }

    balances_.rewrite_must();
    groups_.close();
    transacc_.close();
    movements_.close();
    articles_.close();
    balances_.close();
  }

 private:
  std::string_view piece() const { return std::string_view(b_.piece, sizeof b_.piece); }
  NameField name(std::string_view folder, std::string_view relative) const {
    return routine_name(std::string_view(b_.server, 30), std::string_view(b_.directory, 35), 35, folder, relative);
  }

  // The item's balance record, taken for update (made when missing); the
  // running figures up to the day before; the day's entry zeroed.
  void first_movement() {
    // The balance is keyed by warehouse, article and lot, without the date. Only this key gets the
    // adjusted lot; the movement walk compares the item-day as it stands in the block.
    std::string key = std::string(b_.item_day, 23) + lot_digits(std::string_view(b_.item_day + 23, 9), normalise_);
    Record& bal = balances_.rec;
    // Only the key matters to the read; a record that is missing is made
    // from an initialised one below.
    bal.clear();
    bal.put(s::LLAVE, key);
    if (!balances_.read()) {
      bal.initialize();
      bal.put(s::LLAVE, key);
      balances_.write();  // another request may have made it meanwhile
      bal.put(s::LLAVE, key);
      balances_.read_must();
    }
    // With 10 brought forward, and 5 in and 3 out on day 1, a settle of day 2 starts at 12. Value
    // runs the same way beside the quantity.
    running_.qty = bal.num(s::CANT_ENTRADA(s::kBroughtForward));
    running_.value = bal.num(s::VLR_ENTRADA(s::kBroughtForward));
    for (int d = 1; d < day_; ++d) {
      running_.qty = running_.qty + bal.num(s::CANT_ENTRADA(d)) - bal.num(s::CANT_SALIDA(d));
      running_.value = running_.value + bal.num(s::VLR_ENTRADA(d)) - bal.num(s::VLR_SALIDA(d));
    }
    // The walk adds every movement of the day again; without the zeroing a second settle would add
    // them on top of the first.
    for (const Field& f : s::entry_fields(day_)) bal.set(f, 0);
  }

  void add_whole(const Field& f, const Decimal& v) { balances_.rec.set(f, balances_.rec.num(f) + v); }

  // Codes handled here touch at most a value column of the day. They leave running_ alone and so
  // do not shift the average cost of later movements; the rest go through general().
  void process() {
    Record& mv = movements_.rec;
    std::string code3(mv.get(m::COD_SUBCOD));
    Decimal cost = mv.num(m::VALOR);
    if (code3 == "8D1" || code3 == "0DN") return;
    if (code3 == "091" || code3 == "891") return add_whole(s::VLR_09(day_), cost);
    if (code3 == "0D1") {
      std::string_view doc = mv.get(m::NUMERO_DOC);
      if (doc == "AJUSTE" || doc == "AJUST ") return;
      return add_whole(s::VLR_0D(day_), cost);
    }
    if (code3 == "0E1" || code3 == "8E1") return add_whole(s::VLR_0E(day_), cost);
    general();
  }

  void general() {
    Record& mv = movements_.rec;
    std::string code(mv.get(m::COD_TRANS));
    TransactionType type = read_type(transacc_, code);
    // clear_sale_value acts on 'N' only, so forcing 'S' keeps the billed value of these issues
    // whatever their type record says.
    if (one_of(code, {"20", "2A", "2a", "2b", "2c", "2d", "2e", "2f", "2g"})) type.with_sale = 'S';
    // Must come before the costing, which reads the sale value from this same record.
    clear_sale_value(movements_, type);
    const bool receipt = code[0] < '2';
    Decimal qty = mv.num(m::CANTIDAD);
    Decimal cost = mv.num(m::VALOR);
    if (type.own_value != 'S') {
      std::string copy(mv.bytes());
      // running_ still excludes this movement. The override that follows matters because averages
      // are rounded: 3 units worth 100 issued one at a time could otherwise leave a few cents on
      // an empty item.
      cost = cost_stock_movement(Build::DaySettle, running_, articles_, company_, mv, code, qty, cost).cost;
      // The last issue of the stock takes what value is left.
      if (running_.qty == qty && !receipt) cost = running_.value;
      mv.set(m::VALOR, cost);
      // The comparison with the copy spares a rewrite when the cost came out as already stored.
      if (mv.bytes() != copy) movements_.rewrite_must();
    }
    running_.qty = receipt ? running_.qty + qty : running_.qty - qty;
    running_.value = receipt ? running_.value + cost : running_.value - cost;

    Record& bal = balances_.rec;
    if (receipt) {
      bal.set(s::CANT_ENTRADA(day_), bal.num(s::CANT_ENTRADA(day_)) + qty);
      bal.set(s::VLR_ENTRADA(day_), bal.num(s::VLR_ENTRADA(day_)) + cost);
    } else {
      bal.set(s::CANT_SALIDA(day_), bal.num(s::CANT_SALIDA(day_)) + qty);
      bal.set(s::VLR_SALIDA(day_), bal.num(s::VLR_SALIDA(day_)) + cost);
    }

    // A purchase records its cost, date and supplier in the article; a
    // patient's return ("12") comes back into stock but is no purchase.
    if (type.purchase == 'S' || one_of(code, {"10", "1A", "1B", "1C", "1E"})) {
      settle_purchase_update(req_, article_name_, true, mv.get(m::ARTICULO), mv.get(m::FECHA), qty, cost,
                             mv.get(m::NIT));
      // running_ already includes this purchase, so 8 units worth 1000 give an average of 125. The
      // zero test keeps an emptied stock from dividing by zero.
      if (type.purchase == 'S' && digit_value(mv.get(m::TIPO_ART)[0]) > 1) {
        bal.set(s::COSTO_PROMEDIO, running_.qty.is_zero() ? Decimal::whole(0)
                                                          : Decimal::divide(running_.value, running_.qty, 0));
        balances_.rewrite_must();
      }
    }
  }

  Request& req_;
  StockPostingBlock& b_;
  const bool normalise_;
  // Members are built in declaration order: name() reads b_, and articles_ takes article_name_, so
  // both must stay declared ahead of their users.
  NameField company_name_, article_name_;
  File groups_, transacc_, movements_, balances_, articles_;
  Company company_;
  int day_ = 0;
  Stock running_;
};

}  // namespace

void STOCK_POSTING_OLD_D(Request& req, StockPostingBlock& b, bool normalise_lot) {
  try {
    Settle(req, b, normalise_lot).run();
  } catch (const RoutineFailure& f) {
    stock::put_failure(b, f);
  }
}

}  // namespace ips::routines
