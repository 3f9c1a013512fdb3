// tariff-name-list-legacy: writes every tariff name of the company's
// catalogue (ARCHIVO-NOMBRE-TAR) into a JSON file of the data root's
// "PROG\DATOS\JSON\" folder, and answers the file's name, which the front end
// then fetches.  The name is the operator code of the request, "_", the date
// and the time with hundredths; a name another request has taken moves on to
// the next hundredth, so no request replaces another's file.  A record with a
// blank code, or with the code of the element written last, is passed over.
// The older page set's build: its session check, the oldest web data folder,
// every answer through the frameworks page.
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/work_names.h"
#include "records/archivo-nombre-tar.h"

namespace {
using namespace ips;
namespace t = rec::nombre_tar;

const Layout kJsonFile{"ARCHIVO-JSON", Organization::LineSequential, 500, {}, {}, ""};

JsonElement element(std::string_view code, std::string_view name) {
  JsonElement e;
  e.pair("COD", code, 2).pair("DESCRIP", name, 25);
  return e;
}

void work(Request& req) {
  File nombres(req, rec::ARCHIVO_NOMBRE_TAR, req.company_name(rec::ARCHIVO_NOMBRE_TAR.default_name));
  nombres.error_text = rec::ARCHIVO_NOMBRE_TAR.name;
  File json(req, kJsonFile);
  json.error_text = kJsonFile.name;

  nombres.open_input();
  const std::string short_name =
      open_new_json_temp_file(json, req.server_name(90).name() + "\\PROG\\DATOS\\JSON\\", req.item("operator"),
                              req.date(), req.time_hundredths());
  json.write_line("{\"CODIGOS\":[");
  std::string last;
  while (nombres.next()) {
    std::string code(nombres.rec.get(t::COD));
    if (is_blank(code) || code == last) continue;
    json.write_line(element(code, nombres.rec.get(t::DESCRIP)).text(','));
    last = code;
  }
  json.write_line(element("", "").text(' '));
  json.write_line("]}");
  nombres.close();
  json.close();
  // The name without its folder and ".JSON".
  req.answer("00|" + fit(short_name.substr(0, 21), 28));
}

const Endpoint kTariffNameListLegacy{
    "tariff-name-list-legacy", {kSessionKey, kCompanyDir, {"path-piece", 2}, {"operator", 4}},
    frames::oldest_expiring({.buffer = 100, .all_slashes = true, .description_names = true}), work,
    {&rec::ARCHIVO_NOMBRE_TAR,
     &kJsonFile},
    {answers::kFrameworksRecord},
    "Writes every tariff name of the company into a JSON file"};
}  // namespace

IPS_MODULE(kTariffNameListLegacy)
