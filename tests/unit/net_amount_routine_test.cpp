// account-number-list-W through its six-parameter block on real files,
// inside a probe request: the net amount of an invoice from its value and
// payments tables and base amount, a missing invoice, the missing files, and
// a company directory that fills its thirty characters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"
#include "routines/rips/account-number-list-w-invoice-net-amount.h"
#include "tests/unit/frame_request_util.h"

namespace ips {
namespace {

using frame_testing::FrameTest;
namespace n = rec::numeracion;

const std::string kServer = "\\\\DEMO\\DATOS";

struct Outcome {
  std::string code, message, net;
};

class NetAmountRoutine : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
    lay_company("\\EMPRESA");
  }
  static void lay_company(const std::string& dir) {
    Record u(rec::ARCHIVO_USUARIOS);
    u.initialize();
    put(kServer + dir + "\\CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, u.bytes());
  }
  static void put_header(const Record& h, const std::string& dir = "\\EMPRESA") {
    put(kServer + dir + "\\CONTROL\\KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, h.bytes());
  }
  Outcome call(std::string_view invoice, std::string_view dir = "\\EMPRESA") {
    routines::NetAmountBlock b;
    b.set_server(kServer);
    b.set_directory(dir);
    b.set_invoice(invoice);
    move_text(b.message, sizeof b.message, "PRESET MESSAGE OF THE CALLER");
    move_text(b.net, sizeof b.net, "PRESETPRESETPR");
    Endpoint probe{"probe", {kSessionKey, kCompanyDir}, frames::current(), [&](Request& req) {
                     routines::ACCOUNT_NUMBER_LIST_W(req, b);
                     req.line("done");
                     req.end_list();
                   }};
    run(probe, std::string(frame_testing::kSession) + "|EMPRESA");
    return {b.return_code(), b.message_text(), std::string(b.net, sizeof b.net)};
  }
};

Record header(std::string_view key) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  return h;
}

std::string zoned(const Decimal& v) {
  char out[14];
  move_signed(out, sizeof out, 2, v);
  return std::string(out, sizeof out);
}

TEST_F(NetAmountRoutine, TheNetAmountByCase) {
  struct Case {
    const char* key;
    long long values[2];    // cents of value entries 1 and 10
    long long payments[3];  // cents of payment entries 1, 36 and 37
    long long base;
    long long net_cents;
  } cases[] = {
      {"A000001", {10000000, 5000000}, {-3000000, 0, 0}, 5000, 11500000},
      {"A000002", {0, 0}, {0, 0, 0}, 0, 0},
      {"A000003", {100000, 0}, {0, 0, 0}, 5000, -400000},  // the base above the sums
      {"A000004", {0, 0}, {0, 12345, 99999999}, 0, 12345},  // entry 36 counts, entry 37 does not
      {"A000005", {-50, 0}, {0, 0, 0}, 0, -50},
  };
  for (const Case& c : cases) {
    Record h = header(c.key);
    h.set(n::VLR_FACT(1), Decimal(c.values[0], 2));
    h.set(n::VLR_FACT(10), Decimal(c.values[1], 2));
    h.set(n::VLR_ABON(1), Decimal(c.payments[0], 2));
    h.put(n::CLASE_ABON(1), "CR");
    h.put(n::FECHA_ABON(1), "20991231");
    h.set(n::VLR_ABON(36), Decimal(c.payments[1], 2));
    h.set(n::VLR_ABON(37), Decimal(c.payments[2], 2));
    h.set(n::COPAGOS_NUM, c.base);
    put_header(h);
  }
  for (const Case& c : cases) {
    Outcome o = call(c.key);
    EXPECT_EQ(o.net, zoned(Decimal(c.net_cents, 2))) << c.key;
    EXPECT_EQ(o.code, "  ") << c.key;
    EXPECT_EQ(o.message, fit("PRESET MESSAGE OF THE CALLER", 35)) << c.key;
  }
  // Zero carries the positive sign.
  EXPECT_EQ(call("A000002").net, "0000000000000@");
  // An invoice that is not there: zero, no failure.
  Outcome o = call("Z999999");
  EXPECT_EQ(o.net, "0000000000000@");
  EXPECT_EQ(o.code, "  ");
}

TEST_F(NetAmountRoutine, AFailedFileIsTheReturnCodeAndItsName) {
  // No header file: its name's first 20 characters over the message's first 20.
  Outcome o = call("A000001");
  EXPECT_EQ(o.code, "35");
  EXPECT_EQ(o.message, fit("\\\\DEMO\\DATOS\\EMPRESA\\C", 20) + fit("PRESET MESSAGE OF THE CALLER", 35).substr(20));
  // No company file.
  o = call("A000001", "\\OTRA");
  EXPECT_EQ(o.code, "35");
  EXPECT_EQ(o.message.substr(0, 20), fit("NOM-USUAR-ECBL-LNK", 20));
  EXPECT_EQ(o.net, "PRESETPRESETPR");
}

TEST_F(NetAmountRoutine, ADirectoryOfThirtyCharactersIsReadWhole) {
  const std::string dir = "\\" + std::string(29, 'E') + "Z";
  lay_company(dir);
  Record h = header("A000001");
  h.set(n::VLR_FACT(1), Decimal(250, 2));
  put_header(h, dir);
  Outcome o = call("A000001", dir);
  EXPECT_EQ(o.code, "  ");
  EXPECT_EQ(o.net, zoned(Decimal(250, 2)));
}

}  // namespace
}  // namespace ips
