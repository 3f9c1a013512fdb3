// invoice-print-by-group: the print data of one invoice by procedure group,
// one line per service line (named by its group of the chapter "89", by
// "ESTUDIOS" / "OTROS SERVICIOS", by its tariff description or by its
// voucher class) and one per drug voucher, with the stored and the
// agreement-adjusted value and the invoice's running co-payment totals.
#include "endpoints/shared/print-road.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-cups.h"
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

// Turns the vouchers of one invoice into a JSON list of print lines. One ByGroup object lives for
// the whole request. Its single GroupLine is filled first with the payer's number and check digit,
// then overwritten voucher by voucher and sent as soon as a line is complete. The co-payment
// totals in that line are not reset between vouchers, so the order of the scan decides what a
// given line shows. Drug vouchers, class 0, give one summed line, while other classes give one
// line per item with a value.
constexpr const char* kIdentifier = "invoice-print-by-group";
// The class compared as a signed digit: "A".."I" are 1..9, "P".."Y" minus 0..9.
constexpr Field kClass = signed_digits(2, 1, 0);

// The values of the next print line.
struct GroupLine {
  std::string concept_text, code, nit, dv, copayment_type;
  Decimal quantity{0, 2}, base{0, 2}, value{0, 2}, other_copayments{0, 2}, type2_copayments{0, 2};
};

// The separator is the text that ends the object: a comma after a real line, a blank for the
// closing object, so the list does not end in a comma. Amounts are edited in both cases, so the
// closing object shows zero amounts and not empty ones.
std::string object(const GroupLine& x, char separator) {
  auto amount = [](const Decimal& v) { return edited(Picture::Amount, v); };
  JsonElement e;
  e.pair("CONCEPTO", x.concept_text, 40)
      .pair("CUPS", x.code, 10)
      .pair("CANT", amount(x.quantity), 15)
      .pair("VALOR_BRUTO", amount(x.base), 15)
      .pair("VALOR_NETO", amount(x.value), 15, {.after_colon = 1})
      .pair("VALOR_IVA", "", 15)
      .pair("VALOR_COPAGOS", amount(x.other_copayments), 15)
      .pair("COPAGO", amount(x.type2_copayments), 15)
      .pair("NIT", x.nit, 10)
      .pair("DV", x.dv, 1)
      .pair("TIPO_COPAGO", x.copayment_type, 1);
  return e.text(separator);
}

struct ByGroup {
  explicit ByGroup(Request& r)
      : req(r),
        adjusted(r.item("value-option") == "S"),
        invoice(r, r.item("invoice-key")),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        cups(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)) {}

  Request& req;
  bool adjusted;  // the base value is the value over the agreement factor
  print_road::Invoice invoice;
  File pacientes, articulos, cups, tablas;
  GroupLine line;  // the co-payment totals run over the whole request
  // Set by voucher() for classes other than 0 and read in service_line(), which drug vouchers do
  // not reach, so a value left from an earlier voucher is not used for them.
  std::string tariff;
};

void write_line(ByGroup& g, const Decimal& value, const Decimal& quantity) {
  // A zero value prints nothing. The texts and base already placed in the shared line stay there
  // until the next line overwrites them.
  if (value.is_zero()) return;
  g.line.value = value;
  g.line.quantity = quantity;
  print_road::send_line(g.req, object(g.line, ','));
}

std::string class_name(long long cls) {
  switch (cls) {
    case 2: return "LABORATORIO CLINICO";
    case 4: return "OTROS SERVICIOS";
    case 5: return "CONSULTAS Y TERAPIAS";
    case 6: return "PATOLOGIA Y CITOLOGIA";
    default: return "";
  }
}

void service_line(ByGroup& g, const Record& v, int k) {
  const long long cls = v.whole(kClass);
  const std::string code = v.str(fs::ART(k)).substr(0, 12);
  g.line.code = code.substr(0, 10);
  std::string description;
  // The class handed to agreement_factor when the tariff table has no entry for this tariff, class
  // digit and 12-character code; an entry found replaces it with its own INCREM.
  char percentage_class = '9';
  if (g.tablas.read_by_key(g.tariff + as_digit(v.get(fs::CL)[0]) + code)) {
    description = g.tablas.rec.str(rec::tablas::DESCRIPTAB);
    percentage_class = g.tablas.rec.get(rec::tablas::INCREM)[0];
  }
  // Classes 3 and 7 drop the tariff description and are tested first, so a class 3 code beginning
  // with 89 prints ESTUDIOS and not its chapter 89 name.
  if (cls == 3 || cls == 7)
    description = code[0] == 'X' ? "OTROS SERVICIOS" : "ESTUDIOS";
  else if (code.compare(0, 2, "89") == 0)
    description = print_road::chapter_89_name(code[2]);
  description = fit(description, 30);
  // The voucher class is the last resort, used when neither table nor chapter gave a text. Classes
  // without a name in class_name, such as 1, then print a blank concept.
  g.line.concept_text = is_blank(description) ? class_name(cls) : description;
  const Decimal value = v.num(fs::VLR(k));
  // Only the gross value is recomputed with the agreement factor; the net value sent below remains
  // the stored one.
  g.line.base = g.adjusted
                    ? print_road::base_value(value, print_road::agreement_factor(g.invoice.tarifas.rec, percentage_class))
                    : value;
  write_line(g, value, v.num(fs::CANT(k)));
}

void voucher(ByGroup& g, const Record& v) {
  GroupLine& x = g.line;
  // The co-payment is added before any line is written, so a voucher's own lines already include
  // it. With 5000 of type 2 and then 3000 of type 1, the second voucher's lines show COPAGO 5000
  // and VALOR_COPAGOS 3000. A voucher that prints no line still counts.
  const Decimal copayment = v.num(fs::COPAGO_CON_SIGNO);
  if (v.get(fs::TIPO_COPAGO) == "2")
    x.type2_copayments = amount_field(x.type2_copayments + copayment);
  else
    x.other_copayments = amount_field(x.other_copayments + copayment);
  x.copayment_type = v.str(fs::TIPO_COPAGO);
  const long long cls = v.whole(kClass);
  if (cls != 0) g.tariff = g.invoice.tariff_code(v);
  if (cls == 0) {
    Decimal value(0, 2), quantity(0, 2);
    for (int k = 1; k <= fs::kItemLines; ++k) {
      value = amount_field(value + v.num(fs::VLR(k)));
      quantity = amount_field(quantity + v.num(fs::CANT(k)));
    }
    // Net drug value: items of 10000 and 5000, less a discount of 1000, plus VAT of 190, give
    // 14190. Each step is fitted to the amount field, not just the result.
    value = amount_field(amount_field(value - v.num(fs::VALOR_DES_CON_SIGNO)) + v.num(fs::VLR_IVA));
    x.concept_text = "MEDICAMENTOS";
    x.code.clear();
    // Drugs have no agreement adjustment, so gross and net are equal whatever value-option says.
    x.base = value;
    write_line(g, value, quantity);
    return;
  }
  for (int k = 1; k <= fs::kItemLines; ++k)
    if (!v.num(fs::VLR(k)).is_zero()) service_line(g, v, k);
}

void work(Request& req) {
  ByGroup g(req);
  print_road::answer_list(
      req,
      {&g.invoice.terceros, &g.pacientes, &g.invoice.numeracion, &g.articulos, &g.cups, &g.tablas, &g.invoice.tarifas},
      "FACTURA",
      [&] {
        g.invoice.scan(
            print_road::kInvoiceOnly, "",
            [&] {
              // These two values stay in the shared line and are repeated by the lines written
              // after them; voucher() does not touch them.
              g.line.nit = unsigned_image(g.invoice.numeracion.rec.get(n::NIT_NUM));
              g.line.dv = g.invoice.terceros.rec.str(rec::terceros::DV);
            },
            [&](Record& v) { voucher(g, v); });
      },
      [] { return object(GroupLine{}, ' '); });
}

const Endpoint kInvoicePrintByGroup{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}, {"value-option", 1}},
    print_road::kPrintFrame, work,
                             {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_NUMERACION,
                              &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TARIFAS,
                              &rec::FACTURA_SERVICIOS},
                             {answers::kList},
    "Answers the print data of one invoice by procedure group"};

}  // namespace

IPS_MODULE(kInvoicePrintByGroup)
