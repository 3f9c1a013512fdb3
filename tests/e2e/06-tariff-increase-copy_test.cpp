// The tariff increase and the tariff copy over HTTP on the demo root:
// tariff-increase-apply (the walk, the rounding, the list lines) and
// tariff-table-copy (the two passes, the transfer file and its lock).
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/file_claim.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/tariff_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace t = rec::tablas;

// The path of the tariff file as the error pages print it, with forward slashes and starting at
// the share name. It is compared as text and is not used to open the file.
const std::string kTablasShown = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-TABLA.DAT";
// The one transfer file that copies of different companies share. It has the same file name as the
// tariff file but lies in another folder, and error pages print it with forward slashes.
const std::string kTransfer = "C:\\ZELTRIO\\EXPORTAR\\KQ-TABLA.DAT";

// The 14 amount digits follow 15 bytes of key, 30 of description and 1 of form, hence offset 46.
// The last two digits are cents: 00000001234500 is 12345.00 pesos. The entry must exist, because
// stored_entry gives an empty string for a missing key and substr(46) then throws
// std::out_of_range.
std::string amount_of(std::string_view key) { return stored_entry(key).substr(46, 14); }

// ---- tariff-increase-apply ---------------------------------------------------------

// One entry line as the list sends it (214 characters, quotes in place).
std::string line(std::string_view status, std::string_view key, std::string_view description, char form,
                 std::string_view amount, std::string_view result, std::string_view raised, char separator = ',') {
  // Key 013871121 prints as CODTAB 01, GRSERTAB 87 and CODSERTAB 871121 padded to 12 characters.
  // The group is repeated as the first two characters of the code, and the third key character,
  // here 3, is not printed on its own.
  std::string k = fit(key, 15);
  // The text is put together by hand because the tests compare the page byte for byte, including
  // the blank that follows the colon of GRSERTAB, CODTAB and CODSERTAB but not of the other names.
  // A JSON library would not keep that spacing.
  return "{\"ESTADO\":\"" + std::string(status) + "\",\"GRSERTAB\": \"" + k.substr(3, 2) + "\",\"DESCRIPTAB\":\"" +
         fit(description, 30) + "\",\"CODTAB\": \"" + k.substr(0, 2) + "\",\"CODSERTAB\":\"" + k.substr(3, 12) +
         "\",\"FORMA_LIQ\":\"" + std::string(1, form) + "\",\"MONTO\":\"" + std::string(amount) +
         "\",\"RESULTADO\":\"" + std::string(result) + "\",\"MONTODES\":\"" + std::string(raised) + "\"}" + separator;
}
// (A line's trailing blanks do not reach the page.)
std::string rtrim_line(std::string_view status, std::string_view key, std::string_view description, char form,
                       std::string_view amount, std::string_view result, std::string_view raised, char separator) {
  return std::string(rtrim(line(status, key, description, form, amount, result, raised, separator)));
}
// The line that ends a list whose tariff has entries, even if none of them is in the requested
// group. It has a blank status, blank texts and zero amounts, and takes the place of an entry
// without a comma, so the array stays valid JSON.
const std::string kClosing = rtrim_line("  ", "", "", ' ', std::string(14, '0'), std::string(9, '0'), std::string(14, '0'), ' ');
// The line sent instead of kClosing when the requested tariff has no entries at all. It differs
// from kClosing only in the status, 01.
const std::string kNone = rtrim_line("01", "", "", ' ', std::string(14, '0'), std::string(9, '0'), std::string(14, '0'), ' ');

std::string entry(std::string_view key, std::string_view description, int form, std::string_view amount) {
  return Entry(key).put(t::DESCRIPTAB, description).form(form).put(t::MONTO, amount).bytes();
}

// The demo-like tariff: "01" of every form and group, "IS", "SO" after it.
std::vector<std::string> tariff_01() {
  // The order matters to callers: one test takes the marked entry as element 3, and another
  // compares the whole vector with the records read back from the file. Forms 2 and 4 are here to
  // show entries that are listed but keep their amount, while form 3 is raised.
  return {entry("011871121", "RX EN CIRUGIA", 2, "00000000001500"),
          entry("013871121", "RADIOGRAFIA DE TORAX", 3, "00000001234500"),
          entry("015890201", "CONSULTA GENERAL", 3, "00000000250000"),
          entry("015890301", "*CONSULTA*CONTROL", 3, "00000001505000"),
          entry("015890401", "CONSULTA DOMICILIARIA", 4, "00000000000150"),
          entry("02589020", "OTRA TARIFA", 3, "00000000250000"),
          entry("IS5890201", "CONSULTA GENERAL", 3, "00000001234500"),
          entry("SO5890201", "CONSULTA SOAT", 3, "00000003100000")};
}

// Each test writes its own tariff file before it calls raise, so amounts changed by one test do
// not reach the next.
class TariffIncrease : public DemoTest {
 protected:
  // Sends the request and returns the page as lines. The percentage has two decimals without a
  // point: 0500 is 5.00 and 1250 is 12.50. A group of two stars selects every group of the tariff.
  static std::vector<std::string> raise(std::string_view tariff, std::string_view group, std::string_view percent) {
    Response r = call("tariff-increase-apply", datosh({kSession, kCompany, "01", tariff, group, percent, "0000"}));
    std::string b = r.body;
    while (!b.empty() && b.back() == '\n') b.pop_back();
    // The body is parsed only to prove that the page is valid JSON. The tests then compare the raw
    // lines, since parsing would hide differences in spacing and order.
    EXPECT_NO_THROW(json::parse(b)) << b;
    return lines_of(b);
  }
};

// For tariff 01 the raised amount is rounded to hundreds of pesos, and RESULTADO holds the number
// of hundreds. 12345.00 plus 5 percent is 12962.25, which becomes 13000, so RESULTADO is 130 and
// MONTODES 00000001300000. 15050.00 gives 15802.50 and becomes 15800. Entries of form 2 and 4 show
// RESULTADO zero and their old amount. Stars in a description are shown as blanks.
TEST_F(TariffIncrease, EveryGroupOfOneTariff) {
  tariffs(tariff_01());
  std::vector<std::string> want = {
      "{\"INCREMENTO\":[",
      line("00", "011871121", "RX EN CIRUGIA", '2', "00000000001500", "000000000", "00000000001500"),
      line("00", "013871121", "RADIOGRAFIA DE TORAX", '3', "00000001234500", "000000130", "00000001300000"),
      line("00", "015890201", "CONSULTA GENERAL", '3', "00000000250000", "000000026", "00000000260000"),
      line("00", "015890301", " CONSULTA CONTROL", '3', "00000001505000", "000000158", "00000001580000"),
      line("00", "015890401", "CONSULTA DOMICILIARIA", '4', "00000000000150", "000000000", "00000000000150"),
      kClosing,
      "]}"};
  EXPECT_EQ(raise("01", "**", "0500"), want);
  EXPECT_EQ(amount_of("013871121"), "00000001300000");
  EXPECT_EQ(amount_of("015890201"), "00000000260000");
  EXPECT_EQ(amount_of("011871121"), "00000000001500");
  // The marked description keeps its stars; the rest of the entry is as it was.
  std::string marked = stored_entry("015890301");
  EXPECT_EQ(marked.substr(15, 30), fit("*CONSULTA*CONTROL", 30));
  std::string before = tariff_01()[3];
  // Leaves out bytes 46 to 59, the amount, and compares the rest, so a raise that touched another
  // field would show here.
  EXPECT_EQ(marked.substr(0, 46) + marked.substr(60), before.substr(0, 46) + before.substr(60));
  // Other tariffs are neither listed nor changed.
  EXPECT_EQ(amount_of("02589020"), "00000000250000");
  EXPECT_EQ(amount_of("IS5890201"), "00000001234500");
}

TEST_F(TariffIncrease, OneGroup) {
  tariffs(tariff_01());
  std::vector<std::string> got = raise("01", "89", "1000");
  // Six lines are the head, the three entries of group 89, the closing line and the end. 2500.00
  // plus 10 percent is 2750.00, which rounds up to 2800, or 28 hundreds.
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[1], line("00", "015890201", "CONSULTA GENERAL", '3', "00000000250000", "000000028", "00000000280000"));
  EXPECT_EQ(got[4], kClosing);
  EXPECT_EQ(amount_of("013871121"), "00000001234500");  // group 87: untouched
  // A group without entries in the tariff: the head, the closing line, the end.
  EXPECT_EQ(raise("01", "90", "1000"), (std::vector<std::string>{"{\"INCREMENTO\":[", kClosing, "]}"}));
}

TEST_F(TariffIncrease, TheTariffIsInWholePesosAndOnlyInUpperCase) {
  tariffs(tariff_01());
  // With IS the result is counted in pesos instead of hundreds: 12345.00 plus 5 percent is
  // 12962.25 and becomes 12960, so RESULTADO is 000012960. The same amount under 01 gives 13000.
  std::vector<std::string> got = raise("IS", "**", "0500");
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[1], line("00", "IS5890201", "CONSULTA GENERAL", '3', "00000001234500", "000012960", "00000001296000"));
  // "is" is another tariff, without entries.
  EXPECT_EQ(raise("is", "**", "0500"), (std::vector<std::string>{"{\"INCREMENTO\":[", kNone, "]}"}));
  EXPECT_EQ(amount_of("IS5890201"), "00000001296000");
}

TEST_F(TariffIncrease, NinetyNineWalksToTheEndOfTheFile) {
  std::vector<std::string> entries = tariff_01();
  // Added after the IS and SO entries, yet expected first in the list, because the walk follows
  // key order and digits sort before letters.
  entries.push_back(entry("995890201", "TARIFA 99", 3, "00000000250000"));
  tariffs(entries);
  // The walk for 99 has no upper limit, so it also raises what lies behind that code. The rounding
  // goes by the requested tariff and not by the entry's own code: IS5890201 becomes 13000 here,
  // where a request for IS gives 12960.
  std::vector<std::string> got = raise("99", "**", "0500");
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[1], line("00", "995890201", "TARIFA 99", '3', "00000000250000", "000000026", "00000000260000"));
  // "IS" and "SO" follow "99" in key order, and are raised in hundreds.
  EXPECT_EQ(got[2], line("00", "IS5890201", "CONSULTA GENERAL", '3', "00000001234500", "000000130", "00000001300000"));
  EXPECT_EQ(got[3], line("00", "SO5890201", "CONSULTA SOAT", '3', "00000003100000", "000000326", "00000003260000"));
  EXPECT_EQ(amount_of("013871121"), "00000001234500");
  // Without entries of "99" the walk does not start.
  tariffs(tariff_01());
  // A tariff 99 with no entry of its own ends with kNone, and the IS and SO entries behind it keep
  // their amounts.
  EXPECT_EQ(raise("99", "**", "0500"), (std::vector<std::string>{"{\"INCREMENTO\":[", kNone, "]}"}));
  EXPECT_EQ(amount_of("IS5890201"), "00000001234500");
}

TEST_F(TariffIncrease, ATariffWithoutEntriesBeforeOthers) {
  tariffs(tariff_01());
  // Code 00 sorts before the first entry and 03 falls between 02 and IS. In both cases the next
  // entry in key order belongs to another tariff and must be neither listed nor raised, which the
  // comparison of the whole file confirms.
  EXPECT_EQ(raise("00", "**", "0500"), (std::vector<std::string>{"{\"INCREMENTO\":[", kNone, "]}"}));
  EXPECT_EQ(raise("03", "**", "0500"), (std::vector<std::string>{"{\"INCREMENTO\":[", kNone, "]}"}));
  EXPECT_EQ(records_of(tariff_file(), rec::ARCHIVO_TABLAS), tariff_01());
}

TEST_F(TariffIncrease, TheRoundingOfTheIncreaseScreen) {
  struct Case {
    // The requested tariff, which decides the rounding. It is also the code of the single entry
    // each case writes.
    const char* tariff;
    const char* amount;
    // Percent 0000 adds nothing, so those cases show the rounding alone, and the amount can still
    // change.
    const char* percent;
    // RESULTADO, in hundreds of pesos for 01 and in pesos for IS.
    const char* result;
    // The new amount with its two cents digits, both as listed and as stored.
    const char* raised;
  };
  // Under 01, fifty pesos round up: 150.00 gives 200, 149.99 gives 100 and 49.99 gives zero. Under
  // IS the last peso digit decides, and not by the nearest five: 12903 goes down to 12900, 12904
  // up to 12905, 12906 down to 12905 and 12908 up to 12910. Cents do not help an amount upwards:
  // 12900.50 gives 12900 and 3.99 gives zero.
  const Case cases[] = {
      {"01", "00000001234500", "0500", "000000130", "00000001300000"},
      {"IS", "00000001234500", "0500", "000012960", "00000001296000"},
      {"01", "00000000250000", "1000", "000000028", "00000000280000"},
      {"IS", "00000000088000", "1250", "000000990", "00000000099000"},
      {"01", "00000000015000", "0000", "000000002", "00000000020000"},
      {"01", "00000000014999", "0000", "000000001", "00000000010000"},
      {"01", "00000001505000", "0000", "000000151", "00000001510000"},
      {"IS", "00000001290300", "0000", "000012900", "00000001290000"},
      {"IS", "00000001290400", "0000", "000012905", "00000001290500"},
      {"IS", "00000001290600", "0000", "000012905", "00000001290500"},
      {"IS", "00000001290800", "0000", "000012910", "00000001291000"},
      {"IS", "00000001290050", "0000", "000012900", "00000001290000"},
      {"01", "00000000004999", "0000", "000000000", "00000000000000"},
      {"IS", "00000000000399", "0000", "000000000", "00000000000000"},
  };
  for (const Case& c : cases) {
    std::string key = std::string(c.tariff) + "5890201";
    // The file is written anew with one entry for each case, so the page has exactly four lines
    // and the entry is the second.
    tariffs({entry(key, "CONSULTA", 3, c.amount)});
    std::vector<std::string> got = raise(c.tariff, "**", c.percent);
    ASSERT_EQ(got.size(), 4u) << c.tariff << " " << c.amount;
    EXPECT_EQ(got[1], line("00", key, "CONSULTA", '3', c.amount, c.result, c.raised)) << c.tariff << " " << c.amount;
    EXPECT_EQ(amount_of(key), c.raised) << c.tariff << " " << c.amount;
  }
}

TEST_F(TariffIncrease, AResultBeyondNineDigitsIsNotStored) {
  // 999,999,998 pesos in "IS" would need ten digits: the entry keeps its
  // amount and is listed as not raised.
  tariffs({entry("IS5890201", "CARA", 3, "00099999999800"), entry("IS5890301", "BARATA", 3, "00000000100000")});
  std::vector<std::string> got = raise("IS", "**", "0000");
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[1], line("00", "IS5890201", "CARA", '3', "00099999999800", "000000000", "00099999999800"));
  EXPECT_EQ(got[2], line("00", "IS5890301", "BARATA", '3', "00000000100000", "000001000", "00000000100000"));
  EXPECT_EQ(amount_of("IS5890201"), "00099999999800");
}

TEST_F(TariffIncrease, AMissingFileIsAnError) {
  remove_file(tariff_file());
  ErrorPage e = error_page(call("tariff-increase-apply", datosh({kSession, kCompany, "01", "01", "**", "0500"})).body);
  // The page names the file that could not be opened, and the request must not create it: the
  // check below finds it still missing. The last call puts a tariff file without entries back.
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, kTablasShown);
  EXPECT_EQ(e.programa_id, "tariff-increase-apply");
  EXPECT_FALSE(files::file_exists(tariff_file()));
  tariffs({});
}

TEST_F(TariffIncrease, AMissingWebConfigurationIsCreatedBlank) {
  const std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  // The configuration is kept in memory and written back at the end, because with the blank one
  // the program goes on refusing requests, as the second call shows.
  std::vector<std::string> config = records_of(usunet, rec::ARCHIVO_USUNET);
  remove_file(usunet);
  ErrorPage e = error_page(call("tariff-increase-apply", datosh({kSession, kCompany, "01", "01", "**", "0500"})).body);
  EXPECT_EQ(e.statuscode, "Vali");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(e.programa_id, "Kq");
  std::vector<std::string> created = records_of(usunet, rec::ARCHIVO_USUNET);
  // The refused request leaves one record behind, a 0 followed by blanks in the first 61 bytes.
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].substr(0, 61), "0" + std::string(60, ' '));
  // Blank, it is refused the same way.
  e = error_page(call("tariff-increase-apply", datosh({kSession, kCompany, "01", "01", "**", "0500"})).body);
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
  write_records(usunet, rec::ARCHIVO_USUNET, config);
}

// ---- tariff-table-copy ---------------------------------------------------------------

// A source entry with bytes of its own in every field and stretch.
std::string source_entry(std::string_view key, std::string_view description) {
  // NUMTAB 01B and CIFRA5TAB with a trailing blank are not clean numbers on purpose: a newly
  // created entry keeps these bytes, while an entry that already exists receives them as digits,
  // 012 and 50. That tells the two ways of writing apart.
  Entry e(key);
  e.put(t::DESCRIPTAB, description).form(3).put(t::MONTO, "00000001234500").put(t::CTATAB, "41250100001");
  e.put(t::CODPAQINT, "PAQ1").put(t::CODRIPSTAB, "R1").put(t::MARCATAB, "M").put(t::NUMTAB, "01B");
  e.put(t::INCREM, "5").put(t::DIVTAB, "02").put(t::CONC_EXT, std::string("CONCEPTO ") + std::string(description));
  e.put(t::CIFRA1TAB, "11").put(t::CIFRA5TAB, "5 ").put(t::OPERTAB, "SRC1").put(t::FECHATAB, "20200101");
  e.put(t::RESERVADO_1, "SRC-RES-1").put(t::RESERVADO_2, "SRC-RES-2").put(t::RESERVADO_3, "SRC-RES-3");
  return e.bytes();
}

// What the copy creates from a source entry.
std::string created_from(const std::string& source, std::string_view target, std::string_view oper,
                         std::string_view date6) {
  // The first 331 bytes come from the source, apart from the tariff code. What follows is blank
  // except for the operator at 331 and the date at 335. The date has six digits in a field of
  // eight, so its last two bytes stay blank.
  std::string e = fit(source.substr(0, 331), rec::ARCHIVO_TABLAS.length);
  e.replace(0, 2, target);
  e.replace(331, 4, fit(oper, 4));
  e.replace(335, 6, date6);
  return e;
}

// Joins the three parts of the answer so that one comparison checks them together and a failure
// prints them all.
std::string copy_answer(const Response& r) {
  ErrorPage e = error_page(r.body);
  return e.statuscode + "/" + e.datosrecibidos + "/" + e.programa_id;
}

class TariffCopy : public DemoTest {
 public:
  // The fixed clock makes the stored date predictable: 20210209101500 is written into the copied
  // entries as 210209.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20210209101500"}}}); }

 protected:
  // Copies the entries of one tariff code to another within a company's tariff file. The operator
  // given here ends up in OPERTAB of the entries written.
  static Response copy(std::string_view source, std::string_view target, std::string_view oper = "OPCP",
                       std::string_view company = kCompany) {
    return call("tariff-table-copy", datosh({kSession, company, "\\CONTROL\\", source, target, oper}));
  }
};

TEST_F(TariffCopy, IntoAnEmptyTarget) {
  std::vector<std::string> source = {source_entry("013871121", "RADIOGRAFIA"), source_entry("015890201", "CONSULTA"),
                                     source_entry("015890301", "CONTROL")};
  std::vector<std::string> all = source;
  all.push_back(source_entry("IS5890201", "OTRA TARIFA"));
  tariffs(all);
  EXPECT_EQ(copy_answer(copy("01", "ZZ")), "00/PROCESO TERMINADO/tariff-copy");
  for (const std::string& s : source) {
    std::string key = "ZZ" + s.substr(2, 13);
    EXPECT_EQ(stored_entry(key), created_from(s, "ZZ", "OPCP", "210209")) << key;
  }
  // Four entries were there and three were added. The IS entry belongs to another tariff and is
  // not copied.
  EXPECT_EQ(records_of(tariff_file(), rec::ARCHIVO_TABLAS).size(), 7u);
  EXPECT_EQ(stored_entry("013871121"), source[0]);  // the source is as it was

  // The transfer file keeps this copy's records.
  std::vector<std::string> transfer = records_of(kTransfer, rec::ARCHIVO_SALIDA);
  ASSERT_EQ(transfer.size(), 3u);
  // A transfer record is 341 bytes long and ends right after the six date digits, 331 + 4 + 6. It
  // already carries the target code, the new operator and the date, so these are set before the
  // target entries are written.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(transfer[i], created_from(source[i], "ZZ", "OPCP", "210209").substr(0, 341));
}

TEST_F(TariffCopy, IntoAPartlyFilledTarget) {
  std::string source1 = source_entry("013871121", "RADIOGRAFIA");
  std::string source2 = source_entry("015890201", "CONSULTA");
  // This key equals that of source2 after the tariff code, so the copy meets an entry that is
  // already there. Its fields and reserved stretches have values unlike the source's, which shows
  // for each whether it was replaced or kept.
  Entry have("ZZ5890201");
  have.put(t::DESCRIPTAB, "VIEJA").form(1).put(t::MONTO, "00000000000100").put(t::CTATAB, "99999999999");
  have.put(t::RESERVADO_1, "DST-RES-1").put(t::RESERVADO_2, "DST-RES-2").put(t::RESERVADO_3, "DST-RES-3");
  // An entry with no counterpart in the source. The copy must neither change nor remove it.
  std::string own = Entry("ZZ9999999").put(t::DESCRIPTAB, "SOLO EN DESTINO").bytes();
  tariffs({source1, source2, have.bytes(), own});

  EXPECT_EQ(copy_answer(copy("01", "ZZ", "OP2")), "00/PROCESO TERMINADO/tariff-copy");
  EXPECT_EQ(stored_entry("ZZ3871121"), created_from(source1, "ZZ", "OP2", "210209"));
  // The existing entry takes the source's fields (digit fields as numbers)
  // and keeps its key and its own bytes where no field is.
  Entry want("ZZ5890201");
  want.put(t::DESCRIPTAB, "CONSULTA").form(3).put(t::MONTO, "00000001234500").put(t::CTATAB, "41250100001");
  want.put(t::CODPAQINT, "PAQ1").put(t::CODRIPSTAB, "R1").put(t::MARCATAB, "M").put(t::NUMTAB, "012");
  want.put(t::INCREM, "5").put(t::DIVTAB, "02").put(t::CONC_EXT, "CONCEPTO CONSULTA");
  want.put(t::CIFRA1TAB, "11").put(t::CIFRA5TAB, "50").put(t::OPERTAB, "OP2 ").put(t::FECHATAB, "210209  ");
  want.put(t::RESERVADO_1, "DST-RES-1").put(t::RESERVADO_2, "DST-RES-2").put(t::RESERVADO_3, "DST-RES-3");
  EXPECT_EQ(stored_entry("ZZ5890201"), want.bytes());
  EXPECT_EQ(stored_entry("ZZ9999999"), own);

  // Run again: the same entries.
  EXPECT_EQ(copy_answer(copy("01", "ZZ", "OP2")), "00/PROCESO TERMINADO/tariff-copy");
  // Only the entry that existed before the first run is compared again. ZZ3871121 is no longer new
  // in the second run, so the expectation for a created entry need not fit it.
  EXPECT_EQ(stored_entry("ZZ5890201"), want.bytes());
}

// With source and target the same, the key is always found, so the entry is rewritten in place.
// Its digit fields are turned into numbers, 01B into 012 and the 5 with a blank into 50, and
// operator and date are renewed.
TEST_F(TariffCopy, OntoItself) {
  std::string s = source_entry("015890201", "CONSULTA");
  tariffs({s});
  EXPECT_EQ(copy_answer(copy("01", "01", "OPX")), "00/PROCESO TERMINADO/tariff-copy");
  std::string want = s;
  want.replace(105, 3, "012");
  want.replace(239, 2, "50");
  // Twelve bytes cover OPERTAB, four wide, and FECHATAB, eight wide with two trailing blanks.
  want.replace(331, 12, "OPX 210209  ");
  EXPECT_EQ(stored_entry("015890201"), want);
}

TEST_F(TariffCopy, ASourceWithoutEntriesCopiesNothing) {
  tariffs({source_entry("015890201", "CONSULTA")});
  EXPECT_EQ(copy_answer(copy("01", "ZZ")), "00/PROCESO TERMINADO/tariff-copy");
  // The first copy leaves one record in the transfer file. Without it, the empty file found below
  // would not prove that a copy without entries clears the earlier content.
  ASSERT_EQ(records_of(kTransfer, rec::ARCHIVO_SALIDA).size(), 1u);
  for (const char* code : {"00", "02", "03"}) {
    // An empty source gets an answer of its own instead of PROCESO TERMINADO, and the tariff file
    // still has its two records afterwards.
    EXPECT_EQ(copy_answer(copy(code, "YY")), "KQ-2/08/tariff-table-copy") << code;
    EXPECT_TRUE(records_of(kTransfer, rec::ARCHIVO_SALIDA).empty()) << "emptied";
  }
  EXPECT_EQ(records_of(tariff_file(), rec::ARCHIVO_TABLAS).size(), 2u);

  remove_file(tariff_file());
  ErrorPage e = error_page(copy("01", "ZZ").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, kTablasShown);
  // The missing file is reported under another program name than the empty source above, and the
  // file is not created.
  EXPECT_EQ(e.programa_id, "legacy-copy-form");
  EXPECT_FALSE(files::file_exists(tariff_file()));
  tariffs({});
}

TEST_F(TariffCopy, TwoCompaniesAtOnceDoNotMix) {
  // Two companies copy their own tariffs at the same time through the one
  // transfer file.
  constexpr int kEntries = 1500;
  std::vector<std::string> ours, theirs;
  for (int i = 0; i < kEntries; ++i) {
    std::string code = digits(100000 + i, 6);
    ours.push_back(source_entry("015" + code, "EMPRESA " + code));
    theirs.push_back(source_entry("015" + code, "OTRA " + code));
  }
  tariffs(ours);
  tariffs(theirs, "OTRA");
  // The threads write these through references, so they may be read only after both joins.
  Response a, b;
  std::thread one([&] { a = copy("01", "ZZ", "OPA"); });
  std::thread two([&] { b = copy("01", "ZZ", "OPB", "OTRA"); });
  one.join();
  two.join();
  EXPECT_EQ(copy_answer(a), "00/PROCESO TERMINADO/tariff-copy");
  EXPECT_EQ(copy_answer(b), "00/PROCESO TERMINADO/tariff-copy");
  std::vector<std::string> mine = records_of(tariff_file(), rec::ARCHIVO_TABLAS);
  std::vector<std::string> other = records_of(tariff_file("OTRA"), rec::ARCHIVO_TABLAS);
  ASSERT_EQ(mine.size(), 2u * kEntries);
  ASSERT_EQ(other.size(), 2u * kEntries);
  for (int i = 0; i < kEntries; ++i) {
    // The 01 entries fill the first half of the file and their ZZ copies the second, so the copy
    // of entry i is at kEntries + i.
    EXPECT_EQ(mine[kEntries + i], created_from(ours[i], "ZZ", "OPA", "210209")) << i;
    EXPECT_EQ(other[kEntries + i], created_from(theirs[i], "ZZ", "OPB", "210209")) << i;
    // Stops at the first mismatch, since one shift in the records would otherwise be reported for
    // up to 1500 entries.
    if (HasFailure()) break;
  }
  tariffs({}, "OTRA");
}

// A host that waits little for the transfer file's lock.
class TariffCopyLock : public TariffCopy {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20210209101500"}, {"shared-file-lock-wait-ms", "300"}}});
  }
};

TEST_F(TariffCopyLock, ACopyWaitsForTheTransferFileThenGivesUp) {
  std::string s = source_entry("015890201", "CONSULTA");
  tariffs({s});
  files::FileClaim other;  // another copy holds the transfer file
  // The claim is taken in the test's own process before the request is sent, so the host finds the
  // transfer file held from the start.
  ASSERT_EQ(other.take(kTransfer, 0), files::status::kOk);

  auto start = std::chrono::steady_clock::now();
  ErrorPage e = error_page(copy("01", "ZZ").body);
  // Only the lower limit is checked: the copy must have waited its 300 ms, and a slow machine may
  // take longer.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  EXPECT_EQ(e.statuscode, "51");
  EXPECT_EQ(e.datosrecibidos, "C:/ZELTRIO/EXPORTAR/KQ-TABLA.DAT");
  EXPECT_EQ(e.programa_id, "legacy-copy-form");
  // stored_entry gives an empty string for a key that is not there, so nothing reached the target
  // before the copy gave up.
  EXPECT_EQ(stored_entry("ZZ5890201"), "");
}

// A host that waits as a deployment does (twenty seconds).
class TariffCopyWait : public TariffCopy {};

TEST_F(TariffCopyWait, ACopyWaitingForTheTransferFileGoesOnWhenItIsGivenUp) {
  std::string s = source_entry("015890201", "CONSULTA");
  tariffs({s});
  files::FileClaim other;  // another copy holds the transfer file
  ASSERT_EQ(other.take(kTransfer, 0), files::status::kOk);
  Response r;
  // The request blocks until the claim is released, so it needs its own thread. From here to the
  // join the checks must be EXPECT and not ASSERT: an ASSERT that fails returns at once, and
  // destroying a thread that was not joined ends the whole test program.
  std::thread copying([&] { r = copy("01", "ZZ"); });
  // Given up once the copy waits for it (the claim's companion open in the
  // host), the copy goes on.
  EXPECT_TRUE(host().wait_until_open(local(kTransfer) + "-lock")) << "the copy never came to the transfer file";
  // Checked before the release: while the copy waits, the target must still be without entries.
  EXPECT_EQ(stored_entry("ZZ5890201"), "");
  other.release();
  // The join comes before r is read, because the thread writes it.
  copying.join();
  EXPECT_EQ(copy_answer(r), "00/PROCESO TERMINADO/tariff-copy");
  EXPECT_EQ(stored_entry("ZZ5890201"), created_from(s, "ZZ", "OPCP", "210209"));
  // And the file is free again once the copy has answered.
  EXPECT_EQ(other.take(kTransfer, 0), files::status::kOk);
}

}  // namespace
}  // namespace ips::test
