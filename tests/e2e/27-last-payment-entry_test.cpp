// The last free entry of an invoice's payment table taken by a second clerk
// between a request's room check and its write, round after round: a cash
// receipt, a risk-bill receipt, the receipts import and the glosa posting by
// invoice each posted at the same moment as a cash receipt on the same
// invoice, one entry free.  The request that comes second is refused "09"
// and leaves nothing: no journal line, no header entry, no load mark; the
// one answered keeps its lines and its entry.  Every round ends as one of
// the two orders one after the other (the answers as answered or refused
// for the full table, and the files whole).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "records/archivo-glosas.h"
#include "records/archivo-motivos-glosa.h"
#include "records/detalle-glosas.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/glosa_support.h"
#include "tests/e2e/posting_support.h"

namespace ips::test {
namespace {

using namespace posting_data;

const std::string kPayerNit = "0800111222";
const std::string kCompanyFile = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
const std::string kReceipts = std::string(demo::kDataRoot) + "PLANOS\\RECIBOS.CSV";
const std::string kTemp = "C:\\ZELTRIO\\TEMP\\";
constexpr int kRounds = 40;

// An answer as the clerk takes it: answered, refused for the full payment
// table (its code "09" or its text, by the room check before any write or by
// the header update after the first lines; the import's check names it in
// the log it names), or refused otherwise with the page's three values.
std::string told(const Response& r) {
  const ErrorPage p = error_page(r.body);
  if (!p.parsed) return r.status == 200 ? "answered" : answer_seen(r);
  std::string page = p.statuscode + "|" + p.datosrecibidos + "|" + p.programa_id;
  const std::string log_named = ", ARCHIVO LOG ";
  if (const size_t at = p.datosrecibidos.find(log_named); at != std::string::npos) {
    std::string log = p.datosrecibidos.substr(at + log_named.size());
    std::replace(log.begin(), log.end(), '/', '\\');
    page += "|" + text_of(log);
  }
  const bool full = page.find("TABLA DE ABONOS LLENA") != std::string::npos ||
                    (p.statuscode == "KQ-2" && p.datosrecibidos == "09");
  return full ? "refused: TABLA DE ABONOS LLENA" : "refused: " + page;
}

// The company of `scheme`, recording its receipts in the invoices' headers.
void lay_receipts_company(char scheme) {
  lay_company(scheme, "N");
  Record c = records_in(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0);
  c.put(u::CONTROL_FACTURA, "S");
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
}

// The header's payment table with every entry but the last taken.
void take_all_entries_but_one(Record& h) {
  for (int e = 1; e < n::kPayments; ++e) {
    h.put(n::FECHA_ABON(e), "20210102");
    h.put(n::SECU_ABON(e), "1R" + digits(e, 6) + "001");
    h.set(n::VLR_ABON(e), Decimal(-100, 2));
  }
}

// A cash receipt (mode "7") of `number` paying 50.00 of `invoice` on the
// receivable `account`, its cash line on `cash`, dated `date` (YYMMDD).
Posting cash_receipt(std::string_view number, std::string_view invoice, std::string_view account,
                     std::string_view cash, std::string_view date) {
  const std::string items = datosh({kSession, kCompany, "\\CONTROL\\", "7", "CJ", "", "", "", "", "", "", number,
                                    "ADMI", "", "", "", date, "", ""});
  const std::string letter(invoice.substr(0, 1)), nro(invoice.substr(1));
  return {"cash-receipt-posting",
          {{"datosh", items},
           {"LIN-001", std::string(cash) + "|0000|" + kPayerNit + "|" + letter + "|" + nro + "|50.00|0|RECIBO|X||"},
           {"LIN-002", std::string(account) + "|0000|" + kPayerNit + "|" + letter + "|" + nro +
                           "|-50.00|0|ABONO FACTURA|X||"}}};
}

// ---- receipts and the import, scheme 3 ----------------------------------------

class LastPaymentEntry : public DemoTest {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240320100000"}, {"risk-receipt-receivable-prefixes", "31305"}}});
  }

 protected:
  // Invoice A000321 of 1,000.00, its payment table one entry short of full,
  // the chart holding the import's balancing account, the receipts file of
  // one line of 50.00 on the invoice, and no log or load mark of the import.
  static void lay() {
    lay_receipts_company('3');
    lay_control("240315");
    lay_masters();
    Record a(rec::ARCHIVO_MAESTROS);
    a.initialize();
    a.put(rec::maestros::LLAVE, "110505000014");
    put_master("\\CONTROL\\KQ-ARCHMAE.DAT", rec::ARCHIVO_MAESTROS, a);
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    Record h = header("A000321");
    h.set(n::VLR_FACT(1), Decimal(100000, 2));
    take_all_entries_but_one(h);
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
    write_flat(kReceipts, {"A,321,50.00"});
    std::filesystem::remove(local(kReceipts + ".CARGADO"));
    for (const auto& f : std::filesystem::directory_iterator(local(kTemp)))
      if (f.path().filename().string().starts_with("LOG-receipts-csv-import-")) std::filesystem::remove(f.path());
  }
  static Posting cash(std::string_view number) {
    return cash_receipt(number, "A000321", "13051000001", "11050500001", "240315");
  }
  static Posting risk(std::string_view number) {
    const std::string items = datosh({kSession, kCompany, "\\CONTROL\\", "X", "CJ", "CAJA", number, "240315", "2024000001"});
    return {"risk-bill-receipt-posting",
            {{"datosh", items},
             {"LIN-001", "11050500001|0000|" + kPayerNit + "|A|000321|50.00|0|ABONO|1|240315||||"},
             {"LIN-002", "13051000001|0000|" + kPayerNit + "|A|000321|-50.00|0|ABONO|1|240315||||"}}};
  }
  static Posting import() {
    return {"receipts-csv-import",
            {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})},
             {"nombre_archivo", "RECIBOS.CSV"},
             {"fecha", "20240315"},
             {"detalle", "RECAUDO BANCO"},
             {"cuenta", "11050500001"}}};
  }
  // The journal but its lots' counters, the headers and whether the
  // receipts file is marked loaded.  The import takes its receipt's number
  // before it writes, and refused after that it leaves the lot's counter
  // moved on, as any failure of its posting does.
  static std::vector<std::string> stored() {
    std::vector<std::string> all = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
    std::erase_if(all, [](const std::string& r) { return r.compare(34, 8, "99999999") == 0; });
    append(all, records_of(kHeaders, rec::ARCHIVO_NUMERACION));
    all.push_back(files::file_exists(kReceipts + ".CARGADO") ? "marked" : "not marked");
    return all;
  }
  // The journal's lines of a receipt, lot and number.
  static size_t lines_of_receipt(std::string_view voucher) {
    size_t found = 0;
    for (const Record& r : records_in(kJournal, rec::MOVIMIENTO_DIARIO))
      found += r.get(m::COMPROBANTE).substr(0, 8) == voucher;
    return found;
  }
  static std::string last_entry() { return stored_header("A000321").str(n::SECU_ABON(n::kPayments)); }

  // The pair one after the other in both orders, each checked (`first` and
  // `second` name the receipts each request posts, "" when it posts none
  // but its own), then at once.
  static void expect_pair(const std::vector<Posting>& pair, const std::string& first, const std::string& second) {
    const auto first_first = posted_in_turn(host(), pair, {0, 1}, lay, stored, told);
    EXPECT_EQ(first_first.answers, (std::vector<std::string>{"answered", "refused: TABLA DE ABONOS LLENA"}));
    EXPECT_EQ(last_entry().substr(0, 8), first);
    EXPECT_EQ(lines_of_receipt(second), 0u);
    const auto second_first = posted_in_turn(host(), pair, {1, 0}, lay, stored, told);
    EXPECT_EQ(second_first.answers, (std::vector<std::string>{"refused: TABLA DE ABONOS LLENA", "answered"}));
    EXPECT_EQ(last_entry().substr(0, 8), second);
    EXPECT_EQ(lines_of_receipt(first), 0u);
    const AtOnceRounds r =
        expect_at_once_as_one_of(host(), pair, kRounds, lay, stored, told, std::vector{first_first, second_first});
    std::printf("%s beside %s: %s (1: the first answered, 2: the second answered)\n", pair[0].module.c_str(),
                pair[1].module.c_str(), r.told().c_str());
    EXPECT_EQ(r.together, r.rounds) << "the host holds each request until the other has come";
  }
};

TEST_F(LastPaymentEntry, TwoCashReceiptsAtOnceOneRefusedLeavingNothing) {
  expect_pair({cash("000801"), cash("000802")}, "CJ000801", "CJ000802");
}

TEST_F(LastPaymentEntry, ARiskBillReceiptAndACashReceiptAtOnceOneRefusedLeavingNothing) {
  expect_pair({risk("000803"), cash("000802")}, "CJ000803", "CJ000802");
}

// The import's receipt takes the lot's next number, 1R000001.
TEST_F(LastPaymentEntry, TheReceiptsImportAndACashReceiptAtOnceOneRefusedLeavingNothing) {
  expect_pair({import(), cash("000802")}, "1R000001", "CJ000802");
}

// ---- the glosa posting by invoice, class 5 ------------------------------------

class LastPaymentEntryOfAGlosa : public DemoTest {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20210320101500"}, {"glosa-control-companies", "900123456"}}});
  }

 protected:
  // Invoice A000100 with its payment table one entry short of full, and a
  // glosa of it accepted in part at state 2 (300.00, its receivable line
  // "W" recorded in the header).
  static void lay() {
    lay_receipts_company('5');
    lay_control("210315");
    write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT"), rec::ARCHIVO_TERCEROS,
                  {std::string(third_party(kPayer, "EPS DEMO", 10).bytes())});
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    write_records(glosa::kDetails, rec::DETALLE_GLOSAS, {});
    write_records(glosa::kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, {});
    Record h = header("A000100", "20210301", "20210310");
    h.put(n::ANO_PRE, "2021");
    h.put(n::MES_PRE, "03");
    take_all_entries_but_one(h);
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
    glosa::Objection o;
    o.key = "0001000001";
    o.nit = kPayerNit;
    o.date = "20210301";
    o.stages = {{1, 1, 100000, 0, 0, "20210301"}, {1, 2, 100000, 30000, 70000, "20210310"}};
    o.reasons = {{1, "122"}};
    Record g = glosa::make(o);
    glosa::accounting(g, 1, 15, "0101", 20000);
    glosa::accounting(g, 2, 10, "0102", 10000);
    write_records(glosa::kGlosas, rec::ARCHIVO_GLOSAS, {std::string(g.bytes())});
  }
  static Posting by_bill() {
    return {"objection-accounting-by-bill",
            {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "2", "A000100", "20210301", "20210331", "210315",
                                "OPER"})}}};
  }
  static std::vector<std::string> stored() {
    std::vector<std::string> all = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
    append(all, records_of(kHeaders, rec::ARCHIVO_NUMERACION));
    return all;
  }
  static size_t glosa_lines() {
    size_t found = 0;
    for (const Record& r : records_in(kJournal, rec::MOVIMIENTO_DIARIO)) found += r.get(m::COMPROBANTE)[0] == 'G';
    return found;
  }
};

TEST_F(LastPaymentEntryOfAGlosa, TheGlosaPostingAndACashReceiptAtOnceOneRefusedLeavingNothing) {
  const std::vector<Posting> pair = {
      by_bill(), cash_receipt("000802", "A000100", "13012506010", "11010106001", "210315")};
  const auto glosa_first = posted_in_turn(host(), pair, {0, 1}, lay, stored, told);
  EXPECT_EQ(glosa_first.answers, (std::vector<std::string>{"answered", "refused: TABLA DE ABONOS LLENA"}));
  EXPECT_EQ(stored_header("A000100").str(n::SECU_ABON(n::kPayments)), "GA00010002W");
  const auto receipt_first = posted_in_turn(host(), pair, {1, 0}, lay, stored, told);
  EXPECT_EQ(receipt_first.answers, (std::vector<std::string>{"refused: TABLA DE ABONOS LLENA", "answered"}));
  EXPECT_EQ(stored_header("A000100").str(n::SECU_ABON(n::kPayments)), "CJ000802002");
  EXPECT_EQ(glosa_lines(), 0u);
  const AtOnceRounds r =
      expect_at_once_as_one_of(host(), pair, kRounds, lay, stored, told, std::vector{glosa_first, receipt_first});
  std::printf("objection-accounting-by-bill beside cash-receipt-posting: %s (1: the glosa first, 2: the receipt "
              "first)\n",
              r.told().c_str());
  EXPECT_EQ(r.together, r.rounds) << "the host holds each request until the other has come";
}

}  // namespace
}  // namespace ips::test
