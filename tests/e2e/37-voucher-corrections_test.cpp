// The single-voucher corrections over HTTP on the demo root:
// voucher-transfer, voucher-rewrite, voucher-flag-update, voucher-bill-update
// and voucher-field-correction, with the frame answers of their two builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/record_file.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/refused_write_support.h"

namespace ips::test {
namespace {

namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;

// The clearing in voucher-bill-update and all of voucher-field-correction work on this one file.
// The other corrections use the file of the voucher's class, so a test has to store its voucher in
// the right one.
const std::string kSingleFile = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
// The date part of the test-clock setting. Change the two together, since stamps not taken from
// the request are compared with it.
const std::string kToday = "20261219";

// The third digit of the key chooses the class file, as in 016000005 for KQ-FACSA-6.DAT.
std::string class_file(std::string_view key) { return demo::Writer::company(voucher_file_relative(key)); }

// A voucher with every byte a letter, so that a byte a correction should not
// touch shows, and with its key, header and dates in their digits.
Record busy_voucher(std::string_view key) {
  Record v(rec::FACTURA_SERVICIOS);
  // Letters in turn, not blanks or zeros, make a field that was wrongly reset differ from its old
  // content.
  for (size_t i = 0; i < v.size(); ++i) v.data()[i] = static_cast<char>('a' + i % 26);
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, "20240310");
  v.put(fs::FACTURA, "A000041");
  v.put(fs::NIT, "0800130907");
  v.put(fs::ID_HISTORIA, "1012345678");
  v.put(fs::FECHA_ING_ESTAD, "20240310");
  v.put(fs::OPER_ELAB, "OPE2");
  v.put(fs::FECHA_ELAB, "20240310");
  // A time other than 0000, so that its reset can be seen.
  v.put(fs::HORA_CORREC, "1145");
  v.put(fs::ALM(1), "FAR01");
  v.put(fs::ALM(2), "     ");
  v.put(fs::ALM(31), "FAR31");
  // Two different numbers, so a test can tell whether one or both of these fields were cleared.
  v.set(fs::DESTINO_REFACT, 123456);
  v.set(fs::REFACTURA, 654321);
  return v;
}
// Without a file name the voucher goes to the file of its class. Tests of the single file must
// name it both here and when reading back.
void store(const Record& v, const std::string& file = "") {
  put_record(file.empty() ? class_file(v.get(fs::LLAVE)) : file, rec::FACTURA_SERVICIOS, v.bytes());
}
// The stored voucher of `key` in `file` ("" when none).
std::string stored(std::string_view key, const std::string& file = "") {
  // The key is the first nine bytes of the record.
  for (const std::string& r : records_of(file.empty() ? class_file(key) : file, rec::FACTURA_SERVICIOS))
    if (r.compare(0, 9, key) == 0) return r;
  return "";
}
// To test for absence use stored(), whose empty string says so directly. This is for vouchers that
// are expected to exist.
Record stored_record(std::string_view key, const std::string& file = "") {
  Record v(rec::FACTURA_SERVICIOS);
  v.assign(stored(key, file));
  return v;
}

// The bytes of `a` and `b` that differ, as offsets.
std::vector<uint32_t> differing(const Record& a, const Record& b) {
  // The offsets count from zero and cover the whole record, so the tests can allow or forbid exact
  // byte ranges and not just the fields they name.
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < a.size(); ++i)
    if (a.data()[i] != b.data()[i]) out.push_back(i);
  return out;
}
// Both ends of a stretch belong to it.
bool within(uint32_t at, std::initializer_list<Record::Stretch> stretches) {
  for (const Record::Stretch& s : stretches)
    if (at >= s.first && at <= s.last) return true;
  return false;
}

// Shared fixture. ask() sends the positional items to any of the modules, and expect_done() checks
// the result page, which has the error page's form with code "00". Effects are then read from the
// files with stored() or stored_record().
class VoucherCorrections : public ListingDemoTest {
 public:
  // The clock is fixed for the whole suite, so a date stamp taken from it can be compared with
  // kToday.
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20261219103000"}}}); }

 protected:
  static Response ask(const char* module, const std::vector<std::string>& items) {
    // The session, company and folder are items 1 to 3, so the first item passed in is item 4.
    std::string d = kSession + "|" + kCompany + "|\\CONTROL\\";
    for (const std::string& i : items) d += "|" + i;
    return call(module, d);
  }
  static void expect_done(const Response& r, const std::string& text, const std::string& module) {
    expect_error_page(r, "00", text, module);
  }
};

// ---- the frames ----------------------------------------------------------------------

struct FrameCase {
  // One row per module: a request for it, and how it answers when the user configuration is
  // unusable.
  const char* module;
  std::vector<std::string> items;
  std::string missing_text;  // the unconfigured answer's text
  std::string missing_code;
  bool newest;  // web folder beside the module folder, zero test, no creation
};

// Three modules are of the newest kind and two are not. The texts differ by a single letter,
// usuarios or usuario, and one code is "Vali", so the rows must not be merged.
std::vector<FrameCase> frame_cases() {
  const std::string users = "Falta configurar usuarios", user = "Falta configurar usuario";
  return {{"voucher-transfer", {"011000001", "011000900", "ADMI", "20241201", "10", "0"}, users, "KQ-2", true},
          {"voucher-rewrite", {"011000001", "A", "000041", "0800130907", "ADMI", "IS", "20241201"}, users, "KQ-2",
           true},
          {"voucher-flag-update", {"011000001"}, users, "KQ-2", true},
          {"voucher-bill-update", {"1", "A000041", "2024", "3", "00000000100"}, users, "Vali", false},
          {"voucher-field-correction", {"9", "ADMI", "011000001"}, user, "KQ-2", false}};
}

// Each module goes through three states in turn: an unknown session, a configured number of zero
// and a missing user file. The saved record is written back at the end of each round, because the
// next module starts from a working configuration.
TEST_F(VoucherCorrections, FramesAnswerTheSessionAndTheConfigurationAsTheirBuild) {
  const std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  const std::string configured = records_of(usunet, rec::ARCHIVO_USUNET).at(0);
  const std::string unknown = "999999999999999ABCDEFGHIJKLMN";
  for (const FrameCase& c : frame_cases()) {
    SCOPED_TRACE(c.module);
    const std::string detail = c.missing_code == "Vali" ? "Kq" : c.module;
    // No items are sent, so the session has to be refused before the module looks at any.
    std::string d = unknown + "|" + kCompany + "|\\CONTROL\\";
    expect_error_page(call(c.module, d), "KQ-2", "UM", unknown);

    Record u(rec::ARCHIVO_USUNET);
    u.assign(configured);
    u.set(rec::usunet::NUMERO, 0);
    write_records(usunet, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
    ErrorPage zero = error_page(ask(c.module, c.items).body);
    // The equality works both ways: the newest kind must answer a zero number as unconfigured, and
    // the others must not.
    EXPECT_EQ(zero.statuscode == c.missing_code && zero.datosrecibidos == c.missing_text, c.newest);

    remove_file(usunet);
    Response missing = ask(c.module, c.items);
    if (c.newest) {
      // The newest kind reports status 35 with the path as it builds it and leaves the file
      // missing. The others answer their configuration text and create the file with one record.
      expect_error_page(missing, "35", "D:/WEB/MAIN-NOVAL/BIN/ISAPI/../../DATOS/KQ-ARCHUSU.DAT", c.module);
      EXPECT_FALSE(files::file_exists(usunet));
    } else {
      expect_error_page(missing, c.missing_code, c.missing_text, detail);
      EXPECT_EQ(records_of(usunet, rec::ARCHIVO_USUNET).size(), 1u);
    }
    // Restores the configuration that the next row's checks rely on.
    write_records(usunet, rec::ARCHIVO_USUNET, {configured});
  }
}

// ---- voucher-transfer ----------------------------------------------------------------

class VoucherTransfer : public VoucherCorrections {
 protected:
  // Operator and date are fixed as JEFE and 20241201. Both the copy and the emptied source are
  // stamped with them.
  static Response transfer(std::string_view from, std::string_view to, std::string_view purpose = "10",
                           std::string_view pregnancy = "2") {
    return ask("voucher-transfer",
               {std::string(from), std::string(to), "JEFE", "20241201", std::string(purpose), std::string(pregnancy)});
  }
};

TEST_F(VoucherTransfer, TheCopyGoesToTheNewKeyAndTheSourceIsEmptied) {
  const Record source = busy_voucher("011000700");
  store(source);
  expect_done(transfer("011000700", "011000900"), "011000900", "voucher-transfer");

  // The new voucher: the voucher as read, with the stamp, purpose and pregnancy.
  Record copy = stored_record("011000900");
  // Everything but these five fields must be equal to the source, compared over the full length.
  Record want = source;
  want.put(fs::LLAVE, "011000900");
  want.put(fs::OPER_CORREC, "JEFE");
  want.put(fs::FECHA_CORREC, "20241201");
  want.put(fs::FINALID_ESTAD, "10");
  want.put(fs::EMBAR_ESTAD, "2");
  EXPECT_EQ(copy.bytes(), want.bytes());

  // The source: the header and the kept stretches as they were, the body reset.
  Record emptied = stored_record("011000700");
  // Every changed byte of the source must lie in the body and outside the stretches that are kept.
  // Naming the kept ranges catches a reset that reaches too far, which checks of single fields
  // would miss.
  for (uint32_t at : differing(source, emptied)) {
    ASSERT_GE(at, 57u);
    ASSERT_LE(at, 17634u);
    ASSERT_FALSE(within(at, {{13034, 13053}, {13453, 14452}, {14797, 14816}, {14926, 16805}, {16949, 17042}})) << at;
    // The lines start at byte 57 and are 92 bytes long. 57 + 140 * 92 = 12937 is where they end,
    // and bytes 72 to 91 of each line survive the reset.
    ASSERT_FALSE((at - 57) % 92 >= 72 && at < 12937) << at;  // the last 20 bytes of a line
  }
  EXPECT_EQ(emptied.str(fs::DETALLE), fit("COMPROB. TRASLADADO", 300));
  EXPECT_EQ(emptied.str(fs::OPER_CORREC), "JEFE");
  EXPECT_EQ(emptied.str(fs::FECHA_CORREC), "20241201");
  // The voucher had 1145 here, so 0000 shows a real reset. The request carries no time.
  EXPECT_EQ(emptied.str(fs::HORA_CORREC), "0000");
  EXPECT_EQ(emptied.str(fs::FINALID_ESTAD), "00");
  EXPECT_EQ(emptied.str(fs::EMBAR_ESTAD), " ");
  EXPECT_EQ(emptied.str(fs::FECHA_SAL_ESTAD), "00000000");
  EXPECT_EQ(emptied.str(fs::VLR(1)), "0000000000000@");
  EXPECT_EQ(emptied.str(fs::ALM(31)), "     ");
  // The header is not emptied, so the old key still shows which invoice it belonged to.
  EXPECT_EQ(emptied.get(fs::FACTURA), "A000041");
}

// The search keeps the branch and class digits 011 and goes up through the six-digit number. After
// 999999 it wraps to 000000 and goes on from there.
TEST_F(VoucherTransfer, ATakenKeyGoesOnToTheNextFreeNumber) {
  store(busy_voucher("011000700"));
  store(busy_voucher("011999999"));
  store(busy_voucher("011000000"));
  // 999999 taken, then 000000 and the demo's 000001 and 000002.
  ASSERT_FALSE(stored("011000002").empty());
  // 999999, 000000, 000001 and 000002 are taken, so the copy lands on 000003.
  expect_done(transfer("011000700", "011999999"), "011000003", "voucher-transfer");
  // The source's own key is taken by the source.
  expect_done(transfer("011000700", "011000700"), "011000701", "voucher-transfer");
  EXPECT_FALSE(stored("011000701").empty());
}

TEST_F(VoucherTransfer, ThePurposeKeepsItsLastTwoDigits) {
  for (auto [purpose, want] : {std::pair{"123", "23"}, std::pair{"5", "05"}}) {
    // The first transfer emptied the source, so it is stored afresh for each purpose.
    store(busy_voucher("011000700"));
    Response r = transfer("011000700", "011000800", purpose);
    // The key comes from the answer because 011000800 is already taken in the second round and the
    // copy then gets another number.
    const std::string key = error_page(r.body).datosrecibidos;
    EXPECT_EQ(stored_record(key).str(fs::FINALID_ESTAD), want) << purpose;
  }
}

// The target key's class chooses the target file, so a transfer between classes writes to two
// files.
TEST_F(VoucherTransfer, AnotherClassGoesToItsOwnFile) {
  store(busy_voucher("011000700"));
  expect_done(transfer("011000700", "013000005"), "013000005", "voucher-transfer");
  EXPECT_FALSE(stored("013000005", class_file("013000005")).empty());
}

// The source must stay whole when the copy has nowhere to go: emptying it before the target was
// written would lose the voucher.
TEST_F(VoucherTransfer, AMissingTargetFileLeavesTheSourceWhole) {
  const Record source = busy_voucher("011000700");
  store(source);
  remove_file(class_file("016000000"));
  expect_error_page(transfer("011000700", "016000005"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-6.DAT",
               "voucher-transfer");
  EXPECT_EQ(stored("011000700"), std::string(source.bytes()));
  // A source that is not on file is refused, and no voucher appears under the target key.
  expect_error_page(transfer("011000799", "011000900"), "KQ-2", "ERROR AL GUARDAR, NO EXISTE LLAVE", "voucher-transfer");
  EXPECT_TRUE(stored("011000900").empty());
}

// A source that cannot be emptied (its file refuses every change, as one
// kept busy or failing would, the copy gone to another class file): the
// failure is answered and the copy is not kept, so the voucher is not
// stored twice.
class VoucherTransferFailure : public VoucherTransfer {
 public:
  // Starts the suite's own listing with the same clock as the base fixture.
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20261219103000"}}}); }
};

// Source and target are in different class files, so the copy can be written while the emptying of
// the source fails. The step then has to take the copy back.
TEST_F(VoucherTransferFailure, ASourceThatCannotBeEmptiedKeepsNoCopy) {
  const Record source = busy_voucher("011000700");
  store(source);
  // The whole target file is recorded beforehand, so a copy left behind under any key would show.
  const std::vector<std::string> targets = records_of(class_file("013000005"), rec::FACTURA_SERVICIOS);
  {
    // The refusal lasts only for this block. The files are read back after it has ended.
    RefusedWrite refused(class_file("011000700"), "");
    const ErrorPage p = error_page(transfer("011000700", "013000005").body);
    EXPECT_EQ(rtrim(p.statuscode), "30");
    EXPECT_EQ(p.programa_id, "voucher-transfer");
  }
  // The voucher must be found once, in its old place and with its old bytes.
  EXPECT_EQ(stored("011000700"), std::string(source.bytes()));
  EXPECT_EQ(records_of(class_file("013000005"), rec::FACTURA_SERVICIOS), targets);
}

// ---- voucher-rewrite -----------------------------------------------------------------

class VoucherRewrite : public VoucherCorrections {
 protected:
  static Response rewrite(std::string_view key, const Fields& lines, std::string_view number = "000077",
                          std::string_view payer = "0900123456") {
    Fields fields = lines;
    // The header travels in datosh as voucher key, prefix B, number, payer, operator, tariff and
    // date. The detail lines go as separate LIN fields, so the two can be varied apart.
    fields.push_back({"datosh", kSession + "|" + kCompany + "|\\CONTROL\\|" + std::string(key) + "|B|" +
                                    std::string(number) + "|" + std::string(payer) + "|CORR|IS|20241202"});
    return post("voucher-rewrite", fields);
  }
};

TEST_F(VoucherRewrite, HeaderAndTheNonEmptyLineFieldsInTurn) {
  const Record before = busy_voucher("011000700");
  store(before);
  Response r = rewrite("011000700", {{"LIN-001", "   "},
                                     {"LIN-002", "ALM0299|PO0000000000101|00000000012345"},
                                     {"LIN-004", "ALM04"},
                                     {"LIN-005", "ALM05|890201"},
                                     {"LIN-030", "||"}});
  expect_done(r, "Proceso terminado!", "voucher-rewrite");
  Record v = stored_record("011000700");
  EXPECT_EQ(v.get(fs::FACTURA), "B000077");
  EXPECT_EQ(v.str(fs::NIT), "0900123456");
  EXPECT_EQ(v.str(fs::TARIF), "IS");
  EXPECT_EQ(v.str(fs::OPER_CORREC), "CORR");
  EXPECT_EQ(v.str(fs::FECHA_CORREC), "20241202");
  // ALM0299 is cut to the five bytes of the warehouse field.
  EXPECT_EQ(v.str(fs::ALM(1)), "ALM02");
  EXPECT_EQ(v.str(fs::ART(1)), "PO0000000000101  ");
  EXPECT_EQ(v.str(fs::VLR(1)), "00000000012345");
  EXPECT_EQ(v.str(fs::ALM(2)), "ALM04");
  EXPECT_EQ(v.get(fs::ART(2)), before.get(fs::ART(2)));  // no article in the line
  // A missing article keeps the old one, but a missing value is stored as zeros.
  EXPECT_EQ(v.str(fs::VLR(2)), "00000000000000");
  EXPECT_EQ(v.str(fs::ART(3)), "890201           ");
  EXPECT_EQ(v.str(fs::ALM(4)), "     ");  // "||": a line with blanks
  EXPECT_EQ(v.str(fs::ART(4)), std::string(17, ' '));
  // Everything else as it was.
  for (uint32_t at : differing(before, v)) {
    // The three ranges are the invoice with the payer, the tariff, and the correcting operator
    // with the date.
    bool header = (at >= 17 && at < 34) || (at >= 13055 && at < 13057) || (at >= 13437 && at < 13449);
    // Within a line, bytes 0 to 21 are the warehouse and article and bytes 49 to 62 the value. The
    // 27 bytes between them, and all from 63 on, must stay, as must every line from the fifth on.
    bool line = at >= 57 && at < fs::line_at(5) && (at - 57) % 92 < 63 &&
                !((at - 57) % 92 >= 22 && (at - 57) % 92 < 49);
    EXPECT_TRUE(header || line) << at;
  }
}

TEST_F(VoucherRewrite, NumbersNotAtFullWidthAreRefused) {
  const Record before = busy_voucher("011000700");
  store(before);
  // Each row breaks one rule: a number that is too short, a payer padded with a blank, a value
  // that is too short, and a value with a separate minus sign. The voucher must stay whole in
  // every case, header included.
  for (auto [number, payer, line] : {std::tuple{"77", "0900123456", "A|B|00000000000001"},
                                     std::tuple{"000077", "900123456 ", "A|B|00000000000001"},
                                     std::tuple{"000077", "0900123456", "A|B|1234"},
                                     std::tuple{"000077", "0900123456", "A|B|0000000000123-"}}) {
    SCOPED_TRACE(std::string(number) + " " + payer + " " + line);
    expect_error_page(rewrite("011000700", {{"LIN-001", line}}, number, payer), "KQ-2",
                 "ERROR AL GUARDAR, VALOR NO NUMERICO", "voucher-rewrite");
    EXPECT_EQ(stored("011000700"), std::string(before.bytes()));
  }
  // A value whose last digit carries the minus sign is a value.
  expect_done(rewrite("011000700", {{"LIN-001", "A|B|0000000000123U"}}), "Proceso terminado!", "voucher-rewrite");
  // The final U stands for the digit 5 together with the minus sign, so 0000000000123U reads as
  // -12.35.
  EXPECT_EQ(stored_record("011000700").num(fs::VLR(1)), Decimal(-1235, 2));
  expect_error_page(rewrite("011000799", {}), "KQ-2", "ERROR AL GUARDAR, NO EXISTE FACTURA", "voucher-rewrite");
}

// ---- voucher-flag-update --------------------------------------------------------------

TEST_F(VoucherCorrections, TheFlagUpdateClearsTheReinvoicingDestinationOnly) {
  // Both reinvoicing fields start with digits, so clearing the wrong one, or both, would show.
  const Record before = busy_voucher("011000700");
  store(before);
  expect_done(ask("voucher-flag-update", {"011000700"}), "Proceso Terminado", "voucher-flag-update");
  Record after = stored_record("011000700");
  EXPECT_EQ(after.str(fs::DESTINO_REFACT), "000000");
  EXPECT_EQ(after.str(fs::REFACTURA), "654321");
  // The six bytes from 14652 to 14657 are the only ones allowed to change.
  for (uint32_t at : differing(before, after)) EXPECT_TRUE(at >= 14652 && at < 14658) << at;
  expect_error_page(ask("voucher-flag-update", {"011000799"}), "KQ-1", "01", "voucher-flag-update");
  // A voucher that is not on file gives "01", but a missing class file gives status 35 with its
  // path.
  remove_file(class_file("015000000"));
  expect_error_page(ask("voucher-flag-update", {"015000001"}), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-5.DAT",
               "voucher-flag-update");
}

// ---- voucher-bill-update --------------------------------------------------------------

class VoucherBillUpdate : public VoucherCorrections {
 protected:
  void SetUp() override {
    VoucherCorrections::SetUp();
    Record h = busy_header("A000777");
    // Year, month and cents. March 2024 appears twice, so the tests can see which entry is chosen
    // when the first one does not qualify.
    const std::vector<std::tuple<int, int, long long>> table = {
        {2024, 3, 100000}, {2024, 4, 50000}, {2024, 3, 300000}, {2024, 5, -2000}};
    // The busy header comes with its own content in these entries, so all ten are zeroed before
    // the table goes in. No leftover can then match a period.
    for (int e = 1; e <= 10; ++e) {
      h.set(n::ANO_FACT(e), 0);
      h.set(n::MES_FACT(e), 0);
      h.set(n::VLR_FACT(e), 0);
    }
    for (size_t e = 0; e < table.size(); ++e) {
      // The table counts from 0 and the record's entries from 1.
      h.set(n::ANO_FACT(static_cast<int>(e) + 1), std::get<0>(table[e]));
      h.set(n::MES_FACT(static_cast<int>(e) + 1), std::get<1>(table[e]));
      h.set(n::VLR_FACT(static_cast<int>(e) + 1), Decimal(std::get<2>(table[e]), 2));
    }
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  }
  static Response reduce(std::string_view year, std::string_view month, std::string_view amount,
                         std::string_view action = "1") {
    // The invoice is fixed to the one the setup stores. Action "1" is the default, and the tests
    // also send others to show that they reduce as well.
    return ask("voucher-bill-update",
               {std::string(action), "A000777", std::string(year), std::string(month), std::string(amount)});
  }
  static std::vector<Decimal> values() {
    // The header is read from the file each time, because the answer does not tell whether an
    // entry was reduced.
    Record h = header_record("A000777");
    std::vector<Decimal> v;
    for (int e = 1; e <= 4; ++e) v.push_back(h.num(n::VLR_FACT(e)));
    return v;
  }
};

// The cases run on one header without a reset, so each expected row starts from the row before it.
// Inserting or moving a case changes all those after it.
TEST_F(VoucherBillUpdate, TheFirstEntryOfThePeriodAboveTheAmountIsReduced) {
  struct Case {
    const char* action;
    const char* year;
    const char* month;
    const char* amount;
    std::vector<long long> want;  // cents of entries 1 to 4
  };
  // Amounts are in cents. 100000 - 50000 leaves 50000 in entry 1, which is then not above 80000,
  // so entry 3 goes from 300000 to 220000. A final P is the digit 0 with a minus sign: 0000000300P
  // is -3000, entry 4 with -2000 is above it, and -2000 + 3000 gives 1000.
  const std::vector<Case> cases = {
      {"1", "2024", "3", "00000050000", {50000, 50000, 300000, -2000}},    // entry 1
      {" ", "2024", "03", "00000080000", {50000, 50000, 220000, -2000}},   // entry 1 not above: entry 3
      {"1", "2024", "4", "00000050000", {50000, 50000, 220000, -2000}},    // equal: none
      {"1", "2023", "4", "00000000001", {50000, 50000, 220000, -2000}},    // no such period
      {"9", "2024", "5", "0000000100P", {50000, 50000, 220000, -2000}},    // -20.00 is not above -10.00
      {"9", "2024", "5", "0000000300P", {50000, 50000, 220000, 1000}},     // a negative amount raises
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + c.year + c.month + c.amount);
    // The answer is the same whether an entry was reduced or not, so only the values tell the
    // cases apart.
    expect_done(reduce(c.year, c.month, c.amount, c.action), "Proceso terminado", "voucher-bill-update");
    std::vector<Decimal> got = values();
    for (size_t e = 0; e < 4; ++e) EXPECT_EQ(got[e], Decimal(c.want[e], 2)) << e + 1;
  }
  // An invoice that is not on file ends normally too.
  expect_done(ask("voucher-bill-update", {"1", "A000799", "2024", "3", "00000000001"}), "Proceso terminado",
              "voucher-bill-update");
}

TEST_F(VoucherBillUpdate, AClearedVoucherKeepsItsHeaderCreationAndKeptStretches) {
  const Record before = busy_voucher("011000700");
  // Clearing looks in the single file, so the voucher is stored there and not in its class file.
  store(before, kSingleFile);
  // Action 2 leaves the four billing items empty but still sends them, since operator, text and
  // key are found by their position after them.
  expect_done(ask("voucher-bill-update", {"2", "", "", "", "", "JEFE", "ANULADO POR ERROR", "011000700"}),
              "Proceso terminado", "voucher-bill-update");
  Record v = stored_record("011000700", kSingleFile);
  for (uint32_t at : differing(before, v)) {
    ASSERT_GE(at, 57u);
    ASSERT_LE(at, 16948u);
    // The last stretch, 13417 to 13428, holds the creating operator and date, twelve bytes in all.
    // The creation time is not in it and goes back to 0000.
    ASSERT_FALSE(within(at, {{13034, 13053}, {13453, 14452}, {14797, 14816}, {14926, 16925}, {13417, 13428}})) << at;
    ASSERT_FALSE((at - 57) % 92 >= 72 && at < 12937) << at;
  }
  EXPECT_EQ(v.str(fs::OPER_ELAB), "OPE2");
  EXPECT_EQ(v.str(fs::FECHA_ELAB), "20240310");
  EXPECT_EQ(v.str(fs::HORA_ELAB), "0000");
  EXPECT_EQ(v.str(fs::HORA_CORREC), "0000");
  EXPECT_EQ(v.str(fs::OPER_CORREC), "JEFE");
  // The request has no date for this action, so the stamp comes from the clock.
  EXPECT_EQ(v.str(fs::FECHA_CORREC), kToday);
  EXPECT_EQ(v.str(fs::DETALLE), fit("ANULADO POR ERROR", 300));
  EXPECT_EQ(v.str(fs::VLR_IVA), "0000000000000@");
  // Both reinvoicing fields are cleared here, whereas voucher-flag-update leaves the second one
  // alone.
  EXPECT_EQ(v.str(fs::DESTINO_REFACT) + v.str(fs::REFACTURA), "000000000000");
  // A voucher not on file is no error; a missing voucher file is.
  expect_done(ask("voucher-bill-update", {"2", "", "", "", "", "JEFE", "X", "011000799"}), "Proceso terminado",
              "voucher-bill-update");
  // Status 35 comes from the missing file, not from the key, since a key that is not on file has
  // just been accepted.
  remove_file(kSingleFile);
  expect_error_page(ask("voucher-bill-update", {"2", "", "", "", "", "JEFE", "X", "011000700"}), "35",
               "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA.DAT", "voucher-bill-update");
}

// ---- voucher-field-correction ----------------------------------------------------------

class VoucherFieldCorrection : public VoucherCorrections {
 protected:
  void SetUp() override {
    VoucherCorrections::SetUp();
    // Two vouchers in the single file, so a correction of 700 that lands on 701, or takes its key,
    // can be noticed.
    store(busy_voucher("011000700"), kSingleFile);
    store(busy_voucher("011000701"), kSingleFile);
  }
  // Items 4 to 16 by name.
  static Response correct(std::string_view op, std::vector<std::string> more = {}, std::string_view key = "011000700") {
    // The operation is item 4, the operator CORR item 5 and the key item 6. What a test adds
    // starts at item 7, so it has to pad with empty strings to reach a later one.
    std::vector<std::string> items = {std::string(op), "CORR", std::string(key)};
    items.insert(items.end(), more.begin(), more.end());
    return ask("voucher-field-correction", items);
  }
  static std::vector<std::string> answer(const Response& r) { return list_lines(r, "voucher-field-correction"); }
};

TEST_F(VoucherFieldCorrection, EachOperationSetsItsFieldsAndTheStamp) {
  const Record before = stored_record("011000700", kSingleFile);
  struct Case {
    const char* op;
    std::vector<std::string> items;  // items 7 to 15
    std::vector<std::pair<Field, std::string>> want;
  };
  const std::vector<Case> cases = {
      {"1", {"NUEVO DETALLE", "A123456RESTO"}, {{fs::DETALLE, fit("NUEVO DETALLE", 300)},
                                                {fs::NRO_AUTOR_ELAB, fit("A123456RESTO", 27)}}},
      {"2", {"", "", "123", "12345678901234"}, {{fs::MED_OTR, "0000000123"}, {fs::REMITE, "5678901234"}}},
      {"3", {"", "", "", "", "BOD09"}, {{fs::ALM(1), "BOD09"}, {fs::ALM(2), "     "}, {fs::ALM(31), "FAR31"}}},
      {"5", {"", "", "", "", "", "", "", "X7", "ESP"}, {{fs::UNSERV, "X7"}, {fs::ESPEC_ELAB, "ESP"}}},
      {"a", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // The untouched voucher is put back before each case, so the changes of one operation do not
    // reach the next.
    store(before, kSingleFile);
    std::vector<std::string> lines = answer(correct(c.op, c.items));
    ASSERT_EQ(lines.size(), 1u);
    // The answer of these operations is the voucher key in quotes.
    EXPECT_EQ(rtrim(lines[0]), "\"011000700\"");
    Record v = stored_record("011000700", kSingleFile);
    Record want = before;
    for (const auto& [f, value] : c.want) want.put(f, value);
    if (std::string(c.op) == "3")  // every line of 1 to 30 with a warehouse
      for (int l = 3; l <= 30; ++l) want.put(fs::ALM(l), "BOD09");
    want.put(fs::OPER_CORREC, "CORR");
    want.put(fs::FECHA_CORREC, kToday);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(differing(want, v).empty()) << differing(want, v).front();
  }
}

// Items 12 and 13 carry a key and an invoice. With the voucher's own key the invoice is changed.
// With any other key, taken or free, the request fails and nothing is written.
TEST_F(VoucherFieldCorrection, OperationFourMovesOnlyOntoItsOwnKey) {
  std::vector<std::string> lines = answer(correct("4", {"", "", "", "", "", "011000700", "B000099"}));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(stored_record("011000700", kSingleFile).get(fs::FACTURA), "B000099");
  // The key of another voucher: refused, both as they were.
  const std::string other = stored("011000701", kSingleFile), own = stored("011000700", kSingleFile);
  // The key is taken by voucher 701, and both records must be unchanged: neither overwritten nor
  // removed.
  expect_error_page(correct("4", {"", "", "", "", "", "011000701", "B000099"}), "KQ-2",
               "ERROR AL GUARDAR, YA EXISTE LLAVE 011000701", "voucher-field-correction");
  EXPECT_EQ(stored("011000701", kSingleFile), other);
  EXPECT_EQ(stored("011000700", kSingleFile), own);
  // A key no voucher has: the rewrite's "23".
  expect_error_page(correct("4", {"", "", "", "", "", "011000799", "B000099"}), "23",
               "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA.DAT", "voucher-field-correction");
  EXPECT_EQ(stored("011000700", kSingleFile), own);
  // Here the voucher to be corrected is itself not on file, which is answered before any field
  // matters.
  expect_error_page(correct("1", {}, "011000798"), "KQ-1", "01", "voucher-field-correction");
}

TEST_F(VoucherFieldCorrection, TheAgreementTariffOfEachClass) {
  Record t(rec::ARCHIVO_TARIFAS);
  t.initialize();
  t.put(rec::tarifas::COD, "ZZ");
  // The six codes differ, so the answer shows which of them the class was mapped to.
  for (int k = 1; k <= 6; ++k) t.put(rec::tarifas::CODTABTAR(k), "T" + std::to_string(k));
  put_record(demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name), rec::ARCHIVO_TARIFAS, t.bytes());
  const std::string before = stored("011000700", kSingleFile);
  // The class is the third character of the key. Class 1 reads code 1 and class 6 code 6, but
  // class 7 reads code 5. Classes 0, 8, 9 and a blank have no code and answer two blanks.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"010000700", "  "}, {"01 000700", "  "}, {"011000700", "T1"}, {"016000700", "T6"},
      {"017000700", "T5"}, {"018000700", "  "}, {"019000700", "  "}};
  for (const auto& [key, code] : cases) {
    SCOPED_TRACE(key);
    Record v = busy_voucher(key);
    store(v, kSingleFile);
    std::vector<std::string> lines =
        answer(correct("A", {"", "", "", "", "", "", "", "", "", "ZZ"}, key));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(rtrim(lines[0]), "\"" + code + "\"");
    // Operation A only looks up a code: not even the correction stamp is written.
    EXPECT_EQ(stored(key, kSingleFile), std::string(v.bytes()));  // not rewritten
  }
  // An agreement that is not on file gives "01", while a missing tariff file gives status 35. The
  // voucher stays as it was after both.
  expect_error_page(correct("A", {"", "", "", "", "", "", "", "", "", "QQ"}), "KQ-1", "01", "voucher-field-correction");
  remove_file(demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name));
  expect_error_page(correct("A", {"", "", "", "", "", "", "", "", "", "ZZ"}), "35",
               "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHTAR.DAT", "voucher-field-correction");
  EXPECT_EQ(stored("011000700", kSingleFile), before);
}

}  // namespace
}  // namespace ips::test
