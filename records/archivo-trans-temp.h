// ARCHIVO-TRANS-TEMP: the transaction work file of one RIPS export, in the
// temp folder under operator + "AF" + remittance number + ".TMP"; one
// 484-byte record per invoice of the remittance (and one per private-patient
// account of the voucher pass, under the payer name "PARTICULARES").  The
// transactions step writes the record; the services step rewrites its
// concept table and gross value; the closing step reads it in grouping-key
// order and sets the comparison value.
//
// Dates are day, month, year (DDMMYYYY).  The copayment, discount and
// invoice total are whole units: the transactions step writes them without
// sign; the services step adds signed amounts to the copayment and the
// invoice total, which keep a negative result's sign (a value not below
// zero is stored as plain digits, as the transactions step writes it).
// Each concept carries a quantity (two decimals) and a value, both signed.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace trans_temp {
inline constexpr int kConcepts = 14;
inline constexpr Field FACTURA = text(0, 7, "FACT_TRANS");
inline constexpr Field PLAN = text(7, 30, "PLAN_TRANS");
// The invoice under which this one is reported (its own key when none).
inline constexpr Field AGRUPA = text(37, 7, "AGRUPA_TRANS");
inline constexpr Field FECHA_FACT = unsigned_digits(44, 8, 0, "FECHA_FACT_TRANS");
inline constexpr Field FECHA_INI = unsigned_digits(52, 8, 0, "FECHA_INI_TRANS");
inline constexpr Field FECHA_FIN = unsigned_digits(60, 8, 0, "FECHA_FIN_TRANS");
inline constexpr Field ENTIDAD = text(68, 6, "ENTIDAD_TRANS");
inline constexpr Field NOMBRE_ENT = text(74, 40, "NOMBRE_ENT_TRANS");
inline constexpr Field CONTRATO = text(114, 15, "CONTRATO_TRANS");
inline constexpr Field POLIZA = text(129, 10, "POLIZA_TRANS");
inline constexpr Field COPAGO = minus_signed_digits(139, 12, 0, "COPAGO_TRANS");
inline constexpr Field DESCUENTO = unsigned_digits(151, 12, 0, "DESCUENTO_TRANS");
inline constexpr Field VALOR_FACT = minus_signed_digits(163, 12, 0, "VALOR_FACT_TRANS");
// Service concept k (1 to 14).
constexpr uint32_t concept_at(int k) { return 175 + 20 * static_cast<uint32_t>(k - 1); }
constexpr Field CANT_CONCEPTO(int k) { return signed_digits(concept_at(k), 8, 2, "CANT_CONCEPTO"); }
constexpr Field VLR_CONCEPTO(int k) { return signed_digits(concept_at(k) + 8, 12, 0, "VLR_CONCEPTO"); }
inline constexpr Field CONCEPTOS = text(175, 20 * kConcepts, "CONCEPTOS_TRANS");
// The invoice header's five characters at its municipality code.
inline constexpr Field CIUDAD = text(455, 5, "CIUDAD_TRANS");
inline constexpr Field VALOR_BRUTO = signed_digits(460, 12, 0, "VALOR_BRUTO_TRANS");
inline constexpr Field VALOR_COMPARA = unsigned_digits(472, 12, 0, "VALOR_COMPARA_TRANS");

inline std::vector<Field> fields() {
  std::vector<Field> f{FACTURA,  PLAN,   AGRUPA,    FECHA_FACT, FECHA_INI,  FECHA_FIN, ENTIDAD,
                       NOMBRE_ENT, CONTRATO, POLIZA, COPAGO,    DESCUENTO,  VALOR_FACT};
  for (int k = 1; k <= kConcepts; ++k) {
    f.push_back(CANT_CONCEPTO(k));
    f.push_back(VLR_CONCEPTO(k));
  }
  for (Field x : {CIUDAD, VALOR_BRUTO, VALOR_COMPARA}) f.push_back(x);
  return f;
}
}  // namespace trans_temp

inline const Layout ARCHIVO_TRANS_TEMP{"ARCHIVO-TRANS-TEMP",
                                       Organization::Indexed,
                                       484,
                                       {key(trans_temp::FACTURA), key(trans_temp::AGRUPA, kDuplicates)},
                                       trans_temp::fields(),
                                       "C:\\ZELTRIO\\TEMP\\AAAAAFnnnnnn.TMP",
                                       {trans_temp::CONCEPTOS}};
IPS_REGISTER_LAYOUT(ARCHIVO_TRANS_TEMP);

}  // namespace ips::rec
