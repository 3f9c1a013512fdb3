// ARCHIVO-TARIFAS: the company's tariff agreements, one 2429-byte record per
// tariff code: the agreement's description, six tariffs of the tariff-name
// catalogue with a percentage each, thirty rows of surgery fees, the minimum
// wage, the drug-price base code, four percentages of drug and material
// classes and the agreement code.  Numbers are unsigned zoned digits.  Rows
// and entries have no number of their own: their place is their identity.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace tarifas {
inline constexpr Field COD = text(0, 2, "COD");
inline constexpr Field DESCRIP = text(2, 25, "DESCRIP");
inline constexpr Field SAL_MIN = unsigned_digits(2379, 8, 2, "SAL_MIN");
inline constexpr Field BASE_MED = unsigned_digits(2387, 1, 0, "BASE_MED");
inline constexpr Field PORC_PO = unsigned_digits(2388, 5, 2, "PORC_PO");
inline constexpr Field PORC_NP = unsigned_digits(2393, 5, 2, "PORC_NP");
inline constexpr Field PORC_MO = unsigned_digits(2398, 5, 2, "PORC_MO");
inline constexpr Field PORC_MQ = unsigned_digits(2403, 5, 2, "PORC_MQ");
inline constexpr Field ACUERDO = text(2408, 1, "ACUERDO");
inline constexpr Field RESERVADO = text(2409, 20);

// The tariff entries, 1 to 6: a tariff code of the tariff-name catalogue and
// its percentage (3 whole digits, 2 decimals).
inline constexpr int kEntries = 6;
constexpr Field CODTABTAR(int n) { return text(27 + 7 * (n - 1), 2, "CODTABTAR"); }
constexpr Field PORCTABTAR(int n) { return unsigned_digits(29 + 7 * (n - 1), 5, 2, "PORCTABTAR"); }

// The entries by voucher class digit or tariff kind, 0 to 9: the entry for
// n at 20 + 7 x n (a tariff-table code and its percentage); entries 1 to 6
// are the tariff entries above, the others lie over the description and the
// first fee row.
constexpr Field CLASS_CODE(int n) { return text(20 + 7 * n, 2, "CODTAB-CLASE"); }
constexpr Field CLASS_PERCENT(int n) { return unsigned_digits(22 + 7 * n, 5, 2, "PORC-CLASE"); }

// The surgery fee rows, 1 to 30, of seven amounts each (9 whole digits, 2
// decimals), in this order.
inline constexpr int kRows = 30;
inline constexpr int kFees = 7;
inline constexpr const char* kFeeNames[kFees] = {"HNQUIRTAR", "HNAYUDTAR", "HNANESTAR", "MATQUITAR",
                                                 "DRSALATAR", "HNOTR1TAR", "HNOTR2TAR"};
constexpr Field FEE(int row, int k) { return unsigned_digits(69 + 77 * (row - 1) + 11 * k, 11, 2, kFeeNames[k]); }
// The first three amounts of row 30 are the values of one fee unit of the
// surgeon, the assistant and the anaesthetist (the settlement by units).
inline constexpr Field VLR_UNIDAD_CIRUJANO = FEE(kRows, 0);
inline constexpr Field VLR_UNIDAD_AYUDANTE = FEE(kRows, 1);
inline constexpr Field VLR_UNIDAD_ANESTESIOLOGO = FEE(kRows, 2);

// Every field in record order (what INITIALIZE sets blank or zero).
inline std::vector<Field> fields() {
  std::vector<Field> f{COD, DESCRIP};
  for (int n = 1; n <= kEntries; ++n) {
    f.push_back(CODTABTAR(n));
    f.push_back(PORCTABTAR(n));
  }
  for (int row = 1; row <= kRows; ++row)
    for (int k = 0; k < kFees; ++k) f.push_back(FEE(row, k));
  for (Field x : {SAL_MIN, BASE_MED, PORC_PO, PORC_NP, PORC_MO, PORC_MQ, ACUERDO}) f.push_back(x);
  return f;
}
}  // namespace tarifas

inline const Layout ARCHIVO_TARIFAS{
    "ARCHIVO-TARIFAS", Organization::Indexed, 2429, {key(tarifas::COD)}, tarifas::fields(), "\\CONTROL\\KQ-ARCHTAR.DAT",
    {tarifas::RESERVADO}};
IPS_REGISTER_LAYOUT(ARCHIVO_TARIFAS);

}  // namespace ips::rec
