// ARCHIVO-SALDOS: the stock balances of a company, one 5370-byte record per
// warehouse, article and lot (nine zeros when the article's lots are not
// kept; nine blanks in the records the balance update endpoint writes for a
// company that keeps no lots), for one month: the totals of the month's
// movements day by day and the balance brought forward.  "KQ-SALDO.DAT"
// lies beside the movements "KQ-MOVINV.DAT".
//
// The day table has 32 entries of 128 bytes: entry d (1 to 31) holds the
// movements dated day d, entry 32 the balance brought forward (its quantity
// and value received), which the stock programs read and never post to.  In
// an entry: quantity and value received, quantity and value issued (signed,
// 12 whole digits and 2 decimals), then six signed 12-digit figures in whole
// units, of which four hold the values of the transaction codes that have a
// column of their own ("0D"; "09" and "89"; "0E" and "8E"; "8D").  After the
// table: the average unit cost, the totals of the codes "1n" and "0d" and
// further figures that no stock program of the system sets.  Bytes 4140 to
// 4163 and 4282 to 5345 hold no field.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace saldos {
inline constexpr Field ALMACEN = text(0, 5, "SDO-ALMACEN");
inline constexpr Field TIPO_ART = unsigned_digits(5, 1, 0, "SDO-TIPO-ART");
inline constexpr Field GRUPO_ART = text(6, 2, "SDO-GRUPO-ART");
inline constexpr Field NUMERO_ART = text(8, 13, "SDO-NUMERO-ART");
inline constexpr Field CLASE_ART = text(21, 2, "SDO-CLASE-ART");
inline constexpr Field LOTE = unsigned_digits(23, 9, 0, "SDO-LOTE");

// ---- the day table ----
inline constexpr int kDays = 31;           // entries 1 to 31: the days of the month
inline constexpr int kBroughtForward = 32;  // entry 32: the balance brought forward
inline constexpr uint32_t kEntrySize = 128;
constexpr uint32_t entry_at(int d) { return 32 + kEntrySize * static_cast<uint32_t>(d - 1); }
constexpr Field CANT_ENTRADA(int d) { return signed_digits(entry_at(d) + 0, 14, 2, "SDO-CANT-ENTRADA"); }
constexpr Field VLR_ENTRADA(int d) { return signed_digits(entry_at(d) + 14, 14, 2, "SDO-VLR-ENTRADA"); }
constexpr Field CANT_SALIDA(int d) { return signed_digits(entry_at(d) + 28, 14, 2, "SDO-CANT-SALIDA"); }
constexpr Field VLR_SALIDA(int d) { return signed_digits(entry_at(d) + 42, 14, 2, "SDO-VLR-SALIDA"); }
constexpr Field VLR_0D(int d) { return signed_digits(entry_at(d) + 56, 12, 0, "SDO-VLR-0D"); }
constexpr Field VLR_09(int d) { return signed_digits(entry_at(d) + 68, 12, 0, "SDO-VLR-09"); }
constexpr Field VLR_0E(int d) { return signed_digits(entry_at(d) + 80, 12, 0, "SDO-VLR-0E"); }
constexpr Field VLR_8D(int d) { return signed_digits(entry_at(d) + 92, 12, 0, "SDO-VLR-8D"); }
constexpr Field DIA_VLR_5(int d) { return signed_digits(entry_at(d) + 104, 12, 0, "SDO-DIA-VLR-5"); }
constexpr Field DIA_VLR_6(int d) { return signed_digits(entry_at(d) + 116, 12, 0, "SDO-DIA-VLR-6"); }
// The ten figures of entry d, in record order.
inline std::vector<Field> entry_fields(int d) {
  return {CANT_ENTRADA(d), VLR_ENTRADA(d), CANT_SALIDA(d), VLR_SALIDA(d), VLR_0D(d),
          VLR_09(d),       VLR_0E(d),      VLR_8D(d),      DIA_VLR_5(d),  DIA_VLR_6(d)};
}

inline constexpr Field COSTO_PROMEDIO = signed_digits(4128, 12, 0, "SDO-COSTO-PROMEDIO");
inline constexpr Field CANT_1N = signed_digits(4164, 12, 0, "SDO-CANT-1N");
inline constexpr Field VLR_1N = signed_digits(4176, 12, 0, "SDO-VLR-1N");
inline constexpr Field ACUM_3 = signed_digits(4188, 12, 0, "SDO-ACUM-3");
inline constexpr Field ACUM_4 = signed_digits(4200, 12, 0, "SDO-ACUM-4");
inline constexpr Field ACUM_5 = signed_digits(4212, 12, 0, "SDO-ACUM-5");
inline constexpr Field ACUM_6 = signed_digits(4224, 12, 0, "SDO-ACUM-6");
inline constexpr Field ACUM_7 = signed_digits(4236, 12, 0, "SDO-ACUM-7");
inline constexpr Field VLR_0D_MIN = signed_digits(4248, 12, 0, "SDO-VLR-0D-MIN");
inline constexpr Field REFERENCIA = text(4260, 10, "SDO-REFERENCIA");
inline constexpr Field ACUM_8 = signed_digits(4270, 12, 0, "SDO-ACUM-8");
inline constexpr Field ACUM_9 = signed_digits(5346, 12, 0, "SDO-ACUM-9");
inline constexpr Field ACUM_10 = signed_digits(5358, 12, 0, "SDO-ACUM-10");

// Groups.
inline constexpr Field LLAVE = text(0, 32, "SDO-LLAVE");
inline constexpr Field ARTICULO = text(5, 18, "SDO-ARTICULO");
// Warehouse and article: the first 23 characters of the key.
inline constexpr Field ALMACEN_ARTICULO = text(0, 23);

// Every field in record order.
inline std::vector<Field> fields() {
  std::vector<Field> f{ALMACEN, TIPO_ART, GRUPO_ART, NUMERO_ART, CLASE_ART, LOTE};
  for (int d = 1; d <= kBroughtForward; ++d)
    for (Field x : entry_fields(d)) f.push_back(x);
  for (Field x : {COSTO_PROMEDIO, CANT_1N, VLR_1N, ACUM_3, ACUM_4, ACUM_5, ACUM_6, ACUM_7, VLR_0D_MIN, REFERENCIA,
                  ACUM_8, ACUM_9, ACUM_10})
    f.push_back(x);
  return f;
}
}  // namespace saldos

inline const Layout ARCHIVO_SALDOS{"ARCHIVO-SALDOS",
                                   Organization::Indexed,
                                   5370,
                                   {key(saldos::LLAVE), key(saldos::ARTICULO, kDuplicates),
                                    key(saldos::LOTE, kDuplicates)},
                                   saldos::fields(),
                                   "\\CONTROL\\KQ-SALDO.DAT",
                                   {saldos::LLAVE, saldos::ARTICULO, saldos::ALMACEN_ARTICULO}};
IPS_REGISTER_LAYOUT(ARCHIVO_SALDOS);

}  // namespace ips::rec
