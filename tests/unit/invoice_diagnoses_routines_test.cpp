// patient-prior-invoices-CF and patient-prior-invoices-CC through their
// nine-parameter blocks on real voucher files 0 to 7, inside a probe
// request: the voucher each takes, the search order over the files, voucher
// file 7 not positioned, the missing files, and a company directory with a
// blank in it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/rips/patient-prior-invoices-cf-cc-invoice-diagnoses.h"
#include "tests/unit/frame_request_util.h"

namespace ips {
namespace {

using frame_testing::FrameTest;
namespace f = rec::factura_servicios;

const std::string kServer = "\\\\DEMO\\DATOS";


std::string voucher_file(int d, std::string_view dir = "\\EMPRESA") {
  return kServer + std::string(dir) + "\\CONTROL\\KQ-FACSA-" + std::to_string(d) + ".DAT";
}

// A voucher of `invoice` whose key gives its class (third character).
std::string voucher(std::string_view key, std::string_view invoice, std::string_view code, std::string_view d1,
                    std::string_view d2 = "", std::string_view d3 = "", std::string_view type = "1") {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, key);
  v.put(f::FACTURA, invoice);
  v.put(f::ART(1), code);
  v.put(f::COD_DIAG_ESTAD(1), d1);
  v.put(f::COD_DIAG_ESTAD(2), d2);
  v.put(f::COD_DIAG_ESTAD(3), d3);
  v.put(f::TIP_DIAG_ESTAD, type);
  return std::string(v.bytes());
}

struct Outcome {
  std::string code, message, diagnoses;  // the three diagnoses and the type side by side
};

class InvoiceDiagnosesRoutines : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
    lay_company("\\EMPRESA");
    // Every voucher file exists; file 7 ends with a voucher of a late invoice,
    // so that the invoices of the tests position in it.
    for (int d = 0; d < 8; ++d) empty(voucher_file(d), rec::FACTURA_SERVICIOS);
    put(voucher_file(7), rec::FACTURA_SERVICIOS, voucher("017999999", "Z999999", "990101", ""));
  }
  static void lay_company(std::string_view dir) {
    Record u(rec::ARCHIVO_USUARIOS);
    u.initialize();
    put(kServer + std::string(dir) + "\\CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, u.bytes());
  }

  // One call of `routine` ("CF" or "CC") with the outputs preset to values
  // the routine must leave unless it says otherwise.
  template <class Block>
  Outcome call(void (*routine)(Request&, Block&), std::string_view invoice, std::string_view dir = "\\EMPRESA",
               std::string_view preset_code = "  ") {
    Block b;
    b.set_server(kServer);
    b.set_directory(dir);
    b.set_invoice(invoice);
    b.preset_code(preset_code);
    b.set_diagnoses("PRE1", "PRE2", "PRE3", "P");
    Endpoint probe{"probe", {kSessionKey, kCompanyDir}, frames::current(), [&](Request& req) {
                     routine(req, b);
                     req.line("done");
                     req.end_list();
                   }};
    run(probe, std::string(frame_testing::kSession) + "|EMPRESA");
    return {b.return_code(), b.message_text(),
            b.diagnosis(0) + b.diagnosis(1) + b.diagnosis(2) + b.diagnosis_type()};
  }
  Outcome cf(std::string_view invoice, std::string_view dir = "\\EMPRESA", std::string_view preset = "  ") {
    return call(routines::PATIENT_PRIOR_INVOICES_CF, invoice, dir, preset);
  }
  Outcome cc(std::string_view invoice, std::string_view dir = "\\EMPRESA", std::string_view preset = "  ") {
    return call(routines::PATIENT_PRIOR_INVOICES_CC, invoice, dir, preset);
  }
};

TEST_F(InvoiceDiagnosesRoutines, EachTakesItsOwnVoucherOfTheInvoice) {
  put(voucher_file(0), rec::FACTURA_SERVICIOS, voucher("014000001", "A000123", "871010", ""));
  put(voucher_file(0), rec::FACTURA_SERVICIOS, voucher("015000002", "A000123", "890201", "J069", "R509", "", "1"));
  put(voucher_file(0), rec::FACTURA_SERVICIOS, voucher("017000003", "A000124", "990101", "Z000"));
  // A voucher of the next invoice that would qualify for both: never taken.
  put(voucher_file(0), rec::FACTURA_SERVICIOS, voucher("011000004", "A000125", "890201", "K297"));
  put(voucher_file(0), rec::FACTURA_SERVICIOS, voucher("015000005", "A000125", "890201", "K298"));

  struct Case {
    const char* routine;
    const char* invoice;
    const char* diagnoses;
  } cases[] = {
      {"CF", "A000123", "J069R509    1"},
      {"CC", "A000123", "PRE1PRE2PRE3P"},  // the class-5 voucher is not CC's, the class-4 one has none
      {"CF", "A000124", "PRE1PRE2PRE3P"},  // class 7 without an "89" code
      {"CC", "A000124", "PRE1PRE2PRE3P"},
      {"CF", "A000122", "PRE1PRE2PRE3P"},  // no voucher of its own: the next invoice's are not read
  };
  for (const Case& c : cases) {
    Outcome o = std::string(c.routine) == "CF" ? cf(c.invoice) : cc(c.invoice);
    EXPECT_EQ(o.diagnoses, c.diagnoses) << c.routine << " " << c.invoice;
    EXPECT_EQ(o.code, "  ") << c.routine << " " << c.invoice;
    EXPECT_EQ(o.message, std::string(std::string(c.routine) == "CF" ? 100 : 35, ' '));
  }
  put(voucher_file(2), rec::FACTURA_SERVICIOS, voucher("021000009", "A000123", "871010", "N390", "", "", "2"));
  EXPECT_EQ(cc("A000123").diagnoses, "N390        2");
}

TEST_F(InvoiceDiagnosesRoutines, TheFilesAreSearchedInOrderAndTheSearchStopsAtTheFirst) {
  put(voucher_file(3), rec::FACTURA_SERVICIOS, voucher("035000001", "B000777", "890301", "I10X", "", "", "3"));
  put(voucher_file(5), rec::FACTURA_SERVICIOS, voucher("055000001", "B000777", "890301", "E119", "", "", "1"));
  EXPECT_EQ(cf("B000777").diagnoses, "I10X        3");
  // Files past the one that answered are not opened: a company with voucher
  // files 0 to 3 only answers from file 3 without a failure.
  lay_company("\\CUATRO");
  for (int d = 0; d < 3; ++d) empty(voucher_file(d, "\\CUATRO"), rec::FACTURA_SERVICIOS);
  put(voucher_file(3, "\\CUATRO"), rec::FACTURA_SERVICIOS, voucher("035000001", "B000777", "890301", "I10X"));
  Outcome o = cf("B000777", "\\CUATRO");
  EXPECT_EQ(o.code, "  ");
  EXPECT_EQ(o.diagnoses, "I10X        1");
  // ... while one whose voucher is not found by then fails on file 4.
  o = cf("B000778", "\\CUATRO");
  EXPECT_EQ(o.code, "35");
  EXPECT_EQ(o.diagnoses, "PRE1PRE2PRE3P");
}

TEST_F(InvoiceDiagnosesRoutines, VoucherFileSevenNotPositionedBlanksTheOutputs) {
  // Beyond the last voucher of file 7: the caller's values are blanked.
  for (const char* invoice : {"Z999999", "ZZZZZZZ"}) {
    Outcome o = std::string(invoice) == "Z999999" ? cc("ZA00000") : cf(invoice);
    EXPECT_EQ(o.diagnoses, std::string(13, ' ')) << invoice;
    EXPECT_EQ(o.code, "  ");
  }
  // Positioned in file 7 but not found: kept.
  EXPECT_EQ(cf("Z999998").diagnoses, "PRE1PRE2PRE3P");
}

TEST_F(InvoiceDiagnosesRoutines, AFailedFileIsTheReturnCodeAndItsText) {
  // Voucher file 0 missing: no other file is searched.
  lay_company("\\SINVALES");
  for (int d = 1; d < 8; ++d)
    put(voucher_file(d, "\\SINVALES"), rec::FACTURA_SERVICIOS, voucher("015000001", "A000123", "890201", "J069"));
  Outcome o = cf("A000123", "\\SINVALES", "00");
  EXPECT_EQ(o.code, "35");
  EXPECT_EQ(o.message, fit("NOM-SALUD", 100));
  EXPECT_EQ(o.diagnoses, "PRE1PRE2PRE3P");
  o = cc("A000123", "\\SINVALES");
  EXPECT_EQ(o.code, "35");
  EXPECT_EQ(o.message, fit("NOM-SALUD", 35));

  // The company file missing: no voucher file is opened.
  for (int d = 0; d < 8; ++d)
    put(voucher_file(d, "\\SINEMPRESA"), rec::FACTURA_SERVICIOS, voucher("015000001", "A000123", "890201", "J069"));
  o = cc("A000123", "\\SINEMPRESA");
  EXPECT_EQ(o.code, "35");
  EXPECT_EQ(o.message, fit("NOM-USUAR-ECBL-LNK", 35));
  o = cf("A000123", "\\SINEMPRESA");
  EXPECT_EQ(o.message, fit("NOM-USUAR-ECBL-LNK", 100));
  EXPECT_EQ(o.diagnoses, "PRE1PRE2PRE3P");
}

TEST_F(InvoiceDiagnosesRoutines, ADirectoryWithABlankNamesTheVoucherFilesUpToIt) {
  // The company file keeps the whole directory; the voucher files take it to
  // its first blank.
  lay_company("\\MI EMPRESA");
  for (int d = 0; d < 8; ++d) empty(voucher_file(d, "\\MI"), rec::FACTURA_SERVICIOS);
  put(voucher_file(7, "\\MI"), rec::FACTURA_SERVICIOS, voucher("017999999", "Z999999", "990101", ""));
  put(voucher_file(1, "\\MI"), rec::FACTURA_SERVICIOS, voucher("114000001", "C000001", "871010", "M545"));
  Outcome o = cc("C000001", "\\MI EMPRESA");
  EXPECT_EQ(o.code, "  ");
  EXPECT_EQ(o.diagnoses, "M545        1");
  // The company file under the directory up to the blank is not the one read.
  lay_company("\\MI");
  EXPECT_EQ(cc("C000001", "\\MI OTRA").code, "35");
  // A directory that fills the whole 30 characters after its backslash.
  const std::string long_dir = "\\" + std::string(30, 'E');
  lay_company(long_dir);
  for (int d = 0; d < 8; ++d) empty(voucher_file(d, long_dir), rec::FACTURA_SERVICIOS);
  put(voucher_file(0, long_dir), rec::FACTURA_SERVICIOS, voucher("015000001", "D000001", "890201", "A090"));
  EXPECT_EQ(cf("D000001", long_dir).diagnoses, "A090        1");
}

}  // namespace
}  // namespace ips
