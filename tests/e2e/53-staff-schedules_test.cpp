// The professionals' date-bound schedule extension over HTTP on the demo
// root: staff-schedule-edit creates, replaces and deletes entries and lists
// a professional's entries, newest first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-profesionales.h"
#include "records/extension-profesionales.h"
#include "tests/e2e/catalogue_list_support.h"

namespace ips::test {
namespace {

namespace ex = rec::extension_prof;
// The path comes from the name in the record layout. The next constant spells the same file the
// way an error page shows it, so the two must stay in step.
const std::string kEntries = demo::Writer::company(rec::EXTENSION_PROFESIONALES.default_name);
const std::string kEntriesText = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHPROF2.DAT";
const std::string kProfessionals = demo::Writer::company(rec::ARCHIVO_PROFESIONALES.default_name);
const std::string kDone = "\"PROCESO TERMINADO\"";

// initialize() runs before the two puts, so the fields not set here hold the layout's initial
// values.
std::string professional(std::string_view code, std::string_view name) {
  Record r(rec::ARCHIVO_PROFESIONALES);
  r.initialize();
  r.put(rec::profesionales::IDENTIFICACION, code);
  r.put(rec::profesionales::DESCRIP, name);
  return std::string(r.bytes());
}

// One edit as the program receives it, all in text, so a test can send values that are blank, too
// long or impossible. The defaults form a valid creation (path "2" asks for a change, action "7"
// creates), and a test names only what differs.
struct Change {
  std::string path = "2", code = "0000001234", action = "7", date = "20240110", start = "0800", end = "1200",
              observation = "CONSULTA EXTERNA", op = "ADMI";
};

// The stored entry a change makes, stamped by the test clock.
std::string entry_of(const Change& c, std::string_view reserved = "") {
  // The widths add up to 2088 bytes: 76 of code, date, times and observation, the time of the
  // change at offset 76, the reserved area from 80, the operator at 2076 and the date of the
  // change at 2080. "1030" and "20261219" are the suite's test clock, so a new clock setting needs
  // new values here.
  return fit(c.code, 10) + fit(c.date, 8) + fit(c.start, 4) + fit(c.end, 4) + fit(c.observation, 50) + "1030" +
         fit(reserved, 1996) + fit(c.op, 4) + "20261219";
}

// SetUp rewrites both files, so each test starts with two professionals and no entries, while the
// demo and its fixed clock are started once for the suite. send() and list() call the same
// program, and stored() reads the file itself, which lets a test check the answer and the stored
// bytes separately.
class StaffSchedules : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20261219103000"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // The quotes in the first name are there for the list test, which expects them back as blanks.
    write_records(kProfessionals, rec::ARCHIVO_PROFESIONALES,
                  {professional("0000001234", "LOPEZ \"EL\" DOCTOR"), professional("0000005678", "RUIZ ANA")});
    write_records(kEntries, rec::EXTENSION_PROFESIONALES, {});
  }
  static Response send(const Change& c) {
    // The values carry no names and are told apart by position, so their order must not change. A
    // list sends only the first five.
    return call("staff-schedule-edit", datosh({kSession, kCompany, "01", c.path, c.code, c.action, c.date, c.start,
                                               c.end, c.observation, c.op}));
  }
  static Response list(std::string_view path, std::string_view code) {
    return call("staff-schedule-edit", datosh({kSession, kCompany, "01", path, code}));
  }
  static std::vector<std::string> stored() { return records_of(kEntries, rec::EXTENSION_PROFESIONALES); }
};

// The text ends in a comma because a closing item follows the last entry.
std::string entry_line(std::string_view date, std::string_view start, std::string_view end, std::string_view obs,
                       std::string_view op, std::string_view mod_date, std::string_view mod_time) {
  return "{\"FECHA\":\"" + std::string(date) + "\",\"HORAINICIAL\":\"" + std::string(start) + "\",\"HORAFINAL\":\"" +
         std::string(end) + "\",\"OBSERVACION\":\"" + fit(obs, 50) + "\",\"OPERADOR\":\"" + std::string(op) +
         "\",\"FECHA_MOD\":\"" + std::string(mod_date) + "\",\"HORA_MOD\":\"" + std::string(mod_time) + "\"},";
}
// The blank item has no comma after it, which keeps the array valid JSON. A list therefore holds
// one item more than there are entries.
const std::string kClosing = "{\"FECHA\":\"\",\"HORAINICIAL\":\"\",\"HORAFINAL\":\"\",\"OBSERVACION\":\"\"}";

// The steps share one file and build on each other: what one step stores is the starting point of
// the next.
TEST_F(StaffSchedules, CreateReplaceDeleteAndTheirRefusals) {
  Change c;
  EXPECT_EQ(filled_lines_of(send(c).body), std::vector<std::string>{kDone});
  EXPECT_EQ(stored(), std::vector<std::string>{entry_of(c)});

  Change again = c;
  again.observation = "OTRA";
  // Only the observation differs, so the refusal "00" shows that professional and date alone make
  // a duplicate. The first observation must survive it.
  expect_error_page(send(again), "KQ-1", "00", "staff-schedule-edit");
  EXPECT_EQ(stored(), std::vector<std::string>{entry_of(c)});

  Change missing = c;
  missing.date = "20240111";
  // No entry has this date. Action "5", which is none of the three known ones, is refused just
  // like a replacement or a deletion.
  for (const char* action : {"8", "9", "5"}) {
    missing.action = action;
    expect_error_page_of(send(missing), "KQ-1", "01", "staff-schedule-edit", action);
  }
  EXPECT_EQ(stored().size(), 1u);

  // A replacement keeps the reserved area as read; blank items blank the
  // times, the observation and the operator, and the change is stamped.
  std::string with_reserved = entry_of(c, "RESERVADO POR OTRO PROGRAMA");
  // Offset 2076 is 10+8+4+4+50+4+1996, where the operator starts. The 12 bytes replace operator
  // and change date with old values, so the next check can see both being overwritten.
  with_reserved.replace(2076, 12, "XXXX19990101");
  put_record(kEntries, rec::EXTENSION_PROFESIONALES, with_reserved);
  for (const char* action : {"8", "X"}) {
    // Code and date keep their defaults, so the request hits the entry just put. Action "X"
    // replaces it as "8" does.
    Change blank{.action = action, .start = "", .end = "", .observation = "", .op = ""};
    EXPECT_EQ(filled_lines_of(send(blank).body), std::vector<std::string>{kDone}) << action;
    EXPECT_EQ(stored(), std::vector<std::string>{entry_of(blank, "RESERVADO POR OTRO PROGRAMA")}) << action;
  }

  // Cut to the widths; an impossible date and a start after the end are stored as sent.
  Change odd{.date = "20241399", .start = "2300", .end = "0100", .observation = std::string(60, 'O'), .op = "OPERADOR"};
  EXPECT_EQ(filled_lines_of(send(odd).body), std::vector<std::string>{kDone});
  // The 60 letters sent are stored as 50, and "OPERADOR" as "OPER".
  Change cut = odd;
  cut.observation = std::string(50, 'O');
  cut.op = "OPER";
  // back() is the new entry because 20241399 sorts after 20240110 under the same code.
  EXPECT_EQ(stored().back(), entry_of(cut));

  // The entry on file has blank times by now while this request carries 0800 and 1200, so a
  // deletion is matched by professional and date only.
  Change erase = c;
  erase.action = "9";
  EXPECT_EQ(filled_lines_of(send(erase).body), std::vector<std::string>{kDone});
  EXPECT_EQ(stored(), std::vector<std::string>{entry_of(cut)});
  // A professional not in the register is kept all the same.
  Change unknown{.code = "0000009999"};
  EXPECT_EQ(filled_lines_of(send(unknown).body), std::vector<std::string>{kDone});
  EXPECT_EQ(stored().size(), 2u);
}

TEST_F(StaffSchedules, TheListIsNewestFirstAndOnlyTheProfessionals) {
  // The dates are sent out of order, so the order of the list cannot come from the order of
  // arrival.
  for (const char* date : {"20240110", "20250301", "20231231"}) send(Change{.date = date});
  // These two codes sort just after and just before the listed one, so reading past either end of
  // its entries would show.
  send(Change{.code = "0000005678", .date = "20240115"});
  send(Change{.code = "0000000001", .date = "20240115"});
  // The text stops after the time, at byte 80, so operator and change date are expected as blanks.
  // Its quotes must come back as blanks and its backslash as a slash.
  put_record(kEntries, rec::EXTENSION_PROFESIONALES,
             fit("0000001234", 10) + "20240601" + "0700" + "0900" + fit("CON \"COMILLAS\" Y \\ BARRA", 50) + "0815");
  const std::string head = "{\"DESCRIPCION\":\"" + fit("LOPEZ  EL  DOCTOR", 50) + "\",\"HORARIO\":[";
  const std::string obs = "CONSULTA EXTERNA";
  // Every one of these paths gives the list, the empty one included.
  for (const char* path : {"1", "0", "X", ""}) {
    EXPECT_EQ(filled_lines_of(list(path, "0000001234").body),
              (std::vector<std::string>{head,
                                        entry_line("20250301", "0800", "1200", obs, "ADMI", "20261219", "1030"),
                                        entry_line("20240601", "0700", "0900", "CON  COMILLAS  Y / BARRA", "    ",
                                                   "        ", "0815"),
                                        entry_line("20240110", "0800", "1200", obs, "ADMI", "20261219", "1030"),
                                        entry_line("20231231", "0800", "1200", obs, "ADMI", "20261219", "1030"),
                                        kClosing, "]}"}))
        << "path '" << path << "'";
  }
  const nlohmann::json j = parse(list("1", "0000001234"));
  // Four entries and the blank closing item.
  EXPECT_EQ(j["HORARIO"].size(), 5u);
  EXPECT_EQ(s(j["HORARIO"][0]["FECHA"]), "20250301");

  // The last professional of the file, and one without entries.
  EXPECT_EQ(filled_lines_of(list("1", "0000005678").body).size(), 4u);
  write_records(kEntries, rec::EXTENSION_PROFESIONALES, {});
  send(Change{.code = "0000001234", .date = "20240110"});
  EXPECT_EQ(filled_lines_of(list("1", "0000005678").body),
            (std::vector<std::string>{"{\"DESCRIPCION\":\"" + fit("RUIZ ANA", 50) + "\",\"HORARIO\":[", kClosing,
                                      "]}"}));
}

TEST_F(StaffSchedules, TheListsRefusals) {
  // The entry is stored, so the refusal that follows comes from the register, not from an empty
  // list.
  send(Change{.code = "0000009999"});
  expect_error_page(list("1", "0000009999"), "KQ-1", "01", "staff-schedule-edit");
  // A short code is keyed with blanks and a final "0": no professional.
  write_records(kProfessionals, rec::ARCHIVO_PROFESIONALES, {professional("1234", "CORTO")});
  expect_error_page(list("1", "1234"), "KQ-1", "01", "staff-schedule-edit");
  // The register now holds only "1234", yet the list for another code reports the missing file.
  // The entries file is thus opened before the professional is looked up, and neither request
  // creates it.
  remove_file(kEntries);
  expect_error_page(list("1", "0000005678"), "35", kEntriesText, "staff-schedule-edit");
  expect_error_page(send(Change{}), "35", kEntriesText, "staff-schedule-edit");
  EXPECT_FALSE(files::file_exists(kEntries));
  // The entries file is still missing here, but the user error is what comes back, so the
  // configuration is checked first.
  set_config("", 1);
  expect_only_error(list("1", "0000001234"), "Vali", "Falta configurar usuarios", "Kq", "a blank user");
  remove_file(kUsunet);
  expect_only_error(send(Change{}), "Vali", "Falta configurar usuarios", "Kq", "no configuration");
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u) << "the configuration made";
}

}  // namespace
}  // namespace ips::test
