// tariff-table-record-read: whether the company's tariff table
// (ARCHIVO-TABLAS) holds an entry of a service group: "00" or "01", "|" and
// the group (the entry's, else the one sent) with its "*" as "X".  The entry
// is the first of the group in key order; a group is looked up with its "*".
#include "endpoints/45-master-catalogue-maintenance-screens/tariff-table-group.h"
#include "frame/endpoint.h"

namespace {
using namespace ips;
namespace t = rec::tablas;

void work(Request& req) {
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  tablas.error_text = "tariff-table-record-read-ARCHIVO-TABLAS";
  tablas.open_input();
  const std::string_view sent = req.item("group");
  const bool found = catalogue_screens::first_entry_of_group(tablas, sent);
  std::string group(found ? tablas.rec.get(t::GRSERTAB) : sent);
  replace_all(group, '*', 'X');
  tablas.close();
  req.answer(join({found ? "00" : "01", group}));
}

const Endpoint kTariffTableRecordRead{
    "tariff-table-record-read",
    {kSessionKey, kCompanyDir, {"path-piece", 2}, {"unused", 4}, {"group", 2}},
    frames::kTaxPageCreatedVa,
    work,
    {&rec::ARCHIVO_TABLAS},
    {answers::kFrameworksRecord},
    "Answers the first tariff-table entry of a service group"};
}  // namespace

IPS_MODULE(kTariffTableRecordRead)
