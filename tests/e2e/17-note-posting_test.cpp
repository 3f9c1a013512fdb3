// credit-note-posting, journal-voucher-annulment and journal-entry-removal
// over HTTP on the demo root: debit and credit notes of each company type,
// with and without withholding and self-withholding, checked against lines
// computed by hand (every voucher balances); a note posted again; the
// balance refusal; the refused note types and the notes, invoices and third
// parties not on file; the annulment and the removal of a voucher found, not
// found and repeated.
#include <gtest/gtest.h>

#include <algorithm>

#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/nota-credito.h"
#include "records/regcont.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

namespace m = rec::movimiento_diario;
namespace n = rec::numeracion;
namespace nc = rec::nota_credito;
namespace t = rec::terceros;
namespace u = rec::usuarios;

const std::string kMarch = demo::Writer::company("\\MAR\\KQ-ARCHMOV.DAT");
const std::string kControlJournal = demo::Writer::company("\\CONTROL\\KQ-ARCHMOV.DAT");
const std::string kHeaders = demo::Writer::company("\\CONTROL\\KQ-NUMER.DAT");
const std::string kChart = demo::Writer::company("\\CONTROL\\KQ-ARCHMAE.DAT");
const std::string kCreditNotes = demo::Writer::company("\\CONTROL\\KQ-NOTACREDITO.DAT");
const std::string kDebitNotes = demo::Writer::company("\\CONTROL\\KQ-NOTADEBITO.DAT");
constexpr long long kCompanyNit = 900123456LL;
constexpr long long kPayer = 800111222LL;
const std::string kInvoice = "A000170";
const std::string kArticle = "0MD0000000000001  ";

Decimal d(const char* text) { return text_to_number(text); }

// The company record's switches.
struct Company {
  char type = '1';
  const char* balance_check = "S";
  const char* withholding = "N";
  const char* income_self = "N";
  const char* ica_self = "N";
  long long minimum_base = 0;
  const char* name = "CLINICA DEMO IPS";
  long long nit = kCompanyNit;
};
void lay_company(const Company& c) {
  Record r(rec::ARCHIVO_USUARIOS);
  r.initialize();
  r.put(u::LLAVE, c.name);
  r.set(u::NIT, c.nit);
  r.put(u::TIPO_EMPRESA, std::string(1, c.type));
  r.put(u::CONTROL_FACTURA, c.balance_check);
  r.put(u::RETENCION_FUENTE, c.withholding);
  r.put(u::CREE, c.income_self);
  r.put(u::AUTORRETENCION_ICA, c.ica_self);
  r.set(u::SALARIO_MINIMO, c.minimum_base);
  r.set(u::CODIGO_AUXILIAR, 7);
  r.put(u::ARCHIVO_TERCEROS, std::string(demo::kCompany) + "\\CONTROL\\KQ-ARCHTER.DAT");
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS, {std::string(r.bytes())});
}

void lay_party(int group, const char* withholds = "N", const char* half_tax = "N") {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.set(t::NIT, kPayer);
  r.put(t::NOMBRE, "EPS SALUD DEL NORTE DE SANTANDER SOCIEDAD ANONIMA");
  r.set(t::GRUPO, group);
  r.put(t::RETIENE_NOTAS, withholds);
  r.put(t::MEDIO_IVA, half_tax);
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT"), rec::ARCHIVO_TERCEROS, {std::string(r.bytes())});
}

// The invoice header: its value (the balance before the payments) and its
// cost centre.
Record invoice_header(const char* value = "1000000.00", const char* cost = "    ") {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, kInvoice);
  h.set(n::NIT_NUM, kPayer);
  h.put(n::COSTO_NUM, cost);
  h.set(n::ANO_FACT(1), 2024);
  h.set(n::MES_FACT(1), 3);
  h.set(n::VLR_FACT(1), d(value));
  return h;
}
void lay_header(const Record& h) { write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(h.bytes())}); }
Record stored_header() {
  Record h(rec::ARCHIVO_NUMERACION);
  for (const std::string& raw : records_of(kHeaders, rec::ARCHIVO_NUMERACION)) h.assign(raw);
  return h;
}

void lay_article(const char* rate) {
  Record a(rec::MAESTRO_ARTICULOS);
  a.initialize();
  a.put(rec::maesart::ART_CODIGO, kArticle);
  a.set(rec::maesart::ART_AUTORET, d(rate));
  write_records(demo::Writer::company("\\CONTROL\\KQ-MAESART.DAT"), rec::MAESTRO_ARTICULOS, {std::string(a.bytes())});
}

struct Note {
  const char* key = "0000170";
  std::vector<const char*> items = {"800000.00"};
  const char* tax = "0";
  const char* withholding = "0";
  const char* withholding_type = " ";
  const char* date = "20240312";
  const char* invoice = "A000170";
};
void put_note(const std::string& file, const Note& note) {
  Record r(rec::NOTA_CREDITO);
  r.initialize();
  r.put(nc::LLAVE, note.key);
  r.put(nc::LLAVEFACT, note.invoice);
  r.put(nc::FECHA, note.date);
  r.set(nc::NIT, kPayer);
  for (size_t i = 0; i < note.items.size(); ++i) {
    r.put(nc::ARTICULO_LLAVE(static_cast<int>(i) + 1), kArticle);
    r.set(nc::VLRUNIT(static_cast<int>(i) + 1), d(note.items[i]));
  }
  r.set(nc::TOTALIVA, d(note.tax));
  r.set(nc::TOTALRETEFUENT, d(note.withholding));
  r.put(nc::TIPORET, note.withholding_type);
  r.put(nc::OBSERVACIONES, "DEVOLUCION DE MEDICAMENTOS");
  r.put(nc::OPERCREA, "OPE1");
  r.put(nc::FECHACREA, "20240313");
  put_record(file, rec::NOTA_CREDITO, r.bytes());
}

// A journal line as the tests compare it: sequence, account, amount.
struct Line {
  std::string sequence, account, amount;
  bool operator==(const Line&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Line& l) {
  return o << "{" << l.sequence << " " << l.account << " " << l.amount << "}";
}
std::vector<Line> voucher_lines(const std::string& journal, std::string_view voucher) {
  std::vector<Line> lines;
  Record r(rec::MOVIMIENTO_DIARIO);
  for (const std::string& raw : records_of(journal, rec::MOVIMIENTO_DIARIO)) {
    r.assign(raw);
    if (r.get(m::COMPROBANTE).substr(0, 8) != voucher) continue;
    lines.push_back({r.str(m::SECUENCIA), r.str(m::CUENTA), r.num(m::VALOR).rescaled(2).str()});
  }
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.sequence < b.sequence; });
  return lines;
}
Decimal balance(const std::vector<Line>& lines) {
  Decimal sum;
  for (const Line& l : lines) sum = sum + d(l.amount.c_str());
  return sum;
}
Record journal_line(const std::string& journal, std::string_view key) {
  Record r(rec::MOVIMIENTO_DIARIO);
  for (const std::string& raw : records_of(journal, rec::MOVIMIENTO_DIARIO))
    if (raw.compare(34, 11, key) == 0) r.assign(raw);
  return r;
}
Record journal_entry(std::string_view voucher, std::string_view account, long long cents,
                     std::string_view description = "RECIBO DE CAJA") {
  Record l(rec::MOVIMIENTO_DIARIO);
  l.initialize();
  l.put(m::CUENTA, account);
  l.set(m::NIT, kPayer);
  l.put(m::DOCUMENTO, kInvoice);
  l.put(m::FECHA, "240312");
  l.put(m::COMPROBANTE, voucher);
  l.put(m::COSTO, "0000");
  l.set(m::VALOR, Decimal(cents, 2));
  l.put(m::DETALLE, description);
  return l;
}
// The payment entries of the header: "voucher code amount" of each used one.
std::vector<std::string> payments(const Record& h) {
  std::vector<std::string> out;
  for (int e = 1; e <= n::kPayments; ++e)
    if (!h.num(n::VLR_ABON(e)).is_zero())
      out.push_back(h.str(n::FECHA_ABON(e)) + " " + h.str(n::SECU_ABON(e)) + " " + h.num(n::VLR_ABON(e)).rescaled(2).str());
  return out;
}

class NotePosting : public DemoTest {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240320100000"}, {"removal-lot-tax-numbers", "900123456"}}});
  }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_company({});
    Record r(rec::REGCONT);
    r.initialize();
    r.set(rec::regcont::ANO_CONTROL, 2024);
    r.put(rec::regcont::FECHA_CONTROL, "240301");
    write_records(demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT"), rec::REGCONT, {std::string(r.bytes())});
    lay_party(10);
    lay_header(invoice_header());
    lay_article("3.5");
    write_records(kChart, rec::ARCHIVO_MAESTROS, {});
    write_records(kCreditNotes, rec::NOTA_CREDITO, {});
    write_records(kDebitNotes, rec::NOTA_CREDITO, {});
    write_records(kMarch, rec::MOVIMIENTO_DIARIO, {});
  }
  static Response posting(std::string_view type, std::string_view key = "0000170") {
    return call("credit-note-posting", datosh({kSession, kCompany, "\\CONTROL\\", key, type}));
  }
  static void expect_done(const Response& r) {
    ASSERT_EQ(r.status, 200);
    std::vector<std::string> l = lines_of(r.body);
    ASSERT_FALSE(l.empty()) << r.body;
    EXPECT_EQ(rtrim(l[0]), "\"PROCESO TERMINADO\"") << r.body.substr(0, 300);
  }
  static void expect_error(const Response& r, const std::string& code, const std::string& text,
                           const std::string& detail) {
    ErrorPage e = error_page(r.body);
    ASSERT_TRUE(e.parsed) << r.body.substr(0, 300);
    EXPECT_EQ(rtrim(e.statuscode), code);
    EXPECT_EQ(rtrim(e.datosrecibidos), text);
    EXPECT_EQ(rtrim(e.programa_id), detail);
  }
};

// A credit note of a type-1 company that withholds at source and
// self-withholds both taxes, by hand: items 800,000.00 (rate 3.5 %, base
// above 589,500 x 123 / 100), tax 152,000.00; withholding 3.5 % = 28,000;
// income-tax self-withholding 800,000.00 x 0.60 % = 4,800; ICA 800,000 x
// 0.60 per thousand = 480.
TEST_F(NotePosting, CreditNoteOfATypeOneCompanyBalancesAndIsRecordedInTheHeader) {
  lay_company({.withholding = "S", .income_self = "S", .ica_self = "S"});
  lay_party(10, "S");
  put_note(kCreditNotes, {.tax = "152000.00"});
  expect_done(posting("2"));
  std::vector<Line> lines = voucher_lines(kMarch, "B0000170");
  std::vector<Line> want = {
      {"001", "43951200001", "800000.00"},  {"002", "23680500001", "-480.00"},
      {"070", "13551500017", "-4800.00"},   {"071", "23657500017", "4800.00"},
      {"072", "13551500020", "-28000.00"},  {"073", "23657500010", "28000.00"},
      {"086", "24080100001", "152000.00"},  {"089", "13050500001", "-952000.00"},
      {"099", "13551800001", "480.00"},
  };
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());

  Record r = journal_line(kMarch, "B0000170089");
  EXPECT_EQ(r.str(m::NIT), "0800111222");
  EXPECT_EQ(r.str(m::DOCUMENTO), kInvoice);
  EXPECT_EQ(r.str(m::FECHA), "240312");
  EXPECT_EQ(r.str(m::COSTO), "0000");
  EXPECT_EQ(r.str(m::TIPO_DOC), "CREDIT");
  EXPECT_EQ(r.str(m::FECHA_ULT), "240312");
  EXPECT_EQ(r.str(m::DETALLE), fit("DEVOLUCION DE MEDICAMENTOS", 50));
  EXPECT_EQ(r.str(m::PREFIJO_FACT), "A");
  EXPECT_EQ(r.str(m::OPERADOR), "OPE1");
  EXPECT_EQ(r.str(m::FECHA_2201), "240313");
  EXPECT_EQ(r.num(m::BASE), Decimal());
  Record w = journal_line(kMarch, "B0000170072");
  EXPECT_EQ(w.str(m::DETALLE), fit("EPS SALUD DEL NORTE DE SANTANDER SOCIEDAD ANONIMA", 50));
  EXPECT_EQ(journal_line(kMarch, "B0000170070").num(m::BASE), d("800000"));
  EXPECT_EQ(journal_line(kMarch, "B0000170099").num(m::BASE), d("800000"));

  // The receivable line is in the header; the chart has the account now.
  EXPECT_EQ(payments(stored_header()), (std::vector<std::string>{"20240312 B0000170089 -952000.00"}));
  std::vector<std::string> chart = records_of(kChart, rec::ARCHIVO_MAESTROS);
  ASSERT_EQ(chart.size(), 1u);
  Record a(rec::ARCHIVO_MAESTROS);
  a.assign(chart[0]);
  EXPECT_EQ(a.str(rec::maestros::LLAVE), "130505000014");
  EXPECT_EQ(a.str(rec::maestros::NOMBRE), "EPS SALUD DEL NORTE DE SANTAND");
}

// A note of a cash invoice ("E") posts as "CONTAD", with the invoice's cost
// centre.
TEST_F(NotePosting, ACashInvoiceNoteTakesItsKindAndCostCentre) {
  Record h = invoice_header("1000.00", "0101");
  h.put(n::LLAVE_NUM, "E000170");
  lay_header(h);
  put_note(kCreditNotes, {.items = {"10.00"}, .invoice = "E000170"});
  expect_done(posting("2"));
  Record r = journal_line(kMarch, "B0000170001");
  EXPECT_EQ(r.str(m::TIPO_DOC), "CONTAD");
  EXPECT_EQ(r.str(m::COSTO), "0101");
  EXPECT_EQ(r.str(m::DOCUMENTO), "E000170");
  EXPECT_EQ(r.str(m::PREFIJO_FACT), "E");
}

// A debit note: the items and the tax are credits, the receivable a debit
// (the tax line takes the items' sign, so that the voucher balances).  A
// debit leaves the balance of an invoice positive: nothing goes into the
// header.
TEST_F(NotePosting, DebitNoteTaxLineTakesTheItemsSign) {
  put_note(kDebitNotes, {.key = "0000171", .items = {"100000.50", "50000.75"}, .tax = "28500.00"});
  expect_done(posting("1", "0000171"));
  std::vector<Line> lines = voucher_lines(kMarch, "A0000171");
  std::vector<Line> want = {{"001", "43951200001", "-150000.00"},
                            {"086", "24080100001", "-28500.00"},
                            {"089", "13050500001", "178500.00"}};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
  EXPECT_TRUE(payments(stored_header()).empty());
}

// A debit note against an invoice whose payments exceed its value is
// recorded in the header.
TEST_F(NotePosting, DebitNoteOnAnOverpaidInvoiceIsRecorded) {
  Record h = invoice_header("100.00");
  h.set(n::ANO_ABON(1), 2024);
  h.set(n::MES_ABON(1), 2);
  h.put(n::SECU_ABON(1), "1F000009002");
  h.set(n::VLR_ABON(1), d("-500.00"));
  lay_header(h);
  put_note(kDebitNotes, {.key = "0000171", .items = {"400.00"}});
  expect_done(posting("1", "0000171"));
  EXPECT_EQ(payments(stored_header()),
            (std::vector<std::string>{"20240200 1F000009002 -500.00", "20240312 A0000171089 400.00"}));
}

TEST_F(NotePosting, EachCompanyTypeTakesItsAccounts) {
  struct Case {
    char type;
    int group;
    const char* receivable;
    const char* tax;
  } cases[] = {{'2', 10, "16150200001", "25100100001"}, {'3', 56, "13055500001", "24080100001"},
               {'4', 22, "14090200001", "24450100001"}, {'5', 5, "13170406001", "43951200001"},
               {'6', 84, "13849000007", "24450100001"}, {'7', 30, "13012406030", "43951200001"}};
  put_note(kCreditNotes, {.items = {"1000.00"}, .tax = "190.00"});
  put_note(kDebitNotes, {.items = {"1000.00"}, .tax = "190.00"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    lay_company({.type = c.type});
    lay_party(c.group);
    expect_done(posting("2"));
    std::vector<Line> want = {{"001", "43951200001", "1000.00"}, {"086", c.tax, "190.00"},
                              {"089", c.receivable, "-1190.00"}};
    EXPECT_EQ(voucher_lines(kMarch, "B0000170"), want);
    expect_done(posting("1"));
    want = {{"001", "43951200001", "-1000.00"}, {"086", c.tax, "-190.00"}, {"089", c.receivable, "1190.00"}};
    EXPECT_EQ(voucher_lines(kMarch, "A0000170"), want);
  }
}

// The self-withholdings of a debit note: the income-tax pair keeps its
// signs, the ICA pair follows the note (type 4: 0.30 %).
TEST_F(NotePosting, SelfWithholdingOfADebitNote) {
  lay_company({.type = '4', .income_self = "S", .ica_self = "S"});
  lay_party(21);
  put_note(kDebitNotes, {.items = {"1000000.00"}});
  expect_done(posting("1"));
  std::vector<Line> want = {{"001", "43951200001", "-1000000.00"}, {"002", "23680500001", "300.00"},
                            {"070", "14225500002", "-3000.00"},    {"071", "24369600002", "3000.00"},
                            {"089", "14090100001", "1000000.00"},  {"099", "13551800001", "-300.00"}};
  std::vector<Line> lines = voucher_lines(kMarch, "A0000170");
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
  // A consortium takes no income-tax pair.
  lay_company({.type = '4', .income_self = "S", .name = "CONSORCIO SALUD"});
  expect_done(posting("1"));
  EXPECT_EQ(voucher_lines(kMarch, "A0000170").size(), 2u);
}

// The tax line of the configured companies, in a suite of those settings.
class NotePostingTaxCompanies : public NotePosting {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240320100000"},
                             {"note-tax-auxiliary-companies", "800000001, 900123456"},
                             {"note-alternate-tax-account-company", "900999999"},
                             {"note-withholding-type-company", "900123456"},
                             {"note-split-receivable-company", "900123456"},
                             {"note-receivable-payers", "1, 2, 800111222, 4"},
                             {"note-self-withholding-exempt-companies", "900999999"}}});
  }
};

TEST_F(NotePostingTaxCompanies, TaxAuxiliaryAndAlternateAccounts) {
  lay_company({.type = '4'});
  lay_party(38);
  put_note(kCreditNotes, {.items = {"1000.00"}, .tax = "190.00", .withholding = "50.00", .withholding_type = "9"});
  expect_done(posting("2"));
  std::vector<Line> want = {{"001", "43951200001", "1000.00"},   {"086", "24450100007", "190.00"},
                            {"089", "14091800003", "-1190.00"},  {"090", "14220200053", "-50.00"},
                            {"091", "14091800003", "50.00"}};
  EXPECT_EQ(voucher_lines(kMarch, "B0000170"), want);
  lay_company({.type = '4', .income_self = "S", .nit = 900999999});
  expect_done(posting("2"));
  want = {{"001", "43951200001", "1000.00"},  {"086", "24080500001", "190.00"},
          {"089", "14091100002", "-1190.00"}, {"090", "14220200059", "-50.00"},
          {"091", "14091100002", "50.00"}};
  EXPECT_EQ(voucher_lines(kMarch, "B0000170"), want);
}

// The note's own withholding and half the tax move to the receivable; the
// computed withholding needs a note without a withholding of its own.
TEST_F(NotePosting, NoteWithholdingAndHalfTaxLines) {
  lay_company({.type = '2', .balance_check = "N", .withholding = "S"});
  lay_party(10, "S", "S");
  put_note(kCreditNotes,
           {.items = {"800000.00"}, .tax = "2001.00", .withholding = "150000.00", .withholding_type = "4"});
  expect_done(posting("2"));
  std::vector<Line> want = {{"001", "43951200001", "800000.00"},  {"086", "25100100001", "2001.00"},
                            {"089", "16150200001", "-802001.00"}, {"090", "13551500054", "-150000.00"},
                            {"091", "16150200001", "150000.00"},  {"092", "25100100005", "-1001.00"},
                            {"093", "16150200001", "1001.00"}};
  std::vector<Line> lines = voucher_lines(kMarch, "B0000170");
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(balance(lines).is_zero());
  // A negative withholding of its own turns lines 90 and 91 and still keeps
  // the computed pair out; with none, the computed pair comes in.
  put_note(kCreditNotes, {.items = {"800000.00"}, .withholding = "-10.00", .withholding_type = "A"});
  expect_done(posting("2"));
  want = {{"001", "43951200001", "800000.00"},
          {"089", "16150200001", "-800000.00"},
          {"090", "13551500060", "10.00"},
          {"091", "16150200001", "-10.00"},
          {"072", "13551500020", "-28000.00"},
          {"073", "23657500010", "28000.00"}};
  std::sort(want.begin(), want.end(), [](const Line& a, const Line& b) { return a.sequence < b.sequence; });
  EXPECT_EQ(voucher_lines(kMarch, "B0000170"), want);
}

// Below the threshold, with the third party not withheld, or with the
// company's flag "N", no computed pair.
TEST_F(NotePosting, ComputedWithholdingNeedsTheThresholdAndBothFlags) {
  struct Case {
    const char* company_flag;
    const char* party_flag;
    const char* item;
    bool pair;
  } cases[] = {{"S", "S", "725085.00", true},
               {"S", "S", "725084.99", false},
               {"S", "N", "800000.00", false},
               {"N", "S", "800000.00", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    lay_company({.withholding = c.company_flag});
    lay_party(10, c.party_flag);
    put_note(kCreditNotes, {.items = {c.item}});
    expect_done(posting("2"));
    std::vector<Line> lines = voucher_lines(kMarch, "B0000170");
    EXPECT_EQ(lines.size(), c.pair ? 4u : 2u);
    if (c.pair) {
      EXPECT_EQ(lines[1], (Line{"072", "13551500020", "-25378.00"}));
    }
    EXPECT_TRUE(balance(lines).is_zero());
  }
}

// Posted again, the note replaces its lines and its header entry; the debit
// note of the same number, and other vouchers, stay.
TEST_F(NotePosting, APostedNoteIsReplaced) {
  put_record(kMarch, rec::MOVIMIENTO_DIARIO, journal_entry("A0000170001", "43951200001", -5000).bytes());
  put_record(kMarch, rec::MOVIMIENTO_DIARIO, journal_entry("B0000171001", "43951200001", 7000).bytes());
  put_note(kCreditNotes, {.items = {"1000.00", "500.00"}, .tax = "100.00"});
  expect_done(posting("2"));
  EXPECT_EQ(payments(stored_header()), (std::vector<std::string>{"20240312 B0000170089 -1600.00"}));
  put_note(kCreditNotes, {.items = {"300.00"}});
  expect_done(posting("2"));
  std::vector<Line> want = {{"001", "43951200001", "300.00"}, {"089", "13050500001", "-300.00"}};
  EXPECT_EQ(voucher_lines(kMarch, "B0000170"), want);
  EXPECT_EQ(payments(stored_header()), (std::vector<std::string>{"20240312 B0000170089 -300.00"}));
  EXPECT_EQ(voucher_lines(kMarch, "A0000170").size(), 1u);
  EXPECT_EQ(voucher_lines(kMarch, "B0000171").size(), 1u);
  // Items of zero: the earlier lines and their header entry go, none come.
  put_note(kCreditNotes, {.items = {"0.99"}, .tax = "50.00"});
  expect_done(posting("2"));
  EXPECT_TRUE(voucher_lines(kMarch, "B0000170").empty());
  EXPECT_TRUE(payments(stored_header()).empty());
}

// Posted by several clerks at the same moment, one note's postings run one
// after the other: each is answered as a posting run again is, and the
// journal, the header and the chart hold what the postings in turn leave.
TEST_F(NotePosting, PostedAtOnceAnswersAsPostedInTurn) {
  auto lay = [this] {
    SetUp();
    lay_company({.withholding = "S", .income_self = "S", .ica_self = "S"});
    lay_party(10, "S");
    put_record(kMarch, rec::MOVIMIENTO_DIARIO, journal_entry("B0000170005", "43951200001", 7000).bytes());
    put_note(kCreditNotes, {.tax = "152000.00"});
  };
  auto stored = [] {
    std::vector<std::string> all = records_of(kMarch, rec::MOVIMIENTO_DIARIO);
    append(all, records_of(kHeaders, rec::ARCHIVO_NUMERACION));
    append(all, records_of(kChart, rec::ARCHIVO_MAESTROS));
    return all;
  };
  for (int n : {1, 2, 4})
    expect_at_once_as_in_turn(host(), "credit-note-posting",
                              {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "0000170", "2"})}}, n, lay,
                              stored);
  EXPECT_EQ(voucher_lines(kMarch, "B0000170").size(), 9u);
}

// A credit note against an invoice without a balance is refused before the
// journal is touched: the earlier posting stays whole.
TEST_F(NotePosting, ACreditNoteOnAnInvoiceWithoutBalanceIsRefusedWhole) {
  put_note(kCreditNotes, {.items = {"1000.00"}});
  expect_done(posting("2"));
  const std::vector<std::string> before = records_of(kMarch, rec::MOVIMIENTO_DIARIO);
  Record h = stored_header();
  h.set(n::VLR_FACT(1), d("1000.00"));
  lay_header(h);  // 1000.00 less the note's 1000.00: nothing left
  put_note(kCreditNotes, {.items = {"2000.00"}});
  expect_error(posting("2"), "KQ-1", "07", "Valor saldo: " + std::string(15, ' ') + "0.00");
  EXPECT_EQ(records_of(kMarch, rec::MOVIMIENTO_DIARIO), before);
  h.set(n::COPAGOS_NUM, 1234568);
  h.set(n::VLR_FACT(1), d("1000.00"));
  lay_header(h);
  expect_error(posting("2"), "KQ-1", "07", "Valor saldo: -      1,234,568.00");
  // Without the balance check the note posts.
  lay_company({.balance_check = "N"});
  expect_done(posting("2"));
  EXPECT_EQ(voucher_lines(kMarch, "B0000170").size(), 2u);
}

// A header update that fails ends the request at that line with "KQ-2", its
// return code and message, and what the posting wrote is taken back: the
// note's earlier posting stays whole and the header as it was.
TEST_F(NotePosting, AHeaderUpdateThatFailsIsAnsweredAndTakenBack) {
  lay_header(invoice_header("90000000.00"));
  put_note(kCreditNotes, {.items = {"1000.00"}});
  expect_done(posting("2"));
  ASSERT_EQ(payments(stored_header()), (std::vector<std::string>{"20240312 B0000170089 -1000.00"}));
  // Entries 2 to 50 taken: the room the note's own entry leaves is all.
  Record h = stored_header();
  for (int e = 2; e <= n::kPayments; ++e) {
    h.set(n::ANO_ABON(e), 2024);
    h.set(n::MES_ABON(e), 1);
    h.put(n::SECU_ABON(e), "1F000" + digits(e, 3) + "002");
    h.set(n::VLR_ABON(e), d("-1.00"));
  }
  lay_header(h);
  const std::vector<std::string> journal_before = records_of(kMarch, rec::MOVIMIENTO_DIARIO);
  // Posted again with its own withholding, the note's receivable lines 89
  // and 91 take two entries.
  put_note(kCreditNotes, {.items = {"1000.00"}, .withholding = "10.00"});
  expect_error(posting("2"), "KQ-2", "09", "TABLA DE ABONOS LLENA");
  EXPECT_EQ(records_of(kMarch, rec::MOVIMIENTO_DIARIO), journal_before);
  EXPECT_EQ(stored_header().bytes(), h.bytes());
  // With room for both lines the note posts.
  Record room = h;
  room.set(n::VLR_ABON(50), Decimal());
  lay_header(room);
  expect_done(posting("2"));
  std::vector<std::string> posted;
  for (const Line& l : voucher_lines(kMarch, "B0000170")) posted.push_back(l.sequence + " " + l.amount);
  EXPECT_EQ(posted, (std::vector<std::string>{"001 1000.00", "089 -1000.00", "090 -10.00", "091 10.00"}));
  const std::vector<std::string> entries = payments(stored_header());
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "20240312 B0000170089 -1000.00"), 1);
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "20240312 B0000170091 10.00"), 1);
}

TEST_F(NotePosting, RefusedRequestsChangeNothing) {
  put_record(kMarch, rec::MOVIMIENTO_DIARIO, journal_entry("B0000170001", "43951200001", 5000).bytes());
  put_note(kCreditNotes, {});
  put_note(kDebitNotes, {.key = "0000172", .date = "20230312"});
  put_note(kDebitNotes, {.key = "0000173", .invoice = "A000999"});
  const std::vector<std::string> before = records_of(kMarch, rec::MOVIMIENTO_DIARIO);
  struct Case {
    const char* type;
    const char* key;
    const char* code;
    const char* text;
    const char* detail;
  } cases[] = {{"3", "0000170", "KQ-1", "3", "credit-note-posting"},
               {"0", "0000170", "KQ-1", "3", "credit-note-posting"},
               {"", "0000170", "KQ-1", "3", "credit-note-posting"},
               {"1", "0000170", "KQ-1", "8", "credit-note-posting.DLL"},
               {"2", "0000999", "KQ-1", "8", "credit-note-posting.DLL"},
               {"1", "0000172", "KQ-1", "Comprobante de otro A~O!", "credit-note-posting"},
               {"1", "0000173", "KQ-1", "Factura NO Existe!", "credit-note-posting"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + c.key);
    expect_error(posting(c.type, c.key), c.code, c.text, c.detail);
    EXPECT_EQ(records_of(kMarch, rec::MOVIMIENTO_DIARIO), before);
  }
  // Only the units digit of the type counts.
  expect_done(posting("12"));
  EXPECT_EQ(voucher_lines(kMarch, "B0000170").size(), 2u);
}

// A third party not on file: 50 asterisks, its group and flags blank.
TEST_F(NotePosting, AMissingThirdPartyIsPostedWithAsterisks) {
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT"), rec::ARCHIVO_TERCEROS, {});
  lay_company({.type = '3', .withholding = "S", .income_self = "S"});
  put_note(kCreditNotes, {.tax = "100.00"});
  expect_done(posting("2"));
  std::vector<Line> lines = voucher_lines(kMarch, "B0000170");
  ASSERT_EQ(lines.size(), 5u);  // items, tax, receivable, self-withholding pair; no computed pair
  EXPECT_EQ(lines[4].account, "13052500001");
  EXPECT_EQ(journal_line(kMarch, "B0000170070").str(m::DETALLE), std::string(50, '*'));
  Record a(rec::ARCHIVO_MAESTROS);
  a.assign(records_of(kChart, rec::ARCHIVO_MAESTROS).at(0));
  EXPECT_EQ(a.str(rec::maestros::NOMBRE), std::string(30, '*'));
}

// The journal of the note's month: a note of December, and a month folder
// without a journal ("35" and its name, nothing written).
TEST_F(NotePosting, TheJournalOfTheNotesMonth) {
  const std::string december = demo::Writer::company("\\DIC\\KQ-ARCHMOV.DAT");
  write_records(december, rec::MOVIMIENTO_DIARIO, {});
  put_note(kCreditNotes, {.items = {"10.00"}, .date = "20241201"});
  expect_done(posting("2"));
  EXPECT_EQ(voucher_lines(december, "B0000170").size(), 2u);
  EXPECT_TRUE(voucher_lines(kMarch, "B0000170").empty());
  expect_error(call("credit-note-posting", datosh({kSession, kCompany, "..\\", "0000170", "2"})), "35",
               "//DEMO/DATOS/EMPRESA", "credit-note-posting");
  put_note(kCreditNotes, {.items = {"10.00"}, .date = "20240812"});
  expect_error(posting("2"), "35", "//DEMO/DATOS/EMPRESA/AGT/KQ-ARCHMOV.DAT", "credit-note-posting");
}

TEST_F(NotePosting, AMissingWebConfigurationIsCreatedAndAnswered) {
  const std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  remove_file(usunet);
  expect_error(posting("2"), "KQ-2", "Falta configurar usuario", "Kq");
  EXPECT_EQ(records_of(usunet, rec::ARCHIVO_USUNET).size(), 1u);
}

// ---- journal-voucher-annulment -------------------------------------------------------

class VoucherAnnulment : public NotePosting {
 protected:
  void SetUp() override {
    NotePosting::SetUp();
    lay_journal();
  }
  static void lay_journal() {
    write_records(kControlJournal, rec::MOVIMIENTO_DIARIO,
                  {std::string(journal_entry("1F000170001", "11050500001", 50000).bytes()),
                   std::string(journal_entry("1F000170002", "13059500001", 25000).bytes()),
                   std::string(journal_entry("1F000170003", "41050500001", -60000).bytes()),
                   std::string(journal_entry("1F000170004", "11100500001", -15000).bytes()),
                   std::string(journal_entry("1F000171001", "41050500001", 100).bytes()),
                   std::string(journal_entry("2F000170001", "41050500001", 200).bytes())});
  }
  static Response annul(std::string_view voucher, std::string_view prefix, std::string_view path = "\\CONTROL\\") {
    return call("journal-voucher-annulment", datosh({kSession, kCompany, path, voucher, prefix, "20240312"}));
  }
  static void lot_digit(const char* digit) {
    Record c(rec::ARCHIVO_USUARIOS);
    c.assign(records_of(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS).at(0));
    c.put(u::LOTE_PREFIJO_E, digit);
    write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
  }
};

TEST_F(VoucherAnnulment, KeepsCashAndReceivableLinesZeroedAndDeletesTheRest) {
  const std::vector<std::string> before = records_of(kControlJournal, rec::MOVIMIENTO_DIARIO);
  expect_error(annul("XYZ000170", "C"), "00", "Proceso terminado", "journal-voucher-annulment");
  std::vector<Line> want = {{"001", "11050500001", "0.00"}, {"002", "13059500001", "0.00"}};
  EXPECT_EQ(voucher_lines(kControlJournal, "1F000170"), want);
  Record kept = journal_line(kControlJournal, "1F000170001");
  EXPECT_EQ(kept.str(m::VALOR), "0000000000000@");
  EXPECT_EQ(kept.str(m::DETALLE), fit("ANULADA", 50));
  Record old(rec::MOVIMIENTO_DIARIO);
  old.assign(before[0]);
  EXPECT_EQ(kept.bytes().substr(0, 55), old.bytes().substr(0, 55));
  EXPECT_EQ(kept.bytes().substr(139), old.bytes().substr(139));
  EXPECT_EQ(voucher_lines(kControlJournal, "1F000171").size(), 1u);
  EXPECT_EQ(voucher_lines(kControlJournal, "2F000170").size(), 1u);
  // Again: the same journal and answer.
  const std::vector<std::string> after = records_of(kControlJournal, rec::MOVIMIENTO_DIARIO);
  expect_error(annul("000000170", "C"), "00", "Proceso terminado", "journal-voucher-annulment");
  EXPECT_EQ(records_of(kControlJournal, rec::MOVIMIENTO_DIARIO), after);
}

TEST_F(VoucherAnnulment, ThePrefixLetterChoosesTheLot) {
  struct Case {
    const char* setting;
    const char* prefix;
    const char* lot;
  } cases[] = {{"1", "E", "1F"}, {"2", "E", "2F"}, {" ", "E", "2F"}, {"7", "E", "2F"},
               {"2", "e", "1F"}, {"2", "", "1F"},  {"2", "C", "1F"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + c.prefix);
    lay_journal();
    lot_digit(c.setting);
    expect_error(annul("000000170", c.prefix), "00", "Proceso terminado", "journal-voucher-annulment");
    const bool first = std::string(c.lot) == "1F";
    EXPECT_EQ(voucher_lines(kControlJournal, "1F000170").size(), first ? 2u : 4u);
    EXPECT_EQ(voucher_lines(kControlJournal, "2F000170").size(), first ? 1u : 0u);
  }
}

TEST_F(VoucherAnnulment, NotFoundAndMissingJournal) {
  const std::vector<std::string> before = records_of(kControlJournal, rec::MOVIMIENTO_DIARIO);
  expect_error(annul("000000999", "C"), "00", "Proceso terminado", "journal-voucher-annulment");
  expect_error(annul("", ""), "00", "Proceso terminado", "journal-voucher-annulment");
  EXPECT_EQ(records_of(kControlJournal, rec::MOVIMIENTO_DIARIO), before);
  expect_error(annul("000000170", "C", "\\FEB\\"), "35", "//DEMO/DATOS/EMPRESA/FEB/KQ-ARCHMOV.DAT",
               "journal-voucher-annulment");
  EXPECT_EQ(records_of(kControlJournal, rec::MOVIMIENTO_DIARIO), before);
  // A path piece that would leave the company folder names no file.
  expect_error(annul("000000170", "C", "\\..\\CONTROL"), "35", "//DEMO/DATOS/EMPRESA", "journal-voucher-annulment");
  EXPECT_EQ(records_of(kControlJournal, rec::MOVIMIENTO_DIARIO), before);
  remove_file(std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT");
  expect_error(annul("000000170", "C"), "35", "ARCHIVO-USUNET", "journal-voucher-annulment");
}

// One voucher annulled by several clerks at the same moment, on a host whose
// reads for update do not wait for a record another request holds (a
// voucher of many lines outlasts any such wait): the annulments run one
// after the other and each answers as the annulment run again does.
class AnnulmentAtOnce : public VoucherAnnulment {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240320100000"}, {"lock-wait-ms", "0"}}});
  }
};

TEST_F(AnnulmentAtOnce, OneVoucherAnnulledAtOnceAnswersAsAnnulledInTurn) {
  auto lay = [this] {
    SetUp();
    for (int k = 5; k <= 120; ++k)
      put_record(kControlJournal, rec::MOVIMIENTO_DIARIO,
                 journal_entry("1F000170" + digits(k, 3), k % 3 ? "41050500001" : "11050500001", k).bytes());
  };
  auto stored = [] { return records_of(kControlJournal, rec::MOVIMIENTO_DIARIO); };
  for (int n : {1, 2, 4})
    expect_at_once_as_in_turn(host(), "journal-voucher-annulment",
                              {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "000000170", "C", "20240312"})}},
                              n, lay, stored);
  EXPECT_EQ(voucher_lines(kControlJournal, "1F000170").size(), 2u + 39u);
}

// ---- journal-entry-removal ---------------------------------------------------------------

class EntryRemoval : public NotePosting {
 protected:
  void SetUp() override {
    NotePosting::SetUp();
    write_records(kControlJournal, rec::MOVIMIENTO_DIARIO,
                  {std::string(journal_entry("50000170001", "41250400050", -100000).bytes()),
                   std::string(journal_entry("50000170002", "13050500001", 90000).bytes()),
                   std::string(journal_entry("50000170003", "13551900020", 10000).bytes()),
                   std::string(journal_entry("50000171001", "13050500001", 1).bytes()),
                   std::string(journal_entry("5B000170001", "13050500001", 2).bytes()),
                   std::string(journal_entry("5C000170001", "13050500001", 3).bytes()),
                   std::string(journal_entry("40000170001", "13050500001", 4).bytes()),
                   std::string(journal_entry("30000170001", "13050500001", 5).bytes()),
                   std::string(journal_entry("5Z000170001", "13050500001", 6).bytes()),
                   std::string(journal_entry("50000000001", "13050500001", 7).bytes())});
  }
  static Response removal(std::string_view invoice, std::string_view nit = "", std::string_view path = "\\CONTROL") {
    return call("journal-entry-removal", datosh({kSession, kCompany, path, invoice, nit}));
  }
  // An answer line as the page shows it (the page drops the blanks that
  // pad it to 1024).
  static std::string contab(const std::string& key) {
    return "{\"CONTAB\":[{\"MENSAJE\":\"ANULANDO COMP ANT.       \",\"LLAVEMOV\":\"" + key.substr(0, 8) +
           "\",\"SECU\":\"" + key + "\"}]}";
  }
};

TEST_F(EntryRemoval, AnswersEachEntryBeforeDeletingIt) {
  Response r = removal("A000170");
  ASSERT_EQ(r.status, 200);
  std::vector<std::string> lines = lines_of(r.body);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  EXPECT_EQ(lines, (std::vector<std::string>{contab("50000170001"), contab("50000170002"), contab("50000170003")}));
  EXPECT_TRUE(voucher_lines(kControlJournal, "50000170").empty());
  EXPECT_EQ(records_of(kControlJournal, rec::MOVIMIENTO_DIARIO).size(), 7u);
  const std::vector<std::string> after = records_of(kControlJournal, rec::MOVIMIENTO_DIARIO);
  expect_error(removal("A000170"), "KQ-1", "NO HAY MOVIMIENTO", "journal-entry-removal");
  EXPECT_EQ(records_of(kControlJournal, rec::MOVIMIENTO_DIARIO), after);
}

TEST_F(EntryRemoval, TheLotOfThePrefixLetter) {
  struct Case {
    const char* invoice;
    const char* nit;
    const char* voucher;  // "" : no movement
  } cases[] = {{"P000170", "", "40000170"},          {"T000170", "", "30000170"},
               {"B000170", "", "5B000170"},          {"Z000170", "", "5Z000170"},
               {"A000000", "900123456 ", "50000000"},  // the number's first digit: lot 50 again
               {"T000170", "900123456 ", ""},        // lot 30 -> 30 (digit 0): gone already
               {"C000170", "", ""},                  {"E000170", "", ""},
               {"U000170", "", ""},                  {"a000170", "", ""},
               {"1000170", "", ""},                  {" 000170", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.invoice);
    const size_t before = records_of(kControlJournal, rec::MOVIMIENTO_DIARIO).size();
    Response r = removal(c.invoice, c.nit);
    if (*c.voucher) {
      EXPECT_EQ(lines_of(r.body).at(0).substr(0, 60), contab(std::string(c.voucher) + "001").substr(0, 60));
      EXPECT_TRUE(voucher_lines(kControlJournal, c.voucher).empty());
      EXPECT_EQ(records_of(kControlJournal, rec::MOVIMIENTO_DIARIO).size(), before - 1);
    } else {
      expect_error(r, "KQ-1", "NO HAY MOVIMIENTO", "journal-entry-removal");
      EXPECT_EQ(records_of(kControlJournal, rec::MOVIMIENTO_DIARIO).size(), before);
    }
  }
  EXPECT_EQ(voucher_lines(kControlJournal, "5C000170").size(), 1u);
}

TEST_F(EntryRemoval, ConfiguredTaxNumberTakesTheNumbersFirstDigit) {
  write_records(kControlJournal, rec::MOVIMIENTO_DIARIO,
                {std::string(journal_entry("51123456001", "13050500001", 1).bytes()),
                 std::string(journal_entry("39923456001", "13050500001", 2).bytes()),
                 std::string(journal_entry("50123456001", "13050500001", 3).bytes())});
  EXPECT_EQ(lines_of(removal("A123456", "900123456 ").body).at(0), contab("51123456001"));
  EXPECT_EQ(lines_of(removal("T923456", "900123456 ").body).at(0), contab("39923456001"));
  // A tenth character that is not a blank: the table's lot.
  EXPECT_EQ(lines_of(removal("A123456", "9001234561").body).at(0), contab("50123456001"));
  EXPECT_TRUE(records_of(kControlJournal, rec::MOVIMIENTO_DIARIO).empty());
}

// A path piece written with its final backslash names the same journal.
TEST_F(EntryRemoval, APathPieceWithItsFinalBackslash) {
  EXPECT_EQ(lines_of(removal("B000170", "", "\\CONTROL\\").body).at(0), contab("5B000170001"));
  EXPECT_TRUE(voucher_lines(kControlJournal, "5B000170").empty());
}

TEST_F(EntryRemoval, AFolderWithoutJournal) {
  expect_error(removal("A000170", "", "\\FEB"), "35", "//DEMO/DATOS/EMPRESA/FEB/KQ-ARCHMOV.DAT",
               "journal-entry-removal");
  EXPECT_EQ(records_of(kControlJournal, rec::MOVIMIENTO_DIARIO).size(), 10u);
}

// One invoice's entries removed by several clerks at the same moment, on a
// host whose reads for update do not wait for a record another request
// holds: the removals run one after the other; the first removes and lists
// the entries, each of the others is answered as the removal run again is.
class RemovalAtOnce : public EntryRemoval {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240320100000"},
                             {"removal-lot-tax-numbers", "900123456"},
                             {"lock-wait-ms", "0"}}});
  }
};

TEST_F(RemovalAtOnce, OneInvoicesEntriesRemovedAtOnceAnswerAsRemovedInTurn) {
  auto lay = [this] {
    SetUp();
    for (int k = 4; k <= 120; ++k)
      put_record(kControlJournal, rec::MOVIMIENTO_DIARIO,
                 journal_entry("50000170" + digits(k, 3), "13050500001", k).bytes());
  };
  auto stored = [] { return records_of(kControlJournal, rec::MOVIMIENTO_DIARIO); };
  for (int n : {1, 2, 4})
    expect_at_once_as_in_turn(host(), "journal-entry-removal",
                              {{"datosh", datosh({kSession, kCompany, "\\CONTROL", "A000170", ""})}}, n, lay, stored);
  EXPECT_TRUE(voucher_lines(kControlJournal, "50000170").empty());
}

}  // namespace
}  // namespace ips::test
