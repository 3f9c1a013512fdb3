// The voucher field repairs over HTTP on the demo root: each tool on a small
// voucher file, what it rewrites and what it passes over, its refusals and
// its start errors.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "tests/e2e/voucher_repair_support.h"

namespace ips::test {
namespace {

namespace nu = rec::numeracion;

// Drives the voucher repair tools end to end. A test writes a small voucher file with
// put_vouchers, posts a tool through repair, then checks two things apart: the answer, often line
// by line, and the stored records, read back with stored or stored_bytes and compared with a copy
// taken before the run. Several tests post the same request again, since a repaired file must come
// through a rerun unchanged. The fixtures work on files of the demo root; two of them start it
// with settings of their own. The last test kills a tool half way and reruns it.
const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
const std::string kHeaders = demo::Writer::company("\\CONTROL\\KQ-NUMER.DAT");

// ---- the frame every tool runs --------------------------------------------------

class RepairFrame : public RepairTest {};

// Breaks the set-up step by step: a session nobody opened, then a configuration without a user,
// then no configuration file. The NIT repair has to come last, because it creates the very file
// that the other tools must find missing.
TEST_F(RepairFrame, SessionAndConfigurationOfEachTool) {
  put_vouchers({voucher("010000001", "20210105")});
  // The detail is checked only with the configuration file gone. Five tools then answer under the
  // shared name "invoice-print-header", the other two under their own.
  struct Tool {
    const char* module;
    const char* detail;  // of the frame files' errors and of the answers
  } tools[] = {{"voucher-transfer-fix", "invoice-print-header"}, {"voucher-window-fix", "invoice-print-header"},
               {"voucher-copy-fix", "invoice-print-header"},     {"voucher-operator-fix", "invoice-print-header"},
               {"voucher-date-fix", "invoice-print-header"},     {"voucher-bulk-fix-three", "voucher-bulk-fix-three"},
               {"voucher-scan-fix-variant", "voucher-scan-fix-variant"}};
  for (const Tool& t : tools)
    expect_error_page_of(repair(t.module, {"1"}, kUnknownSession), "KQ-2", "UM", kUnknownSession, t.module);
  // The configuration file is still there, only its user is empty. That is a different answer from
  // the missing file further down.
  set_user("");
  for (const Tool& t : tools)
    expect_error_page_of(repair(t.module, {"1"}), "Vali", "Falta configurar usuario", "Kq", t.module);
  remove_file(kUsunet);
  // None of these tools may create the file on the way: the next tool in the loop would then no
  // longer get the 35, and the check after the loop would fail.
  for (const Tool& t : tools) expect_error_page_of(repair(t.module, {"1"}), "35", "ARCHIVO-USUNET", t.detail, t.module);
  EXPECT_FALSE(files::file_exists(kUsunet));
  // The NIT repair makes a missing configuration and answers it "KQ-2".
  expect_error_page_of(repair("voucher-entity-id-fix", {"P000123"}), "KQ-2", "Falta configurar usuarios", "Kq");
  EXPECT_TRUE(files::file_exists(kUsunet));
}

// Session and configuration are in order here, so the answer has to carry the voucher file's own
// name and not that of the configuration.
TEST_F(RepairFrame, AMissingVoucherFileIsAnsweredWithItsName) {
  remove_file(kVouchers);
  // Four tools answer under "voucher-window-fix", whichever of them was called; a test that
  // expected the called tool's name would fail for three of them.
  struct Tool {
    const char* module;
    const char* detail;
  } tools[] = {{"voucher-window-fix", "voucher-window-fix"},         {"voucher-copy-fix", "voucher-window-fix"},
               {"voucher-operator-fix", "voucher-window-fix"},       {"voucher-date-fix", "voucher-window-fix"},
               {"voucher-entity-id-fix", "voucher-entity-id-fix"},   {"voucher-bulk-fix-three", "voucher-bulk-fix-three"},
               {"voucher-scan-fix-variant", "voucher-scan-fix-variant"}};
  // The "1" matters to voucher-window-fix: with an option other than 1 or 2 it opens no file and
  // would answer an empty body instead of this error.
  for (const Tool& t : tools) expect_error_page_of(repair(t.module, {"1"}), "35", kVoucherName, t.detail, t.module);
}


// ---- voucher-transfer-fix ----------------------------------------------------------

class VoucherTransferFix : public RepairTest {
 protected:
  // Puts three patients on file with the source 500 between the targets 100 and 900, so that a
  // move can go either way in the order of the ids. An id outside these three, such as 777, is
  // refused as a target.
  void SetUp() override {
    RepairTest::SetUp();
    for (const char* id : {"000000000000100", "000000000000500", "000000000000900"}) {
      Record p(rec::ARCHIVO_PACIENTES);
      p.initialize();
      p.put(rec::pacientes::COD, id);
      put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
    }
  }
  // A voucher of one patient. The invoice has a default because only the test that reads the
  // answer's LLAVE_NUM needs to tell the invoices apart.
  static Record of(std::string_view key, std::string_view id, std::string_view invoice = "P000123") {
    Record v = voucher(key, "20210105");
    v.put(fs::ID_HISTORIA, id);
    v.put(fs::FACTURA, invoice);
    return v;
  }
};

// The walk reads the key it rewrites: a target before the source lies behind
// the walk, one after it behind the source's last voucher.  Either way every
// voucher of the source is moved once, none twice, none skipped.
TEST_F(VoucherTransferFix, MovesEveryVoucherOfTheSourceOnce) {
  // One pass per direction, each on a voucher file written anew, since the first pass has already
  // moved the source's vouchers.
  for (const char* target : {"000000000000100", "000000000000900"}) {
    // Patients 300 and 700 lie on either side of the source and must stay. The last voucher
    // belongs to the target before the run: it must be neither listed nor rewritten when the moved
    // ones join it. One source voucher has a blank invoice and is moved all the same.
    put_vouchers({of("010000001", "000000000000500", "P000001"), of("010000002", "000000000000300"),
                  of("050000003", "000000000000500", "E000002"), of("010000004", "000000000000500", "       "),
                  of("010000005", "000000000000700"), of("020000006", target)});
    auto before = stored_bytes();
    Response r = repair("voucher-transfer-fix", {"000000000000500", target, "XXXXXXX"});
    json j = parse(r);
    std::vector<std::string> moved, invoices;
    for (const json& e : j["COMPROBANTES"]) {
      moved.push_back(e["COMPROBANTE"]);
      invoices.push_back(e["LLAVE_NUM"]);
    }
    // Three vouchers are moved, but four entries come back: the list ends with an entry of blanks.
    // The vouchers come in the order they were written, so 050000003 stands before 010000004.
    EXPECT_EQ(moved, (std::vector<std::string>{"010000001", "050000003", "010000004", "         "})) << target;
    EXPECT_EQ(invoices, (std::vector<std::string>{"P000001", "E000002", "       ", "       "})) << target;
    // The raw lines are checked besides the parsed JSON, because parsing hides where the lines
    // break. Six lines: the opening, three vouchers, the blank entry without a comma, and the
    // closing.
    std::vector<std::string> lines = filled_lines_of(r.body);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], "{\"COMPROBANTE\":\"         \",\"LLAVE_NUM\":\"       \"}");  // then "]}" alone
    EXPECT_EQ(lines[5], "]}");
    auto after = stored_bytes();
    for (const char* k : {"010000001", "050000003", "010000004"}) {
      // The patient id takes the 15 bytes from offset 34, and the move may touch nothing else in
      // the voucher.
      EXPECT_EQ(after[k].substr(34, 15), target) << k;
      expect_only_changed(before[k], after[k], {{34, 15}}, k);
    }
    for (const char* k : {"010000002", "010000005", "020000006"}) EXPECT_EQ(after[k], before[k]) << k;
  }
}

// The target is checked in two steps, blank first and then against the patient file, while a
// source without vouchers gives "01". Ids are compared as sent: "100" does not find
// 000000000000100, nor "500" the source.
TEST_F(VoucherTransferFix, RefusalsChangeNothing) {
  put_vouchers({of("010000001", "000000000000500"), of("010000002", "000000000000100")});
  auto before = stored_bytes();
  struct Case {
    const char* source;
    const char* target;
    const char* text;
  } cases[] = {
      {"000000000000500", "", "PACIENTE DESTINO EN BLANCO"},
      {"000000000000500", "               ", "PACIENTE DESTINO EN BLANCO"},
      {"000000000000500", "000000000000777", "NO EXISTE PACIENTE DESTINO"},  // no such patient
      {"000000000000500", "100", "NO EXISTE PACIENTE DESTINO"},              // no zeros added
      {"000000000000400", "000000000000900", "01"},                          // no voucher of the source
      {"500", "000000000000900", "01"},
  };
  for (const Case& c : cases)
    expect_error_page_of(repair("voucher-transfer-fix", {c.source, c.target}), "KQ-1", c.text,
                         "voucher-transfer-fix", std::string(c.source) + "->" + c.target);
  // One comparison after all the refusals is enough: a write by any of them would still show here.
  // It must come before the successful move below.
  EXPECT_EQ(stored_bytes(), before);
  // A second run of a successful move finds the source empty.
  EXPECT_EQ(parse(repair("voucher-transfer-fix", {"000000000000500", "000000000000900"}))["COMPROBANTES"].size(), 2u);
  expect_error_page_of(repair("voucher-transfer-fix", {"000000000000500", "000000000000900"}), "KQ-1", "01",
                       "voucher-transfer-fix");
}

// ---- voucher-window-fix -------------------------------------------------------------

class VoucherWindowFix : public RepairTest {
 protected:
  // Leaves the key empty by default, which the tool answers like a key that no voucher carries.
  static Response run(std::string_view option, std::string_view key = "") {
    // The guard needs a name: it then lives until repair has returned, whereas an unnamed
    // temporary would be gone at the end of its own statement, before the request is sent.
    AnswersNotHeldToJson exempt("the key pass answers its voucher key as three values of their own");
    return repair("voucher-window-fix", {option, key});
  }
};

// Option 1 makes two passes in one request. The window pass shifts article codes in vouchers dated
// 20210104 to 20210106, then the key pass dates the one voucher named in the request.
TEST_F(VoucherWindowFix, TheClassComesToItsPlaceOnce) {
  // The 15th and 16th characters move one place to the right when the 16th is filled and the 17th
  // is free, and the 15th becomes blank. In "011234567890123A " the pair is "3A", so the last
  // digit of the number goes along with the class and leaves a gap: "01123456789012 3A".
  struct Case {
    std::string code, after;
  } cases[] = {
      {"0112345       AB ", "0112345        AB"},  // two characters one place to the left
      {"0112345        A ", "0112345         A"},  // a one-character class
      {"011234567890123A ", "01123456789012 3A"},  // a 13-character number
      {"0112345          ", "0112345          "},  // nothing to move
      {"                 ", "                 "},  // no article
      {"0112345        AB", "0112345        AB"},  // in place already
      {"0112345       A  ", "0112345       A  "},  // nothing in the 16th place: left as it is
  };
  // This voucher and the next carry the first and the last day of the window, so both ends are
  // shown to count.
  Record drugs = voucher("010000001", "20210104");
  for (int i = 0; i < 7; ++i) drugs.put(fs::ART(i + 1), cases[i].code);
  drugs.put(fs::ART(31), "0112345       AB ");  // beyond the 30 lines
  Record last = voucher("010000002", "20210106");
  last.put(fs::ART(1), "0112345       AB ");
  // Dated inside the window, so only its key, which begins 015 and not 010, can keep it out.
  Record other_class = voucher("015000003", "20210105");
  other_class.put(fs::ART(1), "0112345       AB ");
  Record after_window = voucher("010000004", "20210107");
  after_window.put(fs::ART(1), "0112345       AB ");
  Record before_window = voucher("010000005", "20210103");
  before_window.put(fs::ART(1), "0112345       AB ");
  // Dated far outside the window: whatever changes in it can only come from the key pass.
  Record target = voucher("020000009", "20200101");
  put_vouchers({drugs, last, other_class, after_window, before_window, target});
  auto before = stored_bytes();

  Response r = run("1", "020000009");
  std::vector<std::string> lines = filled_lines_of(r.body);
  // Two vouchers of the window with 30 articles each give 60 lines, blank and unmoved codes
  // included. The opening, the closing and the three lines of the key pass make 65.
  ASSERT_EQ(lines.size(), 30u * 2 + 5);
  EXPECT_EQ(lines[0], "{\"DATOS\":[");
  for (int i = 0; i < 7; ++i) EXPECT_EQ(lines[1 + i], "{\"LLAVE_NUM\":\"" + cases[i].after + "\"},") << i;
  EXPECT_EQ(lines[8], "{\"LLAVE_NUM\":\"                 \"},");
  EXPECT_EQ(lines[31], "{\"LLAVE_NUM\":\"0112345        AB\"},");
  EXPECT_EQ(lines[61], "{\"LLAVE_NUM\":\"\"}]}");
  EXPECT_EQ(lines[62], "{\"COMPROBANTE\":\"");
  EXPECT_EQ(lines[63], "020000009");
  EXPECT_EQ(lines[64], "\"}");

  auto after = stored_bytes();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(after["010000001"].substr(fs::ART(i + 1).offset, 17), cases[i].after) << i;
  EXPECT_EQ(after["010000001"].substr(fs::ART(31).offset, 17), "0112345       AB ");
  // The changes must lie in the first seven article lines, taken at 92 bytes each from the first
  // code on.
  expect_only_changed(before["010000001"], after["010000001"], {{fs::ART(1).offset, 92 * 7}}, "drugs");
  for (const char* k : {"015000003", "010000004", "010000005"}) EXPECT_EQ(after[k], before[k]) << k;
  // The key pass writes 20210113 into two fields of eight bytes, at offsets 9 and 49, and leaves
  // the rest of the voucher alone.
  EXPECT_EQ(after["020000009"].substr(9, 8), "20210113");
  EXPECT_EQ(after["020000009"].substr(49, 8), "20210113");
  expect_only_changed(before["020000009"], after["020000009"], {{9, 8}, {49, 8}}, "key pass");

  // A second run moves nothing and writes nothing; it lists the same codes.
  Response again = run("1", "020000009");
  EXPECT_EQ(filled_lines_of(again.body), lines);
  EXPECT_EQ(stored_bytes(), after);
}

// Option "1" with a key no voucher carries: the window pass's vouchers stay
// put right under the key pass's "01", and the request sent again with a
// key on file moves nothing more and dates that voucher.
TEST_F(VoucherWindowFix, AMissingKeyKeepsTheWindowPassAndARerunFinishes) {
  Record first = voucher("010000001", "20210104");
  first.put(fs::ART(1), "0112345       AB ");
  Record second = voucher("010000002", "20210105");
  second.put(fs::ART(1), "0112345        A ");
  Record target = voucher("020000009", "20200101");
  put_vouchers({first, second, target});
  // The answer is the error alone, although the window pass has already rewritten two vouchers. A
  // caller can't conclude from the error that nothing was changed.
  expect_error_page(run("1", "020000008"), "KQ-1", "01", "voucher-window-fix");
  auto kept = stored_bytes();
  EXPECT_EQ(kept["010000001"].substr(fs::ART(1).offset, 17), "0112345        AB");
  EXPECT_EQ(kept["010000002"].substr(fs::ART(1).offset, 17), "0112345         A");
  EXPECT_EQ(kept["020000009"].substr(9, 8), "20200101");
  // Sending the request again is harmless because a code already in place fills the 17th character
  // and is not shifted a second time.
  run("1", "020000009");
  auto after = stored_bytes();
  EXPECT_EQ(after["010000001"], kept["010000001"]);
  EXPECT_EQ(after["010000002"], kept["010000002"]);
  EXPECT_EQ(after["020000009"].substr(9, 8), "20210113");
}

// Goes through the options and the ways the window pass can start: vouchers only after the window
// are no error and give an empty list, vouchers only before it are one.
TEST_F(VoucherWindowFix, OptionsAndStartErrors) {
  Record v = voucher("010000001", "20210110");
  put_vouchers({v});
  auto before = stored_bytes();
  // Only vouchers after the window: the empty list, then the key pass.
  std::vector<std::string> lines = filled_lines_of(run("1", "010000001").body);
  EXPECT_EQ(lines, (std::vector<std::string>{"{\"DATOS\":[", "{\"LLAVE_NUM\":\"\"}]}", "{\"COMPROBANTE\":\"",
                                             "010000001", "\"}"}));
  EXPECT_EQ(stored_bytes()["010000001"].substr(9, 8), "20210113");
  // Option 2 is the key pass alone; a key of no voucher is "01".
  EXPECT_EQ(filled_lines_of(run("2", "010000001").body),
            (std::vector<std::string>{"{\"COMPROBANTE\":\"", "010000001", "\"}"}));
  expect_error_page_of(run("2", "010000777"), "KQ-1", "01", "voucher-window-fix");
  expect_error_page_of(run("2"), "KQ-1", "01", "voucher-window-fix");
  // Any other option opens nothing.
  remove_file(kVouchers);
  // With the voucher file removed, a tool that opened it would answer an error page. Status 200
  // with an empty body shows that the option is looked at first.
  for (const char* option : {"3", "", " "}) {
    Response r = run(option, "010000001");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "") << option;
  }
  // No voucher from the window's first day on: "SIN MOV", no key pass.
  put_vouchers({voucher("010000001", "20210103")});
  // The voucher named by the key is on file, yet its date stays: when the window pass finds
  // nowhere to start, the request ends before the key pass.
  expect_error_page_of(run("1", "010000001"), "23", kVoucherName, "SIN MOV");
  EXPECT_EQ(stored_bytes()["010000001"].substr(9, 8), "20210103");
}

// ---- voucher-copy-fix ---------------------------------------------------------------

class VoucherCopyFix : public RepairTest {};

// A voucher in the state the copy repair looks for. State "2" is the default; "1" builds one that
// must be passed over.
Record returned(std::string_view key, std::string_view date, std::string_view state = "2") {
  Record v = voucher(key, date);
  v.put(fs::TIPO_DR, state);
  return v;
}

Decimal amount(const char* text) { return text_to_number(text); }

// In the vouchers of one year with state "2", a line with a negative value has the sign of both
// value and quantity changed. The value alone decides; the quantity's own sign plays no part in
// the choice.
TEST_F(VoucherCopyFix, NegativeValuesOfTheYearsReturnsAreTurned) {
  Record a = returned("010000001", "20200101");
  a.set(fs::VLR(3), amount("-12500.50"));
  a.set(fs::CANT(3), amount("2"));
  a.put(fs::ART(3), "0112345678901AB  ");
  a.set(fs::VLR(7), amount("-0.50"));
  a.set(fs::CANT(7), amount("-3"));
  a.put(fs::ART(7), "0112345670000XY  ");
  a.set(fs::VLR(8), amount("40"));
  a.set(fs::CANT(8), amount("-1"));
  a.set(fs::VLR(31), amount("-9"));
  // The last day of the year; the voucher above has the first. Those dated 20191231 and 20210101
  // below fall just outside on either side.
  Record b = returned("010000002", "20201231");
  b.set(fs::VLR(1), amount("-1"));
  Record invoiced = returned("010000003", "20200601", "1");
  invoiced.set(fs::VLR(1), amount("-1"));
  Record other_class = returned("014000004", "20200601");
  other_class.set(fs::VLR(1), amount("-1"));
  Record next_year = returned("010000005", "20210101");
  next_year.set(fs::VLR(1), amount("-1"));
  Record year_before = returned("010000006", "20191231");
  year_before.set(fs::VLR(1), amount("-1"));
  Record positive = returned("010000007", "20200301");
  positive.set(fs::VLR(1), amount("5"));
  put_vouchers({a, b, invoiced, other_class, next_year, year_before, positive});
  auto before = stored_bytes();

  Response r = repair("voucher-copy-fix");
  std::vector<std::string> lines = filled_lines_of(r.body);
  // Only the changed lines are listed, with the value as it is after the change. VALOR has 18
  // characters, the last two blank, and a value below one has no zero before the point: -0.50 is
  // shown as .50. ARTICULO is the first nine characters of the code, so 0112345678901AB gives
  // 011234567.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "{\"DATOS\":[",
                       "{\"LLAVE_NUM\":\"010000001\",\"ARTICULO\":\"011234567\",\"VALOR\":\"        12500.50  \"},",
                       "{\"LLAVE_NUM\":\"010000001\",\"ARTICULO\":\"011234567\",\"VALOR\":\"             .50  \"},",
                       "{\"LLAVE_NUM\":\"010000002\",\"ARTICULO\":\"         \",\"VALOR\":\"            1.00  \"},",
                       "{\"LLAVE_NUM\":\"\"}]}"}));
  parse(r);
  std::map<std::string, Record> after = stored();
  // Refers into the map above, so it is good only as long as that map lives.
  const Record& x = after.at("010000001");
  EXPECT_EQ(x.num(fs::VLR(3)), amount("12500.50"));
  EXPECT_EQ(x.num(fs::CANT(3)), amount("-2"));
  EXPECT_EQ(x.num(fs::VLR(7)), amount("0.50"));
  EXPECT_EQ(x.num(fs::CANT(7)), amount("3"));
  EXPECT_EQ(x.num(fs::VLR(8)), amount("40"));  // not negative: its quantity stays
  EXPECT_EQ(x.num(fs::CANT(8)), amount("-1"));
  EXPECT_EQ(x.num(fs::VLR(31)), amount("-9"));  // beyond line 30
  for (const char* k : {"010000003", "014000004", "010000005", "010000006", "010000007"})
    EXPECT_EQ(std::string(after.at(k).bytes()), before[k]) << k;

  // A second run finds nothing negative.
  EXPECT_EQ(filled_lines_of(repair("voucher-copy-fix").body),
            (std::vector<std::string>{"{\"DATOS\":[", "{\"LLAVE_NUM\":\"\"}]}"}));
  put_vouchers({year_before});
  // Without a voucher of the year or later there is nowhere to start. The error again comes under
  // the name "voucher-window-fix".
  expect_error_page_of(repair("voucher-copy-fix"), "KQ-1", "08", "voucher-window-fix");
}

class VoucherCopyFixOtherYear : public RepairTest {
 public:
  // GoogleTest calls the SetUpTestSuite it finds on the fixture itself, so this one takes the
  // place of an inherited one and the whole suite runs with the year 2019.
  static void SetUpTestSuite() { start_demo({.settings = {{"voucher-copy-fix-year", "2019"}}}); }
};

TEST_F(VoucherCopyFixOtherYear, TheYearIsASetting) {
  Record old = returned("010000001", "20190505");
  old.set(fs::VLR(1), amount("-7"));
  // A year that the tests above repair. With the setting at 2019 its value must stay negative,
  // which shows that the setting replaces the year and does not add one.
  Record later = returned("010000002", "20200505");
  later.set(fs::VLR(1), amount("-7"));
  put_vouchers({old, later});
  std::vector<std::string> lines = filled_lines_of(repair("voucher-copy-fix").body);
  // The opening, one changed line and the closing.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].substr(0, 23), "{\"LLAVE_NUM\":\"010000001");
  EXPECT_EQ(stored().at("010000002").num(fs::VLR(1)), amount("-7"));
}

// ---- voucher-operator-fix ---------------------------------------------------------

class VoucherOperatorFix : public RepairTest {
 public:
  // The operator is set for the whole suite; without it the repair selects no voucher, as the
  // Unset suite below shows.
  static void SetUpTestSuite() { start_demo({.settings = {{"operator-fix-operator", "JUAN"}}}); }
};

// A voucher with all three correction stamps filled (operator, date and time), so that clearing
// only some of them would show.
Record stamped(std::string_view key, std::string_view date, std::string_view op, std::string_view first_line) {
  Record v = voucher(key, date);
  v.put(fs::OPER_CORREC, op);
  v.put(fs::FECHA_CORREC, "20210802");
  v.put(fs::HORA_CORREC, "1130");
  v.put(fs::ART(1), first_line);
  return v;
}

// Clears the correction stamps of vouchers dated 20210701 to 20210731 whose correction operator is
// exactly the configured one: "juan" and "PEDR" do not match "JUAN".
TEST_F(VoucherOperatorFix, ClearsTheStampsOfTheOperatorInTheWindow) {
  const std::string code = "0112345        AB";
  // A voucher whose first article is NUL throughout is passed over. The next one has two blanks
  // before the NULs, and that is enough for it to be repaired. The count in the string's
  // constructor is needed, as a plain literal would end at its first NUL.
  Record nul_line = stamped("010000006", "20210710", "JUAN", "");
  nul_line.put(fs::ART(1), std::string(17, '\0'));
  Record mixed = stamped("010000007", "20210710", "JUAN", "");
  mixed.put(fs::ART(1), std::string("  ") + std::string(15, '\0'));
  // Dated on the last day of the window and without an invoice: it is still repaired, and listed
  // with seven blanks.
  Record no_account = stamped("010000009", "20210731", "JUAN", code);
  no_account.put(fs::FACTURA, "");
  put_vouchers({stamped("010000001", "20210701", "JUAN", code), stamped("010000002", "20210630", "JUAN", code),
                stamped("010000003", "20210801", "JUAN", code), stamped("010000004", "20210715", "juan", code),
                stamped("010000005", "20210715", "    ", code), nul_line, mixed,
                stamped("010000008", "20210720", "PEDR", code), no_account});
  auto before = stored_bytes();
  Response r = repair("voucher-operator-fix");
  std::vector<std::string> lines = filled_lines_of(r.body);
  EXPECT_EQ(lines, (std::vector<std::string>{"{\"DATOS\":[",
                                             "{\"LLAVE_NUM\":\"P000123\",\"COMPROBANTE\":\"010000001\"},",
                                             "{\"LLAVE_NUM\":\"P000123\",\"COMPROBANTE\":\"010000007\"},",
                                             "{\"LLAVE_NUM\":\"       \",\"COMPROBANTE\":\"010000009\"},",
                                             "{\"LLAVE_NUM\":\"\"}]}"}));
  parse(r);
  auto after = stored_bytes();
  for (const char* k : {"010000001", "010000007", "010000009"}) {
    // The 16 bytes are the three stamps side by side: four blanks for the operator, then eight
    // zeros for the date and four for the time. Date and time go to zeros, not to blanks.
    EXPECT_EQ(after[k].substr(13437, 16), "    000000000000") << k;
    expect_only_changed(before[k], after[k], {{13437, 16}}, k);
  }
  for (const char* k : {"010000002", "010000003", "010000004", "010000005", "010000006", "010000008"})
    EXPECT_EQ(after[k], before[k]) << k;
  EXPECT_EQ(filled_lines_of(repair("voucher-operator-fix").body),
            (std::vector<std::string>{"{\"DATOS\":[", "{\"LLAVE_NUM\":\"\"}]}"}));
  // The window's first day without a voucher: "SIN MOV", nothing changed.
  put_vouchers({stamped("010000002", "20210702", "JUAN", code)});
  // 20210702 lies inside the window, yet the run is refused: this tool needs a voucher on the
  // first day itself. The window and date repairs start from the next voucher on or after theirs.
  expect_error_page_of(repair("voucher-operator-fix"), "KQ-1", "08", "SIN MOV");
  EXPECT_EQ(stored().at("010000002").str(fs::OPER_CORREC), "JUAN");
}

class VoucherOperatorFixUnset : public RepairTest {};

// The voucher's operator is blank, like the missing setting. If the two were taken as equal,
// vouchers that no operator had corrected would be selected.
TEST_F(VoucherOperatorFixUnset, NoOperatorConfiguredSelectsNothing) {
  put_vouchers({stamped("010000001", "20210701", "    ", "0112345        AB")});
  auto before = stored_bytes();
  EXPECT_EQ(filled_lines_of(repair("voucher-operator-fix").body),
            (std::vector<std::string>{"{\"DATOS\":[", "{\"LLAVE_NUM\":\"\"}]}"}));
  EXPECT_EQ(stored_bytes(), before);
}

// ---- voucher-date-fix -------------------------------------------------------------

class VoucherDateFix : public RepairTest {};

// An admission date is brought to eight digits or, if the result does not pass the tests of year,
// month and day, replaced by the voucher's own date, here 20210103.
TEST_F(VoucherDateFix, AdmissionDatesComeToEightDigits) {
  // Blanks and NULs are dropped and zeros filled in on the left before the tests. "202101  "
  // becomes 00202101 and fails on its leading 00. "2021 105" becomes 02021105, whose month 11 and
  // day 05 pass, so it is kept although the year reads 0202. The literal with the NUL is split in
  // two because "\021" would be read as one octal escape.
  struct Case {
    std::string admitted, after;
  } cases[] = {
      {"2021/1/5", "20210105"},
      {"20210105", "20210105"},
      {"        ", "20210103"},                        // the voucher's own date
      {std::string(8, '\0'), "20210103"},
      {"202101  ", "20210103"},                        // begins with 00
      {"20210005", "20210103"},                        // month zero
      {"20211300", "20210103"},                        // day zero
      {"2021 105", "02021105"},                        // one blank: the tests decide, and it passes
      {std::string("20\0" "21015", 8), "02021015"},
      {"0000/1/5", "20210103"},                        // year zero
  };
  std::vector<Record> list;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The index is one digit of the nine-character key, so the list can hold ten cases at most; an
    // eleventh would make a key of ten characters.
    Record v = voucher("01000000" + std::to_string(i), "20210103");
    v.put(fs::FECHA_ING_ESTAD, cases[i].admitted);
    list.push_back(v);
  }
  put_vouchers(list);
  Response r = repair("voucher-date-fix");
  std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), std::size(cases) + 2);
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string k = "01000000" + std::to_string(i);
    // F_ING has a blank before the date, F_FACT has none. Each voucher of the window is listed,
    // also one whose date was right already.
    EXPECT_EQ(lines[1 + i], "{\"LLAVE_NUM\":\"" + k + "\",\"F_FACT\":\"20210103\",\"F_ING\":\" " + cases[i].after +
                                "\"},")
        << i;
    EXPECT_EQ(stored().at(k).str(fs::FECHA_ING_ESTAD), cases[i].after) << i;
  }
  EXPECT_EQ(lines.back(), "{\"COMPROBANTE\":\"\"}]}");
  parse(r);
}

// The same run also repairs the operator: "unde", blanks and NULs become "ADMI", while "UNDE" and
// real names stay. The window goes from 20210101 to 20210107, both days included.
TEST_F(VoucherDateFix, OperatorsAndTheWindow) {
  struct Case {
    std::string key, date, op, after;
  } cases[] = {
      {"010000001", "20210101", "unde", "ADMI"}, {"010000002", "20210102", "    ", "ADMI"},
      {"010000003", "20210103", std::string(4, '\0'), "ADMI"}, {"010000004", "20210104", "UNDE", "UNDE"},
      {"010000005", "20210107", "JUAN", "JUAN"}, {"010000006", "20210108", "unde", "unde"},  // after the window
      {"010000007", "20201231", "unde", "unde"},                                           // before it
  };
  std::vector<Record> list;
  for (const Case& c : cases) {
    Record v = voucher(c.key, c.date);
    v.put(fs::OPER_ELAB, c.op);
    list.push_back(v);
  }
  put_vouchers(list);
  auto before = stored_bytes();
  std::vector<std::string> lines = filled_lines_of(repair("voucher-date-fix").body);
  // Five vouchers lie in the window and all five are listed, though only three get a new operator;
  // the other two lines are the opening and the closing.
  EXPECT_EQ(lines.size(), 5u + 2);
  auto after = stored();
  for (const Case& c : cases) EXPECT_EQ(after.at(c.key).str(fs::OPER_ELAB), c.after) << c.key;
  // Only the four bytes of the operator may differ, so the admission date of this voucher must
  // come through the same run untouched.
  expect_only_changed(before["010000001"], stored_bytes()["010000001"], {{13417, 4}}, "operator only");
  // No voucher from the first day on: "SIN MOV".
  put_vouchers({voucher("010000007", "20201231")});
  expect_error_page_of(repair("voucher-date-fix"), "23", kVoucherName, "SIN MOV");
  // Only vouchers after the window: the empty list.
  put_vouchers({voucher("010000006", "20210108")});
  EXPECT_EQ(filled_lines_of(repair("voucher-date-fix").body),
            (std::vector<std::string>{"{\"DATOS\":[", "{\"COMPROBANTE\":\"\"}]}"}));
}

// ---- voucher-entity-id-fix ----------------------------------------------------------

class VoucherEntityIdFix : public RepairTest {
 protected:
  static void put_header(std::string_view key, std::string_view nit) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(nu::LLAVE_NUM, key);
    h.put(nu::NIT_NUM, nit);
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  }
  // A voucher with its own invoice and NIT, so that a test can set it against the header's NIT.
  static Record of(std::string_view key, std::string_view invoice, std::string_view nit) {
    Record v = voucher(key, "20210105");
    v.put(fs::FACTURA, invoice);
    v.put(fs::NIT, nit);
    return v;
  }
};

// The header of the requested invoice gives its NIT to each voucher carrying that invoice. A
// second value in the request has no effect.
TEST_F(VoucherEntityIdFix, TheVouchersOfTheInvoiceTakeTheHeadersNit) {
  put_header("P000123", "0900123456");
  put_header("P000124", "0800000001");
  // The second voucher has the right NIT already and is listed all the same. P000122 and P000124
  // are the neighbours just before and after the requested invoice, where a walk that starts too
  // early or ends too late would show.
  put_vouchers({of("010000001", "P000123", "0000000001"), of("050000002", "P000123", "0900123456"),
                of("010000003", "P000124", "0000000002"), of("010000004", "P000122", "0000000003"),
                of("020000005", "P000123", "0000000004")});
  auto before = stored_bytes();
  Response r = repair("voucher-entity-id-fix", {"P000123", "ignored"});
  std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u);
  // FACT holds the voucher key behind two blanks, not the invoice number.
  EXPECT_EQ(lines[1], "{\"FACT\":\"  010000001\",\"NIT\":\"0900123456\",\"ID\":\"000000001234567\"},");
  // The vouchers of one invoice in the order they were written.
  EXPECT_EQ(lines[2].substr(0, 20), "{\"FACT\":\"  050000002");
  EXPECT_EQ(lines[3].substr(0, 20), "{\"FACT\":\"  020000005");
  EXPECT_EQ(lines[4], "{\"FACTURAS\":\"\"}]}");
  parse(r);
  auto after = stored_bytes();
  for (const char* k : {"010000001", "050000002", "020000005"}) {
    EXPECT_EQ(after[k].substr(24, 10), "0900123456") << k;
    expect_only_changed(before[k], after[k], {{24, 10}}, k);
  }
  for (const char* k : {"010000003", "010000004"}) EXPECT_EQ(after[k], before[k]) << k;

  // A header whose NIT is blank gives nine blanks and "0".
  put_header("P000123", "          ");
  repair("voucher-entity-id-fix", {"P000123"});
  // The blank NIT is not copied as it is, and the NIT of the earlier run does not stay either.
  EXPECT_EQ(stored_bytes()["010000001"].substr(24, 10), "         0");
}

// The vouchers are looked for before the header: P0002 has neither and gets the answer for missing
// vouchers. It also shows that the invoice must match whole, since P000200 begins with the same
// characters.
TEST_F(VoucherEntityIdFix, MissingVouchersOrHeader) {
  put_header("P000123", "0900123456");
  put_vouchers({of("010000001", "P000200", "0000000001")});
  auto before = stored_bytes();
  expect_error_page_of(repair("voucher-entity-id-fix", {"P000123"}), "23", kVoucherName, "SIN MOV");
  expect_error_page_of(repair("voucher-entity-id-fix", {"P000200"}), "KQ-1", "NO EXISTE FACTURA",
                       "voucher-entity-id-fix");
  expect_error_page_of(repair("voucher-entity-id-fix", {"P0002"}), "23", kVoucherName, "SIN MOV");
  EXPECT_EQ(stored_bytes(), before);
}

// ---- voucher-bulk-fix-three -------------------------------------------------------

class VoucherBulkFixThree : public RepairTest {};

// Rewrites the patient id of every voucher on file, with no window and no choice by key, and must
// not lose or repeat one while the ids it passes over change.
TEST_F(VoucherBulkFixThree, EveryIdentificationTakesTheZeroFilledForm) {
  // Blanks and NULs are taken out wherever they stand, and the rest is set to the right with zeros
  // in front: " 12 3 45" leaves 12345 and gets ten zeros. Other characters stay, as in "AB-123",
  // and a blank id becomes 15 zeros. The split literal keeps the NUL apart from the digits, which
  // would otherwise be read as part of its escape.
  struct Case {
    std::string id, after;
  } cases[] = {
      {"12345          ", "000000000012345"},
      {" 12 3 45       ", "000000000012345"},
      {"               ", "000000000000000"},
      {std::string("12\0" "34          ", 15), "000000000001234"},
      {"AB-123         ", "000000000AB-123"},
      {"00123          ", "000000000000123"},
      {"123456789012345", "123456789012345"},
  };
  std::vector<Record> list;
  for (size_t i = 0; i < std::size(cases); ++i) {
    Record v = voucher("01000000" + std::to_string(i), "20210105");
    v.put(fs::ID_HISTORIA, cases[i].id);
    list.push_back(v);
  }
  put_vouchers(list);
  auto before = stored_bytes();
  Response r = repair("voucher-bulk-fix-three");
  // The list is empty although vouchers were rewritten, so the answer can't tell what a run did;
  // the stored records have to.
  EXPECT_EQ(filled_lines_of(r.body), (std::vector<std::string>{"{\"DATOS\":[", "{\"LLAVE_NUM\":\"\"}]}"}));
  auto after = stored_bytes();
  ASSERT_EQ(after.size(), std::size(cases));  // none lost, none doubled
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string k = "01000000" + std::to_string(i);
    EXPECT_EQ(after[k].substr(34, 15), cases[i].after) << i;
    expect_only_changed(before[k], after[k], {{34, 15}}, k);
  }
  repair("voucher-bulk-fix-three");
  // The new form is stable: without blanks and at full width, an id comes out of a second run as
  // it went in.
  EXPECT_EQ(stored_bytes(), after);
  // A voucher file without records is no error here: the answer is the same two lines as for a
  // full one.
  write_records(kVouchers, rec::FACTURA_SERVICIOS, {});
  EXPECT_EQ(filled_lines_of(repair("voucher-bulk-fix-three").body).size(), 2u);
}

// ---- voucher-scan-fix-variant ----------------------------------------------------------

class VoucherScanFixVariant : public RepairTest {};

// This tool only reads. It lists the vouchers whose invoice begins with a capital E, in key order,
// and numbers them from 000001.
TEST_F(VoucherScanFixVariant, ListsThePrefixEVouchersWithRunningNumbers) {
  // Written first but with a higher key than the next one, to show that the list follows the keys.
  // NRO_FACT is a count, not the number in the invoice: E000900 comes out as 000002.
  Record a = voucher("010000005", "20210105");
  a.put(fs::FACTURA, "E000900");
  a.put(fs::SECU_ABON_SALUD(1), "AB123456789");
  Record b = voucher("010000001", "20210105");
  b.put(fs::FACTURA, "E000100");
  Record lower = voucher("010000003", "20210105");
  lower.put(fs::FACTURA, "e000100");
  Record other = voucher("010000004", "20210105");
  Record c = voucher("050000001", "20210105");
  // The letter alone is enough; the rest of the invoice may be blank.
  c.put(fs::FACTURA, "E      ");
  put_vouchers({a, b, lower, other, c});
  auto before = stored_bytes();
  Response r = repair("voucher-scan-fix-variant");
  std::vector<std::string> lines = filled_lines_of(r.body);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "{\"DATOS\":[",
                       "{\"LLAVE_NUM\":\"010000001\",\"NRO_FACT\":\"000001\",\"SECUENCI\":\"           \"},",
                       "{\"LLAVE_NUM\":\"010000005\",\"NRO_FACT\":\"000002\",\"SECUENCI\":\"AB123456789\"},",
                       "{\"LLAVE_NUM\":\"050000001\",\"NRO_FACT\":\"000003\",\"SECUENCI\":\"           \"},",
                       "{\"LLAVE_NUM\":\"\"}]}"}));
  parse(r);
  EXPECT_EQ(stored_bytes(), before);
  // The same numbers again: the count starts over with each request and is not kept between runs.
  EXPECT_EQ(filled_lines_of(repair("voucher-scan-fix-variant").body), lines);
}

// ---- each voucher a step of its own ---------------------------------------------------

// Each tool commits every voucher it rewrites: killed at its third voucher's
// change, it leaves the first two repaired and the others as they were; the
// same request posted again repairs the rest, each voucher once, the store
// as a run never killed leaves it.
TEST(VoucherRepairKilled, EachVoucherRepairedBeforeTheKillStaysAndTheRerunFinishes) {
  // In each case the set-up brings four vouchers into the form the tool repairs, and the test
  // given to counting holds for a voucher only once it is repaired, so the count tells how far a
  // run came. The numbers at the end follow the rule above: four vouchers, the kill at the third,
  // two kept.
  const KeptSteps cases[] = {
      {"voucher-transfer-fix",
       repair_tool("voucher-transfer-fix", {"000000000000500", "000000000000900", "XXXXXXX"},
                   [] {
                     Record p(rec::ARCHIVO_PACIENTES);
                     p.initialize();
                     // The target has to be on file, or the move would be refused before its first
                     // voucher.
                     p.put(rec::pacientes::COD, "000000000000900");
                     write_records(kPatients, rec::ARCHIVO_PACIENTES, {std::string(p.bytes())});
                     std::vector<Record> v = four([](Record& r) { r.put(fs::ID_HISTORIA, "000000000000500"); });
                     put_vouchers(v);
                   }),
       counting([](const Record& v) { return v.get(fs::ID_HISTORIA) == "000000000000900"; }), 4, 3, 2},
      {"voucher-copy-fix",
       repair_tool("voucher-copy-fix", {},
                   [] {
                     put_vouchers(four([](Record& r) {
                       // Only the year is replaced, to bring the vouchers into the year that the
                       // copy repair works on; month and day stay as they were.
                       r.put(fs::FECHA, "2020" + std::string(r.get(fs::FECHA).substr(4)));
                       r.put(fs::TIPO_DR, "2");
                       r.set(fs::VLR(1), text_to_number("-5"));
                     }));
                   }),
       counting([](const Record& v) { return !v.num(fs::VLR(1)).negative(); }), 4, 3, 2},
      {"voucher-operator-fix",
       repair_tool("voucher-operator-fix", {},
                   [] {
                     put_vouchers(four([](Record& r) {
                       // Keeps the last digit of the day, which puts the dates in the first days
                       // of July 2021. One of them has to be the 1st, since this tool refuses to
                       // start without a voucher on that day.
                       r.put(fs::FECHA, "2021070" + std::string(r.get(fs::FECHA).substr(7)));
                       r.put(fs::OPER_CORREC, "JUAN");
                       r.put(fs::FECHA_CORREC, "20210802");
                       r.put(fs::ART(1), "0112345        AB");
                     }));
                   },
                   {{"operator-fix-operator", "JUAN"}}),
       counting([](const Record& v) { return v.get(fs::OPER_CORREC) == "    "; }), 4, 3, 2},
      {"voucher-date-fix",
       repair_tool("voucher-date-fix", {},
                   [] { put_vouchers(four([](Record& r) { r.put(fs::FECHA_ING_ESTAD, "2021/1/5"); })); }),
       counting([](const Record& v) { return v.get(fs::FECHA_ING_ESTAD) == "20210105"; }), 4, 3, 2},
      {"voucher-entity-id-fix",
       repair_tool("voucher-entity-id-fix", {"P000123"},
                   [] {
                     Record h(rec::ARCHIVO_NUMERACION);
                     h.initialize();
                     h.put(nu::LLAVE_NUM, "P000123");
                     h.put(nu::NIT_NUM, "0900123456");
                     write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
                     put_vouchers(four([](Record& r) { r.put(fs::NIT, "0000000001"); }));
                   }),
       counting([](const Record& v) { return v.get(fs::NIT) == "0900123456"; }), 4, 3, 2},
      {"voucher-bulk-fix-three",
       repair_tool("voucher-bulk-fix-three", {},
                   [] { put_vouchers(four([](Record& r) { r.put(fs::ID_HISTORIA, "12345"); })); }),
       counting([](const Record& v) { return v.get(fs::ID_HISTORIA) == "000000000012345"; }), 4, 3, 2},
  };
  for (const KeptSteps& k : cases) expect_steps_kept(k);
}

}  // namespace
}  // namespace ips::test
