// The audit copy CON090 inside a probe request: a triage record and a
// service voucher copied into the audit file named by the caller, the
// audit file made when missing, a copy of the same second left as it is,
// the novelty digit, and what a record not on file, a file failure and a
// short call answer.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "records/archivo-aud.h"
#include "records/archivo-triage.h"
#include "records/factura-servicios.h"
#include "routines/common/con090-audit-copy.h"
#include "tests/unit/frame_request_util.h"

namespace ips {
namespace {

using frame_testing::FrameTest;
namespace t = rec::triage;
namespace a = rec::aud;

const std::string kServer = "\\\\DEMO\\DATOS";
const std::string kTriageFile = kServer + "\\PROG\\DATOS\\KQ-TRIAG.S17";
const std::string kVoucherFile = kServer + "\\EMPRESA\\CONTROL\\KQ-FACSA.DAT";
// The name is four digits of the identification, a dash, then the M1 and A1 pieces: with the
// values set in block(), "9999", "99" and "05" give 9999-9905.DAT.
const std::string kAuditFile = kServer + "\\PROG\\DATOS\\AUD\\9999-9905.DAT";
// Twelve digits of date and time, then a patient part padded to 15 characters, 27 in all. The
// blanks count: the audit header repeats the 15 characters as they stand.
const std::string kTriageKey = std::string("202405071030") + "PAC-0001       ";

// Reads the whole file in sequence. A file that does not open gives an empty list, just as a file
// without records does, so a size of 0 alone does not prove that the file is missing.
std::vector<std::string> records_in(const std::string& name, const Layout& layout) {
  std::vector<std::string> out;
  files::RecordFile f(layout.spec());
  if (!f.open(name, files::OpenMode::Input).ok()) return out;
  // read_next fills this buffer through a bare pointer, so it must be a full record long before
  // the first read.
  std::string area(layout.length, ' ');
  while (f.read_next(area.data()).ok()) out.push_back(area);
  f.close();
  return out;
}

// Each test starts with one triage and one voucher on file and no audit file, so the first
// successful copy has to make it.
class Con090 : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
    Record r(rec::ARCHIVO_TRIAGE);
    r.initialize();
    r.put(t::KEY, kTriageKey);
    r.put(t::VOUCHER_KEY, "A1 000123");
    r.put(t::RESERVED_10920, std::string(7182, 'z'));  // the record's last byte is in the image
    put(kTriageFile, rec::ARCHIVO_TRIAGE, r.bytes());
    Record v(rec::FACTURA_SERVICIOS);
    v.put(at(0, 9), "A10000123");
    v.put(at(30990, 20), std::string(10, 'k') + std::string(10, 'x'));  // cut after its 31,000th character
    put(kVoucherFile, rec::FACTURA_SERVICIOS, v.bytes());
  }

  // A complete call that succeeds for a record on file; tests change single fields of it
  // afterwards. Only the kind and the record key vary between the basic calls.
  static routines::Con090Block block(std::string_view kind, std::string_view record) {
    routines::Con090Block b;
    using B = routines::Con090Block;
    B::set(b.server, kServer);
    B::set(b.directory, "\\EMPRESA");
    B::set(b.identification, "9999999999");
    B::set(b.name_m1, "99");
    B::set(b.name_a1, "05");
    B::set(b.operator_code, "QAUD");
    B::set(b.process, "TRIA18");
    B::set(b.novelty, "R");
    B::set(b.record, record);
    B::set(b.kind, kind);
    return b;
  }
  // The block is captured by reference, so the code and message that CON090 sets can be read from
  // it once the request has run. The page itself is not looked at.
  void call(routines::Con090Block& b) {
    Endpoint probe{"probe", {kSessionKey, kCompanyDir}, frames::current(), [&](Request& req) {
                     routines::CON090(req, b);
                     req.line("done");
                     req.end_list();
                   }};
    run(probe, std::string(frame_testing::kSession) + "|EMPRESA");
  }
  // The length is given outright, so the text is taken whole without relying on a terminator.
  static std::string code(const routines::Con090Block& b) { return std::string(b.code, 2); }
  static std::string message(const routines::Con090Block& b) { return std::string(b.message, 70); }
};

TEST_F(Con090, ATriageCopyMakesTheMissingAuditFileAndHoldsTheWholeRecord) {
  routines::Con090Block b = block("TRIAGE", kTriageKey);
  call(b);
  EXPECT_EQ(code(b), "00");
  EXPECT_EQ(message(b), std::string(70, ' '));
  std::vector<std::string> copies = records_in(kAuditFile, rec::ARCHIVO_AUD);
  ASSERT_EQ(copies.size(), 1u);
  Record c(rec::ARCHIVO_AUD);
  c.assign(copies[0]);
  // The clock of the tests: 15 March 2024, 10:30:00.
  EXPECT_EQ(c.str(a::HEADER), "TRIA18" "PAC-0001       " "20240315" "103000" "QAUD" "2");
  EXPECT_EQ(c.str(a::UNSET_40), std::string(100, ' '));
  Record triage(rec::ARCHIVO_TRIAGE);
  triage.assign(records_in(kTriageFile, rec::ARCHIVO_TRIAGE).at(0));
  // The image starts at 140, after the 40-character header and 100 blanks. The triage fills 18,102
  // characters of it and blanks fill the other 12,898, which makes 31,000.
  EXPECT_EQ(c.bytes(140, 18102), triage.bytes());
  EXPECT_EQ(c.bytes(140 + 18102, 12898), std::string(12898, ' '));

  // The same copy again within the second: nothing more is written, "00".
  routines::Con090Block again = block("TRIAGE", kTriageKey);
  call(again);
  EXPECT_EQ(code(again), "00");
  EXPECT_EQ(records_in(kAuditFile, rec::ARCHIVO_AUD).size(), 1u);
  // Another process code is another copy in the same file.
  routines::Con090Block other = block("TRIAGE", kTriageKey);
  // The process code opens the audit header, so changing it alone makes a different key even at
  // the same clock time.
  routines::Con090Block::set(other.process, "TRIA19");
  call(other);
  EXPECT_EQ(records_in(kAuditFile, rec::ARCHIVO_AUD).size(), 2u);
}

TEST_F(Con090, AVoucherCopyIsCutAfterItsFirst31000Characters) {
  // The first 9 characters find the voucher, while the audit subject keeps the first 15; "ignored"
  // starts at the 16th and is dropped. For a triage the subject is instead the 15 characters after
  // the date and time.
  routines::Con090Block b = block("SALUD", "A10000123XYZABC" "ignored");
  routines::Con090Block::set(b.novelty, "8");
  call(b);
  ASSERT_EQ(code(b), "00");
  std::vector<std::string> copies = records_in(kAuditFile, rec::ARCHIVO_AUD);
  ASSERT_EQ(copies.size(), 1u);
  Record c(rec::ARCHIVO_AUD);
  c.assign(copies[0]);
  EXPECT_EQ(c.str(a::SUBJECT), "A10000123XYZABC");
  EXPECT_EQ(c.str(a::NOVELTY), "8");
  EXPECT_EQ(c.bytes(140, 9), "A10000123");
  // Voucher positions 30990 to 30999 are the last ten that fit the image; the x characters start
  // at 31000, just past it.
  EXPECT_EQ(c.bytes(140 + 30990, 10), std::string(10, 'k'));
}

// In ASCII, "R" is hex 52 and gives 2, "W" is hex 57 and gives 7, and the digits "8" and "0" (hex
// 38 and 30) give themselves.
TEST_F(Con090, TheNoveltyDigitIsTheLowFourBitsOfTheCode) {
  struct Case {
    const char* novelty;
    const char* process;
    const char* digit;
  } cases[] = {{"8", "PROC01", "8"}, {"R", "PROC02", "2"}, {"W", "PROC03", "7"}, {"0", "PROC04", "0"}};
  for (const Case& k : cases) {
    routines::Con090Block b = block("TRIAGE", kTriageKey);
    routines::Con090Block::set(b.novelty, k.novelty);
    // A process code of its own keeps each case from being taken for a repeat of the one before
    // within the same second. The codes ascend, so the copies read back line up with the cases by
    // index.
    routines::Con090Block::set(b.process, k.process);
    call(b);
    ASSERT_EQ(code(b), "00") << k.novelty;
  }
  std::vector<std::string> copies = records_in(kAuditFile, rec::ARCHIVO_AUD);
  ASSERT_EQ(copies.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(copies[i].substr(0, 6), cases[i].process);
    // The novelty digit is the header's last character: 6 of process, 15 of subject, 8 of date, 6
    // of time and 4 of operator put it at 39.
    EXPECT_EQ(copies[i].substr(39, 1), cases[i].digit) << cases[i].novelty;
  }
}

TEST_F(Con090, ARecordNotOnFileOrAShortCallCopiesNothing) {
  struct Case {
    const char* what;
    const char* kind;
    std::string record;
    // The number of parameters the call claims to pass. In the two short cases the record is on
    // file, yet the triage message comes back, even for kind SALUD with eight parameters.
    int parameters;
    const char* message;
  } cases[] = {
      {"triage not on file", "TRIAGE", "202405071031PAC-0001", 12, "NO EXISTE TRIAGE"},
      {"any kind but SALUD is a triage", "OTRO", "202405071031PAC-0001", 12, "NO EXISTE TRIAGE"},
      {"voucher not on file", "SALUD", "A10000999", 12, "NO EXISTE FACTURA"},
      {"a call of seven parameters", "TRIAGE", kTriageKey, 7, "NO EXISTE TRIAGE"},
      {"a call of eight parameters", "SALUD", "A10000123", 8, "NO EXISTE TRIAGE"},
  };
  for (const Case& k : cases) {
    routines::Con090Block b = block(k.kind, k.record);
    b.parameters = k.parameters;
    call(b);
    EXPECT_EQ(code(b), "01") << k.what;
    EXPECT_EQ(message(b), fit(k.message, 70)) << k.what;
  }
  files::RecordFile audit(rec::ARCHIVO_AUD.spec());
  // The open status is checked here because records_in would give an empty list for an empty audit
  // file too.
  EXPECT_EQ(audit.open(kAuditFile, files::OpenMode::Input), files::status::kMissing) << "no audit file made";
}

TEST_F(Con090, AFileFailureAnswersItsStatusAndTheFileName) {
  // No triage file under that server.
  routines::Con090Block b = block("TRIAGE", kTriageKey);
  routines::Con090Block::set(b.server, "\\\\NOWHERE\\DATOS");
  call(b);
  EXPECT_EQ(code(b), "35");
  EXPECT_EQ(message(b), fit("\\\\NOWHERE\\DATOS\\PROG\\DATOS\\KQ-TRIAG.S17", 70));

  // A name part that would leave the audit folder builds no name: the
  // audit file is answered as missing, nothing is written anywhere.
  routines::Con090Block bad = block("TRIAGE", kTriageKey);
  routines::Con090Block::set(bad.name_a1, "..");
  call(bad);
  EXPECT_EQ(code(bad), "35");
  routines::Con090Block slash = block("TRIAGE", kTriageKey);
  // Ten characters whose last four, the part that goes into the file name, are a backslash, two
  // dots and a backslash. The six nines before them do not make the name acceptable.
  routines::Con090Block::set(slash.identification, "999999\\..\\");
  call(slash);
  EXPECT_EQ(code(slash), "35");
  EXPECT_EQ(records_in(kAuditFile, rec::ARCHIVO_AUD).size(), 0u);
}

}  // namespace
}  // namespace ips
