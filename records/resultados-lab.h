// RESULTADOS-LAB: laboratory results, one record per test of a service
// voucher, under the voucher key, the test's procedure (CUPS) code and the
// constant "1".  A record is opened empty by lab-result-create from the
// voucher's lines (status "0", not interpreted, blank result block), its
// result and interpretation are entered by the laboratory's result entry
// (the interpreted flag "S"), and lab-result-modify corrects, moves or
// deletes it.  The admission date, account, patient, NIT and age are copies
// of the voucher's as they stood when the record was written or refreshed.
// The admission date and the patient are alternate keys.  From 8910 to the
// end of the record, the result block: a table of 241-byte entries, the
// component code (the key of ARCHIVO-COMPONENTES-LAB) and the result value.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace resultados_lab {
inline constexpr Field SUC = text(0, 2, "SUC");
inline constexpr Field CL = unsigned_digits(2, 1, 0, "CL");
inline constexpr Field NRO = unsigned_digits(3, 6, 0, "NRO");
inline constexpr Field CUP = text(9, 12, "CUP");
inline constexpr Field SECU = text(21, 1, "SECU");  // "1" in every record the system writes
inline constexpr Field FECHA_ANO = unsigned_digits(22, 4, 0, "FECHA_ANO");
inline constexpr Field FECHA_MES = unsigned_digits(26, 2, 0, "FECHA_MES");
inline constexpr Field FECHA_DIA = unsigned_digits(28, 2, 0, "FECHA_DIA");
inline constexpr Field FACTURA_PREFIJO = text(30, 1, "FACTURA_PREFIJO");
inline constexpr Field FACTURA_NRO = unsigned_digits(31, 6, 0, "FACTURA_NRO");
inline constexpr Field ID_PACIENTE = text(37, 15, "ID_PACIENTE");
inline constexpr Field NUMERO_52 = unsigned_digits(52, 10, 0, "NUMERO_52");
inline constexpr Field NUMERO_62 = unsigned_digits(62, 1, 0, "NUMERO_62");
inline constexpr Field NUMERO_63 = unsigned_digits(63, 10, 0, "NUMERO_63");
inline constexpr Field NIT = unsigned_digits(73, 10, 0, "NIT");
inline constexpr Field EDAD_UNIDAD = text(83, 1, "EDAD_UNIDAD");
inline constexpr Field EDAD_VALOR = unsigned_digits(84, 3, 0, "EDAD_VALOR");
inline constexpr Field ESTADO = text(87, 1, "ESTADO");  // "0" as the system writes it
// The two code-date-time groups (n = 1, 2).
constexpr uint32_t stamp_at(int n) { return static_cast<uint32_t>(88 + 16 * (n - 1)); }
constexpr Field stamp_code(int n) { return text(stamp_at(n), 4, "stamp code"); }
constexpr Field stamp_date(int n) { return unsigned_digits(stamp_at(n) + 4, 8, 0, "stamp date"); }
constexpr Field stamp_time(int n) { return unsigned_digits(stamp_at(n) + 12, 4, 0, "stamp time"); }
// The area from 120 to 8909 holds no field of the system but the
// interpreted flag: "S" once the result has been entered and interpreted.
inline constexpr Field AREA_120_1 = text(120, 9);
inline constexpr Field REGISTRO_ESCRITO = text(129, 1, "REGISTRO_ESCRITO");
inline constexpr Field AREA_120_2 = text(130, 8780);
inline constexpr Field RESULT_BLOCK = text(8910, 23590, "result block");

// Groups.
inline constexpr Field LLAVE = text(0, 22, "LLAVE");
inline constexpr Field COMPROBANTE = text(0, 9, "COMPROBANTE");  // the voucher key
inline constexpr Field FECHA = text(22, 8, "FECHA");              // the admission date (alternate key 1)
inline constexpr Field FACTURA = text(30, 7, "FACTURA");          // the account
inline constexpr Field EDAD = text(83, 4, "EDAD");                // unit and value

// The result table.
inline constexpr uint32_t kTable = 8910;
inline constexpr uint32_t kEntry = 241;
inline constexpr uint32_t kEntries = (32500 - kTable) / kEntry;
constexpr Field componente(uint32_t n) { return text(kTable + kEntry * (n - 1), 10); }
constexpr Field valor(uint32_t n) { return text(kTable + kEntry * (n - 1) + 10, 60); }

inline std::vector<Field> fields() {
  std::vector<Field> f{SUC,         CL,          NRO,         CUP,       SECU,      FECHA_ANO, FECHA_MES,
                       FECHA_DIA,   FACTURA_PREFIJO, FACTURA_NRO, ID_PACIENTE, NUMERO_52, NUMERO_62, NUMERO_63,
                       NIT,         EDAD_UNIDAD, EDAD_VALOR,  ESTADO};
  for (int n = 1; n <= 2; ++n)
    for (Field x : {stamp_code(n), stamp_date(n), stamp_time(n)}) f.push_back(x);
  for (Field x : {AREA_120_1, REGISTRO_ESCRITO, AREA_120_2, RESULT_BLOCK}) f.push_back(x);
  return f;
}
}  // namespace resultados_lab

inline const Layout RESULTADOS_LAB{
    "RESULTADOS-LAB", Organization::Indexed, 32500,
    {key(resultados_lab::LLAVE), key(resultados_lab::FECHA, kDuplicates),
     key(resultados_lab::ID_PACIENTE, kDuplicates)},
    resultados_lab::fields(),
    "\\CONTROL\\KQ-RESLAB.DAT",
    {resultados_lab::LLAVE, resultados_lab::COMPROBANTE, resultados_lab::FECHA, resultados_lab::FACTURA,
     resultados_lab::EDAD}};
IPS_REGISTER_LAYOUT(RESULTADOS_LAB);

}  // namespace ips::rec
