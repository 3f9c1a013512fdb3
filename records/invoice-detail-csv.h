// The invoice-detail CSV of the outside invoicing system ("DetalleFE" and a
// date YYYYMMDD, ".csv", in the folder "FACT-ESE\" of the flat-file folder):
// lines of at most 550 characters, each cut at its commas into 38 fields.
// The fields the patient import takes, by position (the first field is 1),
// with the width each takes.
#pragma once
#include <cstddef>

#include "vocabulary/record.h"

namespace ips::rec {

namespace detalle_fe {
inline constexpr size_t kLineWidth = 550;
inline constexpr size_t kFields = 38;
inline constexpr const char* kFolder = "FACT-ESE\\";
inline constexpr const char* kPrefix = "DetalleFE";

struct CsvField {
  size_t position;
  size_t width;
};
inline constexpr CsvField CLASE{3, 3};            // document class: "FVC" updates the invoice header
inline constexpr CsvField FACTURA{4, 6};          // the six digits of the invoice number
inline constexpr CsvField TIPO_ID{7, 3};          // the patient's identification document type
inline constexpr CsvField IDENTIFICACION{8, 15};  // the patient's identification number
inline constexpr CsvField NACIMIENTO{9, 10};      // birth date YYYY-MM-DD
inline constexpr CsvField DEPARTAMENTO{10, 2};    // number: department of the patient's city
inline constexpr CsvField MUNICIPIO{11, 3};       // number: municipality of the patient's city
inline constexpr CsvField NOMBRE_1{12, 12};
inline constexpr CsvField NOMBRE_2{13, 12};
inline constexpr CsvField APELLIDO_1{14, 15};
inline constexpr CsvField APELLIDO_2{15, 15};
inline constexpr CsvField SEXO{16, 1};
// The last field the import takes: a line that does not reach it is refused.
inline constexpr size_t kLastUsed = 16;
}  // namespace detalle_fe

// The file description the file is read through: one byte wider than a
// line, so that a longer line shows.
inline const Layout PLANO_DETALLE_FE{
    "PLANO-DETALLE-FE", Organization::LineSequential, detalle_fe::kLineWidth + 1, {}, {}, ""};
IPS_REGISTER_LAYOUT(PLANO_DETALLE_FE);

}  // namespace ips::rec
