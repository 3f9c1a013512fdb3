// invoice-print-signed: the print data of one invoice with the signatures
// to print on it.  "FACTURAS" holds one object per printed line (a drug
// voucher as a whole or each of its articles, at billed value or at
// average stock cost; a surgery's concepts; each procedure line), "FIRMAS"
// the signature object of the company's signature file.
#include <algorithm>

#include "endpoints/shared/print-road.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/paths.h"
#include "frame/setting_lists.h"
#include "records/archivo-firma1.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-saldos.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-uso.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
using namespace ips::print_road;
namespace sd = rec::saldos;

// Prints one invoice as two JSON lists, the voucher lines and then one signature object. work()
// opens the files, reads header, payer and agreement once, and lets the invoice scan hand over the
// vouchers. voucher() refills the single SignedLine held in SignedPrint, and helpers overwrite
// parts of it before each send. Because that line is shared, values a helper does not set carry
// over from the previous step. The payer's tax number and check digit must be in it before the
// scan starts.
constexpr const char* kIdentifier = "invoice-print-signed";
// The generic patient of this print's vouchers.
constexpr std::string_view kGenericPatient = "0000000000001  ";
// 13 digits, the last two of them decimals. This is the fallback cost when the stock balance gives
// none.
constexpr Field kArticleCost = unsigned_digits(195, 13, 2);
// The day of the month that ends the balance run in average_cost_value().
constexpr Field kVoucherDay = unsigned_digits(15, 2, 0);

// The line being built. It is reset per voucher and not per printed line, so texts such as the
// patient and the date are set once and repeated on every object of that voucher.
struct SignedLine {
  std::string voucher, date, detail, sequence, nit, dv, concept_text, patient, professional, copayment,
      copayment_type, code, age, sex, specialty, authorization, diagnosis, labor, authorization_long, id_type,
      number;
  Decimal value{0, 0}, quantity{0, 0}, vat{0, 0};
};

// The separator also selects the mode. A blank means the closing object, whose amounts are left
// empty, and a comma means a real line.
std::string object(const SignedLine& x, char separator) {
  const bool blank = separator == ' ';
  auto amount = [&](const Decimal& v) { return blank ? std::string() : edited(Picture::WholeAmount, v); };
  // The unit value is worked out here from value and quantity. A line whose quantity was never
  // set, such as a drug summary, prints a unit value of zero.
  const Decimal unit = x.quantity.is_zero() ? Decimal(0, 0) : whole_part(Decimal::divide(x.value, x.quantity, 0), 11);
  JsonElement e;
  e.pair("LLAVE_COMP", x.voucher, 9)
      .pair("FECHA", x.date, 8)
      .pair("DETALLE", x.detail, 40)
      .pair("SECU", x.sequence, 2)
      .pair("NIT", x.nit, 10)
      .pair("DV", x.dv, 1)
      .pair("CONCEPTO", x.concept_text, 40)
      .pair("CANTIDAD", blank ? "" : edited(Picture::ShortCount, whole_part(x.quantity, 4)), 6)
      .pair("VALOR", amount(whole_part(x.value, 10)), 12)
      .pair("VALOR_UNIT", amount(whole_part(unit, 10)), 12)
      .pair("IDPAC", "", 15)
      .pair("PACIENTE", x.patient, 40)
      .pair("MEDICO", x.professional, 10)
      .pair("COPAGO", x.copayment, 10)
      .pair("TIPOCOPAGO", x.copayment_type, 1)
      .pair("CODIGO", x.code, 12)
      .pair("EDAD", x.age, 4)
      .pair("SEXO", x.sex, 2)
      .pair("ESPEC", x.specialty, 3)
      .pair("NRO_AUTOR", x.authorization, 8)
      .pair("DIAGN", x.diagnosis, 4)
      .pair("IVA", blank ? "" : digits(x.vat.abs().to_int(), 10), 12)
      .pair("LABOR", x.labor, 10)
      .pair("AUTOR2", x.authorization_long, 20)
      .pair("TIPOID", x.id_type, 3)
      .pair("NRO_FACT", x.number, 6);
  return e.text(separator);
}

// Each flag is the first character of its item. The detail and valuation flags are tested against
// 'N', and the two date flags against 'S', so other characters fall to the opposite case.
struct Options {
  explicit Options(Request& r)
      : detail(r.item("detail-flag")[0]),
        valuation(r.item("valuation-flag")[0]),
        invoice_date(r.item("invoice-date-flag")[0]),
        second_date(r.item("second-date-flag")[0]) {}
  char detail, valuation, invoice_date, second_date;
};

// The stock balance file: the month folder the path piece names, else the
// company's own.
NameField balance_file(Request& req) {
  // stock_month_folder() decides whether the path piece is a month folder. If it is not, the
  // balance file is the default one of the company.
  if (!stock_month_folder(req.item("path-piece"))) return req.company_name(rec::ARCHIVO_SALDOS.default_name);
  NameField name = req.company_name("");
  name.append_path_item(rtrim(req.item("path-piece")));
  name.append("KQ-SALDO.DAT");
  return name;
}

// Everything one request needs, with its files bound to their names but not yet opened. work()
// opens and closes them.
struct SignedPrint {
  explicit SignedPrint(Request& r)
      : req(r),
        options(r),
        invoice(r, r.item("invoice-key")),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        usos(r, rec::ARCHIVO_USO, r.company_name(rec::ARCHIVO_USO.default_name)),
        saldos(r, rec::ARCHIVO_SALDOS, balance_file(r)) {
    invoice.header_each_file = false;
  }

  Request& req;
  Options options;
  print_road::Invoice invoice;
  File pacientes, tablas, articulos, usos, saldos;
  SignedLine line;
  // The tariff of the last voucher with a class above zero. Drug vouchers leave it unchanged and
  // do not use it.
  std::string tariff;
  // Set once the opening text of the list has been sent.
  bool opened = false;
};

// ---- sending ----------------------------------------------------------------------

void send(SignedPrint& p) { print_road::send_line(p.req, object(p.line, ',')); }

// A line of a voucher of several: sent when its value is not zero; the
// voucher's co-payment and VAT go on its first sent line only.
void line_step(SignedPrint& p) {
  // A zero line returns before the clearing below, so it does not use up the co-payment. With line
  // values 0, 500 and 300, the co-payment and VAT go out on the 500 line and the 300 line has
  // neither.
  if (p.line.value.is_zero()) return;
  send(p);
  p.line.copayment.clear();
  p.line.vat = Decimal(0, 0);
}

// ---- the lookups of a line ----------------------------------------------------------

print_road::TariffEntry tariff_entry(SignedPrint& p, const Record& v, const std::string& code) {
  // The class digit of the voucher is part of the lookup, so the same code can have different
  // entries under different classes.
  return print_road::tariff_entry(p.tablas, p.tariff, as_digit(v.get(fs::CL)[0]), code);
}

// Fills the shared line from item k without sending it. The caller chooses between send() and
// line_step(), which decides whether a zero value prints.
void procedure_line(SignedPrint& p, const Record& v, int k) {
  SignedLine& x = p.line;
  const std::string code = v.str(fs::ART(k)).substr(0, 12);
  const print_road::TariffEntry t = tariff_entry(p, v, code);
  // The text is always 40 characters, 30 of description and 10 blanks. The replacement below
  // relies on that length.
  x.concept_text = fit(t.description, 30) + std::string(10, ' ');
  // The equivalent code takes the last seven of the 40 characters, leaving three blanks after the
  // description. It is left out for tariff "IS" and for vouchers whose year is not above 1.
  if (p.tariff != "IS" && v.whole(fs::FECHA_ANO) > 1) x.concept_text.replace(33, 7, fit(t.equivalent, 7));
  x.code = print_road::printed_code(t, code, v);
  x.value = whole_part(v.num(fs::VLR(k)), 11);
  x.quantity = whole_part(v.num(fs::CANT(k)), 5);
  x.professional = v.str(fs::MED_OTR);
  x.sequence = "00";
  x.labor.clear();
}

// Prints a surgery that has no price on item 1 as its separate concepts, items 2 to 7. The
// quantity is not set here, so it keeps the zero from the voucher's reset and the unit value
// prints as zero too.
void surgery_concepts(SignedPrint& p, const Record& v) {
  SignedLine& x = p.line;
  const std::string code = v.str(fs::ART(1)).substr(0, 12);
  const print_road::TariffEntry t = tariff_entry(p, v, code);
  // The description is fixed at 30 characters so the group number and the concept tag line up from
  // one object to the next.
  const std::string head = fit(t.description, 30) + " GR" + edited(Picture::GroupNumber, Decimal(t.group, 0)) + " ";
  x.code = print_road::printed_code(t, code, v);
  // One row per concept: the tag after the description, the item holding its value, the field
  // naming its professional and the printed sequence.
  struct Concept {
    const char* tag;
    int item;
    Field professional;  // a blank field: "0" and nine blanks
    const char* sequence;
  };
  static constexpr Concept kConcepts[] = {{"H.QX", 2, fs::MED_CIR, "2"},
                                          {"H.AY", 3, fs::MED_AYU, "3"},
                                          {"ANES", 4, fs::MED_ANE, "4"},
                                          {"M.QX", 5, Field{}, "5"},
                                          {"SALA", 6, Field{}, "6"},
                                          {"INST", 7, Field{}, "7"}};
  for (const Concept& c : kConcepts) {
    // Item 7 is the last row, so leaving the loop here skips only that concept.
    if (c.item == 7 && v.num(fs::VLR(7)).is_zero()) break;
    x.concept_text = head + c.tag;
    x.value = whole_part(v.num(fs::VLR(c.item)), 11);
    // A field of zero width marks a concept with no professional of its own.
    x.professional = c.professional.width ? v.str(c.professional) : std::string("0");
    x.sequence = c.sequence;
    if (c.item >= 6) x.labor.clear();
    // Concepts of zero value are dropped, and the first one sent carries the voucher's co-payment
    // and VAT.
    line_step(p);
  }
}

// The line's value at average stock cost: the balance of its warehouse and
// article run up to the voucher's day, its value over its quantity (or the
// brought-forward figures, or the article's cost) times the line's quantity.
Decimal average_cost_value(SignedPrint& p, const Record& v, int k, const Decimal& article_cost) {
  // Example: a brought-forward balance of 20 units worth 2,000 and an entry on day 1 of 10 units
  // worth 1,300 give 30 units worth 3,300. The unit cost is 110.00, and a line of 4 units prints
  // 440.
  File& s = p.saldos;
  // The key's last nine characters (its lot) are blank: the balance of the article itself.
  const bool found = s.read_by_key(v.str(fs::ALM(k)) + "0" + v.str(fs::ART(k)) + std::string(9, ' '));
  Decimal quantity(0, 2), value(0, 2), opening_quantity(0, 2), opening_value(0, 2);
  if (found) {
    opening_quantity = s.rec.num(sd::CANT_ENTRADA(sd::kBroughtForward));
    opening_value = s.rec.num(sd::VLR_ENTRADA(sd::kBroughtForward));
    // Capped at the number of days the balance record holds, so the loop cannot index past its
    // last day.
    const long long day = std::min<long long>(v.whole(kVoucherDay), sd::kDays);
    for (int d = 1; d <= day; ++d) {
      // The brought-forward figures join the running totals on day 1 only. With a day of zero the
      // totals stay at zero and the choice below falls to the opening figures.
      if (d == 1) {
        quantity = quantity + opening_quantity;
        value = value + opening_value;
      }
      quantity = quantity + s.rec.num(sd::CANT_ENTRADA(d)) - s.rec.num(sd::CANT_SALIDA(d));
      value = value + s.rec.num(sd::VLR_ENTRADA(d)) - s.rec.num(sd::VLR_SALIDA(d));
    }
  }
  // Divides to three decimals, rounds to two and takes the magnitude, so a negative balance value
  // still gives a positive cost.
  auto cost = [](const Decimal& val, const Decimal& qty) {
    return kept_in(Decimal::divide(val, qty, 3).rounded(2).abs(), 13, 2);
  };
  Decimal unit(0, 2);
  // The second argument of Decimal is the number of decimals, so the limits are 0.10 for the
  // running quantity and 1.00 for the opening one. They also keep a zero quantity out of the
  // division.
  if (quantity > Decimal(10, 2))
    unit = cost(value, quantity);
  else if (opening_quantity > Decimal(100, 2))
    unit = cost(opening_value, opening_quantity);
  // Covers a balance not found, quantities under the limits and a cost that rounds to zero.
  if (unit.is_zero()) unit = article_cost;
  return whole_part(v.num(fs::CANT(k)) * unit, 11);
}

// Fills the shared line for one drug article. An article missing from the master still prints,
// with the name "DROGA", the class stored on the voucher and a fallback cost of zero.
void article_line(SignedPrint& p, const Record& v, int k) {
  SignedLine& x = p.line;
  std::string name = "DROGA", article_class = v.str(fs::CLASE_ART(k));
  Decimal cost(0, 2);
  if (p.articulos.read_by_key("0" + v.str(fs::ART(k)))) {
    name = p.articulos.rec.str(rec::maesart::ART_DESCRIPCION);
    article_class = p.articulos.rec.str(rec::maesart::ART_CLASE);
    cost = p.articulos.rec.num(kArticleCost);
  }
  x.concept_text = name.substr(0, 40);
  x.code = v.str(fs::ART(k)).substr(0, 12);
  // With 'N' the billed value is printed. With another flag the value is the stock cost, and a
  // result of zero makes line_step() drop the line.
  x.value = p.options.valuation == 'N' ? whole_part(v.num(fs::VLR(k)), 11) : average_cost_value(p, v, k, cost);
  // The use is looked up by article class and goes into the labor text, cut to 10 characters. When
  // there is no entry the class code itself is printed.
  const std::string use = p.usos.read_by_key("1" + article_class) ? p.usos.rec.str(rec::uso::DESCRIPCION)
                                                                  : article_class;
  x.quantity = whole_part(v.num(fs::CANT(k)), 5);
  x.professional = v.str(fs::MED_OTR);
  x.labor = use.substr(0, 10);
  x.sequence = "00";
}

// ---- one voucher ------------------------------------------------------------------

std::string displayed_identification(SignedPrint& p, const Record& patient) {
  // The payers that get the second identification come from a setting, which is empty by default.
  return print_road::detail_identification(
      patient, p.invoice, {.payers = Request::setting("print-second-id-payer-tax-number", ""), .after = "  "});
}

void patient_values(SignedPrint& p, const Record& v) {
  SignedLine& x = p.line;
  const std::string id = v.str(fs::ID_HISTORIA);
  // The generic patient and a patient not on file are treated alike. The voucher's own detail text
  // is printed, and name, sex, age and identification type stay empty.
  if (id == kGenericPatient || !p.pacientes.read_by_key(id)) {
    x.detail = v.str(fs::DETALLE).substr(0, 40);
    return;
  }
  const Record& r = p.pacientes.rec;
  const std::string display =
      r.str(pac::_1ER_APEL) + " " + r.str(pac::_1ER_NOM).substr(0, 8) + " " + displayed_identification(p, r);
  x.detail = display;
  x.patient = display;
  x.sex = r.str(pac::SEXO) + " ";
  x.age = v.str(fs::EDAD_ELAB);
  x.id_type = r.str(pac::TIPO_ID);
}

// Resets the shared line, fills what the whole voucher has in common, and then sends by class.
// Class 0 gives one summary or its articles, class 1 a priced line or its concepts, and other
// classes their procedure lines.
void voucher(SignedPrint& p, const Record& stored) {
  Record v = stored;  // the date rules change the print's copy only
  SignedLine& x = p.line;
  // The payer's number and check digit are read once for the request, so they must survive the
  // reset of the line.
  const std::string nit = x.nit, dv = x.dv;
  x = SignedLine{};
  x.nit = nit;
  x.dv = dv;
  const char prefix = v.get(fs::FACTURA)[0];
  // The date rules apply only to invoices whose number starts with a capital letter other than C,
  // E or U.
  if (prefix >= 'A' && prefix <= 'Z' && prefix != 'C' && prefix != 'E' && prefix != 'U') {
    // The first rule raises a date earlier than the header's to the header's date. The second runs
    // after it and replaces the result, so it wins when both flags are 'S'.
    if (v.get(fs::FECHA) < p.invoice.numeracion.rec.get(n::FECHA_ING) && p.options.invoice_date == 'S')
      v.put(fs::FECHA, p.invoice.numeracion.rec.get(n::FECHA_ING));
    if (p.options.second_date == 'S') v.put(fs::FECHA, v.get(fs::FECHA_ING_ESTAD));
  }
  std::string authorization = v.str(fs::NRO_AUTOR_ELAB);
  replace_all(authorization, '{', ' ');
  replace_all(authorization, '}', ' ');
  const long long cls = v.whole(fs::CL);
  // Must be set before procedure_line() or surgery_concepts(), which look their entry up by this
  // tariff.
  if (cls > 0) p.tariff = p.invoice.tariff_code(v);
  x.date = v.str(fs::FECHA);
  // Blanks sort before "0", so this text comparison leaves out both an empty diagnosis and a lone
  // "0".
  if (v.get(fs::COD_DIAG_ESTAD(1)) > std::string_view("0   ")) x.diagnosis = v.str(fs::COD_DIAG_ESTAD(1));
  x.voucher = v.str(fs::LLAVE);
  x.number = v.str(fs::NRO);
  patient_values(p, v);
  x.specialty = v.str(fs::ESPEC_ELAB);
  x.authorization = authorization.substr(0, 8);
  x.authorization_long = authorization.substr(0, 20);
  x.copayment = v.str(fs::COPAGO_ESTIM) + " ";
  // The type is printed only with a positive co-payment, although the amount text is always
  // filled.
  if (v.num(fs::COPAGO_CON_SIGNO) > Decimal(0, 0)) x.copayment_type = v.str(fs::TIPO_COPAGO);
  x.vat = whole_part(v.num(fs::VLR_IVA), 10);
  // The voucher value.
  bool material = false;
  for (int k = 1; k <= fs::kItemLines; ++k) {
    const std::string group = v.str(fs::GRUPO(k));
    // One item in groups 91 to 99, or in group 90 for a drug voucher, is enough to mark the
    // voucher as material. It is tested only when billed values are printed.
    if (p.options.valuation == 'N' && ((group >= "91" && group <= "99") || (group == "90" && cls == 0)))
      material = true;
    x.value = whole_part(x.value + v.num(fs::VLR(k)), 11);
  }
  // The total is the item values less the discount plus VAT. Items of 1,000 and 500 with a
  // discount of 200 and VAT of 100 give 1,400. Only the drug summary prints it, since the other
  // branches overwrite the value line by line.
  x.value = whole_part(x.value - v.num(fs::VALOR_DES_CON_SIGNO), 11);
  x.value = whole_part(x.value + v.num(fs::VLR_IVA), 11);
  if (cls == 0 && p.options.detail == 'N') {
    // A negative total is labelled as a return even when the voucher holds material.
    x.concept_text = x.value < Decimal(0, 0) ? "MENOS DEVOLUCION DROGA" : material ? "MATERIAL SEG. ART 57" : "DROGAS";
    x.professional = v.str(fs::MED_OTR);
    x.sequence = "1";
    send(p);  // the drug summary goes out whatever its value
  } else if (cls == 0) {
    for (int k = 1; k <= fs::kItemLines; ++k) {
      // Articles without quantity are passed over here, and line_step() then drops those of zero
      // value.
      if (v.num(fs::CANT(k)).is_zero()) continue;
      article_line(p, v, k);
      line_step(p);
    }
  } else if (cls == 1 && v.num(fs::VLR(1)) > Decimal(0, 2)) {
    // A value on item 1 means the surgery is priced as a whole, so its concepts are not printed
    // separately.
    procedure_line(p, v, 1);
    send(p);  // the priced surgery line goes out whatever its value
  } else if (cls == 1) {
    surgery_concepts(p, v);
  } else {
    for (int k = 1; k <= fs::kItemLines; ++k) {
      if (v.num(fs::VLR(k)).is_zero()) continue;
      procedure_line(p, v, k);
      line_step(p);
    }
  }
}

// ---- the request ------------------------------------------------------------------

// The header, payer and agreement, once for the request; none of them
// missing is an error.
void header_reads(SignedPrint& p) {
  // A missing header is replaced by a blank one holding the invoice key and a tax number of zeros,
  // so the payer lookup and the printed number still have digits to work with.
  print_road::Invoice& i = p.invoice;
  if (!i.numeracion.read_by_key(i.key)) {
    i.numeracion.rec.initialize();
    i.numeracion.rec.put(n::LLAVE_NUM, i.key);
    i.numeracion.rec.put(n::NIT_NUM, "0000000000");
  }
  if (!i.terceros.read_by_key(unsigned_image(i.numeracion.rec.get(n::NIT_NUM)))) i.terceros.rec.initialize();
  // Stored in the shared line before the scan, from where voucher() carries them through its
  // resets.
  p.line.nit = i.numeracion.rec.str(n::NIT_NUM);
  p.line.dv = i.terceros.rec.str(rec::terceros::DV);
  if (!i.tarifas.read_by_key(i.numeracion.rec.get(n::CONVENIO_NUM))) i.tarifas.rec.initialize();
}

void signatures(SignedPrint& p) {
  File firmas(p.req, rec::ARCHIVO_FIRMA1, p.req.company_name(rec::ARCHIVO_FIRMA1.default_name));
  firmas.open_input();
  // Only the first record of the file is used. An empty file gives an initialized record, so the
  // signature object is sent in either case.
  if (!firmas.next()) firmas.rec.initialize();
  firmas.close();
  const Record& f = firmas.rec;
  JsonElement e;
  e.pair("FIRMFAC", std::string(8, ' ') + f.str(rec::firma1::FIRMA_FACTURA), 9)
      .pair("IDGLOSA2", std::string(6, ' ') + f.str(rec::firma1::ID_GLOSAS), 16)
      .pair("IDGER1", std::string(8, ' ') + f.str(rec::firma1::ID_GERENTE), 18);
  // Closes both the signature list and the outer object, so nothing may be sent after it.
  print_road::send_line(p.req, e.closed() + "]}");
}

void work(Request& req) {
  SignedPrint p(req);
  for (File* f : {&p.pacientes, &p.invoice.numeracion, &p.tablas, &p.invoice.terceros, &p.articulos,
                  &p.invoice.tarifas, &p.usos, &p.saldos})
    f->open_input();
  header_reads(p);
  p.invoice.scan(
      print_road::kInvoiceOnly, "",
      [&] {
        // Sends the opening text once, however often the scan calls this.
        if (p.opened) return;
        p.opened = true;
        print_road::send_line(req, "{\"FACTURAS\":[");
      },
      [&](Record& v) { voucher(p, v); });
  // Voucher lines end in a comma, so this blank object has to come last to close the list
  // correctly.
  print_road::send_line(req, object(SignedLine{}, ' '));
  print_road::send_line(req, "],\"FIRMAS\":[");
  signatures(p);
  for (File* f : {&p.invoice.numeracion, &p.invoice.terceros, &p.pacientes, &p.tablas, &p.articulos,
                  &p.invoice.tarifas, &p.usos, &p.saldos})
    f->close();
  req.end_list();
}

// SignedPrint, Options and balance_file() read these items by name, so a name changed here must be
// changed there too.
const Endpoint kInvoicePrintSigned{kIdentifier,
                                   {kSessionKey,
                                    kCompanyDir,
                                    kPathPiece,
                                    {"invoice-key", 7},
                                    {"detail-flag", 1},
                                    {"valuation-flag", 1},
                                    {"invoice-date-flag", 1},
                                    {"second-date-flag", 1}},
                                   frames::newest({.missing = missing::kq2_identified(missing::kUsers),
                                                   .config_zero_test = true,
                                                   .company_record = true,
                                                   .description_names = true}),
                                   work,
                                   {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TABLAS,
                                    &rec::ARCHIVO_TERCEROS, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_TARIFAS,
                                    &rec::ARCHIVO_USO, &rec::ARCHIVO_SALDOS, &rec::FACTURA_SERVICIOS,
                                    &rec::ARCHIVO_FIRMA1},
                                   {answers::kList},
                                   "Answers the print data of one invoice with the signatures to print on it"};

}  // namespace

IPS_MODULE(kInvoicePrintSigned)
