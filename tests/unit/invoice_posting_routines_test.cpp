// The routine forms of the invoice postings on real files: the header update
// after a posting (its gates, its entries, its full table, its failures),
// and the 16-parameter routines of both postings (a posting that runs
// through, the invoice missing, the locked period, no voucher, a file that
// fails, the missing account handed back, the catalogue path of the
// outpatient routine).
#include <gtest/gtest.h>

#include <functional>

#include "vouchers/voucher_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-tablas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"
#include "routines/postings/invoice-header-post-update.h"
#include "routines/postings/invoice-posting.h"
#include "tests/unit/frame_request_util.h"
#include "tests/unit/posting_root_util.h"

namespace ips {
namespace {

using frame_testing::FrameTest;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;
namespace m = rec::movimiento_diario;

using namespace frame_testing::posting_root;

const std::string kNumer = kControl + "KQ-NUMER.DAT";

// The routines need a live Request, so the calls run inside this probe endpoint, and the string
// the passed function returns is the answer a test compares.
const Endpoint kProbe{"posting-probe", {}, frames::no_session_import(), frame_testing::answer_probe};

// A test starts from the files SetUp lays, runs a routine through call(), and checks two things:
// what the caller gets back, flattened into one string with # between the parts, and what then
// stands on file, read back by stored_header or all_records. post() drives the header update and
// block_result() the two posting routines. Steps inside a test build on what earlier steps left on
// file, so their order matters.
class PostingRoutines : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
    put(kControl + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, posting_company('2').bytes());
    Record r(rec::REGCONT);
    r.initialize();
    r.put(rec::regcont::FECHA_CONTROL, "240315");
    put(kControl + "KQ-REGCONT.DAT", rec::REGCONT, r.bytes());
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    // One record serves for two headers. It is written under P000123 and then again with only the
    // key changed, so A000321 has the same NIT, dates and state. The P invoice goes to the
    // second-scheme routine, the A invoice to the outpatient one.
    h.put(n::LLAVE_NUM, "P000123");
    h.set(n::NIT_NUM, 800111222LL);
    h.put(n::FECHA_ING, "20240310");
    h.put(n::FECHA_RET, "20240314");
    h.put(n::ESTADO_NUM, "1");
    put(kNumer, rec::ARCHIVO_NUMERACION, h.bytes());
    h.put(n::LLAVE_NUM, "A000321");
    put(kNumer, rec::ARCHIVO_NUMERACION, h.bytes());
    lay_empty_posting_files('7', {{kDataRoot + "\\PROG\\DATOS\\KQ-ARCHCUPS.DAT", &rec::ARCHIVO_CUPS},
                                  {kDataRoot + "\\PROG\\DATOS\\KQ-ARCHREST.KQ", &rec::ARCHIVO_RESTRICCION}});
  }
  // Finds the header by comparing the first seven characters of each record with the key. Without
  // a match the returned record holds nothing from the file, so the key must be one that is laid.
  static Record stored_header(std::string_view key) {
    Record h(rec::ARCHIVO_NUMERACION);
    for (const std::string& r : all_records(kNumer, rec::ARCHIVO_NUMERACION))
      if (r.compare(0, 7, key) == 0) h.assign(r);
    return h;
  }
  // Lays a voucher with one billed line; 5000000 cents stand for 50,000.00. The key also picks the
  // file, through voucher_file_relative.
  static void voucher(std::string_view key, std::string_view invoice, std::string_view procedure, long long cents) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, key);
    v.put(fs::FACTURA, invoice);
    v.put(fs::FECHA, "20240312");
    v.put(fs::ART(1), procedure);
    v.set(fs::VLR(1), Decimal(cents, 2));
    put(kCompanyRoot + voucher_file_relative(key), rec::FACTURA_SERVICIOS, v.bytes());
  }
  std::string call(std::function<std::string(Request&)> fn) { return probe_answer(kProbe, std::move(fn)); }
  // The header update of one journal line: its return code and message, and
  // the caller's voucher line and amount after the call.
  std::string post(std::string_view invoice, std::string voucher_line, std::string date, long long cents) {
    // The line and the date come in by value because the block holds bare pointers into them and
    // the routine can write back: a 1998 posting returns 9A000001001 as 9A000001000. No length
    // goes with the pointers, so the line must have its full 11 characters, trailing blank
    // included.
    return call([&](Request& r) {
      routines::HeaderPostBlock b;
      b.set_server(kDataRoot);
      b.set_directory("\\EMPRESA");
      b.set_invoice(invoice);
      std::string value(14, ' ');
      // The amount travels as 14 characters with two decimals, so -49382 cents become -493.82.
      // Reading the same buffer after the call shows whether the routine changed it.
      move_signed(value.data(), 14, 2, Decimal(cents, 2));
      b.voucher_line = voucher_line.data();
      b.date = date.data();
      b.value = value.data();
      routines::INVOICE_HEADER_POST_UPDATE(r, b);
      return b.return_code() + "#" + std::string(rtrim(b.message_text())) + "#" + voucher_line + "#" +
             read_signed(value.data(), 14, 2).str();
    });
  }
  static std::string entry(const Record& h, int e) {
    return h.str(n::FECHA_ABON(e)) + " " + h.str(n::SECU_ABON(e)) + " " + h.num(n::VLR_ABON(e)).str();
  }
  std::string block_result(std::function<void(Request&, routines::PostingBlock&)> routine, std::string_view invoice,
                           std::string_view op = "OPE1") {
    return call([&](Request& r) {
      routines::PostingBlock b;
      b.set_server(kDataRoot);
      b.set_directory("\\EMPRESA");
      b.set_invoice(invoice);
      b.set_operator(op);
      b.set_path("\\CONTROL\\");
      routine(r, b);
      // The last part reads 45 characters from missing_invoice on: invoice (7), voucher key (9),
      // account (11) and procedure (18). These fields must stay adjacent and in this order. When
      // the routine reports no missing account, rtrim leaves this part empty.
      return b.return_code() + "#" + std::string(rtrim(b.message_text())) + "#" + std::string(b.posting_code, 2) +
             "#" + std::string(rtrim(std::string_view(b.posting_message, 35))) + "#" + std::string(b.lock_digit, 1) +
             "#" + std::string(rtrim(std::string_view(b.missing_invoice, 7 + 9 + 11 + 18)));
    });
  }
};

TEST_F(PostingRoutines, HeaderUpdateRecordsReplacesAndRemovesEntries) {
  EXPECT_EQ(post("P000123", "9A000321ZZ ", "240315", -49382), "00##9A000321ZZ #-493.82");
  Record h = stored_header("P000123");
  // The six-digit date 240315 is stored with its century, as 20240315.
  EXPECT_EQ(entry(h, 1), "20240315 9A000321ZZ  -493.82");
  // The same line in the same month replaces amount and day; in another
  // month it takes a new entry.
  EXPECT_EQ(post("P000123", "9A000321ZZ ", "240320", -100), "00##9A000321ZZ #-1.00");
  EXPECT_EQ(post("P000123", "9A000321ZZ ", "240420", -200), "00##9A000321ZZ #-2.00");
  h = stored_header("P000123");
  EXPECT_EQ(entry(h, 1), "20240320 9A000321ZZ  -1.00");
  EXPECT_EQ(entry(h, 2), "20240420 9A000321ZZ  -2.00");
  // Zero removes the entry of its line and month.
  EXPECT_EQ(post("P000123", "9A000321ZZ ", "240301", 0), "00##9A000321ZZ #0.00");
  h = stored_header("P000123");
  // The zero posted for 1 March removed the entry dated 20 March, since the day plays no part in
  // the match. Slot 1 goes back to zeros and blanks, and the April entry stays in slot 2 instead
  // of moving up.
  EXPECT_EQ(entry(h, 1), "00000000    00000    0.00");
  EXPECT_EQ(entry(h, 2), "20240420 9A000321ZZ  -2.00");
}

// Return code 00 does not tell whether an entry was made, so each case also looks at slot 1.
// Prefixes 1D and R1 leave none; prefix 35 makes one for the line ending in ZZ but not for 001,
// where a negative amount comes back as 0.00.
TEST_F(PostingRoutines, HeaderUpdateGatesOnTheLot) {
  struct Case {
    const char* line;
    const char* date;
    long long cents;
    const char* answer;
    bool recorded;
  } cases[] = {
      {"1D000001001", "240315", 500, "00##1D000001001#5.00", false},
      {"R1000001001", "240315", 500, "00##R1000001001#5.00", false},
      {"35000001001", "240315", 500, "00##35000001001#5.00", false},
      {"35000001001", "240315", -500, "00##35000001001#0.00", false},
      {"350000010ZZ", "240315", 500, "00##350000010ZZ#5.00", true},
      {"3R000001001", "240315", 500, "00##3R000001001#5.00", true},
      {"9A000001001", "980315", 500, "00##9A000001000#5.00", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(post("P000123", c.line, c.date, c.cents), c.answer);
    Record h = stored_header("P000123");
    EXPECT_EQ(h.num(n::VLR_ABON(1)).is_zero(), !c.recorded);
    // Posting zero on the same line and date empties slot 1 for the next case. Left in place, the
    // entry would make a later unrecorded case look recorded.
    if (c.recorded) {
      EXPECT_EQ(post("P000123", c.line, c.date, 0).substr(0, 2), "00");
    }
  }
  // The loop looks at the slot before it removes the entry, so this last look covers the final
  // removal, where the line is posted as 001 but was recorded as 000.
  Record h = stored_header("P000123");
  EXPECT_TRUE(h.num(n::VLR_ABON(1)).is_zero());
}

TEST_F(PostingRoutines, HeaderUpdateAnswersAFullTableAndFileFailures) {
  Record h = stored_header("P000123");
  // Every slot gets a line of its own, 1R000001001, 1R000002001 and so on, with a 2023 date and an
  // amount. The posting below then finds neither an entry to replace nor a free slot.
  for (int e = 1; e <= n::kPayments; ++e) {
    h.put(n::FECHA_ABON(e), "20230101");
    h.put(n::SECU_ABON(e), "1R" + digits(e, 6) + "001");
    h.set(n::VLR_ABON(e), Decimal(100, 0));
  }
  put(kNumer, rec::ARCHIVO_NUMERACION, h.bytes());
  EXPECT_EQ(post("P000123", "9A000321ZZ ", "240315", -100), "09#TABLA DE ABONOS LLENA#9A000321ZZ #-1.00");
  // Comparing the whole record shows that a refused posting leaves no partial change in the
  // header.
  EXPECT_EQ(stored_header("P000123").bytes(), h.bytes());
  // Not on file: nothing, no error.
  EXPECT_EQ(post("P000999", "9A000321ZZ ", "240315", -100), "00##9A000321ZZ #-1.00");
  files::remove_file(kNumer);
  std::string answer = post("P000123", "9A000321ZZ ", "240315", -100);
  // 35 is the file status of opening a file that does not exist; the message names the file.
  EXPECT_EQ(answer.substr(0, 3), "35#") << answer;
  EXPECT_NE(answer.find("KQ-NUMER.DAT"), std::string::npos) << answer;
}

// The room a line takes, as a posting finds it before its first line,
// agrees with what the header update then does: a line that takes an entry
// fills one more, any other fills none.
TEST_F(PostingRoutines, TheRoomALineTakesIsWhatTheHeaderUpdateTakes) {
  // Slots 1 and 2 are filled beforehand so that a case can hit an entry, or miss it by line or by
  // month. The record in memory stays as it is and is the starting point of every case.
  Record h = stored_header("P000123");
  h.put(n::FECHA_ABON(1), "20240301");
  h.put(n::SECU_ABON(1), "2R000300002");
  h.set(n::VLR_ABON(1), Decimal(-500000, 2));
  h.put(n::FECHA_ABON(2), "20240301");
  h.put(n::SECU_ABON(2), "GA00010002W");
  h.set(n::VLR_ABON(2), Decimal(-30000, 2));
  struct Case {
    const char* line;
    const char* date;
    long long cents;
    bool takes;
  } cases[] = {
      {"2R000301002", "240315", -500000, true},   // a new line
      {"2R000300002", "240320", -400000, false},  // the same line and month: its entry
      {"2R000300002", "240420", -400000, true},   // another month
      {"2R000301002", "240315", 0, false},        // zero takes nothing
      {"1D000001001", "240315", 500, false},
      {"R1000001001", "240315", 500, false},
      {"35000001001", "240315", 500, false},
      {"35000001001", "240315", -500, false},     // it only removes
      {"350000010ZZ", "240315", 500, true},
      {"9A000001001", "980315", 500, true},       // 1998: line part "000"
      {"GA00010002W", "240331", -30000, false},
  };
  auto used = [](const Record& r) {
    int count = 0;
    for (int e = 1; e <= n::kPayments; ++e) count += !r.num(n::VLR_ABON(e)).is_zero();
    return count;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Without this reset, an entry made by one case would still be on file for the next, and the
    // prediction, which is worked out from the record in memory, would no longer describe the
    // file.
    put(kNumer, rec::ARCHIVO_NUMERACION, h.bytes());
    EXPECT_EQ(routines::takes_payment_entry(h, c.line, c.date, Decimal(c.cents, 2), Decimal::whole(900123456)),
              c.takes);
    EXPECT_EQ(post("P000123", c.line, c.date, c.cents).substr(0, 2), "00");
    // Replacing the March amount of 2R000300002 leaves two used slots, a difference of 0. The same
    // line in April makes it three, a difference of 1.
    EXPECT_EQ(used(stored_header("P000123")) - used(h), c.takes ? 1 : 0);
  }
  // Both filled slots count against the room, the GA entry too, although the question is asked for
  // 2R.
  EXPECT_EQ(routines::free_payment_entries(h, "2R"), n::kPayments - 2);
}

TEST_F(PostingRoutines, SecondSchemeRoutineAnswersThroughItsParameters) {
  auto routine = [](Request& r, routines::PostingBlock& b) { routines::BILL_POSTING_ENTRY_LIST(r, b); };
  EXPECT_EQ(block_result(routine, "P000999"), "01#NO EXISTE LLAVE DIGITADA#  ## #");
  // An invoice without vouchers is no failure of the call: the return code stays 00 and the
  // outcome stands in the posting code, 08.
  EXPECT_EQ(block_result(routine, "P000123"), "00##08#NO SE ENCUENTRA MOV# #");
  voucher("014000001", "P000123", "890201", 5000000);
  // The posting goes through although an account is missing. The tail splits into P000123,
  // 014000001, 410501ERROR and 890201.
  EXPECT_EQ(block_result(routine, "P000123"),
            "00##00#CONTABILIZA COMP# #P000123014000001410501ERROR890201");
  std::vector<std::string> lines;
  for (const std::string& r : all_records(kJournal, rec::MOVIMIENTO_DIARIO)) lines.push_back(r.substr(0, 11) + r.substr(34, 11));
  EXPECT_EQ(lines, (std::vector<std::string>{"16150200001" "40000123002", "410501ERROR" "40000123001"}));
  // A locked period hands back the lock digit and posts nothing.
  Record control(rec::MOVIMIENTO_DIARIO);
  control.initialize();
  control.put(m::COMPROBANTE, "99999999999");
  // The lock is a record in the journal itself, and its COSTO holds the same 7 that the routine
  // then hands back.
  control.put(m::COSTO, "7   ");
  put(kJournal, rec::MOVIMIENTO_DIARIO, control.bytes());
  EXPECT_EQ(block_result(routine, "P000123"), "00##  ##7#");
  // The two lines of the first posting and the control record make three.
  EXPECT_EQ(all_records(kJournal, rec::MOVIMIENTO_DIARIO).size(), 3u);
  // A file that fails: its status and name.
  files::remove_file(kControl + "KQ-ARCHMAE.DAT");
  std::string answer = block_result(routine, "P000123");
  EXPECT_EQ(answer.substr(0, 3), "35#") << answer;
  EXPECT_NE(answer.find("KQ-ARCHMAE.DAT"), std::string::npos) << answer;
}

TEST_F(PostingRoutines, OutpatientRoutineTakesTheCatalogueAccount) {
  auto routine = [](Request& r, routines::PostingBlock& b) { routines::OUTPATIENT_BILL_POSTING(r, b); };
  EXPECT_EQ(block_result(routine, "A000999"), "01#NO EXISTE LLAVE DIGITADA#  ## #");
  EXPECT_EQ(block_result(routine, "A000321"), "00##08#NO SE ENCUENTRA MOV# #");
  Record c(rec::ARCHIVO_CUPS);
  c.initialize();
  c.put(rec::cups::LLAVE, "890201");
  c.put(rec::cups::CTA_CONTAB_2, "41050500001");
  put(kDataRoot + "\\PROG\\DATOS\\KQ-ARCHCUPS.DAT", rec::ARCHIVO_CUPS, c.bytes());
  voucher("015000001", "A000321", "890201", 5000000);
  // The four trailing fields are filled here too, now with the account from the catalogue entry
  // where the other routine gave 410501ERROR.
  EXPECT_EQ(block_result(routine, "A000321"),
            "00##00#CONTABILIZA COMP# #A00032101500000141050500001890201");
  std::vector<std::string> lines;
  for (const std::string& r : all_records(kJournal, rec::MOVIMIENTO_DIARIO)) lines.push_back(r.substr(0, 11) + r.substr(34, 11));
  // This routine puts 9A before the six digits of the invoice, where the second-scheme routine put
  // 40.
  EXPECT_EQ(lines, (std::vector<std::string>{"16150200001" "9A000321002", "41050500001" "9A000321001"}));
}

}  // namespace
}  // namespace ips
