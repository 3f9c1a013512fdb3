// newborn-record-editor over HTTP on the demo root: a delivery voucher's
// birth record made on its first list, listed, and saved with up to four
// newborns from the LIN fields.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "records/archivo-nacimientos.h"
#include "records/factura-servicios.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {
namespace f = rec::factura_servicios;
namespace n = rec::nacimientos;

const std::string kVouchers = demo::Writer::company(rec::FACTURA_SERVICIOS.default_name);
const std::string kBirths = demo::Writer::company(rec::ARCHIVO_NACIMIENTOS.default_name);
const std::string kKey = "011000950";

// Sets just the voucher fields that a new birth record takes over: the date, the invoice, which
// becomes CUENTA, and the patient, who becomes ID_MADRE.
Record delivery(std::string_view key) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, key);
  v.put(f::FECHA, "20240412");
  v.put(f::FACTURA, "A000555");
  v.put(f::ID_HISTORIA, "52000111");
  return v;
}

// Finds the record by its first 9 bytes, the voucher key, and gives an empty string when there is
// none. Calling substr with an offset on that empty string throws, so callers list first to have
// the record made.
std::string stored_birth(std::string_view key) {
  for (const std::string& r : records_of(kBirths, rec::ARCHIVO_NACIMIENTOS))
    if (r.compare(0, 9, key) == 0) return r;
  return "";
}

// The fragment has no closing brace or comma, because the next line of the answer starts with the
// comma before TABLA_NACI. Numeric fields are shown as zeros and text fields as blanks.
const std::string kEmptyBirth =
    "{\"GESTAC\":\"00\",\"CONTROL\":\"0\",\"FECHAMUERTE\":\"00000000\",\"CAUSAMUERTE\":\"    \",\"FECHACRE\":\"00000000\","
    "\"OPERCRE\":\"    \",\"FECHAMOD\":\"00000000\",\"OPERMOD\":\"    \"";
// The array closes with this blank newborn whether or not real ones come before it. That is why
// listed() can put a comma after each real entry.
const std::string kClosing =
    "{\"HORA_NAC\":\"0000\",\"SEXO_NAC\":\" \",\"PESO_NAC\":\"    \",\"TALLA_NAC\":\"00\",\"DIAG_NAC\":\"    \","
    "\"APGAR_NAC\":\"00\",\"FECHAM_NAC\":\"00000000\",\"CAUSAM_NAC\":\"    \",\"HORAM_NAC\":\"0000\"}";

// Gives six lines plus one per newborn: three before the entries and three after. With no newborns
// the closing element is therefore at index 3.
std::vector<std::string> listed(const std::string& birth, const std::vector<std::string>& newborns) {
  std::vector<std::string> v = {"{\"NACIMIENTOS\":[", birth, ",\"TABLA_NACI\":["};
  for (const std::string& nb : newborns) v.push_back(nb + ",");
  v.insert(v.end(), {kClosing, "]", "}]}"});
  return v;
}

class NewbornEditor : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    put_record(kVouchers, rec::FACTURA_SERVICIOS, delivery(kKey).bytes());
  }
  // "1" is the usual list action, but the first test shows that a blank and "7" list as well. Save
  // is "2".
  static Response list(std::string_view key, std::string_view action = "1") {
    return call("newborn-record-editor", datosh({kSession, kCompany, "\\CONTROL\\", action, key}));
  }
  static std::vector<std::string> lines(const Response& r) { return trimmed_list_lines(r, "newborn-record-editor"); }
  // The header order is weeks, control, cause and date of death, then operator before date for
  // both creation and change. The record stores each date before its operator, so ENF1|20240412
  // becomes 20240412ENF1.
  static Response save(std::string_view key, const Fields& lins,
                       std::string_view header = "38|1|P95X|2024XX01|ENF1|20240412|ENF2|20240413") {
    Fields fields{{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "2", key}) + "|" + std::string(header)}};
    fields.insert(fields.end(), lins.begin(), lins.end());
    return post("newborn-record-editor", fields);
  }
};

TEST_F(NewbornEditor, TheFirstListMakesTheRecordFromTheVoucher) {
  // The first pass makes the record and the later two find it. Equal answers show that a list of
  // an existing record looks the same as the one that created it.
  for (const char* action : {"1", " ", "7"}) {
    SCOPED_TRACE(action);
    EXPECT_EQ(lines(list(kKey, action)), listed(kEmptyBirth, {}));
  }
  EXPECT_EQ(kEmptyBirth.size(), 152u);
  EXPECT_EQ(kClosing.size(), 167u);
  Record want(rec::ARCHIVO_NACIMIENTOS);
  want.initialize();
  want.put(n::LLAVE, kKey);
  want.put(n::FECHA, "20240412");
  want.put(n::CUENTA, "A000555");
  want.put(n::ID_MADRE, "52000111");
  EXPECT_EQ(stored_birth(kKey), std::string(want.bytes()));
}

TEST_F(NewbornEditor, ASaveStoresTheNewbornsInTheOrderTheyCome) {
  // A save does not make a missing record, so the list has to come first. The bytes read next are
  // the base for checking what the save leaves alone.
  list(kKey);
  const std::string before = stored_birth(kKey);
  // 002 missing: 003 fills entry 2; a field with fewer items fills only its
  // leading fields; a weight of 12345 keeps its last four digits.
  EXPECT_EQ(lines(save(kKey, {{"LIN-001", "0415|F|950|48|Z380|9|    |00000000|0000"},
                              {"LIN-003", "2230|M|5|45"},
                              {"LIN-004", "0101|F|12345|50|P07X|7|P95X|2024XX01|0120|EXTRA"}})),
            std::vector<std::string>{"\"" + kKey + "\""});
  Record want(rec::ARCHIVO_NACIMIENTOS);
  want.assign(before);
  // The first 54 bytes stay as the voucher filled them and 39 bytes of header follow: 2 + 1 + 4 +
  // 8 + 8 + 4 + 8 + 4, which makes the 93 replaced here.
  want.put(0, 93, std::string(before.substr(0, 54)) + "381P95X2024XX0120240412ENF120240413ENF2");
  Record table(rec::ARCHIVO_NACIMIENTOS);
  table.initialize();
  for (auto [k, values] : std::vector<std::pair<int, std::vector<std::string>>>{
           {1, {"0415", "F", "0950", "48", "Z380", "09", "    ", "00000000", "0000"}},
           {2, {"2230", "M", "0005", "45", "    ", "00", "    ", "00000000", "0000"}},
           {3, {"0101", "F", "2345", "50", "P07X", "07", "P95X", "2024XX01", "0120"}}}) {
    // This is the order of the items in a LIN field, with cause of death before date of death. The
    // listing shows those two the other way round, so the arrays cannot be shared.
    const Field fields[] = {n::HORA_NAC(k), n::SEXO_NAC(k),   n::PESO_NAC(k),   n::TALLA_NAC(k), n::DIAG_NAC(k),
                            n::APGAR_NAC(k), n::CAUSAM_NAC(k), n::FECHAM_NAC(k), n::HORAM_NAC(k)};
    for (size_t i = 0; i < values.size(); ++i) table.put(fields[i], values[i]);
  }
  // Copies the whole table and not just three entries, so the places after the third are also
  // checked to be back at their initial values.
  want.put(n::TABLA_NACI, table.get(n::TABLA_NACI));
  EXPECT_EQ(stored_birth(kKey), std::string(want.bytes()));

  // Stored weights lose their leading zeros in the list: 0950 is shown as " 950" and 0005 as "
  // 5". The score keeps its zero, as in "09".
  const std::string birth =
      "{\"GESTAC\":\"38\",\"CONTROL\":\"1\",\"FECHAMUERTE\":\"2024XX01\",\"CAUSAMUERTE\":\"P95X\",\"FECHACRE\":\"20240412\","
      "\"OPERCRE\":\"ENF1\",\"FECHAMOD\":\"20240413\",\"OPERMOD\":\"ENF2\"";
  EXPECT_EQ(lines(list(kKey)),
            listed(birth,
                   {"{\"HORA_NAC\":\"0415\",\"SEXO_NAC\":\"F\",\"PESO_NAC\":\" 950\",\"TALLA_NAC\":\"48\",\"DIAG_NAC\":\"Z380\","
                    "\"APGAR_NAC\":\"09\",\"FECHAM_NAC\":\"00000000\",\"CAUSAM_NAC\":\"    \",\"HORAM_NAC\":\"0000\"}",
                    "{\"HORA_NAC\":\"2230\",\"SEXO_NAC\":\"M\",\"PESO_NAC\":\"   5\",\"TALLA_NAC\":\"45\",\"DIAG_NAC\":\"    \","
                    "\"APGAR_NAC\":\"00\",\"FECHAM_NAC\":\"00000000\",\"CAUSAM_NAC\":\"    \",\"HORAM_NAC\":\"0000\"}",
                    "{\"HORA_NAC\":\"0101\",\"SEXO_NAC\":\"F\",\"PESO_NAC\":\"2345\",\"TALLA_NAC\":\"50\",\"DIAG_NAC\":\"P07X\","
                    "\"APGAR_NAC\":\"07\",\"FECHAM_NAC\":\"2024XX01\",\"CAUSAM_NAC\":\"P95X\",\"HORAM_NAC\":\"0120\"}"}));
}

TEST_F(NewbornEditor, ASaveReplacesTheWholeTable) {
  list(kKey);
  save(kKey, {{"LIN-001", "0415|F|950|48"}, {"LIN-002", "0416|M|0|47|Z380"}});  // a weight of 0 is not listed
  // Compares the number of lines only, so "x" stands in for any one newborn. The answer must have
  // seven lines, which means the entry with weight 0 was left out.
  EXPECT_EQ(lines(list(kKey)).size(), listed(kEmptyBirth, {"x"}).size());
  // Only the fourth field: entry 1.  No field: every place empty.
  save(kKey, {{"LIN-004", "0500|M|3100|51"}});
  Record empty(rec::ARCHIVO_NACIMIENTOS);
  empty.initialize();
  // Sex M, weight 3100 and length 51 stand together from newborn_at(1), 1 + 4 + 2 = 7 bytes. The
  // newborn sent in LIN-004 was therefore packed into the first place.
  EXPECT_EQ(stored_birth(kKey).substr(n::newborn_at(1), 7), "M310051");
  EXPECT_EQ(stored_birth(kKey).substr(n::newborn_at(2)), std::string(empty.bytes().substr(n::newborn_at(2))));
  save(kKey, {});
  // From byte 2069 to its end the record is the newborn table. After a save without LIN fields it
  // must equal a fresh table, with no trace of the earlier newborn.
  EXPECT_EQ(stored_birth(kKey).substr(2069), std::string(empty.get(n::TABLA_NACI)));
  std::vector<std::string> got = lines(list(kKey));
  // Stops the test on a wrong size, since reading got[3] from a shorter vector would be undefined.
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[3], kClosing);
}

TEST_F(NewbornEditor, VouchersAndRecordsNotOnFile) {
  // Taken before the failing requests and compared after them, so a refused save or list that
  // still added a record would show.
  const std::vector<std::string> births = records_of(kBirths, rec::ARCHIVO_NACIMIENTOS);
  // A save before the first list: the voucher exists, its record does not.
  expect_error_page(save(kKey, {{"LIN-001", "0415|F|950|48"}}), "KQ-1", "01", "newborn-record-editor");
  expect_error_page(list("011999999"), "KQ-1", "01", "COMPROBANTE");
  EXPECT_EQ(records_of(kBirths, rec::ARCHIVO_NACIMIENTOS), births);
  // A voucher file that cannot be read is a file error, never a list.
  remove_file(kVouchers);
  expect_error_page(list(kKey), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA.DAT", "newborn-record-editor");
  EXPECT_EQ(records_of(kBirths, rec::ARCHIVO_NACIMIENTOS), births);
  // The voucher file is still missing at this point, yet the page names the birth file. The birth
  // file is therefore the first of the two to be reached, for a list and for a save.
  remove_file(kBirths);
  for (const Response& r : {list(kKey), save(kKey, {})})
    expect_error_page(r, "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NACIM.DAT", "newborn-record-editor");
  EXPECT_FALSE(files::file_exists(kBirths));
}

// Many first lists of one voucher at once: each answers the new record, and
// the record is made once.
TEST_F(NewbornEditor, ConcurrentFirstListsAllAnswerTheRecord) {
  for (int round = 0; round < 4; ++round) {
    // A new key per round makes each round a true first list. The eight fixed digits and one round
    // digit make the 9 of a key, which holds for up to ten rounds.
    const std::string key = "01100096" + std::to_string(round);
    put_record(kVouchers, rec::FACTURA_SERVICIOS, delivery(key).bytes());
    // Each client fills the element of its own index in a vector already at full size, so the
    // threads share no element. The comparison waits until they are joined.
    std::vector<std::vector<std::string>> answers(8);
    std::vector<std::thread> clients;
    for (size_t c = 0; c < answers.size(); ++c) clients.emplace_back([&, c] { answers[c] = lines(list(key)); });
    for (std::thread& th : clients) th.join();
    for (const std::vector<std::string>& a : answers) EXPECT_EQ(a, listed(kEmptyBirth, {})) << round;
    EXPECT_FALSE(stored_birth(key).empty());
  }
}

}  // namespace
}  // namespace ips::test
