// receivables-listing: the IFRS receivables records of one invoice, one line
// per period in period order with the running total of their values, under
// the list "CARTERANIIF", closed by an element of blank values (the last line
// already carries the final total).
//
// The receivables file is keyed by period first, so the whole file is read
// and the invoice's records picked out: the prefix letter and a blank, and
// the number compared digit by digit (a blank counts as 0).  The running
// total drops the decimals at each addition and keeps 11 digits; it is
// answered in its stored form, the sign in the zone of its last digit ("@"
// for zero).  The third-party file is opened and closed, never read.
#include <string>

#include "endpoints/shared/billing-report-kit.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-cartera-niif.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
namespace c = rec::cartera_niif;

constexpr const char* kIdentifier = "receivables-listing";

JsonElement period_line(std::string_view period, std::string_view total) {
  JsonElement e;
  e.pair("PERIODO", period, 6).pair("TOTAL", total.empty() ? "" : "   " + std::string(total), 14);
  return e;
}

void work(Request& req) {
  const std::string invoice(req.item("invoice"));
  const std::string prefix = invoice.substr(0, 1) + " ";
  const long long number = read_unsigned(invoice.data() + 1, 6, 0).to_int();
  File cartera(req, rec::ARCHIVO_CARTERA_NIIF, req.company_name(rec::ARCHIVO_CARTERA_NIIF.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  cartera.open_input();
  terceros.open_input();
  JsonList list(req, "CARTERANIIF", {.line_width = 200});
  Record& r = cartera.rec;
  r.initialize();
  r.put(c::LLAVE, std::string(14, '0'));
  Decimal total;
  if (cartera.start(0, Relation::Greater)) {
    while (cartera.next()) {
      if (r.get(c::PREFIJO) != prefix || r.whole(c::NUMERO) != number) continue;
      total = kept_in((total + r.num(c::VALOR)).rescaled(0), 11, 0);
      std::string stored(11, ' ');
      move_signed(stored.data(), 11, 0, total);
      list.add(period_line(unsigned_image(r.get(c::ANO)) + unsigned_image(r.get(c::MES)), stored));
    }
  }
  list.close(period_line("", ""));
  cartera.close();
  terceros.close();
  req.end_list();
}

const Endpoint kListing{kIdentifier,
                        {kSessionKey, kCompanyDir, kPathPiece, {"invoice", 7}},
                        frames::current({.session_equal = true,
                                         .missing = missing::vali(missing::kUser),
                                         .company_record = true,
                                         .company_record_quiet = true}),
                        work,
                        {&rec::ARCHIVO_CARTERA_NIIF, &rec::ARCHIVO_TERCEROS},
                        {answers::kList},
                        "Lists one invoice's IFRS receivables records period by period"};

}  // namespace

IPS_MODULE(kListing)
