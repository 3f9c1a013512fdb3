// tariff-name-description-lookup: the name of one tariff of the company's
// catalogue (ARCHIVO-NOMBRE-TAR) as the JSON list "NOMTAR" of one element
// with its state "00" and its description.  A code that is not in the
// catalogue is answered "KQ-1" / "01".
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-nombre-tar.h"

namespace {
using namespace ips;
namespace t = rec::nombre_tar;

void work(Request& req) {
  File nombres(req, rec::ARCHIVO_NOMBRE_TAR, req.company_name(rec::ARCHIVO_NOMBRE_TAR.default_name));
  nombres.open_input();
  JsonList list(req, "NOMTAR");
  nombres.rec.clear();
  if (!nombres.read_by_key(req.item("tariff"))) req.fail_kq1("01");
  // The description at its 25 characters, two blanks before its quote.
  JsonElement e;
  e.pair("ESTADO", "00", 2).pair("DESCRIPTAR", nombres.rec.get(t::DESCRIP), 25, {.after_colon = 2});
  list.add_line(e.text(' '));
  list.close();
  nombres.close();
  req.end_list();
}

const Endpoint kTariffNameDescriptionLookup{
    "tariff-name-description-lookup",
    {kSessionKey, kCompanyDir, {"path-piece", 2}, {"tariff", 2}},
    frames::current({.buffer = 500,
                     .create = ConfigCreate::WriteOnUpdate,
                     .create_sets_dot = true,
                     .missing = missing::vali()}),
    work,
    {&rec::ARCHIVO_NOMBRE_TAR},
    {answers::kList},
    "Answers the description of one tariff name"};
}  // namespace

IPS_MODULE(kTariffNameDescriptionLookup)
