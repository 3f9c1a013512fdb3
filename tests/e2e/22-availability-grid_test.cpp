// appointment-availability-grid over HTTP on the demo root: where the day's
// hours come from, how the slots are laid out and which are booked, and the
// appointment file of the agenda suffix.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-citas.h"
#include "records/archivo-horario-prof.h"
#include "records/archivo-horarios-esp-profe.h"
#include "records/archivo-profesionales.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace c = rec::citas;
namespace h = rec::horario_prof;
namespace e = rec::horarios_esp;
namespace p = rec::profesionales;

// Each test lays records in the demo files through the fixture's helpers, requests the grid over
// HTTP and compares the slots read from the JSON with a literal list. SetUp gives the professional
// hours on weekday 3 only, 0800 to 0900 every 20 minutes, so a test that changes nothing expects
// 0800, 0820, 0840 and 0900. Tests that need other hours store the professional again under the
// same code, and slots checks the texts, colours and dates on the way, so a wrong field fails
// whichever test meets it.
const std::string kAgenda = demo::Writer::data(rec::ARCHIVO_CITAS.default_name);
const std::string kSchedule = demo::Writer::data(rec::ARCHIVO_HORARIO_PROF.default_name);
const std::string kSpecial = demo::Writer::company(rec::ARCHIVO_HORARIOS_ESP_PROFE.default_name);
const std::string kProfessionals = demo::Writer::company(rec::ARCHIVO_PROFESIONALES.default_name);
// Kept at its full ten digits because it is joined directly with the date to form the schedule
// keys; a shorter code would shift the date within them.
constexpr const char* kDoctor = "0000000777";
constexpr const char* kDate = "20240410";  // a Wednesday

class Grid : public DemoTest {
 public:
  // The weekday travels as its own item and is not derived from the date, so the caller must keep
  // the two in agreement: 3 goes with kDate.
  static Response grid(std::string_view suffix, std::string_view professional, std::string_view date,
                       std::string_view weekday) {
    return call("appointment-availability-grid", datosh({kSession, kCompany, "PIECE0001", suffix, professional,
                                                          date, weekday}));
  }
  // "HHMM:B" for a booked slot, "HHMM" for a free one.
  static std::vector<std::string> slots(const Response& r) {
    // The body comes as several lines that are not JSON one by one, so they are joined before
    // parsing.
    std::string text;
    for (const std::string& l : lines_of(r.body)) text += l;
    json j = json::parse(text);
    std::vector<std::string> out;
    for (const json& s : j["CITAS"]) {
      // Skipped before the checks below, since its blank date and status would fail them.
      if (s["HORA"] == "    ") continue;  // the closing object
      std::string v = s["HORA"];
      // Both status texts are compared with their padding to 20 characters, so a change of width
      // in the answer fails here too.
      if (s["DISPONIBILIDAD"] == "CITA AGENDADA       ") {
        EXPECT_EQ(s["color"], "1");
        v += ":B";
      } else {
        EXPECT_EQ(s["DISPONIBILIDAD"], "CITA DISPONIBLE     ");
        EXPECT_EQ(s["color"], "2");
      }
      EXPECT_EQ(s["FECHA"], kDate);
      out.push_back(v);
    }
    return out;
  }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // The second shift, 0000 to 0000, stands for one not worked and must add no slot at midnight.
    doctor(20, {{3, 1, "0800", "0900"}, {3, 2, "0000", "0000"}});
  }

  // Day and shift both count from 1, and day is matched by the weekday item of the request; the
  // times are HHMM.
  struct Shift {
    int day, shift;
    const char* start;
    const char* end;
  };
  // The record is built afresh on each call, so shifts of an earlier call do not carry over into
  // the next one.
  static void doctor(int interval, std::vector<Shift> shifts) {
    Record r(rec::ARCHIVO_PROFESIONALES);
    r.initialize();
    r.put(p::IDENTIFICACION, kDoctor);
    r.put(p::DESCRIP, "DOCTORA DE LA AGENDA");
    r.set(p::INTMIN, interval);
    for (const Shift& s : shifts) {
      r.put(p::horaing(s.day, s.shift), s.start);
      r.put(p::horaret(s.day, s.shift), s.end);
    }
    put_record(kProfessionals, rec::ARCHIVO_PROFESIONALES, r.bytes());
  }
  static void schedule_day(std::vector<std::pair<const char*, const char*>> shifts) {
    Record r(rec::ARCHIVO_HORARIO_PROF);
    r.initialize();
    r.put(h::LLAVE, std::string(kDoctor) + kDate);
    for (size_t s = 0; s < shifts.size(); ++s) {
      // The list counts from 0 and the record's shifts from 1, hence the s + 1.
      r.put(h::HORA_INI(static_cast<int>(s + 1)), shifts[s].first);
      r.put(h::HORA_FIN(static_cast<int>(s + 1)), shifts[s].second);
    }
    put_record(kSchedule, rec::ARCHIVO_HORARIO_PROF, r.bytes());
  }
  static void special(const char* kind, const char* start1, const char* end1, const char* start2,
                      const char* end2) {
    Record r(rec::ARCHIVO_HORARIOS_ESP_PROFE);
    r.clear();
    // The kind leads the key, so schedules of kinds 1 and 2 for the same professional and day are
    // separate records.
    r.put(e::LLAVE, std::string(kind) + kDoctor + kDate);
    r.put(e::HORAINI1, start1);
    r.put(e::HORAFIN1, end1);
    r.put(e::HORAINI2, start2);
    r.put(e::HORAFIN2, end2);
    put_record(kSpecial, rec::ARCHIVO_HORARIOS_ESP_PROFE, r.bytes());
  }
  // Returns the bytes without storing them, so a test can write several at once. The time is not
  // part of the appointment key, so appointments of one professional and day need different
  // patients.
  static std::string appointment(std::string_view professional, std::string_view time, std::string_view patient) {
    Record r(rec::ARCHIVO_CITAS);
    r.initialize();
    r.put(c::FECHA, kDate);
    r.put(c::MEDICO, professional);
    r.put(c::PACIENTE, patient);
    r.put(c::MEDICO_ALT, professional);
    r.put(c::FECHA_ALT, kDate);
    r.put(c::HORA_CITA, time);
    return std::string(r.bytes());
  }
};

TEST_F(Grid, TheDayComesFromTheSpecialScheduleElseTheScheduleDayElseTheTimetable) {
  struct Case {
    const char* name;
    bool day;       // a schedule day 1000-1040 (and a third shift, never used)
    const char* kind;  // a special schedule of this kind, 1400-1420 and 1500-1500
    std::vector<std::string> want;
  };
  const std::vector<std::string> timetable{"0800", "0820", "0840", "0900"};
  const std::vector<std::string> day{"1000", "1020", "1040"};
  // The shift from 1500 to 1500 still gives one slot, because the end is included.
  const std::vector<std::string> special_day{"1400", "1420", "1500"};
  const Case cases[] = {
      {"the timetable", false, nullptr, timetable},
      {"the schedule day", true, nullptr, day},
      {"a special schedule of another kind", true, "1", day},
      {"the special schedule over the timetable", false, "2", special_day},
      {"the special schedule over the schedule day", true, "2", special_day},
  };
  for (const Case& k : cases) {
    // Both files are emptied first, otherwise the schedules of one case would decide the next.
    write_records(kSchedule, rec::ARCHIVO_HORARIO_PROF, {});
    write_records(kSpecial, rec::ARCHIVO_HORARIOS_ESP_PROFE, {});
    if (k.day) schedule_day({{"1000", "1040"}, {"0000", "0000"}, {"1600", "1700"}});
    if (k.kind) special(k.kind, "1400", "1420", "1500", "1500");
    EXPECT_EQ(slots(grid("00", kDoctor, kDate, "3")), k.want) << k.name;
  }
}

TEST_F(Grid, SlotsRunAtTheIntervalFromStartToEndBothIncluded) {
  struct Case {
    int interval;
    const char* start;
    const char* end;
    std::vector<std::string> want;
  };
  // An interval of 0 falls back to 20 minutes. An end that is not on the interval is not rounded
  // up: from 0815 every 30 minutes the next slot after 0845 would be 0915, past 0910, so the list
  // stops. The last case carries over the hour, from 0950 to 1005.
  const Case cases[] = {
      {0, "0800", "0900", {"0800", "0820", "0840", "0900"}},
      {30, "0815", "0910", {"0815", "0845"}},
      {50, "0800", "1000", {"0800", "0850", "0940"}},
      {15, "0950", "1010", {"0950", "1005"}},
  };
  for (const Case& k : cases) {
    doctor(k.interval, {{3, 1, k.start, k.end}});
    EXPECT_EQ(slots(grid("00", kDoctor, kDate, "3")), k.want) << k.interval;
  }
  // Two shifts give their slots in shift order, overlaps repeated; a shift
  // ending 0000 is not worked.
  doctor(30, {{3, 1, "0900", "0930"}, {3, 2, "0830", "0900"}, {3, 3, "1000", "0000"}});
  EXPECT_EQ(slots(grid("00", kDoctor, kDate, "3")), (std::vector<std::string>{"0900", "0930", "0830", "0900"}));
}

TEST_F(Grid, ASlotIsBookedWhenAnAppointmentOfTheDayStartsAtIt) {
  // The 0810 appointment lies between two slots and marks neither, the two at 0840 mark one slot
  // once, and the one at 0820 belongs to another professional.
  write_records(kAgenda, rec::ARCHIVO_CITAS,
                {appointment(kDoctor, "0800", "A"), appointment(kDoctor, "0810", "B"),
                 appointment(kDoctor, "0840", "C"), appointment(kDoctor, "0840", "D"),
                 appointment("0000000778", "0820", "E")});
  EXPECT_EQ(slots(grid("00", kDoctor, kDate, "3")), (std::vector<std::string>{"0800:B", "0820", "0840:B", "0900"}));
}

TEST_F(Grid, MoreThanAHundredAppointmentsAreAllMarked) {
  // One slot a minute from 0800 to 1001, both included, makes 122.
  doctor(1, {{3, 1, "0800", "1001"}});
  std::vector<std::string> agenda;
  for (int m = 0; m < 110; ++m) agenda.push_back(appointment(kDoctor, digits(8 + m / 60, 2) + digits(m % 60, 2), "P" + std::to_string(m)));
  write_records(kAgenda, rec::ARCHIVO_CITAS, agenda);
  std::vector<std::string> s = slots(grid("00", kDoctor, kDate, "3"));
  // Fatal on purpose, since the lines below index into the list.
  ASSERT_EQ(s.size(), 122u);
  // The 110 appointments run from minute 0 to minute 109, which is 0949; index 110 is the first
  // free slot.
  EXPECT_EQ(s[109], "0949:B");
  EXPECT_EQ(s[110], "0950");
}

TEST_F(Grid, TheListEndsWithABlankObjectAndADayOffHasNoSlot) {
  // The date is still the Wednesday with hours, so the empty grid shows that the weekday item
  // picks the timetable's day.
  for (const char* weekday : {"1", "0", "9"}) {
    std::vector<std::string> lines = lines_of(grid("00", kDoctor, kDate, weekday).body);
    ASSERT_EQ(lines.size(), 2u) << weekday;
    EXPECT_EQ(lines[0], "{\"CITAS\":[");
    EXPECT_EQ(lines[1], "{\"FECHA\":\"        \",\"HORA\":\"    \",\"DISPONIBILIDAD\":\"                    \","
                        "\"color\":\" \"} ]}");
  }
}

TEST_F(Grid, AnUnknownProfessionalIsRefused) {
  // The second code is the known professional without its leading zeros: it is not filled up to
  // ten digits before the search.
  for (const char* professional : {"0000000999", "777"}) {
    ErrorPage e = error_page(grid("00", professional, kDate, "3").body);
    EXPECT_EQ(e.statuscode, "KQ-2");
    EXPECT_EQ(e.datosrecibidos, "01");
    EXPECT_EQ(e.programa_id, "appointment-availability-grid");
  }
}

TEST_F(Grid, TheAgendaSuffixChoosesTheAppointmentFile) {
  // The two files book different slots, so the slot marked tells which file was read.
  write_records(kAgenda, rec::ARCHIVO_CITAS, {appointment(kDoctor, "0800", "A")});
  write_records(demo::Writer::data("PROG\\DATOS\\KQ-AGEND15.S19"), rec::ARCHIVO_CITAS,
                {appointment(kDoctor, "0820", "A")});
  struct Case {
    const char* suffix;
    std::vector<std::string> want;
  };
  const Case cases[] = {{"00", {"0800:B", "0820", "0840", "0900"}}, {"14", {"0800:B", "0820", "0840", "0900"}},
                        {"95", {"0800:B", "0820", "0840", "0900"}}, {"", {"0800:B", "0820", "0840", "0900"}},
                        {"15", {"0800", "0820:B", "0840", "0900"}}};
  for (const Case& k : cases) EXPECT_EQ(slots(grid(k.suffix, kDoctor, kDate, "3")), k.want) << k.suffix;
  // Suffixes are compared as characters: "A1" names a file of its own.
  ErrorPage e = error_page(grid("A1", kDoctor, kDate, "3").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-AGENDA1.S19");
  // A suffix that would leave the folder names no file.
  Response dots = grid("Z/", kDoctor, kDate, "3");
  e = error_page(dots.body);
  // The error page must still parse when the suffix holds a slash.
  EXPECT_TRUE(e.parsed) << dots.body;
  EXPECT_EQ(e.statuscode, "35");
}

TEST_F(Grid, ACompanyWithoutSpecialSchedulesStillHasItsGrid) {
  remove_file(kSpecial);
  EXPECT_EQ(slots(grid("00", kDoctor, kDate, "3")), (std::vector<std::string>{"0800", "0820", "0840", "0900"}));
  // The request must do without the file and not create it.
  EXPECT_FALSE(files::file_exists(kSpecial));
}

}  // namespace
}  // namespace ips::test
