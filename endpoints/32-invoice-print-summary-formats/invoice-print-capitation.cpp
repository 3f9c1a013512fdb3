// invoice-print-capitation: the print data of one capitation invoice, one
// object per drug voucher (its net drug value) and one per valued service
// line (described by the tariff table or the procedure catalogue), each
// with the payer's tax number and the invoice's contract text.
#include "endpoints/shared/print-road.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-lote-farm.h"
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

// Prints a capitation invoice as a JSON list in whole currency units. The header callback puts
// contract and payer into one shared line, and voucher() then overwrites the voucher's own values
// and sends the line through write_object(). Drug vouchers are reduced to one net value; other
// vouchers give an object per item with a value. Because the line is shared, value and quantity
// have to be reset at each voucher, while the header values must survive.
constexpr const char* kIdentifier = "invoice-print-capitation";
// No object carries a users count of its own: the front end takes eight zeros.
constexpr std::string_view kNoUsers = "00000000";

struct CapitationLine {
  std::string voucher, concept_text, date, nit, dv, copayment, copayment_type, contract;
  Decimal quantity{0, 2}, value{0, 0};
};

std::string object(const CapitationLine& x, char separator) {
  // In the closing object VALOR is left empty, while CANT still shows an edited zero.
  const bool blank = separator == ' ';
  JsonElement e;
  e.pair("LLAVE_COMP", x.voucher, 9, {.after_colon = 3})
      .pair("CONCEPTO", x.concept_text, 30, {.after_colon = 3})
      .pair("FECHA", x.date, 8, {.after_colon = 2})
      .pair("NIT", x.nit, 10)
      .pair("DV", x.dv, 1)
      .pair("VLR_UPC", "", 15, {.after_colon = 5})
      .pair("CANT", edited(Picture::Amount, x.quantity), 15)
      .pair("USUAR", kNoUsers, 8, {.after_colon = 3})
      .pair("COPAGO", x.copayment, 10)
      .pair("TIPO_COPAGO", x.copayment_type, 10, {.after_colon = 2})
      .pair("VALOR", blank ? "" : edited(Picture::Amount, x.value), 15)
      .pair("CONTRATO", x.contract, 20, {.after_colon = 1});
  return e.text(separator);
}

struct Capitation : print_road::Lookups {
  explicit Capitation(Request& r) : print_road::Lookups(r), req(r), invoice(r, r.item("invoice-key")) {}

  Request& req;
  print_road::Invoice invoice;
  CapitationLine line;
};

void write_object(Capitation& c) {
  // Objects without a value are dropped here, which covers a drug voucher whose discount cancels
  // its items.
  if (c.line.value.is_zero()) return;
  print_road::send_line(c.req, object(c.line, ','));
}

std::string description(Capitation& c, const std::string& tariff, char cls, const std::string& code) {
  // The tariff's own wording comes first and the general catalogue second. If both lack the code
  // the text is empty, but the object is still printed with its value.
  if (c.tablas.read_by_key(tariff + cls + code)) return c.tablas.rec.str(rec::tablas::DESCRIPTAB);
  if (c.cups.read_by_key(code)) return c.cups.rec.str(rec::cups::DESCRIP).substr(0, 30);
  return "";
}

void voucher(Capitation& c, const Record& v) {
  CapitationLine& x = c.line;
  const long long cls = v.whole(fs::CL);
  const std::string tariff = c.invoice.tariff_code(v);
  x.voucher = v.str(fs::LLAVE);
  x.date = v.str(fs::FECHA);
  x.copayment = c.invoice.copayment(v);
  x.copayment_type = v.str(fs::TIPO_COPAGO);
  // The line still holds the previous voucher's amounts. Without this reset the drug sum would
  // start from the last value printed, and a drug object would show the last service quantity.
  x.value = Decimal(0, 0);
  x.quantity = Decimal(0, 2);
  if (cls == 0) {
    x.concept_text = "DROGAS";
    // The sum is made whole after each item, so no fraction is carried into the next addition.
    // Items of 1000 and 2000, a discount of 500 and VAT of 95 give 2595.
    for (int k = 1; k <= fs::kItemLines; ++k) x.value = whole_part(x.value + v.num(fs::VLR(k)), 11);
    x.value = whole_part(x.value - v.num(fs::VALOR_DES_CON_SIGNO), 11);
    x.value = whole_part(x.value + v.num(fs::VLR_IVA), 11);
    write_object(c);
    return;
  }
  for (int k = 1; k <= fs::kItemLines; ++k) {
    // Empty items are skipped before any file is read. A value that becomes zero only once made
    // whole passes here and is dropped by write_object().
    if (v.num(fs::VLR(k)).is_zero()) continue;
    x.concept_text = description(c, tariff, as_digit(v.get(fs::CL)[0]), v.str(fs::ART(k)).substr(0, 12));
    x.value = whole_part(v.num(fs::VLR(k)), 11);
    // Services print their stored quantity with two decimals, whereas the drug object above keeps
    // the zero set at the start.
    x.quantity = kept_in(v.num(fs::CANT(k)), 6, 2);
    write_object(c);
  }
}

void header_values(Capitation& c) {
  const Record& h = c.invoice.numeracion.rec;
  const Record& t = c.invoice.terceros.rec;
  // Read once the header and payer records are loaded, and kept in the line for the vouchers that
  // follow; voucher() must not clear these three fields.
  c.line.contract = h.str(n::CONTRATO_NUM);
  c.line.nit = c.invoice.billed_nit();
  c.line.dv = t.str(rec::terceros::DV);
}

void work(Request& req) {
  Capitation c(req);
  print_road::answer_list(
      req, c.in_order(c.invoice), "FACTURA",
      [&] {
        // header_values has to run before a voucher is written, since write_object() takes
        // contract and payer from the shared line.
        c.invoice.scan(print_road::kInvoiceOnly, "", [&] { header_values(c); }, [&](Record& v) { voucher(c, v); });
      },
      [] { return object(CapitationLine{}, ' '); });
}

const Endpoint kInvoicePrintCapitation{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}},
    print_road::kPrintFrame, work,
    print_road::Lookups::layouts({&rec::FACTURA_SERVICIOS}),
    {answers::kList},
    "Answers the print data of one capitation invoice"};

}  // namespace

IPS_MODULE(kInvoicePrintCapitation)
