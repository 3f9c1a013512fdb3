// service-type-json: writes the eight service types, each with its code, its
// name and a quantity "CANT-M", as the list "SERVICIOS" into the JSON file
// "JKQ-TIPOSER-" + session key + ".JSON" of the data root's
// "PROG\DATOS\JSON\" folder, and answers "00"; the front end reads the list
// from the file.  Three names and two quantities follow the company's tax
// number (settings imaging-variant-companies, large-therapy-quantity-companies,
// large-prevention-quantity-companies).  The file is named by the key of the
// session record the check kept, and written under an exclusive hold on its
// name, so that two requests of one session never interleave their lines
// (a hold leaves no file of its own beside the front end's JSON files).
// The oldest web data folder; the server item goes into the data root as
// stored; the answer through the frameworks page.
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "frame/work_names.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usuarios.h"

namespace {
using namespace ips;

const Layout kJsonFile{"ARCHIVO-JSON", Organization::LineSequential, 100, {}, {}, ""};

struct ServiceType {
  const char* code;
  std::string name;
  const char* quantity;
};

// One type: 99 characters and its separator.
std::string element(const ServiceType& s, char separator) {
  JsonElement e;
  e.pair("COD", s.code, 2).pair("DESCRIP", s.name, 30).pair("CANT-M", s.quantity, 30, {.after_colon = 1});
  return e.text(separator);
}

void work(Request& req) {
  const Decimal nit = req.company().num(rec::usuarios::NIT);
  const bool imaging = listed_number(Request::setting("imaging-variant-companies", ""), nit);
  const bool therapy = listed_number(Request::setting("large-therapy-quantity-companies", ""), nit);
  const bool prevention = listed_number(Request::setting("large-prevention-quantity-companies", ""), nit);
  const ServiceType types[] = {
      {"0", "DROGUERIA", "9999"},
      {"1", "CIRUGIA", "0001"},
      {"2", imaging ? "ECOGRAFIAS" : "LABORATORIO CLIN", "0010"},
      {"3", "RX - IMAGENOLOGIA", "0009"},
      {"4", imaging ? "DOPPLER" : "OTROS SERVICIOS", "0009"},
      {"5", imaging ? "T.A.C." : "CONSULTAS-TERAP", therapy ? "1000" : "0009"},
      {"6", "RESONANCIA NUCLEAR", "0001"},
      {"7", "PROMOC. Y PREV.", prevention ? "0999" : "0020"},
  };

  File json(req, kJsonFile,
            json_file_name(req.data_root().name(), "TIPOSER", req.session().get(rec::sesion::LLAVE)));
  json.error_text = "service-type-json-ARCHIVO-JSON";
  json.error_detail = json.name.field();
  json.hold();
  json.open_output();
  json.write_line(fit("{\"SERVICIOS\":[", 100));
  for (const ServiceType& s : types) json.write_line(fit(element(s, s.code[0] == '7' ? ' ' : ','), 100));
  json.write_line(fit("]}", 100));
  json.close();
  req.answer("00");
}

FrameBuild frame() {
  FrameBuild b = frames::current({.buffer = 100,
                                  .create = ConfigCreate::WriteOnOutput,
                                  .missing = missing::vali(),
                                  .keep_slashes = true,
                                  .company_record = true});
  b.folder = WebFolder::Oldest;
  b.older_page = "..\\..\\FRAMEWORKS\\PAGINAS\\RECIBIDOS.ASPX";
  return b;
}

const Endpoint kServiceTypeJson{"service-type-json", {kSessionKey, kCompanyDir, {"path-piece", 2}}, frame(), work,
{&kJsonFile},
{answers::kFrameworksRecord},
                                "Writes the fixed list of the eight service types into a JSON file"};
}  // namespace

IPS_MODULE(kServiceTypeJson)
