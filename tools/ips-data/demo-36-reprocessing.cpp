// Demo records of the batch voucher reprocessing: the voucher posting
// company "COMPROB" gets its inventory groups, so that its vouchers of
// 12 March 2024 answer the batch by inventory group:
//   batch-voucher-reconsolidation  datosh = session|COMPROB|\CONTROL\|5|20240301|20240331|**|0000
//   batch-bill-reconsolidation     datosh = session|COMPROB|\CONTROL\|U|20240301|20240331
//   item-group-lookup              datosh = session|EMPRESA|03|0PO|0000
#include <string>
#include <utility>

#include "records/archivo-grupos.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

void reprocessing(Writer& w) {
  const std::string root = std::string(kDataRoot) + "COMPROB";
  for (auto [code, name] : {std::pair{"0MD", "MEDICAMENTOS"}, std::pair{"089", "CONSULTAS"}}) {
    Record g(rec::ARCHIVO_GRUPOS);
    g.initialize();
    g.put(rec::grupos::LLAVE, code);
    g.put(rec::grupos::DESCRIP, name);
    w.put(root + rec::ARCHIVO_GRUPOS.default_name, rec::ARCHIVO_GRUPOS, g);
  }
}

}  // namespace
IPS_DEMO_STEP("36-reprocessing", reprocessing);

}  // namespace ips::demo
