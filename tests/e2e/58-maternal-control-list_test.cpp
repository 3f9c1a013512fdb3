// The tables answer of the nutrition-surveillance record over HTTP on the
// demo root: maternal-control-list and its older build nutrition-history-old.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-sisvan.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {
namespace s = rec::sisvan;

// The one data file of these tests, read by both builds. SetUp empties it and each test puts in
// the record it needs.
const std::string kFile = demo::Writer::data(rec::ARCHIVO_SISVAN.default_name);

// Returns the record itself, not its bytes, so that a test can fill the numbered entries it needs.
// Entries left alone keep their initialized values, which the expected rows show as zeros or
// blanks.
Record initial(std::string_view cod) {
  Record r(rec::ARCHIVO_SISVAN);
  r.initialize();
  r.put(s::COD_SIS, cod);
  return r;
}

// Takes each value as already edited text, blanks included, so the expected column widths are
// visible in the calls. The tail is what follows the row: "," between rows, " ]" at the end of the
// table, or " ]}" when the whole answer ends there.
std::string growth(std::string_view fecha, std::string_view edad, std::string_view peso, std::string_view talla,
                   std::string_view imc, std::string_view per_cef, std::string_view fin, std::string_view tail) {
  return "{\"FECHA\":\"" + std::string(fecha) + "\",\"EDAD_MES\":\"" + std::string(edad) + "\",\"PESO\":\"" +
         std::string(peso) + "\",\"TALLA\":\"" + std::string(talla) + "\",\"IMC\":\"" + std::string(imc) +
         "\",\"PER_CEF\":\"" + std::string(per_cef) + "\",\"FINALID_CONTROL\":\"" + std::string(fin) + "\"}" +
         std::string(tail);
}

class MaternalControlList : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // An empty file, not a missing one: a patient without a record must get a blank table, while a
    // missing file is the error "35".
    write_records(kFile, rec::ARCHIVO_SISVAN, {});
  }
  static Response list(std::string_view cod, const std::string& module = "maternal-control-list") {
    return call(module, datosh({kSession, kCompany, "000000001", cod}));
  }
};

TEST_F(MaternalControlList, APatientWithoutRecord) {
  // Asked twice, so that the second call shows the same answer after a first miss.
  for (int i = 0; i < 2; ++i) {
    Response r = list("404");
    std::vector<std::string> lines = filled_lines_of(r.body);
    ASSERT_EQ(lines.size(), 2u) << r.body;
    EXPECT_EQ(lines[0], "{\"TABLA\":[");
    // Without a record the table has a single row, blank throughout. An unused entry of an
    // existing record looks different: its date and age show as zeros.
    EXPECT_EQ(lines[1], growth("        ", "   ", "     ", "     ", "     ", "    ", "  ", " ]}"));
    EXPECT_TRUE(nlohmann::json::accept(r.body));
  }
}

TEST_F(MaternalControlList, GrowthEditsAndNoPregnancy) {
  Record r = initial("1001");
  // Entry 1: height 100.5, imc 18.25, head 42.5, weight 7.2; entry 2: 0.5, 9.5, 0.0, 1234.5.
  r.put(s::FECHA(1), "20240101");
  // The low four bits of 0x53 are 3, so the age is expected as "003".
  r.put(s::EDAD_MES(1), std::string("00") + char(0x53));  // a minus sign is not shown
  // Decimal takes the digits and the number of decimals, so this is 7.2. The weight is shown
  // without its decimals, "    7", and 1234.5 in entry 2 becomes " 1234": cut, not rounded.
  r.set(s::PESO(1), Decimal(72, 1));
  r.set(s::TALLA(1), Decimal(1005, 1));
  r.set(s::IMC(1), Decimal(1825, 2));
  r.set(s::PER_CEF(1), Decimal(425, 1));
  // Both bytes are expected as blanks. Left as they are, the quote would end the JSON string early
  // and the control byte would make the text invalid.
  r.put(s::FINALID_CONTROL(1), "\"\x01");  // a quote and a control byte on file
  // Values below one show no leading zero: 0.5 gives "   .5" and, in entry 3, 0.25 gives "  .25".
  // A value of zero is all blanks, as the weight of entry 3 shows.
  r.set(s::TALLA(2), Decimal(5, 1));
  r.set(s::IMC(2), Decimal(950, 2));
  r.set(s::PESO(2), Decimal(12345, 1));
  r.set(s::TALLA(3), Decimal(525, 1));
  r.set(s::IMC(3), Decimal(25, 2));
  put_record(kFile, rec::ARCHIVO_SISVAN, r.bytes());
  Response a = list("1001");
  std::vector<std::string> lines = filled_lines_of(a.body);
  // The opening line, 30 rows and the closing brace. Entry n is therefore at lines[n], and the
  // rows are printed whether or not the entry was filled.
  ASSERT_EQ(lines.size(), 32u) << a.body;
  EXPECT_EQ(lines[1], growth("20240101", "003", "    7", "100.5", "18.25", "42.5", "  ", ","));
  EXPECT_EQ(lines[2], growth("00000000", "000", " 1234", "   .5", " 9.50", "    ", "  ", ","));
  EXPECT_EQ(lines[3], growth("00000000", "000", "     ", " 52.5", "  .25", "    ", "  ", ","));
  EXPECT_EQ(lines[30], growth("00000000", "000", "     ", "     ", "     ", "    ", "  ", " ]"));
  // The fixed text of a row plus its column widths in order, and 3 for the longest tail, " ]}",
  // make 125.
  EXPECT_EQ(growth("", "", "", "", "", "", "", "").size() + 8 + 3 + 5 + 5 + 5 + 4 + 2 + 3, 125u);
  EXPECT_EQ(lines[31], "}");
  nlohmann::json j = nlohmann::json::parse(a.body);
  EXPECT_EQ(j["TABLA"].size(), 30u);
  EXPECT_EQ(j["TABLA"][0]["FINALID_CONTROL"], "  ");
  // NRO_GESTA was left at its initial value here, so the object closes right after the growth
  // table.
  EXPECT_FALSE(j.contains("CONTROL_MATERNO"));
}

TEST_F(MaternalControlList, MaternalTableAndTheOlderBuild) {
  Record r = initial("2002");
  // Set here and not in the growth test; with it the answer carries the second table.
  r.put(s::NRO_GESTA, "01");
  // Only entry 12 is filled, so a row printed at the wrong position would show up against the
  // blank ones.
  r.put(s::FECHA_MAT(12), "20240301");
  r.set(s::PESO_MAT(12), Decimal(6255, 1));
  r.set(s::IMC_MAT(12), Decimal(2345, 2));
  r.put(s::ESTNUT_MAT(12), "3");
  r.put(s::ALTUTE_MAT(12), "25");
  r.put(s::TENS_MEDIA_MAT(12), "090");
  r.put(s::FECHAFUR_MAT(12), "2023*201");
  r.set(s::TALLA_MAT(12), Decimal(1600, 1));
  r.set(s::HEMOGLOB_MAT(12), Decimal(115, 1));
  r.put(s::TRIMESTR_MAT(12), "2");
  r.put(s::CALCIO_MAT(12), "S");
  r.put(s::HIERRO_MAT(12), "N");
  r.put(s::ACIDOF_MAT(12), "S");
  r.set(s::TALLA(1), Decimal(1005, 1));
  r.set(s::IMC(1), Decimal(1825, 2));
  r.set(s::PER_CEF(1), Decimal(425, 1));
  r.put(s::FINALID_CONTROL(1), "*1");
  put_record(kFile, rec::ARCHIVO_SISVAN, r.bytes());

  Response a = list("2002");
  std::vector<std::string> lines = filled_lines_of(a.body);
  // One opening line, 30 growth rows, the line that opens the second table, and 44 maternal rows.
  // Maternal entry n is at lines[31 + n].
  ASSERT_EQ(lines.size(), 76u) << a.body;
  EXPECT_EQ(lines[31], ",\"CONTROL_MATERNO\":[");
  // The flags argument holds the last three one-character fields side by side, so "SNS" is CALCIO
  // S, HIERRO N and ACIDOF S. It has to be three characters long; the blank row passes three
  // spaces.
  auto maternal = [](std::string_view f, std::string_view peso, std::string_view imc, std::string_view est,
                     std::string_view alt, std::string_view tens, std::string_view fur, std::string_view talla,
                     std::string_view hemo, std::string_view tri, std::string_view flags, std::string_view tail) {
    return "{\"FECHA_MAT\":\"" + std::string(f) + "\",\"PESO_MAT\":\"" + std::string(peso) + "\",\"IMC_MAT\":\"" +
           std::string(imc) + "\",\"ESTNUT_MAT\":\"" + std::string(est) + "\",\"ALTUTE_MAT\":\"" + std::string(alt) +
           "\",\"TENS_MEDIA_MAT\":\"" + std::string(tens) + "\",\"FECHAFUR_MAT\":\"" + std::string(fur) +
           "\",\"TALLA_MAT\":\"" + std::string(talla) + "\",\"HEMOGLOB_MAT\":\"" + std::string(hemo) +
           "\",\"TRIMESTR_MAT\":\"" + std::string(tri) + "\",\"CALCIO_MAT\":\"" + std::string(flags.substr(0, 1)) +
           "\",\"HIERRO_MAT\":\"" + std::string(flags.substr(1, 1)) + "\",\"ACIDOF_MAT\":\"" +
           std::string(flags.substr(2, 1)) + "\"}" + std::string(tail);
  };
  // The maternal decimals are cut in the current build too: 625.5 shows as "  625", 23.45 as "
  // 23" and 11.5 as "  11". The one-digit ESTNUT_MAT and TRIMESTR_MAT are set to the right in 5
  // and 4 positions.
  std::string line12 = maternal("20240301", "  625", "   23", "    3", "25", "090", "2023*201", "  160", "  11",
                                "   2", "SNS", ",");
  EXPECT_EQ(lines[32 + 11], line12);
  EXPECT_EQ(line12.size() + 2, 267u);
  EXPECT_EQ(lines[32 + 43], maternal("00000000", "     ", "     ", "     ", "00", "000", "00000000", "     ",
                                     "    ", "    ", "   ", " ]}"));
  nlohmann::json j = nlohmann::json::parse(a.body);
  EXPECT_EQ(j["CONTROL_MATERNO"].size(), 44u);
  EXPECT_EQ(j["CONTROL_MATERNO"][11]["FECHAFUR_MAT"], "2023*201");

  // The older build: the same text, its growth line without decimals, a
  // stored "*" kept as it is.
  Response o = list("2002", "nutrition-history-old");
  std::vector<std::string> old = filled_lines_of(o.body);
  ASSERT_EQ(old.size(), 76u) << o.body;
  // Entry 1 has no date in this record, hence the zeros. The heights 100.5 and 42.5 become " 100"
  // and "  42", and 18.25 becomes "   18".
  std::string g = "{\"FECHA\":\"00000000\",\"EDAD_MES\":\"000\",\"PESO\":\"     \",\"TALLA\":\" 100\",\"IMC\":\"   18\","
                  "\"PER_CEF\":\"  42\",\"FINALID_CONTROL\":\"*1\"},";
  EXPECT_EQ(old[1], g);
  // One less than the 125 of the current row, because TALLA takes four positions here instead of
  // five.
  EXPECT_EQ(g.size() + 2, 124u);
  EXPECT_EQ(old[32 + 11], line12);
  EXPECT_EQ(old[31], ",\"CONTROL_MATERNO\":[");
  EXPECT_TRUE(nlohmann::json::accept(o.body));
  // Its missing session: "KQ", the session key, "Sesion no valida!"; the
  // current build's "KQ-2" / "UM".
  std::string other = "999999999999999ABCDEFGHIJKLMN";
  expect_error_page(call("nutrition-history-old", datosh({other, kCompany, "000000001", "2002"})), "KQ", other,
                    "Sesion no valida!");
  // Here the session key moves to the third field, where the older build has its message.
  expect_error_page(call("maternal-control-list", datosh({other, kCompany, "000000001", "2002"})), "KQ-2", "UM",
                    other);
  // The file is never created.
  remove_file(kFile);
  expect_error_page(list("2002"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-SISVAN.DAT", "maternal-control-list");
}

}  // namespace
}  // namespace ips::test
