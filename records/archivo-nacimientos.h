// ARCHIVO-NACIMIENTOS: the births of the company, one 2734-byte record per
// delivery under the key of the service voucher that billed it (branch,
// class, number): the birth date, the account and the mother copied from the
// voucher when the record is made, the birth as a whole (gestational age,
// prenatal control, a death date and cause, creation and modification
// stamps) and five newborn entries of 133 characters at the record's end.
// The newborn record editor makes the record on the voucher's first list and
// rewrites it on each save; it lists the entries whose weight is above zero.
// The RIPS export takes an entry whose sex is blank for an empty one.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace nacimientos {
inline constexpr Field LLAVE = text(0, 9, "LLAVE-NACI");
inline constexpr Field FECHA = unsigned_digits(9, 8, 0, "FECHA-NACI");
inline constexpr Field CUENTA = text(17, 7, "CUENTA-NACI");
// The six digits of the account after its prefix letter.
inline constexpr Field NRO_FACT = unsigned_digits(18, 6, 0, "NRO-FACT-NACI");
inline constexpr Field ID_MADRE = text(24, 15, "ID-MADRE-NACI");
inline constexpr Field LLAVE_3 = text(39, 15, "LLAVE3-NACI");  // a second identification, left blank
inline constexpr Field GESTAC = unsigned_digits(54, 2, 0, "GESTAC");
inline constexpr Field CONTROL = unsigned_digits(56, 1, 0, "CONTROL");
inline constexpr Field CAUSAMUERTE = text(57, 4, "CAUSAMUERTE");
inline constexpr Field FECHAMUERTE = unsigned_digits(61, 8, 0, "FECHAMUERTE");  // stored as sent
inline constexpr Field FECHACRE = unsigned_digits(69, 8, 0, "FECHACRE");
inline constexpr Field OPERCRE = text(77, 4, "OPERCRE");
inline constexpr Field FECHAMOD = unsigned_digits(81, 8, 0, "FECHAMOD");
inline constexpr Field OPERMOD = text(89, 4, "OPERMOD");
inline constexpr Field RESERVADO = text(93, 1976, "reserved");

// The newborns (n = 1..5), each at 2069 + 133 x (n - 1).
inline constexpr int kNewborns = 5;
inline constexpr uint32_t kNewbornSize = 133;
constexpr uint32_t newborn_at(int n) { return 2069 + kNewbornSize * static_cast<uint32_t>(n - 1); }
constexpr Field SEXO_NAC(int n) { return text(newborn_at(n), 1, "SEXO_NAC"); }
constexpr Field PESO_NAC(int n) { return unsigned_digits(newborn_at(n) + 1, 4, 0, "PESO_NAC"); }
constexpr Field TALLA_NAC(int n) { return unsigned_digits(newborn_at(n) + 5, 2, 0, "TALLA_NAC"); }
constexpr Field DIAG_NAC(int n) { return text(newborn_at(n) + 7, 4, "DIAG_NAC"); }
constexpr Field APGAR_NAC(int n) { return unsigned_digits(newborn_at(n) + 11, 2, 0, "APGAR_NAC"); }
constexpr Field CAUSAM_NAC(int n) { return text(newborn_at(n) + 13, 4, "CAUSAM_NAC"); }
constexpr Field FECHAM_NAC(int n) { return unsigned_digits(newborn_at(n) + 17, 8, 0, "FECHAM_NAC"); }  // as sent
constexpr Field HORAM_NAC(int n) { return unsigned_digits(newborn_at(n) + 25, 4, 0, "HORAM_NAC"); }
constexpr Field HORA_NAC(int n) { return unsigned_digits(newborn_at(n) + 29, 4, 0, "HORA_NAC"); }
constexpr Field RESERVADO_NAC(int n) { return text(newborn_at(n) + 33, 100, "reserved"); }
// The whole entry, and the whole table.
constexpr Field NEWBORN(int n) { return text(newborn_at(n), kNewbornSize, "newborn"); }
inline constexpr Field TABLA_NACI = text(2069, kNewbornSize * kNewborns, "TABLA_NACI");

// The names the RIPS export reads the same fields by.
inline constexpr const Field& EDAD_GEST = GESTAC;
inline constexpr const Field& CONTROL_PRENAT = CONTROL;
constexpr Field RN_SEXO(int n) { return SEXO_NAC(n); }
constexpr Field RN_PESO(int n) { return PESO_NAC(n); }
constexpr Field RN_DIAG(int n) { return DIAG_NAC(n); }
constexpr Field RN_DIAG_MUERTE(int n) { return CAUSAM_NAC(n); }
constexpr Field RN_FECHA_MUERTE(int n) { return FECHAM_NAC(n); }
constexpr Field RN_HORA_MUERTE(int n) { return HORAM_NAC(n); }
constexpr Field RN_HORA(int n) { return HORA_NAC(n); }

inline std::vector<Field> fields() {
  std::vector<Field> f{LLAVE,       FECHA,    CUENTA,  ID_MADRE, LLAVE_3, GESTAC,  CONTROL,
                       CAUSAMUERTE, FECHAMUERTE, FECHACRE, OPERCRE, FECHAMOD, OPERMOD, RESERVADO};
  for (int n = 1; n <= kNewborns; ++n)
    for (Field x : {SEXO_NAC(n), PESO_NAC(n), TALLA_NAC(n), DIAG_NAC(n), APGAR_NAC(n), CAUSAM_NAC(n),
                    FECHAM_NAC(n), HORAM_NAC(n), HORA_NAC(n), RESERVADO_NAC(n)})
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
                                        "\\CONTROL\\KQ-NACIM.DAT",
                                        {nacimientos::TABLA_NACI}};
IPS_REGISTER_LAYOUT(ARCHIVO_NACIMIENTOS);

}  // namespace ips::rec
