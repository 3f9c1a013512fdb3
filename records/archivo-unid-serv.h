// ARCHIVO-UNID-SERV: the care (service) units of a company, one 2245-byte
// record per two-character code: the unit's name, the ages it attends (a unit
// letter and three digits for each limit), the cost centre its services are
// charged to (an ARCHIVO-COSTO key), its state ("S" active, anything else
// inactive) and the operator and date of the last change.  Offsets 45-232
// and 245-2244 are not used (blank).
//
// A company's first care-unit list creates the file with the default units
// below, all inactive.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace unid_serv {
// A cleared record holds "00" here; the older screens store the code as two
// digits, the current one as it was sent.
inline constexpr Field CODIGO = unsigned_digits(0, 2, 0, "COD");
inline constexpr Field DESCRIP = text(2, 30, "DESCRIP");
inline constexpr Field UNID_EDAD_MIN = text(32, 1, "UNIDEDADMIN");
// The ages are three plain digits ("000" when not set).
inline constexpr Field EDAD_MIN = unsigned_digits(33, 3, 0, "EDADMIN");
inline constexpr Field UNID_EDAD_MAX = text(36, 1, "UNIDEDADMAX");
inline constexpr Field EDAD_MAX = unsigned_digits(37, 3, 0, "EDADMAX");
inline constexpr Field CENCOS = text(40, 4, "CENCOS");
inline constexpr Field ESTADO = text(44, 1, "ESTADO");
inline constexpr Field OPER = text(233, 4, "OPER");
inline constexpr Field FECHA = text(237, 8, "FECHA");

// Each age limit as a whole: the unit letter and the three digits.
inline constexpr Field LIMITE_MIN = text(32, 4, "EDADMIN");
inline constexpr Field LIMITE_MAX = text(36, 4, "EDADMAX");
// The named fields of the first 45 characters, as the older screens write them.
inline constexpr Field PRIMEROS_45 = text(0, 45);

inline constexpr const char* kActive = "S";
inline constexpr const char* kDefaultState = "N";

struct DefaultUnit {
  const char* code;
  const char* description;
};
// The default care units, in key order.  Unit "09" is the halfway house:
// "HOSPICASA", or "HOGAR DE PASO" in the one client installation whose tax
// number the setting halfway-house-client-tax-number names.
inline constexpr DefaultUnit kDefaultUnits[17] = {
    {"01", "URGENCIAS"},
    {"02", "CONSULTA EXTERNA"},
    {"03", "HOSPITALIZACION"},
    {"04", "CIRUGIA"},
    {"05", "OBSERVACION"},
    {"06", "ACTIV. EXTRAMULALES"},
    {"07", "CONSULTA PRIORITARIA"},
    {"08", "PROMOCION Y PREVENCION"},
    {"09", "HOSPICASA"},
    {"11", "UCI NEONATAL CRITICO"},
    {"12", "UCI NEONATAL INTERMEDIO"},
    {"13", "UCI NEONATAL BASICA"},
    {"21", "UCI PEDIATRICA CRITICA"},
    {"22", "UCI PEDIATRICA INTERMED"},
    {"31", "UCI ADULTO CRITICA"},
    {"32", "UCI ADULTO INTERMEDIA"},
    {"51", "UNIDAD DE SALUD MENTAL"},
};
inline constexpr const char* kHalfwayHouseCode = "09";
inline constexpr const char* kHalfwayHouseClientName = "HOGAR DE PASO";
}  // namespace unid_serv

inline const Layout ARCHIVO_UNID_SERV{
    "ARCHIVO-UNID-SERV", Organization::Indexed, 2245,
    {key(unid_serv::CODIGO)},
    {unid_serv::CODIGO, unid_serv::DESCRIP, unid_serv::UNID_EDAD_MIN, unid_serv::EDAD_MIN, unid_serv::UNID_EDAD_MAX,
     unid_serv::EDAD_MAX, unid_serv::CENCOS, unid_serv::ESTADO, unid_serv::OPER, unid_serv::FECHA},
    "\\CONTROL\\KQ-UNSER.DAT",
    {unid_serv::PRIMEROS_45, unid_serv::LIMITE_MIN, unid_serv::LIMITE_MAX}};
IPS_REGISTER_LAYOUT(ARCHIVO_UNID_SERV);

}  // namespace ips::rec
