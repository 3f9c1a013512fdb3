// The patient lookups' end-to-end fixture: the files and records the tests lay, the list reader and the suite's host with the privileged operators and the blanked companion.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "vocabulary/fixed.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-colegios.h"
#include "records/archivo-desplazados.h"
#include "records/archivo-entidades.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {

namespace pa = rec::pacientes;
using nlohmann::json;

// ---- files and records --------------------------------------------------------------

const std::string kRoot = demo::kDataRoot;
const std::string kPatientFile = kRoot + "EMPRESA\\CONTROL\\KQ-PACIE.DAT";
const std::string kBaseFile = kRoot + "BASE09\\CONTROL\\KQ-PACIE.DAT";
const std::string kCityFile = kRoot + "PROG\\DATOS\\KQ-ARCHCIUD.DAT";
const std::string kEntityFile = kRoot + "PROG\\DATOS\\KQ-ARCHENT.DAT";
const std::string kOccupationFile = kRoot + "PROG\\DATOS\\KQ-ARCHOCU.DAT";
const std::string kSchoolFile = kRoot + "PROG\\DATOS\\KQ-COLEG.DAT";
const std::string kDisplacedFile = kRoot + "EMPRESA\\CONTROL\\KQ-DESPL.DAT";
const std::string kUsunetFile = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kSesionFile = std::string(demo::kWebFolder) + "KQ-SESION.DAT";

// "\\DEMO\DATOS\X" as the error answer shows it.
inline std::string shown(std::string name) {
  replace_all(name, '\\', '/');
  return name;
}

// A patient record: identification, the four name parts and whatever else
// the test sets.
struct P {
  Record r{rec::ARCHIVO_PACIENTES};
  P(std::string_view cod, std::string_view s1, std::string_view s2, std::string_view n1, std::string_view n2 = "") {
    r.initialize();
    r.put(pa::COD, cod);
    r.put(pa::_1ER_APEL, s1);
    r.put(pa::_2DO_APEL, s2);
    r.put(pa::_1ER_NOM, n1);
    r.put(pa::_2DO_NOM, n2);
  }
  P& set(const Field& f, std::string_view v) {
    r.put(f, v);
    return *this;
  }
  P& raw(uint32_t offset, std::string_view v) {
    r.put(offset, static_cast<uint32_t>(v.size()), v);
    return *this;
  }
  operator std::string() const { return std::string(r.bytes()); }
};

// The list page: its lines joined, read as JSON (throws when it is not JSON).
inline json parse_list(const std::string& body, bool join_without_newlines = false) {
  std::string text = body;
  if (join_without_newlines) {
    std::string joined;
    for (const std::string& l : lines_of(body)) joined += l;
    text = joined;
  }
  return json::parse(latin1_to_utf8(text));
}

inline std::string s(const json& v) { return v.get<std::string>(); }

// The words of a value, one blank between them.
inline std::string words(std::string_view v) {
  std::string out;
  bool blank = true;
  for (char c : v) {
    if (c == ' ') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out.push_back(' ');
    blank = false;
    out.push_back(c);
  }
  return out;
}

inline void patients(const std::vector<std::string>& records) {
  write_records(kPatientFile, rec::ARCHIVO_PACIENTES, records);
}

// The second patient base's records.
inline void base_patients(const std::vector<std::string>& records) {
  write_records(kBaseFile, rec::ARCHIVO_PACIENTES, records);
}

class PatientLookups : public DemoTest {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"privileged-operators", "ADMI, JEFE"}, {"blanked-companion-id", "88877766"}}});
  }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    usunet_ = records_of(kUsunetFile, rec::ARCHIVO_USUNET);
    sesion_ = records_of(kSesionFile, rec::ARCHIVO_SESION);
    entities_ = records_of(kEntityFile, rec::ARCHIVO_ENTIDADES);
    cities_ = records_of(kCityFile, rec::ARCHIVO_CIUDAD);
  }
  void TearDown() override {
    write_records(kUsunetFile, rec::ARCHIVO_USUNET, usunet_);
    write_records(kSesionFile, rec::ARCHIVO_SESION, sesion_);
    write_records(kEntityFile, rec::ARCHIVO_ENTIDADES, entities_);
    write_records(kCityFile, rec::ARCHIVO_CIUDAD, cities_);
  }

  static json duplicates(const std::string& module, const std::string& d) {
    Response r = call(module, d);
    EXPECT_GE(lines_of(r.body).size(), 3u) << r.body;
    return parse_list(r.body)["DUPLICADO"];
  }
  void configure(const std::function<void(Record&)>& change) {
    Record u(rec::ARCHIVO_USUNET);
    u.assign(usunet_.at(0));
    change(u);
    write_records(kUsunetFile, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
  }
  // A second open session of operator `op`.
  void add_session(std::string_view key, std::string_view op) {
    std::vector<std::string> all = records_of(kSesionFile, rec::ARCHIVO_SESION);
    Record s(rec::ARCHIVO_SESION);
    s.put(rec::sesion::LLAVE, key);
    s.put(rec::sesion::OPERADOR, op);
    all.push_back(std::string(s.bytes()));
    write_records(kSesionFile, rec::ARCHIVO_SESION, all);
  }

  static ErrorPage error_of(const std::string& module, const std::string& d) {
    Response r = call(module, d);
    EXPECT_EQ(r.status, 200);
    ErrorPage e = error_page(r.body);
    EXPECT_TRUE(e.parsed) << module << ": " << r.body.substr(0, 200);
    return e;
  }

  std::vector<std::string> usunet_, sesion_, entities_, cities_;
};

const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";

// The error answers every endpoint shares: an unknown session, and a missing
// configuration in the form of each endpoint.

}  // namespace ips::test
