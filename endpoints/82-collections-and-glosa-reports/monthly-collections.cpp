// monthly-collections: the collections of one accounting period (the journal
// of the period folder the path piece names), one line per journal entry of
// a requested lot that credits one of the company's two receivable accounts
// for an invoice of prefix "A", "P" or "T": its voucher, the third party, the
// invoice's filing date and due date, the days from the due date to the
// collection and the amount in one of four age columns (early, up to 180
// days, 181 to 360, over 360), then a total line "TOTAL RECAUDOS DEL MES".
//
// The due date counts months of 30 days from the filing date (the discharge
// date, or the collection date, when the invoice was not filed) by the third
// party's term, at least 30 days; the days late are calendar days.  Nothing
// in the data store changes.
//
// Where the system was plainly wrong: a collection's invoice is the journal
// line's invoice key as the postings store it (a receipt keeps the whole key
// in its document; the prefix at offset 176 counts where a posting filled
// it); a lot named twice is walked once; the list ends with a blank closing
// object (the total is not sent twice); a collection whose invoice header is
// missing counts as one without filing and discharge dates (not with the
// dates of the header read before); a due day that comes to 00 is the 30th
// of the month before (the 28th in February), and a month past 24 keeps
// carrying years.
#include <string>

#include "endpoints/82-collections-and-glosa-reports/collections.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-lotes.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace m = rec::movimiento_diario;
namespace t = rec::terceros;

constexpr const char* kIdentifier = "monthly-collections";

// The due date: `term` days after the filing date in months of 30 days.
std::string due_date(std::string_view filed, int term) {
  int year = dates::year(filed), month = dates::month(filed);
  int count = term + dates::day(filed);
  const int months = count / 30;
  int day = count - months * 30;
  month += months;
  while (month > 12) {
    month -= 12;
    ++year;
  }
  if (day == 0) {
    if (--month == 0) {
      month = 12;
      --year;
    }
    day = 30;
  }
  if (month == 2 && day > 28) day = 28;
  return digits(year, 4) + digits(month, 2) + digits(day, 2);
}

// The signed days text: the sign, then the last five digits; zero as blanks.
std::string days_6(long long days) {
  const long long low = (days < 0 ? -days : days) % 100000;
  if (low == 0) return fit("", 6);
  return std::string(days < 0 ? "-" : " ") + edit(Decimal::whole(low), "ZZZZZ");
}

struct Amounts {
  Decimal collected, early, to_180, to_360, over_360;
};

JsonElement line_of(std::string_view lot, std::string_view voucher, std::string_view dated,
                    std::string_view name, std::string_view key, std::string_view filed, std::string_view due,
                    std::string_view late, const Amounts& a) {
  using collections::amount_15;
  JsonElement e;
  e.pair("LOTE_J", lot, 2)
      .pair("COMPROB_J", voucher, 6)
      .pair("FECHA_J", dated, 12)
      .pair("DESCRIP_J", name, 30)
      .pair("LLAVE_J", key, 7)
      .pair("FECHA2_J", filed, 12)
      .pair("FECHA3_J", due, 12)
      .pair("MORA_J", late, 6)
      .pair("VALOR_RBO_J", amount_15(a.collected), 15)
      .pair("VALOR_COP_J", amount_15(a.early), 15)
      .pair("VALOR_180_J", amount_15(a.to_180), 15)
      .pair("VALOR_360_J", amount_15(a.to_360), 15)
      .pair("VALOR_MAS_J", amount_15(a.over_360), 15);
  return e;
}

void add(Amounts& total, const Amounts& a) {
  for (auto [to, from] : {std::pair{&total.collected, &a.collected}, {&total.early, &a.early},
                          {&total.to_180, &a.to_180}, {&total.to_360, &a.to_360}, {&total.over_360, &a.over_360}})
    *to = kept_in(*to + *from, 13, 2).abs();
}

void work(Request& req) {
  const std::string detail(kIdentifier);
  File regcont(req, rec::REGCONT, collections::period_file_name(req, "KQ-REGCONT.DAT"));
  regcont.error_detail = detail + "4";
  regcont.open_input();
  regcont.next();
  regcont.close();

  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File journal(req, rec::MOVIMIENTO_DIARIO, collections::period_file_name(req, "KQ-ARCHMOV.DAT"));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  File lotes(req, rec::ARCHIVO_LOTES, req.data_name("PROG\\DATOS\\KQ-ARCHLOTE.DAT"));
  numeracion.error_detail = detail + "6";
  journal.error_detail = detail + "8";
  terceros.error_detail = detail + "5";
  lotes.error_detail = detail + "9";
  numeracion.open_input();
  journal.open_input();
  terceros.open_input();
  lotes.open_input();

  JsonList list(req, "Listado", {.close_on_same_line = true, .line_width = 1000});
  const auto codes = collections::account_codes(req.company().get(rec::usuarios::TIPO_EMPRESA)[0]);
  Amounts totals;
  const Record& j = journal.rec;
  Record& h = numeracion.rec;
  const Record& p = terceros.rec;
  for (const std::string& lot : collections::requested_lots(req, 3)) {
    collections::lot_entries(journal, lot, m::LOTE, [&] {
      const std::string_view account = j.get(m::CUENTA).substr(0, 4);
      if (codes[0] == "    " || (account != codes[0] && account != codes[1])) return;
      if (!(j.num(m::VALOR) < Decimal())) return;
      const std::string key = m::invoice_key(j);
      if (!one_of(key[0], "APT")) return;

      if (!numeracion.read_by_key(key)) {
        h.initialize();
        h.put(n::LLAVE_NUM, key);
      }
      const std::string collected = collections::collection_date(j.get(m::FECHA));
      terceros.rec.set(t::NIT, j.num(m::NIT).abs());
      const bool known = terceros.read();
      const std::string name = known ? std::string(p.get(t::NOMBRE).substr(0, 30)) : std::string();
      int term = known ? static_cast<int>(p.whole(t::PLAZO)) : 0;
      if (term < 30) term = 30;

      std::string filed(h.get(n::FECHA_PRE));
      if (dates::month(filed) == 0) filed = h.get(n::FECHA_RET);
      if (dates::month(filed) == 0) filed = collected;
      const std::string due = due_date(filed, term);
      const long long late = dates::days_between(due, collected);

      Amounts a;
      a.collected = kept_in(j.num(m::VALOR), 13, 2).abs();
      (late > 360 ? a.over_360 : late > 180 ? a.to_360 : late >= 0 ? a.to_180 : a.early) = a.collected;
      add(totals, a);
      list.add(line_of(lot, j.get(m::NRO_COMP_SECUENCIA).substr(0, 6), collections::month_name_date(collected, collected),
                       name, h.get(n::LLAVE_NUM), collections::month_name_date(filed, collected),
                       collections::month_name_date(due, collected), days_6(late), a));
    });
  }
  list.add(line_of("", "", "", "TOTAL RECAUDOS DEL MES", "", "", "", "", totals));
  list.close(line_of("", "", "", "", "", "", "", "", Amounts{}));
  numeracion.close();
  terceros.close();
  journal.close();
  lotes.close();
  req.end_list();
}

const Endpoint kMonthlyCollections{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"lot-1", 2}, {"lot-2", 2}, {"lot-3", 2}, {"lot-4", 2}, {"lot-5", 2}},
    frames::current({.create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2_identified(missing::kUsers),
                     .all_slashes = true,
                     .company_record = true,
                     .description_names = true,
                     .frame_detail = "monthly-collections1",
                     .company_detail = "monthly-collections3",
                     .session_detail = "monthly-collections2"}),
    work,
    {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::MOVIMIENTO_DIARIO, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_LOTES},
    {answers::kList},
    "Lists the collections of one accounting period in four age columns"};

}  // namespace

IPS_MODULE(kMonthlyCollections)
