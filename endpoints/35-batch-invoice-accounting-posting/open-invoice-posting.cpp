// open-invoice-posting: once the accounting month of the control record has
// ended (its control date earlier than the request's reference date), posts
// the open invoices of the seven months up to it through the posting
// routine of the second account scheme, and answers the "FACTABIERTAS"
// list, one line per posted invoice.
//
// The walk goes along the header date from the first day of the month six
// months before the control month to the end of the file.  An invoice is
// open when its prefix letter is one of O to Z, its header date is not after
// the control date, and its discharge is neither before the walk (a
// discharge on or before 20010101 counts as none), nor in the control month,
// nor in the header date's own month.  The first failure of the routine
// answers its return code and message alone; invoices posted before it stay
// (each is committed once posted), and the refused one is taken back whole,
// its earlier posting and its header as they were.
//
// "datosh" (its first 100 characters): session key, company directory, path
// piece, reference date, a pass-on item.  The routine checks the operator of
// the request's session.  A missing web configuration is created (its user
// item ".") and answered as missing.
#include "endpoints/35-batch-invoice-accounting-posting/batch-posting.h"
#include "frame/endpoint.h"
#include "frame/list.h"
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
namespace r = rec::regcont;

constexpr std::string_view kOpenPrefixes = "PTOQRSUVWXYZ";

// The values of an item line besides the routine's outputs.
struct ItemLine {
  std::string estado = "  ";
  std::string fechaini = "00000000";
  std::string llavenum = " 000000";
  std::string fechaing = "00000000";
  std::string fechaalfa = std::string(16, ' ') + "0000";
  std::string fechafin = "00000000";
};

JsonElement item_line(const ItemLine& v, const routines::PostingBlock& b) {
  JsonElement e;
  e.pair("ESTADO", v.estado, 2)
      .pair("FECHAINI", v.fechaini, 8, {.after_colon = 2})
      .pair("LLAVENUM", v.llavenum, 7, {.after_colon = 2})
      .pair("FECHAING", v.fechaing, 8, {.after_colon = 1})
      .pair("FECHAALFA", v.fechaalfa, 20)
      .pair("FACT2", std::string_view(b.missing_invoice, 7), 7, {.after_colon = 4})
      .pair("LLAVE2", std::string_view(b.missing_voucher, 9), 9, {.after_colon = 3})
      .pair("CTACONTAB2", std::string_view(b.missing_account, 11), 11)
      .pair("CUPS2", std::string_view(b.missing_item, 18), 18, {.after_colon = 4})
      .pair("EST", unsigned_image(std::string_view(b.posting_code, 2)), 2, {.after_colon = 6})
      .pair("MSJ", std::string_view(b.posting_message, 35), 35, {.after_colon = 6})
      .pair("CONTAB_TAB", std::string_view(b.last_account, 11), 11)
      .pair("ESTADO_CONTAB", std::string_view(b.lock_digit, 1), 35)
      .pair("FECHAFIN", v.fechafin, 8, {.after_colon = 5});
  return e;
}

// The routine's outputs of a line that no call filled.
routines::PostingBlock initial_outputs() {
  routines::PostingBlock b;
  move_text(b.posting_code, 2, "00");
  return b;
}

void open_invoice_posting(Request& req) {
  const invoice_posting::Names names = invoice_posting::endpoint_names(req, req.item("path-piece"));
  const Record control = batch_posting::read_control(req, names.control);

  const int year = static_cast<int>(control.whole(r::ANO_CONTROL));
  const int month = static_cast<int>(control.whole(r::MES_CONTROL));
  const std::string control_date = digits(year, 4) + digits(month, 2) + digits(control.whole(r::DIA_CONTROL), 2);
  const std::string walk_start =
      month > 6 ? digits(year, 4) + digits(month - 6, 2) + "01" : digits(year - 1, 4) + digits(month + 6, 2) + "01";

  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  ItemLine line;
  line.fechafin = control_date;
  line.fechaalfa = std::string(control.get(at(0, 20)));
  if (!(control_date < req.item("reference-date")))
    req.fail("KQ-2", "Este mes aun no ha terminado!", req.identifier());
  line.fechaini = walk_start;

  JsonList list(req, "FACTABIERTAS");
  numeracion.rec.initialize();
  numeracion.rec.put(n::FECHA_ING, walk_start);
  if (!numeracion.start(7, Relation::GreaterEqual)) {
    line.estado = "8 ";
    list.close_line(item_line(line, initial_outputs()).text(' '));
    numeracion.close();
    req.end_list();
    return;
  }
  line.estado = "00";
  while (numeracion.next()) {
    const Record& h = numeracion.rec;
    line.llavenum = h.str(n::LLAVE_NUM);
    line.fechaing = h.str(n::FECHA_ING);
    if (kOpenPrefixes.find(h.get(n::PREFIJO)[0]) == std::string_view::npos) continue;
    if (h.get(n::FECHA_ING) > control_date) continue;
    const std::string_view discharge = h.get(n::FECHA_RET);
    if (discharge > "20010101" && discharge < walk_start) continue;
    if (h.whole(n::ANO_RET) == year && h.whole(n::MES_RET) == month) continue;
    if (h.whole(n::ANO_RET) == h.whole(n::ANO_ING) && h.whole(n::MES_RET) == h.whole(n::MES_ING)) continue;
    routines::PostingBlock b = batch_posting::posting_block(req, names, h.get(n::LLAVE_NUM));
    routines::BILL_POSTING_ENTRY_LIST(req, b);
    if (b.failed()) req.fail("KQ-2", b.return_code(), b.message_text());
    req.commit_writes();
    list.add_line(item_line(line, b).text(','));
  }
  list.close_line(item_line(ItemLine{}, initial_outputs()).text(' '));
  numeracion.close();
  req.end_list();
}

}  // namespace

const Endpoint kOpenInvoicePosting{
    "open-invoice-posting",
    {kSessionKey, kCompanyDir, kPathPiece, {"reference-date", 8}, {"pass-on", 4}},
    frames::current({.buffer = 100,
                     .session_equal = true,
                     .create = ConfigCreate::WriteOnUpdate,
                     .create_sets_dot = true,
                     .missing = missing::kq2(),
                     .company_record = true,
                     .company_required = true}),
    open_invoice_posting,
    {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_USUARIOS, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_TABLAS,
     &rec::ARCHIVO_CUPS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_ESPECIALIDAD,
     &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_MAESTROS, &rec::ARCHIVO_TARIFAS, &rec::MOVIMIENTO_DIARIO,
     &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Posts the open invoices of the control month's seven months at month end"};

}  // namespace ips

IPS_MODULE(ips::kOpenInvoicePosting)
