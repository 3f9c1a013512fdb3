// The work files of the morbidity reports, each a request's own in the temp
// folder ("C:\ZELTRIO\TEMP\" + operator + time of day + extension):
//
// - a tally (the reports call it ARCHIVO-TEMPORAL, ".TMP"): one record per
//   diagnosis (and city), or per affiliation regime: its key, a table of age
//   bands of two 10-digit counts each (male patients, then every other
//   patient), and the case total, an alternate key with duplicates on which
//   the ranking reads the highest totals first.  Five forms: 7 bands keyed on
//   diagnosis and city (159 bytes), 12 bands on the diagnosis (254), 12
//   bands on diagnosis and city (259, also the tally of the inpatient and
//   clinical-record reports), 8 bands on the diagnosis (174), 8 bands on the
//   regime's type code (171);
// - the counted cases (ARCHIVO-DUPLICADOS, ".DUP"): one 19-byte record per
//   diagnosis and patient already counted, the record its own key;
// - the cases per diagnosis and service unit of the frequency report
//   (ARCHIVO-UNSERV-W, ".UND", 32 bytes);
// - the ranking (ARCHIVO-ORDENADO, ".TEM"): the listed diagnoses with their
//   rank, keyed on the rank (or the code) and city where the tally has a
//   city (167 and 267 bytes), else on the rank (258 and 178 bytes);
// - the stays of the inpatient report (TEMPORAL-HOSPIT, ".HOS", 2774 bytes);
// - the tally of the notifiable weekly report (ARCHIVO-TEMPORAL there,
//   157 bytes): per disease order and code, cases in six age groups and in
//   four weeks.
//
// The layouts are registered under names of their own: the reports' programs
// call every tally ARCHIVO-TEMPORAL, a name the detailed invoice print's work
// record already holds.
#pragma once
#include <string>

#include "vocabulary/record.h"

namespace ips::rec {

namespace morbidity {

// The shape of a tally record: the key at 0 (`key_width` 9: diagnosis and
// city; 4: diagnosis; 1: type code), `bands` entries of 20 bytes behind it,
// then the total.
struct TallyShape {
  uint32_t key_width;
  int bands;

  constexpr Field key() const { return text(0, key_width, "LLAVE-TEM"); }
  constexpr Field diagnosis() const { return text(0, 4, "DIAGN-TEM"); }
  constexpr Field city() const { return text(4, 5, "CIUDAD-TEM"); }
  constexpr Field type() const { return text(0, 1, "TIPO-TEM"); }
  constexpr Field men(int b) const { return unsigned_digits(key_width + 20 * (b - 1), 10, 0, "HOMBRES-TEM"); }
  constexpr Field women(int b) const { return unsigned_digits(key_width + 20 * (b - 1) + 10, 10, 0, "MUJERES-TEM"); }
  constexpr Field total() const { return unsigned_digits(key_width + 20 * bands, 10, 0, "TOTAL-TEM"); }
  constexpr uint32_t length() const { return key_width + 20 * bands + 10; }
};

inline constexpr TallyShape kFrequencyTally{9, 7};
inline constexpr TallyShape kShipmentTally{4, 12};
inline constexpr TallyShape kCityTally{9, 12};
inline constexpr TallyShape kFilteredTally{4, 8};
inline constexpr TallyShape kRegimeTally{1, 8};

// The shape of a ranking record.  With a city: the order key (the rank, or
// the code) and the city at 0, the bands, the total, the code and the rank.
// Without: the rank at 0, the bands, the total and the code.
struct RankShape {
  bool city;
  int bands;

  constexpr uint32_t head() const { return city ? 9 : 4; }
  constexpr Field key() const { return text(0, head(), "LLAVE-ORD"); }
  constexpr Field order() const { return text(0, 4, "ORDEN-ORD"); }
  constexpr Field city_code() const { return text(4, 5, "CIUDAD-ORD"); }
  constexpr Field men(int b) const { return unsigned_digits(head() + 20 * (b - 1), 10, 0, "HOMBRES-ORD"); }
  constexpr Field women(int b) const { return unsigned_digits(head() + 20 * (b - 1) + 10, 10, 0, "MUJERES-ORD"); }
  constexpr Field total() const { return unsigned_digits(head() + 20 * bands, 10, 0, "TOTAL-ORD"); }
  constexpr Field diagnosis() const { return text(head() + 20 * bands + 10, 4, "DIAGN-ORD"); }
  constexpr Field rank() const {
    return city ? unsigned_digits(head() + 20 * bands + 14, 4, 0, "PUESTO-ORD") : unsigned_digits(0, 4, 0, "PUESTO-ORD");
  }
  constexpr uint32_t length() const { return head() + 20 * bands + 14 + (city ? 4 : 0); }
};

inline constexpr RankShape kFrequencyRank{true, 7};
inline constexpr RankShape kShipmentRank{false, 12};
inline constexpr RankShape kCityRank{true, 12};
inline constexpr RankShape kFilteredRank{false, 8};

inline Layout tally_layout(const char* name, TallyShape s) {
  std::vector<Field> fields;
  std::vector<Field> groups;
  if (s.key_width == 9) {
    fields = {s.diagnosis(), s.city()};
    groups = {s.key()};
  } else if (s.key_width == 4) {
    fields = {s.diagnosis()};
  } else {
    fields = {s.type()};
  }
  for (int b = 1; b <= s.bands; ++b) {
    fields.push_back(s.men(b));
    fields.push_back(s.women(b));
  }
  fields.push_back(s.total());
  return Layout{name, Organization::Indexed, s.length(), {key(s.key()), key(s.total(), kDuplicates)},
                fields, "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TMP", groups};
}

inline Layout rank_layout(const char* name, RankShape s) {
  std::vector<Field> fields;
  std::vector<Field> groups;
  if (s.city) {
    fields = {s.order(), s.city_code()};
    groups = {s.key()};
  } else {
    fields = {s.rank()};
  }
  for (int b = 1; b <= s.bands; ++b) {
    fields.push_back(s.men(b));
    fields.push_back(s.women(b));
  }
  fields.push_back(s.total());
  fields.push_back(s.diagnosis());
  if (s.city) fields.push_back(s.rank());
  return Layout{name, Organization::Indexed, s.length(), {key(s.key())}, fields,
                "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TEM", groups};
}

// ARCHIVO-DUPLICADOS: the diagnosis as counted and the whole patient
// identification.
inline constexpr Field DIAGN_DUP = text(0, 4, "DIAGN-DUP");
inline constexpr Field PACIENTE_DUP = text(4, 15, "PACIENTE-DUP");
inline constexpr Field LLAVE_DUP = text(0, 19, "LLAVE-DUP");

// ARCHIVO-UNSERV-W: cases per diagnosis and service unit.
inline constexpr Field DIAGN_UNSERV = text(0, 4, "DIAGN-UNSERV");
inline constexpr Field UNIDAD_UNSERV = text(4, 2, "UNIDAD-UNSERV");
inline constexpr Field CANT_UNSERV = unsigned_digits(6, 6, 0, "CANT-UNSERV");
inline constexpr Field RESERVADO_UNSERV = text(12, 20);
inline constexpr Field LLAVE_UNSERV = text(0, 6, "LLAVE-UNSERV");

// The tally of the notifiable weekly report (157 bytes): one record per
// disease order and code, its name, cases in six age groups and four weeks,
// and the total.
inline constexpr Field ORDEN_TRANSMI = unsigned_digits(0, 3, 0, "ORDEN-TEM");
inline constexpr Field DIAGN_TRANSMI = text(3, 4, "DIAGN-TEM");
inline constexpr Field LLAVE_TRANSMI = text(0, 7, "LLAVE-TEM");
inline constexpr Field NOMBRE_TRANSMI = text(7, 40, "NOMBRE-TEM");
constexpr Field edad_transmi(int g) { return unsigned_digits(47 + 10 * (g - 1), 10, 0, "EDAD-TEM"); }
constexpr Field semana_transmi(int w) { return unsigned_digits(107 + 10 * (w - 1), 10, 0, "SEMANA-TEM"); }
inline constexpr Field TOTAL_TRANSMI = unsigned_digits(147, 10, 0, "TOTAL-TEM");
inline std::vector<Field> transmi_fields() {
  std::vector<Field> f{ORDEN_TRANSMI, DIAGN_TRANSMI, NOMBRE_TRANSMI};
  for (int g = 1; g <= 6; ++g) f.push_back(edad_transmi(g));
  for (int w = 1; w <= 4; ++w) f.push_back(semana_transmi(w));
  f.push_back(TOTAL_TRANSMI);
  return f;
}

// The stays of the inpatient report (TEMPORAL-HOSPIT, 2774 bytes): one
// record per patient, its name and sex, the greatest age (unit "1" days,
// "2" months, "3" years, and three digits) and fifty stay entries of 54
// bytes, one per invoice account: the account, the stay date (two-digit
// year, month, day), the stay mark (1: a stay voucher of the account was
// taken) and ten diagnosis codes in order of first appearance.
namespace hospit {
inline constexpr Field ID = text(0, 15, "ID-HOSPIT");
inline constexpr Field NOMBRE = text(15, 54, "NOMBRE-HOSPIT");
inline constexpr Field SEXO = text(69, 1, "SEXO-HOSPIT");
inline constexpr Field UNIDAD_EDAD = text(70, 1, "UNIDAD-EDAD-HOSPIT");
inline constexpr Field EDAD = unsigned_digits(71, 3, 0, "EDAD-HOSPIT");
inline constexpr Field UNIDAD_Y_EDAD = text(70, 4, "UNIDAD-Y-EDAD-HOSPIT");
inline constexpr int kStays = 50;
inline constexpr int kCodes = 10;
constexpr uint32_t stay_at(int n) { return static_cast<uint32_t>(74 + 54 * (n - 1)); }
constexpr Field prefijo(int n) { return text(stay_at(n), 1, "PREFIJO-HOSPIT"); }
constexpr Field numero(int n) { return unsigned_digits(stay_at(n) + 1, 6, 0, "NRO-HOSPIT"); }
constexpr Field cuenta(int n) { return text(stay_at(n), 7, "CTA-HOSPIT"); }
constexpr Field ano(int n) { return unsigned_digits(stay_at(n) + 7, 2, 0, "ANO-HOSPIT"); }
constexpr Field mes(int n) { return unsigned_digits(stay_at(n) + 9, 2, 0, "MES-HOSPIT"); }
constexpr Field dia(int n) { return unsigned_digits(stay_at(n) + 11, 2, 0, "DIA-HOSPIT"); }
constexpr Field fecha(int n) { return text(stay_at(n) + 7, 6, "FECHA-HOSPIT"); }
constexpr Field marca(int n) { return unsigned_digits(stay_at(n) + 13, 1, 0, "MARCA-HOSPIT"); }
constexpr Field diagnostico(int n, int j) {
  return text(stay_at(n) + 14 + 4 * static_cast<uint32_t>(j - 1), 4, "DIAG-HOSPIT");
}
inline std::vector<Field> fields() {
  std::vector<Field> f{ID, NOMBRE, SEXO, UNIDAD_EDAD, EDAD};
  for (int n = 1; n <= kStays; ++n) {
    for (Field x : {prefijo(n), numero(n), ano(n), mes(n), dia(n), marca(n)}) f.push_back(x);
    for (int j = 1; j <= kCodes; ++j) f.push_back(diagnostico(n, j));
  }
  return f;
}
inline std::vector<Field> groups() {
  std::vector<Field> g{UNIDAD_Y_EDAD};
  for (int n = 1; n <= kStays; ++n) {
    g.push_back(cuenta(n));
    g.push_back(fecha(n));
  }
  return g;
}
}  // namespace hospit

}  // namespace morbidity

inline const Layout TEMPORAL_HOSPIT{
    "TEMPORAL-HOSPIT", Organization::Indexed, 2774,
    {key(morbidity::hospit::ID)},
    morbidity::hospit::fields(),
    "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.HOS",
    morbidity::hospit::groups()};
IPS_REGISTER_LAYOUT(TEMPORAL_HOSPIT);

inline const Layout ARCHIVO_TEMPORAL_SEMANAL{
    "ARCHIVO-TEMPORAL-SEMANAL", Organization::Indexed, 157,
    {key(morbidity::LLAVE_TRANSMI), key(morbidity::TOTAL_TRANSMI, kDuplicates)},
    morbidity::transmi_fields(),
    "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TMP",
    {morbidity::LLAVE_TRANSMI}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_SEMANAL);

inline const Layout ARCHIVO_TEMPORAL_MORBILIDAD =
    morbidity::tally_layout("ARCHIVO-TEMPORAL-MORBILIDAD", morbidity::kFrequencyTally);
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_MORBILIDAD);
inline const Layout ARCHIVO_TEMPORAL_ENVIO_DIAG =
    morbidity::tally_layout("ARCHIVO-TEMPORAL-ENVIO-DIAG", morbidity::kShipmentTally);
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_ENVIO_DIAG);
inline const Layout ARCHIVO_TEMPORAL_DIAG_12 =
    morbidity::tally_layout("ARCHIVO-TEMPORAL-DIAG-12", morbidity::kCityTally);
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_DIAG_12);
inline const Layout ARCHIVO_TEMPORAL_DIAG_8 =
    morbidity::tally_layout("ARCHIVO-TEMPORAL-DIAG-8", morbidity::kFilteredTally);
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_DIAG_8);
inline const Layout ARCHIVO_TEMPORAL_REGIMEN =
    morbidity::tally_layout("ARCHIVO-TEMPORAL-REGIMEN", morbidity::kRegimeTally);
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_REGIMEN);

inline const Layout ARCHIVO_ORDENADO_MORBILIDAD =
    morbidity::rank_layout("ARCHIVO-ORDENADO-MORBILIDAD", morbidity::kFrequencyRank);
IPS_REGISTER_LAYOUT(ARCHIVO_ORDENADO_MORBILIDAD);
inline const Layout ARCHIVO_ORDENADO_ENVIO_DIAG =
    morbidity::rank_layout("ARCHIVO-ORDENADO-ENVIO-DIAG", morbidity::kShipmentRank);
IPS_REGISTER_LAYOUT(ARCHIVO_ORDENADO_ENVIO_DIAG);
inline const Layout ARCHIVO_ORDENADO_DIAG_12 =
    morbidity::rank_layout("ARCHIVO-ORDENADO-DIAG-12", morbidity::kCityRank);
IPS_REGISTER_LAYOUT(ARCHIVO_ORDENADO_DIAG_12);
inline const Layout ARCHIVO_ORDENADO_DIAG_8 =
    morbidity::rank_layout("ARCHIVO-ORDENADO-DIAG-8", morbidity::kFilteredRank);
IPS_REGISTER_LAYOUT(ARCHIVO_ORDENADO_DIAG_8);

inline const Layout ARCHIVO_DUPLICADOS{
    "ARCHIVO-DUPLICADOS", Organization::Indexed, 19,
    {key(morbidity::LLAVE_DUP)},
    {morbidity::DIAGN_DUP, morbidity::PACIENTE_DUP},
    "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.DUP",
    {morbidity::LLAVE_DUP}};
IPS_REGISTER_LAYOUT(ARCHIVO_DUPLICADOS);

inline const Layout ARCHIVO_UNSERV_W{
    "ARCHIVO-UNSERV-W", Organization::Indexed, 32,
    {key(morbidity::LLAVE_UNSERV)},
    {morbidity::DIAGN_UNSERV, morbidity::UNIDAD_UNSERV, morbidity::CANT_UNSERV, morbidity::RESERVADO_UNSERV},
    "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.UND",
    {morbidity::LLAVE_UNSERV}};
IPS_REGISTER_LAYOUT(ARCHIVO_UNSERV_W);

}  // namespace ips::rec
