// e-bill-document-build: the electronic-invoice document of one invoice, for
// the outside provider that signs and sends it to the tax authority.  It
// reads the work file that e-bill-data-prep prepared (item 6, posted back as
// that endpoint answered it) twice: a first pass checks the items and adds the
// document's totals, the second turns every item of positive value into an
// item line.  Around the items come the header (issuer, numbering range,
// dates, customer, totals, payment terms and the closing line with the
// range's technical key), the tax records, the health-sector record, the
// discount and the advances.  The answer is a list: its lines joined form one
// JSON array of one object whose values are "|"-separated texts with
// "[@@CRLF]" between records.  Nothing is written; nothing is signed or sent.
//
// Each text is built in the star line (frame/star_line.h); a piece that
// finds no room in its line is refused ("DOCUMENTO EXCEDE LA LINEA") rather
// than dropped.  The total payable is worked out once and printed in the
// header's first and closing lines.  An issuer or customer missing from the
// third parties gets the codes of a blank record (and a blank customer code),
// never those of the record read before; a gross total of zero gives a
// discount percentage of zero.  The work file is taken only under the name
// e-bill-data-prep gives it, in the temp folder, and is only read.
//
// Built as einvoice-document-build (EINVOICE_DOCUMENT_BUILD), the document of
// the items that einvoice-items-prepare gathered (ARCHIVO-TEMPORAL-FE-ITEMS,
// the records of the invoice only), in the later form of the layout: the
// texts cleaned to plain letters without KQ-LETTER ("*" as "x", quotes as
// blanks, "&" as "Y"), "000000" after the issuer's country, the customer's
// and patient's places with the company's as fallback, the total payable
// less the co-payments, the item lines of that form, one tax text, and the
// discharge day limited to its month without moving the month.  A header
// without discharge date is answered "KQ-2" with the invoice's key.  The
// identifier sent is still "e-bill-document-build".
#include "frame/endpoint.h"
#include "frame/fixed.h"
#include "frame/setting_lists.h"
#include "frame/star_line.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-profesionales.h"
#ifdef EINVOICE_DOCUMENT_BUILD
#include "records/archivo-temporal-fe-items.h"
#else
#include "records/archivo-temporal-fe.h"
#endif
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "routines/fac146.h"
#include "routines/kq-edad.h"
#include "routines/kq-letter.h"

namespace {
using namespace ips;
#ifdef EINVOICE_DOCUMENT_BUILD
constexpr bool kItems = true;
namespace w = rec::temporal_fe_items;
const Layout& kWorkLayout = rec::ARCHIVO_TEMPORAL_FE_ITEMS;
#else
constexpr bool kItems = false;
namespace w = rec::temporal_fe;
const Layout& kWorkLayout = rec::ARCHIVO_TEMPORAL_FE;
#endif
namespace n = rec::numeracion;
namespace u = rec::usuarios;
namespace t = rec::terceros;
namespace pa = rec::pacientes;
namespace pf = rec::prefijos;

constexpr int kRanges = 20;         // prefix entries searched
constexpr int kMovements = 20;      // movement entries summed
const std::string kZeros(17, '0');  // a whole number of zero

bool one_of(char c, std::string_view set) { return c != '\0' && set.find(c) != std::string_view::npos; }
bool short_prefix(char letter) { return one_of(letter, "TVWXYZ"); }
bool payment_prefix(char letter) { return one_of(letter, "ABDFGHIJKLMNPQRSU"); }
bool all_nul(std::string_view s) { return s.find_first_not_of('\0') == std::string_view::npos; }
bool empty_text(std::string_view s) { return is_blank(s) || all_nul(s); }

std::string replaced(std::string s, std::string_view from, char to) {
  for (char& c : s)
    if (one_of(c, from)) c = to;
  return s;
}

// KQ-LETTER on a text, which keeps its width.
std::string letters(std::string_view s) {
  routines::KqLetterBlock block(s);
  routines::KQ_LETTER(block);
  return block.str().substr(0, s.size());
}

// The Spanish letters of code page 850 (and, in the second group, the small
// accented vowels of Latin-1) as plain letters.
std::string plain_letters(std::string s, bool second_group = false) {
  static constexpr unsigned char kFirst[][2] = {{0xA5, 'N'}, {0xA4, 'n'}, {0xB5, 'A'}, {0x90, 'E'},
                                                {0xD6, 'I'}, {0xE0, 'O'}, {0xE9, 'U'}};
  static constexpr unsigned char kSecond[][2] = {{0xE1, 'A'}, {0xE9, 'E'}, {0xED, 'I'}, {0xF3, 'O'}, {0xFA, 'U'}};
  for (auto [from, to] : kFirst)
    for (char& c : s)
      if (static_cast<unsigned char>(c) == from) c = static_cast<char>(to);
  if (second_group)
    for (auto [from, to] : kSecond)
      for (char& c : s)
        if (static_cast<unsigned char>(c) == from) c = static_cast<char>(to);
  return s;
}
// Only the ñ and Ñ of code page 850.
std::string plain_enye(std::string s) {
  for (char& c : s) {
    if (static_cast<unsigned char>(c) == 0xA4) c = 'n';
    if (static_cast<unsigned char>(c) == 0xA5) c = 'N';
  }
  return s;
}

int number_of(std::string_view digits_text) {
  return static_cast<int>(read_unsigned(digits_text.data(), digits_text.size(), 0).to_int());
}

// "YYYY-MM-DD" of an 8-character date as it stands.
std::string dashed(std::string_view d) {
  return std::string(d.substr(0, 4)) + "-" + std::string(d.substr(4, 2)) + "-" + std::string(d.substr(6, 2));
}
// "HH:MM:00" of a 4-character time.
std::string clock_text(std::string_view hhmm) {
  return std::string(hhmm.substr(0, 2)) + ":" + std::string(hhmm.substr(2, 2)) + ":00";
}

// The month-length limit: months 13 and 14 are January and February of the
// next year; February has 28 days in every year.
std::string limited_date(int year, int month, int day) {
  if (month == 13 || month == 14) {
    ++year;
    month -= 12;
  }
  int last = 31;
  if (month == 4 || month == 6 || month == 9 || month == 11) last = 30;
  if (month == 2) last = 28;
  if (day > last) day = last;
  return digits(year, 4) + digits(month, 2) + digits(day, 2);
}

const char* const kMonthNames[] = {"Enero", "Febrero", "Marzo",     "Abril",   "Mayo",      "Junio",
                                   "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

// The document's totals, all zero for every request.
struct Totals {
  int items = 0;
  Decimal value{0, 2}, taxed{0, 2}, tax{0, 2}, untaxed{0, 2}, negative{0, 2};
  Decimal payments, kind1, kind2;  // whole pesos
  Decimal moves_8g, moves_after, moves_before;
  Decimal discount{0, 2}, combined, payable{0, 2};
};

struct Document {
  Request& req;
  File temp, especialidad, ciudad, terceros, profesionales;
  Record prefixes{rec::ARCHIVO_PREFIJOS};
  Record header{rec::ARCHIVO_NUMERACION};
  Record patient{rec::ARCHIVO_PACIENTES};
  Record customer{rec::ARCHIVO_TERCEROS};
  Record last{kWorkLayout};  // the work record last read
  Totals tot;
  StarLine line;
  int range = 0;  // the prefix entry of the invoice (0: none)
  bool test_numbering = false;
  char letter = ' ';        // the invoice's prefix letter
  char invoice_class = ' ';
  std::string age = "    ";
  std::string payer;  // the payer's NIT, 10 digits
  Decimal related;    // the payer's related NIT (zero: none)
  bool customer_found = false;  // the last read of the customer found it
  int item_lines = 0;           // item lines sent
  Decimal company_nit;

  explicit Document(Request& r)
      : req(r),
        temp(r, kWorkLayout, NameField(100)),
        especialidad(r, rec::ARCHIVO_ESPECIALIDAD, r.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name)),
        ciudad(r, rec::ARCHIVO_CIUDAD, r.data_name(rec::ARCHIVO_CIUDAD.default_name)),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        profesionales(r, rec::ARCHIVO_PROFESIONALES, r.company_name(rec::ARCHIVO_PROFESIONALES.default_name)),
        company_nit(r.company().num(u::NIT)) {
    std::string_view key = r.item("invoice");
    letter = key.empty() ? ' ' : key[0];
  }

  const Record& company() { return req.company(); }

  // ---- pieces of a line ----------------------------------------------------------

  void put(std::string_view piece) {
    if (!line.place(piece)) req.fail("KQ-2", "DOCUMENTO EXCEDE LA LINEA", req.identifier());
  }
  void put_trimmed(std::string_view text, char ending = '|') {
    if (!line.place_trimmed(text, ending)) req.fail("KQ-2", "DOCUMENTO EXCEDE LA LINEA", req.identifier());
  }
  // An amount and its "|"; `zero` for a zero amount.
  void amount(const Decimal& v, std::string_view zero = "0.00|") {
    std::string a = amount_form(v);
    put(a.empty() ? std::string(zero) : a + "|");
  }
  // A whole number and its "|"; seventeen "0" for zero.
  void whole(const Decimal& v) {
    std::string a = integer_form(v);
    put((a.empty() ? kZeros : a) + "|");
  }
  // A whole number alone; seventeen "0" for zero.
  void whole_alone(const Decimal& v) {
    std::string a = integer_form(v);
    put(a.empty() ? kZeros : a);
  }

  // Sends the line: its "*" as blanks, 24 blanks after the 1000 characters.
  void send_line() { send(line.text()); }
  void send(std::string_view text) { req.line(routines::convert_answer_line(fit(text, 1024))); }

  // ---- the masters ------------------------------------------------------------------

  std::string city_name(std::string_view code) {
    return ciudad.read_by_key(code) ? ciudad.rec.str(rec::ciudad::NOMBRE) : std::string(20, ' ');
  }
  // City name, department, city, department name, "CO", city.
  void city_block(std::string_view city, bool name_twice) {
    std::string name = city_name(city);
    put_trimmed(name);
    if (name_twice) put_trimmed(name);
    put(std::string(city.substr(0, 2)) + "|");
    put(std::string(city) + "|");
    put_trimmed(city_name(rec::department_key(city)));
    put("CO|");
    put(std::string(city) + "|");
  }
  // The third party of a 10-digit NIT into the file's record area: false,
  // the area unchanged, when there is none.
  bool read_third_party(std::string_view nit) { return terceros.read_by_key(unsigned_image(nit)); }

  // ---- the first pass and the header (first pass, payments) -------------------------

  [[noreturn]] void item_error(const Record& x, std::string_view phrase) {
#ifdef EINVOICE_DOCUMENT_BUILD
    (void)x;
    req.fail("KQ-2", phrase == kNegative ? "VALOR DEL MEDICAMENTO ES NEGATIVO" : "CANTIDAD NO PUEDE SER CERO",
             req.identifier());
#else
    std::string text = "Comp: " + x.str(w::NRO_COMP) + " - Cups: " + x.str(w::CODIGO) +
                       " - Factura: " + std::string(req.item("invoice")) + " - Medicamento: " +
                       x.str(w::DESCRIPCION_ITEM) + std::string(phrase);
    req.fail("KQ-2", fit(text, 200), req.identifier());
#endif
  }
  static constexpr std::string_view kNegative = " - Error: Valor del medicamento es negativo";
  // The document's records: those of the invoice (the items' work file holds
  // several invoices), every record of the data preparation's file.
  bool of_invoice(const Record& x) const {
#ifdef EINVOICE_DOCUMENT_BUILD
    return x.get(w::FACTURA) == req.item("invoice");
#else
    (void)x;
    return true;
#endif
  }

  void first_pass() {
    Record& x = temp.rec;
    x.initialize();
    last.initialize();
    while (temp.next()) {
      last = x;
      if (!of_invoice(x)) continue;
      Decimal value = x.num(w::VALOR), quantity = x.num(w::CANTIDAD);
      int cl = static_cast<int>(x.whole(w::CL));
      if (value.negative()) tot.negative = tot.negative + value.abs();
      if (cl == 0) {
        if (value.negative()) item_error(x, kNegative);
        if (quantity.is_zero() && value > Decimal()) item_error(x, " - Error: Cantidad no puede ser cero");
      }
      if (value.is_zero()) continue;
      if (cl == 1 && quantity.is_zero()) {
        quantity = Decimal(100, 2);
        x.set(w::CANTIDAD, quantity);
        last = x;
      }
      if (quantity <= Decimal() || value <= Decimal()) continue;
      ++tot.items;
      tot.value = tot.value + value;
      Decimal payment = x.num(w::COPAGO);
      tot.payments = tot.payments + payment;
      if (payment_prefix(letter)) {
        if (x.str(w::TIPO_COPAGO) == "1")
          tot.kind1 = tot.kind1 + payment;
        else
          tot.kind2 = tot.kind2 + payment;
      }
      Decimal line_tax = Decimal::divide(value * x.num(w::PORC_IVA), Decimal::whole(100), 4).rounded(0);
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

  void read_header() {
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
  bool own_related() const { return header.get(n::FACTCAPIT_NUM) == header.get(n::LLAVE_NUM); }

  // ---- the header: issuer, numbering, dates, customer -------------------------------

  void class_letter() {
    char first = header.get(n::PREFIJO)[0];
    invoice_class = one_of(first, "ABDFGHIJKLMN") ? 'M' : one_of(first, "TVWXYZ") ? 'T' : ' ';
    if (listed_number(Request::setting("einvoice-class-field-company", ""), company_nit))
      invoice_class = header.get(n::MARCA)[0];
  }

  // The prefix entry's fields as the document uses them: blank without an
  // entry; the tax authority's test range in test numbering.
  Record range_entry() {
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
  std::string shown_discharge() const {
    std::string discharge = header.str(n::FECHA_RET);
    std::string asked(req.item("request-date"));
    return req.item("date-switch") == "S" && discharge < asked ? asked : discharge;
  }

  void read_patient() {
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

  // Each part at the first two blanks of the 50-character name, a "*"
  // between parts, then the "*" as blanks.
  static std::string composed_name(std::initializer_list<std::string_view> parts) {
    std::string name(50, ' ');
    auto at_double_blank = [&](std::string_view piece) {
      size_t pos = name.find("  ");
      if (pos == std::string::npos) return;
      name.replace(pos, std::min(piece.size(), name.size() - pos), piece.substr(0, name.size() - pos));
    };
    bool first = true;
    for (std::string_view part : parts) {
      if (!first) at_double_blank("*");
      at_double_blank(part);
      first = false;
    }
    return replaced(name, "*", ' ');
  }

  void choose_customer() {
    std::string nit = header.str(n::NIT_NUM);
    std::string image = unsigned_image(nit);
    if (image.substr(0, 6) == "000000" && (image.substr(6) == "9998" || image.substr(6) == "9999")) {
      header.set(n::NIT_NUM, Request::setting("einvoice-final-consumer-nit", "0222222222"));
      nit = header.str(n::NIT_NUM);
    }
    payer = unsigned_image(nit);
    related = Decimal();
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
      if (!related.is_zero()) {
        std::string related_nit = customer.str(t::NIT_FACTURA);
        if (read_third_party(related_nit))
          customer = terceros.rec;
        else
          customer.put(t::NOMBRE, related_nit);
      }
    }
    std::string c(customer.bytes());
    c = replaced(c, ",;{}[]*", ' ');
    for (char& ch : c)
      if (ch == '&') ch = 'Y';
    c = replaced(c, ",;{}[]*~", ' ');
    customer.assign(plain_enye(c));
  }

  // The first header line up to the issuer's place: the invoice number, the
  // issuer's key, tax number and address.
  void issuer_opening() {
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
  void issuer_closing() {
    put_trimmed(company().get(u::TEXTO_116));
    put("|||||||||||");
    put("DIAN 2.1|");
  }

  void header_first_line() {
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
    int month = number_of(patient.get(pa::NACIM).substr(4, 2));
    std::string month_name = month >= 1 && month <= 12 ? kMonthNames[month - 1] : "";
    std::string birth(patient.get(pa::NACIM));
    put(fit(month_name, 10) + " " + birth.substr(6, 2) + " de " + birth.substr(0, 4) + "|");
    put(patient.str(pa::TELEFONO) + "|");
    city_block(customer.get(t::CIUDAD), false);
    amount(tot.value);
  }

  // ---- the header totals -------------------------------------------------------------

  void header_totals() {
    Record& h = header;
    std::string discharge = h.str(n::FECHA_RET);
    for (int i = 1; i <= kMovements; ++i) {
      std::string_view code = h.get(n::CLASE_ABON(i));
      if (code[1] != 'R' && code[1] != 'G') continue;
      Decimal* total = code == "8G"                                       ? &tot.moves_8g
                       : h.str(n::FECHA_ABON(i)) > discharge ? &tot.moves_after
                                                                          : &tot.moves_before;
      *total = Decimal::whole((*total + h.num(n::VLR_ABON(i))).to_int());
    }
    tot.moves_before = tot.moves_before.abs();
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
    if (invoice_class == 'M') {
      tot.discount = tot.negative;
      tot.combined = tot.kind1 + tot.kind2;
    } else {
      tot.discount = tot.negative + tot.kind2;
    }
    tot.payable = tot.value + tot.tax - tot.discount;
  }

  // ---- the header: end of the first line ---------------------------------------------

#ifndef EINVOICE_DOCUMENT_BUILD
  void header_first_line_end() {
    Record& h = header;
    amount(tot.payable);
    put("1|");
    put("01|");
    h.put(n::OBSERV_NUM, replaced(h.str(n::OBSERV_NUM), "|\"{}[]*", ' '));
    if (!empty_text(h.get(n::OBSERV_NUM))) put(h.get(n::OBSERV_NUM));
    put("|");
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

#endif
  // ---- the header: second line -----------------------------------------------------

  // The customer by the payer's NIT into the third parties' area; when there
  // is none the area keeps what it held and its name becomes the NIT.
  void reread_customer() {
    if (!read_third_party(payer)) terceros.rec.put(t::NOMBRE, payer);
  }

  void due_date(std::string_view base) {
    int term = static_cast<int>(terceros.rec.whole(t::PLAZO));
    int month = number_of(base.substr(4, 2)) + (term == 60 ? 2 : 1);
    std::string d = limited_date(number_of(base.substr(0, 4)), month, number_of(base.substr(6, 2)));
    put(dashed(d) + "|");
  }

  // The second header line after its notes: the currency, the payer's term,
  // the discounts and the count of items.
  void terms_and_discounts() {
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

  // The amount payable in words, in its four pieces.
  void payable_in_words() {
    Decimal payable = kept_in(tot.payable.abs(), 13, 2);
    std::string cents = digits(static_cast<long long>(payable.rescaled(2).units() % 100), 2);
    std::string words = replaced(routines::fac146(digits(payable.to_int(), 11), cents), "*", ' ');
    put(words.substr(0, 50));
    put(words.substr(50, 14));
    put(words.substr(64, 50));
    put(words.substr(114, 41));
  }

  void header_second_line() {
    Record& h = header;
    const Record& co = company();
    Record& c = terceros.rec;
    line.reset();
    h.put(n::OBSERV2_NUM, letters(h.get(n::OBSERV2_NUM)));
    if (!empty_text(h.get(n::OBSERV2_NUM))) put(h.get(n::OBSERV2_NUM));
    terms_and_discounts();
    reread_customer();
    std::string discharge = h.str(n::FECHA_RET);
    due_date(shown_discharge());
    put("||||");
    put("||");
    put("0.00|");
    put("|");
    payable_in_words();
    put("|");
    put("||||");
    reread_customer();
    put(c.str(t::TELEFONO) + "|");
    put(co.str(u::LLAVE) + "|");
    put("||");
    amount(tot.value + tot.tax);
    put("||");
    put("pesos|");
    put("|");
    reread_customer();
    due_date(discharge);
    put("||");
    amount(invoice_class == 'M' ? tot.combined : tot.kind1);
    put("SS-POS|");
    put("||");
    put("0|");
    put("|");
    std::string professional = last.str(w::MEDICO);
    std::string name(30, ' ');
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

  // ---- the header: closing line ------------------------------------------------------

  // "31" / "1" for a third party whose document type is "NI"; "13" / "2"
  // otherwise, and for one missing from the file.
  bool tax_number_holder(std::string_view nit) {
    if (!read_third_party(nit)) return false;
    return terceros.rec.get(t::TIPO_ID) == "NI";
  }

  void header_closing_line() {
    const Record& co = company();
    const Record& h = header;
    Record e = range_entry();
#ifdef EINVOICE_DOCUMENT_BUILD
    std::string prefix = prefix_code();
#else
    std::string prefix = e.str(pf::PREFIJO(1));
#endif
    line.reset();
    whole_alone(co.num(u::NIT));
    put(prefix);
    whole_alone(h.num(n::NUMERO));
    put("||");
    put(co.str(u::DV) + "|");
    put(co.get(u::REGIMEN) == "C" ? "48|" : "49|");
    if (!kItems)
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

  // ---- the items ---------------------------------------------------------------------

#ifndef EINVOICE_DOCUMENT_BUILD
  void item_line(Record& x) {
    Decimal value = x.num(w::VALOR);
    if (value <= Decimal()) return;
    int cl = static_cast<int>(x.whole(w::CL));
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
    if (!quantity.is_zero() && !value.is_zero()) unit = Decimal::divide(value, quantity, 3).rounded(2);
    amount(unit);
    amount(value);
    put("||||||||||");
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
    put(dashed(req.item("item-date-switch") == "N" ? x.get(w::FECHA) : x.get(w::FECHA_INGRESO)) + "|");
    put(edit(x.num(w::UNID_SERV).abs(), "ZZZ") + " ");
    std::string specialty = x.str(w::CUM);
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
    x.put(w::PACIENTE_Y_ID, who);
    if (!empty_text(who)) put(letters(who).substr(0, 54));
    put("|");
    put(x.str(w::EDAD) + "|" + x.str(w::SEXO) + "|");
    put(std::string(38, '|'));
    std::string id = x.str(w::ID_PACIENTE);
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

#endif
  void items() {
    line.reset();
    send("\"DETALLES\": [");
    Record& x = temp.rec;
    x.initialize();
    last.initialize();
    while (temp.next()) {
      item_line(x);
      last = x;
    }
    send("{\"ITEMS\": \"\"}],");
  }

  // ---- the totals: taxes, health sector, discount and advances -----------------------

  void taxes() {
    send("\"TOTALES\": {\"IMPUESTOS\": \"");
    line.reset();
    bool first = true;
    if (kItems) {
      // One tax text, whatever the lines hold.
      put("[@@CRLF]");
      put("=TR|");
      put("01|");
      amount(tot.tax);
      put(last.num(w::PORC_IVA) > Decimal() ? last.str(w::PORC_IVA) : "00");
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
      put(last.num(w::PORC_IVA) > Decimal() ? last.str(w::PORC_IVA) : "00");
      put("||||");
      amount(tot.taxed);
      amount_bare(tot.tax);
    }
    if (!kItems && tot.untaxed > Decimal()) {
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
  // An amount without its "|" ("0.00" for zero).
  void amount_bare(const Decimal& v) {
    std::string a = amount_form(v);
    put(a.empty() ? "0.00" : a);
  }

  void health_sector() {
    Record& h = header;
    line.reset();
    put("\"SALUD\":\"");
    put("[@@CRLF]");
    put("=$SSS|");
    put("SectorSalud|");
    std::string name;
    {
      File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
      pacientes.open_input();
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
    h.put(n::FECHA_RET, limited_date(number_of(discharge.substr(0, 4)), number_of(discharge.substr(4, 2)),
                                     number_of(discharge.substr(6, 2))));
    if (!(discharge > "00000000")) h.put(n::FECHA_RET, discharge);
    put(dashed(h.get(n::FECHA_RET)) + "|");
    put(clock_text(h.get(n::HORARET_NUM)) + "|");
    whole(h.num(n::NUMERO_903));
    if (!empty_text(h.get(n::NROPOL_NUM))) put(h.get(n::NROPOL_NUM));
    put("|");
    whole(h.num(n::NUMERO));
    put("|");
    line.replace_all('.', ' ');
    put(last.str(w::NRO_AUTOR) + "|");
    put("|");
    whole(h.num(n::NUMERO));
    line.replace_all('*', ' ');
    line.replace_first('$', '*');
    send(line.raw());
    send("\",");
  }

  void discount_and_advances() {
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
    amount(invoice_class == 'M' && !kItems ? tot.combined : tot.kind1);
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

#ifdef EINVOICE_DOCUMENT_BUILD
  // ---- the items' document: the header's first line ------------------------------------

  // The place of a city: its name, the department, the city, the
  // department's name, "CO" and "000000".
  void place_block(std::string_view city, bool name_twice, bool country) {
    std::string name = city_name(city);
    put_trimmed(name);
    if (name_twice) put_trimmed(name);
    put(std::string(city.substr(0, 2)) + "|");
    put(std::string(city) + "|");
    put_trimmed(city_name(rec::department_key(city)));
    if (country) put("CO|000000|");
  }
  // The text, or `fallback` when the text is empty.
  static std::string or_else(std::string_view text, std::string_view fallback) {
    return std::string(empty_text(text) ? fallback : text);
  }

  // The customer from the patient: identification, address, city, e-mail
  // and the name of its three parts.
  void customer_from_patient() {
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

  void items_customer() {
    if (unsigned_image(header.get(n::NIT_NUM)).substr(0, 6) == "000000") {
      const std::string tail = unsigned_image(header.get(n::NIT_NUM)).substr(6);
      if (tail == "9998" || tail == "9999")
        header.set(n::NIT_NUM, Request::setting("einvoice-final-consumer-nit", "0222222222"));
    }
    payer = unsigned_image(header.get(n::NIT_NUM));
    if (payer == unsigned_image(Request::setting("einvoice-final-consumer-nit", "0222222222")) &&
        patient.str(pa::TIPO_ID) == "CC ") {
      customer_from_patient();
    } else if (read_third_party(payer)) {
      customer = terceros.rec;
    } else {
      customer.initialize();
      customer.put(t::NOMBRE, payer);
    }
    related = customer.num(t::NIT_FACTURA);
    std::string c(customer.bytes());
    c = replaced(c, ",;{}[]*", ' ');
    for (char& ch : c)
      if (ch == '&') ch = 'Y';
    customer.assign(plain_enye(c));
  }

  void items_patient() {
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

  std::string prefix_code() {
    Record e = range_entry();
    std::string prefix = e.str(pf::PREFIJO(1));
    if (listed_number(Request::setting("einvoice-special-client", ""), company_nit) && prefix[0] == 'A' &&
        !test_numbering)
      prefix = "    ";
    return prefix;
  }

  void items_header_first_line() {
    const Record& co = company();
    Record& h = header;
    issuer_opening();
    place_block(co.get(u::CIUDAD), true, true);
    issuer_closing();
    put(prefix_code() + "|");
    put_trimmed(range_entry().get(pf::RESOLUCION(1)));
    put("1|");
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
    whole(related > Decimal() ? related : h.num(n::NIT_NUM));
    const std::string address = or_else(c.get(t::DIRECCION), co.get(u::TEXTO_61).substr(0, 45));
    if (!empty_text(address)) put(fit(address, 45));
    put("|");
    const std::string street = or_else(patient.get(pa::DIRECC), co.get(u::TEXTO_61).substr(0, 30));
    if (!empty_text(street)) put(fit(street, 30));
    put("|");
    const int month = number_of(patient.get(pa::NACIM).substr(4, 2));
    const std::string birth(patient.get(pa::NACIM));
    put((month >= 1 && month <= 12 ? fit(kMonthNames[month - 1], 10) + " " + birth.substr(6, 2) + " de " +
                                         birth.substr(0, 4)
                                   : std::string(21, ' ')) +
        "|");
    put(fit(or_else(patient.get(pa::TELEFONO), co.get(u::TEXTO_116).substr(0, 10)), 10) + "|");
    std::string city = or_else(patient.get(pa::CIUDAD), co.get(u::CIUDAD));
    put_trimmed(city_name(city));
    if (empty_text(city.substr(0, 2))) city.replace(0, 2, co.get(u::CIUDAD).substr(0, 2));
    put(city.substr(0, 2) + "|");
    put(city + "|");
    put_trimmed(city_name(rec::department_key(city)));
    put("CO|");
    put_trimmed(co.get(u::TEXTO_823));
    amount(tot.value);
    amount(tot.value);
  }

  // ---- the items' document: the header's totals and the end of its first line ---------

  void items_header_totals() {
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
    tot.moves_before = tot.moves_before.abs();
    if (h.whole(n::FORMACOPAG_NUM) == 1 && h.num(n::NUMERO_903) < tot.moves_before)
      h.set(n::NUMERO_903, tot.moves_before);
    tot.moves_8g = tot.moves_8g.abs();
    tot.negative = tot.negative + tot.moves_8g;
    tot.moves_after = tot.moves_after.abs();
    const Decimal held = h.num(n::NUMERO_903);
    if (!(held > Decimal() && tot.moves_after > Decimal()) && held > tot.moves_after) tot.moves_after = held;
    tot.kind1 = tot.kind1 + tot.moves_after;
    if (own_related()) tot.kind2 = h.num(n::COPAGOS_NUM);
    tot.discount = tot.negative + tot.kind2;
    tot.payable = tot.value + tot.tax - tot.kind1 - tot.discount;
  }

  // A note of the header with the characters that would break the text as
  // blanks.
  std::string clean_notes(std::string_view notes) { return replaced(std::string(notes), "|\"{}[]$*", ' '); }

  void items_header_first_line_end() {
    amount(tot.payable);
    put("1|");
    put("01|");
    const std::string notes = clean_notes(header.str(n::OBSERV_NUM).substr(0, 240));
    if (!empty_text(notes))
      for (size_t k = 0; k < 4; ++k) put(notes.substr(60 * k, 60));
    put("|");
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

  // ---- the items' document: the header's second line ------------------------------------

  // The customer by its tax number into the third parties' area; when there
  // is none its name becomes the number.
  void customer_again() {
    if (!read_third_party(payer)) terceros.rec.put(t::NOMBRE, payer);
  }

  void items_header_second_line() {
    Record& h = header;
    const Record& co = company();
    Record& c = terceros.rec;
    line.reset();
    const std::string notes = clean_notes(h.str(n::OBSERV_NUM).substr(240, 180));
    if (!empty_text(notes))
      for (size_t k = 0; k < 3; ++k) put(notes.substr(60 * k, 60));
    terms_and_discounts();
    customer_again();
    due_date(h.str(n::FECHA_RET));
    put("||||");
    put("||");
    put("0.00|");
    put("|");
    payable_in_words();
    put("|||||");
    customer_again();
    put(c.str(t::TELEFONO) + "|");
    put(co.str(u::LLAVE) + "|");
    put("||");
    amount(tot.value + tot.tax);
    put("||");
    put("pesos|");
    put("|");
    customer_again();
    due_date(h.str(n::FECHA_RET));
    put("||");
    amount(tot.kind1);
    put("10|");
    put("||");
    put("0|");
    put("|");
    const std::string professional = last.str(w::MEDICO);
    std::string name(30, ' ');
    if (!last.num(w::MEDICO).is_zero() && read_third_party(professional)) name = c.str(t::NOMBRE).substr(0, 30);
    put(name + " " + professional + "|");
    if (profesionales.is_open()) profesionales.read_by_key(professional);
    put("|");
    put(age + "|");
    put("|");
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
    char mark = one_of(letter, "ABDFGHIJKLMN") ? 'M' : short_prefix(letter) ? 'T' : ' ';
    if (listed_number(Request::setting("einvoice-special-client", ""), company_nit)) mark = h.get(n::MARCA)[0];
    put(std::string("[") + mark + "]|");
    put("R-99-PN|");
    put("R-99-PN|");
    put("COP||");
    send_line();
  }

  // ---- the items' document: the item lines -------------------------------------------------

  // An amount of an item line; a whole number of one ("0.00|" for zero).
  void item_whole(const Decimal& v) {
    std::string a = integer_form(v);
    put((a.empty() ? "0.00" : a) + "|");
  }

  void item_line(Record& x) {
    if (!of_invoice(x)) return;
    const Decimal value = x.num(w::VALOR);
    if (value <= Decimal()) return;
    if (x.whole(w::CL) == 1 && x.num(w::CANTIDAD).is_zero()) x.set(w::CANTIDAD, Decimal(100, 2));
    const Decimal quantity = x.num(w::CANTIDAD), tax = x.num(w::IVA), rate = x.num(w::PORC_IVA);
    line.reset();
    ++item_lines;
    Decimal unit;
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
    put(rate > Decimal() ? edit(rate, "Z9") : "0.00");
    put("|");
    amount(tax);
    amount(value);
    put("||01|");
    put("\"},");
    send_line();
  }

  // ---- the items' document: the health sector ---------------------------------------------

  // The discharge day limited to the last day of its month (13 and 14 count
  // as January and February); a month outside 1 to 14 keeps its day.
  static std::string day_limited(std::string_view date) {
    const int month = number_of(date.substr(4, 2)), day = number_of(date.substr(6, 2));
    int last_day = 0;
    if (month == 4 || month == 6 || month == 9 || month == 11) last_day = 30;
    else if (month == 2 || month == 14) last_day = 28;
    else if (month >= 1 && month <= 13) last_day = 31;
    if (last_day == 0 || day <= last_day) return std::string(date);
    return std::string(date.substr(0, 6)) + digits(last_day, 2);
  }

  void items_health_sector() {
    Record& h = header;
    line.reset();
    put("\"SALUD\":\"");
    put("[@@CRLF]");
    put("=$SSS|");
    put("SectorSalud|");
    const Decimal id = h.num(at(n::IDPAC_NUM.offset + 2, 13, Kind::Unsigned));
    whole(id);
    std::string text = h.str(n::PACIENTE_NUM);
    for (size_t at_ = text.find("\"{}*"); at_ != std::string::npos; at_ = text.find("\"{}*")) text.replace(at_, 4, "    ");
    text = replaced(replaced(plain_letters(text), "*", ' '), "\"", ' ');
    h.put(n::PACIENTE_NUM, text);
    put(text + "|");
    whole(id);
    put(h.str(n::CONVENIO_NUM) + "|");
    put(dashed(h.get(n::FECHA_ING)) + "|");
    put(clock_text(last.get(w::HORA_MINUTO)) + "|");
    h.put(n::FECHA_RET, day_limited(h.get(n::FECHA_RET)));
    put(dashed(h.get(n::FECHA_RET)) + "|");
    put(clock_text(last.get(w::HORA_MINUTO)) + "|");
    whole(h.num(n::NUMERO_903));
    if (!empty_text(h.get(n::NROPOL_NUM))) put(h.get(n::NROPOL_NUM));
    put("|");
    whole(h.num(n::NUMERO));
    put("|");
    line.replace_all('.', ' ');
    put(last.str(w::NRO_AUTOR) + "||");
    whole(h.num(n::NUMERO));
    put(" ");
    line.replace_all('*', ' ');
    line.replace_first('$', '*');
    send(line.raw());
    send("\",");
  }
#endif
};

// The work file's name as e-bill-data-prep gives it: the temp folder, the
// operator's four characters, six digits of the time and ".TEM" ("/" may
// stand for "\").  Any other name is refused: its open answers "35".
NameField work_file_name(std::string_view posted) {
  std::string folder = Request::temp_folder();
  std::string s(rtrim(posted));
  for (char& c : s)
    if (c == '/') c = '\\';
  NameField name(100, folder + "AAAAT1T1T1.TEM");
  bool shaped = s.size() == folder.size() + 14 && s.compare(0, folder.size(), folder) == 0 &&
                all_digits(s.substr(folder.size() + 4, 6)) && s.substr(folder.size() + 10) == ".TEM";
  if (!shaped || !name.fill_item("AAAA", s.substr(folder.size(), 4)) ||
      !name.fill("T1T1T1", s.substr(folder.size() + 4, 6)) || std::string(rtrim(name.field())) != s)
    name.refuse();
  return name;
}

void work(Request& req) {
  // The prefix record: the prefix entry of the invoice and the test numbering.
  Document d(req);
  {
    File prefijos(req, rec::ARCHIVO_PREFIJOS, req.company_name(rec::ARCHIVO_PREFIJOS.default_name));
    prefijos.open_input();
    prefijos.rec.clear();
    if (prefijos.next()) d.prefixes = prefijos.rec;
    else d.prefixes.clear();
    prefijos.close();
  }
  for (int i = 1; i <= kRanges; ++i) {
    if (d.prefixes.get(pf::LETRA(i))[0] != d.letter) continue;
    d.range = i;
    if (!is_blank(d.prefixes.get(pf::RESOLUCION_GRUPO(i)))) break;
  }
  d.test_numbering = d.prefixes.get(pf::MODO_PRUEBA) == "S";

  // The work file: only the name e-bill-data-prep gives, in the temp folder.
  std::string posted(req.item("work-file"));
  d.temp.name = work_file_name(posted);
  d.temp.error_text = posted;
  d.temp.open_input();
  d.especialidad.open_input();
  d.ciudad.open_input();
  d.terceros.open_input();
  bool professionals = d.profesionales.open_input_or_missing();

  d.first_pass();
  d.read_header();
  d.send("[{\"EKO\": {");
#ifdef EINVOICE_DOCUMENT_BUILD
  d.items_header_first_line();
  d.items_header_totals();
  d.items_header_first_line_end();
  d.items_header_second_line();
#else
  d.header_first_line();
  d.header_totals();
  d.header_first_line_end();
  d.header_second_line();
#endif
  d.header_closing_line();
  d.items();
  d.taxes();
#ifdef EINVOICE_DOCUMENT_BUILD
  d.items_health_sector();
#else
  d.health_sector();
#endif
  d.discount_and_advances();

  d.send("}]");
  d.temp.close();
  d.especialidad.close();
  d.terceros.close();
  d.ciudad.close();
  if (professionals) d.profesionales.close();
  req.end_list();
}

#ifdef EINVOICE_DOCUMENT_BUILD
const Endpoint kEBillDocumentBuild{"e-bill-document-build",
                                   {kSessionKey, kCompanyDir, kPathPiece, {"ignored", 4}, {"invoice", 7},
                                    {"work-file", 100}, {"date-switch", 1}, {"request-date", 8}},
                                   frames::current({.missing = missing::vali(),
                                                    .company_record = true,
                                                    .description_names = true}),
                                   work,
                                   {&rec::ARCHIVO_PREFIJOS, &rec::ARCHIVO_TEMPORAL_FE_ITEMS, &rec::ARCHIVO_ESPECIALIDAD,
                                    &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PROFESIONALES,
                                    &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_PACIENTES},
                                   {answers::kList}};
#else
const Endpoint kEBillDocumentBuild{"e-bill-document-build",
                                   {kSessionKey, kCompanyDir, kPathPiece, {"ignored", 4}, {"invoice", 7},
                                    {"work-file", 100}, {"date-switch", 1}, {"request-date", 8},
                                    {"item-date-switch", 1}},
                                   frames::current({.missing = missing::vali(), .company_record = true}),
                                   work,
                                   {&rec::ARCHIVO_PREFIJOS, &rec::ARCHIVO_TEMPORAL_FE, &rec::ARCHIVO_ESPECIALIDAD,
                                    &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PROFESIONALES,
                                    &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_PACIENTES},
                                   {answers::kList}};
#endif
}  // namespace

IPS_MODULE(kEBillDocumentBuild)
