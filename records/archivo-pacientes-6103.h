// The patient master as the builds of 2019 and 2020 describe it: records of
// 6103 bytes with the same four keys.  Its fields are those of the current
// record up to the residence block (but for the telephone, one 12-character
// item at 180 where the current record has the prefix and the number), then
// the clinical and affiliation block from `cronico` to `valor_parage` 886
// bytes earlier than today (there was no reserved area between the two), a
// reserved rest, and the creation and change stamps in the last 32 bytes.
// The companion's identification and names, the neighbourhood, the clinical
// history lock, the COVID-19 result and the patient note came later and have
// no place in it.
//
// The constants carry the names of the current record (records/archivo-
// pacientes.h), so one endpoint source serves both layouts.
#pragma once
#include "records/archivo-pacientes.h"
#include "vocabulary/record.h"

namespace ips::rec {

namespace pacientes_6103 {
// The fields that lie where the current record has them are its own.
using pacientes::COD, pacientes::TIPO_ID, pacientes::_1ER_APEL, pacientes::_2DO_APEL, pacientes::_1ER_NOM,
      pacientes::_2DO_NOM, pacientes::NACIM, pacientes::SEXO, pacientes::CIUDAD, pacientes::ZONA,
      pacientes::TIPO, pacientes::EPS, pacientes::TIPO_AFIL, pacientes::NRO_AFIL, pacientes::ID_COTIZ,
      pacientes::CONTRATO, pacientes::FICHA, pacientes::ESTRATO, pacientes::_1ER_APELA, pacientes::_2DO_APELA,
      pacientes::CLASIF, pacientes::EST_CIV;
// Twelve characters from 180 to 191, the bytes that the current record splits into INDIC (180, 2)
// and TELEFONO (182, 10). Code that serves both layouts therefore gets a different slice under the
// same name: this value does not fit the current TELEFONO, and its first two characters lie where
// INDIC is.
inline constexpr Field TELEFONO = text(180, 12, "telefono");
using pacientes::DIRECC, pacientes::OCUP, pacientes::DERECHO;
// From here to VALOR_PARAGE an offset is the current one less 886: 1114 - 886 = 228. The current
// record has 887 reserved bytes from 227 on; here only byte 227 remains of them, hence 886. Byte
// 226, the current RESULTADO_COVID19, has no field here either, so no constant covers 226 and 227.
inline constexpr Field CRONICO = text(228, 1, "cronico");
inline constexpr Field PARENT = unsigned_digits(229, 2, 0, "parent");
inline constexpr Field EMPRESA = text(231, 30, "empresa");
inline constexpr Field OBSERV = text(261, 50, "observ");
inline constexpr Field NOV = unsigned_digits(311, 1, 0, "nov");
inline constexpr Field FECHA_NOV = unsigned_digits(312, 8, 0, "fecha_nov");
inline constexpr Field FECHA_VENCE = unsigned_digits(320, 8, 0, "fecha_vence");
inline constexpr Field FECHA_AFIL = unsigned_digits(328, 8, 0, "fecha_afil");
// The eleven one-character restriction flags must stay adjacent and in this order, because
// RESTRICCIONES reads bytes 336 to 346 as one piece. REST_LABO, for example, is at 339 and so is
// character 3 of the group, counting from 0; the current record keeps the same position inside its
// own group, 1225 - 1222 = 3.
inline constexpr Field REST_APLI = text(336, 1, "rest_apli");
inline constexpr Field REST_DROG = text(337, 1, "rest_drog");
inline constexpr Field REST_CIRU = text(338, 1, "rest_ciru");
inline constexpr Field REST_LABO = text(339, 1, "rest_labo");
inline constexpr Field REST_IMAG = text(340, 1, "rest_imag");
inline constexpr Field REST_ESTA = text(341, 1, "rest_esta");
inline constexpr Field REST_CONS = text(342, 1, "rest_cons");
inline constexpr Field REST_TERF = text(343, 1, "rest_terf");
inline constexpr Field REST_TERO = text(344, 1, "rest_tero");
inline constexpr Field REST_ODON = text(345, 1, "rest_odon");
inline constexpr Field REST_PYP = text(346, 1, "rest_pyp");
inline constexpr Field GRP_SANG = text(347, 2, "grp_sang");
inline constexpr Field RH = text(349, 1, "rh");
inline constexpr Field ULT_MAMO = unsigned_digits(350, 6, 0, "ult_mamo");
inline constexpr Field NIT_FACT = unsigned_digits(356, 10, 0, "nit_fact");
inline constexpr Field FECHA_NIT = unsigned_digits(366, 8, 0, "fecha_nit");
inline constexpr Field ANTECED_CANCER = text(374, 1, "anteced_cancer");
inline constexpr Field ETNIA = text(375, 1, "etnia");
inline constexpr Field PADRE = text(376, 30, "padre");
inline constexpr Field MADRE = text(406, 30, "madre");
// Also a single 12-character item where the current record has two, INDIC_CEL (1322, 2) and CEL
// (1324, 10). The start is the shifted INDIC_CEL, 1322 - 886 = 436, not the shifted CEL, which
// would be 438.
inline constexpr Field CEL = text(436, 12, "cel");
inline constexpr Field TEL_INDIC_ACOM = text(448, 2, "tel_indic_acom");
inline constexpr Field TEL_ACOM = text(450, 10, "tel_acom");
inline constexpr Field COPAGO = text(460, 1, "copago");
inline constexpr Field ALT_COS = text(461, 1, "alt_cos");
inline constexpr Field EMB_ALTO_RIESG = text(462, 1, "emb_alto_riesg");
inline constexpr Field NIV_ESTUD = text(463, 1, "niv_estud");
inline constexpr Field CERT_ESTUD = unsigned_digits(464, 6, 0, "cert_estud");
inline constexpr Field FECHA_RET = unsigned_digits(470, 8, 0, "fecha_ret");
inline constexpr Field E_MAIL = text(478, 80, "e_mail");
inline constexpr Field MED_FAMI = unsigned_digits(558, 10, 0, "med_fami");
inline constexpr Field INSTITUTO = text(568, 12, "instituto");
inline constexpr Field PATOL_CRONIC = unsigned_digits(580, 3, 0, "patol_cronic");
inline constexpr Field PERI_ESTUD = unsigned_digits(583, 1, 0, "peri_estud");
inline constexpr Field CERT_ECONO = unsigned_digits(584, 6, 0, "cert_econo");
inline constexpr Field PERI_ECO = unsigned_digits(590, 1, 0, "peri_eco");
inline constexpr Field ETNIA_IND = text(591, 2, "etnia_ind");
inline constexpr Field TIPO_POBL = text(593, 2, "tipo_pobl");
inline constexpr Field DISCAP = text(595, 1, "discap");
inline constexpr Field CABEZA_FAM = unsigned_digits(596, 1, 0, "cabeza_fam");
inline constexpr Field TUTELA = text(597, 1, "tutela");
inline constexpr Field OCUP_V8 = unsigned_digits(598, 4, 0, "ocup_v8");
inline constexpr Field PROG_ESP = text(602, 1, "prog_esp");
inline constexpr Field MULTICONSUL = text(603, 1, "multiconsul");
inline constexpr Field COD_ORIGEN = text(604, 15, "cod_origen");
inline constexpr Field DEMAN_INDU = text(619, 1, "deman_indu");
inline constexpr Field FECHA_DEMAN_INDU = unsigned_digits(620, 8, 0, "fecha_deman_indu");
inline constexpr Field VICTI_CONFLICTO = text(628, 1, "victi_conflicto");
// Starts at 630 although VICTI_CONFLICTO ends at 628. Byte 629 is where the current record has
// BLOQUEO_HC (1515 - 886), which has no constant here; closing the gap would put the fields from
// here to VALOR_PARAGE off by one byte.
inline constexpr Field NOM_COMUNIDAD = unsigned_digits(630, 3, 0, "nom_comunidad");
inline constexpr Field NOM_RESGUARDO = unsigned_digits(633, 3, 0, "nom_resguardo");
inline constexpr Field PAIS_ORIG = text(636, 3, "pais_orig");
inline constexpr Field CONT_WEB = text(639, 8, "cont_web");
inline constexpr Field REGIS_WEB = unsigned_digits(647, 1, 0, "regis_web");
inline constexpr Field PORTABILIDAD = text(648, 1, "portabilidad");
inline constexpr Field CIUDAD_ASEG = unsigned_digits(649, 5, 0, "ciudad_aseg");
inline constexpr Field VICT_ABUSO_SEX = text(654, 1, "vict_abuso_sex");
inline constexpr Field LUGAR_ID = text(655, 5, "lugar_id");
inline constexpr Field CANDIDATO_PYP = text(660, 1, "candidato_pyp");
inline constexpr Field DIABETES = text(661, 1, "diabetes");
inline constexpr Field FINALIDAD_PYP = unsigned_digits(662, 2, 0, "finalidad_pyp");
inline constexpr Field TIENE_PAGARE = text(664, 1, "tiene_pagare");
inline constexpr Field PREF_FACT_PAGARE = text(665, 1, "pref_fact_pagare");
inline constexpr Field NRO_FACT_PAGARE = unsigned_digits(666, 6, 0, "nro_fact_pagare");
// Last field of the shifted block, ending at 681. Bytes 682 to 6070 belong to no field of this
// layout, so 5389 bytes lie between it and the stamps, and the 886 rule stops here.
inline constexpr Field VALOR_PARAGE = signed_digits(672, 10, 0, "valor_parage");
// The stamps are placed from the end of the record: 6103 - 32 = 6071. Against the current record
// they lie 5969 bytes earlier (12040 - 6071), so their offsets can't be found with the 886 used
// above.
inline constexpr Field OPER_CREA = text(6071, 4, "oper_crea");
inline constexpr Field FECHA_CREA = unsigned_digits(6075, 8, 0, "fecha_crea");
inline constexpr Field HORA_CREA = unsigned_digits(6083, 4, 0, "hora_crea");
inline constexpr Field OPER_CORR = text(6087, 4, "oper_corr");
inline constexpr Field FECHA_CORR = unsigned_digits(6091, 8, 0, "fecha_corr");
inline constexpr Field HORA_CORR = unsigned_digits(6099, 4, 0, "hora_corr");

// Groups of fields read or written as one piece.
using pacientes::NOMBRE, pacientes::APELLIDOS_ACOMP;
// Lies over the eleven flags by offset alone; nothing in the code ties the two together, so a
// moved flag needs this offset changed as well. The same holds for the three groups below.
inline constexpr Field RESTRICCIONES = text(336, 11);    // rest_apli .. rest_pyp
inline constexpr Field GRP_SANG_RH = text(347, 3);       // grp_sang rh
// Operator, date and time of creation take 4 + 8 + 4 bytes and the change stamp the same 16, which
// makes 32. A value written through this group has to carry both stamps, in that order.
inline constexpr Field AUDITORIA = text(6071, 32);       // oper_crea .. hora_corr
// FECHA_CORR starts at 6091 with the four digits of the year, so the month is at 6091 + 4 = 6095:
// of 20200315 this reads "03".
inline constexpr Field MES_FECHA_CORR = text(6095, 2);   // the month of fecha_corr
}  // namespace pacientes_6103

// Gives the same file name as ARCHIVO_PACIENTES with another record length, so which layout fits
// depends on the file that is present, not on its path. The four keys are the constants of
// namespace pacientes, at offsets 0, 18, 88 and 110; a change to one of them there changes this
// layout too. The list holds 104 fields in record order: the 118 of the current record less the 14
// that have no constant here. The groups go in the last list because they overlap fields already
// listed.
inline const Layout ARCHIVO_PACIENTES_6103{
    "ARCHIVO-PACIENTES-6103", Organization::Indexed, 6103,
    {key(pacientes_6103::COD), key(pacientes_6103::NOMBRE, kDuplicates), key(pacientes_6103::EPS, kDuplicates),
     key(pacientes_6103::ID_COTIZ, kDuplicates)},
    {
    pacientes_6103::COD, pacientes_6103::TIPO_ID, pacientes_6103::_1ER_APEL, pacientes_6103::_2DO_APEL,
    pacientes_6103::_1ER_NOM, pacientes_6103::_2DO_NOM, pacientes_6103::NACIM, pacientes_6103::SEXO,
    pacientes_6103::CIUDAD, pacientes_6103::ZONA, pacientes_6103::TIPO, pacientes_6103::EPS,
    pacientes_6103::TIPO_AFIL, pacientes_6103::NRO_AFIL, pacientes_6103::ID_COTIZ, pacientes_6103::CONTRATO,
    pacientes_6103::FICHA, pacientes_6103::ESTRATO, pacientes_6103::_1ER_APELA, pacientes_6103::_2DO_APELA,
    pacientes_6103::CLASIF, pacientes_6103::EST_CIV, pacientes_6103::TELEFONO, pacientes_6103::DIRECC,
    pacientes_6103::OCUP, pacientes_6103::DERECHO, pacientes_6103::CRONICO, pacientes_6103::PARENT,
    pacientes_6103::EMPRESA, pacientes_6103::OBSERV, pacientes_6103::NOV, pacientes_6103::FECHA_NOV,
    pacientes_6103::FECHA_VENCE, pacientes_6103::FECHA_AFIL, pacientes_6103::REST_APLI,
    pacientes_6103::REST_DROG, pacientes_6103::REST_CIRU, pacientes_6103::REST_LABO, pacientes_6103::REST_IMAG,
    pacientes_6103::REST_ESTA, pacientes_6103::REST_CONS, pacientes_6103::REST_TERF, pacientes_6103::REST_TERO,
    pacientes_6103::REST_ODON, pacientes_6103::REST_PYP, pacientes_6103::GRP_SANG, pacientes_6103::RH,
    pacientes_6103::ULT_MAMO, pacientes_6103::NIT_FACT, pacientes_6103::FECHA_NIT,
    pacientes_6103::ANTECED_CANCER, pacientes_6103::ETNIA, pacientes_6103::PADRE, pacientes_6103::MADRE,
    pacientes_6103::CEL, pacientes_6103::TEL_INDIC_ACOM, pacientes_6103::TEL_ACOM, pacientes_6103::COPAGO,
    pacientes_6103::ALT_COS, pacientes_6103::EMB_ALTO_RIESG, pacientes_6103::NIV_ESTUD,
    pacientes_6103::CERT_ESTUD, pacientes_6103::FECHA_RET, pacientes_6103::E_MAIL, pacientes_6103::MED_FAMI,
    pacientes_6103::INSTITUTO, pacientes_6103::PATOL_CRONIC, pacientes_6103::PERI_ESTUD,
    pacientes_6103::CERT_ECONO, pacientes_6103::PERI_ECO, pacientes_6103::ETNIA_IND, pacientes_6103::TIPO_POBL,
    pacientes_6103::DISCAP, pacientes_6103::CABEZA_FAM, pacientes_6103::TUTELA, pacientes_6103::OCUP_V8,
    pacientes_6103::PROG_ESP, pacientes_6103::MULTICONSUL, pacientes_6103::COD_ORIGEN,
    pacientes_6103::DEMAN_INDU, pacientes_6103::FECHA_DEMAN_INDU, pacientes_6103::VICTI_CONFLICTO,
    pacientes_6103::NOM_COMUNIDAD, pacientes_6103::NOM_RESGUARDO, pacientes_6103::PAIS_ORIG,
    pacientes_6103::CONT_WEB, pacientes_6103::REGIS_WEB, pacientes_6103::PORTABILIDAD,
    pacientes_6103::CIUDAD_ASEG, pacientes_6103::VICT_ABUSO_SEX, pacientes_6103::LUGAR_ID,
    pacientes_6103::CANDIDATO_PYP, pacientes_6103::DIABETES, pacientes_6103::FINALIDAD_PYP,
    pacientes_6103::TIENE_PAGARE, pacientes_6103::PREF_FACT_PAGARE, pacientes_6103::NRO_FACT_PAGARE,
    pacientes_6103::VALOR_PARAGE, pacientes_6103::OPER_CREA, pacientes_6103::FECHA_CREA,
    pacientes_6103::HORA_CREA, pacientes_6103::OPER_CORR, pacientes_6103::FECHA_CORR,
    pacientes_6103::HORA_CORR,
    },
    "\\CONTROL\\KQ-PACIE.DAT",
    {pacientes_6103::NOMBRE, pacientes_6103::APELLIDOS_ACOMP, pacientes_6103::RESTRICCIONES,
     pacientes_6103::GRP_SANG_RH, pacientes_6103::AUDITORIA, pacientes_6103::MES_FECHA_CORR}};
IPS_REGISTER_LAYOUT(ARCHIVO_PACIENTES_6103);

}  // namespace ips::rec
