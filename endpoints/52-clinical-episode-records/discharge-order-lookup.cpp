// discharge-order-lookup: every discharge order of the company as the JSON
// list "SALIDA", in key order (by year, then by number): each order's key
// and the key of the invoice that carries it, then the closing element with
// blank values.  Read only; a missing order file is not created.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-orden-salida.h"

namespace {
using namespace ips;
namespace o = rec::orden_salida;

JsonElement element(std::string_view key, std::string_view account) {
  JsonElement e;
  e.pair("LLAVE", key, 10).pair("FACTT", account, 7);
  return e;
}

void work(Request& req) {
  File orders(req, rec::ARCHIVO_ORDEN_SALIDA, req.company_name(rec::ARCHIVO_ORDEN_SALIDA.default_name));
  orders.open_input();
  JsonList list(req, "SALIDA");
  while (orders.next()) list.add(element(orders.rec.get(o::LLAVE), orders.rec.get(o::FACT)));
  list.close(element("", ""));
  orders.close();
  req.end_list();
}

const Endpoint kDischargeOrderLookup{
    "discharge-order-lookup",
    {kSessionKey, kCompanyDir, kPathPiece},
    frames::current({.create = ConfigCreate::WriteOnOutput,
                     .missing = missing::vali(missing::kUser, missing::kUsers),
                     .company_record = true}),
    work,
    {&rec::ARCHIVO_ORDEN_SALIDA},
    {answers::kList},
    "Lists every discharge order of one company with its account"};

}  // namespace

IPS_MODULE(kDischargeOrderLookup)
