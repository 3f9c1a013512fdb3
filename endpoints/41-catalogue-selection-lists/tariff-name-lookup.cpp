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

// One tariff name: 51 characters with its separator.
JsonElement element(const Record* r) {
  JsonElement e;
  e.pair("COD", r ? r->get(t::COD) : "", 2).pair("DESCRIP", r ? cp850_without_stars(r->get(t::DESCRIP)) : "", 25);
  return e;
}

void work(Request& req) {
  File nombres(req, rec::ARCHIVO_NOMBRE_TAR, req.company_name(rec::ARCHIVO_NOMBRE_TAR.default_name));
  nombres.open_input();
  list_every_record(req, nombres, "NOMTAR", element, {.line_width = 200});
  nombres.close();
  req.end_list();
}

const Endpoint kTariffNameLookup{"tariff-name-lookup",
                                 {kSessionKey, kCompanyDir, {"third-item", 2}, {"fourth-item", 2}},
                                 frames::kCreatedValiAllSlashesDescribed,
                                 work,
                                 {&rec::ARCHIVO_NOMBRE_TAR},
                                 {answers::kList},
                                 "Lists every tariff name of a company"};
}  // namespace

IPS_MODULE(kTariffNameLookup)
