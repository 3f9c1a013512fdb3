// The community and indigenous-reservation registers over HTTP on the demo
// root: the next-code, lookup and save endpoints of both registers and the
// older builds of the reservations' lookup and save.
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-nombre-comu.h"
#include "records/archivo-nombre-resguardo.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";

// One row per register, so a test can run the same steps over both and differ just where the
// registers do. The tests loop over pointers to the two constants below, and `r == &kCommunities`
// tells them apart by address, so a copied row would no longer be recognised.
struct Register {
  const Layout* layout;
  // Bytes of the name field in the stored record, 30 for communities and 25 for territories.
  // Expected records and list lines are built from it.
  size_t name_width;
  std::string file;       // its Windows name
  std::string file_text;  // the name as error answers show it
  const char* next_code;
  const char* lookup;
  const char* save;
  // The identifier expected in error pages of the next-code and lookup endpoints. For territories
  // it is also the name of an older endpoint that the tests call directly.
  const char* view_id;
  // The identifier expected in error pages of the save, whichever of the territories' two saves
  // was called.
  const char* edit_id;
};

const Register kCommunities{&rec::ARCHIVO_NOMBRE_COMU,
                            30,
                            demo::Writer::company(rec::ARCHIVO_NOMBRE_COMU.default_name),
                            "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPOCOMU.DAT",
                            "community-next-code",
                            "community-lookup",
                            "community-save",
                            "community-name-view-old",
                            "community-name-edit-old"};
const Register kTerritories{&rec::ARCHIVO_NOMBRE_RESGUARDO,
                            25,
                            demo::Writer::company(rec::ARCHIVO_NOMBRE_RESGUARDO.default_name),
                            "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPORESGU.DAT",
                            "tribal-territory-next-code",
                            "tribal-territory-lookup",
                            "tribal-territory-save",
                            "territory-name-view-old",
                            "territory-name-edit-old"};

// Builds the full stored image: code, name and a 2000 byte reserved area, so 2033 bytes for a
// community and 2028 for a territory. Passing another `reserved` character lets a test see whether
// a save rewrites that area.
std::string record(const Register& r, std::string_view code, std::string_view name, char reserved = ' ') {
  return fit(code, 3) + fit(name, r.name_width) + std::string(2000, reserved);
}

// Zero-fills to three digits, 7 giving "007". `n` must lie between 0 and 999: with four digits the
// unsigned subtraction wraps round and the string constructor throws.
std::string three(int n) {
  std::string s = std::to_string(n);
  return std::string(3 - s.size(), '0') + s;
}

// Reads the register file itself, so the tests check what was written and not just what was
// answered. `code` must have its full three characters, because the first three bytes are compared
// with the whole of it.
std::string stored(const Register& r, std::string_view code) {
  for (const std::string& rec : records_of(r.file, *r.layout))
    if (rec.compare(0, 3, code) == 0) return rec;
  // No stored record is empty, so "" can only mean that the code is not on file.
  return "";
}

// Adds no setup of its own: a test whose result depends on the register's contents writes or
// removes the file first.
class NameRegisters : public DemoTest {
 protected:
  static std::string plain(const std::string& body) { return std::string(rtrim(body)); }
};

// ---- next code -----------------------------------------------------------------

TEST_F(NameRegisters, NextCodeTable) {
  struct Case {
    const char* what;
    std::vector<int> in_use;
    const char* next;
  };
  // 999 codes, with 999 among them, so the search cannot go past the highest code and has to find
  // the one gap.
  std::vector<int> all_but_500;
  for (int n = 0; n < 1000; ++n)
    if (n != 500) all_but_500.push_back(n);
  std::vector<int> from_1_to_6 = {1, 2, 3, 4, 5, 6};
  // The rule behind the table: the answer is the highest code in use plus one, and gaps are left
  // alone, so 1, 2 and 5 give 006 and not 003. Once 999 is taken the lowest free code from 001
  // upwards is given, and 000 comes last, when 001 to 999 are all in use. A deleted highest code
  // is given out again, as 007 is here.
  const std::vector<Case> cases = {
      {"empty", {}, "001"},
      {"only 000", {0}, "001"},
      {"001 002 005", {1, 2, 5}, "006"},
      {"009", {9}, "010"},
      {"099", {99}, "100"},
      {"007 deleted after 001 to 007", from_1_to_6, "007"},
      {"999 taken: the lowest free", {1, 2, 999}, "003"},
      {"999 and 001 to 998 taken: 000", [] {
         std::vector<int> v;
         for (int n = 1; n < 1000; ++n) v.push_back(n);
         return v;
       }(), "000"},
      {"all but 500", all_but_500, "500"},
  };
  for (const Register* r : {&kCommunities, &kTerritories}) {
    for (const Case& c : cases) {
      std::vector<std::string> records;
      // The name is the same throughout, since the next code depends on the codes alone.
      for (int n : c.in_use) records.push_back(record(*r, three(n), "X"));
      write_records(r->file, *r->layout, records);
      // The community answer ends in a separator and the territory answer does not: "00|006|"
      // against "00|006".
      std::string expected = std::string("00|") + c.next + (r == &kCommunities ? "|" : "");
      Response a = call(r->next_code, datosh({kSession, kCompany, "01", "XXXX"}));
      EXPECT_EQ(a.body, expected) << r->next_code << ": " << c.what;
      // Only the session key and the company directory: the same answer;
      // and a second request without a save gets the same code again.
      EXPECT_EQ(call(r->next_code, datosh({kSession, kCompany})).body, expected) << c.what;
    }
  }
}

// With 000 to 999 all stored there is no code left, not even 000, so the answer has to be an error
// page and not a code already in use. The names are blank to show that such a record still
// occupies its code.
TEST_F(NameRegisters, NextCodeOfAFullRegisterIsAnError) {
  for (const Register* r : {&kCommunities, &kTerritories}) {
    std::vector<std::string> records;
    for (int n = 0; n < 1000; ++n) records.push_back(record(*r, three(n), ""));
    write_records(r->file, *r->layout, records);
    expect_error_page(call(r->next_code, datosh({kSession, kCompany})), "KQ-1", "REGISTRO LLENO", r->view_id);
  }
}

TEST_F(NameRegisters, NextCodeAndLookupOfAMissingRegister) {
  for (const Register* r : {&kCommunities, &kTerritories}) {
    // Removed once per register, not before each call. If one endpoint created the file, the next
    // would find an empty register and answer differently, so the existence check follows each
    // call.
    remove_file(r->file);
    for (const char* module : {r->next_code, r->lookup}) {
      // For these two endpoints the identifier is expected before the file name. The save below
      // has them the other way round.
      expect_error_page(call(module, datosh({kSession, kCompany, "01", "001"})), "35", r->view_id, r->file_text);
      EXPECT_FALSE(files::file_exists(r->file)) << module;
    }
    // The save does not make the register either.
    expect_error_page(call(r->save, datosh({kSession, kCompany, "01", "7", "1", "X"})), "35", r->file_text,
                      r->edit_id);
    EXPECT_FALSE(files::file_exists(r->file));
  }
}

TEST_F(NameRegisters, SessionAndConfigurationOfTheNextCode) {
  // This call comes while the user file is still in place, so the refusal is about the session and
  // not about the configuration.
  expect_error_page(call("community-next-code", datosh({kUnknownSession, kCompany})), "KQ-2", "UM", kUnknownSession);
  const std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  // From here on even the valid session cannot be checked, and the answer changes to the message
  // about the missing user configuration.
  remove_file(usunet);
  expect_error_page(call("tribal-territory-next-code", datosh({kSession, kCompany})), "Vali",
                    "Falta configurar usuario", "Kq");
}

// ---- lookups -------------------------------------------------------------------

TEST_F(NameRegisters, LookupsFoundAndNotFound) {
  write_records(kCommunities.file, *kCommunities.layout,
                {record(kCommunities, "007", "SIETE"), record(kCommunities, "120", "CIENTO \"VEINTE\"\xD1"),
                 record(kCommunities, "000", "CERO")});
  // The record with the code "7" and two blanks is there to tell the two lookups apart: a
  // territory code is padded and searched as sent, while a community code has its third character
  // made a digit first.
  write_records(kTerritories.file, *kTerritories.layout,
                {record(kTerritories, "007", "RESGUARDO SIETE"), record(kTerritories, "7  ", "MAL CODIFICADO")});
  struct Case {
    const char* module;
    const char* code;
    std::string answer;
  };
  // Traced for communities: "12" is padded to "12 " and becomes "120", which is on file; "7"
  // becomes "7 0" and an empty code becomes two blanks and "0", which are not. A community answer
  // repeats the code it searched for, also when nothing is found; a territory answer carries the
  // name alone.
  const std::vector<Case> cases = {
      {"community-lookup", "007", "00|007|SIETE"},
      {"community-lookup", "120", "00|120|CIENTO \"VEINTE\"\xD1"},
      {"community-lookup", "12", "00|120|CIENTO \"VEINTE\"\xD1"},  // the third character made a digit
      {"community-lookup", "1204", "00|120|CIENTO \"VEINTE\"\xD1"},  // cut to three
      {"community-lookup", "7", "01|7 0|"},
      {"community-lookup", "", "01|  0|"},
      {"community-lookup", "999", "01|999|"},
      {"tribal-territory-lookup", "007", "00|RESGUARDO SIETE"},
      {"tribal-territory-lookup", "7", "00|MAL CODIFICADO"},  // the code as sent
      {"tribal-territory-lookup", "008", "01|"},
      {"territory-name-view-old", "007", "00|RESGUARDO SIETE"},
      {"territory-name-view-old", "12", "01|"},
  };
  for (const Case& c : cases) {
    Response r = call(c.module, datosh({kSession, kCompany, "01", c.code, "PIEZ"}));
    EXPECT_EQ(r.body, c.answer) << c.module << " " << c.code;
  }
  // A not-found answer after a found one shows nothing of it.
  EXPECT_EQ(call("community-lookup", datosh({kSession, kCompany, "01", "007"})).body, "00|007|SIETE");
  // Code 008 is not on file, and the name SIETE of the call before must not show up here.
  EXPECT_EQ(call("community-lookup", datosh({kSession, kCompany, "01", "008"})).body, "01|008|");
  // Names keep their trailing blanks inside the fixed record: "|" stays at 6.
  EXPECT_EQ(call("community-lookup", datosh({kSession, kCompany, "01", "000"})).body, "00|000|CERO");
}

// The current endpoint and the older one refuse the same unknown session in different forms:
// status KQ-2 against KQ with a message text.
TEST_F(NameRegisters, LookupSessionAnswersOfBothFrames) {
  expect_error_page(call("tribal-territory-lookup", datosh({kUnknownSession, kCompany, "01", "007"})), "KQ-2", "UM",
                    kUnknownSession);
  expect_error_page(call("territory-name-view-old", datosh({kUnknownSession, kCompany, "01", "007"})), "KQ",
                    kUnknownSession, "Sesion no valida!");
}

// ---- saves ---------------------------------------------------------------------

std::string save_answer(std::string_view status, std::string_view message) {
  // The message is padded to 30 characters before the closing separator, so "REGISTRO GRABADO" is
  // followed by 14 blanks and a bar. The bar ends the text, which keeps the padding from being
  // trimmed.
  return std::string(rtrim(std::string(status) + "|" + fit(message, 30) + "|"));
}

TEST_F(NameRegisters, CreateModifyDeleteAndRefusals) {
  for (const Register* r : {&kCommunities, &kTerritories}) {
    // Territories go through both of their saves, the current and the older one, and both must
    // behave alike. Communities have a single save, which fills both places of the list.
    for (const char* module : {r->save, r == &kTerritories ? "territory-name-edit-old" : r->save}) {
      // Each pass starts from an empty register, because the pass before leaves 234, 012 and 000
      // on file and its creates would be refused.
      write_records(r->file, *r->layout, {});
      // Action 7 creates, 8 modifies and 9 deletes. The name may be left out, as the deletes below
      // do.
      auto save = [&](std::string_view action, std::string_view code, std::string_view name = "") {
        return call(module, datosh({kSession, kCompany, "01", action, code, name})).body;
      };
      // The save fills a short code with zeros on the left, "7" giving "007". The community lookup
      // does not, so the same short code can name different records in the two calls.
      EXPECT_EQ(save("7", "7", "NUEVA"), save_answer("00", "REGISTRO GRABADO")) << module;
      EXPECT_EQ(stored(*r, "007"), record(*r, "007", "NUEVA"));
      // A create on a code on file is refused with 99, and the check that follows makes sure the
      // first name survived.
      EXPECT_EQ(save("7", "007", "OTRA"), save_answer("99", "ERROR"));
      EXPECT_EQ(stored(*r, "007"), record(*r, "007", "NUEVA"));
      // A modify writes the whole record: the reserved area comes back blank.
      put_record(r->file, *r->layout, record(*r, "007", "VIEJA", 'R'));
      // Forty characters are sent on purpose: the name is cut to the field's width, 30 or 25, and
      // must not run on into the reserved area.
      EXPECT_EQ(save("8", "7", std::string(40, 'N')), save_answer("00", "REGISTRO MODIFICADO"));
      EXPECT_EQ(stored(*r, "007"), record(*r, "007", std::string(r->name_width, 'N')));
      EXPECT_EQ(save("9", "7"), save_answer("00", "REGISTRO BORRADO"));
      EXPECT_EQ(stored(*r, "007"), "");
      // Modify and delete of a code that is gone are refused, and the empty register checked
      // afterwards shows that the modify did not create it.
      EXPECT_EQ(save("8", "7", "X"), save_answer("99", "ERROR"));
      EXPECT_EQ(save("9", "7"), save_answer("99", "ERROR"));
      EXPECT_TRUE(records_of(r->file, *r->layout).empty());
      // "1234" is the code "234"; a name with a quote is stored with it.
      EXPECT_EQ(save("7", "1234", "CON \"COMILLAS\""), save_answer("00", "REGISTRO GRABADO"));
      EXPECT_EQ(stored(*r, "234"), record(*r, "234", "CON \"COMILLAS\""));
      // Another action code creates; on a code on file it meets the duplicate key.
      EXPECT_EQ(save("5", "12", "CINCO"), save_answer("00", "REGISTRO GRABADO"));
      EXPECT_EQ(stored(*r, "012"), record(*r, "012", "CINCO"));
      // An empty action code also goes down the create path. On a code already on file it ends in
      // an error page with status 22, where action 7 answers a plain 99.
      ErrorPage p = error_page(save("", "12", "OTRA VEZ"));
      EXPECT_EQ(p.statuscode, "22");
      EXPECT_EQ(p.datosrecibidos, r->file_text);
      EXPECT_EQ(p.programa_id, r->edit_id);
      EXPECT_EQ(stored(*r, "012"), record(*r, "012", "CINCO"));
      // A request that stops after the action code addresses "000", blank name.
      EXPECT_EQ(call(module, kSession + "|EMPRESA|01|7").body, save_answer("00", "REGISTRO GRABADO"));
      EXPECT_EQ(stored(*r, "000"), record(*r, "000", ""));
    }
  }
}

TEST_F(NameRegisters, TheOlderSaveTakesAnEightCharacterDirectory) {
  write_records(kTerritories.file, *kTerritories.layout, {});
  // The directory sent below is "EMPRESA123"; cut to eight characters it is "EMPRESA1", which is
  // the folder of this file.
  const std::string other = "\\\\DEMO\\DATOS\\EMPRESA1\\CONTROL\\KQ-GRUPORESGU.DAT";
  // The register has to be there beforehand, because a save does not create a missing one.
  write_records(other, rec::ARCHIVO_NOMBRE_RESGUARDO, {});
  EXPECT_EQ(call("territory-name-edit-old", datosh({kSession, "EMPRESA123", "01", "7", "1", "OTRA EMPRESA"})).body,
            save_answer("00", "REGISTRO GRABADO"));
  EXPECT_EQ(records_of(other, rec::ARCHIVO_NOMBRE_RESGUARDO),
            std::vector<std::string>{record(kTerritories, "001", "OTRA EMPRESA")});
  // The usual company's register must stay empty, which shows that the record went to the cut
  // directory name.
  EXPECT_TRUE(records_of(kTerritories.file, *kTerritories.layout).empty());
  expect_error_page(call("territory-name-edit-old", datosh({kUnknownSession, kCompany, "01", "7", "1", "X"})), "KQ",
                    kUnknownSession, "Sesion no valida!");
  expect_error_page(call("tribal-territory-save", datosh({kUnknownSession, kCompany, "01", "7", "1", "X"})), "KQ-2",
                    "UM", kUnknownSession);
}

TEST_F(NameRegisters, ConcurrentCreatesOfOneCodeWriteOnce) {
  for (const Register* r : {&kCommunities, &kTerritories}) {
    write_records(r->file, *r->layout, {});
    // Shared by the client threads, hence atomic. Together the three counters account for the
    // twelve requests.
    std::atomic<int> done{0}, refused{0}, other{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 12; ++t)
      clients.emplace_back([&, t] {
        // A connection per thread, so that the requests can overlap on the server instead of
        // queueing on one client.
        HttpConnection c(host().port());
        std::string body =
            "datosh=" + url_encode(datosh({kSession, kCompany, "01", "7", "42", "CLIENTE " + std::to_string(t)}));
        Response a = c.request("POST", std::string("/") + r->save, body,
                               {{"Content-Type", "application/x-www-form-urlencoded"}});
        // A losing client may be refused in two ways, with the plain 99 answer or with status 22
        // for the duplicate key. Which one it gets depends on timing, so both count as refused.
        if (a.body == save_answer("00", "REGISTRO GRABADO"))
          ++done;
        else if (a.body == save_answer("99", "ERROR") || error_page(a.body).statuscode == "22")
          ++refused;
        else {
          ++other;
          ADD_FAILURE() << a.body;
        }
      });
    // The counters and the register are final only after every client has been joined.
    for (auto& c : clients) c.join();
    EXPECT_EQ(done.load(), 1) << r->save;
    EXPECT_EQ(refused.load(), 11) << r->save;
    EXPECT_EQ(other.load(), 0);
    std::vector<std::string> left = records_of(r->file, *r->layout);
    ASSERT_EQ(left.size(), 1u);
    // The code and "CLIENTE " make 11 characters. The number after them is left unchecked, since
    // any of the twelve may win.
    EXPECT_EQ(left[0].substr(0, 11), "042CLIENTE ");
  }
}


// ---- lists ---------------------------------------------------------------------

TEST_F(NameRegisters, ListsInCodeOrderWithTheBlankClosingEntry) {
  for (const Register* r : {&kCommunities, &kTerritories}) {
    const bool comu = r == &kCommunities;
    const char* module = comu ? "community-list" : "tribal-territory-list";
    const std::string opening = comu ? "{\"COMUNIDADES\":[" : "{\"RESGUARDOS\":[";
    // Written out of order on purpose; the list must come back sorted by code, and a blank code
    // sorts before the digits. The name of 007 is given with its length, 5, because the zero byte
    // in it would otherwise end the string.
    write_records(r->file, *r->layout,
                  {record(*r, "120", "CON \"COMILLAS\" Y \\"), record(*r, "000", "CERO"),
                   record(*r, "007", std::string("A\x9D" "B\0C", 5)), record(*r, "   ", "SIN CODIGO")});
    auto line = [&](std::string_view code, std::string_view name, std::string_view sep) {
      return "{\"COD\":\"" + fit(code, 3) + "\",\"DESCRIP\":\"" + fit(name, r->name_width) + "\"}" + std::string(sep);
    };
    Response a = call(module, datosh({kSession, kCompany, "01", "XYZ"}));
    std::vector<std::string> lines = lines_of(a.body);
    // Opening, four records, the blank closing entry and the closing brackets make seven lines.
    ASSERT_EQ(lines.size(), 7u) << a.body;
    EXPECT_EQ(lines[0], opening);
    EXPECT_EQ(lines[1], line("   ", "SIN CODIGO", ","));
    EXPECT_EQ(lines[2], line("000", "CERO", ","));
    // The byte 9D goes out as A5 and the zero byte as a blank.
    EXPECT_EQ(lines[3], line("007", "A\xA5" "B C", ","));
    // A quote goes out as a blank, a backslash by the JSON value rule.
    EXPECT_EQ(lines[4], line("120", "CON  COMILLAS  Y /", ","));
    // The fixed text takes 23 characters, the code 3 and the comma 1, so the width of the name
    // makes the difference: 27 + 30 is 57 and 27 + 25 is 52.
    EXPECT_EQ(lines[1].size(), comu ? 57u : 52u);
    EXPECT_EQ(lines[5], std::string(rtrim(line("", "", " "))));
    EXPECT_EQ(lines[6], "]}");
    // The answer holds single bytes above 7F, which the JSON parser would reject as invalid UTF-8,
    // so it is converted first.
    nlohmann::json j = nlohmann::json::parse(latin1_to_utf8(a.body));
    const nlohmann::json& entries = j[comu ? "COMUNIDADES" : "RESGUARDOS"];
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[1]["COD"], "000");
    EXPECT_EQ(entries[1]["DESCRIP"], fit("CERO", r->name_width));
    EXPECT_EQ(entries[0]["COD"], "   ");
    EXPECT_EQ(entries[4]["COD"], "   ");  // the blank closing entry
    // Items 3 and 4 play no part.
    EXPECT_EQ(call(module, datosh({kSession, kCompany})).body, a.body);

    // An empty register: the opening, the blank entry and "]}".
    write_records(r->file, *r->layout, {});
    lines = lines_of(call(module, datosh({kSession, kCompany})).body);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], std::string(rtrim(line("", "", " "))));

    // A missing register is answered at its open, and not created.
    remove_file(r->file);
    Response m = call(module, datosh({kSession, kCompany}));
    // The list may have sent text before it meets the error, so the error page is taken from where
    // its first field starts, or from the beginning if that field is not found.
    ErrorPage p = error_page(m.body.substr(m.body.find("{\"statuscode\"") == std::string::npos ? 0 : m.body.find("{\"statuscode\"")));
    EXPECT_EQ(p.statuscode, "35") << m.body;
    EXPECT_EQ(p.datosrecibidos, r->file_text);
    // The lists give their own endpoint name here, unlike the lookups and saves, which give the
    // older identifiers.
    EXPECT_EQ(p.programa_id, module);
    EXPECT_FALSE(files::file_exists(r->file));
  }
}

}  // namespace
}  // namespace ips::test
