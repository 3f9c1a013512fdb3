// receivables-balance-fix: the co-payment fields of the invoices of prefix
// balance-fix-prefix ("A") admitted in the month of balance-fix-month (May
// 2021) rebuilt from their vouchers in the eight class files: each voucher
// whose thirty line values do not add up to zero counts its co-payment (type
// "2" the moderating fee, any other the co-payment proper) and is listed
// ("COPAGOS").  An invoice whose co-payment total (916), type-1 (1822) and
// type-2 (1831) fields differ from the totals, or whose estimated
// co-payment (903) is not zero, goes to a work file of the request's own;
// the second pass reads each such header again for update, totals its
// vouchers again and rewrites it only when it still disagrees, with the
// totals of that moment, so that a change made since the first pass is not
// overwritten with older figures.  No header admitted from the month's
// first day on: the positioning's status, "NUMERACION", "SIN MOV".
#include "endpoints/93-invoice-closing-and-sending-tools/closing-tools.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-nume.h"
#include "records/archivo-usuarios.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;
namespace t = rec::temporal_nume;
namespace ct = closing_tools;

// The header's co-payments as the repair reads and writes them: nine plain
// digits each.
constexpr Field kTotal = unsigned_digits(916, 9, 0);
constexpr Field kType1 = unsigned_digits(1822, 9, 0);
constexpr Field kType2 = unsigned_digits(1831, 9, 0);
constexpr Field kEstimated = unsigned_digits(903, 9, 0);

struct Totals {
  long long total = 0, type1 = 0, type2 = 0;  // 10, 9 and 9 digits kept
};

std::string element(const Record& v, long long copay) {
  const std::string key = v.str(fs::LLAVE);
  return "{\"SUCURSAL\":\"" + key.substr(0, 2) + "\",\"TIPO\":\"" + key.substr(2, 1) + "\",\"COMPROBANTE\":\"" +
         key.substr(3, 6) + "\",\"COPAGO\":\"" + edit(Decimal::whole(copay), "ZZZ,ZZZ,ZZZ,ZZZ.ZZ") + " " +
         "\",\"llave_num\":\"" + v.str(fs::FACTURA) + "\"},";
}

// The invoice's counted vouchers of the class files, each handed to `seen`.
template <class Seen>
Totals totals_of(Request& req, std::string_view invoice, Seen seen) {
  Totals sums;
  for (char slot = '0'; slot <= '7'; ++slot) {
    File vouchers(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, slot));
    vouchers.open_input();
    vouchers.rec.put(fs::FACTURA, invoice);
    if (vouchers.start(3, Relation::Equal, 7))
      while (vouchers.next() && vouchers.rec.get(fs::FACTURA) == invoice) {
        Decimal lines;
        for (int line = 1; line <= fs::kItemLines && line <= 30; ++line) lines = lines + vouchers.rec.num(fs::VLR(line));
        if (kept_in(lines, 14, 2).is_zero()) continue;
        const long long copay = vouchers.rec.whole(fs::COPAGO_ESTIM);
        if (vouchers.rec.get(fs::TIPO_COPAGO) == "2")
          sums.type2 = (sums.type2 + copay) % 1000000000;
        else
          sums.type1 = (sums.type1 + copay) % 1000000000;
        sums.total = (sums.total + copay) % 10000000000LL;
        seen(vouchers.rec, copay);
      }
    vouchers.close();
  }
  return sums;
}

bool agrees(const Record& h, const Totals& sums) {
  return h.whole(kTotal) == sums.total && h.whole(kType1) == sums.type1 && h.whole(kType2) == sums.type2 &&
         h.whole(kEstimated) == 0;
}

void work(Request& req) {
  const std::string month = fit(trim(settings::get("balance-fix-month")), 6);
  const std::string prefix = fit(trim(settings::get("balance-fix-prefix")), 1);
  const std::string first = month + "01", last = month + "31";
  File work(req, rec::ARCHIVO_TEMPORAL_COPAGOS, ct::work_file());
  ct::make_work_file(work);
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  headers.open_input();
  headers.rec.put(n::FECHA_ING, first);
  if (!headers.start(7, Relation::GreaterEqual)) req.fail(std::string(headers.status().str()) + "  ", "NUMERACION", "SIN MOV");
  req.line("{\"COPAGOS\":[");
  while (headers.next()) {
    if (headers.rec.get(n::PREFIJO) != prefix || headers.rec.get(n::FECHA_ING) > std::string_view(last)) continue;
    const std::string key = headers.rec.str(n::LLAVE_NUM);
    const Totals sums = totals_of(req, key, [&](const Record& v, long long copay) { req.line(element(v, copay)); });
    if (agrees(headers.rec, sums)) continue;
    work.rec.put(t::LLAVE, key);
    work.rec.set(t::COPAGO_TOTAL, Decimal::whole(sums.total));
    work.rec.set(t::COPAGO_1, sums.type1);
    work.rec.set(t::COPAGO_2, sums.type2);
    work.rec.put(t::COPAGO_ESTIM, "000000000");
    work.write_must();
  }
  work.close();
  headers.close();
  work.open_input();
  headers.open_io();
  while (work.next()) {
    if (!headers.read_by_key(work.rec.get(t::LLAVE))) continue;
    const Totals now = totals_of(req, work.rec.get(t::LLAVE), [](const Record&, long long) {});
    if (agrees(headers.rec, now)) continue;
    headers.rec.set(kTotal, now.total % 1000000000);
    headers.rec.set(kType1, now.type1);
    headers.rec.set(kType2, now.type2);
    headers.rec.put(kEstimated, "000000000");
    headers.rewrite_must();
    req.commit_writes();  // a later failure leaves it mended; a second run finds it agreeing
  }
  req.line("{\"SUCURSAL\":\"  \",\"TIPO\":\" \",\"COMPROBANTE\":\"      \",\"COPAGO\":\"" + std::string(19, ' ') +
           "\",\"llave_num\":\"       \"} ");
  req.line("]}");
  headers.close();
  work.close();
  req.end_list();
}

const Endpoint kReceivablesBalanceFix{"receivables-balance-fix",
                                      {kSessionKey, kCompanyDir, kPathPiece},
                                      frames::kSessionEqualCompanyDescribed,
                                      work,
                                      {&rec::ARCHIVO_TEMPORAL_COPAGOS, &rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS},
                                      {answers::kList},
                                      "Rebuilds the co-payments of a month's invoices from their vouchers"};
}  // namespace

IPS_MODULE(kReceivablesBalanceFix)
