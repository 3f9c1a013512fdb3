// schedule-change-apply, schedule-change-worklist and schedule-move-step over
// HTTP on the demo root: a professional's day (or range) of appointments and
// the schedule days of the sweep handed over, the new keys that are taken,
// source equal to target, the shift filter and hour shift, the checks that
// move nothing, and what a failure half way keeps for the request sent
// again.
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

TEST_F(ScheduleChange, ATakenAppointmentKeyStopsKeepingTheMovesBeforeItAndARerunFinishes) {
  lay({{.professional = "0000000101", .date = "20210105", .hour = "0800", .patient = "A"},
       {.professional = "0000000101", .date = "20210105", .hour = "0820", .patient = "B"},
       {.professional = "0000000101", .date = "20210105", .hour = "0840", .patient = "C"},
       {.professional = "0000000202", .date = "20210105", .hour = "1000", .patient = "B"}});
  write_records(kSchedule, rec::ARCHIVO_HORARIO_PROF, {day("0000000101", "20210105", "PRIMERO")});
  expect_error_page(change("00", "101", "20210105", "202", "20210105"), "KQ-1", "05", "schedule-change-apply");
  // The appointment moved before the taken key stays moved; the one that
  // meets it and the one after it stay with the source, the schedule
  // untouched.
  EXPECT_EQ(appointments(), (std::vector<std::string>{"101 20210105 0820 B", "101 20210105 0840 C",
                                                      "202 20210105 0800 A", "202 20210105 1000 B"}));
  EXPECT_EQ(days(), std::vector<std::string>{"101 20210105 PRIMERO"});
  // The target's own appointment of that patient gone, the same request
  // moves the rest of the day, each appointment once, and the schedule day.
  std::vector<std::string> left;
  for (const std::string& r : records_of(agenda::file("00"), rec::ARCHIVO_CITAS)) {
    Record a(rec::ARCHIVO_CITAS);
    a.assign(r);
    if (a.get(c::HORA_CITA) != "1000") left.push_back(r);
  }
  write_records(agenda::file("00"), rec::ARCHIVO_CITAS, left);
  EXPECT_EQ(lines_of(change("00", "101", "20210105", "202", "20210105").body),
            std::vector<std::string>{"\"PROCESO TERMINADO\""});
  EXPECT_EQ(appointments(), (std::vector<std::string>{"202 20210105 0800 A", "202 20210105 0820 B",
                                                      "202 20210105 0840 C"}));
  EXPECT_EQ(days(), std::vector<std::string>{"202 20210105 PRIMERO"});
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

class Worklist : public ScheduleChange {
 public:
  static Response step(std::string_view code, std::string_view source, std::string_view source_date,
                       std::string_view target, std::string_view target_date, std::string_view shift = "",
                       std::string_view hours = "0", std::string_view slot = "00") {
    return call("schedule-change-worklist", datosh({kSession, kCompany, "PIECE0001", code, slot, source, source_date,
                                                    target, target_date, shift, "XX", hours}));
  }
};

TEST_F(Worklist, TheChecksAnswerTheProfessionalsName) {
  lay({{.professional = "0000000123", .date = "20210106", .hour = "0800", .patient = "A"}});
  std::vector<std::string> lines = lines_of(step("1", "123", "20210105", "777", "20210105").body);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 16), "{\"DESCRIPCION\":\"");
  EXPECT_EQ(lines[0].size(), 68u);
  for (const char* code : {"2", "5"})
    expect_error_page(step(code, "123", "20210105", "777", "20210105"), "KQ-1", "08", "schedule-change-worklist");
  EXPECT_EQ(lines_of(step("2", "123", "20210106", "777", "20210105").body).size(), 1u);
  expect_error_page(step("3", "123", "20210106", "777", "20210105"), "KQ-1", "08", "schedule-change-worklist");
  lay({{.professional = "0000000999", .date = "20210106", .hour = "0800", .patient = "A"}});
  expect_error_page(step("1", "999", "20210106", "777", "20210105"), "KQ-1", "01", "schedule-change-worklist");
}

TEST_F(Worklist, TheShiftFilterTheHourShiftAndTakenKeys) {
  lay({{.professional = "0000000101", .date = "20210105", .hour = "0800", .patient = "A"},
       {.professional = "0000000101", .date = "20210105", .hour = "1259", .patient = "B"},
       {.professional = "0000000101", .date = "20210105", .hour = "2230", .patient = "C"},
       {.professional = "0000000202", .date = "20210105", .hour = "0900", .patient = "C"},
       {.professional = "0000000303", .date = "20210105", .hour = "0700", .patient = "D"}});
  write_records(kSchedule, rec::ARCHIVO_HORARIO_PROF,
                {day("0000000101", "20210104", "ANTES"), day("0000000101", "20210105", "PRIMERO"),
                 day("0000000101", "20210106", "SEGUNDO")});
  EXPECT_EQ(lines_of(step("4", "101", "20210105", "202", "20210105", "PM", "2").body),
            std::vector<std::string>{"\"PROCESO TERMINADO\""});
  // B moves two hours later; C's new key is taken: it stays, the move goes on.
  EXPECT_EQ(appointments(), (std::vector<std::string>{"101 20210105 0800 A", "101 20210105 2230 C",
                                                      "202 20210105 1459 B", "202 20210105 0900 C",
                                                      "303 20210105 0700 D"}));
  EXPECT_EQ(days(), (std::vector<std::string>{"101 20210104 ANTES", "101 20210106 SEGUNDO", "202 20210105 PRIMERO"}));
  // An hour shift within the day is a rewrite in place, each appointment once.
  step("4", "101", "20210105", "101", "20210105", "AM", "2");
  EXPECT_EQ(appointments()[0], "101 20210105 1000 A");
  step("4", "101", "20210105", "101", "20210105", "  ", "2");
  EXPECT_EQ(appointments()[0], "101 20210105 1200 A");
  EXPECT_EQ(appointments()[1], "101 20210105 2430 C");  // 22:30 two hours later, unchecked
}

// A missing agenda is the error of the first agenda handle in the checks as
// in the move.
TEST_F(Worklist, AMissingAgendaIsTheFirstHandlesErrorInEveryStep) {
  remove_file(agenda::file("15"));
  for (const char* code : {"1", "2", "3", "5", "4"})
    expect_error_page_of(step(code, "123", "20210105", "777", "20210105", "", "0", "15"), "35",
                         "//DEMO/DATOS/PROG/DATOS/KQ-AGEND15.S19", "schedule-change-worklist-1",
                         std::string("step ") + code);
}

// The schedule file missing when the days' sweep opens it: the appointments
// moved to another day stay moved, and the same step sent again with the
// file back moves the days and nothing twice; a shift within the day itself
// is taken back whole, so that the step sent again shifts each hour once.
TEST_F(Worklist, AFailedSweepKeepsTheMovesToAnotherDayAndARerunFinishesOnce) {
  struct Case {
    const char* target;
    std::vector<std::string> after_failure, after_rerun, days_after_rerun;
  };
  const Case cases[] = {
      {"202",
       {"202 20210105 1000 A", "202 20210105 1020 B"},
       {"202 20210105 1000 A", "202 20210105 1020 B"},
       {"202 20210105 PRIMERO"}},
      {"101",
       {"101 20210105 0800 A", "101 20210105 0820 B"},
       {"101 20210105 1000 A", "101 20210105 1020 B"},
       {"101 20210105 PRIMERO"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string("target ") + k.target);
    lay({{.professional = "0000000101", .date = "20210105", .hour = "0800", .patient = "A"},
         {.professional = "0000000101", .date = "20210105", .hour = "0820", .patient = "B"}});
    remove_file(kSchedule);
    const ErrorPage failed = error_page(step("4", "101", "20210105", k.target, "20210105", "", "2").body);
    EXPECT_EQ(rtrim(failed.statuscode), "35");
    EXPECT_EQ(failed.programa_id, "schedule-change-worklist");
    EXPECT_EQ(appointments(), k.after_failure);
    write_records(kSchedule, rec::ARCHIVO_HORARIO_PROF, {day("0000000101", "20210105", "PRIMERO")});
    EXPECT_EQ(lines_of(step("4", "101", "20210105", k.target, "20210105", "", "2").body),
              std::vector<std::string>{"\"PROCESO TERMINADO\""});
    EXPECT_EQ(appointments(), k.after_rerun);
    EXPECT_EQ(days(), k.days_after_rerun);
  }
}

class MoveStep : public ScheduleChange {
 public:
  static Response move(std::string_view mode, std::string_view source, std::string_view first,
                       std::string_view receiving, std::string_view last) {
    return call("schedule-move-step", datosh({kSession, kCompany, "PIECE0001", mode, "0", source, first, receiving, last}));
  }
};

TEST_F(MoveStep, TheRangeGoesToTheReceivingProfessional) {
  lay({{.professional = "0000000101", .date = "20210105", .hour = "0800", .patient = "A"},
       {.professional = "0000000101", .date = "20210105", .hour = "0820", .patient = "B"},
       {.professional = "0000000101", .date = "20210106", .hour = "0900", .patient = "C"},
       {.professional = "0000000202", .date = "20210105", .hour = "1000", .patient = "B"}});
  write_records(kSchedule, rec::ARCHIVO_HORARIO_PROF,
                {day("0000000101", "20210105", "PRIMERO"), day("0000000101", "20210106", "SEGUNDO"),
                 day("0000000202", "20210106", "TOMADO")});
  EXPECT_EQ(lines_of(move("1", "101", "20210107", "202", "20210107").body),
            std::vector<std::string>{"\"PROCESO TERMINADO\""});
  expect_error_page(move("2", "101", "20210107", "202", "20210107"), "KQ-1", "08", "schedule-move-step");
  expect_error_page(move("3", "101", "20210107", "202", "20210108"), "KQ-1", "08", "schedule-move-step");
  // Equal professionals move nothing.
  EXPECT_EQ(lines_of(move("3", "101", "20210105", "101", "20210106").body), std::vector<std::string>{"\"0000000101\""});
  const std::vector<std::string> before = appointments();
  EXPECT_EQ(appointments(), before);
  EXPECT_EQ(lines_of(move("3", "101", "20210105", "202", "20210105").body), std::vector<std::string>{"\"0000000202\""});
  // B's new key is taken: it stays; the day of 0106 is out of the range.
  EXPECT_EQ(appointments(), (std::vector<std::string>{"101 20210105 0820 B", "202 20210105 0800 A",
                                                      "202 20210105 1000 B", "101 20210106 0900 C"}));
  std::vector<Record> after = records_in(agenda::file("00"), rec::ARCHIVO_CITAS);
  EXPECT_NE(after[1].str(c::FECHA_MOV), "00000000");
  EXPECT_EQ(days(), (std::vector<std::string>{"101 20210106 SEGUNDO", "202 20210105 PRIMERO", "202 20210106 TOMADO"}));
  // Over both days: C moves, the 0106 day stays with its source (the target has one).
  move("3", "101", "20210106", "202", "20210106");
  EXPECT_EQ(appointments().back(), "202 20210106 0900 C");
  EXPECT_EQ(days(), (std::vector<std::string>{"101 20210106 SEGUNDO", "202 20210105 PRIMERO", "202 20210106 TOMADO"}));
}

// The schedule file missing when the days' sweep opens it: the hand-over is
// taken back whole, since the same request sent again is refused "08" once
// the first date's appointments have moved; with the file back it moves the
// range once.
TEST_F(MoveStep, AFailedSweepTakesTheHandOverBackSoThatARerunMovesItOnce) {
  lay({{.professional = "0000000101", .date = "20210105", .hour = "0800", .patient = "A"},
       {.professional = "0000000101", .date = "20210106", .hour = "0900", .patient = "C"}});
  const std::vector<std::string> before = appointments();
  remove_file(kSchedule);
  const ErrorPage failed = error_page(move("3", "101", "20210105", "202", "20210106").body);
  EXPECT_EQ(rtrim(failed.statuscode), "35");
  EXPECT_EQ(failed.programa_id, "schedule-move-step");
  EXPECT_EQ(appointments(), before);
  write_records(kSchedule, rec::ARCHIVO_HORARIO_PROF, {day("0000000101", "20210106", "SEGUNDO")});
  EXPECT_EQ(lines_of(move("3", "101", "20210105", "202", "20210106").body), std::vector<std::string>{"\"0000000202\""});
  EXPECT_EQ(appointments(), (std::vector<std::string>{"202 20210105 0800 A", "202 20210106 0900 C"}));
  EXPECT_EQ(days(), std::vector<std::string>{"202 20210106 SEGUNDO"});
}

}  // namespace
}  // namespace ips::test
