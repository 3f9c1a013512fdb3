// receivables-csv-load over HTTP: a receivables file loaded as invoice
// headers with their third parties, on real flat files of the demo root;
// a load that fails half way, then loaded again.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>

#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace nu = rec::numeracion;

std::string company(std::string_view relative) { return std::string(demo::kDataRoot) + kCompany + std::string(relative); }
const std::string kHeaders = company("\\CONTROL\\KQ-NUMER.DAT");
const std::string kParties = company("\\CONTROL\\KQ-ARCHTER.DAT");

std::map<std::string, Record> headers() {
  std::map<std::string, Record> out;
  for (const Record& r : records_in(kHeaders, rec::ARCHIVO_NUMERACION)) out.emplace(r.str(nu::LLAVE), r);
  return out;
}

class ReceivablesLoad : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  }
  static json list(const std::string& name = "CARTERA.CSV") {
    Response r = call("receivables-csv-load", datosh({kCompany, "\\CONTROL\\", name}));
    EXPECT_EQ(r.status, 200);
    json j = json::parse(r.body, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 400);
    return j.is_discarded() ? json::array() : j["ERRORES"];
  }
};

TEST_F(ReceivablesLoad, NewPresentAndXKeys) {
  write_flat("C:\\ZELTRIO\\PLANOS\\CARTERA.CSV",
             {"entidad uno,890123456,p001234,1500.755,15/03/2021,20/03/2021,1234567890.99,31/03/2021",
              "ENTIDAD UNO,890123456,P001234,-200,15/03/2021,,5,",
              "ENTIDAD UNO,890123456,1234,300,15/03/2021,,5,",
              "ENTIDAD DOS,700000001,G000077,0,29/02/2021,00/03/2021,0,",
              "X,1,000000,1,15/03/2021,,,", "X,1,88,1,31/04/2021,,,", "X,1,89,1,01/01/2021,29/02/2020,,"});
  json l = list();
  // Lines 1 and 4 load; line 2 is "9" then "0" under X; line 3 is on file under both: "9" alone.
  std::vector<std::string> codes;
  for (const json& o : l) codes.push_back(o["ERROR"]);
  std::vector<std::string> want = {"0", "9", "0", "9", "0", "1", "4", "5", "5"};
  EXPECT_EQ(codes, want) << l.dump();
  EXPECT_EQ(l[0]["VALOR"], "        1500.75");
  EXPECT_EQ(l[2]["VALOR"], "         200.00");  // no sign shown
  EXPECT_EQ(l[8], l[7]);  // the closing copy of the last object
  auto h = headers();
  ASSERT_EQ(h.size(), 3u);
  const Record& a = h.at("Z001234");  // a company the prefix table does not name
  EXPECT_EQ(a.str(nu::ESTADO_NUM), "1");
  EXPECT_EQ(a.str(nu::CONVENIO_NUM), "SO");
  EXPECT_EQ(a.str(nu::NIT_NUM), "0890123456");
  EXPECT_EQ(a.str(nu::DESCRIP_NUM), fit("ENTIDAD UNO", 40));
  EXPECT_EQ(a.str(nu::FECHA_ING), "20210315");
  EXPECT_EQ(a.str(nu::FECHA_PRE), "20210320");
  EXPECT_EQ(a.get(at(739, 9)), "234567890");
  EXPECT_EQ(a.get(at(931, 8)), "20210331");
  EXPECT_EQ(a.get(at(1908, 6)), "202103");
  EXPECT_EQ(a.num(at(1914, 14, Kind::Signed, 2)), Decimal(150075, 2));
  EXPECT_EQ(h.at("X001234").num(at(1914, 14, Kind::Signed, 2)), Decimal(-20000, 2));
  EXPECT_EQ(h.at("X001234").str(nu::FECHA_PRE), "00000000");
  EXPECT_EQ(h.at("Z000077").str(nu::FECHA_PRE), "20210300");
  bool party = false;
  for (const Record& t : records_in(kParties, rec::ARCHIVO_TERCEROS))
    if (t.str(rec::terceros::NIT) == "0700000001") party = t.str(rec::terceros::NOMBRE) == fit("ENTIDAD DOS", 50);
  EXPECT_TRUE(party);
}

// The same load moved off its short run at a step of its own
// (test-short-run-steps), before or after its mark was to be laid, and run
// again on a worker: it answers and stores as a load that never moved.
class ReceivablesLoadMoved : public ReceivablesLoad {
 protected:
  void expect_loaded_once() {
    write_flat("C:\\ZELTRIO\\PLANOS\\CARTERA.CSV",
               {"entidad uno,890123456,p001234,1500.755,15/03/2021,20/03/2021,1234567890.99,31/03/2021",
                "ENTIDAD UNO,890123456,P001234,-200,15/03/2021,,5,", "X,1,88,1,31/04/2021,,,"});
    std::vector<std::string> codes;
    for (const json& o : list()) codes.push_back(o["ERROR"]);
    EXPECT_EQ(codes, (std::vector<std::string>{"0", "9", "0", "4", "4"}));
    EXPECT_EQ(headers().size(), 2u);
    EXPECT_TRUE(host().wait_for_log("run again on a worker past its short run")) << host().log();
  }
};
template <class Steps>
class ReceivablesLoadMovedAt : public ReceivablesLoadMoved {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-short-run-steps", std::to_string(Steps::value)}}}); }
};
using MovedAtSteps = ::testing::Types<std::integral_constant<int, 1>, std::integral_constant<int, 3>,
                                      std::integral_constant<int, 8>, std::integral_constant<int, 40>>;
TYPED_TEST_SUITE(ReceivablesLoadMovedAt, MovedAtSteps);

TYPED_TEST(ReceivablesLoadMovedAt, LoadsAsOnce) { this->expect_loaded_once(); }

TEST_F(ReceivablesLoad, TheRequestNamesABareFile) {
  write_flat("C:\\ZELTRIO\\PLANOS\\CARTERA.CSV", {});
  EXPECT_EQ(list().size(), 1u);  // an empty file: the closing object alone
  ErrorPage e = error_page(call("receivables-csv-load", datosh({kCompany, "", "C:\\OTRO\\CARTERA.CSV"})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "receivables-csv-load");
}

// The headers file refuses (as a full disk or a failing file would) the
// write of one invoice header, or writes every one again.
void refuse_header(const std::string& key, bool refused) {
  static std::vector<std::string> triggers;
  if (refused) {
    triggers = refuse_writes(kHeaders, key, 0, /*rewrites=*/false);
  } else {
    allow_writes(triggers);
    triggers.clear();
  }
}

// A load that fails after two steps of a thousand lines keeps the headers
// those steps counted and nothing after them; the file loaded again once
// the failure is mended stores the lines past the count, each header once
// and none under "X".
TEST_F(ReceivablesLoad, AFailureHalfWayLeavesTheCountedStepsAndTheFileLoadedAgainStoresEachHeaderOnce) {
  constexpr int kLines = 2500;
  std::vector<std::string> lines;
  for (int n = 1; n <= kLines; ++n)
    lines.push_back("ENTIDAD UNO,890123456,P" + digits(n, 6) + ",100,15/03/2021,20/03/2021,5,31/03/2021");
  write_flat("C:\\ZELTRIO\\PLANOS\\CARTERA.CSV", lines);
  refuse_header("Z002100", true);
  ErrorPage e = error_page(call("receivables-csv-load", datosh({kCompany, "\\CONTROL\\", "CARTERA.CSV"})).body);
  ASSERT_TRUE(e.parsed);
  EXPECT_EQ(e.programa_id, "receivables-csv-load");
  auto h = headers();
  EXPECT_EQ(h.size(), 2000u);
  EXPECT_EQ(h.count("Z002000"), 1u);
  EXPECT_EQ(h.count("Z002001"), 0u);

  refuse_header("Z002100", false);
  json l = list();
  EXPECT_EQ(l.size(), kLines - 2000u + 1);  // the lines past the count, the closing copy
  int loaded = 0;
  for (const json& o : l) loaded += o["ERROR"] == "0";
  EXPECT_EQ(loaded, kLines - 2000 + 1);
  h = headers();
  EXPECT_EQ(h.size(), static_cast<size_t>(kLines));
  int under_x = 0;
  for (const auto& [key, r] : h) under_x += key[0] == 'X';
  EXPECT_EQ(under_x, 0);
  EXPECT_FALSE(files::file_exists("C:\\ZELTRIO\\PLANOS\\CARTERA.CSV.CARGADO"));
}

}  // namespace
}  // namespace ips::test
