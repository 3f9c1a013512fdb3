// What the tariff listings share: an agreement's terms and an entry's data
// for the valuation, and the names the listings give the entry types.
#pragma once

#include <string>
#include <string_view>

#include "endpoints/shared/control-record.h"
#include "frame/builds.h"
#include "frame/frame.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "vocabulary/tariff_valuation.h"

namespace ips::listing {

// The frame of the price listings of the first 100 characters of "datosh":
// a session of another request's key is answered as such, a missing web
// configuration is made on output and answered "Vali" / "Falta configurar
// usuario(s)", every "/" of the server item is turned, the company record
// is read and the files of its error answers are named by their
// descriptions.
inline constexpr FrameBuild kPriceListFrame =
    frames::current({.buffer = 100,
                     .session_equal = true,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::vali(missing::kUser, missing::kUsers),
                     .all_slashes = true,
                     .company_record = true,
                     .description_names = true});
// The frame of the tariff table listings: a session of another request's key
// is answered as such, a missing web configuration is made on output and
// answered "KQ-2" / "Falta configurar usuario" (a blank user item) or
// "Falta configurar usuarios" (the file made) with the identifier, every "/"
// of the server item is turned and the company record is read.
inline constexpr FrameBuild kTableListFrame = frames::current({.session_equal = true,
                                                               .create = ConfigCreate::WriteOnOutput,
                                                               .missing = {"KQ-2", "", missing::kUser, missing::kUsers},
                                                               .all_slashes = true,
                                                               .company_record = true});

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

// The walk of the valued listings over the positioned agreement file: the
// agreements to its end, each one when `code` is "**", else those of `code`;
// of each its six slots in turn, slot t the entries of type t (7 to 9 as 6)
// of the slot's tariff in key order, each slot positioned on its own key.
// `keep(entry, type)` selects; the service group of a kept entry is read
// when it changes from the last one read (a group not on file is no error);
// then `each(entry, terms)`.
template <typename Keep, typename Each>
void walk_agreements(File& tarifas, File& tablas, File& gr_ser, std::string_view code, Keep keep, Each each) {
  namespace t = rec::tablas;
  namespace tar = rec::tarifas;
  std::string group;  // the service group last read
  while (tarifas.next()) {
    const Record& agreement = tarifas.rec;
    if (code != "**" && agreement.get(tar::COD) != code) continue;
    const tariff::Terms terms = terms_of(agreement);
    for (int type = 1; type <= tariff::kSlots; ++type) {
      std::string tariff(agreement.get(tar::CODTABTAR(type)));
      tablas.rec.put(t::CODTAB, tariff);
      tablas.rec.set(t::TIPO, type);
      if (!tablas.start(0, Relation::Equal, 3)) continue;
      while (tablas.next()) {
        const Record& entry = tablas.rec;
        if (entry.get(t::CODTAB) != tariff || listed_type(entry) != type) break;
        if (!keep(entry, type)) continue;
        std::string_view procedure_group = entry.get(t::GRSERTAB);
        if (procedure_group != group) {
          gr_ser.read_by_key(procedure_group);
          group = procedure_group;
        }
        each(entry, terms);
      }
    }
  }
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
