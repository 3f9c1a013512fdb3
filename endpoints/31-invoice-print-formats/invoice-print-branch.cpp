// invoice-print-branch: the print data of one invoice in the branch format,
// one object of 32 values per printed line: a line per drug (with the drug
// code of its first lot that has one) or one drug summary line, a surgery's
// fee lines, or a line per service.  Amounts are whole pesos after each
// addition.  A sent line resets only the co-payment and the VAT, so those
// reach the voucher's first line and every other value stands on each line
// of its voucher; a value the voucher or its line does not give is blank,
// never an earlier line's.
#include "endpoints/shared/print-road.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
using namespace ips::print_road;

constexpr const char* kIdentifier = "invoice-print-branch";

// The print line record.  Per voucher and per invoice values stand on every
// line; a sent line resets the co-payment and the VAT only.
struct LineRecord {
  // The closing object is built from these defaults, so its ORDEN is "0" and its concept is 47
  // blanks.
  std::string branch_order, detail, date, order = "0", number, concept_text = std::string(47, ' '), cups, nit,
                               dv, patient_id, patient_name, professional = "0000000000",
                               copayment = "0000000000", copayment_type, article, age, sex, specialty,
                               authorization, diagnosis, cost, unit, external, cum, service_date,
                               authorization_long;
};

// The state of one request: the open files, the options and the line being built. The same line
// object serves all vouchers, so voucher_values has to set or clear what an earlier voucher may
// have left.
struct Branch : print_road::Lookups {
  explicit Branch(Request& r)
      : print_road::Lookups(r),
        req(r),
        invoice(r, r.item("invoice-key")),
        drug_summary(r.item("drug-summary") == "N"),
        drug_identity(r.item("drug-identity") == "N"),
        drug_date(r.item("drug-date") == "N"),
        date_floor(r.item("date-floor") == "S"),
        surgery_equivalent(listed_number(Request::setting("tariff-code-concept-companies", ""),
                                         r.company().num(rec::usuarios::NIT))),
        ciudades(r, rec::ARCHIVO_CIUDAD, r.data_name(rec::ARCHIVO_CIUDAD.default_name)),
        profesionales(r, rec::ARCHIVO_PROFESIONALES, r.company_name(rec::ARCHIVO_PROFESIONALES.default_name)) {}

  Request& req;
  print_road::Invoice invoice;
  // The three drug options are on when their item is "N" and date_floor when its item is "S"; any
  // other value, a blank included, leaves them off.
  bool drug_summary, drug_identity, drug_date, date_floor, surgery_equivalent;
  File ciudades, profesionales;

  LineRecord line;
  std::string account;  // "CAPITA" or "EVENTO", at each header read
  std::string tariff;
  // line_value first gathers the voucher's total and is then overwritten by each item or fee.
  // voucher_vat holds the tax until a line carries it out.
  Decimal line_value{0, 0}, line_quantity{0, 0}, voucher_vat{0, 0};
};

std::string object(const LineRecord& x, std::string_view account, const Decimal& quantity, const Decimal& value,
                   const Decimal& vat, std::string_view doctor, char separator) {
  // A blank separator marks the closing object, whose amounts, professional and co-payment are
  // sent blank instead of as zeros.
  const bool blank = separator == ' ';
  auto amount = [&](const Decimal& v) { return blank ? std::string() : edited(Picture::Amount, v); };
  auto keep = [&](const std::string& v) { return blank ? std::string() : v; };
  JsonElement e;
  e.pair("ORD_SUC", x.branch_order, 10, {.after_colon = 1})
      .pair("DETALLE", x.detail, 40, {.after_colon = 4})
      .pair("FECHA", x.date, 8, {.after_colon = 2})
      .pair("ORDEN", x.order, 1, {.after_colon = 2})
      .pair("NRO_COMP", x.number, 9, {.after_colon = 4})
      .pair("CONCEPTO", x.concept_text, 47, {.after_colon = 2})
      .pair("CUPS", x.cups, 17, {.after_colon = 6})
      .pair("NIT", x.nit, 10)
      .pair("DV", x.dv, 1)
      .pair("CANT", amount(quantity), 15)
      .pair("VALOR", amount(value), 15)
      .pair("IDPAC", x.patient_id, 15)
      .pair("PACIENTE", x.patient_name, 40)
      .pair("MEDICO", keep(x.professional), 10)
      .pair("COPAGO", keep(x.copayment), 10)
      .pair("TIPO_COPAGO", x.copayment_type, 10, {.after_colon = 2})
      .pair("ARTICULO", x.article, 12)
      .pair("EDAD", x.age, 4)
      .pair("SEXO", x.sex, 4)
      .pair("ESPEC", x.specialty, 3)
      .pair("NRO_AUTOR", x.authorization, 8)
      .pair("DIAGN", x.diagnosis, 4)
      .pair("IVA", amount(vat), 15)
      .pair("COSTO", x.cost, 4)
      .pair("UNSERV", x.unit, 2, {.after_colon = 1})
      .pair("RED_EXT", x.external, 2)
      .pair("CUM", x.cum, 15, {.after_colon = 2})
      .pair("FECHA_SER", x.service_date, 15, {.after_colon = 1})
      .pair("AUTOR2", x.authorization_long, 20, {.after_colon = 4})
      .pair("COMP", x.number.size() >= 9 ? x.number.substr(3, 6) : std::string(), 6, {.after_colon = 6})
      .pair("CUENTA", account, 10, {.after_colon = 2})
      .pair("NOMBRE_MED", doctor, 50, {.after_colon = 4});
  return e.text(separator);
}

// One line object; nothing for a zero line value.
void line_writer(Branch& b) {
  // Returning here leaves the co-payment and VAT untouched, so they pass to the voucher's next
  // line with a value. If no line has one, voucher_values replaces them at the next voucher.
  if (b.line_value.is_zero()) return;
  // A professional who is not on file prints as 50 asterisks.
  std::string doctor(50, '*');
  if (b.profesionales.read_by_key(b.line.professional)) doctor = b.profesionales.rec.str(rec::profesionales::NOMBRE);
  print_road::send_line(b.req, object(b.line, b.account, b.line_quantity, b.line_value, b.voucher_vat, doctor, ','));
  b.line.copayment = "0000000000";
  b.voucher_vat = Decimal(0, 0);
}

// ---- the lines of one voucher ------------------------------------------------

void entry_amounts(Branch& b, const Record& v, int k) {
  // This replaces the voucher total that voucher_lines left in line_value; the summary line skips
  // this step to keep that total.
  b.line_value = whole_part(v.num(fs::VLR(k)), 11);
  b.line_quantity = whole_part(v.num(fs::CANT(k)), 5);
}

// The drug code of the article's first lot, in key order, that has one.
std::string drug_code(Branch& b, const std::string& article_key) {
  b.lotes.rec.put(rec::lote_farm::ARTICULO, article_key);
  // The start may land on a later article when this one has no lots. The comparison in the loop
  // then ends it at once and the code is empty.
  if (!b.lotes.start(1, Relation::GreaterEqual)) return {};
  while (b.lotes.next() && b.lotes.rec.get(rec::lote_farm::ARTICULO) == article_key)
    if (!is_blank(b.lotes.rec.get(rec::lote_farm::PRODUCTO))) return b.lotes.rec.str(rec::lote_farm::PRODUCTO);
  return {};
}

void drug_line(Branch& b, const Record& v, int k) {
  const std::string code = v.str(fs::ART(k));
  const std::string key = "0" + code;
  // An article that is not on file prints as "DROGA" with a blank reference, and its line is still
  // sent with the billed code and amounts.
  std::string description = "DROGA", reference;
  if (b.articulos.read_by_key(key)) {
    description = b.articulos.rec.str(rec::maesart::ART_DESCRIPCION);
    reference = b.articulos.rec.str(rec::maesart::ART_REFERENCIA).substr(0, 7);
  }
  // The description takes 40 characters and the reference 7, which together fill the 47 of
  // CONCEPTO.
  b.line.concept_text = fit(description, 40) + fit(reference, 7);
  b.line.article = code.substr(0, 12);
  b.line.cups = code;
  entry_amounts(b, v, k);
  b.line.professional = unsigned_image(v.get(fs::MED_OTR));
  b.line.cum = drug_code(b, key);
  line_writer(b);
}

// Describes the item from the tariff table, or from the CUPS file when the tariff has no entry,
// and leaves the description blank when neither knows it. The lookup uses the first 12 characters
// of the code, while CUPS carries the whole code.
void service_line(Branch& b, const Record& v, int k) {
  const char cls = v.get(fs::CL)[0];
  const std::string code = v.str(fs::ART(k)), procedure = code.substr(0, 12);
  const print_road::TariffEntry t = print_road::tariff_entry(b.tablas, b.tariff, cls, procedure);
  std::string description = t.description;
  if (!t.found) description = b.cups.read_by_key(procedure) ? b.cups.rec.str(rec::cups::DESCRIP) : "";
  b.line.cups = code;
  // Without an equivalent code its seven places are filled with blanks, so the concept keeps its
  // 47 characters.
  const bool equivalent = b.tariff != "IS" && v.whole(fs::FECHA_ANO) > 1;
  b.line.concept_text = fit(description, 40) + (equivalent ? fit(t.equivalent, 7) : std::string(7, ' '));
  b.line.article = print_road::printed_code(t, procedure, v);
  entry_amounts(b, v, k);
  b.line.professional = unsigned_image(v.get(fs::MED_OTR));
  line_writer(b);
}

// One fee of a surgery: its label in the concept, the voucher entry that holds its value, and the
// field of its professional. With zero_professional set the field is not read and ten zeros are
// sent.
struct FeeLine {
  const char* tag;
  int entry;
  Field professional;
  bool zero_professional;
};
// Entry 1 is the procedure itself, so the fees start at 2. The order of the rows is the order of
// the printed lines. MED_OTR in the last three rows only fills the place, as their flag is set.
const FeeLine kFeeLines[] = {
    {"H.QX", 2, fs::MED_CIR, false}, {"H.AY", 3, fs::MED_AYU, false}, {"ANES", 4, fs::MED_ANE, false},
    {"M.QX", 5, fs::MED_OTR, true},  {"SALA", 6, fs::MED_OTR, true},  {"INST", 7, fs::MED_OTR, true},
};

// Sends up to six lines that share the procedure's description, group and code and differ in
// label, value and professional. With 500000 in entry 2, 0 in entry 3 and 200000 in entry 4,
// "H.QX" and "ANES" are sent and "H.AY" is not; "H.QX" carries the co-payment and the VAT.
void surgery_lines(Branch& b, const Record& v) {
  const std::string procedure = v.str(fs::ART(1)).substr(0, 12);
  const print_road::TariffEntry t = print_road::tariff_entry(b.tablas, b.tariff, '1', procedure);
  const std::string head = fit(t.description, 30) + " GR" + edited(Picture::GroupNumber, Decimal(t.group, 0)) + " ";
  const std::string tail = b.surgery_equivalent ? fit(t.equivalent, 7) : std::string(7, ' ');
  b.line.article = print_road::printed_code(t, procedure, v);
  b.line.cups.clear();  // the fee lines have no CUPS of their own
  // Fees have no quantity; the zero stands on each of the fee lines.
  b.line_quantity = Decimal(0, 0);
  for (const FeeLine& f : kFeeLines) {
    b.line.concept_text = head + f.tag + tail;
    b.line_value = whole_part(v.num(fs::VLR(f.entry)), 11);
    b.line.professional = f.zero_professional ? std::string("0000000000") : unsigned_image(v.get(f.professional));
    line_writer(b);
  }
}

// A drug voucher as one line.
void drug_summary_line(Branch& b, const Record& v) {
  // Value and quantity are not set here: the value is the total from voucher_lines and the
  // quantity is the zero from voucher_values. The drug code also stays blank from there.
  b.line.concept_text = fit("DROGAS", 47);
  b.line.cups = "DROGAS";
  b.line.article.clear();
  b.line.professional = unsigned_image(v.get(fs::MED_OTR));
  line_writer(b);
}

void voucher_lines(Branch& b, const Record& v) {
  // The sum starts from the zero that voucher_values left, so that step must come first. Items of
  // 30000 and 20000 with a discount of 5000 and a VAT of 1900 give 46900. Only the drug summary
  // line sends this total, which thus already includes the VAT shown in its own field; the other
  // steps overwrite it.
  for (int k = 1; k <= fs::kItemLines; ++k) b.line_value = whole_part(b.line_value + v.num(fs::VLR(k)), 11);
  b.line_value = whole_part(b.line_value - v.num(fs::VALOR_DES), 11);
  b.line_value = whole_part(b.line_value + v.num(fs::VLR_IVA), 11);
  print_road::voucher_lines(v, b.drug_summary,
                            {.drug_summary = [&] { drug_summary_line(b, v); },
                             .drug = [&](int k) { drug_line(b, v, k); },
                             .service = [&](int k) { service_line(b, v, k); },
                             .surgery = [&] { surgery_lines(b, v); }});
}

// ---- the values of a voucher -----------------------------------------------------

std::string identification_text(Branch& b) {
  // Works on the patient record last read, so it may be called only after that patient was found.
  return print_road::detail_identification(
      b.pacientes.rec, b.invoice, {.payers = Request::setting("print-payer-tax-number", ""), .long_form = true});
}

// Sets the voucher's values in the shared line. It changes the date in `v` itself, so the caller
// passes a copy, and the date is copied to the line only after the rules below have run.
void voucher_values(Branch& b, Record& v) {
  LineRecord& x = b.line;
  const Record& h = b.invoice.numeracion.rec;
  const long long cls = v.whole(fs::CL);
  if (b.drug_date && cls == 0)
    v.put(fs::FECHA, "00000000");
  else if (b.date_floor && v.get(fs::FECHA) < h.get(n::FECHA_ING))
    v.put(fs::FECHA, h.get(n::FECHA_ING));
  std::string authorization = v.str(fs::NRO_AUTOR_ELAB);
  replace_all(authorization, '{', ' ');
  replace_all(authorization, '}', ' ');
  if (cls > 0) b.tariff = b.invoice.tariff_code(v);
  x.date = v.str(fs::FECHA);
  // With drug_identity on, a drug voucher's date is replaced whatever the rules above gave. It
  // becomes the header's FECHA_RET if a month is set there, otherwise the first six characters of
  // the admission date and "99": 20240310 gives 20240399.
  if (cls == 0 && b.drug_identity)
    x.date = !text_to_unsigned_whole(h.get(n::MES_RET)).is_zero() ? h.str(n::FECHA_RET) : h.str(n::FECHA_ING).substr(0, 6) + "99";
  x.service_date = v.str(fs::FECHA_ING_ESTAD);
  // Compared as text, so a blank code and a lone "0" both print as blank.
  x.diagnosis = v.get(fs::COD_DIAG_ESTAD(1)) > std::string_view("0   ") ? v.str(fs::COD_DIAG_ESTAD(1)) : "";
  const std::string exit_order = v.str(fs::ORD_SALIDA);
  // The exit order counts only if its first four characters are digits other than "0000":
  // "2024001234" is kept, while "0000001234" becomes ten nines.
  x.branch_order = all_digits(exit_order.substr(0, 4)) && exit_order.substr(0, 4) != "0000" ? exit_order
                                                                                          : "9999999999";
  x.order = cls == 5 || cls == 7 ? "0" : "1";
  // Branch, class digit and voucher number; object() cuts COMP out of it from the fourth
  // character. With drug_identity on, the drug vouchers of branch "01" all get "010000000".
  x.number = v.str(fs::SUC) + as_digit(v.get(fs::CL)[0]) +
             (cls == 0 && b.drug_identity ? std::string("000000") : unsigned_image(v.get(fs::NRO)));
  // The patient.
  const std::string id = v.str(fs::ID_HISTORIA);
  // Cleared first, as a generic or unknown patient sets neither and would otherwise show those of
  // an earlier voucher.
  x.age.clear();
  x.sex.clear();
  if (id == print_road::kGenericPatient) {
    x.detail = v.str(fs::DETALLE).substr(0, 40);
  } else if (!b.pacientes.read_by_key(id)) {
    x.detail = id;
  } else {
    const Record& p = b.pacientes.rec;
    x.age = v.str(fs::EDAD_ELAB);
    x.sex = p.str(pac::SEXO) + " ";
    // A key starting with "P" leaves the name and identification out of the detail, while age and
    // sex stay.
    x.detail = b.invoice.key[0] == 'P'
                   ? std::string()
                   : p.str(pac::_1ER_APEL) + " " + p.str(pac::_1ER_NOM).substr(0, 8) + " " + identification_text(b);
  }
  x.specialty = v.str(fs::ESPEC_ELAB);
  x.unit = unsigned_image(v.get(fs::UNSERV));
  x.authorization = authorization.substr(0, 8);
  x.authorization_long = authorization.substr(0, 20);
  x.cost = v.str(fs::COSTO);
  x.copayment = b.invoice.copayment(v);
  x.copayment_type = v.str(fs::TIPO_COPAGO);
  x.cum.clear();
  // voucher_lines adds onto this value, so a remainder of the voucher before would enter the
  // total.
  b.line_value = Decimal(0, 0);
  b.line_quantity = Decimal(0, 0);
  b.voucher_vat = whole_part(v.num(fs::VLR_IVA), 10);
}

void header_values(Branch& b) {
  const Record& h = b.invoice.numeracion.rec;
  const Record& t = b.invoice.terceros.rec;
  // The invoice counts as "CAPITA" when its FACTCAPIT_NUM holds its own key, and as "EVENTO"
  // otherwise.
  b.account = h.get(n::FACTCAPIT_NUM) == h.get(n::LLAVE_NUM) ? "CAPITA" : "EVENTO";
  b.line.patient_id = h.str(n::IDPAC_NUM);
  b.line.patient_name = h.str(n::PACIENTE_NUM);
  b.line.external = h.str(n::REDEXTER_NUM);
  b.line.nit = b.invoice.billed_nit();
  b.line.dv = t.str(rec::terceros::DV);
}

// ---- the request ---------------------------------------------------------------

void work(Request& req) {
  // Must outlive answer_invoice, as the callbacks below use it by reference. The header values are
  // set by the first callback, and the voucher steps do not touch them, so they stand on all
  // lines.
  Branch b(req);
  print_road::answer_invoice(
      req, b.invoice, b.in_order(b.invoice, {&b.ciudades, &b.profesionales}), print_road::kFromInvoiceKey,
      [&] { header_values(b); },
      [&](Record& v) {
        Record voucher = v;  // the date rules change the print's copy only
        voucher_values(b, voucher);
        voucher_lines(b, voucher);
      },
      [&] {
        // A fresh record, so nothing of the last voucher reaches the closing object; the blank
        // separator makes object() leave its amounts empty.
        LineRecord closing;
        closing.professional.clear();
        closing.copayment.clear();
        return object(closing, "", Decimal(0, 0), Decimal(0, 0), Decimal(0, 0), "", ' ');
      });
}

// The item names are the ones the Branch constructor asks for, so a renamed item has to change in
// both places.
const Endpoint kInvoicePrintBranch{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}, {"drug-summary", 1}, {"drug-identity", 1},
     {"drug-date", 1}, {"date-floor", 1}},
    print_road::kPrintFrame, work,
    print_road::Lookups::layouts({&rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_PROFESIONALES, &rec::FACTURA_SERVICIOS}),
    {answers::kList},
    "Answers the print data of one invoice in the branch format"};

}  // namespace

IPS_MODULE(kInvoicePrintBranch)
