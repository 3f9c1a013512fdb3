// CORRESPONSALIA-NUM: the correspondence notes about invoices, one
// 9773-byte record per note in the company's "\CONTROL\KQ-CORRES-NUM.DAT",
// keyed by the invoice key, the note's date, hour and minute and its
// author's operator code (so an invoice's notes lie together, oldest
// first): fifty lines of 95 characters of text.  The notes are written
// outside the system; it only reads them.  The last 5000 bytes hold nothing
// the system reads.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace corresponsalia_num {
inline constexpr Field PREFIJO = text(0, 1, "invoice-prefix");
inline constexpr Field NUMERO = unsigned_digits(1, 6, 0, "invoice-number");
inline constexpr Field ANO = unsigned_digits(7, 4, 0, "note-year");
inline constexpr Field MES = unsigned_digits(11, 2, 0, "note-month");
inline constexpr Field DIA = unsigned_digits(13, 2, 0, "note-day");
inline constexpr Field HORA = unsigned_digits(15, 2, 0, "note-hour");
inline constexpr Field MINUTO = unsigned_digits(17, 2, 0, "note-minute");
inline constexpr Field OPERADOR = text(19, 4, "operator");
inline constexpr Field TEXTO = text(23, 4750, "note-text");
inline constexpr uint32_t kLineas = 50, kAnchoLinea = 95;
// Groups.
inline constexpr Field LLAVE = text(0, 23, "note-key");
inline constexpr Field FACTURA = text(0, 7, "invoice-key");
inline constexpr Field FECHA = text(7, 8, "note-date");
inline constexpr Field HORA_MINUTO = text(15, 4, "note-time");
}  // namespace corresponsalia_num

inline const Layout CORRESPONSALIA_NUM{
    "CORRESPONSALIA-NUM",
    Organization::Indexed,
    9773,
    {key(corresponsalia_num::LLAVE), key(corresponsalia_num::FECHA, kDuplicates),
     key(corresponsalia_num::OPERADOR, kDuplicates)},
    {corresponsalia_num::PREFIJO, corresponsalia_num::NUMERO, corresponsalia_num::ANO, corresponsalia_num::MES,
     corresponsalia_num::DIA, corresponsalia_num::HORA, corresponsalia_num::MINUTO, corresponsalia_num::OPERADOR,
     corresponsalia_num::TEXTO},
    "\\CONTROL\\KQ-CORRES-NUM.DAT",
    {corresponsalia_num::LLAVE, corresponsalia_num::FACTURA, corresponsalia_num::FECHA,
     corresponsalia_num::HORA_MINUTO}};
IPS_REGISTER_LAYOUT(CORRESPONSALIA_NUM);

}  // namespace ips::rec
