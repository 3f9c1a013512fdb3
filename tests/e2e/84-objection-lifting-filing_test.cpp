// The lifting and filing of glosas over HTTP on the demo root:
// objection-lift-record (the consult of the answered state and its refusals,
// the save of the "LIN-" lines: a glosa lifted and its value credited once,
// a resent line, a glosa of another invoice, a missing header) and
// objection-filing-record (consult line, filing, both not-found answers).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"
#include "records/regcont.h"
#include "tests/e2e/crash_rerun_support.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

namespace g = rec::glosas;
namespace n = rec::numeracion;

// Both suites in this file seed and read back through these two paths, the killed save included,
// so they have to name the very files the programs open.
const std::string kGlosas = demo::Writer::company(rec::ARCHIVO_GLOSAS.default_name);
const std::string kHeaders = demo::Writer::company(rec::ARCHIVO_NUMERACION.default_name);
constexpr const char* kLift = "objection-lift-record";
constexpr const char* kFiling = "objection-filing-record";

// One cell of a glosa's value table, addressed by line and state. Amounts are whole cents: 10000
// becomes 100.00 through Decimal(10000, 2).
struct Stage {
  int line, state;
  long long objected, accepted, answered;  // cents
};

// Builds the record in memory; nothing reaches the file until store. Tests that put several glosas
// on file give them different patients, so that the combined invoice and patient field differs
// even within one invoice.
Record glosa(std::string_view key, std::string_view invoice, std::initializer_list<Stage> stages,
             std::string_view patient = "1012345678") {
  Record r(rec::ARCHIVO_GLOSAS);
  r.initialize();
  r.put(g::LLAVE, key);
  // The invoice is held at seven characters so that the patient starts at the same column whatever
  // invoice is passed.
  r.put(g::CTA_PACIENTE, fit(invoice, 7) + std::string(patient));
  r.put(g::FECHA, "20210305");
  r.put(g::FECHARECEP, "20210306");
  // Stays 2 whatever stages are given. The consult case that expects state 4 runs on such a
  // record, so the state it reports comes from the values and not from this field.
  r.set(g::ESTADO, 2);
  for (const Stage& s : stages) {
    r.put(g::FECHARESP(s.line, s.state), "20210310");
    r.set(g::VLRGLOSA(s.line, s.state), Decimal(s.objected, 2));
    r.set(g::VLRACEPT(s.line, s.state), Decimal(s.accepted, 2));
    r.set(g::VLRRESPU(s.line, s.state), Decimal(s.answered, 2));
  }
  return r;
}
// The consult cases store the same key six times in a row, and each record has to take the place
// of the one before.
void store(const Record& r) { put_record(kGlosas, rec::ARCHIVO_GLOSAS, r.bytes()); }
// Reads the file afresh on each call, so a test sees what the program wrote. A missing key is a
// non-fatal failure: the caller goes on with an empty record and its own checks fail too.
Record glosa_of(std::string_view key) {
  for (const Record& r : records_in(kGlosas, rec::ARCHIVO_GLOSAS))
    if (r.get(g::LLAVE) == key) return r;
  ADD_FAILURE() << "no glosa " << key;
  return Record(rec::ARCHIVO_GLOSAS);
}
// Sets just the key and the payer; the credit fields keep what initialize gives them, which the
// save test relies on when it expects a zero credit on an untouched header.
void lay_header(std::string_view key, std::string_view payer = "EPS DEMO SALUD") {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::DESCRIP_NUM, payer);
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
}
Record header_of(std::string_view key) {
  for (const Record& r : records_in(kHeaders, rec::ARCHIVO_NUMERACION))
    if (r.get(n::LLAVE_NUM) == key) return r;
  ADD_FAILURE() << "no header " << key;
  return Record(rec::ARCHIVO_NUMERACION);
}

class ObjectionLiftingFiling : public DemoTest {
 protected:
  // The base set-up runs first, then the files are rewritten. Starting each test with no glosas
  // and the single header A000100 is what makes any other invoice count as one without a header.
  void SetUp() override {
    DemoTest::SetUp();
    Record c(rec::REGCONT);
    c.initialize();
    write_records(demo::Writer::company(rec::REGCONT.default_name), rec::REGCONT, {std::string(c.bytes())});
    write_records(kGlosas, rec::ARCHIVO_GLOSAS, {});
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
    lay_header("A000100");
  }
  static Response consult(std::string_view key, std::string_view mode = "1") {
    // The fields go by position: session, company, path, mode, key. A value left out in the middle
    // must be passed as an empty string, as save does for the key.
    return call(kLift, datosh({kSession, kCompany, "\\CONTROL\\", mode, key}));
  }
  // Mode 2 leaves the key empty because the glosas come in the lines. The date and operator sent
  // here are the ones the tests later find in FECHALEVANTA and OPERLEVANTA.
  static Response save(const std::vector<std::pair<std::string, std::string>>& lines) {
    std::vector<std::pair<std::string, std::string>> fields = {
        {"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "2", "", "20210320", "OPER"})}};
    // The lines are posted in the order given, which matters to the check on which glosa the
    // header remembers last.
    fields.insert(fields.end(), lines.begin(), lines.end());
    return post(kLift, fields);
  }
  // Joins key, invoice, thirty blanks, state, date and value with bars. The value is passed as
  // text so that a test can send currency signs, commas and extra decimals.
  static std::string line(std::string_view key, std::string_view invoice, std::string_view state,
                          std::string_view value) {
    return std::string(key) + "|" + std::string(invoice) + "|" + std::string(30, ' ') + "|" + std::string(state) +
           "|20210310|" + std::string(value);
  }
  // Mode 1 needs the key alone; mode 2 also takes the filing number, its date, the operator and
  // the recording date, in that order.
  static Response filing(std::string_view mode, std::string_view key, std::string_view number = "",
                         std::string_view date = "", std::string_view op = "", std::string_view recorded = "") {
    return call(kFiling, datosh({kSession, kCompany, "\\CONTROL\\", mode, key, number, date, op, recorded}));
  }
};

const char* const kRefused = "NO SE ENCONTRO GLOSA RESPONDIDA, estado 2, 4 0 5";

TEST_F(ObjectionLiftingFiling, ConsultFindsTheAnsweredState) {
  struct Case {
    const char* what;
    std::vector<Stage> stages;
    const char* state;  // "" refused
    const char* value;
  } cases[] = {
      {"state 4 fully answered", {{1, 4, 10000, 4000, 6000}}, "4", "          60.00"},
      {"something pending", {{1, 4, 10000, 3000, 6000}}, "", ""},
      {"state 5 decides over 2", {{1, 5, 10000, 0, 5000}, {1, 2, 10000, 0, 10000}}, "", ""},
      {"state 3 is never taken", {{1, 3, 10000, 0, 10000}}, "", ""},
      {"lines beyond the first add", {{1, 2, 10000, 0, 10000}, {7, 2, 5050, 50, 5000}}, "2", "         150.00"},
      {"only line 1 decides", {{2, 2, 10000, 0, 10000}}, "", ""},
  };
  for (const Case& c : cases) {
    // Built without stages and filled below, since glosa takes an initializer list and the case
    // holds a vector. The response dates therefore stay unset, and the consult has to work without
    // them.
    Record r = glosa("2021000001", "A000100", {});
    for (const Stage& s : c.stages) {
      r.set(g::VLRGLOSA(s.line, s.state), Decimal(s.objected, 2));
      r.set(g::VLRACEPT(s.line, s.state), Decimal(s.accepted, 2));
      r.set(g::VLRRESPU(s.line, s.state), Decimal(s.answered, 2));
    }
    store(r);
    const Response resp = consult("2021000001");
    if (*c.state == '\0') {
      // A refusal is an error page with no data line, so the checks on the line are skipped for
      // this case.
      expect_error_page(resp, "KQ-2", kRefused, kLift);
      continue;
    }
    const std::vector<std::string> lines = filled_lines_of(resp.body);
    // Fatal on purpose: the next checks index lines[0], which would be out of range on an empty
    // answer.
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_EQ(lines[0], std::string("{\"LEVANTAMIENTO\":[{\"FECHAGLOSA\":\"20210305\",\"ESTADO\":\"") + c.state +
                            "\",\"ENTIDAD\":\"" + fit("EPS DEMO SALUD", 40) + "\",\"FACTURA\":\"A000100\",\"VALORRESP\":\"" +
                            c.value + "\"}]}")
        << c.what;
    EXPECT_TRUE(nlohmann::json::accept(lines[0])) << c.what;
  }
  // The two not-found answers differ: "08" when the glosa itself is missing, and below "02" when
  // the glosa exists and balances but its invoice has no header.
  expect_error_page(consult("2021000009"), "KQ-1", "08", kLift);
  store(glosa("2021000002", "A000999", {{1, 2, 100, 0, 100}}, "1012345679"));
  expect_error_page(consult("2021000002"), "KQ-1", "02", kLift);
}

TEST_F(ObjectionLiftingFiling, SaveLiftsAndCreditsOnce) {
  // A second header lets the test show that the refused line of glosa 2021000003 credits neither
  // invoice.
  lay_header("A000200");
  store(glosa("2021000001", "A000100", {{1, 2, 10000, 0, 10000}}));
  store(glosa("2021000002", "A000100", {{1, 4, 5000, 0, 5000}}, "1012345679"));
  store(glosa("2021000003", "A000200", {{1, 2, 7000, 0, 7000}}, "1012345680"));
  // The sign, blank and comma are dropped and the third decimal is cut, not rounded: "$ 1,000.505"
  // credits 1000.50. The credit follows the posted line, not the 100.00 stored in the glosa.
  // LIN-002 is left out to show that a gap in the numbering does not end the reading.
  const Response r = save({{"LIN-001", line("2021000001", "A000100", "2", "$ 1,000.505")},
                           {"LIN-003", line("2021000002", "A000100", "4", "50.00")},
                           {"LIN-004", line("2021000003", "A000100", "2", "70.00")},   // another invoice
                           {"LIN-005", line("2021000009", "A000100", "2", "99.00")},   // no such glosa
                           {"LIN-006", line("2021000001", "A000100", "3", "10.00")}});  // state 3
  // The closing message is the same although three of the five lines were not applied; the outcome
  // shows in the files alone.
  EXPECT_EQ(filled_lines_of(r.body), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  for (const char* key : {"2021000001", "2021000002"}) {
    const Record o = glosa_of(key);
    EXPECT_EQ(o.str(g::LEVANTA), "S") << key;
    EXPECT_EQ(o.str(g::FECHALEVANTA), "20210320") << key;
    EXPECT_EQ(o.str(g::OPERLEVANTA), "OPER") << key;
  }
  EXPECT_EQ(glosa_of("2021000003").str(g::LEVANTA), " ") << "a line of another invoice lifts nothing";
  Record h = header_of("A000100");
  EXPECT_EQ(h.num(n::VLRLEV_NUM), Decimal(105050, 2)) << "1000.50 and 50.00";
  // LIN-004 to LIN-006 come later but are not applied, so they must not replace the glosa noted by
  // LIN-003.
  EXPECT_EQ(h.str(n::LEVANTGLOSA_NUM), "2021000002") << "the later line's glosa";
  EXPECT_EQ(h.str(n::FECHALEV_TEXTO), "20210320");
  EXPECT_EQ(header_of("A000200").num(n::VLRLEV_NUM), Decimal());

  // The same line sent again credits nothing more.
  save({{"LIN-001", line("2021000001", "A000100", "2", "1000.50")}});
  // Without the check on an already lifted glosa the header would now stand at 2050.50.
  EXPECT_EQ(header_of("A000100").num(n::VLRLEV_NUM), Decimal(105050, 2));
  // No line at all: nothing changes.
  EXPECT_EQ(filled_lines_of(save({}).body), std::vector<std::string>{"\"PROCESO TERMINADO\""});
}

TEST_F(ObjectionLiftingFiling, SaveWithoutHeaderLiftsTheGlosa) {
  // The consult refuses a glosa like this one with "02", whereas the save still marks it lifted
  // and has no header to credit.
  store(glosa("2021000001", "A000777", {{1, 2, 10000, 0, 10000}}));
  save({{"LIN-001", line("2021000001", "A000777", "2", "100.00")}});
  EXPECT_EQ(glosa_of("2021000001").str(g::LEVANTA), "S");
}

TEST_F(ObjectionLiftingFiling, FilingConsultAndSave) {
  Record r = glosa("2021000001", "A000100", {});
  r.put(g::NRORADIC, "000123");
  r.put(g::FECHARADIC, "20210301");
  store(r);
  const std::vector<std::string> lines = filled_lines_of(filing("1", "2021000001").body);
  ASSERT_EQ(lines.size(), 1u);
  // The length pins the fixed field widths apart from the text compared next; ANORECEP there is
  // the year of FECHARECEP, 20210306.
  EXPECT_EQ(lines[0].size(), 164u);
  EXPECT_EQ(lines[0], "{\"RADICACION\":[{\"RADICADO\":\"000123\",\"ESTADO\":\"2\",\"ENTIDAD\":\"" + fit("EPS DEMO SALUD", 40) +
                          "\",\"FACTURA\":\"A000100\",\"ANORECEP\":\"2021\",\"FECHARAD\":\"20210301\"}]}");

  EXPECT_EQ(filled_lines_of(filing("2", "2021000001", "000456", "20210315", "OPER", "20210316").body),
            std::vector<std::string>{"\"PROCESO TERMINADO\""});
  const Record o = glosa_of("2021000001");
  EXPECT_EQ(o.str(g::NRORADIC), "000456");
  EXPECT_EQ(o.str(g::FECHARADIC), "20210315");
  EXPECT_EQ(o.str(g::OPERRADIC), "OPER");
  EXPECT_EQ(o.str(g::FECHAGRAB), "20210316");
  EXPECT_EQ(o.str(g::FECHA), "20210305") << "nothing else changes";

  // A blank reception year shows three blanks and "0"; a glosa of an
  // invoice without header is filed, but not consulted.
  Record b = glosa("2021000002", "A000999", {}, "1012345679");
  b.put(g::FECHARECEP, "        ");
  store(b);
  EXPECT_EQ(filled_lines_of(filing("2", "2021000002", "000001", "20210315", "OPER", "20210316").body),
            std::vector<std::string>{"\"PROCESO TERMINADO\""});
  expect_error_page(filing("1", "2021000002"), "KQ-1", "01", kFiling);
  // Laying the header is the one change between the refused consult and the accepted one, which
  // proves that the header was what was missing.
  lay_header("A000999");
  const std::string consulted = filled_lines_of(filing("1", "2021000002").body).at(0);
  EXPECT_NE(consulted.find("\"ANORECEP\":\"   0\""), std::string::npos) << consulted;
  // An unknown glosa gives the same code in both modes, and filing must not create it.
  expect_error_page(filing("2", "2021000009", "000001"), "KQ-1", "01", kFiling);
  expect_error_page(filing("1", "2021000009"), "KQ-1", "01", kFiling);
}

// Each line is committed once applied, its glosa lifted with its header's
// credit (a glosa and a header: two changes, and the instant between their
// commits one more): the save killed at its third line leaves the first two
// lifted and credited, and the same save posted again lifts and credits the
// others, none twice.
TEST(LiftKilled, TheLinesAppliedBeforeTheKillStayAndTheRerunCreditsTheRestOnce) {
  // This test stands outside the fixture, so the harness seeds the files itself. The posted fields
  // are built once and captured by copy, so the rerun sends exactly what the killed save did.
  std::vector<std::pair<std::string, std::string>> fields = {
      {"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "2", "", "20210320", "OPER"})}};
  for (int i = 1; i <= 4; ++i)
    fields.emplace_back("LIN-00" + std::to_string(i),
                        "202100000" + std::to_string(i) + "|A00010" + std::to_string(i) + "|" + std::string(30, ' ') +
                            "|2|20210310|100.00");
  // The closing 4, 7, 2 follow from the comment above: four lines at three instants a line, so the
  // seventh (2 x 3 + 1) falls in the third line and two lines are kept.
  const KeptSteps k{
      kLift,
      CrashTool{.settings = {},
                .seed =
                    [] {
                      Record c(rec::REGCONT);
                      c.initialize();
                      write_records(demo::Writer::company(rec::REGCONT.default_name), rec::REGCONT,
                                    {std::string(c.bytes())});
                      write_records(kGlosas, rec::ARCHIVO_GLOSAS, {});
                      write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
                      // One invoice per glosa gives each header a credit of exactly 100.00. On a
                      // shared header a double credit could not be told from two proper ones.
                      for (int i = 1; i <= 4; ++i) {
                        const std::string invoice = "A00010" + std::to_string(i);
                        lay_header(invoice);
                        store(glosa("202100000" + std::to_string(i), invoice, {{1, 2, 10000, 0, 10000}},
                                    "10123456" + std::to_string(70 + i)));
                      }
                    },
                .post = [fields](Host& h) { return h.post(kLift, fields); },
                .stored =
                    [] {
                      return Stored{{"glosas", records_of(kGlosas, rec::ARCHIVO_GLOSAS)},
                                    {"headers", records_of(kHeaders, rec::ARCHIVO_NUMERACION)}};
                    }},
      [](const Stored& s) {
        size_t lifted = 0, credited = 0;
        for (const std::string& raw : s.at("glosas")) {
          Record o(rec::ARCHIVO_GLOSAS);
          o.assign(raw);
          lifted += o.get(g::LEVANTA) == "S";
        }
        for (const std::string& raw : s.at("headers")) {
          Record h(rec::ARCHIVO_NUMERACION);
          h.assign(raw);
          // Equality, not "above zero": a header credited twice holds 200.00, is not counted, and
          // makes the two counts differ.
          credited += h.num(n::VLRLEV_NUM) == Decimal(10000, 2);
        }
        EXPECT_EQ(lifted, credited) << "a glosa lifted without its credit, or credited twice";
        return lifted;
      },
      4, 7, 2};
  expect_steps_kept(k);
}

}  // namespace
}  // namespace ips::test
