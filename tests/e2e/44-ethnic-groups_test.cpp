// The ethnic-group catalogue over HTTP on the demo root: ethnic-group-edit
// (its action table, refusals, racing creates) and ethnic-group-list (its
// lines byte for byte, parsed as JSON).
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-etnias.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/catalogue_list_support.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

using nlohmann::json;

// The edit module changes one record by code and action, and the list module shows what the file
// holds. The tests replace the file, send requests and then look both at the answer and at the
// bytes left on disk, since a refusal must leave the record as it was. Expected records and list
// objects come from separate helpers because the list changes some characters that the edit stores
// as sent. One test sends creates from several threads and accepts either kind of refusal.
const std::string kEtnias = demo::Writer::company(rec::ARCHIVO_ETNIAS.default_name);
// The path as error pages show it, with forward slashes.
const std::string kEtniasText = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ETNIAS.DAT";
// The quotes belong to the body: a finished edit answers with a bare JSON string.
const std::string kDone = "\"PROCESO TERMINADO\"";

// The filler marks the 2000 bytes behind the named items, so a test can tell a record left alone
// from one written anew with blanks.
std::string group(std::string_view code, std::string_view description, char filler = ' ') {
  return fit(code, 2) + fit(description, 20) + std::string(2000, filler);
}

std::string stored(std::string_view code) {
  // The code is padded before comparing, so "3" finds the record stored as "3 ". An empty result
  // means no such record, as a stored one is never empty.
  for (const std::string& r : records_of(kEtnias, rec::ARCHIVO_ETNIAS))
    if (r.compare(0, 2, fit(code, 2)) == 0) return r;
  return "";
}

class EthnicGroups : public DemoTest {
 protected:
  static Response edit(std::string_view code, std::string_view description, std::string_view action) {
    // The position of the items decides their meaning: code, description and action are the
    // fourth, fifth and sixth.
    return call("ethnic-group-edit", datosh({kSession, kCompany, "\\CONTROL\\", code, description, action}));
  }
  static Response list() { return call("ethnic-group-list", datosh({kSession, kCompany, "01", "02"})); }
};

// ---- edit -----------------------------------------------------------------------

TEST_F(EthnicGroups, TheActionTable) {
  struct Case {
    const char* what;
    bool on_file;
    const char* action;
    bool refused;
    std::string after;  // the record afterwards ("" none)
  };
  // 7 creates, 8 modifies and 9 deletes; another action writes a new code without the check. The
  // old record has the filler F, so a refused create must keep it and a modify must replace it
  // with blanks. With "89" the 8 decides and the new code is refused, where an unknown action
  // would have written it.
  const std::vector<Case> cases = {
      {"create a new code", false, "7", false, group("05", "NUEVO")},
      {"create a code on file", true, "7", true, group("05", "VIEJO", 'F')},
      {"modify a code on file", true, "8", false, group("05", "NUEVO")},
      {"modify a new code", false, "8", true, ""},
      {"delete a code on file", true, "9", false, ""},
      {"delete a new code", false, "9", true, ""},
      {"another action on a new code", false, "X", false, group("05", "NUEVO")},
      {"a blank action on a new code", false, "", false, group("05", "NUEVO")},
      {"only the first character counts", false, "89", true, ""},
  };
  for (const Case& c : cases) {
    // The file is replaced for each case, so no case sees the result of the one before.
    write_records(kEtnias, rec::ARCHIVO_ETNIAS, c.on_file ? std::vector{group("05", "VIEJO", 'F')} : std::vector<std::string>{});
    Response r = edit("05", "NUEVO", c.action);
    if (c.refused) {
      expect_error_page(r, "KQ-1", "99", "ERROR");
    } else {
      EXPECT_EQ(r.body, kDone) << c.what;
    }
    // Checked after refusals too, to prove that they changed nothing.
    EXPECT_EQ(stored("05"), c.after) << c.what;
  }
}

TEST_F(EthnicGroups, ModifyWritesTheWholeRecordAndDescriptionsAreStoredAsSent) {
  // The filler Z must be gone after the modify, while the second group must come through both
  // edits unchanged.
  write_records(kEtnias, rec::ARCHIVO_ETNIAS, {group("01", "INDIGENA", 'Z'), group("02", "ROM")});
  // Accent bytes, quotes, star and backslash go to disk as they are; the list module is the one
  // that changes some of them.
  EXPECT_EQ(edit("01", "Ind\xC3\xADgena \"Wayuu\"*\\", "8").body, kDone);
  EXPECT_EQ(stored("01"), group("01", "Ind\xC3\xADgena \"Wayuu\"*\\"));
  // A long description is cut to 20, a one-character code padded.
  EXPECT_EQ(edit("3", "AFROCOLOMBIANO DEL PACIFICO", "7").body, kDone);
  EXPECT_EQ(stored("3 "), group("3 ", "AFROCOLOMBIANO DEL P"));
  EXPECT_EQ(stored("02"), group("02", "ROM"));
  // Another action on a code on file meets the duplicate key: a file error.
  expect_error_page(edit("02", "OTRO", "1"), "22", kEtniasText, "ethnic-group-edit");
  EXPECT_EQ(stored("02"), group("02", "ROM"));
}

TEST_F(EthnicGroups, AMissingCatalogueIsNotMade) {
  remove_file(kEtnias);
  // Create, modify and delete all meet the missing file before any test of the code, so none gives
  // the KQ-1 refusal.
  for (const char* action : {"7", "8", "9"}) {
    expect_error_page(edit("01", "X", action), "35", kEtniasText, "ethnic-group-edit");
    EXPECT_FALSE(files::file_exists(kEtnias)) << action;
  }
  expect_only_error(list(), "35", kEtniasText, "ethnic-group-list");
  EXPECT_FALSE(files::file_exists(kEtnias));
}

TEST_F(EthnicGroups, ConcurrentCreatesOfOneCodeWriteItOnce) {
  for (int round = 0; round < 3; ++round) {
    write_records(kEtnias, rec::ARCHIVO_ETNIAS, {});
    std::atomic<int> done{0}, refused{0}, other{0};
    std::vector<std::thread> clients;
    // Eight clients send the same code with different descriptions. Each thread has its own
    // connection, and t is captured by value because the loop goes on changing it.
    for (int t = 0; t < 8; ++t)
      clients.emplace_back([&, t] {
        HttpConnection c(host().port());
        std::string body = "datosh=" + url_encode(datosh({kSession, kCompany, "01", "44",
                                                          "CLIENTE " + std::to_string(t), "7"}));
        Response a = c.request("POST", "/ethnic-group-edit", body,
                               {{"Content-Type", "application/x-www-form-urlencoded"}});
        ErrorPage e = error_page(a.body);
        if (a.body == kDone)
          ++done;
        else if ((e.statuscode == "KQ-1" && e.datosrecibidos == "99") ||
                 (e.statuscode == "22" && e.datosrecibidos == kEtniasText))
          ++refused;
        else
          ++other;
      });
    // All threads must end before the counters are read and the file is examined.
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(refused.load(), 7);
    EXPECT_EQ(other.load(), 0);
    std::vector<std::string> all = records_of(kEtnias, rec::ARCHIVO_ETNIAS);
    ASSERT_EQ(all.size(), 1u);
    // The winner's number is left out of the comparison, since any of the eight may win.
    EXPECT_EQ(all[0].substr(0, 10), "44CLIENTE ");
  }
}

TEST_F(EthnicGroups, SessionAndConfigurationAnswers) {
  expect_error_page(call("ethnic-group-edit", datosh({kUnknownSession, kCompany, "01", "01", "X", "7"})), "KQ-2",
                    "UM", kUnknownSession);
  expect_error_page(call("ethnic-group-list", datosh({kUnknownSession, kCompany})), "KQ-2", "UM", kUnknownSession);
  // A missing web configuration file is made and answered "usuarios"; then
  // its blank user item "usuario".
  for (const char* module : {"ethnic-group-edit", "ethnic-group-list"}) {
    // Removed again for each module, because the requests of the first have made the file.
    remove_file(kUsunet);
    expect_error_page(call(module, datosh({kSession, kCompany, "01", "01", "X", "7"})), "Vali",
                      "Falta configurar usuarios", "Kq");
    EXPECT_TRUE(files::file_exists(kUsunet)) << module;
    expect_error_page(call(module, datosh({kSession, kCompany, "01", "01", "X", "7"})), "Vali",
                      "Falta configurar usuario", "Kq");
  }
}

// ---- list -----------------------------------------------------------------------

std::string object(std::string_view code, std::string_view description, char separator) {
  return "{\"COD\":\"" + fit(code, 2) + "\",\"DESCRIP\":\"" + fit(description, 20) + "\"}" + separator;
}

TEST_F(EthnicGroups, ListEmptyOneAndMany) {
  const std::string closing = object("", "", ' ');
  struct Case {
    const char* what;
    std::vector<std::string> records;
    std::vector<std::string> lines;
  };
  // The blank object closes full and empty lists alike and stands without its trailing blank. A
  // stored blank group is listed as well, first by its code and with a comma.
  const std::vector<Case> cases = {
      {"empty", {}, {"{\"ETNIAS\":[", std::string(rtrim(closing)), "]}"}},
      {"one", {group("01", "INDIGENA")}, {"{\"ETNIAS\":[", object("01", "INDIGENA", ','), std::string(rtrim(closing)), "]}"}},
      {"many in code order, blank ones too",
       {group("09", "OTRO"), group("01", "INDIGENA"), group("  ", ""), group("05", "ROM")},
       {"{\"ETNIAS\":[", object("  ", "", ','), object("01", "INDIGENA", ','), object("05", "ROM", ','),
        object("09", "OTRO", ','), std::string(rtrim(closing)), "]}"}},
  };
  for (const Case& c : cases) {
    write_records(kEtnias, rec::ARCHIVO_ETNIAS, c.records);
    Response r = list();
    EXPECT_EQ(lines_of(r.body), c.lines) << c.what;
    json j = parse(r);
    ASSERT_EQ(j["ETNIAS"].size(), c.records.size() + 1) << c.what;
    EXPECT_EQ(j["ETNIAS"].back()["DESCRIP"], std::string(20, ' '));
  }
  // What the edit writes the list shows.
  write_records(kEtnias, rec::ARCHIVO_ETNIAS, {});
  // Joins the two modules: a group created through the edit must show in the next list.
  EXPECT_EQ(edit("07", "NEGRO", "7").body, kDone);
  EXPECT_EQ(lines_of(list().body).at(1), object("07", "NEGRO", ','));
}

TEST_F(EthnicGroups, ListDescriptionsAndCodesKeepTheirWidthAndStayJson) {
  // The lengths 2 and 8 keep the bytes after the NULs. By stored bytes the quote sorts before "0",
  // and "0" with a NUL before "01", so the odd code laid last comes first.
  write_records(kEtnias, rec::ARCHIVO_ETNIAS,
                {group("01", "COMILLA \"Y* ESTRELLA"), group("02", "MU\xD1OZ peque\xF1o \xE1\\"),
                 group(std::string("0\0", 2), std::string("NUL\0AQUI", 8)), group("\"\\", "CODIGO RARO")});
  Response r = list();
  std::vector<std::string> lines = lines_of(r.body);
  // Four groups, the opening, the blank object and the closing.
  ASSERT_EQ(lines.size(), 7u) << r.body;
  EXPECT_EQ(lines[1], object(" /", "CODIGO RARO", ','));
  EXPECT_EQ(lines[2], object("0 ", "NUL AQUI", ','));
  // The star becomes a blank here as the quote does, and the enyes below change one byte for one.
  EXPECT_EQ(lines[3], object("01", "COMILLA  Y  ESTRELLA", ','));
  EXPECT_EQ(lines[4], object("02", "MU\xA5OZ peque\xA4o \xE1/", ','));
  // The object has 45 characters and the comma makes 46; any replacement that was not one for one
  // would show here.
  for (size_t i = 1; i <= 4; ++i) EXPECT_EQ(lines[i].size(), 46u) << i;
  json j = parse(r);
  EXPECT_EQ(j["ETNIAS"][2]["DESCRIP"], "COMILLA  Y  ESTRELLA");
}

TEST_F(EthnicGroups, OnlyTheFirstHundredCharactersOfTheRequestCount) {
  write_records(kEtnias, rec::ARCHIVO_ETNIAS, {group("01", "INDIGENA")});
  // Taken from the usual request, as the answer that both shorter and longer requests must match.
  const std::string expected = list().body;
  // Items 3 and 4 change nothing, and what lies beyond 100 characters is
  // not read.
  Response r = call("ethnic-group-list", kSession + "|" + kCompany + "|" + std::string(60, 'X') + "|" + "ZZ");
  EXPECT_EQ(r.body, expected);
  EXPECT_EQ(call("ethnic-group-list", kSession + "|" + kCompany).body, expected);
}

}  // namespace
}  // namespace ips::test
