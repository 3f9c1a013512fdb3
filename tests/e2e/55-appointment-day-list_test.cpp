// appointment-day-list and appointment-list-update over HTTP on the demo
// root: the agenda file of the slot, the day's appointments in hour order
// with their patients and entities, the time window and the cancellation.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-citas.h"
#include "records/archivo-entidades.h"
#include "tests/e2e/agenda_support.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace c = rec::citas;
using agenda::Appointment;

// The professional's code in ten digits, then the date in eight: 0000000777 and 20240410. The
// tests lay appointments that name neither and find them under this prefix, so it has to match the
// defaults of agenda::Appointment.
constexpr const char* kPrefix = "000000077720240410";

class DayList : public DemoTest {
 public:
  // Sends the fields in the order the program reads them, with the slot before the prefix. Only
  // the slot and prefix vary between tests.
  static Response list(std::string_view slot, std::string_view prefix = kPrefix) {
    return call("appointment-day-list", datosh({kSession, kCompany, "PIECE0001", slot, prefix}));
  }
  // One program lists or cancels according to the mode. The tests list with "1" and "9", where the
  // two hours bound the window, and cancel with "2", where the hours stay blank and the cause and
  // key count.
  static Response update(std::string_view slot, std::string_view from, std::string_view to, std::string_view mode,
                         std::string_view cause = "", std::string_view key = "") {
    return call("appointment-list-update",
                datosh({kSession, kCompany, "PIECE0001", slot, kPrefix, from, to, mode, cause, key}));
  }
  // The JSON document is spread over several lines, so they are joined before parsing. The body is
  // Latin-1 and the parser accepts only UTF-8, hence the conversion first.
  static json parsed(const Response& r) {
    std::string text;
    for (const std::string& l : lines_of(r.body)) text += l;
    return json::parse(latin1_to_utf8(text));
  }
  // The hours listed, the closing object left out.
  static std::vector<std::string> hours(const Response& r) {
    std::vector<std::string> out;
    json j = parsed(r);
    // The closing object is known by an ID of sixteen blanks. Checking it here makes each test
    // that calls hours() also check that the list was closed, even when no appointment is listed.
    EXPECT_EQ(j["CITAS"].back()["ID"], std::string(16, ' '));
    for (const json& o : j["CITAS"])
      if (o["ID"] != std::string(16, ' ')) out.push_back(o["HORA"]);
    return out;
  }
  // Keeps the records in the order given, so a test can lay them out of key order and leave the
  // sorting to be shown by the answer.
  static void lay(std::initializer_list<Appointment> list, std::string_view slot = "00") {
    std::vector<std::string> records;
    for (const Appointment& a : list) records.push_back(agenda::bytes(a));
    write_records(agenda::file(slot), rec::ARCHIVO_CITAS, records);
  }
};

TEST_F(DayList, TheSlotChoosesTheAgendaFileAsTwoCharacters) {
  // The hour tells which file answered: slot "00" gets 0800, "15" gets 0815 and "A1" gets 08A1.
  // The hours of the last two files need not be real clock times, since they serve only as labels.
  for (const char* slot : {"00", "15", "89", "A1"}) lay({{.hour = std::string("08") + (slot[0] == '0' ? "00" : slot)}}, slot);
  struct Case {
    const char* slot;
    const char* hour;
  };
  // Slots 15 and 89 are the outer numeric ones with a file of their own. 14 and 90, just outside,
  // fall back to the common agenda, as do a blank slot, 07 and 99. "A1" is not a number and still
  // has its own file.
  const Case cases[] = {{"14", "0800"}, {"", "0800"}, {"90", "0800"}, {"99", "0800"}, {"07", "0800"},
                        {"15", "0815"}, {"89", "0889"}, {"A1", "08A1"}};
  for (const Case& k : cases) EXPECT_EQ(hours(list(k.slot)), std::vector<std::string>{k.hour}) << k.slot;
  // A slot without its agenda file answers that file's "35".
  expect_error_page(list("21"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-AGEND21.S19", "appointment-day-list");
  // "./" compares below "14": the common agenda.
  EXPECT_EQ(hours(list("./")), std::vector<std::string>{"0800"});
  // A slot that would leave the folder names no file.
  Response dots = list("Z/");
  // Only the status is compared, and the body is printed if it differs.
  EXPECT_EQ(error_page(dots.body).statuscode, "35") << dots.body;
}

TEST_F(DayList, TheDaysAppointmentsInHourOrderWithPatientAndEntity) {
  // The last three records differ from the request in date or professional alone. Two of them are
  // at 0700, so they would head the list if either part of the prefix were ignored.
  lay({{.hour = "0820", .patient = "52987654", .entity = "EPS999"},
       {.hour = "0800"},
       {.date = "20240411", .hour = "0700"},
       {.professional = "0000000778", .hour = "0700"},
       {.date = "20240409", .hour = "0900"}});
  std::vector<std::string> lines = lines_of(list("00").body);
  // The opening line, two appointments and the closing object. This must be an ASSERT, because the
  // lines are indexed below.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "{\"CITAS\":[");
  // Each value keeps its fixed width. The ID is one blank followed by the patient's code in
  // fifteen characters, sixteen in all.
  const std::string first =
      "{\"HORA\":\"0800\",\"APELLIDO\":\"GOMEZ           \",\"NOMBRE\":\"JUAN       \",\"TIPOFACT\":\"1\","
      "\"EPS\":\"EPS001\",\"ID\":\" 1012345678     \",\"NOMBREENT\":\"EPS SALUD TOTAL               \","
      "\"FECHANACIM\":\"19850412\"},";
  EXPECT_EQ(lines[1], first);
  EXPECT_EQ(first.size(), 192u);
  // An entity the master lacks: its code, a blank name.
  EXPECT_NE(lines[2].find("\"EPS\":\"EPS999\",\"ID\":\" 52987654       \",\"NOMBREENT\":\"" + std::string(30, ' ')),
            std::string::npos);
  // Each field is blank at its own width, and the brackets that end the document share this line.
  EXPECT_EQ(lines[3], "{\"HORA\":\"    \",\"APELLIDO\":\"                \",\"NOMBRE\":\"           \",\"TIPOFACT\":\" \","
                      "\"EPS\":\"      \",\"ID\":\"                \",\"NOMBREENT\":\"                              \","
                      "\"FECHANACIM\":\"        \"} ]}");
}

TEST_F(DayList, PlaceholderAndMissingPatients) {
  // The first thirteen characters and seventeen blanks make thirty, so the given names start at
  // offset 30, where NOMBRE is read from.
  const std::string name = std::string("PLACE\"HOLDER*") + std::string(17, ' ') + "ANA MARIA\\ JOSE";
  // All three carry the same name, so the answer shows when it is used: for patient 99, but not
  // for 100 or for a code with a letter in it, which have no patient record here.
  lay({{.hour = "0800", .patient = "000000000000099", .name = name},
       {.hour = "0801", .patient = "000000000000100", .name = name},
       {.hour = "0802", .patient = "10A2345678", .name = name}});
  json j = parsed(list("00"));
  ASSERT_EQ(j["CITAS"].size(), 4u);
  // Names of the appointment itself, the quote a blank, the backslash a
  // slash, the star as it is.
  EXPECT_EQ(j["CITAS"][0]["APELLIDO"], "PLACE HOLDER*   ");
  EXPECT_EQ(j["CITAS"][0]["NOMBRE"], "ANA MARIA/ ");
  EXPECT_EQ(j["CITAS"][0]["FECHANACIM"], "00000000");
  for (int n : {1, 2}) {
    EXPECT_EQ(j["CITAS"][n]["APELLIDO"], std::string(16, ' ')) << n;
    EXPECT_EQ(j["CITAS"][n]["NOMBRE"], std::string(11, ' ')) << n;
    EXPECT_EQ(j["CITAS"][n]["FECHANACIM"], "00000000") << n;
  }
}

TEST_F(DayList, NoAppointmentOfTheProfessionalAndDateIsRefused) {
  // One record has the right professional on another date, the other the right date for another
  // professional. The file exists and has records, so the refusal comes from the prefix and not
  // from an empty file.
  lay({{.date = "20240411"}, {.professional = "0000000778"}});
  expect_error_page(list("00"), "KQ-1", "08", "appointment-day-list");
}

TEST_F(DayList, TheWindowKeepsHoursBetweenItsEndsBothIncluded) {
  // 0759 and 1201 lie one minute outside the window 0800 to 1200, whose own ends are also laid.
  // The blank and the zero hour are there for the requests with blank ends.
  lay({{.hour = "0759", .patient = "1"}, {.hour = "0800"}, {.hour = "0815", .patient = "2"},
       {.hour = "0845", .patient = "3"}, {.hour = "1200", .patient = "4"}, {.hour = "1201", .patient = "5"},
       {.hour = "    ", .patient = "6"}, {.hour = "0000", .patient = "52987654"}});
  struct Case {
    const char* from;
    const char* to;
    std::vector<std::string> want;
  };
  // Reversed ends give an empty list and no error. Two blank ends keep both the blank hour and
  // 0000 but not 0759, so a blank end is neither "no limit" nor a plain text comparison, in which
  // 0000 would sort above blanks.
  const Case cases[] = {
      {"0800", "1200", {"0800", "0815", "0845", "1200"}},
      {"0830", "0900", {"0845"}},
      {"0900", "0800", {}},
      {"", "", {"    ", "0000"}},
      {"", "0759", {"    ", "0000", "0759"}},
  };
  for (const Case& k : cases) EXPECT_EQ(hours(update("00", k.from, k.to, "1")), k.want) << k.from << "-" << k.to;
  // Each line carries its appointment's key, the closing line 48 blanks.
  std::vector<std::string> lines = lines_of(update("00", "0800", "0800", "9").body);
  ASSERT_EQ(lines.size(), 3u);
  const std::string key(agenda::record({.hour = "0800"}).get(c::LLAVE));
  // The line is the day list's 192 characters with the key added: 189 up to the last value, 14 for
  // the new name, 48 for the key and 3 for the quote, brace and comma, 254 in all.
  EXPECT_EQ(lines[1].size(), 254u);
  EXPECT_EQ(lines[1].substr(189, 14), "\",\"LLAVECIT\":\"");
  EXPECT_EQ(lines[1].substr(203, 48), key);
  EXPECT_EQ(lines[2].substr(203, 48), std::string(48, ' '));
  EXPECT_EQ(lines[2].substr(251), "\"} ]}");
}

TEST_F(DayList, TheCancellationMarksTheRecordOfTheKey) {
  // The second appointment is there to show that a cancellation touches only the record of the
  // key.
  lay({{.hour = "0800"}, {.hour = "0820", .patient = "52987654"}});
  const Record before = agenda::record({.hour = "0800"});
  const std::string key(before.get(c::LLAVE));
  Response r = update("00", "", "", "2", "3", key);
  EXPECT_EQ(lines_of(r.body), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  std::vector<Record> after = records_in(agenda::file("00"), rec::ARCHIVO_CITAS);
  ASSERT_EQ(after.size(), 2u);
  // The expected record is the original with two bytes changed: offset 315 is the state and 316
  // the cause. Comparing whole records shows that no other field moved.
  std::string want(before.bytes());
  want[315] = 'C';
  want[316] = '3';
  EXPECT_EQ(after[0].bytes(), want);
  EXPECT_EQ(after[1].str(c::ESTADO), " ");
  // A second cancellation stores its cause; a blank cause is stored blank.
  update("00", "", "", "2", "7", key);
  EXPECT_EQ(records_in(agenda::file("00"), rec::ARCHIVO_CITAS)[0].str(c::CAUSA_CANC), "7");
  update("00", "", "", "2", "", key);
  EXPECT_EQ(records_in(agenda::file("00"), rec::ARCHIVO_CITAS)[0].str(c::CAUSA_CANC), " ");
  // The cancelled appointment is still listed.
  EXPECT_EQ(hours(list("00")), (std::vector<std::string>{"0800", "0820"}));
}

TEST_F(DayList, ACancellationOfAKeyNotOnFileChangesNothing) {
  lay({{.hour = "0800"}});
  const std::vector<std::string> before = records_of(agenda::file("00"), rec::ARCHIVO_CITAS);
  std::string key(agenda::record({.hour = "0800"}).get(c::LLAVE));
  // One altered character is enough to make a well-formed key that no laid record has.
  key[20] = '9';
  expect_error_page(update("00", "", "", "2", "1", key), "KQ-1", "01", "appointment-day-list");
  // The raw records are compared, so even a rewrite that altered a single byte would show.
  EXPECT_EQ(records_of(agenda::file("00"), rec::ARCHIVO_CITAS), before);
  // A slot without its agenda file: that file's "35", nothing made.
  expect_error_page(update("33", "", "", "2", "1", key), "35", "//DEMO/DATOS/PROG/DATOS/KQ-AGEND33.S19",
                    "appointment-day-list");
}

TEST_F(DayList, CancellationsBesideBookingsLoseNoRecord) {
  std::vector<std::string> records;
  // Hours 0800 to 0809 with patients P0 to P9. The thread below rebuilds each key from the same
  // hour and patient, so the two expressions have to stay alike.
  for (int n = 0; n < 10; ++n) records.push_back(agenda::bytes({.hour = "08" + digits(n, 2), .patient = "P" + std::to_string(n)}));
  write_records(agenda::file("00"), rec::ARCHIVO_CITAS, records);
  // The cancellations go through the server while this thread writes to the same file directly, so
  // the two writers compete for it.
  std::thread canceller([&] {
    for (int n = 0; n < 10; ++n)
      update("00", "", "", "2", "4", agenda::record({.hour = "08" + digits(n, 2), .patient = "P" + std::to_string(n)}).str(c::LLAVE));
  });
  for (int n = 0; n < 10; ++n) {
    // The book's own write of a new appointment of the same day.
    put_record(agenda::file("00"), rec::ARCHIVO_CITAS, agenda::bytes({.hour = "09" + digits(n, 2), .patient = "Q" + std::to_string(n)}));
  }
  // The join has to come before the file is read and before the ASSERT. A failed ASSERT leaves the
  // function, and destroying a thread that is still joinable ends the whole program.
  canceller.join();
  std::vector<Record> after = records_in(agenda::file("00"), rec::ARCHIVO_CITAS);
  // Ten booked before and ten during the cancellations. A lost booking would lower this count,
  // while a cancellation overwritten by a booking would lower the one below.
  ASSERT_EQ(after.size(), 20u);
  int cancelled = 0;
  for (const Record& r : after) cancelled += r.str(c::ESTADO) == "C";
  EXPECT_EQ(cancelled, 10);
}

}  // namespace
}  // namespace ips::test
