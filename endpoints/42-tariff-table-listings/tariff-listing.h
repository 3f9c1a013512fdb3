// What the tariff listings share: an agreement's terms and an entry's data
// for the valuation, and the names the listings give the entry types.
#pragma once

#include <string>
#include <string_view>

#include "endpoints/shared/control-record.h"
#include "frame/frame.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "vocabulary/tariff_valuation.h"

namespace ips::listing {

// The agreement's percentages, unit values and surgical-group amounts.
inline tariff::Terms terms_of(const Record& agreement) {
  namespace tar = rec::tarifas;
  tariff::Terms t;
  for (int n = 1; n <= tariff::kSlots; ++n) t.percentage[n - 1] = agreement.num(tar::PORCTABTAR(n));
  t.unit_value[0] = agreement.num(tar::VLR_UNIDAD_CIRUJANO);
  t.unit_value[1] = agreement.num(tar::VLR_UNIDAD_AYUDANTE);
  t.unit_value[2] = agreement.num(tar::VLR_UNIDAD_ANESTESIOLOGO);
  for (int g = 1; g <= tariff::kSurgicalGroups; ++g)
    for (int k = 0; k < tariff::kGroupAmounts; ++k) t.group_amount[g - 1][k] = agreement.num(tar::FEE(g, k));
  return t;
}

// The entry's type digit, counted as 6 when above it.
inline int listed_type(const Record& entry) {
  int type = digit_value(entry.get(rec::tablas::TIPO)[0]);
  return type > 6 ? 6 : type;
}

// The entry as the valuation takes it (its type counted as 6 above 6).
inline tariff::Entry entry_of(const Record& entry) {
  namespace t = rec::tablas;
  return {listed_type(entry), entry.get(t::FORMA_LIQ)[0], entry.num(t::MONTO), entry.get(t::INCREM)[0]};
}

// A name by a one-digit code, blank for a code without one.
inline std::string_view name_of(char code, std::initializer_list<std::string_view> names) {
  int n = code - '1';
  if (n < 0 || n >= static_cast<int>(names.size())) return "";
  return names.begin()[n];
}

// The entry types as the valued lists name them, 1 to 6.
inline std::string_view long_type_name(int type) {
  return name_of(static_cast<char>('0' + type), {"CIRUGIA", "LABORATORIO", "RAYOS X", "OTROS SERVICIOS",
                                                 "CONSULTAS Y TERAPI", "PATOLOGIAS CITOLOG"});
}

}  // namespace ips::listing
