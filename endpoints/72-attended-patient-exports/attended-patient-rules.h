// The rules the attended-patient exports share (the export on the page, the
// export to file and the unit voucher query), each defined once:
//
//   - the surgery fee split: the charge of a surgery voucher's first line
//     spread over the surgeon (line 2, 28.0 %), the assistant (line 3, 7.5 %)
//     and the anaesthetist (line 4, 18.0 %), each share truncated to two
//     decimals, the rest to line 6; an absent professional takes no share;
//   - the value factor that scales a voucher's reported lines so that they
//     add up to its net: (total - deduction) / total to five decimals, rounded
//     half away from zero to four; the lines scaled rounded to two decimals;
//   - the body-mass index in its seven-character form: weight (kg) times
//     10,000,000 over the height (cm) squared, truncated, shown as three
//     whole positions, a point and three decimals (70 kg and 170 cm give
//     " 24.221"; the older form multiplied by 1,000 only and showed ".002");
//   - the external cause as reported (the setting cause-remap-company);
//   - the payer group of the payer-group selector by company class;
//   - the decode tables of the patient's coded demographics;
//   - the texts of a voucher's invoice kind, door, return kind and row key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "records/factura-servicios.h"
#include "vocabulary/fixed.h"
#include "vocabulary/record.h"

namespace ips::attended {

// ---- the surgery fee split ------------------------------------------------------

struct FeeShare {
  Field professional;
  int line;
  Decimal percent;  // one decimal
};
inline const FeeShare kFeeShares[] = {{rec::factura_servicios::MED_CIR, 2, Decimal(280, 1)},
                                      {rec::factura_servicios::MED_AYU, 3, Decimal(75, 1)},
                                      {rec::factura_servicios::MED_ANE, 4, Decimal(180, 1)}};
inline constexpr int kRestLine = 6;

// Spreads line 1's value over lines 2, 3, 4 and 6 of the voucher in hand
// (never written back); line 1 becomes zero.  A line whose professional is
// zero keeps its value.
inline void surgery_fee_split(Record& v) {
  namespace fs = rec::factura_servicios;
  const Decimal whole = v.num(fs::VLR(1));
  Decimal rest = whole;
  for (const FeeShare& s : kFeeShares) {
    if (v.whole(s.professional) != 0)
      v.set(fs::VLR(s.line), kept_in(Decimal::divide(whole * s.percent, Decimal(1000, 1), 2), 14, 2));
    rest = rest - v.num(fs::VLR(s.line));
  }
  v.set(fs::VLR(kRestLine), kept_in(rest, 14, 2));
  v.set(fs::VLR(1), Decimal(0, 2));
}

// ---- the value factor --------------------------------------------------------------

// The factor of a voucher's lines: 1 when there is no deduction, 0 when the
// lines add up to nothing, else (total - deduction) / total, four decimals.
inline Decimal value_factor(const Decimal& line_total, const Decimal& deduction) {
  if (deduction <= Decimal()) return Decimal(10000, 4);
  if (line_total.is_zero()) return Decimal(0, 4);
  return kept_in(Decimal::divide(line_total - deduction, line_total, 5).rounded(4), 7, 4);
}

// A line value scaled by the factor, rounded half away from zero to two
// decimals (zero factor: zero).
inline Decimal scaled_value(const Decimal& value, const Decimal& factor) {
  if (factor.is_zero()) return Decimal(0, 2);
  return kept_in((value * factor).rounded(2), 14, 2);
}

// ---- the body-mass index --------------------------------------------------------

// `weight`: the four stored digits of the weight (its first three are the
// kilograms); `height`: the three digits of the height in centimetres.
// Zero weight or height gives "0000000"; an index of zero seven blanks.
inline std::string body_mass_index(std::string_view weight, std::string_view height) {
  const long long kg = read_unsigned(weight.data(), 3, 0).to_int();
  const long long cm = read_unsigned(height.data(), 3, 0).to_int();
  if (read_unsigned(weight.data(), 4, 0).is_zero() || cm == 0) return "0000000";
  const long long q = kept_in(Decimal::whole(kg * 10000000LL / (cm * cm)), 6, 0).to_int();
  if (q == 0) return std::string(7, ' ');
  return edit(Decimal(q, 3), "ZZZ.999");
}

// ---- the external cause -----------------------------------------------------------

// The external cause a voucher is reported with: a promotion voucher (class
// 7) of cause 13 counts as 15 for the company of the setting
// cause-remap-company (empty: none), and so does every voucher whose
// professional is of type "6".
inline std::string reported_cause(char voucher_class, std::string_view cause, long long company_nit,
                                  char professional_type) {
  const std::string remap = Request::setting("cause-remap-company", "");
  if (voucher_class == '7' && cause == "13" && !remap.empty() &&
      text_to_unsigned_whole(remap).to_int() == company_nit)
    return "15";
  if (professional_type == '6') return "15";
  return std::string(cause);
}

// ---- the payer group -----------------------------------------------------------

// The group a payer counts in: its third party's group, or "27" (company
// classes 4 and 6) or "30" when the payer is not on file; with company
// class 4 or 6, groups 41 to 46 count as "31".
inline std::string payer_group(const std::optional<std::string>& third_party_group, char company_class) {
  const bool class_4_or_6 = company_class == '4' || company_class == '6';
  if (!third_party_group) return class_4_or_6 ? "27" : "30";
  const std::string& g = *third_party_group;
  if (class_4_or_6 && all_digits(g) && g >= "41" && g <= "46") return "31";
  return g;
}

// ---- decode tables ----------------------------------------------------------------

struct Decode {
  char code;
  std::string_view text;
};

namespace decode {
inline constexpr Decode kMaritalStatus[] = {
    {'S', "SOLTERO/A"}, {'C', "CASADO/A"}, {'U', "UNION LIBRE"}, {'V', "VIUDO/A"}, {'D', "SEPARADO/A"}};
inline constexpr Decode kRegime[] = {{'C', "CONTRIBUTIVO"}, {'S', "SUBSIDIADO"},   {'V', "VINCULADO"},
                                     {'P', "PARTICULAR"},   {'O', "OTRO TIPO"},    {'D', "DESPLAZ CONT"},
                                     {'E', "DESPLAZ SUBS"}, {'F', "DESPLAZ VINC"}};
inline constexpr Decode kDisability[] = {{'1', "SIN DISCAPACI"}, {'2', "DISC.FISICA"}, {'3', "DISC.AUDITIVA"},
                                         {'4', "DISC.VISUAL"},   {'5', "DISC.MENTAL"}, {'6', "DISC.COGNITIV"}};
inline constexpr Decode kEthnicGroup[] = {{'1', "INDIGE"}, {'2', "RAIZAL"}, {'3', "GITANO"}, {'4', "AFROCOLOM"},
                                          {'5', "ROM"},    {'6', "MESTIZO"}, {'9', "NO APLICA"}};
inline constexpr Decode kEducation[] = {{'1', "NINGUNO"},   {'2', "PRE-ESCOL"}, {'3', "PRIMARIA."}, {'4', "SECUNDAR."},
                                        {'5', "BACH.BASI"}, {'6', "BACH.TECN"}, {'7', "NORMALIST"}, {'8', "TEC.PROFE"},
                                        {'9', "TECNOLOGI"}, {'A', "PROFESION"}, {'B', "ESPECIALI"}, {'C', "MAESTRIA."},
                                        {'D', "DOCTORADO"}};
inline constexpr Decode kAffiliation[] = {
    {'0', "SIN DETERMINAR"}, {'1', "COTIZANTE"}, {'2', "BENEFICIARIO"}, {'3', "COT.PENSIONADO"}, {'4', "UPC ADICIONAL"}};

template <size_t N>
constexpr std::string_view text_of(const Decode (&table)[N], char code, std::string_view other) {
  for (const Decode& d : table)
    if (d.code == code) return d.text;
  return other;
}
}  // namespace decode

// The texts of the patient's codes (the row fields are these, blank-filled
// to their widths).
inline std::string_view marital_status_text(char c) { return decode::text_of(decode::kMaritalStatus, c, "OTRO"); }
inline std::string_view zone_text(char c) { return c == 'R' ? "RURAL" : "URBANA"; }
inline std::string_view regime_text(char c) { return decode::text_of(decode::kRegime, c, ""); }
inline std::string_view disability_text(char c) { return decode::text_of(decode::kDisability, c, "SIN DISCAPACI"); }
inline std::string_view ethnic_group_text(char c) { return decode::text_of(decode::kEthnicGroup, c, "NO APLICA"); }
// The vaccination export's form: code "4" in full ("AFROCOLOMBIANO").
inline std::string_view ethnic_group_full_text(char c) { return c == '4' ? "AFROCOLOMBIANO" : ethnic_group_text(c); }
inline std::string_view education_text(char c) { return decode::text_of(decode::kEducation, c, "NO TIENE"); }
// The affiliation type is a one-digit number (a blank reads as 0); 5 to 9
// have no text and give blanks.
inline std::string_view affiliation_text(char c) {
  return decode::text_of(decode::kAffiliation, static_cast<char>('0' + digit_value(c)), "");
}

// ---- the texts of a voucher and its invoice ------------------------------------------

// The invoice's kind by its capitation invoice: "Evento" without one,
// "Capita" when it is the invoice itself, else "Hija".
inline std::string_view capitation_kind(const Record& header) {
  if (!(read_signed(header.data() + 729, 6, 0) > Decimal())) return "Evento";
  return header.bytes(728, 7) == header.bytes(0, 7) ? "Capita" : "Hija";
}
// The door the patient came in by ("1" to "4"), else blank.
inline std::string_view door_text(const Record& v) {
  static constexpr std::string_view kDoors[] = {"URGENCIAS", "C.EXTERNA", "REMITIDO", "NACID.INS"};
  const char door = v.get(rec::factura_servicios::PUERTA_ESTAD)[0];
  return door >= '1' && door <= '4' ? kDoors[door - '1'] : "";
}
// A return voucher (type "2") or a billed one.
inline std::string_view return_kind(const Record& v) {
  return v.get(rec::factura_servicios::TIPO_DR) == "2" ? "DEVOLUCION" : "FACTURADO";
}
// The row key of key choices "1" (the voucher key), "2" (two blanks and the
// invoice) and "3" (the branch, a blank and the patient's insurer `eps`);
// none for another choice.
inline std::optional<std::string> row_key_text(const Record& v, char choice, std::string_view eps) {
  namespace fs = rec::factura_servicios;
  if (choice == '1') return std::string(v.get(fs::LLAVE));
  if (choice == '2') return "  " + std::string(v.get(fs::FACTURA));
  if (choice == '3') return std::string(v.get(fs::SUC)) + " " + std::string(eps);
  return std::nullopt;
}

}  // namespace ips::attended
