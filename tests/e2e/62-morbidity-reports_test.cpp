// The morbidity reports over HTTP on the demo root, on vouchers laid in the
// eight class files with patients, professionals, diagnoses, cities and a
// remittance of their own: each answer byte-compared and parsed as JSON;
// bands, recoding and exclusions as tables; the remittance's invoices in any
// class file; the regime lines; the frames' refusals; two requests of one
// operator in one second.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/morbidity_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

using namespace ips::test::morbidity;
namespace fs = rec::factura_servicios;

// Lays vouchers and their master records, posts the positional "datosh" list of a morbidity report
// and compares the answer with exact lines or parsed JSON. The fixture starts the demo with a
// fixed clock, lays the masters before a test and holds one builder of that list for each of the
// five reports. A test lays its own vouchers, calls a report and reads the list, where the ranked
// elements come first, then the total, then a blank closing element. That order is why a list with
// one diagnosis has three elements, a size many tests rely on.
class MorbidityReports : public DemoTest {
 public:
  // The clock stands still at 10:30:00 on 15 June 2025 for the whole suite, so requests cannot be
  // told apart by their time. The test of two simultaneous requests depends on this. The shipment
  // fixture inherits the same start.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20250615103000"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_masters();
  }

  // "datosh" of the frequency report: class 1, every filter off, the first
  // three diagnoses, no city breakdown, 10 listed, in rank order.
  static std::string frequency(std::string_view from = "20250301", std::string_view to = "20250331",
                               std::string_view by_city = "N", std::string_view keep_all = "N",
                               std::string_view rank_order = "S", std::string_view list_length = "10",
                               std::string_view voucher_class = "1") {
    // The report reads these 22 values by position, so one left out or added shifts the rest. The
    // by_city switch is the 18th, the list length the 20th, and the keep-all and rank-order
    // switches close the list.
    return datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "**", "*", "0", from, to, voucher_class, "***", "****",
                   "*", "******", "*", "N", "**", by_city, "N", list_length, keep_all, rank_order});
  }
  static std::string filtered(std::string_view from, std::string_view to, std::string_view voucher_class = "1",
                              std::string_view keep_all = "N") {
    // Shares its first ten positions with the frequency list but ends after 17 values, with the
    // list length and the keep-all switch last.
    return datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "**", "*", "0", from, to, voucher_class, "***", "**",
                   "*", "******", "*", "10", keep_all});
  }
  static std::string city(std::string_view from, std::string_view to, std::string_view nit = "99",
                          std::string_view voucher_class = "1", std::string_view rank_order = "S") {
    // The NIT takes the 11th place, where the frequency and filtered lists hold "***", and "99"
    // selects every payer. The rank order is the 17th and last value.
    return datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "**", "*", "0", from, to, voucher_class, nit,
                   "******", "**", "*", "10", "N", rank_order});
  }
  static std::string regime(std::string_view from, std::string_view to, std::string_view type = "*") {
    // The voucher class is fixed at "1" and the affiliation type is the 13th value; "*" keeps all
    // types. There is no list length, because the answer has one line per regime instead of a
    // ranking.
    return datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "**", "*", "0", from, to, "1", "***", "****", type,
                   "******", "*"});
  }
  static std::string shipment(std::string_view remittance) {
    // Carries no dates and no voucher class: the remittance number in the 9th place alone decides
    // which vouchers are read.
    return datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "**", "**", "*", "******", remittance, "10", "N"});
  }
};

// The element of a 336-character frequency line.
std::string frequency_element(std::string_view rank, std::string_view code, std::string_view name,
                              const std::string& table, long long total, std::string_view city,
                              std::string_view city_name, char sep = ',') {
  // The five blanks after the COD_LN colon belong to the format, and fit() gives the texts their
  // fixed widths. A negative total stands for "print no number" and yields seven blanks, as the
  // closing element needs; a total of 0 would go through seven() instead.
  return "{\"ITEM_LN\":\"" + fit(rank, 4) + "\",\"COD_LN\":     \"" + fit(code, 4) + "\",\"ENFER_LN\":\"" +
         fit(name, 78) + "\",\"TABLA_LN\":\"" + table + "\",\"TOTAL_LN\":\"" + (total < 0 ? blanks(7) : seven(total)) +
         "\",\"CIUDAD_L\":\"" + fit(city, 5) + "\",\"NOMBRE_CIU_L\":\"" + fit(city_name, 20) + "\"}" + sep;
}

TEST_F(MorbidityReports, FrequencyRanksCasesOncePerPatientAndDiagnosis) {
  // P1 has J00 on two vouchers and is counted once for it, at the age of the first. J00X thus gets
  // P1 and P2, and A09X gets P1, P2 and P3. The April voucher lies outside the period. A code
  // whose fourth character is blank comes back with an X there, so "J00 " and "J00X" are the same
  // diagnosis.
  lay({{.key = "011000001", .date = "20250301", .patient = P1, .diagnoses = {"J00 ", "A09X"}},
       {.key = "011000002", .date = "20250302", .patient = P1, .age = "A040", .diagnoses = {"J00X"}},
       {.key = "011000003", .date = "20250303", .patient = P2, .age = "A005", .diagnoses = {"J00 ", "A09X"},
        .unit = "03"},
       {.key = "011000004", .date = "20250304", .patient = P3, .age = "M011", .diagnoses = {"A09X"}},
       {.key = "011000005", .date = "20250401", .patient = P2, .diagnoses = {"Z000"}}});
  const Response r = call("diagnosis-frequency-report", frequency());
  ASSERT_EQ(r.status, 200);
  const std::vector<std::string> lines = filled_lines_of(r.body);
  // The triples given to tabla() are age band, men and women. A09X has P3 in band 1 for an age in
  // months, P2 at 5 years in band 2 and P1 in band 6. The total line adds the bands up to 3 + 2 =
  // 5. The UNSERV block counts the same cases by code and unit: A09X splits into 2 for unit 02 and
  // 1 for unit 03.
  const std::vector<std::string> want = {
      "{\"LISTADO\":[",
      frequency_element("0001", "A09X", "DIARREA Y GASTROENTERITIS", tabla(7, {{1, 0, 1}, {2, 0, 1}, {6, 1, 0}}), 3,
                        "00000", ""),
      frequency_element("0002", "J00X", "RINOFARINGITIS AGUDA", tabla(7, {{2, 0, 1}, {6, 1, 0}}), 2, "00000", ""),
      frequency_element("", "", "TOTAL DEL REPORTE", tabla(7, {{1, 0, 1}, {2, 0, 2}, {6, 2, 0}}), 5, "", ""),
      std::string(rtrim(frequency_element("", "", "", tabla(7, {}), -1, "", "", ' ') + "],")),
      "\"UNSERV\":[",
      "{\"LLAVE_UNSERV\":\"A09X02\",\"CANT_UNSERV\":\"000002\"},",
      "{\"LLAVE_UNSERV\":\"A09X03\",\"CANT_UNSERV\":\"000001\"},",
      "{\"LLAVE_UNSERV\":\"J00X02\",\"CANT_UNSERV\":\"000001\"},",
      "{\"LLAVE_UNSERV\":\"J00X03\",\"CANT_UNSERV\":\"000001\"},",
      "{\"LLAVE_UNSERV\":\"      \",\"CANT_UNSERV\":\"000000\"} ]}"};
  EXPECT_EQ(lines, want);
  // The fixed texts and fields take 224 characters and the table 112, 16 for each of the seven
  // bands, so a change in the number of bands or in a width shows up here.
  EXPECT_EQ(lines.at(1).size(), 336u);
  const nlohmann::json j = parse(r);
  EXPECT_EQ(j["LISTADO"].size(), 4u);
  EXPECT_EQ(j["UNSERV"].size(), 5u);

  // The work files went with the request.
  const std::string temp = local("C:\\ZELTRIO\\TEMP\\");
  // The folder may not exist, and listing it then would fail. Work file names start with the
  // operator code, so a leftover is recognised by the prefix ADMI.
  if (std::filesystem::exists(temp)) {
    for (const std::string& e : files_in_folder(std::filesystem::path(temp).string())) {
      EXPECT_NE(e.rfind("ADMI", 0), 0u) << e;
    }
  }
}

TEST_F(MorbidityReports, FrequencyByCityRanksPairsAndNamesTheCities) {
  // Bogota is added here so that its code has a name to print. The answer then needs two names
  // from the city file, and the blank city of the patient not on file must stay without one.
  Record bogota(rec::ARCHIVO_CIUDAD);
  bogota.initialize();
  bogota.put(rec::ciudad::CODIGO, "11001");
  bogota.put(rec::ciudad::NOMBRE, "BOGOTA");
  put_record(kCities, rec::ARCHIVO_CIUDAD, bogota.bytes());
  lay({{.key = "011000001", .date = "20250301", .patient = P1, .diagnoses = {"J00 "}},
       {.key = "011000002", .date = "20250302", .patient = P3, .diagnoses = {"J00 "}},
       {.key = "011000003", .date = "20250303", .patient = P2, .diagnoses = {"J00 "}},
       {.key = "011000004", .date = "20250304", .patient = P9, .diagnoses = {"J00 "}}});
  // Rank order "N": the list in code and city order, each with its rank.
  const Response r = call("diagnosis-frequency-report", frequency("20250301", "20250331", "S", "N", "N"));
  ASSERT_EQ(r.status, 200);
  const nlohmann::json j = parse(r);
  // Three pairs of diagnosis and city, the total and the closing element. All vouchers carry J00,
  // so without the city breakdown there would be one ranked line and not three.
  ASSERT_EQ(j["LISTADO"].size(), 5u) << r.body;
  std::vector<std::string> got;
  for (size_t i = 0; i < 3; ++i)
    got.push_back(s(j["LISTADO"][i]["ITEM_LN"]) + "|" + s(j["LISTADO"][i]["CIUDAD_L"]) + "|" +
                  std::string(rtrim(s(j["LISTADO"][i]["NOMBRE_CIU_L"]))) + "|" +
                  std::string(trim(s(j["LISTADO"][i]["TOTAL_LN"]))));
  // In code and city order; the two of one case share ranks 2 and 3 in the
  // runtime's order of equal totals.  The patient not on file has a blank
  // city, which is looked up nowhere.
  for (std::string& g : got) g.replace(0, 4, g.substr(0, 4) == "0001" ? "0001" : "0002|3");
  // The blank city sorts first, then 05001, then 11001, although 11001 holds rank 1 with two
  // cases. Ranks 2 and 3 are folded into one text above because either order of the tied pairs is
  // accepted.
  EXPECT_EQ(got, (std::vector<std::string>{"0002|3|     ||1", "0002|3|05001|MEDELLIN|1", "0001|11001|BOGOTA|2"}));
}

TEST_F(MorbidityReports, AgeBandsOfEachReport) {
  struct Case {
    const char* age;
    int seven, twelve, eight;
  };
  // The ages sit on both sides of the band limits, and the three reports cut differently. At 30
  // years the seven-band table is already in band 6, while the other two are still in 5; at 5
  // years the twelve-band table alone has moved on to band 3. Ages in months and days go to band
  // 1, so 0 years, A000, belongs to band 2 and not to the first.
  const Case cases[] = {{"A000", 2, 2, 2}, {"A004", 2, 2, 2}, {"A005", 2, 3, 2}, {"A006", 3, 3, 3},
                        {"A011", 3, 3, 3}, {"A012", 4, 3, 4}, {"A014", 4, 3, 4}, {"A015", 4, 4, 4},
                        {"A017", 4, 4, 4}, {"A018", 5, 4, 5}, {"A019", 5, 5, 5}, {"A029", 5, 5, 5},
                        {"A030", 6, 5, 5}, {"A031", 6, 5, 6}, {"A044", 6, 5, 6}, {"A045", 6, 6, 6},
                        {"A046", 6, 6, 7}, {"A050", 6, 7, 7}, {"A055", 6, 8, 7}, {"A060", 6, 9, 7},
                        {"A061", 7, 9, 7}, {"A065", 7, 10, 7}, {"A070", 7, 11, 7}, {"A074", 7, 11, 7},
                        {"A075", 7, 12, 7}, {"A080", 7, 12, 7}, {"A081", 7, 12, 8}, {"A120", 7, 12, 8},
                        {"M011", 1, 1, 1}, {"D020", 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    // Laying starts the class files afresh, so a pass sees its own voucher alone and the table
    // must show exactly one man in one band.
    lay({{.key = "011000001", .date = "20250301", .patient = P1, .age = c.age, .diagnoses = {"J00 "}}});
    const nlohmann::json f = parse(call("diagnosis-frequency-report", frequency()));
    EXPECT_EQ(s(f["LISTADO"][0]["TABLA_LN"]), tabla(7, {{c.seven, 1, 0}}));
    const nlohmann::json ci = parse(call("city-diagnosis-report", city("20250301", "20250331")));
    EXPECT_EQ(s(ci["Listado"][0]["TABLA_LN"]), tabla(12, {{c.twelve, 1, 0}}));
    const nlohmann::json fi = parse(call("filtered-diagnosis-report", filtered("20250301", "20250331")));
    EXPECT_EQ(s(fi["LISTADO"][0]["TABLA_LN"]), tabla(8, {{c.eight, 1, 0}}));
  }
}

TEST_F(MorbidityReports, AnUnknownAgeUnitEndsTheVoucherAndKeepsThePairCounted) {
  // The patient and diagnosis are marked before the age is placed in a band. Unit X stops the
  // first voucher after J00 is marked but before A09X is reached. On the second voucher J00
  // therefore looks like a repeat and is skipped, while A09X is new and counted. Swapping the two
  // steps would put J00X into the list.
  lay({{.key = "011000001", .date = "20250301", .patient = P1, .age = "X034", .diagnoses = {"J00 ", "A09X"}},
       {.key = "011000002", .date = "20250302", .patient = P1, .diagnoses = {"J00 ", "A09X"}}});
  const Response r = call("diagnosis-frequency-report", frequency());
  const nlohmann::json j = parse(r);
  // J00X was marked on the first voucher and never tallied; A09X is counted
  // on the second; the unit block keeps J00X's case.
  ASSERT_EQ(j["LISTADO"].size(), 3u) << r.body;
  EXPECT_EQ(s(j["LISTADO"][0]["COD_LN"]), "A09X");
  ASSERT_EQ(j["UNSERV"].size(), 3u);
  EXPECT_EQ(s(j["UNSERV"][1]["LLAVE_UNSERV"]), "J00X02");
}

TEST_F(MorbidityReports, ClassRecodingByTheLineCodes) {
  struct Case {
    const char* key;
    std::vector<std::string> lines;
    const char* frequency_class;  // the class the frequency report counts it in ("-": none)
    const char* city_class;       // the city report's two rules
  };
  // A voucher can be counted in a class other than its file's. Codes 95, 89 and 99 behind a 10
  // move a class 7 voucher to 5, and 36 does the same for class 4. A 73 on the first line moves it
  // to class 1 in the frequency report alone; on the second line it changes nothing. A leading 93
  // drops the voucher, even with a 36 further on.
  const Case cases[] = {
      {"017000001", {"10", "95"}, "5", "5"},       {"017000001", {"73"}, "1", "7"},
      {"017000001", {"72", "10", "89"}, "5", "5"}, {"017000001", {"10", "73"}, "7", "7"},
      {"017000001", {"10", "10", "99"}, "5", "5"}, {"014000001", {"10", "10", "36"}, "5", "5"},
      {"014000001", {"93", "10", "36"}, "-", "-"}, {"015000001", {"93"}, "-", "-"},
      {"014000001", {"10"}, "4", "4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.lines[0]);
    lay({{.key = c.key, .date = "20250301", .patient = P1, .diagnoses = {"J00 "}, .lines = c.lines}});
    for (const char* cl : {"1", "4", "5", "7"}) {
      const nlohmann::json f = parse(call("diagnosis-frequency-report", frequency("20250301", "20250331", "N", "N",
                                                                                  "S", "10", cl)));
      // Three elements mean that the one voucher was listed, and the comparison asks that this
      // happens for the expected class and for none of the other three. With "-" no class matches,
      // so the voucher must be absent from all four.
      EXPECT_EQ(f["LISTADO"].size() == 3u, std::string(cl) == c.frequency_class) << "frequency class " << cl;
      const nlohmann::json ci = parse(call("city-diagnosis-report", city("20250301", "20250331", "99", cl)));
      EXPECT_EQ(ci["Listado"].size() == 3u, std::string(cl) == c.city_class) << "city class " << cl;
    }
  }
}

TEST_F(MorbidityReports, ExcludedCodesUnlessAllAreKept) {
  // The codes are picked as neighbours: 6780 is excluded while 6770 and 6794 stay, and 7805 is
  // excluded between 7799 and 7810. A bare letter, "R" or "Z", is excluded too, but R51 is a full
  // code and stays.
  const std::vector<std::string> codes = {"6770", "6780", "6794", "7799", "7805", "7810", "R   ", "Z   ", "R51 "};
  std::vector<V> vs;
  // The index is appended as a single digit, which keeps the key at nine characters for up to ten
  // codes.
  for (size_t i = 0; i < codes.size(); ++i)
    vs.push_back({.key = "01100000" + std::to_string(i), .date = "20250301", .patient = P1, .diagnoses = {codes[i]}});
  lay(vs);
  auto listed = [&](std::string_view keep_all) {
    const nlohmann::json j = parse(call("filtered-diagnosis-report", filtered("20250301", "20250331", "1", keep_all)));
    std::set<std::string> out;
    // Stops before the last two elements, the total and the closing one, whose codes are no
    // diagnoses. Adding 2 to i instead of subtracting it from the unsigned size keeps the loop
    // from running wild on a short list.
    for (size_t i = 0; i + 2 < j["LISTADO"].size(); ++i) out.insert(s(j["LISTADO"][i]["COD_LN"]));
    return out;
  };
  EXPECT_EQ(listed("N"), (std::set<std::string>{"6770", "6794", "7799", "7810", "R51X"}));
  // The filtered report's element: 295 characters, five blanks before the code.
  const std::vector<std::string> lines =
      filled_lines_of(call("filtered-diagnosis-report", filtered("20250301", "20250331")).body);
  ASSERT_GE(lines.size(), 2u);
  // One band more than the frequency line and no city fields: 167 characters of fixed text and
  // fields plus 8 bands of 16 give 295.
  EXPECT_EQ(lines[1].size(), 295u);
  EXPECT_EQ(lines[1].substr(16, 17), "\",\"COD_LN\":     \"");
  EXPECT_EQ(listed("S"), (std::set<std::string>{"6770", "6780", "6794", "7799", "7805", "7810", "R  X", "Z  X", "R51X"}));
}

TEST_F(MorbidityReports, ListLengthAndEqualTotals) {
  std::vector<V> vs;
  // A09X three cases, J00X and K021 two each, R51X one.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {P1, "A09X"}, {P2, "A09X"}, {P3, "A09X"}, {P1, "J00 "}, {P2, "J00 "}, {P1, "K021"}, {P3, "K021"}, {P2, "R51 "}};
  for (size_t i = 0; i < pairs.size(); ++i)
    vs.push_back({.key = "01100000" + std::to_string(i), .date = "20250301", .patient = pairs[i].first,
                  .diagnoses = {pairs[i].second}});
  lay(vs);
  // A length of 3 leaves R51X off the list and out of the total as well: 3 + 2 + 2 = 7, although
  // eight cases were laid. The two codes with equal totals are compared as a set because their
  // order is not fixed.
  const nlohmann::json j = parse(call("diagnosis-frequency-report", frequency("20250301", "20250331", "N", "N", "S",
                                                                              "3")));
  ASSERT_EQ(j["LISTADO"].size(), 5u);
  EXPECT_EQ(s(j["LISTADO"][0]["COD_LN"]), "A09X");
  std::set<std::string> tied = {s(j["LISTADO"][1]["COD_LN"]), s(j["LISTADO"][2]["COD_LN"])};
  EXPECT_EQ(tied, (std::set<std::string>{"J00X", "K021"}));
  EXPECT_EQ(s(j["LISTADO"][2]["ITEM_LN"]), "0003");
  EXPECT_EQ(s(j["LISTADO"][3]["TOTAL_LN"]), seven(7));
  // A list length of 0: the total and the closing element only.
  const nlohmann::json none = parse(call("diagnosis-frequency-report", frequency("20250301", "20250331", "N", "N",
                                                                                 "S", "0")));
  EXPECT_EQ(none["LISTADO"].size(), 2u);
  // With nothing listed the total is printed blank and not as a zero.
  EXPECT_EQ(s(none["LISTADO"][0]["TOTAL_LN"]), blanks(7));
}

TEST_F(MorbidityReports, NoVoucherFromTheDateAnswers08) {
  // The one voucher lies in March and the requests ask for April, so the search finds nothing from
  // the start date on and the reports answer with code 08 instead of an empty list.
  lay({{.key = "011000001", .date = "20250301", .patient = P1, .diagnoses = {"J00 "}}});
  for (const char* m : {"diagnosis-frequency-report", "filtered-diagnosis-report", "city-diagnosis-report",
                        "regime-diagnosis-report"}) {
    SCOPED_TRACE(m);
    // Picks the list that fits the report, since the positions after the tenth differ from one to
    // the next.
    const std::string d = std::string(m) == "diagnosis-frequency-report" ? frequency("20250401", "20250430")
                          : std::string(m) == "filtered-diagnosis-report" ? filtered("20250401", "20250430")
                          : std::string(m) == "city-diagnosis-report"     ? city("20250401", "20250430")
                                                                          : regime("20250401", "20250430");
    expect_only_error(call(m, d), "KQ-2", "08", m);
  }
  // A voucher in the last file only is found.
  lay({{.key = "017000001", .date = "20250405", .patient = P1, .diagnoses = {"J00 "}}});
  const nlohmann::json j = parse(call("diagnosis-frequency-report", frequency("20250401", "20250430", "N", "N", "S",
                                                                              "10", "7")));
  EXPECT_EQ(j["LISTADO"].size(), 3u);
}

TEST_F(MorbidityReports, CityReportSelectsByNitAndCountsTheSecondDiagnosisInPlaceOfAMissingFirst) {
  // A09X must come to 3. It counts on the first voucher because "0000" holds no diagnosis and the
  // second takes its place, and on the two with long identifications. On 011000002 it stays
  // uncounted because J00 is there as the first; counting second diagnoses freely would give 4.
  // The voucher with two blank codes adds nothing.
  lay({{.key = "011000001", .date = "20250301", .patient = P1, .diagnoses = {"0000", "A09X"}},
       {.key = "011000002", .date = "20250302", .patient = P2, .diagnoses = {"J00 ", "A09X"}, .nit = 900900900},
       {.key = "011000003", .date = "20250303", .patient = P3, .diagnoses = {"    ", "    "}},
       // Identifications alike in their first 13 characters are two patients.
       {.key = "011000004", .date = "20250304", .patient = "000000000000011", .diagnoses = {"A09X"}},
       {.key = "011000005", .date = "20250305", .patient = "000000000000012", .diagnoses = {"A09X"}}});
  const Response r = call("city-diagnosis-report", city("20250301", "20250331"));
  ASSERT_EQ(r.status, 200);
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u) << r.body;
  EXPECT_EQ(lines[0], "{\"Listado\":[");
  // This report prints no blanks before the code and leaves both city fields empty although it is
  // named after cities. Twelve bands of 16 characters and 219 others give the 411 checked below.
  const std::string first = "{\"ITEM_LN\":\"0001\",\"COD_LN\":\"A09X\",\"ENFER_LN\":\"" +
                            fit("DIARREA Y GASTROENTERITIS", 78) + "\",\"TABLA_LN\":\"" +
                            tabla(12, {{5, 3, 0}}) + "\",\"TOTAL_LN\":\"" + seven(3) +
                            "\",\"CIUDAD_L\":\"     \",\"NOMBRE_CIU_L\":\"" + blanks(20) + "\"},";
  EXPECT_EQ(lines[1], first);
  EXPECT_EQ(lines[1].size(), 411u);
  EXPECT_EQ(lines[4].substr(lines[4].size() - 5), "\"} ]}");
  parse(r);
  // Only the vouchers of NIT 900900900.
  const nlohmann::json j = parse(call("city-diagnosis-report", city("20250301", "20250331", "900900900")));
  ASSERT_EQ(j["Listado"].size(), 3u);
  EXPECT_EQ(s(j["Listado"][0]["COD_LN"]), "J00X");
}

TEST_F(MorbidityReports, RegimeLinesInCodeOrderWithTheBlankTypeAsSubsidised) {
  // Type V gives the third regime line something to count. Type X belongs to no regime, and its
  // voucher must appear neither in a line nor in the total.
  patient("000000000000004", "M", "11001", "V", "EPS001");
  patient("000000000000005", "F", "11001", "X", "EPS001");
  // Vouchers are counted here, not patients: P1 has two and both count, in bands 6 and 1. No
  // diagnosis is needed. The last voucher is left out because its age has a blank in place of the
  // unit. Of seven vouchers five remain, 2 + 2 + 1.
  lay({{.key = "011000001", .date = "20250301", .patient = P1, .diagnoses = {"J00 "}},
       {.key = "011000002", .date = "20250302", .patient = P1, .age = "M003"},
       {.key = "011000003", .date = "20250303", .patient = P2, .age = "A081"},
       {.key = "011000004", .date = "20250304", .patient = P3},
       {.key = "011000005", .date = "20250305", .patient = "000000000000004", .age = "A012"},
       {.key = "011000006", .date = "20250306", .patient = "000000000000005"},
       {.key = "011000007", .date = "20250307", .patient = P1, .age = " 034"}});
  const Response r = call("regime-diagnosis-report", regime("20250301", "20250331"));
  ASSERT_EQ(r.status, 200);
  auto line = [](std::string_view code, std::string_view label, const std::string& table, long long total,
                 char sep = ',') {
    return "{\"COD_LN\":\"" + fit(code, 1) + "\",\"ENFER_LN\":\"" + fit(label, 78) + "\",\"TABLA_LN\":\"" + table +
           "\",\"TOTAL_LN\":\"" + (total < 0 ? blanks(7) : seven(total)) + "\"}" + sep;
  };
  const std::vector<std::string> want = {
      "{\"LISTADO\":[",
      line("C", "Contributivos", tabla(8, {{1, 1, 0}, {6, 1, 0}}), 2),
      line("S", "Subsidiados", tabla(8, {{6, 0, 1}, {8, 0, 1}}), 2),
      line("V", "Vinculados", tabla(8, {{4, 1, 0}}), 1),
      line(" ", "TOTAL DEL REPORTE", tabla(8, {{1, 1, 0}, {4, 1, 0}, {6, 1, 1}, {8, 0, 1}}), 5),
      std::string(rtrim(line(" ", "", tabla(8, {}), -1, ' ') + "]}"))};
  EXPECT_EQ(filled_lines_of(r.body), want);
  EXPECT_EQ(want[1].size(), 270u);
  parse(r);
  // The blank type passes the "S" filter and is counted there.
  const nlohmann::json j = parse(call("regime-diagnosis-report", regime("20250301", "20250331", "S")));
  ASSERT_EQ(j["LISTADO"].size(), 3u);
  EXPECT_EQ(s(j["LISTADO"][0]["TOTAL_LN"]), seven(2));
}

// Adds remittances to the common fixture for the shipment report, which selects vouchers by the
// invoices a remittance lists instead of by date.
class MorbidityShipment : public MorbidityReports {
 protected:
  void remittance(std::string_view number, const std::vector<std::string>& invoices) {
    Record e(rec::ARCHIVO_ENVIOS);
    e.initialize();
    e.put(rec::envios::NUMERO, number);
    // The invoice slots count from 1 while the vector counts from 0. Slots beyond the given
    // invoices keep what initialize() left, and the report passes over them as empty entries.
    for (size_t n = 0; n < invoices.size(); ++n) e.put(rec::envios::factura(n + 1), invoices[n]);
    put_record(kRemittances, rec::ARCHIVO_ENVIOS, e.bytes());
  }
};

TEST_F(MorbidityShipment, EveryInvoiceIsLookedUpInAllEightFiles) {
  // The first invoice in file 3, the second in file 1 and partly in file 4,
  // an empty entry between them, the first listed twice.
  lay({{.key = "013000001", .date = "20250301", .patient = P1, .diagnoses = {"J00 ", "A09X"}, .invoice = "A000010"},
       {.key = "011000001", .date = "20250301", .patient = P2, .age = "A070", .diagnoses = {"A09X"},
        .invoice = "A000020"},
       {.key = "014000001", .date = "20250302", .patient = P3, .diagnoses = {"A09X", "J00 ", "A09X"},
        .invoice = "A000020"},
       {.key = "011000002", .date = "20250303", .patient = P1, .diagnoses = {"K021"}, .invoice = "A000030"}});
  remittance("000123", {"A000010", "A000000", "A000020", "A000010"});
  // The request gives "123" while the record holds "000123", so the number is brought to six
  // digits before it is looked up.
  const Response r = call("shipment-diagnosis-report", shipment("123"));
  ASSERT_EQ(r.status, 200);
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u) << r.body;
  EXPECT_EQ(lines[0], "{\"Listado\":[");
  const std::string a09 = "{\"ITEM_LN\":\"0001\",\"COD_LN\":\"A09X\",\"ENFER_LN\":\"" +
                          fit("DIARREA Y GASTROENTERITIS", 78) + "\",\"TABLA_LN\":\"" +
                          tabla(12, {{5, 1, 1}, {11, 0, 1}}) + "\",\"TOTAL_LN\":\"" + seven(3) + "\"},";
  EXPECT_EQ(lines[1], a09);
  // The layout is that of the city report without the two city fields: 162 characters plus 12
  // bands of 16.
  EXPECT_EQ(lines[1].size(), 354u);
  const nlohmann::json j = parse(r);
  EXPECT_EQ(s(j["Listado"][1]["COD_LN"]), "J00X");
  EXPECT_EQ(s(j["Listado"][1]["TOTAL_LN"]), seven(2));
  EXPECT_EQ(s(j["Listado"][2]["TOTAL_LN"]), seven(5));
}

TEST_F(MorbidityShipment, AMissingRemittanceOrNoVoucherOfAnyInvoice) {
  lay({{.key = "011000001", .date = "20250301", .patient = P1, .diagnoses = {"J00 "}, .invoice = "A000010"}});
  expect_only_error(call("shipment-diagnosis-report", shipment("999")), "KQ-2", "NO EXISTE CODIGO DIGITADO",
                    "shipment-diagnosis-report");
  // The remittance exists, but no voucher carries its two invoices, which gives 08 and not the
  // message for an unknown number. A remittance without invoices, tested last, is no error at all
  // and gives the total and the closing element.
  remittance("000124", {"B000001", "B000002"});
  expect_only_error(call("shipment-diagnosis-report", shipment("124")), "KQ-2", "08", "shipment-diagnosis-report");
  // Only empty entries: an empty list.
  remittance("000125", {});
  const nlohmann::json j = parse(call("shipment-diagnosis-report", shipment("125")));
  EXPECT_EQ(j["Listado"].size(), 2u);
}

TEST_F(MorbidityReports, FramesOfTheReports) {
  lay({{.key = "011000001", .date = "20250301", .patient = P1, .diagnoses = {"J00 "}}});
  // The newest frame refuses a zero number at 61.
  set_config("ADMINISTRADOR", 0);
  // One list serves all four reports, although it fits only the filtered one, because the refusal
  // comes before the values that differ would matter.
  for (const char* m : {"filtered-diagnosis-report", "regime-diagnosis-report", "city-diagnosis-report",
                        "shipment-diagnosis-report"})
    expect_only_error(call(m, filtered("20250301", "20250331")), "KQ-2", "Falta configurar usuarios", m);
  // The frequency report does not test it.
  EXPECT_EQ(parse(call("diagnosis-frequency-report", frequency()))["LISTADO"].size(), 3u);
  // The newest frame's missing configuration goes to the file's error.
  remove_file(kUsunet);
  expect_only_error(call("filtered-diagnosis-report", filtered("20250301", "20250331")), "35", "ARCHIVO-USUNET",
                    "filtered-diagnosis-report");
  expect_only_error(call("city-diagnosis-report", city("20250301", "20250331")), "35",
                    "D:/WEB/MAIN-NOVAL/BIN/ISAPI/../../DATOS/KQ-ARCHUSU.DAT", "1");
  // The frequency report makes it, with one "0" record.
  expect_only_error(call("diagnosis-frequency-report", frequency()), "KQ-2", "Falta configurar usuarios",
                    "diagnosis-frequency-report");
  const std::vector<std::string> made = records_of(kUsunet, rec::ARCHIVO_USUNET);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].substr(0, 1), "0");
}

TEST_F(MorbidityReports, AMissingClassFileIsItsOwnError) {
  lay({{.key = "011000001", .date = "20250301", .patient = P1, .diagnoses = {"J00 "}}});
  // The only voucher is in class 1 and class 1 is asked for, yet the missing file of class 5 still
  // fails the request: the report does not confine itself to the file of the chosen class.
  remove_file(class_file('5'));
  const Response r = call("city-diagnosis-report", city("20250301", "20250331"));
  const ErrorPage e = error_page(r.body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_NE(e.datosrecibidos.find("KQ-FACSA-5.DAT"), std::string::npos) << e.datosrecibidos;
  EXPECT_EQ(e.programa_id, "4");
}

TEST_F(MorbidityReports, TwoRequestsOfOneOperatorInOneSecond) {
  // The fixed clock gives both requests the same second; each counts its own.
  lay({{.key = "011000001", .date = "20250301", .patient = P1, .diagnoses = {"J00 "}},
       {.key = "011000002", .date = "20250302", .patient = P2, .diagnoses = {"A09X"}}});
  auto ask = [](std::string from) {
    // Every call opens a connection of its own, so the two requests can really overlap instead of
    // queueing on a shared one.
    HttpConnection c(host().port());
    const std::string body = url_encode(Fields{{"datosh", frequency(from, "20250331")}});
    return c.request("POST", "/diagnosis-frequency-report", body,
                     {{"Content-Type", "application/x-www-form-urlencoded"}});
  };
  // The two start dates give different results on purpose: from 1 March both vouchers count, from
  // 2 March one. If the requests mixed their work files, a total would change. The total stands at
  // index 2 behind two diagnoses and at index 1 behind one. std::launch::async forces separate
  // threads, and five rounds give a clash more chances to show.
  for (int round = 0; round < 5; ++round) {
    auto a = std::async(std::launch::async, ask, "20250301");
    auto b = std::async(std::launch::async, ask, "20250302");
    const nlohmann::json ja = parse(a.get()), jb = parse(b.get());
    EXPECT_EQ(s(ja["LISTADO"][2]["TOTAL_LN"]), seven(2)) << "round " << round;
    EXPECT_EQ(s(jb["LISTADO"][1]["TOTAL_LN"]), seven(1)) << "round " << round;
  }
}

}  // namespace
}  // namespace ips::test
