// ARCHIVO-TEMPORAL-DISPENSADOS: the work file of the dispensed-drug report,
// one 744-byte record per invoice, article and batch of the non-benefit-plan
// drugs ("NP") of a period's closed invoices: the summed quantity and value,
// the diagnosis, CUM, prescriber and service date of the line that made the
// record, the invoice's header data, its payer's entity and its paid and
// objected totals.  The program calls it ARCHIVO-TEMPORAL; it is registered
// under a name of its own.  The stretches marked "not read back" are copies
// of the invoice header kept for reference.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_dispensados {
inline constexpr Field FACTURA = text(0, 7, "FACTURA");
inline constexpr Field ARTICULO = text(7, 15, "ARTICULO");
inline constexpr Field LOTE = text(22, 4, "LOTE");
inline constexpr Field CONVENIO = text(26, 2);
inline constexpr Field ESTADO = text(28, 1);
inline constexpr Field NIT = unsigned_digits(29, 10, 0);
inline constexpr Field DESCRIP = text(39, 40);
inline constexpr Field CANTIDAD = signed_digits(79, 14, 2, "CANTIDAD");
inline constexpr Field VALOR = signed_digits(93, 14, 2, "VALOR");
inline constexpr Field DIAGNOSTICO = text(107, 4, "DIAGNOSTICO");
inline constexpr Field CUM = text(111, 15, "CUM");
inline constexpr Field MEDICO = unsigned_digits(126, 10, 0, "MEDICO");
inline constexpr Field FECHA_SERVICIO = unsigned_digits(136, 8, 0, "FECHA_SERVICIO");
inline constexpr Field NOMBRE = text(144, 40);
inline constexpr Field ID_PACIENTE = text(184, 15, "ID_PACIENTE");
inline constexpr Field HABITACION = text(199, 4);
inline constexpr Field ENVIO = unsigned_digits(203, 6, 0, "ENVIO");
inline constexpr Field FECHA_INGRESO = unsigned_digits(209, 8, 0);
inline constexpr Field FECHA_SALIDA = unsigned_digits(217, 8, 0, "FECHA_SALIDA");
inline constexpr Field FECHA_RADICACION = unsigned_digits(225, 8, 0, "FECHA_RADICACION");
inline constexpr Field LIBRE_233 = text(233, 8);
inline constexpr Field FECHA_ABONO = unsigned_digits(241, 8, 0, "FECHA_ABONO");
inline constexpr Field FECHA_GLOSA = unsigned_digits(249, 8, 0);
inline constexpr Field OPER_CREA = text(257, 4);
inline constexpr Field OPER_MODIFICA = text(261, 4);
inline constexpr Field OPER_BLOQUEO = text(265, 4);
inline constexpr Field FECHA_BLOQUEO = unsigned_digits(269, 8, 0);
inline constexpr Field SERVICIO = unsigned_digits(277, 2, 0);
inline constexpr Field RESERVADO_279 = text(279, 76);
inline constexpr Field POLIZA = text(355, 30);
inline constexpr Field FACTURA_CAPITA = text(385, 7);
inline constexpr Field COSTO = text(392, 4);
inline constexpr Field VALOR_396 = signed_digits(396, 14, 2);
inline constexpr Field RESERVADO_410 = text(410, 14);
inline constexpr Field PAGADO = signed_digits(424, 14, 2, "PAGADO");
inline constexpr Field GLOSADO = signed_digits(438, 14, 2, "GLOSADO");
inline constexpr Field VALOR_903 = signed_digits(452, 14, 2);
inline constexpr Field VALOR_REPORTADO = signed_digits(466, 14, 2, "VALOR_REPORTADO");
inline constexpr Field DATO_912 = unsigned_digits(480, 4, 0);
inline constexpr Field CONTROL_CAPITA = unsigned_digits(484, 4, 0);
inline constexpr Field AUTORIZACION = text(488, 15);
inline constexpr Field ENTIDAD = text(503, 6, "ENTIDAD");
inline constexpr Field RADICACION_EXT = text(509, 15, "RADICACION_EXT");
inline constexpr Field OBSERVACION = text(524, 220);
// The key: invoice, article group and number, batch code.
inline constexpr Field LLAVE = text(0, 26, "LLAVE");
inline constexpr Field MES_RADICACION = unsigned_digits(229, 2, 0);
}  // namespace temporal_dispensados

inline const Layout ARCHIVO_TEMPORAL_DISPENSADOS{
    "ARCHIVO-TEMPORAL-DISPENSADOS",
    Organization::Indexed,
    744,
    {key(temporal_dispensados::LLAVE)},
    {temporal_dispensados::FACTURA,        temporal_dispensados::ARTICULO,         temporal_dispensados::LOTE,
     temporal_dispensados::CONVENIO,       temporal_dispensados::ESTADO,           temporal_dispensados::NIT,
     temporal_dispensados::DESCRIP,        temporal_dispensados::CANTIDAD,         temporal_dispensados::VALOR,
     temporal_dispensados::DIAGNOSTICO,    temporal_dispensados::CUM,              temporal_dispensados::MEDICO,
     temporal_dispensados::FECHA_SERVICIO, temporal_dispensados::NOMBRE,           temporal_dispensados::ID_PACIENTE,
     temporal_dispensados::HABITACION,     temporal_dispensados::ENVIO,            temporal_dispensados::FECHA_INGRESO,
     temporal_dispensados::FECHA_SALIDA,   temporal_dispensados::FECHA_RADICACION, temporal_dispensados::LIBRE_233,
     temporal_dispensados::FECHA_ABONO,    temporal_dispensados::FECHA_GLOSA,      temporal_dispensados::OPER_CREA,
     temporal_dispensados::OPER_MODIFICA,  temporal_dispensados::OPER_BLOQUEO,     temporal_dispensados::FECHA_BLOQUEO,
     temporal_dispensados::SERVICIO,       temporal_dispensados::RESERVADO_279,    temporal_dispensados::POLIZA,
     temporal_dispensados::FACTURA_CAPITA, temporal_dispensados::COSTO,            temporal_dispensados::VALOR_396,
     temporal_dispensados::RESERVADO_410,  temporal_dispensados::PAGADO,           temporal_dispensados::GLOSADO,
     temporal_dispensados::VALOR_903,      temporal_dispensados::VALOR_REPORTADO,  temporal_dispensados::DATO_912,
     temporal_dispensados::CONTROL_CAPITA, temporal_dispensados::AUTORIZACION,     temporal_dispensados::ENTIDAD,
     temporal_dispensados::RADICACION_EXT, temporal_dispensados::OBSERVACION},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_dispensados::LLAVE, temporal_dispensados::MES_RADICACION}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_DISPENSADOS);

}  // namespace ips::rec
