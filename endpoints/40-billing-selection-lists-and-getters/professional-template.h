// The professional template of professional-record-json: one professional
// (ARCHIVO-PROFESIONALES) under lower-case keys, 3925 characters: its seven
// "cl" flags, its ten specialties with their names, its week of seven days
// of four shifts (each "sucu_ini" preceded by a blank), its disabled
// period, its indicators and attending type with the type's description,
// its branch.  Each value keeps its stored width and passes the JSON value
// rule.
#pragma once

#include <string>
#include <string_view>

#include "frame/json.h"
#include "vocabulary/record.h"
#include "records/archivo-profesionales.h"

namespace ips::getters {

// The description of an attending type (20 characters; blanks for a type
// outside the table).
inline std::string attending_description(std::string_view type) {
  struct Entry {
    char type;
    const char* text;
  };
  static constexpr Entry kTypes[] = {
      {'1', "MEDICO ESPECIALISTA"}, {'2', "MEDICO GENERAL"},    {'3', "ENFERMERO(A) JEFE"},
      {'4', "AUXILIAR ENFERMERIA"}, {'5', "TERAPEUTAS Y OTROS"}, {'6', "ENFERMERA JEFE P Y P"},
      {'7', "PSICOLOGIA"},          {'8', "NUTRICIONISTA"},      {'9', "NO APLICA"},
      {'A', "ODONTOLOGO"},          {'B', "AUDITOR MEDICO"},     {'H', "HIGIENE ORAL"},
      {'I', "INSTRUMENTADOR(A)"},   {'O', "OPTOMETRA"},          {'T', "TRABAJO SOCIAL"}};
  for (const Entry& e : kTypes)
    if (!type.empty() && type[0] == e.type) return fit(e.text, 20);
  return std::string(20, ' ');
}

// The template for `r`; `specialty_name(code)` gives the 70-character name
// of a specialty code.
template <class SpecialtyName>
std::string professional_text(const Record& r, SpecialtyName specialty_name) {
  namespace p = rec::profesionales;
  auto v = [&](const Field& f) { return json_text(r.get(f)); };
  std::string t = "\"cod\":\"" + v(p::IDENTIFICACION) + "\",\"descrip\":\"" + v(p::DESCRIP) + "\",\"reg_med\":\"" +
                  v(p::REGISTRO) + "\",\"tabla_cl\":[";
  for (int n = 1; n <= 7; ++n) t += "\"" + v(p::cl(n)) + (n < 7 ? "\"," : "\" ");
  t += "],\"tabla_esp\":[";
  for (int n = 1; n <= 10; ++n) {
    const std::string code(r.get(p::esp(n)));
    t += "{\"esp\":\"" + json_text(code) + "\",\"descrip\":\"" + json_text(fit(specialty_name(code), 70)) +
         (n < 10 ? "\"}," : "\"} ");
  }
  t += "],\"oper_aut\":\"" + v(p::OPERAUT) + "\",\"oper_aut_ciru\":\"" + v(p::OPERCIRU) + "\",\"oper_aut_otro\":\"" +
       v(p::OPEROTR) + "\",\"rango_bloq\":\"" + v(p::RANGO) + "\",\"cta_ret\":\"" + v(p::CTARET) +
       "\",\"cantd_citas\":\"" + v(p::CITAS) + "\",\"div2\":\"" + v(p::DIV2) + "\",\"int_min\":\"" + v(p::INTMIN) +
       "\",\"tabla_turnos\":[";
  for (int d = 1; d <= p::kDays; ++d) {
    t += "[" + std::string(16, ' ');
    for (int s = 1; s <= p::kShifts; ++s)
      t += "{\"sucu_ini\":\" " + v(p::sucursal(d, s)) + "\",\"hora_ini\":\"" + v(p::horaing(d, s)) +
           "\",\"hora_fin\":\"" + v(p::horaret(d, s)) + "\",\"int_min\":\"" + v(p::intmintab(d, s)) +
           (s < p::kShifts ? "\"}, " : "\"}  ");
    t += d < p::kDays ? "], " : "]  ";
  }
  t += "],\"deshabil\":{\"fecha_ini_des\":\"" + v(p::FECHAINI) + "\",\"hora_ini_des\":\"" + v(p::HORAINI) +
       "\",\"fecha_fin_des\":\"" + v(p::FECHAFIN) + "\",\"hora_fin_des\":\"" + v(p::HORAFIN) + "\"},\"sobreage\":\"" +
       v(p::SOBREAGEN) + "\",\"asoc\":\"" + v(p::DATO_ASOCI) + "\",\"forma_age\":\"" + v(p::FORMAGEN) +
       "\",\"estado\":\"" + v(p::ESTADO) + "\",\"div\":\"" + v(p::DIVISION) + "\",\"atiende\":\"" + v(p::ATIENDE) +
       "\",\"descrip_atiende\":\"" + attending_description(r.get(p::ATIENDE)) + "\",\"contrato\":\"" +
       v(p::CONTRATO) + "\",\"porcent\":\"" + v(p::PORCENT) + "\",\"imp_birad\":\"" + v(p::DATO_BIRAD) +
       "\",\"imp_norm\":\"" + v(p::DATO_NORM) + "\",\"imp_dvd\":\"" + v(p::DATO_DVD) + "\",\"oper_aut_4\":\"" +
       v(p::OPERAUT4) + "\",\"oper_aut_5\":\"" + v(p::OPERAUT5) + "\",\"operador_asigna\":\"" +
       v(p::OPERADOR_ASIGNA) + "\",\"detalle\":\"" + v(p::DETALLE) + "\",\"sucursal\":{\"sucur\":\"" +
       v(p::SUCURSAL) + "\",\"ciud_sucu\":\"" + v(p::CIUD_SUCU) + "\"},\"oper\":\"" + v(p::OPER) +
       "\",\"fecha\":\"" + v(p::FECHA) + "\"";
  return t;
}

}  // namespace ips::getters
