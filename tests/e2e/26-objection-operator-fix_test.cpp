// objection-operator-fix over HTTP on the demo root: which date fields are
// taken for operator codes, what they become, the list "MODIF" parsed as
// JSON, and the web configuration it creates when missing.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-glosas.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/refused_write_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace g = rec::glosas;

const std::string kObjections = demo::Writer::company(rec::ARCHIVO_GLOSAS.default_name);
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
// Built by count because a literal made of NULs, converted to a string, would end at the first
// one.
const std::string kNul4(4, '\0');

class ObjectionOperatorFix : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // Emptied after the base set-up, so the objections a test stores are the whole file and the
    // size of "MODIF" can be compared exactly.
    write_records(kObjections, rec::ARCHIVO_GLOSAS, {});
  }
  static Response fix() { return call("objection-operator-fix", datosh({kSession, kCompany, "\\CONTROL\\"})); }
};

// The defaults are plain dates, so a test that passes just fechacre leaves the modification pair
// out of play. "OLDC" and "OLDM" are the codes a repair must replace, and 20231130 is the date a
// mended FECHACRE takes.
Record objection(std::string_view llave, std::string_view fechacre, std::string_view fechamod = "20240101",
                 std::string_view fecharesp2 = "20240202") {
  Record r(rec::ARCHIVO_GLOSAS);
  r.initialize();
  r.put(g::LLAVE, llave);
  // The key doubles as the patient, which keeps the combined invoice and patient different for
  // each objection; the objection file refuses a second record with the same pair.
  r.put(g::CTA_PACIENTE, "A000041" + std::string(llave));
  r.put(g::FECHARECEP, "20231130");
  r.put(g::FECHARESP2, fecharesp2);
  r.put(g::OPERCRE, "OLDC");
  r.put(g::FECHACRE, fechacre);
  r.put(g::OPERMOD, "OLDM");
  r.put(g::FECHAMOD, fechamod);
  return r;
}
void store(const Record& r) { put_record(kObjections, rec::ARCHIVO_GLOSAS, r.bytes()); }
Record stored(std::string_view llave) {
  for (const std::string& raw : records_of(kObjections, rec::ARCHIVO_GLOSAS))
    if (raw.compare(0, 10, llave) == 0) {
      Record r(rec::ARCHIVO_GLOSAS);
      r.assign(raw);
      return r;
    }
  // Records the failure and hands back a fresh record, so the calling test goes on to its other
  // checks instead of stopping.
  ADD_FAILURE() << "no objection " << llave;
  return Record(rec::ARCHIVO_GLOSAS);
}

std::string blank_object() {
  return "{\"FACTURA\":\"       \",\"LLAVE\":\"          \",\"FECHA_VIEJA_CREA\":\"        \",\"FECHA_NUEVA_CREA\":\"   "
         "     \",\"OPER_VIEJO_CREA\": \"    \",\"OPER_NUEVO_CREA\": \"    \",\"FECHA_VIEJA_MOD\": \"        \",\"FEC"
         "HA_NUEVA_MOD\": \"        \",\"OPER_VIEJO_MOD\":  \"    \",\"OPER_NUEVO_MOD\":  \"    \"}";
}

TEST_F(ObjectionOperatorFix, NothingSelectedAnswersTheBlankObjectAlone) {
  store(objection("0001000001", "20240101"));
  Response r = fix();
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 2u) << r.body;
  EXPECT_EQ(lines[0], "{\"MODIF\":[");
  // Pins the length of the expected text itself, since a blank lost in the long literal above is
  // hard to see.
  EXPECT_EQ(blank_object().size(), 266u);
  EXPECT_EQ(lines[1], blank_object() + "]}");
  EXPECT_EQ(json::parse(r.body)["MODIF"].size(), 1u);
  EXPECT_EQ(stored("0001000001").get(g::OPERCRE), "OLDC");
}

TEST_F(ObjectionOperatorFix, WhichCreationDatesHoldAnOperator) {
  // A date is taken for a code when its first four characters hold something and the rest is fill.
  // The fill is judged in pairs, 5-6 and 7-8, each all blanks or all NUL: "JUAN", two blanks and
  // two NULs pass, while a blank and a NUL within one pair do not. Fill in front, as in "
  // JUAN", is not a code.
  struct Case {
    std::string fechacre;
    bool selected;
  } cases[] = {
      {"JUAN    ", true},
      {"JUAN" + kNul4, true},
      {"JUAN" + std::string("  ") + std::string(2, '\0'), true},
      {"JU      ", true},
      {"    JUAN", false},
      {"JUAN0101", false},
      {"20240101", false},
      {std::string(8, ' '), false},
      {std::string(8, '\0'), false},
      {std::string("JUAN \0  ", 8), false},  // characters 5-6 neither all blanks nor all NUL
  };
  int n = 0;
  // Case 1 gets key 0001000001 and case 10 gets 0001000010, so the file order is the order of the
  // table.
  for (const Case& c : cases) store(objection("00010000" + digits(++n, 2), c.fechacre));
  Response r = fix();
  json j = json::parse(r.body);
  std::vector<std::string> mended;
  for (const json& o : j["MODIF"]) mended.push_back(o["LLAVE"]);
  // The four selected cases in key order, then the blank object that closes the array.
  EXPECT_EQ(mended, (std::vector<std::string>{"0001000001", "0001000002", "0001000003", "0001000004", "          "}));
  for (int i = 1; i <= n; ++i) {
    Record o = stored("00010000" + digits(i, 2));
    // No case starts out with 20231130, so finding it in FECHACRE proves that the record was
    // mended.
    EXPECT_EQ(o.get(g::FECHACRE) == "20231130", cases[i - 1].selected) << i;
  }
}

TEST_F(ObjectionOperatorFix, TheCreationPairTakesTheCodeAndTheReceptionDate) {
  store(objection("0001000001", "JUAN" + kNul4));
  Response r = fix();
  std::vector<std::string> lines = lines_of(r.body);
  // Opening line, the mended objection, a comma on a line of its own, and the blank object with
  // the closing brackets.
  ASSERT_EQ(lines.size(), 4u) << r.body;
  // The four NULs of the old date are answered as blanks. The modification half is blank because
  // its date, 20240101, is no operator code.
  EXPECT_EQ(lines[1],
            "{\"FACTURA\":\"A000041\",\"LLAVE\":\"0001000001\",\"FECHA_VIEJA_CREA\":\"JUAN    \",\"FECHA_NUEVA_CREA\":"
            "\"20231130\",\"OPER_VIEJO_CREA\": \"OLDC\",\"OPER_NUEVO_CREA\": \"JUAN\",\"FECHA_VIEJA_MOD\": \"        \","
            "\"FECHA_NUEVA_MOD\": \"        \",\"OPER_VIEJO_MOD\":  \"    \",\"OPER_NUEVO_MOD\":  \"    \"}");
  EXPECT_EQ(lines[2], ",");
  EXPECT_EQ(lines[3], blank_object() + "]}");
  Record o = stored("0001000001");
  EXPECT_EQ(o.get(g::OPERCRE), "JUAN");
  EXPECT_EQ(o.get(g::FECHACRE), "20231130");
  EXPECT_EQ(o.get(g::OPERMOD), "OLDM");
  EXPECT_EQ(o.get(g::FECHAMOD), "20240101");
  // Mended once, not again.
  EXPECT_EQ(json::parse(fix().body)["MODIF"].size(), 1u);
}

TEST_F(ObjectionOperatorFix, TheModificationPairTakesACompleteResponseDateOnly) {
  // Complete means that year, month and day are all filled in. One part that is zero, blank or NUL
  // is enough to fail, as the month 00 in "20240002".
  struct Case {
    std::string fecharesp2;
    bool complete;
  } cases[] = {{"20240202", true},  {"20240002", false}, {"2024  02", false},
               {"    0202", false}, {"00000202", false}, {std::string("202402") + std::string(2, '\0'), false}};
  int n = 0;
  for (const Case& c : cases) store(objection("00020000" + digits(++n, 2), "20240101", "MARI    ", c.fecharesp2));
  json j = json::parse(fix().body);
  // All six are selected, because the response date plays no part in the choice; the seventh
  // element is the blank one.
  ASSERT_EQ(j["MODIF"].size(), static_cast<size_t>(n + 1));
  for (int i = 1; i <= n; ++i) {
    const json& a = j["MODIF"][i - 1];
    Record o = stored("00020000" + digits(i, 2));
    EXPECT_EQ(o.get(g::OPERMOD), "MARI") << i;
    EXPECT_EQ(a["OPER_VIEJO_MOD"], "OLDM") << i;
    EXPECT_EQ(a["OPER_NUEVO_MOD"], "MARI") << i;
    EXPECT_EQ(a["FECHA_VIEJA_MOD"], "MARI    ") << i;
    EXPECT_EQ(a["FECHA_VIEJA_CREA"], "        ") << i;
    // Without a complete response date the operator still moves to OPERMOD, but the date field
    // keeps "MARI    ", as there is nothing to put in its place.
    EXPECT_EQ(o.get(g::FECHAMOD), cases[i - 1].complete ? "20240202" : "MARI    ") << i;
    EXPECT_EQ(a["FECHA_NUEVA_MOD"], o.str(g::FECHAMOD)) << i;
  }
  // Those without a complete response date are selected again.
  EXPECT_EQ(json::parse(fix().body)["MODIF"].size(), static_cast<size_t>(n - 1 + 1));
}

TEST_F(ObjectionOperatorFix, BothPairsAreOneObjectAndOneRewrite) {
  store(objection("0001000001", "ANA     ", "PEPE    "));
  store(objection("0001000002", "20240101"));
  store(objection("0001000003", "LUIS    "));
  json j = json::parse(fix().body);
  // The first and third objections plus the blank closing. The first counts once although both of
  // its pairs change.
  ASSERT_EQ(j["MODIF"].size(), 3u);
  EXPECT_EQ(j["MODIF"][0]["OPER_NUEVO_CREA"], "ANA ");
  EXPECT_EQ(j["MODIF"][0]["OPER_NUEVO_MOD"], "PEPE");
  EXPECT_EQ(j["MODIF"][0]["FECHA_NUEVA_MOD"], "20240202");
  EXPECT_EQ(j["MODIF"][1]["LLAVE"], "0001000003");
  Record o = stored("0001000001");
  EXPECT_EQ(o.get(g::OPERCRE), "ANA ");
  EXPECT_EQ(o.get(g::OPERMOD), "PEPE");
  EXPECT_EQ(o.get(g::FECHAMOD), "20240202");
}

TEST_F(ObjectionOperatorFix, AMissingWebConfigurationIsCreatedWithADot) {
  remove_file(kUsunet);
  store(objection("0001000001", "JUAN    "));
  ErrorPage e = error_page(fix().body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(e.programa_id, "objection-operator-fix");
  std::vector<std::string> web = records_of(kUsunet, rec::ARCHIVO_USUNET);
  ASSERT_EQ(web.size(), 1u);
  // The configuration left behind starts with "0." and 59 blanks, 61 characters in all.
  EXPECT_EQ(web[0].substr(0, 61), "0." + std::string(59, ' '));
  EXPECT_EQ(stored("0001000001").get(g::OPERCRE), "OLDC") << "the objections are not opened";
}

TEST_F(ObjectionOperatorFix, ABlankUserItemIsNoErrorHereAndAMissingObjectionFileIs) {
  Record u(rec::ARCHIVO_USUNET);
  u.assign(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0));
  u.put(rec::usunet::USUARIO, "");
  // Rewrites the file with its one record changed in the user item alone, so a different answer
  // could come from nothing else.
  write_records(kUsunet, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
  store(objection("0001000001", "JUAN    "));
  // One mended objection and the blank closing: the pass ran in spite of the blank item.
  EXPECT_EQ(json::parse(fix().body)["MODIF"].size(), 2u);
  remove_file(kObjections);
  ErrorPage e = error_page(fix().body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-AR-GLOSA.DAT");
}

// A record the objection file refuses to rewrite stops the pass: the
// records of the step of a thousand before it stay mended, those of its own
// step keep their values; the pass run again mends those, each once.
TEST_F(ObjectionOperatorFix, AFailingRewriteKeepsTheStepsMendedBeforeIt) {
  auto key = [](int n) { return "0001" + digits(n, 6); };
  std::vector<std::string> raw;
  // 1002 records make one full step of a thousand and a second step of two, with the refused
  // record last.
  for (int n = 1; n <= 1002; ++n) raw.emplace_back(objection(key(n), "JUAN    ").bytes());
  write_records(kObjections, rec::ARCHIVO_GLOSAS, raw);
  {
    // The refusal lasts as long as this block. The pass after it needs the file to accept rewrites
    // again.
    RefusedWrite refused(kObjections, key(1002));
    ErrorPage e = error_page(fix().body);
    EXPECT_NE(e.statuscode, "00");
    EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-AR-GLOSA.DAT");
    std::map<std::string, Record> kept;
    for (const std::string& raw : records_of(kObjections, rec::ARCHIVO_GLOSAS)) {
      Record o(rec::ARCHIVO_GLOSAS);
      o.assign(raw);
      kept.emplace(o.str(g::LLAVE), o);
    }
    // The first and last records of the full step are enough to show that it was kept whole.
    for (int n : {1, 1000}) EXPECT_EQ(kept.at(key(n)).get(g::OPERCRE), "JUAN") << n;
    // Record 1001 comes before the refused one and has its old values all the same, so the changes
    // of a step are kept together or not at all.
    for (int n : {1001, 1002}) {
      EXPECT_EQ(kept.at(key(n)).get(g::OPERCRE), "OLDC") << n;
      EXPECT_EQ(kept.at(key(n)).get(g::FECHACRE), "JUAN    ") << n;
    }
  }
  const json again = json::parse(fix().body);
  std::vector<std::string> mended;
  for (const json& o : again["MODIF"]) mended.push_back(o["LLAVE"]);
  EXPECT_EQ(mended, (std::vector<std::string>{key(1001), key(1002), "          "}));
  const std::vector<std::string> all = records_of(kObjections, rec::ARCHIVO_GLOSAS);
  ASSERT_EQ(all.size(), 1002u);
  for (const std::string& raw : all) {
    Record o(rec::ARCHIVO_GLOSAS);
    o.assign(raw);
    EXPECT_EQ(o.get(g::OPERCRE), "JUAN") << o.str(g::LLAVE);
    EXPECT_EQ(o.get(g::FECHACRE), "20231130") << o.str(g::LLAVE);
    // Stops at the first bad record, which spares the log up to a thousand repeated messages.
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace ips::test
