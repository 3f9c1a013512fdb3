// invoice-voucher-class-quantities on real class files: the quantities by
// class (whole parts, class 1 by its lines, classes 6, 8, 9 into class 4),
// the diagnosis of the first class-5 or class-7 voucher that qualifies, an
// invoice without vouchers, and a missing class file.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/billing/invoice-voucher-class-quantities.h"
#include "tests/unit/frame_request_util.h"
#include "vouchers/voucher_file.h"

namespace ips {
namespace {

using frame_testing::FrameTest;
namespace fs = rec::factura_servicios;

const std::string kCompanyRoot = "\\\\DEMO\\DATOS\\EMPRESA";
std::string class_file(char d) { return kCompanyRoot + voucher_class_relative(d); }

const Endpoint kProbe{"quantities-probe", {}, frames::no_session_import(), frame_testing::answer_probe};

struct Voucher {
  char file;        // the class file it lies in
  char kind;        // the class digit of its key
  std::string invoice;
  std::vector<long long> quantities_cents = {};
  std::string first_code = "", diagnosis = "";
  int number = 1;
};

struct Result {
  std::string code, message;
  std::array<long long, 7> quantities{};
  std::string diagnosis;
};

class VoucherClassQuantities : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
    Record c(rec::ARCHIVO_USUARIOS);
    c.initialize();
    put(kCompanyRoot + "\\CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, c.bytes());
    for (char d = '0'; d <= '7'; ++d) empty(class_file(d), rec::FACTURA_SERVICIOS);
  }
  static void lay(const std::vector<Voucher>& vouchers) {
    for (const Voucher& x : vouchers) {
      Record v(rec::FACTURA_SERVICIOS);
      v.initialize();
      v.put(fs::LLAVE, std::string("01") + x.kind + digits(x.number, 6));
      v.put(fs::FACTURA, x.invoice);
      for (size_t l = 0; l < x.quantities_cents.size(); ++l)
        v.set(fs::CANT(static_cast<int>(l) + 1), Decimal(x.quantities_cents[l], 2));
      v.put(fs::GRUPO(1), x.first_code);
      v.put(fs::COD_DIAG_ESTAD(1), x.diagnosis);
      put(class_file(x.file), rec::FACTURA_SERVICIOS, v.bytes());
    }
  }
  // One call with the caller's starting values; `passed` as the diagnosis
  // and accumulators of 5 to show what is left as passed.
  Result call(std::string_view invoice, std::string_view passed = "    ", long long start = 0) {
    Result out;
    probe_answer(kProbe, [&](Request& r) {
      routines::VoucherClassBlock b;
      move_text(b.server, sizeof b.server, "\\\\DEMO\\DATOS");
      move_text(b.directory, sizeof b.directory, "\\EMPRESA");
      move_text(b.invoice, sizeof b.invoice, invoice);
      move_text(b.diagnosis, sizeof b.diagnosis, passed);
      for (auto& q : b.quantities) move_signed(q, sizeof q, 0, Decimal::whole(start));
      routines::INVOICE_VOUCHER_CLASS_QUANTITIES(r, b);
      out.code = std::string(b.code, 2);
      out.message = std::string(rtrim(std::string_view(b.message, sizeof b.message)));
      for (int k = 0; k < 7; ++k) out.quantities[static_cast<size_t>(k)] = b.quantity(k);
      out.diagnosis = std::string(b.diagnosis, 4);
      return std::string();
    });
    return out;
  }
};

TEST_F(VoucherClassQuantities, QuantitiesByClass) {
  lay({{'0', '0', "A000001", {250, 175}},           // 2 and then 1: 3
       {'1', '1', "A000001", {500}},                // a class-1 voucher: one a line, 30
       {'1', '1', "A000001", {}, "", "", 2},
       {'2', '2', "A000001", {1000, -300}},         // 10 - 3
       {'3', '3', "A000001", {-450}},               // below zero keeps its sign
       {'4', '4', "A000001", {100}},
       {'4', '6', "A000001", {200}},                // class 6 into class 4
       {'4', '9', "A000001", {300}, "", "", 3},     // class 9 too
       {'5', '5', "A000001", {700}},
       {'7', '7', "A000001", {999}},
       {'6', '6', "A000002", {5000}},               // another invoice
       {'2', '2', "A000002", {5000}, "", "", 9}});
  const Result r = call("A000001");
  EXPECT_EQ(r.code, "00");
  EXPECT_EQ(r.quantities, (std::array<long long, 7>{3, 60, 7, -4, 6, 7, 9}));
  EXPECT_EQ(r.diagnosis, "    ");
}

TEST_F(VoucherClassQuantities, SixDigitsKept) {
  lay({{'0', '0', "A000001", std::vector<long long>(30, 4000000)}});  // 30 x 40,000
  EXPECT_EQ(call("A000001").quantities[0], 200000);  // 1,200,000: its six low digits
}

TEST_F(VoucherClassQuantities, TheFirstQualifyingDiagnosis) {
  lay({{'3', '3', "A000001", {100}, "89", "X100"},     // class 3 never supplies it
       {'5', '5', "A000001", {100}, "89", "    "},     // blank diagnosis
       {'5', '5', "A000001", {100}, "90", "X200", 2},  // first code not "89"
       {'7', '7', "A000001", {100}, "89", "J450"},
       {'7', '7', "A000001", {100}, "89", "K210", 2}});
  EXPECT_EQ(call("A000001").diagnosis, "J450");
  // Files are taken from 0 to 7: one in file 5 comes before file 7's.
  lay({{'5', '5', "A000001", {100}, "89", "E119", 3}});
  EXPECT_EQ(call("A000001").diagnosis, "E119");
}

TEST_F(VoucherClassQuantities, AnInvoiceWithoutVouchers) {
  lay({{'0', '0', "A000009", {100}}});
  const Result r = call("A000001", "Z999", 5);
  EXPECT_EQ(r.code, "00");
  EXPECT_EQ(r.quantities, (std::array<long long, 7>{}));
  EXPECT_EQ(r.diagnosis, "Z999");  // left as passed
}

TEST_F(VoucherClassQuantities, EveryClassFileMustExist) {
  lay({{'0', '0', "A000001", {100}}, {'5', '5', "A000001", {100}, "89", "J450"}});
  files::remove_file(class_file('4'));
  const Result r = call("A000001");
  EXPECT_EQ(r.code, "35");
  EXPECT_EQ(r.message, (kCompanyRoot + "\\CONTROL\\KQ-FACSA-4.DAT").substr(0, 70));
  EXPECT_EQ(r.quantities[0], 1);  // what was counted before stays
  EXPECT_EQ(r.diagnosis, "    ");
  files::remove_file(kCompanyRoot + "\\CONTROL\\KQ-ARCHUSU.DAT");
  EXPECT_EQ(call("A000001").code, "35");
}

}  // namespace
}  // namespace ips
