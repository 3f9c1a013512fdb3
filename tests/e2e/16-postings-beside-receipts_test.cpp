// Two clerks on one outpatient invoice at the same moment, round after round,
// and the same two requests one after the other in either order: every round
// ends as one of the two orders.
//  - outpatient-bill-posting recording two payment entries in the header
//    (the excess co-payment, then the withholding pair) beside a cash
//    receipt or a risk-bill receipt paying the invoice, two entries free:
//    the receipt answered keeps its lines and its entry, the posting refused
//    "09" leaves the invoice's earlier posting as it was;
//  - the posting beside voucher-record-save rewriting the invoice's voucher:
//    the receivable of the journal and the header's value table carry one
//    reading of the voucher.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/at_once_support.h"
#include "tests/e2e/posting_support.h"

namespace ips::test {
namespace {

using namespace posting_data;

const std::string kInvoice = "A000321";
const std::string kVoucher = "9A000321";
const std::string kPayerNit = "0800111222";
constexpr int kRounds = 40;

// The company posts under scheme 3, records its receipts in the invoices'
// headers and withholds at source; the risk-bill receipts settle on 1305.
class PostingBesideReceipts : public DemoTest {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240320100000"},
                             {"withholding-steps-company", "900123456"},
                             {"risk-receipt-receivable-prefixes", "31305"}}});
  }

 protected:
  // The company, its masters and the invoice of one voucher of `cents`.
  static void lay_invoice(long long cents) {
    lay_receipts_company();
    Record h = header(kInvoice);
    h.put(n::COSTO_NUM, "05  ");
    put_header(h);
    Record v = voucher("015000001", kInvoice, "890201", Decimal(cents, 2));
    v.set(fs::MED_OTR, kDoctor);
    put_voucher(v);
  }
  // The invoice posted once without co-payment or withholding (its earlier
  // posting: four lines, nothing in the header), then given an excess
  // co-payment and a withholding, its payment table with two entries free.
  static void lay() {
    lay_invoice(5000000);
    ASSERT_EQ(post("outpatient-bill-posting", posting_fields()).status, 200);
    ASSERT_EQ(voucher_lines(kVoucher).size(), 4u);
    Record h = stored_header(kInvoice);
    h.set(n::COPAGOS_NUM, 80000);
    h.set(n::PORCRETENC_NUM, 4);
    for (int e = 1; e <= n::kPayments - 2; ++e) {
      h.put(n::FECHA_ABON(e), "20240102");
      h.put(n::SECU_ABON(e), "1R" + digits(e, 6) + "001");
      h.set(n::VLR_ABON(e), Decimal(-100, 2));
    }
    put_header(h);
  }
  static Fields posting_fields() { return {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", kInvoice, "OPE1"})}}; }
  static Posting posting() { return {"outpatient-bill-posting", posting_fields()}; }

  // A cash receipt of 5,000.00 on the invoice: the cash line and the
  // invoice's line, which its header records.
  static Posting cash_receipt() {
    const std::string items = datosh({kSession, kCompany, "\\CONTROL\\", "7", "CJ", "", "", "", "", "", "", "000801",
                                      "ADMI", "", "", "", "240315", "", ""});
    return {"cash-receipt-posting",
            {{"datosh", items},
             {"LIN-001", "11050500001|0000|" + kPayerNit + "|A|000321|5000.00|0|RECIBO|X||"},
             {"LIN-002", "13051000001|0000|" + kPayerNit + "|A|000321|-5000.00|0|ABONO FACTURA|X||"}}};
  }
  // The same receipt as a risk-bill receipt.
  static Posting risk_receipt() {
    const std::string items =
        datosh({kSession, kCompany, "\\CONTROL\\", "X", "CJ", "CAJA", "000802", "240315", "2024000001"});
    return {"risk-bill-receipt-posting",
            {{"datosh", items},
             {"LIN-001", "11050500001|0000|" + kPayerNit + "|A|000321|5000.00|0|ABONO|1|240315||||"},
             {"LIN-002", "13051000001|0000|" + kPayerNit + "|A|000321|-5000.00|0|ABONO|1|240315||||"}}};
  }

  // What the requests store: the journal and the headers.
  static std::vector<std::string> stored() {
    std::vector<std::string> all = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
    append(all, records_of(kHeaders, rec::ARCHIVO_NUMERACION));
    return all;
  }
  // An answer: an error page's three values, or the page.
  static std::string seen(const Response& r) {
    const ErrorPage p = error_page(r.body);
    if (p.parsed) return p.statuscode + "|" + p.datosrecibidos + "|" + p.programa_id;
    return answer_seen(r);
  }
  // The journal lines of a lot and number (8 characters), by sequence.
  static std::vector<std::string> sequences(std::string_view voucher) {
    std::vector<std::string> out;
    for (const Line& l : voucher_lines(voucher)) out.push_back(l.sequence);
    return out;
  }
  // The references of the header's payment entries beyond the 48 laid.
  static std::vector<std::string> entries_after_the_laid() {
    const Record h = stored_header(kInvoice);
    std::vector<std::string> out;
    for (int e = n::kPayments - 1; e <= n::kPayments; ++e)
      if (!h.num(n::VLR_ABON(e)).is_zero()) out.push_back(h.str(n::SECU_ABON(e)));
    return out;
  }
};

// The posting and a receipt at once, two entries free.  One after the
// other: the posting first takes both, and the receipt is refused "09"
// before its first line, leaving nothing; the receipt first takes one, and
// the posting, refused "09" at its second entry, leaves its earlier posting
// (four lines) and the receipt's entry as they were.  At once, forty rounds
// of each pair end as one of the two.
TEST_F(PostingBesideReceipts, APostingAndAReceiptAtOnceEndAsOneAfterTheOther) {
  for (const Posting& receipt : {cash_receipt(), risk_receipt()}) {
    SCOPED_TRACE(receipt.module);
    const std::vector<Posting> pair = {posting(), receipt};
    const std::string receipt_voucher = receipt.module == "cash-receipt-posting" ? "CJ000801" : "CJ000802";

    const auto posting_first = posted_in_turn(host(), pair, {0, 1}, lay, stored, seen);
    if (HasFatalFailure()) return;
    EXPECT_EQ(posting_first.answers.at(1), "KQ-2|09|TABLA DE ABONOS LLENA");
    EXPECT_EQ(sequences(kVoucher), (std::vector<std::string>{"001", "002", "003", "004", "005", "006", "ZA ", "ZB ",
                                                             "ZY ", "ZZ "}));
    EXPECT_TRUE(sequences(receipt_voucher).empty());
    EXPECT_EQ(entries_after_the_laid(), (std::vector<std::string>{"9A000321ZA ", "9A000321ZZ "}));

    const auto receipt_first = posted_in_turn(host(), pair, {1, 0}, lay, stored, seen);
    if (HasFatalFailure()) return;
    EXPECT_EQ(receipt_first.answers.at(0), "KQ-2|09|invoice-header-post-update");
    EXPECT_EQ(sequences(kVoucher), (std::vector<std::string>{"001", "002", "005", "006"})) << "the earlier posting";
    EXPECT_EQ(sequences(receipt_voucher), (std::vector<std::string>{"001", "002"}));
    EXPECT_EQ(entries_after_the_laid(), std::vector<std::string>{receipt_voucher + "002"});

    const AtOnceRounds r =
        expect_at_once_as_one_of(host(), pair, kRounds, lay, stored, seen, std::vector{posting_first, receipt_first});
    std::printf("outpatient-bill-posting beside %s: %s (1: the posting first, 2: the receipt first)\n",
                receipt.module.c_str(), r.told().c_str());
    EXPECT_EQ(r.together, r.rounds) << "the host holds each request until the other has come";
  }
}

// ---- a posting beside a voucher save ------------------------------------------

// The invoice's one voucher, 112,000.00, and voucher-record-save rewriting
// it at 113,000.00 while the invoice is posted.
class PostingBesideVoucherSave : public PostingBesideReceipts {
 protected:
  static void lay() { lay_invoice(11200000); }
  // The voucher as the entry screen sends it again, its line at 113,000.00.
  static Posting voucher_save() {
    std::vector<std::string> items(75);
    items[1] = kSession;
    items[2] = kCompany;
    items[3] = "\\CONTROL\\";
    items[4] = "015000001";
    items[5] = "20240312";
    items[6] = kInvoice;
    items[7] = kPayerNit;
    items[14] = digits(kDoctor, 10);
    items[26] = "0101";
    for (int money : {10, 13, 66, 67, 68, 70}) items[static_cast<size_t>(money)] = "0";
    std::string d = items[1];
    for (size_t i = 2; i <= 74; ++i) d += "|" + items[i];
    return {"voucher-record-save", {{"datosh", d}, {"LIN-001", "|890201|0|1|113,000.00|"}}};
  }
  // The journal, the headers and the voucher.
  static std::vector<std::string> stored() {
    std::vector<std::string> all = PostingBesideReceipts::stored();
    append(all, records_of(demo::Writer::company(voucher_file_relative("015000001")), rec::FACTURA_SERVICIOS));
    return all;
  }
  // The receivable of the invoice's posting and the header's value of March
  // 2024, as "receivable / header".
  static std::string figures() {
    std::string receivable = "none", value = "none";
    for (const Line& l : voucher_lines(kVoucher))
      if (l.account == "13051000001") receivable = l.amount;
    const Record h = stored_header(kInvoice);
    for (int e = 1; e <= n::kMonths; ++e)
      if (h.whole(n::ANO_FACT(e)) == 2024 && h.whole(n::MES_FACT(e)) == 3)
        value = h.num(n::VLR_FACT(e)).rescaled(2).str();
    return receivable + " / " + value;
  }
};

// One after the other the posting carries the voucher's value before the
// save or after it, in its journal and in its header alike; at once, forty
// rounds end as one of the two, never the journal's receivable at
// 113,000.00 beside the header's 112,000.00.
TEST_F(PostingBesideVoucherSave, APostingAndASaveAtOnceCarryOneReadingOfTheVoucher) {
  const std::vector<Posting> pair = {posting(), voucher_save()};
  const auto posting_first = posted_in_turn(host(), pair, {0, 1}, lay, stored, seen);
  EXPECT_EQ(figures(), "112000.00 / 112000.00");
  const auto save_first = posted_in_turn(host(), pair, {1, 0}, lay, stored, seen);
  EXPECT_EQ(figures(), "113000.00 / 113000.00");
  EXPECT_EQ(posting_first.answers, save_first.answers);
  ASSERT_NE(posting_first, save_first);
  auto read = [] { return std::make_pair(stored(), figures()); };
  auto with_figures = [](const RunOutcome<std::vector<std::string>>& o, std::string f) {
    return RunOutcome<std::pair<std::vector<std::string>, std::string>>{o.answers, {o.stored, std::move(f)}};
  };
  const AtOnceRounds r =
      expect_at_once_as_one_of(host(), pair, kRounds, lay, read, seen,
                               std::vector{with_figures(posting_first, "112000.00 / 112000.00"),
                                           with_figures(save_first, "113000.00 / 113000.00")});
  std::printf("outpatient-bill-posting beside voucher-record-save: %s (1: the posting first, 2: the save first)\n",
              r.told().c_str());
  EXPECT_EQ(r.together, r.rounds) << "the host holds each request until the other has come";
}

}  // namespace
}  // namespace ips::test
