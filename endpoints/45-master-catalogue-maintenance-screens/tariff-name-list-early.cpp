// tariff-name-list-early: the company's tariff names (ARCHIVO-NOMBRE-TAR) as
// the list "NOMTAR", in code order: each code with its name, whose "*" go
// out as "x".  A record whose code is two blanks or two NUL bytes is an
// empty slot and is not listed.  The list closes with a blank element.
// Values follow the JSON value rule.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-nombre-tar.h"

namespace {
using namespace ips;
namespace t = rec::nombre_tar;

// One tariff name: 51 characters with its separator.
JsonElement element(const Record* r) {
  std::string name = r ? r->str(t::DESCRIP) : "";
  replace_all(name, '*', 'x');
  JsonElement e;
  e.pair("COD", r ? r->get(t::COD) : "", 2).pair("DESCRIP", name, 25);
  return e;
}

bool empty_slot(std::string_view code) { return code == "  " || code == std::string_view("\0\0", 2); }

void work(Request& req) {
  File nombres(req, rec::ARCHIVO_NOMBRE_TAR, req.company_name(rec::ARCHIVO_NOMBRE_TAR.default_name));
  nombres.error_text = "tariff-name-list-early-ARCHIVO-NOMBRE-TAR";
  nombres.error_detail = nombres.name.field();
  nombres.open_input();
  JsonList list(req, "NOMTAR", {.line_width = 200});
  while (nombres.next())
    if (!empty_slot(nombres.rec.get(t::COD))) list.add(element(&nombres.rec));
  list.close(element(nullptr));
  nombres.close();
  req.end_list();
}

const Endpoint kTariffNameListEarly{"tariff-name-list-early",
                                    {kSessionKey, kCompanyDir, {"path-piece", 2}, {"unused", 4}},
                                    frames::of_2020_long_message({.buffer = 100,
                                                                  .create = ConfigCreate::WriteOnUpdate,
                                                                  .create_sets_dot = true,
                                                                  .missing = missing::vali(),
                                                                  .all_slashes = true,
                                                                  .description_names = true}),
                                    work,
                                    {&rec::ARCHIVO_NOMBRE_TAR},
                                    {answers::kList},
                                    "Lists the tariff-name catalogue of one company (early build)"};
}  // namespace

IPS_MODULE(kTariffNameListEarly)
