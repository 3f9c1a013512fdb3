// The later form of the document, of the items that einvoice-items-prepare
// gathered (ARCHIVO-TEMPORAL-FE-ITEMS): the header's first two lines with
// the totals between them, the customer and the patient, the item lines and
// the health-sector record.
#include "endpoints/20-electronic-invoice/e-bill-document.h"
#include "frame/setting_lists.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-temporal-fe-items.h"
#include "routines/patient/kq-edad-age-between-dates.h"
#include "vocabulary/dates.h"

namespace ips::e_bill_document {
namespace w = rec::temporal_fe_items;

namespace {
// A note of the header with the characters that would break the text as
// blanks.
std::string clean_notes(std::string_view notes) { return replaced(std::string(notes), "|\"{}[]$*", ' '); }
}  // namespace

// The order of these calls matters: the first line is left open while the totals are worked out,
// because the payable that follows in it needs them, and the second line reads back the payer and
// the age that the first one found.
void Document::items_header() {
  items_header_first_line();
  items_header_totals();
  items_header_first_line_end();
  items_header_second_line();
}

// The place of a city: its name, the department, the city, the
// department's name, "CO" and "000000".
void Document::place_block(std::string_view city, bool name_twice, bool country) {
  city_head(city, name_twice);
  if (country) put("CO|000000|");
}

// The customer from the patient: identification, address, city, e-mail
// and the name of its three parts.
void Document::customer_from_patient() {
  // The customer record is rebuilt in the layout of a third party, so the lines that print a
  // customer need not know where it came from. The zero in NIT_FACTURA makes the first line print
  // the header's own NIT_NUM.
  const Record& p = patient;
  customer.initialize();
  customer.put(t::NIT, header.str(n::IDPAC_NUM).substr(5, 10));
  customer.set(t::NIT_FACTURA, 0);
  customer.put(t::DIRECCION, p.get(pa::DIRECC));
  customer.put(t::CIUDAD, p.get(pa::CIUDAD));
  customer.put(t::EMAIL, p.get(pa::E_MAIL).substr(0, 50));
  customer.put(t::NOMBRE, composed_name({rtrim(p.get(pa::_1ER_APEL)), rtrim(p.get(pa::_2DO_APEL)),
                                         rtrim(p.get(pa::_1ER_NOM))}));
}

void Document::items_customer() {
  // A number of six zeros and 9998 or 9999, such as 0000009998, is swapped for the final
  // consumer's. The swap is made in the header itself, so every later use of NIT_NUM sees the new
  // number.
  if (unsigned_image(header.get(n::NIT_NUM)).substr(0, 6) == "000000") {
    const std::string tail = unsigned_image(header.get(n::NIT_NUM)).substr(6);
    if (tail == "9998" || tail == "9999")
      header.set(n::NIT_NUM, Request::setting("einvoice-final-consumer-nit", "0222222222"));
  }
  payer = unsigned_image(header.get(n::NIT_NUM));
  // The final consumer's data come from the patient only when that record has type "CC "; a
  // cleared patient record fails the test and the number is looked up among the third parties
  // instead.
  if (payer == unsigned_image(Request::setting("einvoice-final-consumer-nit", "0222222222")) &&
      patient.str(pa::TIPO_ID) == "CC ") {
    customer_from_patient();
  } else if (read_third_party(payer)) {
    customer = terceros.rec;
  } else {
    // An unknown payer still gets a customer: an initialized record whose name is the payer's
    // number.
    customer.initialize();
    customer.put(t::NOMBRE, payer);
  }
  // The related number is taken before the record's bytes are altered. Each unwanted character is
  // exchanged for exactly one other, so the fields keep their positions.
  related = customer.num(t::NIT_FACTURA);
  std::string c(customer.bytes());
  c = replaced(c, ",;{}[]*", ' ');
  for (char& ch : c)
    if (ch == '&') ch = 'Y';
  customer.assign(plain_enye(c));
}

// Must run before items_customer, which may build the customer from this record. Without a patient
// number, or with one not on file, the record stays cleared and the age four blanks, and the
// fallbacks of the header take over. The age is counted from the birth date to FECHA_ING.
void Document::items_patient() {
  patient.clear();
  age = "    ";
  const std::string id = header.str(n::IDPAC_NUM);
  if (!(id > "00000000000001 ")) return;
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.open_input();
  const bool found = pacientes.read_by_key(id);
  Record p = pacientes.rec;
  pacientes.close();
  if (!found) return;
  patient.assign(plain_enye(std::string(p.bytes())));
  age = routines::kq_edad(patient.get(pa::NACIM), header.get(n::FECHA_ING));
}

// A company listed in the setting goes out with four blanks in place of a prefix that begins with
// "A", except under test numbering, where the prefix is kept.
std::string Document::prefix_code() {
  Record e = range_entry();
  std::string prefix = e.str(pf::PREFIJO(1));
  if (listed_number(Request::setting("einvoice-special-client", ""), company_nit) && prefix[0] == 'A' &&
      !test_numbering)
    prefix = "    ";
  return prefix;
}

void Document::items_header_first_line() {
  const Record& co = company();
  Record& h = header;
  issuer_opening();
  place_block(co.get(u::CIUDAD), true, true);
  issuer_closing();
  put(prefix_code() + "|");
  put_trimmed(range_entry().get(pf::RESOLUCION(1)));
  put("1|");
  // The dates are compared as text, so a blank date, which sorts below the zeros, is refused like
  // a date of zeros.
  if (!(h.str(n::FECHA_RET) > "00000000"))
    req.fail("KQ-2", "FACTURA " + h.str(n::LLAVE_NUM) + " NO TIENE FECHA DE RETIRO", req.identifier());
  put(dashed(shown_discharge()) + "|");
  put(clock_text(last.get(w::HORA_MINUTO)) + "|");
  put_trimmed(co.get(u::TEXTO_61));
  put("|||");
  place_block(co.get(u::CIUDAD), false, true);
  items_patient();
  items_customer();
  const Record& c = customer;
  if (!empty_text(c.get(t::NOMBRE))) put(c.get(t::NOMBRE));
  put("|");
  // A positive related number takes precedence over NIT_NUM, which items_customer may just have
  // replaced.
  whole(related > Decimal() ? related : h.num(n::NIT_NUM));
  const std::string address = or_else(c.get(t::DIRECCION), co.get(u::TEXTO_61).substr(0, 45));
  if (!empty_text(address)) put(fit(address, 45));
  put("|");
  const std::string street = or_else(patient.get(pa::DIRECC), co.get(u::TEXTO_61).substr(0, 30));
  if (!empty_text(street)) put(fit(street, 30));
  put("|");
  // A month outside 1 to 12 has no name, so the date becomes 21 blanks, the width of a full one:
  // 10 for the month, 1 blank, 2 for the day, 4 for " de " and 4 for the year.
  const int month = dates::month(patient.get(pa::NACIM));
  const std::string birth(patient.get(pa::NACIM));
  put((month >= 1 && month <= 12 ? fit(month_name(month), 10) + " " + dates::day_text(birth) + " de " +
                                       dates::year_text(birth)
                                 : std::string(21, ' ')) +
      "|");
  put(fit(or_else(patient.get(pa::TELEFONO), co.get(u::TEXTO_116).substr(0, 10)), 10) + "|");
  std::string city = or_else(patient.get(pa::CIUDAD), co.get(u::CIUDAD));
  put_trimmed(city_name(city));
  // A city code may lack just its department. The company's two digits then fill it, and the
  // department, code and department name printed next all use the completed code.
  if (empty_text(city.substr(0, 2))) city.replace(0, 2, co.get(u::CIUDAD).substr(0, 2));
  put(city.substr(0, 2) + "|");
  put(city + "|");
  put_trimmed(city_name(rec::department_key(city)));
  put("CO|");
  put_trimmed(co.get(u::TEXTO_823));
  amount(tot.value);
  amount(tot.value);
}

// Sorts the header's movements and derives the payable. Only codes with "R" or "G" in second place
// count: "8G" apart, the others by whether their date is later than the discharge; one on the
// discharge day itself counts as before.
void Document::items_header_totals() {
  Record& h = header;
  const Decimal discharge = h.num(n::FECHA_RET);
  for (int i = 1; i <= kMovements; ++i) {
    std::string_view code = h.get(n::CLASE_ABON(i));
    if (code[1] != 'R' && code[1] != 'G') continue;
    Decimal* total = code == "8G"                            ? &tot.moves_8g
                     : h.num(n::FECHA_ABON(i)) > discharge ? &tot.moves_after
                                                             : &tot.moves_before;
    *total = Decimal::whole((*total + h.num(n::VLR_ABON(i))).to_int());
  }
  // The sign is dropped from the sum, not from each movement, so opposite movements offset each
  // other: -50000 and 10000 give 40000.
  tot.moves_before = tot.moves_before.abs();
  if (h.whole(n::FORMACOPAG_NUM) == 1 && h.num(n::NUMERO_903) < tot.moves_before)
    h.set(n::NUMERO_903, tot.moves_before);
  tot.moves_8g = tot.moves_8g.abs();
  tot.negative = tot.negative + tot.moves_8g;
  tot.moves_after = tot.moves_after.abs();
  const Decimal held = h.num(n::NUMERO_903);
  // As moves_after is not negative here, the held amount replaces it only when it is zero: 30000
  // held against 0 gives 30000, but against 12000 the 12000 stays.
  if (!(held > Decimal() && tot.moves_after > Decimal()) && held > tot.moves_after) tot.moves_after = held;
  tot.kind1 = tot.kind1 + tot.moves_after;
  if (own_related()) tot.kind2 = h.num(n::COPAGOS_NUM);
  tot.discount = tot.negative + tot.kind2;
  // The 8G movements and kind2 reach the payable through the discount, the later movements through
  // kind1. With value 100000, no tax, kind1 10000, negative 5000 and kind2 2000, the discount is
  // 7000 and the payable 83000.
  tot.payable = tot.value + tot.tax - tot.kind1 - tot.discount;
}

void Document::items_header_first_line_end() {
  amount(tot.payable);
  put("1|");
  put("01|");
  // Only the first 240 characters of the notes go here; the second line continues at position 240
  // with the next 180.
  const std::string notes = clean_notes(header.str(n::OBSERV_NUM).substr(0, 240));
  if (!empty_text(notes))
    for (size_t k = 0; k < 4; ++k) put(notes.substr(60 * k, 60));
  put("|");
  // The 54 characters start at the first surname; printing the last 24 ahead of the first 30 puts
  // the surnames at the end.
  const std::string name(patient.get(at(pa::_1ER_APEL.offset, 54)));
  if (short_prefix(letter)) {
    put("Por concepto de servicios de salud correspondientes ");
    put(fit("al Seguro Obligatorio de Accidente de Transito", 51));
    put("prestados a: ");
    put(name.substr(30, 24));
    put(name.substr(0, 30));
    put("Ident: ");
    put(last.get(w::ID_IMPRESO));
  } else {
    const std::string plain = replaced(replaced(plain_letters(name), ",", '.'), "\"", ' ');
    if (!empty_text(plain)) {
      put(plain.substr(30, 24));
      put(plain.substr(0, 30));
    }
  }
  put("|");
  put("|");
  send_line();
}

void Document::items_header_second_line() {
  Record& h = header;
  Record& c = terceros.rec;
  line.reset();
  const std::string notes = clean_notes(h.str(n::OBSERV_NUM).substr(240, 180));
  if (!empty_text(notes))
    for (size_t k = 0; k < 3; ++k) put(notes.substr(60 * k, 60));
  terms_and_discounts();
  reread_customer();
  due_date_to_currency(h.str(n::FECHA_RET));
  due_date(h.str(n::FECHA_RET));
  put("||");
  amount(tot.kind1);
  put("10|");
  put("||");
  put("0|");
  put("|");
  const std::string professional = last.str(w::MEDICO);
  // Thirty blanks stand for the name when the code is zero or unknown, so the code after it keeps
  // its place.
  std::string name(30, ' ');
  if (!last.num(w::MEDICO).is_zero() && read_third_party(professional)) name = c.str(t::NOMBRE).substr(0, 30);
  put(name + " " + professional + "|");
  if (profesionales.is_open()) profesionales.read_by_key(professional);
  put("|");
  put(age + "|");
  put("|");
  // The professional's lookup used the same third-party record, so the payer has to be read again
  // before the e-mail is taken from it.
  customer_found = read_third_party(payer);
  if (!customer_found) c.put(t::EMAIL, "");
  if (empty_text(c.get(t::EMAIL_FACTURA))) c.put(t::EMAIL_FACTURA, c.str(t::EMAIL));
  c.assign(plain_enye(std::string(c.bytes())));
  std::string contact = c.str(t::EMAIL_FACTURA);
  for (char& ch : contact)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  put_trimmed(contact);
  put(h.str(n::ENVIO_NUM) + "|");
  put("|");
  amount(tot.kind2);
  amount(tot.moves_8g);
  put("|||||");
  // The letter decides the mark, "M" before "T" and otherwise a blank, but for a company in the
  // setting the header's MARCA overrides it.
  char mark = one_of(letter, "ABDFGHIJKLMN") ? 'M' : short_prefix(letter) ? 'T' : ' ';
  if (listed_number(Request::setting("einvoice-special-client", ""), company_nit)) mark = h.get(n::MARCA)[0];
  put(std::string("[") + mark + "]|");
  put("R-99-PN|");
  put("R-99-PN|");
  put("COP||");
  send_line();
}

// An amount of an item line; a whole number of one ("0.00|" for zero).
void Document::item_whole(const Decimal& v) {
  std::string a = integer_form(v);
  put((a.empty() ? "0.00" : a) + "|");
}

void Document::items_item_line(Record& x) {
  if (!of_invoice(x)) return;
  const Decimal value = x.num(w::VALOR);
  if (value <= Decimal()) return;
  // A class 1 item without quantity counts as 1.00, so its unit price equals its value. For other
  // classes a zero quantity leaves the unit price at zero and avoids the division.
  if (x.whole(w::CL) == 1 && x.num(w::CANTIDAD).is_zero()) x.set(w::CANTIDAD, Decimal(100, 2));
  const Decimal quantity = x.num(w::CANTIDAD), tax = x.num(w::IVA), rate = x.num(w::PORC_IVA);
  line.reset();
  ++item_lines;
  Decimal unit;
  // For example, 10000 over 3 gives 3333.333, printed as 3333.33.
  if (!quantity.is_zero()) unit = Decimal::divide(value, quantity, 3).rounded(2);
  x.put(w::DESCRIPCION, replaced(plain_letters(x.str(w::DESCRIPCION)), "*", 'x'));
  x.put(w::PACIENTE_Y_ID, replaced(plain_letters(x.str(w::PACIENTE_Y_ID)), "\"", ' '));
  x.put(w::NRO_AUTOR, replaced(x.str(w::NRO_AUTOR), ".", ' '));
  std::string specialty = x.str(w::LOTE);
  if (is_blank(specialty)) {
    especialidad.rec.clear();
    specialty = especialidad.read_by_key(x.get(w::ESPEC)) ? especialidad.rec.str(rec::especialidad::DESCRIP_ESP) : "";
  }
  specialty = plain_letters(fit(specialty, 25), true);
  put("{\"ITEMS\":\"");
  // The counter rises only for items that pass the tests above, so the first one printed gets "="
  // even when earlier records were skipped.
  put(item_lines == 1 ? "=" : "[@@CRLF]");
  if (!empty_text(x.get(w::DESCRIPCION))) put(x.get(w::DESCRIPCION));
  put("|");
  amount(quantity);
  put("ZZ|");
  amount(unit);
  amount(value);
  put("||||||||||");
  item_whole(x.num(w::NRO_COMP));
  put("|0|0.00|");
  amount(unit);
  put("||");
  amount(rate);
  amount(tax);
  put("||");
  amount(value + tax);
  put("0.00|");
  put("||CO||");
  put("||||||||||");
  put_trimmed(x.get(w::CODIGO));
  put(dashed(x.get(w::FECHA)) + "|");
  put(edit(x.num(w::UNID_SERV), "ZZZ") + " ");
  put(specialty);
  put("||");
  put(x.get(w::NRO_AUTOR));
  put("|");
  amount(x.num(w::COPAGO));
  put("||||");
  put(x.get(w::PACIENTE_Y_ID));
  put("|");
  put(x.get(w::EDAD));
  put("|");
  put(x.get(w::SEXO));
  put(std::string(44, '|'));
  put_trimmed(x.get(w::CODIGO), ' ');
  put("!I|TR|");
  // The rate is printed without decimals, 19 as "19", while a rate of zero is printed as "0.00".
  put(rate > Decimal() ? edit(rate, "Z9") : "0.00");
  put("|");
  amount(tax);
  amount(value);
  put("||01|");
  put("\"},");
  send_line();
}

void Document::items_health_sector() {
  Record& h = header;
  health_sector_opening();
  const Decimal id = h.num(at(n::IDPAC_NUM.offset + 2, 13, Kind::Unsigned));
  whole(id);
  // This matches only the four characters in a row and puts four blanks in their place, keeping
  // the length; single asterisks and quotes are blanked afterwards.
  std::string text = h.str(n::PACIENTE_NUM);
  for (size_t at_ = text.find("\"{}*"); at_ != std::string::npos;
       at_ = text.find("\"{}*"))
    text.replace(at_, 4, "    ");
  text = replaced(replaced(plain_letters(text), "*", ' '), "\"", ' ');
  h.put(n::PACIENTE_NUM, text);
  put(text + "|");
  whole(id);
  put(h.str(n::CONVENIO_NUM) + "|");
  put(dashed(h.get(n::FECHA_ING)) + "|");
  put(clock_text(last.get(w::HORA_MINUTO)) + "|");
  // The limited date, such as day 31 of April brought to 30, is stored in the header, so the steps
  // that follow read it too.
  h.put(n::FECHA_RET, day_limited(h.get(n::FECHA_RET)));
  put(dashed(h.get(n::FECHA_RET)) + "|");
  put(clock_text(last.get(w::HORA_MINUTO)) + "|");
  health_sector_end("||", "", " ");
}

}  // namespace ips::e_bill_document
