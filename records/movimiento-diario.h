// MOVIMIENTO-DIARIO: the accounting journal of a company, one 2225-byte
// record per journal line ("KQ-ARCHMOV.DAT" in the company's "\CONTROL\"
// folder, the main journal, or in a period folder below the company root).
//
// A line carries its account, third party, document (the invoice key: a
// prefix letter and six digits), date, accounting voucher (lot code, number
// and line sequence: alternate key 1, unique, so the lines of one voucher
// follow each other), cost centre, document type, amount and base (12 whole
// digits and 2 decimals, the sign in the last byte; positive a debit), its
// description and the marks of the posting run.
//
// Each lot of accounting vouchers keeps its last number in one entry of its
// own, the last-number entry: voucher "99999999", the class key digit and the
// lot code at alternate key 1, the date of the lot's last voucher, the
// description "ULTIMO COMPROBANTE" or the lot's name, and the counters (six
// digits, nine digits for the lots ending in "Q", and the pharmaceutical
// lots' counter of lot "LT").
//
// The elementary fields are the stretches as a new entry is cleared (text to
// blanks, digits to zeros, amounts to signed zeros); the fields the postings
// read and write are laid over them.  Bytes 172-175 and 548-2196 belong to
// no field: a new record holds blanks there.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace movimiento_diario {
// ---- the stretches of a cleared record ----
inline constexpr Field CUENTA_CLASE = unsigned_digits(0, 1, 0, "CUENTA-CLASE");
inline constexpr Field CUENTA_RESTO = text(1, 10, "CUENTA-RESTO");
inline constexpr Field NIT = unsigned_digits(11, 10, 0, "NIT-MOV");
inline constexpr Field DOCUMENTO = text(21, 7, "DOCUMENTO-MOV");
inline constexpr Field FECHA = unsigned_digits(28, 6, 0, "FECHA-MOV");
inline constexpr Field LOTE_COMP = text(34, 3, "LOTE-COMP-MOV");
inline constexpr Field NRO_COMP_RESTO = unsigned_digits(37, 5, 0, "NRO-COMP-RESTO");
inline constexpr Field SECUENCIA = text(42, 3, "SECUENCIA-MOV");
inline constexpr Field COSTO_GRUPO = unsigned_digits(45, 2, 0, "COSTO-GRUPO");
inline constexpr Field COSTO_TIPO_DOC = text(47, 8, "COSTO-TIPO-DOC");
inline constexpr Field VALOR = signed_digits(55, 14, 2, "VALOR-MOV");
inline constexpr Field BASE = signed_digits(69, 14, 2, "BASE-MOV");
inline constexpr Field FECHA_ULT = unsigned_digits(83, 6, 0, "FECHA-ULT-MOV");
inline constexpr Field DETALLE_TEXTO = text(89, 83, "DETALLE-TEXTO");
inline constexpr Field PREFIJO_FACT = text(176, 1, "PREFIJO-FACT-MOV");
inline constexpr Field CONSECUTIVO = unsigned_digits(177, 6, 0, "CONSEC-MOV");
inline constexpr Field TEXTO_183 = text(183, 1);
inline constexpr Field NUMERO_184 = unsigned_digits(184, 8);
inline constexpr Field TEXTO_192 = text(192, 30);
inline constexpr Field CONSECUTIVO_Q_ZONA = unsigned_digits(222, 10, 0, "CONSEC-Q-ZONA");
inline constexpr Field TEXTO_232 = text(232, 10);
inline constexpr Field LLAVE_5 = unsigned_digits(242, 6, 0, "LLAVE-5-MOV");
inline constexpr Field TEXTO_248 = text(248, 206);
inline constexpr Field CONSECUTIVO_LT_ZONA = unsigned_digits(454, 20, 0, "CONSEC-LT-ZONA");
inline constexpr Field TEXTO_474 = text(474, 9);
inline constexpr Field NUMERO_483 = unsigned_digits(483, 14);
inline constexpr Field TEXTO_497 = text(497, 19);
inline constexpr Field NUMERO_516 = unsigned_digits(516, 3);
inline constexpr Field TEXTO_519 = text(519, 6);
inline constexpr Field NUMERO_525 = unsigned_digits(525, 22);
inline constexpr Field TEXTO_547 = text(547, 1);
inline constexpr Field MARCA_TEXTO = text(2197, 10, "MARCA-TEXTO");
inline constexpr Field NUMERO_2207 = unsigned_digits(2207, 4);
inline constexpr Field CIERRE_TEXTO = text(2211, 14, "CIERRE-TEXTO");

// ---- the fields of a journal line, laid over the stretches ----
inline constexpr Field LLAVE = text(0, 45, "LLAVE-MOV");
inline constexpr Field CUENTA = text(0, 11, "CUENTA-MOV");
inline constexpr Field PREFIJO_DOC = text(21, 1, "PREFIJO-DOC-MOV");
inline constexpr Field NRO_DOC = text(22, 6, "NRO-DOC-MOV");
// Alternate key 1: lot code (2), voucher number (6) and line sequence (3).
inline constexpr Field COMPROBANTE = text(34, 11, "COMPROBANTE-MOV");
inline constexpr Field LOTE = text(34, 2, "LOTE-MOV");
inline constexpr Field NRO_COMP = text(36, 6, "NRO-COMP-MOV");
// The voucher number with its line sequence, as the collection reports show it.
inline constexpr Field NRO_COMP_SECUENCIA = text(36, 9, "NRO-COMP-SECU-MOV");
// The account's sub-account code (its characters 8 to 10).
inline constexpr Field SUBCUENTA = text(8, 3, "SUBCUENTA-MOV");
inline constexpr Field LLAVE_2 = text(28, 17, "LLAVE-2-MOV");  // date and voucher
inline constexpr Field LLAVE_3 = text(11, 17, "LLAVE-3-MOV");  // third party and document
inline constexpr Field COSTO = text(45, 4, "COSTO-MOV");
inline constexpr Field TIPO_DOC = text(49, 6, "TIPO-DOC-MOV");
inline constexpr Field DETALLE = text(89, 50, "DETALLE-MOV");
inline constexpr Field LLAVE_6 = text(248, 20, "LLAVE-6-MOV");
inline constexpr Field OPERADOR = text(2197, 4, "OPERADOR-MOV");
inline constexpr Field FECHA_2201 = unsigned_digits(2201, 6, 0, "FECHA-2201-MOV");
inline constexpr Field MARCA = text(2211, 4, "MARCA-MOV");
inline constexpr Field FECHA_ASIENTO = unsigned_digits(2215, 6, 0, "FECHA-ASIENTO-MOV");
// Other data of the line, the three characters and the branch after the
// description, and the four characters after the posting date.
inline constexpr Field OTROS = text(139, 20, "OTROS-MOV");
inline constexpr Field TEXTO_192_3 = text(192, 3);
inline constexpr Field SUCURSAL = text(195, 2, "SUCURSAL-MOV");
// The line's cash-flow code or line reference, inside the description's stretch.
inline constexpr Field FLUJO = text(160, 11, "FLUJO-MOV");
// The budget document of a receipt line: "0" and its five digits.
inline constexpr Field DOC_PRESUPUESTO = unsigned_digits(468, 6, 0, "DOC-PRESUP-MOV");
inline constexpr Field TEXTO_2207 = text(2207, 4);

// ---- the last-number entry of a lot ----
inline constexpr Field ULTIMO_MARCA = text(34, 8);            // "99999999"
inline constexpr Field CLASE_LLAVE = text(42, 1, "CLASE-LLAVE");  // class key digit
inline constexpr Field LOTE_ULTIMO = text(43, 2, "LOTE-ULTIMO");
inline constexpr Field CONSECUTIVO_Q = unsigned_digits(222, 9, 0, "CONSEC-Q-MOV");
inline constexpr Field CONSECUTIVO_LT = unsigned_digits(454, 9, 0, "CONSEC-LT-MOV");

// The key of the invoice a journal line documents (prefix letter and six
// digits), read as the postings store it.  The receipts keep the whole key
// in the document and leave offset 176 blank; the glosa lines by invoice,
// the filing entries and the credit notes keep the whole key in the
// document and its prefix at 176 as well; lines that hold a six-digit number
// in the document take their prefix from 176 alone.  A prefix at 176 is
// the line's prefix wherever a posting filled it.
// Whether a document is a whole invoice key: a capital letter and six digits.
inline bool whole_invoice_key(std::string_view document) {
  return document.size() == 7 && document[0] >= 'A' && document[0] <= 'Z' && all_digits(document.substr(1));
}

inline std::string invoice_key(const Record& line) {
  const std::string_view document = line.get(DOCUMENTO);
  const std::string_view prefix = line.get(PREFIJO_FACT);
  if (!whole_invoice_key(document)) return std::string(prefix) + std::string(document.substr(0, 6));
  return std::string(is_blank(prefix) ? document.substr(0, 1) : prefix) + std::string(document.substr(1));
}

inline std::vector<Field> fields() {
  return {CUENTA_CLASE, CUENTA_RESTO, NIT,          DOCUMENTO,          FECHA,       LOTE_COMP,
          NRO_COMP_RESTO, SECUENCIA,  COSTO_GRUPO,  COSTO_TIPO_DOC,     VALOR,       BASE,
          FECHA_ULT,    DETALLE_TEXTO, PREFIJO_FACT, CONSECUTIVO,       TEXTO_183,   NUMERO_184,
          TEXTO_192,    CONSECUTIVO_Q_ZONA, TEXTO_232, LLAVE_5,         TEXTO_248,   CONSECUTIVO_LT_ZONA,
          TEXTO_474,    NUMERO_483,   TEXTO_497,    NUMERO_516,         TEXTO_519,   NUMERO_525,
          TEXTO_547,    MARCA_TEXTO,  NUMERO_2207,  CIERRE_TEXTO};
}
inline std::vector<Field> groups() {
  return {LLAVE,   CUENTA,   PREFIJO_DOC, NRO_DOC,      COMPROBANTE, LOTE,          NRO_COMP,
          LLAVE_2, LLAVE_3,  COSTO,       TIPO_DOC,     DETALLE,     LLAVE_6,       OPERADOR,
          FECHA_2201, MARCA, FECHA_ASIENTO, ULTIMO_MARCA, CLASE_LLAVE, LOTE_ULTIMO, CONSECUTIVO_Q,
          CONSECUTIVO_LT, OTROS, TEXTO_192_3, SUCURSAL, FLUJO, TEXTO_2207, DOC_PRESUPUESTO,
          NRO_COMP_SECUENCIA, SUBCUENTA};
}
}  // namespace movimiento_diario

inline const Layout MOVIMIENTO_DIARIO{
    "MOVIMIENTO-DIARIO", Organization::Indexed, 2225,
    {key(movimiento_diario::LLAVE), key(movimiento_diario::COMPROBANTE), key(movimiento_diario::LLAVE_2),
     key(movimiento_diario::LLAVE_3, kDuplicates), key(movimiento_diario::COSTO, kDuplicates),
     key(movimiento_diario::LLAVE_5, kDuplicates), key(movimiento_diario::LLAVE_6, kDuplicates)},
    movimiento_diario::fields(),
    "\\CONTROL\\KQ-ARCHMOV.DAT",
    movimiento_diario::groups()};
IPS_REGISTER_LAYOUT(MOVIMIENTO_DIARIO);

}  // namespace ips::rec
