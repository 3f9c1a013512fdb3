// outpatient-bill-posting over HTTP on the demo root: the shares of a
// service line with the fee split (its fee lines and the figures it leaves
// unbalanced), each account scheme, the copayments with the excess pair and
// its header entry, a full payment table, a drugstore voucher, a capitation
// child of the group-receivable company, the withholdings, the period lock,
// an invoice without vouchers and one not on file.
#include <gtest/gtest.h>

#include "tests/e2e/at_once_support.h"
#include "tests/e2e/posting_support.h"

namespace ips::test {
namespace {

using namespace posting_data;

const std::string kInvoice = "A000321";
const std::string kVoucher = "9A000321";

class OutpatientBillPosting : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240320100000"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_company('3', "N");
    lay_control("240315");
    lay_masters();
    Record h = header(kInvoice);
    h.put(n::COSTO_NUM, "05  ");
    put_header(h);
    Record v = voucher("015000001", kInvoice, "890201", Decimal(5000000, 2));
    v.set(fs::MED_OTR, kDoctor);
    put_voucher(v);
  }
  static Response posting(std::string_view invoice = kInvoice, std::string_view op = "OPE1") {
    return call("outpatient-bill-posting", datosh({kSession, kCompany, "\\CONTROL\\", invoice, op}));
  }
  static std::vector<std::string> list(const Response& r) { return filled_lines_of(r.body); }
};

const std::string kClosingItem =
    "{\"FACTURA\":\"       \",\"LLAVE\":\"         \",\"CTA\":\"           \",\"CUP\":\"                  \"}";

TEST_F(OutpatientBillPosting, WithoutFeeSplitTheInstitutionKeepsTheLineAndTheVoucherBalances) {
  std::vector<std::string> l = list(posting());
  EXPECT_EQ(l, (std::vector<std::string>{"{\"INCONSISTENCIAS\":[", kClosingItem, "]}"}));
  std::vector<Line> lines = voucher_lines(kVoucher);
  // Two copayment lines of zero take 003 and 004.
  std::vector<Line> want = {{"41250400050", "001", "05  ", kPayer, "-50000.00"},
                            {"13051000001", "002", "0000", kPayer, "50000.00"},
                            {"13551900020", "005", "0000", kPayer, "300.00"},
                            {"23659000099", "006", "0000", kPayer, "-300.00"}};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
  Record r = journal_record("9A000321002");
  EXPECT_EQ(r.str(m::TIPO_DOC), "AMBEVE");
  EXPECT_EQ(r.str(m::FECHA), "240314");
  EXPECT_EQ(r.str(m::DOCUMENTO), kInvoice);
  EXPECT_EQ(r.str(m::DETALLE), fit("CONTABILIZACION FACTURA AMBULATORIO", 50));
  EXPECT_EQ(journal_record("9A000321005").str(m::DETALLE), fit("CAUSACION AUTORETENCION CREE", 50));
}

TEST_F(OutpatientBillPosting, EachSchemeTakesItsReceivableAndCree) {
  expect_each_scheme_receivable(kVoucher, "N", [] { return posting(); });
  if (HasFatalFailure()) return;
  lay_company('1', "N");
  ErrorPage e = error_page(posting().body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "SIN CUENTA PARA LA CUENTA POR COBRAR");
  EXPECT_EQ(e.programa_id, "outpatient-bill-posting");
}

// The worked example of a shared line: 65.0 % to the institution, 5.0 % to
// the group's other party, the rest to the professional; the fee entries
// become cost, withholding and payable lines that sum to zero.
TEST_F(OutpatientBillPosting, FeeSplitSharesBecomeFeeLines) {
  lay_company('3', "S");
  put_professional(30);
  put_group_with_other_share();
  Record v = voucher("015000001", kInvoice, "890201", Decimal(1234567, 2));
  v.set(fs::MED_OTR, kDoctor);
  put_voucher(v);
  std::vector<std::string> l = list(posting());
  const std::string cup = "I55890201         ";
  EXPECT_EQ(l, (std::vector<std::string>{
                   "{\"INCONSISTENCIAS\":[",
                   "{\"FACTURA\":\"A000321\",\"LLAVE\":\"015000001\",\"CTA\":\"28151000010\",\"CUP\":\"" + cup + "\"},",
                   "{\"FACTURA\":\"A000321\",\"LLAVE\":\"015000001\",\"CTA\":\"281510LO222\",\"CUP\":\"" + cup + "\"},",
                   kClosingItem, "]}"}));
  std::vector<Line> lines = voucher_lines(kVoucher);
  std::vector<Line> want = {{"41250400050", "001", "05  ", kPayer, "-8025.00"},
                            {"61105120050", "002", "05  ", 0, "617.00"},
                            {"23651500001", "003", "00  ", 0, "-62.00"},
                            {"23359500010", "004", "00  ", kPayer, "-555.00"},
                            {"61105120050", "005", "05  ", kDoctor, "3703.00"},
                            {"23651500001", "006", "00  ", kDoctor, "-370.00"},
                            {"233595LO222", "007", "00  ", kPayer, "-3333.00"},
                            {"13051000001", "008", "0000", kPayer, "12345.67"},
                            {"13551900020", "011", "0000", kPayer, "74.00"},
                            {"23659000099", "012", "0000", kPayer, "-74.00"}};
  EXPECT_EQ(lines, want);
  // The professional's and the other party's shares are never credited, and
  // the line's cents are dropped: the voucher is short by 4,320.67.
  EXPECT_EQ(balance(lines).str(), "4320.67");
}

// What the posting leaves unbalanced, as the area's notes say: the discount
// has no line (the receivable takes the voucher's net value), and a service
// line's revenue is posted in whole pesos with its cents posted nowhere.
TEST_F(OutpatientBillPosting, TheDiscountAndTheSharesCentsStayUnbalanced) {
  struct Case {
    long long value, discount;  // cents
    const char *revenue, *receivable, *difference;
  };
  for (const Case& c : {Case{4500000, 500000, "-45000.00", "40000.00", "-5000.00"},
                        Case{3850050, 0, "-38501.00", "38500.50", "-0.50"}}) {
    SCOPED_TRACE(c.revenue);
    Record v = voucher("015000001", kInvoice, "890201", Decimal(c.value, 2));
    v.set(fs::MED_OTR, kDoctor);
    v.set(fs::VALOR_DES, Decimal(c.discount, 2));
    put_voucher(v);
    ASSERT_EQ(posting().status, 200);
    const std::vector<Line> lines = voucher_lines(kVoucher);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Line{"41250400050", "001", "05  ", kPayer, c.revenue}));
    EXPECT_EQ(lines[1], (Line{"13051000001", "002", "0000", kPayer, c.receivable}));
    EXPECT_EQ(balance(lines).str(), c.difference);
  }
}

TEST_F(OutpatientBillPosting, ExcessCopaymentWritesThePairAndRecordsItInTheHeader) {
  Record h = header(kInvoice);
  h.put(n::COSTO_NUM, "05  ");
  h.set(n::COPAGOS_NUM, 80000);
  put_header(h);
  ASSERT_EQ(posting().status, 200);
  std::vector<Line> lines = voucher_lines(kVoucher);
  std::vector<Line> want = {{"41250400050", "001", "05  ", kPayer, "-50000.00"},
                            {"13051000001", "002", "0000", kPayer, "50000.00"},
                            {"13051000001", "003", "0000", kPayer, "-80000.00"},
                            {"28150500010", "004", "0000", kPayer, "80000.00"},
                            {"13551900020", "005", "0000", kPayer, "300.00"},
                            {"23659000099", "006", "0000", kPayer, "-300.00"},
                            {"13051000001", "ZA ", "0000", kPayer, "30000.00"},
                            {"28050500001", "ZB ", "0000", kPayer, "-30000.00"}};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
  Record stored = stored_header(kInvoice);
  EXPECT_EQ(stored.str(n::SECU_ABON(1)), "9A000321ZA ");
  EXPECT_EQ(stored.num(n::VLR_ABON(1)).str(), "30000.00");
  EXPECT_EQ(stored.str(n::FECHA_ABON(1)), "20240314");
}

// The same work posted at once, on a host whose reads for update do not
// wait for a record another request holds, as a posting of thousands of
// lines outlasts any such wait: the later requests must wait for the first
// one's work, not for one of its records.
class OutpatientPostingAtOnce : public OutpatientBillPosting {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240320100000"}, {"lock-wait-ms", "0"}}}); }
};

// One invoice posted by several clerks at the same moment: the postings run
// one after the other, each answers as the invoice posted again does, and
// the journal and the header hold what the postings in turn leave.
TEST_F(OutpatientPostingAtOnce, OneInvoicePostedAtOnceAnswersAsPostedInTurn) {
  auto lay = [this] {
    SetUp();
    Record h = header(kInvoice);
    h.put(n::COSTO_NUM, "05  ");
    h.set(n::COPAGOS_NUM, 80000);
    put_header(h);
  };
  auto stored = [] {
    std::vector<std::string> all = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
    append(all, records_of(kHeaders, rec::ARCHIVO_NUMERACION));
    return all;
  };
  for (int n : {1, 2, 4})
    expect_at_once_as_in_turn(host(), "outpatient-bill-posting",
                              {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", kInvoice, "OPE1"})}}, n, lay,
                              stored);
  EXPECT_EQ(voucher_lines(kVoucher).size(), 8u);
}

// A payment table without a free entry: the header update answers "09" once
// the posting is put back, the invoice's earlier posting whole in the
// journal and the header's payment table as it was; with an entry free the
// same request posts the invoice again with its excess pair recorded.
TEST_F(OutpatientBillPosting, AFullPaymentTableIsAnsweredWithTheEarlierPostingPutBack) {
  ASSERT_EQ(posting().status, 200);
  const std::vector<std::string> journal_before = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
  ASSERT_EQ(voucher_lines(kVoucher).size(), 4u);
  Record h = stored_header(kInvoice);
  h.set(n::COPAGOS_NUM, 80000);
  for (int e = 1; e <= n::kPayments; ++e) {
    h.put(n::FECHA_ABON(e), "20230101");
    h.put(n::SECU_ABON(e), "1R" + digits(e, 6) + "001");
    h.set(n::VLR_ABON(e), Decimal(100, 0));
  }
  put_header(h);
  ErrorPage e = error_page(posting().body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "09");
  EXPECT_EQ(e.programa_id, "invoice-header-post-update");
  EXPECT_EQ(records_of(kJournal, rec::MOVIMIENTO_DIARIO), journal_before);
  EXPECT_EQ(stored_header(kInvoice).bytes(), h.bytes());

  h.set(n::VLR_ABON(50), Decimal());
  put_header(h);
  ASSERT_EQ(posting().status, 200);
  std::vector<Line> lines = voucher_lines(kVoucher);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[6].sequence, "ZA ");
  EXPECT_EQ(lines[7].sequence, "ZB ");
  EXPECT_EQ(stored_header(kInvoice).str(n::SECU_ABON(50)), "9A000321ZA ");
}

// A posting refused after its first change (the re-totalling of the
// header, the removal of the invoice's earlier posting, the lines written
// so far) is answered and leaves the journal, the headers and the vouchers
// as they stood before it: the earlier posting whole, no line of the
// refused one.  The invoice is first posted, then its set-up changed so
// that the next posting is refused: 62 vouchers more, whose shares (under a
// cost centre of four characters each is an entry of its own) need more
// entries than the posting table holds; a copayment under scheme 2, which
// has no copayment account, refused after the receivable's copayment line;
// a professional's share under a scheme outside 1 to 7, which has no fee
// payable account, refused after the institution's line.
TEST_F(OutpatientBillPosting, ARefusedPostingLeavesTheEarlierPostingAndTheHeaderAsTheyWere) {
  struct Case {
    const char* what;
    char scheme;
    const char* fee_split;
    void (*refusing)();
    const char* answer;
  } cases[] = {
      {"full table", '3', "N",
       [] {
         Record h = stored_header(kInvoice);
         h.put(n::COSTO_NUM, "00  ");
         put_header(h);
         put_vouchers_of_many_shares(kInvoice, '5', 2, 62, true);
       },
       "TABLA DE CONTABILIZACION LLENA"},
      {"no copayment account", '2', "N",
       [] {
         Record h = stored_header(kInvoice);
         h.set(n::COPAGOS_NUM, 8000);
         put_header(h);
       },
       "SIN CUENTA PARA EL COPAGO"},
      {"no fee payable account", '3', "S", [] { lay_company('8', "S"); }, "SIN CUENTA POR PAGAR DE HONORARIOS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lay_company(c.scheme, c.fee_split);
    lay_masters();
    put_professional(30);
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    Record h = header(kInvoice);
    h.put(n::COSTO_NUM, "05  ");
    put_header(h);
    Record v = voucher("015000001", kInvoice, "890201", Decimal(5000000, 2));
    v.set(fs::MED_OTR, kDoctor);
    put_voucher(v);
    ASSERT_EQ(posting().status, 200);
    const std::vector<Line> earlier = voucher_lines(kVoucher);
    ASSERT_GE(earlier.size(), 2u);
    c.refusing();
    const StorePicture before = picture_of(posting_files());
    expect_error_page(posting(), "KQ-1", c.answer, "outpatient-bill-posting");
    EXPECT_EQ(picture_differences(picture_of(posting_files()), before), "");
    EXPECT_EQ(voucher_lines(kVoucher), earlier);
  }
}

TEST_F(OutpatientBillPosting, DrugstoreLinesTakeTheirArticlesAccounts) {
  put_article_account("0MD0000000000012CL", "41250400050");
  Record v = voucher("010000001", kInvoice, "MD0000000000012CL", Decimal(250050, 2));
  v.put(fs::ART(2), "MD0000000000099CL");
  v.set(fs::VLR(2), Decimal(10049, 2));
  put_voucher(v);
  std::vector<std::string> l = list(posting());
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[1], "{\"FACTURA\":\"A000321\",\"LLAVE\":\"010000001\",\"CTA\":\"413501ERROR\",\"CUP\":"
                  "\"0MD0000000000099CL\"},");
  std::vector<Line> lines = voucher_lines(kVoucher);
  // 2,500.50 rounds to 2,501 and 100.49 to 100; the drugstore voucher is
  // walked first.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], (Line{"41250400050", "001", "05  ", kPayer, "-2501.00"}));
  EXPECT_EQ(lines[1], (Line{"413501ERROR", "002", "05  ", kPayer, "-100.00"}));
  EXPECT_EQ(lines[2], (Line{"41250400050", "003", "05  ", kPayer, "-50000.00"}));
  EXPECT_EQ(lines[3], (Line{"13051000001", "004", "0000", kPayer, "52600.99"}));
  EXPECT_EQ(balance(lines).str(), "-0.01");
}

TEST_F(OutpatientBillPosting, ALockedPeriodAnswersAnEmptyListAndKeepsTheEarlierPosting) {
  lay_locked_journal('2', "9A000321001");
  EXPECT_EQ(list(posting()), (std::vector<std::string>{"{\"INCONSISTENCIAS\":[", kClosingItem, "]}"}));
  std::vector<Line> lines = voucher_lines(kVoucher);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].account, fit("OLD", 11));
}

TEST_F(OutpatientBillPosting, NoVoucherPostsNothingAndNoInvoiceIsAnswered) {
  Record h = header("A000777");
  put_header(h);
  EXPECT_EQ(list(posting("A000777")), (std::vector<std::string>{"{\"INCONSISTENCIAS\":[", kClosingItem, "]}"}));
  EXPECT_TRUE(voucher_lines("9A000777").empty());
  ErrorPage e = error_page(posting("A000888").body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "01");
  EXPECT_EQ(e.programa_id, "outpatient-bill-posting");
}

TEST_F(OutpatientBillPosting, ACapitationInvoicePostsAsItsOwnReceivable) {
  Record h = header(kInvoice);
  h.put(n::COSTO_NUM, "05  ");
  h.put(n::FACTCAPIT_NUM, kInvoice);
  put_header(h);
  ASSERT_EQ(posting().status, 200);
  std::vector<Line> lines = voucher_lines(kVoucher);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].account, "13051000001");
  EXPECT_EQ(journal_record("9A000321001").str(m::TIPO_DOC), "AMBCAP");
  EXPECT_TRUE(balance(lines).is_zero());
}

// A surgery voucher of a delivery under scheme 4: line 1 split among the
// surgeon, the anaesthetist and the room, each on its delivery account.
TEST_F(OutpatientBillPosting, SurgeryLinesTakeTheirTeamAndDeliveryAccounts) {
  lay_company('4', "N");
  Record v = voucher("011000001", kInvoice, "730101", Decimal(100000000, 2));
  v.set(fs::MED_CIR, kDoctor);
  v.set(fs::MED_ANE, kDoctor);
  put_voucher(v);
  ASSERT_EQ(posting().status, 200);
  std::vector<Line> lines = voucher_lines(kVoucher);
  std::vector<Line> want = {{"43123700002", "001", "05  ", kPayer, "-280000.00"},
                            {"43123700001", "002", "05  ", kPayer, "-180000.00"},
                            {"43123700004", "003", "05  ", kPayer, "-540000.00"},
                            {"41250400050", "004", "05  ", kPayer, "-50000.00"},
                            {"14099000001", "005", "0000", kPayer, "1050000.00"}};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
}

class OutpatientGroupCompany : public OutpatientBillPosting {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240320100000"},
                             {"group-receivable-company", "900123456"},
                             {"withholding-steps-company", "900123456"}}});
  }
};

TEST_F(OutpatientGroupCompany, AChildInvoiceTakesOneReceivablePerRevenueGroup) {
  Record h = header(kInvoice);
  h.put(n::COSTO_NUM, "05  ");
  h.put(n::FACTCAPIT_NUM, "A000100");
  put_header(h);
  ASSERT_EQ(posting().status, 200);
  std::vector<Line> lines = voucher_lines(kVoucher);
  std::vector<Line> want = {{"41250400050", "001", "05  ", kPayer, "-50000.00"},
                            {"138090CAP25", "002", "0000", kPayer, "50000.00"}};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
  EXPECT_EQ(journal_record("9A000321002").str(m::TIPO_DOC), "AMBHIJ");
}

TEST_F(OutpatientGroupCompany, WithholdingsArePostedAndRecorded) {
  Record h = header(kInvoice);
  h.put(n::COSTO_NUM, "05  ");
  h.set(n::PORCRETENC_NUM, 4);
  put_header(h);
  Record payer = third_party(kPayer, "EPS SALUD", 10);
  payer.put(t::RETENCION, "S");
  payer.set(t::PORC_RETENCION, Decimal(2500, 3));
  put_master("\\CONTROL\\KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, payer);
  Record v = voucher("015000001", kInvoice, "890201", Decimal(123456700, 2));
  v.set(fs::MED_OTR, kDoctor);
  put_voucher(v);
  ASSERT_EQ(posting().status, 200);
  std::vector<Line> lines = voucher_lines(kVoucher);
  std::vector<Line> want = {{"41250400050", "001", "05  ", kPayer, "-1234567.00"},
                            {"13051000001", "002", "0000", kPayer, "1234567.00"},
                            {"13551900020", "005", "0000", kPayer, "7407.00"},
                            {"23659000099", "006", "0000", kPayer, "-7407.00"},
                            {"13551800001", "007", "0000", kPayer, "30864.00"},
                            {"13051000001", "008", "0000", kPayer, "-30864.00"},
                            {"13551000001", "ZY ", "0000", kPayer, "49382.00"},
                            {"13051000001", "ZZ ", "0000", kPayer, "-49382.00"}};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
  Record stored = stored_header(kInvoice);
  EXPECT_EQ(stored.str(n::SECU_ABON(1)), "9A000321ZZ ");
  EXPECT_EQ(stored.num(n::VLR_ABON(1)).str(), "-49382.00");
  EXPECT_EQ(stored.str(n::SECU_ABON(2)), "9A000321008");
  EXPECT_EQ(stored.num(n::VLR_ABON(2)).str(), "-30864.00");
}

}  // namespace
}  // namespace ips::test

namespace ips::test {
namespace {

// The demo company of the postings answers both endpoints as laid.
class PostingDemo : public DemoTest {};

TEST_F(PostingDemo, TheDemoCompanyPostsBothInvoices) {
  const std::string journal = "\\\\DEMO\\DATOS\\CONTAB\\CONTROL\\KQ-ARCHMOV.DAT";
  Response r = call("bill-posting-entry-list", datosh({kSession, "CONTAB", "\\CONTROL\\", "P000160", "ADMI"}));
  ASSERT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("\"FACTURA\":\"P000160\""), std::string::npos) << r.body;
  r = call("outpatient-bill-posting", datosh({kSession, "CONTAB", "\\CONTROL\\", "A000160", "ADMI"}));
  ASSERT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("\"CTA\":\"281510LO222\""), std::string::npos) << r.body;
  int hospital = 0, outpatient = 0;
  for (const std::string& raw : records_of(journal, rec::MOVIMIENTO_DIARIO)) {
    hospital += raw.compare(34, 8, "40000160") == 0;
    outpatient += raw.compare(34, 8, "9A000160") == 0;
  }
  EXPECT_GT(hospital, 2);
  EXPECT_GT(outpatient, 2);
}

}  // namespace
}  // namespace ips::test
