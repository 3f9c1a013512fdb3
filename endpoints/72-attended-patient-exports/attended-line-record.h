// The line of the attended-patient export to file: one JSON object of 2,857
// characters per exported service line, written into a 5,000-character
// record of the line file `ARCHIVO-JSON`.  Every value keeps its full width
// (fill blanks and the key's fixed blanks are part of the string); numbers
// go out as stored: digit fields zero-filled, signed fields with the sign in
// the zone of their last digit ("0000000500@"), money edited in twelve
// characters ("  1,234,567 ", "         45-", blanks for a zero whole part).
// After the last value: the closing quote and brace, eleven blanks and ","
// (a blank on the closing line).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "vocabulary/fixed.h"
#include "vocabulary/record.h"

namespace ips::attended {

inline constexpr size_t kJsonRecord = 5000;
inline const Layout ARCHIVO_JSON{"ARCHIVO-JSON", Organization::LineSequential, kJsonRecord, {}, {}, ""};

enum class Kind { Text, Digits, Signed, Edited, Money, Age, Code };

struct LineMember {
  const char* key;
  size_t width;
  size_t blanks;
  Kind kind;
};

inline constexpr LineMember kLineMembers[] = {
    {"COD", 18, 0, Kind::Code},         {"ESPEC", 3, 0, Kind::Text},          {"DESCRIPESP", 20, 0, Kind::Text},
    {"LLAVE", 9, 0, Kind::Text},        {"DESCRIP", 80, 0, Kind::Text},       {"CTA", 7, 0, Kind::Text},
    {"DESCRIP_CTA", 1, 3, Kind::Text},  {"TIPO_CAPIT", 7, 4, Kind::Text},     {"PUERTA", 10, 0, Kind::Text},
    {"CANT", 7, 0, Kind::Text},         {"VALOR_FACT", 11, 0, Kind::Edited},  {"VLR_IVA", 12, 0, Kind::Edited},
    {"PUERTA_UR", 7, 0, Kind::Text},    {"VLR_UR", 12, 0, Kind::Money},       {"PUERTA_EX", 7, 0, Kind::Text},
    {"VALOR_EX", 12, 0, Kind::Money},   {"PUERTA_HO", 7, 0, Kind::Text},      {"VALOR_HO", 12, 0, Kind::Money},
    {"FECHA_FACT", 8, 0, Kind::Text},   {"HORA_ING", 4, 0, Kind::Text},       {"HORA_SAL", 4, 0, Kind::Text},
    {"COSTO", 4, 0, Kind::Text},        {"FINALID", 2, 0, Kind::Text},        {"CAUSA", 2, 0, Kind::Text},
    {"UNIDAD", 20, 0, Kind::Text},      {"TIPO_PROC", 2, 0, Kind::Text},      {"1ER_APEL", 15, 2, Kind::Text},
    {"2DO_APEL", 15, 2, Kind::Text},    {"1ER_NOMB", 12, 2, Kind::Text},      {"2DO_NOMB", 12, 2, Kind::Text},
    {"TIPOID_PACI", 3, 0, Kind::Text},  {"CLASIF_PACI", 2, 0, Kind::Text},    {"EDAD_PACI", 4, 0, Kind::Age},
    {"CODCIU_PACI", 12, 0, Kind::Text}, {"OCUP_PACI", 4, 0, Kind::Text},      {"DESCROCUP_PACI", 50, 1, Kind::Text},
    {"ENF1", 4, 0, Kind::Text},         {"ENF2", 4, 3, Kind::Text},           {"ENF3", 4, 3, Kind::Text},
    {"TIP_DIAG", 1, 0, Kind::Text},     {"PESO", 3, 0, Kind::Digits},         {"TALLA", 3, 0, Kind::Digits},
    {"IMC", 7, 2, Kind::Text},          {"ID_PAC", 15, 0, Kind::Text},        {"ENTIDAD", 30, 0, Kind::Text},
    {"COD_ENT", 6, 0, Kind::Text},      {"ID_MED", 10, 0, Kind::Digits},      {"CODEPS_PACI", 6, 0, Kind::Text},
    {"NOMBEPS_PACI", 50, 0, Kind::Text}, {"OPER", 4, 0, Kind::Text},          {"FECHA_ELAB", 8, 0, Kind::Digits},
    {"NIVEL", 1, 0, Kind::Text},        {"GRUPO_QUIR", 2, 0, Kind::Digits},   {"TIPO_AFIL", 15, 0, Kind::Text},
    {"FECHA_ATEN", 8, 0, Kind::Digits}, {"TELEFONO_PACI", 10, 0, Kind::Text}, {"SEXO_PACI", 1, 0, Kind::Text},
    {"ESTCIV_PACI", 15, 0, Kind::Text}, {"FECHANAC_PACI", 8, 0, Kind::Text},  {"ZONA_PACI", 6, 0, Kind::Text},
    {"DIRECC_PACI", 30, 0, Kind::Text}, {"NOR_AUTOR", 20, 0, Kind::Text},     {"ETNIA_PACI", 20, 0, Kind::Text},
    {"REG_PACI", 12, 0, Kind::Text},    {"TRIM_EMBAR", 1, 0, Kind::Text},     {"VLR_BRUTO", 9, 0, Kind::Signed},
    {"VLR_RBO", 9, 0, Kind::Signed},    {"VLR_NOT", 9, 0, Kind::Signed},      {"EMPRE_PACI", 30, 2, Kind::Text},
    {"DISCAP_PACI", 13, 0, Kind::Text}, {"GRUPOETNIA_PACI", 9, 0, Kind::Text}, {"CTA_CONTAB", 11, 0, Kind::Digits},
    {"TIPO_COPAGO", 1, 0, Kind::Text},  {"DECRIP_COPAGO", 12, 1, Kind::Text}, {"VLR_COPAGO", 11, 0, Kind::Signed},
    {"ALMACEN", 5, 0, Kind::Text},      {"ESTADO", 8, 1, Kind::Text},         {"FECHA_ING", 8, 0, Kind::Digits},
    {"FECHA_RET", 8, 0, Kind::Digits},  {"FECHA_PRE", 8, 0, Kind::Digits},    {"CONVENIO", 2, 0, Kind::Text},
    {"COD_ENVIO", 6, 0, Kind::Digits},  {"MARCA_ART", 15, 0, Kind::Text},     {"REF_ART", 15, 0, Kind::Text},
    {"UND_ART", 5, 0, Kind::Text},      {"ATC", 15, 0, Kind::Text},           {"REF_ATC", 30, 0, Kind::Text},
    {"PRINC_ACT", 40, 0, Kind::Text},   {"TIPO_DR", 1, 0, Kind::Text},        {"COMP_DR", 10, 0, Kind::Text},
    {"CONTRATO_NUM", 20, 0, Kind::Text}, {"CUM", 15, 0, Kind::Text},          {"INVIMA", 20, 0, Kind::Text},
    {"DIAS_TRATA", 3, 0, Kind::Digits}, {"NIVEST_PACI", 9, 0, Kind::Text},    {"DETALLE", 50, 0, Kind::Text},
    {"COD_LOTE", 4, 0, Kind::Text},     {"LOTE_TARVEX", 9, 0, Kind::Digits},  {"CONTRATO_PAC", 20, 0, Kind::Text},
    {"PESO_NAC", 4, 0, Kind::Digits},   {"TALLA_NAC", 3, 0, Kind::Digits},    {"FECHA_NAC", 8, 7, Kind::Digits},
    {"GESTAC_NACI", 2, 0, Kind::Digits}, {"SEXO_NACI", 2, 0, Kind::Text},     {"DESCRIP_PAIS", 30, 0, Kind::Text},
    {"FECHA_ING_AUT", 8, 0, Kind::Digits}, {"HORA_ING_AUT", 4, 0, Kind::Digits},
    {"FECHA_RET_AUT", 8, 0, Kind::Digits}, {"HORA_RET_AUT", 4, 0, Kind::Digits},
};
inline constexpr size_t kLineMemberCount = std::size(kLineMembers);

// The line's length: "{", each key's fixed text (a quote, the key, a quote,
// a colon and a quote, the later ones after a quote and a comma) with its
// blanks and value, then the closing quote, brace, eleven blanks and the
// last character.
constexpr size_t line_length() {
  size_t n = 1;
  for (size_t i = 0; i < kLineMemberCount; ++i) {
    const LineMember& m = kLineMembers[i];
    size_t key = 0;
    while (m.key[key] != '\0') ++key;
    n += (i == 0 ? 4 : 6) + key + m.blanks + m.width;
  }
  return n + 2 + 11 + 1;
}
inline constexpr size_t kLineLength = 2857;
static_assert(line_length() == kLineLength, "the export line's members do not add up to its length");

// The members' keys with their lengths, so that a look-up compares lengths
// first and never measures a key again.
inline constexpr std::array<std::string_view, kLineMemberCount> kLineKeys = [] {
  std::array<std::string_view, kLineMemberCount> keys{};
  for (size_t i = 0; i < kLineMemberCount; ++i) keys[i] = kLineMembers[i].key;
  return keys;
}();

constexpr size_t line_member(std::string_view key) {
  for (size_t i = 0; i < kLineMemberCount; ++i)
    if (kLineKeys[i] == key) return i;
  return kLineMemberCount;  // not a member: refused where used
}

// The twelve characters of edited money: the whole part (decimals cut, the
// low nine digits) grouped by threes with commas, leading zeros and commas
// blank, then "-" for a negative amount or a blank; a zero whole part is
// twelve blanks whatever its sign.
inline std::string edited_money(const Decimal& v) {
  const Decimal whole = kept_in(v, 9, 0);
  if (whole.is_zero()) return std::string(12, ' ');
  return edit(whole, "ZZZ,ZZZ,ZZZ-");
}

class ExportLine {
 public:
  ExportLine() { initialise(); }

  // Every value its initial content: text and edited values blank, digits
  // zeros, signed zero, the code a zero digit and blanks, the age a blank
  // and three zeros.
  void initialise() {
    for (size_t i = 0; i < kLineMemberCount; ++i) {
      const LineMember& m = kLineMembers[i];
      std::string& v = values_[i];
      switch (m.kind) {
        case Kind::Digits: v.assign(m.width, '0'); break;
        case Kind::Signed: v = signed_text(Decimal(), m.width); break;
        case Kind::Code: v = fit("0", m.width); break;
        case Kind::Age: v = " 000"; break;
        default: v.assign(m.width, ' '); break;
      }
    }
  }

  // Text as a MOVE: left-aligned, blank-filled, cut to the width.
  void text(std::string_view key, std::string_view value) {
    const size_t i = index(key);
    put(i, fit(value, width(i)));
  }
  // A digit field: the whole number's low digits, zero-filled.
  void digits(std::string_view key, const Decimal& value) {
    const size_t i = index(key);
    std::string d(width(i), '0');
    move_unsigned(d.data(), d.size(), 0, value);
    put(i, d);
  }
  // A digit field taken from stored digits, each made a plain digit (a
  // blank reads 0, a sign zone is dropped).
  void stored_digits(std::string_view key, std::string_view stored) {
    std::string d(stored);
    for (char& c : d) c = as_digit(c);
    const size_t i = index(key);
    put(i, zero_padded(d, width(i)));
  }
  void signed_number(std::string_view key, const Decimal& value) {
    put(index(key), signed_text(value, width(index(key))));
  }
  void money(std::string_view key, const Decimal& value) { put(index(key), edited_money(value)); }

  const std::string& value(std::string_view key) const { return values_.at(index(key)); }

  // The 2,857 characters; `last` is "," on an entry line, a blank on the
  // closing line.  A NUL anywhere becomes a blank.
  std::string line(char last) const {
    std::string t;
    t.reserve(kLineLength);
    t += '{';
    for (size_t i = 0; i < kLineMemberCount; ++i) {
      t += i == 0 ? "\"" : "\",\"";
      t += kLineKeys[i];
      t += "\":\"";
      t.append(kLineMembers[i].blanks, ' ');
      t += values_[i];
    }
    t += "\"}";
    t.append(11, ' ');
    t += last;
    for (char& c : t)
      if (c == '\0') c = ' ';
    return t;
  }

 private:
  static size_t index(std::string_view key) { return line_member(key); }
  static size_t width(size_t i) { return i < kLineMemberCount ? kLineMembers[i].width : 0; }
  void put(size_t i, std::string v) { values_.at(i) = std::move(v); }
  static std::string signed_text(const Decimal& v, size_t n) {
    std::string d(n, '0');
    move_signed(d.data(), n, 0, v);
    return d;
  }

  std::array<std::string, kLineMemberCount> values_;
};

}  // namespace ips::attended
