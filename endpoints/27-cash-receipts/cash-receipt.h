// What the cash-receipt screen's modes share (cash-receipt-posting.cpp,
// the queries and the answer; cash-receipt-lines.cpp, the posting): the
// line table's entry, the request's common values and the answer line.
#pragma once

#include <string>
#include <string_view>

#include "endpoints/27-cash-receipts/receipt-accounts.h"
#include "frame/endpoint.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-citas.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace ips::cash_receipt {

// ---- one journal line of the receipt (an entry of the line table) ----

namespace entry {
inline constexpr Field CUENTA = text(0, 11);
inline constexpr Field COSTO = text(11, 4);
inline constexpr Field NIT = unsigned_digits(15, 10);
inline constexpr Field LETRA = text(25, 1);        // the line letter / the preview's document letter
inline constexpr Field LETRA_DOC = text(26, 1);    // the document letter (the class digit on a voucher)
inline constexpr Field NRO_DOC = unsigned_digits(27, 6);
inline constexpr Field VALOR = signed_digits(33, 14, 2);
inline constexpr Field BASE = signed_digits(47, 14, 2);
inline constexpr Field DETALLE = text(61, 50);
inline constexpr Field VENCE = unsigned_digits(111, 6);
inline constexpr Field FLUJO = text(117, 11);
inline constexpr Field DOCUMENTO = text(26, 7);    // letter and number: the journal's document
inline constexpr Field DOCUM = text(26, 6);        // answered as "DOCUM"
}  // namespace entry
inline const Layout kEntry{"LINEA-RECIBO", Organization::Indexed, 128, {},
                           {entry::CUENTA, entry::COSTO, entry::NIT, entry::LETRA, entry::LETRA_DOC, entry::NRO_DOC,
                            entry::VALOR, entry::BASE, entry::DETALLE, entry::VENCE, entry::FLUJO},
                           "", {entry::DOCUMENTO, entry::DOCUM}};

inline Record empty_entry() {
  Record e(kEntry);
  e.initialize();
  return e;
}

// ---- answers ----

// The list-line step: NUL to blank, "\" to "/", KQ-LETTER and the squeeze.
inline void send(Request& req, std::string_view text) {
  req.line(routines::convert_answer_line(fit(text, 1024), routines::line_form::kSqueezed));
}

// ---- the request's common values ----

struct Receipt {
  Request& req;
  receipts::SchemeAccounts accounts;
  receipts::ClientSettings clients = receipts::ClientSettings::from_settings();
  Decimal company_nit;
  bool invoice_control;

  explicit Receipt(Request& r)
      : req(r),
        accounts(receipts::scheme_accounts(r.company().get(rec::usuarios::TIPO_EMPRESA)[0])),
        company_nit(r.company().num(rec::usuarios::NIT)),
        invoice_control(r.company().get(rec::usuarios::CONTROL_FACTURA) == "S") {}

  std::string item(const char* name) const { return std::string(req.item(name)); }
  char mode() const { return req.item("mode")[0]; }
  NameField journal_name() const {
    NameField n = req.company_name("");
    n.append_path_item(req.item("journal-folder"));
    n.append("KQ-ARCHMOV.DAT");
    return n;
  }
  NameField appointment_name() const { return req.data_name(rec::ARCHIVO_CITAS.default_name); }
  NameField headers_name() const { return req.company_name(rec::ARCHIVO_NUMERACION.default_name); }
  NameField masters_name() const { return req.company_name(rec::ARCHIVO_MAESTROS.default_name); }
  // The voucher file of a class: "KQ-FACEX-" for the document letter "D".
  NameField vouchers_name(std::string_view key, char letter) const {
    return voucher_file_name(req, key, letter == 'D' ? 'B' : 'A');
  }
  std::string server_prefix() const { return req.server_name(30).field(); }
  std::string directory_parameter() const { return fit("\\" + std::string(req.company_dir()), 35); }
};

// A whole number of nine digits from an amount (fraction dropped toward zero).
inline Decimal whole9(const Decimal& v) { return kept_in(Decimal::whole(v.to_int()), 9, 0); }

// The co-payment of a header as a number and as its nine digits.
inline Decimal copay_of(const Record& h) { return read_unsigned(h.get(rec::numeracion::COPAGO_NUM).data(), 9, 0); }

// Mode "7": the journal lines the screen sends, each posted with its
// follow-up steps.
void post_receipt(Receipt& r);

}  // namespace ips::cash_receipt
