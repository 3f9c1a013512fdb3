// The invoice-header repairs from the invoice-detail CSV over HTTP: the dated
// build, the fixed-name build and its year-first second build, on real flat
// files and invoice headers of the demo root.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "records/archivo-numeracion.h"
#include "tests/e2e/crash_rerun_support.h"
#include "tests/e2e/day_import_support.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace nu = rec::numeracion;

const std::string kHeaders = std::string(demo::kDataRoot) + kCompany + "\\CONTROL\\KQ-NUMER.DAT";
const std::string kFolder = "C:\\ZELTRIO\\PLANOS\\FACT-ESE\\";

// A detail line of 38 fields (day-first date); `set` replaces by position.
std::string detail(std::map<int, std::string> set) {
  std::map<int, std::string> f = {
      {1, "SED01"}, {2, "X"},      {3, "FV"},     {4, "000101"}, {5, "20/09/2021"}, {6, "X"},  {7, "CC"},
      {8, "V 5001"}, {9, "04/05/1980"}, {10, "11"}, {11, "001"},  {12, "ANA"},       {13, "MARIA"}, {14, "PEREZ"},
      {15, "GOMEZ"}, {16, "F"},    {17, "10"},    {18, "X"},     {19, "28"},        {20, "X"},  {21, "XX890201"},
      {22, "D"},    {23, "1"},     {24, "$1234.56"}, {25, "2500.75"}, {26, "1"},     {27, "A000"}, {28, "B000"},
      {29, ""},     {30, ""},      {31, ""},      {32, "13"},    {33, "79111222"},  {34, "A"},  {35, "41"},
      {36, "CC01"}, {37, "10"},    {38, "AUT-77"}};
  for (auto& [k, v] : set) f[k] = v;
  std::string l;
  for (int i = 1; i <= 38; ++i) l += (i > 1 ? "," : "") + f[i];
  return l;
}

Record header(std::string_view key, std::string_view marca = " ") {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(nu::LLAVE, key);
  h.put(nu::MARCA, marca);
  h.set(nu::NIT_NUM, 900123456LL);
  h.put(nu::PACIENTE_NUM, "NOMBRE ANTERIOR");
  h.put(nu::IDPAC_NUM, "000000000000009");
  return h;
}

std::map<std::string, Record> headers() {
  std::map<std::string, Record> out;
  for (const Record& r : records_in(kHeaders, rec::ARCHIVO_NUMERACION)) out.emplace(r.str(nu::LLAVE), r);
  return out;
}

class DetailRepair : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20210922101500"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kHeaders, rec::ARCHIVO_NUMERACION,
                  {std::string(header("E000101").bytes()), std::string(header("A000102").bytes()),
                   std::string(header("A000103", "X").bytes())});
  }
  static json list(const char* module) {
    Response r = call(module, datosh({kCompany, "\\CONTROL\\"}));
    EXPECT_EQ(r.status, 200);
    json j = json::parse(r.body, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 400);
    return j.is_discarded() ? json::array() : j["SALUD-PLANO"];
  }
};

TEST_F(DetailRepair, TheDatedBuildRepairsFvHeadersOfThePreviousDaysFile) {
  write_flat(kFolder + "DetalleFE20210921.csv",
             {detail({}), detail({{3, "FVC"}, {4, "000102"}}), detail({{4, "000404"}}),
              detail({{4, "000101"}, {12, ""}, {13, "SEGUNDO"}, {8, "N7002"}})});
  json l = list("bill-detail-dated-repair");
  ASSERT_EQ(l.size(), 4u) << l.dump();  // the "FVC" line is passed over
  EXPECT_EQ(l[0]["PREFIJO"], "E");
  EXPECT_EQ(l[0]["NITENT"], "0900123456");
  EXPECT_EQ(l[0]["PACIENTE"], "000000000005001");
  EXPECT_EQ(l[0]["FECHAFAC"], "20210920");
  EXPECT_EQ(l[0]["VLRTOT"], "        1234.56");
  EXPECT_EQ(l[0]["VLRCOPAG"], "        2500.00");
  EXPECT_EQ(l[0]["ALM"], "SIN99");
  EXPECT_EQ(l[0]["UNSERV"], "08");
  EXPECT_EQ(l[0]["CUPS"], fit("XX890201", 18));
  EXPECT_EQ(l[0]["EDAD"], "A041");
  EXPECT_EQ(l[1]["NITENT"], "0000000000");  // no header 000404: no payer of an earlier line
  EXPECT_EQ(l[3]["NITENT"], "0000000000");  // the closing object
  EXPECT_EQ(l[3]["FINALID"], "00");
  auto h = headers();
  // The last line of the invoice stays; its given name from the second name.
  EXPECT_EQ(h.at("E000101").str(nu::IDPAC_NUM), "000000000007002");
  EXPECT_EQ(h.at("E000101").str(nu::PACIENTE_NUM), fit("PEREZ", 15) + fit("GOMEZ", 15) + fit("SEGUNDO", 10));
  EXPECT_EQ(h.at("A000102").bytes(), header("A000102").bytes());
  EXPECT_EQ(h.size(), 3u);
  // A second run rewrites the same values.
  list("bill-detail-dated-repair");
  EXPECT_EQ(headers().at("E000101").bytes(), h.at("E000101").bytes());
}

TEST_F(DetailRepair, TheFixedNameBuildsRepairFvcHeadersWhoseMarkIsBlank) {
  write_flat(kFolder + "DetalleFE.csv",
             {detail({{3, "fvc"}, {4, "000102"}, {12, ""}, {13, "SEGUNDO"}}), detail({{3, "FVC"}, {4, "000103"}}),
              detail({}), detail({{3, "NC"}, {4, "000102"}}), detail({{3, "FVC"}, {4, "000777"}}), ",,,,",
              detail({{19, "32"}})});
  json l = list("bill-detail-csv-repair");
  ASSERT_EQ(l.size(), 7u) << l.dump();
  EXPECT_EQ(l[0]["PREFIJO"], "A");
  EXPECT_EQ(l[0]["MSJ3"], fit("PEREZ", 15) + fit("GOMEZ", 15) + std::string(10, ' '));  // the first name, blank
  EXPECT_EQ(l[0]["NITENT"], "0900123456");
  EXPECT_EQ(l[1]["MSJ3"], std::string(40, ' '));  // its mark "X": not repaired
  EXPECT_EQ(l[2]["PREFIJO"], "E");
  EXPECT_EQ(l[2]["NITENT"], "0000000000");  // an "FV" line reads no header
  EXPECT_EQ(l[3]["MSJ3"], std::string(40, ' '));  // "NC": read, not changed
  EXPECT_EQ(l[4]["NITENT"], "0000000000");  // no header
  EXPECT_EQ(l[5]["ALM"], std::string(5, ' '));  // "32" names no article here
  auto h = headers();
  EXPECT_EQ(h.at("A000102").str(nu::IDPAC_NUM), "000000000005001");
  EXPECT_EQ(h.at("A000103").bytes(), header("A000103", "X").bytes());
  EXPECT_EQ(h.at("E000101").bytes(), header("E000101").bytes());
}

// The name over forty "*": a first surname that ends in ten "*" makes a run
// with the stars after it, so the second surname and the given name move
// left over them and ten "*" stay at the end.  In every build the header
// keeps every other byte; the fixed-name builds show the name in "MSJ3".
TEST_F(DetailRepair, ASurnameEndingInStarsMovesTheNamesAfterItLeft) {
  const std::string want = "PEREZ" + fit("SOTO", 15) + fit("MARIA", 10) + std::string(10, '*');
  struct Case {
    const char* module;
    const char* file;
    const char* type;
    const char* key;
  } cases[] = {
      {"bill-detail-dated-repair", "DetalleFE20210921.csv", "FV", "E000105"},
      {"bill-detail-csv-repair", "DetalleFE.csv", "FVC", "A000105"},
      {"bill-detail-csv-repair-two", "DetalleFE.csv", "FVC", "A000105"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, header(c.key).bytes());
    write_flat(kFolder + c.file, {detail({{3, c.type}, {4, "000105"}, {8, "5005"}, {12, "MARIA"}, {13, ""},
                                          {14, "PEREZ**********"}, {15, "SOTO"}})});
    json l = list(c.module);
    ASSERT_EQ(l.size(), 2u) << l.dump();
    Record expected = header(c.key);
    expected.put(nu::IDPAC_NUM, "000000000005005");
    expected.put(nu::PACIENTE_NUM, want);
    const Record stored = headers().at(c.key);
    EXPECT_EQ(stored.str(nu::PACIENTE_NUM), want);
    const std::string_view got = stored.bytes(), wanted = expected.bytes();
    ASSERT_EQ(got.size(), wanted.size());
    const size_t differs = std::mismatch(got.begin(), got.end(), wanted.begin()).first - got.begin();
    EXPECT_EQ(differs, got.size()) << "the header differs from offset " << differs;
    EXPECT_EQ(l[0]["MSJ3"], std::string(c.key).front() == 'A' ? want : std::string(40, ' '));
  }
}

TEST_F(DetailRepair, AShortLineAfterAFullOneTakesNothingOfIt) {
  write_flat(kFolder + "DetalleFE.csv",
             {detail({{3, "FVC"}, {4, "000102"}}), "SED02,X,FVC,000102,20/09/2021,X,CC,77"});
  json l = list("bill-detail-csv-repair");
  ASSERT_EQ(l.size(), 3u) << l.dump();
  EXPECT_EQ(l[1]["PACIENTE"], "000000000000077");
  EXPECT_EQ(l[1]["EDAD"], "    ");
  EXPECT_EQ(l[1]["CUPS"], std::string(18, ' '));
  EXPECT_EQ(l[1]["VLRTOT"], std::string(15, ' '));
  // The header takes the short line's identification and blank names.
  Record h = headers().at("A000102");
  EXPECT_EQ(h.str(nu::IDPAC_NUM), "000000000000077");
  EXPECT_EQ(h.str(nu::PACIENTE_NUM), std::string(40, ' '));
}

TEST_F(DetailRepair, DateOrdersAndTheDecember2020PaddingAsATable) {
  struct Case {
    const char* module;
    const char* date;
    const char* want;
  } cases[] = {
      {"bill-detail-csv-repair", "5/12/2020", "20201205"},
      {"bill-detail-csv-repair", "15/12/2020", "20201215"},
      {"bill-detail-csv-repair", "05/11/2020", "20201105"},
      {"bill-detail-csv-repair-two", "2020-12-05", "20201205"},
      // Not corrected: cut at the fixed places, the last character of each
      // part made a digit by its low four bits ("/" gives "?").
      {"bill-detail-csv-repair-two", "5/12/2020", "5/122000"},
      {"bill-detail-dated-repair", "5/12/2020", "02002?5?"},
  };
  for (const Case& c : cases) {
    const bool dated = std::string(c.module) == "bill-detail-dated-repair";
    write_flat(kFolder + (dated ? "DetalleFE20210921.csv" : "DetalleFE.csv"), {detail({{5, c.date}})});
    json l = list(c.module);
    ASSERT_EQ(l.size(), 2u) << c.module;
    EXPECT_EQ(l[0]["FECHAFAC"], c.want)
        << c.module << " " << c.date;
  }
}

TEST_F(DetailRepair, AMissingFileAndAnUnusedFileMissing) {
  remove_file(kFolder + "DetalleFE.csv");
  ErrorPage e = error_page(call("bill-detail-csv-repair", datosh({kCompany, "\\CONTROL\\"})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "C:/ZELTRIO/PLANOS/FACT-ESE/DetalleFE.csv");
  EXPECT_EQ(e.programa_id, "bill-detail-import");
  // The article master is not read by a repair: its absence does not matter.
  remove_file(std::string(demo::kDataRoot) + kCompany + "\\CONTROL\\KQ-MAESART.DAT");
  write_flat(kFolder + "DetalleFE.csv", {});
  EXPECT_EQ(list("bill-detail-csv-repair-two").size(), 1u);
}

// The dated build's file around the turn of a month, each day on a host of
// its own: today's on the 1st and the 2nd, the day before from the 3rd on,
// never a file of the month or the year before.
TEST(DetailRepairDays, TheDatedBuildReadsTheFileOfItsRule) {
  struct Day {
    const char* today;
    const char* reads;
  };
  for (Day c : {Day{"20210601", "20210601"}, Day{"20210602", "20210602"}, Day{"20210603", "20210602"},
                Day{"20210610", "20210609"}, Day{"20210331", "20210330"}, Day{"20270101", "20270101"}}) {
    Response r = day_import::post_on_day("bill-detail-dated-repair", c.today, c.reads, {detail({})}, [] {
      write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(header("E000101").bytes())});
    });
    json j = json::parse(r.body, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << c.today << ": " << r.body.substr(0, 300);
    ASSERT_EQ(j["SALUD-PLANO"].size(), 2u) << c.today << ": " << j.dump().substr(0, 300);
    EXPECT_EQ(j["SALUD-PLANO"][0]["NROFACT"], "000101") << c.today;
  }
}

// Each header repaired is committed: the repair killed at its third header
// leaves the first two repaired, and the same request posted again repairs
// the others, the store as a run never killed leaves it.
TEST(DetailRepairKilled, TheHeadersRepairedBeforeTheKillStayAndTheRerunFinishes) {
  const KeptSteps k{
      "bill-detail-csv-repair",
      CrashTool{.settings = {{"test-clock", "20210922101500"}},
                .seed =
                    [] {
                      std::vector<std::string> raw, lines;
                      for (int i = 1; i <= 4; ++i) {
                        raw.emplace_back(header("A00020" + std::to_string(i)).bytes());
                        lines.push_back(detail({{3, "FVC"}, {4, "00020" + std::to_string(i)}}));
                      }
                      write_records(kHeaders, rec::ARCHIVO_NUMERACION, raw);
                      write_flat(kFolder + "DetalleFE.csv", lines);
                    },
                .post =
                    [](Host& h) {
                      return h.post("bill-detail-csv-repair", {{"datosh", datosh({kCompany, "\\CONTROL\\"})}});
                    },
                .stored = [] { return Stored{{"headers", records_of(kHeaders, rec::ARCHIVO_NUMERACION)}}; }},
      [](const Stored& s) {
        size_t n = 0;
        for (const std::string& raw : s.at("headers")) {
          Record h(rec::ARCHIVO_NUMERACION);
          h.assign(raw);
          n += h.get(nu::IDPAC_NUM) == "000000000005001";
        }
        return n;
      },
      4, 3, 2};
  expect_steps_kept(k);
}

}  // namespace
}  // namespace ips::test
