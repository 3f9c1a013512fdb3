// The voucher article repairs over HTTP on the demo root: lots from the
// balances, the article swap and its checks, the check against the article
// master, the article move and the service unit of a procedure's vouchers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "records/archivo-saldos.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/voucher_repair_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {

namespace sa = rec::saldos;
namespace ma = rec::maesart;

// The demo writer turns these company-relative paths into the locations the tests write and read
// back; the article codes in the master carry one kind character in front of the 17 that a voucher
// line holds.
const std::string kArticles = demo::Writer::company("\\CONTROL\\KQ-MAESART.DAT");
const std::string kBalances = demo::Writer::company("\\CONTROL\\KQ-SALDO.DAT");

// The vouchers searched for lots are split over files numbered by one digit: '3' gives
// KQ-FACSA-3.DAT.
std::string class_file(char d) { return demo::Writer::company("\\CONTROL\\KQ-FACSA-" + std::string(1, d) + ".DAT"); }

// Each record is initialized before its two fields are put, so the rest of it holds the layout's
// own blanks and zeros and not leftover bytes.
void put_articles(std::initializer_list<std::pair<std::string, std::string>> list) {
  std::vector<std::string> raw;
  for (const auto& [code, name] : list) {
    Record a(rec::MAESTRO_ARTICULOS);
    a.initialize();
    a.put(ma::ART_CODIGO, code);
    a.put(ma::ART_DESCRIPCION, name);
    raw.emplace_back(a.bytes());
  }
  write_records(kArticles, rec::MAESTRO_ARTICULOS, raw);
}

// The code must be given at the full width of the field, kind character and padding included,
// because the whole field is compared. An unknown code gives an empty string, on which substr(0,
// 7) is still valid, so a missing article shows up as a failed comparison and not as an exception.
std::string article_name(std::string_view code) {
  for (Record& a : records_in(kArticles, rec::MAESTRO_ARTICULOS))
    if (a.get(ma::ART_CODIGO) == code) return a.str(ma::ART_DESCRIPCION);
  return "";
}

// ---- voucher-lot-code-fix ----------------------------------------------------------

class VoucherLotCodeFix : public RepairTest {
 protected:
  // Sets the balances and eight empty class files before each test. A test then overwrites the
  // class files it needs; the others must exist all the same, because one missing file ends the
  // repair with status 35.
  void SetUp() override {
    RepairTest::SetUp();
    std::vector<std::string> balances;
    // The positive lots of MQAAA are listed out of order on purpose: the expected answer is 1234,
    // the lowest one above zero, and not 4711, which is written first. MQBBB has a zero lot and
    // nothing else in this warehouse.
    for (auto [article, lot] : std::vector<std::pair<std::string, long long>>{
             {"0MQAAA          01", 0}, {"0MQAAA          01", 4711}, {"0MQAAA          01", 1234}, {"0MQBBB          01", 0}}) {
      Record b(rec::ARCHIVO_SALDOS);
      b.initialize();
      b.put(sa::ALMACEN, "DR001");
      // The 18 characters after the five of the warehouse are the article with its kind character,
      // so the voucher's "MQAAA          01" is stored here as "0MQAAA          01".
      b.put(at(5, 18), article);
      b.set(sa::LOTE, lot);
      balances.emplace_back(b.bytes());
    }
    Record other(rec::ARCHIVO_SALDOS);  // another warehouse: never considered
    other.initialize();
    other.put(sa::ALMACEN, "DR002");
    other.put(at(5, 18), "0MQBBB          01");
    other.set(sa::LOTE, 99);
    balances.emplace_back(other.bytes());
    write_records(kBalances, rec::ARCHIVO_SALDOS, balances);
    for (char d = '0'; d <= '7'; ++d) write_records(class_file(d), rec::FACTURA_SERVICIOS, {});
  }
  static Record drug(std::string_view key) {
    Record v = voucher(key, "20210105");
    v.put(fs::ART(1), "MQAAA          01");
    v.put(fs::LOTE_TARVEXO(1), "000000000");
    v.put(fs::ART(2), "MQBBB          01");
    v.put(fs::LOTE_TARVEXO(2), "         ");
    v.put(fs::ART(3), "MQAAA          01");
    v.put(fs::LOTE_TARVEXO(3), "000000555");
    v.put(fs::ART(31), "MQAAA          01");
    v.put(fs::LOTE_TARVEXO(31), "000000000");
    return v;
  }
};

TEST_F(VoucherLotCodeFix, LinesWithoutALotGetTheFirstPositiveLot) {
  Record in_place = voucher("010000002", "20210105");
  in_place.put(fs::ART(1), "MQAAA          01");
  in_place.put(fs::LOTE_TARVEXO(1), "000001234");
  for (int i = 2; i <= 30; ++i) in_place.put(fs::LOTE_TARVEXO(i), "000000001");
  write_records(class_file('0'), rec::FACTURA_SERVICIOS, {std::string(drug("010000001").bytes()), std::string(in_place.bytes())});
  Record other_class = drug("011000003");
  write_records(class_file('1'), rec::FACTURA_SERVICIOS, {std::string(other_class.bytes())});
  // The key decides and not the file: 010000009 is stored in file 5 and is still repaired, because
  // its third character is 0, while 011000003 in file 1 is left alone.
  write_records(class_file('5'), rec::FACTURA_SERVICIOS, {std::string(drug("010000009").bytes())});

  Response r = repair("voucher-lot-code-fix");
  EXPECT_EQ(filled_lines_of(r.body),
            (std::vector<std::string>{"{\"DATOS\":[", "{\"LLAVE\":\"010000001\"},", "{\"LLAVE\":\"010000002\"},",
                                      "{\"LLAVE\":\"010000009\"},", "{\"LLAVE_NUM\":\"\"}]}"}));
  parse(r);
  // Keyed by voucher number so that the checks do not depend on the order in the file; at()
  // throws, and so fails the test, if the voucher is gone.
  std::map<std::string, Record> file0;
  for (Record& v : records_in(class_file('0'), rec::FACTURA_SERVICIOS)) file0.emplace(v.str(fs::LLAVE), v);
  const Record& v = file0.at("010000001");
  // Lot 1234 from the balances is stored with leading zeros to nine digits.
  EXPECT_EQ(v.str(fs::LOTE_TARVEXO(1)), "000001234");
  EXPECT_EQ(v.str(fs::LOTE_TARVEXO(2)), "000000000");  // a blank lot looked up; only zero lots in DR001
  EXPECT_EQ(v.str(fs::LOTE_TARVEXO(3)), "000000555");  // had a lot
  EXPECT_EQ(v.str(fs::LOTE_TARVEXO(4)), "000000000");  // an empty line: no balance of it
  EXPECT_EQ(v.str(fs::LOTE_TARVEXO(31)), "000000000");
  // The whole record is compared, so a change to any field of a voucher of another class would be
  // noticed.
  EXPECT_EQ(records_of(class_file('1'), rec::FACTURA_SERVICIOS).at(0), std::string(other_class.bytes()));
  EXPECT_EQ(records_in(class_file('5'), rec::FACTURA_SERVICIOS).at(0).str(fs::LOTE_TARVEXO(1)), "000001234");

  // A second run finds every lot given: the same list, nothing written.
  std::vector<std::string> before = records_of(class_file('0'), rec::FACTURA_SERVICIOS);
  // Five lines again: the opening, three vouchers and the closing entry with an empty key. The
  // MQBBB line still has a zero lot, and looking it up again gives the same zeros.
  EXPECT_EQ(filled_lines_of(repair("voucher-lot-code-fix").body).size(), 5u);
  EXPECT_EQ(records_of(class_file('0'), rec::FACTURA_SERVICIOS), before);
}

// The class files are taken in ascending order and each is repaired before the next is needed, so
// a gap at file 3 comes too late to hold back file 0.
TEST_F(VoucherLotCodeFix, AMissingClassFileOrBalanceFile) {
  write_records(class_file('0'), rec::FACTURA_SERVICIOS, {std::string(drug("010000001").bytes())});
  remove_file(class_file('3'));
  expect_error_page_of(repair("voucher-lot-code-fix"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-3.DAT",
                       "voucher-lot-code-fix");
  // The files before the missing one stay repaired.
  EXPECT_EQ(records_in(class_file('0'), rec::FACTURA_SERVICIOS).at(0).str(fs::LOTE_TARVEXO(1)), "000001234");
  // File 3 has to be back before the balances are removed, or the page could go on naming the
  // class file.
  write_records(class_file('3'), rec::FACTURA_SERVICIOS, {});
  remove_file(kBalances);
  expect_error_page_of(repair("voucher-lot-code-fix"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-SALDO.DAT",
                       "voucher-lot-code-fix");
  // A folder that leaves the company is refused: the balances are answered as missing.
  write_records(kBalances, rec::ARCHIVO_SALDOS, {});
  // The balance file exists again at this point, so status 35 can come from the folder alone. The
  // request is posted directly because the folder is part of the session data in datosh.
  Response r = post("voucher-lot-code-fix", {{"datosh", datosh({kSession, kCompany, "\\..\\"})}});
  ErrorPage e = error_page(r.body);
  EXPECT_EQ(e.statuscode, "35");
}

// ---- voucher-article-swap -----------------------------------------------------------

class VoucherArticleSwap : public RepairTest {
 protected:
  // Both codes are 17 characters, the width of a voucher line's article: the number padded to 15
  // and a class of two. The master needs a "0" in front of them.
  static constexpr const char* kBad = "MQBAD          01";
  static constexpr const char* kGood = "MQGOOD         01";
  // The month picks the window and the date need not lie in it: month 2 with 20210331 takes the
  // vouchers from 20210201 to 20210228.
  static Response swap(std::string_view bad, std::string_view good, std::string_view month = "2",
                       std::string_view date = "20210331") {
    return repair("voucher-article-swap", {bad, good, month, date});
  }
  static Record with_lines(std::string_view key, std::string_view date, std::initializer_list<int> bad_lines) {
    Record v = voucher(key, date);
    v.put(fs::ART(1), "MQOTHER        01");
    for (int i : bad_lines) {
      v.put(fs::ART(i), kBad);
      v.put(fs::ALM(i), "ALM07");
    }
    return v;
  }
};

TEST_F(VoucherArticleSwap, TheFormerCodeGivesWayInTheMonthsDrugVouchers) {
  put_articles({{std::string("0") + kBad, "BAD ONE"}, {std::string("0") + kGood, "GOOD ONE"}});
  // Same article number but class 02: the code must match in all 17 characters, not just in its
  // number.
  Record same_number = with_lines("010000004", "20210210", {});
  same_number.put(fs::ART(2), "MQBAD          02");
  put_vouchers({with_lines("010000001", "20210201", {3, 9}), with_lines("010000002", "20210228", {2}),
                with_lines("015000003", "20210215", {2}), same_number, with_lines("010000005", "20210131", {2}),
                with_lines("010000006", "20210301", {2}), with_lines("010000007", "20210215", {31})});
  auto before = stored_bytes();
  Response r = swap(kBad, kGood);
  EXPECT_EQ(filled_lines_of(r.body),
            (std::vector<std::string>{
                "{\"DATOS\":[",
                "{\"COMPROBANTE\":\"010000001\",\"ARTICULO\":\"MQGOOD         01\",\"ARTICULO_ANT\":\"MQBAD          01\"},",
                "{\"COMPROBANTE\":\"010000002\",\"ARTICULO\":\"MQGOOD         01\",\"ARTICULO_ANT\":\"MQBAD          01\"},",
                "{\"COMPROBANTE\":\"\"}]}"}));
  parse(r);
  auto after = stored_bytes();
  EXPECT_EQ(after["010000001"].substr(fs::ART(3).offset, 17), kGood);
  EXPECT_EQ(after["010000001"].substr(fs::ART(9).offset, 17), kGood);
  EXPECT_EQ(after["010000001"].substr(fs::ALM(3).offset, 5), "ALM07");  // the warehouse stays
  // Apart from the two 17-byte article fields the record must be identical to what it was, byte
  // for byte.
  expect_only_changed(before["010000001"], after["010000001"], {{fs::ART(3).offset, 17}, {fs::ART(9).offset, 17}},
                      "swapped");
  for (const char* k : {"015000003", "010000004", "010000005", "010000006", "010000007"})
    EXPECT_EQ(after[k], before[k]) << k;
  // The mark overwrites the first character of the former article's name with an asterisk and
  // keeps the length, so "BAD ONE" becomes "*AD ONE".
  EXPECT_EQ(article_name(std::string("0") + kBad).substr(0, 7), "*AD ONE");
  EXPECT_EQ(article_name(std::string("0") + kGood), fit("GOOD ONE", 50));
}

// Both codes are checked before anything is written: a missing one changes
// neither the vouchers nor the article master.
TEST_F(VoucherArticleSwap, RefusalsWriteNothing) {
  put_vouchers({with_lines("010000001", "20210201", {3})});
  // With both codes missing the page names CODIGO MALO, so the former code is checked before the
  // new one.
  struct Case {
    std::vector<std::pair<std::string, std::string>> articles;
    const char* detail;
  } cases[] = {
      {{{std::string("0") + kGood, "GOOD ONE"}}, "CODIGO MALO"},
      {{{std::string("0") + kBad, "BAD ONE"}}, "CODIGO BUENO"},
      {{}, "CODIGO MALO"},
  };
  auto vouchers = stored_bytes();
  for (const Case& c : cases) {
    // Built by hand because put_articles takes an initializer list, which cannot be made from the
    // vector in a case.
    std::vector<std::string> raw;
    for (const auto& [code, name] : c.articles) {
      Record a(rec::MAESTRO_ARTICULOS);
      a.initialize();
      a.put(ma::ART_CODIGO, code);
      a.put(ma::ART_DESCRIPCION, name);
      raw.emplace_back(a.bytes());
    }
    write_records(kArticles, rec::MAESTRO_ARTICULOS, raw);
    // The master is read back before the request, so the comparison is between two reads of the
    // same file.
    std::vector<std::string> articles = records_of(kArticles, rec::MAESTRO_ARTICULOS);
    expect_error_page_of(swap(kBad, kGood), "KQ-1", "01", c.detail, c.detail);
    EXPECT_EQ(records_of(kArticles, rec::MAESTRO_ARTICULOS), articles) << c.detail;
    EXPECT_EQ(stored_bytes(), vouchers) << c.detail;
  }
  // No voucher from the window's first day on: "SIN MOV".
  put_articles({{std::string("0") + kBad, "BAD ONE"}, {std::string("0") + kGood, "GOOD ONE"}});
  // The window opens on 1 June 2021 and the stored voucher is dated 1 February, so the walk finds
  // nothing from its first day on.
  expect_error_page_of(swap(kBad, kGood, "6", "20210630"), "23", kVoucherName, "SIN MOV");
}

// The mark is its own step: a walk that finds no voucher ("SIN MOV") leaves
// the former code marked, and the same request sent again once there are
// vouchers swaps them, the mark as it was.
TEST_F(VoucherArticleSwap, TheMarkStaysWhenTheWalkFailsAndARerunSwaps) {
  put_articles({{std::string("0") + kBad, "BAD ONE"}, {std::string("0") + kGood, "GOOD ONE"}});
  put_vouchers({with_lines("010000001", "20210101", {3})});
  expect_error_page_of(swap(kBad, kGood, "6", "20210630"), "23", kVoucherName, "SIN MOV");
  EXPECT_EQ(article_name(std::string("0") + kBad).substr(0, 7), "*AD ONE");
  // The voucher now falls inside June. The former code is still found in the master although its
  // name is marked, since the lookup goes by code, and marking it again writes the same asterisk.
  put_vouchers({with_lines("010000001", "20210601", {3})});
  parse(swap(kBad, kGood, "6", "20210630"));
  EXPECT_EQ(stored_bytes()["010000001"].substr(fs::ART(3).offset, 17), kGood);
  EXPECT_EQ(article_name(std::string("0") + kBad).substr(0, 7), "*AD ONE");
}

// ---- voucher-article-check ------------------------------------------------------------

class VoucherArticleCheck : public RepairTest {};

TEST_F(VoucherArticleCheck, LinesWithoutClassAgainstTheMaster) {
  // MQAAA is stored both without a class and with class A1, MQBBB without a class only, and MQZZZ
  // not at all: the three outcomes that the answer has to tell apart.
  put_articles({{"0MQAAA           ", "AAA BLANK"},
                {"0MQAAA          A1", "AAA CLASS A1 WITH A NAME LONGER THAN THIRTY"},
                {"0MQBBB           ", "BBB BLANK"}});
  Record v = voucher("010000001", "20210106");
  v.put(fs::ART(1), "MQAAA            ");
  v.put(fs::ART(2), "MQAAA          A1");  // a class: not checked
  v.put(fs::ART(4), "MQBBB            ");
  v.put(fs::ART(5), "MQZZZ            ");
  v.put(fs::ART(31), "MQAAA            ");
  Record other_class = voucher("015000002", "20210105");
  other_class.put(fs::ART(1), "MQAAA            ");
  // The 7th is the first day left out: the voucher of 6 January is checked and this one is not.
  Record later = voucher("010000003", "20210107");
  later.put(fs::ART(1), "MQAAA            ");
  put_vouchers({v, other_class, later});
  auto before = stored_bytes();
  Response r = repair("voucher-article-check");
  // The found code and the name each have a blank inside the quotes before the padded value, the
  // searched code has none. The name is cut to 30 characters, which turns "LONGER THAN THIRTY"
  // into "LONGE".
  auto line = [](std::string_view found, std::string_view name, std::string_view searched) {
    return "{\"ARTICULO\":\" " + fit(found, 18) + "\",\"DESCRIP\":\" " + fit(name, 30) + "\",\"ARTICULO_ANT\":\"" +
           fit(searched, 18) + "\"},";
  };
  // For MQAAA the record with class A1 is reported, though one without a class exists. For MQZZZ
  // the searched code is repeated as the found one, with a fixed text as its name.
  EXPECT_EQ(filled_lines_of(r.body),
            (std::vector<std::string>{"{\"DATOS\":[", line("0MQAAA          A1", "AAA CLASS A1 WITH A NAME LONGE", "0MQAAA"),
                                      line("0MQBBB", "BBB BLANK", "0MQBBB"),
                                      line("0MQZZZ", "NO EXISTE ARTICULO", "0MQZZZ"), "{\"LLAVE_NUM\":\"\"}]}"}));
  parse(r);
  // This tool just reports: the stored vouchers are the same afterwards.
  EXPECT_EQ(stored_bytes(), before);
  // A voucher of 31 December 2020 lies before the first day of the walk, so it counts as no
  // voucher at all.
  put_vouchers({voucher("010000001", "20201231")});
  expect_error_page_of(repair("voucher-article-check"), "23", kVoucherName, "SIN MOV");
}

// ---- voucher-article-move-fix ----------------------------------------------------------

class VoucherArticleMoveFix : public RepairTest {};

TEST_F(VoucherArticleMoveFix, TheCodeMovesWithItsWarehouse) {
  Record v = voucher("010000001", "20210106");
  v.put(fs::ART(2), "MQOLD          01");
  v.put(fs::ART(7), "MQOLD          01");
  v.put(fs::ART(8), "MQOLD          02");  // another class
  v.put(fs::ART(31), "MQOLD          01");
  Record other_class = voucher("015000002", "20210105");
  other_class.put(fs::ART(1), "MQOLD          01");
  Record later = voucher("010000003", "20210107");
  later.put(fs::ART(1), "MQOLD          01");
  put_vouchers({v, other_class, later});
  auto before = stored_bytes();
  // The first character of either code (the article kind) plays no part.
  Response r = repair("voucher-article-move-fix", {"9MQOLD          01", "0MQNEW          01", "DR777"});
  // The description is blank: 31 spaces are the leading blank and an empty 30-character name. No
  // article master is set up for this test.
  const std::string line = "{\"ARTICULO\":\" MQNEW          01 \",\"DESCRIP\":\"" + std::string(31, ' ') +
                           "\",\"ARTICULO_ANT\":\"MQOLD          01 \"},";
  EXPECT_EQ(filled_lines_of(r.body), (std::vector<std::string>{"{\"DATOS\":[", line, line, "{\"LLAVE_NUM\":\"\"}]}"}));
  parse(r);
  auto after = stored_bytes();
  for (int i : {2, 7}) {
    EXPECT_EQ(after["010000001"].substr(fs::ART(i).offset, 17), "MQNEW          01");
    EXPECT_EQ(after["010000001"].substr(fs::ALM(i).offset, 5), "DR777");
  }
  // The warehouse's 5 bytes stand directly before the article's 17, so one range of 22 from the
  // warehouse covers both.
  expect_only_changed(before["010000001"], after["010000001"], {{fs::ALM(2).offset, 22}, {fs::ALM(7).offset, 22}},
                      "moved");
  for (const char* k : {"015000002", "010000003"}) EXPECT_EQ(after[k], before[k]) << k;
  // Nothing left to move: the empty list, nothing written.
  EXPECT_EQ(filled_lines_of(repair("voucher-article-move-fix", {"0MQOLD          01", "0MQNEW          01", "DR777"}).body)
                .size(),
            2u);
  EXPECT_EQ(stored_bytes(), after);
}

// ---- voucher-care-unit-fix -------------------------------------------------------------

class VoucherCareUnitFix : public RepairTest {};

TEST_F(VoucherCareUnitFix, TheProceduresVouchersGetTheUnit) {
  Record hit = voucher("015000001", "20210105");
  hit.put(fs::ART(1), "890701");
  // A unit other than the expected "01", so that the rewrite can be seen.
  hit.put(fs::UNSERV, "07");
  // The procedure code must match whole: 8907011 begins with 890701 and is still left unchanged.
  Record longer = voucher("015000002", "20210105");
  longer.put(fs::ART(1), "8907011");
  Record second_line = voucher("015000003", "20210105");
  second_line.put(fs::ART(1), "890201");
  second_line.put(fs::ART(2), "890701");
  Record other_class = voucher("014000004", "20210105");
  other_class.put(fs::ART(1), "890701");
  put_vouchers({hit, longer, second_line, other_class});
  auto before = stored_bytes();
  Response r = repair("voucher-care-unit-fix");
  EXPECT_EQ(filled_lines_of(r.body),
            (std::vector<std::string>{"{\"FACTURAS\":[", "{\"LLAVE\":\"015000001\",\"ARTICULO\":\"890701           \"},",
                                      "{\"LLAVE\":\"015000002\",\"ARTICULO\":\"8907011          \"},",
                                      "{\"LLAVE\":\"015000003\",\"ARTICULO\":\"890201           \"},",
                                      "{\"LLAVE\":\"\",\"ARTICULO\":\"\"}]}"}));
  parse(r);
  auto after = stored_bytes();
  // One rewrite touches two places far apart, two bytes at 14552 and one at 13054. Raw offsets pin
  // the stored layout independently of the field names.
  EXPECT_EQ(after["015000001"].substr(14552, 2), "01");
  EXPECT_EQ(after["015000001"].substr(13054, 1), "1");
  expect_only_changed(before["015000001"], after["015000001"], {{14552, 2}, {13054, 1}}, "unit");
  for (const char* k : {"015000002", "015000003", "014000004"}) EXPECT_EQ(after[k], before[k]) << k;
}

// An empty user and a missing user file give the same page, which names history-consult-billing
// and not the tool that was called. The last check makes sure that the request does not create the
// file.
TEST_F(VoucherCareUnitFix, ItsOwnFrame) {
  set_user("");
  expect_error_page_of(repair("voucher-care-unit-fix"), "KQ-2", "Falta configurar usuarios", "history-consult-billing");
  remove_file(kUsunet);
  expect_error_page_of(repair("voucher-care-unit-fix"), "KQ-2", "Falta configurar usuarios", "history-consult-billing");
  EXPECT_FALSE(files::file_exists(kUsunet));
}

class VoucherCareUnitFixVouchers : public RepairTest {};

// The missing voucher file is reported under another name than the missing user, with -2 at its
// end.
TEST_F(VoucherCareUnitFixVouchers, AMissingVoucherFile) {
  remove_file(kVouchers);
  expect_error_page_of(repair("voucher-care-unit-fix"), "35", kVoucherName, "history-consult-billing-2");
}

// ---- each voucher a step of its own ---------------------------------------------------

// Each tool commits every voucher it rewrites (the swap its mark first):
// killed at the third voucher's change, it leaves the first two repaired;
// the same request posted again repairs the rest, each voucher once.
TEST(VoucherArticleRepairKilled, EachVoucherRepairedBeforeTheKillStaysAndTheRerunFinishes) {
  const std::string bad = "MQBAD          01", good = "MQGOOD         01";
  // The three numbers closing a case are the vouchers in all, the change at which the tool is
  // killed, and the vouchers repaired by then. With 4, 3, 2 the third change is cut off, two
  // vouchers stay repaired and the rerun does the other two.
  const KeptSteps cases[] = {
      {"voucher-lot-code-fix",
       repair_tool(
           "voucher-lot-code-fix", {},
           [] {
             Record b(rec::ARCHIVO_SALDOS);
             b.initialize();
             b.put(sa::ALMACEN, "DR001");
             b.put(at(5, 18), "0MQAAA          01");
             b.set(sa::LOTE, 1234);
             write_records(kBalances, rec::ARCHIVO_SALDOS, {std::string(b.bytes())});
             // Files 1 to 7 are empty but must exist, or the walk would end with status 35 after
             // file 0.
             for (char d = '1'; d <= '7'; ++d) write_records(class_file(d), rec::FACTURA_SERVICIOS, {});
             std::vector<std::string> raw;
             for (const Record& v : four([](Record& r) {
                    r.put(fs::ART(1), "MQAAA          01");
                    r.put(fs::LOTE_TARVEXO(1), "000000000");
                  }))
               raw.emplace_back(v.bytes());
             write_records(class_file('0'), rec::FACTURA_SERVICIOS, raw);
           },
           {}, {{class_file('0'), &rec::FACTURA_SERVICIOS}}),
       counting([](const Record& v) { return v.get(fs::LOTE_TARVEXO(1)) == "000001234"; }, class_file('0')), 4, 3, 2},
      {"voucher-article-swap",
       repair_tool("voucher-article-swap", {bad, good, "1", "20210131"},
                   [bad, good] {
                     // Both codes must be in the master, or the swap refuses before its first
                     // write and there is no change to be killed at.
                     put_articles({{"0" + bad, "BAD ONE"}, {"0" + good, "GOOD ONE"}});
                     put_vouchers(four([bad](Record& r) { r.put(fs::ART(1), bad); }));
                   }),
       // The mark is the first change, each voucher one more.
       counting([good](const Record& v) { return v.get(fs::ART(1)) == good; }), 4, 4, 2},
      {"voucher-article-move-fix",
       repair_tool("voucher-article-move-fix", {"0MQOLD          01", "0MQNEW          01", "DR777"},
                   [] { put_vouchers(four([](Record& r) { r.put(fs::ART(1), "MQOLD          01"); })); }),
       counting([](const Record& v) { return v.get(fs::ART(1)) == "MQNEW          01"; }), 4, 3, 2},
      {"voucher-care-unit-fix",
       repair_tool("voucher-care-unit-fix", {},
                   [] {
                     // The closing '5' makes these vouchers of class 5, the class that this repair
                     // takes.
                     put_vouchers(four(
                         [](Record& r) {
                           r.put(fs::ART(1), "890701");
                           // Starting from "07" keeps the count of repaired vouchers at zero until
                           // the tool has written "01".
                           r.put(fs::UNSERV, "07");
                         },
                         '5'));
                   }),
       counting([](const Record& v) { return v.get(fs::UNSERV) == "01"; }), 4, 3, 2},
  };
  for (const KeptSteps& k : cases) expect_steps_kept(k);
}

}  // namespace
}  // namespace ips::test
