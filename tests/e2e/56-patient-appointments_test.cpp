// A patient's appointments over HTTP on the demo root: the history with its
// outcome rules (patient-appointment-history) and the first appointment with
// a physician (doctor-appointment-list).  Every list is parsed as JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-cups.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "tests/e2e/appointment_follow_up_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace c = rec::citas;

constexpr const char* kPatient = "1012345678";

class PatientAppointments : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315101500"}}}); }
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kAgenda, rec::ARCHIVO_CITAS, {});  // the demo's own appointments out of the way
  }
  static Response history(std::string_view patient, std::string_view reference, std::string_view slot = "0") {
    return call("patient-appointment-history", datosh({kSession, kCompany, "PIECE0001", patient, reference, slot}));
  }
  static Response doctor(std::string_view patient, std::string_view from, std::string_view slot = "0") {
    return call("doctor-appointment-list", datosh({kSession, kCompany, "PIECE0001", patient, from, slot}));
  }
};

// ---- patient-appointment-history -----------------------------------------------

TEST_F(PatientAppointments, TheOutcomeRulesAsATable) {
  struct Case {
    const char* what;
    std::string date, professional, observation, voucher, state, fine;
    std::string want;
  };
  const std::string obs = "PRIMERA VEZ";
  const std::vector<Case> cases = {
      {"missed: before the reference, unbilled", "20240301", "0000000123", obs, "", "0", "000000", "INASISTIDA"},
      {"the reference day itself is not missed", "20240310", "0000000123", obs, "", "0", "000000", obs},
      {"state C is not missed", "20240302", "0000000123", obs, "", "C", "000000", obs},
      {"billed: the first run of ten blanks", "20240303", "0000000123", obs, "000045", "0", "000000",
       obs + "-FACTURADA"},
      {"fine with a letter: none", "20240320", "0000000123", obs, "", "0", "0001A3", obs},
      {"fine above zero, billed", "20240304", "0000000123", obs, "000046", "0", "000123",
       "MULTA RBO XXXXXXX-FACTURADA"},
      {"cancelled on 888, billed", "20240321", "0000000888", std::string(35, 'x') + "0000000123", "000047", "C",
       "000000", "CANCELADA-FACTURADA"},
      {"cancelled on 888, later missed", "20240305", "0000000888", std::string(35, 'x') + "0000000123", "", "0",
       "000000", "INASISTIDA"},
      {"no ten blanks: kept when billed", "20240322", "0000000123", std::string(45, 'O'), "000048", "0", "000000",
       std::string(45, 'O')},
  };
  for (const Case& k : cases) {
    Appointment a;
    a.key(k.date, k.professional, kPatient);
    a.r.put(c::OBSERV, k.observation);
    a.r.put(c::COMPROB, k.voucher);
    a.r.put(c::ESTADO, k.state);
    a.r.put(c::CIFRA_278, k.fine);
    a.lay();
  }
  Appointment other;  // the next patient in key order is not answered
  other.key("20240301", "0000000123", "1012345679");
  other.lay();

  Response r = history(kPatient, "20240310");
  json j = answer_json(r)["CITAS"];
  ASSERT_EQ(j.size(), cases.size() + 1);
  // Alternate key 2 gives the patient's appointments in the order written.
  for (size_t n = 0; n < cases.size(); ++n) {
    EXPECT_EQ(j[n]["OBSERVACION_CITA"], fit(cases[n].want, 45)) << cases[n].what;
    EXPECT_EQ(j[n]["FECHA_CITA"], cases[n].date) << cases[n].what;
  }
  // The cancelled appointment answers the professional it was booked with,
  // in its key too, and that professional's third-party name.
  EXPECT_EQ(j[6]["MED_CIT"], "0000000123");
  EXPECT_EQ(j[6]["LLAVE_CIT"].get<std::string>().substr(8, 10), "0000000123");
  EXPECT_EQ(j[0]["NOMBRE_PROFESIONAL"], fit("0000000123", 50));  // not a third party of the demo
  EXPECT_EQ(j[0]["NOMBRE_CUP"].get<std::string>().size(), 80u);
  EXPECT_EQ(j[0]["CONVENIO_CITA"], "  ");
  EXPECT_EQ(j.back()["MED_CIT"], "0000000000");
  EXPECT_EQ(j.back()["LLAVE_CIT"], std::string(50, ' '));
  // The object's fixed layout: 516 characters and its separator.
  std::vector<std::string> lines = list_lines(r);
  EXPECT_EQ(lines[1].size(), 517u);
  EXPECT_EQ(lines[1].substr(83, 16), "\",\"MED_CIT\": \"00");
}

TEST_F(PatientAppointments, PurposeDecodedOnlyForPromotionAppointments) {
  struct Case {
    std::string type, purpose, want;
  };
  const std::vector<Case> cases = {{"7", "04", "Cy"}, {"7", "05", "Cy"}, {"7", "01", "AT"},
                                   {"7", "11", "CR"}, {"7", "00", "PY"}, {"7", "12", "PY"}, {"5", "04", "  "}};
  int day = 1;
  for (const Case& k : cases) {
    Appointment a;
    a.key("202403" + digits(day++, 2), "0000000123", kPatient);
    a.type = k.type;
    a.r.put(c::FINALIDAD, k.purpose);
    a.lay();
  }
  json j = answer_json(history(kPatient, "0"))["CITAS"];
  for (size_t n = 0; n < cases.size(); ++n) EXPECT_EQ(j[n]["FINALIDAD_CITA"], cases[n].want) << n;
  // A reference date of zero reports nothing as missed.
  EXPECT_EQ(j[0]["OBSERVACION_CITA"], std::string(45, ' '));
}

TEST_F(PatientAppointments, UnknownPatientEmptyListAndKnownWithoutAppointmentsAnError) {
  Response empty = history("999999999", "20240310");
  EXPECT_EQ(list_lines(empty).size(), 3u);
  EXPECT_EQ(answer_json(empty)["CITAS"].size(), 1u);
  expect_error_page(history(kPatient, "20240310"), "KQ-1", "NO TIENE CITAS AGENDADAS", "patient-appointment-history");
}

TEST_F(PatientAppointments, TheSlotChoosesTheAgendaFile) {
  Appointment a;
  a.lay(agenda_of("15"));
  EXPECT_EQ(answer_json(history(kPatient, "0", "2015"))["CITAS"].size(), 2u);  // the last two digits
  for (const char* slot : {"0", "14", "90", "99"})
    expect_error_page(history(kPatient, "0", slot), "KQ-1", "NO TIENE CITAS AGENDADAS", "patient-appointment-history");
  expect_error_page(history(kPatient, "0", "16"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-AGEND16.S19",
                    "patient-appointment-history");
}

// ---- doctor-appointment-list -----------------------------------------------------

TEST_F(PatientAppointments, TheFirstPhysicianAppointmentFromTheDateSixTimes) {
  lay_professional(201, "A", "ODONTOLOGO");
  lay_professional(202, "1", "ESPECIALISTA");
  Appointment early;  // before the from date
  early.key("20240309", "0000000202", kPatient);
  early.lay();
  Appointment dentist;
  dentist.key("20240310", "0000000201", kPatient);
  dentist.lay();
  Appointment specialist;
  specialist.key("20240312", "0000000202", kPatient);
  specialist.time = "1030";
  specialist.lay();
  Appointment later;  // never examined
  later.key("20240313", "0000000202", kPatient);
  later.lay();

  Response r = doctor(kPatient, "20240310");
  std::vector<std::string> lines = list_lines(r);
  ASSERT_EQ(lines.size(), 9u);
  for (int n = 1; n <= 6; ++n)
    EXPECT_EQ(lines[n], "{\"MEDICO\":\"1\",\"HORA_CIT\":\"20240312\",\"MED_CIT\": \"1030\",\"DESCRIP_TER\":\" \"},");
  EXPECT_EQ(lines[7], "{\"MEDICO\":\" \",\"HORA_CIT\":\"00000000\",\"MED_CIT\": \"0000\",\"DESCRIP_TER\":\" \"}");
  EXPECT_EQ(answer_json(r)["CITASMED"].size(), 7u);

  // A professional the register does not hold is a general practitioner
  // (the patient's appointments come in the order they were written).
  write_records(kAgenda, rec::ARCHIVO_CITAS, {});
  Appointment unknown;
  unknown.key("20240311", "0000000777", kPatient);
  unknown.lay();
  specialist.lay();
  EXPECT_EQ(answer_json(doctor(kPatient, "20240310"))["CITASMED"][0]["MEDICO"], "2");
  // Nothing from the date on: only the closing object.
  EXPECT_EQ(answer_json(doctor(kPatient, "20240314"))["CITASMED"].size(), 1u);
}

TEST_F(PatientAppointments, IdentificationsBelowTheLowestAreRefusedBeforeAnyFileOpens) {
  expect_error_page(doctor("999999999", "0"), "KQ-1", "01", "doctor-appointment-list");  // not on file
  // Without the patient file, only an identification that reaches the file
  // answers its "35".
  remove_file(demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name));
  const std::string missing = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-PACIE.DAT";
  struct Case {
    const char* patient;
    bool checked_out;
  };
  for (Case k : {Case{"000000000001999", true}, Case{"1999", false}, Case{"000000000002000", false},
                 Case{"00000000001999 ", false}, Case{"1999A", false}}) {
    Response r = doctor(k.patient, "0");
    if (k.checked_out)
      expect_error_page(r, "KQ-1", "01", "doctor-appointment-list");
    else
      expect_error_page(r, "35", missing, "doctor-appointment-list");
  }
}

}  // namespace
}  // namespace ips::test
