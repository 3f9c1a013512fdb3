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
//
// PACIENTE-TEMPORAL of a selection (operator + "US" + selection number):
// one 35-byte record per patient of the selection with the age the services
// step computed.  ARCHIVO-HOSPITALIZ of a selection (operator + "AH" +
// selection number): one 121-byte stay per invoice and patient, dates
// YYYYMMDD and times HHMM.  ARCHIVO-PARTICULAR-TEMP ("PA" + selection
// number): one 34-byte record per private-patient invoice, its date DDMMYYYY
// and its amount signed.  ARCHIVO-DROGA-RIPS of a selection (operator +
// "AM" + selection number): one 178-byte record per invoice, patient and
// drug, the drug's lines summed (quantity with two decimals, amount whole,
// both signed).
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

namespace sel_users {
inline constexpr Field ID_PACIENTE = text(0, 15, "ID-PACI-TEMP");
inline constexpr Field UNID_EDAD = text(15, 1, "UNID-EDAD-TEMP");  // "A" years, "M" months, "D" days
inline constexpr Field EDAD = unsigned_digits(16, 3, 0, "EDAD-TEMP");
}  // namespace sel_users

inline const Layout SELECTION_PACIENTE_TEMPORAL{"PACIENTE-TEMPORAL-SELECCION",
                                                Organization::Indexed,
                                                35,
                                                {key(sel_users::ID_PACIENTE)},
                                                {sel_users::ID_PACIENTE, sel_users::UNID_EDAD, sel_users::EDAD},
                                                "C:\\ZELTRIO\\TEMP\\AAAAUSnnnnnn.TMP"};
IPS_REGISTER_LAYOUT(SELECTION_PACIENTE_TEMPORAL);

namespace sel_stays {
inline constexpr Field FACTURA = text(0, 7, "FACT-HOSP");
inline constexpr Field ID_PACIENTE = text(7, 15, "ID-PACI-HOSP");
inline constexpr Field LLAVE = text(0, 22, "LLAVE-HOSP");
// The stay value: the bed days (1 for a stay that is one voucher).
inline constexpr Field ESTANCIA = unsigned_digits(22, 4, 0, "ESTANCIA-HOSP");
inline constexpr Field TIPO_ID = text(26, 2, "TIPO-ID-HOSP");
inline constexpr Field VIA_INGRESO = unsigned_digits(28, 1, 0, "VIA-ING-HOSP");
inline constexpr Field FECHA_INGRESO = unsigned_digits(29, 8, 0, "FECHA-ING-HOSP");
inline constexpr Field HORA_INGRESO = unsigned_digits(37, 4, 0, "HORA-ING-HOSP");
inline constexpr Field AUTORIZACION = text(41, 15, "AUTORIZ-HOSP");
inline constexpr Field CAUSA_EXTERNA = text(56, 2, "CAUSA-EXT-HOSP");
inline constexpr Field DIAG_INGRESO = text(58, 4, "DIAG-ING-HOSP");
inline constexpr Field DIAG_EGRESO = text(62, 4, "DIAG-EGR-HOSP");
constexpr Field DIAG_REL(int n) { return text(66 + 4 * static_cast<uint32_t>(n - 1), 4, "DIAG-REL-HOSP"); }
inline constexpr Field DIAG_COMPLICACION = text(78, 4, "DIAG-COMPL-HOSP");
inline constexpr Field ESTADO_SALIDA = text(82, 1, "ESTADO-SAL-HOSP");
inline constexpr Field DIAG_MUERTE = text(83, 4, "DIAG-MUERTE-HOSP");
inline constexpr Field FECHA_EGRESO = unsigned_digits(87, 8, 0, "FECHA-EGR-HOSP");
inline constexpr Field HORA_EGRESO = unsigned_digits(95, 4, 0, "HORA-EGR-HOSP");
// The second invoice number the stay is reported under (blank: none).
inline constexpr Field FACTURA2 = text(99, 7, "FACT2-HOSP");

inline std::vector<Field> fields() {
  return {FACTURA,      ID_PACIENTE,  ESTANCIA,    TIPO_ID,     VIA_INGRESO,       FECHA_INGRESO,
          HORA_INGRESO, AUTORIZACION, CAUSA_EXTERNA, DIAG_INGRESO, DIAG_EGRESO,     DIAG_REL(1),
          DIAG_REL(2),  DIAG_REL(3),  DIAG_COMPLICACION, ESTADO_SALIDA, DIAG_MUERTE, FECHA_EGRESO,
          HORA_EGRESO,  FACTURA2};
}
}  // namespace sel_stays

inline const Layout SELECTION_HOSPITALIZ{"ARCHIVO-HOSPITALIZ-SELECCION",
                                         Organization::Indexed,
                                         121,
                                         {key(sel_stays::LLAVE)},
                                         sel_stays::fields(),
                                         "C:\\ZELTRIO\\TEMP\\AAAAAHnnnnnn.TMP",
                                         {sel_stays::LLAVE}};
IPS_REGISTER_LAYOUT(SELECTION_HOSPITALIZ);

namespace sel_private {
inline constexpr Field LLAVE = text(0, 7, "LLAVE-PART");
inline constexpr Field FECHA = unsigned_digits(7, 8, 0, "FECHA-PART");  // DDMMYYYY
inline constexpr Field FACTURA = text(15, 7, "FACT-PART");
inline constexpr Field VALOR = signed_digits(22, 12, 0, "VALOR-PART");
// The amount's ten low digits, as the control step reads them.
inline constexpr Field VALOR_10 = unsigned_digits(24, 10, 0, "VALOR10-PART");
}  // namespace sel_private

inline const Layout ARCHIVO_PARTICULAR_TEMP{"ARCHIVO-PARTICULAR-TEMP",
                                            Organization::Indexed,
                                            34,
                                            {key(sel_private::LLAVE), key(sel_private::FACTURA, kDuplicates)},
                                            {sel_private::LLAVE, sel_private::FECHA, sel_private::FACTURA,
                                             sel_private::VALOR},
                                            "C:\\ZELTRIO\\TEMP\\PAnnnnnn.TMP"};
IPS_REGISTER_LAYOUT(ARCHIVO_PARTICULAR_TEMP);

namespace sel_drugs {
inline constexpr Field FACTURA = text(0, 7, "FACT-DROGA");
inline constexpr Field ID_PACIENTE = text(7, 15, "ID-PACI-DROGA");
inline constexpr Field CODIGO = text(22, 12, "COD-DROGA");
inline constexpr Field LLAVE = text(0, 39, "LLAVE-DROGA");
inline constexpr Field TIPO_ID = text(39, 2, "TIPO-ID-DROGA");
inline constexpr Field NOMBRE = text(41, 30, "NOMBRE-DROGA");
// "1" a drug of the benefit plan, "2" one outside it, "3" a supply.
inline constexpr Field TIPO = text(71, 1, "TIPO-DROGA");
inline constexpr Field UNIDAD = text(72, 5, "UNIDAD-DROGA");
inline constexpr Field FORMA = text(77, 15, "FORMA-DROGA");
inline constexpr Field CONCENTRACION = text(92, 15, "CONCENT-DROGA");
inline constexpr Field AUTORIZACION = text(107, 15, "AUTORIZ-DROGA");
inline constexpr Field CANTIDAD = signed_digits(122, 14, 2, "CANT-DROGA");
inline constexpr Field VALOR = signed_digits(136, 12, 0, "VALOR-DROGA");
inline constexpr Field ATC = text(148, 11, "ATC-DROGA");
// The voucher of the negative line added last (blank: none).
inline constexpr Field COMPROB_DEVOL = text(159, 9, "COMPROB-DEVOL-DROGA");
}  // namespace sel_drugs

inline const Layout SELECTION_DROGA_RIPS{"ARCHIVO-DROGA-RIPS-SELECCION",
                                         Organization::Indexed,
                                         178,
                                         {key(sel_drugs::LLAVE)},
                                         {sel_drugs::FACTURA, sel_drugs::ID_PACIENTE, sel_drugs::CODIGO,
                                          sel_drugs::TIPO_ID, sel_drugs::NOMBRE, sel_drugs::TIPO, sel_drugs::UNIDAD,
                                          sel_drugs::FORMA, sel_drugs::CONCENTRACION, sel_drugs::AUTORIZACION,
                                          sel_drugs::CANTIDAD, sel_drugs::VALOR, sel_drugs::ATC,
                                          sel_drugs::COMPROB_DEVOL},
                                         "C:\\ZELTRIO\\TEMP\\AAAAAMnnnnnn.TMP",
                                         {sel_drugs::LLAVE}};
IPS_REGISTER_LAYOUT(SELECTION_DROGA_RIPS);

// ARCHIVO-PLANO-RIP-EXTRA: the foreign patients of a selection, one
// 500-character line per voucher ("RIP,IPS,RIPS," and the voucher's dates,
// the payer and the patient), temp folder + "RIP165RIPS" + selection number
// + "NI" + provider code + ".DAT".
inline const Layout ARCHIVO_PLANO_RIP_EXTRA{"ARCHIVO-PLANO-RIP-EXTRA", Organization::LineSequential, 500, {}, {}, ""};
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO_RIP_EXTRA);

}  // namespace ips::rec
