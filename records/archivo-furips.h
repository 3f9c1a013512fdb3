// ARCHIVO-FURIPS: the traffic-accident claim forms (FURIPS) of one company,
// at most one 3345-byte record per patient account, under the account's key:
// the victim's condition and the event, the referral and its acceptance, the
// ambulance transport, admission and discharge with diagnoses and the
// attending professional, the vehicles with their policy, owners and driver,
// the four claimed amounts, the filing data and who saved the record.  The
// claim save writes it whole; every other reader uses this layout.  The
// patient, the event date and the vehicle plate are alternate keys with
// duplicates.  Bytes 562, 684, 943 to 1320 and 1345 to the end hold no field.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace furips {
// The primary key covers two smaller fields, PREFIJO_FUR in byte 0 and NRO_FUR in bytes 1 to 6: in
// A001234 the prefix is A and the number 1234. Writing either part changes the key, and with it
// the account the record stands under.
inline constexpr Field LLAVE_FUR = text(0, 7, "LLAVE_FUR");
inline constexpr Field ID_PAC_FUR = text(7, 15, "ID_PAC_FUR");
inline constexpr Field CONDIC_FUR = unsigned_digits(22, 1, 0, "CONDIC_FUR");
inline constexpr Field TIPO_EVEN_FUR = unsigned_digits(23, 2, 0, "TIPO_EVEN_FUR");
inline constexpr Field OTR_EVEN_FUR = text(25, 25, "OTR_EVEN_FUR");
inline constexpr Field DIR_OCUR_FUR = text(50, 40, "DIR_OCUR_FUR");
inline constexpr Field FECHA_OCUR_FUR = unsigned_digits(90, 8, 0, "FECHA_OCUR_FUR");
inline constexpr Field HORA_OCUR_FUR = unsigned_digits(98, 4, 0, "HORA_OCUR_FUR");
// Five digits that DPTO_OCUR_FUR and MUNI_OCUR_FUR read as two and three: 11001 gives 11 and 001.
// Leading zeros count, since the split goes by position and not by value.
inline constexpr Field CIUDAD_OCUR_FUR = unsigned_digits(102, 5, 0, "CIUDAD_OCUR_FUR");
inline constexpr Field ZONA_OCUR_FUR = text(107, 1, "ZONA_OCUR_FUR");
inline constexpr Field DESCRIP_OCUR_FUR = text(108, 270, "DESCRIP_OCUR_FUR");
inline constexpr Field FECHA_REMI_FUR = unsigned_digits(378, 8, 0, "FECHA_REMI_FUR");
inline constexpr Field COD_IPS_REMI_FUR = text(386, 12, "COD_IPS_REMI_FUR");
inline constexpr Field PERS_REMI_FUR = text(398, 40, "PERS_REMI_FUR");
inline constexpr Field CARGO_REMI_FUR = text(438, 30, "CARGO_REMI_FUR");
inline constexpr Field FECHA_ACEP_FUR = unsigned_digits(468, 8, 0, "FECHA_ACEP_FUR");
inline constexpr Field COD_IPS_ACEP_FUR = text(476, 12, "COD_IPS_ACEP_FUR");
inline constexpr Field PERS_ACEP_FUR = text(488, 40, "PERS_ACEP_FUR");
inline constexpr Field CARGO_ACEP_FUR = text(528, 30, "CARGO_ACEP_FUR");
inline constexpr Field HORA_ACEP_FUR = unsigned_digits(558, 4, 0, "HORA_ACEP_FUR");
// The referral time stands after the acceptance block, away from the referral date at byte 378, so
// the remission fields cannot be moved or cleared as one run of bytes. Bytes 562 and 563, just
// before it, belong to no field.
inline constexpr Field HORA_REMI_FUR = unsigned_digits(564, 4, 0, "HORA_REMI_FUR");
inline constexpr Field PLACA_AMB_FUR = text(568, 6, "PLACA_AMB_FUR");
inline constexpr Field COND_AMB_FUR = unsigned_digits(574, 10, 0, "COND_AMB_FUR");
inline constexpr Field DESDE_AMB_FUR = text(584, 20, "DESDE_AMB_FUR");
inline constexpr Field HASTA_AMB_FUR = text(604, 20, "HASTA_AMB_FUR");
inline constexpr Field TIPO_AMB_FUR = text(624, 1, "TIPO_AMB_FUR");
inline constexpr Field ZONA_AMB_FUR = text(625, 1, "ZONA_AMB_FUR");
inline constexpr Field FECHA_ING_FUR = unsigned_digits(626, 8, 0, "FECHA_ING_FUR");
inline constexpr Field HORA_ING_FUR = unsigned_digits(634, 4, 0, "HORA_ING_FUR");
inline constexpr Field FECHA_EGR_FUR = unsigned_digits(638, 8, 0, "FECHA_EGR_FUR");
inline constexpr Field HORA_EGR_FUR = unsigned_digits(646, 4, 0, "HORA_EGR_FUR");
inline constexpr Field DIAG1ING_FUR = text(650, 4, "DIAG1ING_FUR");
inline constexpr Field DIAG2ING_FUR = text(654, 4, "DIAG2ING_FUR");
inline constexpr Field DIAG3ING_FUR = text(658, 4, "DIAG3ING_FUR");
inline constexpr Field DIAG1EGR_FUR = text(662, 4, "DIAG1EGR_FUR");
inline constexpr Field DIAG2EGR_FUR = text(666, 4, "DIAG2EGR_FUR");
inline constexpr Field DIAG3EGR_FUR = text(670, 4, "DIAG3EGR_FUR");
inline constexpr Field MED_ATI_FUR = unsigned_digits(674, 10, 0, "MED_ATI_FUR");
// Starts at 685 because byte 684, after the professional's ten digits, belongs to no field.
inline constexpr Field FOLIOS_FUR = unsigned_digits(685, 3, 0, "FOLIOS_FUR");
inline constexpr Field ASEG_VEH_FUR = unsigned_digits(688, 1, 0, "ASEG_VEH_FUR");
// Of the three plates in the record only this one is an alternate key. A vehicle held in
// PLACA_VEH2 or PLACA_VEH3 is not found through the plate index.
inline constexpr Field PLACA_CAR = text(689, 6, "PLACA_CAR");
inline constexpr Field CIAG_ASEG_VEH = text(695, 20, "CIAG_ASEG_VEH");
// The whole policy, 20 bytes, shared with COD_POL (the first 6) and NUM_POL (the other 14).
// Storing a value here replaces both parts.
inline constexpr Field POLIZA_FUR = text(715, 20, "POLIZA_FUR");
inline constexpr Field FECHA_INI_POL = unsigned_digits(735, 8, 0, "FECHA_INI_POL");
inline constexpr Field FECHA_FIN_POL = unsigned_digits(743, 8, 0, "FECHA_FIN_POL");
inline constexpr Field INTERV_AUT = text(751, 1, "INTERV_AUT");
inline constexpr Field COB_EXCED = text(752, 1, "COB_EXCED");
inline constexpr Field ID_PROP_VEH = unsigned_digits(753, 10, 0, "ID_PROP_VEH");
inline constexpr Field ID_COND_FUR = unsigned_digits(763, 10, 0, "ID_COND_FUR");
inline constexpr Field PLACA_VEH2 = text(773, 6, "PLACA_VEH2");
inline constexpr Field ID_PROP_VEH2 = unsigned_digits(779, 10, 0, "ID_PROP_VEH2");
inline constexpr Field PLACA_VEH3 = text(789, 6, "PLACA_VEH3");
inline constexpr Field ID_PROP_VEH3 = unsigned_digits(795, 10, 0, "ID_PROP_VEH3");
// The four amounts take 14 digits each, the last two being decimals: 150000.50 is held as the
// digits 00000015000050. Being signed, they can hold a negative amount, unlike the other digit
// fields of this record.
inline constexpr Field VLR_MQ_FACT = signed_digits(805, 14, 2, "VLR_MQ_FACT");
inline constexpr Field VLR_MQ_RECL = signed_digits(819, 14, 2, "VLR_MQ_RECL");
inline constexpr Field VLR_TR_FACT = signed_digits(833, 14, 2, "VLR_TR_FACT");
inline constexpr Field VLR_TR_RECL = signed_digits(847, 14, 2, "VLR_TR_RECL");
inline constexpr Field POLIZA2_VEH = text(861, 4, "POLIZA2_VEH");
inline constexpr Field NRO_RAD = text(865, 15, "NRO_RAD");
inline constexpr Field FECHA_RAD = unsigned_digits(880, 8, 0, "FECHA_RAD");
inline constexpr Field NRO_RAD_ANT = text(888, 15, "NRO_RAD_ANT");
inline constexpr Field DESDE_AMB2 = text(903, 20, "DESDE_AMB2");
inline constexpr Field HASTA_AMB2 = text(923, 20, "HASTA_AMB2");
inline constexpr Field OPER_ELAB_FUR = text(1321, 4, "OPER_ELAB_FUR");
inline constexpr Field FECHA_ELAB_FUR = unsigned_digits(1325, 8, 0, "FECHA_ELAB_FUR");
inline constexpr Field OPER_MOD_FUR = text(1333, 4, "OPER_MOD_FUR");
inline constexpr Field FECHA_MOD_FUR = unsigned_digits(1337, 8, 0, "FECHA_MOD_FUR");
// Parts of the fields above.
inline constexpr Field PREFIJO_FUR = text(0, 1, "PREFIJO_FUR");
// Numeric view of the key after its prefix. The number alone does not identify a claim, as the
// same six digits can stand under another prefix.
inline constexpr Field NRO_FUR = unsigned_digits(1, 6, 0, "NRO_FUR");
inline constexpr Field DPTO_OCUR_FUR = unsigned_digits(102, 2, 0, "DPTO_OCUR_FUR");
inline constexpr Field MUNI_OCUR_FUR = unsigned_digits(104, 3, 0, "MUNI_OCUR_FUR");
// Together with NUM_POL this fills POLIZA_FUR exactly: 715 + 6 = 721, where the number starts, and
// 721 + 14 = 735, where the policy's first date begins. Changing one length means moving the other
// part too.
inline constexpr Field COD_POL = text(715, 6, "COD_POL");
inline constexpr Field NUM_POL = text(721, 14, "NUM_POL");
// The overlapping parts are listed apart from fields() because they name bytes that LLAVE_FUR,
// CIUDAD_OCUR_FUR and POLIZA_FUR already cover. In one list those bytes would be counted twice.
inline std::vector<Field> groups() {
  return {PREFIJO_FUR, NRO_FUR, DPTO_OCUR_FUR, MUNI_OCUR_FUR, COD_POL, NUM_POL};
}
// Lists the stored fields in ascending byte order, none overlapping another. A field declared
// above reaches the layout only when it is also named here, or in groups() if it is part of
// another field.
inline std::vector<Field> fields() {
  return {LLAVE_FUR, ID_PAC_FUR, CONDIC_FUR, TIPO_EVEN_FUR, OTR_EVEN_FUR, DIR_OCUR_FUR, FECHA_OCUR_FUR, HORA_OCUR_FUR, CIUDAD_OCUR_FUR, ZONA_OCUR_FUR, DESCRIP_OCUR_FUR, FECHA_REMI_FUR, COD_IPS_REMI_FUR, PERS_REMI_FUR, CARGO_REMI_FUR, FECHA_ACEP_FUR, COD_IPS_ACEP_FUR, PERS_ACEP_FUR, CARGO_ACEP_FUR, HORA_ACEP_FUR, HORA_REMI_FUR, PLACA_AMB_FUR, COND_AMB_FUR, DESDE_AMB_FUR, HASTA_AMB_FUR, TIPO_AMB_FUR, ZONA_AMB_FUR, FECHA_ING_FUR, HORA_ING_FUR, FECHA_EGR_FUR, HORA_EGR_FUR, DIAG1ING_FUR, DIAG2ING_FUR, DIAG3ING_FUR, DIAG1EGR_FUR, DIAG2EGR_FUR, DIAG3EGR_FUR, MED_ATI_FUR, FOLIOS_FUR, ASEG_VEH_FUR, PLACA_CAR, CIAG_ASEG_VEH, POLIZA_FUR, FECHA_INI_POL, FECHA_FIN_POL, INTERV_AUT, COB_EXCED, ID_PROP_VEH, ID_COND_FUR, PLACA_VEH2, ID_PROP_VEH2, PLACA_VEH3, ID_PROP_VEH3, VLR_MQ_FACT, VLR_MQ_RECL, VLR_TR_FACT, VLR_TR_RECL, POLIZA2_VEH, NRO_RAD, FECHA_RAD, NRO_RAD_ANT, DESDE_AMB2, HASTA_AMB2, OPER_ELAB_FUR, FECHA_ELAB_FUR, OPER_MOD_FUR, FECHA_MOD_FUR};
}
}  // namespace furips

// The order of the keys matters: the first is the primary key and the rest are alternates 1 to 3,
// by patient, event date and first plate. The primary key alone lacks kDuplicates, which is what
// holds an account to one claim. Both lists are built when this object is initialized; the fields
// they copy are constexpr, so they already have their values by then.
inline const Layout ARCHIVO_FURIPS{
    "ARCHIVO-FURIPS",
    Organization::Indexed,
    3345,
    {key(furips::LLAVE_FUR), key(furips::ID_PAC_FUR, kDuplicates), key(furips::FECHA_OCUR_FUR, kDuplicates),
     key(furips::PLACA_CAR, kDuplicates)},
    furips::fields(),
    "\\CONTROL\\KQ-FURIP.DAT",
    furips::groups()};
// Has to follow the definition above, since it refers to the layout by name.
IPS_REGISTER_LAYOUT(ARCHIVO_FURIPS);

}  // namespace ips::rec
