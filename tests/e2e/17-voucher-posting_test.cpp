// voucher-journal-posting over HTTP on the demo root: a consultation split
// between the institution, a group's third party and a professional (their
// payable, cost and withholding lines) after and before 2002, each account
// plan with its revenue and receivable, the VAT and self-withholding of a
// cash voucher, a surgery voucher, a drugstore voucher and the cents its
// receivable drops, the old copayment-only pair and the posting reference it
// leaves, the prefix stops of June 2006 and June 2009, the "E" to "C" change,
// the replacement of earlier entries, the vouchers not posted, a missing
// voucher, agreement and file; and the older build bill-ledger-posting-old.
#include <gtest/gtest.h>

#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-pacientes.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/posting_support.h"

namespace ips::test {
namespace {

using namespace posting_data;
namespace c = rec::cups;

const std::string kInvoice = "U000321";
const std::string kKey = "015000321";
const std::string kDocument = "1F500321";
const std::string kCups = demo::Writer::data("PROG\\DATOS\\KQ-ARCHCUPS.DAT");
const std::string kChart = demo::Writer::company("\\CONTROL\\KQ-ARCHMAE.DAT");
constexpr long long kProvider = 900555444LL;
constexpr long long kSurgeon = 79333444LL;

class VoucherJournalPosting : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240320100000"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    company('3', "N");
    period(2024);
    lay_masters();
    write_records(kCups, rec::ARCHIVO_CUPS,
                  {procedure("890201", "41250400050", "41250400052", "41250400053"),
                   procedure("730101", "41200300050", "41200300050", "41200300050")});
    write_records(demo::Writer::data("PROG\\DATOS\\KQ-ARCHESP.DAT"), rec::ARCHIVO_ESPECIALIDAD, {});
    Record cash(rec::ARCHIVO_TARIFAS);
    cash.initialize();
    cash.put(rec::tarifas::COD, "CL");
    for (int k = 1; k <= rec::tarifas::kEntries; ++k) cash.put(rec::tarifas::CODTABTAR(k), "C" + std::to_string(k));
    put_master("\\CONTROL\\KQ-ARCHTAR.DAT", rec::ARCHIVO_TARIFAS, cash);
    put_header(header(kInvoice));
    put_header(header("E000321"));
    put_header(header("A000321"));
    put_voucher(service_voucher(kKey, kInvoice, Decimal(5000000, 2)));
  }

  // The company record: plan, professional share switch, tax number, name
  // and the posting's flags.
  static void company(char plan, std::string_view shares, long long nit = kCompanyNit,
                      std::string_view may_switch = " ", std::string_view cash_flag = " ") {
    Record c(rec::ARCHIVO_USUARIOS);
    c.initialize();
    c.put(u::LLAVE, "CLINICA DEMO IPS");
    c.set(u::NIT, nit);
    c.put(u::TIPO_EMPRESA, std::string(1, plan));
    c.put(u::ARCHIVO_TERCEROS, std::string(demo::kCompany) + "\\CONTROL\\KQ-ARCHTER.DAT");
    c.put(u::DIVIDE_HONORARIOS, shares);
    c.put(u::RETENCION_FUENTE, may_switch);
    c.put(u::PREFIJO_CONTADO, cash_flag);
    write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS,
                  {std::string(c.bytes())});
  }
  static void period(int year) {
    Record r(rec::REGCONT);
    r.initialize();
    r.set(rec::regcont::ANO_CONTROL, year);
    r.put(rec::regcont::FECHA_CONTROL, digits(year % 100, 2) + "0315");
    write_records(demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT"), rec::REGCONT, {std::string(r.bytes())});
  }
  static std::string procedure(std::string_view code, std::string_view a1, std::string_view a2, std::string_view a3,
                               long long provider = 0) {
    Record p(rec::ARCHIVO_CUPS);
    p.initialize();
    p.put(c::LLAVE, code);
    p.put(c::CTA_CONTAB_1, a1);
    p.put(c::CTA_CONTAB_2, a2);
    p.put(c::CTA_CONTAB_3, a3);
    p.set(c::NIT_OTR, provider);
    return std::string(p.bytes());
  }
  static Record service_voucher(std::string_view key, std::string_view invoice, Decimal value,
                                std::string_view date = "20240312") {
    Record v = voucher(key, invoice, "890201", value, date);
    v.put(fs::ID_HISTORIA, "000000012345678");
    v.put(fs::OPER_ELAB, "OPE1");
    return v;
  }
  static void payer_group(int group) {
    put_master("\\CONTROL\\KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, third_party(kPayer, "EPS SALUD", group));
  }
  static Response posting(std::string_view key = kKey) {
    return call("voucher-journal-posting", datosh({kSession, kCompany, "\\CONTROL\\", key}));
  }
  static void expect_done(const Response& r) {
    ErrorPage e = error_page(r.body);
    EXPECT_EQ(e.statuscode, "00") << r.body;
    EXPECT_EQ(e.datosrecibidos, "Proceso terminado");
    EXPECT_EQ(e.programa_id, "voucher-journal-posting");
  }
  static bool in_chart(std::string_view key, std::string* name = nullptr) {
    for (const std::string& raw : records_of(kChart, rec::ARCHIVO_MAESTROS)) {
      if (raw.compare(0, 12, key) != 0) continue;
      if (name) *name = std::string(rtrim(raw.substr(12, 30)));
      return true;
    }
    return false;
  }
  static void earlier_entry(std::string_view document, std::string_view code) {
    Record r(rec::MOVIMIENTO_DIARIO);
    r.initialize();
    r.put(m::CUENTA, "11050500001");
    r.put(m::LOTE, document.substr(0, 2));
    r.put(m::NRO_COMP, document.substr(2, 6));
    r.put(m::SECUENCIA, code);
    r.set(m::VALOR, Decimal(100, 0));
    put_record(kJournal, rec::MOVIMIENTO_DIARIO, r.bytes());
  }
  // The consultation's shares: the group's third party (12.5 % on a 2335
  // account of its own) and a professional of 30 %.
  static void shares() {
    company('3', "S");
    write_records(kCups, rec::ARCHIVO_CUPS,
                  {procedure("890201", "41250400050", "41250400052", "41250400053", kProvider)});
    Record g(rec::ARCHIVO_GR_SER);
    g.initialize();
    g.put(rec::gr_ser::CODIGO, "89");
    g.set(rec::gr_ser::PORCENTAJE, 80);
    g.set(rec::gr_ser::PORCENTAJE_OTR, Decimal(125, 1));
    g.put(rec::gr_ser::CUENTA_OTR, "23359000777");
    put_master("\\CONTROL\\KQ-GRUPOSER.DAT", rec::ARCHIVO_GR_SER, g);
    Record p(rec::ARCHIVO_PROFESIONALES);
    p.initialize();
    p.set(rec::profesionales::IDENTIFICACION, kDoctor);
    p.set(rec::profesionales::CONTRATO, 2);
    p.set(rec::profesionales::PORCENT, 30);
    put_master("\\CONTROL\\KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, p);
    Record v = service_voucher(kKey, kInvoice, Decimal(1000000, 2));
    v.set(fs::MED_OTR, kDoctor);
    put_voucher(v);
  }
};

// After 2002 the institution takes the whole line and the shares come on
// top of it; each share becomes the cost of its class, the withholding at
// source and the payable rest, which sum to zero: the voucher balances.
TEST_F(VoucherJournalPosting, SharesAfter2002BecomeCostWithholdingAndPayable) {
  shares();
  Record patient(rec::ARCHIVO_PACIENTES);
  patient.initialize();
  patient.put(rec::pacientes::COD, "000000012345678");
  patient.put(rec::pacientes::_1ER_APEL, "GOMEZ");
  patient.put(rec::pacientes::_2DO_APEL, "PEREZ");
  patient.put(rec::pacientes::_1ER_NOM, "JUAN");
  put_record(demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, patient.bytes());
  expect_done(posting());
  std::vector<Line> lines = voucher_lines(kDocument);
  std::vector<Line> want = {{"41250400050", "01 ", "01  ", kPayer, "-10000.00"},
                            {"61105120050", "02 ", "0101", kProvider, "1200.00"},
                            {"23651500002", "03 ", "00  ", kProvider, "-132.00"},
                            {"23359000777", "04 ", "00  ", kPayer, "-1068.00"},
                            {"61105120050", "05 ", "0101", kDoctor, "3100.00"},
                            {"23651500001", "06 ", "00  ", kDoctor, "-310.00"},
                            {"233590LO222", "07 ", "00  ", kPayer, "-2790.00"},
                            {"28150500010", "08 ", "0101", kPayer, "10000.00"}};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
  Record first = journal_record("1F50032101 ");
  EXPECT_EQ(first.str(m::DETALLE), fit("GOMEZ  PEREZ  JUAN CONSULTAS", 50));
  EXPECT_EQ(first.str(m::PREFIJO_DOC), "5");
  EXPECT_EQ(first.str(m::NRO_DOC), "000321");
  EXPECT_EQ(first.str(m::FECHA), "240312");
  EXPECT_EQ(first.str(m::TIPO_DOC), "000321");
  EXPECT_EQ(first.str(m::OPERADOR), "OPE1");
  EXPECT_EQ(first.str(m::MARCA), "K.Q.");
  EXPECT_EQ(first.str(m::FECHA_ASIENTO), "240320");
  // The line starts from the empty record: nothing but what the posting sets.
  EXPECT_EQ(first.str(m::BASE), "0000000000000@");
  EXPECT_TRUE(is_blank(first.get(m::OTROS)));
  std::string name;
  EXPECT_TRUE(in_chart("233590LO2224", &name));
  EXPECT_EQ(name, "LOPEZ RUIZ ANA");
  EXPECT_TRUE(in_chart("233590007774"));
  EXPECT_TRUE(in_chart("281505000104", &name));
  EXPECT_EQ(name, "EPS SALUD");
}

// A third party's share on an account that is no payable is credited on
// top of the whole line: the voucher's credits exceed its debits by that
// share (1,200.00 here).
TEST_F(VoucherJournalPosting, ThirdPartyShareOnARevenueAccountLeavesTheVoucherShort) {
  shares();
  Record g(rec::ARCHIVO_GR_SER);
  g.initialize();
  g.put(rec::gr_ser::CODIGO, "89");
  g.set(rec::gr_ser::PORCENTAJE, 80);
  g.set(rec::gr_ser::PORCENTAJE_OTR, Decimal(125, 1));
  g.put(rec::gr_ser::CUENTA_OTR, "41559500001");
  put_master("\\CONTROL\\KQ-GRUPOSER.DAT", rec::ARCHIVO_GR_SER, g);
  expect_done(posting());
  std::vector<Line> lines = voucher_lines(kDocument);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], (Line{"41559500001", "02 ", "01  ", kPayer, "-1200.00"}));
  EXPECT_EQ(balance(lines).str(), "-1200.00");
}

// The receivable is chosen by the payer's group, not by the group of the
// professional whose withholding was read last.
TEST_F(VoucherJournalPosting, ReceivableFollowsThePayersGroup) {
  shares();
  put_master("\\CONTROL\\KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, third_party(kDoctor, "LOPEZ RUIZ ANA", 25));
  expect_done(posting());
  std::vector<Line> lines = voucher_lines(kDocument);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[7].account, "28150500010");
  payer_group(25);
  expect_done(posting());
  lines = voucher_lines(kDocument);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[7].account, "13062500001");
}

// A period of 2001: the shares split the line (institution 57 %, third party
// 12 %, the professional the exact rest) and post as payables only.
TEST_F(VoucherJournalPosting, SharesBefore2002SplitTheLine) {
  shares();
  period(2001);
  expect_done(posting());
  std::vector<Line> lines = voucher_lines(kDocument);
  std::vector<Line> want = {{"41250400050", "01 ", "01  ", kPayer, "-5700.00"},
                            {"23359000777", "02 ", "01  ", kPayer, "-1200.00"},
                            {"233590LO222", "03 ", "01  ", kPayer, "-3100.00"},
                            {"28150500010", "04 ", "0101", kPayer, "10000.00"}};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
}

TEST_F(VoucherJournalPosting, EachAccountPlanTakesItsRevenueAndReceivable) {
  struct Case {
    char plan;
    int group;
    const char* revenue;
    const char* receivable;
  } cases[] = {{'1', 10, "41250400050", "13050500001"}, {'2', 10, "41250400052", "16150200001"},
               {'3', 10, "41250400050", "28150500010"}, {'4', 10, "41250400053", "29050500010"},
               {'5', 10, "41250400053", "28150500010"}, {'6', 10, "41250400053", "24070600010"},
               {'7', 10, "41250400050", "25010106002"}, {'1', 25, "41250400050", "13050500001"},
               {'2', 25, "41250400052", "16150200001"}, {'3', 25, "41250400050", "13062500001"},
               {'4', 27, "41250400053", "14090700001"}, {'5', 30, "41250400053", "13062500001"},
               {'6', 27, "41250400053", "13191600001"}, {'7', 25, "41250400050", "13012506025"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(1, k.plan) + " group " + std::to_string(k.group));
    company(k.plan, "N");
    payer_group(k.group);
    expect_done(posting());
    std::vector<Line> lines = voucher_lines(kDocument);
    std::vector<Line> want = {{k.revenue, "01 ", "01  ", kPayer, "-50000.00"},
                              {k.receivable, "02 ", "0101", kPayer, "50000.00"}};
    EXPECT_EQ(lines, want);
    EXPECT_TRUE(in_chart(std::string(k.receivable) + "4"));
  }
}

// A cash voucher: its VAT line, the self-withholding pair at the default
// rate (0.60 %) and, with the account's own rate in the chart, at that one;
// the receivable of the cash table, not registered.
TEST_F(VoucherJournalPosting, CashVoucherPostsVatAndSelfWithholding) {
  company('3', "N", kCompanyNit, "S");
  Record v = service_voucher(kKey, "E000321", Decimal(10000000, 2));
  v.set(fs::VLR_IVA, Decimal(1900000, 2));
  put_voucher(v);
  expect_done(posting());
  const std::string document = "2F500321";
  std::vector<Line> lines = voucher_lines(document);
  std::vector<Line> want = {{"41250400050", "01 ", "01  ", kPayer, "-100000.00"},
                            {"24080100001", "02 ", "0101", kPayer, "-19000.00"},
                            {"13551900020", "03 ", "0101", kPayer, "714.00"},
                            {"23659000099", "04 ", "0101", kPayer, "-714.00"},
                            {"13052500001", "05 ", "0101", kPayer, "119000.00"}};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
  EXPECT_EQ(journal_record(document + "03 ").num(m::BASE).str(), "119000.00");
  EXPECT_FALSE(in_chart("130525000014"));
  Record rate(rec::ARCHIVO_MAESTROS);
  rate.initialize();
  rate.put(rec::maestros::LLAVE, "135519000204");
  rate.set(rec::maestros::PORCENT, Decimal(400, 3));
  put_record(kChart, rec::ARCHIVO_MAESTROS, rate.bytes());
  expect_done(posting());
  lines = voucher_lines(document);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2].amount, "476.00");
  EXPECT_EQ(lines[3].amount, "-476.00");
}

// Surgery, plan 3, company not listed: line 1 on its procedure's account,
// line 2 (surgeon) by the specialty, line 3 (assistant), line 5 (the
// company itself).
TEST_F(VoucherJournalPosting, SurgeryLinesTakeTheirPositionsAccounts) {
  Record v = service_voucher("011000321", kInvoice, Decimal(10000000, 2));
  v.put(fs::ART(1), "730101");
  v.put(fs::ART(2), "730101");
  v.set(fs::VLR(2), Decimal(5000000, 2));
  v.put(fs::ART(3), "730101");
  v.set(fs::VLR(3), Decimal(2000000, 2));
  v.put(fs::ART(5), "730101");
  v.set(fs::VLR(5), Decimal(3000000, 2));
  v.set(fs::MED_CIR, kSurgeon);
  v.put(fs::ESPEC_ELAB, "131");
  put_voucher(v);
  expect_done(posting("011000321"));
  std::vector<Line> lines = voucher_lines("1F100321");
  std::vector<Line> want = {{"41200300050", "01 ", "01  ", kPayer, "-100000.00"},
                            {"41200200005", "02 ", "01  ", kPayer, "-50000.00"},
                            {"41200200050", "03 ", "01  ", kPayer, "-20000.00"},
                            {"41350300050", "04 ", "01  ", kPayer, "-30000.00"},
                            {"28150500010", "05 ", "0101", kPayer, "200000.00"}};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
}

// Drug and supply lines on their articles' accounts (a missing article on
// 4135F and the voucher number).  The receivable is the line total cut to
// whole units after each addition: the voucher is short by the cents.
TEST_F(VoucherJournalPosting, DrugstoreLinesAndTheCentsTheReceivableDrops) {
  Record a(rec::MAESTRO_ARTICULOS);
  a.initialize();
  a.put(rec::maesart::ART_CODIGO, "0MD0000000000012CL");
  a.put(rec::maesart::ART_CUENTA, "41350500001");
  put_master("\\CONTROL\\KQ-MAESART.DAT", rec::MAESTRO_ARTICULOS, a);
  Record v = service_voucher("010000321", kInvoice, Decimal(250050, 2));
  v.put(fs::ART(1), "MD0000000000012CL");
  v.put(fs::ART(2), "MD0000000000099CL");
  v.set(fs::VLR(2), Decimal(10049, 2));
  put_voucher(v);
  expect_done(posting("010000321"));
  std::vector<Line> lines = voucher_lines("1F000321");
  std::vector<Line> want = {{"41350500001", "01 ", "01  ", kPayer, "-2500.50"},
                            {"4135F000321", "02 ", "01  ", kPayer, "-100.49"},
                            {"28150500010", "03 ", "0101", kPayer, "2600.00"}};
  EXPECT_EQ(lines, want);
  EXPECT_EQ(balance(lines).str(), "-0.99");
}

// A prefix other than C, E and U: dated before June 2006 only the copayment
// moves from the receivable to the cash account, and the voucher records
// the posting; from June 2006 it is posted in full; from June 2009 its
// earlier entries are removed and nothing is posted.
TEST_F(VoucherJournalPosting, OldVouchersPostTheirCopaymentOnly) {
  Record v = service_voucher(kKey, "A000321", Decimal(5000000, 2), "20060531");
  v.set(fs::COPAGO_ESTIM, 15000);
  put_voucher(v);
  expect_done(posting());
  std::vector<Line> lines = voucher_lines(kDocument);
  // The pair carries the heading's fields only: no cost centre.
  std::vector<Line> want = {{"13051000001", "01 ", "00  ", kPayer, "-15000.00"},
                            {"11050500001", "02 ", "00  ", kPayer, "15000.00"}};
  EXPECT_EQ(lines, want);
  Record stored(rec::FACTURA_SERVICIOS);
  for (const std::string& raw : records_of(demo::Writer::company(voucher_file_relative(kKey)), rec::FACTURA_SERVICIOS))
    if (raw.compare(0, 9, kKey) == 0) stored.assign(raw);
  EXPECT_EQ(stored.str(fs::FECHA_ABON_SALUD(1)), "000605");
  EXPECT_EQ(stored.str(fs::SECU_ABON_SALUD(1)), "1F50032101 ");
  EXPECT_EQ(stored.num(fs::VLR_ABON_SALUD(1)).str(), "-15000.00");
  EXPECT_TRUE(stored.num(fs::VLR_ABON_SALUD(2)).is_zero());

  v.put(fs::FECHA, "20060601");
  put_voucher(v);
  expect_done(posting());
  lines = voucher_lines(kDocument);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].amount, "-50000.00");
  EXPECT_EQ(lines[1].account, "28150500010");

  v.put(fs::FECHA, "20090601");
  put_voucher(v);
  expect_done(posting());
  EXPECT_TRUE(voucher_lines(kDocument).empty());
}

// A cash voucher "E" of a company with the flag "N", dated before June
// 2006, is posted as a credit voucher "C": voucher type 1 and its receivable
// registered in the chart.
TEST_F(VoucherJournalPosting, OldCashVoucherIsPostedAsCredit) {
  company('3', "N", kCompanyNit, " ", "N");
  put_voucher(service_voucher(kKey, "E000321", Decimal(5000000, 2), "20060531"));
  expect_done(posting());
  std::vector<Line> lines = voucher_lines(kDocument);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].account, "13052500001");
  EXPECT_TRUE(in_chart("130525000014"));
  EXPECT_TRUE(voucher_lines("2F500321").empty());
}

TEST_F(VoucherJournalPosting, EarlierEntriesOfTheDocumentAreReplaced) {
  earlier_entry(kDocument, "01 ");
  earlier_entry(kDocument, "A5 ");
  earlier_entry("1F500322", "01 ");
  expect_done(posting());
  std::vector<Line> lines = voucher_lines(kDocument);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].amount, "-50000.00");
  EXPECT_EQ(lines[1].amount, "50000.00");
  EXPECT_EQ(voucher_lines("1F500322").size(), 1u);
}

// Plans 4 and 6 post no voucher of the prefixes other than C, E and U, and
// no rebilled voucher is posted: nothing is removed or written.
TEST_F(VoucherJournalPosting, VouchersThatAreNotPostedKeepTheirEntries) {
  earlier_entry(kDocument, "01 ");
  company('4', "N");
  put_voucher(service_voucher(kKey, "A000321", Decimal(5000000, 2), "20060601"));
  expect_done(posting());
  EXPECT_EQ(voucher_lines(kDocument).size(), 1u);
  company('3', "N");
  Record v = service_voucher(kKey, kInvoice, Decimal(5000000, 2));
  v.set(fs::REFACTURA, 1);
  put_voucher(v);
  expect_done(posting());
  EXPECT_EQ(voucher_lines(kDocument).size(), 1u);
  v.set(fs::REFACTURA, 0);
  put_voucher(v);
  expect_done(posting());
  EXPECT_EQ(voucher_lines(kDocument).size(), 2u);
}

// A missing agreement is found before anything is removed and answered as
// an error; a missing voucher and a missing file answer their errors.
TEST_F(VoucherJournalPosting, MissingVoucherAgreementAndFileAreAnswered) {
  earlier_entry(kDocument, "01 ");
  Record h = header(kInvoice);
  h.put(n::CONVENIO_NUM, "ZZ");
  put_header(h);
  ErrorPage e = error_page(posting().body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "NO EXISTE CONVENIO");
  EXPECT_EQ(e.programa_id, "voucher-journal-posting");
  EXPECT_EQ(voucher_lines(kDocument).size(), 1u);

  e = error_page(posting("015999999").body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "01");
  EXPECT_EQ(e.programa_id, "voucher-journal-posting");

  // A path piece that leaves the company's folder names no file.
  e = error_page(call("voucher-journal-posting", datosh({kSession, kCompany, "\\..\\", kKey})).body);
  EXPECT_EQ(e.statuscode, "35");

  remove_file(demo::Writer::data("PROG\\DATOS\\KQ-ARCHESP.DAT"));
  e = error_page(posting().body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-ARCHESP.DAT");
  EXPECT_EQ(voucher_lines(kDocument).size(), 1u);
}

// The older build: its company settings in its request, its vouchers in
// "\CONTROL\KQ-FACSA.DAT" dated YYMMDD, no control record (the line is
// split, no cost or withholding lines), its document of five digits and a
// blank, its answers "00|" and "01|".
TEST_F(VoucherJournalPosting, OlderBuildPostsFromItsOwnRequest) {
  const std::string older_file = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
  Record v = service_voucher(kKey, kInvoice, Decimal(5000000, 2));
  v.put(fs::FECHA, "240312  ");
  write_records(older_file, rec::FACTURA_SERVICIOS, {std::string(v.bytes())});
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHCUPS.DAT"), rec::ARCHIVO_CUPS,
                {procedure("890201", "41250400050", "41250400052", "41250400053")});
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHESP.DAT"), rec::ARCHIVO_ESPECIALIDAD, {});
  auto older = [&](std::string_view key) {
    return call("bill-ledger-posting-old",
                datosh({kSession, kCompany, "01", "0000", key, "000000", "0900123456", "000000000", " ", "3", "00",
                        "1", "N", "N", "N", "N", "0000000", "N"}));
  };
  Response r = older(kKey);
  EXPECT_NE(r.body.find("00|"), std::string::npos) << r.body;
  std::vector<Line> lines = voucher_lines("1F50321 ");
  std::vector<Line> want = {{"41250400050", "01 ", "01  ", kPayer, "-50000.00"},
                            {"28150500010", "02 ", "0101", kPayer, "50000.00"}};
  EXPECT_EQ(lines, want);
  Record first = journal_record("1F50321 01 ");
  EXPECT_EQ(first.str(m::DOCUMENTO), "500321 ");
  EXPECT_EQ(first.str(m::FECHA), "240312");
  EXPECT_EQ(first.str(m::PREFIJO_FACT), "U");
  r = older("015999999");
  EXPECT_NE(r.body.find("01|"), std::string::npos) << r.body;
}

// Classes 2 to 9 post through the service lines: the class digit in the
// document and the class word in the description.
TEST_F(VoucherJournalPosting, EveryServiceClassPostsItsLines) {
  const char* words[] = {"", "", "LABORATOR", "IMAGENOL.", "OTROS SER", "CONSULTAS", "PATOLOGIA", "P.Y.P.", "", ""};
  for (char cl = '2'; cl <= '9'; ++cl) {
    SCOPED_TRACE(cl);
    const std::string key = std::string("01") + cl + "000321";
    put_voucher(service_voucher(key, kInvoice, Decimal(5000000, 2)));
    expect_done(posting(key));
    const std::string document = std::string("1F") + cl + "00321";
    std::vector<Line> lines = voucher_lines(document);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(balance(lines).is_zero());
    EXPECT_EQ(journal_record(document + "01 ").str(m::DETALLE), fit(std::string(" ") + words[cl - '0'], 50));
  }
}

// The same work posted at once, on a host whose reads for update wait for
// a record another request holds no longer than a short while, as a run of
// thousands of lines outlasts the default wait: the later requests must
// wait for the first one's work, not for one of its records.
class VoucherPostingAtOnce : public VoucherJournalPosting {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240320100000"}, {"lock-wait-ms", "100"}}}); }
};

// Posted by several clerks at the same moment, one voucher's postings run
// one after the other: each answers "Proceso terminado" as a posting run
// again does, and the journal and the chart hold what one posting leaves
// (the earlier entry replaced, no line twice).
TEST_F(VoucherPostingAtOnce, PostedAtOnceAnswersAsPostedInTurn) {
  auto lay = [this] {
    SetUp();
    shares();
    earlier_entry(kDocument, "09 ");
  };
  auto stored = [] {
    std::vector<std::string> all = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
    append(all, records_of(kChart, rec::ARCHIVO_MAESTROS));
    return all;
  };
  for (int n : {1, 2, 4})
    expect_at_once_as_in_turn(host(), "voucher-journal-posting",
                              {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", kKey})}}, n, lay, stored);
  EXPECT_EQ(voucher_lines(kDocument).size(), 8u);
}

// The demo company's two vouchers post and balance.
TEST_F(VoucherJournalPosting, DemoVouchersPostAndBalance) {
  const std::string journal = std::string(demo::kDataRoot) + "COMPROB\\CONTROL\\KQ-ARCHMOV.DAT";
  for (const char* key : {"015000170", "010000170"}) {
    SCOPED_TRACE(key);
    expect_done(call("voucher-journal-posting", datosh({kSession, "COMPROB", "\\CONTROL\\", key})));
    Decimal sum;
    int lines = 0;
    Record r(rec::MOVIMIENTO_DIARIO);
    for (const std::string& raw : records_of(journal, rec::MOVIMIENTO_DIARIO)) {
      r.assign(raw);
      if (r.get(m::NRO_COMP) != std::string(1, key[2]) + "00170") continue;
      sum = sum + r.num(m::VALOR);
      ++lines;
    }
    EXPECT_GE(lines, 2);
    EXPECT_TRUE(sum.is_zero()) << sum.str();
  }
}

// A company of the first client share rules, with the settings of its
// substituted professionals, its payables on 233595 and its area operators.
class VoucherPostingClient : public VoucherJournalPosting {
 public:
  static void SetUpTestSuite() {
    const std::string company = std::to_string(kCompanyNit);
    start_demo({.settings = {{"test-clock", "20240320100000"},
                             {"voucher-share-rule-companies", company},
                             {"voucher-lead-share-rule-company", company},
                             {"voucher-substituted-professionals", std::to_string(kDoctor)},
                             {"voucher-substitute-party", std::to_string(kSubstitute)},
                             {"voucher-payable-subaccount-company", company},
                             {"voucher-unit-operator-company", company},
                             {"voucher-intensive-care-operator", "UCI"}}});
  }
  static constexpr long long kSubstitute = 79999888LL;
};

// The professional of the list is paid through the substitute: his register
// entry, his sub-account and his cost and withholding lines.
TEST_F(VoucherPostingClient, SubstitutedProfessionalIsPaidThroughTheSubstitute) {
  company('3', "S");
  put_master("\\CONTROL\\KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, third_party(kSubstitute, "PAGADOR SUSTITUTO", 1));
  Record p(rec::ARCHIVO_PROFESIONALES);
  p.initialize();
  p.set(rec::profesionales::IDENTIFICACION, kSubstitute);
  p.set(rec::profesionales::CONTRATO, 2);
  p.set(rec::profesionales::PORCENT, 30);
  put_master("\\CONTROL\\KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, p);
  Record v = service_voucher(kKey, kInvoice, Decimal(5000000, 2));
  v.set(fs::MED_OTR, kDoctor);
  put_voucher(v);
  expect_done(posting());
  std::vector<Line> lines = voucher_lines(kDocument);
  std::vector<Line> want = {{"41250400050", "01 ", "01  ", kPayer, "-50000.00"},
                            {"61105120050", "02 ", "0101", kSubstitute, "15000.00"},
                            {"23651500001", "03 ", "00  ", kSubstitute, "-1500.00"},
                            {"233595PA888", "04 ", "00  ", kPayer, "-13500.00"},
                            {"28150500010", "05 ", "0101", kPayer, "50000.00"}};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
  std::string name;
  EXPECT_TRUE(in_chart("233595PA8884", &name));
  EXPECT_EQ(name, "PAGADOR SUSTITUTO");
}

// The listed surgery accounts (line 2 by specialty and unit, line 6 of the
// lead company by unit) and the intensive care operator's revenue.
TEST_F(VoucherPostingClient, ListedSurgeryAccountsAndIntensiveCareRevenue) {
  Record v = service_voucher("011000321", kInvoice, Decimal(10000000, 2));
  v.put(fs::ART(1), "730101");
  v.put(fs::ART(2), "730101");
  v.set(fs::VLR(2), Decimal(5000000, 2));
  v.put(fs::ART(6), "730101");
  v.set(fs::VLR(6), Decimal(3000000, 2));
  v.put(fs::ESPEC_ELAB, "120");
  v.set(fs::UNSERV, 31);
  put_voucher(v);
  expect_done(posting("011000321"));
  std::vector<Line> lines = voucher_lines("1F100321");
  std::vector<Line> want = {{"41200300050", "01 ", "01  ", kPayer, "-100000.00"},
                            {"41152520120", "02 ", "01  ", kPayer, "-50000.00"},
                            {"41152500002", "03 ", "01  ", kPayer, "-30000.00"},
                            {"28150500010", "04 ", "0101", kPayer, "180000.00"}};
  EXPECT_EQ(lines, want);

  Record u = service_voucher(kKey, kInvoice, Decimal(5000000, 2));
  u.put(fs::OPER_ELAB, "UCI1");
  put_voucher(u);
  expect_done(posting());
  lines = voucher_lines(kDocument);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].account, "43122800089");
}

}  // namespace
}  // namespace ips::test
