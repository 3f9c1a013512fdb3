// schedule-change-apply over HTTP on the demo root: a professional's day of
// appointments and the schedule days of the sweep handed over, the new keys
// that are taken, source equal to target and the checks that move nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-citas.h"
#include "records/archivo-horario-prof.h"
#include "tests/e2e/agenda_support.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

namespace c = rec::citas;
namespace h = rec::horario_prof;
using agenda::Appointment;

const std::string kSchedule = demo::Writer::data(rec::ARCHIVO_HORARIO_PROF.default_name);

std::string day(const char* professional, const char* date, const char* remark) {
  Record r(rec::ARCHIVO_HORARIO_PROF);
  r.initialize();
  r.put(h::MEDICO, professional);
  r.put(h::FECHA, date);
  r.put(h::OBSERVACION, remark);
  return std::string(r.bytes());
}

class ScheduleChange : public DemoTest {
 public:
  static Response change(std::string_view slot, std::string_view source, std::string_view source_date,
                         std::string_view target, std::string_view target_date) {
    return call("schedule-change-apply",
                datosh({kSession, kCompany, "PIECE0001", slot, source, source_date, target, target_date}));
  }
  // "professional date hour patient" of every appointment, in prime-key order.
  static std::vector<std::string> appointments(std::string_view slot = "00") {
    std::vector<std::string> out;
    for (const Record& r : records_in(agenda::file(slot), rec::ARCHIVO_CITAS)) {
      EXPECT_EQ(r.get(c::MEDICO), r.get(c::MEDICO_ALT));
      EXPECT_EQ(r.get(c::FECHA), r.get(c::FECHA_ALT));
      out.push_back(r.str(c::MEDICO).substr(7) + " " + r.str(c::FECHA) + " " + r.str(c::HORA_CITA) + " " +
                    std::string(rtrim(r.get(c::PACIENTE))));
    }
    return out;
  }
  // "professional date remark" of every schedule day.
  static std::vector<std::string> days() {
    std::vector<std::string> out;
    for (const Record& r : records_in(kSchedule, rec::ARCHIVO_HORARIO_PROF))
      out.push_back(r.str(h::MEDICO).substr(7) + " " + r.str(h::FECHA) + " " + std::string(rtrim(r.get(h::OBSERVACION))));
    return out;
  }
  static void lay(std::initializer_list<Appointment> list, std::string_view slot = "00") {
    std::vector<std::string> records;
    for (const Appointment& a : list) records.push_back(agenda::bytes(a));
    write_records(agenda::file(slot), rec::ARCHIVO_CITAS, records);
  }
};

TEST_F(ScheduleChange, TheDayAndTheSweepGoToTheTarget) {
  lay({{.professional = "0000000101", .date = "20210105", .hour = "0800", .patient = "A"},
       {.professional = "0000000101", .date = "20210105", .hour = "0820", .patient = "B"},
       {.professional = "0000000101", .date = "20210105", .hour = "0840", .patient = "C"},
       {.professional = "0000000101", .date = "20210106", .hour = "0800", .patient = "D"}}, "21");
  write_records(kSchedule, rec::ARCHIVO_HORARIO_PROF,
                {day("0000000101", "20210104", "ANTES"), day("0000000101", "20210105", "PRIMERO"),
                 day("0000000101", "20210106", "SEGUNDO"), day("0000000102", "20210105", "OTRO")});
  Response r = change("2021", "101", "20210105", "202", "20210107");
  EXPECT_EQ(lines_of(r.body), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  EXPECT_EQ(appointments("21"), (std::vector<std::string>{"101 20210106 0800 D", "202 20210107 0800 A",
                                                          "202 20210107 0820 B", "202 20210107 0840 C"}));
  // The first day of the sweep moves; the second meets the taken key and stays.
  EXPECT_EQ(days(), (std::vector<std::string>{"101 20210104 ANTES", "101 20210106 SEGUNDO", "102 20210105 OTRO",
                                              "202 20210107 PRIMERO"}));
}

TEST_F(ScheduleChange, ATakenAppointmentKeyStopsWithoutLosingIt) {
  lay({{.professional = "0000000101", .date = "20210105", .hour = "0800", .patient = "A"},
       {.professional = "0000000101", .date = "20210105", .hour = "0820", .patient = "B"},
       {.professional = "0000000101", .date = "20210105", .hour = "0840", .patient = "C"},
       {.professional = "0000000202", .date = "20210105", .hour = "1000", .patient = "B"}});
  write_records(kSchedule, rec::ARCHIVO_HORARIO_PROF, {day("0000000101", "20210105", "PRIMERO")});
  expect_error_page(change("00", "101", "20210105", "202", "20210105"), "KQ-1", "05", "schedule-change-apply");
  EXPECT_EQ(appointments(), (std::vector<std::string>{"101 20210105 0820 B", "101 20210105 0840 C",
                                                      "202 20210105 0800 A", "202 20210105 1000 B"}));
  EXPECT_EQ(days(), std::vector<std::string>{"101 20210105 PRIMERO"});
}

TEST_F(ScheduleChange, SourceEqualToTargetAndTheChecks) {
  lay({{.professional = "0000000101", .date = "20210105", .hour = "0800", .patient = "A"}});
  write_records(kSchedule, rec::ARCHIVO_HORARIO_PROF,
                {day("0000000101", "20210105", "PRIMERO"), day("0000000202", "20210105", "TOMADO")});
  const std::vector<std::string> before = appointments();
  EXPECT_EQ(lines_of(change("00", "101", "20210105", "101", "20210105").body),
            std::vector<std::string>{"\"PROCESO TERMINADO\""});
  EXPECT_EQ(appointments(), before);
  EXPECT_EQ(days(), (std::vector<std::string>{"101 20210105 PRIMERO", "202 20210105 TOMADO"}));
  // A target who has the day keeps it: the source day stays.
  change("00", "101", "20210105", "202", "20210105");
  EXPECT_EQ(appointments(), std::vector<std::string>{"202 20210105 0800 A"});
  EXPECT_EQ(days(), (std::vector<std::string>{"101 20210105 PRIMERO", "202 20210105 TOMADO"}));
  // No appointment of the professional, or none from the date: nothing moves.
  expect_error_page(change("00", "303", "20210105", "202", "20210105"), "KQ-1", "08", "schedule-change-apply");
  expect_error_page(change("00", "202", "20210106", "101", "20210106"), "KQ-1", "08", "schedule-change-apply");
  EXPECT_EQ(days(), (std::vector<std::string>{"101 20210105 PRIMERO", "202 20210105 TOMADO"}));
  // A target date before the source date moves the appointments, no day.
  change("00", "202", "20210105", "101", "20210101");
  EXPECT_EQ(appointments(), std::vector<std::string>{"101 20210101 0800 A"});
  EXPECT_EQ(days(), (std::vector<std::string>{"101 20210105 PRIMERO", "202 20210105 TOMADO"}));
}

}  // namespace
}  // namespace ips::test
