// duplicate-invoice-check (and its variant duplicate-invoice-audit, built
// with IPS_SAME_AUTHORIZATION): the first other account of a patient
// admitted from the reference date on (a few days before the request's
// date), in admission-date order, as {"REPETIDO":[{"FACTURA":"..."}]}; the
// key is blank when no account qualifies.  The check takes accounts in
// state "0" or "3"; the audit takes accounts in any state that carry the
// requested authorization number (never a blank one).  When no account was
// admitted from the reference date on, the check answers the bare string
// "PROCESO TERMINADO" and the audit the error "KQ-1" / "08".  Reads only.
#include <string>

#include "endpoints/76-invoice-header-queries-and-shipments/account-scan.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

#ifdef IPS_SAME_AUTHORIZATION
constexpr const char* kIdentifier = "duplicate-invoice-audit";
#else
constexpr const char* kIdentifier = "duplicate-invoice-check";
#endif

bool qualifies(const Record& h, const Request& req) {
  if (h.get(n::IDPAC_NUM) != req.item("patient")) return false;
  if (h.get(n::LLAVE_NUM) == req.item("account")) return false;
#ifdef IPS_SAME_AUTHORIZATION
  const std::string_view authorization = h.get(n::NROAUTORI_NUM);
  return !is_blank(authorization) && authorization == req.item("authorization");
#else
  return one_of(h.get(n::ESTADO_NUM), {"0", "3"});
#endif
}

void work(Request& req) {
  std::string found(7, ' ');
  const std::string from = account_scan::reference_date(req.item("date"));
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  numeracion.rec.put(n::FECHA_ING, from);
  if (!numeracion.start(7, Relation::GreaterEqual)) {
#ifdef IPS_SAME_AUTHORIZATION
    req.fail_kq1("08");
#else
    req.line("\"PROCESO TERMINADO\"");
    numeracion.close();
    req.end_list();
    return;
#endif
  }
  while (numeracion.next()) {
    if (!qualifies(numeracion.rec, req)) continue;
    found = numeracion.rec.str(n::LLAVE_NUM);
    break;
  }
  req.line("{\"REPETIDO\":[{\"FACTURA\":\"" + json_text(found) + "\"}]}");
  numeracion.close();
  req.end_list();
}

#ifdef IPS_SAME_AUTHORIZATION
const Endpoint kDuplicateInvoice{kIdentifier,
                                 {kSessionKey, kCompanyDir, kPathPiece, {"patient", 15}, {"date", 8}, {"account", 7},
                                  {"authorization", 15}},
                                 frames::current({.session_equal = true,
                                                  .missing = missing::vali(missing::kUser),
                                                  .company_record = true}),
                                 work,
                                 {&rec::ARCHIVO_NUMERACION},
                                 {answers::kList},
                                 "Finds another account of a patient admitted a few days around a date"};
#else
const Endpoint kDuplicateInvoice{kIdentifier,
                                 {kSessionKey, kCompanyDir, kPathPiece, {"patient", 15}, {"date", 8}, {"account", 7}},
                                 account_scan::kFrame,
                                 work,
                                 {&rec::ARCHIVO_NUMERACION},
                                 {answers::kList},
                                 "Tells whether a patient already has another open account"};
#endif

}  // namespace

IPS_MODULE(kDuplicateInvoice)
