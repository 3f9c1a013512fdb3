// tariff-table-update-old and tariff-table-update-older: the older
// deployments' rewrite of one tariff-table entry (ARCHIVO-TABLAS).  The entry
// named by the tariff code and the type and service code that follow it is
// read; when it is on file and of liquidation form 3, its amount is raised by
// the percentage of the request as the tariff increase raises one amount, and
// the entry is rewritten.  Either way the answer is "CORRECTO".
//
// The two builds differ in their error answers: -older answers
// through RECIBIDOSTAX.ASPX with 2-character codes and the file's name held in
// 60 characters, as they stand; -old through RECIBIDOSPLANO.ASPX.  The
// width of the name field is the work's only difference.
#include "endpoints/06-tariff-table-editing/tariff-raise.h"
#include "frame/endpoint.h"
#include "records/archivo-tablas.h"

namespace {
using namespace ips;
namespace t = rec::tablas;

void work(Request& req, size_t name_width) {
  const std::string_view tariff = req.item("tariff");
  const Decimal percent = read_unsigned(req.item("percent").data(), 4, 2);
  const int multiple = tariff::rounding_multiple(tariff);

  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name, name_width));
  tablas.open_io();
  tablas.rec.clear();
  tablas.rec.put(t::CODTAB, tariff);
  tablas.rec.put(t::TIPO_CODSER, req.item("entry-code"));
  if (tablas.read() && tablas.rec.whole(t::FORMA_LIQ) == 3) {
    tariff::Raise r = tariff::raise(tablas.rec.num(t::MONTO), percent, multiple);
    if (r.fits) {
      tablas.rec.set(t::MONTO, r.amount);
      tablas.rewrite_must();
    }
  }
  tablas.close();
  req.answer(join({"00", fit("CORRECTO", 25), ""}));
}

// Item 6 completes the entry's key (its type and service code) and item 7 is
// the percentage, four digits with two decimals.
const std::vector<Item> kItems = {kSessionKey,       kCompanyDir, {"path-piece", 2}, {"tariff", 2},
                                  {"unused", 1, true}, {"entry-code", 13}, {"percent", 4}};

const Endpoint kTariffTableUpdateOlder{"tariff-table-update-older", kItems,
                                       frames::tax_page({.buffer = 150,
                                                         .session_equal = true,
                                                         .create = ConfigCreate::WriteOnUpdate,
                                                         .create_sets_dot = true,
                                                         .missing = missing::va()}),
                                       [](Request& req) { work(req, 60); },
                                       {&rec::ARCHIVO_TABLAS},
                                       {answers::kFrameworksRecord},
                                       "Rewrites one tariff-table entry (oldest build)"};
const Endpoint kTariffTableUpdateOld{"tariff-table-update-older", kItems,
                                     frames::frameworks_2020({.buffer = 150,
                                                              .session_equal = true,
                                                              .create = ConfigCreate::WriteOnUpdate,
                                                              .create_sets_dot = true,
                                                              .missing = missing::vali()}),
                                     [](Request& req) { work(req, 100); },
                                     {&rec::ARCHIVO_TABLAS},
                                     {answers::kFrameworksRecord},
                                     "Rewrites one tariff-table entry (older build)"};
}  // namespace

#ifdef IPS_OLDER
IPS_MODULE(kTariffTableUpdateOlder)
#else
IPS_MODULE(kTariffTableUpdateOld)
#endif
