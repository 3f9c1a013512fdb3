// PLAN-PACESE: checks one patient line of a flat-file patient import and
// creates the patient in the company's patient file, or updates the patient
// already there.
//
// The line's codes are normalised in place first (sex "1"/"2" to "M"/"F",
// document types "AS "/"MS " to "ASI"/"MSI"; for the import client
// installation also the document type from the birth year and the city from
// the installation); then the identification, the city, the birth date, the
// document type and the sex are checked.  A refused line gets its message in
// the line message and changes nothing; a file failure gives the file status
// and a file message and ends the call at once.  The routine keeps nothing
// from one call to the next.
//
// Settings: "import-client-tax-number" (the client installation's company tax
// number; blank: no installation is the import client) and
// "import-client-city-code" (its five-digit city code).
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

// The patient line: fields at their offsets in the 88 characters.
namespace plan_line {
inline constexpr Field TIPO_ID = text(0, 3);
inline constexpr Field IDENTIFICACION = text(3, 15);
inline constexpr Field NACIMIENTO = text(18, 10);  // YYYY?MM?DD, separators not tested
inline constexpr Field ANO = text(18, 4);
inline constexpr Field MES = text(23, 2);
inline constexpr Field DIA = text(26, 2);
inline constexpr Field CIUDAD = text(28, 5);
inline constexpr Field DEPARTAMENTO = text(28, 2);
inline constexpr Field MUNICIPIO = text(30, 3);
inline constexpr Field NOMBRES = text(33, 24);
inline constexpr Field APELLIDO_1 = text(57, 15);
inline constexpr Field APELLIDO_2 = text(72, 15);
inline constexpr Field SEXO = text(87, 1);
inline constexpr size_t kWidth = 88;
}  // namespace plan_line

struct PlanPaceseBlock {
  char server[30];        // in: "\\SERVER\SHARE", blank-padded
  char company[35];       // in: "\" and the company directory, blank-padded
  char code[2];           // out on a file failure: the file status ("00" before the call)
  char file_message[35];  // out on a file failure: which file failed
  char line[88];          // in and out: the patient line (plan_line)
  char line_message[30];  // out: blank when stored, else why the line was refused

  PlanPaceseBlock();  // blanks, code "00"
  void set_server(std::string_view s);
  void set_company(std::string_view s);
  void set_line(std::string_view s);
  std::string line_field(const Field& f) const { return std::string(line + f.offset, f.width); }
  std::string return_code() const { return std::string(code, 2); }
  std::string file_text() const { return std::string(file_message, 35); }
  std::string message() const { return std::string(line_message, 30); }
};

// The messages of a refused line.
inline constexpr const char* kErrorDepartamento = "ERROR EN COD. DEPARTAMENTO";
inline constexpr const char* kErrorCiudad = "ERROR EN COD. CIUDAD";
inline constexpr const char* kErrorIdentificacion = "ERROR EN IDENTIFICACION";
inline constexpr const char* kErrorNacimiento = "ERROR EN FECHA NACIMIENTO";
inline constexpr const char* kErrorTipoId = "ERROR EN TIPO DE IDENTIFIC";
inline constexpr const char* kErrorSexo = "ERROR EN SEXO PACIENTE";

// Opens its own files through `req` (file failures come back in the block,
// never as an answer of the request).
void PLAN_PACESE(Request& req, PlanPaceseBlock& block);

}  // namespace ips::routines
