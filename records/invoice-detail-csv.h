// The invoice-detail CSV of the outside invoicing system ("DetalleFE" and a
// date YYYYMMDD, ".csv", in the folder "FACT-ESE\" of the flat-file folder):
// one billed item a line, 38 fields cut at every comma (no quoting: a comma
// inside double quotes still ends a field), no header line.
//
// detail_line_parse takes one line area (the line's first 550 characters,
// blank-padded, its letters a to z already upper-cased) into the line record:
// each field kept at its width, texts cut or blank-padded, dates as their ten
// characters, whole numbers with their low digits, the written amounts of
// fields 23 to 25 (and the identification of field 8) read as numbers with
// "$", "." before the decimals and "," between groups.  Every reader of the
// file (the detail import, the patient import, the repairs) parses through
// it; the repairs keep fields 21 and 22 at 18 and 1 characters.
//
//   rec::DetailLine l = rec::detail_line_parse(area);
//   l.text(rec::detalle_fe::APELLIDO_1);  l.number(rec::detalle_fe::CANTIDAD);
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "vocabulary/record.h"

namespace ips::rec {

namespace detalle_fe {
inline constexpr size_t kLineWidth = 550;
inline constexpr size_t kFields = 38;
inline constexpr const char* kFolder = "FACT-ESE\\";
inline constexpr const char* kPrefix = "DetalleFE";

// How a field is kept.
enum class FieldKind : unsigned char {
  Text,     // cut or blank-padded
  Date,     // ten characters as a text: year, separator, month, separator, day
  Whole,    // an unsigned whole number: its low digits
  Written,  // a written amount ("$1,250.75"): read as a number, sign dropped
};

struct CsvField {
  size_t position;  // the first field is 1
  size_t width;
  FieldKind kind = FieldKind::Text;
  int decimals = 0;
};
inline constexpr CsvField SUCURSAL{1, 5};         // branch: 3 characters, then the 2 of the voucher key
inline constexpr CsvField CAMPO_2{2, 1};
inline constexpr CsvField CLASE{3, 3};            // document class: "FV", "FVC"
inline constexpr CsvField FACTURA{4, 6};          // the six digits of the invoice number
inline constexpr CsvField FECHA_FACTURA{5, 10, FieldKind::Date};  // YYYY-MM-DD
inline constexpr CsvField CAMPO_6{6, 1};
inline constexpr CsvField TIPO_ID{7, 3};          // the patient's identification document type
inline constexpr CsvField IDENTIFICACION{8, 15, FieldKind::Written};  // "V", "E", "N" blanked first
inline constexpr CsvField NACIMIENTO{9, 10, FieldKind::Date};  // birth date YYYY-MM-DD
inline constexpr CsvField DEPARTAMENTO{10, 2, FieldKind::Whole};
inline constexpr CsvField MUNICIPIO{11, 3, FieldKind::Whole};
inline constexpr CsvField NOMBRE_1{12, 12};
inline constexpr CsvField NOMBRE_2{13, 12};
inline constexpr CsvField APELLIDO_1{14, 15};
inline constexpr CsvField APELLIDO_2{15, 15};
inline constexpr CsvField SEXO{16, 1};
inline constexpr CsvField UNIDAD_SERVICIO{17, 2};  // the outside system's service unit
inline constexpr CsvField CAMPO_18{18, 1};
inline constexpr CsvField TIPO_SERVICIO{19, 2};    // the outside system's kind of service
inline constexpr CsvField CAMPO_20{20, 1};
inline constexpr CsvField CODIGO{21, 16};          // procedure (CUPS) or article code
inline constexpr CsvField DESCRIPCION{22, 50};
inline constexpr CsvField CANTIDAD{23, 15, FieldKind::Written};
inline constexpr CsvField VALOR{24, 14, FieldKind::Written, 2};  // 12 whole digits and 2 decimals
inline constexpr CsvField COPAGO{25, 15, FieldKind::Written};
inline constexpr CsvField TIPO_DIAG{26, 1, FieldKind::Whole};
inline constexpr CsvField DIAG_1{27, 4};
inline constexpr CsvField DIAG_2{28, 4};
inline constexpr CsvField DIAG_3{29, 4};
inline constexpr CsvField DIAG_4{30, 4};
inline constexpr CsvField CAMPO_31{31, 4};
inline constexpr CsvField CAUSA{32, 2, FieldKind::Whole};
inline constexpr CsvField ID_MEDICO{33, 15, FieldKind::Whole};
inline constexpr CsvField UNIDAD_EDAD{34, 1};      // "A" years, "M" months, "D" days
inline constexpr CsvField EDAD{35, 3, FieldKind::Whole};
inline constexpr CsvField COSTO{36, 4};
inline constexpr CsvField FINALIDAD{37, 2, FieldKind::Whole};
inline constexpr CsvField AUTORIZACION{38, 20};

inline constexpr CsvField kAll[kFields] = {
    SUCURSAL, CAMPO_2,   CLASE,     FACTURA,         FECHA_FACTURA, CAMPO_6,       TIPO_ID,      IDENTIFICACION,
    NACIMIENTO, DEPARTAMENTO, MUNICIPIO, NOMBRE_1,    NOMBRE_2,      APELLIDO_1,    APELLIDO_2,   SEXO,
    UNIDAD_SERVICIO, CAMPO_18, TIPO_SERVICIO, CAMPO_20, CODIGO,      DESCRIPCION,   CANTIDAD,     VALOR,
    COPAGO,    TIPO_DIAG, DIAG_1,    DIAG_2,          DIAG_3,        DIAG_4,        CAMPO_31,     CAUSA,
    ID_MEDICO, UNIDAD_EDAD, EDAD,    COSTO,           FINALIDAD,     AUTORIZACION};

// The widths of the other readers of the file (the patient import, the
// repairs): the code of field 21 and the description of field 22.
struct ParseOptions {
  size_t code_width = CODIGO.width;
  size_t description_width = DESCRIPCION.width;
};
inline constexpr ParseOptions kRepairWidths{18, 1};
}  // namespace detalle_fe

// One parsed line.  Each field is kept at its width as its stored characters
// (numbers as unsigned digits, the value's decimals included); a field the
// line does not reach keeps its cleared value: blanks, zeros, the dates'
// year, month and day zero ("0000 00 00"; the birth date "0000      ").
struct DetailLine {
  std::array<std::string, detalle_fe::kFields + 1> field;  // [1] .. [38]
  // The texts the amounts and the identification were read from (15
  // characters each) and the age item (the unit, then the age as three
  // digits): blank when the line does not reach the field.
  std::string id_text, quantity_text, value_text, copay_text, age_item;
  size_t present = 0;  // how many fields the line reached (1 to 38)

  const std::string& operator[](size_t position) const { return field[position]; }
  const std::string& text(const detalle_fe::CsvField& f) const { return field[f.position]; }
  // The value of a number field (whole or written), with its decimals.
  Decimal number(const detalle_fe::CsvField& f) const;
  // Field 5 as eight digits YYYYMMDD: the last character of each part made a
  // digit by its low four bits (a blank becomes "0").
  std::string invoice_date8() const;
};

// The record cleared: every element at its empty value, the work texts and
// the age item blank.
DetailLine cleared_detail_line(detalle_fe::ParseOptions options = {});
// The parse of one line area (at most 550 characters are looked at; a
// shorter area counts as blank-padded).  Never fails: every line gives a
// record, however malformed.
DetailLine detail_line_parse(std::string_view line_area, detalle_fe::ParseOptions options = {});

// The runtime's reading of a written amount: blanks (and double quotes)
// around it, an optional sign before or after it ("CR" or "DB" after it for
// a negative one), an optional "$", digits
// with "," between groups, "." before the decimals.  Its value with its sign;
// a text that is no such amount reads as zero.
Decimal written_amount(std::string_view text);

// The file description the patient import reads the file through: one byte
// wider than a line, so that a longer line shows.
inline const Layout PLANO_DETALLE_FE{
    "PLANO-DETALLE-FE", Organization::LineSequential, detalle_fe::kLineWidth + 1, {}, {}, ""};
IPS_REGISTER_LAYOUT(PLANO_DETALLE_FE);

// PLANO-CAR as the detail import reads the file: the 550-character line
// area (a longer line is cut there).
inline const Layout PLANO_CAR_DETALLE{"PLANO-CAR-DETALLE", Organization::LineSequential, detalle_fe::kLineWidth, {}, {}, ""};
IPS_REGISTER_LAYOUT(PLANO_CAR_DETALLE);

}  // namespace ips::rec
