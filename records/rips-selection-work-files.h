// The work files of the RIPS export by invoice selection, the four steps'
// hand-over in the temp folder (their names: the selection chain's name
// builder).  They share names with the remittance export's work files but
// not their records: these stand apart from records/archivo-trans-temp.h and
// records/archivo-incons.h.
//
// ARCHIVO-TRANS-TEMP of a selection ("AF" + selection number + ".TMP"): one
// 777-byte record per chosen invoice.  The transactions step writes it with
// the header's descriptive fields and its three values in whole units,
// unsigned; the services step sets the two marks and adds its lines to the
// concept table (quantity with two decimals and value, both signed); the
// control step reads it in grouping-key order.  Dates are DDMMYYYY.
//
// ARCHIVO-INCONS of a selection (operator + "IN" + selection number +
// ".TMP"): one 90-byte finding per voucher and invoice, the first kept.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace sel_trans {
inline constexpr int kConcepts = 30;
inline constexpr Field FACTURA = text(0, 7, "FACT-TRANS");
inline constexpr Field PLAN = text(7, 30, "PLAN-TRANS");
// The invoice under which this one is reported (its own key when none).
inline constexpr Field AGRUPA = text(37, 7, "AGRUPA-TRANS");
inline constexpr Field FECHA_FACT = unsigned_digits(44, 8, 0, "FECHA-FACT-TRANS");
inline constexpr Field FECHA_INI = unsigned_digits(52, 8, 0, "FECHA-INI-TRANS");
inline constexpr Field FECHA_FIN = unsigned_digits(60, 8, 0, "FECHA-FIN-TRANS");
inline constexpr Field ENTIDAD = text(68, 6, "ENTIDAD-TRANS");
inline constexpr Field NOMBRE_ENT = text(74, 40, "NOMBRE-ENT-TRANS");
inline constexpr Field CONTRATO = text(114, 15, "CONTRATO-TRANS");
inline constexpr Field POLIZA = text(129, 10, "POLIZA-TRANS");
// The copayment (base amount and receipts), the discounts ("8G" entries)
// and the gross value.
inline constexpr Field COPAGO = unsigned_digits(139, 12, 0, "COPAGO-TRANS");
inline constexpr Field DESCUENTO = unsigned_digits(151, 12, 0, "DESCUENTO-TRANS");
inline constexpr Field VALOR_FACT = unsigned_digits(163, 12, 0, "VALOR-FACT-TRANS");
// Service concept k (1 to 30).
constexpr uint32_t concept_at(int k) { return 175 + 20 * static_cast<uint32_t>(k - 1); }
constexpr Field CANT_CONCEPTO(int k) { return signed_digits(concept_at(k), 8, 2, "CANT-CONCEPTO"); }
constexpr Field VLR_CONCEPTO(int k) { return signed_digits(concept_at(k) + 8, 12, 0, "VLR-CONCEPTO"); }
inline constexpr Field CONCEPTOS = text(175, 20 * kConcepts, "CONCEPTOS-TRANS");
// The services step's marks: the first under its own rule, the second for
// every invoice whose record it found.
inline constexpr Field MARCA1 = text(775, 1, "MARCA1-TRANS");
inline constexpr Field MARCA2 = text(776, 1, "MARCA2-TRANS");

inline std::vector<Field> fields() {
  std::vector<Field> f{FACTURA,  PLAN,   AGRUPA, FECHA_FACT, FECHA_INI, FECHA_FIN, ENTIDAD,
                       NOMBRE_ENT, CONTRATO, POLIZA, COPAGO,   DESCUENTO, VALOR_FACT};
  for (int k = 1; k <= kConcepts; ++k) {
    f.push_back(CANT_CONCEPTO(k));
    f.push_back(VLR_CONCEPTO(k));
  }
  f.push_back(MARCA1);
  f.push_back(MARCA2);
  return f;
}
}  // namespace sel_trans

inline const Layout SELECTION_TRANS_TEMP{"ARCHIVO-TRANS-TEMP-SELECCION",
                                         Organization::Indexed,
                                         777,
                                         {key(sel_trans::FACTURA), key(sel_trans::AGRUPA, kDuplicates)},
                                         sel_trans::fields(),
                                         "C:\\ZELTRIO\\TEMP\\AFnnnnnn.TMP",
                                         {sel_trans::CONCEPTOS}};
IPS_REGISTER_LAYOUT(SELECTION_TRANS_TEMP);

namespace sel_incons {
inline constexpr Field COMPROBANTE = text(0, 9, "COMPROB-INC");
inline constexpr Field FACTURA = text(9, 7, "FACT-INC");
inline constexpr Field LLAVE = text(0, 16, "LLAVE-INC");
inline constexpr Field MENSAJE = text(18, 58, "MENSAJE-INC");
inline constexpr Field CODIGO = text(78, 12, "CODIGO-INC");
}  // namespace sel_incons

inline const Layout SELECTION_INCONS{"ARCHIVO-INCONS-SELECCION",
                                     Organization::Indexed,
                                     90,
                                     {key(sel_incons::LLAVE), key(sel_incons::FACTURA, kDuplicates)},
                                     {sel_incons::COMPROBANTE, sel_incons::FACTURA, sel_incons::MENSAJE,
                                      sel_incons::CODIGO},
                                     "C:\\ZELTRIO\\TEMP\\AAAAINnnnnnn.TMP",
                                     {sel_incons::LLAVE}};
IPS_REGISTER_LAYOUT(SELECTION_INCONS);

}  // namespace ips::rec
