// HISTORIA-DETALLADA: the detail records of the clinical-history folios,
// spread over ten files by the last digit of the patient identification
// ("KQ-HCDETA-X.S17", the digit in place of "X"; "0" for an identification
// that does not end in a digit).  A folio has one detail record per detail
// code ("4040" gestation, "9010" screening questionnaire of the young,
// "9013" screening of the elderly ...); the body's contents belong to the
// clinical editors that write them.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace historia_detallada {
inline constexpr Field ID_PACIENTE = text(0, 15, "patient identification");
inline constexpr Field FOLIO = text(15, 8, "folio");
inline constexpr Field DETAIL_CODE = text(23, 4, "detail-code");
inline constexpr Field BODY = text(27, 19000, "detail body");
// Groups.
inline constexpr Field LLAVE = text(0, 27, "detail key");
// Detail "9010": the 44 answers "S" or "N" of the screening questionnaire.
inline constexpr Field SCREENING_ANSWERS = text(52, 44, "screening-answers");
}  // namespace historia_detallada

inline const Layout HISTORIA_DETALLADA{
    "HISTORIA-DETALLADA", Organization::Indexed, 21027,
    {key(historia_detallada::LLAVE), key(historia_detallada::FOLIO, kDuplicates)},
    {historia_detallada::ID_PACIENTE, historia_detallada::FOLIO, historia_detallada::DETAIL_CODE,
     historia_detallada::BODY},
    "PROG\\DATOS\\KQ-HCDETA-X.S17",
    {historia_detallada::LLAVE, historia_detallada::SCREENING_ANSWERS}};
IPS_REGISTER_LAYOUT(HISTORIA_DETALLADA);

}  // namespace ips::rec
