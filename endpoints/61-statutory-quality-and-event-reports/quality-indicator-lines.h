// The sixteen indicators of the quality-indicator summary: the table the
// passes add into, the indicators' codes and texts (as the authority's forms
// word them, misspellings included) and their two answer lines of 349
// characters each.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "vocabulary/fixed.h"

namespace ips::quality {

// One entry of the indicator table: 9-digit counters (an addition keeps the
// low 9 digits).
struct Entry {
  long long numerator = 0, denominator = 0, cancelled = 0;
};

inline long long add9(long long counter, long long value) { return (counter + value) % 1000000000; }

struct Table {
  std::array<Entry, 17> e{};  // entries 1 to 16
  Entry& operator[](int n) { return e[static_cast<size_t>(n)]; }
  void add(int n, long long days) {
    e[n].numerator = add9(e[n].numerator, days);
    e[n].denominator = add9(e[n].denominator, 1);
  }
};

enum class Kind { Average, Percentage };

struct Indicator {
  std::string_view code, title1, title2, numerator, denominator;
  Kind kind;
};

inline constexpr std::string_view kDaysText =
    "Sumatoria total de los dias trancurridos entre la fecha de solicitud de la cita y la fecha para la cual es "
    "asignada.";
inline constexpr std::string_view kServiceDaysText =
    "Sumatoria numero de dias entre la solicitud del servicio y la prestacion";
inline constexpr std::string_view kAssign = "OPORTUNIDAD DE LA ASIGNACION DE";

inline constexpr Indicator kIndicators[16] = {
    {"1.1.0", kAssign, "CITAS EN LA CONSULTA MEDICA GENERAL",
     "Sumatoria total de los dias transcurridos entre la fecha de solicitud de la cita y la fecha para la cual es "
     "asignada.",
     "Numero total de consultas medicas generales asignadas por la institucion", Kind::Average},
    {"1.1.2.1", kAssign, "CITAS EN LA CONSULTA MEDICA ESPECIALIZADA: MEDICINA INTERNA", kDaysText,
     "Numero total de consultas medicina interna asignadas por la institucion", Kind::Average},
    {"1.1.2.2", kAssign, "CITAS EN LA CONSULTA MEDICA ESPECIALIZADA: GINECOOBSTETRICIA", kDaysText,
     "Numero total de consultas medicina especializada GINECOOBSTETRICIA", Kind::Average},
    {"1.1.2.3", kAssign, "CITAS EN LA CONSULTA MEDICA ESPECIALIZADA: PEDIATRIA", kDaysText,
     "Numero total de consultas medicina especializada PEDIATRIA", Kind::Average},
    {"1.1.2.4", kAssign, "CITAS EN LA CONSULTA MEDICA ESPECIALIZADA: CIRUGIA", kDaysText,
     "Numero total de consultas medicina especializada CIRUGIA", Kind::Average},
    {"1.1.3.0", "PROPORCION DE CANCELACION DE CIRUGIA PROGRAMADA", "",
     "Numero total de cirugias canceladas en el periodo", "Numero de cirugias programadas en el periodo",
     Kind::Percentage},
    {"1.1.4.0", "OPORTUNIDAD EN LA ATENCION EN LA CONSULTA DE URGENCIAS", "",
     "Sumatoria minutos transcurridos entre la solicitud de atencion y la consulta",
     "Total de usuarios atendidos en consulta de urgencias", Kind::Average},
    {"1.1.5.0", "OPORTUNIDAD EN LA ATENCION DE SERVICIOS DE IMAGENOLOGIA", "", kServiceDaysText,
     "Total de usuarios atendidos en servicio de imagenologia", Kind::Average},
    {"1.1.6.0", "OPORTUNIDAD EN LA ATENCION EN CONSULTA DE ODONTOLOGIA", "", kServiceDaysText,
     "Total de consultas odontologicas asignadas", Kind::Average},
    {"1.1.7.0", "OPORTUNIDAD EN REALIZACION DE CIRUGIA PROGRAMADA", "", kServiceDaysText,
     "Total de cirugias programadas realizadas", Kind::Average},
    {"1.2.1.0", "TASA DE REINGRESO DE PACIENTES HOSPITALIZADOS (%)", "",
     "Numero total de pacientes que reingresan a hospitalizacion antes de 20 dias",
     "Numero total de egresos vivos en el periodo", Kind::Percentage},
    {"1.3.1.0", "TASA DE MORTALIDAD INTRAHOSPITALARIA DESPUES DE 48 HORAS", "",
     "Numero total de pacientes hospitalizados que fallecen despues de 48 horas",
     "Numero total de pacientes hospitalizados", Kind::Percentage},
    {"1.3.2.0", "TASA DE INFECCION INTRAHOSPITALARIA (porcentaje)", "", "Numero pacientes con infeccion nosoconial",
     "Numero total de pacientes hospitalizados", Kind::Percentage},
    {"1.3.3.0", "PROPORCION DE VIGILANCIA DE EVENTOS ADVERSOS (%)", "",
     "Numero total de eventos adversos detectados y gestionados", "Numero total de eventos adversos detectados",
     Kind::Percentage},
    {"1.4.1.0", "TASA DE SATISFACCION GLOBAL (porcentaje)", "",
     "Numero total de pacientes que se consideran satisfechos con los servicios",
     "Numero total de pacientes encuestados", Kind::Percentage},
    {"1.4.1.1", kAssign, "CITAS EN LABORATORIO", kDaysText, "Numero total de citas asignadas Laboratorio",
     Kind::Average},
};

// The result of an indicator: zero for a zero denominator; an average to two
// decimals rounded half up from the quotient truncated to three; a
// percentage from that truncated quotient times 100 (1 of 3 gives 33.30).
// Kept as 11 digits with 2 decimals.
inline Decimal result_of(Kind kind, long long numerator, long long denominator) {
  if (denominator == 0) return Decimal::whole(0);
  Decimal q = Decimal::divide(Decimal::whole(numerator), Decimal::whole(denominator), 3);
  if (kind == Kind::Percentage) q = q * Decimal::whole(100);
  return kept_in(q.rounded(2), 11, 2);
}

// One line of 349 characters: the item, the title, the factor, the text, the
// counter (its last 7 digits, units always shown) and the total (its last 6
// integer digits and 2 decimals, blank for zero), then ",".
inline std::string indicator_line(std::string_view item, std::string_view variable, std::string_view factor,
                                  std::string_view descrip, long long counter, const Decimal* total) {
  std::string l = "{\"item\":\"" + fit(item, 8) + "\",\"variable\":\"" + fit(variable, 80) + "\",\"factor\":\"" +
                  fit(factor, 12) + "\",\"descrip\":\"" + fit(descrip, 160) + "\",\"valor\":\"" +
                  edit(Decimal::whole(counter % 10000000), "Z(6)9") + "\",\"total\":\"" +
                  (total ? edited_amount(*total, 6) : std::string(9, ' ')) + "\"}" + ",";
  return l;
}

}  // namespace ips::quality
