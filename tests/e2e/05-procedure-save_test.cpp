// The procedure catalogue's saves over HTTP on the demo root: procedure-save
// and its older builds procedure-code-edit-old and procedure-code-edit-older.
// Records are checked byte for byte at their offsets in the 3216-byte record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/record_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

const std::string kCatalogue = demo::Writer::data(rec::ARCHIVO_CUPS.default_name);
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kCatalogueText = "//DEMO/DATOS//PROG/DATOS/KQ-ARCHCUPS.DAT";

// The stored record of `code`, or "" when there is none.
std::string stored(std::string_view code) {
  for (const std::string& r : records_of(kCatalogue, rec::ARCHIVO_CUPS))
    if (r.compare(0, 12, fit(code, 12)) == 0) return r;
  return "";
}

// Writes (or rewrites) one record beside the host.
void put_record(const std::string& raw) {
  files::RecordFile f(rec::ARCHIVO_CUPS.spec());
  ASSERT_TRUE(f.open(kCatalogue, files::OpenMode::InputOutput).ok());
  std::string area = fit(raw, 3216);
  files::Status s = f.write(area.data());
  if (s == files::status::kDuplicate) {
    std::string old = area;
    ASSERT_TRUE(f.read(old.data()).ok());
    s = f.rewrite(area.data());
  }
  EXPECT_TRUE(s.ok() || s == files::status::kDuplicateAlt) << s.str();
  f.close();
}

// Items 6 to 35 of a full request.
std::vector<std::string> full_items() {
  return {"RESONANCIA MAGNETICA DE CEREBRO", "3", "RMCER", "45", "2", "1", "S", "N", "0001", "5", "90", "A",
          "F", "S", "S", "10", "0015", "28150502001", "800130907", "41250500003", "43120500003", "48050500003",
          "01", "02", "ADMI", "20240301", "1015", "OPE2", "20240302", "1116"};
}

std::string request(std::string_view action, std::string_view code, const std::vector<std::string>& rest,
                    std::string_view path_piece = "01", std::string_view company = kCompany) {
  std::string d = kSession + "|" + std::string(company) + "|" + std::string(path_piece) + "|" +
                  std::string(action) + "|" + std::string(code);
  for (const std::string& i : rest) d += "|" + i;
  return d;
}

// The bytes of `rec` at offset/width.
std::string at(const std::string& rec, size_t offset, size_t width) { return rec.substr(offset, width); }
bool blank(const std::string& rec, size_t from, size_t to) {
  return rec.substr(from, to - from + 1).find_first_not_of(' ') == std::string::npos;
}

class ProcedureSave : public DemoTest {
 protected:
  // The answer record of a done or refused action (the page trims its blanks).
  static std::string saved(const std::string& datosh_value, const char* module = "procedure-save") {
    Response r = call(module, datosh_value);
    ErrorPage p = error_page(r.body);
    EXPECT_TRUE(p.parsed) << r.body;
    EXPECT_EQ(p.statuscode, "00") << r.body;
    EXPECT_EQ(p.programa_id, module) << r.body;
    return p.datosrecibidos;
  }
};

TEST_F(ProcedureSave, CreateStoresEveryItemAtItsOffset) {
  EXPECT_EQ(saved(request("7", "950101", full_items())), "00|REGISTRO GRABADO");
  std::string r = stored("950101");
  ASSERT_EQ(r.size(), 3216u);
  EXPECT_EQ(at(r, 0, 12), "950101      ");
  EXPECT_EQ(at(r, 12, 80), fit("RESONANCIA MAGNETICA DE CEREBRO", 80));
  EXPECT_EQ(at(r, 92, 6), "3RMCER");
  EXPECT_EQ(at(r, 98, 33), "412505000034312050000348050500003");
  EXPECT_EQ(at(r, 131, 2), "02");   // second division
  EXPECT_EQ(at(r, 133, 2), "1S");   // co-payment class, benefit-plan flag
  EXPECT_EQ(at(r, 135, 3), "045");  // duration
  EXPECT_EQ(at(r, 138, 1), "2");    // level
  EXPECT_EQ(at(r, 139, 2), "01");   // first division
  EXPECT_EQ(at(r, 141, 10), "0800130907");
  EXPECT_EQ(at(r, 151, 1), "S");
  EXPECT_EQ(at(r, 152, 11), "28150502001");
  EXPECT_EQ(at(r, 163, 2), "SF");   // diagnosis flag, sex
  EXPECT_EQ(at(r, 165, 7), "005090A");
  EXPECT_EQ(at(r, 172, 3), "010");
  EXPECT_EQ(at(r, 175, 5), "0001N");
  EXPECT_EQ(at(r, 180, 4), "1500");  // 0015: 15.00
  EXPECT_EQ(at(r, 2184, 32), "ADMI202403011015OPE2202403021116");
  EXPECT_TRUE(blank(r, 184, 2183));
  EXPECT_TRUE(blank(r, 2216, 3215));

  // The same request again is refused with the switch "00" and writes nothing.
  EXPECT_EQ(saved(request("7", "950101", {"OTRA DESCRIPCION"})), "99|00");
  EXPECT_EQ(stored("950101"), r);
}

TEST_F(ProcedureSave, ModifyReplacesEveryFieldAndKeepsTheReservedStretches) {
  // A stored record with an 80-character description and bytes in both
  // reserved stretches.
  std::string old = fit("950201", 12) + std::string(80, 'D') + "5ABCDE" + std::string(86, '7');
  old = fit(old, 3216);
  for (size_t i = 184; i < 2184; ++i) old[i] = static_cast<char>('A' + i % 26);
  for (size_t i = 2184; i < 2216; ++i) old[i] = 'X';
  for (size_t i = 2216; i < 3216; ++i) old[i] = static_cast<char>('a' + i % 26);
  put_record(old);

  EXPECT_EQ(saved(request("8", "950201", full_items())), "00|REGISTRO MODIFICADO");
  std::string r = stored("950201");
  EXPECT_EQ(at(r, 12, 80), fit("RESONANCIA MAGNETICA DE CEREBRO", 80));  // positions 63-91 blank again
  EXPECT_EQ(at(r, 92, 6), "3RMCER");
  EXPECT_EQ(at(r, 135, 3), "045");
  EXPECT_EQ(at(r, 180, 4), "1500");
  EXPECT_EQ(at(r, 184, 2000), at(old, 184, 2000));
  EXPECT_EQ(at(r, 2216, 1000), at(old, 2216, 1000));
  // The creation fields too take what the request sends.
  EXPECT_EQ(at(r, 2184, 32), "ADMI202403011015OPE2202403021116");
}

TEST_F(ProcedureSave, ModifyOrDeleteOfAnAbsentCodeIsRefusedWithTheSwitch01) {
  EXPECT_EQ(saved(request("8", "950301", full_items())), "99|01");
  EXPECT_EQ(saved(request("9", "950301", {})), "99|01");
  EXPECT_EQ(stored("950301"), "");
  // A refusal does not carry over to the next request.
  EXPECT_EQ(saved(request("7", "950301", full_items())), "00|REGISTRO GRABADO");
  std::vector<std::string> items = full_items();
  items[0] = "DESCRIPCION NUEVA";
  EXPECT_EQ(saved(request("8", "950301", items)), "00|REGISTRO MODIFICADO");
  EXPECT_EQ(at(stored("950301"), 12, 17), "DESCRIPCION NUEVA");
}

TEST_F(ProcedureSave, DeleteNeedsOnlyTheCode) {
  ASSERT_EQ(saved(request("7", "950401", full_items())), "00|REGISTRO GRABADO");
  EXPECT_EQ(saved(request("9", "950401", {})), "00|REGISTRO ELIMINADO");
  EXPECT_EQ(stored("950401"), "");
}

TEST_F(ProcedureSave, AnotherActionCodeCreatesAndMeetsTheDuplicateKey) {
  EXPECT_EQ(saved(request("1", "950501", full_items())), "00|REGISTRO GRABADO");
  std::string before = stored("950501");
  std::vector<std::string> items = full_items();
  items[0] = "NO DEBE QUEDAR";
  ErrorPage e = error_page(call("procedure-save", request("1", "950501", items)).body);
  EXPECT_EQ(e.statuscode, "22");
  EXPECT_EQ(e.datosrecibidos, kCatalogueText);
  EXPECT_EQ(e.programa_id, "procedure-save");
  EXPECT_EQ(stored("950501"), before);
}

// Two procedures may share a description, and a type and abbreviation: both
// are stored and both answered.
TEST_F(ProcedureSave, DuplicateAlternateKeysAreStored) {
  std::vector<std::string> items = full_items();
  EXPECT_EQ(saved(request("7", "950601", items)), "00|REGISTRO GRABADO");
  EXPECT_EQ(saved(request("7", "950602", items)), "00|REGISTRO GRABADO");
  EXPECT_EQ(saved(request("8", "950602", items)), "00|REGISTRO MODIFICADO");
  EXPECT_EQ(at(stored("950601"), 12, 86), at(stored("950602"), 12, 86));
}

struct Conversion {
  size_t item;          // 6..35
  const char* sent;
  size_t offset, width;
  const char* stored;
};

// How items become record fields: the description cut to 51 characters and
// its last 29 blanked, digits items right-aligned keeping their low digits,
// and the other share's percentage as a whole number whose last two digits
// are the whole part (so "1550" stores 50.00: stored records rely on it).
TEST_F(ProcedureSave, ItemsBecomeFieldsByTheirRules) {
  const Conversion cases[] = {
      {22, "0015", 180, 4, "1500"},
      {22, "1550", 180, 4, "5000"},
      {22, "0007", 180, 4, "0700"},
      {22, "15", 180, 4, "1500"},
      {22, "12345", 180, 4, "3400"},  // cut to four characters first
      {9, "1234", 135, 3, "234"},
      {15, "5", 165, 3, "005"},
      {24, "12345", 141, 10, "0000012345"},
      {7, "12", 92, 1, "2"},
      {6, "123456789012345678901234567890123456789012345678901234567890", 12, 80,
       "123456789012345678901234567890123456789012345678901                             "},
      {14, "ABCDEFG", 175, 4, "ABCD"},
      {31, "2024-03-01", 2188, 8, "2024-03-"},  // audit items are characters, stored as sent
  };
  int n = 0;
  for (const Conversion& c : cases) {
    std::string code = "9507" + digits(n++, 2);
    std::vector<std::string> items = full_items();
    items[c.item - 6] = c.sent;
    ASSERT_EQ(saved(request("7", code, items)), "00|REGISTRO GRABADO") << code;
    EXPECT_EQ(at(stored(code), c.offset, c.width), c.stored) << "item " << c.item << " sent " << c.sent;
  }
}

TEST_F(ProcedureSave, ItemsTheRequestDoesNotReachAreBlankOrZero) {
  // A full request first, so that nothing of it may reach the next one.
  ASSERT_EQ(saved(request("7", "950801", full_items())), "00|REGISTRO GRABADO");
  std::vector<std::string> items = full_items();
  items.resize(3);  // ends after item 8
  ASSERT_EQ(saved(request("7", "950802", items)), "00|REGISTRO GRABADO");
  std::string r = stored("950802");
  EXPECT_EQ(at(r, 92, 6), "3RMCER");
  EXPECT_EQ(at(r, 135, 3), "000");
  EXPECT_EQ(at(r, 141, 10), "0000000000");
  EXPECT_EQ(at(r, 165, 6), "000000");
  EXPECT_EQ(at(r, 172, 3), "000");
  EXPECT_EQ(at(r, 180, 4), "0000");
  EXPECT_TRUE(blank(r, 98, 134));
  EXPECT_TRUE(blank(r, 138, 140));
  EXPECT_TRUE(blank(r, 151, 164));
  EXPECT_TRUE(blank(r, 171, 171));
  EXPECT_TRUE(blank(r, 175, 179));
  EXPECT_TRUE(blank(r, 2184, 2215));

  items = full_items();
  items.resize(24);  // ends after item 29: no audit items
  ASSERT_EQ(saved(request("8", "950801", items)), "00|REGISTRO MODIFICADO");
  EXPECT_TRUE(blank(stored("950801"), 2184, 2215));
}

TEST_F(ProcedureSave, TheCatalogueIsOneForEveryCompanyAndABlankCodeIsAKey) {
  ASSERT_EQ(saved(request("7", "950901", full_items())), "00|REGISTRO GRABADO");
  std::vector<std::string> items = full_items();
  items[0] = "CAMBIADO DESDE OTRA EMPRESA";
  EXPECT_EQ(saved(request("8", "950901", items, "01", "OTRA")), "00|REGISTRO MODIFICADO");
  EXPECT_EQ(at(stored("950901"), 12, 27), "CAMBIADO DESDE OTRA EMPRESA");

  EXPECT_EQ(saved(request("7", "", full_items())), "00|REGISTRO GRABADO");
  EXPECT_EQ(at(stored(""), 0, 15), "            RES");
  EXPECT_EQ(saved(request("9", "", {})), "00|REGISTRO ELIMINADO");
}

TEST_F(ProcedureSave, UnknownSessionMissingCatalogueAndMissingConfiguration) {
  ErrorPage e = error_page(call("procedure-save", "999999999999999XXXXXXXXXXXXXX|EMPRESA|01|7|951001").body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "UM");
  EXPECT_EQ(e.programa_id, "999999999999999XXXXXXXXXXXXXX");

  // No catalogue: "35" with the file's name; the file is not created.
  std::vector<std::string> catalogue = records_of(kCatalogue, rec::ARCHIVO_CUPS);
  remove_file(kCatalogue);
  e = error_page(call("procedure-save", request("7", "951001", full_items())).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, kCatalogueText);
  EXPECT_EQ(e.programa_id, "procedure-save");
  EXPECT_FALSE(files::file_exists(kCatalogue));
  write_records(kCatalogue, rec::ARCHIVO_CUPS, catalogue);

  // No web configuration: created with one initialised record, then refused.
  std::vector<std::string> config = records_of(kUsunet, rec::ARCHIVO_USUNET);
  remove_file(kUsunet);
  e = error_page(call("procedure-save", request("7", "951001", full_items())).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(e.programa_id, "procedure-save");
  std::vector<std::string> created = records_of(kUsunet, rec::ARCHIVO_USUNET);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].substr(0, 1), "0");
  EXPECT_TRUE(blank(created[0], 1, 60));
  write_records(kUsunet, rec::ARCHIVO_USUNET, config);
  EXPECT_EQ(stored("951001"), "");
}

// ---- the older builds ---------------------------------------------------------

// Items 6 to 30 of procedure-code-edit-old: the whole description, level
// before duration, a five-character percentage, the third party before the
// account, and the operator last.
std::vector<std::string> old_items() {
  return {"TOMOGRAFIA AXIAL COMPUTADA DE CRANEO SIMPLE CON RECONSTRUCCION TRIDIMENSIONAL X",
          "3", "TACCR", "2", "30", "1", "N", "S", "0001", "1", "99", "A", "M", "N", "S", "20", "15.50",
          "800130907", "28150502001", "41250500004", "43120500004", "48050500004", "01", "02", "OPE7"};
}

// Items 6 to 28 of procedure-code-edit-older: no duration, account before
// third party, no audit items.
std::vector<std::string> older_items(std::string_view type = "6") {
  return {"BIOPSIA DE PIEL", std::string(type), "BIOPS", "1", "2", "N", "S", "0003", "0", "99", "A", " ", "N",
          "S", "30", "0012", "28150502001", "800130907", "41250500005", "43120500005", "48050500005", "03", "01"};
}

class ProcedureSaveOlderBuilds : public ProcedureSave {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20250102030405"}}}); }

 protected:
  // The older page set answers "datosrecibidos" alone.
  static std::string older(const std::string& datosh_value) {
    Response r = call("procedure-code-edit-older", datosh_value);
    EXPECT_EQ(r.status, 200);
    return r.body;
  }
};

TEST_F(ProcedureSaveOlderBuilds, OldBuildRebuildsTheRecordWithTheClock) {
  EXPECT_EQ(saved(request("7", "960101", old_items()), "procedure-code-edit-old"), "00|REGISTRO CREADO");
  std::string r = stored("960101");
  ASSERT_GT(old_items()[0].size(), 51u);
  EXPECT_EQ(at(r, 12, 80), fit(old_items()[0], 80));
  EXPECT_EQ(at(r, 135, 4), "0302");  // duration 30, level 2
  EXPECT_EQ(at(r, 141, 10), "0800130907");
  EXPECT_EQ(at(r, 152, 11), "28150502001");
  EXPECT_EQ(at(r, 180, 4), "1550");  // 15.50 as sent
  EXPECT_EQ(at(r, 2184, 16), "OPE7202501020304");
  EXPECT_TRUE(blank(r, 2200, 2215));
  EXPECT_TRUE(blank(r, 184, 2183));

  // A modify rebuilds the record too: the reserved stretches go blank, the
  // creation fields stay and the change fields take the operator and clock.
  std::string with_reserved = r;
  for (size_t i = 184; i < 2184; ++i) with_reserved[i] = 'R';
  put_record(with_reserved);
  std::vector<std::string> items = old_items();
  items.back() = "OPE8";
  EXPECT_EQ(saved(request("8", "960101", items), "procedure-code-edit-old"), "00|REGISTRO MODIFICADO");
  r = stored("960101");
  EXPECT_TRUE(blank(r, 184, 2183));
  EXPECT_EQ(at(r, 2184, 32), "OPE7202501020304OPE8202501020304");

  EXPECT_EQ(saved(request("7", "960101", items), "procedure-code-edit-old"), "99|00");
  EXPECT_EQ(saved(request("9", "960101", {}), "procedure-code-edit-old"), "00|REGISTRO ELIMINADO");
  EXPECT_EQ(saved(request("9", "960101", {}), "procedure-code-edit-old"), "99|01");

  ErrorPage e = error_page(call("procedure-code-edit-old", "999999999999999XXXXXXXXXXXXXX|EMPRESA|01|7|960101").body);
  EXPECT_EQ(e.statuscode, "KQ");
  EXPECT_EQ(e.datosrecibidos, "999999999999999XXXXXXXXXXXXXX");
  EXPECT_EQ(e.programa_id, "Sesion no valida!");
}

TEST_F(ProcedureSaveOlderBuilds, OlderBuildEmptiesTheRecordAndSetsThePathologyAccounts) {
  EXPECT_EQ(older(request("7", "960201", older_items(), "01")), "00|REGISTRO CREADO");
  std::string r = stored("960201");
  EXPECT_EQ(at(r, 12, 15), "BIOPSIA DE PIEL");
  EXPECT_EQ(at(r, 92, 6), "6BIOPS");
  // Type 6: the two configured accounts, whatever the request sends.
  EXPECT_EQ(at(r, 98, 33), "412504000504312480000148050500005");
  EXPECT_EQ(at(r, 135, 4), "0001");  // no duration item: zero; level 1
  EXPECT_EQ(at(r, 180, 4), "1200");
  EXPECT_EQ(at(r, 2184, 32), "    00000000        00000000    ");

  // Another type keeps the request's accounts; a modify keeps the reserved
  // stretches of the stored record.
  std::string with_reserved = r;
  for (size_t i = 2216; i < 3216; ++i) with_reserved[i] = 'Z';
  put_record(with_reserved);
  EXPECT_EQ(older(request("8", "960201", older_items("2"), "01")), "00|REGISTRO MODIFICADO");
  r = stored("960201");
  EXPECT_EQ(at(r, 98, 33), "412505000054312050000548050500005");
  EXPECT_EQ(at(r, 2216, 1000), std::string(1000, 'Z'));

  EXPECT_EQ(older(request("7", "960201", older_items(), "01")), "99|00");
  EXPECT_EQ(older(request("9", "960202", {}, "01")), "99|01");
  EXPECT_EQ(older(request("9", "960201", {}, "01")), "00|REGISTRO ELIMINADO");
}

TEST_F(ProcedureSaveOlderBuilds, OlderBuildAnswersItsErrorsInItsOwnRecord) {
  EXPECT_EQ(older("999999999999999XXXXXXXXXXXXXX|EMPRESA|01|7|960301"),
            fit("Sesion no Valida!", 50) + "| " + fit("999999999999999XXXXXXXXXXXXXX", 50) + "| Kq");

  std::vector<std::string> catalogue = records_of(kCatalogue, rec::ARCHIVO_CUPS);
  remove_file(kCatalogue);
  EXPECT_EQ(older(request("7", "960301", older_items(), "01")),
            "35|" + fit("\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHCUPS.DAT", 100) + "|procedure-code-edit-older");
  write_records(kCatalogue, rec::ARCHIVO_CUPS, catalogue);

  std::vector<std::string> config = records_of(kUsunet, rec::ARCHIVO_USUNET);
  Record blank_user(rec::ARCHIVO_USUNET);
  blank_user.assign(config.at(0));
  blank_user.put(rec::usunet::USUARIO, "");
  write_records(kUsunet, rec::ARCHIVO_USUNET, {std::string(blank_user.bytes())});
  EXPECT_EQ(older(request("7", "960301", older_items(), "01")), "Va|" + fit("Falta configurar usuario", 100) + "|Kq");
  write_records(kUsunet, rec::ARCHIVO_USUNET, config);
  EXPECT_EQ(stored("960301"), "");
}

class ProcedureSavePathologySettings : public ProcedureSaveOlderBuilds {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"pathology-ledger-account-1", "41259900001"},
                             {"pathology-ledger-account-2", "43129900002"}}});
  }
};

TEST_F(ProcedureSavePathologySettings, TheAccountsOfTypeSixAreSettings) {
  EXPECT_EQ(older(request("7", "960401", older_items(), "01")), "00|REGISTRO CREADO");
  EXPECT_EQ(at(stored("960401"), 98, 22), "4125990000143129900002");
}

}  // namespace
}  // namespace ips::test
