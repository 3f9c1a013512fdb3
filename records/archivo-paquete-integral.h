// ARCHIVO-PAQUETE-INTEGRAL: the integral-care packages that tie one invoice
// and one patient to a package number, one 7881-byte record per number: the
// package's class, agreement, code, remark and value in whole units, the
// operator and date of its creation and of its last change, and 140 items.
// Items fill the entries from the first; an entry whose article is blank is
// empty (INITIALIZE gives the empty entry: class "0", quantity "000", the
// rest blank).  The invoice is an alternate key with duplicates.  Entry
// bytes 22 to 40 and the last 2000 bytes hold no field.
//
// Not to be confused with ARCHIVO-PAQUETE-INTEG ("\CONTROL\KQ-PAQUE.DAT"),
// the packages of the voucher entry screen.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace paquete_integral {
inline constexpr Field NUMERO = unsigned_digits(0, 8, 0, "NUMERO");
inline constexpr Field CLASE = unsigned_digits(8, 1, 0, "CLASE");
inline constexpr Field FACTURA = text(9, 7, "FACTURA");
inline constexpr Field CONVENIO = text(16, 2, "CONVENIO");
inline constexpr Field CODIGO = text(18, 12, "CODIGO");
inline constexpr Field OBSERVACION = text(30, 60, "OBSERVACION");
inline constexpr Field VALOR = unsigned_digits(90, 12, 0, "VALOR");
inline constexpr Field PACIENTE = text(102, 15, "PACIENTE");
inline constexpr Field OPER_CREA = text(5857, 4, "OPER_CREA");
inline constexpr Field FECHA_CREA = unsigned_digits(5861, 8, 0, "FECHA_CREA");
inline constexpr Field OPER_MOD = text(5869, 4, "OPER_MOD");
inline constexpr Field FECHA_MOD = unsigned_digits(5873, 8, 0, "FECHA_MOD");

// The 140 items, 41 bytes each.
inline constexpr int kItems = 140;
constexpr uint32_t item_at(int n) { return 117 + 41 * static_cast<uint32_t>(n - 1); }
constexpr Field ITEM_CLASE(int n) { return unsigned_digits(item_at(n), 1, 0, "CLASE"); }
constexpr Field ARTICULO(int n) { return text(item_at(n) + 1, 17, "ARTICULO"); }
constexpr Field CANTIDAD(int n) { return unsigned_digits(item_at(n) + 18, 3, 0, "CANTIDAD"); }
constexpr Field PRECIO(int n) { return text(item_at(n) + 21, 1, "PRECIO"); }  // "S" or "N"

inline std::vector<Field> fields() {
  std::vector<Field> f{NUMERO, CLASE, FACTURA, CONVENIO, CODIGO, OBSERVACION, VALOR, PACIENTE};
  for (int n = 1; n <= kItems; ++n)
    for (Field x : {ITEM_CLASE(n), ARTICULO(n), CANTIDAD(n), PRECIO(n)}) f.push_back(x);
  for (Field x : {OPER_CREA, FECHA_CREA, OPER_MOD, FECHA_MOD}) f.push_back(x);
  return f;
}
}  // namespace paquete_integral

inline const Layout ARCHIVO_PAQUETE_INTEGRAL{"ARCHIVO-PAQUETE-INTEGRAL",
                                             Organization::Indexed,
                                             7881,
                                             {key(paquete_integral::NUMERO),
                                              key(paquete_integral::FACTURA, kDuplicates)},
                                             paquete_integral::fields(),
                                             "\\CONTROL\\KQ-PAQUETEINT.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_PAQUETE_INTEGRAL);

}  // namespace ips::rec
