// CON003: an operator's name, identity number and code from the restrictions file.

#include "routines/common/con003-operator-name-lookup.h"

#include "vocabulary/fixed.h"
#include "records/archivo-restriccion.h"

namespace ips::routines {
namespace r = rec::restriccion;

void CON003(Request& req, Con003Block& b) {
  NameField name(100, fit(b.server, 30));
  name.append(rec::ARCHIVO_RESTRICCION.default_name);
  File restriccion(req, rec::ARCHIVO_RESTRICCION, name);
  restriccion.routine = true;
  try {
    restriccion.open_input();
    // The fields up to 106 take their empty values; 69-72 and 107 on stay.
    restriccion.rec.initialize(0, 106);
    std::string op = fit(b.operator_code, 4);
    std::string configured = fit(Request::setting("con003-operator-code", ""), 4);
    if (!trim(configured).empty() && op == configured) {
      restriccion.rec.put(r::NOMBRE, Request::setting("con003-operator-name", ""));
      // The configured number is a number: right-aligned in its ten digits.
      restriccion.rec.put(r::IDENTIFICACION,
                          digits(text_to_unsigned_whole(Request::setting("con003-operator-id", "")).to_int(), 10));
    } else if (op == "    ") {
      restriccion.rec.put(r::IDENTIFICACION, "0");
    } else if (!restriccion.read_by_key(op + std::string(10, ' '))) {
      restriccion.rec.initialize(0, 106);
      restriccion.rec.put(r::NOMBRE, op);
    }
    std::string id(restriccion.rec.get(r::IDENTIFICACION));
    for (char& c : id)
      if (c == ' ') c = '0';
    b.name = std::string(restriccion.rec.get(r::NOMBRE));
    b.identity = unsigned_image(id);
    b.two_char = std::string(restriccion.rec.get(r::CODIGO));
    b.written = true;
    restriccion.close();
  } catch (const RoutineFailure& f) {
    b.code = f.status.str().substr(0, 2);
    b.message = f.name.substr(0, 70);
  }
}

void CON003(Request& req, std::string& code, std::string& message, std::string_view server,
            std::string_view operator_code, std::string& name, std::string& identity) {
  Con003Block b;
  b.code = code;
  b.message = message;
  b.server = std::string(server);
  b.operator_code = std::string(operator_code);
  b.name = name;
  b.identity = identity;
  CON003(req, b);
  code = b.code;
  message = b.message;
  // A failing close comes after the outputs were written.
  if (b.written) {
    name = b.name;
    identity = b.identity;
  }
}

}  // namespace ips::routines
