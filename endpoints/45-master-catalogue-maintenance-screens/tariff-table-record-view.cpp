// tariff-table-record-view: one entry of the company's tariff table
// (ARCHIVO-TABLAS) asked for by its service group: "00", the group and the
// 30-character description as stored, 36 characters; "01", the group as
// sent and a blank description when no entry has the group.  The entry is
// the first of the group in key order.
#include "endpoints/45-master-catalogue-maintenance-screens/tariff-table-group.h"
#include "frame/endpoint.h"

namespace {
using namespace ips;
namespace t = rec::tablas;

void work(Request& req) {
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  tablas.open_input();
  const std::string_view group = req.item("group");
  const bool found = catalogue_screens::first_entry_of_group(tablas, group);
  std::string answer = join({found ? "00" : "01", found ? tablas.rec.get(t::GRSERTAB) : group,
                             tablas.rec.get(t::DESCRIPTAB)});
  tablas.close();
  req.answer(answer);
}

const Endpoint kTariffTableRecordView{
    "tariff-table-record-view",
    {kSessionKey, kCompanyDir, {"path-piece", 2}, {"group", 2}, {"unused", 4}},
    frames::of_2020({.buffer = 100,
                     .create = ConfigCreate::WriteOnUpdate,
                     .create_sets_dot = true,
                     .missing = {"Va", "Kq", missing::kUsers, missing::kUsers},
                     .all_slashes = true}),
    work,
    {&rec::ARCHIVO_TABLAS},
    {answers::kRecord},
    "Answers one entry of the tariff table"};
}  // namespace

IPS_MODULE(kTariffTableRecordView)
