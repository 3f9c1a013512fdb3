// ambulance-vehicle-list: the ambulance register (ARCHIVO-CARROS) as the list
// "CARROS", every vehicle in plate order, or, when the request carries the
// form field "llave", the one vehicle of the plate written before its first
// "|" (cut to six characters).  Each vehicle is one 405-character line: its
// own fields, the codes of its driver and owner with their names from the
// company's third parties (ARCHIVO-TERCEROS), the telephone of the owner (of
// the driver when there is no owner), and who created and last changed it.
// The list closes with an all-blank element.
//
// The list shows a plate's "+" as blanks, the "*" of TIPO2 as "x" and those
// of the names as blanks, and 50 "X" for a third party that is not on file;
// the single answer shows them as stored and a missing name blank.  A
// telephone whose third party is not on file is blank.  Values follow the
// JSON value rule, so that a line keeps its width.  A plate asked for that is
// not on file is answered "KQ-1" / "01".
#include <optional>

#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-carros.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
namespace c = rec::carros;
namespace t = rec::terceros;

enum class Form { List, Single };

struct ThirdParty {
  std::string name;
  std::string phone;  // blank when not on file
};

ThirdParty third_party(File& terceros, std::string_view code, Form form) {
  if (!terceros.read_by_key(code)) return {form == Form::List ? std::string(50, 'X') : std::string(50, ' '), ""};
  std::string name = terceros.rec.str(t::NOMBRE);
  if (form == Form::List) replace_all(name, '*', ' ');
  return {name, terceros.rec.str(t::TELEFONO)};
}

// The owner's code counts as zero when it holds only zeros and blanks.
bool no_owner(std::string_view code) { return code.find_first_not_of("0 ") == std::string_view::npos; }

JsonElement element(const Record* r, File& terceros, Form form) {
  JsonElement e;
  if (!r) {
    for (auto [key, width] : {std::pair{"PLACA", 6}, {"MARCA", 15}, {"SERV", 1}, {"TIPO2", 14}, {"AMBUL", 1},
                              {"CONDUCTOR", 10}, {"NOMBRE_CONDUCTOR", 50}, {"PROPIETARIO", 10},
                              {"NOMBRE_PROPIETARIO", 50}, {"TELEFONO", 12}, {"OPER_CREA", 4}, {"FECHA_CREA", 8},
                              {"OPER_MODIF", 4}, {"FECHA_MODIF", 8}})
      e.pair(key, "", width);
    return e;
  }
  std::string plate = r->str(c::PLACA);
  std::string tipo2 = r->str(c::TIPO2);
  if (form == Form::List) {
    replace_all(plate, '+', ' ');
    replace_all(tipo2, '*', 'x');
  }
  const ThirdParty driver = third_party(terceros, r->get(c::CONDUCTOR), form);
  std::optional<ThirdParty> owner;
  if (!no_owner(r->get(c::PROPIETARIO))) owner = third_party(terceros, r->get(c::PROPIETARIO), form);
  e.pair("PLACA", plate, 6)
      .pair("MARCA", *r, c::MARCA)
      .pair("SERV", *r, c::SERV)
      .pair("TIPO2", tipo2, 14)
      .pair("AMBUL", *r, c::AMBUL)
      .pair("CONDUCTOR", *r, c::CONDUCTOR)
      .pair("NOMBRE_CONDUCTOR", driver.name, 50)
      .pair("PROPIETARIO", *r, c::PROPIETARIO)
      .pair("NOMBRE_PROPIETARIO", owner ? owner->name : "", 50)
      .pair("TELEFONO", owner ? owner->phone : driver.phone, 12)
      .pair("OPER_CREA", *r, c::OPER_CREA)
      .pair("FECHA_CREA", *r, c::FECHA_CREA)
      .pair("OPER_MODIF", *r, c::OPER_MODIF)
      .pair("FECHA_MODIF", *r, c::FECHA_MODIF);
  return e;
}

void work(Request& req) {
  // The vehicle file's name as built here has a doubled backslash after the
  // share: it names the same file as the edit's.
  File carros(req, rec::ARCHIVO_CARROS, req.data_name("\\" + rec::ARCHIVO_CARROS.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.company_name("\\CONTROL\\KQ-ARCHTER.DAT"));
  carros.open_input();
  terceros.open_input();

  if (std::optional<std::string> llave = req.field_if("llave")) {
    const std::vector<std::string_view> pieces = split_pieces(*llave, 1);
    if (!carros.read_by_key(fit(pieces.empty() ? "" : pieces[0], 6))) req.fail_kq1("01");
    JsonList::single(req, element(&carros.rec, terceros, Form::Single));
  } else {
    JsonList list(req, "CARROS");
    while (carros.next()) list.add(element(&carros.rec, terceros, Form::List));
    list.close(element(nullptr, terceros, Form::List));
  }
  terceros.close();
  carros.close();
  req.end_list();
}

const Endpoint kAmbulanceVehicleList{"ambulance-vehicle-list",
                                     {kSessionKey, kCompanyDir, kPathPiece},
                                     frames::current({.create = ConfigCreate::WriteOnOutput,
                                                      .missing = missing::kq2_identified(missing::kUsers),
                                                      .all_slashes = true}),
                                     work,
                                     {&rec::ARCHIVO_CARROS, &rec::ARCHIVO_TERCEROS},
                                     {answers::kList},
                                     "Lists the register of ambulance vehicles"};
}  // namespace

IPS_MODULE(kAmbulanceVehicleList)
