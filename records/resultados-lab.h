// RESULTADOS-LAB: laboratory results, one record per test of a service
// voucher, kept by the clinical editors; the clinical results endpoints only
// read them.  The key is the voucher key, the procedure (CUPS) code of the
// test and one further character; the result date and the patient are
// alternate keys.  From 8910 to the end of the record, a table of 241-byte
// entries: the component code (the key of ARCHIVO-COMPONENTES-LAB) and the
// result value.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace resultados_lab {
inline constexpr Field LLAVE = text(0, 22, "LLAVE");
inline constexpr Field SUC = text(0, 2, "SUC");
inline constexpr Field CL = unsigned_digits(2, 1, 0, "CL");
inline constexpr Field NRO = unsigned_digits(3, 6, 0, "NRO");
inline constexpr Field CUP = text(9, 12, "CUP");
inline constexpr Field SECU = text(21, 1, "SECU");
inline constexpr Field FECHA = text(22, 8, "FECHA");
inline constexpr Field FACTURA = text(30, 7, "FACTURA");
inline constexpr Field ID_PACIENTE = text(37, 15, "ID_PACIENTE");
inline constexpr Field NIT = unsigned_digits(73, 10, 0, "NIT");
inline constexpr Field EDAD = text(83, 4, "EDAD");
inline constexpr Field REGISTRO_ESCRITO = text(129, 1, "REGISTRO_ESCRITO");

// The result table.
inline constexpr uint32_t kTable = 8910;
inline constexpr uint32_t kEntry = 241;
inline constexpr uint32_t kEntries = (32500 - kTable) / kEntry;
constexpr Field componente(uint32_t n) { return text(kTable + kEntry * (n - 1), 10); }
constexpr Field valor(uint32_t n) { return text(kTable + kEntry * (n - 1) + 10, 60); }
}  // namespace resultados_lab

inline const Layout RESULTADOS_LAB{
    "RESULTADOS-LAB", Organization::Indexed, 32500,
    {key(resultados_lab::LLAVE), key(resultados_lab::FECHA, kDuplicates),
     key(resultados_lab::ID_PACIENTE, kDuplicates)},
    {resultados_lab::SUC, resultados_lab::CL, resultados_lab::NRO, resultados_lab::CUP, resultados_lab::SECU,
     resultados_lab::FECHA, resultados_lab::FACTURA, resultados_lab::ID_PACIENTE, resultados_lab::NIT,
     resultados_lab::EDAD, resultados_lab::REGISTRO_ESCRITO},
    "\\CONTROL\\KQ-RESLAB.DAT",
    {resultados_lab::LLAVE}};
IPS_REGISTER_LAYOUT(RESULTADOS_LAB);

}  // namespace ips::rec
