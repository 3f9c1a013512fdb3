// tariff-name-lookup: every tariff name of the company (ARCHIVO-NOMBRE-TAR)
// as the list "NOMTAR", in code order: the code as stored and the
// description with its double quotes and "*" as blanks and its Latin-1 N
// with tilde as the code-page-850 letters.  The list closes with a blank
// element.  The two items after the company directory are not used.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-nombre-tar.h"

namespace {
using namespace ips;
namespace t = rec::nombre_tar;

std::string description(const Record& r) {
  std::string d = r.str(t::DESCRIP);
  replace_all(d, '*', ' ');
  return latin1_enye_to_cp850(d);
}

// One tariff name: 51 characters with its separator.
JsonElement element(const Record* r) {
  JsonElement e;
  e.pair("COD", r ? r->get(t::COD) : "", 2).pair("DESCRIP", r ? description(*r) : "", 25);
  return e;
}

void work(Request& req) {
  File nombres(req, rec::ARCHIVO_NOMBRE_TAR, req.company_name(rec::ARCHIVO_NOMBRE_TAR.default_name));
  nombres.open_input();
  JsonList list(req, "NOMTAR", {.line_width = 200});
  while (nombres.next()) list.add(element(&nombres.rec));
  list.close(element(nullptr));
  nombres.close();
  req.end_list();
}

const Endpoint kTariffNameLookup{"tariff-name-lookup",
                                 {kSessionKey, kCompanyDir, {"third-item", 2}, {"fourth-item", 2}},
                                 frames::current({.buffer = 100,
                                                  .create = ConfigCreate::WriteOnOutput,
                                                  .missing = missing::vali(missing::kUser, missing::kUsers),
                                                  .all_slashes = true,
                                                  .description_names = true}),
                                 work,
                                 {&rec::ARCHIVO_NOMBRE_TAR},
                                 {answers::kList}};
}  // namespace

IPS_MODULE(kTariffNameLookup)
