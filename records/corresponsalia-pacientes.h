// CORRESPONSALIA-PACIENTES: correspondence notes about patients, one shared
// file under the data root, written by the patient note editor; keyed by the
// patient, the note's date and a sequence number.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace corresponsalia {
inline constexpr Field LLAVE = text(0, 25, "LLAVE-CORR");
inline constexpr Field PACIENTE = text(0, 15, "ID-CORR");
inline constexpr Field FECHA = unsigned_digits(15, 8, 0, "FECHA-CORR");
inline constexpr Field SECUENCIA = unsigned_digits(23, 2, 0, "SEC-CORR");
inline constexpr Field OPERADOR = text(25, 4, "OPER-CORR");
inline constexpr Field HORA = unsigned_digits(29, 4, 0, "HORA-CORR");
// The note's text: 60 lines of 95 characters.
inline constexpr Field TEXTO = text(33, 5700, "TEXTO-CORR");
inline constexpr uint32_t kLineas = 60;
inline constexpr uint32_t kAnchoLinea = 95;
}  // namespace corresponsalia

inline const Layout CORRESPONSALIA_PACIENTES{
    "CORRESPONSALIA-PACIENTES", Organization::Indexed, 7733,
    {key(corresponsalia::LLAVE), key(corresponsalia::FECHA, kDuplicates), key(corresponsalia::OPERADOR, kDuplicates)},
    {corresponsalia::PACIENTE, corresponsalia::FECHA, corresponsalia::SECUENCIA, corresponsalia::OPERADOR,
     corresponsalia::HORA, corresponsalia::TEXTO},
    "PROG\\DATOS\\KQ-patient-correspondent-list.DAT",
    {corresponsalia::LLAVE}};
IPS_REGISTER_LAYOUT(CORRESPONSALIA_PACIENTES);

}  // namespace ips::rec
