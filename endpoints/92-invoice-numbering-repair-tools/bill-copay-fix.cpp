// bill-copay-fix: option "1" lists the invoice headers of the range of the
// settings copay-fix-first / -last (P000472 to P003000) and changes nothing;
// option "2" sets the estimated co-payment and the co-payment percentage of
// the one invoice the request names to zero, whatever invoice it is, and
// answers its key as the object {"FACTURA":...}.  A key not on file answers
// "KQ-1" / "01" / "bill-totals-rebuild"; the file is closed on every road.
// Any other option answers the list without lines.
#include "endpoints/92-invoice-numbering-repair-tools/numbering-repair.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace nr = numbering_repair;

void list_range(Request& req) {
  File headers(req, rec::ARCHIVO_NUMERACION, nr::headers_name(req));
  headers.error_detail = repair::kWalkDetail;
  headers.open_input();
  req.line("{\"FACTURAS\":[");
  nr::walk_range(headers, nr::key_range(settings::get("copay-fix-first"), settings::get("copay-fix-last")),
                 [&](const std::string& key) { req.line(repair::key_element("LLAVE_NUM", key)); });
  req.line(repair::closing_element("LLAVE_NUM"));
  headers.close();
}

void reset(Request& req) {
  File headers(req, rec::ARCHIVO_NUMERACION, nr::headers_name(req));
  headers.error_detail = repair::kWalkDetail;
  headers.open_io();
  if (!headers.read_by_key(req.item("invoice-key"))) req.fail_kq1("01", "bill-totals-rebuild");
  headers.rec.put(n::NUMERO_903, "000000000");
  headers.rec.put(n::PORCENTCOP_NUM, "0000");
  headers.rewrite_must();
  req.line("{\"FACTURA\":\"");
  req.line(headers.rec.get(n::LLAVE_NUM));
  req.line("\"}");
  headers.close();
}

void work(Request& req) {
  const char option = req.item("option")[0];
  if (option == '1') list_range(req);
  if (option == '2') reset(req);
  req.end_list();
}

const Endpoint kBillCopayFix{std::string(repair::kIdentifier),
                             {kSessionKey, kCompanyDir, kPathPiece, {"option", 1}, {"invoice-key", 7}},
                             repair::kFrame,
                             work,
                             {&rec::ARCHIVO_NUMERACION},
                             {answers::kList, answers::page(frame_pages::kListPage)},
                             "Lists a range's co-payments, or zeroes one invoice's co-payment"};
}  // namespace

IPS_MODULE(kBillCopayFix)
