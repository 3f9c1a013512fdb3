// The payment slot a receipt line takes on the voucher it pays: the first
// free one of slots 1 to 5, never a second one for a receipt reference a
// slot already holds, none when all five are taken (slots 6 to 10 are not
// the receipts'); what the slot receives from the journal line; and the
// journal line written with the journal kept open over a receipt's lines.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "routines/postings/receipt-settlement.h"
#include "tests/unit/frame_request_util.h"
#include "tests/unit/posting_root_util.h"

namespace ips {
namespace {

namespace fs = rec::factura_servicios;
namespace mv = rec::movimiento_diario;
using routines::SlotChoice;

Record voucher_with(std::initializer_list<std::pair<int, const char*>> taken) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  for (auto [k, reference] : taken) {
    v.put(fs::SECU_ABON_SALUD(k), reference);
    v.set(fs::VLR_ABON_SALUD(k), Decimal(-100, 2));
  }
  return v;
}

TEST(ReceiptSettlement, TheSlotOfALine) {
  struct Case {
    Record voucher;
    SlotChoice::Kind kind;
    int slot;
  } cases[] = {
      {voucher_with({}), SlotChoice::Free, 1},
      {voucher_with({{1, "CJ000001001"}, {2, "CJ000002001"}}), SlotChoice::Free, 3},
      {voucher_with({{2, "CJ000002001"}}), SlotChoice::Free, 1},
      {voucher_with({{1, "CJ000001001"}, {3, "CJ000777003"}}), SlotChoice::Held, 3},
      {voucher_with({{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}, {5, "E"}}), SlotChoice::Full, 0},
      {voucher_with({{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}, {5, "CJ000777003"}}), SlotChoice::Held, 5},
  };
  for (size_t n = 0; n < std::size(cases); ++n) {
    SlotChoice c = routines::payment_slot(cases[n].voucher, "CJ000777003");
    EXPECT_EQ(c.kind, cases[n].kind) << n;
    EXPECT_EQ(c.slot, cases[n].slot) << n;
  }
  // A reference left in a slot whose value is zero does not hold it.
  Record cleared = voucher_with({});
  cleared.put(fs::SECU_ABON_SALUD(1), "CJ000777003");
  EXPECT_EQ(routines::payment_slot(cleared, "CJ000777003").kind, SlotChoice::Free);
}

TEST(ReceiptSettlement, TheSlotTakesTheLinesDateReferenceAndValue) {
  Record line(rec::MOVIMIENTO_DIARIO);
  line.initialize();
  line.put(mv::FECHA, "210315");
  line.put(mv::COMPROBANTE, "05000123002");
  line.set(mv::VALOR, Decimal(-2000000, 2));
  Record v = voucher_with({{1, "CJ000001001"}});
  routines::fill_payment_slot(v, 2, line);
  EXPECT_EQ(v.str(fs::FECHA_ABON_SALUD(2)), "002103");
  EXPECT_EQ(v.str(fs::LOTE_ABON_SALUD(2)), "05");
  EXPECT_EQ(v.str(fs::COMP_ABON_SALUD(2)), "000123");
  EXPECT_EQ(v.str(fs::ITEM_ABON_SALUD(2)), "002");
  EXPECT_EQ(v.num(fs::VLR_ABON_SALUD(2)), Decimal(-2000000, 2));
  EXPECT_EQ(v.str(fs::SECU_ABON_SALUD(1)), "CJ000001001");
}

using frame_testing::FrameTest;
using frame_testing::posting_root::kJournal;

const Endpoint kProbe{"receipt-line-probe", {}, frames::no_session_import(), frame_testing::answer_probe};

class ReceiptLineWrite : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
    empty(kJournal, rec::MOVIMIENTO_DIARIO);
  }
  std::string call(std::function<std::string(Request&)> fn) { return probe_answer(kProbe, std::move(fn)); }

  static Record line(int sequence) {
    Record j(rec::MOVIMIENTO_DIARIO);
    j.initialize();
    j.put(mv::LOTE, "CJ");
    j.put(mv::NRO_COMP, "000777");
    j.put(mv::SECUENCIA, digits(sequence, 3));
    j.put(mv::CUENTA, "11050500001");
    j.set(mv::VALOR, Decimal(sequence * 100, 2));
    return j;
  }
  // The sequences of the journal's lines as another request sees them (what
  // is committed), read on a thread of its own.
  static std::string committed() {
    std::string out;
    std::thread([&] {
      files::RecordFile f(rec::MOVIMIENTO_DIARIO.spec());
      if (!f.open(kJournal, files::OpenMode::Input).ok()) return;
      Record r(rec::MOVIMIENTO_DIARIO);
      while (f.read_next(r.data()).ok()) out += (out.empty() ? "" : " ") + r.str(mv::SECUENCIA);
      f.close();
    }).join();
    return out;
  }
};

// Kept open, the journal takes the lines written one after another; a line
// found on file closes it and the next line opens it again; a journal not
// kept open is closed after each line.  Every line is committed with the
// request, none at a close.
TEST_F(ReceiptLineWrite, AKeptJournalsLinesAreCommittedWithTheRequest) {
  const std::string seen = call([&](Request& r) {
    File journal(r, rec::MOVIMIENTO_DIARIO, NameField(100, kJournal));
    std::string out;
    auto step = [&](int sequence, bool keep_open) {
      const bool wrote = routines::write_receipt_line(journal, line(sequence), {}, keep_open);
      out += std::to_string(sequence) + (wrote ? " written, " : " on file, ") +
             (journal.is_open() ? "open" : "closed") + " [" + committed() + "]\n";
    };
    step(1, true);
    step(2, true);
    step(1, true);
    step(3, true);
    journal.close();
    out += "close [" + committed() + "]\n";
    step(4, false);
    step(4, false);
    return out;
  });
  // The lines are the request's: none is committed before it answers, the
  // kept journal seeing its own lines (the second "1" is on file).
  EXPECT_EQ(seen,
            "1 written, open []\n"
            "2 written, open []\n"
            "1 on file, closed []\n"
            "3 written, open []\n"
            "close []\n"
            "4 written, closed []\n"
            "4 on file, closed []\n");
  EXPECT_EQ(committed(), "001 002 003 004");
}

// A check that refuses the line before it is written ends the request: the
// lines the kept journal took before it are taken back with it, and the
// refused one is not written.
TEST_F(ReceiptLineWrite, ALineRefusedAfterKeptLinesTakesTheLinesBeforeItBack) {
  frame_testing::g_probe_work = [&](Request& r) {
    File journal(r, rec::MOVIMIENTO_DIARIO, NameField(100, kJournal));
    routines::write_receipt_line(journal, line(1), {}, true);
    routines::write_receipt_line(journal, line(2), {}, true);
    routines::write_receipt_line(journal, line(3), [&] { r.fail_kq1("09"); }, true);
    return std::string("not reached");
  };
  const std::string page = run(kProbe, "").text;
  EXPECT_NE(page.find("KQ-1"), std::string::npos) << page;
  EXPECT_EQ(page.find("not reached"), std::string::npos) << page;
  EXPECT_EQ(committed(), "");
}

}  // namespace
}  // namespace ips
