// What the tests of the appointment lists and moves share: an appointment
// record of the agenda and the names of the agenda files on the demo root.
#pragma once

#include <string>
#include <string_view>

#include "records/archivo-citas.h"
#include "tools/ips-data/demo.h"
#include "vocabulary/record.h"

namespace ips::test::agenda {

// "PROG\DATOS\KQ-AGEND" + slot + ".S19" under the demo data root.
inline std::string file(std::string_view slot) {
  return demo::Writer::data("PROG\\DATOS\\KQ-AGEND" + std::string(slot) + ".S19");
}

struct Appointment {
  std::string professional = "0000000777";
  std::string date = "20240410";
  std::string hour = "0800";
  std::string patient = "1012345678";
  std::string type = "1";
  std::string procedure = "890201";
  std::string branch = "01";
  std::string name = "";   // the 54-character name block of the appointment
  std::string entity = "EPS001";
  std::string observation = "";
  std::string voucher = "";
};

// The record of an appointment, its prime key and slot key filled from it.
inline Record record(const Appointment& a) {
  namespace c = rec::citas;
  Record r(rec::ARCHIVO_CITAS);
  r.initialize();
  r.put(c::FECHA, a.date);
  r.put(c::MEDICO, a.professional);
  r.put(c::PACIENTE, a.patient);
  r.put(c::TIPO_FACT, a.type);
  r.put(c::CUP, a.procedure);
  r.put(c::SUCURSAL, a.branch);
  r.put(c::MEDICO_ALT, a.professional);
  r.put(c::FECHA_ALT, a.date);
  r.put(c::HORA_CITA, a.hour);
  r.put(c::NOMBRE, a.name);
  r.put(c::EPS, a.entity);
  r.put(c::OBSERV, a.observation);
  r.put(c::COMPROB, a.voucher);
  return r;
}
inline std::string bytes(const Appointment& a) { return std::string(record(a).bytes()); }

}  // namespace ips::test::agenda
