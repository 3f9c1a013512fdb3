// doctor-day-appointments and patient-appointment-list over HTTP on the demo
// root: a date's appointments of every professional and one professional's
// from a date, the type filter, the voucher-only companies, the patient
// master's names, the held last object and the agenda file of the year.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-citas.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-usuarios.h"
#include "tests/e2e/agenda_support.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace c = rec::citas;
using agenda::Appointment;

// The company's own record, which one test changes to show that the branch in the answer comes
// from there.
const std::string kCompanyRecord = demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name);

json parsed(const Response& r) {
  std::string text;
  for (const std::string& l : lines_of(r.body)) text += l;
  return json::parse(latin1_to_utf8(text));
}

// The slot here is the last two digits of the appointments' year, "24" for 2024, because these two
// programs choose the agenda file by the date asked for.
void lay(std::string_view slot, std::initializer_list<Appointment> list) {
  std::vector<std::string> records;
  for (const Appointment& a : list) records.push_back(agenda::bytes(a));
  write_records(agenda::file(slot), rec::ARCHIVO_CITAS, records);
}


// A field of every object but the closing one.
std::vector<std::string> column(const json& j, const char* key) {
  // Takes the objects as they come, so a blank closing object would appear as one more blank
  // entry. The expected lists below therefore also show that none follows the last appointment.
  std::vector<std::string> out;
  for (const json& o : j["CITAS"]) out.push_back(o[key]);
  return out;
}

// Holds the two requests for both fixtures, which differ only in the settings the demo is started
// with.
class Lists : public DemoTest {
 public:
  static Response day(std::string_view date) {
    return call("doctor-day-appointments", datosh({kSession, kCompany, "PIECE0001", date}));
  }
  // The date is where the list starts, not the only day listed.
  static Response from(std::string_view professional, std::string_view date) {
    return call("patient-appointment-list", datosh({kSession, kCompany, "PIECE0001", professional, date}));
  }
};
// Adds nothing, but keeps these tests in a suite apart from the one that starts the demo with
// voucher settings.
class DateLists : public Lists {};

TEST_F(DateLists, ADatesAppointmentsInKeyOrderWithTheirPeople) {
  // Of the seven records, the types 8, blank and A and the one of the next day must stay out. The
  // three kept are laid so that 0900 comes before 0800, and the 0700 of professional 777 must
  // still come last, because the professional sorts before the hour.
  lay("24", {{.professional = "0000000123", .hour = "0900", .patient = "52987654"},
             {.professional = "0000000123", .hour = "0800", .patient = "1012345678",
              .name = "NOMBRE VIEJO", .observation = "CONTROL \"ANUAL\" DE TENSION ARTERIAL"},
             {.professional = "0000000777", .hour = "0700", .patient = "99"},
             {.professional = "0000000777", .hour = "0710", .patient = "98", .type = "8"},
             {.professional = "0000000777", .hour = "0720", .patient = "97", .type = " "},
             {.professional = "0000000777", .hour = "0730", .patient = "96", .type = "A"},
             {.date = "20240411", .hour = "0700"}});
  Response r = day("20240410");
  std::vector<std::string> lines = lines_of(r.body);
  // The opening line and three appointments. The last one carries the closing brackets itself.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "{\"CITAS\":[");
  EXPECT_EQ(lines[1].substr(0, 11), "{\"MEDICO\":\"");
  json j = parsed(r);
  ASSERT_EQ(j["CITAS"].size(), 3u);
  EXPECT_EQ(column(j, "COD"), (std::vector<std::string>{"1012345678     ", "52987654       ", "99             "}));
  const json& a = j["CITAS"][0];
  // The names come from the patient master, as the appointment holds "NOMBRE VIEJO".
  EXPECT_EQ(a["APELLIDO1"], "GOMEZ           ");
  EXPECT_EQ(a["APELLIDO2"], "PEREZ           ");
  EXPECT_EQ(a["NOMBRE"], "JUAN       ");
  EXPECT_EQ(a["TIPO_ID"], "CC ");
  EXPECT_EQ(a["EDAD"].get<std::string>().substr(0, 1), "A");
  EXPECT_EQ(a["FECHA"], "2024/04/10");
  EXPECT_EQ(a["HORA"], "08:00");
  // Quotes become blanks, which keeps the JSON valid, and the text is cut at fifteen characters:
  // CONTROL and two blanks, ANUAL and one.
  EXPECT_EQ(a["OBSERV"], "CONTROL  ANUAL ");
  EXPECT_EQ(lines[1].size(), 319u);
  // A patient not on file, a professional not in the register.
  const json& b = j["CITAS"][2];
  // A patient without a record shows ERROR as first surname and blanks as name. An unregistered
  // professional shows the code in place of the description.
  EXPECT_EQ(b["APELLIDO1"], "ERROR           ");
  EXPECT_EQ(b["NOMBRE"], std::string(11, ' '));
  EXPECT_EQ(b["DESCRIP_MEDICO"], "0000000777" + std::string(40, ' '));
  // The last appointment closes the list: no blank object after it.
  EXPECT_EQ(lines[3].substr(lines[3].size() - 5), "\"} ]}");
}

TEST_F(DateLists, NothingOfTheDateAndEverythingLeftOut) {
  // Neither record may be listed for the 10th: one is of another day and the other has type 9. Yet
  // the answers differ: a date without a record is refused, while a date whose records are all
  // filtered out gets one blank object.
  lay("24", {{.date = "20240411"}, {.hour = "0900", .type = "9"}});
  expect_error_page(day("20240409"), "KQ-2", "08", "20240409");
  std::vector<std::string> lines = lines_of(day("20240410").body);
  ASSERT_EQ(lines.size(), 2u);
  // The last three characters, a blank and two brackets, close the list and the document. Without
  // them the line is an object that parses by itself.
  json closing = json::parse(lines[1].substr(0, lines[1].size() - 3));
  EXPECT_EQ(closing["MEDICO"], std::string(10, ' '));
  EXPECT_EQ(lines[1].substr(lines[1].size() - 5), "\"} ]}");
  // The year's own file, 2014 too; a year without one answers its "35".
  lay("14", {{.date = "20140410"}});
  EXPECT_EQ(parsed(day("20140410"))["CITAS"].size(), 1u);
  expect_error_page(day("20130410"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-AGEND13.S19", "doctor-day-appointments");
}

TEST_F(DateLists, AProfessionalsAppointmentsFromADate) {
  // Read, changed and written back, so the other fields of the company stay as the demo made them.
  std::vector<Record> company = records_in(kCompanyRecord, rec::ARCHIVO_USUARIOS);
  company[0].put(rec::usuarios::SUCURSAL, "07");
  write_records(kCompanyRecord, rec::ARCHIVO_USUARIOS, {std::string(company[0].bytes())});
  // The 9th is before the start, type 0 is left out and 0000000124 is another professional. The
  // rest are laid out of date and hour order.
  lay("24", {{.professional = "0000000123", .date = "20240409", .hour = "0800", .patient = "A"},
             {.professional = "0000000123", .date = "20240412", .hour = "0700", .patient = "B", .type = "6"},
             {.professional = "0000000123", .date = "20240410", .hour = "1000", .patient = "1012345678", .type = "4"},
             {.professional = "0000000123", .date = "20240410", .hour = "0900", .patient = "C", .type = "5"},
             {.professional = "0000000123", .date = "20240411", .hour = "0700", .patient = "D", .type = "0"},
             {.professional = "0000000124", .date = "20240410", .hour = "0700", .patient = "E"}});
  // These marks are set on the record itself and then added to the file laid above.
  Record marks = agenda::record({.professional = "0000000123", .date = "20240413", .patient = "F", .type = "7"});
  marks.put(c::EMBARAZO, "2");
  marks.put(c::DOBLE, "S");
  marks.put(c::UNSERV, "05");
  put_record(agenda::file("24"), rec::ARCHIVO_CITAS, marks.bytes());
  // Leading zeros, leading blanks and trailing blanks all lead to the same professional: "123 " is
  // searched as 0000000123.
  for (const char* professional : {"0000000123", "123", "  123", "123 "}) {
    json j = parsed(from(professional, "20240410"));
    EXPECT_EQ(column(j, "FECHA"), (std::vector<std::string>{"2024/04/10", "2024/04/10", "2024/04/12", "2024/04/13"}))
        << professional;
  }
  Response r = from("123", "20240410");
  json j = parsed(r);
  // The positions follow date and hour, not the order laid: first type 5, then 4, 6 and 7. Type 6
  // is listed but has no name, so its text is blank.
  EXPECT_EQ(column(j, "TIPO_CITA")[0], "C. Externa" + std::string(20, ' '));
  EXPECT_EQ(column(j, "TIPO_CITA")[1], "Procedemientos" + std::string(16, ' '));
  EXPECT_EQ(column(j, "TIPO_CITA")[2], std::string(30, ' '));
  EXPECT_EQ(column(j, "TIPO_CITA")[3], "PyP" + std::string(27, ' '));
  EXPECT_EQ(column(j, "DESCRIP")[0], "ERROR" + std::string(55, ' '));
  // Each surname takes sixteen characters and a blank, 34 for both. JUAN and 22 blanks then fill
  // the sixty.
  EXPECT_EQ(column(j, "DESCRIP")[1], "GOMEZ            PEREZ            JUAN" + std::string(22, ' '));
  // The stored "2" is shown as E and the stored "S" as the word DOBLE; the other appointments show
  // blanks.
  EXPECT_EQ(column(j, "EMBAR"), (std::vector<std::string>{" ", " ", " ", "E"}));
  EXPECT_EQ(column(j, "DOBLE"), (std::vector<std::string>{"     ", "     ", "     ", "DOBLE"}));
  EXPECT_EQ(column(j, "SUCURSAL"), (std::vector<std::string>{"07", "07", "07", "07"}));
  EXPECT_EQ(column(j, "UNIDAD")[3], "05");
  EXPECT_EQ(column(j, "color")[0], " ");
  std::vector<std::string> lines = lines_of(r.body);
  EXPECT_EQ(lines[1].size(), 367u);
  // The blanks between the colon and the quote vanish in parsing, so only the raw line can show
  // them.
  EXPECT_NE(lines[1].find("\"UNIDAD\":     \""), std::string::npos);
  // Nothing from the date on, of this professional or a later one.
  expect_error_page(from("124", "20240411"), "KQ-2", "08", "0000000124202404110000");
  // Appointments only of a later professional: the blank object alone.
  std::vector<std::string> none = lines_of(from("122", "20240410").body);
  // Professional 123 has records after this start key, so the search finds something and the
  // request is not refused, though nothing belongs to 122.
  ASSERT_EQ(none.size(), 2u);
  EXPECT_EQ(none[1].substr(0, 9), "{\"COD\":\" ");
}

class VoucherOnlyLists : public Lists {
 public:
  // Each program has its own setting. The codes in a list are parted by a comma, and a blank may
  // follow it.
  static void SetUpTestSuite() {
    start_demo({.settings = {{"doctor-day-voucher-only-companies", "800130907, 900123456"},
                             {"professional-appointments-voucher-only-companies", "900123456"}}});
  }
};

TEST_F(VoucherOnlyLists, OnlyAppointmentsWithAVoucherNumber) {
  // A number of zeros counts as a voucher here. Only the third appointment, which sets none, is
  // left out.
  lay("24", {{.hour = "0800", .patient = "A", .voucher = "000123"},
             {.hour = "0820", .patient = "B", .voucher = "000000"},
             {.hour = "0840", .patient = "C"}});
  EXPECT_EQ(column(parsed(day("20240410")), "COD"),
            (std::vector<std::string>{"A              ", "B              "}));
  EXPECT_EQ(column(parsed(from("777", "20240410")), "COMPROB"), (std::vector<std::string>{"000123", "000000"}));
}

}  // namespace
}  // namespace ips::test
