// ARCHIVO-MACRO-INV: the company's inventory macros, maintained outside the
// system: one 2983-byte record per macro kind and procedure, listing up to 29
// supply items with their quantities.  The appointment book prices the items
// of a procedure's macro of kind "3" beside the procedure.  The record holds
// more than the appointment book reads; this header names what it reads.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/fixed.h"
#include "vocabulary/record.h"

namespace ips::rec {

namespace macro_inv {
// Key: the macro kind (1), the procedure code (12) and five blanks.
inline constexpr Field LLAVE = text(0, 18, "LLAVE");
inline constexpr Field TIPO = text(0, 1, "TIPO");
inline constexpr Field CUP = text(1, 12, "CUP");
inline constexpr Field DESCRIP = text(18, 30, "DESCRIP");

// The supply items, i = 1..29, of 30 bytes: an item code (17, of which the
// first 12 are the article) and a quantity of 5 whole digits and 2 decimals.
inline constexpr int kItems = 29;
constexpr uint32_t item_offset(int i) { return static_cast<uint32_t>(49 + 30 * (i - 1)); }
constexpr Field ARTICULO(int i) { return text(item_offset(i), 12, "ARTICULO"); }
constexpr Field CODIGO_ITEM(int i) { return text(item_offset(i), 17, "CODIGO_ITEM"); }
constexpr Field CANTIDAD(int i) { return unsigned_digits(item_offset(i) + 22, 7, 2, "CANTIDAD"); }

// The kind of macro the appointment pricing reads.
inline constexpr const char* kSuppliesKind = "3";
// The key of the supplies macro of a procedure.
inline std::string supplies_key(std::string_view procedure) {
  return std::string(kSuppliesKind) + fit(procedure, 12) + std::string(5, ' ');
}

inline std::vector<Field> fields() {
  std::vector<Field> f{TIPO, CUP, DESCRIP};
  for (int i = 1; i <= kItems; ++i) {
    f.push_back(CODIGO_ITEM(i));
    f.push_back(CANTIDAD(i));
  }
  return f;
}
inline std::vector<Field> groups() {
  std::vector<Field> g{LLAVE};
  for (int i = 1; i <= kItems; ++i) g.push_back(ARTICULO(i));
  return g;
}
}  // namespace macro_inv

inline const Layout ARCHIVO_MACRO_INV{"ARCHIVO-MACRO-INV",
                                      Organization::Indexed,
                                      2983,
                                      {key(macro_inv::LLAVE), key(macro_inv::DESCRIP, kDuplicates)},
                                      macro_inv::fields(),
                                      "\\CONTROL\\KQ-MACROINV.DAT",
                                      macro_inv::groups()};
IPS_REGISTER_LAYOUT(ARCHIVO_MACRO_INV);

}  // namespace ips::rec
