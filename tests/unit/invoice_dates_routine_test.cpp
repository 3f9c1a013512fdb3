// patient-prior-invoices-N2: the period dates of an invoice header as
// stored, zeros for an invoice without one, and the labels of a missing
// company or header file (the header file not opened after the first).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "frame/endpoint.h"
#include "platform/files/record_file.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"
#include "routines/rips/patient-prior-invoices-n2-period-dates.h"
#include "tests/unit/record_files_util.h"

namespace ips {
namespace {

using test::put_records;

// The same place as the server and directory that call() passes, joined by hand. If the two
// disagreed, the routine would look for files the fixture never wrote.
const std::string kCompanyRoot = "\\\\SRV\\DATA\\EMPRESA1\\CONTROL\\";
const Endpoint kCaller{"invoice-dates-test", {}, frames::current(), nullptr};

// Each test gets its own temporary root holding a company file with one initialised record and a
// header file with two invoices, so a test may delete files without touching another.
class InvoiceDates : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "invoice-dates-XXXXXX").string();
    // mkdtemp writes the generated name over the X's in place, so root_ can be taken from tmpl
    // only after this call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    files::RuntimeConfig c;
    c.root = root_;
    files::configure(c);
    Record company(rec::ARCHIVO_USUARIOS);
    company.initialize();
    put_records(kCompanyRoot + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, {company});
    std::vector<Record> headers;
    // The second header holds blanks in one date and zeros in the other, to tell a plain copy from
    // a conversion.
    for (auto [key, from, to] : {std::tuple{"A001234", "20210301", "20210315"}, std::tuple{"A001235", "        ", "00000000"}}) {
      Record h(rec::ARCHIVO_NUMERACION);
      h.initialize();
      h.put(rec::numeracion::LLAVE_NUM, key);
      h.put(rec::numeracion::FECHA_ING, from);
      h.put(rec::numeracion::FECHA_RET, to);
      headers.push_back(h);
    }
    put_records(kCompanyRoot + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, headers);
  }
  void TearDown() override {
    // The default configuration comes back before the directory goes, so that later tests don't
    // keep a root that no longer exists.
    files::configure(files::RuntimeConfig{});
    std::filesystem::remove_all(root_);
  }
  static routines::InvoiceDatesBlock call(std::string_view invoice) {
    routines::InvoiceDatesBlock b;
    b.set_server("\\\\SRV\\DATA");
    b.set_directory("\\EMPRESA1");
    b.set_invoice(invoice);
    Request req(nullptr, kCaller);
    routines::PATIENT_PRIOR_INVOICES_N2(req, b);
    return b;
  }
  std::string root_;
};

TEST_F(InvoiceDates, TheHeadersDatesAsStoredOrZeros) {
  struct Case {
    const char* invoice;
    const char* first;
    const char* second;
  };
  // A009999 has no header: its dates read zeros, yet the code is still 00 and the message blank,
  // so it is not a failure.
  for (Case c : {Case{"A001234", "20210301", "20210315"}, Case{"A001235", "        ", "00000000"},
                 Case{"A009999", "00000000", "00000000"}}) {
    SCOPED_TRACE(c.invoice);
    routines::InvoiceDatesBlock b = call(c.invoice);
    EXPECT_EQ(b.return_code(), "00");
    EXPECT_FALSE(b.failed());
    EXPECT_EQ(b.message_text(), std::string(70, ' '));
    EXPECT_EQ(b.first(), c.first);
    EXPECT_EQ(b.second(), c.second);
  }
}

TEST_F(InvoiceDates, AMissingFileGivesItsStatusAndLabel) {
  ASSERT_TRUE(files::remove_file(kCompanyRoot + "KQ-NUMER.DAT").ok());
  routines::InvoiceDatesBlock b = call("A001234");
  EXPECT_EQ(b.return_code(), "35");
  EXPECT_TRUE(b.failed());
  EXPECT_EQ(b.message_text(), "NOM-NUMER-LNK" + std::string(57, ' '));
  // After a failure the first date is blank, not the zeros of an invoice without a header.
  EXPECT_EQ(b.first(), std::string(8, ' '));

  // Now both files are missing, and the label names the company file: that one is reported first.
  ASSERT_TRUE(files::remove_file(kCompanyRoot + "KQ-ARCHUSU.DAT").ok());
  b = call("A001234");
  EXPECT_EQ(b.return_code(), "35");
  EXPECT_EQ(b.message_text(), "NOM-USUAR-ECBL-LNK" + std::string(52, ' '));
}

}  // namespace
}  // namespace ips
