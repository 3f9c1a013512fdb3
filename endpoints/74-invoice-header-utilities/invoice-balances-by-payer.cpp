// invoice-balances-by-payer: the closed invoices of one payer or of every
// payer (99) filed (date basis "1", any other value too) or closed ("2")
// within a window up to a cut-off date, with their gross value, payments,
// notes, co-payments and net balance at the cut-off date, their age in days
// of a 360-day year and their objection figures; grouped by payer with a
// subtotal each (the payer's header and the invoice rows only with the
// detail flag "S") and "TOTAL GENERAL", as the list {"LISTADO":[ ... ]}.
// "N" leaves out the invoices of zero balance, "S" in the last flag those
// without objection amounts; invoices billed under another invoice's
// capitation are left out.  A filing date without month stands for the
// closing date.  The single payer's listing ends at the first invoice of
// another payer.
#include <array>
#include <string>

#include "frame/endpoint.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

constexpr const char* kIdentifier = "invoice-balances-by-payer";
constexpr int kPayerKey = 3;
constexpr int kMovements = 20;

// The column values: 1 gross, 2 payments, 3 notes, 4 co-payments, 5 net
// balance, 6 objection, 7 response, 8 accepted, 9 objection balance, 10
// pending, 11 invoice balance, 12 lifted value.
using Totals = std::array<Decimal, 12>;

Decimal add11(const Decimal& sum, const Decimal& amount) { return kept_in(sum + amount, 11, 0); }

// The value edit: "-" or a blank, thirteen digits with leading zeros blank;
// all blanks for zero.
std::string value_edit(const Decimal& v) {
  if (v.is_zero()) return std::string(14, ' ');
  return (v.negative() ? "-" : " ") + edit(v.abs(), "Z(13)");
}
// The age edit: the last five digits, leading zeros blank, then the sign.
std::string age_edit(long long age) {
  const long long five = (age < 0 ? -age : age) % 100000;
  if (five == 0) return std::string(6, ' ');
  return edit(Decimal::whole(five), "Z(5)") + (age < 0 ? "-" : " ");
}
// "MAR 21" and four blanks for an objection date of March 2021.
std::string month_label(const Record& h) {
  static constexpr const char* kMonths[] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                            "JUL", "AGT", "SEP", "OCT", "NOV", "DIC"};
  const std::string_view date = h.get(n::FECHAGLOSA_NUM);
  const long long month = read_unsigned(date.data() + 4, 2, 0).to_int();
  if (month < 1 || month > 12) return std::string(10, ' ');
  return std::string(kMonths[month - 1]) + " " + std::string(date.substr(2, 2)) + std::string(4, ' ');
}
long long day_number(std::string_view date) {
  return read_unsigned(date.data() + 6, 2, 0).to_int() + 30 * read_unsigned(date.data() + 4, 2, 0).to_int() +
         360 * read_unsigned(date.data(), 4, 0).to_int();
}

// The row record: seventeen keys, each value at its width, and a separator.
struct Row {
  static constexpr std::array<std::pair<const char*, size_t>, 17> kSlots = {{
      {"FACTURA_LN", 22}, {"FECHA_LN", 8}, {"DIAS_LN", 6}, {"VLR_BRUTO_LN", 14}, {"VLR_ABONOS_LN", 14},
      {"VLR_NOTAS_LN", 14}, {"VLR_COPAGOS_LN", 14}, {"SALDO_NETO_LN", 14}, {"FECHA_GLOSA_LN", 10},
      {"NRO_RAD_LN", 5}, {"VLR_GLOSA_LN", 14}, {"VLR_RESPUESTA_LN", 14}, {"VLR_ACEPTADO_LN", 14},
      {"PENDIENTE_LN", 14}, {"SALDO_GLOSA_LN", 14}, {"SALDO_FACTURA_LN", 14}, {"LEVANTAMIENTO_LN", 14}}};
  std::array<std::string, 17> values;
  char separator = ' ';
  Row() { clear(); }
  void clear() {
    for (size_t i = 0; i < values.size(); ++i) values[i] = std::string(kSlots[i].second, ' ');
    separator = ' ';
  }
  void set(int slot, std::string_view v) { values[slot - 1] = fit(v, kSlots[slot - 1].second); }
  // The twelve value slots of a subtotal or total line.
  void totals(const Totals& t) {
    static constexpr int kSlotOf[12] = {4, 5, 6, 7, 8, 11, 12, 13, 15, 14, 16, 17};
    for (int k = 0; k < 12; ++k) set(kSlotOf[k], value_edit(t[k]));
  }
  std::string text() const {
    std::string t = "{";
    for (size_t i = 0; i < values.size(); ++i)
      t += std::string(i ? "," : "") + "\"" + kSlots[i].first + "\":\"" + values[i] + "\"";
    t += "}";
    t += separator;
    for (char& c : t)
      if (c == '\0') c = ' ';
    return t;
  }
};

struct Listing {
  Request& req;
  File terceros, numeracion;
  const std::string from = std::string(req.item("from-date")), cutoff = std::string(req.item("cutoff-date"));
  const bool by_closing = req.item_number("date-basis") == 2;
  const bool detail = req.item("detail") == "S";
  const long long cutoff_day = day_number(fit(cutoff, 8));
  Totals payer_totals{}, general{};
  std::string label = std::string(22, ' ');
  Decimal current_payer;
  bool first = true;
  Row row;

  explicit Listing(Request& r)
      : req(r),
        terceros(r, rec::ARCHIVO_TERCEROS, r.company_name(rec::ARCHIVO_TERCEROS.default_name)),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)) {}

  void send(const Row& r) { req.line(r.text()); }

  void payer_header(const Record& h) {
    row.clear();
    current_payer = h.num(n::NIT_NUM);
    label = std::string(h.get(n::DESCRIP_NUM).substr(0, 22));
    row.set(1, label);
    row.separator = ',';
    if (detail) send(row);
  }

  void subtotal() {
    row.clear();
    row.set(1, label);
    row.totals(payer_totals);
    row.separator = ',';
    send(row);
    for (size_t k = 0; k < general.size(); ++k) general[k] = add11(general[k], payer_totals[k]);
    payer_totals = Totals{};
  }

  // The gross value, payments, notes, co-payments and net balance at the
  // cut-off date.
  std::array<Decimal, 5> valuation(const Record& h) const {
    Decimal gross, payments, notes, copayments;
    const std::string month = fit(cutoff, 8).substr(0, 6);
    const std::string_view closing = h.get(n::FECHA_RET);
    for (int k = 1; k <= kMovements; ++k) {
      if (k <= n::kMonths && h.get(n::FECHA_FACT(k)) <= std::string_view(month))
        gross = add11(gross, h.num(n::VLR_FACT(k)));
      const std::string_view date = h.get(n::FECHA_ABON(k));
      if (date > std::string_view(cutoff)) continue;
      const std::string_view type = h.get(n::CLASE_ABON(k));
      const Decimal amount = h.num(n::VLR_ABON(k));
      if (one_of(type, {"1D", "1G", "2G"}))
        notes = add11(notes, amount);
      else if (one_of(type, {"GA", "GP", "GT"}))
        continue;
      else if (date > closing)
        payments = add11(payments, amount);
      else
        copayments = add11(copayments, amount);
    }
    payments = add11(payments, -h.num(n::COPAGOS_NUM));
    const Decimal net = add11(add11(add11(gross, payments), notes), copayments);
    return {gross, payments, notes, copayments, net};
  }

  void invoice_row(Record& h, const std::array<Decimal, 5>& v) {
    const std::string_view filing = h.get(n::FECHA_PRE);
    const long long age =
        read_unsigned(filing.data() + 4, 2, 0).is_zero() ? 0 : cutoff_day - day_number(filing);
    const Decimal objection = h.num(n::GLOSA_NUM), response = h.num(n::RESPGLOSA_NUM);
    Decimal pending = h.num(n::TRASLGLOSA_NUM);
    Decimal accepted = h.num(n::GLOSADISC_NUM);
    if (accepted.is_zero()) accepted = add11(objection, -response);
    if (accepted > Decimal() && response.is_zero())
      pending = Decimal();
    else if (pending == accepted)
      pending = Decimal();
    const Decimal balance = add11(accepted, -pending);
    const Decimal invoice_balance = v[4].is_zero() ? Decimal() : add11(v[4], -accepted);
    const Decimal lifted = h.num(n::VLRLEV_NUM);
    row.clear();
    row.set(1, std::string(h.get(n::LLAVE_NUM)) + std::string(15, ' '));
    row.set(2, filing);
    row.set(3, age_edit(age));
    for (int k = 0; k < 5; ++k) row.set(4 + k, value_edit(v[k]));
    row.set(9, month_label(h));
    row.set(10, h.get(n::RADIC_NUM));
    row.set(11, value_edit(objection));
    row.set(12, value_edit(response));
    row.set(13, value_edit(accepted));
    row.set(14, value_edit(pending));
    row.set(15, value_edit(balance));
    row.set(16, value_edit(invoice_balance));
    row.set(17, value_edit(Decimal::whole(lifted.to_int())));
    if (detail) {
      row.separator = ',';
      send(row);
    }
    const Totals values = {v[0], v[1], v[2], v[3], v[4], objection, response, accepted, balance, pending,
                           invoice_balance, Decimal()};
    for (size_t k = 0; k < 11; ++k) payer_totals[k] = add11(payer_totals[k], values[k]);
    payer_totals[11] = add11(payer_totals[11], lifted);
  }

  // One record of the reading: false ends the listing.
  bool take(Record& h, bool single, const Decimal& payer) {
    if (single && h.num(n::NIT_NUM) != payer) return false;
    if (h.get(n::ESTADO_NUM) != "1") return true;
    const std::string_view filing_month = h.get(n::MES_PRE);
    if (digit_value(filing_month[0]) == 0 && digit_value(filing_month[1]) == 0)
      h.put(n::FECHA_PRE, h.get(n::FECHA_RET));
    const std::string_view selection = by_closing ? h.get(n::FECHA_RET) : h.get(n::FECHA_PRE);
    if (selection < std::string_view(from) || selection > std::string_view(cutoff)) return true;
    const std::string_view capitation = h.get(n::FACTCAPIT_NUM);
    if (capitation.back() != ' ' && read_signed(capitation.data() + 1, 6, 0) > Decimal() &&
        capitation != h.get(n::LLAVE_NUM))
      return true;
    if (first) {
      first = false;
      payer_header(h);
    } else if (h.num(n::NIT_NUM) != current_payer) {
      subtotal();
      payer_header(h);
    }
    const std::array<Decimal, 5> v = valuation(h);
    if (req.item("zero-balance") == "N" && v[4].is_zero()) return true;
    if (v[4].is_zero())
      for (const Field& f : {n::GLOSA_NUM, n::RESPGLOSA_NUM, n::GLOSADISC_NUM, n::TRASLGLOSA_NUM}) h.set(f, 0);
    if (req.item("objected-only") == "S" && h.num(n::GLOSA_NUM).is_zero() && h.num(n::RESPGLOSA_NUM).is_zero() &&
        h.num(n::GLOSADISC_NUM).is_zero() && h.num(n::TRASLGLOSA_NUM).is_zero())
      return true;
    invoice_row(h, v);
    return true;
  }

  void end() {
    subtotal();
    row.clear();
    row.set(1, "TOTAL GENERAL");
    row.totals(general);
    row.separator = ',';
    send(row);
    row.clear();
    req.line(row.text() + "]}");
    numeracion.close();
    terceros.close();
    req.end_list();
  }
};

void work(Request& req) {
  Listing l(req);
  l.terceros.open_input();
  l.numeracion.open_input();
  const Decimal payer = text_to_unsigned_whole(req.item("payer"));
  const bool single = payer != Decimal::whole(99);
  Record& h = l.numeracion.rec;
  h.initialize();
  h.set(n::NIT_NUM, single ? payer : Decimal());
  const bool positioned = l.numeracion.start(kPayerKey, single ? Relation::Equal : Relation::GreaterEqual);
  if (!positioned && single) req.fail_kq1("08");
  req.line("{\"LISTADO\":[");
  if (positioned)
    while (l.numeracion.next() && l.take(h, single, payer)) {
    }
  l.end();
}

const Endpoint kBalances{kIdentifier,
                         {kSessionKey, kCompanyDir, kPathPiece, {"date-basis", 1, true}, {"from-date", 8},
                          {"cutoff-date", 8}, {"payer", 10, true}, {"detail", 1}, {"zero-balance", 1},
                          {"objected-only", 1}},
                         frames::kSessionEqualCreatedKq2AllSlashesDescribed,
                         work,
                         {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION},
                         {answers::kList},
                         "Lists invoices with their receivable and objection balances at a cut-off date"};

}  // namespace

IPS_MODULE(kBalances)
