// The duplicate voucher check over HTTP on the demo root: repeats of a
// group's first voucher logged line by line, the total, the range, the
// work file of each request, and the errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

namespace fs = rec::factura_servicios;
const char* kId = "duplicate-voucher-check";
const std::string kVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");

struct Voucher {
  const char* key;
  const char* date;
  const char* item = "890201";  // the first item line's code
  long long nit = 800123456;
};

Record voucher(const Voucher& x) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, x.key);
  v.put(fs::FECHA, x.date);
  v.put(fs::FACTURA, "A000041");
  v.set(fs::NIT, x.nit);
  v.put(fs::ID_HISTORIA, "000000012345678");
  v.put(fs::OPER_ELAB, "ADMI");
  v.put(fs::FECHA_ELAB, "20250101");
  v.set(fs::MED_OTR, 3801LL);
  v.set(fs::REMITE, 3802LL);
  v.put(fs::ART(1), x.item);
  v.set(fs::VLR(1), Decimal(3500000, 2));
  return v;
}

void vouchers(const std::vector<Voucher>& list) {
  std::vector<std::string> raw;
  for (const Voucher& x : list) raw.emplace_back(voucher(x).bytes());
  write_records(kVouchers, rec::FACTURA_SERVICIOS, raw);
}

std::vector<std::string> file_lines(const std::string& windows_name) {
  std::vector<std::string> out;
  std::ifstream in(local(windows_name));
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();  // the lines end in CR LF
    out.emplace_back(rtrim(l));
  }
  return out;
}

std::vector<std::string> work_files() {
  std::vector<std::string> out;
  for (const std::string& e : files_in_folder(local("C:\\ZELTRIO\\TEMP\\")))
    if (e.size() > 4 && e.substr(e.size() - 4) == ".TMP") out.push_back(e);
  return out;
}

class DuplicateVoucherCheck : public DemoTest {
 protected:
  struct Result {
    ErrorPage page;
    std::vector<std::string> log;  // the log's lines after the check
  };
  static Result check(std::string_view first, std::string_view last, std::string_view admin = "ADMI") {
    Response r = post(kId, {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})},
                            {"fecha_ini", std::string(first)},
                            {"fecha_fin", std::string(last)},
                            {"admin", std::string(admin)}});
    Result out{error_page(r.body), {}};
    if (out.page.statuscode == "00") {
      std::string name = out.page.datosrecibidos;
      replace_all(name, '/', '\\');
      out.log = file_lines(name);
    }
    return out;
  }
};

// Every later voucher equal to its group's first is a line; the total
// closes the request's lines; the name is answered with "/".
TEST_F(DuplicateVoucherCheck, RepeatsOfTheFirstVoucher) {
  vouchers({{"015000001", "20250101"},
            {"015000002", "20250102"},
            {"015000003", "20250103"},
            {"015000010", "20250104", "890202"},
            {"015000011", "20250105", "890203"},
            {"015000012", "20250106", "890203"},
            {"015000020", "20250107", "890201", 800123457}});
  Result r = check("20250101", "20250131");
  EXPECT_EQ(r.page.statuscode, "00");
  EXPECT_EQ(r.page.programa_id, kId);
  EXPECT_EQ(r.page.datosrecibidos.rfind("C:/ZELTRIO/TEMP/LOG-", 0), 0u) << r.page.datosrecibidos;
  EXPECT_EQ(r.log, (std::vector<std::string>{"1:015000001,2:015000002,A000041,20250101",
                                             "1:015000001,2:015000003,A000041,20250101", "TOTAL ITEMS:00002"}));
  EXPECT_TRUE(work_files().empty());
}

// Only the group's first voucher is kept: B unlike A, then C like B, is no
// repeat; vouchers outside the range are never compared.
TEST_F(DuplicateVoucherCheck, OnlyTheFirstIsComparedAndTheRangeHolds) {
  vouchers({{"015000001", "20241231"},
            {"015000002", "20250102", "890202"},
            {"015000003", "20250103"},
            {"015000004", "20250104"},
            {"015000005", "20250201"}});
  Result r = check("20250101", "20250131");
  EXPECT_EQ(r.log, (std::vector<std::string>{"TOTAL ITEMS:00000"}));
  // A blank first date starts at the first voucher; the second request's
  // lines follow the first's in the day's log.
  r = check("", "20250131");
  EXPECT_EQ(r.log, (std::vector<std::string>{"TOTAL ITEMS:00000", "1:015000001,2:015000003,A000041,20241231",
                                             "1:015000001,2:015000004,A000041,20241231", "TOTAL ITEMS:00002"}));
  // A last date before the first ends at the first voucher read.
  r = check("20250101", "20241231");
  EXPECT_EQ(r.log.back(), "TOTAL ITEMS:00000");
}

TEST_F(DuplicateVoucherCheck, NothingFromTheFirstDate) {
  vouchers({{"015000001", "20250101"}});
  Result r = check("20260101", "20260131");
  EXPECT_EQ(r.page.statuscode, "KQ-2");
  EXPECT_EQ(r.page.datosrecibidos, "20260101");
  EXPECT_EQ(r.page.programa_id, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA.DAT");
  EXPECT_TRUE(work_files().empty());
  // An operator code that would leave the temp folder names no work file.
  r = check("20250101", "20250131", "..\\X");
  EXPECT_EQ(r.page.statuscode, "35");
}

// Two checks of one operator in one second keep their own work files.
TEST_F(DuplicateVoucherCheck, TwoChecksOfOneOperatorAtOnce) {
  std::vector<Voucher> list;
  std::vector<std::string> keys;
  for (int i = 0; i < 200; ++i) keys.push_back("015" + digits(i, 6));
  for (int i = 0; i < 200; ++i) list.push_back({keys[i].c_str(), "20250110", i % 2 ? "890201" : "890202"});
  vouchers(list);
  std::vector<Result> results(2);
  std::thread a([&] { results[0] = check("20250101", "20250131"); });
  std::thread b([&] { results[1] = check("20250101", "20250131"); });
  a.join();
  b.join();
  for (const Result& r : results) EXPECT_EQ(r.page.statuscode, "00");
  // Each counted its own 99 repeats of the first voucher it met.
  std::vector<std::string> log = results[0].log.size() > results[1].log.size() ? results[0].log : results[1].log;
  EXPECT_EQ(std::count(log.begin(), log.end(), "TOTAL ITEMS:00099"), 2);
  EXPECT_TRUE(work_files().empty());
}

// A web configuration whose number is zero is not configured.
TEST_F(DuplicateVoucherCheck, ZeroConfigurationNumber) {
  const std::string config = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  Record u(rec::ARCHIVO_USUNET);
  u.assign(records_of(config, rec::ARCHIVO_USUNET).at(0));
  u.set(rec::usunet::NUMERO, 0);
  write_records(config, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
  Result r = check("20250101", "20250131");
  EXPECT_EQ(r.page.statuscode, "KQ-2");
  EXPECT_EQ(r.page.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(r.page.programa_id, kId);
}

}  // namespace
}  // namespace ips::test
