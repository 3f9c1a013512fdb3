/*
 * Fills remittance records, numbers them, ties their invoices to the numeracion headers and lists
 * the invoices still free for one. The link is kept on both sides: the remittance holds a table of
 * invoice keys, and each header holds the remittance's number in ENVIO_NUM. A save therefore needs
 * the table and the number in the record before attach walks it. Callers open the files, and
 * attach and invoice_list move the record area of the header file they are given.
 */
#include "endpoints/29-remittances/remittance.h"

#include <optional>

#include "frame/json.h"
#include "vouchers/numbering.h"
#include "frame/setting_lists.h"
#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"

namespace ips::remittance {

namespace e = rec::envios;
namespace n = rec::numeracion;

namespace {
Decimal company_nit(Request& req) { return req.company().num(rec::usuarios::NIT); }
}  // namespace

bool rips_client(Request& req) {
  return listed_number(Request::setting("remittance-rips-clients", ""), company_nit(req));
}

bool keeping_payer(const Decimal& payer) {
  return listed_number(Request::setting("remittance-keeping-payer", ""), payer);
}

bool list_skip_client(Request& req) {
  return listed_number(Request::setting("remittance-list-skip-client", ""), company_nit(req));
}

bool in_use(const Record& remittance, size_t i) { return !remittance.num(e::numero(i)).is_zero(); }

void put_request_fields(Request& req, Record& r, const std::vector<std::string>& keys, bool counts) {
  r.set(e::NIT, req.item("nit"));
  r.put(e::PER_ENV, req.item("per-env"));
  r.put(e::FECHA_ENV, req.item("fecha-env"));
  r.put(e::OBSERV, req.item("observ"));
  r.put(e::OPER, req.item("oper"));
  r.put(e::FECHA_CRE, req.item("fecha-cre"));
  r.put(e::OPER_MOD, req.item("oper-mod"));
  r.put(e::FECHA_MOD, req.item("fecha-mod"));
  if (counts) {
    r.set(e::CANT_CARP, req.item("cant-carp"));
    r.set(e::CANT_FOLIO, req.item("cant-folio"));
  }
  r.put(e::MINI, req.item("mini"));
  r.put(e::SOAT, req.item("soat"));
  put_table(r, keys);
}

void put_table(Record& remittance, const std::vector<std::string>& keys) {
  // Runs over the whole table, not just the keys, so entries left from a stored record are
  // overwritten: with 3 keys, entry 4 onwards becomes empty. Keys beyond kFacturas are dropped.
  for (size_t i = 1; i <= e::kFacturas; ++i)
    remittance.put(e::factura(i), i <= keys.size() ? std::string_view(keys[i - 1]) : kEmptyEntry);
}

long long write_under_free_number(File& remittances, long long first) {
  // The number goes into the record before each try, so after success the record area holds the
  // number written.
  std::optional<long long> number = take_next_free(first, 6, [&](long long nro) {
    remittances.rec.set(e::NRO, nro);
    return remittances.write();
  });
  if (!number) remittances.check(files::status::kDuplicate);
  return *number;
}

void refuse_held(Request& req, File& headers) {
  // Copied out first, because the message is built after the file is closed.
  const std::string held(headers.rec.get(n::ENVIO_NUM));
  headers.close();
  req.fail("KQ-2", "FACTURA EN EL ENVIO " + held, "remittance-editor");
}

void attach(Request& req, File& headers, const Record& remittance, std::string_view date, bool list_mark,
            HeldInvoice rule) {
  const bool client = rips_client(req);
  const Decimal nro = remittance.num(e::NRO);
  for (size_t i = 1; i <= e::kFacturas; ++i) {
    if (!in_use(remittance, i)) continue;
    if (!headers.read_by_key(remittance.get(e::factura(i)))) continue;
    Record& h = headers.rec;
    const Decimal held = h.num(n::ENVIO_NUM);
    // This remittance's own number on a header is the attach of an earlier
    // line of the same invoice.
    if (rule == HeldInvoice::Refused && !held.is_zero() && held != nro) refuse_held(req, headers);
    // With nro 120: held 0 moves, held 120 does not, held 95 moves unless the payer is the keeping
    // one.
    const bool moves = held.is_zero() || (held != nro && !keeping_payer(h.num(n::NIT_NUM)));
    if (!moves && !client) continue;
    if (client) {
      h.put(n::SEGRIPS_NUM, "S");
      if (list_mark) h.put(n::LISTARIPS, "S");
    }
    // A header already in this remittance keeps its earlier send date.
    if (moves) {
      h.set(n::ENVIO_NUM, nro);
      h.put(n::FECHAENV_NUM, date);
    }
    headers.rewrite_must();
  }
}

std::string edited_value(const Decimal& v) {
  // Reduced before the zero test, so a value that vanishes at two decimals is blank too. -1234.5
  // gives "-", eight blanks and "1234.50".
  const Decimal kept = kept_in(v, 14, 2);
  if (kept.is_zero()) return std::string(16, ' ');
  return (kept.negative() ? "-" : " ") + edited_amount(kept, 12);
}

namespace {

// The net balance of a header: its first four values and ten payments, less
// the co-payment; zero in its last 14 digits counts as zero.
bool balance_is_zero(const Record& h) {
  Decimal sum = Decimal::whole(0);
  for (int j = 1; j <= 4; ++j) sum = sum + h.num(n::VLR_FACT(j));
  // Payments are added, so they lower the balance only when stored negative: 100000 with -80000
  // and a co-payment of 20000 gives zero.
  for (int j = 1; j <= 10; ++j) sum = sum + h.num(n::VLR_ABON(j));
  sum = sum - h.num(n::COPAGOS_NUM);
  return kept_in(sum, 14, 2).is_zero();
}

std::string list_line(const InvoiceList& list, std::string_view prefix, std::string_view number,
                      std::string_view elect, char separator) {
  JsonElement el(Values::NulAsBlank);
  el.pair("ESTADO", "", 2)
      .pair("PREFIJO", prefix, 1, {.after_colon = 4})
      .pair("NUMERO", number, 6, {.after_colon = 5});
  if (list.electronic) el.pair("ELECT", elect, 2);
  return el.text(separator);
}

bool listed(const InvoiceList& list, const Record& h) {
  if (list.cost_centre != "****" && list.cost_centre != h.get(n::COSTO_NUM)) return false;
  if (h.num(n::NIT_NUM) != list.payer) return false;
  if (list.service != "**" && list.service != h.get(n::SERVIC_NUM)) return false;
  if (h.get(n::ESTADO_NUM) != "1") return false;
  // Leaves out a header whose FACTCAPIT_NUM is its own key; one naming another invoice passes.
  if (h.get(n::FACTCAPIT_NUM) == h.get(n::LLAVE_NUM)) return false;
  const Decimal held = h.num(n::ENVIO_NUM);
  if (!held.is_zero() && held != list.remittance) return false;
  if (list.balance_test && balance_is_zero(h)) return false;
  return true;
}

}  // namespace

void invoice_list(Request& req, File& headers, const InvoiceList& list) {
  headers.rec.put(n::FECHA_RET, list.start);
  if (!headers.start(8, Relation::GreaterEqual)) req.fail_kq1("08", list.none_detail);
  // Tested after the positioning, so this client too gets "08" when no header lies at or after the
  // start date.
  if (list_skip_client(req)) {
    req.line("\"PROCESO TERMINADO\"");
    return;
  }
  size_t count = 0;
  while (count < kMaxListed && headers.next()) {
    const Record& h = headers.rec;
    // Headers come in date order, so the first one outside the month ends the scan. A start date
    // before the month can end it at once.
    if (h.num(n::ANO_RET) != list.year || h.num(n::MES_RET) != list.month) break;
    if (!listed(list, h)) continue;
    // Held back until an invoice qualifies, so an empty result can still be answered as "08".
    if (count == 0) req.line("{\"FACT\":[");
    const std::string_view elect = is_unwritten(h.get(n::CUFE_NUM)) ? "NO" : "SI";
    req.line(list_line(list, h.get(n::PREFIJO), h.get(n::NUMERO), elect, ','));
    ++count;
  }
  if (count == 0) req.fail_kq1("08", list.none_detail);
  // Every invoice line ends in a comma; this blank entry, ending in a space, closes the array
  // validly. Readers get one entry more than the invoices listed.
  req.line(list_line(list, " ", "000000", "  ", ' '));
  req.line("]}");
}

}  // namespace ips::remittance
