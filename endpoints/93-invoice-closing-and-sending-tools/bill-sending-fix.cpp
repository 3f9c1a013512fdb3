// bill-sending-fix: the invoices of one key range taken out of their
// electronic-invoice dispatch: every header of the file read in key order,
// those of the first key's prefix letter whose number lies from the first
// key's to the last key's (one prefix letter: keys of two letters select
// nothing) get the dispatch number "000000" (1398) and are rewritten through
// the handle that read them, each listed as {"ESTADO": key} with a comma,
// then an element of blanks and "]}".  The request carries the session key
// first: the range is rewritten only for a checked session.
#include "endpoints/93-invoice-closing-and-sending-tools/sending-tools-frame.h"
#include "frame/endpoint.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

std::string element(std::string_view key, char separator) {
  return "{\"ESTADO\": \"" + fit(key, 13) + "\"}" + std::string(1, separator);
}

void work(Request& req) {
  const std::string first = fit(req.item("first-key"), 7), last = fit(req.item("last-key"), 7);
  const long long low = read_unsigned(first.data() + 1, 6, 0).to_int();
  const long long high = read_unsigned(last.data() + 1, 6, 0).to_int();
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  headers.open_io();
  Record& h = headers.rec;
  while (headers.next()) {
    const char prefix = h.get(n::PREFIJO)[0];
    const long long number = read_unsigned(h.data() + 1, 6, 0).to_int();
    if (prefix != first[0] || number < low || prefix != last[0] || number > high) continue;
    h.put(n::ELENV_NUM, "000000");
    headers.rewrite_must();
    req.commit_writes();  // a later failure leaves it out of its dispatch
    req.line(element(h.get(n::LLAVE_NUM), ','));
  }
  req.line(element("", ' '));
  req.line("]}");
  headers.close();
  req.end_list();
}

const Endpoint kBillSendingFix{"bill-sending-fix",
                               {kSessionKey, kCompanyDir, {"first-key", 7}, {"last-key", 7}},
                               sending_tools::frame(),
                               work,
                               {&rec::ARCHIVO_NUMERACION},
                               {answers::kList},
                               "Takes a key range of invoices out of their electronic dispatch"};
}  // namespace

IPS_MODULE(kBillSendingFix)
