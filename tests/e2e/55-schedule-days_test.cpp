// professional-schedule-days over HTTP on the demo root: every schedule day
// in key order with its four shifts, the closing object, the schedule file's
// error answer and the web configuration made when missing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-horario-prof.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace h = rec::horario_prof;

// The schedule lies in the data folder, so its path is built with data() and not with company().
const std::string kSchedule = demo::Writer::data(rec::ARCHIVO_HORARIO_PROF.default_name);

class ScheduleDays : public DemoTest {
 public:
  // The tail is added after the built string, so it lies beyond the fields the program reads.
  static Response days(std::string_view tail = "") {
    return call("professional-schedule-days", datosh({kSession, kCompany, "PIECE0001"}) + std::string(tail));
  }
  static std::string day(const char* professional, const char* date, const char* created) {
    Record r(rec::ARCHIVO_HORARIO_PROF);
    // Has to come before the fields are set. It gives shifts 2 to 4 the blank branch and zero
    // hours that the answer shows, as only the first shift is filled here.
    r.initialize();
    r.put(h::MEDICO, professional);
    r.put(h::FECHA, date);
    r.put(h::DIA_SEMANA, "5");
    r.put(h::FECHA_LETRAS, "VIERNES 16 JULIO");
    // A quote, a backslash and a zero byte. The zero is added as a character, since inside the
    // literal it would end the text. The answer shows a blank for each quote and for the zero, and
    // a slash for the backslash.
    r.put(h::OBSERVACION, std::string("TURNO \"A\"\\B") + '\0');
    r.put(h::SUCURSAL(1), "01");
    r.put(h::HORA_INI(1), "0730");
    r.put(h::HORA_FIN(1), "1200");
    r.put(h::INTERVALO(1), "20");
    r.put(h::OPER_CREA, "ADMI");
    r.put(h::FECHA_CREA, created);
    return std::string(r.bytes());
  }
};

TEST_F(ScheduleDays, EveryDayInKeyOrderWithItsFourShifts) {
  // Laid in reverse key order: the answer must sort by professional and then by date, which puts
  // July 2021 of professional 100 first.
  write_records(kSchedule, rec::ARCHIVO_HORARIO_PROF,
                {day("0000000200", "20210716", "20210716"), day("0000000100", "20210801", "        "),
                 day("0000000100", "20210716", "20210701")});
  std::vector<std::string> lines = lines_of(days().body);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "{\"DIASDISPONIBLES\":[");
  // The names of the shift fields are uneven, such as HORASALIDA1, HORA_SALID2 and HORA_SALIDA3,
  // and two of them have a blank after the colon. The line is compared character by character, so
  // tidying them would break this test.
  const std::string first =
      "{\"ID_PERSONAL\":\"0000000100\",\"FECHA\":\"20210716\",\"OBSERVACION\":\"TURNO  A /B " + std::string(38, ' ') +
      "\",\"FECHA_LETRAS\":\"VIERNES 16 JULIO    \",\"DIA_SEMANA\":\"5\",\"SUCURSAL1\":\"01\",\"HORA_INGRESO1\":\"0730\","
      "\"FREC_1\":\"20\",\"HORASALIDA1\": \"1200\",\"SUCURSAL2\":\"  \",\"HORA_INGRESO2\":\"0000\",\"HORA_SALID2\": \"0000\","
      "\"FREC_2\":\"00\",\"SUCURSAL3\":\"  \",\"HORA_INGRESO3\":\"0000\",\"HORA_SALIDA3\":\"0000\",\"FREC_3\":\"00\","
      "\"SUCURSAL4\":\"  \",\"HORA_INGRESO4\":\"0000\",\"HORA_SALIDA4\":\"0000\",\"FREC_4\":\"00\",\"OPER_CREA\":\"ADMI\","
      "\"FECHA_CREA\":\"2021/07/01\"},";
  EXPECT_EQ(lines[1], first);
  EXPECT_EQ(first.size(), 519u);
  EXPECT_NE(lines[2].find("\"FECHA\":\"20210801\""), std::string::npos);
  // A blank creation date still gets its slashes in a real day, while the closing object has ten
  // plain blanks.
  EXPECT_NE(lines[2].find("\"FECHA_CREA\":\"    /  /  \""), std::string::npos);
  EXPECT_NE(lines[3].find("\"ID_PERSONAL\":\"0000000200\""), std::string::npos);
  json closing = json::parse(lines[4]);
  // Hours and frequencies are blank here too, not the zeros of an unused shift.
  for (auto& [key, value] : closing.items()) EXPECT_TRUE(is_blank(value.get<std::string>())) << key;
  EXPECT_EQ(closing["FECHA_CREA"], std::string(10, ' '));
  EXPECT_EQ(lines[4].back(), '}');
  EXPECT_EQ(lines[5], "]}");
  // Only the first 68 characters of "datosh" count.
  EXPECT_EQ(days("|X|Y|Z").body, days().body);
}

TEST_F(ScheduleDays, AnEmptyFileGivesTheClosingObjectOnly) {
  // The file exists but has no records, which is no error: the opening line, the blank object and
  // the brackets remain.
  write_records(kSchedule, rec::ARCHIVO_HORARIO_PROF, {});
  EXPECT_EQ(lines_of(days().body).size(), 3u);
}

TEST_F(ScheduleDays, TheScheduleFilesErrorNamesTheFileAsDetail) {
  remove_file(kSchedule);
  expect_error_page(days(), "35", "professional-schedule-days", "//DEMO/DATOS/PROG/DATOS/KQ-HORAR.DAT");
  // The failed request must not leave an empty schedule file behind, or the next one would answer
  // with an empty list instead of the error.
  EXPECT_FALSE(files::file_exists(kSchedule));
}

TEST_F(ScheduleDays, AMissingWebConfigurationIsMadeWithADot) {
  const std::string config = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  remove_file(config);
  // The first request is refused, and making the file is its side effect, so the records can be
  // read only after it.
  expect_error_page(days(), "Vali", "Falta configurar usuario", "Kq");
  std::vector<std::string> records = records_of(config, *find_layout("ARCHIVO-USUNET"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].substr(0, 2), "0.");
  // The next request passes the test and finds a blank server item.
  EXPECT_NE(error_page(days().body).statuscode, "Vali");
}

}  // namespace
}  // namespace ips::test
