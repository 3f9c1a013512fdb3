// furips-shipment-list: the remittances of traffic-accident claims as the
// list "FURIPS": number, date and the first nine invoice slots.  Without a
// period every remittance is listed in number order; with one, the
// remittances of that period (none: the error "KQ-1" / "08" after the
// opening line).  Stored values go out by the JSON value rule.  Reads only.
#include <string>

#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-envio-furips.h"

namespace {
using namespace ips;
namespace f = rec::envio_furips;

constexpr int kSlots = 9;

JsonElement element(const Record* r) {
  JsonElement e;
  e.pair("CONSECUTIVO", r ? r->get(f::NRO) : "", 6).pair("FECHA", r ? r->get(f::FECHA) : "", 8);
  for (int n = 1; n <= kSlots; ++n) {
    std::string_view slot = r ? r->get(f::factura(static_cast<size_t>(n))) : "";
    e.pair("FACT" + std::to_string(n), slot, 7, {.after_colon = 4});
  }
  return e;
}

void work(Request& req) {
  const std::string_view period = req.item("period");
  const bool every = is_unwritten(period);
  File envios(req, rec::ARCHIVO_ENVIO_FURIPS, req.company_name(rec::ARCHIVO_ENVIO_FURIPS.default_name));
  envios.open_input();
  JsonList list(req, "FURIPS");
  Record& r = envios.rec;
  if (!every) {
    r.put(f::LLAVE_PER, period);
    if (!envios.start(1, Relation::Equal)) req.fail_kq1("08");
  }
  while (envios.next()) {
    if (!every && r.get(f::LLAVE_PER) > period) continue;
    list.add(element(&r));
  }
  list.close(element(nullptr));
  envios.close();
  req.end_list();
}

const Endpoint kFuripsShipmentList{"furips-shipment-list",
                                   {kSessionKey, kCompanyDir, kPathPiece, {"period", 6}},
                                   frames::current({.session_equal = true,
                                                    .create = ConfigCreate::WriteOnOutput,
                                                    .missing = missing::vali(missing::kUser, missing::kUsers),
                                                    .company_record = true}),
                                   work,
                                   {&rec::ARCHIVO_ENVIO_FURIPS},
                                   {answers::kList},
                                   "Lists the FURIPS remittances"};

}  // namespace

IPS_MODULE(kFuripsShipmentList)
