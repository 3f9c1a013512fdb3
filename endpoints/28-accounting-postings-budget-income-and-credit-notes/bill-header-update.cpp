// bill-header-update: brings the month values of an invoice header up to
// date from the invoice's service vouchers.  The months of the request's
// year come from the vouchers alone; months of other years still current
// are kept; three payer rules apply (the payer of every year, the protected
// payer's older invoices, the movement cleanup).  An invoice of prefix "T"
// answers an alert when its total passes 75, 80, 85, 90 or 95 percent of a
// cover of 800 daily minimum wages.  The answer is the status alone.
#include <cstring>
#include <string>

#include "frame/endpoint.h"
#include "frame/setting_lists.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "bill-header-update";
// The months this endpoint keeps, and the movement entries it may clear.
constexpr int kMonths = 10;
constexpr int kMovements = 3;
// The prefixes whose vouchers are booked under the invoice's date.
constexpr const char* kDatedPrefixes = "ABDFGHIJKLMNOQRSVWXYZ";

struct Month {
  int year = 0;
  int month = 0;
  Decimal value = Decimal(0, 2);
  bool empty() const { return month == 0; }
};

bool in_dated_prefixes(char prefix) { return prefix != '\0' && std::strchr(kDatedPrefixes, prefix) != nullptr; }

// The 31st of the month after (year, month) as YYYYMMDD.
long long end_of_next_month(int year, int month) {
  return month == 12 ? (year + 1) * 10000LL + 131 : year * 10000LL + (month + 1) * 100 + 31;
}

// A voucher's amount in whole pesos: the first thirty item values, less the
// discount, plus the VAT; the cents dropped and 11 digits kept at each step.
Decimal voucher_amount(const Record& v) {
  Decimal amount = Decimal::whole(0);
  auto step = [&](const Decimal& d) { amount = kept_in(amount + d, 11, 0); };
  for (int line = 1; line <= fs::kItemLines; ++line) step(v.num(fs::VLR(line)));
  step(-v.num(fs::VALOR_DES_CON_SIGNO));
  step(v.num(fs::VLR_IVA));
  return amount;
}

// The alert of a "T" invoice by its total, or "" when it passes none (a
// total equal to a threshold matches neither neighbour).
std::string alert(const Decimal& wage, const Decimal& total) {
  const Decimal daily = kept_in(Decimal::divide(wage, Decimal::whole(30), 3).rounded(2), 8, 2);
  const Decimal cap = kept_in(daily * Decimal::whole(800), 13, 2);
  const int percents[] = {75, 80, 85, 90, 95};
  Decimal t[5];
  for (int i = 0; i < 5; ++i) t[i] = kept_in((cap * Decimal(percents[i], 2)).rounded(2), 13, 2);
  if (total > t[4]) return "8S";
  const char* codes[] = {"8O", "8P", "8Q", "8R"};
  for (int i = 0; i < 4; ++i)
    if (total > t[i] && total < t[i + 1]) return codes[i];
  return "";
}

void work(Request& req) {
  const std::string invoice(req.item("invoice"));
  const char prefix = invoice[0];
  const std::string period(req.item("period-date"));
  const int yy = digit_value(period[0]) * 10 + digit_value(period[1]);
  const int year = yy > 90 ? 1900 + yy : 2000 + yy;
  const Decimal nit = Decimal::whole(req.item_number("nit"));
  const bool all_years = listed_number(Request::setting("all-years-payer", ""), nit);

  Month months[kMonths];
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name, 70));
  File facturas(req, rec::FACTURA_SERVICIOS, req.company_name(rec::FACTURA_SERVICIOS.default_name, 70));
  numeracion.open_input();
  facturas.open_input();

  Record& h = numeracion.rec;
  const bool found = numeracion.read_by_key(invoice);
  std::string status = found ? "00" : "01";
  if (!found) h.initialize();
  const long long date1 = h.whole(n::FECHA_ING);
  const long long date2 = h.whole(n::FECHA_RET);

  // The months of other years that are still current.
  for (int e = 0; e < kMonths; ++e) {
    Month stored{static_cast<int>(h.whole(n::ANO_FACT(e + 1))), static_cast<int>(h.whole(n::MES_FACT(e + 1))),
                 h.num(n::VLR_FACT(e + 1))};
    if (stored.year == year || stored.value.is_zero()) continue;
    months[e] = stored;
    bool drop = end_of_next_month(stored.year, stored.month) < date1;
    for (int m = 0; m < kMonths && !drop; ++m)
      drop = m != e && months[m].year == stored.year && months[m].month == stored.month;
    if (drop) months[e] = Month{};
  }

  // The invoice's vouchers booked by month.
  bool table_full = false;
  facturas.rec.put(fs::FACTURA, invoice);
  if (facturas.start(3, Relation::GreaterEqual)) {
    while (facturas.next() && facturas.rec.get(fs::FACTURA) == invoice) {
      const Record& v = facturas.rec;
      long long date = v.whole(fs::FECHA);
      if (in_dated_prefixes(prefix) && date != date2) date = h.whole(n::MES_RET) != 0 ? date2 : date1;
      const int vyear = static_cast<int>(date / 10000), vmonth = static_cast<int>(date / 100 % 100);
      if (!all_years && vyear != year) continue;
      const Decimal amount = voucher_amount(v);
      bool booked = false;
      for (int e = 0; e < kMonths && !booked; ++e) {
        if (vyear == year && months[e].year == vyear && months[e].month == vmonth) {
          months[e].value = kept_in(months[e].value + amount, 14, 2);
          booked = true;
        }
      }
      for (int e = 0; e < kMonths && !booked; ++e) {
        if (months[e].empty() && (vyear == year || all_years)) {
          months[e] = Month{vyear, vmonth, amount};
          booked = true;
        }
      }
      if (!booked) table_full = true;
    }
  }

  // The alert of a "T" invoice.
  if (prefix == 'T') {
    Decimal total = Decimal(0, 2);
    for (const Month& m : months)
      if (!m.empty()) total = kept_in(total + m.value, 13, 2).abs();
    const std::string a = alert(Decimal::whole(req.item_number("minimum-wage")), total);
    if (!a.empty()) status = a;
  }

  const bool protected_invoice = listed_number(Request::setting("protected-payer", ""), nit) &&
                                 in_dated_prefixes(prefix) &&
                                 invoice.substr(1, 6) < Request::setting("protected-invoice-limit", "");
  if (!protected_invoice) {
    // A month that found no entry of its own is no value to store: the
    // table is answered full and the header stays as it was.
    if (table_full) {
      numeracion.close();
      facturas.close();
      req.fail("09", "TABLA DE VALORES LLENA", kIdentifier);
    }
    bool changed = false;
    for (int e = 0; e < kMonths; ++e) {
      const Month& m = months[e];
      if (h.whole(n::ANO_FACT(e + 1)) != m.year || h.whole(n::MES_FACT(e + 1)) != m.month ||
          h.num(n::VLR_FACT(e + 1)) != m.value) {
        h.set(n::ANO_FACT(e + 1), m.year);
        h.set(n::MES_FACT(e + 1), m.month);
        h.set(n::VLR_FACT(e + 1), m.value);
        changed = true;
      }
    }
    if (listed_number(Request::setting("movement-cleanup-payers", ""), nit)) {
      for (int e = 1; e <= kMovements; ++e) {
        const std::string code = h.str(n::CLASE_ABON(e));
        const bool cleared_lot = code == "30" || code == "40" || code == "50" || code == "GA" || code == "GP" ||
                                 code == "GT";
        if (cleared_lot && h.get(n::SECU_ABON(e)).substr(9, 2) == "ZZ") {
          h.set(n::FECHA_ABON(e), 0);
          h.put(n::SECU_ABON(e), "");
          h.set(n::VLR_ABON(e), Decimal());
          changed = true;
        }
      }
    }
    // A header that is not on file is never written.
    if (changed && found) {
      const Record updated = h;
      numeracion.close();
      numeracion.open_io();
      // The header as it stands now, with this request's months and
      // movements: another request's change of other fields stays.
      if (numeracion.read_by_key(invoice)) {
        for (int e = 1; e <= kMonths; ++e)
          for (const Field& f : {n::ANO_FACT(e), n::MES_FACT(e), n::VLR_FACT(e)}) h.put(f, updated.get(f));
        for (int e = 1; e <= kMovements; ++e)
          for (const Field& f : {n::FECHA_ABON(e), n::SECU_ABON(e), n::VLR_ABON(e)}) h.put(f, updated.get(f));
        numeracion.rewrite_must();
      } else {
        status = "01";
      }
    }
  }
  numeracion.close();
  facturas.close();
  req.answer(fit(status, 1024));
}

const Endpoint kBillHeaderUpdate{
    kIdentifier,
    {kSessionKey, kCompanyDir, {"path-piece", 2}, {"unused", 4}, {"invoice", 7}, {"period-date", 6},
     {"nit", 10, true}, {"minimum-wage", 9, true}},
    frames::older_page_set({.buffer = 100,
                            .create = ConfigCreate::WriteOnOutput,
                            .missing = {"Va", "Kq", missing::kUsers, missing::kUsers, true},
                            .notice_width = 60}),
    work,
    {&rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS},
    {answers::kRecord},
    "Rebuilds an invoice header's month values from its vouchers and payer rules"};
}  // namespace

IPS_MODULE(kBillHeaderUpdate)
