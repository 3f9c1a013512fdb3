// What the appointment book's end-to-end tests share: its 47-item "datosh",
// the demo's agenda files, and reading the answers.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vocabulary/fixed.h"
#include "records/archivo-citas.h"
#include "records/archivo-recomendacion.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {

inline const std::string kAgenda = demo::Writer::data(rec::ARCHIVO_CITAS.default_name);
inline const std::string kAgendaText = "//DEMO/DATOS/PROG/DATOS/KQ-AGEND00.S19";
inline const std::string kRecommendations = demo::Writer::data(rec::ARCHIVO_RECOMENDACION.default_name);

// The appointment book's "datosh": items 1 to 3 of the demo session, item 4
// the operation, the others by number (from 1) as given, empty otherwise.
inline std::string book_datosh(std::string_view operation, const std::map<int, std::string>& items) {
  std::vector<std::string> v(47);
  v[0] = kSession;
  v[1] = kCompany;
  v[2] = "PIECE0001";
  v[3] = std::string(operation);
  for (const auto& [n, s] : items) v[static_cast<size_t>(n - 1)] = s;
  std::string d;
  for (size_t i = 0; i < v.size(); ++i) d += (i ? "|" : "") + v[i];
  return d;
}

// An appointment key: date, professional, patient, billing type, procedure, branch.
inline std::string appointment_key(std::string_view date, std::string_view professional, std::string_view patient,
                                   std::string_view billing = "1", std::string_view procedure = "890201",
                                   std::string_view branch = "01") {
  return fit(date, 8) + fit(professional, 10) + fit(patient, 15) + fit(billing, 1) + fit(procedure, 12) +
         fit(branch, 2);
}

// The items of a booking of `key` at `time` (HHMM), items 14 to 36 and 40 to 47.
inline std::map<int, std::string> booking_items(const std::string& key, std::string_view time) {
  const std::string slot = key.substr(8, 10) + key.substr(0, 8) + std::string(time);
  return {{14, key},         {15, slot},       {16, "N"},          {17, "PACIENTE DE PRUEBA"},
          {18, "CONTROL"},   {19, "12"},       {20, "01"},         {21, "150000"},
          {22, "CLAVE1"},    {23, "10"},       {24, "N"},          {25, "20240314"},
          {26, "0915"},      {27, "EPS001"},   {28, "0"},          {29, " "},
          {30, "3001112233"}, {31, "3004445566"}, {32, "02"},     {33, "G"},
          {34, "N"},         {35, "OPER"},     {36, "20240314"},   {40, "a"},
          {41, "b"},         {42, "c"},        {43, "d"},          {44, "e"},
          {45, "f"},         {46, "g"},        {47, "h"}};
}

// The stored appointment of a key, or "".
inline std::string appointment_of(const std::string& key, const std::string& file = kAgenda) {
  for (const std::string& r : records_of(file, rec::ARCHIVO_CITAS))
    if (r.compare(0, 48, key) == 0) return r;
  return "";
}

// The lines of a list answer as one JSON text.
inline nlohmann::json answer_json(const Response& r) {
  std::string text;
  for (const std::string& l : lines_of(r.body)) text += l;
  return nlohmann::json::parse(text);
}

}  // namespace ips::test
