// invoice-posting-batch: posts a range of invoices to the journal, one call
// of the outpatient posting routine per invoice in state "1" whose discharge
// year is not below the control year, and answers the "FACTA" list, one line
// per posted invoice with what the routine reported.  The first failure of
// the routine answers its return area and message alone; the invoices posted
// before it stay posted (each is committed once posted), and the refused
// one is taken back whole, its earlier posting and its header as they were.
//
// "datosh": session key, company directory, path piece (the folder of the
// journal and its control record below the company directory), first and
// last invoice key, operator code.  The routine checks the operator of the
// request's session, never the code the request names.  A missing web
// configuration is created (its user item ".") and answered as missing.
// The files' error answers carry the file's tag as detail.
#include "endpoints/35-batch-invoice-accounting-posting/batch-posting.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-restriccion.h"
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

// The posting line: invoice key and state, then the routine's outputs.
JsonElement posting_line(std::string_view key, std::string_view state, const routines::PostingBlock& b) {
  JsonElement e;
  e.pair("LLAVENUM", key, 7)
      .pair("ESTADONUM", state, 1, {.after_colon = 1})
      .pair("FACT2", std::string_view(b.missing_invoice, 7), 7, {.after_colon = 4})
      .pair("LLAVE2", std::string_view(b.missing_voucher, 9), 9, {.after_colon = 3})
      .pair("CTACONTAB2", std::string_view(b.missing_account, 11), 11, {.after_colon = 1})
      .pair("CUPS2", std::string_view(b.missing_item, 18), 18, {.after_colon = 4})
      .pair("EST", unsigned_image(std::string_view(b.posting_code, 2)), 2, {.after_colon = 6})
      .pair("MSJ", std::string_view(b.posting_message, 35), 35, {.after_colon = 6})
      // The routine linked here reports no second text and no sequence.
      .pair("MSJ_DOS", "", 25, {.after_colon = 2})
      .pair("SECU", "", 11, {.after_colon = 5});
  return e;
}

void invoice_posting_batch(Request& req) {
  const invoice_posting::Names names = invoice_posting::endpoint_names(req, req.item("path-piece"));
  const Record control = batch_posting::read_control(req, names.control, "FDREGC");
  const long long control_year = control.whole(rec::regcont::ANO_CONTROL);

  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.error_detail = "FDNUMER";
  numeracion.open_input();
  numeracion.rec.put(n::LLAVE_NUM, req.item("first-invoice"));
  if (!numeracion.start(0, Relation::GreaterEqual)) req.fail_kq1("08");

  JsonList list(req, "FACTA");
  const std::string_view last = req.item("last-invoice");
  while (numeracion.next()) {
    const Record& h = numeracion.rec;
    if (h.get(n::LLAVE_NUM) > last) break;
    if (h.get(n::ESTADO_NUM) != "1") continue;
    if (h.whole(n::ANO_RET) < control_year) continue;
    routines::PostingBlock b = batch_posting::posting_block(req, names, h.get(n::LLAVE_NUM));
    move_text(b.posting_code, 2, "00");
    routines::OUTPATIENT_BILL_POSTING(req, b);
    if (b.failed()) req.fail("KQ-2", fit(b.return_code(), 80), b.message_text());
    req.commit_writes();
    list.add_line(posting_line(h.get(n::LLAVE_NUM), h.get(n::ESTADO_NUM), b).text(','));
  }
  routines::PostingBlock closing;
  move_text(closing.posting_code, 2, "00");
  list.close_line(posting_line(" 000000", " ", closing).text(' '));
  numeracion.close();
  req.end_list();
}

}  // namespace

const Endpoint kInvoicePostingBatch{
    "invoice-posting-batch",
    {kSessionKey, kCompanyDir, kPathPiece, {"first-invoice", 7}, {"last-invoice", 7}, {"operator", 4}},
    frames::current({.session_equal = true,
                     .create = ConfigCreate::WriteOnUpdate,
                     .create_sets_dot = true,
                     .missing = missing::kq2(),
                     .company_record = true,
                     .frame_detail = "USUNET",
                     .company_detail = "FDUSU",
                     .session_detail = "SESION",
                     .company_required = true}),
    invoice_posting_batch,
    {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_USUARIOS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_MAESTROS,
     &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_GR_SER,
     &rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_TARIFAS, &rec::MOVIMIENTO_DIARIO,
     &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_RESTRICCION},
    {answers::kList},
    "Posts a range of outpatient invoices to the general-ledger journal"};

}  // namespace ips

IPS_MODULE(ips::kInvoicePostingBatch)
