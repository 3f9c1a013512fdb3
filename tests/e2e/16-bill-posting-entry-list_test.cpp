// bill-posting-entry-list over HTTP on the demo root: an invoice of one
// service voucher under each account scheme, the replacement of an earlier
// posting (the control and last-number entries kept), the period lock and
// its override, surgery and drugstore vouchers, the professional's and the
// other share, a capitation child, the withholdings and their header
// entries, no voucher, no invoice.
#include <gtest/gtest.h>

#include "tests/e2e/posting_support.h"

namespace ips::test {
namespace {

using namespace posting_data;

const std::string kInvoice = "P000123";
const std::string kVoucher = "40000123";

class BillPostingEntryList : public DemoTest {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240320100000"},
                             {"privileged-posting-operator", "JEFE"},
                             {"withholding-steps-company", "900123457"}}});
  }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_company('3');
    lay_control("240315");
    lay_masters();
    put_header(header(kInvoice));
    put_voucher(voucher("014000001", kInvoice, "890201", Decimal(10000000, 2)));
  }
  static Response posting(std::string_view invoice = kInvoice, std::string_view op = "OPE1") {
    return call("bill-posting-entry-list", datosh({kSession, kCompany, "\\CONTROL\\", invoice, op}));
  }
  static std::vector<std::string> list(const Response& r) { return filled_lines_of(r.body); }
};

const std::string kClosing =
    "{\"ESTADOMOV\":\"                    \",\"SEG\":\"0\",\"FACTURA\":\"       \",\"ESTADOFACT\":\"          "
    "          \",\"CTA\":\"       \",\"LLAVE\":\"         \",\"CTA\":\"           \",\"CUPS\":\"            \"}";

TEST_F(BillPostingEntryList, PostsAServiceVoucherWithItsReceivableAndCree) {
  Response r = posting();
  ASSERT_EQ(r.status, 200);
  std::vector<std::string> l = list(r);
  ASSERT_EQ(l.size(), 4u) << r.body;
  EXPECT_EQ(l[0], "{\"MOVIMIENTO\":[");
  // The positioning of the removal lands on the lot's last-number entry, a
  // later key: the removal state shows, and nothing was deleted.
  EXPECT_EQ(l[1],
            "{\"ESTADOMOV\":\"ANULANDO COMP ANT.  \",\"SEG\":\"0\",\"FACTURA\":\"P000123\",\"ESTADOFACT\":\"ANULANDO "
            "COMP ANT.  \",\"CTA\":\"       \",\"LLAVE\":\"         \",\"CTA\":\"           \",\"CUPS\":\"            "
            "\"},");
  EXPECT_EQ(l[2], kClosing);
  EXPECT_EQ(l[3], "]}");
  // The period is after 2002: the institution's line carries the whole value.
  std::vector<Line> lines = voucher_lines(kVoucher);
  std::vector<Line> want = {{"41250400050", "001", "0101", kPayer, "-100000.00"},
                            {"13051000001", "002", "0000", kPayer, "100000.00"},
                            {"13551900020", "003", "0000", kPayer, "800.00"},
                            {"23659000099", "004", "0000", kPayer, "-800.00"}};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
  Record first = journal_record("40000123001");
  EXPECT_EQ(first.str(m::DOCUMENTO), kInvoice);
  EXPECT_EQ(first.str(m::FECHA), "240315");
  EXPECT_EQ(first.str(m::TIPO_DOC), "HOSPI.");
  EXPECT_EQ(first.str(m::OPERADOR), "K.Q.");
  EXPECT_EQ(first.str(m::FECHA_ASIENTO), "240320");
  EXPECT_EQ(first.str(m::DETALLE), fit("GOMEZ PEREZ JUAN", 50));
}

// Each scheme's receivable (payer group 10) and its CREE lines; scheme 1 has
// no receivable account, and the invoice line is refused by name.
TEST_F(BillPostingEntryList, EachSchemeTakesItsReceivable) {
  expect_each_scheme_receivable(kVoucher, " ", [] { return posting(); });
  if (HasFatalFailure()) return;
  lay_company('1');
  ErrorPage e = error_page(posting().body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "SIN CUENTA PARA EL TOTAL DE LA FACTURA");
  EXPECT_EQ(e.programa_id, "bill-posting-entry-list");
}

TEST_F(BillPostingEntryList, ReplacesTheEarlierPostingAndKeepsControlEntries) {
  // An earlier line of the voucher, the control record, a lot's last-number
  // entry and a line of the next voucher.
  Record control = journal_entry("99999999999", "CONTROL");
  control.put(m::COSTO, "0   ");
  for (const Record& e : {journal_entry("40000123007", "11111111111"), journal_entry("40000123ZZZ", "22222222222"),
                          control, journal_entry("99999999040", "ULTIMO"), journal_entry("40000124001", "33333333333")})
    put_record(kJournal, rec::MOVIMIENTO_DIARIO, e.bytes());
  std::vector<std::string> l = list(posting());
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[1].substr(0, 44), "{\"ESTADOMOV\":\"ANULANDO COMP ANT.  \",\"SEG\":\"0");
  std::vector<Line> lines = voucher_lines(kVoucher);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].sequence, "001");
  EXPECT_FALSE(journal_record("99999999999").str(m::CUENTA).empty());
  EXPECT_EQ(journal_record("99999999999").str(m::CUENTA), fit("CONTROL", 11));
  EXPECT_EQ(journal_record("99999999040").str(m::CUENTA), fit("ULTIMO", 11));
  EXPECT_EQ(journal_record("40000124001").str(m::CUENTA), "33333333333");
  // Posting again gives the same voucher.
  ASSERT_EQ(posting().status, 200);
  EXPECT_EQ(voucher_lines(kVoucher), lines);
}

TEST_F(BillPostingEntryList, AnInvoiceOfNumber999999NeverRemovesTheControlRecord) {
  Record h = header("A999999");
  put_header(h);
  put_record(kJournal, rec::MOVIMIENTO_DIARIO, journal_entry("99999999999", "CONTROL").bytes());
  put_voucher(voucher("014000002", "A999999", "890201", Decimal(500000, 2)));
  lay_company('2');
  ASSERT_EQ(posting("A999999").status, 200);
  EXPECT_EQ(journal_record("99999999999").str(m::CUENTA), fit("CONTROL", 11));
  EXPECT_EQ(journal_record("99999999002").str(m::CUENTA), "16150200001");
  EXPECT_EQ(journal_record("999999990" "9A").str(m::DETALLE), fit("FACTURAS AMBULATORIO", 50));
}

TEST_F(BillPostingEntryList, ALockedPeriodPostsNothingUnlessTheOperatorMay) {
  struct Case {
    char digit;
    const char* op;
    bool posts;
  } cases[] = {{'0', "OPE1", true}, {'3', "OPE1", true}, {'5', "OPE1", true}, {'1', "OPE1", false},
               {'9', "OPE1", false}, {'1', "JEFE", true}, {'1', "OPX1", true}};
  Record x1(rec::ARCHIVO_RESTRICCION);
  x1.initialize();
  x1.put(rec::restriccion::LLAVE, "OPX1X1");
  put_record(demo::Writer::data("PROG\\DATOS\\KQ-ARCHREST.KQ"), rec::ARCHIVO_RESTRICCION, x1.bytes());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.digit) + c.op);
    lay_locked_journal(c.digit, "40000123099");
    Response r = posting(kInvoice, c.op);
    std::vector<std::string> l = list(r);
    if (c.posts) {
      EXPECT_EQ(voucher_lines(kVoucher).size(), 4u);
      EXPECT_EQ(l.size(), 4u);
    } else {
      EXPECT_EQ(l, (std::vector<std::string>{"{\"MOVIMIENTO\":[", kClosing, "]}"}));
      std::vector<Line> kept = voucher_lines(kVoucher);
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_EQ(kept[0].account, fit("OLD", 11));
    }
  }
}

TEST_F(BillPostingEntryList, NoVoucherAndNoInvoiceAreAnswered) {
  put_header(header("P000777"));
  ErrorPage e = error_page(posting("P000777").body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "NO SE ENCONTRO MOVIMIENTO");
  e = error_page(posting("P000888").body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "01");
  EXPECT_EQ(e.programa_id, "bill-posting-entry-list");
}

// A professional with a 30 % share and a group with a 5 % other share: the
// period after 2002 credits the whole line to the institution and the two
// shares on top of it (the figures the closing note gives).
TEST_F(BillPostingEntryList, SharesOfAProfessionalAndAGroupArePostedOnTopAfter2002) {
  put_group_with_other_share();
  put_professional(30);
  Record v = voucher("014000001", kInvoice, "890201", Decimal(1234567, 2));
  v.set(fs::MED_OTR, kDoctor);
  put_voucher(v);
  ASSERT_EQ(posting().status, 200);
  std::vector<Line> lines = voucher_lines(kVoucher);
  std::vector<Line> want = {{"41250400050", "001", "0101", kPayer, "-12345.67"},
                            {"28151000010", "002", "0101", kPayer, "-617.28"},
                            {"281510LO222", "003", "0101", kPayer, "-3703.70"},
                            {"13051000001", "004", "0000", kPayer, "12345.67"},
                            {"13551900020", "005", "0000", kPayer, "98.77"},
                            {"23659000099", "006", "0000", kPayer, "-98.77"}};
  EXPECT_EQ(lines, want);
  EXPECT_EQ(balance(lines).str(), "-4320.98");
}

// What the posting leaves unbalanced, as the area's notes say: the discount
// has no line (the receivable takes the voucher's net value); the line's
// cents are posted.
TEST_F(BillPostingEntryList, TheDiscountHasNoLineAndTheCentsArePosted) {
  struct Case {
    long long value, discount;  // cents
    const char *revenue, *receivable, *difference;
  };
  for (const Case& c : {Case{4500000, 500000, "-45000.00", "40000.00", "-5000.00"},
                        Case{3850050, 0, "-38500.50", "38500.50", "0.00"}}) {
    SCOPED_TRACE(c.revenue);
    Record v = voucher("014000001", kInvoice, "890201", Decimal(c.value, 2));
    v.set(fs::VALOR_DES, Decimal(c.discount, 2));
    put_voucher(v);
    ASSERT_EQ(posting().status, 200);
    const std::vector<Line> lines = voucher_lines(kVoucher);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Line{"41250400050", "001", "0101", kPayer, c.revenue}));
    EXPECT_EQ(lines[1], (Line{"13051000001", "002", "0000", kPayer, c.receivable}));
    EXPECT_EQ(balance(lines).str(), c.difference);
  }
}

TEST_F(BillPostingEntryList, SurgeryVoucherIsSplitAmongTheTeam) {
  Record v = voucher("011000001", kInvoice, "890201", Decimal(100000000, 2));
  v.set(fs::MED_CIR, kDoctor);
  v.set(fs::MED_ANE, kDoctor);
  v.put(fs::ESPEC_ELAB, "141");
  v.put(fs::UNSERV, "11");
  put_voucher(v);
  ASSERT_EQ(posting().status, 200);
  std::vector<Line> lines = voucher_lines(kVoucher);
  // Lines 2 (280 thousandths), 4 (180) and 6 (the rest, 540): scheme 3, not a
  // client.  The class-4 voucher of the invoice follows with 100,000.00.
  std::vector<Line> want = {{"41200200039", "001", "0101", kPayer, "-280000.00"},
                            {"41200100050", "002", "0101", kPayer, "-180000.00"},
                            {"41200400001", "003", "0101", kPayer, "-540000.00"},
                            {"41250400050", "004", "0101", kPayer, "-100000.00"},
                            {"13051000001", "005", "0000", kPayer, "1100000.00"},
                            {"13551900020", "006", "0000", kPayer, "8800.00"},
                            {"23659000099", "007", "0000", kPayer, "-8800.00"}};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
}

TEST_F(BillPostingEntryList, DrugstoreLinesTakeTheirArticlesAccounts) {
  put_article_account("0MD0000000000012CL", "41350500001");
  Record v = voucher("010000001", kInvoice, "MD0000000000012CL", Decimal(250050, 2));
  v.put(fs::ART(2), "MD0000000000099CL");
  v.set(fs::VLR(2), Decimal(10000, 2));
  v.set(fs::VLR_IVA, Decimal(47510, 2));
  put_voucher(v);
  std::vector<std::string> l = list(posting());
  std::vector<Line> lines = voucher_lines(kVoucher);
  std::vector<Line> want = {{"41350500001", "001", "0101", kPayer, "-2500.50"},
                            {"413505ERROR", "002", "0101", kPayer, "-100.00"},
                            {"41250400050", "003", "0101", kPayer, "-100000.00"},
                            {"13051000001", "004", "0000", kPayer, "103075.60"},
                            {"24080100001", "005", "0000", kPayer, "-475.10"},
                            {"13551900020", "006", "0000", kPayer, "820.80"},
                            {"23659000099", "007", "0000", kPayer, "-820.80"}};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
  // Both vouchers answered; the missing accounts are named from the drugstore voucher on.
  ASSERT_EQ(l.size(), 5u);
  EXPECT_NE(l[1].find("\"CTA\":\"P000123\",\"LLAVE\":\"010000001\",\"CTA\":\"413505ERROR\",\"CUPS\":\"0MD000000000\""),
            std::string::npos)
      << l[1];
}

TEST_F(BillPostingEntryList, ClosedCapitationChildPostsOnTheCapitationAccountWithoutCree) {
  Record h = header(kInvoice);
  h.put(n::FACTCAPIT_NUM, "P000100");
  put_header(h);
  lay_company('6');
  ASSERT_EQ(posting().status, 200);
  std::vector<Line> lines = voucher_lines(kVoucher);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].account, "138490CAP01");
  EXPECT_TRUE(balance(lines).is_zero());
}

// A stay over two months, discharged in the period and closed: the total on
// the PE account, then its value moved to the receivable.
TEST_F(BillPostingEntryList, AStayOverTwoMonthsMovesItsValueOutOfThePeAccount) {
  Record h = header(kInvoice, "20240225", "20240314");
  put_header(h);
  lay_company('4');
  ASSERT_EQ(posting().status, 200);
  std::vector<Line> lines = voucher_lines(kVoucher);
  // The re-totalling stores the voucher's 100,000.00 in the header's value table.
  std::vector<Line> want = {{"41250400050", "001", "0101", kPayer, "-100000.00"},
                            {"147090PE001", "002", "0000", kPayer, "100000.00"},
                            {"14099000001", "003", "0000", kPayer, "100000.00"},
                            {"147090PE001", "004", "0000", kPayer, "-100000.00"}};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
}

// A subsidised payer (group 31 under scheme 4, receivable 140911) discharged
// in the period: the header's payments up to the cutoff date, reversed, are
// the deducted share, posted on its own line and taken off the invoice line.
TEST_F(BillPostingEntryList, ASubsidisedInvoiceDeductsItsPaymentsUpToTheCutoff) {
  lay_company('4');
  put_master("\\CONTROL\\KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, third_party(kPayer, "EPS SUBSIDIADA", 31));
  Record h = header(kInvoice);
  h.put(n::FECHA_ABON(1), "20240301");
  h.put(n::SECU_ABON(1), "1R000001001");
  h.set(n::VLR_ABON(1), Decimal(-100000, 2));
  h.put(n::FECHA_ABON(2), "20240315");
  h.put(n::SECU_ABON(2), "1R000002001");
  h.set(n::VLR_ABON(2), Decimal(-500000, 2));
  put_header(h);
  ASSERT_EQ(posting().status, 200);
  std::vector<Line> lines = voucher_lines(kVoucher);
  std::vector<Line> want = {{"41250400050", "001", "0101", kPayer, "-100000.00"},
                            {"14091300001", "002", "0000", kPayer, "1000.00"},
                            {"14091100001", "003", "0000", kPayer, "99000.00"}};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
}

// A posting refused after its first change (the re-totalling of the
// header, the removal of the invoice's earlier posting, the lines of its
// table) is answered and leaves the journal, the headers and the vouchers
// as they stood before it: the earlier posting whole.  The invoice is first
// posted, then its set-up changed so that the next posting is refused: 32
// vouchers more, whose shares need more entries than the table of accounts
// holds; or the account scheme 7, which has no PE account, with the
// discharge in the next month, so that the total has no account.
TEST_F(BillPostingEntryList, ARefusedPostingLeavesTheEarlierPostingAndTheHeaderAsTheyWere) {
  struct Case {
    const char* what;
    void (*refusing)();
    const char* answer;
  } cases[] = {
      {"full table",
       [] {
         put_procedures("I44");
         put_vouchers_of_many_shares(kInvoice, '4', 2, 32);
       },
       "TABLA DE CUENTAS LLENA"},
      {"no account for the total",
       [] {
         lay_company('7');
         Record h = stored_header(kInvoice);
         h.put(n::FECHA_RET, "20240410");
         put_header(h);
       },
       "SIN CUENTA PARA EL TOTAL DE LA FACTURA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lay_company('3');
    lay_masters();
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    put_header(header(kInvoice));
    put_voucher(voucher("014000001", kInvoice, "890201", Decimal(10000000, 2)));
    ASSERT_EQ(list(posting()).size(), 4u);
    const std::vector<Line> earlier = voucher_lines(kVoucher);
    ASSERT_EQ(earlier.size(), 4u);
    c.refusing();
    const StorePicture before = picture_of(posting_files());
    expect_error_page(posting(), "KQ-1", c.answer, "bill-posting-entry-list");
    EXPECT_EQ(picture_differences(picture_of(posting_files()), before), "");
    EXPECT_EQ(voucher_lines(kVoucher), earlier);
  }
}

class BillPostingWithholdings : public BillPostingEntryList {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240320100000"}, {"withholding-steps-company", "900123456"}}});
  }
};

TEST_F(BillPostingWithholdings, WithholdingPairsAreRecordedInTheHeader) {
  Record h = header(kInvoice);
  h.set(n::PORCRETENC_NUM, 4);
  put_header(h);
  // The voucher's own third party is the payer: the third party held after
  // the walk is the last one read.
  Record v = voucher("014000001", kInvoice, "890201", Decimal(10000000, 2));
  v.set(fs::MED_OTR, kPayer);
  put_voucher(v);
  ASSERT_EQ(posting().status, 200);
  std::vector<Line> lines = voucher_lines(kVoucher);
  std::vector<Line> want = {{"41250400050", "001", "0101", kPayer, "-100000.00"},
                            {"13051000001", "002", "0000", kPayer, "100000.00"},
                            {"13551900020", "003", "0000", kPayer, "800.00"},
                            {"23659000099", "004", "0000", kPayer, "-800.00"},
                            {"13551000001", "0ZY", "0000", kPayer, "4000.00"},
                            {"13051000001", "0ZZ", "0000", kPayer, "-4000.00"}};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
  Record stored = stored_header(kInvoice);
  EXPECT_EQ(stored.str(n::SECU_ABON(1)), "400001230ZZ");
  EXPECT_EQ(stored.num(n::VLR_ABON(1)).str(), "-4000.00");
  EXPECT_EQ(stored.str(n::FECHA_ABON(1)), "20240315");

  // The payer's self-withholding adds its numbered pair; its negative line of
  // lot 40 records nothing and clears the first negative entry of lots 30,
  // 40 and 50, the "0ZZ" of the same posting.
  Record payer = third_party(kPayer, "EPS SALUD", 10);
  payer.put(t::RETENCION, "S");
  payer.set(t::PORC_RETENCION, Decimal(400, 3));
  put_master("\\CONTROL\\KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, payer);
  ASSERT_EQ(posting().status, 200);
  lines = voucher_lines(kVoucher);
  want.insert(want.begin() + 4, {{"13551800001", "005", "0000", kPayer, "400.00"},
                                 {"13051000001", "006", "0000", kPayer, "-400.00"}});
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
  stored = stored_header(kInvoice);
  for (int e = 1; e <= n::kPayments; ++e) EXPECT_TRUE(stored.num(n::VLR_ABON(e)).is_zero()) << e;
}

}  // namespace
}  // namespace ips::test
