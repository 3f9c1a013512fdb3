// ARCHIVO-PACIENTES: the patient master, one 12072-byte record per patient,
// kept in the company's folder ("\CONTROL\KQ-PACIE.DAT" under the company
// root with the usual company configuration; the request frame names it from
// the third parties file name, see Request::patient_name()).
//
// Every field has the name the whole system knows it by: the constant is the
// name upper-cased, and the Field carries the name itself, which is also the
// name of its form field in the full patient form.  The layout lists all 118
// fields in record order, so INITIALIZE gives a new patient: text blank, digits
// zero and the signed amount in its zero form "000000000@".  The three reserved
// areas are not fields: a new record holds blanks there and a rewrite of a
// record read carries them along unchanged.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace pacientes {
// The primary key. The 6103-byte layout does not copy this constant but refers to it, as it does
// for 24 other fields and two groups of this namespace. A changed offset or length here therefore
// changes that layout as well, although its records keep their shape.
inline constexpr Field COD = text(0, 15, "cod");
inline constexpr Field TIPO_ID = text(15, 3, "tipo_id");
// The four name pieces run from 18 to 71 without a gap, 15 + 15 + 12 + 12 = 54, and NOMBRE reads
// them as the alternate key. The first surname leads, so key order is by surname, and a change to
// any piece moves the patient in it.
inline constexpr Field _1ER_APEL = text(18, 15, "_1er_apel");
inline constexpr Field _2DO_APEL = text(33, 15, "_2do_apel");
inline constexpr Field _1ER_NOM = text(48, 12, "_1er_nom");
inline constexpr Field _2DO_NOM = text(60, 12, "_2do_nom");
inline constexpr Field NACIM = unsigned_digits(72, 8, 0, "nacim");
inline constexpr Field SEXO = text(80, 1, "sexo");
// Two codes in five digits: DEPARTAMENTO is the first two and MUNICIPIO the last three, so 11001
// reads as "11" and "001". Leading zeros count: 5001 has to be stored as 05001 for the split to
// fall in the right place.
inline constexpr Field CIUDAD = unsigned_digits(81, 5, 0, "ciudad");
inline constexpr Field ZONA = text(86, 1, "zona");
inline constexpr Field TIPO = text(87, 1, "tipo");
inline constexpr Field EPS = text(88, 6, "eps");
inline constexpr Field TIPO_AFIL = unsigned_digits(94, 1, 0, "tipo_afil");
inline constexpr Field NRO_AFIL = text(95, 15, "nro_afil");
inline constexpr Field ID_COTIZ = text(110, 15, "id_cotiz");
inline constexpr Field CONTRATO = text(125, 15, "contrato");
inline constexpr Field FICHA = text(140, 6, "ficha");
inline constexpr Field ESTRATO = unsigned_digits(146, 1, 0, "estrato");
inline constexpr Field _1ER_APELA = text(147, 15, "_1er_apela");
inline constexpr Field _2DO_APELA = text(162, 15, "_2do_apela");
inline constexpr Field CLASIF = text(177, 2, "clasif");
inline constexpr Field EST_CIV = text(179, 1, "est_civ");
// Prefix and number fill 180 to 191 together. The 6103 and 6184 layouts have one 12-character
// TELEFONO over the same bytes, so a value moved from them has to be divided 2 + 10 between this
// field and the next.
inline constexpr Field INDIC = text(180, 2, "indic");
inline constexpr Field TELEFONO = text(182, 10, "telefono");
inline constexpr Field DIRECC = text(192, 30, "direcc");
// Three digits, so the largest value is 999. OCUP_V8 holds four, the width of the key of
// ARCHIVO-OCUPACIONES; a code such as 5120 fits only there.
inline constexpr Field OCUP = unsigned_digits(222, 3, 0, "ocup");
inline constexpr Field DERECHO = text(225, 1, "derecho");
inline constexpr Field RESULTADO_COVID19 = text(226, 1, "resultado_covid19");
// 227 .. 1113: reserved area 1
inline constexpr Field CRONICO = text(1114, 1, "cronico");
inline constexpr Field PARENT = unsigned_digits(1115, 2, 0, "parent");
inline constexpr Field EMPRESA = text(1117, 30, "empresa");
inline constexpr Field OBSERV = text(1147, 50, "observ");
inline constexpr Field NOV = unsigned_digits(1197, 1, 0, "nov");
inline constexpr Field FECHA_NOV = unsigned_digits(1198, 8, 0, "fecha_nov");
inline constexpr Field FECHA_VENCE = unsigned_digits(1206, 8, 0, "fecha_vence");
inline constexpr Field FECHA_AFIL = unsigned_digits(1214, 8, 0, "fecha_afil");
inline constexpr Field REST_APLI = text(1222, 1, "rest_apli");
inline constexpr Field REST_DROG = text(1223, 1, "rest_drog");
inline constexpr Field REST_CIRU = text(1224, 1, "rest_ciru");
inline constexpr Field REST_LABO = text(1225, 1, "rest_labo");
inline constexpr Field REST_IMAG = text(1226, 1, "rest_imag");
inline constexpr Field REST_ESTA = text(1227, 1, "rest_esta");
inline constexpr Field REST_CONS = text(1228, 1, "rest_cons");
inline constexpr Field REST_TERF = text(1229, 1, "rest_terf");
inline constexpr Field REST_TERO = text(1230, 1, "rest_tero");
inline constexpr Field REST_ODON = text(1231, 1, "rest_odon");
inline constexpr Field REST_PYP = text(1232, 1, "rest_pyp");
inline constexpr Field GRP_SANG = text(1233, 2, "grp_sang");
inline constexpr Field RH = text(1235, 1, "rh");
// ULT_MAMO_ANO lies over the first four of these six digits: 201908 gives the year 2019. A write
// to either one changes the other. The view is kept out of the field list, since its bytes are
// already listed under this field.
inline constexpr Field ULT_MAMO = unsigned_digits(1236, 6, 0, "ult_mamo");
// The year of the last mammography, read with its sign (its first four digits).
inline constexpr Field ULT_MAMO_ANO = signed_digits(1236, 4);
inline constexpr Field NIT_FACT = unsigned_digits(1242, 10, 0, "nit_fact");
inline constexpr Field FECHA_NIT = unsigned_digits(1252, 8, 0, "fecha_nit");
inline constexpr Field ANTECED_CANCER = text(1260, 1, "anteced_cancer");
inline constexpr Field ETNIA = text(1261, 1, "etnia");
inline constexpr Field PADRE = text(1262, 30, "padre");
inline constexpr Field MADRE = text(1292, 30, "madre");
// As with the telephone, prefix and number are separate here, while the 6103 layout has one
// 12-character CEL. Three telephone pairs in this record have the shape 2 + 10, but only the
// companion's has a group, TEL_ACOMP_COMPLETO, that takes both halves at once.
inline constexpr Field INDIC_CEL = text(1322, 2, "indic_cel");
inline constexpr Field CEL = text(1324, 10, "cel");
inline constexpr Field TEL_INDIC_ACOM = text(1334, 2, "tel_indic_acom");
inline constexpr Field TEL_ACOM = text(1336, 10, "tel_acom");
inline constexpr Field COPAGO = text(1346, 1, "copago");
inline constexpr Field ALT_COS = text(1347, 1, "alt_cos");
inline constexpr Field EMB_ALTO_RIESG = text(1348, 1, "emb_alto_riesg");
inline constexpr Field NIV_ESTUD = text(1349, 1, "niv_estud");
inline constexpr Field CERT_ESTUD = unsigned_digits(1350, 6, 0, "cert_estud");
inline constexpr Field FECHA_RET = unsigned_digits(1356, 8, 0, "fecha_ret");
inline constexpr Field E_MAIL = text(1364, 80, "e_mail");
inline constexpr Field MED_FAMI = unsigned_digits(1444, 10, 0, "med_fami");
inline constexpr Field INSTITUTO = text(1454, 12, "instituto");
inline constexpr Field PATOL_CRONIC = unsigned_digits(1466, 3, 0, "patol_cronic");
inline constexpr Field PERI_ESTUD = unsigned_digits(1469, 1, 0, "peri_estud");
inline constexpr Field CERT_ECONO = unsigned_digits(1470, 6, 0, "cert_econo");
inline constexpr Field PERI_ECO = unsigned_digits(1476, 1, 0, "peri_eco");
inline constexpr Field ETNIA_IND = text(1477, 2, "etnia_ind");
inline constexpr Field TIPO_POBL = text(1479, 2, "tipo_pobl");
inline constexpr Field DISCAP = text(1481, 1, "discap");
inline constexpr Field CABEZA_FAM = unsigned_digits(1482, 1, 0, "cabeza_fam");
inline constexpr Field TUTELA = text(1483, 1, "tutela");
inline constexpr Field OCUP_V8 = unsigned_digits(1484, 4, 0, "ocup_v8");
inline constexpr Field PROG_ESP = text(1488, 1, "prog_esp");
inline constexpr Field MULTICONSUL = text(1489, 1, "multiconsul");
inline constexpr Field COD_ORIGEN = text(1490, 15, "cod_origen");
inline constexpr Field DEMAN_INDU = text(1505, 1, "deman_indu");
inline constexpr Field FECHA_DEMAN_INDU = unsigned_digits(1506, 8, 0, "fecha_deman_indu");
inline constexpr Field VICTI_CONFLICTO = text(1514, 1, "victi_conflicto");
inline constexpr Field BLOQUEO_HC = text(1515, 1, "bloqueo_hc");
inline constexpr Field NOM_COMUNIDAD = unsigned_digits(1516, 3, 0, "nom_comunidad");
inline constexpr Field NOM_RESGUARDO = unsigned_digits(1519, 3, 0, "nom_resguardo");
inline constexpr Field PAIS_ORIG = text(1522, 3, "pais_orig");
inline constexpr Field CONT_WEB = text(1525, 8, "cont_web");
inline constexpr Field REGIS_WEB = unsigned_digits(1533, 1, 0, "regis_web");
inline constexpr Field PORTABILIDAD = text(1534, 1, "portabilidad");
inline constexpr Field CIUDAD_ASEG = unsigned_digits(1535, 5, 0, "ciudad_aseg");
inline constexpr Field VICT_ABUSO_SEX = text(1540, 1, "vict_abuso_sex");
inline constexpr Field LUGAR_ID = text(1541, 5, "lugar_id");
inline constexpr Field CANDIDATO_PYP = text(1546, 1, "candidato_pyp");
inline constexpr Field DIABETES = text(1547, 1, "diabetes");
inline constexpr Field FINALIDAD_PYP = unsigned_digits(1548, 2, 0, "finalidad_pyp");
inline constexpr Field TIENE_PAGARE = text(1550, 1, "tiene_pagare");
inline constexpr Field PREF_FACT_PAGARE = text(1551, 1, "pref_fact_pagare");
inline constexpr Field NRO_FACT_PAGARE = unsigned_digits(1552, 6, 0, "nro_fact_pagare");
// The only signed item in the field list. Its sign takes no extra byte: the zero form fills
// exactly these ten positions, and its last character is not a plain digit, so the bytes must not
// be parsed as unsigned digits.
inline constexpr Field VALOR_PARAGE = signed_digits(1558, 10, 0, "valor_parage");
// The companion's data lies in three places: surnames at 147, telephone at 1334, identification
// and given names from here to 1609. No single group covers it, so code that reads or clears all
// of it has to touch each place.
inline constexpr Field TIPO_ID_ACOMP = text(1568, 3, "tipo_id_acomp");
inline constexpr Field ID_ACOMP = unsigned_digits(1571, 15, 0, "id_acomp");
inline constexpr Field _1ER_NOMAC = text(1586, 12, "_1er_nomac");
inline constexpr Field _2DO_NOMAC = text(1598, 12, "_2do_nomac");
// Eleven digits: the largest value, 99999999999, does not fit a 32-bit integer. The same is true
// of the ten digits of NIT_FACT and MED_FAMI and the fifteen of ID_ACOMP.
inline constexpr Field COD_BARRIO = unsigned_digits(1610, 11, 0, "cod_barrio");
// 1621 .. 6620: reserved area 2
inline constexpr Field FECHA_NOTA_PAC2 = unsigned_digits(6621, 8, 0, "fecha_nota_pac2");
inline constexpr Field OBSERV_NOTA_PAC2 = text(6629, 400, "observ_nota_pac2");
inline constexpr Field OPER_OBSE_NOTA_PAC2 = text(7029, 4, "oper_obse_nota_pac2");
inline constexpr Field PREFIJO_NOTA_PAC2 = text(7033, 1, "prefijo_nota_pac2");
inline constexpr Field NUMERO_NOTA_PAC2 = unsigned_digits(7034, 6, 0, "numero_nota_pac2");
// 7040 .. 12039: reserved area 3
inline constexpr Field OPER_CREA = text(12040, 4, "oper_crea");
inline constexpr Field FECHA_CREA = unsigned_digits(12044, 8, 0, "fecha_crea");
inline constexpr Field HORA_CREA = unsigned_digits(12052, 4, 0, "hora_crea");
inline constexpr Field OPER_CORR = text(12056, 4, "oper_corr");
inline constexpr Field FECHA_CORR = unsigned_digits(12060, 8, 0, "fecha_corr");
inline constexpr Field HORA_CORR = unsigned_digits(12068, 4, 0, "hora_corr");

// Groups of fields read or written as one piece.
inline constexpr Field NOMBRE = text(18, 54);                 // _1er_apel _2do_apel _1er_nom _2do_nom (alternate key 1)
inline constexpr Field APELLIDOS_ACOMP = text(147, 30);       // _1er_apela _2do_apela
inline constexpr Field RESTRICCIONES = text(1222, 11);        // rest_apli .. rest_pyp
inline constexpr Field GRP_SANG_RH = text(1233, 3);           // grp_sang rh
inline constexpr Field TEL_ACOMP_COMPLETO = text(1334, 12);   // tel_indic_acom tel_acom
inline constexpr Field PAGARE_FACTURA = text(1551, 7);        // pref_fact_pagare nro_fact_pagare
// Covers both stamps, so writing it to record a change also replaces the creation stamp; to keep
// that one, write the three fields from OPER_CORR to HORA_CORR instead.
inline constexpr Field AUDITORIA = text(12040, 32);           // oper_crea .. hora_corr
inline constexpr Field MES_FECHA_CORR = text(12064, 2);       // the month of fecha_corr
inline constexpr Field MUNICIPIO = text(83, 3);               // the municipality part of ciudad
inline constexpr Field DEPARTAMENTO = text(81, 2);            // the department part of ciudad
// Skips the first three characters of the key and takes bytes 3 to 14 as a number: cod
// "000123456789012" gives 123456789012, which needs a 64-bit integer. COD itself is text, so the
// view suits only keys whose last twelve characters are digits.
inline constexpr Field COD_NUMERO = unsigned_digits(3, 12);   // the last 12 digits of cod
inline constexpr Field NOMBRES_ACOMP = text(1586, 24);        // _1er_nomac _2do_nomac
// Same shape as PAGARE_FACTURA, one prefix character and six digits, so both can be handled as
// seven characters: prefix "A" with number 42 reads as "A000042".
inline constexpr Field FACTURA_NOTA_PAC2 = text(7033, 7);     // prefijo_nota_pac2 numero_nota_pac2

// The reserved areas (no endpoint reads or writes them by themselves).
inline constexpr Field RESERVADO_1 = text(227, 887);
// The area sizes close the record without gaps: 1621 + 5000 = 6621, where FECHA_NOTA_PAC2 begins,
// and 7040 + 5000 = 12040, where OPER_CREA begins. A new field cut from an area needs that area's
// constant shortened, or the two overlap.
inline constexpr Field RESERVADO_2 = text(1621, 5000);
inline constexpr Field RESERVADO_3 = text(7040, 5000);
}  // namespace pacientes

// The record length has to agree with the last field: HORA_CORR starts at 12068 and takes 4 bytes,
// giving 12072. The first key carries no kDuplicates, the other three do, since patients can share
// a name, an EPS or an ID_COTIZ. The field list is also what all() and by_name() work on, so a
// field left out of it can't be found by name and one out of place breaks the record order. The
// last list takes the overlapping views, which therefore stay out of both functions.
inline const Layout ARCHIVO_PACIENTES{
    "ARCHIVO-PACIENTES", Organization::Indexed, 12072,
    {key(pacientes::COD), key(pacientes::NOMBRE, kDuplicates), key(pacientes::EPS, kDuplicates),
     key(pacientes::ID_COTIZ, kDuplicates)},
    {
    pacientes::COD, pacientes::TIPO_ID, pacientes::_1ER_APEL, pacientes::_2DO_APEL, pacientes::_1ER_NOM,
    pacientes::_2DO_NOM, pacientes::NACIM, pacientes::SEXO, pacientes::CIUDAD, pacientes::ZONA,
    pacientes::TIPO, pacientes::EPS, pacientes::TIPO_AFIL, pacientes::NRO_AFIL, pacientes::ID_COTIZ,
    pacientes::CONTRATO, pacientes::FICHA, pacientes::ESTRATO, pacientes::_1ER_APELA, pacientes::_2DO_APELA,
    pacientes::CLASIF, pacientes::EST_CIV, pacientes::INDIC, pacientes::TELEFONO, pacientes::DIRECC,
    pacientes::OCUP, pacientes::DERECHO, pacientes::RESULTADO_COVID19, pacientes::CRONICO, pacientes::PARENT,
    pacientes::EMPRESA, pacientes::OBSERV, pacientes::NOV, pacientes::FECHA_NOV, pacientes::FECHA_VENCE,
    pacientes::FECHA_AFIL, pacientes::REST_APLI, pacientes::REST_DROG, pacientes::REST_CIRU,
    pacientes::REST_LABO, pacientes::REST_IMAG, pacientes::REST_ESTA, pacientes::REST_CONS,
    pacientes::REST_TERF, pacientes::REST_TERO, pacientes::REST_ODON, pacientes::REST_PYP, pacientes::GRP_SANG,
    pacientes::RH, pacientes::ULT_MAMO, pacientes::NIT_FACT, pacientes::FECHA_NIT, pacientes::ANTECED_CANCER,
    pacientes::ETNIA, pacientes::PADRE, pacientes::MADRE, pacientes::INDIC_CEL, pacientes::CEL,
    pacientes::TEL_INDIC_ACOM, pacientes::TEL_ACOM, pacientes::COPAGO, pacientes::ALT_COS,
    pacientes::EMB_ALTO_RIESG, pacientes::NIV_ESTUD, pacientes::CERT_ESTUD, pacientes::FECHA_RET,
    pacientes::E_MAIL, pacientes::MED_FAMI, pacientes::INSTITUTO, pacientes::PATOL_CRONIC,
    pacientes::PERI_ESTUD, pacientes::CERT_ECONO, pacientes::PERI_ECO, pacientes::ETNIA_IND,
    pacientes::TIPO_POBL, pacientes::DISCAP, pacientes::CABEZA_FAM, pacientes::TUTELA, pacientes::OCUP_V8,
    pacientes::PROG_ESP, pacientes::MULTICONSUL, pacientes::COD_ORIGEN, pacientes::DEMAN_INDU,
    pacientes::FECHA_DEMAN_INDU, pacientes::VICTI_CONFLICTO, pacientes::BLOQUEO_HC, pacientes::NOM_COMUNIDAD,
    pacientes::NOM_RESGUARDO, pacientes::PAIS_ORIG, pacientes::CONT_WEB, pacientes::REGIS_WEB,
    pacientes::PORTABILIDAD, pacientes::CIUDAD_ASEG, pacientes::VICT_ABUSO_SEX, pacientes::LUGAR_ID,
    pacientes::CANDIDATO_PYP, pacientes::DIABETES, pacientes::FINALIDAD_PYP, pacientes::TIENE_PAGARE,
    pacientes::PREF_FACT_PAGARE, pacientes::NRO_FACT_PAGARE, pacientes::VALOR_PARAGE, pacientes::TIPO_ID_ACOMP,
    pacientes::ID_ACOMP, pacientes::_1ER_NOMAC, pacientes::_2DO_NOMAC, pacientes::COD_BARRIO,
    pacientes::FECHA_NOTA_PAC2, pacientes::OBSERV_NOTA_PAC2, pacientes::OPER_OBSE_NOTA_PAC2,
    pacientes::PREFIJO_NOTA_PAC2, pacientes::NUMERO_NOTA_PAC2, pacientes::OPER_CREA, pacientes::FECHA_CREA,
    pacientes::HORA_CREA, pacientes::OPER_CORR, pacientes::FECHA_CORR, pacientes::HORA_CORR,
    },
    "\\CONTROL\\KQ-PACIE.DAT",
    {pacientes::NOMBRE, pacientes::APELLIDOS_ACOMP, pacientes::RESTRICCIONES, pacientes::GRP_SANG_RH,
     pacientes::ULT_MAMO_ANO, pacientes::TEL_ACOMP_COMPLETO, pacientes::PAGARE_FACTURA, pacientes::AUDITORIA, pacientes::MES_FECHA_CORR,
     pacientes::MUNICIPIO, pacientes::DEPARTAMENTO, pacientes::COD_NUMERO, pacientes::NOMBRES_ACOMP, pacientes::FACTURA_NOTA_PAC2, pacientes::RESERVADO_1,
     pacientes::RESERVADO_2, pacientes::RESERVADO_3}};
IPS_REGISTER_LAYOUT(ARCHIVO_PACIENTES);

namespace pacientes {
// The 118 fields in record order.
inline const std::vector<Field>& all() { return ARCHIVO_PACIENTES.fields; }
// The field named `name` ("_1er_apel"), or nullptr.
inline const Field* by_name(std::string_view name) {
  // A linear scan with an exact, case-sensitive comparison: "_1er_apel" stops at the third entry,
  // while "_1ER_APEL" matches none. The loop variable has to be a reference, because the address
  // returned is that of the element inside the layout; with a copy it would point at a local that
  // is gone. The caller doesn't own the pointer, which stays valid as long as ARCHIVO_PACIENTES
  // exists.
  for (const Field& f : ARCHIVO_PACIENTES.fields)
    if (name == f.name) return &f;
  // Reached for a name that isn't one of the 118, group constants such as "NOMBRE" included, so a
  // caller has to test the pointer before using it.
  return nullptr;
}
}  // namespace pacientes

}  // namespace ips::rec
