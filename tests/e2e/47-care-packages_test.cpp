// The integral care packages over HTTP on the demo root: care-package-edit
// (the package answered with its item names, and saved from the form's item
// lines), care-package-save (saved from an item file of the temp folder) and
// care-package-list (the package with its first twenty entries).  Answers
// are compared byte for byte and every list is parsed as JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-cups.h"
#include "records/archivo-paquete-integ.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace p = rec::paquete;

// Packages and articles are resolved in the company's folders and procedures in the data folder,
// so the three must not be built by the same helper.
const std::string kPackages = demo::Writer::company(rec::ARCHIVO_PAQUETE_INTEG.default_name);
const std::string kCups = demo::Writer::data(rec::ARCHIVO_CUPS.default_name);
const std::string kArticles = demo::Writer::company(rec::MAESTRO_ARTICULOS.default_name);
// The packages file as error answers show it, with forward slashes.
const std::string kPackagesName = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-PAQUE.DAT";

// Converts to UTF-8 first, as the parser rejects lone Latin-1 bytes. Malformed JSON throws, which
// fails the calling test.
json parse(const Response& r) { return json::parse(latin1_to_utf8(r.body)); }

// ---- catalogue records ------------------------------------------------------------

void put_procedure(std::string_view code, std::string_view name) {
  Record r(rec::ARCHIVO_CUPS);
  r.initialize();
  r.put(rec::cups::LLAVE, code);
  r.put(rec::cups::DESCRIP, name);
  put_record(kCups, rec::ARCHIVO_CUPS, r.bytes());
}

void put_article(std::string_view key18, std::string_view name) {
  Record r(rec::MAESTRO_ARTICULOS);
  r.initialize();
  // The article key is the item's type digit followed by its 17 character code: type 0 with
  // PO000000000001230 is stored under "0PO000000000001230".
  r.put(0, 18, key18);
  r.put(rec::maesart::ART_DESCRIPCION, name);
  put_record(kArticles, rec::MAESTRO_ARTICULOS, r.bytes());
}

// The stored package of `key`, if any.
std::optional<Record> stored(std::string_view key) {
  // Keys are compared at their full 15 characters, so `key` may be given without its trailing
  // blanks.
  for (Record& r : records_in(kPackages, rec::ARCHIVO_PAQUETE_INTEG))
    if (r.get(p::LLAVE) == fit(key, 15)) return r;
  return std::nullopt;
}

// A package stored beside the host: `items` as "type|code|quantity|class".
void put_package(std::string_view key, std::string_view observation, long long value,
                 const std::vector<std::string>& items) {
  // Writes straight to the file, without going through an endpoint, so a test of reading does not
  // depend on a save working.
  Record r(rec::ARCHIVO_PAQUETE_INTEG);
  p::Builder b(r, key, observation, Decimal::whole(value), p::kItems);
  for (const std::string& i : items) b.add(i, true);
  put_record(kPackages, rec::ARCHIVO_PAQUETE_INTEG, r.bytes());
}

// Entry n of a stored package as "type|code|quantity|class".
std::string entry(const Record& r, int n) {
  // Entries count from 1. The fields come out at their stored widths of 1, 17, 3 and 1 characters,
  // blanks included.
  return r.str(p::TIPO(n)) + "|" + r.str(p::ITEM_COD(n)) + "|" + r.str(p::CANTIDAD(n)) + "|" + r.str(p::CLASE(n));
}
// What an unused entry holds: type 0, a blank code, quantity 000 and a blank class. Comparing with
// it shows that a replaced package left nothing behind.
const std::string kEmptyEntry = "0|" + std::string(17, ' ') + "|000| ";

class CarePackages : public DemoTest {
 protected:
  void SetUp() override {
    // The base class goes first; the catalogue records are added to what it has set up.
    DemoTest::SetUp();
    put_procedure("890201", "CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL");
    // Exactly twelve characters long, so that a longer item code beginning with them can show how
    // much of it the procedure lookup uses.
    put_procedure("ABCDEFGHIJKL", "PROCEDIMIENTO DE DOCE");
    put_article("0PO000000000001230", "ACETAMINOFEN 500 MG");
  }

  // ---- care-package-edit ----
  using Lines = std::vector<std::pair<int, std::string>>;
  // A line's number becomes its field name, 4 giving LIN-004, so a test can leave gaps in the
  // form. The item before the key is "2" for a save, where edit_show sends "1" or "3".
  static Response edit_save(std::string_view action, std::string_view key, const Lines& lines,
                            std::string_view observation = "PAQUETE PARTO", std::string_view value = "$1,500,000") {
    Fields f{{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "2", key, action, observation, value})}};
    for (const auto& [n, text] : lines) f.push_back({"LIN-" + digits(n, 3), text});
    return post("care-package-edit", f);
  }
  static Response edit_show(std::string_view key, std::string_view mode = "1") {
    return call("care-package-edit", datosh({kSession, kCompany, "\\CONTROL\\", mode, key}));
  }
  static void expect_done(const Response& r) {
    std::vector<std::string> lines = filled_lines_of(r.body);
    // A failed ASSERT here leaves this helper and not the test that called it, so that test
    // carries on.
    ASSERT_EQ(lines.size(), 1u) << r.body;
    EXPECT_EQ(lines[0], "\"PROCESO TERMINADO\"");
  }

  // ---- care-package-save ----
  static void lay_item_file(const std::string& windows_name, const std::vector<std::string>& lines) {
    // Turns the Windows name the server uses into the path where the file lies on this machine.
    std::string path = local(windows_name);
    // Opening a stream does not create folders, so they are made first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps the CR LF written below as it stands on any platform. A file of the same
    // name is overwritten.
    std::ofstream out(path, std::ios::binary);
    for (const std::string& l : lines) out << l << "\r\n";
  }
  // `piece` is the bare file name: LISTA01 stands for LISTA01.TXT in the temp folder. Note the
  // order of the items: here the action comes before the key, while the edit and the list expect
  // the key first.
  static Response file_save(std::string_view action, std::string_view key, std::string_view piece,
                            std::string_view observation = "PAQUETE CESAREA", std::string_view value = "2500000") {
    return call("care-package-save",
                datosh({kSession, kCompany, "XX", action, key, observation, value, piece, "ABCD"}));
  }

  // ---- care-package-list ----
  static Response list(std::string_view key, std::string_view action = " ") {
    return call("care-package-list", datosh({kSession, kCompany, "XX", key, action, "ABCD"}));
  }
};

// ---- care-package-edit: the form save -----------------------------------------------

TEST_F(CarePackages, FormLinesFillTheEntriesWithoutGaps) {
  // Fields 1, 4 and 9 must end up in entries 1, 2 and 3. The lines also cover a code that is too
  // long, a surplus fifth part, which is dropped, and a missing class, which is stored blank.
  expect_done(edit_save("7", "PQ1PARTO", {{1, "1|890201|2|A"}, {4, "0|PO99999999999999999|5|B|sobra"}, {9, "3|ZZZ999|1"}}));
  std::optional<Record> r = stored("PQ1PARTO");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->get(p::LLAVE), fit("PQ1PARTO", 15));
  EXPECT_EQ(r->get(p::OBSERVACION), fit("PAQUETE PARTO", 60));
  EXPECT_EQ(r->get(p::VALOR), "00001500000");
  EXPECT_EQ(entry(*r, 1), "1|" + fit("890201", 17) + "|002|A");
  EXPECT_EQ(entry(*r, 2), "0|PO999999999999999|005|B");  // the first 17 characters
  EXPECT_EQ(entry(*r, 3), "3|" + fit("ZZZ999", 17) + "|001| ");
  for (int n = 4; n <= p::kItems; ++n) ASSERT_EQ(entry(*r, n), kEmptyEntry) << n;

  // Read back: the positions 001 to 003 with their names.
  Response shown = edit_show("PQ1PARTO");
  std::vector<std::string> lines = filled_lines_of(shown.body);
  // Opening, header, three items and the closing entry.
  ASSERT_EQ(lines.size(), 6u) << shown.body;
  EXPECT_EQ(lines[0], "{\"PAQINTEGRAL\":[");
  EXPECT_EQ(lines[1], "{\"OBSERVACION\":\"" + fit("PAQUETE PARTO", 60) + "\",\"VALOR\":\"00001500000\",\"TAB_PAQINT\":[");
  EXPECT_EQ(lines[2], "{\"ITEM\":\"001\",\"TIPO\":\"1\",\"CLASE\":\"A\",\"CANTIDAD\":\"002\",\"ARTICULO\":\"" +
                          fit("890201", 17) + "\",\"DESCRIPCION\":\"" +
                          fit("CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL", 50) + "\"},");
  // Fixed text of 81 characters plus field widths 3, 1, 1, 3, 17 and 50 without a name shorter
  // than its field, since names are padded: 156 less the three counted in the item's comma and
  // closing marks.
  EXPECT_EQ(lines[2].size(), 153u);
  // An article not on file.
  EXPECT_EQ(lines[3], "{\"ITEM\":\"002\",\"TIPO\":\"0\",\"CLASE\":\"B\",\"CANTIDAD\":\"005\",\"ARTICULO\":\"PO999999999999999"
                      "\",\"DESCRIPCION\":\"" + std::string(50, '*') + "\"},");
  // A type 3 code that is not on file shows asterisks as well.
  EXPECT_EQ(lines[4], "{\"ITEM\":\"003\",\"TIPO\":\"3\",\"CLASE\":\" \",\"CANTIDAD\":\"001\",\"ARTICULO\":\"" +
                          fit("ZZZ999", 17) + "\",\"DESCRIPCION\":\"" + std::string(50, '*') + "\"},");
  // Item lines each end in a comma, and this entry without one closes the array, so the JSON stays
  // valid however many items precede it.
  EXPECT_EQ(lines[5], "{\"ITEM\":\"\",\"TIPO\":\"\",\"CANTIDAD\":\"\"}]}]}");
  json j = parse(shown);
  ASSERT_EQ(j["PAQINTEGRAL"][0]["TAB_PAQINT"].size(), 4u);
  EXPECT_EQ(j["PAQINTEGRAL"][0]["TAB_PAQINT"][2]["ITEM"], "003");
}

TEST_F(CarePackages, TheAnswerNamesArticlesAndProceduresAndSkipsEmptyEntries) {
  // Entry 2 has quantity 0 and is left out of the answer, yet the third keeps its stored position
  // 003 and is not renumbered.
  put_package("PQ2", "CON ARTICULO", 7, {"0|PO000000000001230|1|X", "5|XX|0|Y", "1|ABCDEFGHIJKLMNOPQ|3|Z"});
  std::vector<std::string> lines = filled_lines_of(edit_show("PQ2").body);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "{\"ITEM\":\"001\",\"TIPO\":\"0\",\"CLASE\":\"X\",\"CANTIDAD\":\"001\",\"ARTICULO\":\"PO000000000001230"
                      "\",\"DESCRIPCION\":\"" + fit("ACETAMINOFEN 500 MG", 50) + "\"},");
  // Entry 2 has quantity 0; the procedure is looked up by its first 12 characters.
  EXPECT_EQ(lines[3], "{\"ITEM\":\"003\",\"TIPO\":\"1\",\"CLASE\":\"Z\",\"CANTIDAD\":\"003\",\"ARTICULO\":\"ABCDEFGHIJKLMNOPQ"
                      "\",\"DESCRIPCION\":\"" + fit("PROCEDIMIENTO DE DOCE", 50) + "\"},");
  // A package with no item: the opening, the header and the closing line.
  put_package("PQ3", "", 0, {});
  // Mode 3 shows a package just as mode 1 does.
  lines = filled_lines_of(edit_show("PQ3", "3").body);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "{\"ITEM\":\"\",\"TIPO\":\"\",\"CANTIDAD\":\"\"}]}]}");
  EXPECT_NO_THROW(parse(edit_show("PQ3")));
}

TEST_F(CarePackages, TwentyFiveFormLinesStoreTwentyFiveAndShowTwenty) {
  Lines lines;
  // The quantity equals the line number, so the stored entries can be told apart.
  for (int n = 1; n <= 25; ++n) lines.push_back({n, "1|890201|" + std::to_string(n) + "|C"});
  expect_done(edit_save("7", "PQ25", lines));
  std::optional<Record> r = stored("PQ25");
  ASSERT_TRUE(r);
  // The twenty-fifth line is on file: the limit of twenty belongs to the answer and not to the
  // form save.
  EXPECT_EQ(r->get(p::CANTIDAD(25)), "025");
  EXPECT_EQ(entry(*r, 26), kEmptyEntry);
  json j = parse(edit_show("PQ25"));
  const json& items = j["PAQINTEGRAL"][0]["TAB_PAQINT"];
  // Twenty items and the blank closing entry.
  ASSERT_EQ(items.size(), 21u);
  EXPECT_EQ(items[19]["ITEM"], "020");
  EXPECT_EQ(items[20]["ITEM"], "");
}

TEST_F(CarePackages, FormReplaceDeleteAndRefusals) {
  // Five old items against two new ones: a replace that wrote just the entries it was given would
  // leave the old 3 to 5 in place.
  put_package("PQ5", "VIEJO", 99, {"1|A|1", "1|B|1", "1|C|1", "1|D|1", "1|E|1"});
  expect_done(edit_save("8", "PQ5", {{2, "1|890201|1|A"}, {3, "0|PO000000000001230|2|B"}}, "NUEVO", "1500.75"));
  std::optional<Record> r = stored("PQ5");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->get(p::OBSERVACION), fit("NUEVO", 60));
  EXPECT_EQ(r->get(p::VALOR), "00000001500");
  EXPECT_EQ(entry(*r, 2), "0|PO000000000001230|002|B");
  for (int n = 3; n <= 5; ++n) EXPECT_EQ(entry(*r, n), kEmptyEntry);
  EXPECT_EQ(parse(edit_show("PQ5"))["PAQINTEGRAL"][0]["TAB_PAQINT"].size(), 3u);

  // The second value tells what was found: 00 when a create meets a package on file, 01 when the
  // package is missing.
  expect_error_page(edit_save("7", "PQ5", {}), "KQ-1", "00", "care-package-edit");
  expect_error_page(edit_save("8", "NOESTA", {}), "KQ-1", "01", "care-package-edit");
  expect_error_page(edit_save("9", "NOESTA", {}), "KQ-1", "01", "care-package-edit");
  expect_error_page(edit_save("5", "NOESTA", {}), "KQ-1", "01", "care-package-edit");
  // Another action code on a package on file changes nothing.
  expect_done(edit_save("5", "PQ5", {{1, "1|X|1"}}, "OTRO"));
  // Compares the whole record, so a change to any field would show, not just to the observation or
  // the first item.
  EXPECT_EQ(stored("PQ5")->bytes(), r->bytes());
  EXPECT_FALSE(stored("NOESTA"));

  expect_done(edit_save("9", "PQ5", {}));
  EXPECT_FALSE(stored("PQ5"));
  expect_error_page(edit_show("PQ5"), "KQ-1", "01", "care-package-edit");
}

TEST_F(CarePackages, FormValuesAndNumbersKeepTheirLastDigits) {
  struct Case {
    std::string value, stored;
  };
  // Currency signs and thousands commas are dropped, decimals are cut and not rounded, the minus
  // sign is lost, and text without digits counts as zero.
  for (const Case& c : {Case{"$1,500,000", "00001500000"}, Case{"1500.75", "00000001500"},
                        Case{"$15,000,000.00", "00015000000"}, Case{"-2,000", "00000002000"},
                        Case{"LETRAS", "00000000000"}}) {
    // The numbers keep their last digits, type 12 becoming 2 and quantity 1200 becoming 200, while
    // the class keeps its first character, AB becoming A.
    expect_done(edit_save("7", "PQV", {{1, "12|890201|1200|AB"}}, "V", c.value));
    std::optional<Record> r = stored("PQV");
    ASSERT_TRUE(r) << c.value;
    EXPECT_EQ(r->get(p::VALOR), c.stored) << c.value;
    EXPECT_EQ(entry(*r, 1), "2|" + fit("890201", 17) + "|200|A") << c.value;
    // The key is used again by the next case, whose create would otherwise be refused.
    expect_done(edit_save("9", "PQV", {}));
  }
  // Keys differing only in trailing blanks name one package.
  expect_done(edit_save("7", "PQK", {}));
  expect_error_page(edit_save("7", "PQK     ", {}), "KQ-1", "00", "care-package-edit");
}

TEST_F(CarePackages, TwelveConcurrentFormCreatesWriteOnePackage) {
  constexpr int kClients = 12;
  // Sized before the threads start, so each client writes to its own element and no lock is
  // needed.
  std::vector<Response> got(kClients);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&, c] { got[c] = edit_save("7", "PQC", {{1, "1|890201|" + std::to_string(c + 1) + "|A"}}); });
  for (std::thread& t : clients) t.join();
  int created = 0;
  std::string winner;
  for (int c = 0; c < kClients; ++c) {
    if (got[c].body.find("PROCESO TERMINADO") != std::string::npos) {
      ++created;
      // The quantity sent was the client's number plus one, which marks the package with the
      // client that wrote it.
      winner = digits(c + 1, 3);
      continue;
    }
    ErrorPage e = error_page(got[c].body);
    // A client that lost is refused either because the package was found on file, or with status
    // 22 when its own write met the duplicate key. Timing decides which.
    EXPECT_TRUE((e.statuscode == "KQ-1" && e.datosrecibidos == "00") || e.statuscode == "22") << got[c].body;
  }
  EXPECT_EQ(created, 1);
  std::optional<Record> r = stored("PQC");
  ASSERT_TRUE(r);
  // The stored quantity must be that of the client told it had succeeded; otherwise a refused
  // request would have overwritten the package.
  EXPECT_EQ(r->get(p::CANTIDAD(1)), winner);
}

TEST_F(CarePackages, TheEditAnswersAMissingPackageFile) {
  remove_file(kPackages);
  expect_error_page(edit_show("PQ1"), "35", kPackagesName, "care-package-edit");
  expect_error_page(edit_save("7", "PQ1", {}), "35", kPackagesName, "care-package-edit");
  // Neither call may leave a package behind, the refused save included.
  EXPECT_TRUE(records_of(kPackages, rec::ARCHIVO_PAQUETE_INTEG).empty());
}

// ---- care-package-save: the item file ----------------------------------------------

TEST_F(CarePackages, AnItemFileOfTwentyFiveLinesStoresTheFirstTwenty) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 25; ++n) {
    // The blank lines after every fifth item and the line of zero bytes after the seventh must be
    // skipped without using up an entry. Otherwise item 6 would not land in entry 6.
    lines.push_back("1|P" + digits(n, 5) + "|" + std::to_string(n) + "|");
    if (n % 5 == 0) lines.push_back("");
    if (n == 7) lines.push_back(std::string(3, '\0'));
  }
  lay_item_file("C:\\ZELTRIO\\TEMP\\LISTA01.TXT", lines);
  Response r = file_save("7", "PQF", "LISTA01");
  EXPECT_EQ(body_line(r), "00|CORRECTO") << r.body;
  std::optional<Record> pkg = stored("PQF");
  ASSERT_TRUE(pkg);
  EXPECT_EQ(pkg->get(p::OBSERVACION), fit("PAQUETE CESAREA", 60));
  EXPECT_EQ(pkg->get(p::VALOR), "00002500000");
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(entry(*pkg, n), "1|" + fit("P" + digits(n, 5), 17) + "|" + digits(n, 3) + "| ");
  // Items 21 to 25 are dropped without an error, where the form save stores all 25.
  for (int n = 21; n <= p::kItems; ++n) ASSERT_EQ(entry(*pkg, n), kEmptyEntry) << n;
}

TEST_F(CarePackages, ItemFileLinesTakeTheirFieldsAndModifyReplacesAll) {
  // A class in the file is not taken, so the X is lost. A line holding just "7" gives a type with
  // a blank code and quantity 000. The last line is cut to type 2, the first 17 characters of the
  // code and quantity 234.
  lay_item_file("C:\\ZELTRIO\\TEMP\\MIX.TXT", {"0|ABC123|5|X", "7", "12|LARGO-DE-MAS-DE-DIECISIETE|1234"});
  // The observation is cut to its first 60 characters, but the value keeps its last 11 digits:
  // 1234567890123 is stored as 34567890123.
  EXPECT_EQ(body_line(file_save("7", "PQM", "MIX", std::string(70, 'O'), "1234567890123")), "00|CORRECTO");
  std::optional<Record> pkg = stored("PQM");
  ASSERT_TRUE(pkg);
  EXPECT_EQ(pkg->get(p::OBSERVACION), std::string(60, 'O'));
  EXPECT_EQ(pkg->get(p::VALOR), "34567890123");
  EXPECT_EQ(entry(*pkg, 1), "0|" + fit("ABC123", 17) + "|005| ");
  EXPECT_EQ(entry(*pkg, 2), "7|" + std::string(17, ' ') + "|000| ");
  EXPECT_EQ(entry(*pkg, 3), "2|LARGO-DE-MAS-DE-D|234| ");

  lay_item_file("C:\\ZELTRIO\\TEMP\\DOS.TXT", {"1|890201|1|", "1|890202|2|"});
  // Empty items overwrite too: the observation turns blank and the value zero instead of keeping
  // what was stored.
  EXPECT_EQ(body_line(file_save("8", "PQM", "DOS", "", "")), "00|CORRECTO");
  pkg = stored("PQM");
  EXPECT_EQ(pkg->get(p::OBSERVACION), std::string(60, ' '));
  EXPECT_EQ(pkg->get(p::VALOR), "00000000000");
  EXPECT_EQ(entry(*pkg, 2), "1|" + fit("890202", 17) + "|002| ");
  EXPECT_EQ(entry(*pkg, 3), kEmptyEntry);

  // An empty file gives a package without items.
  lay_item_file("C:\\ZELTRIO\\TEMP\\VACIO.TXT", {"", "   "});
  EXPECT_EQ(body_line(file_save("8", "PQM", "VACIO")), "00|CORRECTO");
  EXPECT_EQ(entry(*stored("PQM"), 1), kEmptyEntry);
}

TEST_F(CarePackages, ItemFileSaveFailuresAndRefusals) {
  lay_item_file("C:\\ZELTRIO\\TEMP\\UNO.TXT", {"1|890201|1|"});
  put_package("PQE", "GUARDADO", 5, {"1|A|1"});
  // Copied into a string, because the record it is read from is a temporary that is gone after
  // this statement.
  const std::string before(stored("PQE")->bytes());
  const std::string temp_name = "C:/ZELTRIO/TEMP/NOHAY.TXT";

  // This save reports a package on file as 22 and a missing one as 23, with the file name, where
  // the form save answers KQ-1 with 00 or 01.
  expect_error_page(file_save("7", "PQE", "UNO"), "22", kPackagesName, "care-package-save");
  expect_error_page(file_save("8", "NOESTA", "UNO"), "23", kPackagesName, "care-package-save");
  expect_error_page(file_save("9", "NOESTA", "UNO"), "23", kPackagesName, "care-package-save");
  expect_error_page(file_save("7", "PQN", "NOHAY"), "35", temp_name, "care-package-save");
  // Another action code reads the file and the package, and writes nothing.
  EXPECT_EQ(body_line(file_save("5", "PQE", "UNO")), "99|ERROR");
  // The missing item file is reported even though this action would store nothing, which shows
  // that the file is read first.
  expect_error_page(file_save("5", "PQE", "NOHAY"), "35", temp_name, "care-package-save");
  EXPECT_EQ(stored("PQE")->bytes(), before);
  EXPECT_FALSE(stored("PQN"));
  // Delete reads no item file.
  EXPECT_EQ(body_line(file_save("9", "PQE", "NOHAY")), "00|CORRECTO");
  EXPECT_FALSE(stored("PQE"));
}

TEST_F(CarePackages, ANamePieceThatLeavesTheTempFolderReadsNothing) {
  // These two files lie where some of the pieces below would lead if they were followed. Without
  // them a 35 could simply mean that the target did not exist.
  lay_item_file("C:\\ZELTRIO\\FUERA.TXT", {"1|890201|1|"});
  lay_item_file("C:\\ZELTRIO\\TEMP\\SUB\\DENTRO.TXT", {"1|890201|1|"});
  // Both kinds of slash, a drive prefix and leading dots without a slash are tried, and a
  // subfolder of the temp folder is refused as well.
  for (std::string piece : {"..\\FUERA", "../FUERA", "SUB\\DENTRO", "SUB/DENTRO", "C:FUERA", "..FUERA"}) {
    Response r = file_save("7", "PQX", piece);
    ErrorPage e = error_page(r.body);
    EXPECT_EQ(e.statuscode, "35") << piece;
    EXPECT_EQ(e.programa_id, "care-package-save") << piece;
    EXPECT_FALSE(stored("PQX")) << piece;
  }
}

// ---- care-package-list --------------------------------------------------------------

TEST_F(CarePackages, TheListAnswersTwentyEntriesByteForByte) {
  // The text before the X's is 45 characters long, so the 60 shown hold 15 of them and FIN is cut
  // off.
  put_procedure("890301", std::string("CONTROL \"ESPECIAL\" *URGENTE* CON NI\xD1O Y ni\xF1o ") + std::string(34, 'X') + "FIN");
  put_article("0MQ000000000000777", "GASA\\ESTERIL*");
  put_package("PQL", "OBS *CON* ESTRELLA", 1500000, {"1|890301|2|", "0|MQ000000000000777|10|", "4|NOHAYCODIGO|1|"});
  Response r = list("PQL");
  std::vector<std::string> lines = filled_lines_of(r.body);
  // Three opening lines, twenty entries and the closing line. The list shows unused entries too,
  // unlike the edit, which leaves them out.
  ASSERT_EQ(lines.size(), 24u) << r.body;
  EXPECT_EQ(lines[0], "{\"PAQINTEGRAL\":[");
  // The observation keeps its asterisks, whereas those in item names go out as blanks.
  EXPECT_EQ(lines[1], "{\"ESTADO\":\"00\",\"OBSERVACION\":\"" + fit("OBS *CON* ESTRELLA", 60) + "\",\"VALOR\":\"00001500000\"");
  EXPECT_EQ(lines[2], ",\"TAB_PAQINT\":[");
  auto item = [](int n, std::string_view type, std::string_view code, std::string_view qty, std::string_view desc) {
    return "{\"ITEM_PAQ\":\"" + digits(n, 6) + "\",\"TIPO_PAQ\":\"" + std::string(type) + "\",\"CUPS_PAQ\":\"" +
           fit(code, 17) + "\",\"CANT_PAQ\":\"" + std::string(qty) + "\",\"DESCRIP_PAQ\":\"" + fit(desc, 60) + "\"}";
  };
  // The name as it should go out: quotes and asterisks turned to blanks, and the bytes D1 and F1
  // to A5 and A4. No character is added or removed, so the positions hold.
  std::string name = std::string("CONTROL  ESPECIAL   URGENTE  CON NI\xA5O Y ni\xA4o ") + std::string(34, 'X');
  EXPECT_EQ(lines[3], item(1, "1", "890301", "002", name.substr(0, 60)) + ",");
  EXPECT_EQ(lines[3].size(), 162u);
  EXPECT_EQ(lines[4], item(2, "0", "MQ000000000000777", "010", "GASA/ESTERIL ") + ",");
  EXPECT_EQ(lines[5], item(3, "4", "NOHAYCODIGO", "001", std::string(60, '*')) + ",");
  // The empty entries: type 0, a blank code, looked up as the article "0" and 17 blanks.
  EXPECT_EQ(lines[6], item(4, "0", "", "000", std::string(60, '*')) + ",");
  // There is no blank closing entry here, so the twentieth entry takes no comma and closes the
  // array and the package itself.
  EXPECT_EQ(lines[22], item(20, "0", "", "000", std::string(60, '*')) + "]}");
  EXPECT_EQ(lines[22].size(), 163u);
  EXPECT_EQ(lines[23], "]}");
  json j = parse(r);
  const json& pkg = j["PAQINTEGRAL"][0];
  EXPECT_EQ(pkg["OBSERVACION"], fit("OBS *CON* ESTRELLA", 60));
  ASSERT_EQ(pkg["TAB_PAQINT"].size(), 20u);
  EXPECT_EQ(pkg["TAB_PAQINT"][19]["ITEM_PAQ"], "000020");
  EXPECT_EQ(pkg["TAB_PAQINT"][2]["DESCRIP_PAQ"], std::string(60, '*'));
  EXPECT_EQ(list("PQL").body, r.body);  // the same again
}

TEST_F(CarePackages, TheListTellsAMissingPackageAndTheExistenceCheck) {
  put_package("PQS", "ALGO", 12, {"1|890201|1|"});
  // The head with blank fields, and "%%" where the status goes.
  const std::string blank_head = "{\"ESTADO\":\"%%\",\"OBSERVACION\":\"" + std::string(60, ' ') + "\",\"VALOR\":\"" +
                                 std::string(11, ' ') + "\"";
  auto head = [&](std::string_view status) {
    std::string h = blank_head;
    h.replace(h.find("%%"), 2, status);
    return h;
  };
  // A blank action asks for the package and action 7 just whether it exists. So PQS, although it
  // is on file, answers 00 with its observation and value blank and no table of items.
  for (auto [key, action, status] : {std::tuple{"NOESTA", " ", "01"}, std::tuple{"NOESTA", "7", "01"},
                                     std::tuple{"PQS", "7", "00"}}) {
    Response r = list(key, action);
    std::vector<std::string> lines = filled_lines_of(r.body);
    ASSERT_EQ(lines.size(), 3u) << key << action;
    EXPECT_EQ(lines[0], "{\"PAQINTEGRAL\":[");
    EXPECT_EQ(rtrim(lines[1]), rtrim(head(status)));
    // Without a table the answer closes just the package object and the outer list.
    EXPECT_EQ(lines[2], "}]}");
    json j = parse(r);
    EXPECT_EQ(j["PAQINTEGRAL"][0]["ESTADO"], status);
    EXPECT_EQ(j["PAQINTEGRAL"][0]["VALOR"], std::string(11, ' '));
  }
}

TEST_F(CarePackages, TheListAnswersItsFilesErrorsWithTheIdentifierAsText) {
  // The files are removed one after another and not put back. Each answer names the file removed
  // last, so a missing packages file is reported ahead of procedures, and procedures ahead of
  // articles. Another order of removal would not show this.
  remove_file(kArticles);
  expect_error_page(list("PQ1"), "35", "care-package-list", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-MAESART.DAT");
  remove_file(kCups);
  expect_error_page(list("PQ1"), "35", "care-package-list", "//DEMO/DATOS//PROG/DATOS/KQ-ARCHCUPS.DAT");
  remove_file(kPackages);
  expect_error_page(list("PQ1"), "35", "care-package-list", kPackagesName);
}

}  // namespace
}  // namespace ips::test
