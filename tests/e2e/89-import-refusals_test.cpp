// bill-header-import-auto over HTTP with lines refused among lines stored:
// the file is not marked as loaded, and the file mended loads again, its
// refused lines with it, every invoice stored once and its capitation
// voucher posted once.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace nu = rec::numeracion;

std::string company(std::string_view relative) { return std::string(demo::kDataRoot) + kCompany + std::string(relative); }
const std::string kVouchers = company("\\CONTROL\\KQ-FACSA.DAT");
const std::string kHeaders = company("\\CONTROL\\KQ-NUMER.DAT");
const std::string kParties = company("\\CONTROL\\KQ-ARCHTER.DAT");
const std::string kProcedures = std::string(demo::kDataRoot) + "PROG\\DATOS\\KQ-ARCHCUPS.DAT";
const std::string kFile = "C:\\ZELTRIO\\PLANOS\\FACT-ESE\\EncabezadoFE20210921.csv";

// A header line of sixteen fields: invoice `number`, payer `id`, posting switch `post`.
std::string header_line(std::string number, std::string id, std::string post) {
  return "NC," + number + "," + id + ",,REF0001,CLINICA UNO,OBSERVACION,2021-09-20,,EPS,," + post +
         ",1,150000.50,1234567890.99,0";
}

class HeaderImportRefusals : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20210922101500"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
    write_records(kVouchers, rec::FACTURA_SERVICIOS, {});
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.set(rec::terceros::NIT, 900123456LL);
    t.put(rec::terceros::NOMBRE, "ENTIDAD PAGADORA S.A.");
    t.put(rec::terceros::CONVENIO, "01");
    put_record(kParties, rec::ARCHIVO_TERCEROS, t.bytes());
    Record capi(rec::ARCHIVO_CUPS);
    capi.initialize();
    capi.put(rec::cups::LLAVE, "XXCAPI");
    capi.put(rec::cups::DESCRIP, "CAPITACION");
    put_record(kProcedures, rec::ARCHIVO_CUPS, capi.bytes());
  }
  static json import() {
    Response r = call("bill-header-import-auto", datosh({kCompany, "\\CONTROL\\"}));
    EXPECT_EQ(r.status, 200);
    json j = json::parse(r.body, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 400);
    return j.is_discarded() ? json::array() : j["NUM-PLANO"];
  }
  // The invoices on file, and for each the capitation vouchers that name it.
  static std::map<std::string, int> stored() {
    std::map<std::string, int> out;
    for (const Record& h : records_in(kHeaders, rec::ARCHIVO_NUMERACION)) out[h.str(nu::LLAVE)] = 0;
    for (const Record& v : records_in(kVouchers, rec::FACTURA_SERVICIOS)) ++out[v.str(rec::factura_servicios::FACTURA)];
    return out;
  }
};

TEST_F(HeaderImportRefusals, AFileWithARefusedLineLoadsAgainMendedEveryInvoiceOnce) {
  const std::string bad = header_line("000602", "800999999-1", "2");  // neither third party nor patient
  write_flat(kFile, {header_line("000601", "900123456-7", "2"), bad, header_line("000603", "900123456-7", "1")});
  json l = import();
  ASSERT_EQ(l.size(), 4u) << l.dump();
  EXPECT_EQ(l[1]["ERROR"], fit("ERROR EN NIT TERCERO", 30));
  EXPECT_EQ(stored(), (std::map<std::string, int>{{"A000601", 1}, {"A000603", 0}}));
  EXPECT_FALSE(std::filesystem::exists(local(kFile + ".CARGADO")));
  // Refused again while not mended: still no mark, nothing stored twice.
  import();
  EXPECT_EQ(stored(), (std::map<std::string, int>{{"A000601", 1}, {"A000603", 0}}));
  EXPECT_FALSE(std::filesystem::exists(local(kFile + ".CARGADO")));
  // Mended: the refused line names the payer on file.
  write_flat(kFile, {header_line("000601", "900123456-7", "2"), header_line("000602", "900123456-7", "2"),
                     header_line("000603", "900123456-7", "1")});
  l = import();
  ASSERT_EQ(l.size(), 4u) << l.dump();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(l[i]["ERROR"], std::string(30, ' ')) << i;
  EXPECT_EQ(stored(), (std::map<std::string, int>{{"A000601", 1}, {"A000602", 1}, {"A000603", 0}}));
  EXPECT_EQ(records_in(kHeaders, rec::ARCHIVO_NUMERACION)[1].str(nu::DESCRIP_NUM), fit("ENTIDAD PAGADORA S.A.", 40));
  // Loaded whole now: marked, and refused after.
  ASSERT_TRUE(std::filesystem::exists(local(kFile + ".CARGADO")));
  ErrorPage again = error_page(call("bill-header-import-auto", datosh({kCompany, "\\CONTROL\\"})).body);
  EXPECT_EQ(again.statuscode, "KQ-2");
  EXPECT_TRUE(again.datosrecibidos.starts_with("PLANO YA CARGADO")) << again.datosrecibidos;
  EXPECT_EQ(stored(), (std::map<std::string, int>{{"A000601", 1}, {"A000602", 1}, {"A000603", 0}}));
}

}  // namespace
}  // namespace ips::test
