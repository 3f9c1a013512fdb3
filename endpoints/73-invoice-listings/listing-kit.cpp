/*
 * Turns invoice headers and vouchers into the lines of a JSON listing. select_headers drives the
 * first half: it opens the list, positions a HeaderScan and hands the selected headers to a
 * callback that fills the work file, left open for the caller to read back. The caller then builds
 * its lines from InvoiceLabels plus its own money members and sends them through send_converted.
 * Amounts are added with whole_sum, which cuts at each addition.
 */
#include "endpoints/73-invoice-listings/listing-kit.h"

#include "frame/json.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace ips::listings {

namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

Decimal whole_sum(const Decimal& sum, const Decimal& amount, size_t digits) {
  return kept_in(sum + amount, digits, 0);
}

// The cut at each step shows in the result: two line values of 10.60 give 10, then 20, where one
// cut at the end would give 21.
Decimal voucher_value(const Record& v) {
  Decimal value;
  for (int i = 1; i <= fs::kItemLines; ++i) value = whole_sum(value, v.num(fs::VLR(i)));
  return whole_sum(value, -v.num(fs::VALOR_DES_CON_SIGNO));
}

Decimal value_table_sum(const Record& h) {
  Decimal sum;
  for (int k = 1; k <= n::kMonths; ++k) sum = whole_sum(sum, h.num(n::VLR_FACT(k)));
  return sum;
}

// -1500 becomes a minus, seven blanks and 1500; send_converted later squeezes those blanks to one.
std::string money_value(const Decimal& v) {
  if (v.is_zero()) return std::string(12, ' ');
  return (v.negative() ? "-" : " ") + edit(v.abs(), "Z(11)");
}

std::string ten_digit_number(std::string_view field) {
  return edit(read_unsigned(field.data(), field.size(), 0), "Z(10)");
}

std::string month_date(std::string_view date) {
  static constexpr const char* kMonths[] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                            "JUL", "AGT", "SEP", "OCT", "NOV", "DIC"};
  // Fitting to eight characters keeps the substr calls in range for a shorter date.
  const std::string d = fit(date, 8);
  // Tested before stoi, which throws on a blank month.
  if (!all_digits(d.substr(4, 2))) return std::string(12, ' ');
  const int month = std::stoi(d.substr(4, 2));
  if (month < 1 || month > 12) return std::string(12, ' ');
  return std::string(kMonths[month - 1]) + " " + d.substr(6, 2) + "/" + d.substr(0, 4) + " ";
}

void send_converted(Request& req, std::string_view line) {
  req.line(routines::convert_answer_line(fit(line, 1000), routines::line_form::kSqueezed));
}

bool belongs_to_other_capitation(const Record& h) {
  const std::string_view number = h.get(n::FACTCAPIT_NRO);
  if (number.back() == ' ') return false;
  return read_signed(number.data(), number.size(), 0) > Decimal() && h.get(n::FACTCAPIT_NUM) != h.get(n::LLAVE_NUM);
}

// every_payer_ is computed from nit_, so nit_ must stay declared before it in the class.
HeaderScan::HeaderScan(Request& req, File& numeracion, std::string_view prefix, std::string_view nit)
    : numeracion_(numeracion),
      prefix_(fit(prefix, 1)),
      nit_(text_to_unsigned_whole(nit)),
      every_payer_(nit_ == Decimal::whole(99)) {
  constexpr int kPayerKey = 3;
  Record& h = numeracion_.rec;
  h.initialize();
  bool found;
  if (!every_payer_) {
    h.set(n::NIT_NUM, nit_);
    // Positions on the payer alone; other_prefix has to drop the unwanted prefixes during the
    // scan.
    found = numeracion_.start(kPayerKey, Relation::Equal);
  } else if (prefix_ == "*") {
    h.put(n::LLAVE_NUM, "0000000");
    found = numeracion_.start(0, Relation::Greater);
  } else {
    h.put(n::LLAVE_NUM, prefix_);
    found = numeracion_.start(0, Relation::Equal, 1);
  }
  if (!found) req.fail("KQ-2", "01", req.identifier());
}

bool HeaderScan::next() { return numeracion_.next(); }

void select_headers(Request& req, File& numeracion, File& work, const std::function<void(const Record&)>& header) {
  numeracion.open_input();
  send_converted(req, "{\"Listado\":[");
  HeaderScan scan(req, numeracion, req.item("prefix"), req.item("nit"));
  // Opening for output empties the file; reopening for update lets the callback read a row back
  // and rewrite it, as the breakdown does to accumulate sums.
  work.open_output();
  work.close();
  work.open_io();
  while (scan.next()) {
    if (scan.ends()) break;
    if (scan.other_prefix()) continue;
    header(numeracion.rec);
  }
  numeracion.close();
}

void InvoiceLabels::from(const Record& r, const LabelFields& f) {
  fact = r.str(f.invoice);
  nit = ten_digit_number(r.get(f.nit));
  entidad = r.str(f.entity);
  fecha_ing = month_date(r.get(f.admission));
  fecha_ret = month_date(r.get(f.discharge));
  fact_capit = r.str(f.capitation);
}

void InvoiceLabels::total_labels(bool keep_nit) {
  fact = fit("TOTAL", 7);
  // A payer's total keeps the NIT already in the object, so it must be built before the next
  // payer's labels are loaded.
  if (!keep_nit) nit = std::string(10, ' ');
  entidad = std::string(40, ' ');
  fecha_ing = fecha_ret = std::string(12, ' ');
  fact_capit = std::string(7, ' ');
}

std::string member(std::string_view key, std::string_view value) {
  return "\"" + std::string(key) + "\":\"" + json_text(value) + "\"";
}

std::string InvoiceLabels::labels_text() const {
  return "{" + member("FACT_J", fact) + "," + member("NIT_J", nit) + "," + member("ENTIDAD_J", entidad) + "," +
         member("FECHA_ING_J", fecha_ing) + "," + member("FECHA_RET_J", fecha_ret) + "," +
         member("FACT_CAPIT_J", fact_capit);
}

bool HeaderScan::ends() const {
  const Record& h = numeracion_.rec;
  if (!every_payer_) return h.num(n::NIT_NUM) != nit_;
  // In key order a prefix's headers lie together, so another prefix ends the scan; in payer order
  // they can mix, so other_prefix skips instead.
  return prefix_ != "*" && h.get(n::PREFIJO) != prefix_;
}

bool HeaderScan::other_prefix() const {
  return !every_payer_ && prefix_ != "*" && numeracion_.rec.get(n::PREFIJO) != prefix_;
}

}  // namespace ips::listings
