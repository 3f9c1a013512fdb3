// appointments-by-hour, appointment-key-lookup and patient-doctor-appointments
// over HTTP on the demo root: a patient's appointment hour on a date, whether
// the clinical agenda holds an appointment of a patient, and a patient's
// appointments with the professionals' names; the agenda file of a slot
// number.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-citas.h"
#include "records/archivo-terceros.h"
#include "tests/e2e/agenda_support.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using agenda::Appointment;

// Fields a test leaves out keep the defaults of agenda::Appointment, so each test names only what
// its request has to match or tell apart.
void lay(std::string_view file, std::initializer_list<Appointment> list) {
  std::vector<std::string> records;
  for (const Appointment& a : list) records.push_back(agenda::bytes(a));
  write_records(file, rec::ARCHIVO_CITAS, records);
}

class PatientLookups : public DemoTest {
 public:
  static Response hour(std::string_view date, std::string_view patient, std::string_view slot) {
    return call("appointments-by-hour",
                datosh({kSession, kCompany, "PIECE0001", date, "ANYTHING", patient, "X", "Y", slot}));
  }
  static Response key(std::string_view patient) {
    return call("appointment-key-lookup", datosh({kSession, kCompany, "PIECE0001", patient}));
  }
  // The professional given here is the one to leave out of the list, not the one to look for; from
  // is the earliest date listed.
  static Response doctors(std::string_view patient, std::string_view from, std::string_view professional,
                          std::string_view slot) {
    return call("patient-doctor-appointments",
                datosh({kSession, kCompany, "PIECE0001", patient, from, professional, slot}));
  }
};

TEST_F(PatientLookups, TheHourOfThePatientsFirstAppointmentOfTheDate) {
  // P1 has two appointments on 20240410, and the one at 0900, laid first, is expected instead of
  // the one at 0800, so "first" does not mean the earliest hour. The other two records differ in
  // date or in patient and must be passed over.
  lay(agenda::file("24"), {{.date = "20240409", .hour = "0700", .patient = "P1"},
                           {.date = "20240410", .hour = "0900", .patient = "P1", .type = "2"},
                           {.date = "20240410", .hour = "0800", .patient = "P1"},
                           {.date = "20240410", .hour = "1000", .patient = "P2"}});
  std::vector<std::string> lines = lines_of(hour("20240410", "P1", "2024").body);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "{\"CITAS\":[");
  EXPECT_EQ(lines[1], "{\"HORA\":\"0900\"},");
  // The 0000 entry closes the list and is no appointment. It is there even when nothing matches,
  // so an empty answer still has two lines.
  EXPECT_EQ(lines[2], "{\"HORA\":\"0000\"}]}");
  // A six-character date is the date's last six.
  EXPECT_EQ(lines_of(hour("240410", "P1", "24").body)[1], "{\"HORA\":\"0900\"},");
  // No appointment of the date, or of the patient: the closing entry alone.
  EXPECT_EQ(lines_of(hour("20240411", "P1", "24").body).size(), 2u);
  EXPECT_EQ(lines_of(hour("20240410", "P3", "24").body).size(), 2u);
  // Slots as numbers: 14 and 90 the common agenda.
  lay(agenda::file("00"), {{.date = "20240410", .hour = "1100", .patient = "P1"}});
  // A longer slot counts by its last two digits: 1999 is taken as 99, which leads to the common
  // agenda as well.
  for (const char* slot : {"14", "90", "0", "1999"})
    EXPECT_EQ(lines_of(hour("20240410", "P1", slot).body)[1], "{\"HORA\":\"1100\"},") << slot;
  // Slot 16 has a file of its own that was not laid, so the request fails with status 35 instead
  // of falling back on the common agenda.
  expect_error_page(hour("20240410", "P1", "16"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-AGEND16.S19",
                    "appointments-by-hour");
}

TEST_F(PatientLookups, WhetherTheClinicalAgendaHoldsThePatient) {
  const std::string file = demo::Writer::data("PROG\\HC\\DATOS\\KQ-AGEND.DAT");
  // Asked before the file is laid. The error page names appointments-by-hour as its program
  // although the request went to appointment-key-lookup.
  expect_error_page(key("P1"), "35", "//DEMO/DATOS/PROG/HC/DATOS/KQ-AGEND.DAT", "appointments-by-hour");
  lay(file, {{.hour = "0800", .patient = "P1"}, {.hour = "0900", .patient = "P1", .type = "2"}});
  EXPECT_EQ(body_line(key("P9")), "9F");
  EXPECT_EQ(body_line(key("P1")), "00");
  // A patient is 15 characters wide, so P1 and its spaces already fill the field and TAIL is cut
  // off.
  EXPECT_EQ(body_line(key("P1               TAIL")), "00");
}

TEST_F(PatientLookups, APatientsAppointmentsWithTheProfessionalsNames) {
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.put(rec::terceros::NIT, "0000000777");
  // The quotes would break the JSON answer if they were passed on; they come back as spaces, while
  // the asterisks stay.
  t.put(rec::terceros::NOMBRE, "DOCTORA *ESTRELLA* \"UNO\"");
  put_record(demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT"), rec::ARCHIVO_TERCEROS, t.bytes());
  lay(agenda::file("21"), {{.professional = "0000000777", .date = "20240409", .patient = "P1"},
                           {.professional = "0000000777", .date = "20240410", .patient = "P1"},
                           {.professional = "0000000778", .date = "20240411", .patient = "P1"},
                           {.professional = "0000000779", .date = "20240412", .patient = "P1"},
                           {.professional = "0000000777", .date = "20240412", .patient = "P2"}});
  // Of the five appointments, one is before the start date, one is of the professional left out
  // and one is P2's. The two that remain, with the opening line, the closing element and the final
  // bracket, make five lines.
  Response r = doctors("P1", "20240410", "0000000779", "2021");
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "{\"CITASMED\":[");
  EXPECT_EQ(lines[1], "{\"CEDULA_PACIENTE\":\"P1             \",\"CEDULA_MEDICO\":\"0000000777\",\"MEDICO\":\"DOCTORA "
                      "*ESTRELLA*  UNO " + std::string(26, ' ') + "\",\"FECHA_CITA\":\"20240410\"},");
  EXPECT_EQ(lines[1].size(), 153u);
  json j = json::parse(lines[2].substr(0, lines[2].size() - 1));
  // 0000000778 has no record in ARCHIVO_TERCEROS, so the number stands in for the name, padded to
  // the same 50 characters: 10 digits and 40 spaces.
  EXPECT_EQ(j["MEDICO"], "0000000778" + std::string(40, ' '));
  EXPECT_EQ(lines[4], "]}");
  // The patient's only professional left out: the closing element alone.
  EXPECT_EQ(lines_of(doctors("P2", "20240101", "0000000777", "21").body).size(), 3u);
  // No seventh item: the common agenda.
  lay(agenda::file("00"), {{.professional = "0000000777", .date = "20240410", .patient = "P1"}});
  // X matches no professional, so nothing is left out: one appointment and the three fixed lines
  // make four.
  EXPECT_EQ(lines_of(call("patient-doctor-appointments", datosh({kSession, kCompany, "PIECE0001", "P1", "20240101", "X"})).body).size(), 4u);
  expect_error_page(doctors("P1", "20240101", "X", "89"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-AGEND89.S19",
                    "patient-doctor-appointments");
}

}  // namespace
}  // namespace ips::test
