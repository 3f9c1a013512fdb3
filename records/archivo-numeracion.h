// ARCHIVO-NUMERACION: the invoice header, the account of one admission,
// attention or private sale that becomes the header of its invoice, one
// 20232-byte record per account keyed by the prefix letter and the six-digit
// account number (two prefixes may share a number).  It carries the payer,
// the patient, the admission and discharge, the codes that decide how the
// account is billed, the editor's audit stamps, the invoiced values of each
// period and the payments.  Nearly every billing, posting, printing and
// report program reads it; the invoice header editor creates, changes and
// deletes it, and other programs change the fields they own.
//
// Each field has the name under which the system answers it (the "_NUM"
// names of the full record).  Digit fields are unsigned zoned digits unless
// signed (the sign in the high half of the last byte); dates are YYYYMMDD,
// times HHMM.  The bytes no field names belong to other programs (filing,
// glosas, electronic invoice, due dates): a modify carries them through.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace numeracion {
// The account key: the prefix letter (the prefix table, ARCHIVO-PREFIJOS,
// lists the valid ones) and the number within the prefix.
inline constexpr Field LLAVE_NUM = text(0, 7, "LLAVE_NUM");
inline constexpr Field PREFIJO = text(0, 1, "PREFIJO_NUM");
inline constexpr Field NUMERO = unsigned_digits(1, 6, 0, "NRO_NUM");
inline constexpr Field ALTERNA_1 = text(7, 9);  // an alternate key no program of the editor reads
inline constexpr Field SUCUR_NUM = text(16, 2, "SUCUR_NUM");
// The tariff agreement (key of ARCHIVO-TARIFAS); private-patient bills "CL".
inline constexpr Field CONVENIO_NUM = text(18, 2, "CONVENIO_NUM");
// "0" active, "1" closed, "2" annulled, "3" blocked.
inline constexpr Field ESTADO_NUM = text(20, 1, "ESTADO_NUM");
// The payer: its third-party code and its name as the header keeps it.
inline constexpr Field NIT_NUM = unsigned_digits(21, 10, 0, "NIT_NUM");
inline constexpr Field DESCRIP_NUM = text(31, 40, "DESCRIP_NUM");
// The patient's name as the header keeps it (first surname 15, second
// surname 15, ten characters of a given name) and the identification; a
// blank or zero identification means the account has no patient record.
inline constexpr Field PACIENTE_NUM = text(71, 40, "PACIENTE_NUM");
inline constexpr Field IDPAC_NUM = text(111, 15, "IDPAC_NUM");
inline constexpr Field HAB_NUM = text(126, 4, "HAB_NUM");
inline constexpr Field CLASIF_NUM = unsigned_digits(130, 1, 0, "CLASIF_NUM");
// Admission and discharge dates (discharge month "00": not discharged) and a
// third date of the account.
inline constexpr Field FECHA_ING = unsigned_digits(131, 8, 0, "FECHA_ING");
inline constexpr Field FECHA_RET = unsigned_digits(139, 8, 0, "FECHA_RET");
inline constexpr Field FECHA_PRE = unsigned_digits(147, 8, 0, "FECHA_PRE");
inline constexpr Field ANO_ING = text(131, 4, "ANOING");
inline constexpr Field MES_ING = text(135, 2, "MESING");
inline constexpr Field DIA_ING = text(137, 2, "DIAING");
inline constexpr Field ANO_RET = text(139, 4, "ANORET");
inline constexpr Field MES_RET = text(143, 2, "MESRET");
inline constexpr Field DIA_RET = text(145, 2, "DIARET");
inline constexpr Field MES_PRE = text(151, 2, "MESPRE");  // "00": the third date not set
// The third date is the filing date of the invoice with its payer: its year
// and day as pieces of their own; the filing period (year of the century and
// month) and a second filing date that replaces the first when it is later.
inline constexpr Field ANO_PRE = text(147, 4, "ANOPRE");
inline constexpr Field DIA_PRE = text(153, 2, "DIAPRE");
inline constexpr Field ANO_PERRAD = unsigned_digits(667, 2, 0, "ANOPERRAD_NUM");
inline constexpr Field MES_PERRAD = unsigned_digits(669, 2, 0, "MESPERRAD_NUM");
inline constexpr Field FECHA_RAD2 = unsigned_digits(975, 8, 0, "FECHARAD2_NUM");
inline constexpr Field ANO_RAD2 = text(975, 4, "ANORAD2");
inline constexpr Field MES_RAD2 = text(979, 2, "MESRAD2");
inline constexpr Field OBSERV_NUM = text(155, 240, "OBSERV_NUM");
// A second note block of three lines of 60, which the electronic invoice
// carries.
inline constexpr Field OBSERV2_NUM = text(395, 180, "OBSERV2_NUM");
// The clinical history number of the stay, as the invoice print screen keeps it.
inline constexpr Field NROHIST_NUM = text(575, 16, "NROHIST_NUM");
// The objection summary the objection state update keeps: the filing number
// of the invoice's objections, the objected, answered and accepted totals in
// whole pesos and the disputed balance (objected less answered), the date of
// the latest objection state, the lifted value and the date of the lifting
// (year of the century, month, day) with the two characters after it, which
// the update clears.
inline constexpr Field RADIC_NUM = unsigned_digits(591, 5, 0, "RADIC_NUM");
inline constexpr Field COSTO_NUM = text(598, 4, "COSTO_NUM");
inline constexpr Field SERVIC_NUM = text(602, 2, "SERVIC_NUM");
// The collection status (key of ARCHIVO-ESTADOS), the three characters of
// the tariff agreement and the one after it, and the nine signed digits at
// 903 as the receivables by customer read them.
inline constexpr Field ESTCOBRO_NUM = unsigned_digits(596, 2, 0, "ESTCOBRO_NUM");
inline constexpr Field TARIFA3_NUM = text(18, 3, "TARIFA3_NUM");
inline constexpr Field VALOR_903 = signed_digits(903, 9, 0, "VALOR_903");
inline constexpr Field DIVISION_NUM = text(604, 2, "DIVISION_NUM");
inline constexpr Field HORAING_NUM = text(606, 4, "HORAING_NUM");
inline constexpr Field DIASEST_NUM = unsigned_digits(610, 3, 0, "DIASEST_NUM");
inline constexpr Field HORARET_NUM = text(661, 4, "HORARET_NUM");
inline constexpr Field CTLNROPACI_NUM = text(665, 1, "CTLNROPACI_NUM");
// The invoice's care level: "*" or blank for any level.
inline constexpr Field NIVELCUPS_NUM = text(666, 1, "NIVELCUPS_NUM");
inline constexpr Field CTAPIC_NUM = unsigned_digits(671, 5, 0, "CTAPIC_NUM");
inline constexpr Field DIVNUM_NUM = text(676, 2, "DIVNUM_NUM");
inline constexpr Field FORMACOPAG_NUM = unsigned_digits(678, 1, 0, "FORMACOPAG_NUM");
inline constexpr Field REDEXTER_NUM = text(679, 1, "REDEXTER_NUM");
inline constexpr Field TIPOEVENT_NUM = unsigned_digits(680, 2, 0, "TIPOEVENT_NUM");
// The discharge pass: its operator, date and time, stamped with the
// account's discharge order (LLAVESALID_NUM).
inline constexpr Field OPER_BOL = text(682, 4, "OPER_BOL");
inline constexpr Field FECHA_BOL = text(686, 8, "FECHA_BOL");
inline constexpr Field HORA_BOL = text(694, 4, "HORA_BOL");
// Sixteen characters of the pharmacy's (the older lookups answer the first eight).
inline constexpr Field FARMA_NUM = text(698, 16, "FARMA_NUM");
inline constexpr Field TIPOPACI_NUM = text(714, 1, "TIPOPACI_NUM");
inline constexpr Field CONTROLCAP_NUM = unsigned_digits(724, 4, 0, "CONTROLCAP_NUM");
// An account key held in the header: the capitation invoice.
inline constexpr Field FACTCAPIT_NUM = text(728, 7, "FACTCAPIT_NUM");
inline constexpr Field FACTCAPIT_NRO = unsigned_digits(729, 6, 0, "FACTCAPIT_NRO");  // its number, without the prefix letter
inline constexpr Field GLOSA_NUM = unsigned_digits(739, 9, 0, "GLOSA_NUM");
inline constexpr Field RESPGLOSA_NUM = unsigned_digits(748, 9, 0, "RESPGLOSA_NUM");
inline constexpr Field GLOSADISC_NUM = signed_digits(757, 9, 0, "GLOSADISC_NUM");
inline constexpr Field TRASLGLOSA_NUM = unsigned_digits(766, 9, 0, "TRASLGLOSA_NUM");
inline constexpr Field ENTRAREMIT_NUM = text(776, 1, "ENTRAREMIT_NUM");
// The referring provider (key of ARCHIVO-COD-IPS).
inline constexpr Field ORIGREMIT_NUM = text(777, 12, "ORIGREMIT_NUM");
inline constexpr Field TIPOFAC_NUM = unsigned_digits(789, 1, 0, "TIPOFAC_NUM");
inline constexpr Field UNSERV = text(792, 2, "UNSERV");
inline constexpr Field PORCRETENC_NUM = unsigned_digits(794, 2, 0, "PORCRETENC_NUM");
inline constexpr Field ENVIO_NUM = unsigned_digits(796, 6, 0, "ENVIO_NUM");
inline constexpr Field SEGRIPS_NUM = text(802, 1, "SEGRIPS_NUM");
// The remittance's side of the header: the remittance date stamped when the
// invoice is attached, the RIPS list mark, and the date and operator of its
// leaving the remittance (read as pieces of their own: a new header leaves
// them as the editor writes it).
inline constexpr Field FECHAENV_NUM = unsigned_digits(1032, 8, 0, "FECHAENV_NUM");
inline constexpr Field LISTARIPS = text(1447, 1, "LISTARIPS");
inline constexpr Field FECHAELIM_RIPS = unsigned_digits(1448, 8, 0, "FECHAELIM_RIPS");
inline constexpr Field OPERELIM_RIPS = text(1456, 4, "OPERELIM_RIPS");
inline constexpr Field TEXTO_853 = text(853, 50);  // a fifty-character text of the editor
inline constexpr Field NUMERO_903 = unsigned_digits(903, 9);  // a nine-digit number the invoice split resets
// The same nine digits read as the signed estimated co-payment (the
// remittances and the RIPS export).
inline constexpr Field COPAGO_NUM = signed_digits(903, 9, 0, "COPAGO_NUM");
// The copayment: its percentage (two decimals) and its whole amount, which
// the account load takes off the invoiced values.
inline constexpr Field PORCENTCOP_NUM = unsigned_digits(912, 4, 2, "PORCENTCOP_NUM");
inline constexpr Field COPAGOS_NUM = signed_digits(916, 9, 0, "COPAGOS_NUM");
// The copayment applied to the invoice, in whole pesos (the copayment of
// 916 is what was charged).
inline constexpr Field COPAGOAPLIC_NUM = signed_digits(1254, 10, 0, "COPAGOAPLIC_NUM");
// The FURIPS remittance that holds the invoice (its number; "000000", or
// blanks in headers written before the stamp existed, when none does): the
// FURIPS remittance editor sets and clears it.
inline constexpr Field ENVIO_FURIPS = unsigned_digits(925, 6, 0, "ENVIO_FURIPS");
inline constexpr Field FECHAGLOSA_NUM = unsigned_digits(931, 8, 0, "FECHAGLOSA_NUM");
inline constexpr Field CONTRATO_NUM = text(939, 20, "CONTRATO_NUM");
inline constexpr Field CIS_NUM = text(959, 1, "CIS_NUM");
inline constexpr Field NROAUTORI_NUM = text(960, 15, "NROAUTORI_NUM");
inline constexpr Field MYT_NUM = text(983, 1, "MYT_NUM");
// The filing number of the payer's own system, read by the dispensed-drug
// report (a stretch of the header no field of its own describes).
inline constexpr Field RADICACION_EXT_NUM = text(997, 15);
inline constexpr Field CIUDAD_NUM = unsigned_digits(984, 5, 0, "CIUDAD_NUM");
// Ten one-character control flags, in this order.
inline constexpr Field CTRLSERV_NUM = text(1012, 1, "CTRLSERV_NUM");
inline constexpr Field CTRLCLO_NUM = text(1013, 1, "CTRLCLO_NUM");
// CTRLCL1_NUM to CTRLCL7_NUM (n = 1 to 7).
constexpr Field CTRLCL_NUM(int n) { return text(1013 + static_cast<uint32_t>(n), 1, "CTRLCL_NUM"); }
inline constexpr Field ARTIVA_NUM = text(1021, 1, "ARTIVA_NUM");
inline constexpr Field LLAVESALID_NUM = text(1022, 10, "LLAVESALID_NUM");
inline constexpr Field CTRLXDIAG_NUM = text(1092, 1, "CTRLXDIAG_NUM");
// The authorized admission and discharge, as the screen posts them.
inline constexpr Field FECHAINGAUT_NUM = text(1093, 8, "FECHAINGAUT_NUM");
inline constexpr Field HORAAINGAUT_NUM = text(1101, 4, "HORAAINGAUT_NUM");
inline constexpr Field FECHARETAUT_NUM = text(1105, 8, "FECHARETAUT_NUM");
inline constexpr Field HORARETAUT_NUM = text(1113, 4, "HORARETAUT_NUM");
// The electronic invoice: its date and its state (0 or blank: not sent, 1:
// prepared).  Not listed among the fields: a new header keeps them blank.
inline constexpr Field FECHAFE_NUM = text(1117, 8, "FECHAFE_NUM");
inline constexpr Field ESTADOFE_NUM = unsigned_digits(1125, 1, 0, "ESTADOFE_NUM");
// The CUFE of the electronic invoice, as the dispatch stored it.
inline constexpr Field CUFE_NUM = text(1127, 127, "CUFE_NUM");
// A third payment amount of the header (whole pesos); not initialised with
// the header.
inline constexpr Field ABONO3_NUM = unsigned_digits(1255, 9, 0, "ABONO3_NUM");
inline constexpr Field VLRLEV_NUM = signed_digits(1274, 14, 2, "VLRLEV_NUM");
inline constexpr Field FECHALEV_NUM = unsigned_digits(1288, 6, 0, "FECHALEV_NUM");
inline constexpr Field FECHALEV_FIN = text(1294, 2, "FECHALEV_FIN");
inline constexpr Field NROPOL_NUM = text(1356, 30, "NROPOL_NUM");
inline constexpr Field CODIGO_1398 = text(1398, 6);
// The electronic-invoice dispatch that holds the invoice (ARCHIVO-ELECENVIOS;
// zero or blank: none), the dispatch's date and the dispatched flag ("S"
// marked by a dispatch, "N" released for some companies).
inline constexpr Field ELENV_NUM = unsigned_digits(1398, 6, 0, "NRO_ELENV_NUM");
inline constexpr Field FECHA_ELENV_NUM = text(1404, 8, "FECHA_ELENV_NUM");
inline constexpr Field SEG_ELENV_NUM = text(1412, 1, "SEG_ELENV_NUM");
inline constexpr Field CONVID19 = text(1413, 1, "CONVID19");
inline constexpr Field NOPBS = text(1414, 1, "NOPBS");
// One-character state of the header: the patient import touches a header
// only while it is blank or "T".
inline constexpr Field MARCA = text(1422, 1, "MARCA_NUM");
// A further date of the account, YYYYMMDD, that the receivables aging of one
// installation counts the age from.  Laid over bytes no field lists.
inline constexpr Field FECHA_1439 = unsigned_digits(1439, 8, 0, "FECHA_1439");
inline constexpr Field OPERMOD_NUM = text(1840, 4, "OPERMOD_NUM");
// The official in charge of the account (a third-party code; zero: none).
inline constexpr Field FUNCAUTO_NUM = unsigned_digits(1844, 10, 0, "FUNCAUTO_NUM");
inline constexpr Field OBSERVCRE_NUM = text(1854, 50, "OBSERVCRE_NUM");

// The invoiced values: twenty entries of the period (year, month) and its
// value, 12 whole digits and 2 decimals.  The first ten are the table
// TABLA_FACT that the billing programs read (kMonths).
inline constexpr int kValueEntries = 20;
inline constexpr int kMonths = 10;
constexpr uint32_t fact_at(int n) { return 1908 + 20 * static_cast<uint32_t>(n - 1); }
constexpr Field ANO_FACT(int n) { return unsigned_digits(fact_at(n), 4, 0, "ANO_FACT"); }
constexpr Field MES_FACT(int n) { return unsigned_digits(fact_at(n) + 4, 2, 0, "MES_FACT"); }
constexpr Field VLR_FACT(int n) { return signed_digits(fact_at(n) + 6, 14, 2, "VLR_FACT"); }
constexpr Field FECHA_FACT(int n) { return unsigned_digits(fact_at(n), 6, 0, "FECHA_FACT"); }
inline constexpr Field TABLA_FACT = text(1908, 200, "TABLA_FACT");

// The payments: fifty entries of the date, the sequence (a kind code, a
// character, four digits, a digit and a three-character code) and the
// amount, 12 whole digits and 2 decimals.
inline constexpr int kPayments = 50;
constexpr uint32_t abon_at(int n) { return 2308 + 33 * static_cast<uint32_t>(n - 1); }
constexpr Field ANO_ABON(int n) { return unsigned_digits(abon_at(n), 4, 0, "ANO_ABON"); }
constexpr Field MES_ABON(int n) { return unsigned_digits(abon_at(n) + 4, 2, 0, "MES_ABON"); }
constexpr Field DIA_ABON(int n) { return unsigned_digits(abon_at(n) + 6, 2, 0, "DIA_ABON"); }
constexpr Field CLASE_ABON(int n) { return text(abon_at(n) + 8, 2, "CLASE_ABON"); }
constexpr Field MARCA_ABON(int n) { return text(abon_at(n) + 10, 1, "MARCA_ABON"); }
constexpr Field NRO_ABON(int n) { return unsigned_digits(abon_at(n) + 11, 4, 0, "NRO_ABON"); }
constexpr Field DIGITO_ABON(int n) { return unsigned_digits(abon_at(n) + 15, 1, 0, "DIGITO_ABON"); }
constexpr Field COD_ABON(int n) { return text(abon_at(n) + 16, 3, "COD_ABON"); }
constexpr Field VLR_ABON(int n) { return signed_digits(abon_at(n) + 19, 14, 2, "VLR_ABON"); }
constexpr Field FECHA_ABON(int n) { return unsigned_digits(abon_at(n), 8, 0, "FECHA_ABON"); }
constexpr Field SECU_ABON(int n) { return text(abon_at(n) + 8, 11, "SECU_ABON"); }
inline constexpr Field TABLA_ABON = text(2308, 50 * 33, "TABLA_ABON");

// The editor's audit stamps.
inline constexpr Field OPER_NUM = text(3958, 4, "OPER_NUM");
inline constexpr Field FECHACRE_NUM = unsigned_digits(3962, 8, 0, "FECHACRE_NUM");
inline constexpr Field FECHAMOD_NUM = unsigned_digits(3970, 8, 0, "FECHAMOD_NUM");
inline constexpr Field OPERBLOQ_NUM = text(3978, 4, "OPERBLOQ_NUM");

// The fields the account detail answers beside those above.
inline constexpr Field ESTCOB_NUM = unsigned_digits(596, 2, 0, "ESTCOB_NUM");
inline constexpr Field DIASING_NUM = text(613, 4, "DIASING_NUM");
inline constexpr Field DIASSAL_NUM = text(617, 4, "DIASSAL_NUM");
inline constexpr Field ESTADSAL_NUM = unsigned_digits(621, 1, 0, "ESTADSAL_NUM");
inline constexpr Field REMITE_NUM = text(622, 30, "REMITE_NUM");
inline constexpr Field CIUREMIT_NUM = unsigned_digits(652, 5, 0, "CIUREMIT_NUM");
inline constexpr Field DIAGMUER_NUM = text(657, 4, "DIAGMUER_NUM");
inline constexpr Field PERCONTRAD_NUM = text(667, 4, "PERCONTRAD_NUM");
inline constexpr Field BOLSAL_NUM = text(682, 16, "BOLSAL_NUM");
inline constexpr Field CONTRATOANT_NUM = text(715, 9, "CONTRATOANT_NUM");
inline constexpr Field CARTAGLO_NUM = text(775, 1, "CARTAGLO_NUM");
inline constexpr Field DETALLE_NUM = text(803, 50, "DETALLE_NUM");
inline constexpr Field FECHARADGLO_NUM = text(989, 8, "FECHARADGLO_NUM");
inline constexpr Field IPSANT_NUM = text(1040, 30, "IPSANT_NUM");
inline constexpr Field VLRIPSANT_NUM = signed_digits(1070, 11, 0, "VLRIPSANT_NUM");
inline constexpr Field VLRCOPIP_NUM = signed_digits(1081, 11, 0, "VLRCOPIP_NUM");
inline constexpr Field APROELEC_NUM = unsigned_digits(1126, 1, 0, "APROELEC_NUM");
inline constexpr Field LEVANTGLOSA_NUM = text(1264, 10, "LEVANTGLOSA_NUM");
inline constexpr Field FECHALEV_TEXTO = text(1288, 8, "FECHALEV_NUM");
inline constexpr Field HORAFACT_NUM = text(1296, 4, "HORAFACT_NUM");
inline constexpr Field DOCUMFACT_NUM = unsigned_digits(1300, 6, 0, "DOCUMFACT_NUM");
inline constexpr Field FECHAFACT_NUM = text(1306, 8, "FECHAFACT_NUM");
inline constexpr Field DOCUMARMAFACT_NUM = unsigned_digits(1314, 6, 0, "DOCUMARMAFACT_NUM");
inline constexpr Field FECHAARMA_NUM = text(1320, 8, "FECHAARMA_NUM");
inline constexpr Field DOCUMARMARAD_NUM = unsigned_digits(1328, 6, 0, "DOCUMARMARAD_NUM");
inline constexpr Field FECHAARMARADI_NUM = text(1334, 8, "FECHAARMARADI_NUM");
inline constexpr Field DOCRADIARMA_NUM = unsigned_digits(1342, 6, 0, "DOCRADIARMA_NUM");
inline constexpr Field FECHARADIARMA_NUM = text(1348, 8, "FECHARADIARMA_NUM");
inline constexpr Field FECHA_RADICO = text(1386, 8, "FECHA_RADICO");
inline constexpr Field OPER_RADICO = text(1394, 4, "OPER_RADICO");
inline constexpr Field NOTACRE = text(1415, 7, "NOTACRE");
inline constexpr Field COPAGOTIPO1_NUM = unsigned_digits(1822, 9, 0, "COPAGOTIPO1_NUM");
inline constexpr Field COPAGOTIPO2_NUM = unsigned_digits(1831, 9, 0, "COPAGOTIPO2_NUM");
inline constexpr Field HORACRE_NUM = text(1904, 4, "HORACRE_NUM");
// The code table: 150 entries of a first code (50) and a second code (45).
inline constexpr int kCodeEntries = 150;
constexpr uint32_t codic_at(int n) { return 3982 + 95 * static_cast<uint32_t>(n - 1); }
constexpr Field CODIC1_NUM(int n) { return text(codic_at(n), 50, "CODIC1_NUM"); }
constexpr Field CODIC2_NUM(int n) { return text(codic_at(n) + 50, 45, "CODIC2_NUM"); }

// The names the patient tools and the voucher entry knew these fields by.
inline constexpr const Field& LLAVE = LLAVE_NUM;
inline constexpr const Field& ALTERNA_2 = SUCUR_NUM;
inline constexpr const Field& TERCERO = NIT_NUM;
inline constexpr const Field& NOMBRE_TERCERO = DESCRIP_NUM;
inline constexpr const Field& NOMBRE_PACIENTE = PACIENTE_NUM;
inline constexpr const Field& ID_PACIENTE = IDPAC_NUM;
inline constexpr const Field& HABITACION = HAB_NUM;
inline constexpr const Field& FECHA_INGRESO = FECHA_ING;
inline constexpr const Field& FECHA_SALIDA = FECHA_RET;

// The elementary fields in record order (INITIALIZE gives blanks, zeros and
// "...@" in the signed ones).
inline std::vector<Field> fields() {
  std::vector<Field> f{PREFIJO,        NUMERO,         ALTERNA_1,     SUCUR_NUM,      CONVENIO_NUM,  ESTADO_NUM,
                       NIT_NUM,        DESCRIP_NUM,    PACIENTE_NUM,  IDPAC_NUM,      HAB_NUM,       CLASIF_NUM,
                       FECHA_ING,      FECHA_RET,      FECHA_PRE,     OBSERV_NUM,     OBSERV2_NUM,   NROHIST_NUM,   RADIC_NUM,
                       COSTO_NUM,
                       SERVIC_NUM,
                       DIVISION_NUM,   HORAING_NUM,    DIASEST_NUM,   HORARET_NUM,    CTLNROPACI_NUM, NIVELCUPS_NUM,
                       CTAPIC_NUM,     DIVNUM_NUM,     FORMACOPAG_NUM, REDEXTER_NUM,  TIPOEVENT_NUM, OPER_BOL, FECHA_BOL, HORA_BOL, FARMA_NUM,     TIPOPACI_NUM,
                       CONTROLCAP_NUM, FACTCAPIT_NUM,  GLOSA_NUM,     RESPGLOSA_NUM,  GLOSADISC_NUM, TRASLGLOSA_NUM,
                       ENTRAREMIT_NUM, ORIGREMIT_NUM, TIPOFAC_NUM,   UNSERV,
                       PORCRETENC_NUM, ENVIO_NUM,      SEGRIPS_NUM,   TEXTO_853,      NUMERO_903,    PORCENTCOP_NUM,
                       COPAGOS_NUM,    FECHAGLOSA_NUM, CONTRATO_NUM,  CIS_NUM,        NROAUTORI_NUM, MYT_NUM,
                       CIUDAD_NUM,     CTRLSERV_NUM,   CTRLCLO_NUM};
  for (int n = 1; n <= 7; ++n) f.push_back(CTRLCL_NUM(n));
  for (Field x : {ARTIVA_NUM, LLAVESALID_NUM, CTRLXDIAG_NUM, FECHAINGAUT_NUM, HORAAINGAUT_NUM, FECHARETAUT_NUM,
                  HORARETAUT_NUM, VLRLEV_NUM, FECHALEV_NUM, FECHALEV_FIN, NROPOL_NUM, CODIGO_1398, FECHA_ELENV_NUM, SEG_ELENV_NUM, CONVID19,
                  NOPBS, MARCA,
                  OPERMOD_NUM, FUNCAUTO_NUM, OBSERVCRE_NUM})
    f.push_back(x);
  for (int n = 1; n <= kValueEntries; ++n)
    for (Field x : {ANO_FACT(n), MES_FACT(n), VLR_FACT(n)}) f.push_back(x);
  for (int n = 1; n <= kPayments; ++n)
    for (Field x : {ANO_ABON(n), MES_ABON(n), DIA_ABON(n), CLASE_ABON(n), MARCA_ABON(n), NRO_ABON(n),
                    DIGITO_ABON(n), COD_ABON(n), VLR_ABON(n)})
      f.push_back(x);
  for (Field x : {OPER_NUM, FECHACRE_NUM, FECHAMOD_NUM, OPERBLOQ_NUM}) f.push_back(x);
  return f;
}

// The fields read as one piece: the key, the date parts, the tables and
// their entries' dates.
inline std::vector<Field> groups() {
  std::vector<Field> g{LLAVE_NUM,    ANO_ING,      MES_ING,   DIA_ING,        ANO_RET,       MES_RET,
                       DIA_RET,      TABLA_FACT,   TABLA_ABON, COPAGO_NUM,    FECHAENV_NUM,  LISTARIPS,
                       FECHAELIM_RIPS, OPERELIM_RIPS, COPAGOAPLIC_NUM, FECHA_1439, FACTCAPIT_NRO,
                       MES_PRE,        ABONO3_NUM,   ANO_PRE,   DIA_PRE,        ANO_PERRAD,    MES_PERRAD,
                       FECHA_RAD2,     ANO_RAD2,     MES_RAD2,  ELENV_NUM,      ENVIO_FURIPS};
  for (int n = 1; n <= kValueEntries; ++n) g.push_back(FECHA_FACT(n));
  for (int n = 1; n <= kPayments; ++n)
    for (Field x : {FECHA_ABON(n), SECU_ABON(n)}) g.push_back(x);
  return g;
}
}  // namespace numeracion

inline const Layout ARCHIVO_NUMERACION{
    "ARCHIVO-NUMERACION", Organization::Indexed, 20232,
    {key(numeracion::LLAVE_NUM), key(numeracion::ALTERNA_1, kDuplicates), key(numeracion::SUCUR_NUM, kDuplicates),
     key(numeracion::NIT_NUM, kDuplicates), key(numeracion::DESCRIP_NUM, kDuplicates),
     key(numeracion::PACIENTE_NUM, kDuplicates), key(numeracion::HAB_NUM, kDuplicates),
     key(numeracion::FECHA_ING, kDuplicates), key(numeracion::FECHA_RET, kDuplicates)},
    numeracion::fields(),
    "\\CONTROL\\KQ-NUMER.DAT",
    numeracion::groups()};
IPS_REGISTER_LAYOUT(ARCHIVO_NUMERACION);

}  // namespace ips::rec
