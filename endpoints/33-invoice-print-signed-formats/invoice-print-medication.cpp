// invoice-print-medication: the print data of one invoice, one object per
// billed drug or service line (a surgery voucher as one line, its lines
// summed), each with the invoice's hospital stay period (HOSP) and the two
// shelter stay periods (ALBA, ALBP) as the procedure lines processed so far
// give them.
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
namespace ma = rec::maesart;

// Builds the print list of one invoice by scanning its vouchers, turning item lines into
// MedicationLine values and sending each as a JSON object. A surgery voucher is first reduced to
// one summed line, and other vouchers go item by item through line(). One Medication object lives
// for the whole request, so the stay periods and the admission date carry over from voucher to
// voucher. Procedure lines move those periods before they are printed, which makes the order of
// the scan part of the result.
constexpr const char* kIdentifier = "invoice-print-medication";

// A stay period: its start is kept from the first matching line, its end
// follows every one.
struct Period {
  // Dates are year, month, day text. An empty string stands for a period not yet started.
  std::string start, end;
  void move(const std::string& date, bool with_start = true) {
    // The start counts as unset while its month, characters 5 and 6, is missing, "00" or blank. A
    // start of "20240000" is therefore replaced by the next date, while "20240310" stays.
    const bool unset = start.size() < 6 || start.compare(4, 2, "00") == 0 || is_blank(start.substr(4, 2));
    if (with_start && unset) start = date;
    end = date;
  }
};

// The texts and amounts of one printed object. The amounts start at zero with two decimals, so an
// article not found still prints valid figures.
struct MedicationLine {
  std::string key, description, cum, voucher, admission;
  Decimal quantity{0, 2}, value{0, 2}, unit{0, 2};
};

// State shared by the functions below for one request. object() reads the periods and the
// admission date from here and not from the line.
struct Medication : print_road::Lookups {
  explicit Medication(Request& r) : print_road::Lookups(r), req(r), invoice(r, r.item("invoice-key")) {}

  Request& req;
  print_road::Invoice invoice;
  Period hosp, alba, albp;
  std::string admission;
};

// A null x gives the closing object, with empty texts and a blank after it. Real lines are
// followed by a comma, so the list needs this last object to end correctly. The ALBP start comes
// from the invoice's admission date because stay_update() never sets a start for that period.
std::string object(const Medication& m, const MedicationLine* x) {
  auto amount = [](const Decimal& v) { return edited(Picture::Amount, v); };
  const bool blank = x == nullptr;
  JsonElement e;
  e.pair("LLAVE", blank ? "" : x->key, 17, {.after_colon = 3})
      .pair("DESCRIP", blank ? "" : x->description, 55, {.after_colon = 4})
      .pair("COD_CUM", blank ? "" : x->cum, 20)
      .pair("CANT", blank ? "" : amount(x->quantity), 15, {.after_colon = 3})
      .pair("VALOR", blank ? "" : amount(x->value), 15)
      .pair("VALOR_UNITARIO", blank ? "" : amount(x->unit), 15)
      .pair("MARCA", "0", 1)
      .pair("LLAVE_COMP", blank ? "" : x->voucher, 9, {.after_colon = 2})
      .pair("NRO_COMP", blank ? "" : x->voucher.substr(3, 6), 6)
      .pair("FECHA_INI_HOSP", blank ? "" : m.hosp.start, 8, {.after_colon = 1})
      .pair("FECHA_FIN_HOSP", blank ? "" : m.hosp.end, 8, {.after_colon = 1})
      .pair("FECHA_INI_ALBP", blank ? "" : m.admission, 8, {.after_colon = 1})
      .pair("FECHA_FIN_ALBP", blank ? "" : m.albp.end, 8, {.after_colon = 1})
      .pair("FECHA_INI_ALBA", blank ? "" : m.alba.start, 8, {.after_colon = 1})
      .pair("FECHA_FIN_ALBA", blank ? "" : m.alba.end, 8, {.after_colon = 1});
  return e.text(blank ? ' ' : ',');
}

// Codes are padded to 12 characters before comparing, so code12 must be the full 12-character
// procedure code. A trimmed "XX018" would not match.
bool listed(std::string_view code12, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (code12 == fit(c, 12)) return true;
  return false;
}

// Moves the stay periods by a procedure line; true when the line prints
// though its value is zero (a stay line other than the hospital's).
bool stay_update(Medication& m, const std::string& code12, const Decimal& value, const std::string& date) {
  // The result is true for a non-blank code other than XX018 whose value is zero. An XX018 line of
  // zero value still moves the hospital period but does not print.
  bool zero_line = false;
  if (listed(code12, {"XX014", "XX015", "XX016", "XX017", "XX019", "XX022", "XX023"})) m.alba.move(date);
  if (listed(code12, {"XX018"}))
    m.hosp.move(date);
  else if (!is_blank(code12) && value.is_zero())
    zero_line = true;
  if (listed(code12, {"XX001", "XX003"})) m.albp.move(date, false);
  return zero_line;
}

// A zero quantity gives zero and avoids the division. For example, 900.00 over 3.00 gives 300.00.
Decimal unit_value(const Decimal& value, const Decimal& quantity) {
  if (quantity.is_zero()) return Decimal(0, 2);
  return print_road::amount_field(Decimal::divide(value, quantity, 2));
}

// Class "0" lines are articles and the others are procedures. The stay periods must be moved
// before the zero-value return, since a line that does not print can still extend a stay.
void line(Medication& m, const Record& v, int k) {
  MedicationLine x;
  const std::string code = v.str(fs::ART(k));
  x.key = code;
  x.value = v.num(fs::VLR(k));
  x.quantity = v.num(fs::CANT(k));
  bool zero_line = false;
  if (v.get(fs::CL) == "0") {
    if (m.articulos.read_by_key("0" + code)) {
      const Record& a = m.articulos.rec;
      x.description = a.str(ma::ART_DESCRIPCION);
      x.cum = a.str(ma::ART_CODIGO_CUM);
      // A reference starting with "ATC" is printed as the key in place of the article code.
      if (a.get(ma::ART_REFERENCIA).substr(0, 3) == "ATC") x.key = a.str(ma::ART_REFERENCIA);
    } else {
      x.description = "ARTICULO NO EXISTE!";
    }
  } else {
    const std::string procedure = code.substr(0, 12);
    x.description = m.cups.read_by_key(procedure) ? m.cups.rec.str(rec::cups::DESCRIP).substr(0, 55) : procedure;
    zero_line = stay_update(m, procedure, x.value, v.str(fs::FECHA_ING_ESTAD));
  }
  if (x.value.is_zero() && !zero_line) return;
  // Quantity is cleared along with value, so unit_value() also gives zero for these lines.
  if (zero_line) {
    x.quantity = Decimal(0, 2);
    x.value = Decimal(0, 2);
  }
  x.unit = unit_value(x.value, x.quantity);
  x.voucher = v.str(fs::LLAVE);
  print_road::send_line(m.req, object(m, &x));
}

void voucher(Medication& m, const Record& stored) {
  if (stored.get(fs::CL) == "1") return line(m, print_road::surgery_summed(stored), 1);
  for (int k = 1; k <= fs::kItemLines; ++k) line(m, stored, k);
}

void work(Request& req) {
  Medication m(req);
  m.invoice.header_each_file = false;
  print_road::answer_list(
      req, m.in_order(m.invoice), "FACTURA",
      [&] {
        m.invoice.scan(
            print_road::kInvoiceOnly, "",
            [&] {
              // Without the invoice header the request fails with "01". The admission date is kept
              // because object() prints it on each line.
              if (!m.invoice.numeracion.read_by_key(m.invoice.key)) req.fail_kq1("01");
              m.admission = m.invoice.numeracion.rec.str(rec::numeracion::FECHA_ING);
            },
            [&](Record& v) { voucher(m, v); });
      },
      [&] { return object(m, nullptr); });
}

const Endpoint kInvoicePrintMedication{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}},
    frames::newest({.missing = missing::kq2_identified(missing::kUsers), .config_zero_test = true,
                    .empty_config_missing = true, .company_record = true}),
    work,
    print_road::Lookups::layouts({&rec::FACTURA_SERVICIOS}),
    {answers::kList},
    "Answers the print data of one invoice with its hospital and shelter stays"};

}  // namespace

IPS_MODULE(kInvoicePrintMedication)
