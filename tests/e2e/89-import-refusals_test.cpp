// bill-header-import-auto over HTTP with lines refused among lines stored:
// the file is not marked as loaded, and the file mended loads again, its
// refused lines with it, every invoice stored once and its capitation
// voucher posted once.  bill-detail-import failing half way through its
// loading pass: what is stored is what its counted steps cover, and the
// file loaded again once mended stores every line once.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "records/archivo-lotes.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "tests/e2e/day_import_support.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace nu = rec::numeracion;

std::string company(std::string_view relative) { return std::string(demo::kDataRoot) + kCompany + std::string(relative); }
const std::string kVouchers = company("\\CONTROL\\KQ-FACSA.DAT");
const std::string kHeaders = company("\\CONTROL\\KQ-NUMER.DAT");
const std::string kFile = "C:\\ZELTRIO\\PLANOS\\FACT-ESE\\EncabezadoFE20210921.csv";

// A header line: invoice `number`, payer `id`, posting switch `post`.
std::string header_line(std::string number, std::string id, std::string post) {
  return day_import::header_line({{2, number}, {3, id}, {12, post}});
}

class HeaderImportRefusals : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20210922101500"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    day_import::seed_header_masters();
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
  EXPECT_FALSE(files::file_exists(kFile + ".CARGADO"));
  // Refused again while not mended: still no mark, nothing stored twice.
  import();
  EXPECT_EQ(stored(), (std::map<std::string, int>{{"A000601", 1}, {"A000603", 0}}));
  EXPECT_FALSE(files::file_exists(kFile + ".CARGADO"));
  // Mended: the refused line names the payer on file.
  write_flat(kFile, {header_line("000601", "900123456-7", "2"), header_line("000602", "900123456-7", "2"),
                     header_line("000603", "900123456-7", "1")});
  l = import();
  ASSERT_EQ(l.size(), 4u) << l.dump();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(l[i]["ERROR"], std::string(30, ' ')) << i;
  EXPECT_EQ(stored(), (std::map<std::string, int>{{"A000601", 1}, {"A000602", 1}, {"A000603", 0}}));
  EXPECT_EQ(records_in(kHeaders, rec::ARCHIVO_NUMERACION)[1].str(nu::DESCRIP_NUM), fit("ENTIDAD PAGADORA S.A.", 40));
  // Loaded whole now: marked, and refused after.
  ASSERT_TRUE(files::file_exists(kFile + ".CARGADO"));
  ErrorPage again = error_page(call("bill-header-import-auto", datosh({kCompany, "\\CONTROL\\"})).body);
  EXPECT_EQ(again.statuscode, "KQ-2");
  EXPECT_TRUE(again.datosrecibidos.starts_with("PLANO YA CARGADO")) << again.datosrecibidos;
  EXPECT_EQ(stored(), (std::map<std::string, int>{{"A000601", 1}, {"A000602", 1}, {"A000603", 0}}));
}

// ------------------------------------------------ the detail import failing

const std::string kDetailFile = "C:\\ZELTRIO\\PLANOS\\FACT-ESE\\DetalleFE20210921.csv";
const std::string kJournal = company("\\CONTROL\\KQ-ARCHMOV.DAT");
const std::string kLots = company("\\CONTROL\\KQ-ARCHLOTE.DAT");

// A procedure line of invoice FV 000101 of the outside system's kind of
// service `kind` ("1": class 5, "13": class 2); `n` gives the line its own
// authorization.
std::string detail_line(int n, const std::string& kind) {
  return day_import::detail_line({{19, kind}, {38, "AUT-" + std::to_string(n)}});
}

// The lot's entry of the lots file: its counter in the company's journal
// ('1') or in the journal of the request's period ('0').
Record lot(std::string_view code, char consecutive) {
  Record l(rec::ARCHIVO_LOTES);
  l.initialize();
  l.put(rec::lotes::LOTE, code);
  l.put(rec::lotes::CONSECUTIVO, std::string(1, consecutive));
  return l;
}

class DetailImportFailures : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = day_import::kDetailSettings}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    day_import::seed_detail_masters();
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    std::filesystem::remove(local(kDetailFile + ".CARGADO"));
  }
  // The import with the journal period "MES09", a folder the demo lacks.
  static Response import() { return call("bill-detail-import", datosh({kCompany, "\\MES09\\"})); }
  // The vouchers stored, counted by their line's authorization.
  static std::map<std::string, int> stored() {
    std::map<std::string, int> out;
    for (const Record& v : records_in(kVouchers, rec::FACTURA_SERVICIOS)) ++out[std::string(rtrim(v.get(at(13366, 20))))];
    return out;
  }
  // The last number the journal's entry of the lot gave ("" without an entry).
  static std::string counter(std::string_view code) {
    namespace mv = rec::movimiento_diario;
    for (const Record& m : records_in(kJournal, rec::MOVIMIENTO_DIARIO))
      if (m.str(mv::ULTIMO_MARCA) == "99999999" && m.str(mv::LOTE_ULTIMO) == code) return m.str(mv::CONSECUTIVO);
    return "";
  }
};

// The lines of class 2 come after two steps of a thousand lines of class 5;
// the lot of class 2 keeps its counter in the period's journal, which is not
// there: the loading pass fails at the first of them, a failure the checking
// pass cannot see.  What stays stored is what the two steps counted; with
// the lot mended the file posted again stores the lines past the count,
// every voucher once and each series' counter at its lines.
TEST_F(DetailImportFailures, AFailureInTheLoadingPassLeavesTheCountedStepsAndTheMendedFileLoadsEachLineOnce) {
  constexpr int kLines = 2500, kFirstRefused = 2101;
  std::vector<std::string> lines;
  for (int n = 1; n <= kLines; ++n) lines.push_back(detail_line(n, n < kFirstRefused ? "1" : "13"));
  write_flat(kDetailFile, lines);
  const Saved lots(kLots, rec::ARCHIVO_LOTES);
  put_record(kLots, rec::ARCHIVO_LOTES, lot("82", '0').bytes());

  ErrorPage e = error_page(import().body);
  ASSERT_TRUE(e.parsed);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "35");  // the period's journal is missing
  std::map<std::string, int> s = stored();
  EXPECT_EQ(s.size(), 2000u);
  EXPECT_EQ(s.count("AUT-2000"), 1u);
  EXPECT_EQ(s.count("AUT-2001"), 0u);
  EXPECT_EQ(counter("85"), "002000");
  const std::vector<std::string> loading = lines_of_file(kDetailFile + ".CARGADO");
  ASSERT_EQ(loading.size(), 1u);
  EXPECT_TRUE(loading[0].starts_with("CARGANDO ")) << loading[0];

  // Mended: the lot's counter in the company's journal.
  put_record(kLots, rec::ARCHIVO_LOTES, lot("82", '1').bytes());
  Response r = import();
  ASSERT_EQ(r.status, 200);
  const json l = json::parse(r.body, nullptr, false);
  ASSERT_FALSE(l.is_discarded()) << r.body.substr(0, 300);
  EXPECT_EQ(l["SALUD-PLANO"].size(), kLines - 2000u + 1) << r.body.substr(0, 300);  // the lines past the count, the closing entry
  s = stored();
  EXPECT_EQ(s.size(), static_cast<size_t>(kLines));
  int twice = 0;
  for (const auto& [authorization, count] : s) twice += count != 1;
  EXPECT_EQ(twice, 0);
  EXPECT_EQ(counter("85"), "002100");
  EXPECT_EQ(counter("82"), "000400");
  const std::vector<std::string> mark = lines_of_file(kDetailFile + ".CARGADO");
  ASSERT_EQ(mark.size(), 1u);
  EXPECT_TRUE(mark[0].starts_with("CARGADO ")) << mark[0];
}

}  // namespace
}  // namespace ips::test
