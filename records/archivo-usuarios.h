// ARCHIVO-USUARIOS: the company configuration file; endpoints use its first
// record, the company record.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace usuarios {
inline constexpr Field LLAVE = text(0, 50, "NOMBRE-USU");
inline constexpr Field NIT = unsigned_digits(50, 10, 0, "NIT-USU");
// The electronic invoice's issuer: the NIT's check digit, two texts of the
// company, its city (the first two digits are the department), the tax
// regime ("C" common) and the text of the invoice's closing line.
inline constexpr Field DV = text(60, 1, "DV-USU");
inline constexpr Field TEXTO_61 = text(61, 50);
inline constexpr Field ITEM_111 = text(111, 5);
inline constexpr Field CIUDAD = ITEM_111;
inline constexpr Field TEXTO_116 = text(116, 15);
inline constexpr Field REGIMEN = text(139, 1);
inline constexpr Field TEXTO_823 = text(823, 60);
inline constexpr Field ITEM_131 = text(131, 5);
inline constexpr Field CODIGO_136 = unsigned_digits(136, 2);
inline constexpr Field ALTERNA_1 = text(292, 1);
// The company type: it picks which of a procedure's ledger accounts is the
// company's; several endpoints compare it with "1".
inline constexpr Field TIPO_EMPRESA = text(297, 1);
// The folder item of the company's accounting journal (the journal extract
// names the journal of a period from it).
inline constexpr Field CARPETA_DIARIO = text(298, 16, "USU-CARPETA-DIARIO");
// The stock flags.  "S": an issue is valued at the average cost even above
// its unit sale price.
inline constexpr Field COSTO_SOBRE_VENTA = text(275, 1, "USU-COSTO-SOBRE-VENTA");
// "S": the articles of type digit 0 carry no cost.
inline constexpr Field TIPO0_SIN_COSTO = text(278, 1, "USU-TIPO0-SIN-COSTO");
// How the sale prices priced after a purchase are rounded: "3" to tens, "4"
// to hundreds, "5" to thousands.
inline constexpr Field REDONDEO_PRECIO = text(279, 1, "USU-REDONDEO-PRECIO");
// "S" stock is kept per pharmacy lot, "N" not; anything else: kept by the
// drugstore company types "4" and "6".
inline constexpr Field MANEJA_LOTES = text(630, 1, "USU-MANEJA-LOTES");
// The company's own branch code: the two characters at 136 as they stand
// (blank counts as "00").
inline constexpr Field SUCURSAL = text(136, 2, "USU-SUCURSAL");
// The same two characters are the prefix of the company's clinical folios.
inline constexpr const Field& FOLIO_PREFIX = SUCURSAL;
// Where the chart of accounts lies below the share ("/" allowed as separator).
inline constexpr Field ARCHIVO_MAESTROS = text(328, 50, "NOMBRE-ARCH-MAESTROS");
inline constexpr Field ARCHIVO_TERCEROS = text(378, 50, "NOMBRE-ARCH-TERCEROS");
// "S": the line values of the vouchers include the VAT; the rates of the VAT
// classes "1", "2" and "3" (signed whole percentages).
inline constexpr Field IVA_INCLUIDO = text(430, 1, "IVA-INCLUIDO");
constexpr Field TARIFA_IVA(int k) { return signed_digits(432 + 2 * static_cast<uint32_t>(k - 1), 2, 0, "TARIFA-IVA"); }
inline constexpr Field ALTERNA_2 = text(509, 6);
// The company's codes that the account editor answers for a prefix letter:
// one for the letters O to Z, one for every other letter.
inline constexpr Field CODIGO_PREFIJOS_A = text(522, 6);
inline constexpr Field CODIGO_PREFIJOS_O = text(546, 6);
inline constexpr Field ALTERNA_3 = text(552, 6);
// What the invoice postings read: the fee withholding option ("N": no
// withholding on fee lines), the fee split flag ("S": professional fees are
// credited to income received for third parties, "N": no fee is split off)
// and the CREE flag ("N": no CREE self-withholding).
inline constexpr Field RETENCION_HONORARIOS = text(282, 1, "USU-RET-HONORARIOS");
inline constexpr Field DIVIDE_HONORARIOS = text(641, 1, "USU-DIVIDE-HONORARIOS");
inline constexpr Field CREE = text(1117, 1, "USU-CREE");
// The monthly minimum wage, in whole pesos.
inline constexpr Field SALARIO_MINIMO = signed_digits(608, 9, 0, "USU-SALARIO-MINIMO");
// What the voucher, note and receipt postings read:
// - the cash prefix flag ("N": a cash voucher "E" dated before June 2006 is
//   posted as a credit voucher "C") and the prefix stop flag ("S": vouchers
//   of prefixes other than C, E and U are never posted);
// - the invoice-control flag ("S": receipts record their payments in the
//   paid vouchers and invoice headers; the note posting checks the
//   invoice's balance by it);
// - the account auxiliary code, two digits over the first VAT rate;
// - the withholding switch at 438 ("S": withholding at source, the note
//   class code, and the self-withholding from May 2013 on; "N": none);
// - the lot digit of the prefix-E vouchers, also their default voucher-type
//   character ("1" or "2");
// - the ICA self-withholding flag.
inline constexpr Field PREFIJO_CONTADO = text(283, 1, "USU-PREFIJO-CONTADO");
inline constexpr Field BLOQUEO_PREFIJOS = text(288, 1, "USU-BLOQUEO-PREFIJOS");
inline constexpr Field CONTROL_FACTURA = text(294, 1, "USU-CONTROL-FACTURA");
// "S": the batch reprocessing of vouchers also issues them from stock.
inline constexpr Field INVENTARIO = text(293, 1, "USU-INVENTARIO");
inline constexpr Field CODIGO_AUXILIAR = unsigned_digits(432, 2, 0, "USU-CODIGO-AUXILIAR");
inline constexpr Field RETENCION_FUENTE = text(438, 1, "USU-RETENCION-FUENTE");
inline constexpr Field LOTE_PREFIJO_E = text(639, 1, "USU-LOTE-PREFIJO-E");
inline constexpr Field AUTORRETENCION_ICA = text(1116, 1, "USU-AUTORRET-ICA");
}  // namespace usuarios

inline const Layout ARCHIVO_USUARIOS{
    "ARCHIVO-USUARIOS", Organization::Indexed, 2643,
    {key(usuarios::LLAVE), key(usuarios::ALTERNA_1, kDuplicates), key(usuarios::ALTERNA_2, kDuplicates),
     key(usuarios::ALTERNA_3, kDuplicates)},
    {usuarios::LLAVE, usuarios::NIT, usuarios::DV, usuarios::TEXTO_61, usuarios::ITEM_111, usuarios::TEXTO_116,
     usuarios::ITEM_131, usuarios::CODIGO_136, usuarios::REGIMEN, usuarios::TEXTO_823,
     usuarios::COSTO_SOBRE_VENTA, usuarios::TIPO0_SIN_COSTO, usuarios::REDONDEO_PRECIO, usuarios::ALTERNA_1,
     usuarios::TIPO_EMPRESA, usuarios::CARPETA_DIARIO, usuarios::ARCHIVO_MAESTROS, usuarios::ARCHIVO_TERCEROS,
     usuarios::IVA_INCLUIDO, usuarios::TARIFA_IVA(1),
     usuarios::TARIFA_IVA(2), usuarios::TARIFA_IVA(3), usuarios::ALTERNA_2, usuarios::CODIGO_PREFIJOS_A,
     usuarios::CODIGO_PREFIJOS_O, usuarios::ALTERNA_3, usuarios::MANEJA_LOTES},
    "\\CONTROL\\KQ-ARCHUSU.DAT",
    {usuarios::SUCURSAL, usuarios::INVENTARIO, usuarios::SALARIO_MINIMO, usuarios::RETENCION_HONORARIOS, usuarios::DIVIDE_HONORARIOS,
     usuarios::CREE, usuarios::PREFIJO_CONTADO, usuarios::BLOQUEO_PREFIJOS, usuarios::CONTROL_FACTURA,
     usuarios::CODIGO_AUXILIAR, usuarios::RETENCION_FUENTE, usuarios::LOTE_PREFIJO_E, usuarios::AUTORRETENCION_ICA}};
IPS_REGISTER_LAYOUT(ARCHIVO_USUARIOS);

}  // namespace ips::rec
