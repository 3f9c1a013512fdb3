// The invoice closing and sending-status tools over HTTP on the demo root:
// the keys each touches and the headers after, a missing class file, two
// annulment runs at once, the CSV lines it refuses, the key list's guard,
// the session the range tools now check.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "tests/e2e/crash_rerun_support.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

std::string class_file(char digit) { return demo::Writer::company("\\CONTROL\\KQ-FACSA-" + std::string(1, digit) + ".DAT"); }
const std::string kVoucherFile = demo::Writer::company(rec::FACTURA_SERVICIOS.default_name);

// The defaults make an active invoice admitted in the middle of May 2021, which the closing tools
// select. Tests vary the admission date and the state to move an invoice out of their reach.
Record header(std::string_view key, std::string_view admission = "20210510", std::string_view state = "0") {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::FECHA_ING, admission);
  h.put(n::FECHA_RET, "20210515");
  h.put(n::ESTADO_NUM, state);
  h.set(n::NIT_NUM, 900123456LL);
  h.put(n::DESCRIP_NUM, "PAGADOR DE PRUEBA");
  return h;
}
void store(const Record& h) { put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes()); }
Record stored(std::string_view key) {
  // A key that is not on file gives back the record as constructed and no failure, so a test of a
  // header's absence cannot rest on this function or on raw.
  Record h(rec::ARCHIVO_NUMERACION);
  for (const std::string& r : records_of(kHeaders, rec::ARCHIVO_NUMERACION))
    if (r.compare(0, 7, key) == 0) h.assign(r);
  return h;
}
std::string raw(std::string_view key) { return std::string(stored(key).bytes()); }

// The slot names the class file, and the third character of the key should be the same digit, as
// in 015000001 for slot 5. The line value is given in cents but the copayment in whole units.
void voucher(char slot, std::string_view key, std::string_view invoice, long long line_cents = 10000,
             long long copay = 0, std::string_view type = "1") {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, "20210510");
  v.put(fs::FACTURA, invoice);
  v.set(fs::VLR(1), Decimal(line_cents, 2));
  v.set(fs::COPAGO_ESTIM, copay);
  v.put(fs::TIPO_COPAGO, type);
  put_record(class_file(slot), rec::FACTURA_SERVICIOS, v.bytes());
}

class InvoiceClosing : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
    // All eight class files exist and are empty, so a test that removes one knows which file the
    // error must name, and a voucher is found only where the test put it.
    for (char d = '0'; d <= '7'; ++d) write_records(class_file(d), rec::FACTURA_SERVICIOS, {});
  }
  static Response tool(const std::string& module, std::vector<std::string> items = {}) {
    // The items follow session, company and folder. The sending tools take no folder in their
    // request, so their tests build the string themselves.
    std::string d = kSession + "|" + kCompany + "|\\CONTROL\\";
    for (const std::string& i : items) d += "|" + i;
    return call(module, d);
  }
};

// ---- bill-bulk-close ----------------------------------------------------------------

std::string closed_element(const std::string& key) {
  // The element shows the key behind two blanks, the payer's number filled to ten digits, so
  // 900123456 reads 0900123456, and the name padded to 40 characters.
  return "{\"FACT\":\"  " + key + "\",\"NIT\":\"0900123456\",\"DESCRIP\":\"" + fit("PAGADOR DE PRUEBA", 40) + "\"},";
}

TEST_F(InvoiceClosing, BulkCloseAnnulsTheWindowsEmptyActiveInvoices) {
  // Only A000001 and B000006 meet every condition. A000002 has a voucher, A000003 is in state 1,
  // and A000004 and A000005 were admitted on 20210521 and 20210430, outside the window that takes
  // in 20210501.
  store(header("A000001", "20210501"));
  store(header("A000002", "20210510"));
  voucher('5', "015000001", "A000002");
  store(header("A000003", "20210520", "1"));
  store(header("A000004", "20210521"));
  store(header("A000005", "20210430"));
  store(header("B000006", "20210515"));
  Response r = tool("bill-bulk-close");
  EXPECT_EQ(trimmed_list_lines(r, "bill-bulk-close"),
            (std::vector<std::string>{"{\"DATOS\":[", closed_element("A000001"), closed_element("B000006"),
                                      "{\"FACTURAS\":\"\"}]}"}))
      << r.body;
  for (auto [key, state] : std::vector<std::pair<std::string, std::string>>{
           {"A000001", "2"}, {"A000002", "0"}, {"A000003", "1"}, {"A000004", "0"}, {"A000005", "0"}, {"B000006", "2"}})
    EXPECT_EQ(stored(key).get(n::ESTADO_NUM), state) << key;
  // A second run annuls nothing more; no work file is left behind.
  EXPECT_EQ(trimmed_list_lines(tool("bill-bulk-close"), "bill-bulk-close"),
            (std::vector<std::string>{"{\"DATOS\":[", "{\"FACTURAS\":\"\"}]}"}));
}

TEST_F(InvoiceClosing, BulkCloseFailures) {
  // The only header lies before the window, which is answered as an error with status 23 and not
  // as an empty list.
  store(header("A000001", "20210430"));
  expect_error_page(tool("bill-bulk-close"), "23", "NUMERACION", "SIN MOV");
  // With an invoice inside the window the run gets far enough to need the class files. The missing
  // one ends it before anything is annulled, as the state 0 checked below shows.
  store(header("A000002", "20210505"));
  remove_file(class_file('3'));
  expect_error_page(tool("bill-bulk-close"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-3.DAT", "bill-bulk-close");
  EXPECT_EQ(stored("A000002").get(n::ESTADO_NUM), "0");
}

// Two runs at once: each work file its own, and the second pass re-reads
// every header, so each invoice is annulled and listed by one run only.
TEST_F(InvoiceClosing, BulkCloseRunsAtOnce) {
  std::set<std::string> keys;
  for (int i = 1; i <= 30; ++i) {
    keys.insert("A" + digits(i, 6));
    store(header("A" + digits(i, 6), "20210505"));
  }
  // The other thread writes b and this one writes a. Nothing reads b before the join, so the two
  // answers need no lock.
  Response a, b;
  std::thread other([&] { b = tool("bill-bulk-close"); });
  a = tool("bill-bulk-close");
  other.join();
  // A multiset keeps repeated keys. Its size shows that no invoice was listed twice, and the set
  // made from it shows that none was left out.
  std::multiset<std::string> listed;
  for (const Response* r : {&a, &b})
    for (const std::string& line : trimmed_list_lines(*r, "bill-bulk-close"))
      if (line.rfind("{\"FACT\":\"  ", 0) == 0) listed.insert(line.substr(11, 7));
  EXPECT_EQ(listed.size(), keys.size());
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), keys);
  for (const std::string& k : keys) EXPECT_EQ(stored(k).get(n::ESTADO_NUM), "2") << k;
}

// ---- receivables-balance-fix ---------------------------------------------------------

constexpr Field kTotal = unsigned_digits(916, 9, 0);
constexpr Field kType1 = unsigned_digits(1822, 9, 0);
constexpr Field kType2 = unsigned_digits(1831, 9, 0);

TEST_F(InvoiceClosing, BalanceFixRebuildsCopaymentsFromTheVouchers) {
  store(header("A000010", "20210501"));
  // The first two vouchers add up to 25300 + 7 = 25307, with 25300 under type 1 and 7 under type
  // 2. They lie in different class files, so the tool must gather all of them for one invoice.
  voucher('0', "010000001", "A000010", 10000, 25300, "1");
  voucher('4', "014000002", "A000010", 5000, 7, "2");
  voucher('6', "016000003", "A000010", 0, 999, "1");  // lines add up to zero: not counted
  // This header already has the totals its voucher gives. The voucher's type is a blank and its
  // 100 is expected under type 1, so the tool must list it and leave the record as it was.
  Record agreed = header("A000011", "20210531");
  agreed.put(kTotal, "000000100");
  agreed.put(kType1, "000000100");
  agreed.put(kType2, "000000000");
  agreed.put(n::NUMERO_903, "000000000");
  store(agreed);
  voucher('1', "011000004", "A000011", 100, 100, " ");
  // An admission on 20210601 is past the window, while 20210531 just above is still inside. The
  // voucher is there so that only the date can keep this header unchanged.
  store(header("A000012", "20210601"));
  voucher('0', "010000005", "A000012", 100, 100);
  store(header("B000013", "20210510"));
  const std::string before11 = raw("A000011"), before12 = raw("A000012");
  Response r = tool("receivables-balance-fix");
  const std::vector<std::string> lines = trimmed_list_lines(r, "receivables-balance-fix");
  // The lines are read by index below, so a shorter answer has to end the test here.
  ASSERT_EQ(lines.size(), 6u) << r.body;
  EXPECT_EQ(lines[0], "{\"COPAGOS\":[");
  // The voucher key 010000001 is shown in three parts: branch 01, type 0 and number 000001. The
  // amount fills 19 characters with two decimals, a comma for thousands and a blank at the end,
  // hence 9 blanks before 25,300.00 and 14 before 7.00.
  EXPECT_EQ(lines[1], "{\"SUCURSAL\":\"01\",\"TIPO\":\"0\",\"COMPROBANTE\":\"000001\",\"COPAGO\":\"" +
                          std::string(9, ' ') + "25,300.00 \",\"llave_num\":\"A000010\"},");
  EXPECT_EQ(lines[2], "{\"SUCURSAL\":\"01\",\"TIPO\":\"4\",\"COMPROBANTE\":\"000002\",\"COPAGO\":\"" +
                          std::string(14, ' ') + "7.00 \",\"llave_num\":\"A000010\"},");
  EXPECT_TRUE(lines[3].ends_with("\"llave_num\":\"A000011\"},")) << lines[3];
  EXPECT_EQ(lines[5], "]}");
  Record h = stored("A000010");
  EXPECT_EQ(h.get(kTotal), "000025307");
  EXPECT_EQ(h.get(kType1), "000025300");
  EXPECT_EQ(h.get(kType2), "000000007");
  EXPECT_EQ(h.get(n::NUMERO_903), "000000000");
  EXPECT_EQ(raw("A000011"), before11);
  EXPECT_EQ(raw("A000012"), before12);
}

TEST_F(InvoiceClosing, BalanceFixFailures) {
  // An admission in April is before the window, so the run ends with status 23 although the file
  // has a header.
  store(header("A000010", "20210401"));
  expect_error_page(tool("receivables-balance-fix"), "23", "NUMERACION", "SIN MOV");
  store(header("A000011", "20210510"));
  remove_file(class_file('7'));
  expect_error_page(tool("receivables-balance-fix"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-7.DAT",
                    "receivables-balance-fix");
}

// ---- bill-due-date-load ----------------------------------------------------------------

class DueDateLoad : public InvoiceClosing {
 protected:
  void write_csv(const std::vector<std::string>& lines) {
    // Opening with trunc drops the lines of an earlier file. The stream closes when the function
    // returns, so the whole file is written before the request is sent.
    std::ofstream out(local("C:\\ZELTRIO\\PLANOS\\CARTERAFECHA.CSV"), std::ios::trunc);
    for (const std::string& l : lines) out << l << "\r\n";
  }
};

TEST_F(DueDateLoad, LinesAsATable) {
  for (const char* key : {"X216096", "Z216096", "Z001234", "Z234567", "Z000777"}) store(header(key));
  struct Line {
    std::string text;
    std::string key;      // the header it writes
    std::string written;  // "" when nothing is written
  };
  // A number without a letter gets Z and is filled to six digits, and P1234 also becomes Z001234,
  // while x216096 keeps its letter as a capital. 12345678 comes out as Z234567. Days 30 and 31 are
  // written as 28, but 29 stays. 31/02/2021 and AB/CD/2021 write nothing.
  const std::vector<Line> lines = {
      {"x216096,83300,a,b,15/03/2021", "X216096", "20210315"},
      {"216096,83300.01,,,31/01/2021", "Z216096", "20210128"},
      {"P1234,5,,,29/12/2021", "Z001234", "20211229"},
      {"12345678,1,,,30/04/2021", "Z234567", "20210428"},
      {"777,1,,,31/02/2021", "Z000777", ""},
      {"777,1,,,AB/CD/2021", "Z000777", ""},
  };
  std::vector<std::string> csv;
  for (const Line& l : lines) csv.push_back(l.text);
  // No header exists for 555. It is listed with its key alone, while a line with a bad date is
  // listed with the date as it was written.
  csv.push_back("555,1,,,01/01/2021");
  write_csv(csv);
  const std::string before777 = raw("Z000777");
  Response r = tool("bill-due-date-load");
  EXPECT_EQ(trimmed_list_lines(r, "bill-due-date-load"),
            (std::vector<std::string>{"{\"FACTURAS\":[", "{\"LLAVE-NUM\":\"Z000777\",\"FECHA\":\"31/02/2021\"},",
                                      "{\"LLAVE-NUM\":\"Z000777\",\"FECHA\":\"AB/CD/2021\"},",
                                      "{\"LLAVE-NUM\":\"Z000555\"},", "{\"LLAVE_NUM\":\"\"}]}"}))
      << r.body;
  for (const Line& l : lines) {
    // Rows without a written date are skipped here. Their header Z000777 is compared as a whole
    // record after the loop.
    if (!l.written.empty()) {
      EXPECT_EQ(stored(l.key).get(n::FECHA_1439), l.written) << l.text;
    }
  }
  EXPECT_EQ(raw("Z000777"), before777);
}

TEST_F(DueDateLoad, MissingFile) {
  // The file is removed first because another test may have left one in the same folder.
  remove_file("C:\\ZELTRIO\\PLANOS\\CARTERAFECHA.CSV");
  expect_error_page(tool("bill-due-date-load"), "35", "C:/ZELTRIO/PLANOS/CARTERAFECHA.CSV", "bill-due-date-load");
}

// ---- bill-csv-update -----------------------------------------------------------------

TEST_F(InvoiceClosing, CsvUpdateReopensTheListedClosedInvoices) {
  store(header("P000001", "20210101", "1"));
  // From here on each header differs from P000001 in one respect that matters: a remittance
  // number, a filled code, a state that is already open, or a remittance of blanks, which counts
  // as none.
  Record in_remittance = header("P000002", "20210101", "1");
  in_remittance.set(n::ENVIO_NUM, 5);
  store(in_remittance);
  Record with_code = header("P000003", "20210101", "1");
  // The code is made of 60 blanks and 67 zero bytes. It has no readable character, and yet the
  // invoice must stay closed.
  with_code.put(n::CUFE_NUM, std::string(60, ' ') + std::string(67, '\0'));
  store(with_code);
  store(header("A000004", "20210101", "0"));
  Record blank_remittance = header("T000005", "20210101", "1");
  blank_remittance.put(n::ENVIO_NUM, "      ");
  store(blank_remittance);
  {
    // The inner braces close the stream before the request, so the tool reads a complete file.
    // P000001 is listed twice, but by its second turn it is open and is not answered again.
    std::ofstream out(local("C:\\ZELTRIO\\PLANOS\\REABRIR.TXT"), std::ios::trunc);
    out << "P000001\r\nP000002\r\nP000003\r\nA000004\r\nT000005\r\nP000001\r\n";
  }
  const std::string b2 = raw("P000002"), b3 = raw("P000003"), b4 = raw("A000004");
  Response r = tool("bill-csv-update", {"REABRIR.TXT"});
  EXPECT_EQ(trimmed_list_lines(r, "bill-csv-update"),
            (std::vector<std::string>{"{\"FACTURAS\":[", "{\"LLAVE\":\"P000001\"},", "{\"LLAVE\":\"T000005\"},",
                                      "{\"LLAVE\":\"       \"}", "]}"}))
      << r.body;
  for (const char* key : {"P000001", "T000005"}) {
    Record h = stored(key);
    EXPECT_EQ(h.get(n::ESTADO_NUM), "0");
    // Reopening writes the fixed entry date 20211101 and a retirement date of zeros, whatever the
    // header held before.
    EXPECT_EQ(h.get(n::FECHA_ING), "20211101");
    EXPECT_EQ(h.get(n::FECHA_RET), "00000000");
  }
  EXPECT_EQ(raw("P000002"), b2);
  EXPECT_EQ(raw("P000003"), b3);
  EXPECT_EQ(raw("A000004"), b4);
}

TEST_F(InvoiceClosing, CsvUpdateStopsAndRefuses) {
  store(header("P000001", "20210101", "1"));
  store(header("P000002", "20210101", "1"));
  {
    std::ofstream out(local("C:\\ZELTRIO\\PLANOS\\REABRIR.TXT"), std::ios::trunc);
    // The small p is refused as a prefix and ends the run. The invoice before it stays reopened
    // and the one after it is never reached, as the two states below show.
    out << "P000001\r\np000002\r\nP000002\r\n";
  }
  expect_error_page(tool("bill-csv-update", {"REABRIR.TXT"}), "KQ-1", "FACTURA NO TIENE UN PREFIJO VALIDO",
                    "bill-csv-update");
  EXPECT_EQ(stored("P000001").get(n::ESTADO_NUM), "0");
  EXPECT_EQ(stored("P000002").get(n::ESTADO_NUM), "1");
  {
    std::ofstream out(local("C:\\ZELTRIO\\PLANOS\\REABRIR.TXT"), std::ios::trunc);
    out << "P000009\r\n";
  }
  // The key follows the message without a blank between them, so the expected text runs them
  // together.
  expect_error_page(tool("bill-csv-update", {"REABRIR.TXT"}), "KQ-1", "NO EXISTE FACTURAP000009", "bill-csv-update");
  // The list is a bare name of the flat-file folder.
  for (const char* name : {"C:\\ZELTRIO\\PLANOS\\REABRIR.TXT", "..\\REABRIR.TXT", "SUB/REABRIR.TXT", ""})
    expect_error_page_of(tool("bill-csv-update", {name}), "KQ-1", "02", "bill-csv-update", name);
  expect_error_page(tool("bill-csv-update", {"NINGUNO.TXT"}), "35", "C:/ZELTRIO/PLANOS/NINGUNO.TXT", "bill-csv-update");
}

// ---- bill-sending-fix, bill-sending-scan, bill-behaviour-fix ------------------------

TEST_F(InvoiceClosing, SendingFixReleasesTheRange) {
  for (const char* key : {"E000009", "E000010", "E000011", "E000012", "F000010"}) {
    // All five headers start with the same sending number, so the ones set to zeros are exactly
    // those the range selected. E000009 and E000012 lie just outside it, and F000010 has the same
    // number under another letter.
    Record h = header(key);
    h.put(n::ELENV_NUM, "000345");
    store(h);
  }
  const std::string session_company = kSession + "|" + kCompany;
  Response r = call("bill-sending-fix", session_company + "|E000010|E000011");
  // The keys are shown in a field of 13 characters, so a key of seven is followed by six blanks
  // and the closing element holds 13 blanks.
  EXPECT_EQ(trimmed_list_lines(r, "bill-sending-fix"),
            (std::vector<std::string>{"{\"ESTADO\": \"E000010      \"},", "{\"ESTADO\": \"E000011      \"},",
                                      "{\"ESTADO\": \"             \"}", "]}"}))
      << r.body;
  for (auto [key, number] : std::vector<std::pair<std::string, std::string>>{
           {"E000009", "000345"}, {"E000010", "000000"}, {"E000011", "000000"}, {"E000012", "000345"}, {"F000010", "000345"}})
    EXPECT_EQ(stored(key).get(n::ELENV_NUM), number) << key;
  // Keys of two letters select nothing; a request of another session changes nothing.
  EXPECT_EQ(trimmed_list_lines(call("bill-sending-fix", session_company + "|E000009|F000010"), "bill-sending-fix").size(), 2u);
  expect_error_page(call("bill-sending-fix", "999999999999999ABCDEFGHIJKLMN|" + kCompany + "|E000009|E000012"),
                    "KQ-2", "UM", "999999999999999ABCDEFGHIJKLMN");
  // E000009 was inside the range that the refused request asked for, so its unchanged number shows
  // that the session is checked before anything is written.
  EXPECT_EQ(stored("E000009").get(n::ELENV_NUM), "000345");
}

TEST_F(InvoiceClosing, SendingScanNormalisesTheKeys) {
  // Without a company directory the company record is the data root's own.
  Record company(rec::ARCHIVO_USUARIOS);
  company.initialize();
  put_record("\\\\DEMO\\DATOS\\\\CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, company.bytes());
  // No header is stored, so each scan ends with status 23, and the error page shows the two keys
  // as the tool made them. A12 is filled to A000012, B1,234 loses its comma, C12.9 its decimals
  // and D-5 its sign, and E alone becomes E000000.
  for (auto [first, second, a, b] : std::vector<std::tuple<std::string, std::string, std::string, std::string>>{
           {"A12", "A000012", "A000012", "A000012"}, {"B1,234", "C12.9", "B001234", "C000012"}, {"D-5", "E", "D000005", "E000000"}})
    expect_error_page_of(call("bill-sending-scan", kSession + "|" + first + "|" + second), "23", a, b, first);
  expect_error_page(call("bill-sending-scan", "999999999999999ABCDEFGHIJKLMN|A1|A2"), "KQ-2", "UM",
                    "999999999999999ABCDEFGHIJKLMN");
}

TEST_F(InvoiceClosing, BehaviourFixMarksOneInvoice) {
  Record h = header("C000001");
  h.put(n::MARCA, "M");
  store(h);
  Response r = tool("bill-behaviour-fix", {"C000001"});
  for (const std::string& line : trimmed_list_lines(r, "bill-behaviour-fix")) EXPECT_EQ(line, "") << r.body;
  // The local copy is changed only after the request. It is then the expected record, with T in
  // place of M and every other byte as stored.
  h.put(n::MARCA, "T");
  EXPECT_EQ(raw("C000001"), std::string(h.bytes()));
  expect_error_page(tool("bill-behaviour-fix", {"C000002"}), "KQ-1", "01", "bill-behaviour-fix");
}

// ---- each invoice a step of its own ---------------------------------------------------

CrashTool closing_tool(const std::string& module, std::string items, std::function<void()> seed) {
  // Unlike the helper of the fixture, this one takes the complete request string, because the
  // tools tested here do not share the same leading items. The snapshot is kept under the name
  // headers, which headers_where reads.
  return CrashTool{.settings = {},
                   .seed = std::move(seed),
                   .post = [module, items](Host& h) { return h.post(module, {{"datosh", items}}); },
                   .stored = [] { return Stored{{"headers", records_of(kHeaders, rec::ARCHIVO_NUMERACION)}}; }};
}

std::function<size_t(const Stored&)> headers_where(std::function<bool(const Record&)> done) {
  return [done](const Stored& s) {
    size_t n = 0;
    for (const std::string& raw : s.at("headers")) {
      Record h(rec::ARCHIVO_NUMERACION);
      h.assign(raw);
      // A condition that holds adds one, so the result is the number of invoices already changed
      // in the snapshot.
      n += done(h);
    }
    return n;
  };
}

// Headers `prefix` 000001 to 000004 as `as` leaves them, the file's only
// ones, and the eight class files empty.
void four_headers(char prefix, const std::function<void(Record&)>& as = [](Record&) {}) {
  // The killed runs do not use the fixture, so the class files are emptied here. Vouchers for a
  // case must be stored after this call.
  for (char d = '0'; d <= '7'; ++d) write_records(class_file(d), rec::FACTURA_SERVICIOS, {});
  std::vector<std::string> raw;
  for (int i = 1; i <= 4; ++i) {
    // The admission dates run from 20210501 to 20210504, all inside the May window of the balance
    // repair.
    Record h = header(std::string(1, prefix) + "00000" + std::to_string(i), "2021050" + std::to_string(i));
    as(h);
    raw.emplace_back(h.bytes());
  }
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, raw);
}

// Each tool commits every invoice it changes: killed in its walk, it leaves
// the invoices changed before the kill as changed and the others as they
// were; the same request posted again changes the rest, each once.
TEST(InvoiceClosingKilled, EachInvoiceChangedBeforeTheKillStaysAndTheRerunFinishes) {
  const std::string frame = kSession + "|" + kCompany;
  // As in the comment below, the last three numbers are the invoices, the change at which the run
  // is killed and the headers done by then. For the balance repair the third header is change 4 +
  // 3 = 7.
  const KeptSteps cases[] = {
      // The first pass writes a work record an invoice (four changes, in the
      // work file's own transactions), the second rewrites the headers, a
      // commit each (one change each): killed at the third header's rewrite.
      {"receivables-balance-fix",
       closing_tool("receivables-balance-fix", frame + "|\\CONTROL\\",
                    [] {
                      four_headers('A');
                      // Each invoice has one voucher with a copayment of 100, so a total of
                      // 000000100 marks a header as rewritten.
                      for (int i = 1; i <= 4; ++i)
                        voucher('0', "01000000" + std::to_string(i), "A00000" + std::to_string(i), 10000, 100, "1");
                    }),
       headers_where([](const Record& h) { return h.get(kTotal) == "000000100"; }), 4, 7, 2},
      {"bill-due-date-load",
       closing_tool("bill-due-date-load", frame + "|\\CONTROL\\",
                    [] {
                      four_headers('Z');
                      std::ofstream out(local("C:\\ZELTRIO\\PLANOS\\CARTERAFECHA.CSV"), std::ios::trunc);
                      // The lines hold bare numbers, so 1 stands for Z000001, which is why the
                      // headers of this case are made with the letter Z.
                      for (int i = 1; i <= 4; ++i) out << i << ",1,,,15/03/2021\r\n";
                    }),
       headers_where([](const Record& h) { return h.get(n::FECHA_1439) == "20210315"; }), 4, 3, 2},
      {"bill-sending-fix", closing_tool("bill-sending-fix", frame + "|E000001|E000004",
                                        [] { four_headers('E', [](Record& h) { h.put(n::ELENV_NUM, "000345"); }); }),
       headers_where([](const Record& h) { return h.get(n::ELENV_NUM) == "000000"; }), 4, 3, 2},
  };
  // The object is declared ahead of the loop so that it is still in place while all the cases post
  // their requests.
  AnswersNotHeldToJson exempt("the sending repair's list has no head of its own, as the front end reads it");
  for (const KeptSteps& k : cases) expect_steps_kept(k);
}

}  // namespace
}  // namespace ips::test
