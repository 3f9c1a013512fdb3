// tariff-table-key-check: whether the company's tariff table (ARCHIVO-TABLAS)
// holds at least one entry of a two-character tariff code, compared whole:
// "00" or "01", in a 36-character answer whose other fields are blank.  No
// entry is read.
#include "frame/endpoint.h"
#include "records/archivo-tablas.h"

namespace {
using namespace ips;
namespace t = rec::tablas;

// Opened as the record view opens it, but positioned on the tariff code alone.
void work(Request& req) {
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  tablas.open_input();
  tablas.rec.clear();
  tablas.rec.put(t::CODTAB, req.item("tariff"));
  const bool any = tablas.start(0, Relation::Equal, 2);
  tablas.close();
  req.answer(join({any ? "00" : "01", std::string(2, ' '), std::string(30, ' ')}));
}

const Endpoint kTariffTableKeyCheck{"tariff-table-key-check",
                                    {kSessionKey, kCompanyDir, {"path-piece", 2}, {"tariff", 2}, {"unused", 4}},
                                    frames::current_key_text({.buffer = 100,
                                                              .create = ConfigCreate::WriteOnOutput,
                                                              .missing = missing::vali(missing::kUsers),
                                                              .all_slashes = true}),
                                    work,
                                    {&rec::ARCHIVO_TABLAS},
                                    {answers::kRecord},
                                    "Tells whether the tariff table of a tariff code holds an entry"};
}  // namespace

IPS_MODULE(kTariffTableKeyCheck)
