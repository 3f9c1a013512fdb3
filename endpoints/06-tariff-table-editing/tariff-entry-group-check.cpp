// tariff-entry-group-check: tells the tariff-table editor whether a service
// group is in the company's service-group file (ARCHIVO-GR-SER), with its
// description: "00|description|", or "01" with blanks.
#include "endpoints/06-tariff-table-editing/editor-frame.h"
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
                                     {kSessionKey, kCompanyDir, {"path-piece", 2}, {"group", 2}, {"unused", 4}},
                                     tariff_editor::kCheckFrame, work,
                                     {&rec::ARCHIVO_GR_SER},
                                     {answers::kRecord},
                                      "Tells the tariff-entry editor whether a service group code exists"};
}  // namespace

IPS_MODULE(kTariffEntryGroupCheck)
