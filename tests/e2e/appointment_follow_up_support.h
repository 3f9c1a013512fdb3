// What the appointment follow-up tests share: appointments laid in an agenda
// file, professionals of an attending type, and the list answers read back.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/archivo-citas.h"
#include "records/archivo-profesionales.h"
#include "tests/e2e/appointment_support.h"

namespace ips::test {

inline const std::string kProfessionalsFile = demo::Writer::company(rec::ARCHIVO_PROFESIONALES.default_name);

// An agenda file of the demo root by its two-digit suffix.
inline std::string agenda_of(std::string_view suffix) {
  return demo::Writer::data("PROG\\DATOS\\KQ-AGEND" + std::string(suffix) + ".S19");
}

// An appointment: key, time, and the fields a test gives; the rest blank
// with zeros in the digit fields, the voucher number blank.
struct Appointment {
  std::string date = "20240311", professional = "0000000123", patient = "1012345678", type = "5",
              procedure = "890201", branch = "01", time = "0800";
  Record r{rec::ARCHIVO_CITAS};
  Appointment() { r.initialize(); }
  Appointment& key(std::string d, std::string p, std::string pat) {
    date = std::move(d), professional = std::move(p), patient = std::move(pat);
    return *this;
  }
  std::string full_key() const { return appointment_key(date, professional, patient, type, procedure, branch); }
  // The record, its key and slot fields filled.
  std::string bytes() {
    namespace c = rec::citas;
    r.put(c::LLAVE, full_key());
    r.put(c::LLAVE_ALT, fit(professional, 10) + fit(date, 8) + fit(time, 4));
    return std::string(r.bytes());
  }
  void lay(const std::string& file = kAgenda) { put_record(file, rec::ARCHIVO_CITAS, bytes()); }
};

// A professional of the register with an attending type.
inline void lay_professional(long long id, std::string_view type, std::string_view name = "PROFESIONAL DE PRUEBA") {
  namespace p = rec::profesionales;
  Record r(rec::ARCHIVO_PROFESIONALES);
  r.initialize();
  r.set(p::IDENTIFICACION, id);
  r.put(p::DESCRIP, name);
  r.put(p::ATIENDE, type);
  put_record(kProfessionalsFile, rec::ARCHIVO_PROFESIONALES, r.bytes());
}

// The list lines of an answer with their trailing blanks cut (blank lines
// left out).
inline std::vector<std::string> list_lines(const Response& r) { return filled_lines_of(r.body); }

}  // namespace ips::test
