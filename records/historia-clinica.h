// HISTORIA-CLINICA: the clinical-history folios of the patients, kept by the
// clinical editors; the key is the patient identification and the folio.
// A folio in state "1" is the patient's open one, unless its mark is 1.
#pragma once
#include "frame/record.h"

namespace ips::rec {

namespace historia_clinica {
inline constexpr Field LLAVE = text(0, 23, "LLAVE");
inline constexpr Field ID_PACIENTE = text(0, 15, "ID_PACIENTE");
inline constexpr Field FOLIO = text(15, 8, "FOLIO");
inline constexpr Field ALTERNA_2 = text(23, 8);
inline constexpr Field ALTERNA_3 = text(41, 10);
inline constexpr Field ESTADO = text(4285, 1, "ESTADO");
inline constexpr Field MARCA = unsigned_digits(4286, 1, 0, "MARCA");
}  // namespace historia_clinica

inline const Layout HISTORIA_CLINICA{
    "HISTORIA-CLINICA", Organization::Indexed, 22000,
    {key(historia_clinica::LLAVE), key(historia_clinica::FOLIO, kDuplicates),
     key(historia_clinica::ALTERNA_2, kDuplicates), key(historia_clinica::ALTERNA_3, kDuplicates),
     key(historia_clinica::ESTADO, kDuplicates)},
    {historia_clinica::ID_PACIENTE, historia_clinica::FOLIO, historia_clinica::ALTERNA_2,
     historia_clinica::ALTERNA_3, historia_clinica::ESTADO, historia_clinica::MARCA},
    "PROG\\DATOS\\KQ-HCAPER.S17",
    {historia_clinica::LLAVE}};
IPS_REGISTER_LAYOUT(HISTORIA_CLINICA);

}  // namespace ips::rec
