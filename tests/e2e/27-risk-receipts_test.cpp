// The risk-bill receipt posting over HTTP on the demo root: receipts of
// class 6 and class 4 companies with their budget income (prorated, and the
// company that takes the whole opening amount), sent again, the reference
// that keeps receipts apart, the settlement of service vouchers and invoice
// headers, the line-date and payee rules, the readings of the line items and
// the refusals that come before any write.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "vouchers/voucher_file.h"
#include "records/archivo-correspon.h"
#include "records/archivo-costo.h"
#include "records/archivo-lotes.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "records/movimiento-pre.h"
#include "records/saldos-pre.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/receipt_support.h"
#include "tests/e2e/store_picture_support.h"

namespace ips::test {
namespace {

using namespace receipt_data;

namespace fs = rec::factura_servicios;
namespace nu = rec::numeracion;
namespace mv = rec::movimiento_diario;
namespace mp = rec::movimiento_pre;
namespace sp = rec::saldos_pre;
namespace u = rec::usuarios;

// Both the module each request is posted to and the default third field that expect_error looks
// for, so an error that names something else there must pass its own detail.
const std::string kModule = "risk-bill-receipt-posting";
const std::string kCorrespondence = demo::Writer::data("PROG\\DATOS\\KQ-CORRES.DAT");
const std::string kMovements = demo::Writer::company("\\PRE\\KQ-MOVIP.DAT");
const std::string kBalances = demo::Writer::company("\\PRE\\KQ-SALDP.DAT");
// The voucher class '1' matches the default voucher_class of Line. A service voucher keyed
// "011000123" is the one a line with prefix "C" and number "000123" pays.
const std::string kVouchers1 = demo::Writer::company(voucher_class_relative('1'));
// Ten digits with a leading zero, as the journal stores a tax number. The chart gives the same
// payer as the number 800111222.
const std::string kPayerNit = "0800111222";
// The same number as the setting "risk-receipt-client-tax-number", so a company laid with this
// default counts as the client in the payee rules for 1205 and 23359500001.
const long long kCompanyNit = 900123456LL;
// The payee is answered in a field of thirty characters between quotes. With no payee the field is
// all blanks, and the closing quote keeps rtrim from cutting them.
const std::string kBlankPayee = "\"" + std::string(30, ' ') + "\"";

// Decimal takes the amount in hundredths, so pesos(-250000) is built from -25000000 with two
// decimals.
Decimal pesos(long long whole) { return Decimal(whole * 100, 2); }

// The items of "datosh".
struct Items {
  // The number's first digit differs from the second, so the two parts of the budget reference can
  // be told apart: "123456" gives "23456 " and "01". The date is the day of the test clock.
  std::string folder = "\\CONTROL\\", lot = "CJ", operator_code = "CAJA", number = "123456", date = "240315",
              correspondence = "2024000001";
  std::string datosh() const {
    // The items are read by position, with the session and company first. The qualified name is
    // needed because this member hides the free function datosh.
    return ips::test::datosh({kSession, kCompany, folder, "X", lot, operator_code, number, date, correspondence});
  }
};

// One voucher line: fourteen items.
struct Line {
  // The account has no default, so a line left without one is skipped by the posting. The line
  // date 240401 differs on purpose from the receipt's 240315: whichever of them is stored shows
  // which date rule was applied.
  std::string account, cost = "0000", nit = kPayerNit, prefix = "A", number = "000000", value = "0", base = "0",
                       detail = "ABONO", voucher_class = "1", line_date = "240401", reference = "", mark = "",
                       identification = "", budget = "";
  std::string text() const {
    // The order of the items is the request's format. An empty item still keeps its bar, so the
    // budget document stays the fourteenth even when reference, mark and identification are empty.
    return account + "|" + cost + "|" + nit + "|" + prefix + "|" + number + "|" + value + "|" + base + "|" + detail +
           "|" + voucher_class + "|" + line_date + "|" + reference + "|" + mark + "|" + identification + "|" + budget;
  }
};

// The host is started once for the suite, while SetUp lays the files again before each test. The
// static helpers write records straight to those files, post a receipt and read the records back,
// so a test checks what was stored as well as what was answered.
class RiskReceipts : public ListingDemoTest {
 public:
  static void SetUpTestSuite() {
    // Each entry of the receivable prefixes is a company class followed by four account digits:
    // 61319 makes 1319 the account on which a class 6 company settles, and 41409 makes it 1409 for
    // class 4.
    start_listing({.settings = {{"test-clock", "20240315101500"},
                                {"risk-receipt-receivable-prefixes", "61319, 41409,51301"},
                                {"risk-receipt-client-tax-number", "900123456"}}});
  }

 protected:
  // The base class lays its files first and these writes then replace the ones the tests depend
  // on. A test that needs a fresh store in the middle of its run can call this again.
  void SetUp() override {
    ListingDemoTest::SetUp();
    company('6');
    // The files are laid empty rather than left out, because a missing file is an error of its
    // own: without the correspondence or the budget movements file the posting is refused with
    // status 35.
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
    write_records(kPatients, rec::ARCHIVO_PACIENTES, {});
    write_records(kCorrespondence, rec::ARCHIVO_CORRESPON, {});
    write_records(kMovements, rec::MOVIMIENTO_PRE, {});
    write_records(kBalances, rec::SALDOS_PRE, {});
    write_records(kVouchers1, rec::FACTURA_SERVICIOS, {});
    // The first name is longer than thirty characters, so the payee answer shows where it is cut:
    // "EPS SALUD DEL RIESGO CONTRATAD".
    write_records(kThirdParties, rec::ARCHIVO_TERCEROS,
                  {third_party(kPayerNit, "EPS SALUD DEL RIESGO CONTRATADO S.A."), third_party("0800222333", "BANCO")});
    Record c(rec::ARCHIVO_COSTO);
    c.initialize();
    c.put(rec::costo::CODIGO, "0000");
    write_records(kCosts, rec::ARCHIVO_COSTO, {std::string(c.bytes())});
    // The accounts cover the payee cases: most have a third party on file, 11100512302 has none,
    // and 11100500003 names 700000001, which is not in the third-party file. The account
    // 11209945601 is left out so that it can stand for one not in the chart.
    write_records(kMasters, rec::ARCHIVO_MAESTROS,
                  {chart("11050500001", 800111222), chart("11100500001", 800222333), chart("11100512302", 0),
                   chart("11100500003", 700000001), chart("21050500001", 800222333), chart("12050500001", 800222333),
                   chart("23359500001", 800111222)});
    // "CJ" is the default lot of Items. Its record is needed when a settling company pays a
    // service voucher, and no other lot is laid, so "ZZ" is refused.
    Record lot(rec::ARCHIVO_LOTES);
    lot.initialize();
    lot.put(rec::lotes::LOTE, "CJ");
    lot.put(rec::lotes::NOMBRE, "RECIBOS DE RIESGO");
    lot.put(rec::lotes::CODIGO, "01");
    write_records(kLots, rec::ARCHIVO_LOTES, {std::string(lot.bytes())});
  }

  // Replaces the configuration with a single record. Tests call it between requests to change the
  // class, the settlement flag ("S" settles, "N" does not) or the tax number, and the next request
  // goes by the new values without a restart of the host.
  static void company(char klass, std::string_view settles = "S", long long nit = kCompanyNit) {
    Record c(rec::ARCHIVO_USUARIOS);
    c.initialize();
    c.put(u::LLAVE, "HOSPITAL PUBLICO DEMO");
    c.set(u::NIT, nit);
    c.put(u::TIPO_EMPRESA, std::string(1, klass));
    c.put(u::CONTROL_FACTURA, settles);
    c.put(u::ARCHIVO_TERCEROS, std::string(demo::kCompany) + "\\CONTROL\\KQ-ARCHTER.DAT");
    write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
  }
  static std::string third_party(std::string_view nit, std::string_view name) {
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.put(rec::terceros::NIT, nit);
    t.put(rec::terceros::NOMBRE, name);
    return std::string(t.bytes());
  }
  static std::string chart(std::string_view account, long long nit) {
    Record a(rec::ARCHIVO_MAESTROS);
    a.initialize();
    // The chart's key is the eleven-digit account followed by "4": 11050500001 is filed as
    // "110505000014".
    a.put(rec::maestros::LLAVE, std::string(account) + "4");
    a.put(rec::maestros::NOMBRE, "CUENTA " + std::string(account));
    a.set(rec::maestros::NIT, nit);
    return std::string(a.bytes());
  }
  // A budget document's opening movement (type "10" for the 2024 documents
  // 24000 and above), with or without a link.
  static void opening(std::string_view document, std::string_view item, long long amount, long long link_amount = 0) {
    Record r(rec::MOVIMIENTO_PRE);
    r.initialize();
    r.put(mp::CODIGO, item);
    r.put(mp::FECHA, "240101");
    // The comparison is by text, which orders the documents correctly because they all have five
    // digits: "24101" lies between "24000" and "90000" and gets type "10".
    r.put(mp::TIPO, document >= "24000" && document < "90000" ? "10" : "08");
    r.put(mp::DOCUMENTO, std::string(document) + " ");
    r.put(mp::REFERENCIA, "00001 ");
    r.set(mp::VALOR, pesos(amount));
    // Without a link amount the link fields stay as initialize left them, and the whole income
    // then goes to VALOR.
    if (link_amount != 0) {
      r.put(mp::ENLACE, "1C");
      r.put(mp::REF_ENLACE, "12345 ");
      r.set(mp::VALOR_ENLACE, pesos(link_amount));
    }
    // put_record adds to what is on file, so a test can lay several openings one after another,
    // where write_records would leave only the last.
    put_record(kMovements, rec::MOVIMIENTO_PRE, r.bytes());
  }
  // A slot counts as taken when its value is not zero. With one taken slot the next payment goes
  // to slot 2; with five the voucher is full and a further payment is refused with "09".
  static Record voucher(std::string_view key, int taken_slots = 0) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, key);
    v.put(fs::FECHA, "20240301");
    v.put(fs::NIT, kPayerNit);
    for (int k = 1; k <= taken_slots; ++k) {
      v.put(fs::FECHA_ABON_SALUD(k), "002402");
      // The reference is the lot, six digits of receipt number and three of sequence,
      // "CJ000001001" for slot 1. The slot number is written with one digit, which is enough for
      // the five slots.
      v.put(fs::SECU_ABON_SALUD(k), "CJ00000" + digits(k, 1) + "001");
      v.set(fs::VLR_ABON_SALUD(k), pesos(-1000));
    }
    return v;
  }

  static Response send(const Items& i, const std::vector<Line>& lines) {
    Fields f{{"datosh", i.datosh()}};
    // The field names count from LIN-001 without gaps. A test that needs a gap has to build its
    // fields itself, because the posting stops reading at the first number not sent.
    for (size_t n = 0; n < lines.size(); ++n)
      f.emplace_back("LIN-" + digits(static_cast<long long>(n + 1), 3), lines[n].text());
    return post(kModule, f);
  }
  // The one answer line: the quoted payee.
  static std::string payee(const Response& r) {
    // A wrong number of answer lines is reported but does not end the test. The empty string
    // returned when there is no line differs from every expected payee, which holds at least its
    // two quotes.
    std::vector<std::string> l = list_lines(r, kModule);
    EXPECT_EQ(l.size(), 1u) << r.body;
    return l.empty() ? "" : std::string(rtrim(l[0]));
  }
  static void expect_error(const Response& r, std::string_view code, std::string_view text,
                           std::string_view detail = kModule) {
    // The three parts of the error page are compared exactly. What they carry depends on the
    // error: a refused item puts its text in the second, while a budget failure puts its code
    // there and its message in the third.
    ErrorPage e = error_page(r.body);
    EXPECT_EQ(e.statuscode, code) << r.body;
    EXPECT_EQ(e.datosrecibidos, text) << r.body;
    EXPECT_EQ(e.programa_id, detail) << r.body;
  }
  static std::vector<Record> all(const std::string& file, const Layout& layout) {
    std::vector<Record> out;
    for (const std::string& raw : records_of(file, layout)) {
      Record r(layout);
      r.assign(raw);
      out.push_back(r);
    }
    return out;
  }
  static std::vector<Record> journal() { return all(kJournal, rec::MOVIMIENTO_DIARIO); }
  // The journal line of a sequence.
  static std::optional<Record> journal_line(std::string_view sequence) {
    // Only the sequence is compared, so with several receipts in the journal this gives the first
    // match. Use it where one receipt has been posted; otherwise look the line up by its voucher
    // number.
    for (const Record& r : journal())
      if (r.get(mv::SECUENCIA) == sequence) return r;
    return std::nullopt;
  }
  static std::vector<Record> incomes() {
    std::vector<Record> out;
    // Type "05" marks the income that receipts post. The openings laid by the tests have type "10"
    // and stay out of the count.
    for (const Record& r : all(kMovements, rec::MOVIMIENTO_PRE))
      if (r.get(mp::TIPO) == "05") out.push_back(r);
    return out;
  }
  static std::optional<Record> balance(std::string_view item) {
    // The stored item code fills nineteen characters, so the code asked for is padded to that
    // width before it is compared.
    for (const Record& r : all(kBalances, rec::SALDOS_PRE))
      if (r.get(sp::CODIGO) == fit(item, 19)) return r;
    return std::nullopt;
  }
  static Record stored_voucher(std::string_view key) {
    for (const Record& r : all(kVouchers1, rec::FACTURA_SERVICIOS))
      if (r.get(fs::LLAVE) == key) return r;
    // The failure is recorded and a blank record returned, so the test goes on and its later
    // checks on the voucher do not stop it with an exception.
    ADD_FAILURE() << "no voucher " << key;
    return Record(rec::FACTURA_SERVICIOS);
  }
};

// The receipt of a class 6 company: a cash debit, the credit that pays a
// service voucher, income lines of two budget documents.
std::vector<Line> class6_receipt() {
  std::vector<Line> l(6);
  l[0].account = "11050500001";
  l[0].value = "1,400,000.00";
  // The line that settles: 1319 is the receivable account of class 6, and prefix "C" with number
  // "000123" leads to the service voucher and not to an invoice header. Other tests remove this
  // line by its index.
  l[1].account = "13190500001";
  l[1].prefix = "C";
  l[1].number = "000123";
  l[1].value = "-1000000";
  // Together with the next line this gives document 24101 its 300,000, since the budget step adds
  // up the lines of a document before it posts any income.
  l[2].account = "24070600010";
  l[2].value = "200000";
  l[2].budget = "24101";
  l[3].account = "43120500001";
  l[3].value = "100000";
  l[3].budget = "24101";
  l[4].account = "43120500002";
  l[4].value = "100000";
  l[4].budget = "24205";
  // A credit on a 1110 account decides the payee: the chart gives this one the third party
  // 800222333, whose name is "BANCO". The cash line is a debit and names nobody.
  l[5].account = "11100500001";
  l[5].value = "-50000";
  l[5].detail = "DEVOLUCION";
  return l;
}

TEST_F(RiskReceipts, Class6ReceiptPostsJournalBudgetIncomeAndSettlementAndResentChangesNothing) {
  opening("24101", "2110101", 1000000, 200000);  // base 1,200,000: 300,000 received is a quarter
  opening("24205", "2110205", 500000);
  // Slot 1 is taken beforehand, so the payment must find the first free slot instead of writing
  // over the first one.
  put_record(kVouchers1, rec::FACTURA_SERVICIOS, voucher("011000123", 1).bytes());
  const std::string expected_payee = "\"BANCO                         \"";

  std::vector<Record> first_journal, first_incomes;
  // The second round posts the identical receipt. The same checks run in both, so a repeated line,
  // income movement or voucher slot would show up as a wrong count or amount.
  for (int sending = 1; sending <= 2; ++sending) {
    SCOPED_TRACE("sending " + std::to_string(sending));
    EXPECT_EQ(payee(send({}, class6_receipt())), expected_payee);

    std::vector<Record> j = journal();
    ASSERT_EQ(j.size(), 6u);
    std::optional<Record> first = journal_line("001");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get(mv::CUENTA), "11050500001");
    EXPECT_EQ(first->get(mv::NIT), "0800111222");
    EXPECT_EQ(first->get(mv::FECHA), "240315");
    EXPECT_EQ(first->get(mv::COMPROBANTE), "CJ123456001");
    EXPECT_EQ(first->num(mv::VALOR), pesos(1400000));
    EXPECT_EQ(first->get(mv::FECHA_ULT), "240315") << "class 6 takes the voucher date";
    EXPECT_EQ(first->get(mv::OPERADOR), "CAJA");
    EXPECT_EQ(first->get(mv::DETALLE), fit("ABONO", 50));
    std::optional<Record> income = journal_line("003");
    ASSERT_TRUE(income);
    // The budget document is stored with six digits, so the "24101" sent becomes "024101".
    EXPECT_EQ(income->get(mv::DOC_PRESUPUESTO), "024101");
    EXPECT_EQ(journal_line("002")->get(mv::DOCUMENTO), "C000123");

    // Budget: 300,000 for 24101 (prorated), 100,000 for 24205 (no link).
    std::vector<Record> in = incomes();
    ASSERT_EQ(in.size(), 2u);
    for (const Record& m : in) {
      EXPECT_EQ(m.get(mp::REFERENCIA), "23456 ") << "the voucher number's last five digits";
      EXPECT_EQ(m.get(mp::SEC_REFERENCIA), "01") << "and its first digit";
      EXPECT_EQ(m.get(mp::OPERADOR), "CAJA");
      EXPECT_EQ(m.get(mp::FECHA), "240315");
      EXPECT_EQ(m.get(mp::ENLACE), "1C");
    }
    EXPECT_EQ(in[0].get(mp::DOCUMENTO), "24101 ");
    // Received 300,000 over a base of 1,000,000 + 200,000 is a quarter. The opening gives 250,000
    // and the link 50,000, both stored negative because income has the opposite sign to the line's
    // positive value.
    EXPECT_EQ(in[0].num(mp::VALOR), pesos(-250000));
    EXPECT_EQ(in[0].num(mp::VALOR_ENLACE), pesos(-50000));
    EXPECT_EQ(in[1].get(mp::DOCUMENTO), "24205 ");
    EXPECT_EQ(in[1].num(mp::VALOR), pesos(-100000));
    std::optional<Record> b = balance("2110101");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->num(sp::TOTAL_10), pesos(1000000));
    // The balance takes the movement's own value without the link part: 250,000 and not 300,000.
    // After the second sending it must still be the same, not doubled.
    EXPECT_EQ(b->num(sp::total(5)), pesos(-250000));

    // The service voucher: slot 2 (slot 1 was taken), never twice.
    Record v = stored_voucher("011000123");
    // Zeros, then the year and month of the receipt's date, 2403. The line's own date, 240401,
    // would have given 2404.
    EXPECT_EQ(v.get(fs::FECHA_ABON_SALUD(2)), "002403");
    EXPECT_EQ(v.get(fs::SECU_ABON_SALUD(2)), "CJ123456002");
    EXPECT_EQ(v.num(fs::VLR_ABON_SALUD(2)), pesos(-1000000));
    EXPECT_TRUE(v.num(fs::VLR_ABON_SALUD(3)).is_zero());

    if (sending == 1) {
      first_journal = j;
      first_incomes = in;
    } else {
      // On the second sending whole records are compared byte by byte, so a change in a field that
      // no check above names is also caught.
      for (size_t n = 0; n < j.size(); ++n) EXPECT_EQ(j[n].bytes(), first_journal[n].bytes()) << n;
      for (size_t n = 0; n < in.size(); ++n) EXPECT_EQ(in[n].bytes(), first_incomes[n].bytes()) << n;
    }
  }
}

// One receipt posted by several clerks at the same moment: the postings run
// one after the other and each answers as the receipt sent again does; the
// journal, the budget, the voucher and the headers hold what one posting
// leaves.
TEST_F(RiskReceipts, OneReceiptPostedAtOnceAnswersAsPostedInTurn) {
  // Lays the starting state again, so that the rounds with one, two and four clerks do not build
  // on each other's postings.
  auto lay = [this] {
    SetUp();
    opening("24101", "2110101", 1000000, 200000);
    opening("24205", "2110205", 500000);
    put_record(kVouchers1, rec::FACTURA_SERVICIOS, voucher("011000123", 1).bytes());
  };
  // Joins the records of the five files a receipt can change into one list. A difference in any of
  // them makes the state differ from what postings in turn leave.
  auto stored = [] {
    std::vector<std::string> all = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
    append(all, records_of(kMovements, rec::MOVIMIENTO_PRE));
    append(all, records_of(kBalances, rec::SALDOS_PRE));
    append(all, records_of(kVouchers1, rec::FACTURA_SERVICIOS));
    append(all, records_of(kHeaders, rec::ARCHIVO_NUMERACION));
    return all;
  };
  Fields f{{"datosh", Items{}.datosh()}};
  const std::vector<Line> lines = class6_receipt();
  for (size_t n = 0; n < lines.size(); ++n)
    f.emplace_back("LIN-" + digits(static_cast<long long>(n + 1), 3), lines[n].text());
  // After the last round, four postings of the same receipt, the journal must still hold its six
  // lines once.
  for (int n : {1, 2, 4}) expect_at_once_as_in_turn(host(), kModule, f, n, lay, stored);
  EXPECT_EQ(journal().size(), 6u);
}

TEST_F(RiskReceipts, ReceiptsWhoseNumbersShareFiveDigitsKeepTheirOwnIncome) {
  // The reference holds only the last five digits of the receipt number. 123456 and 223456
  // therefore share "23456 ", and the first digit, kept as "01" or "02", is what stops the later
  // one from replacing the earlier one's income.
  opening("24101", "2110101", 1000000);
  struct Case {
    const char* number;
    const char* reference;
    const char* sequence;
    long long received;
  } cases[] = {{"123456", "23456 ", "01", 1000}, {"123457", "23457 ", "01", 2000}, {"223456", "23456 ", "02", 3000}};
  for (const Case& c : cases) {
    Items i;
    i.number = c.number;
    std::vector<Line> l(1);
    l[0].account = "43120500001";
    l[0].value = std::to_string(c.received);
    l[0].budget = "24101";
    EXPECT_EQ(payee(send(i, l)), kBlankPayee) << c.number;
  }
  std::vector<Record> in = incomes();
  ASSERT_EQ(in.size(), 3u) << "no receipt replaced another's income movement";
  Decimal total;
  for (const Case& c : cases) {
    bool found = false;
    for (const Record& m : in)
      if (m.get(mp::REFERENCIA) == c.reference && m.get(mp::SEC_REFERENCIA) == c.sequence) {
        found = true;
        EXPECT_EQ(m.num(mp::VALOR), pesos(-c.received)) << c.number;
      }
    EXPECT_TRUE(found) << c.number;
    total = total + pesos(-c.received);
  }
  // The balance gathers the income of the three receipts: 1000 + 2000 + 3000, so -6000.
  EXPECT_EQ(balance("2110101")->num(sp::total(5)), total);
}

TEST_F(RiskReceipts, TheBudgetStepSumsPerDocumentAboveTheClassThreshold) {
  // Class 6: accounts below 1328 and documents 0 and 99999 add nothing; the
  // sum of a document's lines is one call (and may be zero: no movement).
  opening("24101", "2110101", 1000000);
  opening("24205", "2110205", 1000000);
  opening("24301", "2110301", 1000000);
  std::vector<Line> l(7);
  const char* rows[][3] = {{"13190500001", "500", "24101"}, {"13280500001", "100.00", "24101"},
                           {"24070500001", "50.50", "24101"}, {"43120500001", "700", "0"},
                           {"43120500001", "700", "99999"},   {"43120500002", "100", "24205"},
                           {"43120500003", "-100", "24205"}};
  for (size_t n = 0; n < l.size(); ++n) {
    l[n].account = rows[n][0];
    l[n].value = rows[n][1];
    l[n].budget = rows[n][2];
    l[n].prefix = "A";
  }
  EXPECT_EQ(payee(send({}, l)), kBlankPayee);
  std::vector<Record> in = incomes();
  ASSERT_EQ(in.size(), 1u) << "24205 cancels out; 24301 had no line";
  EXPECT_EQ(in[0].get(mp::DOCUMENTO), "24101 ");
  EXPECT_EQ(in[0].num(mp::VALOR), Decimal(-15050, 2)) << "1328 and 2407 count, 1319 does not";
  EXPECT_EQ(journal().size(), 7u);

  // Class 4: 1409 is below its threshold 1420; class 2 keeps no budget.
  for (char klass : {'4', '2'}) {
    // Only the movements are laid again. The journal keeps the earlier receipts, so each class
    // posts under a number of its own and is not taken for a receipt sent again.
    write_records(kMovements, rec::MOVIMIENTO_PRE, {});
    opening("24101", "2110101", 1000000);
    company(klass, "N");
    Items i;
    i.number = klass == '4' ? "000401" : "000201";
    std::vector<Line> m(2);
    m[0].account = "14090500001";
    m[0].value = "300";
    // This line names the same document but lies below the threshold, so of the 500 received only
    // the 200 on 1420 may reach the budget.
    m[0].budget = "24101";
    m[1].account = "14200500001";
    m[1].value = "200";
    m[1].budget = "24101";
    EXPECT_EQ(payee(send(i, m)), kBlankPayee);
    std::vector<Record> got = incomes();
    if (klass == '2') {
      EXPECT_TRUE(got.empty());
    } else {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].num(mp::VALOR), pesos(-200));
    }
  }
}

// A line keeps its own date only for a credit on an account above 2105 and below the limit of the
// company's class. For class 5 the limit is 2201: 2150 with -10 stores 240401, while 2210, or 2150
// with 10, stores the receipt's 240315.
TEST_F(RiskReceipts, LineDateRuleByClassAccountAndSign) {
  struct Case {
    char klass;
    const char* account;
    const char* value;
    const char* date;
  } cases[] = {
      {'5', "21500500001", "-10", "240401"},  // between 2105 and the class limit 2201, a credit: its own date
      {'5', "22100500001", "-10", "240315"},  // above the limit
      {'5', "21500500001", "10", "240315"},   // a debit
      {'5', "21050500001", "-10", "240315"},  // 2105 itself is not above 2105
      {'2', "23100500001", "-10", "240401"},  // limit 2320
      {'3', "23700500001", "-10", "240315"},  // limit 2365
      {'6', "21500500001", "-10", "240315"},  // classes 4 and 6: always the voucher date
      {'4', "21500500001", "-10", "240315"},
      {'1', "21500500001", "-10", "240315"},  // no class limit
  };
  int n = 0;
  for (const Case& c : cases) {
    company(c.klass, "N");
    Items i;
    // The journal grows from case to case, so each case has its own receipt number and its line is
    // looked up by that number. The flag makes a case fail when no such line was stored.
    i.number = digits(++n, 6);
    std::vector<Line> l(1);
    l[0].account = c.account;
    l[0].value = c.value;
    send(i, l);
    bool found = false;
    for (const Record& r : journal())
      if (r.get(mv::NRO_COMP) == i.number) {
        found = true;
        EXPECT_EQ(r.get(mv::FECHA_ULT), c.date) << c.klass << " " << c.account << " " << c.value;
      }
    EXPECT_TRUE(found) << c.klass << " " << c.account;
  }
}

TEST_F(RiskReceipts, PayeeRule) {
  const std::string bank = "\"BANCO                         \"";
  const std::string eps = "\"EPS SALUD DEL RIESGO CONTRATAD\"";
  // Without a third party in the chart, or without the account itself, the payee is characters 7
  // to 9 of the account: 11100512302 gives "123" and 11209945601 gives "456". A third party not on
  // file is answered by its number. Of several credits the later one decides, whatever its amount.
  struct Case {
    const char* name;
    long long company_nit;
    std::vector<std::pair<const char*, const char*>> lines;  // account, value
    std::string payee;
  } cases[] = {
      {"no line", kCompanyNit, {}, kBlankPayee},
      {"a debit on cash", kCompanyNit, {{"11050500001", "100"}}, kBlankPayee},
      {"a credit on cash", kCompanyNit, {{"11050500001", "-100"}}, eps},
      {"the later of two credits", kCompanyNit, {{"11050500001", "-100"}, {"11100500001", "-5"}}, bank},
      {"no third party in the chart", kCompanyNit, {{"11100512302", "-5"}}, "\"123" + std::string(27, ' ') + "\""},
      {"not in the chart", kCompanyNit, {{"11209945601", "-5"}}, "\"456" + std::string(27, ' ') + "\""},
      {"a third party not on file", kCompanyNit, {{"11100500003", "-5"}}, "\"0700000001" + std::string(20, ' ') + "\""},
      {"2105", kCompanyNit, {{"21050500001", "-5"}}, bank},
      {"1133 and above", kCompanyNit, {{"11330500001", "-5"}}, kBlankPayee},
      {"1205 for the client", kCompanyNit, {{"12050500001", "-5"}}, bank},
      {"1205 for another company", 800000001, {{"12050500001", "-5"}}, kBlankPayee},
      {"23359500001 for the client", kCompanyNit, {{"23359500001", "-5"}}, eps},
      {"23359500001 for another company", 800000001, {{"23359500001", "-5"}}, kBlankPayee},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Class 2 keeps no budget and "N" turns settlement off, so only the payee rule is at work
    // here. The tax number decides whether the company is the client, for whom credits on 1205 and
    // 23359500001 also name a payee.
    company('2', "N", c.company_nit);
    Items i;
    i.number = digits(++n, 6);
    std::vector<Line> l;
    for (const auto& [account, value] : c.lines) {
      Line x;
      x.account = account;
      x.value = value;
      l.push_back(x);
    }
    EXPECT_EQ(payee(send(i, l)), c.payee) << c.name;
  }
}

// The first three lines are skipped and use up no number, so LIN-004 is stored as "001". A zero
// value is kept on 1110 but skipped on 1305.
TEST_F(RiskReceipts, SkippedLinesTakeNoSequenceAndItemsAreReadAsNumbers) {
  company('2', "N");
  struct Case {
    const char* account;
    const char* nit;
    const char* value;
    const char* budget;
    const char* sequence;  // nullptr: skipped
    Decimal stored_value;
    const char* stored_nit;
    const char* stored_budget;
  } cases[] = {
      {"", "1", "5", "", nullptr, {}, "", ""},
      {"00001", "1", "5", "", nullptr, {}, "", ""},
      {"13050500001", "1", "0", "", nullptr, {}, "", ""},  // zero beyond 1120
      {"11100500001", "12345", "0", "", "001", Decimal(), "0000012345", "000000"},
      {"11100500001", "12345.7", "$1,234.56", "123456", "002", Decimal(123456, 2), "0000012345", "023456"},
      {"11100500001", "-77", "1500.75-", "24101", "003", Decimal(-150075, 2), "0000000077", "024101"},
      {"11100500001", " 1 ", "12.345", "", "004", Decimal(1234, 2), "0000000001", "000000"},
      {"11100500001", "1", "100CR", "", "005", pesos(-100), "0000000001", "000000"},
      {"11100500001", "1", "-0", "", "006", Decimal(), "0000000001", "000000"},
      {"11100500001123", "1", "7", "", "007", pesos(7), "0000000001", "000000"},
  };
  // Examples of the reading: "$1,234.56" is 1234.56, "1500.75-" and "100CR" are negative, and
  // "12.345" is cut to 12.34, not rounded. Of a tax number the decimals and the sign are dropped,
  // so "-77" is 0000000077. The budget document keeps its last five digits: "123456" becomes
  // "023456".
  std::vector<Line> l;
  for (const Case& c : cases) {
    Line x;
    x.account = c.account;
    x.nit = c.nit;
    x.value = c.value;
    x.budget = c.budget;
    // The base gets the same text as the value, so both items are held to the same reading and the
    // same stored result.
    x.base = c.value;
    l.push_back(x);
  }
  send({}, l);
  std::vector<Record> j = journal();
  ASSERT_EQ(j.size(), 7u);
  for (const Case& c : cases) {
    if (!c.sequence) continue;
    std::optional<Record> r = journal_line(c.sequence);
    ASSERT_TRUE(r) << c.sequence;
    EXPECT_EQ(r->num(mv::VALOR), c.stored_value) << c.value;
    EXPECT_EQ(r->num(mv::BASE), c.stored_value) << c.value;
    // The sign sits in the upper half of the field's last byte: 0x40, or 0x50 for a negative
    // amount. For "-0" the positive form is expected, which comparing the numbers alone would not
    // show.
    EXPECT_EQ(r->get(mv::VALOR).back() & 0xF0, 0x40 | (c.stored_value.negative() ? 0x10 : 0)) << c.value;
    EXPECT_EQ(r->get(mv::NIT), c.stored_nit) << c.nit;
    EXPECT_EQ(r->get(mv::DOC_PRESUPUESTO), c.stored_budget) << c.budget;
    // An account longer than eleven characters is cut: 11100500001123 is stored as 11100500001.
    EXPECT_EQ(r->get(mv::CUENTA), "11100500001");
  }
}

TEST_F(RiskReceipts, ReadingStopsAtTheFirstLineNotPosted) {
  company('2', "N");
  Fields f{{"datosh", Items{}.datosh()}};
  Line a;
  a.account = "11100500001";
  a.value = "1";
  f.emplace_back("LIN-001", a.text());
  f.emplace_back("LIN-002", a.text());
  // LIN-003 is not sent, so reading ends there and this line is never posted. The fields are built
  // by hand because send leaves no gaps.
  f.emplace_back("LIN-004", a.text());
  payee(post(kModule, f));
  EXPECT_EQ(journal().size(), 2u);
}

TEST_F(RiskReceipts, NineHundredLinesAndNoMore) {
  company('2', "N");
  std::vector<Line> l(901);
  for (size_t n = 0; n < l.size(); ++n) {
    l[n].account = "11100500001";
    // Each line's value is its own number, so the last stored line, with value 900, shows that the
    // first nine hundred were taken and in order.
    l[n].value = std::to_string(n + 1);
  }
  EXPECT_EQ(payee(send({}, l)), kBlankPayee);
  std::vector<Record> j = journal();
  ASSERT_EQ(j.size(), 900u) << "LIN-901 is never read";
  EXPECT_EQ(j.back().get(mv::SECUENCIA), "900");
  EXPECT_EQ(j.back().num(mv::VALOR), pesos(900));
}

// The first line is good and carries budget income, while the fault is in the second. An empty
// journal and budget afterwards show that every item is read before the first line is written.
TEST_F(RiskReceipts, AnItemThatIsNoNumberRefusesTheReceiptBeforeAnyWrite) {
  opening("24101", "2110101", 1000000);
  struct Case {
    const char* field;
    const char* text;
    const char* answer;
  } cases[] = {
      {"value", "12A", "VALOR NO VALIDO LIN-002: VALOR"},
      {"value", "--5", "VALOR NO VALIDO LIN-002: VALOR"},
      {"base", "1.2.3", "VALOR NO VALIDO LIN-002: BASE"},
      {"nit", "ABC", "VALOR NO VALIDO LIN-002: TERCERO"},
      {"nit", "$5", "VALOR NO VALIDO LIN-002: TERCERO"},
      {"budget", "24-01", "VALOR NO VALIDO LIN-002: DOCUMENTO PRESUPUESTO"},
  };
  for (const Case& c : cases) {
    std::vector<Line> l(2);
    l[0].account = "43120500001";
    l[0].value = "1000";
    l[0].budget = "24101";
    l[1].account = "43120500002";
    l[1].value = "5";
    // Picks the item to spoil by its name, with the budget document for any name not listed. The
    // names are turned into strings because comparing the bare pointers would not compare their
    // text.
    std::string Line::*member = std::string(c.field) == "value" ? &Line::value
                                : std::string(c.field) == "base" ? &Line::base
                                : std::string(c.field) == "nit"  ? &Line::nit
                                                                 : &Line::budget;
    l[1].*member = c.text;
    expect_error(send({}, l), "KQ-1", c.answer);
    EXPECT_TRUE(journal().empty()) << c.text;
    EXPECT_TRUE(incomes().empty()) << c.text;
  }
}

TEST_F(RiskReceipts, ASettlingCompanyWithoutTheLotsRecordIsRefusedBeforeAnyWrite) {
  opening("24101", "2110101", 1000000);
  put_record(kVouchers1, rec::FACTURA_SERVICIOS, voucher("011000123").bytes());
  Items i;
  // The default lot "CJ" is on file and "ZZ" is not. The refusal depends on the receipt paying a
  // service voucher, so the same lot posts once that line is removed.
  i.lot = "ZZ";
  std::vector<Line> l = class6_receipt();
  expect_error(send(i, l), "KQ-1", "NO EXISTE EL LOTE ZZ");
  EXPECT_TRUE(journal().empty());
  EXPECT_TRUE(incomes().empty());
  // A receipt that pays no service voucher does not need it.
  l.erase(l.begin() + 1);
  EXPECT_EQ(payee(send(i, l)), "\"BANCO                         \"");
  EXPECT_EQ(journal().size(), 5u);
}

// A receipt refused at its third line, whose voucher has its five payment
// slots taken ("09"), after its cash line and its payment of another
// voucher: the journal, the budget, the headers and the vouchers stand as
// the first receipt left them, no line and no slot of the refused one kept.
TEST_F(RiskReceipts, FullSlotsRefuseTheReceiptAndLeaveTheStoreAsItWas) {
  // Two vouchers of the same payer: 000123 with its five slots taken and 000124 with all of them
  // free.
  put_record(kVouchers1, rec::FACTURA_SERVICIOS, voucher("011000123", 5).bytes());
  put_record(kVouchers1, rec::FACTURA_SERVICIOS, voucher("011000124").bytes());
  auto paying = [](std::string_view number, std::string_view value) {
    Line l;
    l.account = "13190500001";
    l.prefix = "C";
    l.number = number;
    l.value = value;
    return l;
  };
  Line cash;
  cash.account = "11050500001";
  cash.value = "100";
  Items first;
  first.number = "000800";
  EXPECT_EQ(payee(send(first, {cash, paying("000124", "-100")})), kBlankPayee);
  // Shows that the first receipt really took slot 1 of 000124. Without this the comparison below
  // could hold for a store where payments are not written at all.
  ASSERT_EQ(stored_voucher("011000124").str(fs::SECU_ABON_SALUD(1)), "CJ000800002");
  const std::vector<StoredFile> files{{kJournal, &rec::MOVIMIENTO_DIARIO}, {kHeaders, &rec::ARCHIVO_NUMERACION},
                                      {kVouchers1, &rec::FACTURA_SERVICIOS}, {kMovements, &rec::MOVIMIENTO_PRE},
                                      {kBalances, &rec::SALDOS_PRE}};
  // Taken after the first receipt and before the refused one, so the first receipt's lines and
  // slot belong to the state that must remain.
  const StorePicture before = picture_of(files);
  cash.value = "300";
  // The order of the lines matters. The cash line and the payment of 000124 come before the full
  // voucher, so the refusal meets a receipt already partly worked through, and slot 2 of 000124
  // must be free again afterwards.
  expect_error(send({}, {cash, paying("000124", "-200"), paying("000123", "-100")}), "KQ-1", "09");
  EXPECT_EQ(picture_differences(picture_of(files), before), "");
  EXPECT_TRUE(stored_voucher("011000124").num(fs::VLR_ABON_SALUD(2)).is_zero());
}

TEST_F(RiskReceipts, TwoReceiptsPayingOneVoucherAtOnceTakeTwoSlots) {
  put_record(kVouchers1, rec::FACTURA_SERVICIOS, voucher("011000123").bytes());
  auto receipt = [](std::string number) {
    Items i;
    i.number = number;
    std::vector<Line> l(21);
    for (int n = 0; n < 20; ++n) {
      l[n].account = "11050500001";
      l[n].value = "100";
    }
    l[20].account = "13190500001";
    l[20].prefix = "C";
    l[20].number = "000123";
    l[20].value = "-2000";
    return send(i, l);
  };
  Response a, b;
  std::thread ta([&] { a = receipt("000801"); });
  std::thread tb([&] { b = receipt("000802"); });
  // Both threads are joined before their answers are read, and the checks run on the test's own
  // thread.
  ta.join();
  tb.join();
  EXPECT_EQ(payee(a), kBlankPayee);
  EXPECT_EQ(payee(b), kBlankPayee);
  Record v = stored_voucher("011000123");
  std::vector<std::string> refs = {v.str(fs::SECU_ABON_SALUD(1)), v.str(fs::SECU_ABON_SALUD(2))};
  // Either receipt may take slot 1, so the references are sorted first. One reference twice, or an
  // empty slot, would mean that one payment had replaced the other.
  std::sort(refs.begin(), refs.end());
  EXPECT_EQ(refs, (std::vector<std::string>{"CJ000801021", "CJ000802021"}));
}

TEST_F(RiskReceipts, SettlementTestAndTheInvoiceHeader) {
  // Class 6 settles on 1319 unless characters 5-6 are the class code 95;
  // a company without the settlement flag settles nothing.
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  // The header's key is the prefix followed by the number: the first line, with the default prefix
  // "A" and number "004711", pays this invoice.
  h.put(nu::LLAVE_NUM, "A004711");
  h.put(nu::NIT_NUM, kPayerNit);
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  put_record(kVouchers1, rec::FACTURA_SERVICIOS, voucher("011000123").bytes());
  std::vector<Line> l(3);
  l[0].account = "13190500001";
  l[0].number = "004711";
  l[0].value = "-700";
  l[1].account = "13199500001";
  l[1].prefix = "C";
  l[1].number = "000123";
  l[1].value = "-5";
  l[2].account = "13190500001";
  l[2].prefix = "C";
  l[2].number = "000123";
  l[2].value = "-9";
  for (int sending = 1; sending <= 2; ++sending) send({}, l);
  Record stored(rec::ARCHIVO_NUMERACION);
  stored.assign(records_of(kHeaders, rec::ARCHIVO_NUMERACION).at(0));
  EXPECT_EQ(stored.get(nu::SECU_ABON(1)), "CJ123456001");
  EXPECT_EQ(stored.num(nu::VLR_ABON(1)), pesos(-700));
  EXPECT_TRUE(stored.num(nu::VLR_ABON(2)).is_zero()) << "sent again: the same entry";
  Record v = stored_voucher("011000123");
  EXPECT_EQ(v.get(fs::SECU_ABON_SALUD(1)), "CJ123456003") << "the 95 line does not settle";
  EXPECT_TRUE(v.num(fs::VLR_ABON_SALUD(2)).is_zero());

  // The journal is emptied and the voucher laid with free slots again, so the next sending is a
  // new receipt. A slot left empty then comes from the settlement flag and not from a line already
  // on file.
  write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
  put_record(kVouchers1, rec::FACTURA_SERVICIOS, voucher("011000123").bytes());
  company('6', "N");
  send({}, l);
  EXPECT_TRUE(stored_voucher("011000123").num(fs::VLR_ABON_SALUD(1)).is_zero());
  EXPECT_EQ(journal().size(), 3u);
}

// An invoice whose header has all fifty payment entries taken: the receipt
// is refused whole before any write ("09"), its budget income included;
// once an entry is free the same request posts, each line once.
TEST_F(RiskReceipts, AFullPaymentTableRefusesTheWholeReceiptBeforeAnyWrite) {
  Record full(rec::ARCHIVO_NUMERACION);
  full.initialize();
  full.put(nu::LLAVE_NUM, "A004711");
  full.put(nu::NIT_NUM, kPayerNit);
  fill_payment_table(full);
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, full.bytes());
  opening("24101", "2110101", 1000000);
  std::vector<Line> l(3);
  l[0].account = "11050500001";
  l[0].value = "5,000.00";
  l[1].account = "13190500001";
  l[1].number = "004711";
  l[1].value = "-5,000.00";
  l[2].account = "43120500001";
  l[2].value = "5";
  l[2].budget = "24101";
  // Kept for comparison: after a refusal the file must hold only the opening, with no income of
  // the third line.
  const std::vector<std::string> movements = records_of(kMovements, rec::MOVIMIENTO_PRE);
  for (int sending = 1; sending <= 2; ++sending) {
    // A full invoice table answers "KQ-2" with its message in the third field, unlike a full
    // service voucher, which answers "KQ-1". It is sent twice to show that the first refusal left
    // nothing behind that changes the second.
    expect_error(send({}, l), "KQ-2", "09", "TABLA DE ABONOS LLENA");
    EXPECT_TRUE(journal().empty()) << sending;
    EXPECT_EQ(records_of(kMovements, rec::MOVIMIENTO_PRE), movements) << sending;
    EXPECT_EQ(records_of(kHeaders, rec::ARCHIVO_NUMERACION), std::vector<std::string>{std::string(full.bytes())});
  }

  Record room = full;
  // Setting the value to zero is enough to free the entry, whatever its other fields hold. The
  // payment must then land in entry 7 under its own reference.
  room.set(nu::VLR_ABON(7), Decimal());
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, room.bytes());
  EXPECT_EQ(payee(send({}, l)), kBlankPayee);
  EXPECT_EQ(journal().size(), 3u);
  EXPECT_EQ(incomes().size(), 1u);
  Record h(rec::ARCHIVO_NUMERACION);
  h.assign(records_of(kHeaders, rec::ARCHIVO_NUMERACION).at(0));
  EXPECT_EQ(h.str(nu::SECU_ABON(7)), "CJ123456002");
  EXPECT_EQ(h.num(nu::VLR_ABON(7)), pesos(-5000));
  // Sent again over the table now full: its line on file keeps its entry.
  EXPECT_EQ(payee(send({}, l)), kBlankPayee);
  EXPECT_EQ(journal().size(), 3u);
  // The header is compared whole. A resent receipt finds its line on file, needs no further entry
  // and leaves the record exactly as it was.
  EXPECT_EQ(records_of(kHeaders, rec::ARCHIVO_NUMERACION), std::vector<std::string>{std::string(h.bytes())});
}

TEST_F(RiskReceipts, FilesAndRoutineFailures) {
  // The correspondence file must be there: no journal line without it, and
  // the budget income posted before it is taken back with the failure.
  opening("24101", "2110101", 1000000);
  remove_file(kCorrespondence);
  std::vector<Line> l(1);
  l[0].account = "43120500001";
  l[0].value = "5";
  l[0].budget = "24101";
  Response r = send({}, l);
  ErrorPage e = error_page(r.body);
  EXPECT_EQ(e.statuscode, "35");
  // The missing file is named by its full path in the host's form, with forward slashes.
  EXPECT_EQ(rtrim(e.datosrecibidos), "//DEMO/DATOS/PROG/DATOS/KQ-CORRES.DAT");
  EXPECT_EQ(e.programa_id, kModule);
  EXPECT_TRUE(journal().empty());
  EXPECT_TRUE(incomes().empty());
  // The correspondence file is put back, so that the next failure can only come from the budget
  // movements.
  write_records(kCorrespondence, rec::ARCHIVO_CORRESPON, {});

  // A budget routine's failure: "KQ-2", its code and message; no journal line.
  remove_file(kMovements);
  r = send({}, l);
  e = error_page(r.body);
  // A failure inside the budget step has a layout of its own: the module's code first, then the
  // file status 35, then the folder of the company in place of the module name.
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(rtrim(e.datosrecibidos), "35");
  EXPECT_EQ(rtrim(e.programa_id), "//DEMO/DATOS/EMPRESA");
  EXPECT_TRUE(journal().empty());

  // The journal of another folder.
  write_records(kMovements, rec::MOVIMIENTO_PRE, {});
  const std::string other = demo::Writer::company("\\ENE\\KQ-ARCHMOV.DAT");
  write_records(other, rec::MOVIMIENTO_DIARIO, {});
  Items i;
  // The folder item selects the journal to write to. The movements are back but hold no opening
  // for 24101, and the line is posted all the same.
  i.folder = "\\ENE\\";
  send(i, l);
  EXPECT_EQ(records_of(other, rec::MOVIMIENTO_DIARIO).size(), 1u);
  EXPECT_TRUE(journal().empty());
}

TEST_F(RiskReceipts, HeadAnswersBeforeAnyLine) {
  std::vector<Line> l(1);
  l[0].account = "11050500001";
  l[0].value = "5";
  const std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  Record web(rec::ARCHIVO_USUNET);
  // The record is kept so that the configuration can be put back as it was after being blanked and
  // removed.
  web.assign(records_of(usunet, rec::ARCHIVO_USUNET).at(0));

  // No session of the identifier: the frame's answer.
  Items i;
  // The first fifteen characters of "datosh" are the session's identifier. They are replaced by
  // one with no session and the rest is left alone, so the refusal is due to the identifier, and
  // the answer repeats what was sent.
  Fields f{{"datosh", "000000000099999" + i.datosh().substr(15)}, {"LIN-001", l[0].text()}};
  expect_error(post(kModule, f), "KQ-2", "UM", "000000000099999" + kSession.substr(15));
  // The web configuration not configured, then missing (and not made).
  Record blank = web;
  blank.put(rec::usunet::USUARIO, "");
  write_records(usunet, rec::ARCHIVO_USUNET, {std::string(blank.bytes())});
  expect_error(send({}, l), "Vali", "Falta configurar usuario", "Kq");
  remove_file(usunet);
  expect_error(send({}, l), "35", "ARCHIVO-USUNET");
  // The refused request must not create the missing file, since an empty configuration would
  // change the answer of the next request.
  EXPECT_TRUE(records_of(usunet, rec::ARCHIVO_USUNET).empty());
  // Put back before the company file is removed: the web configuration is checked first, and its
  // error would hide the one expected next.
  write_records(usunet, rec::ARCHIVO_USUNET, {std::string(web.bytes())});
  // The company configuration file missing: its full name.
  remove_file(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"));
  expect_error(send({}, l), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT");
  EXPECT_TRUE(journal().empty());
}

// The company whose receipts always carry the whole opening amount.
class RiskReceiptsFullOpening : public RiskReceipts {
 public:
  // This hides the base fixture's version, so the suite runs on a host with its own settings,
  // while the files are still laid by the inherited SetUp.
  static void SetUpTestSuite() {
    start_listing({.settings = {{"risk-receipt-receivable-prefixes", "41409"},
                                {"budget-full-opening-company", "900123456"}}});
  }
};

TEST_F(RiskReceiptsFullOpening, Class4ReceiptTakesTheWholeOpeningAmount) {
  company('4');
  opening("24101", "2110101", 1000000, 200000);
  std::vector<Line> l(2);
  l[0].account = "14090500001";
  // The credit on 1409 is on the class 4 receivable account, but invoice A000009 has no header on
  // file. The receipt is posted nevertheless.
  l[0].value = "-300000";
  l[0].prefix = "A";
  l[0].number = "000009";
  l[1].account = "41050500001";
  l[1].value = "300000";
  l[1].budget = "24101";
  for (int sending = 1; sending <= 2; ++sending) {
    EXPECT_EQ(payee(send({}, l)), kBlankPayee);
    std::vector<Record> in = incomes();
    ASSERT_EQ(in.size(), 1u);
    // A prorated receipt would store a quarter, 250,000. With this setting the value is the full
    // 1,000,000, and the second sending must not add it again, while the link stays at its quarter
    // of 200,000.
    EXPECT_EQ(in[0].num(mp::VALOR), pesos(-1000000)) << "the whole opening, sending " << sending;
    EXPECT_EQ(in[0].num(mp::VALOR_ENLACE), pesos(-50000)) << "the link as prorated";
    EXPECT_EQ(journal().size(), 2u);
  }
}

// The demo installation as it is laid: a receipt of the demo company posts.
class RiskReceiptsOnTheDemo : public ListingDemoTest {
 protected:
  static std::vector<Record> journal() { return records_in(kJournal, rec::MOVIMIENTO_DIARIO); }
};

TEST_F(RiskReceiptsOnTheDemo, AReceiptOfTheDemoCompanyAnswersItsPayee) {
  Line l;
  l.account = "11050500001";
  // A credit on cash, which lets the payee rule find a third party. The name depends on the demo's
  // own chart, so the test checks only the quotes around the thirty characters, at positions 0 and
  // 31.
  l.value = "-25000";
  Response r = post(kModule, {{"datosh", Items{}.datosh()}, {"LIN-001", l.text()}});
  std::vector<std::string> lines = list_lines(r, kModule);
  ASSERT_EQ(lines.size(), 1u) << r.body;
  EXPECT_EQ(lines[0].substr(0, 1), "\"");
  EXPECT_EQ(lines[0].substr(31, 1), "\"");
  bool posted = false;
  // The journal is not emptied for this test, so the receipt is looked up by its voucher line
  // instead of counting records.
  for (const Record& j : journal())
    if (j.get(mv::COMPROBANTE) == "CJ123456001") posted = true;
  EXPECT_TRUE(posted);
}

}  // namespace
}  // namespace ips::test
