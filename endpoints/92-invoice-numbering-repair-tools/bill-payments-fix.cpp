// bill-payments-fix: the payment tables of the invoices of the prefix
// payments-fix-prefix ("Z").  Where payment 1 (rule A) or payment 2 (rule B)
// is dated in the month of payments-fix-window (February 2021), has a
// reference number below 10 and the same amount as the payment after it,
// the later payment is copied over it and its slot emptied.  Both rules are
// tested on the header as the scan read it; each is applied to the header as
// stored when it is read again by key through a second handle, and each
// rewrite is listed ("FACTURAS", "LLAVE_NUM"), so an invoice both rules
// mend is listed twice.  A second run collapses the next equal pair: the
// tool is run once, and a run that fails half way is taken back whole, so
// that the run sent again mends each invoice once.
#include <cstring>

#include "endpoints/92-invoice-numbering-repair-tools/numbering-repair.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace nr = numbering_repair;

// Payment `e` of the scanned header meets the rule over `e` and `e + 1`.
bool repeated(const Record& h, int e, long long month) {
  return h.whole(n::ANO_ABON(e)) * 100 + h.whole(n::MES_ABON(e)) == month &&
         read_unsigned(h.data() + n::abon_at(e) + 11, 5, 0).to_int() < 10 &&
         h.num(n::VLR_ABON(e)) == h.num(n::VLR_ABON(e + 1));
}

// The empty payment entry: zeros in its digit fields, blanks in its
// character fields, the amount the signed zero.
void clear_payment(Record& h, int e) {
  for (const Field& f : {n::FECHA_ABON(e), n::NRO_ABON(e), n::DIGITO_ABON(e)}) h.set(f, 0);
  for (const Field& f : {n::CLASE_ABON(e), n::MARCA_ABON(e), n::COD_ABON(e)}) h.put(f, "");
  h.set(n::VLR_ABON(e), Decimal());
}

// Payment `e + 1` over payment `e` of the stored header, its slot emptied.
void collapse(Request& req, File& update, const std::string& key, int e) {
  if (!update.read_by_key(key)) return;
  Record& h = update.rec;
  std::memcpy(h.data() + n::abon_at(e), h.data() + n::abon_at(e + 1), 33);
  clear_payment(h, e + 1);
  update.rewrite_must();
  req.line(repair::key_element("LLAVE_NUM", key));
}

void work(Request& req) {
  const long long month = std::stoll(settings::get("payments-fix-window"));
  const std::string prefix = fit(trim(settings::get("payments-fix-prefix")), 1);
  File scan(req, rec::ARCHIVO_NUMERACION, nr::headers_name(req));
  File update(req, rec::ARCHIVO_NUMERACION, scan.name);
  scan.error_detail = update.error_detail = std::string(repair::kWalkDetail);
  scan.open_input();
  update.open_io();
  req.line("{\"FACTURAS\":[");
  while (scan.next()) {
    if (scan.rec.get(n::PREFIJO) != prefix) continue;
    const std::string key = scan.rec.str(n::LLAVE_NUM);
    if (repeated(scan.rec, 1, month)) collapse(req, update, key, 1);
    if (repeated(scan.rec, 2, month)) collapse(req, update, key, 2);
  }
  req.line(repair::closing_element("LLAVE_NUM"));
  scan.close();
  update.close();
  req.end_list();
}

const Endpoint kBillPaymentsFix{std::string(repair::kIdentifier),
                                {kSessionKey, kCompanyDir, kPathPiece},
                                repair::kFrame,
                                work,
                                {&rec::ARCHIVO_NUMERACION},
                                {answers::kList},
                                "Collapses the repeated payments of the invoices of a date window"};
}  // namespace

IPS_MODULE(kBillPaymentsFix)
