// drug-tariff-list: the whole drug tariff table of a company
// (TABLA-MEDICAMENTOS) as the JSON list "MEDICAMENTOS", in key order (tariff,
// then drug): tariff and drug codes, price, limit value, regulated-price mark
// and the minimum and maximum percentages.  The list ends with a blank
// element; an empty table answers the opening, the blank element and "]}".
//
// The clinical lists deploy the same list as medication-table-list
// (IPS_MEDICATION_TABLE_LIST): the first 1000 characters of "datosh", and a
// missing session answered "KQ-2" with the session key and "Sesion no
// valida!".
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/tabla-medicamentos.h"

namespace {
using namespace ips;
namespace m = rec::tabmed;

// An amount or percentage as the list shows it: blank when zero; else its
// whole digits with leading zeros as blanks, the point and both decimals,
// without sign.
std::string shown(const Decimal& v, std::string_view picture, size_t width) {
  if (v.is_zero()) return std::string(width, ' ');
  return edit(v.abs(), picture);
}

// One element: 157 characters, every value at its full width.
JsonElement element(const Record* r) {
  auto text = [&](const Field& f) { return r ? std::string(r->get(f)) : std::string(); };
  auto amount = [&](const Field& f) { return r ? shown(r->num(f), "Z(12).99", 15) : std::string(); };
  auto percent = [&](const Field& f) { return r ? shown(r->num(f), "Z(4).99", 7) : std::string(); };
  JsonElement e;
  e.pair("TARIF", text(m::TARIF), 2)
      .pair("ARTICULO", text(m::ARTICULO), 15)
      .pair("MONTO", amount(m::MONTO_SIGNO), 15)
      .pair("VLR_LIMITE", amount(m::VLR_LIMITE_SIGNO), 15)
      .pair("REGUL", text(m::REGUL), 1)
      .pair("PORCE_MIN", percent(m::PORCE_MIN_SIGNO), 7)
      .pair("PORCE_MAX", percent(m::PORCE_MAX_SIGNO), 7);
  return e;
}

void work(Request& req) {
  File tabla(req, rec::TABLA_MEDICAMENTOS, req.company_name(rec::TABLA_MEDICAMENTOS.default_name));
  tabla.open_input();
  list_every_record(req, tabla, "MEDICAMENTOS", element);
  tabla.close();
  req.end_list();
}

constexpr FrameOptions kOptions{.create = ConfigCreate::WriteOnOutput,
                                .missing = missing::vali(missing::kUser, missing::kUsers),
                                .all_slashes = true,
                                .description_names = true};

#ifdef IPS_MEDICATION_TABLE_LIST
constexpr const char* kIdentifier = "medication-table-list";
constexpr FrameBuild frame() {
  FrameOptions o = kOptions;
  o.buffer = 1000;
  return frames::current_key_text(o);
}
#else
constexpr const char* kIdentifier = "drug-tariff-list";
constexpr FrameBuild frame() { return frames::current(kOptions); }
#endif

#if defined(IPS_MEDICATION_TABLE_LIST)
constexpr std::string_view kBuildSummary = "Lists a company's whole drug-tariff table";
#else
constexpr std::string_view kBuildSummary = "Lists the drug-tariff table of the company named in the request";
#endif
const Endpoint kDrugTariffList{kIdentifier,
                               {kSessionKey, kCompanyDir, kPathPiece},
                               frame(),
                               work,
                               {&rec::TABLA_MEDICAMENTOS},
                               {answers::kList},
                               kBuildSummary};
}  // namespace

IPS_MODULE(kDrugTariffList)
