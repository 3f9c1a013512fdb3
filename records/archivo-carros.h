// ARCHIVO-CARROS: the vehicles the accident claims name by plate, the
// vehicle involved and the ambulance, one 4049-byte record per plate in the
// shared tables of the data root.  Plate, brand, service and ambulance
// types, owner and driver, and who created and last changed the record have
// a meaning; the other fields are carried with their type and initial value
// (named by their offset, the tables by offset, entry and part).  Offsets
// 185, 239, 670 to 689 and 2676 to 4016 are reserved.
//
// A new vehicle starts as the initialised record: every text and reserved
// position blank, every number, date and time zeros (the creation and
// change times are never set by any endpoint).  The vehicle screens answer
// the fields under the names of their own below.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace carros {
inline constexpr Field PLACA = text(0, 6, "PLACA");
inline constexpr Field MARCA = text(6, 15, "MARCA");
inline constexpr Field CAMPO_21 = unsigned_digits(21, 4, 0, "CAMPO_21");
inline constexpr Field CAMPO_25 = text(25, 15, "CAMPO_25");
inline constexpr Field ID_PROPIETARIO = unsigned_digits(40, 10, 0, "ID_PROPIETARIO");
inline constexpr Field CAMPO_50 = unsigned_digits(50, 10, 0, "CAMPO_50");
inline constexpr Field CAMPO_60 = unsigned_digits(60, 8, 0, "CAMPO_60");
inline constexpr Field CAMPO_68 = unsigned_digits(68, 10, 0, "CAMPO_68");
inline constexpr Field CAMPO_78 = text(78, 11, "CAMPO_78");
inline constexpr Field ID_CONDUCTOR = unsigned_digits(89, 10, 0, "ID_CONDUCTOR");
inline constexpr Field CAMPO_99 = unsigned_digits(99, 8, 0, "CAMPO_99");
inline constexpr Field CAMPO_107 = unsigned_digits(107, 10, 0, "CAMPO_107");
inline constexpr Field CAMPO_117 = unsigned_digits(117, 8, 0, "CAMPO_117");
inline constexpr Field CAMPO_125 = text(125, 30, "CAMPO_125");
inline constexpr Field CAMPO_155 = text(155, 15, "CAMPO_155");
inline constexpr Field TIPO_SERVICIO = text(170, 1, "TIPO_SERVICIO");
inline constexpr Field TIPO2 = text(171, 13, "TIPO2");
inline constexpr Field TIPO_AMBULANCIA = text(184, 1, "TIPO_AMBULANCIA");
inline constexpr Field CAMPO_186 = text(186, 1, "CAMPO_186");
inline constexpr Field CAMPO_187 = text(187, 20, "CAMPO_187");
inline constexpr Field CAMPO_207 = text(207, 15, "CAMPO_207");
inline constexpr Field CAMPO_222 = text(222, 15, "CAMPO_222");
inline constexpr Field CAMPO_237 = unsigned_digits(237, 1, 0, "CAMPO_237");
inline constexpr Field CAMPO_238 = text(238, 1, "CAMPO_238");
inline constexpr Field CAMPO_240 = text(240, 4, "CAMPO_240");
inline constexpr Field CAMPO_244 = unsigned_digits(244, 2, 0, "CAMPO_244");
inline constexpr Field CAMPO_246 = unsigned_digits(246, 6, 0, "CAMPO_246");
inline constexpr Field CAMPO_252 = unsigned_digits(252, 1, 0, "CAMPO_252");
inline constexpr Field CAMPO_253 = unsigned_digits(253, 1, 0, "CAMPO_253");
inline constexpr Field CAMPO_254 = text(254, 4, "CAMPO_254");
inline constexpr Field CAMPO_258 = unsigned_digits(258, 8, 0, "CAMPO_258");
inline constexpr Field CAMPO_266 = unsigned_digits(266, 8, 0, "CAMPO_266");
inline constexpr Field CAMPO_274 = unsigned_digits(274, 4, 0, "CAMPO_274");
inline constexpr Field CAMPO_278 = unsigned_digits(278, 4, 0, "CAMPO_278");
inline constexpr Field CAMPO_282 = unsigned_digits(282, 4, 0, "CAMPO_282");
inline constexpr Field CAMPO_286 = text(286, 18, "CAMPO_286");
inline constexpr Field CAMPO_304 = unsigned_digits(304, 14, 0, "CAMPO_304");
inline constexpr Field CAMPO_318 = unsigned_digits(318, 1, 0, "CAMPO_318");
inline constexpr Field CAMPO_690 = text(690, 1, "CAMPO_690");
inline constexpr Field CAMPO_691 = text(691, 2, "CAMPO_691");
inline constexpr Field CAMPO_693 = text(693, 1, "CAMPO_693");
inline constexpr Field CAMPO_694 = text(694, 2, "CAMPO_694");
inline constexpr Field CAMPO_696 = text(696, 1, "CAMPO_696");
inline constexpr Field CAMPO_2657 = unsigned_digits(2657, 10, 0, "CAMPO_2657");
inline constexpr Field CAMPO_2667 = unsigned_digits(2667, 9, 0, "CAMPO_2667");
inline constexpr Field OPER_CREA = text(4017, 4, "OPER_CREA");
inline constexpr Field FECHA_CREA = unsigned_digits(4021, 8, 0, "FECHA_CREA");
inline constexpr Field CAMPO_4029 = unsigned_digits(4029, 2, 0, "CAMPO_4029");
inline constexpr Field CAMPO_4031 = unsigned_digits(4031, 2, 0, "CAMPO_4031");
inline constexpr Field OPER_MOD = text(4033, 4, "OPER_MOD");
inline constexpr Field FECHA_MOD = unsigned_digits(4037, 8, 0, "FECHA_MOD");
inline constexpr Field CAMPO_4045 = unsigned_digits(4045, 2, 0, "CAMPO_4045");
inline constexpr Field CAMPO_4047 = unsigned_digits(4047, 2, 0, "CAMPO_4047");

// The vehicle screens' names of the same fields.
inline constexpr Field PROPIETARIO = ID_PROPIETARIO;
inline constexpr Field CONDUCTOR = ID_CONDUCTOR;
inline constexpr Field SERV = TIPO_SERVICIO;
inline constexpr Field AMBUL = TIPO_AMBULANCIA;
inline constexpr Field OPER_MODIF = OPER_MOD;
inline constexpr Field FECHA_MODIF = FECHA_MOD;

// The tables: six entries of 56 bytes at 319, sixty of 22 at 697, twenty of
// 32 at 2017; each entry's parts in order.
struct TablePart {
  uint32_t width;
  Kind kind;
};
inline std::vector<Field> table_fields(uint32_t at, int entries, std::vector<TablePart> parts) {
  std::vector<Field> f;
  for (int e = 0; e < entries; ++e)
    for (const TablePart& p : parts) {
      f.push_back(Field{at, p.width, p.kind, 0, ""});
      at += p.width;
    }
  return f;
}

inline std::vector<Field> fields() {
  std::vector<Field> f;
  auto add = [&](std::vector<Field> more) { f.insert(f.end(), more.begin(), more.end()); };
  f.push_back(PLACA);
  f.push_back(MARCA);
  f.push_back(CAMPO_21);
  f.push_back(CAMPO_25);
  f.push_back(ID_PROPIETARIO);
  f.push_back(CAMPO_50);
  f.push_back(CAMPO_60);
  f.push_back(CAMPO_68);
  f.push_back(CAMPO_78);
  f.push_back(ID_CONDUCTOR);
  f.push_back(CAMPO_99);
  f.push_back(CAMPO_107);
  f.push_back(CAMPO_117);
  f.push_back(CAMPO_125);
  f.push_back(CAMPO_155);
  f.push_back(TIPO_SERVICIO);
  f.push_back(TIPO2);
  f.push_back(TIPO_AMBULANCIA);
  f.push_back(CAMPO_186);
  f.push_back(CAMPO_187);
  f.push_back(CAMPO_207);
  f.push_back(CAMPO_222);
  f.push_back(CAMPO_237);
  f.push_back(CAMPO_238);
  f.push_back(CAMPO_240);
  f.push_back(CAMPO_244);
  f.push_back(CAMPO_246);
  f.push_back(CAMPO_252);
  f.push_back(CAMPO_253);
  f.push_back(CAMPO_254);
  f.push_back(CAMPO_258);
  f.push_back(CAMPO_266);
  f.push_back(CAMPO_274);
  f.push_back(CAMPO_278);
  f.push_back(CAMPO_282);
  f.push_back(CAMPO_286);
  f.push_back(CAMPO_304);
  f.push_back(CAMPO_318);
  add(table_fields(319, 6, {{30, Kind::Text}, {8, Kind::Unsigned}, {8, Kind::Unsigned}, {10, Kind::Unsigned}}));
  for (uint32_t k = 0; k < 15; ++k) f.push_back(text(655 + k, 1));
  f.push_back(CAMPO_690);
  f.push_back(CAMPO_691);
  f.push_back(CAMPO_693);
  f.push_back(CAMPO_694);
  f.push_back(CAMPO_696);
  add(table_fields(697, 60, {{6, Kind::Unsigned}, {8, Kind::Unsigned}, {8, Kind::Unsigned}}));
  add(table_fields(2017, 20,
                   {{2, Kind::Unsigned}, {6, Kind::Unsigned}, {8, Kind::Unsigned}, {10, Kind::Unsigned}, {6, Kind::Unsigned}}));
  f.push_back(CAMPO_2657);
  f.push_back(CAMPO_2667);
  f.push_back(OPER_CREA);
  f.push_back(FECHA_CREA);
  f.push_back(CAMPO_4029);
  f.push_back(CAMPO_4031);
  f.push_back(OPER_MOD);
  f.push_back(FECHA_MOD);
  f.push_back(CAMPO_4045);
  f.push_back(CAMPO_4047);
  return f;
}
}  // namespace carros

inline const Layout ARCHIVO_CARROS{"ARCHIVO-CARROS",
                                   Organization::Indexed,
                                   4049,
                                   {key(carros::PLACA), key(carros::ID_PROPIETARIO, kDuplicates),
                                    key(carros::CAMPO_50, kDuplicates), key(carros::ID_CONDUCTOR, kDuplicates),
                                    key(carros::CAMPO_107, kDuplicates), key(carros::CAMPO_125, kDuplicates),
                                    key(carros::CAMPO_207, kDuplicates), key(carros::CAMPO_240, kDuplicates)},
                                   carros::fields(),
                                   "PROG\\DATOS\\KQ-CARROS.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_CARROS);

}  // namespace ips::rec
