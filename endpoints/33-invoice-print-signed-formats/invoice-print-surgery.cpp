// invoice-print-surgery: the print data of one invoice in the surgery
// layout, one object per printed service line: article lines with their
// ATC and CUM codes, a surgery's operation and fee lines with the fee code
// of the operation's surgical group and the tariff amount of the invoice's
// agreement, and the other service lines with their tariff entry.
#include "endpoints/shared/print-road.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"

namespace {
using namespace ips;
using namespace ips::print_road;
namespace ma = rec::maesart;
namespace tb = rec::tablas;

// Scans one invoice and prints its non-zero item lines, plus the operation line of a surgery
// whatever its value. voucher() filters by patient, sets the tariff and sends class 0 items to
// article_line() and the rest to service_line(). The latter finds the tariff entry and, for
// surgery fee lines, derives the fee code and tariff amount from the operation's entry. The
// Surgery object holds the open files, the company's fee setting and daily base value, and the
// tariff of the current voucher.
constexpr const char* kIdentifier = "invoice-print-surgery";
constexpr Field kEntryType = text(45, 1);
constexpr Field kEntryAmount = signed_digits(46, 14, 2);
// Overlaps kEntryAmount: 14 digits from position 46 with two decimals put the last six whole
// digits at 52. Both fields must move together.
constexpr Field kEntryGroupIndex = unsigned_digits(52, 6, 0);  // the amount's last six whole digits
constexpr Field kFeeSetting = text(297, 1);
constexpr Field kBaseAmount = signed_digits(608, 9, 0);
constexpr Field kControlNumber = unsigned_digits(20, 2, 0);

// The fee amount of surgical group j for fee line l, and the fee rate of line l.
Field group_fee(int j, int l) { return at(69 + 77 * (j - 1) + 11 * (l - 2), 11, Kind::Unsigned, 2); }
// The rates follow the block of group 29, which ends where position 2302 begins.
Field fee_rate(int l) { return at(2302 + 11 * (l - 2), 11, Kind::Unsigned, 2); }

// Fields left untouched print as empty text or as zero amounts. The closing object of the list is
// simply a default one.
struct SurgeryLine {
  std::string voucher, number, article, cir, detail, others, atc, cum, soat, fee_code;
  std::string tariff_text;  // "VALOR_TAR" as printed
  Decimal quantity{0, 2}, value{0, 2}, unit{0, 2};
};

// Real lines pass a comma as separator and the closing object passes a blank.
std::string object(const SurgeryLine& x, char separator) {
  auto amount = [](const Decimal& v) { return edited(Picture::Amount, v); };
  JsonElement e;
  e.pair("LLAVE", x.voucher, 9)
      .pair("NRO_COMP", x.number, 6)
      .pair("ART", x.article, 17)
      .pair("CIR", x.cir, 2)
      .pair("VALOR_TAR", x.tariff_text, 15)
      .pair("DETALLE", x.detail, 20)
      .pair("OTROS_3A", x.others, 15)
      .pair("ATC", x.atc, 15)
      .pair("CUM", x.cum, 19)
      .pair("SOAT", x.soat, 11)
      .pair("CANT", amount(x.quantity), 15)
      .pair("VALOR", amount(x.value), 15)
      .pair("VALOR_UNIT", amount(x.unit), 15)
      .pair("COD_HON", x.fee_code, 17);
  return e.text(separator);
}

// The fee code of fee line `line` for surgical group `g`; empty when none.
std::string fee_code(int line, long long g) {
  const bool low = g >= 2 && g <= 13, high = g >= 20 && g <= 23;
  auto code = [](long long c) { return std::to_string(c); };
  switch (line) {
    case 2: return low ? code(39000 + g - 2) : high ? code(39012 + g - 20) : "";
    case 3: return g >= 6 && g <= 13 ? code(39117 + g - 6) : high ? code(39125 + g - 20) : "";
    case 4: return low ? code(39100 + g - 2) : high ? code(39112 + g - 20) : "";
    case 5:
      return g == 2 || g == 3 ? "39301" : g >= 4 && g <= 6 ? "39302" : g >= 7 && g <= 9 ? "39303" : low ? "39304" : "";
    case 6: return low ? code(39204 + g - 2) : high ? code(39216 + g - 20) : "";
    default: return "";
  }
}

// The daily base value: the company's base amount over 30, cut after the
// third decimal, rounded half up to two, its magnitude.
Decimal daily_base(const Record& company) {
  // A base amount of 1,300,000 gives 43,333.333 and then 43,333.33.
  return kept_in(Decimal::divide(company.num(kBaseAmount).abs(), Decimal(30, 0), 3).rounded(2), 11, 2);
}

// An amount counted in daily base values: round(A x base / 100) x 100.
Decimal daily_value(const Decimal& amount, const Decimal& base) {
  // Rounds to the nearest hundred. An amount of 5.25 with a base of 43,333.33 gives 227,499.9825,
  // then 2,275 hundreds, then 227,500.00.
  const Decimal product = amount * base;  // four decimals
  const Decimal hundredths = Decimal::divide(product, Decimal(100, 0), 6).rounded(0);
  return Decimal::whole(print_road::whole_part(hundredths, 9).to_int() * 100LL).rescaled(2);
}

Decimal unit_value(const Decimal& value, const Decimal& quantity) {
  // Avoids dividing by zero; such a line prints a unit value of zero.
  if (quantity.is_zero()) return Decimal(0, 2);
  return amount_field(Decimal::divide(value, quantity, 2));
}

// The fee setting and the base value are read from the company record once, when the object is
// made.
struct Surgery {
  explicit Surgery(Request& r)
      : req(r),
        patient(r.item("patient-filter")),
        invoice(r, r.item("invoice-key")),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
        regcont(r, rec::REGCONT, r.company_name(rec::REGCONT.default_name)),
        especialidades(r, rec::ARCHIVO_ESPECIALIDAD, r.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name)),
        fee_setting(r.company().str(kFeeSetting)),
        base(daily_base(r.company())) {
    invoice.with_payer = false;
  }

  Request& req;
  std::string patient;
  print_road::Invoice invoice;
  File pacientes, articulos, tablas, regcont, especialidades;
  std::string fee_setting;
  Decimal base;
  std::string tariff;

  // Under these two settings fee lines keep their code but print a tariff amount of zero.
  bool fees_unpriced() const { return fee_setting == "4" || fee_setting == "6"; }
};

void send(Surgery& s, const SurgeryLine& x) { print_road::send_line(s.req, object(x, ',')); }

// Voucher key and number stay empty on article lines. An article not on file prints as "DROGA"
// with no codes.
void article_line(Surgery& s, const Record& v, int k) {
  SurgeryLine x;
  x.article = v.str(fs::ART(k));
  x.cir = "0 ";
  x.tariff_text = "0";
  x.detail = "DROGA";
  if (s.articulos.read_by_key("0" + x.article)) {
    const Record& a = s.articulos.rec;
    x.detail = a.str(ma::ART_DESCRIPCION).substr(0, 20);
    x.others = a.str(ma::ART_OTROS3).substr(0, 15);
    // The ATC and CUM codes are printed only for articles of group "PO".
    if (a.get(ma::ART_GRUPO) == "PO") {
      x.atc = a.str(ma::ART_REFERENCIA);
      x.cum = a.str(ma::ART_CODIGO_CUM);
    }
  }
  x.quantity = v.num(fs::CANT(k));
  x.value = v.num(fs::VLR(k));
  x.unit = unit_value(x.value, x.quantity);
  send(s, x);
}

// This file is opened and closed around its single read, which is why work() does not handle it.
void specialty_lookup(Surgery& s, const Record& v) {
  s.especialidades.open_input();
  s.especialidades.read_by_key(v.get(fs::ESPEC_ELAB));  // its name reaches no object
  s.especialidades.close();
}

void service_line(Surgery& s, Record& v, int k) {
  SurgeryLine x;
  const long long cls = v.whole(fs::CL);
  // Lines of classes 2 and 3 leave the voucher key and number empty.
  if (cls != 2 && cls != 3) {
    x.voucher = v.str(fs::LLAVE);
    x.number = v.str(fs::NRO);
  }
  const std::string own = v.str(fs::ART(k));
  // All lines of a surgery carry the operation's code from item 1, so the lookup below finds the
  // operation's entry for the fee lines too.
  x.article = cls == 1 ? v.str(fs::ART(1)) : own;
  x.cir = cls == 1 ? "00" : "0 ";
  if (own == fit("39130", 17) || own == fit("39140", 17)) specialty_lookup(s, v);
  // The tariff entry.
  std::string description = "CIRUGIA", type;
  Decimal amount(0, 2);
  if (s.tablas.read_by_key(s.tariff + as_digit(v.get(fs::CL)[0]) + x.article.substr(0, 12))) {
    description = s.tablas.rec.str(tb::DESCRIPTAB);
    type = s.tablas.rec.str(kEntryType);
    amount = s.tablas.rec.num(kEntryAmount);
    x.soat = s.tablas.rec.str(tb::CODRIPSTAB);
  }
  // A type "4" amount is counted in daily base values. Surgeries are left out because their fee
  // code needs the amount as stored.
  if (type == "4" && cls != 1) amount = daily_value(amount, s.base);
  Decimal tariff_amount(0, 2);
  if (cls == 1 && k > 1) {
    // A fee line of the operation's entry.
    if (amount.rescaled(0) == amount) {
      const std::string code = fee_code(k, amount.to_int());
      if (!code.empty()) x.fee_code = code;
    }
    // Type "1" multiplies the entry's amount by the agreement's rate for this line. Type "2" takes
    // the agreement's fee for the group. Lines above 6 get no price here.
    if (k <= 6 && !s.fees_unpriced()) {
      if (type == "1") {
        tariff_amount = (amount * s.invoice.tarifas.rec.num(fee_rate(k))).rounded(2);
      } else if (type == "2") {
        long long j = s.tablas.rec.whole(kEntryGroupIndex);
        // The agreement holds 29 groups, so an index outside 1 to 29 falls back to group 1 and
        // does not read beyond the table.
        if (j < 1 || j > 29) j = 1;
        tariff_amount = s.invoice.tarifas.rec.num(group_fee(static_cast<int>(j), k));
      }
    }
    // Converts the fee just found, so it has to follow the pricing above.
    if ((type == "2" || type == "4") && s.regcont.rec.whole(kControlNumber) > 1 && s.fee_setting == "3")
      tariff_amount = daily_value(tariff_amount, s.base);
    // Must come before the quantity is read below. With a quantity of 1.00 the unit value equals
    // the line's value.
    v.set(fs::CANT(k), Decimal(100, 2));
  }
  // Outside surgery, only these class 4 codes print the entry's amount. Other lines show a tariff
  // amount of zero.
  if (cls == 4 && (own == fit("39301", 17) || own == fit("39302", 17) || own == fit("39303", 17) ||
                   own == fit("39304", 17) || own.compare(0, 2, "S5") == 0))
    tariff_amount = amount.abs();
  x.detail = description.substr(0, 20);
  x.quantity = v.num(fs::CANT(k));
  x.value = v.num(fs::VLR(k));
  x.tariff_text = edited(Picture::Amount, amount_field(tariff_amount));
  x.unit = unit_value(x.value, x.quantity);
  send(s, x);
}

void voucher(Surgery& s, const Record& stored) {
  // The filter "000000000000099" lets every patient through; another value must equal the
  // voucher's patient exactly.
  if (s.patient != "000000000000099" && stored.get(fs::ID_HISTORIA) != s.patient) return;
  Record v = stored;  // fee lines print a quantity of one in the print's copy only
  const long long cls = v.whole(fs::CL);
  if (cls > 0) s.tariff = s.invoice.tariff_code(v);
  for (int k = 1; k <= fs::kItemLines; ++k) {
    // Item 1 of a surgery prints even at zero, since it names the operation that the fee lines
    // belong to.
    if (v.num(fs::VLR(k)).is_zero() && !(cls == 1 && k == 1)) continue;
    if (cls == 0)
      article_line(s, v, k);
    else
      service_line(s, v, k);
  }
}

void work(Request& req) {
  Surgery s(req);
  File* files[] = {&s.pacientes, &s.invoice.numeracion, &s.articulos, &s.tablas, &s.invoice.tarifas, &s.regcont};
  for (File* f : files) f->open_input();
  // Only the first control record is needed. It stays in memory after the file is closed, and
  // service_line() reads its number from there.
  if (!s.regcont.next()) s.regcont.rec.initialize();
  s.regcont.close();
  print_road::send_line(req, "{\"FACTURA\":[");
  s.invoice.scan(print_road::kInvoiceOnly, "", [] {}, [&](Record& v) { voucher(s, v); });
  // The blank object ends the list after the last comma, and it is also the only entry when no
  // line printed.
  print_road::send_line(req, object(SurgeryLine{}, ' '));
  print_road::send_line(req, "]}");
  for (File* f : {&s.pacientes, &s.invoice.numeracion, &s.articulos, &s.tablas, &s.invoice.tarifas}) f->close();
  req.end_list();
}

// The patient filter is 15 characters wide, the length voucher() compares with.
const Endpoint kInvoicePrintSurgery{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}, {"patient-filter", 15}},
    print_road::kPrintFrame, work,
                             {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_NUMERACION, &rec::MAESTRO_ARTICULOS,
                              &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TARIFAS, &rec::REGCONT, &rec::FACTURA_SERVICIOS},
                             {answers::kList},
    "Answers the print data of one invoice in the surgery layout"};

}  // namespace

IPS_MODULE(kInvoicePrintSurgery)
