// care-unit-list-legacy: for the older screens, writes the company's care
// units (ARCHIVO-UNID-SERV) and its cost centres (ARCHIVO-COSTO) as two JSON
// list files on the data server's list folder (setting older-list-folder,
// "ZLTNOVAL$\TEMP\"), named after the session ("JKQ-UNIATEN-" and
// "JKQ-ARCHCOS-", the session key, ".JSON"), and answers "00"; the front end
// reads the files after the answer.  A company without a care-unit file gets
// one with the default units, all inactive (unit "09" is named "HOGAR DE
// PASO" for the client whose tax number the setting
// halfway-house-client-tax-number names, "HOSPICASA" for any other).
//
// The care-unit file is made under a hold on its name, and every request
// looks for it under that hold, so that two first lists make it once and no
// list reads it half made.  Two requests of one session write the same list
// files: each file is written under a hold too.
//
// Units whose code is blank (or NUL bytes) are left out, and so are cost
// centres whose code is blank or the same as the one listed before.  Every
// file error names "care-unit-update".
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/work_names.h"
#include "records/archivo-costo.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-usuarios.h"

namespace {
using namespace ips;
namespace u = rec::unid_serv;
namespace c = rec::costo;

constexpr const char* kFileDetail = "care-unit-update";

// The list files: line-sequential, 500-character lines.
const Layout kJsonLayout{"ARCHIVO-JSON", Organization::LineSequential, 500, {}, {}, ""};

// Writes the default care units into the new file, open for output.
void write_default_units(File& unidades, const Record& company) {
  const std::string client = Request::setting("halfway-house-client-tax-number", "");
  const bool halfway_client = !client.empty() && text_to_number(client) == company.num(rec::usuarios::NIT);
  Record& r = unidades.rec;
  r.initialize();
  r.put(u::ESTADO, u::kDefaultState);
  for (const u::DefaultUnit& d : u::kDefaultUnits) {
    r.put(u::CODIGO, d.code);
    bool halfway = halfway_client && std::string_view(d.code) == u::kHalfwayHouseCode;
    r.put(u::DESCRIP, halfway ? u::kHalfwayHouseClientName : d.description);
    unidades.write_must();
  }
}

// One element of the care-unit list.  (The lines are those that the star
// form of the older screens gives, "*" turned into the double quote.)
JsonElement unit_element(std::string_view code, std::string_view name, std::string_view min_unit,
                         std::string_view min_age, std::string_view max_unit, std::string_view max_age,
                         std::string_view cost, std::string_view state) {
  JsonElement e;
  e.pair("COD", code, 2).pair("DESCRIP", name, 30).pair("UNIDEDADMIN", min_unit, 1).pair("EDADMIN", min_age, 3);
  e.pair("UNIDEDADMAX", max_unit, 1).pair("EDADMAX", max_age, 3).pair("CENCOS", cost, 4).pair("ESTADO", state, 8);
  return e;
}

JsonElement cost_element(std::string_view code, std::string_view name, std::string_view description) {
  JsonElement e;
  e.pair("COD", code, 4).pair("NOMBRE", name, 20).pair("DESCRIP", description, 30);
  return e;
}

// A list file, written whole under its hold.
class ListFile {
 public:
  ListFile(Request& req, std::string_view kind)
      : file_(req, kJsonLayout,
              older_list_file_name(req.item("data-server"),
                                   Request::setting("older-list-folder", "ZLTNOVAL$\\TEMP\\"), kind,
                                   req.session_key())) {
    file_.error_text = "care-unit-update-ARCHIVO-JSON";
    file_.error_detail = file_.name.field();
    file_.hold();
    file_.open_output();
  }
  void write(std::string_view line) { file_.write_line(line); }
  void close() {
    file_.close();
    file_.release_hold();
  }

 private:
  File file_;
};

void work(Request& req) {
  File unidades(req, rec::ARCHIVO_UNID_SERV, req.company_name(rec::ARCHIVO_UNID_SERV.default_name, 60));
  File costos(req, rec::ARCHIVO_COSTO, req.company_name(rec::ARCHIVO_COSTO.default_name, 60));
  unidades.error_detail = costos.error_detail = kFileDetail;

  unidades.hold();
  if (!unidades.open_input_or_missing()) {
    unidades.open_output();
    write_default_units(unidades, req.company());
    unidades.close();
    unidades.open_input();
  }
  unidades.release_hold();
  costos.open_input();

  ListFile units(req, "UNIATEN");
  units.write("{\"UNIDSERV\":[");
  const Record& r = unidades.rec;
  while (unidades.next()) {
    if (is_unwritten(r.get(u::CODIGO))) continue;
    units.write(unit_element(r.get(u::CODIGO), r.get(u::DESCRIP), r.get(u::UNID_EDAD_MIN),
                             unsigned_image(r.get(u::EDAD_MIN)), r.get(u::UNID_EDAD_MAX),
                             unsigned_image(r.get(u::EDAD_MAX)), r.get(u::CENCOS),
                             r.get(u::ESTADO) == u::kActive ? "ACTIVA" : "INACTIVA")
                    .text(','));
  }
  units.write(unit_element("00", "", "", "000", "", "000", "", "").text(' '));
  units.write("]}");
  unidades.close();
  units.close();

  ListFile centres(req, "ARCHCOS");
  centres.write("{\"COSTO\":[");
  const Record& k = costos.rec;
  std::string previous;
  while (costos.next()) {
    std::string code = k.str(c::CODIGO);
    if (is_unwritten(code) || code == previous) continue;
    previous = code;
    centres.write(cost_element(code, k.get(c::NOMBRE), k.get(c::DESCRIPCION)).text(','));
  }
  centres.write(cost_element("", "", "").text(' '));
  centres.write("]}");
  costos.close();
  centres.close();

  req.answer("00");
}

constexpr FrameBuild older_frame() {
  FrameBuild b = frames::oldest_expiring_on_server({.buffer = 100, .create_sets_dot = true});
  b.company_record = true;
  b.frame_detail = kFileDetail;
  b.company_detail = kFileDetail;
  return b;
}

const Endpoint kCareUnitListLegacy{"care-unit-list-legacy",
                                   {kSessionKey, kDataServer, kOlderCompanyDir, kMonth},
                                   older_frame(),
                                   work,
                                   {&rec::ARCHIVO_UNID_SERV, &rec::ARCHIVO_COSTO, &kJsonLayout},
                                   {answers::kFrameworksRecord},
                                   "Makes a company's missing care-unit file and writes the care-unit and cost-centre list files"};
}  // namespace

IPS_MODULE(kCareUnitListLegacy)
