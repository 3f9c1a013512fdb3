// ARCHIVO-SISVAN: the nutrition-surveillance record of a patient, one
// 16,637-byte record per patient in one file for all companies, keyed by the
// identification.  The head (neighbourhood, programme code, breast-feeding
// flags, two numbers, a date and a text the front end gives) comes before the
// growth table, one entry per age bracket, and the maternal table, one entry
// per gestational week of the pregnancy NRO_GESTA; two operator stamps follow.
// The five classifications of a growth entry are signed digits (zero is the
// byte 0x40).  The reserved areas (83-1082, 11637-16636, 74-171 of a growth
// entry, 41-121 of a maternal entry) are no field: a new record holds blanks
// there and a rewrite keeps what it read.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace sisvan {
inline constexpr Field COD_SIS = text(0, 15, "COD_SIS");
inline constexpr Field NRO_SIS = unsigned_digits(15, 6, 0, "NRO_SIS");
inline constexpr Field FECHA_SIS = unsigned_digits(21, 8, 0, "FECHA_SIS");
inline constexpr Field TEXTO_SIS = text(29, 20, "TEXTO_SIS");
inline constexpr Field BARRIO_SIS = text(49, 20, "BARRIO_SIS");
inline constexpr Field BENEFIC_SIS = text(69, 2, "BENEFIC_SIS");
inline constexpr Field FECHA_AUX_SIS = unsigned_digits(71, 8, 0, "FECHA_AUX_SIS");
inline constexpr Field LACT_ACT = text(79, 1, "LACT_ACT");
inline constexpr Field LACT_EXCLUS = text(80, 1, "LACT_EXCLUS");
inline constexpr Field NUM_SIS = unsigned_digits(81, 2, 0, "NUM_SIS");
inline constexpr Field NRO_GESTA = unsigned_digits(6243, 2, 0, "NRO_GESTA");
inline constexpr Field OPER1_SIS = text(11613, 4, "OPER1_SIS");
inline constexpr Field FECHA1_SIS = text(11617, 8, "FECHA1_SIS");
inline constexpr Field OPER2_SIS = text(11625, 4, "OPER2_SIS");
inline constexpr Field FECHA2_SIS = text(11629, 8, "FECHA2_SIS");

// TABLA_CREC: growth entry p (1 to 30) of 172 bytes.
inline constexpr int kGrowthEntries = 30;
inline constexpr uint32_t kGrowthAt = 1083, kGrowthSize = 172;
constexpr uint32_t growth_at(int p) { return kGrowthAt + static_cast<uint32_t>(p - 1) * kGrowthSize; }
constexpr Field FECHA(int p) { return unsigned_digits(growth_at(p), 8, 0, "FECHA"); }
constexpr Field EDAD_MES(int p) { return unsigned_digits(growth_at(p) + 8, 3, 0, "EDAD_MES"); }
constexpr Field PESO(int p) { return unsigned_digits(growth_at(p) + 11, 5, 1, "PESO"); }
constexpr Field TALLA(int p) { return unsigned_digits(growth_at(p) + 16, 4, 1, "TALLA"); }
constexpr Field PER_CEF(int p) { return unsigned_digits(growth_at(p) + 20, 3, 1, "PER_CEF"); }
constexpr Field IMC(int p) { return unsigned_digits(growth_at(p) + 23, 4, 2, "IMC"); }
constexpr Field ESTAD_PESO(int p) { return signed_digits(growth_at(p) + 27, 1, 0, "estad_peso"); }
constexpr Field ESTAD_TALLA(int p) { return signed_digits(growth_at(p) + 28, 1, 0, "estad_talla"); }
constexpr Field ESTAD_PESO_TALLA(int p) { return signed_digits(growth_at(p) + 29, 1, 0, "estad_peso_talla"); }
constexpr Field ESTAD_PER_CEF(int p) { return signed_digits(growth_at(p) + 30, 1, 0, "estad_per_cef"); }
constexpr Field ESTAD_IMC(int p) { return signed_digits(growth_at(p) + 31, 1, 0, "estad_imc"); }
// Diagnosis slot j (1 to 10).
constexpr Field DIAGN(int p, int j) { return text(growth_at(p) + 32 + static_cast<uint32_t>(j - 1) * 4, 4, "DIAGN"); }
constexpr Field FINALID_CONTROL(int p) { return text(growth_at(p) + 72, 2, "FINALID_CONTROL"); }

// CONTROL_MATERNO: maternal entry w (1 to 44) of 122 bytes.
inline constexpr int kMaternalEntries = 44;
inline constexpr uint32_t kMaternalAt = 6245, kMaternalSize = 122;
constexpr uint32_t maternal_at(int w) { return kMaternalAt + static_cast<uint32_t>(w - 1) * kMaternalSize; }
constexpr Field FECHA_MAT(int w) { return unsigned_digits(maternal_at(w), 8, 0, "FECHA_MAT"); }
constexpr Field IMC_MAT(int w) { return unsigned_digits(maternal_at(w) + 8, 4, 2, "IMC_MAT"); }
constexpr Field ESTNUT_MAT(int w) { return text(maternal_at(w) + 12, 1, "ESTNUT_MAT"); }
constexpr Field PESO_MAT(int w) { return unsigned_digits(maternal_at(w) + 13, 4, 1, "PESO_MAT"); }
constexpr Field ALTUTE_MAT(int w) { return unsigned_digits(maternal_at(w) + 17, 2, 0, "ALTUTE_MAT"); }
constexpr Field TENS_MEDIA_MAT(int w) { return unsigned_digits(maternal_at(w) + 19, 3, 0, "TENS_MEDIA_MAT"); }
constexpr Field FECHAFUR_MAT(int w) { return unsigned_digits(maternal_at(w) + 22, 8, 0, "FECHAFUR_MAT"); }
constexpr Field TALLA_MAT(int w) { return unsigned_digits(maternal_at(w) + 30, 4, 1, "TALLA_MAT"); }
constexpr Field HEMOGLOB_MAT(int w) { return unsigned_digits(maternal_at(w) + 34, 3, 1, "HEMOGLOB_MAT"); }
constexpr Field TRIMESTR_MAT(int w) { return text(maternal_at(w) + 37, 1, "TRIMESTR_MAT"); }
constexpr Field CALCIO_MAT(int w) { return text(maternal_at(w) + 38, 1, "CALCIO_MAT"); }
constexpr Field HIERRO_MAT(int w) { return text(maternal_at(w) + 39, 1, "HIERRO_MAT"); }
constexpr Field ACIDOF_MAT(int w) { return text(maternal_at(w) + 40, 1, "ACIDOF_MAT"); }
// The thirteen fields of maternal entry w, without its reserved bytes.
inline constexpr uint32_t kMaternalFieldsEnd = 41;

inline std::vector<Field> fields() {
  std::vector<Field> f{COD_SIS,     NRO_SIS,  FECHA_SIS, TEXTO_SIS, BARRIO_SIS, BENEFIC_SIS, FECHA_AUX_SIS,
                       LACT_ACT,    LACT_EXCLUS, NUM_SIS};
  for (int p = 1; p <= kGrowthEntries; ++p) {
    for (Field x : {FECHA(p), EDAD_MES(p), PESO(p), TALLA(p), PER_CEF(p), IMC(p), ESTAD_PESO(p), ESTAD_TALLA(p),
                    ESTAD_PESO_TALLA(p), ESTAD_PER_CEF(p), ESTAD_IMC(p)})
      f.push_back(x);
    for (int j = 1; j <= 10; ++j) f.push_back(DIAGN(p, j));
    f.push_back(FINALID_CONTROL(p));
  }
  f.push_back(NRO_GESTA);
  for (int w = 1; w <= kMaternalEntries; ++w)
    for (Field x : {FECHA_MAT(w), IMC_MAT(w), ESTNUT_MAT(w), PESO_MAT(w), ALTUTE_MAT(w), TENS_MEDIA_MAT(w),
                    FECHAFUR_MAT(w), TALLA_MAT(w), HEMOGLOB_MAT(w), TRIMESTR_MAT(w), CALCIO_MAT(w), HIERRO_MAT(w),
                    ACIDOF_MAT(w)})
      f.push_back(x);
  for (Field x : {OPER1_SIS, FECHA1_SIS, OPER2_SIS, FECHA2_SIS}) f.push_back(x);
  return f;
}
}  // namespace sisvan

inline const Layout ARCHIVO_SISVAN{"ARCHIVO-SISVAN",
                                   Organization::Indexed,
                                   16637,
                                   {key(sisvan::COD_SIS), key(sisvan::NRO_SIS, kDuplicates),
                                    key(sisvan::FECHA_SIS, kDuplicates)},
                                   sisvan::fields(),
                                   "PROG\\DATOS\\KQ-SISVAN.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_SISVAN);

}  // namespace ips::rec
