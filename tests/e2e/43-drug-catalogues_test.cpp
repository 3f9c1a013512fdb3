// The drug catalogues over HTTP on the demo root: drug-equivalence-lookup
// (the benefit-plan equivalent of a drug code), atc-medicine-list and
// atc-medicine-check (the ATC medicines).  Lists are byte-compared and
// parsed as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-atc.h"
#include "records/archivo-equiv-pos.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace std::string_literals;

const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";

json parse(const std::string& body) { return json::parse(latin1_to_utf8(body)); }

void set_user_item(std::string_view user) {
  Record u(rec::ARCHIVO_USUNET);
  u.assign(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0));
  u.put(rec::usunet::USUARIO, user);
  put_record(kUsunet, rec::ARCHIVO_USUNET, u.bytes());
}

// ---- drug-equivalence-lookup ------------------------------------------------------

const std::string kEquivalences = demo::Writer::data("PROG\\DATOS\\KQ-EQUIVPOS.DAT");

std::string pair_of(std::string_view drug, std::string_view equivalent) {
  return fit(drug, 11) + fit(equivalent, 11);
}

class DrugEquivalence : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kEquivalences, rec::ARCHIVO_EQUIV_POS,
                  {pair_of("00000000001", "N02BE01"), pair_of("00000000002", "J01CA04"),
                   pair_of("00000000002", "A01AA01"), pair_of("00000000002", "Z99ZZ99"),
                   pair_of("00000000003", "J01CA04"), pair_of("ABC", "Q\"UOTE\\D"), pair_of("", "BLANCO")});
  }
  static Response lookup(std::string_view code) {
    return call("drug-equivalence-lookup", datosh({kSession, kCompany, "\\CONTROL\\", code}));
  }
};

TEST_F(DrugEquivalence, TheFirstPairOfTheCode) {
  struct Case {
    std::string code;
    const char* equivalent;  // null: no pair
  } cases[] = {
      {"00000000001", "N02BE01"},
      {"00000000002", "A01AA01"},   // the lowest of its three pairs
      {"00000000003", "J01CA04"},   // an equivalent that another drug shares
      {"00000000002XYZ", "A01AA01"},  // its first 11 characters
      {"ABC", "Q UOTE/D"},            // a shorter code with blanks; quote and backslash made safe
      {"", "BLANCO"},                 // the blank code has a pair here
      {"0000000000", nullptr}, {" 00000000001", nullptr}, {"abc", nullptr}, {"99999999999", nullptr},
  };
  for (const Case& c : cases) {
    Response r = lookup(c.code);
    if (!c.equivalent) {
      expect_error_page_of(r, "KQ-1", "08", "drug-equivalence-lookup", c.code);
      continue;
    }
    const std::string line = "\"" + fit(c.equivalent, 11) + "\"";
    EXPECT_EQ(lines_of(r.body), (std::vector<std::string>{line})) << c.code;
    EXPECT_EQ(parse(r.body), fit(c.equivalent, 11)) << c.code;
  }
  write_records(kEquivalences, rec::ARCHIVO_EQUIV_POS, {});
  expect_error_page_of(lookup(""), "KQ-1", "08", "drug-equivalence-lookup");
}

TEST_F(DrugEquivalence, Errors) {
  expect_error_page_of(call("drug-equivalence-lookup", datosh({kUnknownSession, kCompany, "x", "1"})), "KQ-2", "UM",
                       kUnknownSession);
  remove_file(kEquivalences);
  expect_error_page_of(lookup("00000000001"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-EQUIVPOS.DAT",
                       "drug-equivalence-lookup");
  set_user_item("");
  expect_error_page_of(lookup("00000000001"), "Vali", "Falta configurar usuario", "Kq");
  remove_file(kUsunet);
  expect_error_page_of(lookup("00000000001"), "35", "ARCHIVO-USUNET", "drug-equivalence-lookup");
  EXPECT_TRUE(records_of(kUsunet, rec::ARCHIVO_USUNET).empty());
}

// ---- atc-medicine-list and atc-medicine-check ---------------------------------------

const std::string kAtc = demo::Writer::data(rec::ARCHIVO_ATC.default_name);
const std::string kAtcText = "//DEMO/DATOS/PROG/DATOS/KQ-MEDATC.DAT";

std::string medicine(std::string_view code, std::string_view description, std::string_view concentration) {
  Record r(rec::ARCHIVO_ATC);
  r.initialize();
  r.put(rec::atc::CODIGO, code);
  r.put(rec::atc::DESCRIP, description);
  r.put(rec::atc::PRINCIPIO, "PRINCIPIO");
  r.put(rec::atc::CONCENTRADO, concentration);
  r.put(rec::atc::FORMA, "TABLETA");
  return std::string(r.bytes());
}

std::string atc_object(std::string_view code, std::string_view description, std::string_view concentration) {
  return "{\"COD\":\"" + fit(code, 11) + "\",\"DESCRIP\":\"" + fit(description, 100) + "\",\"CONCENTRADO\":\"" +
         fit(concentration, 30) + "\"}";
}

class AtcMedicines : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kAtc, rec::ARCHIVO_ATC,
                  {medicine("N02BE01", "ACETAMINOFEN", "500 MG"), medicine("J01CA04", "AMOXICILINA", "250 MG/5 ML"),
                   medicine("A01AA01", "FLUORURO DE SODIO", "")});
  }
  static Response list(std::string_view tail = "EMPRESA|01") {
    return call("atc-medicine-list", kSession + "|" + std::string(tail));
  }
  static Response check(std::string_view code, std::string_view second = "EMPRESA") {
    return call("atc-medicine-check", datosh({kSession, second, "01", code, "XXXX"}));
  }
};

TEST_F(AtcMedicines, TheListInCodeOrderWithItsBlankClosingObject) {
  Response r = list();
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 6u) << r.body;
  EXPECT_EQ(lines[0], "{\"MEDATC\":[");
  EXPECT_EQ(lines[1], atc_object("A01AA01", "FLUORURO DE SODIO", "") + ",");
  EXPECT_EQ(lines[2], atc_object("J01CA04", "AMOXICILINA", "250 MG/5 ML") + ",");
  EXPECT_EQ(lines[3], atc_object("N02BE01", "ACETAMINOFEN", "500 MG") + ",");
  EXPECT_EQ(lines[4], atc_object("", "", ""));
  EXPECT_EQ(lines[5], "]}");
  const json j = parse(r.body);
  ASSERT_EQ(j["MEDATC"].size(), 4u);
  EXPECT_EQ(j["MEDATC"][2]["CONCENTRADO"], fit("500 MG", 30));
  // What follows the first 100 characters, or no second and third item:
  // the same list.
  EXPECT_EQ(list("EMPRESA|01|" + std::string(200, 'Z')).body, r.body);
  EXPECT_EQ(list("").body, r.body);

  write_records(kAtc, rec::ARCHIVO_ATC, {});
  EXPECT_EQ(lines_of(list().body), (std::vector<std::string>{"{\"MEDATC\":[", atc_object("", "", ""), "]}"}));
}

TEST_F(AtcMedicines, TheDescriptionCleaning) {
  write_records(kAtc, rec::ARCHIVO_ATC, {medicine("B\"1\0C"s, "CA\x9DON \"X\" A\0B\\Y"s, "\x9D" "1\0" "2\"\\"s)});
  Response r = list();
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 4u);
  // In the description 9D is A5; in every value a quote is a blank, a
  // backslash "/" and a NUL byte a blank, and 9D passes in the others.
  EXPECT_EQ(lines[1], atc_object("B 1 C", "CA\xA5ON  X  A B/Y", "\x9D" "1 2 /") + ",");
  const json j = parse(r.body);
  EXPECT_EQ(j["MEDATC"][0]["DESCRIP"], latin1_to_utf8(fit("CA\xA5ON  X  A B/Y", 100)));
  EXPECT_EQ(j["MEDATC"][0]["COD"], fit("B 1 C", 11));
}

TEST_F(AtcMedicines, OneMedicineByItsCode) {
  const std::string blank = "01|" + std::string(100, ' ') + "|";
  struct Case {
    std::string code;
    std::string answer;
  } cases[] = {
      {"N02BE01", "00|" + fit("ACETAMINOFEN", 100) + "|500 MG"},
      {"N02BE01    XYZ", "00|" + fit("ACETAMINOFEN", 100) + "|500 MG"},  // its first 11 characters
      {"A01AA01", "00|" + fit("FLUORURO DE SODIO", 100) + "|"},                                // a blank concentration
      {"n02be01", blank}, {" N02BE01", blank}, {"", blank}, {"Z99", blank},
  };
  for (const Case& c : cases) EXPECT_EQ(body_line(check(c.code)), c.answer) << c.code;
  // A code not found after one that was: blanks, not the record read before.
  EXPECT_EQ(body_line(check("N02BE01")).substr(0, 5), "00|AC");
  EXPECT_EQ(body_line(check("N02BE02")), blank);
  // A code beyond the first 100 characters is not seen.
  EXPECT_EQ(body_line(check("N02BE01", std::string(66, 'E'))), blank);
  // Stored separators and quotes are answered as they are.
  put_record(kAtc, rec::ARCHIVO_ATC, medicine("X01", "UNO|DOS \"TRES\"", "*5|"));
  EXPECT_EQ(body_line(check("X01")), "00|" + fit("UNO|DOS \"TRES\"", 100) + "|*5|");
}

TEST_F(AtcMedicines, Errors) {
  for (const char* module : {"atc-medicine-list", "atc-medicine-check"})
    expect_error_page_of(call(module, datosh({kUnknownSession, "EMPRESA", "01", "N02BE01"})), "KQ-2", "UM",
                         kUnknownSession, module);
  remove_file(kAtc);
  expect_error_page_of(list(), "35", kAtcText, "atc-medicine-list");
  expect_error_page_of(check("N02BE01"), "35", kAtcText, "atc-medicine-list");
  set_user_item("");
  expect_error_page_of(list(), "Vali", "Falta configurar usuario", "Kq");
  expect_error_page_of(check("N02BE01"), "Vali", "Falta configurar usuario", "Kq");
  remove_file(kUsunet);
  expect_error_page_of(list(), "35", "ARCHIVO-USUNET", "atc-medicine-list");
  expect_error_page_of(check("N02BE01"), "35", "ARCHIVO-USUNET", "atc-medicine-list");
  EXPECT_TRUE(records_of(kUsunet, rec::ARCHIVO_USUNET).empty());
}

}  // namespace
}  // namespace ips::test
