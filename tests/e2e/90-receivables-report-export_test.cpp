// receivables-report-export over HTTP: a period's receivables of the client
// company, grouped by third party into the export file, on the demo root.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace nu = rec::numeracion;

// Joins the pieces as they are, with no separator added, so `relative` must start with its own
// backslash.
std::string company(std::string_view relative) { return std::string(demo::kDataRoot) + kCompany + std::string(relative); }
const std::string kHeaders = company("\\CONTROL\\KQ-NUMER.DAT");
const std::string kParties = company("\\CONTROL\\KQ-ARCHTER.DAT");

// Builds an invoice worth 1000.00 less 50, from which the test expects a VALOR of 950; callers
// vary only key, payer, code and income. `cents` is scaled by two decimals, so 10050 is stored as
// 100.50.
Record invoice(std::string_view key, long long nit, std::string_view code, long long cents) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(nu::LLAVE, key);
  h.put(nu::ESTADO_NUM, "1");
  h.set(nu::NIT_NUM, nit);
  h.put(nu::FECHA_RET, "20210315");
  h.put(at(2308, 8), "20210310");
  h.put(at(2316, 2), code);
  h.set(at(2327, 14, Kind::Signed, 2), Decimal(cents, 2));
  h.put(at(1908, 6), "202103");
  h.set(at(1914, 14, Kind::Signed, 2), Decimal(100000, 2));
  h.set(at(916, 9, Kind::Signed), 50LL);
  return h;
}

// The company's control record of the folder "\\CONTROL\\".
void write_control() {
  // The stream is a temporary that closes at the end of the statement, so the 26 zeros are on disk
  // before a request is posted.
  std::filesystem::path p = local(company("\\CONTROL\\KQ-REGCONT.DAT"));
  std::ofstream(p, std::ios::binary) << std::string(26, '0');
}

class ReceivablesExport : public DemoTest {
 public:
  static void SetUpTestSuite() {
    // The fixed clock makes the work file's name predictable: operator "OPER", then 101500 from
    // the time. The client setting supplies the number that opens the export file's name.
    start_demo({.settings = {{"test-clock", "20210922101500"}, {"receivables-export-client", "900123456"}}});
  }
};

TEST_F(ReceivablesExport, TheClientsInvoicesGroupedIntoTheExportFile) {
  // Differs from A000601 only in key, income and the field at 728, which keeps it out of the list.
  // Were it counted, the group's income would be 101 instead of 100 and its value 2850 instead of
  // 1900.
  Record referenced = invoice("A000604", 900111222, "1R", 100);
  referenced.put(at(728, 7), "A000999");
  write_records(kHeaders, rec::ARCHIVO_NUMERACION,
                {std::string(invoice("A000601", 900111222, "1R", 10050).bytes()),
                 std::string(invoice("A000602", 900111222, "7R", 99999).bytes()),
                 std::string(invoice("A000603", 700000000, "1R", 100).bytes()), std::string(referenced.bytes())});
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 900111222LL);
  // The star tests the name's clean-up: the list shows a blank in its place, while the export file
  // drops the blanks too, giving "PAGADORUNO".
  t.put(rec::terceros::NOMBRE, "PAGADOR *UNO");
  t.set(rec::terceros::GRUPO, 22);
  put_record(kParties, rec::ARCHIVO_TERCEROS, t.bytes());
  write_control();
  Response r = call("receivables-report-export",
                    datosh({kSession, kCompany, "\\CONTROL\\", "20210301", "20210331", "OPER", "2021"}));
  ASSERT_EQ(r.status, 200);
  json j = json::parse(r.body, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << r.body.substr(0, 400);
  json list = j["receivables-report-export"]["LISTADO"];
  ASSERT_EQ(list.size(), 3u) << list.dump();  // two invoices and the closing element
  EXPECT_EQ(list[0]["NIT"], "0900111222");
  EXPECT_EQ(list[0]["DESCRIPCION"], fit("PAGADOR  UNO", 40));
  EXPECT_EQ(list[0]["TIPASEGURA"], "3");
  EXPECT_EQ(list[0]["CONTRATO"], "2");
  EXPECT_EQ(list[0]["VALOR"], "           950");
  EXPECT_EQ(list[0]["INGRESOS"], "000000000100");
  EXPECT_EQ(list[1]["INGRESOS"], "000000000000");  // "7R" selects, adds no income
  // The digit after the client's number is read from the first user record, so the expected name
  // follows the demo data.
  std::string dv(records_in(company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS)[0].get(at(60, 1)));
  const std::string name = " 900123456" + dv + "032021CARTE.txt";
  EXPECT_EQ(j["receivables-report-export"]["TXT"], name);
  // One line stands for both invoices: these 32 characters end with the income, 100.50 plus
  // nothing for "7R", written without cents.
  EXPECT_EQ(text_of("C:\\ZELTRIO\\EXPORTAR\\" + name).substr(0, 32), "900111222|PAGADORUNO|3|2|NA|100|");
  // The summed value starts at offset 32: 950 + 950 = 1900.
  EXPECT_EQ(rtrim(text_of("C:\\ZELTRIO\\EXPORTAR\\" + name)).substr(32, 4), "1900");
  // The work file went with the request.
  EXPECT_FALSE(files::file_exists("C:\\ZELTRIO\\TEMP\\OPER10150000.TMP"));
}

// Starts without the client setting, so the same company code is not the client here.
class ReceivablesExportOtherCompany : public DemoTest {};

TEST_F(ReceivablesExportOtherCompany, AnotherCompanyExportsNothing) {
  write_control();
  // The range of thirty years rules out the dates as the reason for an empty list.
  Response r = call("receivables-report-export",
                    datosh({kSession, kCompany, "\\CONTROL\\", "20000101", "20301231", "OPER", "2021"}));
  json j = json::parse(r.body, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << r.body.substr(0, 300);
  // The closing element alone.
  EXPECT_EQ(j["receivables-report-export"]["LISTADO"].size(), 1u);
}

}  // namespace
}  // namespace ips::test
