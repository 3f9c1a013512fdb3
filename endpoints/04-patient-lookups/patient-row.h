// What the patient lookups share: keyed reads by a stored code, the name
// search of the patient lists, and the patient row (one fixed 796-character
// JSON element per patient) that the patient search list and the second-base
// patient list answer, each in its own style.
#pragma once

#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>

#include "endpoints/shared/purpose-labels.h"
#include "frame/frame.h"
#include "frame/json.h"
#include "frame/json_shape.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-pacientes.h"
#include "vocabulary/dates.h"

namespace ips::patient_lookups {

// The name of the record keyed `key`, or blanks when there is none.
inline std::string name_or_blank(File& f, std::string_view key, const Field& name) {
  if (f.read_by_key(key)) return f.rec.str(name);
  return std::string(name.width, ' ');
}

// The filter switch: "0" (then a blank) or two blanks list every patient.
inline bool filter_on(std::string_view filter_switch) {
  std::string s = fit(filter_switch, 2);
  return !(s == "0 " || s == "  ");
}

// The name pattern: the search text up to its last non-blank character but
// never shorter than 3; the whole ten characters when the tenth is not blank.
inline std::string name_pattern(std::string_view search_text) {
  std::string s = fit(search_text, 10);
  size_t n = 10;
  if (s[9] == ' ') {
    size_t last = s.find_last_not_of(' ');
    n = last == std::string::npos ? 0 : last + 1;
    if (n < 3) n = 3;
  }
  return s.substr(0, n);
}

// The pattern anywhere in the 54 stored characters of the name, byte for byte.
inline bool name_contains(std::string_view name54, std::string_view pattern) {
  return name54.find(pattern) != std::string_view::npos;
}

// ---- the patient row ----------------------------------------------------------

inline constexpr size_t kRowLength = 796;

struct RowStyle {
  bool dash_to_zero;       // "COD": each "-" becomes "0"
  bool x_cleaning;         // name, address, companion: '"' and '*' to "X", 9D to A5
  const char* companion_key;
};

// The patient search list: double quotes of the name and companion as blanks.
inline constexpr RowStyle kSearchListStyle{false, false, "ACOMPANANTE"};
// The second-base list.
inline constexpr RowStyle kBaseListStyle{true, true, "ACOMPA\x9D" "ANTE"};

// Each decode gives its text at most its slot's width; the slot pads it with
// blanks.  Texts made of the record's bytes are made in `to`, kept by the
// list from row to row.
namespace decode {

inline std::string_view record_origin(char c) {
  switch (c) {
    case '1': return "En base datos activo";
    case '2': return "En base datos inactivo";
    case '3': return "Creado por un operador";
    default: return {};
  }
}

inline std::string_view civil_status(char c, std::string& to) {
  const char* word = "";
  switch (c) {
    case 'S': word = " - Soltero"; break;
    case 'C': word = " - Casado"; break;
    case 'U': word = " - Union libr"; break;
    case 'V': word = " - Viudo"; break;
    case 'D': word = " - Separado"; break;
    default: break;
  }
  to.assign(1, c);
  to += word;
  return to;
}

inline std::string_view sex(char c) {
  if (c == 'F') return "F  FEMENINO";
  if (c == 'M') return "M  MASCULINO";
  return {};
}

// One displaced regime, "DESPLAZADO"; E, F and any other code blank.
inline std::string_view regime(char c) { return regime_label(c, {"DESPLAZADO", {}, {}, {}}); }

// The affiliate type, compared as a number: a blank counts as 0.
inline std::string_view affiliate_type(char c) {
  static constexpr const char* kWords[7] = {"SIN DETERMIN", "COTIZANTE",    "BENEFICIARIO", "COT.PENSION.",
                                            "ADICIONAL",    "CABEZA FAMIL", "GRUPO FAMIL."};
  int n = digit_value(c);
  return n <= 6 ? kWords[n] : "";
}

inline std::string_view relationship(std::string_view code2, std::string& to) {
  to = fit(code2, 2);
  const char* word = "";
  if (to == "01") word = " CONYUGUE";
  else if (to == "02") word = " HIJO";
  else if (to == "03") word = " PADRES";
  else if (to == "04") word = " 2 GRADO";
  else if (to == "05") word = " 3 GRADO";
  else if (to == "06") word = " < 12";
  else if (to == "07") word = " SUEGRO";
  to += word;
  return to;
}

// The expiry date as "Mar 05/2022"; a month outside 1 to 12 gives blanks.
inline std::string_view expiry(std::string_view date8, std::string& to) {
  static constexpr const char* kMonths[12] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                              "Jul", "Agt", "Sep", "Oct", "Nov", "Dic"};
  std::string d = fit(date8, 8);
  int month = digit_value(d[4]) * 10 + digit_value(d[5]);
  if (month < 1 || month > 12) return {};
  to = kMonths[month - 1];
  to += ' ';
  to += dates::day_text(d);
  to += '/';
  to += dates::year_text(d);
  return to;
}

}  // namespace decode

inline void x_clean(std::string& s) {
  for (char& c : s) {
    if (c == '"' || c == '*') c = 'X';
    else if (c == '\x9D') c = '\xA5';
  }
}

// The names a list's rows read from the masters, each key read once a list:
// the rows of a list repeat a few payers, cities and occupations, and one
// request reads them all.  What a read found (the name, or blanks when the
// key is not on file) is what every later row of the list with that key
// shows.  The name given stays as it is until the list ends, or (past the
// most names kept) until the next name of the same file tag.
class NamesRead {
 public:
  const std::string& name(File& f, char file_tag, std::string_view key, const Field& name) {
    known_as_.assign(1, file_tag);
    known_as_ += key;
    if (auto it = known_.find(known_as_); it != known_.end()) return it->second;
    std::string n = name_or_blank(f, key, name);
    if (known_.size() < kMost) return known_.emplace(known_as_, std::move(n)).first->second;
    std::string& last = last_[static_cast<unsigned char>(file_tag)];
    last = std::move(n);
    return last;
  }

 private:
  static constexpr size_t kMost = 4096;
  std::string known_as_;
  std::unordered_map<std::string, std::string> known_;
  std::unordered_map<unsigned char, std::string> last_;
};

// What a row builds of its values, kept from row to row of a list so that
// each row reuses the room of the last.
struct RowText {
  std::string cod, name, direccion, companion, eps, ocupacion, ciudad, civil, parentesco, fecha_venc, estrato,
      cab_fami;
};

// The lookup files a row reads, and what the list's rows read of them.
struct RowFiles {
  File& ciudad;
  File& entidades;
  File& ocupaciones;
  NamesRead names{};
  RowText text{};
};

// The files of a patient list: the patients and the three masters its rows
// decode, each answering its errors with the identifier and its file tag.
// They open in this order and close in the reverse one.
struct ListFiles {
  ListFiles(Request& req, const NameField& patients)
      : ciudad(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name)),
        entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name)),
        ocupaciones(req, rec::ARCHIVO_OCUPACIONES, req.data_name(rec::ARCHIVO_OCUPACIONES.default_name)),
        pacientes(req, rec::ARCHIVO_PACIENTES, patients) {
    const std::string& id = req.identifier();
    ciudad.error_detail = id + "- CIUD";
    entidades.error_detail = id + "- ENTI";
    ocupaciones.error_detail = id + "- OCU";
    pacientes.error_detail = id + "- PAC";
  }
  void open() {
    ciudad.open_input();
    entidades.open_input();
    ocupaciones.open_input();
    pacientes.open_input();
  }
  void close() {
    pacientes.close();
    ocupaciones.close();
    entidades.close();
    ciudad.close();
  }
  RowFiles lookups() { return {ciudad, entidades, ocupaciones}; }

  File ciudad, entidades, ocupaciones, pacientes;
};

// The row's values, each cut or blank-padded to its slot's width as the
// element takes it.
struct RowValues {
  std::string_view cod, name, eps, derecho, nacim, civil, sexo, ocupacion, tipo, tipo_afil, nro_afil, parentesco,
      estrato, fecha_venc, direccion, tel, ciudad, companion, cab_fami, clasif, id_cotiz;
};

// The 796-character element's pairs; stored bytes as they are but for NUL
// bytes (as blanks).
inline JsonShape row_layout(const RowStyle& style) {
  return JsonShape(Values::NulAsBlank,
                   {{"COD", 15},
                    {"NOMBRE", 54},
                    {"EPS", 74},
                    {"DERECHO", 22},
                    {"NACIMIENTO", 8},
                    {"CIVIL", 14},
                    {"SEXO", 12},
                    {"OCUPACION", 128},
                    {"TIPO", 18},
                    {"TIPO_AFIL", 12},
                    {"NRO_AFIL", 15},
                    {"PARENTESCO", 15},
                    {"ESTRATO", 1},
                    {"FECHA_VENC", 11, 0, 1},
                    {"DIRECCION", 30},
                    {"TEL", 10},
                    {"CIUDAD", 26},
                    {style.companion_key, 30},
                    {"CAB_FAMI", 1},
                    {"CLASIFICAC", 2},
                    {"ID-COTIZANTE", 15}},
                   ',');
}

// The layout of the style's element, made once for each of the two styles.
inline const JsonShape& row_shape(const RowStyle& style) {
  static const JsonShape search = row_layout(kSearchListStyle), base = row_layout(kBaseListStyle);
  return std::string_view(style.companion_key) == kBaseListStyle.companion_key ? base : search;
}

// The element of the values in the style, followed by a comma, as `line`.
inline void row_line(std::string& line, const RowValues& v, const RowStyle& style) {
  const std::string_view values[] = {v.cod,      v.name,     v.eps,        v.derecho,   v.nacim,  v.civil,
                                     v.sexo,     v.ocupacion, v.tipo,      v.tipo_afil, v.nro_afil, v.parentesco,
                                     v.estrato,  v.fecha_venc, v.direccion, v.tel,      v.ciudad, v.companion,
                                     v.cab_fami, v.clasif,   v.id_cotiz};
  row_shape(style).fill(line, values, std::size(values));
}

// The same element built pair by pair (the closing row of a list).
inline JsonElement row_element(const RowValues& v, const RowStyle& style) {
  JsonElement e(Values::NulAsBlank);
  e.pair("COD", v.cod, 15)
      .pair("NOMBRE", v.name, 54)
      .pair("EPS", v.eps, 74)
      .pair("DERECHO", v.derecho, 22)
      .pair("NACIMIENTO", v.nacim, 8)
      .pair("CIVIL", v.civil, 14)
      .pair("SEXO", v.sexo, 12)
      .pair("OCUPACION", v.ocupacion, 128)
      .pair("TIPO", v.tipo, 18)
      .pair("TIPO_AFIL", v.tipo_afil, 12)
      .pair("NRO_AFIL", v.nro_afil, 15)
      .pair("PARENTESCO", v.parentesco, 15)
      .pair("ESTRATO", v.estrato, 1)
      .pair("FECHA_VENC", v.fecha_venc, 11, {.after_colon = 1})
      .pair("DIRECCION", v.direccion, 30)
      .pair("TEL", v.tel, 10)
      .pair("CIUDAD", v.ciudad, 26)
      .pair(style.companion_key, v.companion, 30)
      .pair("CAB_FAMI", v.cab_fami, 1)
      .pair("CLASIFICAC", v.clasif, 2)
      .pair("ID-COTIZANTE", v.id_cotiz, 15);
  return e;
}

// The "COD" value of a patient's row.
inline std::string row_cod(const Record& p, const RowStyle& style) {
  std::string cod = p.str(rec::pacientes::COD);
  if (style.dash_to_zero) replace_all(cod, '-', '0');
  replace_all(cod, '\0', ' ');
  return cod;
}

// `to` made of the parts one after another.
inline std::string_view joined(std::string& to, std::initializer_list<std::string_view> parts) {
  to.clear();
  for (std::string_view part : parts) to += part;
  return to;
}

// `to` holding the stored bytes of field `f`.
inline std::string& stored(std::string& to, const Record& p, const Field& f) {
  to.assign(p.get(f));
  return to;
}

// The row of the patient in `p`, followed by a comma, as `line`.
inline void patient_row(std::string& line, const Record& p, RowFiles& files, const RowStyle& style) {
  namespace pa = rec::pacientes;
  RowText& t = files.text;

  std::string_view entity = p.get(pa::EPS);
  std::string_view entity_name = files.names.name(files.entidades, 'E', entity, rec::entidades::NOMBRE);

  // The occupation record's name is cleared before the read.
  files.ocupaciones.rec.put(rec::ocupaciones::NOMBRE, "");
  std::string_view occupation = p.get(pa::OCUP_V8);
  std::string_view occupation_name = files.names.name(files.ocupaciones, 'O', occupation, rec::ocupaciones::NOMBRE);

  std::string_view city = p.get(pa::CIUDAD);
  std::string_view city_name = files.names.name(files.ciudad, 'C', city, rec::ciudad::NOMBRE);

  RowValues v;
  // NUL bytes go out as blanks in every value (the element's Values).
  std::string& cod = stored(t.cod, p, pa::COD);
  if (style.dash_to_zero) replace_all(cod, '-', '0');
  v.cod = cod;
  std::string& name = stored(t.name, p, pa::NOMBRE);
  std::string& direccion = stored(t.direccion, p, pa::DIRECC);
  std::string& companion = stored(t.companion, p, pa::APELLIDOS_ACOMP);
  if (style.x_cleaning) {
    x_clean(name);
    x_clean(direccion);
    x_clean(companion);
  } else {
    replace_all(name, '"', ' ');
    replace_all(companion, '"', ' ');
  }
  v.name = name;
  v.direccion = direccion;
  v.companion = companion;
  v.eps = joined(t.eps, {entity, "  ", entity_name.substr(0, 66)});
  v.derecho = decode::record_origin(p.get(pa::DERECHO)[0]);
  v.nacim = p.get(pa::NACIM);
  v.civil = decode::civil_status(p.get(pa::EST_CIV)[0], t.civil);
  v.sexo = decode::sex(p.get(pa::SEXO)[0]);
  v.ocupacion = joined(t.ocupacion, {occupation, " - ", occupation_name, " "});
  v.tipo = decode::regime(p.get(pa::TIPO)[0]);
  v.tipo_afil = decode::affiliate_type(p.get(pa::TIPO_AFIL)[0]);
  v.nro_afil = p.get(pa::NRO_AFIL);
  v.parentesco = decode::relationship(p.get(pa::PARENT), t.parentesco);
  v.estrato = t.estrato = unsigned_image(p.get(pa::ESTRATO));
  v.fecha_venc = decode::expiry(p.get(pa::FECHA_VENCE), t.fecha_venc);
  v.tel = p.get(pa::TELEFONO);
  v.ciudad = joined(t.ciudad, {city, " - ", city_name.substr(0, 18)});
  v.cab_fami = t.cab_fami = unsigned_image(p.get(pa::CABEZA_FAM));
  v.clasif = p.get(pa::CLASIF);
  v.id_cotiz = p.get(pa::ID_COTIZ);
  row_line(line, v, style);
}

// The closing row of the second-base list: every value blank, "ESTRATO" and
// "CAB_FAMI" "0".
inline JsonElement blank_row(const RowStyle& style) {
  RowValues v;
  v.estrato = v.cab_fami = "0";
  return row_element(v, style);
}

}  // namespace ips::patient_lookups
