// tariff-name-check: whether a tariff code is in the company's tariff-name
// catalogue (ARCHIVO-NOMBRE-TAR), and its name: "00|" and the 25 characters
// of the name, or "01|" and blanks.  The company's tariff table
// (ARCHIVO-TABLAS) is opened and closed as well, so a company without one is
// answered with that file's error.
//
// IPS_OLD (tariff-name-view-old) and IPS_OLDER (tariff-name-view-older): the
// older builds of the 2020 frame, which do not open the tariff table, build
// the catalogue's name in 70 characters and answer a missing configuration
// "Va"; tariff-name-view-old answers two blank characters and a second "|"
// before the name.
#include "frame/endpoint.h"
#include "records/archivo-nombre-tar.h"
#include "records/archivo-tablas.h"

namespace {
using namespace ips;
namespace t = rec::nombre_tar;

#if defined(IPS_OLD) || defined(IPS_OLDER)
constexpr bool kOlder = true;
#else
constexpr bool kOlder = false;
#endif

void work(Request& req) {
  size_t width = kOlder ? 70 : 100;
  File nombres(req, rec::ARCHIVO_NOMBRE_TAR, req.company_name(rec::ARCHIVO_NOMBRE_TAR.default_name, width));
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  nombres.open_input();
  if (!kOlder) tablas.open_input();

  nombres.rec.clear();
  bool found = nombres.read_by_key(req.item("tariff"));
  std::string name = found ? std::string(nombres.rec.get(t::DESCRIP)) : std::string(25, ' ');
  nombres.close();
  if (!kOlder) tablas.close();

#ifdef IPS_OLD
  req.answer(join({found ? "00" : "01", "  ", name}));
#else
  req.answer(join({found ? "00" : "01", name}));
#endif
}

const std::vector<Item> kItems{kSessionKey, kCompanyDir, {"path-piece", 2}, {"tariff", 2}, {"unused", 4}};
constexpr MissingConfig kOlderMissing{"Va", "Kq", missing::kUsers, missing::kUsers};

const Endpoint kTariffNameCheck{"tariff-name-check", kItems,
                                frames::current({.buffer = 100,
                                                 .session_equal = true,
                                                 .create = ConfigCreate::WriteOnOutput,
                                                 .missing = missing::vali(missing::kUsers),
                                                 .all_slashes = true}),
                                work,
                                {&rec::ARCHIVO_NOMBRE_TAR, &rec::ARCHIVO_TABLAS},
                                {answers::kRecord},
                                "Tells whether a tariff code exists in the tariff-name catalogue"};
constexpr FrameOptions kOlderOptions{.buffer = 100,
                                     .session_equal = true,
                                     .create = ConfigCreate::WriteOnOutput,
                                     .missing = kOlderMissing,
                                     .all_slashes = true};
const Endpoint kTariffNameViewOld{"tariff-name-view-old", kItems, frames::of_2020(kOlderOptions), work,
{&rec::ARCHIVO_NOMBRE_TAR},
{answers::kRecord},
                                  "Tells whether a tariff code exists in the tariff-name catalogue (older build)"};
const Endpoint kTariffNameViewOlder{"tariff-name-view-older", kItems, frames::of_2020(kOlderOptions), work,
{&rec::ARCHIVO_NOMBRE_TAR},
{answers::kRecord},
                                    "Tells whether a tariff code exists in the tariff-name catalogue (oldest build)"};
}  // namespace

#if defined(IPS_OLD)
IPS_MODULE(kTariffNameViewOld)
#elif defined(IPS_OLDER)
IPS_MODULE(kTariffNameViewOlder)
#else
IPS_MODULE(kTariffNameCheck)
#endif
