// The displaced-persons register over HTTP on the demo root:
// displaced-person-save and displaced-person-list.
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-desplazados.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

// The path the tests use to read and write the register directly, beside the service. The literal
// below it is the same register as the error pages spell it, so those checks compare exact text.
const std::string kRegister = demo::Writer::company(rec::ARCHIVO_DESPLAZADOS.default_name);
const std::string kRegisterText = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-DESPL.DAT";
const std::string kCities = demo::Writer::data(rec::ARCHIVO_CIUDAD.default_name);

// Finds a record by its first 15 columns. The identification is padded to the full key width
// before comparing, so "1001" does not match a stored "10010". An empty string means no such
// record.
std::string stored(std::string_view cedula) {
  for (const std::string& r : records_of(kRegister, rec::ARCHIVO_DESPLAZADOS))
    if (r.compare(0, 15, fit(cedula, 15)) == 0) return r;
  return "";
}

// The request items after the action: cedula, names, places, zone, date,
// FUNC, the three indicators.
struct Person {
  // The defaults all fit their columns, so a test overrides only the fields it is about and can
  // compare the rest unchanged.
  std::string cedula = "1001", a1 = "PEREZ", a2 = "GOMEZ", n1 = "ANA", n2 = "MARIA", lugar = "91001",
              sitio = "VEREDA EL ROSAL", ciudesp = "91002", zona = "R", fecha = "20240115", func = "FUNCIONARIO UNO",
              explos = "S", incend = "N", desplaz = "S";
};

// Item order is the contract here: session, company, "01" and the action come first, then the
// person's fields in the order the struct declares them.
std::string request(std::string_view action, const Person& p) {
  return datosh({kSession, kCompany, "01", action, p.cedula, p.a1, p.a2, p.n1, p.n2, p.lugar, p.sitio, p.ciudesp,
                 p.zona, p.fecha, p.func, p.explos, p.incend, p.desplaz});
}

// The stored record the save makes of `p`.
std::string record(const Person& p) {
  // Columns, counted from 0: key 0, surnames 15 and 30, names 45 and 57, place 69, site 74, city
  // 109, zone 114, date 115, 21 blanks from 123, indicators 144 to 146, 5 blanks, FUNC 152 to 181.
  // FUNC is sent before the indicators but stored after them.
  std::string r = fit(p.cedula, 15) + fit(p.a1, 15) + fit(p.a2, 15) + fit(p.n1, 12) + fit(p.n2, 12) +
                  fit(p.lugar, 5) + fit(p.sitio, 35) + fit(p.ciudesp, 5) + fit(p.zona, 1) + fit(p.fecha, 8) +
                  std::string(21, ' ') + fit(p.explos, 1) + fit(p.incend, 1) + fit(p.desplaz, 1) +
                  std::string(5, ' ') + fit(p.func, 30);
  // The fields end at column 182, so 2000 blanks fill the record up to 2182.
  return r + std::string(2182 - r.size(), ' ');
}

std::string answer(std::string_view status, std::string_view message) {
  return std::string(rtrim(std::string(status) + "|" + fit(message, 30) + "|"));
}

class DisplacedPersons : public DemoTest {
 protected:
  // Every test starts with a register that exists but holds no records, which differs from an
  // absent one: that is answered with status 35. The city file is not reset here.
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kRegister, rec::ARCHIVO_DESPLAZADOS, {});
  }
  static std::string save(std::string_view action, const Person& p) {
    return call("displaced-person-save", request(action, p)).body;
  }
};

TEST_F(DisplacedPersons, CreateModifyDeleteAndRefusals) {
  Person p;
  EXPECT_EQ(save("7", p), answer("00", "REGISTRO GRABADO"));
  EXPECT_EQ(stored("1001"), record(p));
  Person q = p;
  q.a1 = "OTRO";
  // A create on a key already on file is refused, and the check below shows that the changed
  // surname did not reach the record.
  EXPECT_EQ(save("7", q), answer("99", "ERROR"));
  EXPECT_EQ(stored("1001"), record(p));
  // A modify replaces the whole record: what the stored one held elsewhere is gone.
  std::string dirty = record(p);
  // Columns 123 to 129 and 135 to 138 both lie in the 21 blanks between date and indicators, which
  // no request item fills. Only a modify that rebuilds the whole record clears them.
  dirty.replace(123, 7, "XXXXXXX");
  dirty.replace(135, 4, "YYYY");
  put_record(kRegister, rec::ARCHIVO_DESPLAZADOS, dirty);
  q.sitio = std::string(40, 'S');  // cut to 35
  q.fecha = "";                    // sent empty: blanks
  EXPECT_EQ(save("8", q), answer("00", "REGISTRO MODIFICADO"));
  Person cut = q;
  cut.sitio = std::string(35, 'S');
  EXPECT_EQ(stored("1001"), record(cut));
  EXPECT_EQ(save("9", p), answer("00", "REGISTRO BORRADO"));
  EXPECT_EQ(stored("1001"), "");
  // With the record gone, modify and delete both get the plain 99 answer, not an error page.
  EXPECT_EQ(save("8", p), answer("99", "ERROR"));
  EXPECT_EQ(save("9", p), answer("99", "ERROR"));
  EXPECT_TRUE(records_of(kRegister, rec::ARCHIVO_DESPLAZADOS).empty());
}

TEST_F(DisplacedPersons, AShortRequestAndOtherActionCodes) {
  // A request that stops after the name: the date "00000000", the rest blank.
  EXPECT_EQ(call("displaced-person-save", datosh({kSession, kCompany, "01", "7", "2002", "SOLO"})).body,
            answer("00", "REGISTRO GRABADO"));
  std::string r = stored("2002");
  EXPECT_EQ(r.substr(0, 30), fit("2002", 15) + fit("SOLO", 15));
  EXPECT_EQ(r.substr(115, 8), "00000000");
  // Column 123 is the first after the date, so this covers the indicators, FUNC and the filler up
  // to the end of the record.
  EXPECT_EQ(r.find_first_not_of(' ', 123), std::string::npos);
  // Another action code creates; on an identification on file it meets the duplicate key.
  Person p;
  p.cedula = "3003";
  EXPECT_EQ(save("5", p), answer("00", "REGISTRO GRABADO"));
  // The empty action also takes the create path. Unlike action "7", which answers 99 on a
  // duplicate, it ends in an error page with status 22.
  ErrorPage e = error_page(save("", p));
  EXPECT_EQ(e.statuscode, "22");
  EXPECT_EQ(e.datosrecibidos, kRegisterText);
  EXPECT_EQ(e.programa_id, "displaced-person-save");
  EXPECT_EQ(stored("3003"), record(p));
}

TEST_F(DisplacedPersons, AMissingRegisterIsNotCreated) {
  remove_file(kRegister);
  // Create is included on purpose: even the action that adds records must not bring the file into
  // being.
  for (const char* action : {"7", "8", "9"})
    expect_error_page(call("displaced-person-save", request(action, Person{})), "35", kRegisterText,
                      "displaced-person-save");
  EXPECT_FALSE(files::file_exists(kRegister));
  // The last two arguments are swapped compared with the save above: the list's page has the
  // service name where the save's has the register path, and the reverse.
  expect_error_page(call("displaced-person-list", datosh({kSession, kCompany, "01", "1001"})), "35",
                    "displaced-person-list", kRegisterText);
  EXPECT_FALSE(files::file_exists(kRegister));
}

TEST_F(DisplacedPersons, ConcurrentCreatesOfOneIdentificationWriteOnce) {
  // The threads share these counters by reference, so they are atomic and are read only after
  // every thread has been joined.
  std::atomic<int> done{0}, refused{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < 12; ++t)
    clients.emplace_back([&, t] {
      Person p;
      // Each client sends a different surname under the same identification, so the requests
      // compete for one key without being identical.
      p.a1 = "CLIENTE" + std::to_string(t);
      HttpConnection c(host().port());
      Response a = c.request("POST", "/displaced-person-save", "datosh=" + url_encode(request("7", p)),
                             {{"Content-Type", "application/x-www-form-urlencoded"}});
      // A losing client may see either refusal, the 99 answer or the duplicate-key page with
      // status 22, depending on how the requests interleave. Both count as refused; any other body
      // fails the test.
      if (a.body == answer("00", "REGISTRO GRABADO"))
        ++done;
      else if (a.body == answer("99", "ERROR") || error_page(a.body).statuscode == "22")
        ++refused;
      else
        ADD_FAILURE() << a.body;
    });
  for (auto& c : clients) c.join();
  EXPECT_EQ(done.load(), 1);
  EXPECT_EQ(refused.load(), 11);
  EXPECT_EQ(records_of(kRegister, rec::ARCHIVO_DESPLAZADOS).size(), 1u);
}

// ---- displaced-person-list ------------------------------------------------------

TEST_F(DisplacedPersons, ListAnswersOnePersonWithBothCities) {
  // A city record here is the 5-column code, 3 blanks and the name in 20 columns.
  put_record(kCities, rec::ARCHIVO_CIUDAD, "91001" + std::string(3, ' ') + fit("LETICIA", 20));
  Person p;
  p.ciudesp = "99999";  // no such city
  // Quotes and the backslash would break the JSON text. The list answers a blank for each quote
  // and "/" for the backslash, one character for one, so the site keeps its 35 columns; the
  // asterisks pass through.
  p.sitio = "CASA \"AZUL\" *3* A\\B";
  // The explicit length 7 is needed: built from the bare literal, the string would stop at the NUL
  // and hold only "CON". The list shows that NUL as a blank.
  p.func = std::string("CON\0NUL", 7);
  save("7", p);
  // The identification stands where a save request has its action. The extra "XXXX" after it has
  // no effect on the answer.
  Response r = call("displaced-person-list", datosh({kSession, kCompany, "01", "1001", "XXXX"}));
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 3u) << r.body;
  EXPECT_EQ(lines[0], "{\"DESPLAZADO\":[");
  // Values keep their padding. Place 91001 is described by its city name, while 99999, which has
  // no city record, is described by its own code padded to 20.
  EXPECT_EQ(lines[1],
            "{\"ESTADO\":\"00\",\"PRIAPELLIDO\":\"" + fit("PEREZ", 15) + "\",\"SEGAPELLIDO\":\"" + fit("GOMEZ", 15) +
                "\",\"PRINOMBRE\":\"" + fit("ANA", 12) + "\",\"SEGNOMBRE\":\"" + fit("MARIA", 12) +
                "\",\"LUGAR\":\"91001\",\"DESCRIPLUGAR\":\"" + fit("LETICIA", 20) + "\",\"SITIO\":\"" +
                fit("CASA  AZUL  *3* A/B", 35) + "\",\"CIUDESP\":\"99999\",\"DESCRIPCIUDESP\":\"" + fit("99999", 20) +
                "\",\"ZONADESP\":\"R\",\"FECHADESP\":\"20240115\",\"FUNC\":\"" + fit("CON NUL", 30) +
                "\",\"EXPLOS\":\"S\",\"INCEND\":\"N\",\"DESPLAZ\":\"S\"}");
  // The length is fixed because every value has a fixed width: 183 characters of values, 129 of
  // names, 80 of quotes and colons for 16 fields, 15 commas and 2 braces.
  EXPECT_EQ(lines[1].size(), 409u);
  EXPECT_EQ(lines[2], "]}");
  // Parsing the body proves that the three lines together are valid JSON, which the text
  // comparisons alone do not.
  nlohmann::json j = nlohmann::json::parse(r.body);
  EXPECT_EQ(j["DESPLAZADO"][0]["DESCRIPLUGAR"], fit("LETICIA", 20));
  EXPECT_EQ(j["DESPLAZADO"][0]["FUNC"], fit("CON NUL", 30));

  // Not on file: "KQ-1" / "01".
  Response none = call("displaced-person-list", datosh({kSession, kCompany, "01", "4004"}));
  EXPECT_NE(none.body.find("KQ-1"), std::string::npos) << none.body;
  EXPECT_NE(none.body.find("displaced-person-list"), std::string::npos) << none.body;
}

}  // namespace
}  // namespace ips::test
