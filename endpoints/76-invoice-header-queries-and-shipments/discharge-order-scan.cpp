// discharge-order-scan: the key of the first discharge order of a patient's
// account dated from the reference date on (a few days before the request's
// date), in order-date order, answered as a bare JSON string ("" and ten
// blanks when none matches); "PROCESO TERMINADO" when no order is dated from
// the reference date on.  Reads only.
#include <string>

#include "endpoints/76-invoice-header-queries-and-shipments/account-scan.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-orden-salida.h"

namespace {
using namespace ips;
namespace s = rec::orden_salida;

constexpr const char* kIdentifier = "discharge-order-scan";

void work(Request& req) {
  std::string found(10, ' ');
  File salidas(req, rec::ARCHIVO_ORDEN_SALIDA, req.company_name(rec::ARCHIVO_ORDEN_SALIDA.default_name));
  salidas.open_input();
  Record& o = salidas.rec;
  o.put(s::FECHA_SAL, account_scan::reference_date(req.item("date")));
  if (!salidas.start(2, Relation::GreaterEqual)) {
    req.line("\"PROCESO TERMINADO\"");
  } else {
    while (salidas.next()) {
      if (o.get(s::PACI) != req.item("patient") || o.get(s::FACT) != req.item("account")) continue;
      found = o.str(s::LLAVE);
      break;
    }
    req.line("\"" + json_text(found) + "\"");
  }
  salidas.close();
  req.end_list();
}

const Endpoint kDischargeOrderScan{kIdentifier,
                                   {kSessionKey, kCompanyDir, kPathPiece, {"patient", 15}, {"date", 8}, {"account", 7}},
                                   account_scan::kFrame,
                                   work,
                                   {&rec::ARCHIVO_ORDEN_SALIDA},
                                   {answers::kList},
                                   "Tells whether a discharge order exists for one patient and one invoice"};

}  // namespace

IPS_MODULE(kDischargeOrderScan)
