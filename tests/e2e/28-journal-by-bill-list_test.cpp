// The receivable journal lines over HTTP on the demo root: the accounts of
// each receivable chart, the lots and values left out, the edited values,
// and the lines of the date range recorded in their invoice headers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "records/archivo-numeracion.h"
#include "records/archivo-usunet.h"
#include "records/archivo-usuarios.h"
#include "records/movimiento-diario.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/refused_write_support.h"

namespace ips::test {
namespace {

namespace mv = rec::movimiento_diario;
namespace n = rec::numeracion;
const char* kId = "journal-by-bill-list";
const std::string kJournal = demo::Writer::company("\\CONTROL\\KQ-ARCHMOV.DAT");
const std::string kCompanyFile = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
const std::string kHeaders = demo::Writer::company("\\CONTROL\\KQ-NUMER.DAT");

struct Line {
  const char* account;
  const char* lot;
  long long cents;
  const char* date = "241216";
  const char* invoice = "A000041";
  const char* number = "000100";
};

void journal(const std::vector<Line>& lines) {
  std::vector<std::string> raw;
  int seq = 1;
  for (const Line& l : lines) {
    Record r(rec::MOVIMIENTO_DIARIO);
    r.initialize();
    r.put(mv::CUENTA, std::string(l.account) + "0500001");
    r.put(mv::DOCUMENTO, l.invoice);
    r.put(mv::FECHA, l.date);
    r.put(mv::LOTE, l.lot);
    r.put(mv::NRO_COMP, l.number);
    r.put(mv::SECUENCIA, digits(seq++, 3));
    r.set(mv::VALOR, Decimal(l.cents, 2));
    raw.emplace_back(r.bytes());
  }
  write_records(kJournal, rec::MOVIMIENTO_DIARIO, raw);
}

void chart(char flag) {
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
  c.put(rec::usuarios::TIPO_EMPRESA, std::string(1, flag));
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
}

std::string element(std::string_view invoice, std::string_view lot, std::string_view value, std::string_view date) {
  return "{\"FACTURA\":\"" + std::string(invoice) + "\",\"LOTE\":\"" + std::string(lot) + "\",\"VALOR\":\"" +
         std::string(value) + "\",\"FECHA\":\"" + std::string(date) + "\"},";
}

// The posting entries of a header: voucher part and value.
std::vector<std::string> postings(std::string_view key) {
  std::vector<std::string> out;
  for (const std::string& raw : records_of(kHeaders, rec::ARCHIVO_NUMERACION)) {
    if (raw.compare(0, 7, key) != 0) continue;
    Record h(rec::ARCHIVO_NUMERACION);
    h.assign(raw);
    for (int e = 1; e <= n::kPayments; ++e)
      if (!h.num(n::VLR_ABON(e)).is_zero())
        out.push_back(h.str(n::FECHA_ABON(e)) + " " + h.str(n::SECU_ABON(e)) + " " +
                      std::to_string(static_cast<long long>(h.num(n::VLR_ABON(e)).rescaled(2).units())));
  }
  return out;
}

class JournalByBillList : public ListingDemoTest {
 protected:
  static Response list(std::string_view first = "241201", std::string_view last = "241231") {
    return call(kId, datosh({kSession, kCompany, "\\CONTROL\\", first, last}));
  }
  static std::vector<std::string> lines(const Response& r) {
    std::vector<std::string> l = list_lines(r, kId);
    for (std::string& x : l) x = std::string(rtrim(x));
    return l;
  }
};

// The accounts of each receivable chart, in key order; accounts between
// them are passed over and the scan ends after the fourth.
TEST_F(JournalByBillList, AccountsOfEachChart) {
  // One line of each account, its invoice named after the account.
  const char* all[] = {"1301", "1302", "1303", "1305", "1306", "1316", "1317", "1319", "1320", "1385",
                       "1407", "1408", "1605", "1645", "1648", "1660", "2407"};
  std::vector<std::string> invoices;
  for (const char* a : all) invoices.push_back(std::string("A00") + a);
  std::vector<Line> lines_all;
  for (size_t i = 0; i < invoices.size(); ++i) lines_all.push_back({all[i], "1A", 100, "241216", invoices[i].c_str()});
  struct Case {
    char flag;
    std::vector<const char*> listed;
  } cases[] = {
      {'2', {"1605", "1645", "1648", "1660"}}, {'4', {"1316", "1317", "1407", "1408"}},
      {'6', {"1319", "1320", "1385", "2407"}}, {'3', {"1301", "1302", "1305", "1306"}},
      {' ', {"1301", "1302", "1305", "1306"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.flag));
    chart(c.flag);
    journal(lines_all);
    std::vector<std::string> l = lines(list("", ""));
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0], "{\"MOVIMIENTOS\":[");
    EXPECT_EQ(l[5], "{\"FACTURA\":\"\",\"LOTE\":\"\",\"VALOR\":\"\"}]}");
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(l[i + 1], element(std::string("A00") + c.listed[i], "1A", "            1.00", "241216"));
  }
}

// Lots 3A, lots beginning "0" or ending "F" or "S", and zero values are
// left out; the value edited with its fixed sign position.
TEST_F(JournalByBillList, LotsValuesAndEdits) {
  journal({{"1301", "1A", 123456789},
           {"1301", "3A", 100},
           {"1301", "0B", 100},
           {"1301", "1F", 100},
           {"1301", "2S", 100},
           {"1301", "F1", -5000},
           {"1302", "1A", 0},
           {"1305", "5Z", 50},
           {"1306", "7Q", 999999999999999LL}});
  std::vector<std::string> l = lines(list("", ""));
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[1], element("A000041", "1A", "      1234567.89", "241216"));
  EXPECT_EQ(l[2], element("A000041", "F1", "-          50.00", "241216"));
  EXPECT_EQ(l[3], element("A000041", "5Z", "             .50", "241216"));
  EXPECT_EQ(l[4], element("A000041", "7Q", " 999999999999.99", "241216"));
  // Two identical requests give identical lists.
  EXPECT_EQ(lines(list("", "")), l);
}

// The lines of the range, bounds included, go into their invoice headers'
// posting tables; the list does not depend on the range.
TEST_F(JournalByBillList, RangeUpdatesInvoiceHeaders) {
  journal({{"1301", "1A", 10000, "241130"},
           {"1301", "1A", 20000, "241201", "A000041", "000101"},
           {"1302", "1A", 30000, "241231", "A000041", "000102"},
           {"1305", "1A", 40000, "250101", "A000041", "000103"}});
  const std::vector<std::string> before = postings("A000041");
  std::vector<std::string> l = lines(list("241201", "241231"));
  ASSERT_EQ(l.size(), 6u);
  std::vector<std::string> want = before;
  want.push_back("20241201 1A000101002 20000");
  want.push_back("20241231 1A000102003 30000");
  EXPECT_EQ(postings("A000041"), want);
  // A blank last date hands no line over.
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, [] {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, "A000041");
    return std::string(h.bytes());
  }());
  EXPECT_EQ(lines(list("241201", "")), l);
  EXPECT_TRUE(postings("A000041").empty());
  EXPECT_EQ(lines(list("", "241201")).size(), 6u);
  EXPECT_EQ(postings("A000041"), (std::vector<std::string>{"20241130 1A000100001 10000", "20241201 1A000101002 20000"}));
}

// A header that refuses its update stops the listing: its step's commit is
// refused, answered as the headers file's failing write; the headers recorded in the step of a thousand lines before it
// keep their lines, those of its own step do not; the listing run again
// records every line once, the lines recorded before in the entries they
// took.  (Positive lines of lot 3B other than "0ZZ" are handed to the
// header and change nothing in it.)
TEST_F(JournalByBillList, AHeaderThatFailsLeavesTheStepsRecordedBeforeIt) {
  std::vector<Line> laid = {{"1301", "1A", 20000, "241201", "A000041", "000101"}};
  for (int n = 2; n <= 1000; ++n) laid.push_back({"1302", "3B", 100, "241201", "A000041", "000200"});
  laid.push_back({"1305", "1A", 40000, "241203", "A000041", "000103"});
  laid.push_back({"1306", "1A", 30000, "241202", "A000042", "000102"});
  journal(laid);
  const std::vector<std::string> before41 = postings("A000041"), before42 = postings("A000042");
  std::vector<std::string> want41 = before41, want42 = before42;
  want41.push_back("20241201 1A000101001 20000");
  {
    RefusedWrite refused(kHeaders, "A000042");
    ErrorPage e = error_page(list().body);
    EXPECT_EQ(e.statuscode, "30");
    EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NUMER.DAT");
    EXPECT_EQ(postings("A000041"), want41);
    EXPECT_EQ(postings("A000042"), before42);
  }
  EXPECT_EQ(lines(list()).size(), 1004u);
  want41.push_back("20241203 1A000103001 40000");
  want42.push_back("20241202 1A000102002 30000");
  EXPECT_EQ(postings("A000041"), want41);
  EXPECT_EQ(postings("A000042"), want42);
}

// The demo's invoices of the posting company, posted: their receivable
// debits are their own postings, not movements against them, so a listing
// with an update range leaves every balance as the postings left it, in the
// receivables report and in the headers' posting tables; a receipt's line
// of the range is still recorded, once.
TEST_F(JournalByBillList, AnInvoicesOwnPostingIsNoMovementAgainstIt) {
  const std::string company = "CONTAB";
  const std::string headers = "\\\\DEMO\\DATOS\\CONTAB\\CONTROL\\KQ-NUMER.DAT";
  const std::string journal_file = "\\\\DEMO\\DATOS\\CONTAB\\CONTROL\\KQ-ARCHMOV.DAT";
  ASSERT_EQ(call("bill-posting-entry-list", datosh({kSession, company, "\\CONTROL\\", "P000160", "ADMI"})).status, 200);
  ASSERT_EQ(call("outpatient-bill-posting", datosh({kSession, company, "\\CONTROL\\", "A000160", "ADMI"})).status, 200);
  auto receivables = [&] {
    return trimmed_list_lines(
        call("receivables-by-account",
             datosh({kSession, company, "\\CONTROL\\", "ADMI", "20240301", "20240331", "S", "XXXXXX"})),
        "receivables-by-account");
  };
  const std::vector<std::string> report = receivables();
  ASSERT_EQ(report.size(), 6u) << "the company's three invoices of March, the total and the closing line";
  EXPECT_NE(report[1].find("\"CTA_J\":\"A000160\""), std::string::npos) << report[1];
  EXPECT_NE(report[1].find("\"SALDO_J\":\"       63500.00\""), std::string::npos) << report[1];
  const std::vector<std::string> tables = records_of(headers, rec::ARCHIVO_NUMERACION);

  // The outpatient invoice's receivable debit is listed and left out of its table.
  std::vector<std::string> l = lines(call(kId, datosh({kSession, company, "\\CONTROL\\", "240301", "240331"})));
  bool listed = false;
  for (const std::string& line : l)
    listed = listed || line.find("\"FACTURA\":\"A000160\",\"LOTE\":\"9A\"") != std::string::npos;
  EXPECT_TRUE(listed);
  EXPECT_EQ(records_of(headers, rec::ARCHIVO_NUMERACION), tables);
  EXPECT_EQ(receivables(), report);

  // A receipt of 20,000.00 against A000160 that its header does not hold
  // yet, numbered as the invoice but in a receipt lot: recorded once, over
  // two listings, and the report's balance takes it.
  Record receipt(rec::MOVIMIENTO_DIARIO);
  receipt.initialize();
  receipt.put(mv::CUENTA, "13051000001");
  receipt.put(mv::DOCUMENTO, "A000160");
  receipt.put(mv::FECHA, "240320");
  receipt.put(mv::LOTE, "1R");
  receipt.put(mv::NRO_COMP, "000160");
  receipt.put(mv::SECUENCIA, "002");
  receipt.set(mv::VALOR, Decimal(-2000000, 2));
  put_record(journal_file, rec::MOVIMIENTO_DIARIO, receipt.bytes());
  for (int run = 1; run <= 2; ++run) lines(call(kId, datosh({kSession, company, "\\CONTROL\\", "240301", "240331"})));
  auto entries_of = [](const std::vector<std::string>& records) {
    std::vector<std::string> out;
    for (const std::string& raw : records) {
      Record h(rec::ARCHIVO_NUMERACION);
      h.assign(raw);
      for (int e = 1; e <= n::kPayments; ++e)
        if (!h.num(n::VLR_ABON(e)).is_zero())
          out.push_back(h.str(n::LLAVE_NUM) + " " + h.str(n::SECU_ABON(e)) + " " + h.num(n::VLR_ABON(e)).str());
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  std::vector<std::string> want = entries_of(tables);
  want.push_back("A000160 1R000160002 -20000.00");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(entries_of(records_of(headers, rec::ARCHIVO_NUMERACION)), want);
  const std::vector<std::string> after = receivables();
  ASSERT_EQ(after.size(), 6u);
  EXPECT_NE(after[1].find("\"SALDO_J\":\"       43500.00\""), std::string::npos) << after[1];
  EXPECT_EQ(after[3], report[3]) << "P000160 as it was";
}

TEST_F(JournalByBillList, Errors) {
  // No line at or after the first account.
  journal({{"1105", "1A", 100}});
  ErrorPage e = error_page(list().body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "08");
  EXPECT_EQ(e.programa_id, kId);
  // Lines after it but none of the accounts: the opening and closing lines.
  journal({{"1105", "1A", 100}, {"1303", "1A", 100}, {"1401", "1A", 100}});
  EXPECT_EQ(lines(list()).size(), 2u);
  // The header file missing: the routine's failure after the lines sent.
  journal({{"1301", "1A", 100}});
  remove_file(kHeaders);
  e = error_page(list().body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "35");
  EXPECT_EQ(e.programa_id, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NUMER.DAT");
  remove_file(kJournal);
  e = error_page(list().body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHMOV.DAT");
  EXPECT_EQ(e.programa_id, kId);
}

// The web configuration's failures name its description; it is not made.
TEST_F(JournalByBillList, WebConfigurationByItsDescription) {
  remove_file(std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT");
  ErrorPage e = error_page(list().body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "ARCHIVO-USUNET");
  EXPECT_EQ(e.programa_id, kId);
  EXPECT_TRUE(records_of(std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUNET).empty());
}

}  // namespace
}  // namespace ips::test
