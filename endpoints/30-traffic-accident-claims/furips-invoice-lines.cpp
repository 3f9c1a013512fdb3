// furips-invoice-lines: the service lines of one invoice for its accident
// claim form, as the list "FACTURA": one object per filled line among the
// first 30 of each voucher of the invoice, in the eight class files in turn,
// with the voucher key (its first eight characters, "GR" answered as "01"),
// date, line code, quantity, value, tax and co-payment.  The first answered
// line of a voucher carries the voucher's tax and its discount taken off;
// a voucher that answers no line passes nothing on to the next one.
#include "frame/endpoint.h"
#include "vouchers/invoice_vouchers.h"
#include "frame/json.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;

constexpr const char* kIdentifier = "furips-invoice-lines";

// The amount edit: twelve whole digits, the point and two decimals, no sign,
// zero as blanks.
std::string amount(const Decimal& v) { return edit(v.abs(), "ZZZZZZZZZZZZ.ZZ"); }
// The quantity: four whole digits, the point, two decimals and the sign,
// then seven blanks.
std::string quantity(const Decimal& v) { return edit(v, "ZZZZ.ZZ-") + std::string(7, ' '); }

std::string object(std::string_view key, std::string_view date, std::string_view code, std::string_view cant,
                   std::string_view value, std::string_view tax, std::string_view copago, char separator) {
  JsonElement e;
  e.pair("LLAVE", key, 8)
      .pair("FECHA", date, 8)
      .pair("CUPS", code, 17)
      .pair("CANT", cant, 15)
      .pair("VALOR", value, 15)
      .pair("IVA", tax, 12)
      .pair("COPAGO", copago, 10);
  return e.text(separator);
}

void voucher_lines(Request& req, const Record& v, const Record& header) {
  std::string key(v.get(fs::LLAVE).substr(0, 8));
  if (key.compare(0, 2, "GR") == 0) key.replace(0, 2, "01");
  key[2] = as_digit(key[2]);
  const std::string_view date = v.get(fs::FECHA);
  const long long flag = header.whole(n::FORMACOPAG_NUM);
  const std::string copago = flag == 2 || flag == 3 ? std::string("0000000000") : v.str(fs::COPAGO_ESTIM) + " ";
  Decimal running(0, 2), tax(0, 2);
  for (int i = 1; i <= fs::kItemLines; ++i) {
    running = running + v.num(fs::VLR(i));
    if (i == 1) {
      tax = v.num(fs::VLR_IVA);
      running = running - v.num(fs::VALOR_DES) + tax;
    }
    if (is_blank(v.get(fs::ART(i)))) continue;
    req.line(object(key, date, v.get(fs::ART(i)), quantity(v.num(fs::CANT(i))), amount(running),
                    amount(tax).substr(0, 12), copago, ','));
    running = Decimal(0, 2);
    tax = Decimal(0, 2);
  }
}

void work(Request& req) {
  const std::string invoice(req.item("invoice-key"));
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  req.line("{\"FACTURA\":[");
  scan_invoice_vouchers(
      req, invoice, "",
      [&] {
        if (!numeracion.read_by_key(invoice)) req.fail_kq1("01");
      },
      [&](Record& v) { voucher_lines(req, v, numeracion.rec); });
  req.line(object("", "", "", "", "", "", "", ' '));
  req.line("]}");
  numeracion.close();
  req.end_list();
}

const Endpoint kFuripsInvoiceLines{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}},
    frames::newest({.missing = missing::kq2_identified(missing::kUsers), .company_record = true}),
    work,
    {&rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Lists the service lines of a claim's invoice"};

}  // namespace

IPS_MODULE(kFuripsInvoiceLines)
