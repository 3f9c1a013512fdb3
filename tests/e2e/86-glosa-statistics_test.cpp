// The glosa statistics report over HTTP (objection-statistics): the objects'
// four lines, the heading dates of the summary, day counts, the reason
// totals and figures, an invoice and payer not on file, the entity filter,
// each date basis with its bounds, the scan start moved back by the month,
// the detail mode's codes and texts and the state search.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/glosa_support.h"

namespace ips::test {
namespace {

using namespace glosa;
using nlohmann::json;

constexpr const char* kStatistics = "objection-statistics";

struct Ask {
  std::string step = "2", summary = "S", basis = "1", entity = "99", first = "20210301", last = "20210331",
              search = "";
};

class GlosaStatistics : public GlosaTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20210415120000"}}}); }

 protected:
  void SetUp() override {
    GlosaTest::SetUp();
    party("0800100200", "EPS UNO SALUD");
    party("0900000001", "RESPONSABLE DE LA GLOSA SOCIEDAD ANONIMA");
    reason("101", "TARIFAS");
    Header h;
    h.value = 100000;
    h.entries = {{"20210310", 10000}};
    h.deducted = 10;
    h.lifted = 2500;
    h.presented = "20210130";
    lay(h);
  }
  static Response ask(const Ask& a) {
    return call(kStatistics, datosh({kSession, kCompany, "\\CONTROL\\", a.step, a.summary, a.basis, a.entity, a.first,
                                     a.last, a.search}));
  }
  static json objects(const Response& r) {
    json j = parsed(r);
    EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 400);
    if (j.is_discarded()) return json::array();
    json list = j["INFORME"];
    EXPECT_EQ(list.back()["NIT"], "   0000000000");
    EXPECT_EQ(list.back()["COD_GLOSA12"], "000");
    list.erase(list.end() - 1);
    return list;
  }
  static std::vector<std::string> numbers(const Ask& a) {
    std::vector<std::string> out;
    for (const json& o : objects(ask(a))) out.push_back(std::string(o["NRO"]).substr(3));
    return out;
  }
};

Objection answered() {
  Objection s;
  s.date = "20210305";
  s.received = "20210301";
  s.response = "20210310";
  s.responsible = "0900000001";
  s.reasons = {{1, "101"}};
  s.stages = {{1, 1, 10000, 0, 0}, {1, 2, 10000, 3000, 5000}, {2, 1, 5000, 0, 0}, {13, 1, 1000, 0, 0}};
  return s;
}

TEST_F(GlosaStatistics, ObjectsOfThePeriod) {
  store(answered());
  Objection pending;  // nothing answered
  pending.key = "2021000002";
  pending.patient = "1012345679";
  pending.date = "20210320";
  pending.stages = {{1, 1, 7000, 0, 0}};
  store(pending);
  Objection outside;
  outside.key = "2021000003";
  outside.patient = "1012345680";
  outside.date = "20210401";
  store(outside);
  Objection stranger;  // its payer and invoice are not on file
  stranger.key = "2021000004";
  stranger.invoice = "A000999";
  stranger.nit = "0866666666";
  stranger.date = "20210310";
  stranger.stages = {{1, 1, 100, 0, 0}};
  store(stranger);

  const Response r = ask(Ask{});
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u + 4 * 3 + 4 + 1) << r.body.substr(0, 500);
  EXPECT_EQ(lines[0], "{\"INFORME\":[");
  EXPECT_EQ(lines[1].size(), 991u);
  EXPECT_EQ(lines[2].size(), 373u);
  EXPECT_EQ(lines[3].size(), 948u);
  EXPECT_EQ(lines[4].size(), 639u);
  EXPECT_EQ(lines.back(), "]}");

  const json o = objects(r);
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o[0]["TITULO"], " ESTADISTICA DE GLOSAS  ");
  EXPECT_EQ(o[0]["FECHAINI"], "MAR 01/2021 ");
  EXPECT_EQ(o[0]["FECHAFIN"], "MAR 31/2021 ");
  EXPECT_EQ(o[0]["FECHAACT"], "210415  ");
  EXPECT_EQ(o[0]["ANO"], "   2021");
  EXPECT_EQ(o[0]["NRO"], "   000001");
  EXPECT_EQ(o[0]["NIT"], "   0800100200");
  EXPECT_EQ(o[0]["ENTIDAD"], fit("EPS UNO SALUD", 40));
  EXPECT_EQ(o[0]["FECHA_PRESET"], "ENE 30/2021");
  EXPECT_EQ(o[0]["FECHA_RECEP"], "MAR 05/2021");
  EXPECT_EQ(o[0]["FECHA_RESP"], fit("MAR 10/2021", 16));
  EXPECT_EQ(o[0]["DIAS"], "       31") << "30 January to 1 March: two months of 30 days and one day";
  EXPECT_EQ(o[0]["DIAS_OP"], "      5");
  EXPECT_EQ(o[0]["CODGLOSA"], "101");
  EXPECT_EQ(o[0]["COD_GLOSA1"], "   ") << "codes only in detail mode";
  EXPECT_EQ(o[0]["VLRCONCEP1"], amount(10000));
  EXPECT_EQ(o[0]["VLRCONCEP2"], amount(5000));
  EXPECT_EQ(o[0]["VLRCONCEP12"], amount(0));
  EXPECT_EQ(o[0]["VLR_FACTURA"], amount(100000));
  EXPECT_EQ(o[0]["VLRTOT_GLOSA"], amount(16000)) << "row 1 state 2, row 2 state 1, row 13";
  EXPECT_EQ(o[0]["VLR_ACEPT"], amount(3000));
  EXPECT_EQ(o[0]["VLR_SOPORT"], amount(5000));
  EXPECT_EQ(o[0]["PENDTE_RESP"], amount(8000));
  EXPECT_EQ(o[0]["VLR_LEVANT"], amount(2500));
  EXPECT_EQ(o[0]["VLR_NETO"], amount(109000));
  EXPECT_EQ(o[0]["CREO"], "ADMI");
  EXPECT_EQ(o[0]["MODIF"], "OPMD");
  EXPECT_EQ(o[0]["MOTIVO"], "101");
  EXPECT_EQ(o[0]["DESCRIP_GLOSA"], fit("TARIFAS", 40));
  EXPECT_EQ(o[0]["RESPONSABLE"], "RESPONSABLE DE LA GLOSA SOCIEDAD AN");
  EXPECT_EQ(o[0]["RENG_OBJE"], std::string(302, ' '));
  // Payer and invoice not on file: blanks and zeros, not those read before.
  EXPECT_EQ(o[1]["NRO"], "   000004");
  EXPECT_EQ(o[1]["ENTIDAD"], std::string(40, ' '));
  EXPECT_EQ(o[1]["FECHA_PRESET"], std::string(11, ' '));
  EXPECT_EQ(o[1]["VLR_FACTURA"], std::string(15, ' '));
  EXPECT_EQ(o[1]["VLR_LEVANT"], std::string(15, ' '));
  EXPECT_EQ(o[1]["PENDTE_RESP"], std::string(15, ' ')) << "a zero net value";
  EXPECT_EQ(o[1]["DIAS"], "        0");
  EXPECT_EQ(o[1]["FECHAINI"], "MAR 01/2021 ") << "the heading on every object";
  // Nothing answered: no response date, counted to today.
  EXPECT_EQ(o[2]["NRO"], "   000002");
  EXPECT_EQ(o[2]["FECHA_RESP"], std::string(16, ' '));
  EXPECT_EQ(o[2]["DIAS_OP"], "     25");

  // One entity; all of them by "0000000099".
  Ask one;
  one.entity = "800100200";
  EXPECT_EQ(numbers(one), (std::vector<std::string>{"000001", "000002"}));
  one.entity = "0000000099";
  EXPECT_EQ(numbers(one).size(), 3u);
  // Another summary switch leaves the heading dates blank.
  Ask plain;
  plain.summary = "X";
  const json p = objects(ask(plain));
  EXPECT_EQ(p[0]["FECHAINI"], std::string(12, ' '));
  EXPECT_EQ(p[0]["FECHAACT"], std::string(8, ' '));
  EXPECT_EQ(p[0]["TITULO"], " ESTADISTICA DE GLOSAS  ");
  // Another run step only checks that the scan finds a glosa.
  Ask check;
  check.step = "1";
  EXPECT_EQ(filled_lines_of(ask(check).body), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  check.first = "20210801";  // scan from 20210501
  expect_error_page(ask(check), "KQ-1", "08", kStatistics);
  check.step = "2";
  expect_error_page(ask(check), "KQ-1", "08", kStatistics);
}

TEST_F(GlosaStatistics, DateBasisAndScanStart) {
  // Each glosa's dates: glosa date, reception, response; the invoice's discharge.
  Header late;
  late.key = "A000200";
  late.discharged = "20210331";
  lay(late);
  Header no_discharge_month;
  no_discharge_month.key = "A000300";
  no_discharge_month.discharged = "20210015";
  no_discharge_month.admitted = "20210301";
  lay(no_discharge_month);
  struct G {
    const char* number;
    const char* invoice;
    const char* date;
    const char* received;
    const char* response;
  } glosas[] = {
      {"000001", "A000100", "20210301", "20210201", "20210401"},  // header A000100 discharged 20210105
      {"000002", "A000200", "20210215", "20210331", "20210301"},
      {"000003", "A000300", "20210401", "20210301", "20210331"},
      {"000004", "A000999", "20210331", "20210401", "20210228"},  // invoice not on file
  };
  for (const G& x : glosas) {
    Objection s;
    s.key = std::string("2021") + x.number;
    s.invoice = x.invoice;
    s.date = x.date;
    s.received = x.received;
    s.response = x.response;
    s.stages = {{1, 1, 100, 0, 0}};
    store(s);
  }
  struct Case {
    const char* basis;
    std::vector<std::string> numbers;
  } cases[] = {
      {"1", {"000001", "000004"}},
      {"2", {"000002", "000003"}},
      {"3", {"000002", "000004", "000003"}},  // discharge, the glosa date, admission
      {"4", {"000002", "000003"}},
      {"7", {"000001", "000004"}},  // any other basis selects by the glosa date
  };
  for (const Case& c : cases) {
    Ask a;
    a.basis = c.basis;
    EXPECT_EQ(numbers(a), c.numbers) << "basis " << c.basis;
  }

  // The scan starts back: a glosa dated before the initial date is read
  // from the moved start on (selected here by its reception date).
  struct Start {
    const char* first;
    const char* read;
    const char* not_read;
  } starts[] = {
      {"20210115", "20201115", "20201114"},
      {"20210215", "20201215", "20201214"},
      {"20210315", "20201215", "20201214"},
      {"20210515", "20210215", "20210214"},
  };
  for (const Start& s : starts) {
    write_records(kGlosas, rec::ARCHIVO_GLOSAS, {});
    for (const char* date : {s.read, s.not_read}) {
      Objection x;
      x.key = std::string("2020") + (date == s.read ? "000001" : "000002");
      x.patient = date == s.read ? "1" : "2";
      x.date = date;
      x.received = s.first;
      store(x);
    }
    Ask a;
    a.basis = "2";
    a.first = s.first;
    a.last = s.first;
    EXPECT_EQ(numbers(a), std::vector<std::string>{"000001"}) << s.first;
  }
}

TEST_F(GlosaStatistics, DetailModeAndStateSearch) {
  Objection s = answered();
  s.reasons = {{1, "101"}, {12, "112"}};
  s.stages.push_back({3, 4, 9000, 9000, 0});  // only state 4: out of the state search
  Record r = make(s);
  r.put(g::MOTIVO(1), "10A");  // a zoned last digit shows as a digit in the codes
  store(r);
  detail("2021000001", 1, 1, {{1, "LINEA UNO"}, {3, "LINEA TRES"}, {4, "LINEA CUATRO"}});
  detail("2021000001", 1, 5, {{2, "CONCILIADA"}});
  Ask a;
  a.summary = "N";
  const json o = objects(ask(a)).at(0);
  EXPECT_EQ(o["CODGLOSA"], "101");
  EXPECT_EQ(o["MOTIVO"], "10A");
  EXPECT_EQ(o["COD_GLOSA1"], "101");
  EXPECT_EQ(o["COD_GLOSA12"], "112");
  EXPECT_EQ(o["COD_GLOSA2"], "  0") << "a blank code's last character as a digit";
  EXPECT_EQ(o["RENG_OBJE"], "  " + fit("LINEA UNO", 100) + std::string(100, ' ') + fit("LINEA TRES", 100));
  EXPECT_EQ(o["CONCILIACION"], std::string(100, ' ') + fit("CONCILIADA", 100) + std::string(100, ' '));
  EXPECT_EQ(o["RESPUESTA"], std::string(300, ' '));
  EXPECT_EQ(o["FECHAINI"], std::string(12, ' '));
  EXPECT_EQ(o["VLRTOT_GLOSA"], amount(25000)) << "row 3's state 4 counts";
  a.search = "S";
  const json searched = objects(ask(a)).at(0);
  EXPECT_EQ(searched["VLRTOT_GLOSA"], amount(16000)) << "only states 2 and 1 are looked at";
  EXPECT_EQ(searched["VLR_ACEPT"], amount(3000));
}

}  // namespace
}  // namespace ips::test
