// The removal of the glosa journal entries of a period (objection-accounting-
// post-B) on real files: each entry taken out of the journal takes its
// posting out of the invoice header, that entry only (the same line of
// another month, a receipt's entry and the entries of lines that stay are
// kept), and a header file that fails ends the removal with its status and
// name before the journal loses the entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "records/archivo-numeracion.h"
#include "records/movimiento-diario.h"
#include "routines/postings/objection-accounting-post.h"
#include "tests/unit/frame_request_util.h"
#include "tests/unit/posting_root_util.h"

namespace ips {
namespace {

using frame_testing::FrameTest;
namespace n = rec::numeracion;
namespace m = rec::movimiento_diario;

using namespace frame_testing::posting_root;

const std::string kNumer = kControl + "KQ-NUMER.DAT";

const Endpoint kProbe{"removal-probe", {}, frames::no_session_import(), frame_testing::answer_probe};

// A journal line of invoice `invoice`: reference, date YYMMDD, amount (cents).
Record line(std::string_view invoice, std::string_view reference, std::string_view date, long long cents) {
  Record r(rec::MOVIMIENTO_DIARIO);
  r.initialize();
  r.put(m::CUENTA, "13012506010");
  r.put(m::DOCUMENTO, invoice);
  r.put(m::FECHA, date);
  r.put(m::COMPROBANTE, reference);
  r.set(m::VALOR, Decimal(cents, 2));
  return r;
}

class GlosaRemoval : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
    empty(kJournal, rec::MOVIMIENTO_DIARIO);
    // P000501: the glosa's accepted line posted in March and, from another
    // journal folder, in April, and a receipt; P000502: its own glosa line.
    header("P000501", {{"20240315", "GP00050102W", -10000000},
                       {"20240405", "GP00050102W", -10000000},
                       {"20240320", "CJ000777002", -3000000}});
    header("P000502", {{"20240310", "GP00050202W", -500000}});
    for (const Record& r : {line("P000501", "GP00050102W", "240315", -10000000),
                            line("P000501", "GP000501021", "240315", 10000000),
                            line("P000501", "gP00050102X", "240315", -10000000),
                            line("P000502", "GP00050202W", "240310", -500000),
                            line("P000502", "GP00050202V", "240229", -500000)})
      put(kJournal, rec::MOVIMIENTO_DIARIO, r.bytes());
  }
  static void header(std::string_view key, std::vector<std::tuple<std::string, std::string, long long>> entries) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, key);
    int e = 1;
    for (const auto& [date, voucher, cents] : entries) {
      h.put(n::FECHA_ABON(e), date);
      h.put(n::SECU_ABON(e), voucher);
      h.set(n::VLR_ABON(e), Decimal(cents, 2));
      ++e;
    }
    put(kNumer, rec::ARCHIVO_NUMERACION, h.bytes());
  }
  // A header's entries that hold an amount, as "date voucher amount".
  static std::vector<std::string> entries(std::string_view key) {
    std::vector<std::string> out;
    for (const std::string& raw : all_records(kNumer, rec::ARCHIVO_NUMERACION)) {
      if (raw.compare(0, 7, key) != 0) continue;
      Record h(rec::ARCHIVO_NUMERACION);
      h.assign(raw);
      for (int e = 1; e <= n::kPayments; ++e)
        if (!h.num(n::VLR_ABON(e)).is_zero())
          out.push_back(h.str(n::FECHA_ABON(e)) + " " + h.str(n::SECU_ABON(e)) + " " + h.num(n::VLR_ABON(e)).str());
    }
    return out;
  }
  static std::vector<std::string> references() {
    std::vector<std::string> out;
    for (const std::string& raw : all_records(kJournal, rec::MOVIMIENTO_DIARIO)) out.push_back(raw.substr(34, 11));
    std::sort(out.begin(), out.end());
    return out;
  }
  // The removal of mark `mark` over March 2024: its return code and message.
  std::string remove(char mark) {
    return probe_answer(kProbe, [&](Request& r) {
      routines::ObjectionRemovalBlock b;
      b.set_server(kDataRoot);
      b.set_directory("\\EMPRESA");
      b.set_path("\\CONTROL\\");
      b.set_period("20240301", "20240331");
      routines::OBJECTION_ACCOUNTING_REMOVE(r, b, mark);
      return b.return_code() + "#" + std::string(rtrim(std::string_view(b.message, sizeof b.message)));
    });
  }
};

TEST_F(GlosaRemoval, EachEntryTakenOutTakesItsHeaderPostingOnly) {
  EXPECT_EQ(remove('G'), "00#");
  EXPECT_EQ(references(), (std::vector<std::string>{"GP00050202V", "gP00050102X"}))
      << "the February line and the answer line stay";
  EXPECT_EQ(entries("P000501"),
            (std::vector<std::string>{"20240405 GP00050102W -100000.00", "20240320 CJ000777002 -30000.00"}))
      << "the April posting of the same line and the receipt stay";
  EXPECT_TRUE(entries("P000502").empty());
  EXPECT_EQ(remove('g'), "00#");
  EXPECT_EQ(references(), std::vector<std::string>{"GP00050202V"});
  EXPECT_EQ(entries("P000501").size(), 2u);
}

// A header file that cannot be opened: its status and name, and the entry
// whose posting could not go stays in the journal.
TEST_F(GlosaRemoval, AFailingHeaderFileEndsTheRemoval) {
  ASSERT_TRUE(files::remove_file(kNumer).ok());
  const std::string answer = remove('G');
  EXPECT_EQ(answer.substr(0, 3), "35#");
  EXPECT_NE(answer.find("KQ-NUMER.DAT"), std::string::npos) << answer;
  EXPECT_EQ(references().size(), 5u);
}

}  // namespace
}  // namespace ips
