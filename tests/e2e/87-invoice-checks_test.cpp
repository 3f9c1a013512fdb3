// invoice-tariff-check (and its short build) and service-code-pass on the
// demo root.
#include <gtest/gtest.h>

#include "records/archivo-tarifas.h"
#include "tests/e2e/invoice_transfer_support.h"

namespace ips::test {
namespace {
using namespace transfers;

// Calls two modules on the demo root and compares what they answer and what they leave stored. The
// first group lays a header and class files, then compares one separator-delimited answer line
// whose first two characters are the result. The second group sends a period, a class and two
// codes, then reads the class files back to see which vouchers changed. Both modules walk the
// class files in digit order, so the place of a voucher and of a removed file decides whether the
// gap is met. A file meant to be missing is therefore removed after the laying.
class InvoiceTariffCheck : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    Record h = header("P000501");
    // The stamp is 16 characters of the header: date, hour and minute, then the operator, so
    // 202403051030JEFE is answered as 2024/03/05|10:30|JEFE.
    h.put(at(698, 16), "202403051030JEFE");
    put_header(h);
  }
  static std::string check(std::string_view invoice, const std::string& module = "invoice-tariff-check") {
    // Trimming the right end leaves the padding inside the line, so expected texts must carry the
    // full column widths.
    return std::string(rtrim(body_line(call(module, items({invoice})))));
  }
};

// Both names fill 40 characters. The text ends with a separator, so the stamp can be appended to
// it, or left off for the short build.
const std::string kFound = "|EPS SALUD TOTAL                         |PEREZ GOMEZ JUAN                        |";

TEST_F(InvoiceTariffCheck, AnswersTheHeaderAndWhetherAClassFileHoldsAVoucher) {
  lay_class_files({voucher("015000001", "P000501", "20240305"), voucher("014000009", "P000999", "20240305")});
  // File 4 holds another invoice's voucher only; the match is the class 5 voucher, and that is
  // enough for 00.
  EXPECT_EQ(check("P000501"), "00" + kFound + "2024/03/05|10:30|JEFE|");
  EXPECT_EQ(check("P000501", "invoice-tariff-check-alt"), "00" + kFound);

  lay_class_files({voucher("014000009", "P000999", "20240305")});
  // With no voucher of P000501 left the result turns to 08, but the names and the stamp still come
  // from the header.
  EXPECT_EQ(check("P000501"), "08" + kFound + "2024/03/05|10:30|JEFE|");
  // A voucher in the single voucher file is not one of the eight.
  put_record(demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS,
             voucher("010000001", "P000501", "20240305").bytes());
  EXPECT_EQ(check("P000501"), "08" + kFound + "2024/03/05|10:30|JEFE|");
}

TEST_F(InvoiceTariffCheck, AMissingHeaderAnswersOnlyTheSeparators) {
  const std::string blank40(40, ' ');
  // The slashes and the colon are fixed text, so they stay even when there is no header to fill
  // the places between them.
  EXPECT_EQ(check("P777777"), "01|" + blank40 + "|" + blank40 + "|    /  /  |  :  |    |");
  EXPECT_EQ(check("P777777", "invoice-tariff-check-alt"), "01|" + blank40 + "|" + blank40 + "|");
}

TEST_F(InvoiceTariffCheck, AStampOfBlanksAnswersZeroInEachDatePartsLastPlace) {
  lay_class_files({voucher("010000001", "P000502", "20240305")});
  put_header(header("P000502"));
  // The year is four places wide, the month and day two each, so blanks give "   0/ 0/ 0", while
  // the time and operator stay blank.
  EXPECT_EQ(check("P000502"), "00" + kFound + "   0/ 0/ 0|  :  |    |");
}

TEST_F(InvoiceTariffCheck, AMissingTariffFileOrClassFileIsAnError) {
  lay_class_files({voucher("014000001", "P000501", "20240305")});
  remove_file(class_file('2'));
  // The walk meets the missing file 2 before it can reach the voucher in file 4, so the file error
  // wins over a 00.
  expect_error_page(call("invoice-tariff-check", items({"P000501"})), "35",
                    "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-2.DAT", "invoice-tariff-check-FACT");
  // The vouchers in a file before the missing one answer without reaching it.
  lay_class_files({voucher("010000001", "P000501", "20240305")});
  remove_file(class_file('2'));
  EXPECT_EQ(check("P000501").substr(0, 2), "00");

  remove_file(demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name));
  // P777777 has no header and class file 2 is still missing, yet the tariff file is the one
  // reported: its absence comes before both the 01 answer and the walk.
  expect_error_page(call("invoice-tariff-check", items({"P777777"})), "35",
                    "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHTAR.DAT", "invoice-tariff-check-TARIF");
}

// ---- service-code-pass ---------------------------------------------------------

class ServiceCodePass : public DemoTest {
 protected:
  static Response pass(std::string_view first, std::string_view last, std::string_view klass,
                       std::string_view old_code, std::string_view new_code) {
    return call("service-code-pass", items({first, last, klass, old_code, new_code}));
  }
  // Success also comes back as an error page, with status 00, so the same helper checks both
  // outcomes.
  static void expect_done(const Response& r) { expect_error_page(r, "00", "Proceso terminado", "service-code-pass"); }
};

TEST_F(ServiceCodePass, ReplacesTheCodeInTheClassesVouchersOfThePeriod) {
  Record first = voucher("014000001", "P000501", "20240301");
  line(first, 1, "890201", 100, 5000000);
  line(first, 2, "890201", 100, 5000000);
  line(first, 3, "890202", 100, 100);
  // The last day of the period counts as inside it; 014000004, dated one day later, must stay
  // untouched.
  Record last = voucher("014000002", "P000501", "20240331");
  line(last, 30, "890201", 100, 100);
  line(last, 31, "890201", 100, 100);  // past the item lines
  Record other_class = voucher("015000003", "P000501", "20240315");
  line(other_class, 1, "890201", 100, 100);
  Record later = voucher("014000004", "P000501", "20240401");
  line(later, 1, "890201", 100, 100);
  Record longer = voucher("014000005", "P000501", "20240310");
  longer.put(fs::ART(1), "890201XYZ");  // the old code followed by more
  Record without = voucher("014000006", "P000501", "20240311");
  line(without, 1, "890299", 100, 100);
  lay_class_files({first, last, other_class, later, longer, without});
  // Put into file 4 directly, because laying files a voucher by the class character of its key,
  // and this one says 3.
  put_record(class_file('4'), rec::FACTURA_SERVICIOS, [&] {
    Record x = voucher("013000008", "P000501", "20240305");
    line(x, 1, "890201", 100, 100);
    return std::string(x.bytes());
  }());
  // A voucher of class 3 stored in file 4 inside the period: passed over, and
  // the walk goes on past it (the class character decides).
  const auto before = stored('4');

  // Of the six vouchers in file 4 only 014000001 and 014000002 qualify: class 4, dated in March,
  // with an item line whose whole code is 890201.
  expect_done(pass("20240301", "20240331", "4", "890201", "999999"));
  auto after = stored('4');
  EXPECT_EQ(after.at("014000001").str(fs::ART(1)), fit("999999", 17));
  EXPECT_EQ(after.at("014000001").str(fs::ART(2)), fit("999999", 17));
  EXPECT_EQ(after.at("014000001").str(fs::ART(3)), fit("890202", 17));
  EXPECT_EQ(after.at("014000002").str(fs::ART(30)), fit("999999", 17));
  EXPECT_EQ(after.at("014000002").str(fs::ART(31)), fit("890201", 17));
  // Whole records are compared here, so a change to any field of a voucher that was passed over
  // would show.
  EXPECT_EQ(after.at("014000004").bytes(), before.at("014000004").bytes());
  EXPECT_EQ(after.at("014000005").bytes(), before.at("014000005").bytes());
  EXPECT_EQ(after.at("014000006").bytes(), before.at("014000006").bytes());
  EXPECT_EQ(after.at("013000008").bytes(), before.at("013000008").bytes());
  EXPECT_EQ(stored('5').at("015000003").str(fs::ART(1)), fit("890201", 17));
  // Only the code fields changed.
  std::string expected(before.at("014000001").bytes());
  // The replacement is exactly as wide as the field, so the offsets after it stay valid for the
  // next replacement and the final comparison.
  expected.replace(fs::ART(1).offset, 17, fit("999999", 17));
  expected.replace(fs::ART(2).offset, 17, fit("999999", 17));
  EXPECT_EQ(after.at("014000001").bytes(), expected);
}

TEST_F(ServiceCodePass, RefusesBlankOrEqualCodesBeforeReadingAVoucher) {
  Record v = voucher("014000001", "P000501", "20240301");
  line(v, 1, "890201", 100, 100);
  lay_class_files({v});
  remove_file(class_file('0'));  // a read would meet the missing file first
  // The first element names std::pair, which fixes the element type for the two plain braces after
  // it.
  for (auto [old_code, new_code] : {std::pair{"", "999999"}, {"890201", ""}, {"890201", "890201"}}) {
    expect_error_page(pass("20240301", "20240331", "4", old_code, new_code), "KQ-1", "02", "service-code-pass");
  }
  EXPECT_EQ(stored('4').at("014000001").str(fs::ART(1)), fit("890201", 17));
}

TEST_F(ServiceCodePass, NoVoucherFromTheFirstDateOnAnswers08) {
  lay_class_files({voucher("014000001", "P000501", "20240301")});
  // The only voucher is dated 20240301, before the period starts, so no file has one from the
  // first date on.
  expect_error_page(pass("20250101", "20251231", "4", "890201", "999999"), "KQ-1", "08", "service-code-pass");
  // Found in one file but none of the class in the period: done.
  expect_done(pass("20240301", "20240331", "5", "890201", "999999"));
  // A missing class file ends the walk with its name.
  remove_file(class_file('6'));
  expect_error_page(pass("20240301", "20240331", "4", "890201", "999999"), "35",
                    "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-6.DAT", "service-code-pass");
}

// A class file missing further on ends the walk with its name: the vouchers
// changed in the files before it stay changed; the file laid again, the
// same request changes the rest, each voucher once.
TEST_F(ServiceCodePass, AMissingClassFileKeepsTheVouchersChangedBeforeItAndARerunFinishes) {
  Record a = voucher("014000001", "P000501", "20240301");
  line(a, 1, "890201", 100, 100);
  Record b = voucher("014000002", "P000501", "20240302");
  line(b, 1, "890201", 100, 100);
  lay_class_files({a, b});
  Record c = voucher("014000003", "P000501", "20240303");
  line(c, 1, "890201", 100, 100);
  // A class 4 voucher in file 6 still qualifies, since the key's class character decides and not
  // the file; it gives the walk work left after the gap.
  put_record(class_file('6'), rec::FACTURA_SERVICIOS, std::string(c.bytes()));
  // The raw records are kept before the removal so that the same file can be written back for the
  // second run.
  const std::vector<std::string> file6 = records_of(class_file('6'), rec::FACTURA_SERVICIOS);
  remove_file(class_file('6'));
  expect_error_page(pass("20240301", "20240331", "4", "890201", "999999"), "35",
                    "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-6.DAT", "service-code-pass");
  EXPECT_EQ(stored('4').at("014000001").str(fs::ART(1)), fit("999999", 17));
  EXPECT_EQ(stored('4').at("014000002").str(fs::ART(1)), fit("999999", 17));
  write_records(class_file('6'), rec::FACTURA_SERVICIOS, file6);
  // The vouchers in file 4 now hold 999999 and no longer match the old code, so this run has only
  // the one in file 6 to change.
  expect_done(pass("20240301", "20240331", "4", "890201", "999999"));
  EXPECT_EQ(stored('4').at("014000001").str(fs::ART(1)), fit("999999", 17));
  EXPECT_EQ(stored('6').at("014000003").str(fs::ART(1)), fit("999999", 17));
}

}  // namespace
}  // namespace ips::test
