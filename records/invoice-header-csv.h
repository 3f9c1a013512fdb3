// The invoice-header CSV of the outside invoicing system: one issued invoice
// a line, sixteen fields cut at every comma (no quoting), lines of 477
// characters ("EncabezadoFE" and a date, ".csv", or "Encabezado.csv", in the
// folder "FACT-ESE\" of the flat-file folder).
//
// header_line_parse normalises one line into the line-fields record
// (header-line-fields, 658 characters): the letters a to z upper-cased, each
// field cut or blank-padded to its width, the identification read as a
// number (the part before a "-", its check digit dropped), the three amounts
// read as written numbers (12 whole digits, 2 decimals, no sign), the double
// quotes of the name and the observations blanked.  A field the line does not
// reach is blank, and its number zero.
#pragma once
#include <string>
#include <string_view>

#include "vocabulary/record.h"

namespace ips::rec {

namespace encabezado_fe {
inline constexpr size_t kLineWidth = 477;
inline constexpr size_t kFields = 16;
inline constexpr Field PREFIJO = text(0, 3, "line-prefix");
inline constexpr Field FACTURA = text(3, 6, "line-invoice-number");
inline constexpr Field IDENTIFICACION = unsigned_digits(9, 15, 0, "line-identification");
inline constexpr Field CAMPO_4 = text(24, 1);
inline constexpr Field CAMPO_5 = text(25, 7, "line-field-5");
inline constexpr Field NOMBRE = text(32, 300, "line-name");
inline constexpr Field OBSERVACIONES = text(332, 250, "line-observations");
inline constexpr Field FECHA = text(582, 10, "line-invoice-date");
inline constexpr Field CAMPO_9 = text(592, 1);
inline constexpr Field CLASE_PAGADOR = text(593, 20, "line-payer-class");
inline constexpr Field CAMPO_11 = text(613, 1);
inline constexpr Field CONTABILIZAR = text(614, 1, "line-posting-switch");
inline constexpr Field MARCA = text(615, 1, "line-mark-switch");
inline constexpr Field VALOR = unsigned_digits(616, 14, 2, "line-invoice-value");
inline constexpr Field VALOR_15 = unsigned_digits(630, 14, 2, "line-amount-15");
inline constexpr Field VALOR_16 = unsigned_digits(644, 14, 2, "line-amount-16");
}  // namespace encabezado_fe

// header-line-fields: working storage of one line.
inline const Layout HEADER_LINE_FIELDS{
    "HEADER-LINE-FIELDS", Organization::LineSequential, 658, {},
    {encabezado_fe::PREFIJO, encabezado_fe::FACTURA, encabezado_fe::IDENTIFICACION, encabezado_fe::CAMPO_4,
     encabezado_fe::CAMPO_5, encabezado_fe::NOMBRE, encabezado_fe::OBSERVACIONES, encabezado_fe::FECHA,
     encabezado_fe::CAMPO_9, encabezado_fe::CLASE_PAGADOR, encabezado_fe::CAMPO_11, encabezado_fe::CONTABILIZAR,
     encabezado_fe::MARCA, encabezado_fe::VALOR, encabezado_fe::VALOR_15, encabezado_fe::VALOR_16},
    ""};
IPS_REGISTER_LAYOUT(HEADER_LINE_FIELDS);

// PLANO-CAR as the header imports read the file: the 477-character line.
inline const Layout PLANO_CAR_ENCABEZADO{"PLANO-CAR-ENCABEZADO", Organization::LineSequential, encabezado_fe::kLineWidth,
                                         {}, {}, ""};
IPS_REGISTER_LAYOUT(PLANO_CAR_ENCABEZADO);

// PLANO-CAR of the first version of the import ("EncabezadoFE.csv"): lines
// of 277 characters whose fields end at "," or ";".
inline const Layout PLANO_CAR_PRIMERA{"PLANO-CAR-PRIMERA", Organization::LineSequential, 277, {}, {}, ""};
IPS_REGISTER_LAYOUT(PLANO_CAR_PRIMERA);

// One line normalised (the line's first 477 characters are looked at).
Record header_line_parse(std::string_view line);

}  // namespace ips::rec
