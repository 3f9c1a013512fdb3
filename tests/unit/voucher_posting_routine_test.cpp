// The routine form of the voucher posting (6 parameters, the batch
// reprocessing's) on real files: a posting that runs through (the journal
// document in the message, the code left "00", the lines of the full
// cost centre), a voucher not on file, a missing agreement, a missing file,
// the self-withholding below and above the routine's threshold; and the
// journal writer's line codes past line 99.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "vouchers/voucher_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"
#include "routines/postings/posting-accounts.h"
#include "routines/postings/voucher-posting.h"
#include "tests/unit/files_test_util.h"
#include "tests/unit/frame_request_util.h"
#include "tests/unit/posting_root_util.h"

namespace ips {
namespace {

using frame_testing::FrameTest;
namespace fs = rec::factura_servicios;
namespace m = rec::movimiento_diario;

using namespace frame_testing::posting_root;

const Endpoint kProbe{"voucher-posting-probe", {}, frames::no_session_import(), frame_testing::answer_probe};

class VoucherPostingRoutine : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
    company('3', " ");
    Record r(rec::REGCONT);
    r.initialize();
    r.set(rec::regcont::ANO_CONTROL, 2024);
    r.put(rec::regcont::FECHA_CONTROL, "240315");
    put(kControl + "KQ-REGCONT.DAT", rec::REGCONT, r.bytes());
    Record tar(rec::ARCHIVO_TARIFAS);
    tar.initialize();
    for (const char* code : {"01", "CL"}) {
      tar.put(rec::tarifas::COD, code);
      put(kControl + "KQ-ARCHTAR.DAT", rec::ARCHIVO_TARIFAS, tar.bytes());
    }
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(rec::numeracion::LLAVE_NUM, "U000321");
    h.put(rec::numeracion::CONVENIO_NUM, "01");
    put(kControl + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, h.bytes());
    Record p(rec::ARCHIVO_CUPS);
    p.initialize();
    p.put(rec::cups::LLAVE, "890201");
    p.put(rec::cups::CTA_CONTAB_1, "41250400050");
    p.put(rec::cups::CTA_CONTAB_3, "41250400053");
    put(kDataRoot + "\\PROG\\DATOS\\KQ-ARCHCUPS.DAT", rec::ARCHIVO_CUPS, p.bytes());
    lay_empty_posting_files('9', {{kControl + "KQ-PACIE.DAT", &rec::ARCHIVO_PACIENTES}});
  }
  void company(char plan, std::string_view may_switch) {
    Record c = posting_company(plan);
    c.put(rec::usuarios::RETENCION_FUENTE, may_switch);
    put(kControl + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, c.bytes());
  }
  static std::vector<std::string> journal(std::string_view document) {
    std::vector<std::string> out;
    files::RecordFile f(rec::MOVIMIENTO_DIARIO.spec());
    if (!f.open(kJournal, files::OpenMode::Input).ok()) return out;
    std::string r(rec::MOVIMIENTO_DIARIO.length, ' ');
    Record line(rec::MOVIMIENTO_DIARIO);
    while (f.read_next(r.data()).ok()) {
      line.assign(r);
      if (r.compare(34, 8, document) != 0) continue;
      out.push_back(line.str(m::SECUENCIA) + " " + line.str(m::CUENTA) + " " + line.str(m::COSTO) + " " +
                    line.num(m::VALOR).str());
    }
    f.close();
    std::sort(out.begin(), out.end());
    return out;
  }
  void voucher(std::string_view key, std::string_view invoice, long long cents) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, key);
    v.put(fs::FACTURA, invoice);
    v.put(fs::FECHA, "20240312");
    v.put(fs::COSTO, "0102");
    v.put(fs::ART(1), "890201");
    v.set(fs::VLR(1), Decimal(cents, 2));
    put(kCompanyRoot + voucher_file_relative(key), rec::FACTURA_SERVICIOS, v.bytes());
  }
  std::string call(std::function<std::string(Request&)> fn) { return probe_answer(kProbe, std::move(fn)); }
  // One call: the return code and the message.
  std::string posting(std::string_view key) {
    return call([&](Request& r) {
      routines::VoucherPostingBlock b;
      b.set_server(kDataRoot);
      b.set_directory("\\EMPRESA");
      b.set_voucher(key);
      b.set_path("\\CONTROL\\");
      routines::VOUCHER_JOURNAL_POSTING(r, b);
      return b.return_code() + "#" + std::string(rtrim(b.message_text()));
    });
  }
};

TEST_F(VoucherPostingRoutine, PostsAndLeavesTheDocumentInTheMessage) {
  voucher("015000321", "U000321", 5000000);
  EXPECT_EQ(posting("015000321"), "00#1F500321");
  // The routine keeps the voucher's whole cost centre on the summary lines.
  EXPECT_EQ(journal("1F500321"),
            (std::vector<std::string>{"01  41250400050 0102 -50000.00", "02  28150500010 0102 50000.00"}));
  EXPECT_EQ(posting("015000321"), "00#1F500321");
  EXPECT_EQ(journal("1F500321").size(), 2u);
}

TEST_F(VoucherPostingRoutine, MissingVoucherAgreementAndFile) {
  EXPECT_EQ(posting("015999999"), "99#NO EXISTE LA FACTURA!");
  voucher("015000322", "U000999", 5000000);  // no header: a blank agreement
  EXPECT_EQ(posting("015000322"), "01#NO EXISTE CONVENIO");
  EXPECT_TRUE(journal("1F500322").empty());
  ASSERT_TRUE(files::testing::remove_indexed(kControl + "KQ-ARCHTAR.DAT").ok());
  EXPECT_EQ(posting("015000322"), "35#" + kControl + "KQ-ARCHTAR.DAT");
}

// Below a base of 127,000.00 the routine posts no self-withholding; from it
// on, the pair with the routine's credit account.
TEST_F(VoucherPostingRoutine, SelfWithholdingFromTheRoutinesThreshold) {
  company('5', "S");
  voucher("015000321", "E000321", 12699999);
  EXPECT_EQ(posting("015000321"), "00#2F500321");
  EXPECT_EQ(journal("2F500321").size(), 2u);
  voucher("015000321", "E000321", 12700000);
  EXPECT_EQ(posting("015000321"), "00#2F500321");
  EXPECT_EQ(journal("2F500321"),
            (std::vector<std::string>{"01  41250400053 0102 -127000.00", "02  13140706001 0102 762.00",
                                      "03  23657500099 0102 -762.00", "04  13012500001 0102 127000.00"}));
}

// Line 100 of a voucher is coded "A0 ", never "00 " again; a zero line takes
// no code.
TEST_F(VoucherPostingRoutine, JournalLinesPastTheNinetyNinthTakeLetterCodes) {
  std::vector<std::string> codes;
  call([&](Request& r) {
    posting::JournalWriter w(r, NameField(100, kJournal), true);
    w.line.initialize();
    w.line.put(m::LOTE, "1F");
    w.line.put(m::NRO_COMP, "599999");
    for (int i = 1; i <= 137; ++i) {
      w.line.put(m::CUENTA, "4125" + digits(i, 7));
      w.line.set(m::VALOR, Decimal(i == 50 ? 0 : i, 0));
      w.write_coded();
    }
    return std::string("done");
  });
  std::vector<std::string> lines = journal("1F599999");
  ASSERT_EQ(lines.size(), 136u);
  EXPECT_EQ(lines.front().substr(0, 3), "01 ");
  std::set<std::string> seen;
  for (const std::string& l : lines) seen.insert(l.substr(0, 3));
  EXPECT_EQ(seen.size(), 136u);
  EXPECT_TRUE(seen.count("99 "));
  EXPECT_TRUE(seen.count("A0 "));
  EXPECT_TRUE(seen.count("AZ "));
  EXPECT_TRUE(seen.count("B0 "));
  EXPECT_FALSE(seen.count("00 "));
}

// A voucher's lines written in one opening of the journal are the lines
// written one opening each, and a kept opening of a voucher without a line
// to write never opens the journal (a missing one is then no error).
TEST_F(VoucherPostingRoutine, LinesInOneOpeningAreTheLinesOfOneOpeningEach) {
  auto write = [&](std::string_view number, bool keep_open, int lines) {
    return call([&, number, keep_open, lines](Request& r) {
      posting::JournalWriter w(r, NameField(100, kJournal), true);
      w.keep_open = keep_open;
      w.line.initialize();
      w.line.put(m::LOTE, "1F");
      w.line.put(m::NRO_COMP, number);
      for (int i = 1; i <= lines; ++i) {
        w.line.put(m::CUENTA, "4125" + digits(i, 7));
        w.line.set(m::VALOR, Decimal(i % 7 == 0 ? 0 : i * (i % 2 ? 1 : -1), 0));
        w.write_coded();
      }
      w.end_opening();
      return std::to_string(w.lines_written()) + " " + w.balance().str();
    });
  };
  EXPECT_EQ(write("599998", false, 40), write("599997", true, 40));
  EXPECT_EQ(journal("1F599998").size(), 35u);
  EXPECT_EQ(journal("1F599998"), journal("1F599997"));

  ASSERT_TRUE(files::testing::remove_indexed(kJournal).ok());
  EXPECT_EQ(write("599996", true, 0), "0 0");
}

// Numbered lines (the invoice postings' form) in one kept opening: the
// same lines and numbers as one opening each (a zero line takes its number
// and is not written).  Either way the lines are the request's writes: no
// other reader sees any of them while the request runs, neither after a
// line's own opening is closed nor after the kept opening ends; every one
// once the request has answered.
TEST_F(VoucherPostingRoutine, NumberedLinesOfEitherOpeningAreCommittedWithTheRequest) {
  auto write = [&](std::string_view number, bool keep_open) {
    return call([&, number, keep_open](Request& r) {
      posting::JournalWriter w(r, NameField(100, kJournal), true);
      w.keep_open = keep_open;
      w.line.initialize();
      w.line.put(m::LOTE, "40");
      w.line.put(m::NRO_COMP, number);
      std::string seen;
      const std::string document = "40" + std::string(number);
      // What another request sees: a reader on a thread of its own.
      auto committed = [&] {
        size_t n = 0;
        std::thread([&] { n = journal(document).size(); }).join();
        return std::to_string(n);
      };
      for (int i = 1; i <= 5; ++i) {
        w.line.put(m::CUENTA, "4125" + digits(i, 7));
        w.line.set(m::VALOR, Decimal(i == 3 ? 0 : i * 100, 2));
        w.write_numbered();
        seen += committed() + " ";
      }
      w.end_opening();
      seen += committed();
      return seen + " / " + std::to_string(w.lines_written()) + " " + w.balance().str();
    });
  };
  EXPECT_EQ(write("000011", false), "0 0 0 0 0 0 / 4 12.00");
  EXPECT_EQ(write("000012", true), "0 0 0 0 0 0 / 4 12.00");
  EXPECT_EQ(journal("40000011"),
            (std::vector<std::string>{"001 41250000001 00   1.00", "002 41250000002 00   2.00",
                                      "004 41250000004 00   4.00", "005 41250000005 00   5.00"}));
  EXPECT_EQ(journal("40000011"), journal("40000012"));
}

}  // namespace
}  // namespace ips
