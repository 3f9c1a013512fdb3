// account-header-save over HTTP on the demo root: create under the first free
// number of the prefix, modify onto the stored header, delete, and the
// answers of each road; concurrent creates from one number.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

namespace n = rec::numeracion;
namespace ah = ips::account_header;

class AccountHeaderSave : public DemoTest {
 protected:
  static std::string request(std::string_view action, std::string_view key, const std::vector<std::string>& items) {
    std::string d = kSession + "|" + kCompany + "|\\CONTROL\\|" + std::string(action) + "|" + std::string(key);
    for (const std::string& i : items) d += "|" + i;
    return d;
  }
  static ErrorPage save(std::string_view action, std::string_view key,
                        const std::vector<std::string>& items = header_items()) {
    return error_page(call("account-header-save", request(action, key, items)).body);
  }
  static void expect_answer(const ErrorPage& p, const std::string& record) {
    EXPECT_EQ(p.statuscode, "00");
    EXPECT_EQ(p.datosrecibidos, record);
    EXPECT_EQ(p.programa_id, "account-header-store");
  }
  static std::string record(std::string_view status, std::string_view message, std::string_view number) {
    return std::string(status) + "|" + fit(message, 30) + "|" + fit(number, 6) + "|";
  }
};

TEST_F(AccountHeaderSave, CreateWritesTheInitialisedRecordWithThePostedFields) {
  expect_answer(save("7", "A000050"), record("00", "CORRECTO", "000050"));
  Record want(rec::ARCHIVO_NUMERACION);
  want.initialize();
  want.put(n::LLAVE_NUM, "A000050");
  want = placed(want, ah::header_fields(), header_items());
  std::string got = stored_header("A000050");
  ASSERT_EQ(got.size(), 20232u);
  EXPECT_EQ(got, std::string(want.bytes()));
  // A few fields as they must stand, whatever the map says.
  Record h = header_record("A000050");
  EXPECT_EQ(h.str(n::NIT_NUM), "0800130907");
  EXPECT_EQ(h.str(n::PORCENTCOP_NUM), "1150");
  EXPECT_EQ(h.str(n::DIASEST_NUM), "003");
  EXPECT_EQ(h.str(n::CTRLCL_NUM(7)), "I");
  EXPECT_EQ(h.str(n::NOPBS), "N");
  EXPECT_EQ(h.str(n::FUNCAUTO_NUM), "0000000123");
  EXPECT_EQ(h.str(n::COPAGOS_NUM), "00000000@");
  EXPECT_EQ(h.str(n::VLR_FACT(1)), "0000000000000@");
  EXPECT_EQ(h.str(n::FECHA_PRE), "00000000");
}

TEST_F(AccountHeaderSave, ATakenNumberGoesOnToTheFirstFreeOneOfThePrefix) {
  // The demo holds A000041 and A000042.
  expect_answer(save("7", "A000041"), record("00", "CORRECTO", "000043"));
  EXPECT_EQ(header_record("A000043").str(n::DESCRIP_NUM), fit("EPS SALUD TOTAL SA", 40));
  EXPECT_EQ(header_record("A000041").str(n::HAB_NUM), "201A");  // untouched
  // 999999 taken: the search wraps to 000000 of the same prefix.
  Record top(rec::ARCHIVO_NUMERACION);
  top.initialize();
  top.put(n::LLAVE_NUM, "Q999999");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, top.bytes());
  expect_answer(save("7", "Q999999"), record("00", "CORRECTO", "000000"));
  EXPECT_FALSE(stored_header("Q000000").empty());
  // Another prefix with the same number is another key.
  expect_answer(save("7", "P000041"), record("00", "CORRECTO", "000041"));
}

TEST_F(AccountHeaderSave, AnyOtherActionCreatesToo) {
  for (const char* action : {"5", "", "x"}) {
    SCOPED_TRACE(action);
    ErrorPage p = save(action, "A000041");
    ASSERT_EQ(p.statuscode, "00");
    EXPECT_EQ(p.datosrecibidos.substr(0, 12), "00|CORRECTO ");
  }
  for (const char* key : {"A000043", "A000044", "A000045"}) EXPECT_FALSE(stored_header(key).empty()) << key;
}

TEST_F(AccountHeaderSave, ModifyPutsThePostedFieldsOntoTheStoredHeader) {
  Record old = busy_header("A000060");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, old.bytes());
  std::vector<std::string> items = header_items();
  items[2] = "";          // DESCRIP_NUM posted empty: blank
  items[1] = "12345678901";  // eleven digits: the last ten
  items.resize(60);       // the request stops before HORAAINGAUT_NUM: those fields empty
  expect_answer(save("8", "A000060", items), record("00", "REGISTRO MODIFICADO", "000060"));

  Record got = header_record("A000060");
  Record want = placed(old, ah::header_fields(), items);
  want.set(n::NIT_NUM, 2345678901LL);  // a number item keeps its last digits
  const FieldMap map = ah::header_fields();
  for (size_t i = 60; i < map.size(); ++i) EXPECT_TRUE(is_blank(got.get(map[i].target))) << i;  // not carried
  EXPECT_EQ(got.str(n::NIT_NUM), "2345678901");
  EXPECT_TRUE(is_blank(got.get(n::DESCRIP_NUM)));
  EXPECT_TRUE(is_blank(got.get(n::NOPBS)));
  // Every byte that no posted field covers keeps what was stored.
  for (const Field& f : {n::ALTERNA_1, n::FECHA_PRE, n::COPAGOS_NUM, n::TABLA_FACT, n::TABLA_ABON, n::MARCA,
                         n::NUMERO_903})
    EXPECT_EQ(got.str(f), old.str(f)) << f.name;
  EXPECT_EQ(got.bytes(395, 203), old.bytes(395, 203));
  EXPECT_EQ(got.bytes(3982, 20232 - 3982), old.bytes(3982, 20232 - 3982));
  EXPECT_EQ(got.num(n::VLR_FACT(1)), Decimal(1234567, 2));
  for (size_t i = 0; i < 60; ++i) EXPECT_EQ(got.str(map[i].target), want.str(map[i].target)) << i;
}

TEST_F(AccountHeaderSave, DeleteAndTheRoadsOfAKeyNotOnFile) {
  expect_answer(save("9", "A000042"), record("00", "REGISTRO BORRADO", "000042"));
  EXPECT_TRUE(stored_header("A000042").empty());
  const std::string before = stored_header("A000041");
  for (const char* action : {"8", "9"}) {
    SCOPED_TRACE(action);
    expect_answer(save(action, "A000042"), record("99", "ERROR", ""));
    EXPECT_TRUE(stored_header("A000042").empty());
  }
  // A modify of a key on file right after succeeds.
  expect_answer(save("8", "A000041"), record("00", "REGISTRO MODIFICADO", "000041"));
  EXPECT_NE(stored_header("A000041"), before);
}

TEST_F(AccountHeaderSave, ItemsAreCutAtTheirWidthAndATooLongRequestLosesItsTail) {
  std::vector<std::string> items = header_items();
  items[27] = std::string(300, 'O');  // OBSERV_NUM: 240
  items[8] = "x12y";                  // CTAPIC_NUM: the number of the text
  expect_answer(save("7", "A000070", items), record("00", "CORRECTO", "000070"));
  Record h = header_record("A000070");
  EXPECT_EQ(h.str(n::OBSERV_NUM), std::string(240, 'O'));
  EXPECT_EQ(h.str(n::CTAPIC_NUM), "00012");
  // Items past the 1024th character of "datosh" are not there.
  std::string d = request("7", "A000071", header_items());
  ASSERT_LT(d.size(), 1024u);
  std::vector<std::string> longer = header_items();
  longer[27] = std::string(1025 - d.size() + 26, 'L');  // NOPBS begins at the 1025th character
  expect_answer(save("7", "A000071", longer), record("00", "CORRECTO", "000071"));
  Record l = header_record("A000071");
  EXPECT_TRUE(is_blank(l.get(n::NOPBS)));
  EXPECT_EQ(l.str(n::CONVID19), "N");
}

TEST_F(AccountHeaderSave, FileErrorsCarryTheEndpointsName) {
  remove_file(kHeaders);
  ErrorPage p = save("7", "A000050");
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NUMER.DAT");
  EXPECT_EQ(p.programa_id, "account-header-save");
  EXPECT_FALSE(files::file_exists(kHeaders));  // never made
}

TEST_F(AccountHeaderSave, ConcurrentCreatesFromOneNumberEachGetAFreeOne) {
  constexpr int kClients = 12;
  std::vector<std::string> answers(kClients);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&, c] { answers[c] = error_page(call("account-header-save",
                                                               request("7", "A000041", header_items())).body)
                                                   .datosrecibidos; });
  for (std::thread& t : clients) t.join();
  std::set<std::string> numbers;
  for (const std::string& a : answers) {
    ASSERT_EQ(a.substr(0, 12), "00|CORRECTO ") << a;
    numbers.insert(a.substr(34, 6));
  }
  EXPECT_EQ(numbers.size(), static_cast<size_t>(kClients));
  EXPECT_EQ(*numbers.begin(), "000043");
  EXPECT_EQ(*numbers.rbegin(), "000054");  // no gaps: 43 to 54
  for (const std::string& num : numbers) EXPECT_FALSE(stored_header("A" + num).empty()) << num;
}

}  // namespace
}  // namespace ips::test
