// ARCHIVO-CONT-CAP: the company's capitation contracts, one 3080-byte record
// per 4-digit contract code.  A contract names its payer by NIT (the key of
// ARCHIVO-TERCEROS; alternate key 1, one payer may hold several contracts),
// its description, the tariff agreement that prices it (ARCHIVO-TARIFAS; two
// blanks when none), its state, its value with up to four additions, its
// validity dates, the number under which the payer knows it, and 25 period
// entries of amounts.  The file is maintained outside the system: endpoints
// only read it.
//
// A contract in state 1 may not be used to price an appointment.  The
// contract's total value is the value plus the four addition amounts (each
// taken with two zero decimals).  Offsets 67-75, 206-227 and 1080-3079 hold
// no field.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace cont_cap {
inline constexpr Field CUENTA = unsigned_digits(0, 4, 0, "CUENTA");
inline constexpr Field NIT = unsigned_digits(4, 10, 0, "NIT");
inline constexpr Field DESCRIP = text(14, 50, "DESCRIP");
inline constexpr Field CONVENIO = text(64, 2, "CONVENIO");
inline constexpr Field ESTADO = unsigned_digits(66, 1, 0, "ESTADO");
inline constexpr Field VALOR = signed_digits(76, 14, 2, "VALOR");
inline constexpr Field FECHAINI = unsigned_digits(90, 8, 0, "FECHAINI");
inline constexpr Field FECHAFIN = unsigned_digits(98, 8, 0, "FECHAFIN");
inline constexpr Field NRO_CONTRATO = text(106, 20, "NRO_CONTRATO");
// The two-digit number at 228; a reader takes a stored 00 as 75.
inline constexpr Field CIFRA = unsigned_digits(228, 2, 0, "CIFRA");

// The four value additions (n = 1..4): an amount of 12 signed digits, no
// decimals, and its date.
inline constexpr int kAdditions = 4;
constexpr Field ADICION(int n) { return signed_digits(126 + 20 * (n - 1), 12, 0, "ADICION"); }
constexpr Field FECHA_ADICION(int n) { return unsigned_digits(138 + 20 * (n - 1), 8, 0, "FECHA_ADICION"); }

// The 25 period entries (n = 1..25): a 4-digit and a 2-digit number, then a
// first and a second amount of 14 signed digits.
inline constexpr int kPeriods = 25;
constexpr Field PERIODO_A(int n) { return unsigned_digits(230 + 34 * (n - 1), 4, 0, "PERIODO_A"); }
constexpr Field PERIODO_B(int n) { return unsigned_digits(234 + 34 * (n - 1), 2, 0, "PERIODO_B"); }
constexpr Field MONTO_1(int n) { return signed_digits(236 + 34 * (n - 1), 14, 0, "MONTO_1"); }
constexpr Field MONTO_2(int n) { return signed_digits(250 + 34 * (n - 1), 14, 0, "MONTO_2"); }

// The first amount of a period entry as the older invoice lookup reads it,
// with two decimals (the value table it sums).
constexpr Field MONTO_TABLA(int n) { return signed_digits(236 + 34 * (n - 1), 14, 2, "MONTO_TABLA"); }

// The stretches that carry no field.
inline constexpr Field RESERVADO_1 = text(67, 9);
inline constexpr Field RESERVADO_2 = text(206, 22);
inline constexpr Field RESERVADO_3 = text(1080, 2000);

// Every field in record order (what INITIALIZE sets blank or zero; the
// reserved stretches are left as they are).
inline std::vector<Field> fields() {
  std::vector<Field> f{CUENTA, NIT, DESCRIP, CONVENIO, ESTADO, VALOR, FECHAINI, FECHAFIN, NRO_CONTRATO};
  for (int n = 1; n <= kAdditions; ++n) {
    f.push_back(ADICION(n));
    f.push_back(FECHA_ADICION(n));
  }
  f.push_back(CIFRA);
  for (int n = 1; n <= kPeriods; ++n)
    for (Field x : {PERIODO_A(n), PERIODO_B(n), MONTO_1(n), MONTO_2(n)}) f.push_back(x);
  return f;
}
}  // namespace cont_cap

inline const Layout ARCHIVO_CONT_CAP{"ARCHIVO-CONT-CAP",
                                     Organization::Indexed,
                                     3080,
                                     {key(cont_cap::CUENTA), key(cont_cap::NIT, kDuplicates)},
                                     cont_cap::fields(),
                                     "\\CONTROL\\KQ-CONTR.DAT",
                                     {cont_cap::RESERVADO_1, cont_cap::RESERVADO_2, cont_cap::RESERVADO_3}};
IPS_REGISTER_LAYOUT(ARCHIVO_CONT_CAP);

}  // namespace ips::rec
