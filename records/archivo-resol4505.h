// ARCHIVO-RESOL4505: the Resolution 4505 work file of a company and a start
// month, one 1567-byte record per site, patient, insurer entity and payer
// group.  The prevention report build empties it, creates a record at a
// patient's first voucher of the period, updates it with every further
// voucher and answers the file's name; the rows endpoint reads it back.
//
// Prime key (24, unique): site, patient, entity, payer-group digit.
// Alternate key (15, unique): the group (branch, entity, payer-group digit)
// and the record's consecutive number within it, 000001 upward.
// Dates are YYYYMMDD, 00000000 none; 18450101 "does not apply" and 18000101
// are the two conventional dates.  Codes are two digits, 00 initially.
// Offsets 562 to 1550 are a reserved area that nothing reads or writes.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace resol4505 {
// ---- keys ----
inline constexpr Field SEDE_HABIL = text(0, 2, "cod_habil");
inline constexpr Field ID = text(2, 15, "id");
// The entity stands twice in the record, here and in EPS at offset 26, because each key is one
// unbroken run of bytes and the alternate key cannot reach back to offset 17. The layout does not
// tie the two copies together, so code that sets one has to set the other.
inline constexpr Field EPS_LLAVE = text(17, 6, "EPS-LLAVE");
// Last byte of the prime key, with its second copy in SUBS_CONSEC at offset 32. One patient at one
// site and entity can therefore have several records, told apart by this digit alone.
inline constexpr Field SUBS_LLAVE = unsigned_digits(23, 1, 0, "SUBS-LLAVE");
// The branch is part of the alternate key only. Two records that differ in nothing but the branch
// would have the same prime key, which is unique, so they cannot both exist.
inline constexpr Field SUCURSAL_EPS = text(24, 2, "SUCURSAL-EPS");
inline constexpr Field EPS = text(26, 6, "eps");
inline constexpr Field SUBS_CONSEC = unsigned_digits(32, 1, 0, "subs_consec");
// Six digits allow 999999 records in a group. The number has to be new within its group, since a
// repeated one would duplicate the unique alternate key.
inline constexpr Field CONSENC = unsigned_digits(33, 6, 0, "consenc");
// Groups over the key fields.
inline constexpr Field LLAVE = text(0, 24, "LLAVE-RESOL");
// Covers offsets 24 to 38: branch 2, entity 6, payer-group digit 1 and consecutive number 6, which
// makes 15. As the number comes last and is zero-filled, key order within a group is numeric
// order: 000009 comes before 000010.
inline constexpr Field LLAVE_ALT = text(24, 15, "LLAVE-ALT-RESOL");
// The first nine of the fifteen characters of LLAVE_ALT. Being a leading part of that key, it
// keeps the records of one group next to each other in alternate key order.
inline constexpr Field LLAVE_EPS = text(24, 9, "llave_eps");  // the record's group

// ---- report variables (offsets 39 to 561) ----
inline constexpr Field GESTACION = unsigned_digits(39, 2, 0, "gestacion");
// Offsets are written out, not computed: each is the previous offset plus the previous length,
// here 39 + 2 = 41. A changed length moves every field after it and makes existing files
// unreadable under the new layout.
inline constexpr Field SIFILIS = unsigned_digits(41, 2, 0, "sifilis");
inline constexpr Field HIPERTE = unsigned_digits(43, 2, 0, "hiperte");
inline constexpr Field HIPOTIR = unsigned_digits(45, 2, 0, "hipotir");
inline constexpr Field SINTO_RESP = unsigned_digits(47, 2, 0, "sinto_resp");
inline constexpr Field TUBERCOLOSIS = unsigned_digits(49, 2, 0, "tubercolosis");
inline constexpr Field LEPRA = unsigned_digits(51, 2, 0, "lepra");
inline constexpr Field NUTRICION = unsigned_digits(53, 2, 0, "nutricion");
inline constexpr Field MALTRATO = unsigned_digits(55, 2, 0, "maltrato");
inline constexpr Field VIOLEN_SEXO = unsigned_digits(57, 2, 0, "violen_sexo");
inline constexpr Field INFECC_SEXO = unsigned_digits(59, 2, 0, "infecc_sexo");
inline constexpr Field ENF_MENTAL = unsigned_digits(61, 2, 0, "enf_mental");
inline constexpr Field CANCER_CERVIX = unsigned_digits(63, 2, 0, "cancer_cervix");
inline constexpr Field CANCER_SENO = unsigned_digits(65, 2, 0, "cancer_seno");
inline constexpr Field FLUOROS_DENTAL = unsigned_digits(67, 2, 0, "fluoros_dental");
// From here dates of eight digits mix with codes and measures, so the step between offsets is no
// longer two. This date comes just before the weight it goes with.
inline constexpr Field FECHA_PESO = unsigned_digits(69, 8, 0, "fecha_peso");
// Five digits, the last two being decimals: 70.50 is stored as 07050 and the largest value is
// 999.99. The weight of an ARCHIVO-SISVAN growth entry also has five digits but only one decimal,
// so a copy between the files must go by value and not by bytes.
inline constexpr Field PESO = unsigned_digits(77, 5, 2, "peso");
inline constexpr Field FECHA_TALLA = unsigned_digits(82, 8, 0, "fecha_talla");
// Whole units up to 999, with no room for a fraction. The ARCHIVO-SISVAN height has four digits
// with one decimal, so 165.5 there is 1655 and loses its decimal here.
inline constexpr Field TALLA = unsigned_digits(90, 3, 0, "talla");
inline constexpr Field FECHA_APRO_PARTO = unsigned_digits(93, 8, 0, "fecha_apro_parto");
inline constexpr Field EDAD_GESTA = unsigned_digits(101, 2, 0, "edad_gesta");
// Start of fourteen two-digit codes in a row, offsets 103 to 130, before the next date at 131.
inline constexpr Field BCG = unsigned_digits(103, 2, 0, "bcg");
inline constexpr Field HEPATITIS_B = unsigned_digits(105, 2, 0, "hepatitis_b");
inline constexpr Field PENTA = unsigned_digits(107, 2, 0, "penta");
inline constexpr Field POLIO = unsigned_digits(109, 2, 0, "polio");
inline constexpr Field DPT = unsigned_digits(111, 2, 0, "dpt");
inline constexpr Field ROTAVIR = unsigned_digits(113, 2, 0, "rotavir");
inline constexpr Field NEUMOCO = unsigned_digits(115, 2, 0, "neumoco");
inline constexpr Field INFLUEN_NIN = unsigned_digits(117, 2, 0, "influen_nin");
inline constexpr Field FIEBRE_AMAR = unsigned_digits(119, 2, 0, "fiebre_amar");
inline constexpr Field HEPATITIS_A = unsigned_digits(121, 2, 0, "hepatitis_a");
inline constexpr Field TRIPLE_VIR = unsigned_digits(123, 2, 0, "triple_vir");
inline constexpr Field VIR_PAPIL = unsigned_digits(125, 2, 0, "vir_papil");
inline constexpr Field TETANO = unsigned_digits(127, 2, 0, "tetano");
inline constexpr Field CONTROL_PLACA = unsigned_digits(129, 2, 0, "control_placa");
inline constexpr Field FECHA_ATEN_PARTO = unsigned_digits(131, 8, 0, "fecha_aten_parto");
inline constexpr Field FECHA_SALI_PARTO = unsigned_digits(139, 8, 0, "fecha_sali_parto");
inline constexpr Field FECHA_CONS_LACTA = unsigned_digits(147, 8, 0, "fecha_cons_lacta");
inline constexpr Field FECHA_CONT_RECIE = unsigned_digits(155, 8, 0, "fecha_cont_recie");
inline constexpr Field FECHA_1ER_PLA_FAMILIAR = unsigned_digits(163, 8, 0, "fecha_1er_pla_familiar");
// Here the code comes first and its date follows at 173, the reverse of the usual date and result
// order further down.
inline constexpr Field SUMIN_ANTICOCEP = unsigned_digits(171, 2, 0, "sumin_anticocep");
inline constexpr Field FECHA_SUMIN = unsigned_digits(173, 8, 0, "fecha_sumin");
inline constexpr Field FECHA_1ER_CNT_PRENATAL = unsigned_digits(181, 8, 0, "fecha_1er_cnt_prenatal");
// A count of three digits, not a two-digit code. It lies between the dates of the first and the
// last control, at 181 and 192.
inline constexpr Field NRO_CTN_PREANATAL = unsigned_digits(189, 3, 0, "nro_ctn_preanatal");
inline constexpr Field FECHA_ULT_CNT_PRENATAL = unsigned_digits(192, 8, 0, "fecha_ult_cnt_prenatal");
inline constexpr Field SUMIN_ACIDO_FOLI_GEST = unsigned_digits(200, 2, 0, "sumin_acido_foli_gest");
inline constexpr Field SUMIN_SULFA_FERR_GEST = unsigned_digits(202, 2, 0, "sumin_sulfa_ferr_gest");
inline constexpr Field SUMIN_CARBO_CALC_GEST = unsigned_digits(204, 2, 0, "sumin_carbo_calc_gest");
inline constexpr Field FECHA_VALORA_AGUD_VISUAL = unsigned_digits(206, 8, 0, "fecha_valora_agud_visual");
inline constexpr Field FECHA_CONSUL_OFTAMLMO = unsigned_digits(214, 8, 0, "fecha_consul_oftamlmo");
inline constexpr Field FECHA_DIAGN_NUTRI = unsigned_digits(222, 8, 0, "fecha_diagn_nutri");
inline constexpr Field FECHA_CONSUL_MALTRA = unsigned_digits(230, 8, 0, "fecha_consul_maltra");
inline constexpr Field FECHA_CONSUL_VIOL_SEXO = unsigned_digits(238, 8, 0, "fecha_consul_viol_sexo");
inline constexpr Field FECHA_CONSUL_NUTRI = unsigned_digits(246, 8, 0, "fecha_consul_nutri");
inline constexpr Field FECHA_CONSUL_PSICOL = unsigned_digits(254, 8, 0, "fecha_consul_psicol");
inline constexpr Field FECHA_1ER_CONSU_CRECI = unsigned_digits(262, 8, 0, "fecha_1er_consu_creci");
inline constexpr Field SUMIN_SULFA_FERR_NINO = unsigned_digits(270, 2, 0, "sumin_sulfa_ferr_nino");
inline constexpr Field SUMIN_VITA_A_NINO = unsigned_digits(272, 2, 0, "sumin_vita_a_nino");
inline constexpr Field FECHA_1ER_CONSU_JOVEN = unsigned_digits(274, 8, 0, "fecha_1er_consu_joven");
inline constexpr Field FECHA_1ER_CONSU_ADULT = unsigned_digits(282, 8, 0, "fecha_1er_consu_adult");
// Three digits wide although the codes around it have two; a two-digit write would leave the byte
// at 292 untouched.
inline constexpr Field PRESER_ENTR_VIH = unsigned_digits(290, 3, 0, "preser_entr_vih");
inline constexpr Field FECHA_TEST_VIH_PRE = unsigned_digits(293, 8, 0, "fecha_test_vih_pre");
inline constexpr Field FECHA_TEST_VIH_POS = unsigned_digits(301, 8, 0, "fecha_test_vih_pos");
// A different variable from ENF_MENTAL at offset 61, despite the similar name.
inline constexpr Field ATEN_ENF_MENTAL = unsigned_digits(309, 2, 0, "aten_enf_mental");
inline constexpr Field FECHA_ANTIG_HEPB_GEST = unsigned_digits(311, 8, 0, "fecha_antig_hepb_gest");
inline constexpr Field RESUL_ANTIG_HEPB_GEST = unsigned_digits(319, 2, 0, "resul_antig_hepb_gest");
inline constexpr Field FECHA_SEROL_SIFIL = unsigned_digits(321, 8, 0, "fecha_serol_sifil");
inline constexpr Field RESUL_SEROL_SIFIL = unsigned_digits(329, 2, 0, "resul_serol_sifil");
inline constexpr Field FECHA_EXAM_VIH = unsigned_digits(331, 8, 0, "fecha_exam_vih");
inline constexpr Field RESUL_EXAM_VIH = unsigned_digits(339, 2, 0, "resul_exam_vih");
inline constexpr Field FECHA_EXAM_TSH_NEON = unsigned_digits(341, 8, 0, "fecha_exam_tsh_neon");
inline constexpr Field RESUL_EXAM_TSH_NEON = unsigned_digits(349, 2, 0, "resul_exam_tsh_neon");
inline constexpr Field TAMIZ_CANCER_CUELLO_UT = unsigned_digits(351, 2, 0, "tamiz_cancer_cuello_ut");
inline constexpr Field FECHA_CITOL = unsigned_digits(353, 8, 0, "fecha_citol");
// The results of this group, from the cytology to the breast biopsy, take three digits, where the
// laboratory results before it take two.
inline constexpr Field RESUL_CITOL = unsigned_digits(361, 3, 0, "resul_citol");
inline constexpr Field CALID_MUEST_CITOL = unsigned_digits(364, 3, 0, "calid_muest_citol");
// Text of twelve characters, so it is not bound to digits as the codes around it are. The same
// form returns at 387, 410, 433 and 464.
inline constexpr Field COD_IPS_CITOL = text(367, 12, "cod_ips_citol");
inline constexpr Field FECHA_COLPOSCOD = unsigned_digits(379, 8, 0, "fecha_colposcod");
inline constexpr Field COD_IPS_COLPOSCOD = text(387, 12, "cod_ips_colposcod");
inline constexpr Field FECHA_BIOP_CERV = unsigned_digits(399, 8, 0, "fecha_biop_cerv");
inline constexpr Field RESULT_BIOP_CERV = unsigned_digits(407, 3, 0, "result_biop_cerv");
inline constexpr Field COD_IPS_BIOP_CERV = text(410, 12, "cod_ips_biop_cerv");
inline constexpr Field FECHA_MAMOGRAF = unsigned_digits(422, 8, 0, "fecha_mamograf");
inline constexpr Field RESUL_MAMOGRAF = unsigned_digits(430, 3, 0, "resul_mamograf");
inline constexpr Field COD_IPS_MAMOGRAF = text(433, 12, "cod_ips_mamograf");
inline constexpr Field FECHA_BIOP_SENO = unsigned_digits(445, 8, 0, "fecha_biop_seno");
// The breast biopsy has two dates, this one for the result and the one at 445 for the biopsy; the
// cervical biopsy at 399 has a single date.
inline constexpr Field FECHA_RESUL_BIOP_SENO = unsigned_digits(453, 8, 0, "fecha_resul_biop_seno");
inline constexpr Field RESUL_BIOP_SENO = unsigned_digits(461, 3, 0, "resul_biop_seno");
inline constexpr Field COD_IPS_BIOP_SENO = text(464, 12, "cod_ips_biop_seno");
inline constexpr Field FECHA_HEMOGLO = unsigned_digits(476, 8, 0, "fecha_hemoglo");
// Four digits with one decimal: 12.5 is stored as 0125, and the largest value is 999.9.
inline constexpr Field RESUL_HEMOGLO = unsigned_digits(484, 4, 1, "resul_hemoglo");
// A date with no result field after it; the next date follows at once at 496. The dates at 520 and
// 528 stand alone in the same way.
inline constexpr Field FECHA_TOMA_GLICEM = unsigned_digits(488, 8, 0, "fecha_toma_glicem");
inline constexpr Field FECHA_CREATININA = unsigned_digits(496, 8, 0, "fecha_creatinina");
// One decimal only: 0.9 is stored as 0009, and the second decimal of 1.25 has no place.
inline constexpr Field RESUL_CREATININA = unsigned_digits(504, 4, 1, "resul_creatinina");
inline constexpr Field FECHA_HEMOGLOB_GLIC = unsigned_digits(508, 8, 0, "fecha_hemoglob_glic");
// Same width and scale as RESUL_HEMOGLO at 484, so a mix-up of the two names would compile and
// store a plausible figure in the wrong variable.
inline constexpr Field RESUL_HEMOGLOB_GLIC = unsigned_digits(516, 4, 1, "resul_hemoglob_glic");
inline constexpr Field FECHA_TOMA_MICROALBUM = unsigned_digits(520, 8, 0, "fecha_toma_microalbum");
inline constexpr Field FECHA_TOMA_HDL = unsigned_digits(528, 8, 0, "fecha_toma_hdl");
inline constexpr Field FECHA_BACILOSCO = unsigned_digits(536, 8, 0, "fecha_bacilosco");
inline constexpr Field RESUL_BACILOSCO = unsigned_digits(544, 2, 0, "resul_bacilosco");
inline constexpr Field TRATAM_HIPOTIRO = unsigned_digits(546, 2, 0, "tratam_hipotiro");
inline constexpr Field TRATAM_SIFILIS_GEST = unsigned_digits(548, 2, 0, "tratam_sifilis_gest");
inline constexpr Field TRATAM_SIFILIS_CONGE = unsigned_digits(550, 2, 0, "tratam_sifilis_conge");
inline constexpr Field TRATAM_LEPRA = unsigned_digits(552, 2, 0, "tratam_lepra");
// The last variable ends at 561 and the reserved area begins at 562. A variable added here must be
// taken out of RESERVA_RESOL: two digits at 562 would leave it starting at 564 with 987 bytes, and
// the tail would stay where it is.
inline constexpr Field FECHA_TERM_LESMANA = unsigned_digits(554, 8, 0, "fecha_term_lesmana");

// The report variables in record order.
inline constexpr Field kVariables[] = {
    GESTACION, SIFILIS, HIPERTE, HIPOTIR, SINTO_RESP, TUBERCOLOSIS,
    LEPRA, NUTRICION, MALTRATO, VIOLEN_SEXO, INFECC_SEXO, ENF_MENTAL,
    CANCER_CERVIX, CANCER_SENO, FLUOROS_DENTAL, FECHA_PESO, PESO, FECHA_TALLA,
    TALLA, FECHA_APRO_PARTO, EDAD_GESTA, BCG, HEPATITIS_B, PENTA,
    POLIO, DPT, ROTAVIR, NEUMOCO, INFLUEN_NIN, FIEBRE_AMAR,
    HEPATITIS_A, TRIPLE_VIR, VIR_PAPIL, TETANO, CONTROL_PLACA, FECHA_ATEN_PARTO,
    FECHA_SALI_PARTO, FECHA_CONS_LACTA, FECHA_CONT_RECIE, FECHA_1ER_PLA_FAMILIAR, SUMIN_ANTICOCEP, FECHA_SUMIN,
    FECHA_1ER_CNT_PRENATAL, NRO_CTN_PREANATAL, FECHA_ULT_CNT_PRENATAL, SUMIN_ACIDO_FOLI_GEST, SUMIN_SULFA_FERR_GEST, SUMIN_CARBO_CALC_GEST,
    FECHA_VALORA_AGUD_VISUAL, FECHA_CONSUL_OFTAMLMO, FECHA_DIAGN_NUTRI, FECHA_CONSUL_MALTRA, FECHA_CONSUL_VIOL_SEXO, FECHA_CONSUL_NUTRI,
    FECHA_CONSUL_PSICOL, FECHA_1ER_CONSU_CRECI, SUMIN_SULFA_FERR_NINO, SUMIN_VITA_A_NINO, FECHA_1ER_CONSU_JOVEN, FECHA_1ER_CONSU_ADULT,
    PRESER_ENTR_VIH, FECHA_TEST_VIH_PRE, FECHA_TEST_VIH_POS, ATEN_ENF_MENTAL, FECHA_ANTIG_HEPB_GEST, RESUL_ANTIG_HEPB_GEST,
    FECHA_SEROL_SIFIL, RESUL_SEROL_SIFIL, FECHA_EXAM_VIH, RESUL_EXAM_VIH, FECHA_EXAM_TSH_NEON, RESUL_EXAM_TSH_NEON,
    TAMIZ_CANCER_CUELLO_UT, FECHA_CITOL, RESUL_CITOL, CALID_MUEST_CITOL, COD_IPS_CITOL, FECHA_COLPOSCOD,
    COD_IPS_COLPOSCOD, FECHA_BIOP_CERV, RESULT_BIOP_CERV, COD_IPS_BIOP_CERV, FECHA_MAMOGRAF, RESUL_MAMOGRAF,
    COD_IPS_MAMOGRAF, FECHA_BIOP_SENO, FECHA_RESUL_BIOP_SENO, RESUL_BIOP_SENO, COD_IPS_BIOP_SENO, FECHA_HEMOGLO,
    RESUL_HEMOGLO, FECHA_TOMA_GLICEM, FECHA_CREATININA, RESUL_CREATININA, FECHA_HEMOGLOB_GLIC, RESUL_HEMOGLOB_GLIC,
    FECHA_TOMA_MICROALBUM, FECHA_TOMA_HDL, FECHA_BACILOSCO, RESUL_BACILOSCO, TRATAM_HIPOTIRO, TRATAM_SIFILIS_GEST,
    TRATAM_SIFILIS_CONGE, TRATAM_LEPRA, FECHA_TERM_LESMANA};

// ---- the tail ----
inline constexpr Field RESERVA_RESOL = text(562, 989, "reserved");
// Body-mass index in whole units, from the voucher's weight and height.
inline constexpr Field IMC = unsigned_digits(1551, 3, 0, "IMC-RESOL");
// The age on the voucher that created the record, never changed afterwards.
inline constexpr Field UNID_EDAD_ELAB = text(1554, 1, "unid-edad-elab-resol");
// Three digits, so 0 to 999, and without meaning until read together with the unit character
// before it.
inline constexpr Field VLR_EDAD_ELAB = unsigned_digits(1555, 3, 0, "vlr-edad-elab-resol");
// The age at the period end (KQ-EDAD), set at creation.
inline constexpr Field UNID_EDAD_CORTE = text(1558, 1, "unid-edad-corte");
inline constexpr Field VLR_EDAD_CORTE = unsigned_digits(1559, 3, 0, "vlr-edad-corte");
// Its five characters end at 1567, exactly the record length given in the layout.
inline constexpr Field CIUDAD_RESOL = text(1562, 5, "CIUDAD-RESOL");
// The two ages as four characters each: unit and three digits.
inline constexpr Field EDAD_ELAB_RESOL = text(1554, 4, "EDAD-ELAB-RESOL");
// Overlays UNID_EDAD_CORTE and VLR_EDAD_CORTE: a unit of 1 and a value of 45 read as 1045. Writing
// the group changes both fields.
inline constexpr Field EDAD_CORTE = text(1558, 4, "edad_corte");

// Joins the 8 key fields, the 105 report variables and the 7 tail fields into the 120 fields of
// the layout, in record order. It runs while ARCHIVO_RESOL4505 is being initialised, which works
// because the fields it reads are compile-time constants.
inline std::vector<Field> fields() {
  // The key groups are left out because they cover bytes already listed here; the layout receives
  // them in a separate list, as it does the two age groups.
  std::vector<Field> f{SEDE_HABIL, ID, EPS_LLAVE, SUBS_LLAVE, SUCURSAL_EPS, EPS, SUBS_CONSEC, CONSENC};
  for (const Field& v : kVariables) f.push_back(v);
  // With the reserved area listed as a field, the fields cover bytes 0 to 1566 with neither gap
  // nor overlap: 39 of keys, 523 of variables, 989 reserved and 16 of tail make 1567. A variable
  // declared above but not added to kVariables would leave a gap.
  for (Field x : {RESERVA_RESOL, IMC, UNID_EDAD_ELAB, VLR_EDAD_ELAB, UNID_EDAD_CORTE, VLR_EDAD_CORTE, CIUDAD_RESOL})
    f.push_back(x);
  return f;
}
}  // namespace resol4505

// The file's name is the build's own (\PROG\DATOS\RS, year and month, the
// company's five digits, .DAT): the default is its pattern.
inline const Layout ARCHIVO_RESOL4505{"ARCHIVO-RESOL4505",
                                      Organization::Indexed,
                                      1567,
                                      {key(resol4505::LLAVE), key(resol4505::LLAVE_ALT)},
                                      resol4505::fields(),
                                      "PROG\\DATOS\\RSAAAAMMNNNNN.DAT",
                                      {resol4505::LLAVE, resol4505::LLAVE_ALT, resol4505::LLAVE_EPS,
                                       resol4505::EDAD_ELAB_RESOL, resol4505::EDAD_CORTE}};
IPS_REGISTER_LAYOUT(ARCHIVO_RESOL4505);

}  // namespace ips::rec
