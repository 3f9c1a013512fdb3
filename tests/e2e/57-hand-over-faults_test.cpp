// The hand-overs of appointments and the appointment deletion when a write
// or a delete fails on the way (a host whose files may not grow past 1 MiB,
// on an agenda already past it, so that the file's journal fills and the
// writes of a run fail at some point of it), and a hand-over and a booking
// of its target day at one moment: every appointment stays in one place,
// none lost or doubled.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-citas.h"
#include "records/archivo-horario-prof.h"
#include "tests/e2e/agenda_support.h"
#include "tests/e2e/appointment_support.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

namespace c = rec::citas;
using agenda::Appointment;

constexpr const char* kSource = "0000000101";
constexpr const char* kTarget = "0000000202";
constexpr const char* kDay = "20210105";

// The agenda of slot "00": `on_day` appointments of the source professional
// on the day handed over (patients D000 on, ten minutes apart from 06:00),
// and `others` of a third professional on other days (patients X000 on),
// which make the file larger than the disk lets it grow.
void lay_agenda(int on_day, int others) {
  std::vector<std::string> records;
  for (int i = 0; i < on_day; ++i)
    records.push_back(agenda::bytes({.professional = kSource,
                                     .date = kDay,
                                     .hour = digits(6 + i / 6, 2) + digits(i % 6 * 10, 2),
                                     .patient = "D" + digits(i, 3)}));
  for (int i = 0; i < others; ++i)
    records.push_back(agenda::bytes({.professional = "0000000303",
                                     .date = "202102" + digits(1 + i % 28, 2),
                                     .hour = digits(6 + i / 28, 2) + "00",
                                     .patient = "X" + digits(i, 3)}));
  write_records(agenda::file("00"), rec::ARCHIVO_CITAS, records);
}

// Where each patient's appointments are: "professional date hour", one entry
// per stored appointment.
std::map<std::string, std::vector<std::string>> places() {
  std::map<std::string, std::vector<std::string>> out;
  for (const Record& r : records_in(agenda::file("00"), rec::ARCHIVO_CITAS)) {
    EXPECT_EQ(r.get(c::MEDICO), r.get(c::MEDICO_ALT)) << r.str(c::PACIENTE);
    EXPECT_EQ(r.get(c::FECHA), r.get(c::FECHA_ALT)) << r.str(c::PACIENTE);
    out[std::string(rtrim(r.get(c::PACIENTE)))].push_back(r.str(c::MEDICO) + " " + r.str(c::FECHA) + " " +
                                                           r.str(c::HORA_CITA));
  }
  return out;
}

// Every laid appointment is stored once, at its hour, with the source or the
// target professional; the others as laid.
void expect_each_in_one_place(int on_day, int others, const std::string& after) {
  const std::map<std::string, std::vector<std::string>> now = places();
  EXPECT_EQ(now.size(), size_t(on_day + others)) << after;
  for (int i = 0; i < on_day; ++i) {
    const std::string hour = digits(6 + i / 6, 2) + digits(i % 6 * 10, 2);
    auto it = now.find("D" + digits(i, 3));
    ASSERT_NE(it, now.end()) << "D" << digits(i, 3) << " lost " << after;
    ASSERT_EQ(it->second.size(), 1u) << "D" << digits(i, 3) << " doubled " << after;
    const std::string& place = it->second[0];
    EXPECT_TRUE(place == std::string(kSource) + " " + kDay + " " + hour ||
                place == std::string(kTarget) + " " + kDay + " " + hour)
        << place << " " << after;
  }
  for (int i = 0; i < others; ++i) {
    auto it = now.find("X" + digits(i, 3));
    ASSERT_NE(it, now.end()) << "X" << digits(i, 3) << " lost " << after;
    EXPECT_EQ(it->second.size(), 1u) << "X" << digits(i, 3) << " doubled " << after;
  }
}

class HandOverOnAFullDisk : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.file_size_limit = 1 << 20}); }

 protected:
  // One hand-over of the day, from `from` to `to`, by the tool named.
  static Response hand_over(const std::string& tool, const char* from, const char* to) {
    if (tool == "schedule-change-apply")
      return call(tool, datosh({kSession, kCompany, "PIECE0001", "00", from, kDay, to, kDay}));
    return call(tool, datosh({kSession, kCompany, "PIECE0001", "3", "0", from, kDay, to, kDay}));
  }
  static bool done(const Response& r) {
    return r.status == 200 && !error_page(r.body).parsed && r.body.find("KQ-") == std::string::npos;
  }
};

// The day goes back and forth between two professionals until a run fails
// on the way; after every run, done or failed, each appointment is in one
// place.  The cases fail at different points of a run: a day of few
// appointments fills the journal over several runs, one of many in its
// first.
TEST_F(HandOverOnAFullDisk, AFailedRunLeavesEveryAppointmentInOnePlace) {
  struct Case {
    const char* tool;
    int on_day;
  };
  const Case cases[] = {{"schedule-change-apply", 8},  {"schedule-change-apply", 30}, {"schedule-change-apply", 90},
                        {"schedule-move-step", 8},     {"schedule-move-step", 30},    {"schedule-move-step", 90}};
  constexpr int kOthers = 110;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.tool) + " of " + std::to_string(k.on_day));
    SetUp();
    lay_agenda(k.on_day, kOthers);
    ErrorPage failed;
    std::string failed_run;  // the run that failed and its whole answer
    for (int run = 0; run < 40 && !failed.parsed; ++run) {
      const bool forth = run % 2 == 0;
      Response r = hand_over(k.tool, forth ? kSource : kTarget, forth ? kTarget : kSource);
      ASSERT_EQ(r.status, 200);
      if (!done(r)) {
        failed = error_page(r.body);
        failed_run = "run " + std::to_string(run) + " answered " + r.body;
      }
      expect_each_in_one_place(k.on_day, kOthers, "after run " + std::to_string(run));
      if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(failed.parsed) << "no run failed";
    EXPECT_EQ(rtrim(failed.statuscode), "30") << failed_run << "\n" << host().log();
    EXPECT_EQ(failed.programa_id, k.tool);
    EXPECT_TRUE(host().running());
  }
}

// Appointments deleted one by one until a delete fails: each one answered
// deleted is gone, the one that failed and every later one are there.
TEST_F(HandOverOnAFullDisk, AFailedDeleteLeavesTheAppointment) {
  constexpr int kOnDay = 60;
  lay_agenda(kOnDay, 110);
  int deleted = 0;
  ErrorPage failed;
  std::string answer;  // the last delete's
  for (; deleted < kOnDay && !failed.parsed; ++deleted) {
    const std::string hour = digits(6 + deleted / 6, 2) + digits(deleted % 6 * 10, 2);
    Response r = call("appointment-delete", datosh({kSession, kCompany, "PIECE0001", "00", kSource, hour, kDay}));
    ASSERT_EQ(r.status, 200);
    answer = r.body;
    failed = error_page(r.body);
    if (!failed.parsed) {
      EXPECT_EQ(lines_of(r.body), std::vector<std::string>{"\"CITA ELIMINADA\""}) << hour;
    }
  }
  ASSERT_TRUE(failed.parsed) << "no delete failed";
  EXPECT_EQ(rtrim(failed.statuscode), "30") << "delete " << deleted << " answered " << answer << "\n" << host().log();
  const int gone = deleted - 1;  // the last one counted failed
  const std::map<std::string, std::vector<std::string>> now = places();
  for (int i = 0; i < kOnDay; ++i) {
    auto it = now.find("D" + digits(i, 3));
    if (i < gone) {
      EXPECT_TRUE(it == now.end()) << i;
    } else {
      EXPECT_TRUE(it != now.end() && it->second.size() == 1u) << i;
    }
  }
  EXPECT_EQ(now.size(), size_t(kOnDay - gone + 110));
}

// A hand-over of a day and a booking of a slot of its target day at the
// same moment: the booking waits for the hand-over or the hand-over for it;
// either way each appointment is stored once, and the slot holds what one
// of the two orders leaves.
class HandOverAndBooking : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315101500"}}}); }
};

TEST_F(HandOverAndBooking, AtOnceAsInOneOrderOrTheOther) {
  const std::string booked = appointment_key(kDay, kTarget, "B999");
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    SetUp();
    lay_agenda(40, 0);
    Response moved, booking;
    std::thread a([&] {
      moved = call("schedule-change-apply", datosh({kSession, kCompany, "PIECE0001", "00", kSource, kDay, kTarget, kDay}));
    });
    std::thread b([&] { booking = call("appointment-book-endpoint", book_datosh("A", booking_items(booked, "0600"))); });
    a.join();
    b.join();
    EXPECT_EQ(lines_of(moved.body), std::vector<std::string>{"\"PROCESO TERMINADO\""});
    const std::map<std::string, std::vector<std::string>> now = places();
    for (int i = 0; i < 40; ++i) {
      auto it = now.find("D" + digits(i, 3));
      ASSERT_NE(it, now.end()) << i;
      ASSERT_EQ(it->second.size(), 1u) << i;
      EXPECT_EQ(it->second[0].substr(0, 10), kTarget) << i;
    }
    // The 06:00 slot of the target day: the moved appointment always (the
    // move does not test the target's hours), and the booking when it came
    // first; after the move it finds the slot taken.
    const bool saved = booking.body.find("\"GUARDADO\"") != std::string::npos;
    auto b999 = now.find("B999");
    EXPECT_EQ(b999 != now.end(), saved) << booking.body;
    if (!saved) {
      EXPECT_EQ(error_page(booking.body).datosrecibidos, "Ya se encuentra agendada esa cita");
    }
    EXPECT_EQ(now.size(), saved ? 41u : 40u);
  }
}

}  // namespace
}  // namespace ips::test
