// The laboratory operators' equivalences over HTTP on the demo root:
// operator-mapping-save (create, modify, delete and refusals under the two
// unique keys), operator-mapping-lookup and operator-mapping-lookup-alt, and
// operator-mapping-list (parsed as JSON).  The operator ADMI of the demo has
// its restriction record "ADMINISTRADOR DEL SISTEMA".
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-restriccion.h"
#include "records/equivalencias-operador.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace e = rec::equi_ope;

// The path the file helpers open. kEquivalencesName below is the same file as an error page names
// it, so the two are not interchangeable.
const std::string kEquivalences = demo::Writer::data(rec::EQUIVALENCIAS_OPERADOR.default_name);
const std::string kRestrictions = demo::Writer::data(rec::ARCHIVO_RESTRICCION.default_name.substr(1));
const std::string kEquivalencesName = "//DEMO/DATOS/PROG/DATOS/KQ-EQUI-OPE.DAT";
const std::string kRestrictionsName = "//DEMO/DATOS/PROG/DATOS/KQ-ARCHREST.KQ";
// The message is held at 30 characters, so a success reads "00|CORRECTO", 22 blanks and a closing
// bar.
const std::string kDone = "00|" + fit("CORRECTO", 30) + "|";
const std::string kRefused = "99|" + fit("ERROR", 30) + "|";

// The equivalences on file as "lab|operator|number", in code order.
std::vector<std::string> stored() {
  std::vector<std::string> out;
  for (const Record& r : records_in(kEquivalences, rec::EQUIVALENCIAS_OPERADOR)) {
    // Checked here so that every test that reads the file back also proves that the 1000 reserved
    // characters are blank. A mismatch is reported without stopping the read.
    EXPECT_EQ(r.get(e::RESERVA), std::string(1000, ' '));
    out.push_back(r.str(e::LAB) + "|" + r.str(e::OPERADOR) + "|" + r.str(e::ID));
  }
  return out;
}

class OperatorEquivalences : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // The file is left present but empty. Were it absent, requests would end in status 35, as
    // AMissingFileIsNotCreated shows.
    write_records(kEquivalences, rec::EQUIVALENCIAS_OPERADOR, {});
  }
  // Action 7 creates, 8 modifies and 9 deletes. The number travels as text, so a test can send it
  // empty or longer than the ten digits stored.
  static Response save(std::string_view action, std::string_view lab, std::string_view op, std::string_view id) {
    return call("operator-mapping-save", datosh({kSession, "EMPRESA", "XX", action, lab, op, id}));
  }
  // Ends the data after the code. The operator and number left out are stored as blanks and zeros,
  // not kept from the record on file.
  static Response save_short(std::string_view action, std::string_view lab) {
    return call("operator-mapping-save", datosh({kSession, "EMPRESA", "XX", action, lab}));
  }
  static Response lookup(std::string_view lab) {
    return call("operator-mapping-lookup", datosh({kSession, kCompany, "XX", lab, "ABCD"}));
  }
  static Response lookup_alt(std::string_view lab, std::string_view id) {
    return call("operator-mapping-lookup-alt", datosh({kSession, kCompany, "XX", lab, id, "ABCD"}));
  }
  static Response list() { return call("operator-mapping-list", datosh({kSession, kCompany, "XX"})); }
};

// ---- operator-mapping-save ---------------------------------------------------------

TEST_F(OperatorEquivalences, CreateModifyAndDelete) {
  EXPECT_EQ(body_line(save("7", "AB", "ADMI", "123")), kDone);
  // Twelve digits keep their last ten, so 123456789012 is stored as 3456789012. Codes are
  // case-sensitive, and "AB" sorts before "ab".
  EXPECT_EQ(body_line(save("7", "ab", "JEFE", "123456789012")), kDone);  // another code
  EXPECT_EQ(stored(), (std::vector<std::string>{"AB   |ADMI|0000000123", "ab   |JEFE|3456789012"}));
  // The number 5 is free, so the refusal can only come from the code "AB" being on file already.
  EXPECT_EQ(body_line(save("7", "AB", "OTRO", "5")), kRefused);
  EXPECT_EQ(body_line(save("7", "ABSIETE", "JEFE", "124")), kDone);  // the first five characters
  EXPECT_EQ(stored()[1], "ABSIE|JEFE|0000000124");
  EXPECT_EQ(body_line(save("8", "AB", "OTRO", "5")), kDone);
  EXPECT_EQ(stored()[0], "AB   |OTRO|0000000005");
  EXPECT_EQ(body_line(save("8", "AB", "OPER", "5")), kDone);  // its own number again is no duplicate
  EXPECT_EQ(body_line(save_short("8", "AB")), kDone);
  EXPECT_EQ(stored()[0], "AB   |    |0000000000");
  // Modifying and deleting both need a code that is on file; "ZZ" is not, and neither request
  // creates it.
  EXPECT_EQ(body_line(save("8", "ZZ", "ADMI", "9")), kRefused);
  EXPECT_EQ(body_line(save("9", "ZZ", "", "")), kRefused);
  EXPECT_EQ(body_line(save("9", "ab", "", "")), kDone);
  EXPECT_EQ(stored(), (std::vector<std::string>{"AB   |    |0000000000", "ABSIE|JEFE|0000000124"}));
  EXPECT_EQ(body_line(save("7", "CD", "ADMI", "3456789012")), kDone);  // the deleted code's number is free
  // "EF" is not on file, so only the create action can succeed here: "78" was taken as 7, not as
  // 8.
  EXPECT_EQ(body_line(save("78", "EF", "ADMI", "77")), kDone);          // the first character counts
  EXPECT_EQ(stored().size(), 4u);
}

TEST_F(OperatorEquivalences, AnActionCodeOfNoMeaningWritesNothing) {
  EXPECT_EQ(body_line(save("7", "AB", "ADMI", "1")), kDone);
  // Each value is tried on a code that is absent and on one that is present, so neither a create
  // nor a modify can slip through as a default.
  for (std::string_view action : {"5", " ", ""}) {
    EXPECT_EQ(body_line(save(action, "CD", "ADMI", "2")), kRefused) << action;
    EXPECT_EQ(body_line(save(action, "AB", "JEFE", "3")), kRefused) << action;
  }
  EXPECT_EQ(stored(), (std::vector<std::string>{"AB   |ADMI|0000000001"}));
}

// The two unique keys answer differently: a code already on file gives the "99" line, while a
// number held by another code gives an error page with status 22.
TEST_F(OperatorEquivalences, ANumberHeldByAnotherCodeIsTheFilesDuplicate) {
  // Zero is no exception to the number's uniqueness: once AB holds it, neither a create nor a
  // modify may take it.
  EXPECT_EQ(body_line(save("7", "AB", "ADMI", "0")), kDone);
  EXPECT_EQ(body_line(save("7", "CD", "ADMI", "7")), kDone);
  expect_error_page(save("7", "EF", "ADMI", "0"), "22", "operator-mapping-save", kEquivalencesName);
  expect_error_page(save("8", "CD", "ADMI", "0"), "22", "operator-mapping-save", kEquivalencesName);
  // CD still has 7, so the failed modify left the record as it was.
  EXPECT_EQ(stored(), (std::vector<std::string>{"AB   |ADMI|0000000000", "CD   |ADMI|0000000007"}));
  // The file is closed after the error: the next request opens it.
  EXPECT_EQ(body_line(save("9", "CD", "", "")), kDone);
}

TEST_F(OperatorEquivalences, AMissingFileIsNotCreated) {
  remove_file(kEquivalences);
  expect_error_page(save("7", "AB", "ADMI", "1"), "35", "operator-mapping-save", kEquivalencesName);
  expect_error_page(lookup("AB"), "35", "operator-mapping-lookup", kEquivalencesName);
  expect_error_page(lookup_alt("AB", "1"), "35", "operator-mapping-lookup-alt", kEquivalencesName);
  expect_error_page(list(), "35", "operator-mapping-list", kEquivalencesName);
  EXPECT_FALSE(files::file_exists(kEquivalences));
}

TEST_F(OperatorEquivalences, TwelveConcurrentCreatesOfOneCodeWriteOne) {
  constexpr int kClients = 12;
  // Sized before any thread starts: each client writes its own element and the vector never
  // reallocates, so no lock is needed. The results are read only after all the joins.
  std::vector<Response> got(kClients);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&, c] { got[c] = save("7", "LAB01", "ADMI", std::to_string(100 + c)); });
  for (std::thread& t : clients) t.join();
  int created = 0;
  for (const Response& r : got) {
    if (body_line(r) == kDone) {
      ++created;
      continue;
    }
    // A losing client may find the code on file and be refused, or collide on the write and get
    // status 22. Their numbers, 100 to 111, all differ, so the collision can only be on the code.
    if (body_line(r) == kRefused) continue;
    ErrorPage p = error_page(r.body);
    EXPECT_EQ(p.statuscode, "22") << r.body;
  }
  EXPECT_EQ(created, 1);
  EXPECT_EQ(stored().size(), 1u);
}

// ---- operator-mapping-lookup and -alt --------------------------------------------------

TEST_F(OperatorEquivalences, TheLookupAnswersTheOperatorsName) {
  save("7", "A1", "ADMI", "123");
  save("7", "A2", "ADMI", "124");
  save("7", "B1", "NADI", "9");
  EXPECT_EQ(body_line(lookup("A1")), "00|ADMI|0000000123|ADMINISTRADOR DEL SISTEMA");
  EXPECT_EQ(body_line(lookup("A2")), "00|ADMI|0000000124|ADMINISTRADOR DEL SISTEMA");
  EXPECT_EQ(body_line(lookup("B1")), "00|NADI|0000000009|NADI");  // no restriction record: the code
  // The whole five-character code must match; "A1" is not found as a prefix. The answer keeps its
  // shape, with four blanks for the operator and ten for the number.
  EXPECT_EQ(body_line(lookup("A1XYZ")), "01|    |          |");   // not on file: nothing more is read
  EXPECT_EQ(body_line(lookup("a1")), "01|    |          |");
}

// The answer is "05" only when the number is on file under a different code. The code's own number
// and a free number both give "00".
TEST_F(OperatorEquivalences, TheNumberCheckTellsAnotherCodesNumber) {
  save("7", "A1", "ADMI", "123");
  struct Case {
    std::string lab, id, answer;
  };
  // The number is brought to ten digits before the comparison, so 990000000123 counts as 123.
  // Trailing blanks in the code make no difference.
  for (const Case& c : {Case{"A1", "123", "00|"}, Case{"A2", "123", "05|"}, Case{"A2", "0000000123", "05|"},
                        Case{"A2", "990000000123", "05|"}, Case{"A2", "124", "00|"}, Case{"A1   ", "123", "00|"}})
    EXPECT_EQ(body_line(lookup_alt(c.lab, c.id)), c.answer) << c.lab << " " << c.id;
}

// The number check fails too, although its answer carries no operator name.
TEST_F(OperatorEquivalences, AMissingRestrictionFileFailsEveryReader) {
  save("7", "A1", "ADMI", "123");
  remove_file(kRestrictions);
  expect_error_page(lookup("A1"), "35", "operator-mapping-lookup", kRestrictionsName);
  expect_error_page(lookup_alt("A1", "123"), "35", "operator-mapping-lookup-alt", kRestrictionsName);
  expect_error_page(list(), "35", "operator-mapping-list", kRestrictionsName);
  EXPECT_EQ(body_line(save("7", "A2", "ADMI", "1")), kDone);  // the save does not open it
}

// ---- operator-mapping-list ---------------------------------------------------------

TEST_F(OperatorEquivalences, TheListInCodeOrder) {
  // A blank element ends the list, so every real row can carry a comma. An empty file therefore
  // still gives one element.
  const std::string closing = "{\"DATALAB\":\"     \",\"OPERADOR\":\"    \",\"ID\":\"0000000000\"}";
  std::vector<std::string> lines = filled_lines_of(list().body);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "{\"EQUIOPERADOR\":[");
  EXPECT_EQ(lines[1], closing);
  EXPECT_EQ(lines[2], "]}");

  save("7", "ZZ", "ADMI", "5");
  save("7", "AB", "JEFE", "0");
  // A quote and a backslash would break the JSON text. They come out as a blank and a slash, so
  // this code is listed as "M /X ".
  save("7", "M\"\\X", "AD\"M", "77");
  Record nul(rec::EQUIVALENCIAS_OPERADOR);
  nul.initialize();
  // The explicit length keeps the NUL; built from the literal alone, the string would stop at "N".
  // The list shows the NUL as a blank.
  nul.put(e::LAB, std::string("N\0", 2));
  nul.put(e::OPERADOR, "OPER");
  // The letter A stands for a positive 1, so the list must print 0000000011.
  nul.put(e::ID, "000000001A");  // a stored sign on the last digit
  put_record(kEquivalences, rec::EQUIVALENCIAS_OPERADOR, nul.bytes());
  Response r = list();
  lines = lines_of(r.body);
  std::vector<std::string> filled = filled_lines_of(r.body);
  // Seven lines: the opening, four rows, the closing row and the end.
  ASSERT_EQ(filled.size(), 7u) << r.body;
  EXPECT_EQ(filled[1], "{\"DATALAB\":\"AB   \",\"OPERADOR\":\"JEFE\",\"ID\":\"0000000000\"},");
  EXPECT_EQ(filled[1].size(), 56u);
  EXPECT_EQ(filled[2], "{\"DATALAB\":\"M /X \",\"OPERADOR\":\"AD M\",\"ID\":\"0000000077\"},");
  EXPECT_EQ(filled[3], "{\"DATALAB\":\"N    \",\"OPERADOR\":\"OPER\",\"ID\":\"0000000011\"},");
  EXPECT_EQ(filled[4], "{\"DATALAB\":\"ZZ   \",\"OPERADOR\":\"ADMI\",\"ID\":\"0000000005\"},");
  EXPECT_EQ(filled[5], closing);
  EXPECT_EQ(filled[6], "]}");
  // The body is Latin-1 and the parser accepts only UTF-8, hence the conversion.
  json j = json::parse(latin1_to_utf8(r.body));
  ASSERT_EQ(j["EQUIOPERADOR"].size(), 5u);
  EXPECT_EQ(j["EQUIOPERADOR"][0]["ID"], "0000000000");
  EXPECT_EQ(j["EQUIOPERADOR"][3]["DATALAB"], "ZZ   ");
}

}  // namespace
}  // namespace ips::test
