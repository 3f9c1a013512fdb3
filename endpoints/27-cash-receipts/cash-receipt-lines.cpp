// cash-receipt-posting, mode "7": the posting of the journal lines the
// screen sends ("LIN-001" to "LIN-300"), each written to the journal and
// followed by the payment recorded on its voucher or invoice, the
// appointment marked and the invoice's co-payment lowered.  The order of
// the writes and what a failure leaves are told in cash-receipt-posting.cpp.
#include <optional>
#include <string>
#include <vector>

#include "endpoints/27-cash-receipts/cash-receipt.h"
#include "endpoints/27-cash-receipts/header-post.h"
#include "frame/same_work.h"
#include "records/archivo-lotes.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "routines/postings/receipt-settlement.h"

namespace ips::cash_receipt {
namespace {
namespace nu = rec::numeracion;
namespace mv = rec::movimiento_diario;

constexpr int kLines = 300;
constexpr const char* kAppointmentAccount = "42954100001";
// A voucher whose five payment slots are all taken.
constexpr const char* kSlotsFull = "09";

// One posted line "LIN-nnn": eleven "|"-separated items into a fresh entry
// (items a short line does not carry are blank or zero).
Record posted_line(std::string_view text) {
  Record e = empty_entry();
  std::vector<std::string_view> items = split_pieces(text, 11);
  auto item = [&](size_t n) { return n <= items.size() ? items[n - 1] : std::string_view(); };
  e.put(entry::CUENTA, item(1));
  e.put(entry::COSTO, item(2));
  e.set(entry::NIT, text_to_unsigned_whole(fit(item(3), 10)));
  e.put(entry::LETRA, item(4));
  e.set(entry::NRO_DOC, text_to_unsigned_whole(item(5)));
  e.set(entry::VALOR, kept_in(text_to_number(fit(item(6), 15)), 14, 2));
  e.set(entry::BASE, kept_in(text_to_number(fit(item(7), 15)), 14, 2));
  e.put(entry::DETALLE, item(8));
  e.put(entry::LETRA_DOC, item(4));  // the ninth item gives way to the line letter
  e.put(entry::FLUJO, item(11));
  return e;
}

class Posting {
 public:
  explicit Posting(Receipt& r) : r_(r), req_(r.req) {}

  void run() {
    // One posting of a receipt at a time: a second one waits for the first
    // and then finds its lines on file, as a receipt sent again does.
    SameWork turn(journal_, std::string(req_.item("lot")) + std::string(req_.item("voucher-number")));
    std::vector<Record> lines;
    for (int n = 1; n <= kLines; ++n) {
      std::optional<std::string> text = req_.field_if("LIN-" + digits(n, 3), 1000);
      if (!text) break;
      lines.push_back(posted_line(*text));
    }
    check_header_room(lines);
    for (size_t i = 0; i < lines.size(); ++i) post(lines[i], static_cast<int>(i + 1));
    if (journal_.is_open()) journal_.close();
    send(req_, "\"PROCESO TERMINADO\"");
    req_.end_list();
  }

 private:
  Record journal_record(const Record& e, int position) const {
    Record j(rec::MOVIMIENTO_DIARIO);
    j.initialize();
    j.put(mv::CUENTA, e.get(entry::CUENTA));
    j.put(mv::NIT, e.get(entry::NIT));
    j.put(mv::DOCUMENTO, e.get(entry::DOCUMENTO));
    j.put(mv::FECHA, req_.item("voucher-date"));
    j.put(mv::LOTE, req_.item("lot"));
    j.put(mv::NRO_COMP, req_.item("voucher-number"));
    j.put(mv::SECUENCIA, digits(position, 3));
    j.put(mv::COSTO, e.get(entry::COSTO));
    j.set(mv::VALOR, e.num(entry::VALOR));
    j.set(mv::BASE, e.num(entry::BASE));
    const std::string main = e.str(entry::CUENTA).substr(0, 4);
    if (main > "2000" && main < r_.accounts.liability_bound && e.num(entry::VALOR).negative())
      j.put(mv::FECHA_ULT, e.get(entry::VENCE));
    j.put(mv::DETALLE, e.get(entry::DETALLE));
    j.put(mv::FLUJO, e.get(entry::FLUJO));
    j.put(mv::OPERADOR, req_.item("operator"));
    j.put(mv::FECHA_2201, req_.date().substr(2, 6));
    return j;
  }

  // The voucher prefix: the request's, or else the prefix of the request's lot.
  std::string voucher_prefix() {
    std::string prefix = r_.item("voucher-prefix");
    if (!is_blank(prefix)) return prefix;
    if (!lot_prefix_) {
      File lotes(req_, rec::ARCHIVO_LOTES, req_.company_name(rec::ARCHIVO_LOTES.default_name));
      lotes.open_input();
      lot_prefix_ = lotes.read_by_key(req_.item("lot")) ? lotes.rec.str(rec::lotes::CODIGO) : "  ";
      lotes.close();
    }
    return *lot_prefix_;
  }

  // Where a line goes: not posted at all, or posted and then recorded on
  // its voucher (a receivable line of the letters "C", "D" and "E") or in
  // its invoice's header (the other receivable lines).
  struct Route {
    bool posted = false, document_update = false, voucher_path = false;
  };
  Route route(const Record& e) const {
    Route r;
    const std::string account = e.str(entry::CUENTA), main = account.substr(0, 4);
    if (main == "    " || main == "0000") return r;
    if (main > "1120" && e.num(entry::VALOR).is_zero()) return r;
    r.posted = true;
    const receipts::SchemeAccounts& s = r_.accounts;
    r.document_update =
        (r_.invoice_control && (main == s.receivable_1 || main == s.receivable_2) && account.substr(4, 2) != s.subaccount) ||
        account == s.third_party;
    const char line_letter = e.get(entry::LETRA)[0];
    r.voucher_path = r.document_update && (line_letter == 'C' || line_letter == 'D' || line_letter == 'E');
    return r;
  }

  // The receipt's lines that its invoices' headers will record, those not
  // on file yet (a line sent before runs no follow-up again), take their
  // room before the first line is written.
  void check_header_room(const std::vector<Record>& lines) {
    receipts::HeaderRoom room(r_.company_nit);
    File journal(req_, rec::MOVIMIENTO_DIARIO, r_.journal_name());
    for (size_t i = 0; i < lines.size(); ++i) {
      const Route r = route(lines[i]);
      if (!r.posted || !r.document_update || r.voucher_path) continue;
      const Record j = journal_record(lines[i], static_cast<int>(i + 1));
      if (!journal.is_open()) journal.open_input();
      journal.rec = j;
      if (!journal.read()) room.take(j);
    }
    if (journal.is_open()) journal.close();
    room.refuse_when_full(req_, r_.headers_name());
  }

  void post(const Record& e, int position) {
    const Route to = route(e);
    if (!to.posted) return;
    const std::string account = e.str(entry::CUENTA);
    Record j = journal_record(e, position);
    const char line_letter = e.get(entry::LETRA)[0];

    // The voucher the line pays, held from before its journal entry.
    std::optional<routines::PaidVoucher> paid;
    if (to.voucher_path) {
      const std::string key = voucher_prefix() + as_digit(line_letter) + e.str(entry::NRO_DOC);
      paid.emplace(req_, r_.vouchers_name(key, r_.item("document")[0]));
      paid->read(key);
    }
    const bool wrote = routines::write_receipt_line(
        journal_, j,
        [&] {
          if (paid && paid->found() && paid->choice(j.get(mv::COMPROBANTE)).full()) req_.fail_kq1(kSlotsFull);
        },
        true);
    if (!wrote) {
      if (paid) paid->release();
      return;  // sent before: the stored line stays and its follow-ups ran then
    }
    // The journal stays open over lines that change nothing else, so that
    // they go into one commit; before a step that changes another file it is
    // closed, which commits its lines first, as when every line was closed
    // on its own.
    if (paid || to.document_update || account == kAppointmentAccount || j.num(mv::VALOR).negative()) journal_.close();
    if (paid) {
      paid->settle(j);
    } else if (to.document_update) {
      update_invoice_header(j);
    }
    if (account == kAppointmentAccount) mark_appointment(j);
    if (j.num(mv::VALOR).negative()) lower_copay(j);
  }

  void update_invoice_header(Record& j) {
    receipts::post_to_invoice_header(req_, r_.server_prefix(), r_.directory_parameter(), j);
  }

  void mark_appointment(const Record& j) {
    File citas(req_, rec::ARCHIVO_CITAS, r_.appointment_name());
    citas.open_io();
    if (citas.read_by_key(req_.item("appointment"))) {
      citas.rec.put(rec::citas::RECIBO, j.str(mv::COMPROBANTE).substr(0, 8));
      citas.rewrite_must();
    }
    citas.close();
  }

  // The invoice's co-payment lowered by the credit; nothing left clears it
  // and its percentage.
  void lower_copay(const Record& j) {
    File numeracion(req_, rec::ARCHIVO_NUMERACION, r_.headers_name());
    numeracion.open_io();
    if (numeracion.read_by_key(j.get(mv::DOCUMENTO))) {
      Record& h = numeracion.rec;
      const Decimal left = whole9(copay_of(h) + j.num(mv::VALOR));
      if (left > Decimal()) {
        h.set(nu::COPAGO_NUM, left);
      } else {
        h.set(nu::PORCENTCOP_NUM, Decimal());
        h.set(nu::COPAGO_NUM, Decimal());
      }
      numeracion.rewrite_must();
    }
    numeracion.close();
  }

  Receipt& r_;
  Request& req_;
  File journal_{req_, rec::MOVIMIENTO_DIARIO, r_.journal_name()};
  std::optional<std::string> lot_prefix_;
};

}  // namespace

void post_receipt(Receipt& r) { Posting(r).run(); }

}  // namespace ips::cash_receipt
