// tariff-table-copy-check: tells the tariff copy screen whether the company's
// tariff table (ARCHIVO-TABLAS) holds an entry of a tariff code: "00" when
// an entry's key begins with the code, "08" when none does.  No entry is read.
//
// The older build tariff-export-check-legacy answers "01" for
// none, repeats the code in its answer and answers a missing session with
// "Sesion no valida!".
#include "endpoints/06-tariff-table-editing/editor-frame.h"
#include "frame/endpoint.h"
#include "records/archivo-tablas.h"

namespace {
using namespace ips;
namespace t = rec::tablas;

// What the older build answers differently.
struct Build {
  const char* none;     // the status when no entry has the code
  bool repeats_code;    // the code after the status
};
constexpr Build kCurrent{.none = "08", .repeats_code = false};
constexpr Build kLegacy{.none = "01", .repeats_code = true};

void work(Request& req, const Build& b) {
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  tablas.error_text = req.identifier();
  tablas.error_detail = tablas.name.field();
  tablas.open_input();
  tablas.rec.clear();
  tablas.rec.put(t::CODTAB, req.item("tariff"));
  std::string status = tablas.start(0, Relation::Equal, 2) ? "00" : b.none;
  tablas.close();
  if (b.repeats_code) {
    req.answer(join({status, req.item("tariff"), ""}));
  } else {
    req.answer(join({status, ""}));
  }
}

const std::vector<Item> kItems = {kSessionKey, kCompanyDir, {"path-piece", 2}, {"tariff", 2}, {"unused", 4}};

const Endpoint kTariffExportCheckLegacy{"tariff-export-check-legacy", kItems,
                                        frames::current({.buffer = 100,
                                                         .session_equal = true,
                                                         .session_text = "Sesion no valida!",
                                                         .create = ConfigCreate::WriteOnUpdate,
                                                         .create_sets_dot = true,
                                                         .missing = missing::vali(),
                                                         .all_slashes = true,
                                                         .description_names = true}),
                                        [](Request& req) { work(req, kLegacy); },
                                        {&rec::ARCHIVO_TABLAS},
                                        {answers::kRecord},
                                        "Tells whether a tariff table holds entries to copy (older build)"};
const Endpoint kTariffTableCopyCheck{"tariff-table-copy-check", kItems, tariff_editor::kCheckFrame,
                                     [](Request& req) { work(req, kCurrent); },
                                     {&rec::ARCHIVO_TABLAS},
                                     {answers::kRecord},
                                     "Tells whether a tariff table holds entries to copy"};
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kTariffExportCheckLegacy)
#else
IPS_MODULE(kTariffTableCopyCheck)
#endif
