// The element of a care unit that the unit list and the unit record answer:
// its code, name, ages, cost centre and state, as stored and in words, and
// its cost centre's name (184 characters and the separator).
#pragma once

#include <string>

#include "frame/frame.h"
#include "frame/json.h"
#include "records/archivo-costo.h"
#include "records/archivo-unid-serv.h"

namespace ips::service_units {

// The cost centre is named through `costo` (by its code when it is not on
// file); without a file the name is blank.
inline JsonElement element(const Record& r, File* costo) {
  namespace u = rec::unid_serv;
  std::string cost_name;
  if (costo) cost_name = costo->read_by_key(r.get(u::CENCOS)) ? costo->rec.str(rec::costo::NOMBRE) : r.str(u::CENCOS);
  JsonElement el;
  el.pair("COD", r, u::CODIGO)
      .pair("DESCRIP", r, u::DESCRIP)
      .pair("EDADMAX", r, u::LIMITE_MAX)
      .pair("EDADMIN", r, u::LIMITE_MIN)
      .pair("CENCOS", r, u::CENCOS, {.after_colon = 1})
      .pair("ESTADO", r, u::ESTADO, {.after_colon = 1})
      .pair("DESCRIPEST", r.get(u::ESTADO) == u::kActive ? "ACTIVA" : "INACTIVA", 10)
      .pair("DESCRIPCOSTO", cost_name, 20);
  return el;
}

}  // namespace ips::service_units
