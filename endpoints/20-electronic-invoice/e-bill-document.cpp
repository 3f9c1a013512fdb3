// The steps of the electronic-invoice document that both builds take: the
// pieces of a line, the first pass over the work file, the header's record
// and its common pieces, the closing line, the items, the taxes, the
// discount and the advances.
#include "endpoints/20-electronic-invoice/e-bill-document.h"
#include "frame/setting_lists.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-temporal-fe-items.h"
#include "records/archivo-temporal-fe.h"
#include "routines/words/fac146-amount-in-words.h"
#include "routines/patient/kq-edad-age-between-dates.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "vocabulary/dates.h"

namespace ips::e_bill_document {

Document::Document(Request& r, const Build& b)
    : req(r),
      build(b),
      w(b.work),
      temp(r, *b.work.layout, NameField(100)),
      especialidad(r, rec::ARCHIVO_ESPECIALIDAD, r.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name)),
      ciudad(r, rec::ARCHIVO_CIUDAD, r.data_name(rec::ARCHIVO_CIUDAD.default_name)),
      terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
      profesionales(r, rec::ARCHIVO_PROFESIONALES, r.company_name(rec::ARCHIVO_PROFESIONALES.default_name)),
      last(*b.work.layout),
      company_nit(r.company().num(u::NIT)) {
  std::string_view key = r.item("invoice");
  letter = key.empty() ? ' ' : key[0];
}

// ---- pieces of a line ----------------------------------------------------------------

void Document::put(std::string_view piece) {
  if (!line.place(piece)) req.fail("KQ-2", "DOCUMENTO EXCEDE LA LINEA", req.identifier());
}

void Document::put_trimmed(std::string_view text, char ending) {
  if (!line.place_trimmed(text, ending)) req.fail("KQ-2", "DOCUMENTO EXCEDE LA LINEA", req.identifier());
}

// An amount and its "|"; `zero` for a zero amount.
void Document::amount(const Decimal& v, std::string_view zero) {
  std::string a = amount_form(v);
  put(a.empty() ? std::string(zero) : a + "|");
}

// An amount without its "|" ("0.00" for zero).
void Document::amount_bare(const Decimal& v) {
  std::string a = amount_form(v);
  put(a.empty() ? "0.00" : a);
}

// A whole number and its "|"; seventeen "0" for zero.
void Document::whole(const Decimal& v) {
  std::string a = integer_form(v);
  put((a.empty() ? kZeros : a) + "|");
}

// A whole number alone; seventeen "0" for zero.
void Document::whole_alone(const Decimal& v) {
  std::string a = integer_form(v);
  put(a.empty() ? kZeros : a);
}

void Document::send(std::string_view text) { req.line(routines::convert_answer_line(fit(text, 1024))); }

// ---- the masters -----------------------------------------------------------------------

// City name (twice when asked), department, city and department name.
void Document::city_head(std::string_view city, bool name_twice) {
  std::string name = city_name(city);
  put_trimmed(name);
  if (name_twice) put_trimmed(name);
  put(std::string(city.substr(0, 2)) + "|");
  put(std::string(city) + "|");
  put_trimmed(city_name(rec::department_key(city)));
}

std::string Document::city_name(std::string_view code) {
  return ciudad.read_by_key(code) ? ciudad.rec.str(rec::ciudad::NOMBRE) : std::string(20, ' ');
}

// City name, department, city, department name, "CO", city.
void Document::city_block(std::string_view city, bool name_twice) {
  city_head(city, name_twice);
  put("CO|");
  put(std::string(city) + "|");
}

// The customer by the payer's NIT into the third parties' area; when there
// is none the area keeps what it held and its name becomes the NIT.
void Document::reread_customer() {
  if (!read_third_party(payer)) terceros.rec.put(t::NOMBRE, payer);
}

// ---- the first pass and the header's record ----------------------------------------------

void Document::item_error(const Record& x, std::string_view phrase) {
  if (!build.detailed_item_error)
    req.fail("KQ-2", phrase == kNegative ? "VALOR DEL MEDICAMENTO ES NEGATIVO" : "CANTIDAD NO PUEDE SER CERO",
             req.identifier());
  namespace fe = rec::temporal_fe;
  std::string text = "Comp: " + x.str(fe::NRO_COMP) + " - Cups: " + x.str(fe::CODIGO) +
                     " - Factura: " + std::string(req.item("invoice")) + " - Medicamento: " +
                     x.str(fe::DESCRIPCION_ITEM) + std::string(phrase);
  req.fail("KQ-2", fit(text, 200), req.identifier());
}

// The document's records: those of the invoice (the items' work file holds
// several invoices), every record of the data preparation's file.
bool Document::of_invoice(const Record& x) const {
  return !build.invoice_records_only || x.get(rec::temporal_fe_items::FACTURA) == req.item("invoice");
}

void Document::first_pass() {
  Record& x = temp.rec;
  x.initialize();
  last.initialize();
  while (temp.next()) {
    last = x;
    if (!of_invoice(x)) continue;
    Decimal value = x.num(w.VALOR), quantity = x.num(w.CANTIDAD);
    int cl = static_cast<int>(x.whole(w.CL));
    if (value.negative()) tot.negative = tot.negative + value.abs();
    if (cl == 0) {
      if (value.negative()) item_error(x, kNegative);
      if (quantity.is_zero() && value > Decimal()) item_error(x, " - Error: Cantidad no puede ser cero");
    }
    if (value.is_zero()) continue;
    if (cl == 1 && quantity.is_zero()) {
      quantity = Decimal(100, 2);
      x.set(w.CANTIDAD, quantity);
      last = x;
    }
    if (quantity <= Decimal() || value <= Decimal()) continue;
    ++tot.items;
    tot.value = tot.value + value;
    Decimal payment = x.num(w.COPAGO);
    tot.payments = tot.payments + payment;
    if (payment_prefix(letter)) {
      if (x.str(w.TIPO_COPAGO) == "1")
        tot.kind1 = tot.kind1 + payment;
      else
        tot.kind2 = tot.kind2 + payment;
    }
    Decimal line_tax = Decimal::divide(value * x.num(w.PORC_IVA), Decimal::whole(100), 4).rounded(0);
    line_tax = kept_in(line_tax, 10, 0);
    if (line_tax > Decimal()) {
      tot.taxed = tot.taxed + value;
      tot.tax = tot.tax + line_tax;
    } else {
      tot.untaxed = tot.untaxed + value;
    }
  }
  temp.close();
  temp.open_input();
}

void Document::read_header() {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  numeracion.rec.initialize();
  if (numeracion.read_by_key(req.item("invoice")))
    header = numeracion.rec;
  else
    header.initialize();
  numeracion.close();

  Record& h = header;
  Decimal whole_value = Decimal::whole(tot.value.to_int());
  int form = static_cast<int>(h.whole(n::FORMACOPAG_NUM));
  if (form == 2 || form == 3) {
    tot.kind1 = tot.kind2 = Decimal();
    h.set(n::NUMERO_903, 0);
    h.set(n::COPAGOS_NUM, 0);
  } else if (form == 4) {
    h.set(n::NUMERO_903, 0);
    tot.kind2 = Decimal();
    h.set(n::COPAGOS_NUM, h.num(n::ABONO3_NUM));
  }
  if (tot.kind2 > tot.value) {
    tot.kind2 = whole_value;
    h.set(n::NUMERO_903, 0);
  }
  if (tot.kind1 > tot.value) {
    tot.kind1 = whole_value;
    h.set(n::NUMERO_903, 0);
  }
  if (own_related()) tot.kind1 = Decimal();
}

// ---- the header: common pieces ------------------------------------------------------------

void Document::class_letter() {
  char first = header.get(n::PREFIJO)[0];
  invoice_class = one_of(first, "ABDFGHIJKLMN") ? 'M' : one_of(first, "TVWXYZ") ? 'T' : ' ';
  if (listed_number(Request::setting("einvoice-class-field-company", ""), company_nit))
    invoice_class = header.get(n::MARCA)[0];
}

// The prefix entry's fields as the document uses them: blank without an
// entry; the tax authority's test range in test numbering.
Record Document::range_entry() {
  Record e(rec::ARCHIVO_PREFIJOS);
  e.clear();
  if (range > 0) e.put(pf::ENTRADA(1), prefixes.get(pf::ENTRADA(range)));
  if (test_numbering) {
    e.put(pf::PREFIJO(1), "SETT");
    e.put(pf::RESOLUCION(1), "18760000001");
    e.set(pf::FECHA_INICIO(1), 20190119LL);
    e.set(pf::FECHA_FIN(1), 20300119LL);
    e.set(pf::NUMERO_INICIAL(1), 1LL);
    e.set(pf::NUMERO_FINAL(1), 5000000LL);
    e.put(pf::CLAVE_TECNICA(1), fit(Request::setting("einvoice-test-technical-key", ""), 40));
  }
  return e;
}

// The discharge date placed in the header: the request date when the date
// switch is "S" and the discharge came before it.
std::string Document::shown_discharge() const {
  std::string discharge = header.str(n::FECHA_RET);
  std::string asked(req.item("request-date"));
  return req.item("date-switch") == "S" && discharge < asked ? asked : discharge;
}

void Document::read_patient() {
  patient.clear();
  std::string id = header.str(n::IDPAC_NUM);
  if (is_blank(id) || read_unsigned(id.data(), id.size(), 0).is_zero()) return;
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.open_input();
  bool found = pacientes.read_by_key(id);
  Record p = pacientes.rec;
  pacientes.close();
  if (!found) return;
  patient.assign(plain_enye(std::string(p.bytes())));
  age = routines::kq_edad(patient.get(pa::NACIM), header.get(n::FECHA_ING));
}

// The first header line up to the issuer's place: the invoice number, the
// issuer's key, tax number and address.
void Document::issuer_opening() {
  const Record& co = company();
  send("\"CABECERA\":\"");
  line.reset();
  put("~");
  whole(header.num(n::NUMERO));
  put(co.str(u::LLAVE) + "|");
  whole(co.num(u::NIT));
  if (!empty_text(co.get(u::TEXTO_61))) put(co.get(u::TEXTO_61));
  put("|");
  put("||");
}

// After the issuer's place: its phone, the unused fields and the format.
void Document::issuer_closing() {
  put_trimmed(company().get(u::TEXTO_116));
  put("|||||||||||");
  put("DIAN 2.1|");
}

void Document::due_date(std::string_view base) {
  int term = static_cast<int>(terceros.rec.whole(t::PLAZO));
  int month = dates::month(base) + (term == 60 ? 2 : 1);
  std::string d = limited_date(dates::year(base), month, dates::day(base));
  put(dashed(d) + "|");
}

// The second header line after its notes: the currency, the payer's term,
// the discounts and the count of items.
void Document::terms_and_discounts() {
  Record& c = terceros.rec;
  put("|");
  put("||||||||||||||||||||");
  put("COP|");
  if (!read_third_party(payer)) c.set(t::PLAZO, 0);
  whole(c.num(t::PLAZO));
  put("|");
  amount(tot.negative);
  put("||");
  amount(tot.discount);
  whole(Decimal::whole(tot.items));
}

void Document::due_date_to_currency(std::string_view due) {
  due_date(due);
  put("||||");
  put("||");
  put("0.00|");
  put("|");
  payable_in_words();
  put("|||||");
  reread_customer();
  put(terceros.rec.str(t::TELEFONO) + "|");
  put(company().str(u::LLAVE) + "|");
  put("||");
  amount(tot.value + tot.tax);
  put("||");
  put("pesos|");
  put("|");
  reread_customer();
}

// The amount payable in words, in its four pieces.
void Document::payable_in_words() {
  Decimal payable = kept_in(tot.payable.abs(), 13, 2);
  std::string cents = digits(static_cast<long long>(payable.rescaled(2).units() % 100), 2);
  std::string words = replaced(routines::fac146(digits(payable.to_int(), 11), cents), "*", ' ');
  put(words.substr(0, 50));
  put(words.substr(50, 14));
  put(words.substr(64, 50));
  put(words.substr(114, 41));
}

// ---- the header: closing line ------------------------------------------------------------

// "31" / "1" for a third party whose document type is "NI"; "13" / "2"
// otherwise, and for one missing from the file.
bool Document::tax_number_holder(std::string_view nit) {
  if (!read_third_party(nit)) return false;
  return terceros.rec.get(t::TIPO_ID) == "NI";
}

void Document::header_closing_line() {
  const Record& co = company();
  const Record& h = header;
  Record e = range_entry();
  std::string prefix = build.closing_prefix_as_header ? prefix_code() : e.str(pf::PREFIJO(1));
  line.reset();
  whole_alone(co.num(u::NIT));
  put(prefix);
  whole_alone(h.num(n::NUMERO));
  put("||");
  put(co.str(u::DV) + "|");
  put(co.get(u::REGIMEN) == "C" ? "48|" : "49|");
  if (!build.check_digit_as_held)
    put((customer_found ? terceros.rec.str(t::DV) : " ") + "|");
  else
    put(std::string(empty_text(terceros.rec.get(t::DV)) ? "" : terceros.rec.get(t::DV)) + "|");
  put("||||||");
  put("03|");
  put("||");
  put_trimmed(co.get(u::TEXTO_823));
  for (int i = 0; i < 4; ++i) put("0.00|");
  put(dashed(e.get(pf::FECHA_INICIO(1))) + ";");
  put(dashed(e.get(pf::FECHA_FIN(1))) + "|");
  put("|");
  put("0.00|0.00|");
  whole_alone(e.num(pf::NUMERO_INICIAL(1)));
  put(";");
  whole(e.num(pf::NUMERO_FINAL(1)));
  put("||");
  put("R-99-PN|");
  put("|||||||");
  put(prefix);
  put(h.str(n::NUMERO));
  put("||");
  std::string company_nit_text = unsigned_image(co.get(u::NIT));
  bool issuer = tax_number_holder(company_nit_text);
  bool client = tax_number_holder(h.get(n::NIT_NUM));
  put(issuer ? "31|" : "13|");
  put(client ? "31|" : "13|");
  put(issuer ? "1|" : "2|");
  put(client ? "1|" : "2|");
  put("||||");
  put("0.00|");
  amount(tot.payable);
  put_trimmed(e.get(pf::CLAVE_TECNICA(1)));
  put("|1||");
  amount(tot.taxed);
  amount_bare(tot.untaxed);
  put("[@@CRLF]");
  put("\"},");
  send_line();
}

// ---- the items ------------------------------------------------------------------------

void Document::items() {
  line.reset();
  send("\"DETALLES\": [");
  Record& x = temp.rec;
  x.initialize();
  last.initialize();
  while (temp.next()) {
    (this->*build.item_line)(x);
    last = x;
  }
  send("{\"ITEMS\": \"\"}],");
}

// ---- the totals: taxes, discount and advances -----------------------------------------------

void Document::taxes() {
  send("\"TOTALES\": {\"IMPUESTOS\": \"");
  line.reset();
  bool first = true;
  if (build.one_tax_text) {
    // One tax text, whatever the lines hold.
    put("[@@CRLF]");
    put("=TR|");
    put("01|");
    amount(tot.tax);
    put(last.num(w.PORC_IVA) > Decimal() ? last.str(w.PORC_IVA) : "00");
    put("||||");
    amount(tot.taxed);
    amount_bare(tot.tax);
  } else if (tot.tax > Decimal()) {
    put("[@@CRLF]");
    first = false;
    put("=TR|");
    put("01");
    put("|");
    amount(tot.tax);
    put(last.num(w.PORC_IVA) > Decimal() ? last.str(w.PORC_IVA) : "00");
    put("||||");
    amount(tot.taxed);
    amount_bare(tot.tax);
  }
  if (!build.one_tax_text && tot.untaxed > Decimal()) {
    put("[@@CRLF]");
    put(first ? "=TR" : "TR");
    put("|");
    put("01");
    put("|");
    put("0.00|");
    put("00");
    put("||||");
    amount(tot.untaxed);
    amount_bare(tot.tax);
  }
  put("\",");
  send_line();
  send("\"RETEFUENTE\":\"\",");
}

void Document::discount_and_advances() {
  const Record& h = header;
  send("\"DESCUENTOS\":\"");
  line.reset();
  put("[@@CRLF]");
  put("DES|");
  put("Descuentos|");
  put("2|");
  put("FALSE|");
  put("01|");
  put("Descuento comercial|");
  Decimal gross = tot.value + tot.payments;
  Decimal percent;
  if (!gross.is_zero())
    percent = Decimal::divide(tot.discount * Decimal::whole(100), gross, 6).rounded(5);
  put(percent > Decimal() ? edit(kept_in(percent, 7, 5), "ZZ.99999") + "|" : "0.00|");
  amount(tot.discount);
  amount(gross);
  put("||||||||");
  line.first_star(' ');
  put("\",");
  send_line();

  line.reset();
  std::string now = req.time_hundredths();
  put("\"ANTICIPOS\":\"");
  put("[@@CRLF]");
  put("ANT|");
  put("Anticipos|");
  put("COPAGOS|");
  amount(invoice_class == 'M' && build.advances_combined ? tot.combined : tot.kind1);
  std::string discharge = h.str(n::FECHA_RET);
  if (!(discharge > "00000000")) req.fail("99  ", "FACTURA NO TIENE FECHA DE RETIRO", req.identifier() + ".DLL");
  put(dashed(discharge) + "|");
  put(dashed(discharge) + "|");
  put(now.substr(0, 2) + ":" + now.substr(2, 2) + ":" + now.substr(4, 2) + "|");
  put("COPAGOS|");
  put("|||||||||");
  line.first_star(' ');
  put("\"}");
  send_line();
}

// ---- the health-sector record ---------------------------------------------------------------

void Document::health_sector_opening() {
  line.reset();
  put("\"SALUD\":\"");
  put("[@@CRLF]");
  put("=$SSS|");
  put("SectorSalud|");
}

// The co-payment, the policy, the invoice number, the authorization (every
// "." of the record so far a blank) and `after_authorization`, then
// `before_number`, the number again and `after_number`, each a piece of its
// own; then the record with its "*" as blanks and its first "$" as "*".
void Document::health_sector_end(std::string_view after_authorization, std::string_view before_number,
                                 std::string_view after_number) {
  Record& h = header;
  whole(h.num(n::NUMERO_903));
  if (!empty_text(h.get(n::NROPOL_NUM))) put(h.get(n::NROPOL_NUM));
  put("|");
  whole(h.num(n::NUMERO));
  put("|");
  line.replace_all('.', ' ');
  put(last.str(w.NRO_AUTOR) + std::string(after_authorization));
  put(before_number);
  whole(h.num(n::NUMERO));
  put(after_number);
  line.replace_all('*', ' ');
  line.replace_first('$', '*');
  send(line.raw());
  send("\",");
}

}  // namespace ips::e_bill_document
