// The specialty object that specialty-record and specialty-list answer: the
// code, the 70-character name and the cost-centre code of one record of
// ARCHIVO-ESPECIALIDAD, each at its full width by the frame's JSON value
// rule (a double quote as a blank, a backslash as "/"); 114 characters with
// its separator.
#pragma once

#include "frame/json.h"
#include "records/archivo-especialidad.h"
#include "vocabulary/record.h"

namespace ips::specialties {

inline JsonElement specialty(const Record& r) {
  namespace s = rec::especialidad;
  JsonElement e;
  e.pair("CODIGO", r, s::COD_ESP).pair("NOMBRE", r, s::DESCRIP_ESP).pair("COSTO", r, s::COSTO);
  return e;
}

// The line width of both endpoints.
inline constexpr size_t kLineWidth = 1000;

}  // namespace ips::specialties
