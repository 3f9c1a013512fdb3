// The work files of the service billing audit reports (ARCHIVO-TEMPORAL of
// each, registered under names of their own), all indexed, in the temp
// folder under the operator's and the time's name:
//
//   ARCHIVO-TEMPORAL-CIRUGIA: one 298-byte record per surgery voucher, keyed
//     by branch, class, number and the procedure of line 1, with the looked-up
//     names and the fees of lines 1 to 6 in whole pesos;
//   ARCHIVO-TEMPORAL-OPERADOR: one 124-byte record per operator name (and
//     voucher), with the counts per care setting and the billed value;
//   ARCHIVO-TEMPORAL-DIVISION: one 66-byte record per operator and division
//     name, with its count of lines;
//   ARCHIVO-TEMPORAL-ACTIVIDAD-PACIENTE: one 350-byte record per voucher of a
//     patient's month, keyed by month, patient and voucher, with the names
//     and texts the activity list shows.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_cirugia {
inline constexpr Field LLAVE = text(0, 27, "tmp-key");
inline constexpr Field SUC = text(0, 2, "tmp-branch");
inline constexpr Field CL = text(2, 1, "tmp-class");
inline constexpr Field COMPROB = unsigned_digits(3, 6, 0, "tmp-comprob");
inline constexpr Field CUPS = text(9, 18, "tmp-cups");
inline constexpr Field FACTURA = text(27, 7, "tmp-factura");
inline constexpr Field DESCRIPCION = text(34, 30, "tmp-descripcion");
inline constexpr Field CANTIDAD = signed_digits(64, 6, 0, "tmp-cantidad");
inline constexpr Field FECHA = unsigned_digits(70, 6, 0, "tmp-fecha");
inline constexpr Field APELLIDO = text(76, 14, "tmp-surname");
inline constexpr Field NOMBRE = text(91, 10, "tmp-given-name");
inline constexpr Field ENTIDAD = text(101, 30, "tmp-entidad");
inline constexpr Field ESPECIALIDAD = text(131, 30, "tmp-especialidad");
inline constexpr Field MEDICO = text(161, 30, "tmp-medico");
inline constexpr Field UNI_SERVICIOS = text(191, 30, "tmp-uni-servicios");
inline constexpr Field TOTAL_CIRUGIA = signed_digits(221, 11, 0, "tmp-total-cirugia");
// The whole pesos of lines 1 to 6: the global value, the surgeon's,
// assistant's and anaesthetist's fees, the material and the room.
inline constexpr Field VALOR_GLOBAL = signed_digits(232, 11, 0, "tmp-valor-global");
inline constexpr Field VLR_HON_QUIRUR = signed_digits(243, 11, 0, "tmp-vlr-hon-quirur");
inline constexpr Field VLR_AYUDANTIA = signed_digits(254, 11, 0, "tmp-vlr-ayudantia");
inline constexpr Field VLR_HON_ANESTE = signed_digits(265, 11, 0, "tmp-vlr-hon-aneste");
inline constexpr Field VLR_MAT_QUIRURG = signed_digits(276, 11, 0, "tmp-vlr-mat-quirurg");
inline constexpr Field VLR_DERECHOS_SALA = signed_digits(287, 11, 0, "tmp-vlr-derechos-sala");
// Line n's field (1 to 6).
constexpr Field VALOR_LINEA(int n) {
  const Field f[] = {VALOR_GLOBAL, VLR_HON_QUIRUR, VLR_AYUDANTIA, VLR_HON_ANESTE, VLR_MAT_QUIRURG, VLR_DERECHOS_SALA};
  return f[n - 1];
}
}  // namespace temporal_cirugia

inline const Layout ARCHIVO_TEMPORAL_CIRUGIA{
    "ARCHIVO-TEMPORAL-CIRUGIA", Organization::Indexed, 298,
    {key(temporal_cirugia::LLAVE)},
    {temporal_cirugia::SUC, temporal_cirugia::CL, temporal_cirugia::COMPROB, temporal_cirugia::CUPS,
     temporal_cirugia::FACTURA, temporal_cirugia::DESCRIPCION, temporal_cirugia::CANTIDAD, temporal_cirugia::FECHA,
     temporal_cirugia::APELLIDO, temporal_cirugia::NOMBRE, temporal_cirugia::ENTIDAD, temporal_cirugia::ESPECIALIDAD,
     temporal_cirugia::MEDICO, temporal_cirugia::UNI_SERVICIOS, temporal_cirugia::TOTAL_CIRUGIA,
     temporal_cirugia::VALOR_GLOBAL, temporal_cirugia::VLR_HON_QUIRUR, temporal_cirugia::VLR_AYUDANTIA,
     temporal_cirugia::VLR_HON_ANESTE, temporal_cirugia::VLR_MAT_QUIRURG, temporal_cirugia::VLR_DERECHOS_SALA},
    "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TMP",
    {temporal_cirugia::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_CIRUGIA);

namespace temporal_operador {
inline constexpr Field LLAVE = text(0, 39, "count-key");
inline constexpr Field OPERADOR = text(0, 30, "count-operator-name");
inline constexpr Field COMPROBANTE = text(30, 9, "count-voucher-key");
inline constexpr Field FACTURA = text(39, 7, "count-invoice-key");
inline constexpr Field COMPROBANTES = signed_digits(46, 6, 0, "count-vouchers");
inline constexpr Field URGENCIAS = signed_digits(52, 6, 0, "count-emergency");
inline constexpr Field EXTERNOS = signed_digits(58, 6, 0, "count-outpatient");
inline constexpr Field HOSPITAL = signed_digits(64, 6, 0, "count-hospital");
inline constexpr Field PYP = signed_digits(70, 6, 0, "count-prevention");
inline constexpr Field VALOR = signed_digits(76, 11, 0, "count-billed-value");
inline constexpr Field CORRECCIONES = signed_digits(87, 6, 0, "count-corrections");
inline constexpr Field RESERVADO = signed_digits(93, 6, 0, "count-reserved");
inline constexpr Field APELLIDO = text(99, 14, "count-patient-surname");
inline constexpr Field NOMBRE = text(114, 10, "count-patient-name");
}  // namespace temporal_operador

inline const Layout ARCHIVO_TEMPORAL_OPERADOR{
    "ARCHIVO-TEMPORAL-OPERADOR", Organization::Indexed, 124,
    {key(temporal_operador::LLAVE)},
    {temporal_operador::OPERADOR, temporal_operador::COMPROBANTE, temporal_operador::FACTURA,
     temporal_operador::COMPROBANTES, temporal_operador::URGENCIAS, temporal_operador::EXTERNOS,
     temporal_operador::HOSPITAL, temporal_operador::PYP, temporal_operador::VALOR, temporal_operador::CORRECCIONES,
     temporal_operador::RESERVADO, temporal_operador::APELLIDO, temporal_operador::NOMBRE},
    "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TMP",
    {temporal_operador::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_OPERADOR);

namespace temporal_division {
inline constexpr Field LLAVE = text(0, 60, "tally-key");
inline constexpr Field OPERADOR = text(0, 30, "tally-operator-name");
inline constexpr Field DIVISION = text(30, 20, "tally-division-name");
inline constexpr Field DETALLE = text(30, 30, "tally-detail");  // the division name and ten blanks
inline constexpr Field CANTIDAD = unsigned_digits(60, 6, 0, "tally-line-count");
}  // namespace temporal_division

inline const Layout ARCHIVO_TEMPORAL_DIVISION{
    "ARCHIVO-TEMPORAL-DIVISION", Organization::Indexed, 66,
    {key(temporal_division::LLAVE)},
    {temporal_division::OPERADOR, temporal_division::DIVISION, temporal_division::CANTIDAD},
    "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TMP",
    {temporal_division::LLAVE, temporal_division::DETALLE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_DIVISION);

namespace temporal_actividad_paciente {
inline constexpr Field LLAVE = text(0, 30, "activity-key");
inline constexpr Field MES = unsigned_digits(0, 6, 0, "activity-month");
inline constexpr Field ID_PACIENTE = text(6, 15, "activity-patient-id");
inline constexpr Field SUC = text(21, 2, "activity-branch");
inline constexpr Field CL = unsigned_digits(23, 1, 0, "activity-class");
inline constexpr Field NRO = unsigned_digits(24, 6, 0, "activity-number");
inline constexpr Field APELLIDO1 = text(30, 14, "activity-surname-1");
inline constexpr Field APELLIDO2 = text(45, 14, "activity-surname-2");
inline constexpr Field NOMBRE = text(60, 10, "activity-given-name");
inline constexpr Field ENTIDAD = text(70, 70, "activity-entity-name");
inline constexpr Field OBSERVACIONES = text(140, 50, "activity-account-text");
inline constexpr Field DETALLE = text(190, 50, "activity-detail");
inline constexpr Field ENTREGA = text(240, 50, "activity-delivery-note");
inline constexpr Field ACOMPANANTE = text(290, 30, "activity-companion");
inline constexpr Field PROVEEDOR = text(320, 30, "activity-provider-name");
inline constexpr Field COMPROBANTE = text(21, 9, "activity-voucher-key");
}  // namespace temporal_actividad_paciente

inline const Layout ARCHIVO_TEMPORAL_ACTIVIDAD_PACIENTE{
    "ARCHIVO-TEMPORAL-ACTIVIDAD-PACIENTE", Organization::Indexed, 350,
    {key(temporal_actividad_paciente::LLAVE)},
    {temporal_actividad_paciente::MES, temporal_actividad_paciente::ID_PACIENTE, temporal_actividad_paciente::SUC, temporal_actividad_paciente::CL,
     temporal_actividad_paciente::NRO, temporal_actividad_paciente::APELLIDO1, temporal_actividad_paciente::APELLIDO2, temporal_actividad_paciente::NOMBRE,
     temporal_actividad_paciente::ENTIDAD, temporal_actividad_paciente::OBSERVACIONES, temporal_actividad_paciente::DETALLE,
     temporal_actividad_paciente::ENTREGA, temporal_actividad_paciente::ACOMPANANTE, temporal_actividad_paciente::PROVEEDOR},
    "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TMP",
    {temporal_actividad_paciente::LLAVE, temporal_actividad_paciente::COMPROBANTE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_ACTIVIDAD_PACIENTE);

}  // namespace ips::rec
