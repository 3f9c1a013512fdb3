// The document of e-bill-data-prep's work file (ARCHIVO-TEMPORAL-FE): the
// header's first two lines with the totals between them, the customer, the
// item lines and the health-sector record.
#include "endpoints/20-electronic-invoice/e-bill-document.h"
#include "frame/setting_lists.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-temporal-fe.h"
#include "vocabulary/dates.h"

namespace ips::e_bill_document {
namespace w = rec::temporal_fe;

// The order of the steps matters. The first line opens with the customer and the value,
// header_totals then works out the payable amount, and header_first_line_end writes it and sends
// that line. The second line needs the payer set by choose_customer as well as the totals, so it
// comes last. The first pass must have run before, since its totals and last record are used here.
void Document::prepared_header() {
  header_first_line();
  header_totals();
  header_first_line_end();
  header_second_line();
}

// Leaves three results: payer, the NIT that later reads go by; related, a second NIT printed in
// its place when nonzero; and customer, the record whose name, address and city are printed.
// read_patient must have filled patient first.
void Document::choose_customer() {
  std::string nit = header.str(n::NIT_NUM);
  std::string image = unsigned_image(nit);
  // The images 0000009998 and 0000009999 give way to the final consumer's NIT. The change stays in
  // the header, so header_closing_line looks up the same number.
  if (image.substr(0, 6) == "000000" && (image.substr(6) == "9998" || image.substr(6) == "9999")) {
    header.set(n::NIT_NUM, Request::setting("einvoice-final-consumer-nit", "0222222222"));
    nit = header.str(n::NIT_NUM);
  }
  payer = unsigned_image(nit);
  related = Decimal();
  // A final consumer whose patient has type CC is described from the patient's record; with
  // another type the NIT is looked up among the third parties.
  if (unsigned_image(nit) == unsigned_image(Request::setting("einvoice-final-consumer-nit", "0222222222")) &&
      patient.str(pa::TIPO_ID) == "CC ") {
    customer.initialize();
    std::string id = header.str(n::IDPAC_NUM);
    customer.put(t::NIT, id.substr(5, 10));
    customer.put(t::NOMBRE, letters(composed_name({rtrim(patient.get(pa::_1ER_APEL)),
                                                   rtrim(patient.get(pa::_2DO_APEL)),
                                                   rtrim(patient.get(pa::_1ER_NOM))})));
    customer.put(t::EMAIL, patient.get(pa::E_MAIL).substr(0, 50));
  } else if (!read_third_party(nit)) {
    customer.initialize();
    customer.put(t::NOMBRE, payer);
  } else {
    customer = terceros.rec;
    related = customer.num(t::NIT_FACTURA);
    // The third party may name another in NIT_FACTURA. That one's record then replaces customer
    // whole, while payer keeps the first NIT. If it is not on file, the first record stays and
    // only its name becomes the number.
    if (!related.is_zero()) {
      std::string related_nit = customer.str(t::NIT_FACTURA);
      if (read_third_party(related_nit))
        customer = terceros.rec;
      else
        customer.put(t::NOMBRE, related_nit);
    }
  }
  // The whole record is cleaned at once. Each replacement swaps one character for one, so the
  // fields keep their offsets; a change of length would shift those behind it.
  std::string c(customer.bytes());
  c = replaced(c, ",;{}[]*", ' ');
  for (char& ch : c)
    if (ch == '&') ch = 'Y';
  c = replaced(c, ",;{}[]*~", ' ');
  customer.assign(plain_enye(c));
}

void Document::header_first_line() {
  const Record& co = company();
  Record& h = header;
  class_letter();
  // The issuer.
  issuer_opening();
  city_block(co.get(u::CIUDAD), true);
  issuer_closing();
  // The numbering.
  Record e = range_entry();
  std::string prefix = e.str(pf::PREFIJO(1));
  // Listed companies print four blanks instead of a prefix starting with A, except in test
  // numbering.
  if (listed_number(Request::setting("einvoice-prefix-a-cleared-company", ""), company_nit) && prefix[0] == 'A' &&
      !test_numbering)
    prefix = "    ";
  put(prefix + "|");
  put_trimmed(e.get(pf::RESOLUCION(1)));
  put("2|");
  // The discharge.
  if (!(h.str(n::FECHA_RET) > "00000000")) req.fail("KQ-2", "FACTURA NO TIENE FECHA DE RETIRO", req.identifier());
  put(dashed(shown_discharge()) + "|");
  put(clock_text(h.get(n::HORARET_NUM)) + "|");
  put_trimmed(co.get(u::TEXTO_61));
  put("|||");
  city_block(co.get(u::CIUDAD), false);
  // The customer.
  read_patient();
  choose_customer();
  std::string name = letters(customer.get(t::NOMBRE));
  if (!is_blank(name)) put(name);
  put("|");
  whole(related.is_zero() ? h.num(n::NIT_NUM) : related);
  std::string address = letters(customer.get(t::DIRECCION));
  if (!is_blank(address)) put(address);
  put("|");
  if (!is_blank(patient.get(pa::DIRECC))) put(patient.get(pa::DIRECC));
  put("|");
  int month = dates::month(patient.get(pa::NACIM));
  std::string birth(patient.get(pa::NACIM));
  put(fit(month_name(month), 10) + " " + dates::day_text(birth) + " de " + dates::year_text(birth) + "|");
  put(patient.str(pa::TELEFONO) + "|");
  city_block(customer.get(t::CIUDAD), false);
  // This is the first pass's value, written before header_totals may bring it to a whole number.
  amount(tot.value);
}

// Adds to the totals of the first pass and of read_header, so a second call would count the
// movements twice.
void Document::header_totals() {
  Record& h = header;
  std::string discharge = h.str(n::FECHA_RET);
  for (int i = 1; i <= kMovements; ++i) {
    std::string_view code = h.get(n::CLASE_ABON(i));
    if (code[1] != 'R' && code[1] != 'G') continue;
    // 8G has its own sum whatever its date. Other movements split at the discharge date, and one
    // dated that same day counts as before it. Dates compare as text, which works because the year
    // comes first.
    Decimal* total = code == "8G"                                       ? &tot.moves_8g
                     : h.str(n::FECHA_ABON(i)) > discharge ? &tot.moves_after
                                                                        : &tot.moves_before;
    *total = Decimal::whole((*total + h.num(n::VLR_ABON(i))).to_int());
  }
  tot.moves_before = tot.moves_before.abs();
  // Must precede the fallback for moves_after, which may take the raised figure. With form 1,
  // NUMERO_903 at 10000, 15000 moved before the discharge and nothing after it, NUMERO_903 becomes
  // 15000 and kind1 grows by 15000.
  if (h.whole(n::FORMACOPAG_NUM) == 1 && tot.moves_before > h.num(n::NUMERO_903))
    h.set(n::NUMERO_903, tot.moves_before);
  tot.moves_8g = tot.moves_8g.abs();
  tot.negative = tot.negative + tot.moves_8g;
  tot.moves_after = tot.moves_after.abs();
  if (tot.moves_after.is_zero()) tot.moves_after = h.num(n::NUMERO_903);
  tot.kind1 = tot.kind1 + tot.moves_after;
  if (own_related())
    tot.kind2 = h.num(n::COPAGOS_NUM);
  else
    tot.value = Decimal::whole(tot.value.to_int()).rescaled(2);
  // Class M keeps kind2 out of the discount and reports it with kind1 in combined. With value
  // 100000, no tax, negative 5000 and kind2 10000, payable is 95000 for M and 85000 otherwise.
  if (invoice_class == 'M') {
    tot.discount = tot.negative;
    tot.combined = tot.kind1 + tot.kind2;
  } else {
    tot.discount = tot.negative + tot.kind2;
  }
  tot.payable = tot.value + tot.tax - tot.discount;
}

void Document::header_first_line_end() {
  Record& h = header;
  amount(tot.payable);
  put("1|");
  put("01|");
  // A "|" would start a new field and a quote would end the surrounding text, so both become
  // blanks, and the header keeps the cleaned notes.
  h.put(n::OBSERV_NUM, replaced(h.str(n::OBSERV_NUM), "|\"{}[]*", ' '));
  if (!empty_text(h.get(n::OBSERV_NUM))) put(h.get(n::OBSERV_NUM));
  put("|");
  // Short prefixes get a fixed sentence with the patient's name and number; the others get the
  // patient text of the last work record.
  if (short_prefix(letter)) {
    put("Por concepto de servicios de salud correspondientes");
    put(fit("al Seguro Obligatorio de Accidente de Transito", 51));
    put("prestados a: ");
    put(patient.get(at(pa::_1ER_NOM.offset, 24)));
    put(patient.get(at(pa::_1ER_APEL.offset, 30)));
    put("Ident: ");
    put(edit(last.num(at(w::ID_PACIENTE.offset, 15, Kind::Unsigned)), "ZZZZZZ,ZZZ,ZZZ,ZZZ"));
  } else {
    std::string name = replaced(replaced(plain_letters(last.str(w::PACIENTE)), ",", '.'), "\"", ' ');
    name = letters(name);
    last.put(w::PACIENTE, name);
    if (!empty_text(name)) put(letters(name));
  }
  put("|");
  put("|");
  send_line();
}

void Document::header_second_line() {
  Record& h = header;
  Record& c = terceros.rec;
  line.reset();
  h.put(n::OBSERV2_NUM, letters(h.get(n::OBSERV2_NUM)));
  if (!empty_text(h.get(n::OBSERV2_NUM))) put(h.get(n::OBSERV2_NUM));
  terms_and_discounts();
  // due_date takes its term from terceros.rec, so the payer's record has to be there before the
  // dates are written.
  reread_customer();
  std::string discharge = h.str(n::FECHA_RET);
  // Two due dates follow, counted from the shown and from the stored discharge date. They can
  // differ only when the date switch is S and the request date is later.
  due_date_to_currency(shown_discharge());
  due_date(discharge);
  put("||");
  amount(invoice_class == 'M' ? tot.combined : tot.kind1);
  put("SS-POS|");
  put("||");
  put("0|");
  put("|");
  std::string professional = last.str(w::MEDICO);
  std::string name(30, ' ');
  // A zero code is not looked up and leaves thirty blanks as the name. The lookup uses
  // terceros.rec, the area that also holds the payer.
  if (!read_unsigned(professional.data(), professional.size(), 0).is_zero()) {
    if (read_third_party(professional))
      name = c.str(t::NOMBRE).substr(0, 30);
    else
      c.put(t::NOMBRE, "");
  }
  put(name + " " + unsigned_image(professional) + "|");
  put("|");
  put(age + "|");
  put("|");
  // The professional's read may have replaced the payer's record, so it is read again.
  // customer_found is kept because header_closing_line can choose the check digit by it.
  customer_found = read_third_party(payer);
  if (!customer_found) c.put(t::EMAIL, "");
  c.assign(plain_enye(std::string(c.bytes())));
  std::string contact = c.str(t::EMAIL_FACTURA);
  if (empty_text(contact)) contact = c.str(t::EMAIL) + std::string(10, ' ');
  put_trimmed(contact);
  put(h.str(n::CODIGO_1398) + "|");
  put("|");
  amount(tot.kind2);
  amount(tot.moves_8g);
  amount(tot.kind1);
  put("||||");
  if (listed_number(Request::setting("einvoice-empty-class-company", ""), company_nit) || invoice_class == ' ')
    put("|   ");
  else
    put(std::string("[") + invoice_class + "]|");
  put("R-99-PN|");
  put("R-99-PN|");
  put("COP|");
  put("|");
  send_line();
}

void Document::prepared_item_line(Record& x) {
  Decimal value = x.num(w::VALOR);
  // Such records leave before anything is written or counted, so item_lines counts only lines that
  // are sent.
  if (value <= Decimal()) return;
  int cl = static_cast<int>(x.whole(w::CL));
  // Repeats the first pass's rule, because the file is read anew: cl 1 without a quantity counts
  // as 1.00, which also gives the division below a divisor.
  if (cl == 1 && x.num(w::CANTIDAD).is_zero()) x.set(w::CANTIDAD, Decimal(100, 2));
  Decimal quantity = x.num(w::CANTIDAD);
  Decimal tax = x.num(w::IVA);
  line.reset();
  put("{\"ITEMS\":\"");
  ++item_lines;
  put(item_lines == 1 ? "=" : "[@@CRLF]");
  std::string description = replaced(plain_letters(x.str(w::DESCRIPCION_ITEM)), "*", 'x');
  description = replaced(letters(description), "&", 'Y');
  if (!empty_text(description)) put(short_prefix(letter) ? description.substr(0, 31) : description);
  put("|");
  amount(quantity);
  put("ZZ|");
  Decimal unit;
  // Divides to three places, then rounds to two: 10000 over 3 gives 3333.33. With a zero quantity
  // the unit price stays zero.
  if (!quantity.is_zero() && !value.is_zero()) unit = Decimal::divide(value, quantity, 3).rounded(2);
  amount(unit);
  amount(value);
  put("||||||||||");
  // integer_form is empty for zero; a single 0 is wanted here, where whole would write seventeen.
  std::string number = integer_form(x.num(w::NRO_COMP));
  put((number.empty() ? "0" : number) + "|");
  put("|0|0.00|");
  amount(unit);
  put("||");
  amount(x.num(w::PORC_IVA));
  amount(tax);
  put("||");
  amount(value + tax);
  put("0.00|");
  put("|CO|");
  if (short_prefix(letter) && cl != 0) put(x.get(w::COD_PROD));
  put("||||||||||||");
  if (cl == 0)
    put(x.get(w::CODIGO_MEDICAMENTO));
  else
    put(short_prefix(letter) ? x.get(w::CODIGO_CORTO) : x.get(w::COD_PROD));
  put("|");
  // Only N selects the item's own FECHA; any other switch value gives FECHA_INGRESO.
  put(dashed(req.item("item-date-switch") == "N" ? x.get(w::FECHA) : x.get(w::FECHA_INGRESO)) + "|");
  put(edit(x.num(w::UNID_SERV).abs(), "ZZZ") + " ");
  std::string specialty = x.str(w::CUM);
  // The specialty's name is looked up only when CUM is blank, and the text stays blank if the key
  // is not found.
  if (is_blank(specialty) && especialidad.read_by_key(x.get(w::ESPEC)))
    specialty = especialidad.rec.str(rec::especialidad::DESCRIP_ESP);
  specialty = letters(plain_letters(fit(specialty, 25), true));
  put(specialty);
  put("||");
  put(replaced(x.str(w::NRO_AUTOR), ".", ' ') + "|");
  amount(x.num(w::COPAGO));
  put("||||");
  std::string who = replaced(replaced(plain_letters(x.str(w::PACIENTE_Y_ID)), ",", '.'), "\"", ' ');
  who = letters(who);
  // items copies x into last after the item line returns, so the cleaned name goes along.
  x.put(w::PACIENTE_Y_ID, who);
  if (!empty_text(who)) put(letters(who).substr(0, 54));
  put("|");
  put(x.str(w::EDAD) + "|" + x.str(w::SEXO) + "|");
  put(std::string(38, '|'));
  std::string id = x.str(w::ID_PACIENTE);
  // An identifier holding anything but digits cannot be edited as a number and is printed as
  // stored.
  put(all_digits(id) ? edit(x.num(at(w::ID_PACIENTE.offset, 15, Kind::Unsigned)), "ZZZZZZ,ZZZ,ZZZ,ZZZ") : id);
  put("||");
  put(x.str(w::TIPO_ID) + "|||");
  put_trimmed(x.get(w::CODIGO), ' ');
  put("!I|TR|");
  Decimal rate = x.num(w::PORC_IVA);
  put(rate > Decimal() ? edit(rate, "Z9") + "|" : "0.00|");
  amount(tax);
  amount(value);
  put("||01|\"},");
  send_line();
}

void Document::prepared_health_sector() {
  Record& h = header;
  health_sector_opening();
  std::string name;
  {
    File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
    pacientes.open_input();
    // A patient who is not on file is named by the identifier from the header.
    if (!pacientes.read_by_key(h.get(n::IDPAC_NUM))) {
      name = h.str(n::IDPAC_NUM);
    } else {
      for (Field f : {pa::_1ER_APEL, pa::_2DO_APEL, pa::_1ER_NOM, pa::_2DO_NOM})
        name += std::string(rtrim(pacientes.rec.get(f))) + " ";
    }
    pacientes.close();
  }
  name = fit(name, 54);
  name = letters(replaced(replaced(plain_letters(name), ",", '.'), "\"", ' '));
  if (!empty_text(name)) put(letters(name));
  put("|");
  whole(h.num(at(n::IDPAC_NUM.offset + 2, 13, Kind::Unsigned)));
  put(h.str(n::CONVENIO_NUM) + "|");
  put(dashed(h.get(n::FECHA_ING)) + "|");
  put(clock_text(h.get(n::HORAING_NUM)) + "|");
  std::string discharge = h.str(n::FECHA_RET);
  h.put(n::FECHA_RET, limited_date(dates::year(discharge), dates::month(discharge),
                                   dates::day(discharge)));
  // Without a discharge date the stored text goes back, so the date rebuilt by limited_date does
  // not replace it.
  if (!(discharge > "00000000")) h.put(n::FECHA_RET, discharge);
  put(dashed(h.get(n::FECHA_RET)) + "|");
  put(clock_text(h.get(n::HORARET_NUM)) + "|");
  // Sends the record itself, after turning the dots written so far into blanks, so nothing may be
  // put on the line afterwards.
  health_sector_end("|", "|", "");
}

}  // namespace ips::e_bill_document
