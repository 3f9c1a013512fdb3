// ARCHIVO-PROFESIONALES: the professionals who attend patients or sign
// services (physicians, nurses, therapists, staff), one 2576-byte record per
// identification number, which is also the key of the professional's
// ARCHIVO-TERCEROS record.  The record carries the name, registration,
// attending type, ten specialty positions (the maintenance fills the first
// five), division and branch, five authorised operators, the agenda
// parameters, the weekly schedule (seven days of four shifts), a disabled
// period, the withholding account with contract type and percentage, and the
// operator and date of the last change.  Bytes 107, 526 and 576-2575 carry no
// data.
//
// Attending types (ATIENDE): "1" MEDICO ESPECIALISTA, "2" MEDICO GENERAL,
// "3" ENFERMERO(A) JEFE, "4" AUXILIAR ENFERMERIA, "5" TERAPEUTAS Y OTROS,
// "6" ENFERMERA JEFE P Y P, "7" PSICOLOGIA, "8" NUTRICIONISTA, "9" NO APLICA,
// "A" ODONTOLOGO, "B" AUDITOR MEDICO, "H" HIGIENE ORAL, "I"
// INSTRUMENTADOR(A), "O" OPTOMETRA, "T" TRABAJO SOCIAL.  ESTADO "2" is an
// inactive professional; FORMAGEN "S" a variable schedule.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace profesionales {
inline constexpr Field IDENTIFICACION = unsigned_digits(0, 10, 0, "IDENTIFICACION");
inline constexpr Field DESCRIP = text(10, 50, "DESCRIP");
inline constexpr Field REGISTRO = text(60, 10, "REGISTRO");
inline constexpr Field OPERAUT = text(108, 4, "OPERAUT");
inline constexpr Field OPERCIRU = text(112, 4, "OPERCIRU");
inline constexpr Field OPEROTR = text(116, 4, "OPEROTR");
inline constexpr Field RANGO = unsigned_digits(120, 2, 0, "RANGO");
inline constexpr Field CTARET = text(122, 11, "CTARET");
inline constexpr Field CITAS = unsigned_digits(133, 3, 0, "CITAS");
inline constexpr Field DIV2 = text(136, 2, "div2");
inline constexpr Field INTMIN = unsigned_digits(138, 2, 0, "INTMIN");
inline constexpr Field TABLA = text(140, 7 * 48, "TABLA");
inline constexpr Field FECHAINI = unsigned_digits(476, 8, 0, "FECHAINI");
inline constexpr Field HORAINI = unsigned_digits(484, 4, 0, "HORAINI");
inline constexpr Field FECHAFIN = unsigned_digits(488, 8, 0, "FECHAFIN");
inline constexpr Field HORAFIN = unsigned_digits(496, 4, 0, "HORAFIN");
inline constexpr Field SOBREAGEN = text(500, 1, "SOBREAGEN");
inline constexpr Field DATO_ASOCI = text(501, 1, "DATO_ASOCI");
inline constexpr Field FORMAGEN = text(502, 1, "FORMAGEN");
inline constexpr Field ESTADO = text(503, 1, "ESTADO");
inline constexpr Field DIVISION = text(504, 2, "DIVISION");
inline constexpr Field ATIENDE = text(506, 1, "ATIENDE");
inline constexpr Field CONTRATO = unsigned_digits(507, 1, 0, "CONTRATO");
inline constexpr Field PORCENT = unsigned_digits(508, 3, 0, "PORCENT");
inline constexpr Field DATO_BIRAD = text(511, 1, "DATO_BIRAD");
inline constexpr Field DATO_NORM = text(512, 1, "DATO_NORM");
inline constexpr Field DATO_DVD = text(513, 1, "DATO_DVD");
inline constexpr Field OPERAUT4 = text(514, 4, "OPERAUT4");
inline constexpr Field OPERAUT5 = text(518, 4, "OPERAUT5");
inline constexpr Field OPERADOR_ASIGNA = text(522, 4, "operador_asigna");
inline constexpr Field DETALLE = text(527, 30, "DETALLE");
inline constexpr Field SUCURSAL = text(557, 2, "SUCURSAL");
inline constexpr Field CIUD_SUCU = unsigned_digits(559, 5, 0, "ciud_sucu");
// Alternate key 3: the branch and its city.
inline constexpr Field SUCURSAL_CIUDAD = text(557, 7, "SUCURSAL-CIUDAD");
inline constexpr Field OPER = text(564, 4, "OPER");
inline constexpr Field FECHA = unsigned_digits(568, 8, 0, "FECHA");

// The flags CL1 to CL7 (i = 1..7).
constexpr Field cl(int i) {
  constexpr const char* names[7] = {"CL1", "CL2", "CL3", "CL4", "CL5", "CL6", "CL7"};
  return text(static_cast<uint32_t>(69 + i), 1, names[i - 1]);
}
// The specialty codes, positions 1 to 10 (ESP1 to ESP5 are the first five).
constexpr Field esp(int j) {
  constexpr const char* names[10] = {"ESP1", "ESP2", "ESP3", "ESP4", "ESP5",
                                     "ESP6", "ESP7", "ESP8", "ESP9", "ESP10"};
  return text(static_cast<uint32_t>(77 + 3 * (j - 1)), 3, names[j - 1]);
}

// The weekly schedule: day d (1 Monday .. 7 Sunday) of 48 bytes, four shifts
// s (1..4) of 12: branch, start HHMM, end HHMM, interval in minutes.
inline constexpr int kDays = 7;
inline constexpr int kShifts = 4;
constexpr uint32_t day_offset(int d) { return static_cast<uint32_t>(140 + 48 * (d - 1)); }
constexpr Field day(int d) { return text(day_offset(d), 48, "TABLA"); }
constexpr uint32_t shift_offset(int d, int s) { return day_offset(d) + static_cast<uint32_t>(12 * (s - 1)); }
constexpr Field sucursal(int d, int s) {
  constexpr const char* names[4] = {"SUCURSAL1", "SUCURSAL2", "SUCURSAL3", "SUCURSAL4"};
  return text(shift_offset(d, s), 2, names[s - 1]);
}
constexpr Field horaing(int d, int s) {
  constexpr const char* names[4] = {"HORAING1", "HORAING2", "HORAING3", "HORAING4"};
  return unsigned_digits(shift_offset(d, s) + 2, 4, 0, names[s - 1]);
}
constexpr Field horaret(int d, int s) {
  constexpr const char* names[4] = {"HORARET1", "HORARET2", "HORARET3", "HORARET4"};
  return unsigned_digits(shift_offset(d, s) + 6, 4, 0, names[s - 1]);
}
constexpr Field intmintab(int d, int s) {
  constexpr const char* names[4] = {"INTMINTAB1", "INTMINTAB2", "INTMINTAB3", "INTMINTAB4"};
  return unsigned_digits(shift_offset(d, s) + 10, 2, 0, names[s - 1]);
}

// The names other subsystems read the code and the name by.
inline constexpr Field CODIGO = unsigned_digits(0, 10, 0, "COD-PROF");
inline constexpr Field NOMBRE = text(10, 50, "NOMBRE-PROF");
inline constexpr Field NOMBRE_2556 = text(10, 30, "NOMBRE-PROF");
// The alternate keys 2 and 3 of the 2556-byte record: its attending type and
// its branch and city, 20 bytes earlier than in the current record.
inline constexpr Field ATIENDE_2556 = text(486, 1, "ATIENDE");
inline constexpr Field SUCURSAL_CIUDAD_2556 = text(537, 7, "SUCURSAL-CIUDAD");
// The same keys of the 2528-byte record: 48 bytes earlier than today.
inline constexpr Field NOMBRE_2528 = text(10, 30, "NOMBRE-PROF");
inline constexpr Field ATIENDE_2528 = text(458, 1, "ATIENDE");
inline constexpr Field SUCURSAL_CIUDAD_2528 = text(509, 7, "SUCURSAL-CIUDAD");
// The other fields of the 2556-byte record that the older lookups answer:
// the registration, the seven classes, the ten specialties, the state and
// the division.
inline constexpr Field REGISTRO_2556 = text(40, 10, "REGISTRO");
constexpr Field CLASE_2556(int i) { return text(49 + static_cast<uint32_t>(i), 1, "CL"); }
constexpr Field ESPECIALIDAD_2556(int i) { return text(57 + 3 * static_cast<uint32_t>(i - 1), 3, "ESPECIALIDAD"); }
inline constexpr Field ESTADO_2556 = text(483, 1, "ESTADO");
inline constexpr Field DIVISION_2556 = text(484, 2, "DIVISION");
inline std::vector<Field> fields_2556() {
  std::vector<Field> f{CODIGO, NOMBRE_2556, REGISTRO_2556};
  for (int i = 1; i <= 7; ++i) f.push_back(CLASE_2556(i));
  for (int i = 1; i <= 10; ++i) f.push_back(ESPECIALIDAD_2556(i));
  for (Field x : {ESTADO_2556, DIVISION_2556, ATIENDE_2556, SUCURSAL_CIUDAD_2556}) f.push_back(x);
  return f;
}

// Every field of the record, in record order.
inline std::vector<Field> fields() {
  std::vector<Field> f{IDENTIFICACION, DESCRIP, REGISTRO};
  for (int i = 1; i <= 7; ++i) f.push_back(cl(i));
  for (int j = 1; j <= 10; ++j) f.push_back(esp(j));
  for (Field x : {OPERAUT, OPERCIRU, OPEROTR, RANGO, CTARET, CITAS, DIV2, INTMIN}) f.push_back(x);
  for (int d = 1; d <= kDays; ++d)
    for (int s = 1; s <= kShifts; ++s)
      for (Field x : {sucursal(d, s), horaing(d, s), horaret(d, s), intmintab(d, s)}) f.push_back(x);
  for (Field x : {FECHAINI, HORAINI, FECHAFIN, HORAFIN, SOBREAGEN, DATO_ASOCI, FORMAGEN, ESTADO, DIVISION, ATIENDE,
                  CONTRATO, PORCENT, DATO_BIRAD, DATO_NORM, DATO_DVD, OPERAUT4, OPERAUT5, OPERADOR_ASIGNA, DETALLE,
                  SUCURSAL, CIUD_SUCU, OPER, FECHA})
    f.push_back(x);
  return f;
}
}  // namespace profesionales

inline const Layout ARCHIVO_PROFESIONALES{
    "ARCHIVO-PROFESIONALES", Organization::Indexed, 2576,
    {key(profesionales::IDENTIFICACION), key(profesionales::DESCRIP, kDuplicates),
     key(profesionales::ATIENDE, kDuplicates), key(profesionales::SUCURSAL_CIUDAD, kDuplicates)},
    profesionales::fields(),
    "\\CONTROL\\KQ-ARCHPROF.DAT",
    {profesionales::CODIGO, profesionales::NOMBRE, profesionales::TABLA, profesionales::SUCURSAL_CIUDAD}};
IPS_REGISTER_LAYOUT(ARCHIVO_PROFESIONALES);

// The older 2556-byte layout of the same file, whose name has 30 characters.
inline const Layout ARCHIVO_PROFESIONALES_2556{
    "ARCHIVO-PROFESIONALES-2556", Organization::Indexed, 2556,
    {key(profesionales::CODIGO), key(profesionales::NOMBRE_2556, kDuplicates),
     key(profesionales::ATIENDE_2556, kDuplicates), key(profesionales::SUCURSAL_CIUDAD_2556, kDuplicates)},
    profesionales::fields_2556(),
    "\\CONTROL\\KQ-ARCHPROF.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_PROFESIONALES_2556);

// The older 2528-byte layout, whose name has 30 characters: the imaging
// results list reads the code and the name by it.
inline const Layout ARCHIVO_PROFESIONALES_2528{
    "ARCHIVO-PROFESIONALES-2528", Organization::Indexed, 2528,
    {key(profesionales::CODIGO), key(profesionales::NOMBRE_2528, kDuplicates),
     key(profesionales::ATIENDE_2528, kDuplicates), key(profesionales::SUCURSAL_CIUDAD_2528, kDuplicates)},
    {profesionales::CODIGO, profesionales::NOMBRE_2528, profesionales::ATIENDE_2528,
     profesionales::SUCURSAL_CIUDAD_2528},
    "\\CONTROL\\KQ-ARCHPROF.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_PROFESIONALES_2528);

// The oldest form of the file, 2928 bytes: the key, a 30-character name (the
// one alternate key), and in its first 928 bytes the fields of the current
// record in their older places; bytes 928-2927 are free.  Its schedule keeps
// two shifts a day: the starts and ends of both in one table, the first
// shift's interval in a second and the second shift's in a third.  Its
// fields are named after the current record's fields that stand in the same
// order.
namespace profesionales_2928 {
inline constexpr uint32_t kWorkLength = 928;
inline constexpr Field IDENTIFICACION = unsigned_digits(0, 10, 0, "IDENTIFICACION");
inline constexpr Field DESCRIP = text(10, 30, "DESCRIP");
inline constexpr Field REGISTRO = text(40, 10, "REGISTRO");
constexpr Field cl(int i) {
  constexpr const char* names[7] = {"CL1", "CL2", "CL3", "CL4", "CL5", "CL6", "CL7"};
  return text(static_cast<uint32_t>(49 + i), 1, names[i - 1]);
}
constexpr Field esp(int j) {
  constexpr const char* names[10] = {"ESP1", "ESP2", "ESP3", "ESP4", "ESP5",
                                     "ESP6", "ESP7", "ESP8", "ESP9", "ESP10"};
  return text(static_cast<uint32_t>(57 + 3 * (j - 1)), 3, names[j - 1]);
}
// The second shift's interval of day d (two digits).
constexpr Field intervalo2(int d) { return unsigned_digits(static_cast<uint32_t>(88 + 2 * (d - 1)), 2, 0, "INTMINTAB2"); }
inline constexpr Field OPERAUT = text(102, 4, "OPERAUT");
inline constexpr Field OPERCIRU = text(106, 4, "OPERCIRU");
inline constexpr Field OPEROTR = text(110, 4, "OPEROTR");
inline constexpr Field RANGO = unsigned_digits(114, 2, 0, "RANGO");
inline constexpr Field CTARET = text(116, 11, "CTARET");
inline constexpr Field CITAS = text(127, 3, "CITAS");
inline constexpr Field DIV2 = text(130, 2, "div2");
inline constexpr Field INTMIN = text(132, 2, "INTMIN");
// Day d: the start and end of the first shift, then of the second (HHMM each).
constexpr Field horas(int d) { return text(static_cast<uint32_t>(134 + 16 * (d - 1)), 16, "HORAS"); }
// The first shift's interval of day d.
constexpr Field intervalo1(int d) { return text(static_cast<uint32_t>(246 + 2 * (d - 1)), 2, "INTMINTAB1"); }
inline constexpr Field FECHAINI = text(260, 8, "FECHAINI");
inline constexpr Field HORAINI = text(268, 4, "HORAINI");
inline constexpr Field FECHAFIN = text(272, 8, "FECHAFIN");
inline constexpr Field HORAFIN = text(280, 4, "HORAFIN");
inline constexpr Field SOBREAGEN = text(284, 1, "SOBREAGEN");
inline constexpr Field DATO_ASOCI = text(285, 1, "DATO_ASOCI");
inline constexpr Field FORMAGEN = text(286, 1, "FORMAGEN");
inline constexpr Field ESTADO = text(287, 1, "ESTADO");
inline constexpr Field DIVISION = text(288, 2, "DIVISION");
inline constexpr Field ATIENDE = text(290, 1, "ATIENDE");
inline constexpr Field CONTRATO = text(291, 1, "CONTRATO");
inline constexpr Field PORCENT = text(292, 3, "PORCENT");
inline constexpr Field DATO_BIRAD = text(295, 1, "DATO_BIRAD");
inline constexpr Field DATO_NORM = text(296, 1, "DATO_NORM");
inline constexpr Field DATO_DVD = text(297, 1, "DATO_DVD");
inline constexpr Field OPERAUT4 = text(298, 4, "OPERAUT4");
inline constexpr Field OPERAUT5 = text(302, 4, "OPERAUT5");
inline constexpr Field DETALLE = text(311, 30, "DETALLE");
inline constexpr Field SUCURSAL = text(353, 2, "SUCURSAL");

inline std::vector<Field> fields() {
  std::vector<Field> f{IDENTIFICACION, DESCRIP, REGISTRO};
  for (int i = 1; i <= 7; ++i) f.push_back(cl(i));
  for (int j = 1; j <= 10; ++j) f.push_back(esp(j));
  for (int d = 1; d <= 7; ++d) f.push_back(intervalo2(d));
  for (Field x : {OPERAUT, OPERCIRU, OPEROTR, RANGO, CTARET, CITAS, DIV2, INTMIN}) f.push_back(x);
  for (int d = 1; d <= 7; ++d) f.push_back(horas(d));
  for (int d = 1; d <= 7; ++d) f.push_back(intervalo1(d));
  for (Field x : {FECHAINI, HORAINI, FECHAFIN, HORAFIN, SOBREAGEN, DATO_ASOCI, FORMAGEN, ESTADO, DIVISION, ATIENDE,
                  CONTRATO, PORCENT, DATO_BIRAD, DATO_NORM, DATO_DVD, OPERAUT4, OPERAUT5, DETALLE, SUCURSAL})
    f.push_back(x);
  return f;
}
}  // namespace profesionales_2928

inline const Layout ARCHIVO_PROFESIONALES_2928{
    "ARCHIVO-PROFESIONALES-2928", Organization::Indexed, 2928,
    {key(profesionales_2928::IDENTIFICACION), key(profesionales_2928::DESCRIP, kDuplicates)},
    profesionales_2928::fields(),
    "\\CONTROL\\KQ-ARCHPROF.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_PROFESIONALES_2928);

// The older page set's form of the file, 3598 bytes: the key, a
// 30-character name and the fields of the 2928-byte record up to the agenda
// parameters in the same places, then the agenda period, the marks, the
// division, the attending type (alternate key 2), contract and percentage,
// the fourth and fifth authorised operators, the detail, the operator and
// date of the last change, and the branch and its city (alternate key 3).
// Bytes that no reader takes are left out of the fields.
namespace profesionales_3598 {
inline constexpr Field IDENTIFICACION = unsigned_digits(0, 10, 0, "IDENTIFICACION");
inline constexpr Field DESCRIP = text(10, 30, "DESCRIP");
inline constexpr Field REGISTRO = text(40, 10, "REGISTRO");
// The seven marks and the five specialty codes (ESP1 to ESP5) stand where
// the 2928-byte record has them.
constexpr Field cl(int i) { return profesionales_2928::cl(i); }
constexpr Field esp(int j) { return profesionales_2928::esp(j); }
inline constexpr Field OPERAUT = text(102, 4, "OPERAUT");
inline constexpr Field OPERCIRU = text(106, 4, "OPERCIRU");
inline constexpr Field OPEROTR = text(110, 4, "OPEROTR");
inline constexpr Field CTARET = text(116, 4, "CTARET");
inline constexpr Field CITAS = unsigned_digits(127, 3, 0, "CITAS");
inline constexpr Field INTMIN = unsigned_digits(132, 2, 0, "INTMIN");
inline constexpr Field FECHAINI = text(428, 8, "FECHAINI");
inline constexpr Field HORAINI = unsigned_digits(436, 4, 0, "HORAINI");
inline constexpr Field FECHAFIN = text(440, 8, "FECHAFIN");
inline constexpr Field HORAFIN = unsigned_digits(448, 4, 0, "HORAFIN");
inline constexpr Field SOBREAGEN = text(452, 1, "SOBREAGEN");
inline constexpr Field DATO_ASOCI = text(453, 1, "DATO_ASOCI");
inline constexpr Field FORMAGEN = text(454, 1, "FORMAGEN");
inline constexpr Field ESTADO = text(455, 1, "ESTADO");
inline constexpr Field DIVISION = text(456, 2, "DIVISION");
inline constexpr Field ATIENDE = text(458, 1, "ATIENDE");
inline constexpr Field CONTRATO = unsigned_digits(459, 1, 0, "CONTRATO");
inline constexpr Field PORCENT = unsigned_digits(460, 3, 0, "PORCENT");
inline constexpr Field DATO_BIRAD = text(463, 1, "DATO_BIRAD");
inline constexpr Field DATO_NORM = text(464, 1, "DATO_NORM");
inline constexpr Field DATO_DVD = text(465, 1, "DATO_DVD");
inline constexpr Field OPERAUT4 = text(466, 4, "OPERAUT4");
inline constexpr Field OPERAUT5 = text(470, 4, "OPERAUT5");
inline constexpr Field DETALLE = text(479, 30, "DETALLE");
inline constexpr Field OPER = text(509, 4, "OPER");
inline constexpr Field FECHA = text(513, 8, "FECHA");
// Alternate key 3: the branch (its first two characters) and its city.
inline constexpr Field SUCURSAL_CIUDAD = text(521, 7, "SUCURSAL-CIUDAD");
inline constexpr Field SUCURSAL = text(521, 2, "SUCURSAL");

inline std::vector<Field> fields() {
  std::vector<Field> f{IDENTIFICACION, DESCRIP, REGISTRO};
  for (int i = 1; i <= 7; ++i) f.push_back(cl(i));
  for (int j = 1; j <= 5; ++j) f.push_back(esp(j));
  for (Field x : {OPERAUT, OPERCIRU, OPEROTR, CTARET, CITAS, INTMIN, FECHAINI, HORAINI, FECHAFIN, HORAFIN, SOBREAGEN,
                  DATO_ASOCI, FORMAGEN, ESTADO, DIVISION, ATIENDE, CONTRATO, PORCENT, DATO_BIRAD, DATO_NORM, DATO_DVD,
                  OPERAUT4, OPERAUT5, DETALLE, OPER, FECHA, SUCURSAL_CIUDAD})
    f.push_back(x);
  return f;
}
}  // namespace profesionales_3598

inline const Layout ARCHIVO_PROFESIONALES_3598{
    "ARCHIVO-PROFESIONALES-3598", Organization::Indexed, 3598,
    {key(profesionales_3598::IDENTIFICACION), key(profesionales_3598::DESCRIP, kDuplicates),
     key(profesionales_3598::ATIENDE, kDuplicates), key(profesionales_3598::SUCURSAL_CIUDAD, kDuplicates)},
    profesionales_3598::fields(),
    "\\CONTROL\\KQ-ARCHPROF.DAT",
    {profesionales_3598::SUCURSAL}};
IPS_REGISTER_LAYOUT(ARCHIVO_PROFESIONALES_3598);

// The schedule text file the oldest maintenance reads, written outside the
// system into the temp folder as "DATOS-TABLA-HVQ203-" + session key +
// ".TXT": one line a day from Monday, up to 150 characters, two shifts of
// four "|"-separated items each (branch 2, start 4, end 4, interval 2).
inline const Layout DATOS_TABLA_HVQ203{"DATOS-TABLA-HVQ203", Organization::LineSequential, 150, {}, {}, ""};

}  // namespace ips::rec
