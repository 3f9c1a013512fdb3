// The production categories of the service production report and the ordered
// rules that put one summed line (a payer, voucher and line code) into one of
// them.  A category is four digits: the report section (1 emergency care, 2
// outpatient services, 3 hospitalisation, 4 delivery rooms and operating
// theatres, 5 diagnostic support, 6 therapeutic support, 7 ambulance
// transport, 8 the two categories 8001 and 8002), the group within it and a
// two-digit item.  Headings and labels are stored as the system lists them
// (accented letters as UTF-8).
//
// The rules are tried in their order and the first that holds decides; a
// rule that chooses among categories may find none of its own and pass the
// line on (the specialist consultations, the ultrasound ranges, the
// ambulance codes).  A line no rule takes is left out of the report.
//
//   const Category* c = production::classify({code, '3', unit, purpose, specialty});
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/fixed.h"

namespace ips::production {

struct Category {
  std::string_view code;     // "2601"
  std::string_view heading;  // the group heading, or empty
  std::string_view label;
};

// What the rules look at of one summed line.
struct Line {
  std::string_view code;  // the 17-character line code and the blank after it
  char voucher_class;     // the voucher key's third character
  long long unit;         // service unit
  long long purpose;      // consultation purpose
  long long specialty;
};

inline const std::vector<Category>& categories() {
  static const std::vector<Category> all{
      {"1101", "Consulta y procedimientos", "Consultas de medicina general urgentes"},
      {"1103", "", "Sala de yeso"},
      {"1104", "", "Sala de reanimacion"},
      {"1105", "", "Sala general de procedimientos menores"},
      {"1203", "Observacion", "Pacientes en observación"},
      {"2101", "Consulta externa y procedimientos", "Consultas de medicina general electivas"},
      {"2201", "Actividades de promoción y prevencion", "Vacunacion"},
      {"2205", "", "Controles de Enfermeria de PyP"},
      {"2206", "", "Otros controles de enfermeria de PyP"},
      {"2207", "", "Otras actividades de promocion y prevencion"},
      {"2301", "Otras actividades", "Otras actividades de apoyo"},
      {"2401", "Actividades de salud oral", "Total consultas odontologicas"},
      {"2402", "", "Sellantes aplicados"},
      {"2403", "", "Superficies obturadas"},
      {"2404", "", "Exodoncias"},
      {"2628", "", "Nutricion y dietetica"},
      {"2631", "", "Optometria"},
      {"2638", "", "Psicologia"},
      {"2647", "Consulta especializada", "Otras consultas especialisadad"},
      {"3102", "Cuidados intensivos", "Cuidado intensivo adultos"},
      {"3301", "Estancia general", "Estancia general"},
      {"3302", "Estancia general", "Estancia general Pediatria"},
      {"3303", "Estancia general", "obstetricia"},
      {"3601", "Recien nacidos", "Cuidado intermedio neonatal"},
      {"3602", "Recien nacidos", "Cuidado intensivo neonatal"},
      {"4101", "Sala de Partos Quirofanos", "Partos vaginales"},
      {"4201", "Sala de Partos Quirofanos", "Partos Cesarea"},
      {"4204", "Sala de Partos Quirofanos", "Cirugia general"},
      {"4205", "Sala de Partos Quirofanos", "Cirugia ginecologica"},
      {"4206", "Sala de Partos Quirofanos", "Cirugia maxilofacial"},
      {"4207", "Sala de Partos Quirofanos", "Cirugia neurologica"},
      {"4208", "Sala de Partos Quirofanos", "Cirugia ortopedica"},
      {"4209", "Sala de Partos Quirofanos", "Cirugia oftalmologica"},
      {"4210", "Sala de Partos Quirofanos", "Cirugia otorrinolaringologia"},
      {"4216", "Sala de Partos Quirofanos", "Cirugia urologica"},
      {"4217", "Sala de Partos Quirofanos", "Otras Cirugias"},
      {"5101", "Anatomia patologica", "Toma de muestras citologías cervico-uterinas"},
      {"5103", "Anatomia patologica", "Toma de muestras citologías cervico-uterinas"},
      {"5201", "Imagenologia", "Radiologia e imagenes diagnostico"},
      {"5202", "Imagenologia", "Ultrasonido"},
      {"5301", "Laboratorio clinico", "Laboratorio clinico"},
      {"5401", "Otras unidades de apoyo", "Endoscopia digestiva"},
      {"5405", "Otras unidades de apoyo", "Electrodiagnostico"},
      {"6201", "Banco de sangre", "Transfusion sanguinea"},
      {"6301", "Farmacia e insumos hospitalarios", "Servicio farmaceutico"},
      {"6401", "Otras unidades de apoyo terapeutico", "Otras unidades de apoyo terapeutico"},
      {"6501", "Rehabilitación y terapias", "Fisioterapia"},
      {"6502", "Rehabilitación y terapias", "Fonoaudiología y/o terapia de lenguaje"},
      {"6503", "Rehabilitación y terapias", "Terapia Ocupacional"},
      {"6504", "Rehabilitación y terapias", "Terapia respiratoria"},
      {"6703", "Rehabilitación y terapias", "Ecocardiografía"},
      {"7301", "Servicios de ambulancias", "Transporte asistencial básico"},
      {"7302", "Servicios de ambulancias", "Transporte asistencial medicalizado"},
      {"8001", "fuera cuidados", "cuidados"},
      {"8002", "fuera INTERSCULTAS", "INTERCONSULTAS"},
  };
  return all;
}

// The specialist consultations by the voucher's specialty, all under the
// heading "Consulta especializada".
struct Specialist {
  std::vector<long long> specialties;
  Category category;
};
inline constexpr std::string_view kSpecialistHeading = "Consulta especializada";
inline const std::vector<Specialist>& specialists() {
  static const std::vector<Specialist> all{
      {{20, 21, 22, 23}, {"2601", kSpecialistHeading, "Anestesia"}},
      {{120}, {"2602", kSpecialistHeading, "Cardiología"}},
      {{130}, {"2603", kSpecialistHeading, "Cirugía cardiovascular"}},
      {{137}, {"2604", kSpecialistHeading, "Cirugía genera"}},
      {{142}, {"2606", kSpecialistHeading, "Cirugia pediatrica"}},
      {{200}, {"2607", kSpecialistHeading, "Dermatologia"}},
      {{230}, {"2608", kSpecialistHeading, "Dolor y cuidados paliativos"}},
      {{240}, {"2609", kSpecialistHeading, "Endocrinologia"}},
      {{250}, {"2610", kSpecialistHeading, "Endodoncia"}},
      {{280, 281, 282}, {"2611", kSpecialistHeading, "Estomatologia"}},
      {{310}, {"2612", kSpecialistHeading, "Gastroenterologia"}},
      {{760}, {"2613", kSpecialistHeading, "Genetica"}},
      {{320}, {"2614", kSpecialistHeading, "Geriatria"}},
      {{330, 331}, {"2615", kSpecialistHeading, "Gerontologia"}},
      {{340}, {"2616", kSpecialistHeading, "Gineco obstretricia"}},
      {{351}, {"2617", kSpecialistHeading, "Hematologia"}},
      {{370}, {"2618", kSpecialistHeading, "Implantologia"}},
      {{770}, {"2620", kSpecialistHeading, "Inmunologia"}},
      {{385}, {"2621", kSpecialistHeading, "Medicina familiar"}},
      {{380}, {"2622", kSpecialistHeading, "Medicina física y del deporte"}},
      {{386}, {"2623", kSpecialistHeading, "Medicina física y rehabilitación"}},
      {{387}, {"2624", kSpecialistHeading, "Medicina interna"}},
      {{410}, {"2625", kSpecialistHeading, "Nefrologia"}},
      {{430}, {"2626", kSpecialistHeading, "Neumologia"}},
      {{441}, {"2627", kSpecialistHeading, "Neurologia"}},
      {{480}, {"2629", kSpecialistHeading, "Oftalmologia"}},
      {{514}, {"2633", kSpecialistHeading, "Ortopedia y/o traumatologia"}},
      {{520, 521, 522}, {"2634", kSpecialistHeading, "Otorrinolaringologia"}},
      {{550}, {"2636", kSpecialistHeading, "Pediatria"}},
      {{590}, {"2639", kSpecialistHeading, "Psiquiatria"}},
      {{750}, {"2646", kSpecialistHeading, "Urologia"}},
      {{122}, {"2649", kSpecialistHeading, "Cardiologia pediatrica"}},
      {{440}, {"2671", kSpecialistHeading, "Neurocirugia"}},
  };
  return all;
}

// The category of a code, from either table (nullptr: none has it).
inline const Category* category(std::string_view code) {
  for (const Category& c : categories())
    if (c.code == code) return &c;
  for (const Specialist& s : specialists())
    if (s.category.code == code) return &s.category;
  return nullptr;
}

// ---- the terms of the rules -------------------------------------------------

// The line code is one of `codes`: equal to it followed by blanks.
inline bool code_is(const Line& l, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (l.code.substr(0, c.size()) == c && is_blank(l.code.substr(c.size()))) return true;
  return false;
}
// The line code starts with one of `codes`.
inline bool code_starts(const Line& l, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (l.code.substr(0, c.size()) == c) return true;
  return false;
}
inline bool in(long long v, std::initializer_list<long long> set) {
  for (long long x : set)
    if (x == v) return true;
  return false;
}
// The line code against a code followed by blanks, byte by byte.
inline int compare_code(const Line& l, std::string_view code) {
  const std::string padded = fit(code, l.code.size());
  const int c = l.code.compare(padded);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// One rule: whether it holds for a line, and the category it gives (empty:
// it holds but has no category of its own, and the next rule is tried).
struct Rule {
  int number;
  bool (*holds)(const Line&);
  std::string_view (*gives)(const Line&);
};

inline std::string_view specialist_of(const Line& l) {
  for (const Specialist& s : specialists())
    for (long long x : s.specialties)
      if (x == l.specialty) return s.category.code;
  return {};
}

inline std::string_view surgery_of(const Line& l) {
  const long long s = l.specialty;
  if (s == 137) return "4204";
  if (s == 341 || s == 340) return "4205";
  if (s == 138) return "4206";
  if (s == 440) return "4207";
  if (s == 141 || s == 514) return "4208";
  if (s == 480) return "4209";
  if (in(s, {520, 521, 522})) return "4210";
  if (s == 750) return "4216";
  return "4217";
}

#define IPS_RULE(n, condition, category) \
  Rule { n, [](const Line& l) { return static_cast<bool>(condition); }, [](const Line& l) -> std::string_view { \
    (void)l;                                                                                                  \
    return category;                                                                                          \
  } }

inline const std::vector<Rule>& rules() {
  static const std::vector<Rule> all{
      IPS_RULE(1, code_starts(l, {"890701", "890702"}), "1101"),
      IPS_RULE(2, l.unit == 1 && code_is(l, {"935301", "935304", "935305", "935306", "935307", "S22103", "935302"}),
               "1103"),
      IPS_RULE(3, l.unit == 1 && code_is(l, {"960401", "960404"}), "1104"),
      IPS_RULE(4,
               l.unit == 1 && code_is(l, {"579400", "579500", "861101", "865101", "865102", "869500", "895100",
                                          "897011", "912002", "961601", "965200", "965901", "S22101", "S22102",
                                          "S55115", "XX39305", "XX39306", "389200", "129100"}),
               "1105"),
      IPS_RULE(5, code_is(l, {"S11201", "S11204", "S20100"}), "1203"),
      IPS_RULE(6, code_is(l, {"890201", "890301"}), "2101"),
      IPS_RULE(7,
               code_starts(l, {"993102", "993103", "993104", "993106", "993120", "993122", "993130", "993501",
                               "993502", "993503", "993504", "993505", "993506", "993507", "993508", "993509",
                               "993510", "993512", "993513", "993522", "993520", "995199", "XX0011", "XX0010"}),
               "2201"),
      IPS_RULE(8, code_starts(l, {"861801", "977100", "697100", "861203", "950601", "890205"}), "2206"),
      IPS_RULE(9, code_starts(l, {"890305"}), in(l.purpose, {4, 6}) ? "2205" : "2206"),
      IPS_RULE(10, code_is(l, {"892901"}), "2207"),
      IPS_RULE(11, code_is(l, {"S02200", "XX3905", "869500", "897011"}), "2301"),
      IPS_RULE(12, code_is(l, {"890203", "890703"}), "2401"),
      IPS_RULE(13, code_is(l, {"997102", "997101"}), "2402"),
      IPS_RULE(14,
               code_is(l, {"232100", "232101", "232102", "212103", "232200", "232104", "232105", "232101-1",
                           "232102-1", "232103-1"}),
               "2403"),
      IPS_RULE(15,
               code_is(l, {"230100", "230101", "230102", "230200", "230201", "230202", "231100", "231200", "231300",
                           "231301", "231302", "231400"}),
               "2404"),
      IPS_RULE(16, code_is(l, {"890202", "890302", "89020202", "89020201", "89020203", "XX39139"}),
               specialist_of(l)),
      IPS_RULE(17, code_is(l, {"861401", "861402", "702200", "702400"}), "2647"),
      IPS_RULE(18, code_is(l, {"890206", "890306"}), "2628"),
      IPS_RULE(19, code_is(l, {"890208"}), "2638"),
      IPS_RULE(20, code_is(l, {"890207"}), "2631"),
      IPS_RULE(21, l.unit == 31 && code_is(l, {"S12103"}), "3102"),
      IPS_RULE(22, in(l.unit, {3, 1, 5}) && code_is(l, {"S11203"}),
               l.specialty == 550 ? "3302" : in(l.specialty, {341, 340}) ? "3303" : "3301"),
      IPS_RULE(23, in(l.unit, {12, 13}) && code_is(l, {"S12201", "S12401"}), "3601"),
      IPS_RULE(24, l.unit == 11 && code_is(l, {"S12101"}), "3602"),
      IPS_RULE(25, code_starts(l, {"73"}), "4101"),
      IPS_RULE(26, code_starts(l, {"74"}), "4201"),
      IPS_RULE(27, code_is(l, {"451301", "441301", "452301"}), "5401"),
      IPS_RULE(28, l.voucher_class == '1', surgery_of(l)),
      IPS_RULE(29, code_is(l, {"898001"}), "5101"),
      IPS_RULE(30, code_is(l, {"898201", "898241", "901101"}), "5103"),
      IPS_RULE(31, l.voucher_class == '3' && code_starts(l, {"87"}), "5201"),
      IPS_RULE(32, code_is(l, {"811234", "811235", "885001"}), "6703"),
      IPS_RULE(33, l.voucher_class == '3' && code_starts(l, {"88"}),
               compare_code(l, "883100") <= 0  ? "5202"
               : compare_code(l, "883522") < 0 ? "5201"
                                               : ""),
      IPS_RULE(34, l.voucher_class == '2', "5301"),
      IPS_RULE(35, code_is(l, {"895100"}), "5405"),
      IPS_RULE(36, code_is(l, {"912002", "91203", "912005"}), "6201"),
      IPS_RULE(37, l.voucher_class == '0', "6301"),
      IPS_RULE(38,
               code_is(l, {"939402", "939601", "939602", "939603", "939604", "939605", "939606", "939607", "939608",
                           "897012"}),
               "6401"),
      IPS_RULE(39, code_is(l, {"931000"}), "6501"),
      IPS_RULE(40, code_is(l, {"937200", "937000"}), "6502"),
      IPS_RULE(41, code_is(l, {"938300", "938301", "938302"}), "6503"),
      IPS_RULE(42, code_is(l, {"939400"}), "6504"),
      IPS_RULE(43, code_starts(l, {"S31", "S34", "S33", "S35"}),
               code_starts(l, {"S31", "S34"}) ? "7301" : "7302"),
      IPS_RULE(44, code_is(l, {"890601", "890602"}), "8001"),
      IPS_RULE(45, code_is(l, {"890402", "890406", "890408", "890409"}), "8002"),
  };
  return all;
}
#undef IPS_RULE

// The category the first rule that holds gives, or nullptr when none does.
inline const Category* classify(const Line& l) {
  for (const Rule& r : rules()) {
    if (!r.holds(l)) continue;
    const std::string_view code = r.gives(l);
    if (code.empty()) continue;  // no category of its own: on to the next rule
    return category(code);
  }
  return nullptr;
}

}  // namespace ips::production
