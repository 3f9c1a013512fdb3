// The invoice-generation endpoints over HTTP on the demo root: a voucher
// moved onto a new header and none moved, headers copied, one new "A"
// invoice past taken numbers, an invoice split per patient; taken keys,
// missing files; and 64 requests numbering one lot at once.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "vouchers/voucher_file.h"
#include "records/archivo-sesion.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/refused_write_support.h"

namespace ips::test {
namespace {

namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;
namespace m = rec::movimiento_diario;

const std::string kJournal = demo::Writer::company(rec::MOVIMIENTO_DIARIO.default_name);
const std::string kSingle = demo::Writer::company(rec::FACTURA_SERVICIOS.default_name);
const std::string kClass1 = demo::Writer::company(voucher_file_relative("011"));

std::string plain(const Response& r) {
  std::string b = r.body;
  while (!b.empty() && (b.back() == '\n' || b.back() == '\r')) b.pop_back();
  return b;
}

// The last-number entry of lot 9A.
Record lot_entry() {
  Record e(rec::MOVIMIENTO_DIARIO);
  for (const std::string& r : records_of(kJournal, rec::MOVIMIENTO_DIARIO))
    if (r.compare(34, 11, "999999990" "9A") == 0) e.assign(r);
  return e;
}

std::string voucher_invoice(const std::string& file, std::string_view key) {
  for (const std::string& r : records_of(file, rec::FACTURA_SERVICIOS))
    if (r.compare(0, 9, key) == 0) return r.substr(17, 7);
  return "";
}

// A voucher of invoice A000042 on the single class file: its key, its
// patient and its first two lines' values (in cents).
void put_voucher(const char* key, const char* patient, long long line1 = 10000, long long line2 = 0) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, "20240315");
  v.put(fs::FACTURA, "A000042");
  v.put(fs::ID_HISTORIA, patient);
  v.set(fs::VLR(1), Decimal(line1, 2));
  v.set(fs::VLR(2), Decimal(line2, 2));
  put_record(kSingle, rec::FACTURA_SERVICIOS, v.bytes());
}

// The resets every new header carries: value and payment tables emptied.
void expect_reset_tables(const Record& h) {
  for (int e = 1; e <= n::kValueEntries; ++e) EXPECT_EQ(h.str(at(n::fact_at(e), 20)), "0000000000000000000@");
  EXPECT_EQ(h.str(at(n::abon_at(1), 33)), "00000000   00000   0000000000000@");
  EXPECT_EQ(h.str(at(n::abon_at(50), 33)), "00000000   00000   0000000000000@");
}

class InvoiceGeneration : public DemoTest {
 public:
  static void SetUpTestSuite() {
    // A loaded machine makes a request wait long for the lot's entry, never fail.
    start_demo({.settings = {{"lock-wait-ms", "3600000"}, {"busy-wait-ms", "3600000"}}});
  }

 protected:
  static Response generate(std::string_view source, std::string_view prefix = "A") {
    return call("invoice-generate", datosh({kSession, kCompany, "\\ENE\\", source, prefix, "OPE1", "20240402"}));
  }
  static Response direct(std::string_view source, std::string_view count) {
    return call("invoice-generate-direct",
                datosh({kSession, kCompany, "\\ENE\\", source, count, "OPE2", "20240403"}));
  }
  static Response grouped(std::string_view source, std::string_view digit = "3") {
    return call("invoice-generate-grouped",
                datosh({kSession, kCompany, "\\ENE\\", source, "OPE3", "20240404", digit}));
  }
  static Response batch(std::string_view cutoff, std::string_view list = "CLAVES-DEMO") {
    return call("invoice-generate-batch", datosh({kSession, kCompany, "\\ENE\\", "A000042", "A", cutoff, "OPE4",
                                                   "20240405", "000001", list}));
  }
};

// ---- invoice-generate ------------------------------------------------------------

TEST_F(InvoiceGeneration, GenerateMovesTheSecondVoucherThenNoneMore) {
  EXPECT_EQ(plain(generate("A000042")), "Comprobante ...|Grabando Factur|A000201|000043|000201");
  EXPECT_EQ(voucher_invoice(kClass1, "091000043"), "A000201");
  EXPECT_EQ(voucher_invoice(kClass1, "091000042"), "A000042");
  Record source = header_record("A000042");
  Record h = header_record("A000201");
  EXPECT_EQ(h.str(n::IDPAC_NUM), fit("52987654", 15));
  EXPECT_EQ(h.str(n::PACIENTE_NUM), fit("RODRIGUEZ      SILVA          ANA", 40));
  EXPECT_EQ(h.str(n::OPER_NUM), "OPE1");
  EXPECT_EQ(h.str(n::FECHACRE_NUM), "20240402");
  EXPECT_EQ(h.str(n::COPAGOS_NUM), "000000000");
  EXPECT_EQ(h.str(n::NIT_NUM), source.str(n::NIT_NUM));
  EXPECT_EQ(h.str(n::FECHA_RET), source.str(n::FECHA_RET));
  expect_reset_tables(h);
  Record e = lot_entry();
  EXPECT_EQ(e.str(m::CONSECUTIVO), "000201");
  EXPECT_EQ(e.str(m::DETALLE), fit("FACTURAS AMBULATORIO", 50));

  // The one voucher left stays: nothing written; the last voucher read is
  // the moved one, which now follows it under its new invoice.  (The page
  // drops an answer's trailing blanks.)
  EXPECT_EQ(plain(generate("A000042")), "Comprobante ...|               |       |000043|");
  EXPECT_EQ(lot_entry().str(m::CONSECUTIVO), "000201");
  // A source not on file: every field blank.
  EXPECT_EQ(plain(generate("A000999")), "               |               |       |      |");
}

TEST_F(InvoiceGeneration, GenerateOnATakenKeyFailsAndTheNextRequestTakesTheNextNumber) {
  Record taken = header_record("A000041");
  taken.put(n::LLAVE_NUM, "A000201");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, taken.bytes());
  ErrorPage e = error_page(generate("A000042").body);
  EXPECT_EQ(e.statuscode, "22");
  EXPECT_EQ(e.programa_id, "invoice-generate");
  EXPECT_EQ(voucher_invoice(kClass1, "091000043"), "A000042");
  EXPECT_EQ(plain(generate("A000042")), "Comprobante ...|Grabando Factur|A000202|000043|000202");
}

TEST_F(InvoiceGeneration, GenerateStopsAtAMissingClassFile) {
  remove_file(kClass1);
  ErrorPage e = error_page(generate("A000042").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_NE(e.datosrecibidos.find("KQ-FACSA-1.DAT"), std::string::npos) << e.datosrecibidos;
  EXPECT_EQ(e.programa_id, "invoice-generate");
  EXPECT_EQ(lot_entry().str(m::CONSECUTIVO), "000200");
}

// ---- invoice-generate-direct -------------------------------------------------------

TEST_F(InvoiceGeneration, DirectWritesConsecutiveCopies) {
  EXPECT_EQ(plain(direct("A000041", "3")), "00|000203|Grabando Factura..       |A000203");
  Record source = header_record("A000041");
  for (const char* key : {"A000201", "A000202", "A000203"}) {
    Record h = header_record(key);
    ASSERT_EQ(h.str(n::LLAVE_NUM), key);
    EXPECT_EQ(h.str(n::NUMERO_903), "000000000");
    EXPECT_EQ(h.str(n::COPAGOS_NUM), source.str(n::COPAGOS_NUM));  // 916 kept
    EXPECT_EQ(h.str(n::OPER_NUM), "OPE2");
    EXPECT_EQ(h.str(n::IDPAC_NUM), source.str(n::IDPAC_NUM));
    expect_reset_tables(h);
  }
  EXPECT_EQ(lot_entry().str(m::CONSECUTIVO), "000203");
  EXPECT_EQ(plain(direct("A000041", "0")), "00|      |                         |");
  EXPECT_EQ(plain(direct("A000999", "2")), "01|      |                         |");
  EXPECT_EQ(lot_entry().str(m::CONSECUTIVO), "000203");
}

TEST_F(InvoiceGeneration, DirectOnATakenKeyAnswersTheHeaderFile) {
  Record taken = header_record("A000041");
  taken.put(n::LLAVE_NUM, "A000201");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, taken.bytes());
  ErrorPage e = error_page(direct("A000041", "1").body);
  EXPECT_EQ(e.statuscode, "22");
  EXPECT_EQ(e.programa_id, "invoice-generate-NUM");
}

TEST_F(InvoiceGeneration, SixtyFourDirectRequestsAtOnceNeverShareANumber) {
  constexpr int kRequests = 64;
  std::vector<std::string> answers(kRequests);
  std::vector<std::thread> threads;
  for (int i = 0; i < kRequests; ++i)
    threads.emplace_back([&, i] { answers[i] = plain(host().post("invoice-generate-direct",
                                                                 {{"datosh", datosh({kSession, kCompany, "\\ENE\\",
                                                                                     "A000041", "1", "OPE2",
                                                                                     "20240403"})}})); });
  for (std::thread& t : threads) t.join();
  std::set<std::string> keys;
  for (const std::string& a : answers) {
    ASSERT_EQ(a.substr(0, 3), "00|") << a;
    keys.insert(a.substr(a.size() - 7));
  }
  EXPECT_EQ(keys.size(), static_cast<size_t>(kRequests));
  EXPECT_EQ(*keys.begin(), "A000201");
  EXPECT_EQ(*keys.rbegin(), "A000264");
  for (const std::string& k : keys) EXPECT_EQ(header_record(k).str(n::LLAVE_NUM), k);
  EXPECT_EQ(lot_entry().str(m::CONSECUTIVO), "000264");
}

// ---- invoice-generate-grouped ------------------------------------------------------

TEST_F(InvoiceGeneration, GroupedWritesOneAInvoicePastTakenNumbers) {
  for (const char* key : {"A000201", "A000202"}) {
    Record taken = header_record("A000042");
    taken.put(n::LLAVE_NUM, key);
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, taken.bytes());
  }
  EXPECT_EQ(plain(grouped("A000041")), "Grabando Factur|A|000203|A000203|01|0800130907|");
  Record h = header_record("A000203");
  EXPECT_EQ(h.str(n::PACIENTE_NUM), fit("GOMEZ PEREZ JUAN CARLOS", 40));
  EXPECT_EQ(h.str(n::CLASIF_NUM), "3");
  EXPECT_EQ(h.str(n::NUMERO_903), "000000000");
  EXPECT_EQ(h.str(n::COPAGOS_NUM), "000000000");
  EXPECT_EQ(h.str(n::OPER_NUM), "OPE3");
  expect_reset_tables(h);
  EXPECT_EQ(lot_entry().str(m::CONSECUTIVO), "000203");
  // A blank digit stores "0"; a source not on file answers blank fields.
  EXPECT_EQ(plain(grouped("A000041", "")), "Grabando Factur|A|000204|A000204|01|0800130907|");
  EXPECT_EQ(header_record("A000204").str(n::CLASIF_NUM), "0");
  EXPECT_EQ(plain(grouped("A000999")), "               | |      |       |  |          |");
}

TEST_F(InvoiceGeneration, GroupedJoinsThePatientsNameParts) {
  namespace pa = rec::pacientes;
  struct Case {
    const char* id;
    const char* parts[4];
    const char* name;
  };
  const Case cases[] = {
      {"900000000000001", {"UNO", "DOS", "TRES", "CUATRO"}, "UNO DOS TRES CUATRO"},
      {"900000000000002", {"UNO", "DE LA DOS", "TRES", "CUATRO"}, "UNO DE LA DOSTRESCUATRO"},
      {"900000000000003", {"UNO", "", "TRES", "CUATRO"}, "UNO  TRES CUATRO"},
      {"900000000000004", {"UN@O", "DOS", "TRES", "CUATRO"}, "UN O DOS TRES CUATRO"},
      {"000000000000001", {"UNO", "DOS", "TRESCUATROCINCO", ""}, "UNO            DOS            TRESCUATRO"},
      {"900000000000009", {}, "PACIENTE NO EXISTE"},  // not on file
  };
  int number = 200;
  for (const Case& c : cases) {
    if (c.parts[0]) {
      Record p(rec::ARCHIVO_PACIENTES);
      p.initialize();
      p.put(pa::COD, c.id);
      const Field fields[] = {pa::_1ER_APEL, pa::_2DO_APEL, pa::_1ER_NOM, pa::_2DO_NOM};
      for (int i = 0; i < 4; ++i) p.put(fields[i], c.parts[i]);
      put_record(demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, p.bytes());
    }
    Record source = header_record("A000042");
    source.put(n::LLAVE_NUM, "B000001");
    source.put(n::IDPAC_NUM, c.id);
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, source.bytes());
    const std::string key = "A000" + std::to_string(++number);
    ASSERT_EQ(plain(grouped("B000001")).substr(0, 32), "Grabando Factur|A|" + key.substr(1) + "|" + key) << c.id;
    EXPECT_EQ(header_record(key).str(n::PACIENTE_NUM), fit(c.name, 40)) << c.id;
  }
}

TEST_F(InvoiceGeneration, GroupedNeedsTheVoucherFile) {
  remove_file(kSingle);
  ErrorPage e = error_page(grouped("A000041").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "invoice-generate-grouped-FACT");
}

// The session file answers its failures with its own tag.
TEST_F(InvoiceGeneration, TheSessionFileAnswersItsTag) {
  const std::string session = std::string(demo::kWebFolder) + "KQ-SESION.DAT";
  struct Case {
    const char* endpoint;
    const char* detail;
  } cases[] = {
      {"invoice-generate-direct", "SESION"},
      {"invoice-generate-grouped", "SESION"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endpoint);
    Saved keep(session, rec::ARCHIVO_SESION);
    remove_file(session);
    ErrorPage e = error_page((std::string_view(c.endpoint) == "invoice-generate-direct" ? direct("A000041", "1")
                                                                                      : grouped("A000041"))
                                 .body);
    EXPECT_EQ(e.statuscode, "35");
    EXPECT_EQ(e.programa_id, c.detail);
  }
}

// ---- invoice-generate-batch ----------------------------------------------------------

TEST_F(InvoiceGeneration, BatchMakesOneInvoicePerPatient) {
  Response r = batch("20241231");
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_FALSE(lines.empty()) << r.body;
  EXPECT_EQ(std::string(rtrim(lines[0])), "\"A000202\"");
  EXPECT_EQ(voucher_invoice(kSingle, "091000042"), "A000201");
  EXPECT_EQ(voucher_invoice(kSingle, "091000043"), "A000202");
  EXPECT_EQ(header_record("A000201").str(n::IDPAC_NUM), fit("1012345678", 15));
  EXPECT_EQ(header_record("A000201").str(n::PACIENTE_NUM), fit("GOMEZ PEREZ JUAN CARLOS", 40));
  EXPECT_EQ(header_record("A000202").str(n::PACIENTE_NUM), fit("RODRIGUEZ SILVA ANA", 40));
  EXPECT_EQ(header_record("A000202").str(n::OPER_NUM), "OPE4");
  expect_reset_tables(header_record("A000202"));
  EXPECT_EQ(header_record("A000042").str(at(n::fact_at(1), 20)), "0000000000000000000@");
  EXPECT_EQ(lot_entry().str(m::CONSECUTIVO), "000202");
}

TEST_F(InvoiceGeneration, BatchLeavesLaterVouchersAndAnswersMissingFiles) {
  Response r = batch("20240314");
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_FALSE(lines.empty()) << r.body;
  EXPECT_EQ(std::string(rtrim(lines[0])), "\"A000042\"");
  EXPECT_EQ(voucher_invoice(kSingle, "091000042"), "A000042");
  EXPECT_EQ(lot_entry().str(m::CONSECUTIVO), "000200");
  ErrorPage e = error_page(batch("20241231", "NO-ESTA").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "invoice-generate-batch");
  EXPECT_EQ(rtrim(e.datosrecibidos), "C:/ZELTRIO/TEMP/NO-ESTA.TXT");
  // A key list or work piece that would leave the temp folder names no file.
  EXPECT_EQ(error_page(batch("20241231", "..\\CLAVES-DEMO").body).statuscode, "35");
  EXPECT_EQ(error_page(call("invoice-generate-batch", datosh({kSession, kCompany, "\\ENE\\", "A000042", "A",
                                                              "20241231", "OPE4", "20240405", "..\\X",
                                                              "CLAVES-DEMO"}))
                           .body)
                .statuscode,
            "35");
  EXPECT_EQ(voucher_invoice(kSingle, "091000042"), "A000042");
  e = error_page(call("invoice-generate-batch", datosh({kSession, kCompany, "\\ENE\\", "A000999", "A", "20241231",
                                                        "OPE4", "20240405", "000001", "CLAVES-DEMO"}))
                     .body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "01");
  EXPECT_EQ(e.programa_id, "invoice-generate-batch-NUM");
}

TEST_F(InvoiceGeneration, BatchTakesTheFirstTwentyKeysAndLeavesZeroVouchers) {
  // A blank line and a line of 500 NULs do not count; a key is the line's
  // first "|" field; the 20th counted key takes part, the 21st does not.
  std::string list = "\r\n" + std::string(500, '\0') + "\r\n52987654|OTRO|CAMPO\r\n";
  for (int k = 1; k <= 18; ++k) list += "7000000" + std::to_string(k) + "\r\n";
  list += "1012345678\r\n1098765432\r\n";
  std::ofstream(local("C:\\ZELTRIO\\TEMP\\LISTA-20.TXT"), std::ios::binary) << list;
  put_voucher("091000044", "52987654", 10000, -10000);  // lines adding up to zero: stays
  put_voucher("091000045", "1098765432", 10000, 0);     // the 21st key's patient: stays

  std::vector<std::string> lines = lines_of(batch("20241231", "LISTA-20").body);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(std::string(rtrim(lines[0])), "\"A000202\"");
  EXPECT_EQ(voucher_invoice(kSingle, "091000042"), "A000201");
  EXPECT_EQ(voucher_invoice(kSingle, "091000043"), "A000202");
  EXPECT_EQ(voucher_invoice(kSingle, "091000044"), "A000042");
  EXPECT_EQ(voucher_invoice(kSingle, "091000045"), "A000042");
  EXPECT_EQ(lot_entry().str(m::CONSECUTIVO), "000202");
}

// Several vouchers a patient, the patients' vouchers interleaved: each
// patient's group in the work file lists its vouchers in the order read, and
// each voucher moves to its patient's new invoice.  A voucher whose number is
// zero reads as an empty slot, so the patient's next voucher takes its slot
// and it stays on the source invoice.
TEST_F(InvoiceGeneration, BatchFilesEachPatientsVouchersInOneGroup) {
  put_voucher("091000000", "70000001");
  put_voucher("091000046", "1012345678");
  put_voucher("091000047", "52987654");
  put_voucher("091000048", "1012345678");
  put_voucher("091000049", "70000001");

  std::vector<std::string> lines = lines_of(batch("20241231").body);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(std::string(rtrim(lines[0])), "\"A000203\"");
  const std::vector<std::pair<const char*, const char*>> moved{
      {"091000042", "A000201"}, {"091000046", "A000201"}, {"091000048", "A000201"}, {"091000043", "A000202"},
      {"091000047", "A000202"}, {"091000049", "A000203"}, {"091000000", "A000042"}};
  for (const auto& [key, invoice] : moved) EXPECT_EQ(voucher_invoice(kSingle, key), invoice) << key;
  EXPECT_EQ(header_record("A000203").str(n::IDPAC_NUM), fit("70000001", 15));

  // The work file: one group a patient, its slots filled from the first.
  const Layout groups{"ARCHIVO-TEMPORAL", Organization::Indexed, 27064, {key(text(0, 64))}, {}, ""};
  std::vector<std::string> found;
  for (const std::string& g : records_of("C:\\ZELTRIO\\TEMP\\OPE4000001.TEM", groups)) {
    std::string slots;
    size_t s = 64;
    for (; s < g.size() && g.compare(s, 9, "  0000000") != 0; s += 9) slots += " " + g.substr(s, 9);
    for (; s < g.size(); s += 9) EXPECT_EQ(g.substr(s, 9), "  0000000") << g.substr(42, 15) << " slot " << s;
    found.push_back(std::string(rtrim(g.substr(0, 64))) + slots);
  }
  EXPECT_EQ(found, (std::vector<std::string>{
                       std::string(42, ' ') + "1012345678     A000042 091000042 091000046 091000048",
                       std::string(42, ' ') + "52987654       A000042 091000043 091000047",
                       std::string(42, ' ') + "70000001       A000042 091000049"}));
}

// A split that fails in its second group (a voucher of that patient that
// the voucher file refuses to rewrite) keeps the first group moved, its
// header written and its number the lot's last, and takes the failing
// group back whole: no header for it, its vouchers all on the source.  Sent
// again, it moves the vouchers still on the source, each once.
TEST_F(InvoiceGeneration, BatchFailingInAGroupKeepsTheGroupsBeforeItAndTheRerunMovesTheRest) {
  put_voucher("091000046", "1012345678");
  put_voucher("091000047", "52987654");
  put_voucher("091000049", "70000001");
  {
    RefusedWrite refused(kSingle, "091000047");
    ErrorPage e = error_page(batch("20241231").body);
    ASSERT_TRUE(e.parsed);
    EXPECT_NE(e.statuscode, "00");
    EXPECT_EQ(e.programa_id, "invoice-generate-batch");
    const std::vector<std::pair<const char*, const char*>> kept{{"091000042", "A000201"}, {"091000046", "A000201"},
                                                                {"091000043", "A000042"}, {"091000047", "A000042"},
                                                                {"091000049", "A000042"}};
    for (const auto& [key, invoice] : kept) EXPECT_EQ(voucher_invoice(kSingle, key), invoice) << key;
    EXPECT_EQ(header_record("A000201").str(n::IDPAC_NUM), fit("1012345678", 15));
    EXPECT_EQ(stored_header("A000202"), "");
    EXPECT_EQ(lot_entry().str(m::CONSECUTIVO), "000201");
  }
  std::vector<std::string> lines = lines_of(batch("20241231").body);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(std::string(rtrim(lines[0])), "\"A000203\"");
  const std::vector<std::pair<const char*, const char*>> moved{{"091000042", "A000201"}, {"091000046", "A000201"},
                                                               {"091000043", "A000202"}, {"091000047", "A000202"},
                                                               {"091000049", "A000203"}};
  for (const auto& [key, invoice] : moved) EXPECT_EQ(voucher_invoice(kSingle, key), invoice) << key;
  EXPECT_EQ(header_record("A000202").str(n::IDPAC_NUM), fit("52987654", 15));
  EXPECT_EQ(header_record("A000203").str(n::IDPAC_NUM), fit("70000001", 15));
  EXPECT_EQ(stored_header("A000204"), "");
  EXPECT_EQ(lot_entry().str(m::CONSECUTIVO), "000203");
}

// The split of an invoice without a voucher to move keeps its value table
// reset (the invoice has no voucher left to total).
TEST_F(InvoiceGeneration, BatchOfAnInvoiceWithoutVouchersKeepsItsResetTable) {
  Record source = header_record("A000042");
  source.put(n::FECHA_FACT(1), "240315");
  source.set(n::VLR_FACT(1), Decimal(2500000, 2));
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, source.bytes());
  write_records(kSingle, rec::FACTURA_SERVICIOS, {});
  ErrorPage e = error_page(batch("20241231").body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "08");
  for (int entry = 1; entry <= n::kValueEntries; ++entry)
    EXPECT_EQ(header_record("A000042").str(at(n::fact_at(entry), 20)), "0000000000000000000@") << entry;
}

}  // namespace
}  // namespace ips::test

namespace ips::test {
namespace {

// The company of the setting lot-j-company-tax-number numbers its new
// invoices in lot 9J, under the prefix of the request.
class InvoiceGenerationLotJ : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"lot-j-company-tax-number", "900123456"}}}); }
};

TEST_F(InvoiceGenerationLotJ, NewInvoicesNumberInLot9J) {
  EXPECT_EQ(plain(call("invoice-generate-grouped",
                       datosh({kSession, kCompany, "\\ENE\\", "A000041", "OPE3", "20240404", "1"}))),
            "Grabando Factur|A|000001|A000001|01|0800130907|");
  Record entry(rec::MOVIMIENTO_DIARIO);
  for (const std::string& r : records_of(kJournal, rec::MOVIMIENTO_DIARIO))
    if (r.compare(34, 11, "999999990" "9J") == 0) entry.assign(r);
  EXPECT_EQ(entry.str(m::CONSECUTIVO), "000001");
  EXPECT_EQ(lot_entry().str(m::CONSECUTIVO), "000200");  // lot 9A untouched
}

}  // namespace
}  // namespace ips::test
