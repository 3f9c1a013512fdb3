// The routine objection-state-update as the batch calls it, inside a probe
// request: its file names from the server prefix and the directory part, and
// what it writes into the return code and the message (only on a failure,
// only the message's first 20 characters).
#include <gtest/gtest.h>

#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"
#include "routines/billing/objection-state-update.h"
#include "tests/unit/frame_request_util.h"

namespace ips {
namespace {

using frame_testing::FrameTest;
namespace g = rec::glosas;
namespace h = rec::numeracion;

const std::string kControl = "\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\";

class ObjectionStateRoutine : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
    Record c(rec::ARCHIVO_USUARIOS);
    c.initialize();
    put(kControl + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, c.bytes());
    Record o(rec::ARCHIVO_GLOSAS);
    o.initialize();
    o.put(g::LLAVE, "0001000001");
    o.put(g::CTA_PACIENTE, "A000041" "1");
    o.set(g::VLRGLOSA(1, 1), Decimal(150000, 2));
    put(kControl + "KQ-AR-GLOSA.DAT", rec::ARCHIVO_GLOSAS, o.bytes());
    Record n(rec::ARCHIVO_NUMERACION);
    n.initialize();
    n.put(h::LLAVE_NUM, "A000041");
    put(kControl + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, n.bytes());
  }

  // One call of the routine for `invoice`, the caller's message area preset
  // with "*": the return code and the 35 characters of the message after it.
  std::string call(std::string_view invoice, std::string_view directory = "\\EMPRESA") {
    std::string result;
    Endpoint probe{"probe", {kSessionKey, kCompanyDir, kPathPiece}, frames::current(), [&](Request& req) {
                     routines::ObjectionStateUpdateBlock b;
                     b.set_server("\\\\DEMO\\DATOS");
                     b.set_directory(directory);
                     b.set_invoice(invoice);
                     std::memset(b.message, '*', sizeof b.message);
                     routines::OBJECTION_STATE_UPDATE(req, b);
                     result = b.return_code() + b.message_text();
                     req.line("done");
                     req.end_list();
                   }};
    run(probe, std::string(frame_testing::kSession) + "|EMPRESA|\\CONTROL\\");
    return result;
  }
  static Record header() {
    files::RecordFile f(rec::ARCHIVO_NUMERACION.spec());
    Record r(rec::ARCHIVO_NUMERACION);
    r.put(h::LLAVE_NUM, "A000041");
    EXPECT_TRUE(f.open(kControl + "KQ-NUMER.DAT", files::OpenMode::Input).ok());
    EXPECT_TRUE(f.read(r.data()).ok());
    f.close();
    return r;
  }
};

const std::string kUntouched = "00" + std::string(35, '*');
std::string failure(std::string_view code, std::string_view message) {
  return std::string(code) + fit(message, 20) + std::string(15, '*');
}

TEST_F(ObjectionStateRoutine, ASuccessfulCallLeavesTheCodeAndTheMessage) {
  EXPECT_EQ(call("A000041"), kUntouched);
  EXPECT_EQ(header().whole(h::GLOSA_NUM), 1500);
  // Only the first 30 characters of the directory part are read.
  EXPECT_EQ(call("A000041", fit("\\EMPRESA", 30) + "XXXXX"), kUntouched);
}

TEST_F(ObjectionStateRoutine, AMissingHeaderIsNoFailure) { EXPECT_EQ(call("A000099"), kUntouched); }

TEST_F(ObjectionStateRoutine, EachFileFailureNamesItsFile) {
  files::remove_file(kControl + "KQ-NUMER.DAT");
  EXPECT_EQ(call("A000041"), failure("35", "NOM-NUMER-LNK"));
  files::remove_file(kControl + "KQ-AR-GLOSA.DAT");
  EXPECT_EQ(call("A000041"), failure("35", "NOM-GLOSAS-LNK"));
  files::remove_file(kControl + "KQ-ARCHUSU.DAT");
  EXPECT_EQ(call("A000041"), failure("35", "NOM-USUAR-ECBL-LNK"));
  EXPECT_EQ(call("A000041", "\\..\\EMPRESA"), failure("35", "NOM-USUAR-ECBL-LNK")) << "a directory that climbs names no file";
}

TEST_F(ObjectionStateRoutine, ABillionPesosIsCode09) {
  Record o(rec::ARCHIVO_GLOSAS);
  o.initialize();
  o.put(g::LLAVE, "0001000002");
  o.put(g::CTA_PACIENTE, "A000041" "2");
  o.set(g::VLRGLOSA(1, 1), Decimal(99999999900LL, 2));
  put(kControl + "KQ-AR-GLOSA.DAT", rec::ARCHIVO_GLOSAS, o.bytes());
  EXPECT_EQ(call("A000041"), failure("09", "NOM-NUMER-LNK"));
  EXPECT_EQ(header().whole(h::GLOSA_NUM), 0) << "the header is not rewritten";
}

}  // namespace
}  // namespace ips
