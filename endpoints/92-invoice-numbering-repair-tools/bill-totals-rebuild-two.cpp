// bill-totals-rebuild-two: the invoices of a prefix letter and an inclusive
// range of six-digit numbers re-totalled by bill-value-totals-alt, one
// element a number of the range in ascending order: "ERROR" for a number
// without invoice, "PASO" for one handed to the routine, led by the
// routine's return code and message when it reports a failure (the walk goes
// on).  The walk ends after 999999.  The year handed to the routine is the
// setting totals-rebuild-two-year ("210631").
#include "endpoints/92-invoice-numbering-repair-tools/numbering-repair.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/billing/invoice-totals.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace nr = numbering_repair;

std::string number_element(std::string_view key, std::string_view outcome) {
  return "{\"LLAVE-NUM\":\"" + std::string(key) + "\",\"ERROR\":\"" + std::string(outcome) + "\"},";
}

void work(Request& req) {
  File headers(req, rec::ARCHIVO_NUMERACION, nr::headers_name(req));
  headers.error_detail = repair::kWalkDetail;
  headers.open_input();
  const std::string year(trim(settings::get("totals-rebuild-two-year")));
  const std::string prefix = fit(req.item("prefix"), 1);
  const long long last = req.item_number("last-number");
  req.line("{\"FACTURAS\":[");
  for (long long number = req.item_number("first-number"); number <= last; ++number) {
    const std::string key = prefix + digits(number, 6);
    if (!headers.read_by_key(key)) {
      req.line(number_element(key, "ERROR"));
      continue;
    }
    routines::InvoiceBlock b;
    b.set_server(req.data_root().field().substr(0, 30));
    b.set_directory(req.company_dir());
    b.set_invoice(key);
    routines::BILL_VALUE_TOTALS_ALT(req, b, year);
    if (b.failed())
      req.line("{\"ERRORbill-value-totals-alt\":\"" + b.return_code() + "-" + b.file_message() + "\"},");
    req.line(number_element(key, "PASO"));
    req.commit_writes();  // a later failure leaves it re-totalled
  }
  req.line(repair::closing_element("LLAVE_NUM"));
  headers.close();
  req.end_list();
}

const Endpoint kBillTotalsRebuildTwo{std::string(repair::kIdentifier),
                                     {kSessionKey,
                                      kCompanyDir,
                                      kPathPiece,
                                      {"prefix", 1},
                                      {"first-number", 6, true},
                                      {"last-number", 6, true}},
                                     repair::kFrame,
                                     work,
                                     {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_USUARIOS, &rec::FACTURA_SERVICIOS},
                                     {answers::kList},
                                     "Re-totals the invoices of a prefix and number range, answering each number's outcome"};
}  // namespace

IPS_MODULE(kBillTotalsRebuildTwo)
