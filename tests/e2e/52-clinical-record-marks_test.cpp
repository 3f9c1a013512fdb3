// The clinical records' in-place changes over HTTP on the demo root: the
// billing marks and the account of folios and evolution notes
// (history-record-update), the account of a triage (triage-record-update),
// and the list of discharge orders (discharge-order-lookup).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-orden-salida.h"
#include "records/archivo-usunet.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {
namespace h = rec::historia_clinica;
namespace e = rec::evolucion_historia;
namespace t = rec::triage;

const std::string kFolios = demo::Writer::data(rec::HISTORIA_CLINICA.default_name);
// The 22 in this name is the slot that the requests below send, so an update with option 2 and
// slot "22" reaches the note stored here. Change both together.
const std::string kNotes22 = demo::Writer::data("PROG\\DATOS\\KQ-HCEVO22.S17");
const std::string kOrders = demo::Writer::company(rec::ARCHIVO_ORDEN_SALIDA.default_name);
const std::string kWebConfig = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";

// Keys are joined from fixed widths, so the patient must be padded to 15 characters before
// anything is appended. The folio key is then 15 + 8 = 23 bytes, and the 8 + 4 + 4 more of date,
// time and "OPER" make a note key of 39.
const std::string kPatient = fit("52000111", 15);
const std::string kFolioKey = kPatient + "HC000007";
const std::string kNoteKey = kFolioKey + "20220405" + "1030" + "OPER";

// A record whose every byte is a letter, so that a byte changed by mistake
// shows; its key and the fields the test reads set.
Record busy(const Layout& layout, std::string_view key) {
  Record r(layout);
  // The letter depends on the offset, so text that lands one byte off its field differs from what
  // the test expects. Offset 6301, for instance, holds 'j' (6301 % 26 = 9) until a mark is written
  // there.
  for (size_t i = 0; i < r.size(); ++i) r.data()[i] = static_cast<char>('a' + i % 26);
  r.put(0, static_cast<uint32_t>(key.size()), key);
  return r;
}

// Scans the file and returns the first record that starts with the key, or "" when there is none.
// Taking substr at a field's offset from that empty string throws, so a lost record fails the test
// instead of passing unnoticed.
std::string stored(const std::string& file, const Layout& layout, std::string_view key) {
  for (const std::string& r : records_of(file, layout))
    if (r.compare(0, key.size(), key) == 0) return r;
  return "";
}

class ClinicalMarks : public ListingDemoTest {
 public:
  // The fixed clock makes the marks predictable: 17 September 2025 goes into a mark as the six
  // digits 250917.
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20250917083000"}}}); }

 protected:
  void SetUp() override {
    // The base set-up runs first, and then both files are replaced by a single busy record each,
    // so the tests start with exactly one folio and one note on file.
    ListingDemoTest::SetUp();
    write_records(kFolios, rec::HISTORIA_CLINICA, {std::string(busy(rec::HISTORIA_CLINICA, kFolioKey).bytes())});
    write_records(kNotes22, rec::EVOLUCION_HISTORIA, {std::string(busy(rec::EVOLUCION_HISTORIA, kNoteKey).bytes())});
  }
  // The arguments are in the order the tests find handy, not in the order sent. Both the folio key
  // and the note key go into each request whatever the option is, which leaves the option alone to
  // decide which record is written.
  static Response update(std::string_view option, std::string_view op, std::string_view slot,
                         std::string_view account, std::string_view folio = kFolioKey,
                         std::string_view note = kNoteKey) {
    return call("history-record-update",
                datosh({kSession, kCompany, "\\CONTROL\\", folio, note, option, op, slot, account}));
  }
  static void expect_done(const Response& r, const std::string& identifier) {
    EXPECT_EQ(trimmed_list_lines(r, identifier), std::vector<std::string>{"\"PROCESO TERMINADO\""}) << r.body;
  }
  // `after` is `before` with `width` bytes at `offset` replaced by `value`.
  static void expect_changed(const std::string& before, const std::string& after, size_t offset,
                             const std::string& value) {
    // A change in length would shift the fields behind it, so the size is compared first. ASSERT
    // leaves this helper only, and the calling test goes on. The width replaced is that of
    // `value`, so a cleared field must be passed as its full run of blanks.
    ASSERT_EQ(after.size(), before.size());
    std::string want = before;
    want.replace(offset, value.size(), value);
    EXPECT_EQ(after, want);
  }
};

TEST_F(ClinicalMarks, EachOptionWritesOnlyItsOwnFields) {
  struct Case {
    const char* option;
    bool note;
    size_t offset;
    std::string value;
  };
  // The mark is the operator followed by the clock's date, FACT + 250917, ten bytes in all. Each
  // request also carries the account A000123, yet only option 3 may store it, and option 3 must
  // leave the mark at 6301 alone.
  const Case cases[] = {
      {"1", false, 6301, "FACT250917"},
      {" ", false, 6301, "FACT250917"},  // any other option marks the folio
      {"7", false, 6301, "FACT250917"},
      {"2", true, 19733, "FACT250917"},
      {"3", false, 4297, "A000123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    // Puts fresh records back before each case. Without it the mark left by option "1" would still
    // be there for " " and "7", which expect the same ten bytes and would pass even if nothing
    // were written.
    SetUp();
    const std::string file = c.note ? kNotes22 : kFolios;
    const Layout& layout = c.note ? rec::EVOLUCION_HISTORIA : rec::HISTORIA_CLINICA;
    const std::string key = c.note ? kNoteKey : kFolioKey;
    const std::string other_file = c.note ? kFolios : kNotes22;
    const Layout& other_layout = c.note ? rec::HISTORIA_CLINICA : rec::EVOLUCION_HISTORIA;
    const std::string before = stored(file, layout, key);
    const std::vector<std::string> other = records_of(other_file, other_layout);
    expect_done(update(c.option, "FACT", "22", "A000123"), "history-record-update");
    expect_changed(before, stored(file, layout, key), c.offset, c.value);
    // Compares the other file whole, so a request that marks the folio and the note together is
    // caught too.
    EXPECT_EQ(records_of(other_file, other_layout), other);
  }
}

TEST_F(ClinicalMarks, AMarkOverwritesTheEarlierOneAndBlankItemsClear) {
  expect_done(update("1", "FACT", "22", ""), "history-record-update");
  expect_done(update("1", "OTRO", "22", ""), "history-record-update");
  EXPECT_EQ(stored(kFolios, rec::HISTORIA_CLINICA, kFolioKey).substr(6301, 10), "OTRO250917");
  // A request that stops after the option: the operator and the account go
  // in blank.
  const std::string before = stored(kFolios, rec::HISTORIA_CLINICA, kFolioKey);
  expect_done(call("history-record-update", datosh({kSession, kCompany, "\\CONTROL\\", kFolioKey, kNoteKey, "3"})),
              "history-record-update");
  // `before` was taken after the two marks, so this also shows that clearing the seven bytes of
  // the account keeps the mark OTRO250917.
  expect_changed(before, stored(kFolios, rec::HISTORIA_CLINICA, kFolioKey), 4297, "       ");
  expect_done(call("history-record-update", datosh({kSession, kCompany, "\\CONTROL\\", kFolioKey, kNoteKey, "1"})),
              "history-record-update");
  // The date is stamped even when no operator arrives, which leaves four blanks before 250917.
  EXPECT_EQ(stored(kFolios, rec::HISTORIA_CLINICA, kFolioKey).substr(6301, 10), "    250917");
}

TEST_F(ClinicalMarks, RecordsNotOnFile) {
  const std::vector<std::string> folios = records_of(kFolios, rec::HISTORIA_CLINICA);
  const std::vector<std::string> notes = records_of(kNotes22, rec::EVOLUCION_HISTORIA);
  // Differs from the stored folio in its last digit only, so a search that settled for a near key
  // would change the wrong record. The note key below does the same with 1031 against 1030.
  const std::string other_folio = kPatient + "HC000008";
  expect_error_page(update("1", "FACT", "22", "", other_folio), "KQ-1", "01", "history-record-update");
  expect_error_page(update("2", "FACT", "22", "", kFolioKey, kFolioKey + "20220405" + "1031OPER"), "KQ-1", "01",
                    "history-record-update");
  // The account of a folio not on file: done, and nothing written.
  expect_done(update("3", "FACT", "22", "A000123", other_folio), "history-record-update");
  // Both files are compared whole with their state before the three requests, so neither the
  // refusals nor the silent success may write or add a record.
  EXPECT_EQ(records_of(kFolios, rec::HISTORIA_CLINICA), folios);
  EXPECT_EQ(records_of(kNotes22, rec::EVOLUCION_HISTORIA), notes);
}

TEST_F(ClinicalMarks, TheSlotNamesTheEvolutionFile) {
  struct Case {
    const char* slot;
    const char* file;
  };
  // The two characters are put into the file name as they come, with no demand for digits: X1
  // gives KQ-HCEVOX1.S17, and two blanks stay as blanks within the name. The error page carries
  // the name that was built, which is how the test sees it.
  const Case cases[] = {{"21", "KQ-HCEVO21.S17"}, {"00", "KQ-HCEVO00.S17"}, {"X1", "KQ-HCEVOX1.S17"},
                        {"  ", "KQ-HCEVO  .S17"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    expect_error_page(update("2", "FACT", c.slot, ""), "35", std::string("//DEMO/DATOS/PROG/DATOS/") + c.file,
                      "history-record-update");
  }
  // A slot that would leave the folder names no file at all.
  expect_error_page(update("2", "FACT", "..", ""), "35", "//DEMO/DATOS/PROG/DATOS/KQ-HCEVOX1.S17",
                    "history-record-update");
}

TEST_F(ClinicalMarks, MissingConfigurationIsCreatedWithADot) {
  remove_file(kWebConfig);
  expect_error_page(update("1", "FACT", "22", ""), "KQ-2", "Falta configurar usuario", "history-record-update");
  std::vector<std::string> config = records_of(kWebConfig, rec::ARCHIVO_USUNET);
  // Must stop the test here when the file is empty, because the next line reads config[0].
  ASSERT_EQ(config.size(), 1u);
  EXPECT_EQ(config[0].substr(0, 3), "0. ");
}

// Two requests change two fields of one folio at once, many times: neither
// change is lost.
TEST_F(ClinicalMarks, ConcurrentMarkAndAccountKeepBoth) {
  // The values change with each round (M000 and A000100, then M001 and A000101), so a lost write
  // shows up as the value of the round before.
  for (int round = 0; round < 8; ++round) {
    const std::string account = "A" + digits(100 + round, 6);
    std::thread a([&] { update("1", "M" + digits(round, 3), "22", ""); });
    std::thread b([&] { update("3", "", "22", account); });
    // Both threads must end before the record is read, and before `account` and `round`, which
    // they hold by reference, change or go out of scope. Their answers are dropped because the
    // stored record is the proof.
    a.join();
    b.join();
    const std::string after = stored(kFolios, rec::HISTORIA_CLINICA, kFolioKey);
    EXPECT_EQ(after.substr(6301, 4), "M" + digits(round, 3)) << round;
    EXPECT_EQ(after.substr(4297, 7), account) << round;
  }
}

// ---- triage-record-update ----

const std::string kTriageKey = std::string("202403100905") + fit("1012345678", 15);

class TriageAccount : public ClinicalMarks {
 protected:
  static Response set(std::string_view triage, std::string_view account) {
    return call("triage-record-update", datosh({kSession, kCompany, "\\CONTROL\\", triage, account}));
  }
  // The triage comes with the demo root and is not written by this fixture, so the tests depend on
  // that record being there under kTriageKey.
  static std::string triage() { return stored(kTriage, rec::ARCHIVO_TRIAGE, kTriageKey); }
};

TEST_F(TriageAccount, TheAccountIsReplacedWhateverItHeld) {
  struct Case {
    std::string account;
    std::string want;
  };
  // The field is seven bytes wide: A41 is padded to it, the eight characters of A0000419 lose
  // their last one, and an empty account becomes seven blanks. No case resets the record, so each
  // one overwrites what the previous one left.
  const Case cases[] = {{"A000041", "A000041"}, {"B000042", "B000042"},  // another account is overwritten
                        {"A41", "A41    "},          {"A0000419", "A000041"}, {"", "       "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    const std::string before = triage();
    // Stops early if the demo lacks the triage, since replacing bytes at 8903 of an empty string
    // would throw.
    ASSERT_FALSE(before.empty());
    expect_done(set(kTriageKey, c.account), "triage-record-update");
    expect_changed(before, triage(), 8903, c.want);
  }
  // A request that stops after the key clears it too.
  expect_done(set(kTriageKey, "A000041"), "triage-record-update");
  // The account was set again just before, so the blanks can come only from this request and not
  // from the last case of the table.
  expect_done(call("triage-record-update", datosh({kSession, kCompany, "\\CONTROL\\", kTriageKey})),
              "triage-record-update");
  EXPECT_EQ(triage().substr(8903, 7), "       ");
}

TEST_F(TriageAccount, NoSuchTriageAndNoFile) {
  const std::string before = triage();
  // One minute later than the stored triage and otherwise the same key, so the whole key has to
  // match.
  expect_error_page(set(std::string("202403100906") + fit("1012345678", 15), "A000041"), "KQ-1", "01",
                    "triage-record-update");
  expect_error_page(set("20240310", "A000041"), "KQ-1", "01", "triage-record-update");  // padded, not found
  EXPECT_EQ(triage(), before);
  remove_file(kTriage);
  expect_error_page(set(kTriageKey, "A000041"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-TRIAG.S17",
                    "triage-record-update");
  // The failed update must not create the missing file.
  EXPECT_FALSE(files::file_exists(kTriage));
}

// ---- discharge-order-lookup ----

class DischargeList : public ClinicalMarks {
 protected:
  static Response list() { return call("discharge-order-lookup", datosh({kSession, kCompany, "\\CONTROL\\", "X"})); }
  static std::string order(std::string_view key, std::string_view account) {
    Record o(rec::ARCHIVO_ORDEN_SALIDA);
    o.initialize();
    o.put(rec::orden_salida::LLAVE, key);
    o.put(rec::orden_salida::FACT, account);
    o.put(rec::orden_salida::PACI, kPatient);
    return std::string(o.bytes());
  }
};

TEST_F(DischargeList, EveryOrderInKeyOrderThenABlankClosing) {
  // The orders are handed over out of key order on purpose. The length 7 is given explicitly
  // because the NUL would otherwise end the string after the A.
  write_records(kOrders, rec::ARCHIVO_ORDEN_SALIDA,
                {order("2024000002", "A000010"), order("2023000009", "B000011"),
                 order("2024000001", std::string("A\0\"0001", 7))});
  std::vector<std::string> lines = list_lines(list(), "discharge-order-lookup");
  const std::vector<std::string> want = {
      "{\"SALIDA\":[",
      "{\"LLAVE\":\"2023000009\",\"FACTT\":\"B000011\"},",
      "{\"LLAVE\":\"2024000001\",\"FACTT\":\"A  0001\"},",  // the NUL and the quote as blanks
      "{\"LLAVE\":\"2024000002\",\"FACTT\":\"A000010\"},",
      "{\"LLAVE\":\"          \",\"FACTT\":\"       \"}",  // then a blank
      "]}"};
  // The loop below indexes `lines` by the size of `want`, so the sizes must agree first. The
  // second list() request in the message is made only on failure.
  ASSERT_EQ(lines.size(), want.size()) << list_json(list());
  // Compares the start of each line only, because list_lines, unlike trimmed_list_lines, may leave
  // text behind it.
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[i].substr(0, want[i].size()), want[i]) << i;
}

TEST_F(DischargeList, EmptyAndMissingFile) {
  write_records(kOrders, rec::ARCHIVO_ORDEN_SALIDA, {});
  // With no orders the blank closing object still stands between the brackets, so the list is
  // valid JSON and has no comma before it.
  EXPECT_EQ(trimmed_list_lines(list(), "discharge-order-lookup"),
            (std::vector<std::string>{"{\"SALIDA\":[", "{\"LLAVE\":\"          \",\"FACTT\":\"       \"}", "]}"}));
  remove_file(kOrders);
  expect_error_page(list(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-SALID.DAT", "discharge-order-lookup");
  EXPECT_FALSE(files::file_exists(kOrders));
}

TEST_F(DischargeList, MissingConfigurationIsCreatedAndAnsweredVali) {
  remove_file(kWebConfig);
  // This answer differs from the one of history-record-update in the same state: the code is Vali
  // and the identifier is Kq instead of the program's name.
  expect_error_page(list(), "Vali", "Falta configurar usuarios", "Kq");
  EXPECT_EQ(records_of(kWebConfig, rec::ARCHIVO_USUNET).size(), 1u);
  // The file now exists with its one new record, so the second request takes another path, and its
  // message ends in "usuario" rather than "usuarios".
  expect_error_page(list(), "Vali", "Falta configurar usuario", "Kq");  // now blank
}

}  // namespace
}  // namespace ips::test
