// tariff-entry-group-check: tells the tariff-table editor whether a service
// group is in the company's service-group file (ARCHIVO-GR-SER), with its
// description: "00|description|", or "01" with blanks.
#include "frame/code_check.h"
#include "frame/endpoint.h"
#include "records/archivo-gr-ser.h"

namespace {
using namespace ips;
namespace g = rec::gr_ser;

void work(Request& req) {
  const std::optional<Record> group =
      checked_record(req, rec::ARCHIVO_GR_SER, req.company_name(rec::ARCHIVO_GR_SER.default_name), req.item("group"));
  req.answer(join({group ? "00" : "01", group ? group->str(g::DESCRIPCION) : std::string(30, ' '), ""}));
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
