// The texts and edits of the voucher detail answers: the decoded codes of a
// service voucher (its class, the patient's entry door, the care purpose, the
// care-report attributes) and the edited forms of its amounts, third party,
// dates, weight and quantities.  Pure functions of one value each: they read
// no file and keep nothing.  A code outside its table gives blanks of the
// text's width, never the text of another voucher.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"

namespace ips::voucher_detail {

// ---- code tables ----------------------------------------------------------

struct Coded {
  int code;
  const char* text;
};
struct Lettered {
  char code;
  const char* text;
};

inline std::string from_table(int code, std::initializer_list<Coded> table, size_t width) {
  for (const Coded& c : table)
    if (c.code == code) return fit(c.text, width);
  return std::string(width, ' ');
}
inline std::string from_table(char code, std::initializer_list<Lettered> table, size_t width) {
  for (const Lettered& c : table)
    if (c.code == code) return fit(c.text, width);
  return std::string(width, ' ');
}
// A one- or two-digit code compared by its value (a blank reads 0).
inline int code_value(std::string_view stored) {
  return static_cast<int>(read_unsigned(stored.data(), stored.size(), 0).to_int());
}

// The voucher class, the third character of the voucher key (20 characters).
inline std::string voucher_class_text(std::string_view stored) {
  return from_table(code_value(stored),
                    {{0, "0 - DROGUERIA"},
                     {1, "1 - CIRUGIA"},
                     {2, "2 - LAB Y OTROS DIAG"},
                     {3, "3 - RX - ECOGRAFIAS"},
                     {4, "4 - OTROS SERVICIOS"},
                     {5, "5 - CONSULTAS-TERAP"},
                     {6, "6 - PATOLOGIA-CITOL"},
                     {7, "7 - PROMOC. Y PREV."}},
                    20);
}

// How the patient came in (16 characters).
inline std::string entry_point_text(std::string_view stored) {
  return from_table(code_value(stored), {{1, "URGENCIAS"}, {2, "C.EXTERNA"}, {3, "REMITIDO"}, {4, "NACID.INS"}}, 16);
}

// The purpose of a promotion and prevention service (30 characters).
inline std::string care_purpose_text(std::string_view stored) {
  return from_table(code_value(stored),
                    {{1, "1 - ATENCION PARTO"},
                     {2, "2 - ATENCION REC.NACID"},
                     {3, "3 - ATENC. PLANIF. FAMIL"},
                     {4, "4 - DET.ALT CRECIM <10"},
                     {5, "5 - DET.ALT DESA.JOVEN"},
                     {6, "6 - DET.ALT EMBARAZO"},
                     {7, "7 - DET.ALT ADULTO"},
                     {8, "8 - DET.ALT.AGUD.VISUA."},
                     {9, "9 - DET.ENFERM.PROFES."}},
                    30);
}

// The care-report attributes of the care-coded detail.

// Type of the attending staff (19 characters).
inline std::string staff_type_text(char code) {
  return from_table(code,
                    {{'1', "1 - MEDICO ESPECIAL"},
                     {'2', "2 - MEDICO GENERAL"},
                     {'3', "3 - ENFERMERA"},
                     {'4', "4 - AUXILIAR ENFERM"},
                     {'5', "5 - TERAPEUTAS Y OT"},
                     {'6', "6 - ENFERMERA JEFE"},
                     {'7', "7 - PSICOLOGIA"},
                     {'8', "8 - NUTRICIONISTA"},
                     {'9', "9 - NO APLICA"},
                     {'A', "A - ODONTOLOGOS"},
                     {'H', "H - HIGIENE ORAL"},
                     {'I', "I - INSTRUMENTADOR"},
                     {'O', "O - OPTOMETRA"}},
                    19);
}

// Pregnancy (20 characters).
inline std::string pregnancy_text(char code) {
  return from_table(code,
                    {{'1', "1 - 1ER TRIM. EMBARA"},
                     {'2', "2 - 2DO TRIM. EMBARA"},
                     {'3', "3 - 3ER TRIM. EMBARA"},
                     {'4', "4 - NO ESTA EMBARAZA"}},
                    20);
}

// The consultation purpose, codes 1 to 10 (20 characters).
inline std::string consultation_purpose_text(std::string_view stored) {
  return from_table(code_value(stored),
                    {{1, "1 - ATENCION PARTO"},
                     {2, "2 - ATENCION REC.NAC"},
                     {3, "3 - ATENC.PLANIF.FAM"},
                     {4, "4 - DET.ALT CRECIM <"},
                     {5, "5 - DET.ALT.DESA.JOV"},
                     {6, "6 - DET.ALT.EMBARAZO"},
                     {7, "7 - DET.ALT. ADULTO"},
                     {8, "8 - DET.ALT.AGUD.VIS"},
                     {9, "9 - DET.ENFERM.PROFE"},
                     {10, "A - NO APLICA"}},
                    20);
}

// The external cause, two characters as stored: "1 " to "9 ", "10" to "15"
// (20 characters).
inline std::string external_cause_text(std::string_view stored) {
  static constexpr std::pair<const char*, const char*> kCauses[] = {
      {"1 ", "1 - ACCIDENTE TRABAJ"}, {"2 ", "2 - ACCIDENTE TRANSI"}, {"3 ", "3 - ACCIDENTE RABICO"},
      {"4 ", "4 - ACCIDENTE OFIDIC"}, {"5 ", "5 - OTRO ACCIDENTE"},   {"6 ", "6 - EVENTO CATASTROF"},
      {"7 ", "7 - LESION AGRESION"},  {"8 ", "8 - LESION AUTO INFL"}, {"9 ", "9 - SOSP. MALTRATO F"},
      {"10", "A - SOSP. ABUSO SEXU"}, {"11", "B - SOSP. VIOLECIA S"}, {"12", "C - SOSP. MALTRATO E"},
      {"13", "D - ENFERMEDAD GENER"}, {"14", "E - ENFERMEDAD PROFE"}, {"15", "G - OTRA CAUSA"}};
  std::string code = fit(stored, 2);
  for (const auto& [c, text] : kCauses)
    if (code == c) return fit(text, 20);
  return std::string(20, ' ');
}

// The procedure class, 0 to 3 (20 characters).
inline std::string procedure_class_text(std::string_view stored) {
  return from_table(code_value(stored),
                    {{1, "1 - ATENCION AMBULAT"}, {2, "2 - ATENCION HOSPITA"}, {3, "3 - EN URGENCIA"}}, 20);
}

// The procedure purpose, 0 to 4 (20 characters).
inline std::string procedure_purpose_text(std::string_view stored) {
  return from_table(code_value(stored),
                    {{1, "1 - DIAGNOSTICO"},
                     {2, "2 - TERAPEUTICO"},
                     {3, "3 - PROTEC. ESPECIFI"},
                     {4, "4 - DETECCION TEMPRA"}},
                    20);
}

// The diagnosis type (20 characters).
inline std::string diagnosis_type_text(char code) {
  return from_table(code,
                    {{'1', "1 - IMPRESION DIAGNO"}, {'2', "2 - CONFIRMADO NUEVO"}, {'3', "3 - CONFIRMADO REPET"}},
                    20);
}

// First time or repeated (20 characters).
inline std::string repeated_text(char code) {
  return from_table(code, {{'1', "1 - PRIM.VEZ"}, {'2', "2 - REPETIDO"}}, 20);
}

// The exit state (20 characters).
inline std::string exit_state_text(char code) {
  return from_table(code,
                    {{'1', "1 - VIVO   (a)"}, {'2', "2 - MUERTO (a)"}, {'3', "3 - REMITIDO"}, {'4', "4 - HOSPITALIZAD"}},
                    20);
}

// The family-planning method as the report's code: "0", "1", "2" or blank.
inline char planning_code(char method) {
  switch (method) {
    case '1': case '2': case '6': case '7': case '8': case '9': case 'A': case 'B': case 'C': return '0';
    case '3': case '4': return '1';
    case '5': return '2';
    default: return method >= 'D' && method <= 'M' ? '1' : ' ';
  }
}

// ---- edits -----------------------------------------------------------------

// The whole units of `v`, truncated, in their nine lowest digits.
inline Decimal nine_digit_units(const Decimal& v) {
  return Decimal::whole(v.rescaled(0).to_int() % 1000000000LL);
}

// An amount in whole units: nine digits grouped by three with commas in
// eleven positions, leading zeros (and the commas among them) blank, then
// "-" for a negative amount or a blank; zero is 12 blanks.
inline std::string amount_edit(const Decimal& v) { return edit(nine_digit_units(v), "ZZZ,ZZZ,ZZZ-"); }

// The last nine digits of a ten-digit third-party code, grouped as the
// amounts (11 characters, blank when zero).
inline std::string nit_grouped(std::string_view stored) {
  std::string_view last9 = stored.substr(stored.size() > 9 ? stored.size() - 9 : 0);
  return edit(read_unsigned(last9.data(), last9.size(), 0), "ZZZ,ZZZ,ZZZ");
}

// The last nine digits of a ten-digit third-party code, leading zeros as
// blanks, and two blanks (11 characters).
inline std::string nit_plain(std::string_view stored) {
  std::string_view last9 = stored.substr(stored.size() > 9 ? stored.size() - 9 : 0);
  return edit(read_unsigned(last9.data(), last9.size(), 0), "ZZZZZZZZZ") + "  ";
}

// "aaaa/mm/dd" from the eight characters of a date, as they stand.
inline std::string date_slashes(std::string_view stored) {
  std::string d = fit(stored, 8);
  return d.substr(0, 4) + "/" + d.substr(4, 2) + "/" + d.substr(6, 2);
}

// A signed amount of 12 whole digits and 2 decimals in 16 characters: the
// digits with leading zeros blank, the point and the decimals, a minus sign
// just before the first digit shown (or the point); zero is 16 blanks.
inline std::string amount16(const Decimal& v) {
  Decimal cents = v.rescaled(2);
  if (cents.is_zero()) return std::string(16, ' ');
  return edit(cents, "-------------.99");
}

// The weight, 3 whole digits and one decimal, in 5 characters; zero is blank.
inline std::string weight_edit(std::string_view stored) {
  Decimal w = read_unsigned(stored.data(), stored.size(), 1);
  if (w.is_zero()) return std::string(5, ' ');
  return edit(w, "ZZZ.9");
}

// A quantity's 4 lowest whole digits and 2 decimals, then its sign
// character (8 characters); zero is blank.
inline std::string quantity_edit(const Decimal& v) {
  Decimal cents = v.rescaled(2);
  Decimal kept(cents.units() % 1000000, 2);
  if (kept.is_zero()) return std::string(8, ' ');
  return edit(kept, "ZZZZ.99-");
}

// A line number 1 to 30 with a leading blank below 10.
inline std::string position_edit(int n) { return edit(Decimal::whole(n), "Z9"); }

}  // namespace ips::voucher_detail
