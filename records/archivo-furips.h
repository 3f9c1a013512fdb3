// ARCHIVO-FURIPS: the traffic-accident claim forms (FURIPS) of one company,
// at most one 3345-byte record per patient account, under the account's key.
// Only the fields the account header screens read are named here: the claim
// key, the victim, the event date, the vehicle plate (the alternate keys) and
// the policy number, whose 20 and 4 characters the screens show as one.  The
// accident claim programs own the rest of the record.
#pragma once
#include "frame/record.h"

namespace ips::rec {

namespace furips {
inline constexpr Field LLAVE_FUR = text(0, 7, "LLAVE_FUR");
inline constexpr Field ID_PAC_FUR = text(7, 15, "ID_PAC_FUR");
inline constexpr Field FECHA_OCUR_FUR = unsigned_digits(90, 8, 0, "FECHA_OCUR_FUR");
inline constexpr Field PLACA_CAR = text(689, 6, "PLACA_CAR");
inline constexpr Field POLIZA_FUR = text(715, 20, "POLIZA_FUR");
inline constexpr Field POLIZA2_VEH = text(861, 4, "POLIZA2_VEH");
}  // namespace furips

inline const Layout ARCHIVO_FURIPS{
    "ARCHIVO-FURIPS",
    Organization::Indexed,
    3345,
    {key(furips::LLAVE_FUR), key(furips::ID_PAC_FUR, kDuplicates), key(furips::FECHA_OCUR_FUR, kDuplicates),
     key(furips::PLACA_CAR, kDuplicates)},
    {furips::LLAVE_FUR, furips::ID_PAC_FUR, furips::FECHA_OCUR_FUR, furips::PLACA_CAR, furips::POLIZA_FUR,
     furips::POLIZA2_VEH},
    "\\CONTROL\\KQ-FURIP.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_FURIPS);

}  // namespace ips::rec
