// invoice-print-event: the print data of one event or capitation invoice,
// one line per printed item (a drug voucher as a whole or each of its
// drugs, a service line, a surgery fee), each repeating its voucher's data
// (dates, patient, professional, authorization, diagnosis, operator) and
// the payer's, with filters on patient, drug code, dates and classes.
#include "endpoints/shared/print-road.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-gr-cap.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
using namespace ips::print_road;
namespace ter = rec::terceros;

// Prints an invoice item by item, each line repeating the data of its voucher, patient and payer.
// For each stored voucher, voucher() works on a copy: taken() filters it and adjusts its date,
// voucher_values() fills the shared EventLine, and voucher_lines calls the handler for a drug
// summary, a drug, a service or a surgery. The handlers overwrite just the item fields and send
// the line. The payer's fields are set apart by payer_values() and remain for later vouchers.
// Since one EventLine serves the whole request, a field that a handler does not set keeps its
// earlier content.
constexpr const char* kIdentifier = "invoice-print-event";
// Taken by position from the payer's record, not through a named field, so it must follow any
// change in that record's layout.
constexpr Field kSupplyClass = text(117, 1);
// Also taken by position, from the article's record; its seven characters fill the end of the
// 40-character concept in drug_line().
constexpr Field kArticleCode = text(100, 7);

// The values of the next item line.
struct EventLine {
  std::string month, patient_name, document, date, order = "1", voucher, concept_text, nit, dv, phone, city,
      address, patient_id, record_name, professional, article, age, sex, specialty, authorization, observation,
      diagnosis, operator_code, service_date, account, detail;
  Decimal value{0, 0}, quantity{0, 0}, vat{0, 0}, copayment{0, 0};
};

std::string object(const EventLine& x, char separator) {
  // The closing object is built from an empty EventLine; its amounts and ORDEN are emptied so that
  // it does not show zeros or the default order 1.
  const bool blank = separator == ' ';
  auto amount = [&](const Decimal& v) { return blank ? std::string() : edited(Picture::SignedGroupedAmount, v); };
  JsonElement e;
  e.pair("ORDENFECHA", x.month, 6)
      .pair("NOMBRE_PACIENTE", x.patient_name, 25)
      .pair("DOCUMENTO", x.document, 18)
      .pair("FECHA", x.date, 8)
      .pair("ORDEN", blank ? "" : x.order, 1)
      .pair("COMP", x.voucher, 9)
      .pair("NRO_COMP", x.voucher.size() >= 9 ? x.voucher.substr(3, 6) : "", 6)
      .pair("CONCEPTO", x.concept_text, 40)
      .pair("NIT", x.nit, 10)
      .pair("DV", x.dv, 1)
      .pair("TEL", x.phone, 1)
      .pair("CIUDAD", x.city, 20, {.after_colon = 1})
      .pair("DIR", x.address, 30, {.after_colon = 4})
      .pair("CANTIDAD", amount(x.quantity), 19)
      .pair("VALOR", amount(x.value), 19)
      .pair("IDPAC", x.patient_id, 15)
      .pair("NOMBREPAC", x.record_name, 40)
      .pair("IDMEDICO", x.professional, 10)
      .pair("COPAGO", amount(x.copayment), 19)
      .pair("ARTICULO", x.article, 12)
      .pair("EDAD", x.age, 4)
      .pair("SEXO", x.sex, 2)
      .pair("ESPEC", x.specialty, 3)
      .pair("NRO_AUTOR", x.authorization, 20)
      .pair("OBSERV", x.observation, 50)
      .pair("DIAGN", x.diagnosis, 4)
      .pair("IVA", amount(x.vat), 19)
      .pair("OPER", x.operator_code, 4)
      .pair("FECHASER", x.service_date, 8)
      .pair("CUENTA", x.account, 10, {.after_colon = 2})
      .pair("DETALLE", x.detail, 60, {.after_colon = 1});
  return e.text(separator);
}

struct Options {
  explicit Options(Request& r)
      : patient(r.item("patient-filter")),
        drug_code(r.item("drug-code-filter")),
        first_date(r.item("first-date")),
        last_date(r.item("last-date")),
        classes{r.item("class-1")[0], r.item("class-2")[0], r.item("class-3")[0]},
        drug_date(r.item("drug-date")[0]),
        month_order(r.item("month-order")[0]),
        drug_summary(r.item("drug-summary")[0]),
        service_date(r.item("service-date")[0]) {}
  // Compared as fixed-width text in taken(). A patient of 000000000000099 and a drug code of **
  // switch their filters off, and both date limits are inclusive.
  std::string patient, drug_code, first_date, last_date;
  // An asterisk in the first place accepts all classes, whatever the other two hold.
  char classes[3];
  char drug_date, month_order, drug_summary, service_date;
};

struct Event {
  explicit Event(Request& r)
      : req(r),
        options(r),
        invoice(r, r.item("invoice-key")),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        grupos(r, rec::ARCHIVO_GR_SER, r.company_name(rec::ARCHIVO_GR_SER.default_name)),
        capitation(r, rec::ARCHIVO_GR_CAP, r.company_name(rec::ARCHIVO_GR_CAP.default_name)),
        ciudades(r, rec::ARCHIVO_CIUDAD, r.data_name(rec::ARCHIVO_CIUDAD.default_name)) {}

  Request& req;
  Options options;
  print_road::Invoice invoice;
  File tablas, pacientes, articulos, grupos, capitation, ciudades;
  EventLine line;
  std::string tariff;
};

// ---- writing ------------------------------------------------------------------

void write_line(Event& e) {
  EventLine& x = e.line;
  // Commas and semicolons inside the concept become blanks. This alters the shared line itself, so
  // the handlers build the concept anew before calling here.
  replace_all(x.concept_text, ',', ' ');
  replace_all(x.concept_text, ';', ' ');
  // A zero value prints nothing, which is how unused surgery fees and empty items disappear.
  if (x.value.is_zero()) return;
  print_road::send_line(e.req, object(x, ','));
}

// ---- the items of a voucher ----------------------------------------------------

// The drug summary's concept for the payer-class companies: by the payer's
// supply class ("1" optical supplies, else drugs); a payer not on file
// prints its code.  The optical-supply company always prints supplies.
std::string drug_payer_concept(Event& e) {
  // This is the invoice's own payer file, so the read below replaces its current record. The payer
  // fields of the print line are copies and are not affected.
  File& payer = e.invoice.terceros;
  const std::string code = unsigned_image(e.invoice.numeracion.rec.get(n::NIT_NUM));
  std::string text = code;
  if (payer.read_by_key(code)) text = payer.rec.get(kSupplyClass) == "1" ? "SUMINISTROS OPTICOS" : "DROGAS";
  // Tested last so that the company setting overrides both the payer's class and the fallback to
  // its code.
  if (listed_number(Request::setting("print-optical-supply-company", ""), e.req.company().num(rec::usuarios::NIT)))
    text = "SUMINISTROS OPTICOS";
  return text;
}

void drug_summary_line(Event& e, const Record& v, bool material) {
  EventLine& x = e.line;
  // Material takes precedence over the company's payer-class rule. The value is not set here:
  // voucher() has already put the voucher's net total in the line.
  if (material)
    x.concept_text = "MATERIAL SEG. ART 57";
  else if (listed_number(Request::setting("print-payer-class-companies", ""), e.req.company().num(rec::usuarios::NIT)))
    x.concept_text = drug_payer_concept(e);
  else
    x.concept_text = "DROGAS";
  x.professional = v.str(fs::MED_OTR);
  x.article.clear();
  x.quantity = Decimal(0, 0);
  write_line(e);
}

void drug_line(Event& e, const Record& v, int k) {
  EventLine& x = e.line;
  // A drug not on file prints DROGA with a blank code; its value and quantity come from the
  // voucher and do not depend on the article.
  std::string description = "DROGA", code;
  if (e.articulos.read_by_key("0" + v.str(fs::ART(k)))) {
    description = e.articulos.rec.str(rec::maesart::ART_DESCRIPCION);
    code = e.articulos.rec.str(kArticleCode);
  }
  // 33 characters of description and 7 of code exactly fill the 40 of CONCEPTO, so the code begins
  // at the same column on each drug line.
  x.concept_text = fit(description, 33) + fit(code, 7);
  x.article = v.str(fs::ART(k)).substr(0, 12);
  // Replaces the net total that voucher() left in the line with this drug's own value, before
  // discount.
  x.value = whole_part(v.num(fs::VLR(k)), 11);
  x.quantity = whole_part(v.num(fs::CANT(k)), 5);
  x.professional = v.str(fs::MED_OTR);
  write_line(e);
}

void service_line(Event& e, const Record& v, int k) {
  EventLine& x = e.line;
  const std::string code = v.str(fs::ART(k)).substr(0, 12);
  print_road::TariffEntry t;
  std::string item = code;
  // Codes beginning with XM skip the tariff table: they share one article code and description and
  // get order 2, which sets them apart from the services.
  if (code.compare(0, 2, "XM") == 0) {  // a supply line
    item = "XM1000";
    t.description = "INSUMOS";
    x.order = "2";
  } else {
    // Must be set back, since a supply line earlier in the same voucher leaves 2 in the shared
    // line.
    x.order = "1";
    t = print_road::tariff_entry(e.tablas, e.tariff, as_digit(v.get(fs::CL)[0]), code);
  }
  x.concept_text = fit(t.description, 30) + std::string(10, ' ');
  // Positions 31 to 39 take two blanks and the 7-character equivalent code, so the text keeps its
  // 40 characters and the code starts at position 33, as in drug_line(). Tariff IS and vouchers
  // whose year is 0 or 1 keep the blanks.
  if (e.tariff != "IS" && v.whole(fs::FECHA_ANO) > 1) x.concept_text.replace(31, 9, "  " + fit(t.equivalent, 7));
  x.article = print_road::printed_code(t, item, v);
  x.value = whole_part(v.num(fs::VLR(k)), 11);
  x.quantity = whole_part(v.num(fs::CANT(k)), 5);
  x.professional = v.str(fs::MED_OTR);
  write_line(e);
}

struct Fee {
  const char* tag;
  int item;
  Field professional;  // a blank field: "0" and nine blanks
};
// Maps each fee to the item line that holds its value. Item 1 is absent because
// surgery_fee_lines() takes the procedure code from it. The tags are four characters wide, hence
// the padded Mx.
constexpr Fee kFees[] = {{"H.QX", 2, fs::MED_CIR}, {"H.AY", 3, fs::MED_AYU}, {"ANES", 4, fs::MED_ANE},
                         {"Mx  ", 5, Field{}},    {"SALA", 6, Field{}},    {"INST", 7, Field{}}};

void surgery_fee_lines(Event& e, const Record& v) {
  EventLine& x = e.line;
  // Item 1 names the operation for all its fees, so the tariff entry is read once and its
  // description and group head each fee line.
  const std::string code = v.str(fs::ART(1)).substr(0, 12);
  const print_road::TariffEntry t = print_road::tariff_entry(e.tablas, e.tariff, as_digit(v.get(fs::CL)[0]), code);
  const std::string head = fit(t.description, 30) + " GR" + edited(Picture::GroupNumber, Decimal(t.group, 0)) + " ";
  x.article = print_road::printed_code(t, code, v);
  x.quantity = Decimal(0, 0);
  for (const Fee& f : kFees) {
    x.concept_text = head + f.tag;
    x.value = whole_part(v.num(fs::VLR(f.item)), 11);
    // A Field with no width marks a fee without a professional of its own; it prints 0.
    x.professional = f.professional.width ? v.str(f.professional) : std::string("0");
    write_line(e);
  }
}

// ---- the values of a voucher --------------------------------------------------

// A 15-digit identification in a form of groups of digits; any other text as it is.
std::string identification_form(const std::string& id, Picture picture) {
  // Text of another length or with other characters is returned unchanged, because the pictures
  // need exactly 15 digits.
  if (!all_digits(id) || id.size() != 15) return id;
  return edited(picture, read_unsigned(id.data(), 15, 0));
}

void patient_values(Event& e, const Record& v) {
  EventLine& x = e.line;
  const std::string id = v.str(fs::ID_HISTORIA);
  // A patient without a record (the generic one, or one not on file) prints
  // the name kept in the voucher, no document and no record name.
  if (id == print_road::kGenericPatient || !e.pacientes.read_by_key(id)) {
    x.age.clear();
    x.sex.clear();
    x.patient_name = v.str(fs::DETALLE).substr(0, 25);
    x.document.clear();
    x.record_name.clear();
    return;
  }
  const Record& p = e.pacientes.rec;
  x.patient_name = p.str(pac::_1ER_APEL) + " " + p.str(pac::_1ER_NOM).substr(0, 8) + " ";
  const std::string own = p.str(pac::COD);
  // For payers in this setting the affiliation number replaces the document, but only if the
  // patient has one; otherwise the usual form is printed.
  if (listed_number(Request::setting("print-alternate-document-payer", ""), e.invoice.numeracion.rec.num(n::NIT_NUM)) &&
      !is_blank(p.get(pac::NRO_AFIL)))
    x.document = p.str(pac::NRO_AFIL);
  else
    x.document = identification_form(own, Picture::DetailIdentification);
  x.sex = p.str(pac::SEXO) + " ";
  // The age comes from the voucher and not from the patient's record, so it is the one stored with
  // the service.
  x.age = v.str(fs::EDAD_ELAB);
  x.record_name = p.str(pac::NOMBRE).substr(0, 40);
}

// Whether the voucher is one the request asks for; its date adjusted.
bool taken(Event& e, Record& v) {
  const Options& o = e.options;
  // The first of the filters. A rejected voucher prints nothing, so changes already made to the
  // copy have no effect.
  if (o.patient != "000000000000099" && v.get(fs::ID_HISTORIA) != o.patient) return false;
  // The drug code filter applies to class 0 alone; vouchers of other classes pass it whatever code
  // was asked for.
  if (o.drug_code != "**" && v.whole(fs::CL) == 0 && v.get(fs::CONTROL_CAP_ESTAD) != o.drug_code) return false;
  const std::string_view date = v.get(fs::FECHA);
  // The limits are tested against the stored date, before the changes below. A voucher of 20240105
  // passes a range ending 20240108 even if its date is then moved to 20240110. Comparing text
  // works because year, month and day stand in that order.
  if (date < std::string_view(o.first_date) || date > std::string_view(o.last_date)) return false;
  const char prefix = v.get(fs::FACTURA)[0];
  // For invoices with a letter prefix other than C, E or U, the date is raised to the header's
  // FECHA_ING when it is earlier. With service-date S it is then replaced by the voucher's own
  // FECHA_ING_ESTAD, whatever the first step did.
  if (prefix >= 'A' && prefix <= 'Z' && prefix != 'C' && prefix != 'E' && prefix != 'U') {
    const Record& h = e.invoice.numeracion.rec;
    if (v.get(fs::FECHA) < h.get(n::FECHA_ING)) v.put(fs::FECHA, h.get(n::FECHA_ING));
    if (o.service_date == 'S') v.put(fs::FECHA, v.get(fs::FECHA_ING_ESTAD));
  }
  std::string authorization = v.str(fs::NRO_AUTOR_ELAB);
  replace_all(authorization, '{', ' ');
  replace_all(authorization, '}', ' ');
  v.put(fs::NRO_AUTOR_ELAB, authorization);
  const char cls = v.get(fs::CL)[0];
  if (o.classes[0] != '*' && cls != o.classes[0] && cls != o.classes[1] && cls != o.classes[2]) return false;
  return true;
}

void voucher_values(Event& e, Record& v) {
  EventLine& x = e.line;
  const Options& o = e.options;
  const Record& h = e.invoice.numeracion.rec;
  const bool drug = v.whole(fs::CL) == 0;
  // Blanks sort below 0, so a diagnosis that is blank or just 0 is not copied and the line keeps
  // the one it had.
  if (v.get(fs::COD_DIAG_ESTAD(1)) > std::string_view("0   ")) x.diagnosis = v.str(fs::COD_DIAG_ESTAD(1));
  x.date = v.str(fs::FECHA);
  x.service_date = v.str(fs::FECHA_ING_ESTAD);
  // With drug-date N the drugs lose their own day: they print the header's FECHA_RET or, when the
  // two digits tested are zero, the voucher's year, the header's month and 99. A drug of 20240315
  // with month 03 prints 20240399.
  if (drug && o.drug_date == 'N') {
    if (h.whole(at(143, 2, Kind::Unsigned)) > 0)
      x.date = h.str(n::FECHA_RET);
    else
      x.date = x.date.substr(0, 4) + h.str(n::MES_ING) + "99";
  }
  // Taken from the voucher's adjusted date and not from the line's date, so the drug-date rule
  // above does not change it.
  x.month = o.month_order == 'S' ? v.str(fs::FECHA).substr(0, 6) : std::string();
  x.order = "1";
  x.voucher = v.str(fs::LLAVE);
  // The same option drops the voucher number: ABC123456 becomes ABC0 and blanks, so drugs of
  // different vouchers can show the same COMP.
  if (drug && o.drug_date == 'N') x.voucher = x.voucher.substr(0, 3) + "0     ";
  patient_values(e, v);
  x.specialty = v.str(fs::ESPEC_ELAB);
  x.authorization = v.str(fs::NRO_AUTOR_ELAB).substr(0, 20);
  x.observation = v.str(fs::DETALLE).substr(0, 50);
  x.patient_id = v.str(fs::ID_HISTORIA);
  // Needs patient_values() to have run, for the record name. 19 characters, a blank and up to 40
  // of name fill the 60 of DETALLE.
  x.detail = fit(identification_form(x.patient_id, Picture::GroupedIdentification), 19) + " " + x.record_name;
  // The header's co-payment rule changes the copy before the amounts are read. Rules 2 and 3 print
  // no co-payment; rule 4 makes its absolute value the discount, so items of 50000 with a
  // co-payment of -3000 give a net total of 47000 in voucher().
  const long long rule = h.whole(n::FORMACOPAG_NUM);
  if (rule == 2 || rule == 3) v.set(fs::COPAGO_CON_SIGNO, 0);
  if (rule == 4) v.set(fs::VALOR_DES_CON_SIGNO, v.num(fs::COPAGO_CON_SIGNO).abs());
  x.copayment = v.num(fs::COPAGO_CON_SIGNO);
  x.operator_code = v.str(fs::OPER_ELAB);
  x.vat = whole_part(v.num(fs::VLR_IVA), 10);
}

void voucher(Event& e, Record& stored) {
  Record v = stored;  // the date and co-payment rules change the print's copy only
  if (!taken(e, v)) return;
  const long long cls = v.whole(fs::CL);
  // Drug vouchers leave the tariff as it was; the handlers that read it are those for services and
  // surgeries.
  e.tariff = cls != 0 ? e.invoice.tariff_code(v) : e.tariff;
  voucher_values(e, v);
  bool material = false;
  Decimal total(0, 0);
  for (int k = 1; k <= fs::kItemLines; ++k) {
    // One item whose code begins with 99 is enough to mark the whole drug voucher as material in
    // its summary line.
    if (cls == 0 && v.get(fs::ART(k)).substr(0, 2) == "99") material = true;
    total = whole_part(total + v.num(fs::VLR(k)), 11);
  }
  // Must come after voucher_values(), which may have rewritten the discount. This net total is
  // what the drug summary prints, while the other handlers set their own value. VAT is not added
  // here but printed apart in IVA.
  e.line.value = whole_part(total - v.num(fs::VALOR_DES_CON_SIGNO), 11);
  e.line.quantity = Decimal(0, 0);
  print_road::voucher_lines(v, e.options.drug_summary == 'N',
                            {.drug_summary = [&] { drug_summary_line(e, v, material); },
                             .drug = [&](int k) { drug_line(e, v, k); },
                             .service = [&](int k) { service_line(e, v, k); },
                             .surgery = [&] { surgery_fee_lines(e, v); }});
}

// The payer's values of every line of a class file.
void payer_values(Event& e) {
  EventLine& x = e.line;
  const Record& h = e.invoice.numeracion.rec;
  const Record& t = e.invoice.terceros.rec;
  // An invoice whose capitation number is its own key is the capitation invoice itself; any other
  // is printed as an event.
  x.account = h.get(n::FACTCAPIT_NUM) == h.get(n::LLAVE_NUM) ? "CAPITA" : "EVENTO";
  // The payer's separate billing number is preferred when it is above zero; otherwise the number
  // in the invoice header is printed.
  x.nit = t.num(ter::NIT_FACTURA) > Decimal(0, 0) ? t.str(ter::NIT_FACTURA) : h.str(n::NIT_NUM);
  x.dv = t.str(ter::DV);
  x.phone = t.str(ter::TELEFONO).substr(0, 1);
  x.address = t.str(ter::DIRECCION).substr(0, 30);
  // A city code not on file prints this fixed text and does not stop the invoice.
  x.city = e.ciudades.read_by_key(t.get(ter::CIUDAD)) ? e.ciudades.rec.str(rec::ciudad::NOMBRE) : "NO EXISTE TERCERO";
}

void work(Request& req) {
  Event e(req);
  print_road::answer_list(
      req,
      {&e.tablas, &e.invoice.terceros, &e.invoice.tarifas, &e.invoice.numeracion, &e.pacientes, &e.articulos, &e.grupos,
       &e.capitation, &e.ciudades},
      "FACTURA",
      [&] {
        // payer_values() must fill the line before vouchers are written, because the item handlers
        // send it without setting the payer's fields.
        e.invoice.scan(print_road::kInvoiceOnly, "", [&] { payer_values(e); }, [&](Record& v) { voucher(e, v); });
      },
      [] { return object(EventLine{}, ' '); });
}

// The item widths matter to Options and taken(): the patient and drug filters are compared with
// whole fields, and the one-character options are read by their first character.
const Endpoint kInvoicePrintEvent{kIdentifier,
                                  {kSessionKey,
                                   kCompanyDir,
                                   kPathPiece,
                                   {"invoice-key", 7},
                                   {"patient-filter", 15},
                                   {"drug-code-filter", 2},
                                   {"first-date", 8},
                                   {"last-date", 8},
                                   {"class-1", 1},
                                   {"class-2", 1},
                                   {"class-3", 1},
                                   {"drug-date", 1},
                                   {"month-order", 1},
                                   {"drug-summary", 1},
                                   {"service-date", 1}},
                                  print_road::kPrintFrame, work,
                                  {&rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TERCEROS,
                                   &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_NUMERACION,
                                   &rec::ARCHIVO_PACIENTES, &rec::MAESTRO_ARTICULOS,
                                   &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_GR_CAP,
                                   &rec::ARCHIVO_CIUDAD, &rec::FACTURA_SERVICIOS},
                                  {answers::kList},
                                  "Answers the print data of one event or capitation invoice"};

}  // namespace

IPS_MODULE(kInvoicePrintEvent)
