// tariff-table-copy-check: tells the tariff copy screen whether the company's
// tariff table (ARCHIVO-TABLAS) holds an entry of a tariff code: "00" when
// an entry's key begins with the code, "08" when none does.  No entry is read.
//
// The older build tariff-export-check-legacy (IPS_LEGACY) answers "01" for
// none, repeats the code in its answer and answers a missing session with
// "Sesion no valida!".
#include "frame/endpoint.h"
#include "records/archivo-tablas.h"

namespace {
using namespace ips;
namespace t = rec::tablas;

#ifdef IPS_LEGACY
constexpr const char* kNone = "01";
#else
constexpr const char* kNone = "08";
#endif

void work(Request& req) {
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  tablas.error_text = req.identifier();
  tablas.error_detail = tablas.name.field();
  tablas.open_input();
  tablas.rec.clear();
  tablas.rec.put(t::CODTAB, req.item("tariff"));
  std::string status = tablas.start(0, Relation::Equal, 2) ? "00" : kNone;
  tablas.close();
#ifdef IPS_LEGACY
  req.answer(join({status, req.item("tariff"), ""}));
#else
  req.answer(join({status, ""}));
#endif
}

const std::vector<Item> kItems = {kSessionKey, kCompanyDir, {"item-3", 2}, {"tariff", 2}, {"item-5", 4}};

#ifdef IPS_LEGACY
const Endpoint kTariffExportCheckLegacy{"tariff-export-check-legacy", kItems,
                                        frames::current({.buffer = 100,
                                                         .session_equal = true,
                                                         .session_text = "Sesion no valida!",
                                                         .create = ConfigCreate::WriteOnUpdate,
                                                         .create_sets_dot = true,
                                                         .missing = missing::vali(),
                                                         .all_slashes = true,
                                                         .description_names = true}),
                                        work};
#else
const Endpoint kTariffTableCopyCheck{"tariff-table-copy-check", kItems,
                                     frames::current({.buffer = 100,
                                                      .session_equal = true,
                                                      .create = ConfigCreate::WriteOnUpdate,
                                                      .create_sets_dot = true,
                                                      .missing = missing::vali(),
                                                      .all_slashes = true,
                                                      .description_names = true}),
                                     work};
#endif
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kTariffExportCheckLegacy)
#else
IPS_MODULE(kTariffTableCopyCheck)
#endif
