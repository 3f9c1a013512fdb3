// ARCHIVO-RESOL4505-21: the Resolution 4505 work file of the 2021 layout, of
// a company and a start month: one 1579-byte record per branch, patient,
// payer entity and regime digit.  The 2021 build empties it at every request,
// creates a record at a patient's first voucher of the period, completes it
// from every further voucher and answers the file's relative name; the rows
// endpoint reads it back in alternate-key order and answers one row per record.
//
// Prime key (24, unique): branch, patient, payer entity, regime digit.
// Alternate key (15, unique): the group `llave_eps` (branch before any
// installation's mapping, payer entity, regime digit) and the record's
// consecutive number within it, 000001 upward.
// The build's steps also know the key parts as SITE-CODE (sucursal),
// PAYER-CODE (eps_llave), PAYER-CLASS (subs_llave), BRANCH-CODE
// (sucursal_eps), the tail as BODY-MASS-INDEX (imc), AGE-AT-SERVICE
// (edad_atencion) and PATIENT-EXTRA-DATA (ciudad: the patient's city).
// Dates are YYYYMMDD, 00000000 none (18450101 and 18000101 are the report's
// two conventional dates); codes are two digits, 00 initially; `peso` is
// kilograms with two decimals (70.5 kg is 07050); the 12-digit lipid results
// hold the value in their last three digits.  The reserve is blank.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace resol4505_21 {
// ---- keys ----
inline constexpr Field SUCURSAL = text(0, 2, "sucursal");
inline constexpr Field ID = text(2, 15, "id");
inline constexpr Field EPS_LLAVE = text(17, 6, "eps_llave");
inline constexpr Field SUBS_LLAVE = unsigned_digits(23, 1, 0, "subs_llave");
inline constexpr Field SUCURSAL_EPS = text(24, 2, "sucursal_eps");
inline constexpr Field EPS = text(26, 6, "eps");
inline constexpr Field SUBS_CONSEC = unsigned_digits(32, 1, 0, "subs_consec");
inline constexpr Field CONSENC = unsigned_digits(33, 6, 0, "consenc");
// Groups over the key fields.
inline constexpr Field LLAVE = text(0, 24, "llave");
inline constexpr Field LLAVE_ALT = text(24, 15, "llave_alt");
inline constexpr Field LLAVE_EPS = text(24, 9, "llave_eps");  // the numbering group

// ---- report variables 14 to 118 (offsets 39 to 562) ----
inline constexpr Field GESTACION = unsigned_digits(39, 2, 0, "gestacion");
inline constexpr Field SIFILIS = unsigned_digits(41, 2, 0, "sifilis");
inline constexpr Field MINIMENTAL = unsigned_digits(43, 2, 0, "minimental");
inline constexpr Field HIPOTIR = unsigned_digits(45, 2, 0, "hipotir");
inline constexpr Field SINTO_RESP = unsigned_digits(47, 2, 0, "sinto_resp");
inline constexpr Field TABAQUISMO = unsigned_digits(49, 2, 0, "tabaquismo");
inline constexpr Field LEPRA = unsigned_digits(51, 2, 0, "lepra");
inline constexpr Field NUTRICION = unsigned_digits(53, 2, 0, "nutricion");
inline constexpr Field TACTO_RECTAL = unsigned_digits(55, 2, 0, "tacto_rectal");
inline constexpr Field ACID_FOL_PRECON = unsigned_digits(57, 2, 0, "acid_fol_precon");
inline constexpr Field RESUL_SANG_HECES = unsigned_digits(59, 2, 0, "resul_sang_heces");
inline constexpr Field ENF_MENTAL = unsigned_digits(61, 2, 0, "enf_mental");
inline constexpr Field CANCER_CERVIX = unsigned_digits(63, 2, 0, "cancer_cervix");
inline constexpr Field AGUD_VIS_LEJ_OI = unsigned_digits(65, 2, 0, "agud_vis_lej_oi");
inline constexpr Field AGUD_VIS_LEJ_OD = unsigned_digits(67, 2, 0, "agud_vis_lej_od");
inline constexpr Field FECHA_PESO = unsigned_digits(69, 8, 0, "fecha_peso");
inline constexpr Field PESO = unsigned_digits(77, 5, 2, "peso");
inline constexpr Field FECHA_TALLA = unsigned_digits(82, 8, 0, "fecha_talla");
inline constexpr Field TALLA = unsigned_digits(90, 3, 0, "talla");
inline constexpr Field FECHA_APRO_PARTO = unsigned_digits(93, 8, 0, "fecha_apro_parto");
inline constexpr Field PAIS = unsigned_digits(101, 3, 0, "pais");
inline constexpr Field RIESG_GEST = unsigned_digits(104, 2, 0, "riesg_gest");
inline constexpr Field RESULT_COLONOSC = unsigned_digits(106, 2, 0, "result_colonosc");
inline constexpr Field RESULT_TAMIZ_AUD_NEO = unsigned_digits(108, 2, 0, "result_tamiz_aud_neo");
inline constexpr Field RESULT_TAMIZ_VIS_NEO = unsigned_digits(110, 2, 0, "result_tamiz_vis_neo");
inline constexpr Field DPT = unsigned_digits(112, 2, 0, "dpt");
inline constexpr Field RESULT_VALE = unsigned_digits(114, 2, 0, "result_vale");
inline constexpr Field NEUMOCO = unsigned_digits(116, 2, 0, "neumoco");
inline constexpr Field RESULT_HEPAT_C = unsigned_digits(118, 2, 0, "result_hepat_c");
inline constexpr Field ESCALA_MOT_GRU = unsigned_digits(120, 2, 0, "escala_mot_gru");
inline constexpr Field ESCALA_MOT_FIN = unsigned_digits(122, 2, 0, "escala_mot_fin");
inline constexpr Field ESCALA_PER_SOC = unsigned_digits(124, 2, 0, "escala_per_soc");
inline constexpr Field ESCALA_MOT_LENG = unsigned_digits(126, 2, 0, "escala_mot_leng");
inline constexpr Field CRIOTERA = unsigned_digits(128, 2, 0, "criotera");
inline constexpr Field RESULT_OXIMET_CONDUC = unsigned_digits(130, 2, 0, "result_oximet_conduc");
inline constexpr Field FECHA_ATEN_PARTO = unsigned_digits(132, 8, 0, "fecha_aten_parto");
inline constexpr Field FECHA_SALI_PARTO = unsigned_digits(140, 8, 0, "fecha_sali_parto");
inline constexpr Field FECHA_CONS_LACTA = unsigned_digits(148, 8, 0, "fecha_cons_lacta");
inline constexpr Field FECHA_CONS_INTEG = unsigned_digits(156, 8, 0, "fecha_cons_integ");
inline constexpr Field FECHA_1ER_PLA_FAMILIAR = unsigned_digits(164, 8, 0, "fecha_1er_pla_familiar");
inline constexpr Field SUMIN_ANTICOCEP = unsigned_digits(172, 2, 0, "sumin_anticocep");
inline constexpr Field FECHA_SUMIN = unsigned_digits(174, 8, 0, "fecha_sumin");
inline constexpr Field FECHA_1ER_CNT_PRENATAL = unsigned_digits(182, 8, 0, "fecha_1er_cnt_prenatal");
inline constexpr Field RESULT_GLICEM_BASAL = unsigned_digits(190, 3, 0, "result_glicem_basal");
inline constexpr Field FECHA_ULT_CNT_PRENATAL = unsigned_digits(193, 8, 0, "fecha_ult_cnt_prenatal");
inline constexpr Field SUMIN_ACIDO_FOLI_GEST = unsigned_digits(201, 2, 0, "sumin_acido_foli_gest");
inline constexpr Field SUMIN_SULFA_FERR_GEST = unsigned_digits(203, 2, 0, "sumin_sulfa_ferr_gest");
inline constexpr Field SUMIN_CARBO_CALC_GEST = unsigned_digits(205, 2, 0, "sumin_carbo_calc_gest");
inline constexpr Field FECHA_VALORA_AGUD_VISUAL = unsigned_digits(207, 8, 0, "fecha_valora_agud_visual");
inline constexpr Field FECHA_VALE = unsigned_digits(215, 8, 0, "fecha_vale");
inline constexpr Field FECHA_TACTO_RECT = unsigned_digits(223, 8, 0, "fecha_tacto_rect");
inline constexpr Field FECHA_OXIM_DUCTAL = unsigned_digits(231, 8, 0, "fecha_oxim_ductal");
inline constexpr Field FECHA_COLONOSC = unsigned_digits(239, 8, 0, "fecha_colonosc");
inline constexpr Field FECHA_SANGRE_HECES = unsigned_digits(247, 8, 0, "fecha_sangre_heces");
inline constexpr Field FECHA_CONSUL_PSICOL = unsigned_digits(255, 8, 0, "fecha_consul_psicol");
inline constexpr Field FECHA_TAMIZ_AUD_NEONAT = unsigned_digits(263, 8, 0, "fecha_tamiz_aud_neonat");
inline constexpr Field SUMIN_SULFA_FERR_NINO = unsigned_digits(271, 2, 0, "sumin_sulfa_ferr_nino");
inline constexpr Field SUMIN_VITA_A_NINO = unsigned_digits(273, 2, 0, "sumin_vita_a_nino");
inline constexpr Field FECHA_TOMA_LDL = unsigned_digits(275, 8, 0, "fecha_toma_ldl");
inline constexpr Field FECHA_TOMA_PSA = unsigned_digits(283, 8, 0, "fecha_toma_psa");
inline constexpr Field PRESER_ENTR_VIH = unsigned_digits(291, 3, 0, "preser_entr_vih");
inline constexpr Field FECHA_TAMIZ_VIS_NEO = unsigned_digits(294, 8, 0, "fecha_tamiz_vis_neo");
inline constexpr Field FECHA_CONS_ODONT = unsigned_digits(302, 8, 0, "fecha_cons_odont");
inline constexpr Field SUMIN_HIERRO_24_59M = unsigned_digits(310, 2, 0, "sumin_hierro_24_59m");
inline constexpr Field FECHA_ANTIG_HEPB_GEST = unsigned_digits(312, 8, 0, "fecha_antig_hepb_gest");
inline constexpr Field RESUL_ANTIG_HEPB_GEST = unsigned_digits(320, 2, 0, "resul_antig_hepb_gest");
inline constexpr Field FECHA_SEROL_SIFIL = unsigned_digits(322, 8, 0, "fecha_serol_sifil");
inline constexpr Field RESUL_SEROL_SIFIL = unsigned_digits(330, 2, 0, "resul_serol_sifil");
inline constexpr Field FECHA_EXAM_VIH = unsigned_digits(332, 8, 0, "fecha_exam_vih");
inline constexpr Field RESUL_EXAM_VIH = unsigned_digits(340, 2, 0, "resul_exam_vih");
inline constexpr Field FECHA_EXAM_TSH_NEON = unsigned_digits(342, 8, 0, "fecha_exam_tsh_neon");
inline constexpr Field RESUL_EXAM_TSH_NEON = unsigned_digits(350, 2, 0, "resul_exam_tsh_neon");
inline constexpr Field TAMIZ_CANCER_CUELLO_UT = unsigned_digits(352, 2, 0, "tamiz_cancer_cuello_ut");
inline constexpr Field FECHA_CITOL = unsigned_digits(354, 8, 0, "fecha_citol");
inline constexpr Field RESUL_CITOL = unsigned_digits(362, 3, 0, "resul_citol");
inline constexpr Field CALID_MUEST_CITOL = unsigned_digits(365, 3, 0, "calid_muest_citol");
inline constexpr Field COD_IPS_CITOL = text(368, 12, "cod_ips_citol");
inline constexpr Field FECHA_COLPOSCOD = unsigned_digits(380, 8, 0, "fecha_colposcod");
inline constexpr Field RESULT_LDL = unsigned_digits(388, 12, 0, "result_ldl");
inline constexpr Field FECHA_BIOP_CERV = unsigned_digits(400, 8, 0, "fecha_biop_cerv");
inline constexpr Field RESULT_BIOP_CERV = unsigned_digits(408, 3, 0, "result_biop_cerv");
inline constexpr Field RESULT_HDL = unsigned_digits(411, 12, 0, "result_hdl");
inline constexpr Field FECHA_MAMOGRAF = unsigned_digits(423, 8, 0, "fecha_mamograf");
inline constexpr Field RESUL_MAMOGRAF = unsigned_digits(431, 3, 0, "resul_mamograf");
inline constexpr Field RESULT_TRIGLIC = unsigned_digits(434, 12, 0, "result_triglic");
inline constexpr Field FECHA_BIOP_SENO = unsigned_digits(446, 8, 0, "fecha_biop_seno");
inline constexpr Field FECHA_RESUL_BIOP_SENO = unsigned_digits(454, 8, 0, "fecha_resul_biop_seno");
inline constexpr Field RESUL_BIOP_SENO = unsigned_digits(462, 3, 0, "resul_biop_seno");
inline constexpr Field COD_X_PERSONA = unsigned_digits(465, 12, 0, "cod_x_persona");
inline constexpr Field FECHA_HEMOGLO = unsigned_digits(477, 8, 0, "fecha_hemoglo");
inline constexpr Field RESUL_HEMOGLO = unsigned_digits(485, 4, 0, "resul_hemoglo");
inline constexpr Field FECHA_TOMA_GLICEM = unsigned_digits(489, 8, 0, "fecha_toma_glicem");
inline constexpr Field FECHA_CREATININA = unsigned_digits(497, 8, 0, "fecha_creatinina");
inline constexpr Field RESUL_CREATININA = unsigned_digits(505, 4, 0, "resul_creatinina");
inline constexpr Field FECHA_ENTREG_PRESERV = unsigned_digits(509, 8, 0, "fecha_entreg_preserv");
inline constexpr Field RESUL_PSA = unsigned_digits(517, 4, 0, "resul_psa");
inline constexpr Field FECHA_TOMA_HEPAT_C = unsigned_digits(521, 8, 0, "fecha_toma_hepat_c");
inline constexpr Field FECHA_TOMA_HDL = unsigned_digits(529, 8, 0, "fecha_toma_hdl");
inline constexpr Field FECHA_BACILOSCO = unsigned_digits(537, 8, 0, "fecha_bacilosco");
inline constexpr Field RESUL_BACILOSCO = unsigned_digits(545, 2, 0, "resul_bacilosco");
inline constexpr Field CLASIF_RIESG_CARDIO = unsigned_digits(547, 2, 0, "clasif_riesg_cardio");
inline constexpr Field TRATAM_SIFILIS_GEST = unsigned_digits(549, 2, 0, "tratam_sifilis_gest");
inline constexpr Field TRATAM_SIFILIS_CONGE = unsigned_digits(551, 2, 0, "tratam_sifilis_conge");
inline constexpr Field CLASIF_RIESG_METAB = unsigned_digits(553, 2, 0, "clasif_riesg_metab");
inline constexpr Field FECHA_TOMA_TRIGLICE = unsigned_digits(555, 8, 0, "fecha_toma_triglice");

// The report variables in record order (the rows' order, "gestacion" to
// "fecha_toma_triglice").
inline constexpr Field kVariables[] = {
    GESTACION, SIFILIS, MINIMENTAL, HIPOTIR, SINTO_RESP, TABAQUISMO,
    LEPRA, NUTRICION, TACTO_RECTAL, ACID_FOL_PRECON, RESUL_SANG_HECES, ENF_MENTAL,
    CANCER_CERVIX, AGUD_VIS_LEJ_OI, AGUD_VIS_LEJ_OD, FECHA_PESO, PESO, FECHA_TALLA,
    TALLA, FECHA_APRO_PARTO, PAIS, RIESG_GEST, RESULT_COLONOSC, RESULT_TAMIZ_AUD_NEO,
    RESULT_TAMIZ_VIS_NEO, DPT, RESULT_VALE, NEUMOCO, RESULT_HEPAT_C, ESCALA_MOT_GRU,
    ESCALA_MOT_FIN, ESCALA_PER_SOC, ESCALA_MOT_LENG, CRIOTERA, RESULT_OXIMET_CONDUC, FECHA_ATEN_PARTO,
    FECHA_SALI_PARTO, FECHA_CONS_LACTA, FECHA_CONS_INTEG, FECHA_1ER_PLA_FAMILIAR, SUMIN_ANTICOCEP, FECHA_SUMIN,
    FECHA_1ER_CNT_PRENATAL, RESULT_GLICEM_BASAL, FECHA_ULT_CNT_PRENATAL, SUMIN_ACIDO_FOLI_GEST, SUMIN_SULFA_FERR_GEST, SUMIN_CARBO_CALC_GEST,
    FECHA_VALORA_AGUD_VISUAL, FECHA_VALE, FECHA_TACTO_RECT, FECHA_OXIM_DUCTAL, FECHA_COLONOSC, FECHA_SANGRE_HECES,
    FECHA_CONSUL_PSICOL, FECHA_TAMIZ_AUD_NEONAT, SUMIN_SULFA_FERR_NINO, SUMIN_VITA_A_NINO, FECHA_TOMA_LDL, FECHA_TOMA_PSA,
    PRESER_ENTR_VIH, FECHA_TAMIZ_VIS_NEO, FECHA_CONS_ODONT, SUMIN_HIERRO_24_59M, FECHA_ANTIG_HEPB_GEST, RESUL_ANTIG_HEPB_GEST,
    FECHA_SEROL_SIFIL, RESUL_SEROL_SIFIL, FECHA_EXAM_VIH, RESUL_EXAM_VIH, FECHA_EXAM_TSH_NEON, RESUL_EXAM_TSH_NEON,
    TAMIZ_CANCER_CUELLO_UT, FECHA_CITOL, RESUL_CITOL, CALID_MUEST_CITOL, COD_IPS_CITOL, FECHA_COLPOSCOD,
    RESULT_LDL, FECHA_BIOP_CERV, RESULT_BIOP_CERV, RESULT_HDL, FECHA_MAMOGRAF, RESUL_MAMOGRAF,
    RESULT_TRIGLIC, FECHA_BIOP_SENO, FECHA_RESUL_BIOP_SENO, RESUL_BIOP_SENO, COD_X_PERSONA, FECHA_HEMOGLO,
    RESUL_HEMOGLO, FECHA_TOMA_GLICEM, FECHA_CREATININA, RESUL_CREATININA, FECHA_ENTREG_PRESERV, RESUL_PSA,
    FECHA_TOMA_HEPAT_C, FECHA_TOMA_HDL, FECHA_BACILOSCO, RESUL_BACILOSCO, CLASIF_RIESG_CARDIO, TRATAM_SIFILIS_GEST,
    TRATAM_SIFILIS_CONGE, CLASIF_RIESG_METAB, FECHA_TOMA_TRIGLICE};

// ---- the tail ----
// Body-mass index in whole units; 000 when no height is known.
inline constexpr Field IMC = unsigned_digits(563, 3, 0, "imc");
// The age on the voucher that created the record, never changed afterwards.
inline constexpr Field UNID_EDAD_ATENCION = text(566, 1, "unid_edad_atencion");
inline constexpr Field VLR_EDAD_ATENCION = unsigned_digits(567, 3, 0, "vlr_edad_atencion");
// The age at the period end (KQ-EDAD), set at creation.
inline constexpr Field UNID_EDAD_CORTE = text(570, 1, "unid_edad_corte");
inline constexpr Field VLR_EDAD_CORTE = unsigned_digits(571, 3, 0, "vlr_edad_corte");
// The patient's city (the patient record's `ciudad`), taken at every voucher.
inline constexpr Field CIUDAD = text(574, 5, "ciudad");
inline constexpr Field RESERVA = text(579, 1000, "reserva");
// The two ages as four characters each: unit and three digits.
inline constexpr Field EDAD_ATENCION = text(566, 4, "edad_atencion");
inline constexpr Field EDAD_CORTE = text(570, 4, "edad_corte");

inline std::vector<Field> fields() {
  std::vector<Field> f{SUCURSAL, ID, EPS_LLAVE, SUBS_LLAVE, SUCURSAL_EPS, EPS, SUBS_CONSEC, CONSENC};
  for (const Field& v : kVariables) f.push_back(v);
  for (Field x : {IMC, UNID_EDAD_ATENCION, VLR_EDAD_ATENCION, UNID_EDAD_CORTE, VLR_EDAD_CORTE, CIUDAD, RESERVA})
    f.push_back(x);
  return f;
}
}  // namespace resol4505_21

// The file's name is the build's own (\PROG\DATOS\RS, year and month, the
// company's five digits, -21.DAT): the default is its pattern.
inline const Layout ARCHIVO_RESOL4505_21{"ARCHIVO-RESOL4505-21",
                                         Organization::Indexed,
                                         1579,
                                         {key(resol4505_21::LLAVE), key(resol4505_21::LLAVE_ALT)},
                                         resol4505_21::fields(),
                                         "PROG\\DATOS\\RSAAAAMMNNNNN-21.DAT",
                                         {resol4505_21::LLAVE, resol4505_21::LLAVE_ALT, resol4505_21::LLAVE_EPS,
                                          resol4505_21::EDAD_ATENCION, resol4505_21::EDAD_CORTE}};
IPS_REGISTER_LAYOUT(ARCHIVO_RESOL4505_21);

}  // namespace ips::rec
