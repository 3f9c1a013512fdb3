// The work files of the service production report.  The programs call them
// ARCHIVO-TEMPORAL and ARCHIVO-TEMPORAL2; they are registered under names of
// their own.
//
// ARCHIVO-TEMPORAL-PRODUCCION (298 bytes): one record per payer, voucher and
// line code of the period, with the summed quantity and value cut to whole
// units, and the voucher's, patient's and payer's data for reference.  The
// older build writes ARCHIVO-TEMPORAL-PRODUCCION-295, the same up to offset
// 202 with shorter patient name pieces and everything after them three bytes
// earlier; the constants carry the same names in both, so one source serves
// both builds.
//
// ARCHIVO-TEMPORAL2-PRODUCCION (137 bytes): one record per payer and
// production category, with the first voucher month summed into it, the
// category's group heading and label, and the summed quantity and value.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_produccion {
// The stored fields tile the record without gaps, each starting where the last one ended, so
// widening one moves the offsets of all that follow and the record length. Fields up to offset 202
// are also taken over by temporal_produccion_295, so a change to them reaches both record forms.
inline constexpr Field NIT = unsigned_digits(0, 10, 0, "NIT");
// A view over SUC_CL and NRO together: bytes 10 to 18, 3 + 6 = 9. Writing either part changes it.
inline constexpr Field COMPROBANTE = text(10, 9, "COMPROBANTE");
inline constexpr Field SUC_CL = text(10, 3);
// The last byte of SUC_CL (10 + 2 = 12), readable on its own without splitting the voucher.
inline constexpr Field CL = text(12, 1, "CL");
inline constexpr Field NRO = unsigned_digits(13, 6, 0);
inline constexpr Field CODIGO = text(19, 18, "CODIGO");
// Spans NIT, COMPROBANTE and CODIGO: 10 + 9 + 18 = 37 bytes. All three must be set before the
// record is looked up or written by key, and records read in key order come grouped by payer, then
// voucher, then line code.
inline constexpr Field LLAVE = text(0, 37, "LLAVE");
// Outside the key, so lines that share a key but differ in description still fall into one record.
inline constexpr Field DESCRIP = text(37, 100, "DESCRIP");
// Six digits and no decimals, so the sum can reach 999,999 at most; VALOR has eleven digits.
inline constexpr Field CANTIDAD = signed_digits(137, 6, 0, "CANTIDAD");
inline constexpr Field VALOR = signed_digits(143, 11, 0, "VALOR");
inline constexpr Field DATO_ARTICULO = signed_digits(154, 11, 0, "DATO_ARTICULO");
inline constexpr Field LIBRE_165 = signed_digits(165, 11, 0);
// Also outside the key: records are not kept apart by month except through their voucher.
inline constexpr Field MES = unsigned_digits(176, 6, 0, "MES");
// Six digits, while NACIM has eight, so a value cannot pass from one to the other unconverted.
inline constexpr Field FECHA_ING = unsigned_digits(182, 6, 0, "FECHA_ING");
inline constexpr Field ID_PACIENTE = text(188, 15, "ID_PACIENTE");
inline constexpr Field APELLIDO = text(203, 15, "APELLIDO");
inline constexpr Field LIBRE_218 = text(218, 1);
inline constexpr Field NOMBRE = text(219, 12, "NOMBRE");
inline constexpr Field NOMBRE_TER = text(231, 30, "NOMBRE_TER");
inline constexpr Field DIAGNOSTICOS = text(261, 16, "DIAGNOSTICOS");
inline constexpr Field OPERADOR = text(277, 4, "OPERADOR");
inline constexpr Field UNSERV = unsigned_digits(281, 2, 0, "UNSERV");
inline constexpr Field NACIM = unsigned_digits(283, 8, 0, "NACIM");
inline constexpr Field TIPO_USUARIO = text(291, 1, "TIPO_USUARIO");
inline constexpr Field FINALIDAD = unsigned_digits(292, 2, 0, "FINALIDAD");
inline constexpr Field LIBRE_294 = text(294, 1);
// Ends the record: 295 + 3 = 298, the length given in the layout.
inline constexpr Field ESPECIALIDAD = unsigned_digits(295, 3, 0, "ESPECIALIDAD");
}  // namespace temporal_produccion

namespace temporal_produccion_295 {
using temporal_produccion::NIT, temporal_produccion::COMPROBANTE, temporal_produccion::SUC_CL, temporal_produccion::CL,
    temporal_produccion::NRO, temporal_produccion::CODIGO, temporal_produccion::LLAVE, temporal_produccion::DESCRIP,
    temporal_produccion::CANTIDAD, temporal_produccion::VALOR, temporal_produccion::DATO_ARTICULO,
    temporal_produccion::LIBRE_165, temporal_produccion::MES, temporal_produccion::FECHA_ING,
    temporal_produccion::ID_PACIENTE;
// One byte shorter than in the 298-byte form, so the filler and NOMBRE after it start one byte
// earlier.
inline constexpr Field APELLIDO = text(203, 14, "APELLIDO");
// Fillers carry their offset in their names, so unlike the data fields they are named differently
// in the two forms. Source meant to serve both must not refer to them.
inline constexpr Field LIBRE_217 = text(217, 1);
// Two bytes shorter than its counterpart. With the byte lost in APELLIDO this makes the shift of
// three that holds from here on: NOMBRE_TER moves from 231 to 228.
inline constexpr Field NOMBRE = text(218, 10, "NOMBRE");
inline constexpr Field NOMBRE_TER = text(228, 30, "NOMBRE_TER");
inline constexpr Field DIAGNOSTICOS = text(258, 16, "DIAGNOSTICOS");
inline constexpr Field OPERADOR = text(274, 4, "OPERADOR");
inline constexpr Field UNSERV = unsigned_digits(278, 2, 0, "UNSERV");
inline constexpr Field NACIM = unsigned_digits(280, 8, 0, "NACIM");
inline constexpr Field TIPO_USUARIO = text(288, 1, "TIPO_USUARIO");
inline constexpr Field FINALIDAD = unsigned_digits(289, 2, 0, "FINALIDAD");
inline constexpr Field LIBRE_291 = text(291, 1);
// Ends this form at 292 + 3 = 295.
inline constexpr Field ESPECIALIDAD = unsigned_digits(292, 3, 0, "ESPECIALIDAD");
}  // namespace temporal_produccion_295

namespace temporal2_produccion {
inline constexpr Field NIT = unsigned_digits(0, 10, 0, "NIT");
inline constexpr Field CATEGORIA = text(10, 4, "CATEGORIA");
// Payer and category only, 10 + 4 = 14 bytes, so a payer's categories lie next to each other in
// key order.
inline constexpr Field LLAVE = text(0, 14, "LLAVE");
// Not part of the key, so vouchers of different months add into the same record.
inline constexpr Field MES = unsigned_digits(14, 6, 0, "MES");
inline constexpr Field ENCABEZADO = text(20, 50, "ENCABEZADO");
inline constexpr Field ETIQUETA = text(70, 50, "ETIQUETA");
// As narrow as the quantity in the detail records, though it gathers many of them; the limit is
// again 999,999.
inline constexpr Field CANTIDAD = signed_digits(120, 6, 0, "CANTIDAD");
inline constexpr Field VALOR = signed_digits(126, 11, 0, "VALOR");
}  // namespace temporal2_produccion

// The main field list holds the elementary fields, which cover the 298 bytes once. LLAVE,
// COMPROBANTE and CL overlap them and therefore stand in the separate list at the end. A new field
// belongs in the first list only if it takes bytes of its own.
inline const Layout ARCHIVO_TEMPORAL_PRODUCCION{
    "ARCHIVO-TEMPORAL-PRODUCCION",
    Organization::Indexed,
    298,
    {key(temporal_produccion::LLAVE)},
    {temporal_produccion::NIT, temporal_produccion::SUC_CL, temporal_produccion::NRO, temporal_produccion::CODIGO,
     temporal_produccion::DESCRIP, temporal_produccion::CANTIDAD, temporal_produccion::VALOR,
     temporal_produccion::DATO_ARTICULO, temporal_produccion::LIBRE_165, temporal_produccion::MES,
     temporal_produccion::FECHA_ING, temporal_produccion::ID_PACIENTE, temporal_produccion::APELLIDO,
     temporal_produccion::LIBRE_218, temporal_produccion::NOMBRE, temporal_produccion::NOMBRE_TER,
     temporal_produccion::DIAGNOSTICOS, temporal_produccion::OPERADOR, temporal_produccion::UNSERV,
     temporal_produccion::NACIM, temporal_produccion::TIPO_USUARIO, temporal_produccion::FINALIDAD,
     temporal_produccion::LIBRE_294, temporal_produccion::ESPECIALIDAD},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_produccion::LLAVE, temporal_produccion::COMPROBANTE, temporal_produccion::CL}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_PRODUCCION);

// Must stay in step with the layout above: same fields in the same order, with only the name
// pieces, the fillers and the later offsets differing. Records of one form cannot be read with the
// other's constants beyond offset 202.
inline const Layout ARCHIVO_TEMPORAL_PRODUCCION_295{
    "ARCHIVO-TEMPORAL-PRODUCCION-295",
    Organization::Indexed,
    295,
    {key(temporal_produccion_295::LLAVE)},
    {temporal_produccion_295::NIT, temporal_produccion_295::SUC_CL, temporal_produccion_295::NRO,
     temporal_produccion_295::CODIGO, temporal_produccion_295::DESCRIP, temporal_produccion_295::CANTIDAD,
     temporal_produccion_295::VALOR, temporal_produccion_295::DATO_ARTICULO, temporal_produccion_295::LIBRE_165,
     temporal_produccion_295::MES, temporal_produccion_295::FECHA_ING, temporal_produccion_295::ID_PACIENTE,
     temporal_produccion_295::APELLIDO, temporal_produccion_295::LIBRE_217, temporal_produccion_295::NOMBRE,
     temporal_produccion_295::NOMBRE_TER, temporal_produccion_295::DIAGNOSTICOS, temporal_produccion_295::OPERADOR,
     temporal_produccion_295::UNSERV, temporal_produccion_295::NACIM, temporal_produccion_295::TIPO_USUARIO,
     temporal_produccion_295::FINALIDAD, temporal_produccion_295::LIBRE_291, temporal_produccion_295::ESPECIALIDAD},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_produccion_295::LLAVE, temporal_produccion_295::COMPROBANTE, temporal_produccion_295::CL}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_PRODUCCION_295);

// Its elementary fields add up to 10 + 4 + 6 + 50 + 50 + 6 + 11 = 137 bytes. LLAVE is the only
// overlapping view.
inline const Layout ARCHIVO_TEMPORAL2_PRODUCCION{
    "ARCHIVO-TEMPORAL2-PRODUCCION",
    Organization::Indexed,
    137,
    {key(temporal2_produccion::LLAVE)},
    {temporal2_produccion::NIT, temporal2_produccion::CATEGORIA, temporal2_produccion::MES,
     temporal2_produccion::ENCABEZADO, temporal2_produccion::ETIQUETA, temporal2_produccion::CANTIDAD,
     temporal2_produccion::VALOR},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal2_produccion::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL2_PRODUCCION);

}  // namespace ips::rec
