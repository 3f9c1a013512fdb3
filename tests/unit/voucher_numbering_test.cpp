// The accounting-voucher numbering: the rules of the next number, of the
// recorded counters, dates and names, and the two routines on real files
// (the last-number entry made, the number reserved under the record lock,
// the record of a number used, the file names by lot and mode, the
// failures), with 64 requests numbering one lot at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "records/archivo-lotes.h"
#include "records/movimiento-diario.h"
#include "routines/postings/last-voucher-number.h"
#include "tests/unit/files_test_util.h"
#include "tests/unit/frame_request_util.h"

namespace ips {
namespace {

using frame_testing::FrameTest;
namespace m = rec::movimiento_diario;

// ---- the rules ---------------------------------------------------------------

struct NextCase {
  // The three counters of an entry. The lot decides which one is used: a lot ending in Q takes the
  // nine-digit one, LT takes its own, and the other lots in the cases take the six-digit one.
  const char* six;
  const char* nine;
  const char* lt;
  char class_letter;
  const char* lot;
  const char* next;
};

// The next number has nine digits whatever the width of its counter. A full counter starts again
// at zero: 999999 gives 000000000. LT counts only in its last six digits and keeps the first
// three, so 123999999 goes to 123000000 and not to 124000000.
TEST(VoucherNumberRules, NextNumber) {
  const NextCase cases[] = {
      {"000041", "000000000", "000000000", ' ', "9A", "000000042"},
      {"000000", "000120000", "000000000", ' ', "9Q", "000120001"},
      {"000000", "000000000", "000000000", ' ', "9A", "000000001"},
      {"999999", "000000000", "000000000", ' ', "9A", "000000000"},
      {"000000", "999999999", "000000000", ' ', "1Q", "000000000"},
      {"000005", "000000000", "123999999", ' ', "LT", "123000000"},
      {"000005", "000000000", "004000041", ' ', "LT", "004000042"},
      {"  AB12", "000000000", "000000000", ' ', "9A", "000000001"},   // not digits: zero
      {"000057", "000000000", "000000000", 'I', "1R", "020240058"},   // below the year: the year's numbers
      {"230412", "000000000", "000000000", 'I', "1R", "020240413"},   // last year's number
      {"240412", "000000000", "000000000", 'I', "1R", "020240413"},
      {"000057", "000000000", "000000000", 'X', "1R", "000000058"},
  };
  // The year is passed in every case, which shows that the other classes leave it out of their
  // numbers.
  for (const NextCase& c : cases)
    EXPECT_EQ(numbering::next_number({c.six, c.nine, c.lt}, c.class_letter, c.lot, "2024"), c.next)
        << c.lot << " " << c.six << " " << c.nine << " " << c.lt << " class " << c.class_letter;
}

// The number used is written to the counter that its lot numbers from. With LT it goes to two of
// them: 003000042 is kept whole in the LT counter, and its last six digits, 000042, in the
// six-digit one.
TEST(VoucherNumberRules, RecordedCountersNeverGoBack) {
  using numbering::Counters;
  struct Case {
    const char* lot;
    Counters before;
    const char* number;
    // When true, a counter is only raised, so recording 30 over 41 leaves 41. When false, the
    // number is stored as it comes, and the counter goes down to 30.
    bool forward;
    Counters after;
  };
  const Case cases[] = {
      {"9A", {"000041", "000000000", "000000000"}, "000000042", true, {"000042", "000000000", "000000000"}},
      {"9A", {"000041", "000000000", "000000000"}, "000000030", true, {"000041", "000000000", "000000000"}},
      {"9A", {"000041", "000000000", "000000000"}, "000000030", false, {"000030", "000000000", "000000000"}},
      {"9Q", {"000041", "000120000", "000000000"}, "000120001", true, {"000041", "000120001", "000000000"}},
      {"LT", {"000041", "000000000", "003000041"}, "003000042", true, {"000042", "000000000", "003000042"}},
      {"9A", {"ABCDEF", "000000000", "000000000"}, "000000002", true, {"000002", "000000000", "000000000"}},
  };
  // All three counters are compared, so a case also fails if a counter that its lot does not use
  // has changed. A counter that is not digits counts as zero, which is why 2 replaces ABCDEF.
  for (const Case& c : cases) {
    Counters got = numbering::recorded(c.before, c.lot, c.number, c.forward);
    EXPECT_EQ(got.six, c.after.six) << c.lot << " " << c.number;
    EXPECT_EQ(got.nine, c.after.nine) << c.lot << " " << c.number;
    EXPECT_EQ(got.lt, c.after.lt) << c.lot << " " << c.number;
  }
}

// The stored date comes first and the new one second, both as year, month and day in two digits
// each, and the later one is kept. A stored value that is no date has to give way: 950101 sorts
// after 240101 and would otherwise block each later date.
TEST(VoucherNumberRules, RecordedDate) {
  EXPECT_EQ(numbering::recorded_date("240320", "240315"), "240320");  // earlier: stays
  EXPECT_EQ(numbering::recorded_date("240315", "240320"), "240320");
  EXPECT_EQ(numbering::recorded_date("950101", "240101"), "240101");  // no date of this century
  EXPECT_EQ(numbering::recorded_date("241301", "240101"), "240101");  // month 13
  EXPECT_EQ(numbering::recorded_date("240132", "240101"), "240101");  // day 32
  EXPECT_EQ(numbering::recorded_date("000000", "      "), "000000");  // a blank date changes nothing
}

// The digit of the class is part of an entry's key. P, a blank and an unknown letter all give 0,
// so their entries for the same lot are not kept apart by it.
TEST(VoucherNumberRules, ClassDigitsAndLotNames) {
  const std::pair<char, char> digits[] = {{'F', '6'}, {'P', '0'}, {'C', '3'}, {'R', '2'}, {'D', '4'},
                                          {'I', '9'}, {'X', '8'}, {' ', '0'}, {'Z', '0'}};
  for (auto [letter, digit] : digits) EXPECT_EQ(numbering::class_key_digit(letter), digit) << letter;
  struct Name {
    char class_letter;
    const char* lot;
    const char* name;
  };
  // The name depends on the class as well as on the lot: 9J is NOTA DEBITO under X and has no name
  // under a blank class, while 1R has the same name under both. The second character alone does
  // not decide either, since 3F and 9F differ.
  const Name names[] = {
      {' ', "1R", "RECIBOS DE CAJA PPAL"},  {' ', "5R", "RECIBOS DE CAJA SUC"},    {' ', "9G", "RECEPCION DE GLOSAS"},
      {' ', "8G", "NOTA CONTAB. SUCURSAL"}, {' ', "3F", "FACTURACION SUCURSAL 3"}, {' ', "9F", "FACTURACION SUCURSAL"},
      {' ', "9A", "FACTURAS AMBULATORIO"},  {' ', "HD", "DEVOLUCION PEDIDOS FARMA"}, {'X', "1R", "RECIBOS DE CAJA PPAL"},
      {'X', "9J", "NOTA DEBITO"},           {' ', "9J", ""},                       {' ', "86", ""},
      {'I', "76", "INDUSTRIA Y COMERCIO"},  {' ', "87", "COMPROB SERV. P.Y.P."},   {' ', "C3", "CONTRATO SUMINISTRO"},
  };
  for (const Name& n : names) EXPECT_EQ(numbering::lot_name(n.class_letter, n.lot), n.name) << n.lot;
  // With the last argument true, other names apply: HD and the 9J of class X have none, while 89
  // has one.
  EXPECT_EQ(numbering::lot_name(' ', "HD", true), "");
  EXPECT_EQ(numbering::lot_name(' ', "89", true), "FACTURAS CONTADO");
  EXPECT_EQ(numbering::lot_name('X', "9J", true), "");
  // The flag that a lot gets when the lots file does not hold it: 0 numbers in the journal of the
  // period, 1 in the one that runs on through the periods. Lots ending in Q start with 0.
  EXPECT_EQ(numbering::missing_lot_flag("9Q"), '0');
  EXPECT_EQ(numbering::missing_lot_flag("9A"), '1');
  // These five classes number continuously whatever the lots file says. For X the flag given is
  // kept.
  for (char c : std::string("FRPCD")) EXPECT_EQ(numbering::forced_flag(c, '0'), '1') << c;
  EXPECT_EQ(numbering::forced_flag('X', '0'), '0');
}

// ---- the routines on files ---------------------------------------------------

constexpr const char* kRoot = "\\\\DEMO\\DATOS\\EMPRESA";
// The failures test expects this name back character for character, so its spelling, upper case
// included, has to be the one the routine builds.
const std::string kLots = std::string(kRoot) + "\\CONTROL\\KQ-ARCHLOTE.DAT";
// The journal for continuous numbering, which the routines use for a lot with flag 1.
const std::string kJournal = std::string(kRoot) + "\\control\\KQ-ARCHMOV.DAT";
// The journal of the period. Its folder is the period that the parameter blocks below are given.
const std::string kPeriodJournal = std::string(kRoot) + "\\ENE\\KQ-ARCHMOV.DAT";

// The routine a probe request runs, and what it answers.
std::function<std::string(Request&)> g_call;
// An endpoint takes a plain function, which can capture nothing, so the work of the running test
// reaches it through the global above.
void probe(Request& req) { req.answer(g_call(req)); }
const Endpoint kProbe{"numbering-probe", {}, frames::no_session_import(), probe};

// A call of the seven-parameter form: "code|message name|voucher id".
std::string seven(Request& req, std::string_view id, bool lots, char mode = ' ', std::string_view alt = "",
                  bool look_only = false) {
  // The voucher id is 18 characters: the class letter, two for the lot, nine for the number and
  // six for the date. Passing only " 9A" leaves number and date blank.
  routines::VoucherNumberBlock b;
  b.set_root(kRoot);
  b.set_period("\\ENE\\");
  b.mode[0] = mode;
  move_text(b.alt_root, 20, alt);
  move_text(b.voucher_id, 18, id);
  // The two routines are the two halves of numbering: LAST_VOUCHER_NUMBER gives the next number
  // and reserves it, and LAST_VOUCHER_NUMBER_LOTS records a number that was used. The look-only
  // option reaches the first one only.
  if (lots)
    routines::LAST_VOUCHER_NUMBER_LOTS(req, b);
  else
    routines::LAST_VOUCHER_NUMBER(req, b, {.look_only = look_only});
  // The id is returned in its full 18 characters with a sign after it, so blanks at its end are
  // part of the comparison.
  return b.return_code() + "#" + std::string(rtrim(b.file_message())) + "#" + std::string(b.voucher_id, 18) + "#";
}

// Each test starts with an empty lots file and two empty journals. Unless it adds a lot, the flags
// for a missing lot decide which journal is used.
class VoucherNumbering : public FrameTest {
 protected:
  void SetUp() override {
    // The base class has to set up first, because the configuration read next is the current one,
    // changed in its waits and put back.
    FrameTest::SetUp();
    files::RuntimeConfig c = files::config();
    c.lock_wait_ms = 3600000;  // a loaded machine makes a waiter wait long, never fail
    c.busy_wait_ms = 3600000;
    files::configure(c);
    lay_frame(frame_testing::kWebFolder);
    create(kLots, rec::ARCHIVO_LOTES);
    create(kJournal, rec::MOVIMIENTO_DIARIO);
    create(kPeriodJournal, rec::MOVIMIENTO_DIARIO);
  }
  static void create(const std::string& name, const Layout& l) {
    files::RecordFile f(l.spec());
    // Opening for output makes the file; closing it at once leaves it with no records.
    ASSERT_TRUE(f.open(name, files::OpenMode::Output).ok()) << name;
    ASSERT_TRUE(f.close().ok());
  }
  // Adds a lot to the lots file. The flag 0 sends its numbering to the journal of the period and 1
  // to the continuous one.
  static void lot(std::string_view code, char flag) {
    Record r(rec::ARCHIVO_LOTES);
    r.initialize();
    r.put(rec::lotes::LOTE, code);
    r.put(rec::lotes::CONSECUTIVO, std::string(1, flag));
    put(kLots, rec::ARCHIVO_LOTES, r.bytes());
  }
  // The journal's records of `name`.
  static std::vector<std::string> entries(const std::string& name) {
    files::RecordFile f(rec::MOVIMIENTO_DIARIO.spec());
    std::vector<std::string> out;
    // A journal that cannot be opened gives no entries, the same answer as an empty one.
    if (!f.open(name, files::OpenMode::Input).ok()) return out;
    // The buffer is as long as a journal record, 2225 bytes, and each read fills it anew before it
    // is copied to the list.
    std::string r(2225, ' ');
    while (f.read_next(r.data()).ok()) out.push_back(r);
    f.close();
    return out;
  }
  // Runs the function inside a request and returns only its own text. The page comes back with the
  // name of the receiving page in front and a closing bar, which are cut off here.
  std::string call(std::function<std::string(Request&)> fn) {
    g_call = std::move(fn);
    frame_testing::Page page = run(kProbe, "");
    const std::string head = "[RECIBIDOS.ASPX]|";
    EXPECT_EQ(page.text.compare(0, head.size(), head), 0) << page.text;
    // The start is limited to the length of the page, since substr throws when it lies beyond the
    // end. A short page then fails at the expectation above and does not end the test with an
    // exception.
    std::string body = page.text.substr(std::min(head.size(), page.text.size()));
    return body.substr(0, body.rfind('|'));
  }
};

// The content of a new last-number entry, stretch by stretch.
std::string new_entry(char digit, std::string_view lot, std::string_view counter = "000000") {
  // The stretches have to add up to the 2225 bytes of a record: the first 35, up to the blank
  // before the long gap, hold fewer than 600 of them, and the gap most of the rest. A changed
  // width moves everything behind it.
  std::string e;
  auto add = [&](std::string_view s) { e += s; };
  add("0");
  add(std::string(10, ' '));
  add(std::string(10, '0'));
  add(std::string(7, ' '));
  add(std::string(6, '0'));
  add("99999999");
  // The class digit stands at byte 42 and the lot at 43 and 44, directly after the eight nines.
  // These bytes tell the entry of one class and lot from another.
  e += digit;
  add(lot);
  add("00");
  add(std::string(8, ' '));
  // Two signed amounts of zero: the @ at the end is the digit 0 with a plus sign.
  add("0000000000000@");
  add("0000000000000@");
  add("000000");
  add(fit("ULTIMO COMPROBANTE", 50));
  add(std::string(33 + 4 + 1, ' '));
  // The six-digit counter, at byte 177, is the one stretch besides class and lot that the callers
  // vary.
  add(counter);
  add(" ");
  add(std::string(8, '0'));
  add(std::string(30, ' '));
  add(std::string(10, '0'));
  add(std::string(10, ' '));
  add(std::string(6, '0'));
  add(std::string(206, ' '));
  add(std::string(20, '0'));
  add(std::string(9, ' '));
  add(std::string(14, '0'));
  add(std::string(19, ' '));
  add("000");
  add(std::string(6, ' '));
  add(std::string(22, '0'));
  add(" ");
  // Blanks from byte 548 up to and including byte 2196, which is 1649 of them.
  add(std::string(2196 - 548 + 1, ' '));
  add(std::string(10, ' '));
  add("0000");
  add(std::string(14, ' '));
  return e;
}

// The whole record is compared, so a field that starts with blanks in place of zeros is found too.
// The entry is made with counters of zero, and the reservation in the same call raises them to 1.
TEST_F(VoucherNumbering, AMissingEntryIsMadeWithZeroCountersAndTheFirstNumberReserved) {
  EXPECT_EQ(call([](Request& r) { return seven(r, " 9A", false); }),
            "00##" + fit(" 9A000000001000000", 18) + "#");
  std::vector<std::string> e = entries(kJournal);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0], new_entry('0', "9A", "000001"));
  // Reserved: the next call gives the next number.
  EXPECT_EQ(call([](Request& r) { return seven(r, " 9A", false); }), "00##" + fit(" 9A000000002000000", 18) + "#");
}

// Looking gives the number that would come next but does not take it, so both calls answer 1. The
// entry is still made by the first look, and the second finds it instead of adding another.
TEST_F(VoucherNumbering, LookOnlyGivesTheSameNumberAndLeavesTheNewEntry) {
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(call([](Request& r) { return seven(r, "X9J", false, ' ', "", true); }),
              "00##" + fit("X9J000000001000000", 18) + "#");
  std::vector<std::string> e = entries(kJournal);
  ASSERT_EQ(e.size(), 1u);
  // The counter has stayed at zero, and class X appears in the entry as the digit 8.
  EXPECT_EQ(e[0], new_entry('8', "9J"));
}

TEST_F(VoucherNumbering, RecordingSetsDateAndNameAndNeverLowersTheCounter) {
  call([](Request& r) { return seven(r, " 9A", false); });                     // reserves 1
  // Number 7 is recorded with its date although only 1 was reserved. The counter jumps to it, and
  // 2 to 6 are not given out afterwards.
  EXPECT_EQ(call([](Request& r) { return seven(r, " 9A000000007240320", true); }).substr(0, 4), "00##");
  std::vector<std::string> e = entries(kJournal);
  ASSERT_EQ(e.size(), 1u);
  Record entry(rec::MOVIMIENTO_DIARIO);
  entry.assign(e[0]);
  EXPECT_EQ(entry.str(m::CONSECUTIVO), "000007");
  EXPECT_EQ(entry.str(m::FECHA_ULT), "240320");
  EXPECT_EQ(entry.str(m::DETALLE), fit("FACTURAS AMBULATORIO", 50));
  // An earlier number and date change nothing; a hand-made name stays.
  call([](Request& r) { return seven(r, " 9A000000003240315", true); });
  entry.assign(entries(kJournal)[0]);
  EXPECT_EQ(entry.str(m::CONSECUTIVO), "000007");
  EXPECT_EQ(entry.str(m::FECHA_ULT), "240320");
  // The number starts after the four characters of "00##" and the three of class and lot. It is 8,
  // because numbering goes on from the recorded 7 and not from the last reserved number.
  EXPECT_EQ(call([](Request& r) { return seven(r, " 9A", false); }).substr(4 + 3, 9), "000000008");
}

// Recording makes the entry when the lot has none. The name comes from the table of lot names; 9J
// under a blank class has none there, so its detail stays blank.
TEST_F(VoucherNumbering, RecordingWithoutAnEntryMakesItNamedOrBlank) {
  call([](Request& r) { return seven(r, " 9Q000120001240101", true); });
  call([](Request& r) { return seven(r, " 9J000000005      ", true); });
  std::vector<std::string> e = entries(kPeriodJournal);  // a missing "Q" lot numbers in the period
  ASSERT_EQ(e.size(), 1u);
  Record q(rec::MOVIMIENTO_DIARIO);
  q.assign(e[0]);
  // The number of a Q lot goes to the nine-digit counter and leaves the six-digit one at zero.
  EXPECT_EQ(q.str(m::CONSECUTIVO_Q), "000120001");
  EXPECT_EQ(q.str(m::CONSECUTIVO), "000000");
  EXPECT_EQ(q.str(m::DETALLE), fit("ENTREGA DE PENDIENTES", 50));
  e = entries(kJournal);
  ASSERT_EQ(e.size(), 1u);
  Record j(rec::MOVIMIENTO_DIARIO);
  j.assign(e[0]);
  EXPECT_EQ(j.str(m::CONSECUTIVO), "000005");
  // A blank date is not stored as blanks: the field keeps the zeros of a new entry.
  EXPECT_EQ(j.str(m::FECHA_ULT), "000000");
  EXPECT_TRUE(is_blank(j.get(m::DETALLE)));
}

// The same lot is numbered twice. The flag 0 in the lots file sends the first call to the journal
// of the period, and class F overrides that flag, so the second makes an entry of its own in the
// continuous journal.
TEST_F(VoucherNumbering, TheLotsFileAndTheClassChooseTheJournal) {
  lot("9A", '0');
  call([](Request& r) { return seven(r, " 9A", false); });
  EXPECT_EQ(entries(kPeriodJournal).size(), 1u);
  EXPECT_EQ(entries(kJournal).size(), 0u);
  call([](Request& r) { return seven(r, "F9A", false); });  // class F numbers continuously
  EXPECT_EQ(entries(kJournal).size(), 1u);
}

TEST_F(VoucherNumbering, FailuresGiveTheStatusAndTheFileName) {
  // The folder holds the lots file, the first that the routine needs, so the failure names that
  // file. The voucher id comes back as it was passed, without a number.
  files::testing::remove_folder(std::filesystem::path(files::config().root) / "DEMO" / "DATOS" / "EMPRESA" / "CONTROL");
  EXPECT_EQ(call([](Request& r) { return seven(r, " 9A", false); }), "35#" + kLots + "#" + fit(" 9A", 18) + "#");
  // Mode 2: both files under the alternative root.
  EXPECT_EQ(call([](Request& r) { return seven(r, " 9A", false, '2', "\\\\OTRO\\RAIZ"); }),
            "35#\\\\OTRO\\RAIZ\\Control\\KQ-ARCHLOTE.DAT#" + fit(" 9A", 18) + "#");
  // Class "I": the year folder.
  EXPECT_EQ(call([](Request& r) { return seven(r, "I1R", false); }),
            "35#P:\\2024\\control\\KQ-ARCHLOTE.DAT#" + fit("I1R", 18) + "#");
}

// In this form lot, number and date are separate fields and there is no class letter. It works on
// the same entries: the 1 it reserves and the 9 it records afterwards end up in one counter.
TEST_F(VoucherNumbering, EightParameterFormNumbersAndRecordsWithItsTags) {
  auto eight = [](Request& r, bool lots, std::string_view number) {
    routines::VoucherNumberBlock8 b;
    b.set_server("\\\\DEMO\\DATOS");
    b.set_directory("\\EMPRESA");
    b.set_period("\\ENE\\");
    b.set_lot("1R");
    move_text(b.number, 9, number);
    move_text(b.date, 6, "240101");
    if (lots)
      routines::LAST_VOUCHER_NUMBER_LOTS(r, b, {});
    else
      routines::LAST_VOUCHER_NUMBER(r, b, {});
    return b.return_code() + "#" + std::string(rtrim(b.file_message())) + "#" + std::string(b.number, 9) +
           std::string(b.date, 6) + "#";
  };
  EXPECT_EQ(call([&](Request& r) { return eight(r, false, ""); }), "00##000000001000000#");
  EXPECT_EQ(call([&](Request& r) { return eight(r, true, "000000009"); }), "00##000000009240101#");
  Record entry(rec::MOVIMIENTO_DIARIO);
  entry.assign(entries(kJournal).at(0));
  EXPECT_EQ(entry.str(m::CONSECUTIVO), "000009");
  EXPECT_EQ(entry.str(m::DETALLE), fit("RECIBOS DE CAJA PPAL", 50));
  ASSERT_TRUE(files::testing::remove_indexed(kLots).ok());
  // Without the lots file both routines give status 35, but recording names the file by a tag and
  // numbering by its path.
  EXPECT_EQ(call([&](Request& r) { return eight(r, true, "000000010"); }).substr(0, 20), "35#NOM-LOT-ECBL-LNK#");
  // Only the first 35 characters of the path are compared, up to and including "KQ-ARC".
  EXPECT_EQ(call([&](Request& r) { return eight(r, false, ""); }).substr(0, 3 + 35), "35#" + kLots.substr(0, 35));
}

// The work is set once, before the threads start, and they only read it. They call run directly
// because the fixture's call helper would write the shared function from each thread.
TEST_F(VoucherNumbering, SixtyFourRequestsAtOnceNeverShareANumber) {
  constexpr int kRequests = 64;
  // As the endpoints that take a number do, a failure of the routine is the
  // request's: a request that a circle of waits took back runs again.
  g_call = [](Request& r) {
    std::string a = seven(r, " 9A", false);
    if (a.compare(0, 2, "00") != 0) r.fail("KQ-2", a.substr(0, 2), "probe");
    return a;
  };
  // The list has its full size before the threads start. Each thread writes its own element, so no
  // lock is needed, and the answers are read only after all threads have ended.
  std::vector<std::string> answers(kRequests);
  std::vector<std::thread> threads;
  for (int i = 0; i < kRequests; ++i)
    threads.emplace_back([&, i] { answers[i] = run(kProbe, "").text; });
  for (std::thread& t : threads) t.join();
  std::set<std::string> numbers;
  for (const std::string& a : answers) {
    // The page has a heading in front, so the answer is searched for. The text found is seven
    // characters long and the number follows it.
    size_t at = a.find("00## 9A");
    ASSERT_NE(at, std::string::npos) << a;
    numbers.insert(a.substr(at + 7, 9));
  }
  // The set keeps a repeated number once, so 64 elements mean 64 different numbers. With 1 as the
  // lowest and 64 as the highest there is no gap either; as all have nine digits, the order of the
  // texts is that of the numbers.
  EXPECT_EQ(numbers.size(), static_cast<size_t>(kRequests));
  EXPECT_EQ(*numbers.begin(), "000000001");
  EXPECT_EQ(*numbers.rbegin(), "000000064");
  Record entry(rec::MOVIMIENTO_DIARIO);
  entry.assign(entries(kJournal).at(0));
  // The counter in the file has to agree with the highest number given out; a lower value would
  // mean that a reservation had been overwritten.
  EXPECT_EQ(entry.str(m::CONSECUTIVO), "000064");
}

}  // namespace
}  // namespace ips
