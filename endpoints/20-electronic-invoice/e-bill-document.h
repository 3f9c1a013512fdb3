// The electronic-invoice document of e-bill-document-build: its state, its
// steps and what its two builds do differently.  The common steps (the
// pieces of a line, the first pass, the header's record, the closing line,
// the items, the taxes, the discount and the advances) are in
// e-bill-document.cpp; the header, item lines and health-sector record of
// the document of e-bill-data-prep's work file in e-bill-document-prepared.cpp,
// those of the later form (einvoice-items-prepare's work file) in
// e-bill-document-items.cpp; the texts' cleaning in e-bill-document-text.cpp.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "frame/endpoint.h"
#include "vocabulary/fixed.h"
#include "frame/star_line.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"

namespace ips::e_bill_document {

namespace n = rec::numeracion;
namespace u = rec::usuarios;
namespace t = rec::terceros;
namespace pa = rec::pacientes;
namespace pf = rec::prefijos;

inline constexpr int kRanges = 20;     // prefix entries searched
inline constexpr int kMovements = 20;  // movement entries summed
inline const std::string kZeros(17, '0');  // a whole number of zero

// ---- the texts (e-bill-document-text.cpp) ----------------------------------------------

inline bool short_prefix(char letter) { return one_of(letter, "TVWXYZ"); }
inline bool payment_prefix(char letter) { return one_of(letter, "ABDFGHIJKLMNPQRSU"); }
bool empty_text(std::string_view s);  // blank, or all NUL
// Every character of `from` in `s` as `to`.
std::string replaced(std::string s, std::string_view from, char to);
// KQ-LETTER on a text, which keeps its width.
std::string letters(std::string_view s);
// The Spanish letters of code page 850 (and, in the second group, the small
// accented vowels of Latin-1) as plain letters.
std::string plain_letters(std::string s, bool second_group = false);
// Only the ñ and Ñ of code page 850.
std::string plain_enye(std::string s);
int number_of(std::string_view digits_text);
// "YYYY-MM-DD" of an 8-character date as it stands.
std::string dashed(std::string_view d);
// "HH:MM:00" of a 4-character time.
std::string clock_text(std::string_view hhmm);
// The month-length limit: months 13 and 14 are January and February of the
// next year; February has 28 days in every year.
std::string limited_date(int year, int month, int day);
// The discharge day limited to the last day of its month (13 and 14 count
// as January and February); a month outside 1 to 14 keeps its day.
std::string day_limited(std::string_view date);
// The Spanish name of a month 1 to 12.
std::string_view month_name(int month);
// Each part at the first two blanks of the 50-character name, a "*"
// between parts, then the "*" as blanks.
std::string composed_name(std::initializer_list<std::string_view> parts);
// The text, or `fallback` when the text is empty.
std::string or_else(std::string_view text, std::string_view fallback);

// ---- the builds ------------------------------------------------------------------------

// The work file a build reads and its fields that the common steps take.
struct WorkFile {
  const Layout* layout;
  Field CL, CANTIDAD, VALOR, COPAGO, TIPO_COPAGO, PORC_IVA, NRO_AUTOR;
};

struct Document;

// What the two builds do differently, read at run time.
struct Build {
  WorkFile work;
  // The work file holds the records of several invoices: only the
  // invoice's count.
  bool invoice_records_only = false;
  // An item error names the voucher, code, invoice and drug before its
  // fault; otherwise the fault alone.
  bool detailed_item_error = true;
  // The closing line's prefix as the header shows it (the special client's
  // blank prefix); otherwise the range entry's.
  bool closing_prefix_as_header = false;
  // The customer's check digit as the third parties' area holds it (blank
  // for an empty one); otherwise " " unless the last read found the customer.
  bool check_digit_as_held = false;
  // One tax text whatever the lines hold; otherwise a taxed and an untaxed
  // text for what there is of each.
  bool one_tax_text = false;
  // The advances of a class "M" invoice: both kinds of co-payment together.
  bool advances_combined = true;
  // The build's own steps: the header's first two lines (with the totals
  // between them), an item line, the health-sector record.
  void (Document::*header)();
  void (Document::*item_line)(Record& x);
  void (Document::*health_sector)();
};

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
  const Build& build;
  const WorkFile& w;
  File temp, especialidad, ciudad, terceros, profesionales;
  Record prefixes{rec::ARCHIVO_PREFIJOS};
  Record header{rec::ARCHIVO_NUMERACION};
  Record patient{rec::ARCHIVO_PACIENTES};
  Record customer{rec::ARCHIVO_TERCEROS};
  Record last;  // the work record last read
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

  Document(Request& r, const Build& b);

  const Record& company() { return req.company(); }

  // ---- pieces of a line ----
  void put(std::string_view piece);
  void put_trimmed(std::string_view text, char ending = '|');
  // An amount and its "|"; `zero` for a zero amount.
  void amount(const Decimal& v, std::string_view zero = "0.00|");
  // An amount without its "|" ("0.00" for zero).
  void amount_bare(const Decimal& v);
  // A whole number and its "|"; seventeen "0" for zero.
  void whole(const Decimal& v);
  // A whole number alone; seventeen "0" for zero.
  void whole_alone(const Decimal& v);
  // Sends the line: its "*" as blanks, 24 blanks after the 1000 characters.
  void send_line() { send(line.text()); }
  void send(std::string_view text);

  // ---- the masters ----
  std::string city_name(std::string_view code);
  // City name (twice when asked), department, city and department name.
  void city_head(std::string_view city, bool name_twice);
  // City name, department, city, department name, "CO", city.
  void city_block(std::string_view city, bool name_twice);
  // The third party of a 10-digit NIT into the file's record area: false,
  // the area unchanged, when there is none.
  bool read_third_party(std::string_view nit) { return terceros.read_by_key(unsigned_image(nit)); }
  // The customer by the payer's NIT into the third parties' area; when there
  // is none the area keeps what it held and its name becomes the NIT.
  void reread_customer();

  // ---- the first pass and the header's record ----
  static constexpr std::string_view kNegative = " - Error: Valor del medicamento es negativo";
  [[noreturn]] void item_error(const Record& x, std::string_view phrase);
  bool of_invoice(const Record& x) const;
  void first_pass();
  void read_header();
  bool own_related() const { return header.get(n::FACTCAPIT_NUM) == header.get(n::LLAVE_NUM); }

  // ---- the header, common steps ----
  void class_letter();
  Record range_entry();
  std::string shown_discharge() const;
  void read_patient();
  void issuer_opening();
  void issuer_closing();
  void due_date(std::string_view base);
  void terms_and_discounts();
  void payable_in_words();
  // The second header line's run from the due date to the customer read
  // again after the currency: dates, the amount in words, the customer's
  // telephone, the company key and the invoice's value with its tax.
  void due_date_to_currency(std::string_view due);
  bool tax_number_holder(std::string_view nit);
  void header_closing_line();

  // ---- the items and the totals ----
  void items();
  void taxes();
  void discount_and_advances();
  // The health-sector record's opening, and its end from the co-payment on.
  void health_sector_opening();
  void health_sector_end(std::string_view after_authorization, std::string_view before_number,
                         std::string_view after_number);

  // ---- the document of the data preparation (e-bill-document-prepared.cpp) ----
  void prepared_header();
  void choose_customer();
  void header_first_line();
  void header_totals();
  void header_first_line_end();
  void header_second_line();
  void prepared_item_line(Record& x);
  void prepared_health_sector();

  // ---- the items' document (e-bill-document-items.cpp) ----
  void items_header();
  void place_block(std::string_view city, bool name_twice, bool country);
  void customer_from_patient();
  void items_customer();
  void items_patient();
  std::string prefix_code();
  void items_header_first_line();
  void items_header_totals();
  void items_header_first_line_end();
  void items_header_second_line();
  // An amount of an item line; a whole number of one ("0.00|" for zero).
  void item_whole(const Decimal& v);
  void items_item_line(Record& x);
  void items_health_sector();
};

}  // namespace ips::e_bill_document
