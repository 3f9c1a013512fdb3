// voucher-stock-issue: a billed service voucher's drug and supply lines issued as stock movements.

#include "routines/stock/voucher-stock-issue.h"

#include <cstring>
#include <optional>

#include "vouchers/voucher_file.h"
#include "records/archivo-saldos.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-invent.h"
#include "routines/stock/stock-balance-update.h"
#include "routines/stock/stock-posting-old-d-item-day-settle.h"
#include "routines/call-block.h"
#include "routines/stock/stock-rules.h"

namespace ips::routines {

// Replaces the stock movements of one voucher: it reads the voucher, deletes what an earlier issue
// stored with a balance rebuild after each deletion, then stores the lines again one by one and
// posts or settles each before the next. The entry points fill a Setup with keys and file names
// for one Issue object, which keeps the voucher in its record area throughout. Removal must come
// first, as its second pass leaves the document prefix the lines carry. Failures travel as
// exceptions and end up in the caller's block or the request's answer.
VoucherStockIssueBlock::VoucherStockIssueBlock() { blank_block(*this); }
void VoucherStockIssueBlock::set_server(std::string_view s) { move_text(server, sizeof server, s); }
void VoucherStockIssueBlock::set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
void VoucherStockIssueBlock::set_voucher(std::string_view s) { move_text(voucher, sizeof voucher, s); }
void VoucherStockIssueBlock::set_piece(std::string_view s) { move_text(piece, sizeof piece, s); }
void VoucherStockIssueBlock::reset() { reset_return(*this); }

}  // namespace ips::routines

namespace ips::stock {

namespace m = rec::movinv;
namespace f = rec::factura_servicios;
namespace s = rec::saldos;
namespace a = rec::maesart;

std::string IssueAnswer::record() const {
  return status + "|" + voucher + "|" + invoice + "|" + removed + "|" + stop_qty + "|" + stop_number + "|" + stored +
         "|";
}

namespace {

// Tests below often pair Endpoint with Routine and Rutina with Older, but valuation and posting
// single out Older, settle singles out Rutina, and the blanked directory and the routines' voucher
// file name single out Routine.
enum class Form { Endpoint, Routine, Rutina, Older };

// A failure of the issue: the code and message a routine returns, or the
// endpoint answers.
struct Stop {
  std::string code, message;
};
// The voucher key is not in the voucher file.
struct VoucherMissing {};

const Field kRefactura = at(14658, 6, Kind::Signed);
const Field kCodeCentre = at(13057, 4);
const Field kMedOtr = at(13015, 10);

// Issue keeps a reference to its Setup and not a copy, so the Setup must outlive it; both callers
// hold it in a local declared before the Issue.
struct Setup {
  Form form;
  std::string key;        // the voucher key, 9
  std::string piece;      // the folder, 9
  std::string server;     // parameter 1 of the called routines, 30
  std::string directory;  // parameter 2 of the called routines, 35
  NameField company, movements, balances, articles, vouchers;
};

class Issue {
 public:
  Issue(Request& req, const Setup& su)
      : req_(req),
        su_(su),
        routine_(su.form != Form::Endpoint),
        movements_(req, rec::MOVIMIENTO_INVENT, su.movements),
        balances_(req, rec::ARCHIVO_SALDOS, su.balances),
        articles_(req, rec::MAESTRO_ARTICULOS, su.articles),
        article_reads_(req, rec::MAESTRO_ARTICULOS, su.articles),
        vouchers_(req, rec::FACTURA_SERVICIOS, su.vouchers) {
    for (File* x : {&movements_, &balances_, &articles_, &article_reads_, &vouchers_}) x->routine = routine_;
  }

  IssueAnswer answer;

  void run() {
    company_ = read_company(req_, su_.company, routine_);
    const bool single_file = su_.form == Form::Rutina || su_.form == Form::Older;
    if (single_file) vouchers_.open_input();
    movements_.open_io();
    balances_.open_io();
    articles_.open_io();
    // The alternative codes are read through a handle of their own, so that
    // no article stays locked while the balance routines run.
    article_reads_.open_input();
    if (!single_file) vouchers_.open_input();
    vouchers_.rec.clear();
    if (!vouchers_.read_by_key(su_.key)) throw VoucherMissing{};
    if (!single_file) vouchers_.close();
    // From here the voucher is used from the record area alone, so nothing may read through
    // vouchers_ again before the lines are done.
    const Record& v = vouchers_.rec;
    answer.voucher = v.str(f::LLAVE);
    answer.invoice = v.str(f::FACTURA);
    cost_centre_ = is_blank(v.get(kCodeCentre)) ? "0000" : v.str(kCodeCentre);

    if (v.num(kRefactura) <= Decimal::whole(0)) {
      remove_earlier();
      issue_lines();
    }
    movements_.close();
    articles_.close();
    article_reads_.close();
    if (vouchers_.is_open()) vouchers_.close();
    balances_.close();
  }

 private:
  std::string number() const { return su_.key.substr(3, 6); }

  // ---- the removal of the earlier issue ----

  void remove_earlier() {
    for (int pass = 1; pass <= 2; ++pass) {
      // Both prefixes fill the nine characters the search compares: voucher number 123456 gives
      // "121123456" in the first pass and, with an issue code of "20", "201123456" in the second.
      std::string prefix = (pass == 1 ? std::string("12") : issue_code(su_.key, company_, true)) + "1" + number();
      // Kept before the search can leave the pass, because line_template needs it even when no
      // earlier issue is on file.
      if (pass == 2) issue_prefix_ = prefix;
      movements_.rec.clear();
      movements_.rec.put(m::DOCUMENTO_PREFIJO, prefix);
      // A greater-or-equal start also succeeds on a later document, so status can be "00" with
      // nothing removed; the prefix test in the loop ends the pass there.
      bool equal = su_.form == Form::Endpoint || su_.form == Form::Routine;
      bool any = movements_.start(m::kKeyDocumento, equal ? Relation::Equal : Relation::GreaterEqual, 9);
      answer.status = any ? "00" : "01";
      if (!any) continue;
      while (movements_.next()) {
        if (movements_.rec.get(m::DOCUMENTO_PREFIJO) != prefix) break;
        answer.removed = movements_.rec.str(m::DOCUMENTO);
        // Copied out before the erase, because rebuild hands the whole movement to the balance
        // routine once it has left the file.
        std::string removed(movements_.rec.bytes());
        movements_.erase_must();
        rebuild(removed);
      }
    }
  }

  void rebuild(std::string removed) {
    routines::StockBalanceUpdateBlock b;
    b.set_server(su_.server);
    b.set_directory(su_.directory);
    b.reset();
    if (su_.form == Form::Older) removed[31] = as_digit(removed[31]);
    b.set_movement(removed);
    b.set_piece(su_.piece);
    size_t width = su_.form == Form::Rutina || su_.form == Form::Older ? 30 : 35;
    routines::STOCK_BALANCE_UPDATE(req_, b, width);
    if (failed(b.return_code())) throw Stop{b.return_code(), b.file_message()};
  }

  // ---- the issue of the lines ----

  Record line_template() const {
    // Holds what the lines share. issue_lines copies it for each line, so nothing set for one line
    // carries over to the next.
    const Record& v = vouchers_.rec;
    Record t(rec::MOVIMIENTO_INVENT);
    t.initialize();
    t.put(m::DOCUMENTO_PREFIJO, issue_prefix_);
    t.put(m::FECHA, v.get(f::FECHA));
    t.put(m::NIT, v.get(f::NIT));
    t.put(m::FACTURA_REF, number() + " FAC");
    t.put(m::CENTRO_COSTO, cost_centre_);
    t.put(m::TIPO_DOC, "FACT. ");
    t.put(m::DETALLE, v.get(f::ID_HISTORIA));
    t.put(m::NUM_2, v.get(kMedOtr));
    t.put(m::TIPO_COMPROB, su_.key.substr(3, 1));
    // The operator and month of the voucher's last correction, or of its making.
    bool corrected = !is_blank(v.get(f::OPER_CORREC));
    t.put(m::EXT_1_2, v.bytes(corrected ? f::OPER_CORREC.offset : f::OPER_ELAB.offset, 10));
    return t;
  }

  std::string warehouse_of(int n) const {
    // A blank warehouse takes the company's default first, so that the default goes through the
    // same tests. A code starting with "SIN" ends as "SIN99", the one value issue_lines checks:
    // "SIN01" becomes "SIN99" for every company, "DR099" only where no_stock_warehouse_client
    // holds.
    std::string w = vouchers_.rec.str(f::ALM(n));
    if (is_blank(w)) w = company_.default_warehouse();
    if (w.substr(0, 3) == "SIN") w = "SIN99";
    if (no_stock_warehouse_client(company_) && one_of(w, {"DR099", "CR001", "UNI01", "ALM05"})) w = "SIN99";
    return w;
  }

  // The article of line `n` into `mv`; false when the line's article cannot
  // be issued.
  bool article_of(int n, Record& mv) {
    // A group that starts with X but is none of the three handled here falls through the branches,
    // so the closing test sees what the template holds.
    const Record& v = vouchers_.rec;
    std::string group = v.str(f::GRUPO(n));
    std::string lot = company_.lots == 'N' ? std::string(9, '0') : v.str(f::LOTE_TARVEXO(n));
    mv.put(m::TIPO_ART, "0");
    if (group == "XM" || group == "XN") {
      mv.put(m::GRUPO_ART, group == "XM" ? "MQ" : "NP");
      mv.put(m::NUMERO_ART, v.get(f::COD_ART(n)));
      mv.put(m::CLASE_ART, v.get(f::CLASE_ART(n)));
      mv.put(m::LOTE, lot);
    } else if (group == "XP") {
      article_reads_.rec.clear();
      if (article_reads_.read_by_key(v.str(f::GRUPO(n)) + v.str(f::COD_ART(n)), a::kKeyCodigoAlt)) {
        mv.put(m::ARTICULO, article_reads_.rec.get(a::ART_CODIGO));
        mv.put(m::LOTE, lot);
      } else {
        // Group "99" serves as a mark: its leading 9 makes the closing test return false.
        mv.put(m::GRUPO_ART, "99");
        mv.put(m::NUMERO_ART, v.get(f::COD_ART(n)));
      }
    } else if (group[0] != 'X') {
      mv.put(m::GRUPO_ART, group);
      mv.put(m::NUMERO_ART, v.get(f::COD_ART(n)));
      mv.put(m::CLASE_ART, v.get(f::CLASE_ART(n)));
      mv.put(m::LOTE, lot);
    }
    std::string_view g = mv.get(m::GRUPO_ART);
    return !(g[0] == '9' || g == "00" || is_blank(g) || is_blank(mv.get(m::NUMERO_ART)));
  }

  void issue_lines() {
    const Record& v = vouchers_.rec;
    const Record tmpl = line_template();
    int sequence = 1;
    for (int n = 1; n <= f::kItemLines; ++n) {
      Record mv = tmpl;
      std::string warehouse = warehouse_of(n);
      std::string group = v.str(f::GRUPO(n));
      Decimal qty = v.num(f::CANT(n));
      // The group is the voucher's own, before article_of turns XM into MQ and XN into NP, so both
      // spellings are listed.
      if (v.num(f::MACRO) == Decimal::whole(1) && !one_of(group, {"XM", "XP", "XN", "MQ", "PO", "NP"})) continue;
      if (qty.is_zero() || warehouse == "SIN99") continue;
      // Tested after lines without stock are passed over, so a voucher with nothing to issue
      // leaves the stop fields blank. The earlier movements are already gone here.
      if (diagnostic_voucher(number())) {
        answer.stop_qty = v.str(f::CANT(n));
        answer.stop_number = number();
        return;
      }
      mv.put(m::ALMACEN, warehouse);
      // The sign decides the code and is then dropped: a quantity of -3 becomes code "12" with
      // quantity 3. The first removal pass looks for that code when the voucher is issued again.
      mv.put(m::COD_TRANS, qty.negative() ? std::string("12") : issue_code(su_.key, company_, false));
      if (!article_of(n, mv)) return;
      mv.set(m::CANTIDAD, qty.abs());
      mv.set(m::VLR_VENTA, v.num(f::VLR(n)).abs());
      mv.set(m::SECUENCIA, sequence);

      bool fresh = store(mv);
      answer.stored = movements_.rec.str(m::DOCUMENTO);
      if (su_.form == Form::Older) {
        post_older(fresh);
      } else {
        settle();
      }
      ++sequence;
    }
  }

  // Writes the movement unless its prime key is on file; the area then
  // holds the stored movement.  True when it was written.
  bool store(const Record& mv) {
    // The lookup takes its key from the area. After a miss the area is filled again, so that what
    // is written comes from mv and not from whatever the read left.
    movements_.rec.assign(mv.bytes());
    if (movements_.read()) {
      movements_.rewrite_must();  // it stays as it is
      return false;
    }
    movements_.rec.assign(mv.bytes());
    if (su_.form == Form::Older) value_older();
    movements_.write_must();
    return true;
  }

  void settle() {
    const Record& mv = movements_.rec;
    routines::StockPostingBlock b;
    b.set_server(su_.server);
    b.set_directory(su_.directory);
    b.reset();
    b.set_item_day(std::string(mv.get(m::ALMACEN_ARTICULO)) + unsigned_image(mv.get(m::LOTE)) +
                   std::string(mv.get(m::FECHA)));
    b.set_piece(su_.piece);
    routines::STOCK_POSTING_OLD_D(req_, b, su_.form != Form::Rutina);
    if (failed(b.return_code())) throw Stop{b.return_code(), b.file_message()};
  }

  // ---- the older build's own posting ----

  // The item's balance before the voucher's movement is posted: brought
  // forward and days up to the movement's day.
  Stock stock_of(const Record& bal, int day) const {
    // Brought forward 10 worth 1000, received 5 worth 800 on day 1 and issued 3 worth 360 on day 2
    // give, for day 2, a stock of 12 worth 1440. The day itself is included.
    Stock st;
    st.qty = bal.num(s::CANT_ENTRADA(s::kBroughtForward));
    st.value = bal.num(s::VLR_ENTRADA(s::kBroughtForward));
    for (int d = 1; d <= day; ++d) {
      st.qty = st.qty + bal.num(s::CANT_ENTRADA(d)) - bal.num(s::CANT_SALIDA(d));
      st.value = st.value + bal.num(s::VLR_ENTRADA(d)) - bal.num(s::VLR_SALIDA(d));
    }
    return st;
  }

  // The balance record of the movement in the area, read for update (made
  // when missing).
  void take_balance() {
    Record& bal = balances_.rec;
    std::string key(movements_.rec.get(m::ITEM));
    bal.initialize();
    bal.put(s::LLAVE, key);
    if (!balances_.read()) {
      bal.initialize();
      bal.put(s::LLAVE, key);
      // The write's outcome is not tested here; read_must settles it by taking the record that is
      // then on file, whichever request made it.
      balances_.write();
      bal.put(s::LLAVE, key);
      balances_.read_must();
    }
  }

  // The cost value of a new movement of the older build: the average unit
  // cost of its item at its day (the article's cost when the item has no
  // stock) times its quantity, rounded.
  void value_older() {
    Record& mv = movements_.rec;
    long long day = mv.whole(m::DIA);
    // The day picks a column of the balance, so outside 1 to kDays the value stays as the template
    // set it. post_older makes the same test, so such a movement is stored without reaching a
    // balance.
    if (day < 1 || day > s::kDays) return;
    take_balance();
    const ArticleFigures figures = ArticleFigures::read(articles_, mv.get(m::ARTICULO));
    Stock st = stock_of(balances_.rec, static_cast<int>(day));
    // With 12 in stock worth 1440 the average is 120, so a movement of 2 is valued at 240.
    Decimal unit = unit_cost(Build::DaySettle, st, figures, company_, mv.get(m::TIPO_ART)[0]);
    mv.set(m::VALOR, (unit * mv.num(m::CANTIDAD)).rounded(kV));
  }

  // The older build's posting of the movement in the area: its article made
  // when missing, its quantity and value into the day of its balance.
  void post_older(bool fresh) {
    (void)fresh;
    Record& mv = movements_.rec;
    articles_.rec.clear();
    if (!articles_.read_by_key(mv.get(m::ARTICULO))) {
      articles_.rec.initialize();
      articles_.rec.put(a::ART_CODIGO, mv.get(m::ARTICULO));
      articles_.write();  // one another request made meanwhile stays
    }
    long long day = mv.whole(m::DIA);
    if (day < 1 || day > s::kDays) return;
    take_balance();
    Record& bal = balances_.rec;
    int d = static_cast<int>(day);
    // Codes below "20" (returns) are received, the others issued.
    if (mv.get(m::COD_TRANS) < std::string_view("20")) {
      bal.set(s::CANT_ENTRADA(d), bal.num(s::CANT_ENTRADA(d)) + mv.num(m::CANTIDAD));
      bal.set(s::VLR_ENTRADA(d), bal.num(s::VLR_ENTRADA(d)) + mv.num(m::VALOR));
    } else {
      bal.set(s::CANT_SALIDA(d), bal.num(s::CANT_SALIDA(d)) + mv.num(m::CANTIDAD));
      bal.set(s::VLR_SALIDA(d), bal.num(s::VLR_SALIDA(d)) + mv.num(m::VALOR));
    }
    balances_.rewrite_must();
  }

  Request& req_;
  const Setup& su_;
  const bool routine_;
  File movements_, balances_, articles_, article_reads_, vouchers_;
  Company company_;
  std::string cost_centre_ = "0000";
  std::string issue_prefix_;
};

Setup routine_setup(Form form, routines::VoucherStockIssueBlock& b, bool keep_directory = false) {
  Setup su;
  su.form = form;
  su.key = std::string(b.voucher, 9);
  su.piece = std::string(b.piece, 9);
  // Done before the copy below, so that the file names and the called routines both get the
  // blanks. The caller's own block is changed.
  if (form == Form::Routine && !keep_directory) std::memset(b.directory, ' ', sizeof b.directory);
  su.server = std::string(b.server, 30);
  su.directory = std::string(b.directory, 35);
  auto name = [&](std::string_view folder, std::string_view relative) {
    return routine_name(su.server, su.directory, 35, folder, relative);
  };
  su.company = name("", rec::ARCHIVO_USUARIOS.default_name);
  su.movements = name(su.piece, "KQ-MOVINV.DAT");
  su.balances = name(su.piece, "KQ-SALDO.DAT");
  su.articles = name("", rec::MAESTRO_ARTICULOS.default_name);
  su.vouchers = form == Form::Routine ? name("", voucher_file_relative(su.key))
                                       : name("", rec::FACTURA_SERVICIOS.default_name);
  return su;
}

void run_routine(Request& req, Form form, routines::VoucherStockIssueBlock& b, bool keep_directory = false) {
  Setup su = routine_setup(form, b, keep_directory);
  // On success nothing is written to the block, so a caller that uses it again has to reset it
  // first, or an old failure code stays.
  try {
    Issue(req, su).run();
  } catch (const VoucherMissing&) {
    std::memcpy(b.code, "01", 2);
    move_text(b.message, sizeof b.message, "FACTURA-SERV");
  } catch (const Stop& stop) {
    std::memcpy(b.code, fit(stop.code, 2).data(), 2);
    move_text(b.message, sizeof b.message, stop.message);
  } catch (const RoutineFailure& failure) {
    put_failure(b, failure);
  }
}

}  // namespace

IssueAnswer issue_voucher_endpoint(Request& req, std::string_view voucher_key, std::string_view folder) {
  Setup su;
  su.form = Form::Endpoint;
  su.key = fit(voucher_key, 9);
  su.piece = fit(folder, 9);
  su.server = req.server_name(30).field();
  su.directory = fit("\\" + std::string(req.company_dir()), 35);
  su.company = req.company_name(rec::ARCHIVO_USUARIOS.default_name);
  su.movements = folder_name(req, su.piece, "KQ-MOVINV.DAT");
  su.balances = folder_name(req, su.piece, "KQ-SALDO.DAT");
  su.articles = req.company_name(rec::MAESTRO_ARTICULOS.default_name);
  su.vouchers = voucher_file_name(req, su.key);
  Issue issue(req, su);
  try {
    issue.run();
  } catch (const VoucherMissing&) {
    req.fail("KQ-2", "01", req.identifier());
  } catch (const Stop& stop) {
    req.fail("KQ-2", stop.code, stop.message);
  }
  return issue.answer;
}

}  // namespace ips::stock

namespace ips::routines {

void VOUCHER_STOCK_ISSUE(Request& req, VoucherStockIssueBlock& b) { stock::run_routine(req, stock::Form::Routine, b); }
void VOUCHER_STOCK_ISSUE_IN_DIRECTORY(Request& req, VoucherStockIssueBlock& b) {
  // Only the blanking of the directory is left out; the form stays Routine, so the voucher file of
  // the key's class and the exact search still apply.
  stock::run_routine(req, stock::Form::Routine, b, true);
}
void VOUCHER_STOCK_ISSUE_OLDER(Request& req, VoucherStockIssueBlock& b) {
  stock::run_routine(req, stock::Form::Older, b);
}
void VOUCHER_STOCK_ISSUE_RUTINA(Request& req, VoucherStockIssueBlock& b) {
  stock::run_routine(req, stock::Form::Rutina, b);
}

}  // namespace ips::routines
