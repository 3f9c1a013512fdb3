// drug-tariff-save over HTTP on the demo root: every road of the save, its
// refusals, the numbers it takes and those it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/record_file.h"
#include "records/archivo-usunet.h"
#include "records/tabla-medicamentos.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

// Sends save requests and then reads the table itself, so each answer is checked against what was
// really stored. Action 7 creates, 8 modifies, 9 deletes, and other codes create too. Success and
// refusal come back in the same page shape and differ in their status, text and program name. A
// refused request must leave the table as it was, which the tests check by comparing whole records
// or by finding none under the key.
const std::string kTable = demo::Writer::company(rec::TABLA_MEDICAMENTOS.default_name);
const std::string kTableText = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-TABMED.DAT";
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";

// Finds a record by its 17-character key, tariff 2 and article 15, padding or cutting the given
// key to that width. An empty result means that no such record exists, and the tests rely on this
// to prove that nothing was written.
std::string stored(std::string_view key) {
  for (const std::string& r : records_of(kTable, rec::TABLA_MEDICAMENTOS))
    if (r.compare(0, 17, fit(key, 17)) == 0) return r;
  return "";
}

// The record the save writes: codes, price, mark, limit and percentages with
// their zero decimals, every other byte blank.
std::string record(std::string_view tariff, std::string_view article, std::string_view price14,
                   std::string_view mark, std::string_view limit14, std::string_view min6, std::string_view max6) {
  // The fields take 2 + 15 + 14 + 2 + 1 + 14 + 6 + 6 = 60 characters and the blanks 2484, so the
  // comparison covers all 2544 bytes of a record.
  return fit(tariff, 2) + fit(article, 15) + std::string(price14) + "  " + fit(mark, 1) + std::string(limit14) +
         std::string(min6) + std::string(max6) + std::string(2484, ' ');
}

class DrugTariffSave : public DemoTest {
 protected:
  // The values follow in the order price, mark, limit, minimum, maximum. A short list ends the
  // request early, so the later items are absent rather than blank.
  static std::string request(std::string_view action, std::string_view tariff, std::string_view article,
                             std::vector<std::string> values = {}) {
    std::string d = datosh({kSession, kCompany, "\\CONTROL\\", action, tariff, article});
    for (const std::string& v : values) d += "|" + v;
    return d;
  }
  static ErrorPage save(const std::string& d) { return error_page(call("drug-tariff-save", d).body); }
  static void expect_done(const std::string& d, std::string_view text) {
    ErrorPage p = save(d);
    EXPECT_EQ(p.statuscode, "00") << d;
    EXPECT_EQ(p.datosrecibidos, "00|" + std::string(text)) << d;
    EXPECT_EQ(p.programa_id, "drug-tariff-save");
  }
  // For refusals decided by the save itself. An error of the file, such as a duplicate key met
  // while writing, carries its own status and the operation's name, and is checked apart.
  static void expect_refused(const std::string& d, std::string_view text) {
    ErrorPage p = save(d);
    EXPECT_EQ(p.statuscode, "KQ-2") << d;
    EXPECT_EQ(p.datosrecibidos, text) << d;
    EXPECT_EQ(p.programa_id, "ERROR") << d;
  }
};

TEST_F(DrugTariffSave, CreateModifyDeleteAndTheirRefusals) {
  expect_done(request("7", "03", "0101ACETAMINOF", {"250", "S", "300", "15", "40"}), "REGISTRO CREADO");
  // Whole numbers are stored with two zero decimals: 250 becomes 25000 padded to 14 digits, and 15
  // per cent becomes 001500.
  std::string created = record("03", "0101ACETAMINOF", "00000000025000", "S", "00000000030000", "001500", "004000");
  EXPECT_EQ(stored("030101ACETAMINOF"), created);

  // Action 7 on a key that exists is refused with 00, and 8 or 9 on a missing key with 01.
  expect_refused(request("7", "03", "0101ACETAMINOF", {"999"}), "00");
  EXPECT_EQ(stored("030101ACETAMINOF"), created);

  // A modify replaces every field: a blank mark clears the stored one.
  expect_done(request("8", "03", "0101ACETAMINOF", {"1234567", "", "0", "5", "99"}), "REGISTRO MODIFICADO");
  EXPECT_EQ(stored("030101ACETAMINOF"),
            record("03", "0101ACETAMINOF", "00000123456700", " ", "00000000000000", "000500", "009900"));

  // A delete takes no part of the values.
  expect_done(request("9", "03", "0101ACETAMINOF", {"X", "X", "X"}), "REGISTRO ELIMINADO");
  EXPECT_EQ(stored("030101ACETAMINOF"), "");
  expect_refused(request("8", "03", "0101ACETAMINOF", {"1"}), "01");
  expect_refused(request("9", "03", "0101ACETAMINOF"), "01");
}

TEST_F(DrugTariffSave, AnotherActionCodeCreatesAndMeetsTheDuplicateKey) {
  for (const char* action : {"5", ""}) {
    // Each pass needs a key of its own, 0101OTRO5 and 0101OTROB, or the second create would meet
    // the record of the first.
    std::string article = std::string("0101OTRO") + (*action ? action : "B");
    expect_done(request(action, "03", article, {"10"}), "REGISTRO CREADO");
    std::string before = stored("03" + article);
    ASSERT_NE(before, "") << action;
    // The price differs from the stored 10, so an overwrite would show in the comparison below.
    ErrorPage p = save(request(action, "03", article, {"20"}));
    EXPECT_EQ(p.statuscode, "22") << action;
    EXPECT_EQ(p.datosrecibidos, kTableText);
    EXPECT_EQ(p.programa_id, "drug-tariff-save");
    EXPECT_EQ(stored("03" + article), before);
  }
}

TEST_F(DrugTariffSave, KeysAsSentAndTheNulBytesOfACreate) {
  // A one-character tariff is stored with a blank; a long article is cut to 15.
  expect_done(request("7", "4", "0101ARTICULOLARGODEMAS", {"1"}), "REGISTRO CREADO");
  // The key given here has 18 characters and is cut to 17, ending in ARTICULOLAR, just as the save
  // cut the article.
  EXPECT_NE(stored("4 0101ARTICULOLARG"), "");
  // Tariff 4 is not filled with a zero, so 04 is another key and finds no record.
  expect_refused(request("8", "04", "0101ARTICULOLARG", {"1"}), "01");
  // The explicit lengths carry the NUL bytes into the request, one inside the article and one as
  // the mark.
  expect_done(request("7", "05", std::string("AB\0C", 4), {"1", std::string("\0", 1)}), "REGISTRO CREADO");
  std::string r = stored("05AB C");
  ASSERT_NE(r, "");
  // Offset 33 is the mark, after 2 + 15 + 14 + 2 characters.
  EXPECT_EQ(r[33], ' ');
}

struct Refused {
  std::vector<std::string> values;  // price, mark, limit, minimum, maximum
  const char* text;
};

TEST_F(DrugTariffSave, ANumberThatIsNoneOrDoesNotFitIsRefusedAndNothingWritten) {
  // Each bad value comes after valid ones, so the text names the field at fault. Amounts take nine
  // digits at most and percentages two, which is why 100 is refused and 99 is the widest.
  const Refused cases[] = {
      {{"1000000000"}, "PRECIO NO VALIDO"},           // ten digits
      {{"12.50"}, "PRECIO NO VALIDO"},                // no decimals
      {{"1,000"}, "PRECIO NO VALIDO"},
      {{"-5"}, "PRECIO NO VALIDO"},
      {{"1", "N", "1000000000"}, "VALOR LIMITE NO VALIDO"},
      {{"1", "N", "0", "100"}, "PORCENTAJE MINIMO NO VALIDO"},
      {{"1", "N", "0", "5", "ABC"}, "PORCENTAJE MAXIMO NO VALIDO"},
  };
  for (const Refused& c : cases) {
    expect_refused(request("7", "06", "0101NUEVO", c.values), c.text);
    // The key must still be free after every case, since the create after the loop uses it.
    EXPECT_EQ(stored("060101NUEVO"), "") << c.text;
  }
  // The widest values that fit; leading zeros are no digits of the value.
  expect_done(request("7", "06", "0101NUEVO", {"999999999", "S", "000000000999999999", "99", " 7 "}), "REGISTRO CREADO");
  EXPECT_EQ(stored("060101NUEVO"),
            record("06", "0101NUEVO", "00099999999900", "S", "00099999999900", "009900", "000700"));
  // A modify refused for a value leaves the record as it was.
  std::string before = stored("060101NUEVO");
  // Only the last value is wrong, so a save that wrote fields as it checked them would change the
  // record.
  expect_refused(request("8", "06", "0101NUEVO", {"1", "S", "1", "1", "100"}), "PORCENTAJE MAXIMO NO VALIDO");
  EXPECT_EQ(stored("060101NUEVO"), before);
}

TEST_F(DrugTariffSave, MissingTableAndConfiguration) {
  std::vector<std::string> keep = records_of(kTable, rec::TABLA_MEDICAMENTOS);
  remove_file(kTable);
  ErrorPage p = save(request("7", "07", "0101X", {"1"}));
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, kTableText);
  // The save must not create a missing table.
  EXPECT_FALSE(files::file_exists(kTable));
  write_records(kTable, rec::TABLA_MEDICAMENTOS, keep);

  std::vector<std::string> config = records_of(kUsunet, rec::ARCHIVO_USUNET);
  remove_file(kUsunet);
  p = save(request("7", "07", "0101X", {"1"}));
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(p.programa_id, "Kq");
  // The created record's user item is blank: the next request is refused too.
  p = save(request("7", "07", "0101X", {"1"}));
  EXPECT_EQ(p.datosrecibidos, "Falta configurar usuario");
  write_records(kUsunet, rec::ARCHIVO_USUNET, config);
  // Read once the table is back in place: neither the missing table nor the two configuration
  // refusals left a record.
  EXPECT_EQ(stored("070101X"), "");

  // The configuration is restored by now, so the unknown session in the first item is what gets
  // refused.
  p = save(datosh({"999999999999999XXXXXXXXXXXXXX", kCompany, "\\CONTROL\\", "7", "07", "0101X"}));
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "UM");
}

}  // namespace
}  // namespace ips::test
