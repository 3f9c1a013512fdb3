// invoice-service-digest on the demo root: the prorating of the deduction,
// the names, the summary keys and folios, the amounts, the stamp of the
// header, the errors, and its work files.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "records/archivo-cups.h"
#include "records/archivo-usuarios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/invoice_transfer_support.h"

namespace ips::test {
namespace {
using namespace transfers;
using nlohmann::json;

// Checks a digest that turns an invoice's vouchers into summary records. Helpers lay article and
// procedure masters and set the company's account selector; a test then lays vouchers, asks for
// the digest with a class filter and six switches, and reads the JSON list back. A line's value is
// reduced by its voucher's share of the deduction, and lines with the same key are summed into one
// record. The masters must be in place before the call, since names and accounts come from them. A
// closing element makes the list one longer than its records.
const std::string kArticles = demo::Writer::company("\\CONTROL\\KQ-MAESART.DAT");
const std::string kCups = demo::Writer::data("PROG\\DATOS\\KQ-ARCHCUPS.DAT");
const std::string kCompanyFile = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
const std::string kDigest = "invoice-service-digest";

void article(std::string_view code17, std::string_view name, std::string_view ref, std::string_view account) {
  namespace a = rec::maesart;
  Record r(rec::MAESTRO_ARTICULOS);
  r.initialize();
  // The key is 18 characters: a leading "0" and then the 17-character code that voucher lines
  // carry.
  r.put(at(0, 18), "0" + std::string(code17));
  r.put(a::ART_DESCRIPCION, name);
  r.put(a::ART_REFERENCIA, ref);
  r.put(a::ART_CUENTA, account);
  put_record(kArticles, rec::MAESTRO_ARTICULOS, r.bytes());
}
void procedure(std::string_view code, std::string_view name) {
  namespace c = rec::cups;
  Record r(rec::ARCHIVO_CUPS);
  r.initialize();
  r.put(c::LLAVE, code);
  r.put(c::DESCRIP, name);
  // Three different accounts, so the one answered shows which of them the company's selector
  // picked.
  r.put(c::CTA_CONTAB_1, "41000001");
  r.put(c::CTA_CONTAB_2, "41000002");
  r.put(c::CTA_CONTAB_3, "41000003");
  put_record(kCups, rec::ARCHIVO_CUPS, r.bytes());
}
void account_selector(std::string_view s) {
  Record u(rec::ARCHIVO_USUARIOS);
  // Starts from the stored company record so that only the selector changes; at(0) throws if the
  // file is empty. The file is then rewritten with this one record.
  u.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
  u.put(rec::usuarios::TIPO_EMPRESA, s);
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(u.bytes())});
}

struct Digest {
  Response r;
  std::vector<std::string> lines;
  json j;
};

class InvoiceServiceDigest : public DemoTest {
 public:
  // The fixed clock makes the header's stamp predictable: 20240320143015 gives 202403201430, the
  // seconds being dropped.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240320143015"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    put_header(header("P000801"));
    article("PO0000000000001AA", "ACETAMINOFEN 500 MG", "REF-ACE", "61000001");
    procedure("890201", "CONSULTA DE PRIMERA VEZ");
    procedure("903841", "GLUCOSA EN SUERO");
    account_selector("2");
  }
  // switches 6, 7, 8, 9, 10 and 12, in that order.
  static Digest digest(std::string_view klass, std::string_view sw = "NSNNNS", std::string_view invoice = "P000801") {
    auto s = [&](size_t i) { return sw.substr(i, 1); };
    Digest d;
    // The operator goes between switches 10 and 12, so the sixth character of sw is sent after
    // JEFE and not next to the other five.
    d.r = call(kDigest, items({invoice, klass, s(0), s(1), s(2), s(3), s(4), "JEFE", s(5)}));
    d.lines = lines_of(d.r.body);
    std::string all;
    for (const std::string& l : filled_lines_of(d.r.body)) all += l;
    // The body is Latin-1 and the parser takes UTF-8, hence the conversion. With exceptions off, a
    // body that is not JSON, such as an error page, gives a discarded value and the test can still
    // look at r.
    d.j = json::parse(latin1_to_utf8(all), nullptr, false);
    return d;
  }
};

TEST_F(InvoiceServiceDigest, ProratesTheDeductionAndSumsTheLinesBySummaryKey) {
  Record drugs = voucher("010000001", "P000801", "20240305");
  line(drugs, 1, "PO0000000000001AA", 100, 10000);    // 100.00, named from the master
  line(drugs, 2, "PO0000000000009AA", 200, 30000);    // 300.00, named by its code
  line(drugs, 3, "PO0000000000001AA", 0, 20000);      // no quantity: never collected, but summed
  line(drugs, 31, "PO0000000000001AA", 100, 100000);  // past the item lines
  drugs.set(fs::VALOR_DES_CON_SIGNO, Decimal(15000, 2));  // (600.00 - 150.00) / 600.00 = 0.7500
  Record more = voucher("010000002", "P000801", "20240306");
  line(more, 1, "PO0000000000001AA", 300, 30000);
  Record thirds = voucher("010000005", "P000801", "20240306");
  line(thirds, 1, "PO0000000000007AA", 100, 100);
  line(thirds, 2, "PO0000000000008AA", 100, 200);
  // (3.00 - 1.00) / 3.00 is rounded to 0.6667, so 1.00 becomes 0.67 and 2.00 becomes 1.33.
  thirds.set(fs::VALOR_DES_CON_SIGNO, Decimal(100, 2));  // 0.6667: 0.67 and 1.33
  Record consult = voucher("013000003", "P000801", "20240305");
  line(consult, 1, "890201", 100, 2000000);
  line(consult, 2, "999999", 100, 1000);  // no such procedure: blank account
  line(consult, 3, "903841", 100, 0);     // a zero value is collected (switch 7 not "N")
  // Class 1 is left out of a "*" digest: were it taken, its 50.00 for 890201 would show in the
  // list.
  Record excluded = voucher("011000004", "P000801", "20240305");
  line(excluded, 1, "890201", 100, 5000);
  lay_class_files({drugs, more, thirds, consult, excluded});

  Digest d = digest("*");
  ASSERT_FALSE(d.j.is_discarded()) << d.r.body;
  const json& list = d.j["RESPUESTA"];
  // An assertion and not an expectation, because the indexes below rely on the eight elements
  // being there.
  ASSERT_EQ(list.size(), 8u) << d.r.body;  // seven records and the closing element
  auto blanks = [](size_t n) { return std::string(n, ' '); };
  // Key order: class, name, code.
  EXPECT_EQ(list[0]["CL"], "0");
  EXPECT_EQ(list[0]["DESCRIP"], fit("ACETAMINOFEN 500 MG", 50));
  EXPECT_EQ(list[0]["REF"], fit("REF-ACE", 15));
  EXPECT_EQ(list[0]["CTA"], fit("61000001", 11));
  // 100.00 x 0.75 and 300.00 of the other voucher; 4.00 of quantity.
  EXPECT_EQ(list[0]["CANT"], blanks(11) + "4.00 ");
  EXPECT_EQ(list[0]["VLR"], blanks(9) + "375.00 ");
  // The unit value comes from the sums, 375.00 / 4.00, not from any single line.
  EXPECT_EQ(list[0]["UNIVLR"], blanks(10) + "93.75 ");
  // Below one there is no zero before the decimal point.
  EXPECT_EQ(list[1]["VLR"], blanks(12) + ".67 ");
  EXPECT_EQ(list[2]["VLR"], blanks(11) + "1.33 ");
  EXPECT_EQ(list[3]["DESCRIP"], fit("PO0000000000009AA", 50));
  EXPECT_EQ(list[3]["VLR"], blanks(9) + "225.00 ");
  EXPECT_EQ(list[3]["UNIVLR"], blanks(9) + "112.50 ");
  // An article that is not in the master is named by its code and has neither reference nor
  // account.
  EXPECT_EQ(list[3]["REF"], blanks(15));
  EXPECT_EQ(list[3]["CTA"], blanks(11));
  EXPECT_EQ(list[4]["DESCRIP"], fit("999999", 50));
  EXPECT_EQ(list[4]["CTA"], blanks(11));
  EXPECT_EQ(list[5]["DESCRIP"], fit("CONSULTA DE PRIMERA VEZ", 50));
  EXPECT_EQ(list[5]["CTA"], fit("41000002", 11));  // the company's selector "2"
  EXPECT_EQ(list[5]["VLR"], blanks(7) + "20000.00 ");
  EXPECT_EQ(list[6]["DESCRIP"], fit("GLUCOSA EN SUERO", 50));
  // A zero amount is written as blanks, yet the record itself is listed.
  EXPECT_EQ(list[6]["VLR"], blanks(16));
  EXPECT_EQ(list[6]["UNIVLR"], blanks(16));
  EXPECT_EQ(list[0]["FOLIO"], "  000000");
  EXPECT_EQ(list[7]["FOLIO"], blanks(8));
  const std::vector<std::string> filled = filled_lines_of(d.r.body);
  EXPECT_EQ(filled.back().substr(filled.back().size() - 5), "\"} ]}");
  // Only the class filter "0" stamps the header.
  EXPECT_EQ(stored_header("P000801").str(at(698, 16)), blanks(16));
}

TEST_F(InvoiceServiceDigest, FoliosByServiceUnitAndDatesAndTheStamp) {
  Record first = voucher("010000001", "P000801", "20240305");
  first.put(fs::UNSERV, "01");
  line(first, 1, "PO0000000000001AA", 100, 1000);
  Record second = voucher("010000002", "P000801", "20240305");
  second.put(fs::UNSERV, "02");
  line(second, 1, "PO0000000000001AA", 100, 1000);
  Record third = voucher("010000003", "P000801", "20240306");
  third.put(fs::UNSERV, "02");
  // A negative quantity and value, to bring the sums of unit 02 below and to zero: 1.00 - 3.00 and
  // 10.00 - 10.00.
  line(third, 1, "PO0000000000001AA", -300, -1000);
  lay_class_files({first, second, third});
  // Copied before the digest runs, since the call with class filter "0" rewrites the stamp in the
  // stored header.
  const std::string before(stored_header("P000801").bytes());

  // Units and dates in the key: folio 1 for unit 01, folio 2 merges the two dates of 02.
  Digest d = digest("0", "NSSSNS");
  const json& list = d.j["RESPUESTA"];
  ASSERT_EQ(list.size(), 3u) << d.r.body;
  EXPECT_EQ(list[0]["FOLIO"], "  000001");
  EXPECT_EQ(list[0]["UNIDAD"], "01");
  EXPECT_EQ(list[1]["FOLIO"], "  000002");
  // The merged record shows the earlier of its two dates.
  EXPECT_EQ(list[1]["FECHA"], "20240305");
  EXPECT_EQ(list[1]["CANT"], std::string(11, ' ') + "2.00-");
  EXPECT_EQ(list[1]["VLR"], std::string(16, ' '));
  EXPECT_EQ(list[1]["UNIVLR"], std::string(16, ' '));
  // The stamp: only its 16 characters changed.
  std::string expected = before;
  expected.replace(698, 16, "202403201430JEFE");
  EXPECT_EQ(stored_header("P000801").bytes(), expected);

  // Without switch 8 one folio of blanks and zeros; switch 12 "N" blanks the accounts.
  d = digest("0", "NSNNNN");
  ASSERT_EQ(d.j["RESPUESTA"].size(), 2u) << d.r.body;
  EXPECT_EQ(d.j["RESPUESTA"][0]["UNIDAD"], "  ");
  EXPECT_EQ(d.j["RESPUESTA"][0]["CTA"], std::string(11, ' '));
  // All three vouchers now fall into one record: 1.00 + 1.00 - 3.00 is -1.00, and 10.00 of value
  // over it gives a unit value of -10.00.
  EXPECT_EQ(d.j["RESPUESTA"][0]["CANT"], std::string(11, ' ') + "1.00-");
  EXPECT_EQ(d.j["RESPUESTA"][0]["UNIVLR"], std::string(10, ' ') + "10.00-");
}

TEST_F(InvoiceServiceDigest, ClassFourNamesCarryTheDateAndSwitchSixKeepsS1Codes) {
  procedure("S10101", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  Record a = voucher("014000001", "P000801", "20240305");
  line(a, 1, "S10101", 100, 1000);
  line(a, 2, "890201", 100, 1000);
  lay_class_files({a});
  Digest d = digest("4", "SSNNNS");
  const json& list = d.j["RESPUESTA"];
  ASSERT_EQ(list.size(), 2u) << d.r.body;
  // The name is cut to 21 characters, so that with a blank and the 8-digit date it takes 30; the
  // rest of the 50 is padding.
  EXPECT_EQ(list[0]["DESCRIP"], fit("ABCDEFGHIJKLMNOPQRSTU 20240305", 50));
  // With switch 6 off, 890201 is listed beside S10101: two records and the closing element.
  d = digest("4", "NSNNNS");
  EXPECT_EQ(d.j["RESPUESTA"].size(), 3u) << d.r.body;
}

TEST_F(InvoiceServiceDigest, ErrorsAndTheRemovedWorkFiles) {
  Record zero = voucher("010000001", "P000801", "20240305");
  line(zero, 1, "PO0000000000001AA", 100, 0);
  lay_class_files({zero});
  // Switch 7 "N" leaves the only line out: nothing to list.
  expect_error_page(digest("*", "NNNNNS").r, "KQ-1", "08", "invoice-tariff-check");
  expect_error_page(digest("*", "NSNNNS", "P000899").r, "KQ-1", "01", kDigest);
  lay_class_files({voucher("010000001", "P000802", "20240305")});
  // The same 08 as above but under the digest's own name: here the invoice has no voucher at all,
  // while above it had one whose only line was left out.
  expect_error_page(digest("*").r, "KQ-1", "08", kDigest);
  lay_class_files({});
  remove_file(class_file('5'));
  expect_error_page(digest("*").r, "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-5.DAT", "invoice-tariff-check-FACT");

  // The file name is a dummy; it is there only to have the folder's path mapped to the local one.
  const std::filesystem::path temp = std::filesystem::path(local("C:\\ZELTRIO\\TEMP\\X.TEM")).parent_path();
  // Iterating over a folder that does not exist would throw, and a folder never made holds no
  // leftovers either.
  if (std::filesystem::exists(temp)) {
    for (const auto& e : std::filesystem::directory_iterator(temp)) {
      // JEFE is the operator sent with each digest, so a file name containing it would be a work
      // file left behind by the refused runs above.
      EXPECT_EQ(e.path().filename().string().find("JEFE"), std::string::npos) << e.path();
    }
  }
}

}  // namespace
}  // namespace ips::test
