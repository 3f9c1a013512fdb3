// invoice-posting-contab: posts a range of invoices of one third party (or,
// with the selector 99, of every third party) to the journal through the
// posting routine of the second account scheme, and answers the "CONTAB"
// list, one line per posted invoice.  An invoice qualifies when its header
// date is not after the range end date and it was not discharged before the
// range start date; its state plays no part.  The first failure of the
// routine answers its return code and message alone; the invoices posted
// before it stay posted.
//
// "datosh": session key, company directory, path piece, first and last
// invoice key (a first key without prefix letter starts at prefix "P", or
// "Q" for the company posting-company-c4), range start and end date,
// third-party selector, a pass-on item.  The routine checks the operator of
// the request's session.  A missing web configuration is created (its user
// item ".") and answered as missing.
//
// The run commits invoice by invoice: each invoice's lines with its header
// once the routine has posted it, the journal before the headers.  A
// refused invoice is taken back whole with the failure's answer, so that
// it keeps its earlier posting and its header as they were, and every
// invoice posted before it stays posted.
#include "endpoints/35-batch-invoice-accounting-posting/batch-posting.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/setting_lists.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"

namespace ips {
namespace {

namespace n = rec::numeracion;

// The posting line: the invoice's key and dates, then the routine's outputs,
// its last account and its period-lock digit both under "CONTAB_TAB".
JsonElement posting_line(std::string_view key, std::string_view admission, std::string_view discharge,
                         const routines::PostingBlock& b) {
  JsonElement e;
  e.pair("ESTADO", "", 2)
      .pair("LLAVENUM", key, 7, {.after_colon = 2})
      .pair("FECHAING", admission, 8, {.after_colon = 1})
      .pair("FECHARET", discharge, 8, {.after_colon = 1})
      .pair("FACT2", std::string_view(b.missing_invoice, 7), 7, {.after_colon = 4})
      .pair("LLAVE2", std::string_view(b.missing_voucher, 9), 9, {.after_colon = 3})
      .pair("CTACONTAB2", std::string_view(b.missing_account, 11), 12)
      .pair("CUPS2", std::string_view(b.missing_item, 18), 18, {.after_colon = 4})
      .pair("EST", unsigned_image(std::string_view(b.posting_code, 2)), 2, {.after_colon = 6})
      .pair("MSJ", std::string_view(b.posting_message, 35), 35, {.after_colon = 6})
      .pair("CONTAB_TAB", std::string_view(b.last_account, 11), 11)
      .pair("CONTAB_TAB", std::string(1, as_digit(b.lock_digit[0])), 1);
  return e;
}

void invoice_posting_contab(Request& req) {
  const invoice_posting::Names names = invoice_posting::endpoint_names(req, req.item("path-piece"));
  // The routine's journal, held open (not read) for the run when it opens.
  // Opened before the headers: a request commits its files in the order it
  // first opened them, so the journal lines are committed before the
  // headers that record them, never after.
  File journal(req, rec::MOVIMIENTO_DIARIO, names.journal);
  const bool journal_held = journal.try_open(files::OpenMode::Input).ok() && journal.is_open();

  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();

  std::string first(req.item("first-invoice"));
  if (first[0] == ' ')
    first[0] = listed_number(Request::setting("posting-company-c4", ""), req.company().num(rec::usuarios::NIT))
                   ? 'Q'
                   : 'P';
  numeracion.rec.put(n::LLAVE_NUM, first);
  if (!numeracion.start(0, Relation::GreaterEqual)) req.fail("KQ-2", "08", req.identifier());

  JsonList list(req, "CONTAB");
  const std::string_view last = req.item("last-invoice");
  const std::string_view range_start = req.item("range-start"), range_end = req.item("range-end");
  const Decimal selector = text_to_number(req.item("third-party"));
  while (numeracion.next()) {
    const Record& h = numeracion.rec;
    if (h.get(n::LLAVE_NUM) > last) break;
    if (selector != Decimal::whole(99) && h.num(n::NIT_NUM) != selector) continue;
    if (h.get(n::FECHA_ING) > range_end) continue;
    if (h.whole(n::MES_RET) > 0 && h.get(n::FECHA_RET) < range_start) continue;
    routines::PostingBlock b = batch_posting::posting_block(req, names, h.get(n::LLAVE_NUM));
    move_text(b.posting_code, 2, "00");
    b.lock_digit[0] = '0';
    routines::BILL_POSTING_ENTRY_LIST(req, b);
    // The refused invoice's writes are taken back with the answer; those
    // before it were committed with their invoices.
    if (b.failed()) req.fail("KQ-2", b.return_code(), b.message_text());
    req.commit_writes();
    list.add_line(posting_line(h.get(n::LLAVE_NUM), h.get(n::FECHA_ING), h.get(n::FECHA_RET), b).text(','));
  }
  if (journal_held) journal.close();
  routines::PostingBlock closing;
  move_text(closing.posting_code, 2, "00");
  closing.lock_digit[0] = '0';
  list.close_line(posting_line(" 000000", "00000000", "00000000", closing).text(' '));
  numeracion.close();
  req.end_list();
}

}  // namespace

const Endpoint kInvoicePostingContab{"invoice-posting-contab",
                                     {kSessionKey,
                                      kCompanyDir,
                                      kPathPiece,
                                      {"first-invoice", 7},
                                      {"last-invoice", 7},
                                      {"range-start", 8},
                                      {"range-end", 8},
                                      {"third-party", 10, true},
                                      {"pass-on", 4}},
                                     frames::current({.session_equal = true,
                                                      .create = ConfigCreate::WriteOnUpdate,
                                                      .create_sets_dot = true,
                                                      .missing = missing::kq2(),
                                                      .company_record = true,
                                                      .company_required = true}),
                                     invoice_posting_contab,
                                     {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_USUARIOS, &rec::REGCONT,
                                      &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_CUPS,
                                      &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_ESPECIALIDAD,
                                      &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_MAESTROS, &rec::ARCHIVO_TARIFAS,
                                      &rec::MOVIMIENTO_DIARIO, &rec::FACTURA_SERVICIOS},
                                     {answers::kList},
                                     "Posts a range of one payer's or every payer's invoices to the general-ledger journal"};

}  // namespace ips

IPS_MODULE(ips::kInvoicePostingContab)
