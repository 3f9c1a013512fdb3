// The billed items popup over HTTP on the demo root: every voucher of the
// company's single voucher file with its first 30 lines, each looked up in
// the article master (class 0) or the procedure catalogue (other classes).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-usunet.h"
#include "tests/e2e/voucher_detail_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace detail;

// Compares the popup's answer line by line with texts built by head() and item(). The fixture
// starts with an empty voucher file, one procedure and one article; tests add vouchers with
// voucher(), line() and keep(), then call popup(). The third character of a voucher key is its
// class and picks the catalogue, so the same code may be found in one voucher and missing in
// another. The answer ends with a blank voucher object, which the expected line counts include.
const std::string kVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
const std::string kVouchersText = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA.DAT";
const std::string kCups = demo::Writer::data("PROG\\DATOS\\KQ-ARCHCUPS.DAT");
const std::string kArticles = demo::Writer::company("\\CONTROL\\KQ-MAESART.DAT");
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";

std::string b(size_t n) { return std::string(n, ' '); }

// Opens a voucher object and leaves its list open; the expected texts close it with "]}," or, for
// the last one, "]}]}".
std::string head(std::string_view account, std::string_view key) {
  return "{\"CTA_FACT\":\"" + fit(account, 7) + "\",\"LLAVE_FACT\": \"" + fit(key, 9) + "\",\"TABLA_ARTICULOS\":[";
}
// Code and description are padded here, but quantity and value must be passed already edited at
// their full 16 characters, so that sign and blanks are compared exactly.
std::string item(std::string_view code, std::string_view description, std::string_view quantity,
                 std::string_view value) {
  return "{\"CODIGO\":\"" + fit(code, 17) + "\",\"DESCRIPCION\":\"" + fit(description, 50) + "\",\"CANTIDAD\":\"" +
         std::string(quantity) + "\",\"VALOR\":\"" + std::string(value) + "\"}";
}

class BillItemsPopup : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // An empty file rather than none: a missing one is answered with status 35.
    write_records(kVouchers, rec::FACTURA_SERVICIOS, {});
    Record c(rec::ARCHIVO_CUPS);
    c.initialize();
    c.put(rec::cups::LLAVE, "890201");
    // Longer than 50 characters so that the cut of the description can be seen.
    c.put(rec::cups::DESCRIP, "CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL CON UN TEXTO MAS LARGO QUE CINCUENTA");
    write_records(kCups, rec::ARCHIVO_CUPS, {std::string(c.bytes())});
    Record a(rec::MAESTRO_ARTICULOS);
    a.initialize();
    // The master's key has 18 characters: a 0, the code padded to 15, and 01. A voucher line holds
    // only the last 17, as in kArticle.
    a.put(rec::maesart::ART_CODIGO, "0" + fit("01ACETAMINOFEN", 15) + "01");
    a.put(rec::maesart::ART_DESCRIPCION, "ACETAMINOFEN 500 MG TABLETA");
    write_records(kArticles, rec::MAESTRO_ARTICULOS, {std::string(a.bytes())});
  }
  static Response popup(std::string_view fourth = "") {
    return call("bill-items-popup", datosh({kSession, kCompany, "\\CONTROL\\", fourth}));
  }
  static std::vector<std::string> lines(const Response& r) { return trimmed(list_lines(r, "bill-items-popup")); }
  static void keep(const Record& v) { store(v, kVouchers); }
  // The last argument is a parameter because programa_id varies: the popup's name, the refused
  // session, or "Kq".
  static void expect_error(const Response& r, const char* code, const std::string& text, std::string_view detail) {
    ErrorPage e = error_page(r.body);
    EXPECT_EQ(e.statuscode, code) << r.body;
    EXPECT_EQ(e.datosrecibidos, text);
    EXPECT_EQ(e.programa_id, detail);
  }
};

const std::string kArticle = fit("01ACETAMINOFEN", 15) + "01";

TEST_F(BillItemsPopup, VouchersWithTheirLinesInKeyOrder) {
  // A procedure voucher: a blank line between filled ones, a missing code,
  // the article code looked up as a procedure, a line past the 30th.
  Record procedures = voucher("011000007", "20250110", "3838000001", "P000777");
  // Quantity and value are given in hundredths: 100 is 1.00 and 3500000 is 35000.00.
  line(procedures, 1, "890201", 100, 3500000);
  line(procedures, 3, "999999", 200, 0);
  line(procedures, 4, kArticle, 100, -1250);
  line(procedures, 31, "890201", 100, 100);
  keep(procedures);
  // A drug voucher (stored second, answered first): one article found, the
  // CUPS code missing from the article master.
  Record drugs = voucher("010000003", "20250110", "3838000001", "P000777");
  // The value fills ten whole digits, 9999999999.99, and the quantity 1250 reads 12.50.
  line(drugs, 2, kArticle, 1250, 999999999999);
  line(drugs, 5, "890201", 5, 5);
  keep(drugs);
  // A voucher whose 30 lines are blank (only its 31st is filled).
  Record empty = voucher("015000001", "20250110", "3838000001", "A000001");
  // The voucher must still be listed, with an empty list, since just the first 30 lines count.
  line(empty, 31, "890201", 100, 100);
  keep(empty);

  std::vector<std::string> l = lines(popup());
  // Commas between items stand on lines of their own, while the one between vouchers is part of
  // "]},". Vouchers come in key order, 010000003 first although it was stored second.
  std::vector<std::string> want = {
      "{\"bill-items-popup\":[",
      head("P000777", "010000003"),
      item(kArticle, "ACETAMINOFEN 500 MG TABLETA", "           12.50", "   9999999999.99"),
      ",",
      item("890201", "ARTICULO NO ENCONTRADO", "             .05", "             .05"),
      "]},",
      head("P000777", "011000007"),
      item("890201", "CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL CON UN", "            1.00", "        35000.00"),
      ",",
      item("999999", "CUP NO ENCONTRADO", "            2.00", b(16)),
      ",",
      item(kArticle, "CUP NO ENCONTRADO", "            1.00", "-          12.50"),
      "]},",
      head("A000001", "015000001"),
      "]},",
      head("", ""),
      "]}]}",
  };
  ASSERT_EQ(l.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(l[i], want[i]) << "line " << i;

  json j = json::parse(joined(l));
  ASSERT_EQ(j["bill-items-popup"].size(), 4u);
  EXPECT_EQ(j["bill-items-popup"][1]["TABLA_ARTICULOS"].size(), 3u);
  EXPECT_EQ(j["bill-items-popup"][3]["LLAVE_FACT"], b(9));
}

// The amount edit at its corners: sign first, no units digit for a zero
// whole part, the largest value, zero as blanks.
TEST_F(BillItemsPopup, AmountEdits) {
  struct Case {
    long long cents;
    const char* edited;
  } cases[] = {
      {1250, "           12.50"},         {50, "             .50"}, {5, "             .05"},
      {-300, "-           3.00"},         {-5, "-            .05"}, {0, "                "},
      {99999999999999, " 999999999999.99"}, {-99999999999999, "-999999999999.99"},
  };
  Record v = voucher("011000001");
  int n = 0;
  // The value is the quantity negated, so each case checks both signs in one item.
  for (const Case& c : cases) line(v, ++n, "890201", c.cents, -c.cents);
  keep(v);
  std::vector<std::string> l = lines(popup());
  // Opening and head, eight items with seven commas, the voucher's end, then the blank head and
  // the closing: 2 + 15 + 1 + 2 = 20.
  ASSERT_EQ(l.size(), 2 + 2 * std::size(cases) - 1 + 1 + 2);
  n = 0;
  for (const Case& c : cases) {
    // Items start at index 2 and every other line is a comma, hence the step of two.
    const std::string& got = l[2 + 2 * n++];
    SCOPED_TRACE(c.edited);
    // The terms are the label texts and field widths ahead of the quantity: 11 + 17 + 17 + 50 + 14
    // = 109. The value begins 16 + 11 further, at 136.
    const std::string quantity = got.substr(11 + 17 + 17 + 50 + 14, 16);
    const std::string value = got.substr(11 + 17 + 17 + 50 + 14 + 16 + 11, 16);
    EXPECT_EQ(quantity, c.edited);
    // Only the first character holds the sign, so it is swapped and the rest kept; zero has no
    // sign and stays blank.
    std::string opposite = c.cents == 0 ? b(16) : std::string(c.cents > 0 ? "-" : " ") + std::string(c.edited).substr(1);
    EXPECT_EQ(value, opposite);
  }
}

TEST_F(BillItemsPopup, EmptyFileAndTheFourthItem) {
  std::vector<std::string> want = {"{\"bill-items-popup\":[", head("", ""), "]}]}"};
  EXPECT_EQ(lines(popup()), want);
  Record v = voucher("011000001", "20250110", "3838000001", "P000777");
  line(v, 1, "890201", 100, 100);
  keep(v);
  const std::string all = popup().body;
  // The fourth item does not filter: an account that matches the voucher and one that matches none
  // give the same body.
  EXPECT_EQ(popup("P000777").body, all);
  EXPECT_EQ(popup("Z999999").body, all);
  EXPECT_EQ(lines(popup("Z999999")).size(), 6u);
}

TEST_F(BillItemsPopup, Errors) {
  expect_error(call("bill-items-popup", datosh({"999999999999999XXXXXXXXXXXXXX", kCompany, "\\CONTROL\\"})), "KQ-2",
               "UM", "999999999999999XXXXXXXXXXXXXX");
  // No voucher is on file, yet the missing catalogue is reported, so it is opened before there is
  // a code to look up.
  remove_file(kCups);
  expect_error(popup(), "35", "//DEMO/DATOS/PROG/DATOS/KQ-ARCHCUPS.DAT", "bill-items-popup");
  remove_file(kArticles);
  // With all three files gone the voucher file is the one named, so it is opened ahead of both
  // catalogues.
  remove_file(kVouchers);
  expect_error(popup(), "35", kVouchersText, "bill-items-popup");
  {
    // A web configuration with just the server filled in is refused before the missing data files
    // are noticed. Without the configuration file the error names ARCHIVO-USUNET instead of a
    // path.
    Record u(rec::ARCHIVO_USUNET);
    u.initialize();
    u.put(rec::usunet::SERVIDOR, demo::kServer);
    write_records(kUsunet, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
    expect_error(popup(), "Vali", "Falta configurar usuario", "Kq");
    remove_file(kUsunet);
    expect_error(popup(), "35", "ARCHIVO-USUNET", "bill-items-popup");
  }
}

}  // namespace
}  // namespace ips::test
