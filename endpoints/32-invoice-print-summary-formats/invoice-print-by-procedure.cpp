// invoice-print-by-procedure: the print data of one invoice by procedure,
// one line per non-empty service line (one per surgery voucher, its lines
// summed) with the procedure's or article's description and codes, the
// quantity, the value and the unit value.
#include "endpoints/shared/print-road.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
using namespace ips::print_road;
namespace ma = rec::maesart;

// Prints one invoice as a JSON list with a line per valued item, showing total and unit value.
// Each voucher passes through voucher(), which either reduces a surgery to one summed item or
// walks its item lines, and line_step() builds and sends the text. Lines are built in a fresh
// local object, so nothing carries over from one to the next. Files are opened, the header is
// checked and the list is opened and closed directly in work(), and that order matters.
constexpr const char* kIdentifier = "invoice-print-by-procedure";

struct ProcedureLine {
  std::string key, description, code;
  Decimal quantity{0, 2}, value{0, 2}, unit{0, 2};
};

std::string object(const ProcedureLine& x, char separator) {
  JsonElement e;
  e.pair("LLAVE", x.key, 17)
      .pair("DESCRIPCION", x.description, 30)
      .pair("CUP", x.code, 20)
      .pair("CANTIDAD", edited(Picture::Amount, x.quantity), 15)
      .pair("VALOR", edited(Picture::GroupedAmount, x.value), 18)
      .pair("VALOR_UNIT", edited(Picture::GroupedAmount, x.unit), 18);
  // The caller chooses the ending: a comma between items, a blank for the last, empty object
  // before the closing bracket.
  return e.text(separator);
}

// The value over the quantity in hundredths, truncated, kept in 14 digits;
// zero for a zero quantity (the older print divided by it).
Decimal unit_value(const Decimal& value, const Decimal& quantity) {
  if (quantity.is_zero()) return Decimal(0, 2);
  // For example, 10000 over 3 gives 3333.33, so unit value times quantity can fall slightly short
  // of the printed value.
  return print_road::amount_field(Decimal::divide(value, quantity, 2));
}

struct ByProcedure : print_road::Lookups {
  explicit ByProcedure(Request& r) : Lookups(r), req(r), invoice(r, r.item("invoice-key")) {}

  Request& req;
  print_road::Invoice invoice;
};

void line_step(ByProcedure& p, const Record& v, int k) {
  ProcedureLine x;
  const std::string code = v.str(fs::ART(k));
  x.key = code;
  // Class 0 items are looked up among the articles, all others in the procedure catalogue.
  if (v.whole(fs::CL) == 0) {
    // These defaults hold when the article is not on file: the line is still printed, with this
    // text, twenty blanks as code and the stored code as key.
    std::string description = "ARTICULO NO EXISTE!";
    x.code = std::string(20, ' ');
    if (p.articulos.read_by_key("0" + code)) {
      const Record& a = p.articulos.rec;
      description = a.str(ma::ART_DESCRIPCION);
      x.code = a.str(ma::ART_CODIGO_CUM) + " ";
      // An article whose reference begins with ATC is listed under that reference and no longer
      // under the stored code.
      if (a.get(ma::ART_REFERENCIA).substr(0, 3) == "ATC") x.key = a.str(ma::ART_REFERENCIA) + "  ";
    }
    x.description = description.substr(0, 30);
  } else {
    const std::string procedure = code.substr(0, 12);
    // A procedure missing from the catalogue prints its own 12-character code as description, so
    // the line can still be recognised.
    x.description = p.cups.read_by_key(procedure) ? p.cups.rec.str(rec::cups::DESCRIP).substr(0, 30) : procedure;
    x.code.clear();
  }
  x.value = v.num(fs::VLR(k));
  // The zero test comes after the lookups but before the send, so an empty item leaves no trace in
  // the output.
  if (x.value.is_zero()) return;
  x.quantity = v.num(fs::CANT(k));
  x.unit = unit_value(x.value, x.quantity);
  print_road::send_line(p.req, object(x, ','));
}

void voucher(ByProcedure& p, Record& stored) {
  // Class 1 is a surgery whose lines are parts of one operation. They are summed first and the
  // total is read from item 1; going through the loop would print the parts separately.
  if (stored.whole(fs::CL) == 1) return line_step(p, print_road::surgery_summed(stored), 1);
  for (int k = 1; k <= fs::kItemLines; ++k) line_step(p, stored, k);
}

void work(Request& req) {
  ByProcedure p(req);
  File* files[] = {&p.invoice.terceros, &p.pacientes, &p.invoice.numeracion, &p.articulos,
                   &p.cups,             &p.tablas,    &p.invoice.tarifas,    &p.grupos};
  for (File* f : files) f->open_input();
  // The header proves the invoice exists, vouchers or not.
  if (!p.invoice.numeracion.read_by_key(p.invoice.key)) req.fail_kq1("01");
  // The result is not tested: an agreement missing from the tariff file does not stop the print.
  p.invoice.tarifas.read_by_key(p.invoice.numeracion.rec.get(rec::numeracion::CONVENIO_NUM));
  print_road::send_line(req, "{\"FACTURAS\":[");
  // The header callback is empty because these lines carry no payer data.
  p.invoice.scan(print_road::kInvoiceOnly, "", [] {}, [&](Record& v) { voucher(p, v); });
  // The empty object takes the place after the last comma, which keeps the list valid JSON even
  // when no item was printed.
  print_road::send_line(req, object(ProcedureLine{}, ' '));
  print_road::send_line(req, "]}");
  for (File* f : files) f->close();
  req.end_list();
}

const Endpoint kInvoicePrintByProcedure{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}},
    print_road::kPrintFrame, work,
                             {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_NUMERACION,
                              &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TARIFAS,
                              &rec::ARCHIVO_GR_SER, &rec::FACTURA_SERVICIOS},
                             {answers::kList},
    "Answers the print data of one invoice by procedure"};

}  // namespace

IPS_MODULE(kInvoicePrintByProcedure)
