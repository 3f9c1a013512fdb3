// FACTURA-SERVICIOS: the service voucher (comprobante), one 32760-byte record
// per set of services, procedures, drugs and supplies given to a patient and
// billed together: its key and date, its invoice, payer and patient, up to
// 140 service lines, its money figures, the professionals and surgery data,
// the statistics of the national service reports and of the prevention
// report, imaging and pending deliveries, capitation data and ten payments.
// It is the shared format of the whole billing system.
//
// Every field has the name the whole system knows it by (the key of the
// voucher's JSON form): the constant is the name upper-cased.  Digit fields
// are unsigned zoned digits (dates YYYYMMDD, times HHMM, year and month
// YYYYMM); amounts are signed, 12 whole digits and 2 decimals, the sign in
// the high half of the last byte.  The layout lists every field in record
// order, so INITIALIZE gives blank text, zero digits and positive zero
// amounts; the reserved stretches (the last 20 bytes of each line, 13034,
// 13453, 14797, 14926 and 17635 to the end) are no fields: a save writes
// them blank and a rewrite of a record read carries them along.
//
// The vouchers of a company live in one file per voucher class (the key's
// third character): vouchers/voucher_file.h names it.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace factura_servicios {
// These nine constants tile bytes 0 to 56 with no gap, and the service lines start right after
// them at 57. A field's place is given by its own literal offset and not derived from its
// neighbour, so widening one means moving each later offset, the keys in the layout and the groups
// laid over the same bytes.
inline constexpr Field SUC = text(0, 2, "suc");
inline constexpr Field CL = unsigned_digits(2, 1, 0, "cl");
inline constexpr Field NRO = unsigned_digits(3, 6, 0, "nro");
inline constexpr Field FECHA = unsigned_digits(9, 8, 0, "fecha");
inline constexpr Field PREFIJO = text(17, 1, "prefijo");
inline constexpr Field NRO_CTA = unsigned_digits(18, 6, 0, "nro_cta");
inline constexpr Field NIT = unsigned_digits(24, 10, 0, "nit");
inline constexpr Field ID_HISTORIA = text(34, 15, "id_historia");
inline constexpr Field FECHA_ING_ESTAD = unsigned_digits(49, 8, 0, "fecha_ing_estad");
// The table of service lines ends here: 57 + 140 * 92 = 12937. The third argument is the count of
// decimals within the 14 digits, so the stored digits 00000000123450 stand for 1234.50. This
// description is unsigned; VALOR_DES_CON_SIGNO below covers the same bytes for code that needs the
// sign.
inline constexpr Field VALOR_DES = unsigned_digits(12937, 14, 2, "valor_des");
inline constexpr Field TIPO_COPAGO = text(12951, 1, "tipo_copago");
// Unlike the 14-digit amounts around it, this one has nine digits and no decimals, so it counts
// whole units. Adding it to VALOR_DES or VLR_IVA needs the scales brought together first.
inline constexpr Field COPAGO_ESTIM = unsigned_digits(12952, 9, 0, "copago_estim");
inline constexpr Field VLR_IVA = signed_digits(12961, 14, 2, "vlr_iva");
inline constexpr Field MED_CIR = unsigned_digits(12975, 10, 0, "med_cir");
inline constexpr Field MED_AYU = unsigned_digits(12985, 10, 0, "med_ayu");
inline constexpr Field MED_ANE = unsigned_digits(12995, 10, 0, "med_ane");
inline constexpr Field MED_INS = unsigned_digits(13005, 10, 0, "med_ins");
inline constexpr Field MED_OTR = unsigned_digits(13015, 10, 0, "med_otr");
inline constexpr Field VIA = unsigned_digits(13025, 2, 0, "via");
inline constexpr Field MULT = unsigned_digits(13027, 2, 0, "mult");
inline constexpr Field NRO_CIR = unsigned_digits(13029, 2, 0, "nro_cir");
inline constexpr Field CRUENTA = text(13031, 1, "cruenta");
inline constexpr Field GRUPO_CIR = unsigned_digits(13032, 2, 0, "grupo_cir");
// The offset jumps from 13034 to 13054 because RESERVADO_CIR holds the 20 bytes between.
inline constexpr Field PUERTA_ESTAD = unsigned_digits(13054, 1, 0, "puerta_estad");
inline constexpr Field TARIF = text(13055, 2, "tarif");
inline constexpr Field COSTO = text(13057, 4, "costo");
inline constexpr Field ESPEC_ELAB = text(13061, 3, "espec_elab");
inline constexpr Field DETALLE = text(13064, 300, "detalle");
inline constexpr Field CONTROL_CAP_ESTAD = text(13364, 2, "control_cap_estad");
inline constexpr Field PREF_AUTOR_ELAB = text(13366, 1, "pref_autor_elab");
inline constexpr Field COMP_AUTOR_ELAB = text(13367, 6, "comp_autor_elab");
inline constexpr Field RESTO_AUTOR = text(13373, 20, "resto_autor");
inline constexpr Field CONTROL_MES = unsigned_digits(13393, 1, 0, "control_mes");
inline constexpr Field F_PAGO = unsigned_digits(13394, 2, 0, "f_pago");
inline constexpr Field BLOQUEO_IMP = unsigned_digits(13396, 1, 0, "bloqueo_imp");
inline constexpr Field IND_FORM = unsigned_digits(13397, 9, 0, "ind_form");
inline constexpr Field NRO_PED = unsigned_digits(13406, 7, 0, "nro_ped");
inline constexpr Field CAMA_RX = text(13413, 4, "cama_rx");
inline constexpr Field OPER_ELAB = text(13417, 4, "oper_elab");
inline constexpr Field FECHA_ELAB = unsigned_digits(13421, 8, 0, "fecha_elab");
inline constexpr Field HORA_ELAB = unsigned_digits(13429, 4, 0, "hora_elab");
inline constexpr Field HORA_ATEN_ESTAD = unsigned_digits(13433, 4, 0, "hora_aten_estad");
inline constexpr Field OPER_CORREC = text(13437, 4, "oper_correc");
inline constexpr Field FECHA_CORREC = unsigned_digits(13441, 8, 0, "fecha_correc");
inline constexpr Field HORA_CORREC = unsigned_digits(13449, 4, 0, "hora_correc");
// The preceding field ends at 13453, and the 1000 bytes up to here are RESERVADO_1.
inline constexpr Field UNID_EDAD_ELAB = text(14453, 1, "unid_edad_elab");
inline constexpr Field VLR_EDAD_ELAB = unsigned_digits(14454, 3, 0, "vlr_edad_elab");
inline constexpr Field CAUSA_ESTAD = unsigned_digits(14457, 2, 0, "causa_estad");
inline constexpr Field EMBAR_ESTAD = text(14459, 1, "embar_estad");
inline constexpr Field PERSONAL_ELAB = text(14460, 1, "personal_elab");
inline constexpr Field CLASE_PROC_ESTAD = unsigned_digits(14461, 1, 0, "clase_proc_estad");
inline constexpr Field TIPO_PROC_ESTAD = unsigned_digits(14462, 1, 0, "tipo_proc_estad");
inline constexpr Field COD_SERV_ESTAD = unsigned_digits(14463, 6, 0, "cod_serv_estad");
inline constexpr Field FINALID_ESTAD = unsigned_digits(14469, 2, 0, "finalid_estad");
inline constexpr Field TRIAGE_ESTAD = unsigned_digits(14471, 1, 0, "triage_estad");
inline constexpr Field TIP_DIAG_ESTAD = text(14472, 1, "tip_diag_estad");
inline constexpr Field REPETID_ESTAD = text(14473, 1, "repetid_estad");
inline constexpr Field HOR_OBSER_ESTAD = unsigned_digits(14514, 3, 0, "hor_obser_estad");
inline constexpr Field DIAS_INC_ESTAD = unsigned_digits(14517, 3, 0, "dias_inc_estad");
inline constexpr Field TIPO_DISCAP_ELAB = unsigned_digits(14520, 1, 0, "tipo_discap_elab");
inline constexpr Field GRADO_DISCAP_ELAB = unsigned_digits(14521, 1, 0, "grado_discap_elab");
inline constexpr Field ESTAD_SAL_ESTAD = text(14522, 1, "estad_sal_estad");
inline constexpr Field FECHA_SAL_ESTAD = unsigned_digits(14523, 8, 0, "fecha_sal_estad");
inline constexpr Field HORA_SALID_ESTAD = unsigned_digits(14531, 4, 0, "hora_salid_estad");
inline constexpr Field DIAG_MUER_ESTAD = text(14535, 4, "diag_muer_estad");
inline constexpr Field REMITE = unsigned_digits(14539, 10, 0, "remite");
inline constexpr Field ESPEC_REMI = text(14549, 3, "espec_remi");
inline constexpr Field UNSERV = unsigned_digits(14552, 2, 0, "unserv");
inline constexpr Field TIPO_DR = text(14554, 1, "tipo_dr");
inline constexpr Field BIRADS = text(14555, 1, "birads");
inline constexpr Field MACRO = unsigned_digits(14556, 1, 0, "macro");
inline constexpr Field ULT_EXAMEN_ESTAD = unsigned_digits(14557, 8, 0, "ult_examen_estad");
inline constexpr Field COMPLEJIDAD = unsigned_digits(14565, 1, 0, "complejidad");
inline constexpr Field CUP_PAQ_INT = text(14566, 8, "cup_paq_int");
inline constexpr Field PREF_ORDSERV = text(14574, 2, "pref_ordserv");
inline constexpr Field CL_ORDSERV = text(14576, 1, "cl_ordserv");
inline constexpr Field NRO_ORDSERV = unsigned_digits(14577, 6, 0, "nro_ordserv");
inline constexpr Field FECHA_ENTR_RX = unsigned_digits(14583, 8, 0, "fecha_entr_rx");
inline constexpr Field HORA_ENTR_RX = unsigned_digits(14591, 4, 0, "hora_entr_rx");
inline constexpr Field RECIBIDO_RX = text(14595, 50, "recibido_rx");
inline constexpr Field OPER_ENTR_RX = text(14645, 4, "oper_entr_rx");
inline constexpr Field CRONICO = text(14649, 3, "cronico");
inline constexpr Field DESTINO_REFACT = unsigned_digits(14652, 6, 0, "destino_refact");
inline constexpr Field REFACTURA = unsigned_digits(14658, 6, 0, "refactura");
inline constexpr Field OPER_CORR_RIPS = text(14664, 4, "oper_corr_rips");
inline constexpr Field FECHA_CORR_RIPS = unsigned_digits(14668, 8, 0, "fecha_corr_rips");
inline constexpr Field RECIBIDO2_RX = text(14676, 50, "recibido2_rx");
inline constexpr Field MOT_BLOQUEO_RX = text(14726, 50, "mot_bloqueo_rx");
inline constexpr Field SINTOM_RESPI = text(14776, 1, "sintom_respi");
// A C++ name cannot begin with a digit, hence the leading underscore, which the field's name
// string carries too. Names of this form are reserved in the global namespace, so the constant has
// to stay inside this one.
inline constexpr Field _1RA_VEZ = text(14777, 1, "_1ra_vez");
inline constexpr Field PLANIFIC = text(14778, 1, "planific");
inline constexpr Field FECHA_PARTO_FUR = unsigned_digits(14779, 8, 0, "fecha_parto_fur");
inline constexpr Field TALLA = unsigned_digits(14787, 3, 0, "talla");
inline constexpr Field PESO = unsigned_digits(14790, 4, 0, "peso");
inline constexpr Field NRO_CONT_PREN = unsigned_digits(14794, 2, 0, "nro_cont_pren");
inline constexpr Field FLUOROSIS = text(14796, 1, "fluorosis");
// The 20 bytes from 14797, directly after FLUOROSIS, are RESERVADO_4505. They lie inside the
// DATOS_4505 group, which runs on to the end of TENS2.
inline constexpr Field CALID_MUEST = text(14817, 1, "calid_muest");
inline constexpr Field EDAD_GEST = unsigned_digits(14818, 2, 0, "edad_gest");
inline constexpr Field SINTOM_PIEL = text(14820, 1, "sintom_piel");
inline constexpr Field VICTI_MALTRATO = text(14821, 1, "victi_maltrato");
inline constexpr Field VICTI_VIOLENCIA = text(14822, 1, "victi_violencia");
inline constexpr Field ENFER_MENTAL = text(14823, 1, "enfer_mental");
inline constexpr Field FORM_AUTO = text(14824, 1, "form_auto");
inline constexpr Field DESPAC_FOR_AUTO = text(14825, 1, "despac_for_auto");
inline constexpr Field OPER_DESPAC_FOR = text(14826, 4, "oper_despac_for");
inline constexpr Field TENS1 = unsigned_digits(14830, 3, 0, "tens1");
inline constexpr Field TENS2 = unsigned_digits(14833, 3, 0, "tens2");
inline constexpr Field PENDIENTE = text(14836, 1, "pendiente");
inline constexpr Field SUC_PENDI = text(14837, 2, "suc_pendi");
inline constexpr Field CL_PENDI = unsigned_digits(14839, 1, 0, "cl_pendi");
inline constexpr Field NUM_PENDI = unsigned_digits(14840, 6, 0, "num_pendi");
inline constexpr Field FECHA_PENDI = unsigned_digits(14846, 8, 0, "fecha_pendi");
inline constexpr Field HORA_PENDI = unsigned_digits(14854, 4, 0, "hora_pendi");
inline constexpr Field SUC_ENTREPENDI = text(14858, 2, "suc_entrependi");
inline constexpr Field CL_ENTREPENDI = unsigned_digits(14860, 1, 0, "cl_entrependi");
inline constexpr Field NUM_ENTREPENDI = unsigned_digits(14861, 6, 0, "num_entrependi");
inline constexpr Field FECHA_ENTREPENDI = unsigned_digits(14867, 8, 0, "fecha_entrependi");
inline constexpr Field HORA_ENTREPENDI = unsigned_digits(14875, 4, 0, "hora_entrependi");
inline constexpr Field CANT_PENDI = unsigned_digits(14879, 3, 0, "cant_pendi");
inline constexpr Field TIPO_PENDI = unsigned_digits(14882, 1, 0, "tipo_pendi");
inline constexpr Field FACT_AUTO = text(14883, 1, "fact_auto");
inline constexpr Field VLR_IVA1 = signed_digits(14884, 14, 2, "vlr_iva1");
inline constexpr Field VLR_IVA2 = signed_digits(14898, 14, 2, "vlr_iva2");
inline constexpr Field VLR_IVA3 = signed_digits(14912, 14, 2, "vlr_iva3");
// RESERVADO_2 fills the 1880 bytes from the end of VLR_IVA3 at 14926 up to this offset.
inline constexpr Field GEST_RIESG = text(16806, 1, "gest_riesg");
inline constexpr Field GEST_GESTA = text(16807, 1, "gest_gesta");
inline constexpr Field GEST_CRONI = text(16808, 1, "gest_croni");
// Sixteen digits go far past a 32-bit integer, and the highest values also pass 2^53, above which
// a double no longer holds each whole number exactly. Carry the value in a 64-bit integer or as
// text.
inline constexpr Field CONSEC_BARRAS = unsigned_digits(16809, 16, 0, "consec_barras");
inline constexpr Field EMPAC_FOR_AUTO = text(16825, 1, "empac_for_auto");
inline constexpr Field TOTAL_DESC = unsigned_digits(16826, 9, 0, "total_desc");
inline constexpr Field TOTAL_SINDES = unsigned_digits(16835, 9, 0, "total_sindes");
inline constexpr Field AGUD_VISUAL_OI_1 = unsigned_digits(16844, 3, 0, "agud_visual_oi_1");
inline constexpr Field AGUD_VISUAL_OI_2 = unsigned_digits(16847, 3, 0, "agud_visual_oi_2");
inline constexpr Field AGUD_VISUAL_OD_1 = unsigned_digits(16850, 3, 0, "agud_visual_od_1");
inline constexpr Field AGUD_VISUAL_OD_2 = unsigned_digits(16853, 3, 0, "agud_visual_od_2");
inline constexpr Field CALC_MSNE_FIN = unsigned_digits(16856, 2, 0, "calc_msne_fin");
inline constexpr Field CALC_VALE = text(16858, 1, "calc_vale");
inline constexpr Field HEMO_GLICOSILADA = unsigned_digits(16859, 4, 0, "hemo_glicosilada");
inline constexpr Field HEMO_GLICO_FECHA = unsigned_digits(16863, 8, 0, "hemo_glico_fecha");
inline constexpr Field FECHA_MICROALBUMINURIA = unsigned_digits(16871, 8, 0, "fecha_microalbuminuria");
inline constexpr Field MICROALBUMINURIA = unsigned_digits(16879, 5, 0, "microalbuminuria");
inline constexpr Field CREATININA2 = unsigned_digits(16884, 4, 0, "creatinina2");
inline constexpr Field FECHA_CREATININA = unsigned_digits(16888, 8, 0, "fecha_creatinina");
inline constexpr Field TIPO_PAGO = text(16896, 1, "tipo_pago");
inline constexpr Field ETAPA_VACUNA = text(16897, 1, "etapa_vacuna");
inline constexpr Field TIPO_VACUNA = text(16898, 1, "tipo_vacuna");
inline constexpr Field NRO_DOSIS = text(16899, 1, "nro_dosis");
// These are two bytes of their own at 16900, not a group over ETAPA_VACUNA and TIPO_VACUNA at
// 16897 and 16898. Writing those two leaves this field as it was, so code that changes one side
// has to set the other itself if they are to agree.
inline constexpr Field TIPOETAPA_VACUNA = text(16900, 2, "tipoetapa_vacuna");
inline constexpr Field SANOS_COP = unsigned_digits(16902, 2, 0, "sanos_cop");
inline constexpr Field SANOS_NOCAVI_COP = unsigned_digits(16904, 2, 0, "sanos_nocavi_cop");
inline constexpr Field CARIES_CAVI_COP = unsigned_digits(16906, 2, 0, "caries_cavi_cop");
inline constexpr Field OBTURA_COP = unsigned_digits(16908, 2, 0, "obtura_cop");
inline constexpr Field AUSENTE_COP = unsigned_digits(16910, 2, 0, "ausente_cop");
inline constexpr Field NRO_DIENT_COP = unsigned_digits(16912, 2, 0, "nro_dient_cop");
inline constexpr Field PT_TIPICA_MG = unsigned_digits(16914, 3, 0, "pt_tipica_mg");
inline constexpr Field PT_TIPICA_MF = unsigned_digits(16917, 3, 0, "pt_tipica_mf");
inline constexpr Field PT_TIPICA_PS = unsigned_digits(16920, 3, 0, "pt_tipica_ps");
inline constexpr Field PT_TIPICA_AL = unsigned_digits(16923, 3, 0, "pt_tipica_al");
inline constexpr Field FECHA_LIMI_AUTO = unsigned_digits(16926, 8, 0, "fecha_limi_auto");
inline constexpr Field PER_SALIDA = unsigned_digits(16934, 4, 0, "per_salida");
inline constexpr Field NRO_SALIDA = unsigned_digits(16938, 6, 0, "nro_salida");
inline constexpr Field ORIG_RIPS = text(16944, 5, "orig_rips");
inline constexpr Field UPC = signed_digits(16949, 14, 2, "upc");
inline constexpr Field FECHA_ACCID_RIPS = unsigned_digits(17043, 8, 0, "fecha_accid_rips");
inline constexpr Field EMPRESA_PACI_RIPS = text(17051, 50, "empresa_paci_rips");
inline constexpr Field FECHA_PRESEN = unsigned_digits(17101, 8, 0, "fecha_presen");
inline constexpr Field MED_TEC = unsigned_digits(17109, 10, 0, "med_tec");
inline constexpr Field MED2_RX = unsigned_digits(17119, 10, 0, "med2_rx");
inline constexpr Field CIUDAD = unsigned_digits(17129, 5, 0, "ciudad");
inline constexpr Field OBSERV_RIPS = text(17134, 1, "observ_rips");
inline constexpr Field MOTIVO_CONSUL_RIPS = text(17135, 190, "motivo_consul_rips");

// ---- the 140 service lines, 92 bytes each ----
inline constexpr int kLines = 140;
// The item lines: the first 30, the ones billing, printing, posting and
// the reports walk (the capture keeps the rest for its own use).
inline constexpr int kItemLines = 30;
// A line has 72 bytes of fields and 20 reserved. The line functions follow this constant, but
// TABLA's 12880 bytes, VALOR_DES at 12937 and the offsets after it are literals, so changing the
// size or the number of lines means recalculating all of those as well.
inline constexpr uint32_t kLineSize = 92;
constexpr uint32_t line_at(int n) { return 57 + kLineSize * static_cast<uint32_t>(n - 1); }
// The offsets added to line_at are relative to the line's first byte, and each is the sum of the
// widths before it: 5 for this field puts GRUPO at 5, its 2 put COD_ART at 7, and its 13 put
// CLASE_ART at 20.
constexpr Field ALM(int n) { return text(line_at(n) + 0, 5, "alm"); }
constexpr Field GRUPO(int n) { return text(line_at(n) + 5, 2, "grupo"); }
constexpr Field COD_ART(int n) { return text(line_at(n) + 7, 13, "cod_art"); }
constexpr Field CLASE_ART(int n) { return text(line_at(n) + 20, 2, "clase_art"); }
constexpr Field COD_LOTE(int n) { return text(line_at(n) + 22, 4, "cod_lote"); }
constexpr Field LOTE_TARVEXO(int n) { return unsigned_digits(line_at(n) + 26, 9, 0, "lote_tarvexo"); }
// The quantity carries two decimals just as VLR does, so 2.5 units are stored as the digits 250
// with leading zeros. Multiplying the raw digits of the two gives a result with four decimals.
constexpr Field CANT(int n) { return signed_digits(line_at(n) + 35, 14, 2, "cant"); }
constexpr Field VLR(int n) { return signed_digits(line_at(n) + 49, 14, 2, "vlr"); }
constexpr Field DIAS_TRATA(int n) { return unsigned_digits(line_at(n) + 63, 3, 0, "dias_trata"); }
constexpr Field VLR_RESUL(int n) { return unsigned_digits(line_at(n) + 66, 4, 0, "vlr_resul"); }
constexpr Field VLR_INTERP(int n) { return text(line_at(n) + 70, 1, "vlr_interp"); }
constexpr Field VLR_LATER(int n) { return unsigned_digits(line_at(n) + 71, 1, 0, "vlr_later"); }
// The line's article code: group, number and class (17 characters).
constexpr Field ART(int n) { return text(line_at(n) + 5, 17, "art"); }
// The whole line, and its reserved last 20 bytes.
constexpr Field LINEA(int n) { return text(line_at(n), kLineSize, "tabla"); }
// The widths of the twelve fields add up to 72, so the reserve starts there and 72 + 20 closes the
// line at kLineSize. A new line field can be cut from this stretch without moving anything else;
// it then also belongs in line_fields, and the reserve shrinks by its width.
constexpr Field RESERVADO_LINEA(int n) { return text(line_at(n) + 72, 20); }
// Lists the twelve elementary fields of one line in offset order. ART, LINEA and RESERVADO_LINEA
// are left out because they overlap these fields or are reserved. The names are the same on each
// line, so \"alm\" occurs 140 times in the full list and only the offset tells one line's field
// from another's.
inline std::vector<Field> line_fields(int n) {
  return {ALM(n),  GRUPO(n), COD_ART(n),    CLASE_ART(n), COD_LOTE(n),   LOTE_TARVEXO(n),
          CANT(n), VLR(n),   DIAS_TRATA(n), VLR_RESUL(n), VLR_INTERP(n), VLR_LATER(n)};
}

// ---- the ten diagnoses (entry 1 the main one) ----
inline constexpr int kDiagnoses = 10;
// Entry 1 is at 14474, entry 2 at 14478 and entry 10 at 14510, which ends at 14514 where
// HOR_OBSER_ESTAD begins. An n outside 1 to kDiagnoses would therefore name bytes of a
// neighbouring field.
constexpr Field COD_DIAG_ESTAD(int n) {
  return text(14474 + 4 * static_cast<uint32_t>(n - 1), 4, "cod_diag_estad");
}

// ---- the ten capitated users ----
inline constexpr int kCapitated = 10;
// Eight digits per entry: entry 1 is at 16963, where UPC ends, and entry 10 at 17035, ending at
// 17043 where FECHA_ACCID_RIPS begins. Here too n runs from 1 to kCapitated.
constexpr Field NRO_USUAR_CAPIT(int n) {
  return unsigned_digits(16963 + 8 * static_cast<uint32_t>(n - 1), 8, 0, "nro_usuar_capit");
}

// ---- the ten payments, 31 bytes each ----
inline constexpr int kPayments = 10;
// Payment 1 starts at 17325, payment 2 at 17356 and payment 10 at 17604, which ends at 17635, the
// start of the final reserve. The 31 bytes are 6 + 2 + 6 + 3 + 14, the widths of the five fields
// in payment_fields.
constexpr uint32_t payment_at(int n) { return 17325 + 31 * static_cast<uint32_t>(n - 1); }
// Six digits hold a year and month only, so 202403 is March 2024. It cannot be compared directly
// with the eight-digit dates of the record.
constexpr Field FECHA_ABON_SALUD(int n) { return unsigned_digits(payment_at(n), 6, 0, "fecha_abon_salud"); }
constexpr Field LOTE_ABON_SALUD(int n) { return text(payment_at(n) + 6, 2, "lote_abon_salud"); }
constexpr Field COMP_ABON_SALUD(int n) { return text(payment_at(n) + 8, 6, "comp_abon_salud"); }
constexpr Field ITEM_ABON_SALUD(int n) { return text(payment_at(n) + 14, 3, "item_abon_salud"); }
constexpr Field VLR_ABON_SALUD(int n) { return signed_digits(payment_at(n) + 17, 14, 2, "vlr_abon_salud"); }
// One view over batch, voucher and item (2 + 6 + 3 = 11 characters), so a payment's reference can
// be read or compared in one step. It overlaps those three fields and is for that reason absent
// from payment_fields.
constexpr Field SECU_ABON_SALUD(int n) { return text(payment_at(n) + 6, 11, "secu_abon_salud"); }
inline std::vector<Field> payment_fields(int n) {
  return {FECHA_ABON_SALUD(n), LOTE_ABON_SALUD(n), COMP_ABON_SALUD(n), ITEM_ABON_SALUD(n), VLR_ABON_SALUD(n)};
}

// ---- groups: several fields read or written as one ----
inline constexpr Field LLAVE = text(0, 9, "llave");       // suc, cl, nro: the prime key
// One letter and six digits taken as text, the same seven bytes as the fourth key of the layout.
// On an initialized record it reads as a blank followed by six zeros, not as seven blanks, which
// matters to a test for a voucher without an invoice.
inline constexpr Field FACTURA = text(17, 7, "factura");  // prefijo, nro_cta: the invoice key
// The first four of the eight digits of FECHA: for 20240315 this view gives 2024 and FECHA_MES
// gives 3. Writing through either view changes FECHA itself, and with it the third key of the
// record.
inline constexpr Field FECHA_ANO = unsigned_digits(9, 4);   // the year of fecha
inline constexpr Field FECHA_MES = unsigned_digits(13, 2);  // its month
// The copayment amount read with its sign (the RIPS export counts only a
// positive one).
inline constexpr Field COPAGO_CON_SIGNO = signed_digits(12952, 9);
// The discount read with its sign (the month values of the invoice header
// subtract it as stored).
inline constexpr Field VALOR_DES_CON_SIGNO = signed_digits(12937, 14, 2, "valor_des");
// All 140 lines in one piece, 140 * 92 = 12880 bytes, including the reserved end of each line.
// Filling it with blanks would also leave blanks in the digit and amount fields, where an
// initialized record has zeros.
inline constexpr Field TABLA = text(57, 12880, "tabla");
// The five ten-digit fields from MED_CIR to MED_OTR seen as 50 characters. With none of them
// filled in, an initialized record shows 50 zeros here, so a comparison with blanks would not find
// it empty.
inline constexpr Field MEDICOS = text(12975, 50, "medicos");
inline constexpr Field NRO_AUTOR_ELAB = text(13366, 27, "nro_autor_elab");
// IND_FORM and NRO_PED together, 9 + 7 digits. Both are digit fields, so the initial content of
// this text view is sixteen zeros.
inline constexpr Field NRO_FORM = text(13397, 16, "nro_form");
inline constexpr Field EDAD_ELAB = text(14453, 4, "edad_elab");  // unid_edad_elab, vlr_edad_elab
// The rebilling number read with its sign (the voucher posting stops on a
// value above zero only).
inline constexpr Field REFACTURA_CON_SIGNO = signed_digits(14658, 6);
inline constexpr Field TABLA_DIAG_ESTAD = text(14474, 40, "tabla_diag_estad");
// PREF_ORDSERV, CL_ORDSERV and NRO_ORDSERV, 2 + 1 + 6 characters. The first two are text, so an
// initialized record has three blanks and six zeros here.
inline constexpr Field ORDSERV = text(14574, 9, "ordserv");
// From SINTOM_RESPI at 14776 to the end of TENS2 at 14836. The span includes the 20 bytes of
// RESERVADO_4505, so moving the group as a whole moves the reserve too, whereas copying field by
// field leaves it behind.
inline constexpr Field DATOS_4505 = text(14776, 60, "datos_4505");
// SUC_PENDI, CL_PENDI and NUM_PENDI, with the 2 + 1 + 6 shape of the voucher key LLAVE. CL_PENDI
// is a digit, unlike CL_ORDSERV, so the initial content is two blanks and seven zeros, which
// differs from that of ORDSERV.
inline constexpr Field NRO_PENDI = text(14837, 9, "nro_pendi");
inline constexpr Field NRO_ENTREPENDI = text(14858, 9, "nro_entrependi");
inline constexpr Field AGUD_VISUAL_OI = text(16844, 6, "agud_visual_oi");
inline constexpr Field AGUD_VISUAL_OD = text(16850, 6, "agud_visual_od");
// Six two-digit counts from SANOS_COP to NRO_DIENT_COP, 6 * 2 = 12. The next group has the same
// length but is made of four three-digit fields, so the two cannot be split by the same step.
inline constexpr Field VAR_COP = text(16902, 12, "var_cop");
inline constexpr Field PUNT_ESCALA_ABREV = text(16914, 12, "punt_escala_abrev");
// PER_SALIDA and NRO_SALIDA, 4 + 6 digits, read as one ten-character reference.
inline constexpr Field ORD_SALIDA = text(16934, 10, "ord_salida");
inline constexpr Field TAB_USUAR_CAPIT = text(16963, 80, "tab_usuar_capit");
// The ten payments together, 10 * 31 = 310 bytes. Each entry mixes digits, text and a signed
// amount, so clearing the table calls for each field's own initial value and not one fill
// character.
inline constexpr Field TABLA_ABON_SALUD = text(17325, 310, "tabla_abon_salud");

// ---- reserved stretches ----
inline constexpr Field RESERVADO_CIR = text(13034, 20);
// The reserved constants name bytes that fields() leaves out on purpose. Turning part of one into
// a field means shortening the constant and adding the field to fields() at its offset; the total
// length of the record stays as it is.
inline constexpr Field RESERVADO_1 = text(13453, 1000);
inline constexpr Field RESERVADO_4505 = text(14797, 20);
inline constexpr Field RESERVADO_2 = text(14926, 1880);
// The last stretch closes the record: 17635 + 15125 = 32760, the length given in the layout.
inline constexpr Field RESERVADO_FINAL = text(17635, 15125);

// Every field in record order.
inline std::vector<Field> fields() {
  // The list is built in ascending offset order, so the repeated tables have to be inserted
  // between the runs of single fields and cannot be appended at the end. Only elementary fields go
  // in: a group such as TABLA or MEDICOS would describe the same bytes a second time and with
  // another type.
  std::vector<Field> f;
  for (Field x : {SUC, CL, NRO, FECHA, PREFIJO, NRO_CTA, NIT, ID_HISTORIA, FECHA_ING_ESTAD})
    f.push_back(x);
  // Twelve fields for each of the 140 lines, 1680 entries, covering 57 to 12937 apart from the
  // reserved 20 bytes of each line.
  for (int n = 1; n <= kLines; ++n)
    for (Field x : line_fields(n)) f.push_back(x);
  // This run goes from the end of the lines to REPETID_ESTAD at 14473, the byte before the
  // diagnoses. It breaks off there because the diagnoses are computed by index and have no
  // constants of their own.
  for (Field x : {VALOR_DES, TIPO_COPAGO, COPAGO_ESTIM, VLR_IVA, MED_CIR, MED_AYU, MED_ANE, MED_INS, MED_OTR, VIA,
                  MULT, NRO_CIR, CRUENTA, GRUPO_CIR, PUERTA_ESTAD, TARIF, COSTO, ESPEC_ELAB, DETALLE,
                  CONTROL_CAP_ESTAD, PREF_AUTOR_ELAB, COMP_AUTOR_ELAB, RESTO_AUTOR, CONTROL_MES, F_PAGO,
                  BLOQUEO_IMP, IND_FORM, NRO_PED, CAMA_RX, OPER_ELAB, FECHA_ELAB, HORA_ELAB, HORA_ATEN_ESTAD,
                  OPER_CORREC, FECHA_CORREC, HORA_CORREC, UNID_EDAD_ELAB, VLR_EDAD_ELAB, CAUSA_ESTAD, EMBAR_ESTAD,
                  PERSONAL_ELAB, CLASE_PROC_ESTAD, TIPO_PROC_ESTAD, COD_SERV_ESTAD, FINALID_ESTAD, TRIAGE_ESTAD,
                  TIP_DIAG_ESTAD, REPETID_ESTAD})
    f.push_back(x);
  for (int n = 1; n <= kDiagnoses; ++n) f.push_back(COD_DIAG_ESTAD(n));
  // Resumes at 14514 after the tenth diagnosis and ends with UPC, whose 14 bytes reach 16963,
  // where the capitated users start. A field added to the header takes effect in the layout only
  // once it is also listed here, at the place its offset demands.
  for (Field x : {HOR_OBSER_ESTAD, DIAS_INC_ESTAD, TIPO_DISCAP_ELAB, GRADO_DISCAP_ELAB, ESTAD_SAL_ESTAD,
                  FECHA_SAL_ESTAD, HORA_SALID_ESTAD, DIAG_MUER_ESTAD, REMITE, ESPEC_REMI, UNSERV, TIPO_DR, BIRADS,
                  MACRO, ULT_EXAMEN_ESTAD, COMPLEJIDAD, CUP_PAQ_INT, PREF_ORDSERV, CL_ORDSERV, NRO_ORDSERV,
                  FECHA_ENTR_RX, HORA_ENTR_RX, RECIBIDO_RX, OPER_ENTR_RX, CRONICO, DESTINO_REFACT, REFACTURA,
                  OPER_CORR_RIPS, FECHA_CORR_RIPS, RECIBIDO2_RX, MOT_BLOQUEO_RX, SINTOM_RESPI, _1RA_VEZ, PLANIFIC,
                  FECHA_PARTO_FUR, TALLA, PESO, NRO_CONT_PREN, FLUOROSIS, CALID_MUEST, EDAD_GEST, SINTOM_PIEL,
                  VICTI_MALTRATO, VICTI_VIOLENCIA, ENFER_MENTAL, FORM_AUTO, DESPAC_FOR_AUTO, OPER_DESPAC_FOR,
                  TENS1, TENS2, PENDIENTE, SUC_PENDI, CL_PENDI, NUM_PENDI, FECHA_PENDI, HORA_PENDI, SUC_ENTREPENDI,
                  CL_ENTREPENDI, NUM_ENTREPENDI, FECHA_ENTREPENDI, HORA_ENTREPENDI, CANT_PENDI, TIPO_PENDI,
                  FACT_AUTO, VLR_IVA1, VLR_IVA2, VLR_IVA3, GEST_RIESG, GEST_GESTA, GEST_CRONI, CONSEC_BARRAS,
                  EMPAC_FOR_AUTO, TOTAL_DESC, TOTAL_SINDES, AGUD_VISUAL_OI_1, AGUD_VISUAL_OI_2, AGUD_VISUAL_OD_1,
                  AGUD_VISUAL_OD_2, CALC_MSNE_FIN, CALC_VALE, HEMO_GLICOSILADA, HEMO_GLICO_FECHA,
                  FECHA_MICROALBUMINURIA, MICROALBUMINURIA, CREATININA2, FECHA_CREATININA, TIPO_PAGO, ETAPA_VACUNA,
                  TIPO_VACUNA, NRO_DOSIS, TIPOETAPA_VACUNA, SANOS_COP, SANOS_NOCAVI_COP, CARIES_CAVI_COP,
                  OBTURA_COP, AUSENTE_COP, NRO_DIENT_COP, PT_TIPICA_MG, PT_TIPICA_MF, PT_TIPICA_PS, PT_TIPICA_AL,
                  FECHA_LIMI_AUTO, PER_SALIDA, NRO_SALIDA, ORIG_RIPS, UPC})
    f.push_back(x);
  // Placed between UPC and FECHA_ACCID_RIPS because these 80 bytes lie between them in the record.
  for (int n = 1; n <= kCapitated; ++n) f.push_back(NRO_USUAR_CAPIT(n));
  for (Field x : {FECHA_ACCID_RIPS, EMPRESA_PACI_RIPS, FECHA_PRESEN, MED_TEC, MED2_RX, CIUDAD, OBSERV_RIPS,
                  MOTIVO_CONSUL_RIPS})
    f.push_back(x);
  // Five fields per payment, the last described bytes of the record; what follows from 17635 is
  // reserved and adds no entry.
  for (int n = 1; n <= kPayments; ++n)
    for (Field x : payment_fields(n)) f.push_back(x);
  return f;
}
}  // namespace factura_servicios

// The first key is LLAVE and unique; the other eight admit duplicates and are, in order, NRO,
// FECHA, FACTURA, NIT, ID_HISTORIA, FECHA_ING_ESTAD, FECHA_SAL_ESTAD and FECHA_ENTR_RX. They
// repeat those fields' offsets as literals, so a field that moves must be moved here as well.
// FACTURA_SERVICIOS_EXT takes its length and keys from this object while it is itself being
// initialized, which works because its header includes this one and so defines this variable
// first.
inline const Layout FACTURA_SERVICIOS{
    "FACTURA-SERVICIOS", Organization::Indexed, 32760,
    {{0, 9, false}, {3, 6, true}, {9, 8, true}, {17, 7, true}, {24, 10, true}, {34, 15, true}, {49, 8, true},
     {14523, 8, true}, {14583, 8, true}},
    factura_servicios::fields(),
    "\\CONTROL\\KQ-FACSA.DAT",
    {factura_servicios::LLAVE, factura_servicios::FACTURA}};

IPS_REGISTER_LAYOUT(FACTURA_SERVICIOS);

}  // namespace ips::rec
