// ARCHIVO-NACIMIENTOS: the births of the company, one 2734-byte record per
// delivery under the key of the service voucher that billed it (branch,
// class, number), with the birth date, the account, the mother, the
// gestational age and prenatal care, and five newborn entries of 133
// characters at the record's end (an entry whose sex is blank is empty).
// This is the part of the record the RIPS export reads.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace nacimientos {
inline constexpr Field LLAVE = text(0, 9, "LLAVE-NACI");
inline constexpr Field FECHA = unsigned_digits(9, 8, 0, "FECHA-NACI");
inline constexpr Field CUENTA = text(17, 7, "CUENTA-NACI");
inline constexpr Field ID_MADRE = text(24, 15, "ID-MADRE-NACI");
inline constexpr Field LLAVE_3 = text(39, 15, "LLAVE3-NACI");
inline constexpr Field EDAD_GEST = unsigned_digits(54, 2, 0, "EDAD-GEST-NACI");
inline constexpr Field CONTROL_PRENAT = unsigned_digits(56, 1, 0, "CONTROL-PRENAT-NACI");
inline constexpr int kNewborns = 5;
inline constexpr uint32_t kNewbornSize = 133;
constexpr uint32_t newborn_at(int n) { return 2069 + kNewbornSize * static_cast<uint32_t>(n - 1); }
constexpr Field RN_SEXO(int n) { return text(newborn_at(n), 1, "RN-SEXO"); }
constexpr Field RN_PESO(int n) { return unsigned_digits(newborn_at(n) + 1, 4, 0, "RN-PESO"); }
constexpr Field RN_DIAG(int n) { return text(newborn_at(n) + 7, 4, "RN-DIAG"); }
constexpr Field RN_DIAG_MUERTE(int n) { return text(newborn_at(n) + 13, 4, "RN-DIAG-MUERTE"); }
constexpr Field RN_FECHA_MUERTE(int n) { return unsigned_digits(newborn_at(n) + 17, 8, 0, "RN-FECHA-MUERTE"); }
constexpr Field RN_HORA_MUERTE(int n) { return unsigned_digits(newborn_at(n) + 25, 4, 0, "RN-HORA-MUERTE"); }
constexpr Field RN_HORA(int n) { return unsigned_digits(newborn_at(n) + 29, 4, 0, "RN-HORA"); }
inline std::vector<Field> fields() {
  std::vector<Field> f{LLAVE, FECHA, CUENTA, ID_MADRE, LLAVE_3, EDAD_GEST, CONTROL_PRENAT};
  for (int n = 1; n <= kNewborns; ++n)
    for (Field x : {RN_SEXO(n), RN_PESO(n), RN_DIAG(n), RN_DIAG_MUERTE(n), RN_FECHA_MUERTE(n), RN_HORA_MUERTE(n),
                    RN_HORA(n)})
      f.push_back(x);
  return f;
}
}  // namespace nacimientos

inline const Layout ARCHIVO_NACIMIENTOS{"ARCHIVO-NACIMIENTOS",
                                        Organization::Indexed,
                                        2734,
                                        {key(nacimientos::LLAVE), key(nacimientos::FECHA, kDuplicates),
                                         key(nacimientos::ID_MADRE, kDuplicates),
                                         key(nacimientos::LLAVE_3, kDuplicates)},
                                        nacimientos::fields(),
                                        "\\CONTROL\\KQ-NACIM.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_NACIMIENTOS);

}  // namespace ips::rec
