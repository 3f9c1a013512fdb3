// professional-slot-agenda over HTTP on the demo root: the professionals of
// one attending type, their days over a range (calendar and weekday), the
// slots of each day's shifts and which are booked, and the framing of the
// answer as one JSON document.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-citas.h"
#include "records/archivo-profesionales.h"
#include "records/extension-profesionales.h"
#include "tests/e2e/agenda_support.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace c = rec::citas;
namespace p = rec::profesionales;
using agenda::Appointment;

// Path of the demo company's professionals file. The tests write their own staff into it before
// they ask for an agenda, so who appears in an answer depends on the last write.
const std::string kProfessionals = demo::Writer::company(rec::ARCHIVO_PROFESIONALES.default_name);

// One working shift: weekday 1 to 7, the shift's number within that day, and its first and last
// clock time as HHMM. The end is itself a slot when the interval lands on it, so equal start and
// end give exactly one slot.
struct Shift {
  int weekday, shift;
  const char* start;
  const char* end;
};

// Builds the bytes of one professional record. Weekdays left out of `shifts` keep their
// initialized fields, and the agenda then answers its own grid from 0700 to 1200 for them; an
// interval of 0 gives steps of 20 minutes there.
std::string professional(const char* code, const char* attends, int interval, std::vector<Shift> shifts) {
  Record r(rec::ARCHIVO_PROFESIONALES);
  r.initialize();
  r.put(p::IDENTIFICACION, code);
  r.put(p::DESCRIP, std::string("DOCTOR ") + code);
  r.put(p::ATIENDE, attends);
  r.set(p::INTMIN, interval);
  for (const Shift& s : shifts) {
    r.put(p::horaing(s.weekday, s.shift), s.start);
    r.put(p::horaret(s.weekday, s.shift), s.end);
  }
  // The copy is what leaves the function, since the record holding the bytes ends here.
  return std::string(r.bytes());
}

// The clock time `minutes` after 07:00, as HHMM.
int later_of(int minutes) { return (7 + minutes / 60) * 100 + minutes % 60; }

// Per professional code, per day, the slots as "HHMM" or "HHMM:patient".
using Agenda = std::map<std::string, std::map<std::string, std::vector<std::string>>>;

// Requests and answers of the agenda tests: `lay` stores the bookings, `agenda_of` posts the
// request, and `parsed` checks the fixed framing of the answer and reduces it to an `Agenda` that
// compares with plain lists.
class SlotAgenda : public DemoTest {
 public:
  // The defaults belong together: weekday "3" is that of 20240410, the day most bookings here are
  // expected on, "2" is the type the staff usually attend, and step "1" is the one that answers
  // with an agenda.
  static Response agenda_of(std::string_view slot, std::string_view first, std::string_view last,
                            std::string_view weekday = "3", std::string_view attends = "2",
                            std::string_view step = "1", std::string_view session = kSession) {
    return post("professional-slot-agenda", {{"datosh", datosh({session, kCompany, "PIECE0001", slot})},
                                             {"DIA", std::string(weekday)},
                                             {"FECHAINICIAL", std::string(first)},
                                             {"FECHAFINAL", std::string(last)},
                                             {"ATIENDE", std::string(attends)},
                                             {"PASO", std::string(step)}});
  }
  // Works only on an agenda, not on an error page. The lines are joined before parsing because one
  // JSON document spans them all, and the text is turned into UTF-8, which the JSON parser
  // requires.
  static Agenda parsed(const Response& r) {
    std::string text;
    for (const std::string& l : lines_of(r.body)) text += l;
    json j = json::parse(latin1_to_utf8(text));
    Agenda out;
    const json& list = j["PROFESIONALES"];
    // The list ends with a closing professional of blank ID. It is checked here and left out of
    // the result, so an answer without professionals becomes an empty map.
    EXPECT_EQ(list.back()["ID"], std::string(13, ' '));
    EXPECT_EQ(list.back()["HORARIO"]["FECHA"].size(), 1u);
    for (size_t n = 0; n + 1 < list.size(); ++n) {
      // The ID is 13 wide, three blanks and the ten-digit code: "   0000000102" is kept as
      // "0000000102".
      const std::string id = list[n]["ID"];
      EXPECT_EQ(id.substr(0, 3), "   ");
      auto& days = out[id.substr(3)];
      for (auto& [day, slots] : list[n]["HORARIO"].items()) {
        // The day is entered before its slots are read, so a day with an empty list still counts
        // as a day.
        auto& v = days[day];
        for (const json& s : slots) {
          EXPECT_EQ(s["FECHA"], day + "  ");
          std::string t = s["HORA"].get<std::string>().substr(0, 4);
          // A booked slot carries its patient without the padding, "0830:G", and a free one is the
          // bare time. Any third text fails the comparison below.
          if (s["DISPONIBLE"] == "CITA AGENDADA       ") t += ":" + std::string(rtrim(s["ID_PACIENTE"].get<std::string>()));
          else EXPECT_EQ(s["DISPONIBLE"], "CITA DISPONIBLE     ");
          v.push_back(t);
        }
      }
    }
    return out;
  }
  // Lays the given appointments as the agenda file that `slot` names; an empty list stands for an
  // agenda without bookings.
  static void lay(std::initializer_list<Appointment> list, std::string_view slot = "00") {
    std::vector<std::string> records;
    for (const Appointment& a : list) records.push_back(agenda::bytes(a));
    write_records(agenda::file(slot), rec::ARCHIVO_CITAS, records);
  }
};

// The session sent is a bad one, yet the refusal is about the step, which shows the order of the
// two checks.
TEST_F(SlotAgenda, TheStepIsTestedBeforeTheSession) {
  for (const char* step : {"", " "})
    expect_error_page(agenda_of("00", "20240410", "20240410", "3", "2", step, "999999999999999XXXXXXXXXXXXXX"),
                      "KQ-1", "NO TIENE DEFINIDO UN PASO", "professional-slot-agenda");
  // Any other step, "0" too, is the list of no line, whatever the range.
  for (const char* step : {"2", "0"}) {
    // The last day, 99999999, is refused under step "1"; here the answer is still 200 and empty,
    // so the range goes unchecked for other steps.
    Response other = agenda_of("00", "20240101", "99999999", "3", "2", step);
    EXPECT_EQ(filled_lines_of(other.body), std::vector<std::string>{}) << step;
    EXPECT_EQ(other.status, 200) << other.body;
  }
}

TEST_F(SlotAgenda, ARangeOfDaysIsCheckedBeforeItsLines) {
  std::vector<Shift> week;
  // Each weekday gets a shift of a single slot. Without one it would fall back to the grid of 0700
  // to 1200 and swell the answers of 366 days.
  for (int d = 1; d <= 7; ++d) week.push_back({d, 1, "0700", "0700"});
  write_records(kProfessionals, rec::ARCHIVO_PROFESIONALES, {professional("0000000101", "2", 20, week)});
  lay({});
  struct Case {
    const char* first;
    const char* last;
    const char* refusal;  // nullptr: answered, with these days
    size_t days = 0;
    const char* first_day = "";
    const char* last_day = "";
  };
  const char* kLong = "RANGO DE FECHAS MAYOR A 366 DIAS";
  const Case cases[] = {
      {"20240101", "99999999", "FECHA FINAL NO VALIDA"},
      {"20240101", "20240231", "FECHA FINAL NO VALIDA"},
      {"20240101", "20241301", "FECHA FINAL NO VALIDA"},
      {"20240231", "20240301", "FECHA INICIAL NO VALIDA"},
      {"20241399", "20250101", "FECHA INICIAL NO VALIDA"},
      {"", "20240105", "FECHA INICIAL NO VALIDA"},
      {"00000000", "20240105", "FECHA INICIAL NO VALIDA"},
      // 366 days, both counted: a leap year, and a plain one with the next
      // first of January.
      {"20240101", "20241231", nullptr, 366, "20240101", "20241231"},
      {"20240101", "20250101", kLong},
      {"20230101", "20240101", nullptr, 366, "20230101", "20240101"},
      {"20230101", "20240102", kLong},
      {"00010101", "99991231", kLong},
      // A first day not before the last is walked no further.
      {"99999999", "20240101", nullptr, 1, "99999999", "99999999"},
      {"20240410", "00000000", nullptr, 1, "20240410", "20240410"},
  };
  for (const Case& k : cases) {
    Response r = agenda_of("00", k.first, k.last, "1");
    // A refusal is an error page and not an agenda, so it must not reach `parsed`.
    if (k.refusal) {
      expect_error_page(r, "KQ-1", k.refusal, "professional-slot-agenda");
      continue;
    }
    const auto& days = parsed(r)["0000000101"];
    ASSERT_EQ(days.size(), k.days) << k.first << " " << k.last;
    EXPECT_EQ(days.begin()->first, k.first_day);
    EXPECT_EQ(days.rbegin()->first, k.last_day);
  }
}

// Four professionals, two of them answered: code zero is skipped and 0000000103 attends another
// type. The 45-minute shift from 0700 to 0900 gives 0700, 0745 and 0830, since 0915 is past its
// end, and the shift ending at "0000" gives no slot.
TEST_F(SlotAgenda, ShiftsSlotsAndBookings) {
  write_records(kProfessionals, rec::ARCHIVO_PROFESIONALES,
                {professional("0000000000", "2", 20, {}),
                 professional("0000000101", "2", 0, {}),
                 professional("0000000102", "2", 45, {{3, 1, "0700", "0900"}, {3, 2, "1400", "1500"}, {3, 3, "1600", "0000"}}),
                 professional("0000000103", "1", 20, {})});
  // B at 0710 falls between two slots of the 20-minute grid and is not shown. C and D share 1200,
  // where C alone appears. F is booked for the following day and must stay out of this one.
  lay({{.professional = "0000000101", .hour = "0700", .patient = "A"},
       {.professional = "0000000101", .hour = "0710", .patient = "B"},
       {.professional = "0000000101", .hour = "1200", .patient = "C"},
       {.professional = "0000000101", .hour = "1200", .patient = "D"},
       {.professional = "0000000102", .hour = "1445", .patient = "E"},
       {.professional = "0000000102", .date = "20240411", .hour = "0700", .patient = "F"}});
  // A cancelled appointment still holds its slot.
  Record cancelled = agenda::record({.professional = "0000000102", .hour = "0830", .patient = "G"});
  cancelled.put(c::ESTADO, "C");
  put_record(agenda::file("00"), rec::ARCHIVO_CITAS, cancelled.bytes());

  Agenda a = parsed(agenda_of("00", "20240410", "20240410"));
  ASSERT_EQ(a.size(), 2u);
  std::vector<std::string> grid;
  // Counts in HHMM, so 40 past the hour adds 60 to reach the next one: 0740 becomes 0800. The
  // result is 16 slots, 0700 to 1200 with both ends.
  for (int t = 700; t <= 1200; t = t % 100 == 40 ? t + 60 : t + 20) grid.push_back(digits(t, 4));
  grid.front() += ":A";
  grid.back() += ":C";
  EXPECT_EQ(a["0000000101"]["20240410"], grid);
  EXPECT_EQ(a["0000000102"]["20240410"], (std::vector<std::string>{"0700", "0745", "0830:G", "1400", "1445:E"}));

  // The exact lines of one professional: separators within and between shifts.
  std::vector<std::string> lines = filled_lines_of(agenda_of("00", "20240410", "20240410", "3", "2").body);
  auto at = std::find(lines.begin(), lines.end(),
                      "{\"ID\":\"   0000000102\",\"NOMBRE\":\"DOCTOR 0000000102" + std::string(33, ' ') +
                          "\",\"HORARIO\":{");
  // Stops the test if the heading line is missing, because the lines after it are read by their
  // distance from `at`.
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(at[1], "\"20240410\":[");
  EXPECT_EQ(at[2], "{\"FECHA\":\"20240410  \",\"HORA\":\"0700 \",\"DISPONIBLE\":\"CITA DISPONIBLE     \","
                   "\"NOMBRE_PACIENTE\":\"" + std::string(50, ' ') + "\",\"ID_PACIENTE\":\"" + std::string(15, ' ') +
                       "\"},");
  EXPECT_EQ(at[2].size(), 177u);
  EXPECT_EQ(at[4].back(), '}');  // 0830, the last of its shift
  // The comma between two shifts is a line of its own, while slots within a shift carry theirs at
  // the end. The empty third shift adds neither a slot nor a comma, so the day closes right after
  // 1445.
  EXPECT_EQ(at[5], ",");
  EXPECT_EQ(at[7].back(), '}');
  EXPECT_EQ(at[8], "]");
  EXPECT_EQ(at[9], "}},");
  EXPECT_EQ(lines.back(), "]}}]}");
}

TEST_F(SlotAgenda, DaysFollowTheCalendarAndTheWeekday) {
  // The weekday d works one slot at (d + 6):00.
  std::vector<Shift> week;
  // The hour of the slot tells which weekday the host worked with: "1000" can only come from
  // weekday 4.
  const char* starts[] = {"0700", "0800", "0900", "1000", "1100", "1200", "1300"};
  for (int d = 1; d <= 7; ++d) week.push_back({d, 1, starts[d - 1], starts[d - 1]});
  write_records(kProfessionals, rec::ARCHIVO_PROFESIONALES, {professional("0000000101", "2", 20, week)});
  lay({});
  struct Case {
    const char* first;
    const char* last;
    const char* weekday;
    std::vector<std::pair<std::string, std::string>> want;  // day, its one slot
  };
  // The weekday sent is taken for the first day and counted on from there, 7 going back to 1. The
  // row of 20211130 shows it: that date was a Tuesday, but "7" is sent, so it answers 1300 and the
  // next day 0700.
  const Case cases[] = {
      {"20211230", "20220102", "4", {{"20211230", "1000"}, {"20211231", "1100"}, {"20220101", "1200"}, {"20220102", "1300"}}},
      {"20240228", "20240301", "3", {{"20240228", "0900"}, {"20240229", "1000"}, {"20240301", "1100"}}},
      {"20230228", "20230301", "2", {{"20230228", "0800"}, {"20230301", "0900"}}},
      {"20211130", "20211201", "7", {{"20211130", "1300"}, {"20211201", "0700"}}},
      {"20240410", "20240410", "3", {{"20240410", "0900"}}},
      {"20240412", "20240410", "5", {{"20240412", "1100"}}},
      // A weekday outside 1 to 7 is the first day's own.
      {"20240410", "20240411", "9", {{"20240410", "0900"}, {"20240411", "1000"}}},
      {"20240410", "20240410", " ", {{"20240410", "0900"}}},
      // A first day not before the last is that day alone, as it stands.
      {"20240231", "20240231", "6", {{"20240231", "1200"}}},
      {"20240410", "", "3", {{"20240410", "0900"}}},
  };
  for (const Case& k : cases) {
    Agenda a = parsed(agenda_of("00", k.first, k.last, k.weekday));
    std::vector<std::pair<std::string, std::string>> got;
    for (auto& [day, slots] : a["0000000101"]) {
      // Exactly one slot is required before `slots[0]` is read.
      ASSERT_EQ(slots.size(), 1u) << k.first << " " << day;
      got.emplace_back(day, slots[0]);
    }
    EXPECT_EQ(got, k.want) << k.first;
  }
}

// One booking a minute from 0700 to 0909 against a shift of one-minute slots that ends at 0900.
// All 121 slots must find their patient, and the last nine bookings have no slot to go in.
TEST_F(SlotAgenda, EveryAppointmentOfTheDayIsMatched) {
  write_records(kProfessionals, rec::ARCHIVO_PROFESIONALES,
                {professional("0000000101", "2", 1, {{3, 1, "0700", "0900"}})});
  std::vector<std::string> records;
  for (int m = 0; m < 130; ++m)
    records.push_back(agenda::bytes({.professional = "0000000101", .hour = digits(later_of(m), 4), .patient = "P" + std::to_string(m)}));
  // Appointments of the following days come after them in the file.
  records.push_back(agenda::bytes({.professional = "0000000101", .date = "20240411", .hour = "0700", .patient = "N"}));
  write_records(agenda::file("00"), rec::ARCHIVO_CITAS, records);
  Agenda a = parsed(agenda_of("00", "20240410", "20240411"));
  const std::vector<std::string>& day = a["0000000101"]["20240410"];
  ASSERT_EQ(day.size(), 121u);
  // Index and patient number are both minutes after 0700: 119 is 0859 and 120 is 0900.
  EXPECT_EQ(day[119], "0859:P119");
  EXPECT_EQ(day[120], "0900:P120");
  EXPECT_EQ(a["0000000101"]["20240411"].front(), "0700:N");  // weekday 4 has no shift: 0700 to 1200
}

TEST_F(SlotAgenda, TheAgendaFileAndTheFilesOpenedUnread) {
  write_records(kProfessionals, rec::ARCHIVO_PROFESIONALES,
                {professional("0000000101", "2", 20, {{3, 1, "0700", "0720"}})});
  lay({{.professional = "0000000101", .hour = "0700", .patient = "A"}});
  lay({{.professional = "0000000101", .hour = "0720", .patient = "B"}}, "15");
  struct Case {
    const char* slot;
    std::vector<std::string> want;
  };
  // Slots "00", "14", "95" and blank read the common agenda, where 0700 is taken; "15" reads its
  // own, where 0720 is.
  const Case cases[] = {{"00", {"0700:A", "0720"}}, {"14", {"0700:A", "0720"}}, {"95", {"0700:A", "0720"}},
                        {"", {"0700:A", "0720"}}, {"15", {"0700", "0720:B"}}};
  for (const Case& k : cases) EXPECT_EQ(parsed(agenda_of(k.slot, "20240410", "20240410"))["0000000101"]["20240410"], k.want) << k.slot;
  // No professional of the type: the closing professional alone.
  EXPECT_TRUE(parsed(agenda_of("00", "20240410", "20240410", "3", "7")).empty());
  expect_error_page(agenda_of("21", "20240410", "20240410"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-AGEND21.S19",
                    "professional-slot-agenda");
  // With code zero as the only record the answer is the error "01", unlike the type nobody attends
  // above, which gets an empty agenda.
  write_records(kProfessionals, rec::ARCHIVO_PROFESIONALES, {professional("0000000000", "2", 20, {})});
  expect_error_page(agenda_of("00", "20240410", "20240410"), "KQ-1", "01", "professional-slot-agenda");
  // A missing extension file is answered although nothing of it is read.
  remove_file(demo::Writer::company(rec::EXTENSION_PROFESIONALES.default_name));
  // The professionals file still holds only code zero, yet the answer is "35" and not "01": the
  // extension file is opened before the professionals are searched.
  expect_error_page(agenda_of("00", "20240410", "20240410"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHPROF2.DAT",
                    "professional-slot-agenda");
}


// The request of a clerk's typo, an end date of no day, beside a clerk's
// save: both in the host together (a gather), the agenda refused before any
// line, the save answered and kept, the host's memory as it was.
class SlotAgendaBeside : public SlotAgenda {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", kDemoClock}}}); }

 protected:
  // Only the last day varies: from 20240101, "20241231" makes the 366 days allowed, "20250101" one
  // too many, and "99999999" is no date.
  static Fields issue_form(std::string_view last) {
    return {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "1"})},
            {"ATIENDE", "1"},
            {"DIA", "1"},
            {"FECHAINICIAL", "20240101"},
            {"FECHAFINAL", std::string(last)},
            {"PASO", "1"}};
  }
  // The host's anonymous resident memory in kB (its heaps, no file's pages).
  long resident_kb() const { return status_kb(host().pid(), "RssAnon"); }
  // A sanitized host (IPS_E2E_BUILD) keeps what its allocator freed a while.
  static bool sanitized() {
    // Unset and empty both mean a plain host.
    const char* other = std::getenv("IPS_E2E_BUILD");
    return other && *other;
  }
};

TEST_F(SlotAgendaBeside, AnEndDateOfNoDayIsRefusedBesideAClerksSave) {
  write_records(kProfessionals, rec::ARCHIVO_PROFESIONALES, {professional("0000000101", "1", 20, {})});
  lay({{.professional = "0000000101", .date = "20240410", .hour = "0800"}});
  // The save names its appointment by the stored key, so the key is taken from a record built with
  // the same values as the one laid.
  const std::string key(agenda::record({.professional = "0000000101", .date = "20240410", .hour = "0800"}).get(c::LLAVE));
  const long before = resident_kb();
  // A reading of zero or less would make the growth measured below meaningless.
  ASSERT_GT(before, 0);
  const std::vector<Response> answers = post_each_at_once(
      host(), {{"professional-slot-agenda", issue_form("99999999")},
               {"appointment-list-update",
                {{"datosh", datosh({kSession, kCompany, "PIECE0001", "00", "000000010120240410", "", "", "2", "3", key})}}}});
  expect_error_page(answers[0], "KQ-1", "FECHA FINAL NO VALIDA", "professional-slot-agenda");
  EXPECT_EQ(lines_of(answers[1].body), std::vector<std::string>{"\"PROCESO TERMINADO\""}) << answers[1].body;
  // The save beside the refused agenda must have reached the file, not just been answered.
  EXPECT_EQ(records_in(agenda::file("00"), rec::ARCHIVO_CITAS)[0].str(c::ESTADO), "C");
  EXPECT_LT(resident_kb() - before, 16 * 1024) << "kB before: " << before;
}

TEST_F(SlotAgendaBeside, TheLongestRangeGoesOutWithoutTheHostsMemory) {
  // Twelve professionals of the type, sixteen slots a day: some 12 MB of
  // answer for the 366 days, which goes on into a file past its first 4 MB.
  std::vector<std::string> staff;
  // Codes 0000000101 to 0000000112, without shifts, so each day has the 16 slots of the default
  // grid: 12 x 366 x 16 is 70,272 slots of about 177 bytes.
  for (int n = 1; n <= 12; ++n) staff.push_back(professional(("00000001" + digits(n, 2)).c_str(), "1", 20, {}));
  write_records(kProfessionals, rec::ARCHIVO_PROFESIONALES, staff);
  lay({});
  const long before = resident_kb();
  ASSERT_GT(before, 0);
  std::atomic<bool> done{false};
  // Starts at the first reading, so the growth is never negative. The watching thread alone writes
  // it, which is why a separate load and store are enough.
  std::atomic<long> most{before};
  std::thread watch([&] {
    while (!done) {
      most = std::max(most.load(), resident_kb());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  Response r = host().post("professional-slot-agenda", issue_form("20241231"));
  done = true;
  watch.join();
  // Asserted only after the join: a failed ASSERT returns from the test, and destroying a thread
  // still joinable ends the whole program.
  ASSERT_EQ(r.status, 200);
  const Agenda a = parsed(r);
  ASSERT_EQ(a.size(), 12u);
  for (const auto& [code, days] : a) {
    EXPECT_EQ(days.size(), 366u) << code;
    EXPECT_EQ(days.rbegin()->first, "20241231");
    EXPECT_EQ(days.rbegin()->second.size(), 16u);
  }
  // In a sanitized host freed memory stays resident for a while, so the peak would not tell what
  // the answer itself held.
  if (!sanitized()) {
    EXPECT_LT(most - before, 64 * 1024) << "kB before: " << before;
  }
  // A day more is refused.
  expect_error_page(host().post("professional-slot-agenda", issue_form("20250101")), "KQ-1",
                    "RANGO DE FECHAS MAYOR A 366 DIAS", "professional-slot-agenda");
}

}  // namespace
}  // namespace ips::test
