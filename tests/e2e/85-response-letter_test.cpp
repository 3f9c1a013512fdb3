// The provider's response letter over HTTP (objection-response-letter): the
// values summary, the reference check and the letter list by invoice and by
// payer with its filters, the letter header on the first glosa taken only,
// the texts, result codes and totals, and the header of a glosa whose
// invoice header or payer is missing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/glosa_support.h"

namespace ips::test {
namespace {

using namespace glosa;
using nlohmann::json;

constexpr const char* kLetter = "objection-response-letter";
const std::string kAnyPatient = "000000000000099";

struct Ask {
  std::string mode = "3", invoice = "A000100", reference = "*", payer = "", patient = kAnyPatient;
  std::string from = "", to = "", flag = "S";
};

class ResponseLetter : public GlosaTest {
 protected:
  void SetUp() override {
    GlosaTest::SetUp();
    party("0800100200", "EPS UNO SALUD");
    party("0860000111", "EPS DOS SALUD", "0860000999", "05001");
    city("11001", "BOGOTA");
    reason("801", "FACTURA DEVUELTA");
    reason("101", "TARIFAS");
    patient("1012345678", "PEREZ", "GOMEZ", "JUAN", "CARLOS");
    lay(Header{});
    // Two glosas of one invoice: the first in state 2 with two valued lines
    // (and one valued in state 1 only), the second in state 4.
    Objection first;
    first.reasons = {{1, "801"}, {7, "101"}};
    first.stages = {{1, 1, 10000, 0, 0}, {1, 2, 10000, 3000, 5000}, {2, 1, 5000, 0, 0}, {7, 2, 2000, 2000, 0}};
    store(first);
    Objection second;
    second.key = "2021000002";
    second.patient = "1012345679";  // not on file
    second.state = 4;
    second.reference = "RAD-0002";
    second.response = "20210310";
    second.modified = "OPM2";
    second.reasons = {{1, "101"}};
    second.stages = {{1, 2, 9900, 0, 0}, {1, 4, 5000, 0, 5000}};
    store(second);
    detail("2021000001", 1, 1, {{1, "PRIMERA"}, {2, "SEGUNDA"}, {3, fit("TERCERA PARTE UNO", 50) + "PARTE DOS"}});
    detail("2021000001", 1, 2, {{20, fit("RESPUESTA", 50) + "FINAL"}});
    detail("2021000002", 1, 4, {{1, "SEGUNDA RESPUESTA"}});
    detail("2021000002", 1, 1, {{1, "OBJECION DOS"}});
  }
  static Response ask(const Ask& a) {
    return call(kLetter, datosh({kSession, kCompany, "\\CONTROL\\", a.mode, a.invoice, a.reference, a.payer, a.patient,
                                 a.from, a.to, a.flag}));
  }
  // The listed elements (without the closing one) and the totals.
  static json elements(const Response& r) {
    json j = parsed(r);
    EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 400);
    if (j.is_discarded()) return json::array();
    json list = j["RESPUESTA"];
    EXPECT_EQ(list.back()["NITFACT"], "0000000000");
    EXPECT_EQ(list.back()["NRO_GLOSA"], "000000");
    EXPECT_EQ(list.back()["ANO_GLOSA"], "0000");
    list.erase(list.end() - 1);
    return list;
  }
};

TEST_F(ResponseLetter, ValuesSummaryTakesEachLinesFirstValuedState) {
  // State 2 of line 1, state 1 of line 2, state 2 of line 7, state 4 of the
  // second glosa (its state 2 is not looked at).
  const std::string expected = "{\"VALORES\":[{\"VLRGLOSA\":\"" + amount(22000) + "\",\"VLRRESP\":\"" + amount(10000) +
                               "\",\"VLRACEPT\":\"" + amount(5000) + "\"}]}";
  for (const char* mode : {"1", "0", "X", ""}) {
    Ask a;
    a.mode = mode;
    EXPECT_EQ(filled_lines_of(ask(a).body), std::vector<std::string>{expected}) << "mode '" << mode << "'";
  }
  Ask none;
  none.mode = "1";
  none.invoice = "A000999";
  expect_error_page(ask(none), "KQ-1", "08", kLetter);
  // Glosas without a value above zero give three blank amounts.
  Objection empty;
  empty.key = "2021000009";
  empty.invoice = "A000900";
  empty.stages = {{1, 2, -500, 0, 0}};
  store(empty);
  none.invoice = "A000900";
  EXPECT_EQ(filled_lines_of(ask(none).body).at(0),
            "{\"VALORES\":[{\"VLRGLOSA\":\"" + amount(0) + "\",\"VLRRESP\":\"" + amount(0) + "\",\"VLRACEPT\":\"" +
                amount(0) + "\"}]}");
}

TEST_F(ResponseLetter, ReferenceCheck) {
  Ask a;
  a.mode = "2";
  a.reference = "RAD-0002";
  EXPECT_EQ(filled_lines_of(ask(a).body), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  a.reference = "RAD-000";  // only the beginning of a stored reference
  expect_error_page(ask(a), "KQ-1", "08", kLetter);
}

TEST_F(ResponseLetter, ListByInvoiceCarriesTheHeaderOnTheFirstGlosaOnly) {
  const Response r = ask(Ask{});
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u + 2 * 3 + 2 + 2) << r.body.substr(0, 600);
  EXPECT_EQ(lines[0], "{\"RESPUESTA\":[");
  for (size_t i = 1; i <= 6; i += 2) {
    EXPECT_EQ(lines[i].size(), 617u) << i;
    EXPECT_EQ(lines[i + 1].size(), 252u) << i;
  }
  EXPECT_EQ(lines[9], "],\"TOTALES\":[");
  EXPECT_EQ(lines[10], "{\"TOTALGLOSA\":\"" + amount(17000) + "\",\"TOTALACEP\":\"" + amount(5000) +
                          "\",\"TOTALRESP\":\"" + amount(10000) + "\",\"RESPTOTAL\":\"998\",\"FACTURA\":\"" +
                          std::string(7, ' ') + "\"}]}");

  const json e = elements(r);
  ASSERT_EQ(e.size(), 3u);
  // The first glosa's two lines carry the letter header.
  for (int i : {0, 1}) {
    EXPECT_EQ(e[i]["FECHA"], fit(", Marzo 05 de 2021", 23)) << i;
    EXPECT_EQ(e[i]["NITFACT"], "0800100200") << i;
    EXPECT_EQ(e[i]["DESCRIPNIT"], fit("EPS UNO SALUD", 45)) << i;
    EXPECT_EQ(e[i]["CIUDADNIT"], fit(" BOGOTA", 46)) << i;
    EXPECT_EQ(e[i]["TITULO"], fit("DEVOLUCIONES", 14)) << i;
    EXPECT_EQ(e[i]["OPERMOD"], "OPMD") << i;
    EXPECT_EQ(e[i]["APEL1"], fit("PEREZ", 15)) << i;
    EXPECT_EQ(e[i]["NOMB2"], fit("CARLOS", 12)) << i;
    EXPECT_EQ(e[i]["NRO_GLOSA"], "000001") << i;
    EXPECT_EQ(e[i]["ANO_GLOSA"], "2021") << i;
  }
  EXPECT_EQ(e[0]["MOTIVO"], "801");
  EXPECT_EQ(e[0]["DESCRIP_MOT"], fit("FACTURA DEVUELTA", 40));
  EXPECT_EQ(e[0]["VLRGLOSA"], amount(10000));
  EXPECT_EQ(e[0]["VLRRESP"], amount(5000));
  EXPECT_EQ(e[0]["VLRACEP"], amount(3000));
  EXPECT_EQ(e[0]["RESP"], "998");
  EXPECT_EQ(e[0]["MOTIVO1"], "  " + fit("TERCERA PARTE UNO", 50)) << "the last line with text";
  EXPECT_EQ(e[0]["MOTIVO2"], fit("PARTE DOS", 40));
  EXPECT_EQ(e[0]["RESPUEST1"], fit("RESPUESTA", 50)) << "text in line 20 only";
  EXPECT_EQ(e[0]["RESPUEST2"], fit("FINAL", 40));
  EXPECT_EQ(e[1]["MOTIVO"], "101");
  EXPECT_EQ(e[1]["RESP"], "997");
  EXPECT_EQ(e[1]["MOTIVO1"], std::string(52, ' ')) << "line 7 has no detail";
  // The second glosa: state 4, no letter header, the city and operator kept,
  // its patient not on file.
  EXPECT_EQ(e[2]["FECHA"], std::string(23, ' '));
  EXPECT_EQ(e[2]["NITFACT"], "0000000000");
  EXPECT_EQ(e[2]["DESCRIPNIT"], std::string(45, ' '));
  EXPECT_EQ(e[2]["TITULO"], std::string(14, ' '));
  EXPECT_EQ(e[2]["CIUDADNIT"], fit(" BOGOTA", 46));
  EXPECT_EQ(e[2]["OPERMOD"], "OPMD");
  EXPECT_EQ(e[2]["IDPACI"], fit("1012345679", 15));
  EXPECT_EQ(e[2]["APEL1"], std::string(15, ' '));
  EXPECT_EQ(e[2]["VLRGLOSA"], amount(5000));
  EXPECT_EQ(e[2]["RESP"], "999");
  EXPECT_EQ(e[2]["RESPUEST1"], fit("SEGUNDA RESPUESTA", 50));
  EXPECT_EQ(e[2]["MOTIVO1"], "  " + fit("OBJECION DOS", 50));

  // Without the objection-text flag the objection texts are blank.
  Ask plain;
  plain.flag = "N";
  const json p = elements(ask(plain));
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0]["MOTIVO1"], std::string(52, ' '));
  EXPECT_EQ(p[0]["RESPUEST1"], fit("RESPUESTA", 50));
}

TEST_F(ResponseLetter, ListFilters) {
  // By payer (the invoice's six digits zero), within response dates, an
  // objection of another payer ending the list; patient and reference
  // filters; prefix "P" passing any patient.
  Objection later;
  later.key = "2021000003";
  later.invoice = "A000200";
  later.response = "20210320";
  later.stages = {{1, 2, 100, 0, 100}};
  store(later);
  Objection other;
  other.key = "2021000004";
  other.invoice = "A000300";
  other.nit = "0860000111";
  other.stages = {{1, 2, 100, 0, 100}};
  store(other);
  Objection p1;
  p1.key = "2021000005";
  p1.invoice = "P000500";
  p1.nit = "0860000111";
  p1.stages = {{1, 2, 100, 0, 100}};
  store(p1);
  struct Case {
    const char* what;
    Ask ask;
    std::vector<std::string> numbers;  // NRO_GLOSA of the elements
  } cases[] = {
      {"by payer, both bounds", {"3", "A000000", "*", "800100200", kAnyPatient, "20210305", "20210310"},
       {"000001", "000001", "000002"}},
      {"by payer, a blank invoice", {"3", "", "*", "800100200", kAnyPatient, "20210306", "20210320"},
       {"000002", "000003"}},
      {"first date after the last", {"3", "", "*", "800100200", kAnyPatient, "20210401", "20210301"}, {}},
      {"one patient", {"3", "A000100", "*", "", "1012345679"}, {"000002"}},
      {"one reference", {"3", "A000100", "RAD-0002"}, {"000002"}},
      {"a reference of no glosa", {"3", "A000100", "RAD-0009"}, {}},
      {"prefix P passes any patient", {"3", "P000500", "*", "", "999"}, {"000005"}},
  };
  for (const Case& c : cases) {
    const json e = elements(ask(c.ask));
    std::vector<std::string> numbers;
    for (const json& x : e) numbers.push_back(x["NRO_GLOSA"]);
    EXPECT_EQ(numbers, c.numbers) << c.what;
  }
  // No glosa of the payer or of the invoice.
  expect_error_page(ask({"3", "", "*", "800100299"}), "KQ-1", "08", kLetter);
  expect_error_page(ask({"3", "A000999"}), "KQ-1", "08", kLetter);
  // Nothing listed: the closing element and blank totals with "996".
  const Response empty = ask({"3", "A000100", "RAD-0009"});
  const json j = parsed(empty);
  ASSERT_FALSE(j.is_discarded());
  EXPECT_EQ(j["RESPUESTA"].size(), 1u);
  EXPECT_EQ(j["TOTALES"][0]["TOTALGLOSA"], std::string(15, ' '));
  EXPECT_EQ(j["TOTALES"][0]["RESPTOTAL"], "996");
}

TEST_F(ResponseLetter, HeaderOfAMissingInvoiceOrPayer) {
  struct Case {
    const char* what;
    std::string invoice;
    bool header;
    std::string nit;  // of the header
    std::string response;
    std::string nitfact, name, city, date;
  } cases[] = {
      {"no invoice header", "A000600", false, "", "20210305", "0000000000", "", "", ", Marzo 05 de 2021"},
      {"payer not on file", "A000700", true, "0877777777", "20210907", "0877777777", "", "", ", Septiembre 07 de 2021"},
      {"a linked payer code", "A000800", true, "0860000111", "20211305", "0860000999", "EPS DOS SALUD", "MEDELLIN", ""},
  };
  for (const Case& c : cases) {
    if (c.header) {
      Header h;
      h.key = c.invoice;
      h.nit = c.nit;
      lay(h);
    }
    Objection s;
    s.key = "2021000010";
    s.invoice = c.invoice;
    s.response = c.response;
    s.stages = {{1, 2, 100, 0, 100}};
    store(s);
    const json e = elements(ask({"3", c.invoice}));
    ASSERT_EQ(e.size(), 1u) << c.what;
    EXPECT_EQ(e[0]["NITFACT"], c.nitfact) << c.what;
    EXPECT_EQ(e[0]["DESCRIPNIT"], fit(c.name, 45)) << c.what;
    EXPECT_EQ(e[0]["CIUDADNIT"], fit(" " + c.city, 46)) << c.what;
    EXPECT_EQ(e[0]["FECHA"], fit(c.date, 23)) << c.what;
    EXPECT_EQ(e[0]["TITULO"], fit("GLOSAS", 14)) << c.what;
  }
}

}  // namespace
}  // namespace ips::test
