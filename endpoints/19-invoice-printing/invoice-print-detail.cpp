// invoice-print-detail: the request, the voucher scan and the read-back.
//
// The scan reads the eight voucher files "\CONTROL\KQ-FACSA-0.DAT" to
// "-7.DAT" in turn, each positioned on the invoice key and read until the
// first voucher of another invoice, so a print costs what the invoice holds.
// Each voucher of the invoice gives its print lines: one "MEDICAMENTOS"
// line, the surgery fee lines, or one line per voucher line.  The answer is
// the list "FACTURA", two answer lines per print line in key order, then the
// empty object and "]}".
#include "endpoints/19-invoice-printing/invoice-print.h"
#include "frame/endpoint.h"
#include "vouchers/invoice_vouchers.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "records/archivo-atc.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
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
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace ips::invoice_print {

namespace {
namespace fs = rec::factura_servicios;
namespace tp = rec::temporal;
namespace n = rec::numeracion;

// Yields the item's first character, so callers test a switch against a plain letter such as 'S'
// or 'N'. The endpoint's item list gives these switches a width of one, and the index relies on
// the item not being empty.
char switch_item(const Request& req, const char* name) { return req.item(name)[0]; }

}  // namespace

// Takes the switches and the invoice key from the request and names the files without opening
// them; work() opens them before the scan starts.
Print::Print(Request& r)
    : req(r),
      drug_date(switch_item(r, "drug-date")),
      drug_detail(switch_item(r, "drug-detail")),
      admission_date(switch_item(r, "admission-date")),
      service_date(switch_item(r, "service-date")),
      drug_grouping(switch_item(r, "drug-grouping")),
      unit_order(switch_item(r, "unit-order")),
      zero_line(switch_item(r, "zero-lines")),
      article_text(switch_item(r, "article-text")),
      invoice(r.item("invoice-key")),
      company_nit(r.company().num(rec::usuarios::NIT)),
      batches(r.company().get(rec::usuarios::MANEJA_LOTES) == "S"),
      terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
      pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
      numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
      atc(r, rec::ARCHIVO_ATC, r.data_name(rec::ARCHIVO_ATC.default_name)),
      articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
      lotes(r, rec::ARCHIVO_LOTE_FARM, r.company_name(rec::ARCHIVO_LOTE_FARM.default_name)),
      cups(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name)),
      tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
      profesionales(r, rec::ARCHIVO_PROFESIONALES, r.company_name(rec::ARCHIVO_PROFESIONALES.default_name)),
      especialidades(r, rec::ARCHIVO_ESPECIALIDAD, r.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name)),
      image(rec::ARCHIVO_TEMPORAL) {
  // The suffix of each detail text tells which file it belongs to.
  terceros.error_detail = "invoice-print-detail-TER";
  pacientes.error_detail = "invoice-print-detail-PAC";
  numeracion.error_detail = "invoice-print-detail-NUM";
  atc.error_detail = "invoice-print-detail-ATC";
  articulos.error_detail = "invoice-print-detail-ART";
  lotes.error_detail = "invoice-print-detail-LOT";
  cups.error_detail = "invoice-print-detail-CUP";
  tablas.error_detail = "invoice-print-detail-TAB";
  profesionales.error_detail = "invoice-print-detail-PROF";
}

namespace {

// ---- the voucher scan ---------------------------------------------------------

// The patient part of a print line: name and identification as printed, sex
// and age.
void patient(Print& p, const Record& v) {
  Record& image = p.image;
  const std::string id(v.get(fs::ID_HISTORIA));
  // This number stands for no patient in particular, so the voucher's own detail text is printed
  // in place of a name. Sex and age stay as image.initialize() left them.
  if (id == "000000000000001") {
    image.put(at(2, 72), v.get(fs::DETALLE).substr(0, 72));
    return;
  }
  // A patient missing from the file does not stop the print: the bare number takes the place of
  // the name.
  if (!p.pacientes.read_by_key(id)) {
    image.put(at(2, 72), id);
    return;
  }
  Record& pac = p.pacientes.rec;
  // Braces in the patient's texts become blanks before any field is taken, since the texts end up
  // inside a JSON answer. The change stays in the record in memory; the file is open for input.
  std::string bytes(pac.bytes());
  for (char& c : bytes)
    if (c == '{' || c == '}') c = ' ';
  pac.assign(bytes);
  const std::string own = pac.str(rec::pacientes::COD), second = pac.str(rec::pacientes::NRO_AFIL);
  std::string printed;
  // The second number is printed when the invoice's payer is in the configured list and the
  // patient has one. Otherwise an all-digit number is edited: 000000012345678 becomes "12,345,678"
  // right-aligned in 18 positions. The three blanks added in the other cases bring a 15-character
  // number to the same 18.
  if (listed_number(Request::setting("print-second-id-payer-tax-number", ""), p.numeracion.rec.num(n::NIT_NUM)) &&
      !is_blank(second))
    printed = second + "   ";
  else if (all_digits(own))
    printed = edit(read_unsigned(own.data(), own.size(), 0), "ZZZZZZ,ZZZ,ZZZ,ZZZ");
  else
    printed = own + "   ";
  // Invoices with prefix P, Q or S get no name or identification here, but sex and age below are
  // still filled in.
  const char prefix = p.invoice[0];
  if (prefix != 'P' && prefix != 'Q' && prefix != 'S') {
    image.put(tp::PACIENTE, pac.get(rec::pacientes::NOMBRE));
    image.put(tp::ID_PACIENTE, printed);
  }
  image.put(tp::SEXO, pac.get(rec::pacientes::SEXO));
  image.put(tp::EDAD, v.get(fs::EDAD_ELAB));
}

// The date rules of a voucher: the admission date for one dated before it,
// or one of its two other dates.
void voucher_date(Print& p, Record& v, int cls) {
  // With this switch at 'N' a class 0 voucher keeps its own date, and neither rule below is
  // applied.
  if (p.drug_date == 'N' && cls == 0) return;
  const std::string_view admission = p.numeracion.rec.get(n::FECHA_ING);
  // Dates are compared as text, which orders them correctly as long as both are written year,
  // month, day. The service date rule comes after this one and overwrites its result when both
  // switches are 'S'.
  if (v.get(fs::FECHA) < admission && p.admission_date == 'S') v.put(fs::FECHA, admission);
  if (p.service_date == 'S') {
    // The group of the first item line alone decides which date the whole voucher gets; the other
    // item lines are not looked at.
    const std::string_view group = v.get(fs::GRUPO(1));
    const bool third = group == "S1" || group == "FS" || group == "F8" || group == "10" || group == "11" ||
                       group == "12";
    v.put(fs::FECHA, v.get(third ? fs::FECHA_SAL_ESTAD : fs::FECHA_ING_ESTAD));
  }
}

// Fills the shared image with what all lines of the voucher have in common, then picks by class
// how the lines are made. The date rule and the deduction change v, so they must run before the
// date is copied and the total is formed.
void one_voucher(Print& p, Record& v, const File& tarifas) {
  Record& image = p.image;
  // The image is reused from voucher to voucher; without this reset a field that the present
  // voucher does not set would keep the previous one's text.
  image.initialize();
  p.line_value = Decimal(0, 2);
  p.line_quantity = Decimal(0, 2);
  const int cls = static_cast<int>(v.whole(fs::CL));
  p.voucher_class = v.get(fs::CL)[0];
  const Record& h = p.numeracion.rec;

  voucher_date(p, v, cls);
  if (cls > 0) {
    std::string code = v.str(fs::TARIF);
    // A voucher without a tariff code takes the one its agreement holds for the class. Class 7
    // shares entry 5, and a class above 6 has no entry and gets two blanks.
    if (is_blank(code)) {
      const int entry = cls == 7 ? 5 : cls;
      code = entry <= 6 ? tarifas.rec.str(rec::tarifas::CODTABTAR(entry)) : "  ";
    }
    p.tariff = code;
  }
  image.put(tp::FECHA, v.get(fs::FECHA));
  // Drug vouchers that are not grouped by voucher share one date, and the number 000000 set
  // further down. With the two digits at position 143 above zero the date is FECHA_RET; otherwise
  // it is the admission month with day 99, so 20240315 gives 20240399, which sorts after every
  // real day of that month.
  if (cls == 0 && p.drug_grouping == 'N' && p.service_date == 'N') {
    if (h.whole(at(143, 2, Kind::Unsigned)) > 0)
      image.put(tp::FECHA, h.get(n::FECHA_RET));
    else
      image.put(tp::FECHA, std::string(h.get(n::FECHA_ING).substr(0, 6)) + "99");
  }
  // A payer that names a substitute number is printed under it; zero means none, and the invoice's
  // own number is used.
  const Decimal substitute = p.terceros.rec.num(rec::terceros::NIT_FACTURA);
  image.set(tp::NIT, substitute > Decimal::whole(0) ? substitute : h.num(n::NIT_NUM));
  image.put(tp::DV, p.terceros.rec.get(rec::terceros::DV));
  if (listed_number(Request::setting("print-branch-order-tax-number", ""), p.company_nit))
    image.put(tp::ORDEN_SUC, v.get(fs::SUC));
  // Placed after the branch rule on purpose of order: when both apply, the service unit replaces
  // the branch in ORDEN_SUC.
  if (p.unit_order == 'S') image.put(tp::ORDEN_SUC, v.get(fs::UNSERV));
  image.set(tp::ORDEN, cls == 5 || cls == 7 ? 0 : 1);
  image.put(tp::SUC, v.get(fs::SUC));
  image.put(tp::CL, v.get(fs::CL));
  image.put(tp::NRO_COMP, cls == 0 && p.drug_grouping == 'N' ? std::string_view("000000") : v.get(fs::NRO));
  patient(p, v);
  image.put(tp::ESPEC, v.get(fs::ESPEC_ELAB));
  image.put(tp::UNID_SERV, v.get(fs::UNSERV));
  image.put(tp::COSTO, v.get(fs::COSTO));
  // The voucher's own authorization wins, cut to 20 characters; when those are blank, the one in
  // the invoice header is printed.
  std::string_view authorization = v.get(fs::NRO_AUTOR_ELAB).substr(0, 20);
  image.put(tp::NRO_AUTOR, is_blank(authorization) ? h.get(n::NROAUTORI_NUM) : authorization);

  // Forms 2 and 3 print a zero co-payment. Form 4 prints it and also puts it in VALOR_DES,
  // replacing the deduction read from the voucher, so this step must come before the total below,
  // which subtracts that field.
  const long long form = h.whole(n::FORMACOPAG_NUM);
  if (form == 2 || form == 3) {
    image.set(tp::COPAGO, 0);
  } else {
    image.put(tp::COPAGO, "0" + v.str(fs::COPAGO_ESTIM));
    if (form == 4) v.set(fs::VALOR_DES, v.num(fs::COPAGO_ESTIM));
  }
  image.put(tp::TIPO_COPAGO, v.get(fs::TIPO_COPAGO));

  // Item values less the deduction plus VLR_IVA: items of 100.00 and 50.00, a deduction of 20.00
  // and 5.00 of VLR_IVA give 135.00. The result is stored in the field and read back so that it
  // has the field's size and decimals.
  Record total(rec::ARCHIVO_TEMPORAL);  // S9(12)V99 arithmetic
  Decimal sum(0, 2);
  for (int i = 1; i <= fs::kItemLines; ++i) sum = sum + v.num(fs::VLR(i));
  total.set(tp::VALOR, sum - v.num(fs::VALOR_DES) + v.num(fs::VLR_IVA));
  const Decimal voucher_value = total.num(tp::VALOR);

  // This branch is the one place that uses voucher_value; the other classes take their amounts
  // from the item lines.
  if (cls == 0 && p.drug_detail == 'N') {
    image.put(tp::CONCEPTO, "MEDICAMENTOS");
    image.put(tp::CUPS, "MEDICAMENTOS");
    image.put(tp::MEDICO, unsigned_image(v.get(fs::MED_OTR)));
    p.line_value = voucher_value;
    write_line(p);
  } else if (cls == 0) {
    image.put(tp::MEDICO, unsigned_image(v.get(fs::MED_OTR)));
    for (int i = 1; i <= fs::kItemLines; ++i) article_line(p, v, i);
  } else if (cls == 1 && v.num(fs::VLR(1)) > Decimal::whole(0)) {
    procedure_line(p, v, 1, false);
  } else if (cls == 1) {
    surgery_fee_lines(p, v);
    // The room and instrument lines reuse the image left by the fee lines, so the professional is
    // set to zero to keep an earlier one from showing. The room line is handed on even at value
    // zero, the instrument line only when item 7 holds a value.
    image.put(tp::CONCEPTO_PALABRA, "SALA");
    p.line_value = v.num(fs::VLR(6));
    image.set(tp::MEDICO, 0);
    write_line(p);
    if (!v.num(fs::VLR(7)).is_zero()) {
      image.put(tp::CONCEPTO_PALABRA, "INST");
      p.line_value = v.num(fs::VLR(7));
      image.set(tp::MEDICO, 0);
      write_line(p);
    }
  } else {
    for (int i = 1; i <= fs::kItemLines; ++i) procedure_line(p, v, i, true);
  }
}

// Joins the shared invoice scan to this print. The first callback loads the header, agreement and
// payer that one_voucher reads; the second handles one voucher. A missing invoice ends the request
// with "01", while a missing agreement or payer is replaced by an empty record.
void voucher_scan(Print& p) {
  Request& req = p.req;
  File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
  tarifas.open_input();
  scan_invoice_vouchers(
      req, p.invoice, "invoice-print-detail-SAL",
      [&] {
        if (!p.numeracion.read_by_key(p.invoice)) req.fail_kq1("01");
        if (!tarifas.read_by_key(p.numeracion.rec.get(n::CONVENIO_NUM))) tarifas.rec.clear();
        if (!p.terceros.read_by_key(p.numeracion.rec.get(n::NIT_NUM))) p.terceros.rec.initialize();
      },
      [&](Record& read) {
        Record v = read;  // dates and deduction adjusted for the print only
        one_voucher(p, v, tarifas);
      });
  tarifas.close();
}

// ---- the read-back -------------------------------------------------------------------

void send_line(Request& req, const std::string& text) { req.line(routines::convert_answer_line(text)); }

// Texts of one answer object. A default Values has them all empty, and read_back sends such a one
// to close the list.
struct Values {
  std::string fecha, orden_suc, suc, cl, nro, edad, sexo, nit, detalle, espec, unid, autor, costo, tipo_copago,
      copago, concepto, cups, medico, valor, unit, cantidad, cum, refer, dv;
};

// Sends one object as two answer lines: the first leaves the object open after a comma, and the
// second continues and closes it, followed by the separator. CUPS also fills ARTICULO, and the
// authorization goes out twice.
void send_object(Request& req, const Values& x, char separator) {
  JsonElement first;
  first.pair("FECHA", x.fecha, 8)
      .pair("FECHA_ING", "", 8)
      .pair("ORDEN_SUC", x.orden_suc, 2)
      .pair("ORDEN", "", 1)
      .pair("SUC", x.suc, 2)
      .pair("CL", x.cl, 1)
      .pair("NRO_COMP", x.nro, 6)
      .pair("EDAD", x.edad, 4)
      .pair("SEXO", x.sexo, 1)
      .pair("NIT", x.nit, 10)
      .pair("DETALLE", x.detalle, 72)
      .pair("COD_PACI", "", 15)
      .pair("NOMBRE", "", 25)
      .pair("ESPEC", x.espec, 3)
      .pair("UNID_SERV", x.unid, 2)
      .pair("COD", "", 4, {.after_colon = 5})
      .pair("NRO_AUTOR", x.autor, 27, {.after_colon = 5})
      .pair("NRO_AUTOR2", x.autor, 27, {.after_colon = 5})
      .pair("COSTO", x.costo, 4)
      .pair("TIPO_COPAGO", x.tipo_copago, 1)
      .pair("COPAGO", x.copago, 10)
      .pair("CONCEPTO", x.concepto, 47)
      .pair("CUPS", x.cups, 17)
      .pair("MEDICO", x.medico, 10)
      .pair("VALOR", x.valor, 19)
      .pair("VALOR_UNIT", x.unit, 19)
      .pair("IVA_ART", "", 10)
      .pair("CANTIDAD", x.cantidad, 19)
      .pair("CUM", x.cum, 15, {.after_colon = 1})
      .pair("ARTICULO", x.cups, 17);
  send_line(req, first.pairs() + ",");
  JsonElement second = JsonElement::continued();
  second.pair("REFER", x.refer, 15)
      .pair("DV", x.dv, 1)
      .pair("NOM_MEDICO", "", 50, {.after_colon = 2})
      .pair("NOM_ESPEC", "", 50, {.after_colon = 3})
      .pair("TIPO_DR", "", 1);
  send_line(req, second.text(separator));
}

// Walks the stored print lines in key order, which is why nothing can be sent during the scan
// itself. The test for leaving a line out looks at the value alone, so a line with a quantity but
// no value is dropped too.
void read_back(Print& p) {
  Record r(rec::ARCHIVO_TEMPORAL);
  for (const auto& [key, bytes] : p.lines) {
    r.assign(bytes);
    const Decimal value = r.num(tp::VALOR), quantity = r.num(tp::CANTIDAD);
    if (value.is_zero() && p.zero_lines_left_out()) continue;
    Values x;
    x.fecha = r.str(tp::FECHA);
    x.orden_suc = r.str(tp::ORDEN_SUC);
    x.suc = r.str(tp::SUC);
    x.cl = r.str(tp::CL);
    x.nro = r.str(tp::NRO_COMP);
    x.edad = r.str(tp::EDAD);
    x.sexo = r.str(tp::SEXO).substr(0, 1);
    x.nit = r.str(tp::NIT);
    // Reads as one text the 72 positions in which patient() puts the detail text or the bare
    // number.
    x.detalle = r.str(at(2, 72));
    x.espec = r.str(tp::ESPEC);
    x.unid = r.str(tp::UNID_SERV);
    x.autor = r.str(tp::NRO_AUTOR);
    x.costo = r.str(tp::COSTO);
    x.tipo_copago = r.str(tp::TIPO_COPAGO);
    x.copago = r.str(tp::COPAGO);
    x.concepto = r.str(tp::CONCEPTO).substr(0, 47);
    x.cups = r.str(tp::CUPS);
    x.medico = r.str(tp::MEDICO);
    x.valor = print_amount(value);
    x.unit = print_amount(unit_value(value, quantity));
    x.cantidad = print_amount(quantity);
    x.cum = r.str(tp::CUM);
    x.refer = r.str(tp::REFER);
    x.dv = r.str(tp::DV);
    send_object(p.req, x, ',');
  }
  // Every object above ends in a comma, so this empty one with a blank separator keeps the list
  // well formed, even when no line was printed.
  send_object(p.req, Values{}, ' ');
  send_line(p.req, "]}");
}

// ---- the request ------------------------------------------------------------------

void work(Request& req) {
  // The scan gathers the lines in p and read_back sends them, so the two must run in this order.
  // The opening sent here is closed by the "]}" at the end of read_back.
  Print p(req);
  for (File* f : {&p.terceros, &p.pacientes, &p.numeracion, &p.atc, &p.articulos, &p.lotes, &p.cups, &p.tablas,
                  &p.profesionales, &p.especialidades})
    f->open_input();
  send_line(req, "{\"FACTURA\":[");
  voucher_scan(p);
  read_back(p);
  for (File* f : {&p.atc, &p.terceros, &p.pacientes, &p.numeracion, &p.articulos, &p.lotes, &p.cups, &p.tablas,
                  &p.profesionales, &p.especialidades})
    f->close();
  req.end_list();
}

// The items are declared in the order they are posted. The switches must keep their width of one
// for switch_item, and the company record is needed because the Print constructor reads the
// company's number and its batch setting.
const Endpoint kInvoicePrintDetail{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}, {"drug-date", 1}, {"drug-detail", 1},
     {"admission-date", 1}, {"service-date", 1}, {"drug-grouping", 1}, {"unit-order", 1}, {"ignored", 1},
     {"zero-lines", 1}, {"article-text", 1}, {"operator", 4}},
    frames::current({.create = ConfigCreate::WriteOnUpdate,
                     .missing = missing::kq2_identified(missing::kUser),
                     .company_record = true,
                     .company_detail = "invoice-print-detail-USU"}),
    work,
    {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_ATC,
     &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_LOTE_FARM, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_TABLAS,
     &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_TARIFAS, &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Answers the print data of one invoice in full detail"};

}  // namespace
}  // namespace ips::invoice_print

IPS_MODULE(ips::invoice_print::kInvoicePrintDetail)
