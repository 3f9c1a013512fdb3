// tariff-entry-group-check: tells the tariff-table editor whether a service
// group is in the company's service-group file (ARCHIVO-GR-SER), with its
// description: "00|description|", or "01" with blanks.
#include "frame/endpoint.h"
#include "records/archivo-gr-ser.h"

namespace {
using namespace ips;
namespace g = rec::gr_ser;

void work(Request& req) {
  File grupos(req, rec::ARCHIVO_GR_SER, req.company_name(rec::ARCHIVO_GR_SER.default_name));
  grupos.error_text = req.identifier();
  grupos.error_detail = grupos.name.field();
  grupos.open_input();
  std::string status = "00";
  std::string description(30, ' ');
  if (grupos.read_by_key(req.item("group"))) {
    description = grupos.rec.str(g::DESCRIPCION);
  } else {
    status = "01";
  }
  grupos.close();
  req.answer(join({status, description, ""}));
}

const Endpoint kTariffEntryGroupCheck{"tariff-entry-group-check",
                                     {kSessionKey, kCompanyDir, {"item-3", 2}, {"group", 2}, {"item-5", 4}},
                                     frames::current({.buffer = 100,
                                                      .session_equal = true,
                                                      .create = ConfigCreate::WriteOnUpdate,
                                                      .create_sets_dot = true,
                                                      .missing = missing::vali(),
                                                      .all_slashes = true,
                                                      .description_names = true}),
                                     work};
}  // namespace

IPS_MODULE(kTariffEntryGroupCheck)
