// profession-type-json: writes the fifteen profession types, each its
// one-character code and 25-character name, as the list "PROFESION" into a
// new JSON file of the temp folder, and answers "00|" and the file's name,
// which the front end then fetches.  The name is the request's name item,
// "_", the date and the time with hundredths and ".JSON"; the file is made
// only under a name no file has, a taken name moving on to the next
// hundredth, so that no request replaces the file of another.  A name item
// that could leave the temp folder is refused (its "35", no file written).
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/work_names.h"

namespace {
using namespace ips;

constexpr size_t kLine = 1500;
const Layout kJsonFile{"ARCHIVO-JSON", Organization::LineSequential, kLine, {}, {}, ""};

struct Profession {
  const char* code;
  const char* name;
};
constexpr Profession kProfessions[] = {
    {"1", "MEDICO ESPECIALISTA"}, {"2", "MEDICO GENERAL"},     {"3", "ENFERMERO(A) JEFE"},
    {"4", "AUXILIAR ENFERMERIA"}, {"5", "TERAPEUTAS Y OTROS"}, {"6", "ENFERMERA JEFE P Y P"},
    {"7", "PSICOLOGIA"},          {"8", "NUTRICIONISTA"},      {"9", "NO APLICA"},
    {"A", "ODONTOLOGO"},          {"B", "AUDITOR MEDICO"},     {"H", "HIGIENE ORAL"},
    {"I", "INSTRUMENTADOR(A)"},   {"O", "OPTOMETRA"},          {"T", "TRABAJO SOCIAL"},
};

void work(Request& req) {
  File json(req, kJsonFile);
  const std::string short_name = open_new_json_temp_file(json, Request::temp_folder(), req.item("name-item"),
                                                         req.date(), req.time_hundredths(), 90);
  json.write_line(fit("{\"PROFESION\":[", kLine));
  for (const Profession& p : kProfessions) {
    JsonElement e;
    e.pair("CODIGO", p.code, 1).pair("DESCRIPCION", p.name, 25);
    json.write_line(fit(e.text(&p == &kProfessions[14] ? ' ' : ','), kLine));
  }
  json.write_line(fit("]}", kLine));
  json.close();
  req.answer("00|" + short_name + "  ");
}

FrameBuild frame() {
  FrameBuild b = frames::current({.buffer = 100,
                                  .create = ConfigCreate::WriteOnUpdate,
                                  .create_sets_dot = true,
                                  .missing = missing::vali()});
  b.older_page = "..\\..\\FRAMEWORKS\\PAGINAS\\RECIBIDOS.ASPX";
  return b;
}

const Endpoint kProfessionTypeJson{"profession-type-json",
                                   {kSessionKey, kCompanyDir, {"path-piece", 2}, {"name-item", 4}},
                                   frame(),
                                   work,
                                   {&kJsonFile},
                                   {answers::kFrameworksRecord},
                                   "Writes the fixed catalogue of profession types into a JSON file"};
}  // namespace

IPS_MODULE(kProfessionTypeJson)
