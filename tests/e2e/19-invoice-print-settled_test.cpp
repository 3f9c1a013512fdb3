// invoice-print-settled over HTTP on the demo root laid for postings: a
// payer's range of invoices (skipped ones, a gap, an invoice without
// vouchers, a closed one), the re-totalling on the way, the block and close
// rewrites, the re-posting, the line cases of each voucher class, the
// voucher-level values, the end of the numbers and a failing posting.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-ciudad.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-pacientes.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/posting_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace pd = posting_data;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

const char* kSettled = "invoice-print-settled";
const std::string kPayerNit = "0800111222";
const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");

class InvoicePrintSettled : public ListingDemoTest {
 public:
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20240320100000"}}}); }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    pd::lay_company('3', "N");
    Record c(rec::REGCONT);
    c.initialize();
    c.put(rec::regcont::ANO_CONTROL, "2024");
    c.put(rec::regcont::FECHA_CONTROL, "240315");
    write_records(demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT"), rec::REGCONT, {std::string(c.bytes())});
    pd::lay_masters();
    Record tar(rec::ARCHIVO_TARIFAS);
    tar.assign(records_of(demo::Writer::company("\\CONTROL\\KQ-ARCHTAR.DAT"), rec::ARCHIVO_TARIFAS).at(0));
    tar.put(rec::tarifas::DESCRIP, "CONVENIO EPS");
    pd::put_master("\\CONTROL\\KQ-ARCHTAR.DAT", rec::ARCHIVO_TARIFAS, tar);
  }

  struct Ask {
    std::string first = "A000101", last = "000110";
    std::string drug = "S", close = " ", block = " ", nit = kPayerNit;
    std::string observation, note, op = "OPE1", city = "*****", path = "\\CONTROL\\";
  };
  static Response settled(const Ask& a) {
    return call(kSettled, datosh({kSession, kCompany, a.path, a.first, a.last, a.drug, " ", a.close, a.block, a.nit,
                                  a.observation, a.note, a.op, a.city}));
  }
  // The answer's invoices: key and line objects (the closing object left out).
  struct Printed {
    std::string key;
    std::vector<json> lines;
    json closing;
  };
  static std::vector<Printed> invoices(const Response& r) {
    std::vector<Printed> out;
    json all = json::parse(list_json(r));
    const json& list = all.at("FACTURAS");
    EXPECT_FALSE(list.empty());
    for (size_t i = 0; i + 1 < list.size(); ++i) {
      Printed p;
      p.key = list[i].begin().key();
      const json& lines = list[i].begin().value();
      for (size_t k = 0; k + 1 < lines.size(); ++k) p.lines.push_back(lines[k]);
      p.closing = lines.back();
      out.push_back(p);
    }
    expect_blank(list.back());
    return out;
  }
  static void expect_blank(const json& o) {
    EXPECT_EQ(o.size(), 31u);
    for (const auto& [key, value] : o.items()) EXPECT_TRUE(is_blank(value.get<std::string>())) << key;
  }
  static std::string v(const json& o, const char* key) { return o.at(key).get<std::string>(); }

  static Record invoice(std::string_view key, std::string_view state = "0") {
    Record h = pd::header(key);
    h.put(n::ESTADO_NUM, state);
    h.put(n::IDPAC_NUM, "000001012345678");
    h.put(n::PACIENTE_NUM, "GOMEZ PEREZ JUAN");
    h.put(n::CONTRATO_NUM, "CONTRATO-7");
    h.put(n::NROAUTORI_NUM, "AUT-FACT");
    return h;
  }
  static Record patient(std::string_view id, std::string_view city = "11001") {
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, id);
    p.put(rec::pacientes::SEXO, "F");
    p.put(rec::pacientes::CIUDAD, city);
    p.put(rec::pacientes::NRO_AFIL, "AFIL-99");
    return p;
  }
  static Record voucher(std::string_view key, std::string_view invoice, std::string_view date = "20240312") {
    Record x(rec::FACTURA_SERVICIOS);
    x.initialize();
    x.put(fs::LLAVE, key);
    x.put(fs::FECHA, date);
    x.put(fs::FACTURA, invoice);
    x.put(fs::ID_HISTORIA, "000001012345678");
    x.put(fs::COSTO, "0101");
    x.put(fs::MED_OTR, "0000000044");
    return x;
  }
  static void line(Record& x, int m, std::string_view code, long long quantity_cents, long long value_cents) {
    x.put(fs::ART(m), code);
    x.set(fs::CANT(m), Decimal(quantity_cents, 2));
    x.set(fs::VLR(m), Decimal(value_cents, 2));
  }
  static Record stored(std::string_view key) { return pd::stored_header(key); }
  static bool posted(std::string_view key) {
    for (const std::string& raw : records_of(pd::kJournal, rec::MOVIMIENTO_DIARIO)) {
      Record r(rec::MOVIMIENTO_DIARIO);
      r.assign(raw);
      if (r.get(rec::movimiento_diario::DOCUMENTO) == key) return true;
    }
    return false;
  }
};

// A range of the payer: another payer's invoice and one discharged in
// another year are passed over, an invoice without vouchers prints one
// blank object and is neither closed nor posted, a closed one is printed,
// closed again and posted, and the first number not on file ends the range.
TEST_F(InvoicePrintSettled, ARangeOfThePayerIsPrintedClosedAndPostedUpToItsFirstGap) {
  put_record(kPatients, rec::ARCHIVO_PACIENTES, patient("000001012345678").bytes());
  pd::put_header(invoice("A000101"));
  Record other = invoice("A000102");
  other.set(n::NIT_NUM, 900999888LL);
  pd::put_header(other);
  Record old = invoice("A000103");
  old.put(n::FECHA_RET, "20231231");
  pd::put_header(old);
  pd::put_header(invoice("A000104", "1"));
  pd::put_header(invoice("A000105"));
  Record after_gap = invoice("A000107");
  pd::put_header(after_gap);
  for (const char* key : {"A000101", "A000102", "A000103", "A000104", "A000107"}) {
    Record x = voucher(std::string("015") + std::string(key).substr(1), key);
    line(x, 1, "890201", 100, 5000000);
    x.put(fs::ID_HISTORIA, "000001012345678");
    pd::put_voucher(x);
  }

  Response r = settled({});
  std::vector<Printed> p = invoices(r);
  ASSERT_EQ(p.size(), 3u) << r.body;
  // Every object is the 962-character template (the list's lines go out
  // without their trailing blanks: a blank separator does not show).
  std::vector<std::string> lines = list_lines(r, kSettled);
  ASSERT_EQ(lines.size(), 1u + 4 + 4 + 3 + 1 + 1);
  EXPECT_EQ(lines.front(), "{\"FACTURAS\":[");
  EXPECT_EQ(lines[1], "{\"A000101\":[");
  EXPECT_EQ(lines[4], "]},");
  EXPECT_EQ(lines.back(), "]}");
  for (const std::string& l : lines) {
    if (l.compare(0, 9, "{\"FECHA\":") != 0) continue;
    EXPECT_EQ(l.substr(0, 13), "{\"FECHA\":   \"");
    EXPECT_TRUE(l.size() == 962 ? l.substr(959) == "\"}," : l.size() == 961 && l.substr(959) == "\"}") << l;
  }
  EXPECT_EQ(p[0].key, "A000101");
  EXPECT_EQ(p[1].key, "A000104");
  EXPECT_EQ(p[2].key, "A000105");
  ASSERT_EQ(p[0].lines.size(), 1u);
  EXPECT_EQ(v(p[0].lines[0], "LLAVE_FACT"), "015000101");
  EXPECT_EQ(v(p[0].lines[0], "VALOR"), "       50000.00");
  expect_blank(p[0].closing);
  EXPECT_TRUE(p[2].lines.empty());
  expect_blank(p[2].closing);

  for (const char* key : {"A000101", "A000104"}) {
    SCOPED_TRACE(key);
    Record h = stored(key);
    EXPECT_EQ(h.str(n::ESTADO_NUM), "1");
    EXPECT_EQ(h.str(n::OPERBLOQ_NUM), "OPE1");
    EXPECT_EQ(h.str(n::FECHAMOD_NUM), "240320  ");
    EXPECT_EQ(h.str(n::HORARET_NUM), "1000");
    EXPECT_EQ(h.str(n::FECHA_RET), "20240314");  // the discharge date as it was
    EXPECT_TRUE(posted(key));
  }
  for (const char* key : {"A000102", "A000103", "A000105", "A000107"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(stored(key).str(n::ESTADO_NUM), "0");
    EXPECT_FALSE(posted(key));
  }
}

// The prefix chooses the posting: the hospital posting for P, the
// outpatient one for A (their accounting vouchers are numbered apart).
TEST_F(InvoicePrintSettled, EachPrefixIsPostedThroughItsPosting) {
  for (auto [key, voucher_key, journal_voucher, other] :
       {std::tuple{"P000801", "014000801", "40000801", "9P000801"},
        std::tuple{"A000801", "015000801", "9A000801", "40000801"}}) {
    SCOPED_TRACE(key);
    pd::put_header(invoice(key));
    Record x = voucher(voucher_key, key);
    line(x, 1, "890201", 100, 10000000);
    pd::put_voucher(x);
    Ask a;
    a.first = key;
    a.last = "000801";
    ASSERT_EQ(invoices(settled(a)).size(), 1u);
    EXPECT_FALSE(pd::voucher_lines(journal_voucher).empty());
    EXPECT_EQ(stored(key).str(n::ESTADO_NUM), "1");
    if (std::string(key) == "P000801") {
      EXPECT_TRUE(pd::voucher_lines(other).empty());
    }
  }
}

// The re-settlement before the print: the co-payment totals for the
// prefixes that carry them (not for a capitation invoice of its own), the
// value totals unless the invoice is closed.
TEST_F(InvoicePrintSettled, TheReSettlementFollowsThePrefixTheCapitationAndTheState) {
  struct Case {
    const char* key;
    const char* voucher;
    const char* state;
    bool own_capitation;
    bool copayments;  // the vouchers' co-payments summed into the header
    bool values;      // the value table filled
  };
  const Case cases[] = {{"A000201", "013000201", "0", false, true, true},
                        {"C000201", "023000201", "0", false, false, true},
                        {"A000202", "013000202", "0", true, false, true},
                        {"A000203", "013000203", "1", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Record h = invoice(c.key, c.state);
    if (c.own_capitation) h.put(n::FACTCAPIT_NUM, c.key);
    pd::put_header(h);
    Record x = voucher(c.voucher, c.key);
    line(x, 1, "890201", 100, 123400);
    x.put(fs::COPAGO_ESTIM, "000002500");
    pd::put_voucher(x);
    Ask a;
    a.first = c.key;
    a.last = std::string(c.key).substr(1);
    a.close = "N";
    Response r = settled(a);
    ASSERT_EQ(invoices(r).size(), 1u) << r.body;
    Record after = stored(c.key);
    EXPECT_EQ(after.whole(n::NUMERO_903), c.copayments ? 2500 : 0);
    EXPECT_EQ(after.num(n::VLR_FACT(1)), c.values ? Decimal(123400, 2) : Decimal(0, 2));
    EXPECT_EQ(after.str(n::ESTADO_NUM), c.state);  // no close rewrite
    EXPECT_FALSE(posted(c.key));
  }
}

// The block: the request's texts fill the blank observations and second
// note (a stored text is kept), the state becomes "3" with the block
// operator; with close-and-post "N" nothing else changes.
TEST_F(InvoicePrintSettled, TheBlockRewriteKeepsWhatTheTotalsStored) {
  Record h = invoice("A000301");
  h.put(n::OBSERV2_NUM, "NOTA GUARDADA");
  pd::put_header(h);
  Record x = voucher("013000301", "A000301");
  line(x, 1, "890201", 100, 10000);
  pd::put_voucher(x);
  Ask a;
  a.first = "A000301";
  a.last = "000301";
  a.close = "N";
  a.block = "S";
  a.observation = "BLOQUEADA PARA RADICAR";
  a.note = "NOTA NUEVA";
  a.op = "JEFE";
  ASSERT_EQ(invoices(settled(a)).size(), 1u);
  Record after = stored("A000301");
  EXPECT_EQ(after.str(n::ESTADO_NUM), "3");
  EXPECT_EQ(after.str(n::OPERBLOQ_NUM), "JEFE");
  EXPECT_EQ(after.str(n::OBSERV_NUM), fit("BLOQUEADA PARA RADICAR", 240));
  EXPECT_EQ(after.str(n::OBSERV2_NUM), fit("NOTA GUARDADA", 180));
  EXPECT_EQ(after.num(n::VLR_FACT(1)), Decimal(10000, 2));  // the totals' work stayed
  EXPECT_EQ(after.str(n::FECHAMOD_NUM), h.str(n::FECHAMOD_NUM));
  EXPECT_FALSE(posted("A000301"));
}

// The lines of each voucher class, one invoice per case.
TEST_F(InvoicePrintSettled, EachVoucherClassGivesItsLines) {
  Record art(rec::MAESTRO_ARTICULOS);
  art.initialize();
  art.put(at(0, 18), "0MQACETAMINOFEN 01");
  art.put(rec::maesart::ART_DESCRIPCION, "ACETAMINOFEN 500 MG");
  pd::put_master("\\CONTROL\\KQ-MAESART.DAT", rec::MAESTRO_ARTICULOS, art);
  for (auto [key, description, group, equivalent] :
       {std::tuple{"I33902210", "HEMOGRAMA", 0, "EQ90221X"}, std::tuple{"I11890201", "CIRUGIA MAYOR", 5, ""}}) {
    Record e(rec::ARCHIVO_TABLAS);
    e.initialize();
    e.put(rec::tablas::LLAVE, key);
    e.put(rec::tablas::DESCRIPTAB, description);
    e.set(rec::tablas::GRUPO_QX, group);
    e.put(rec::tablas::CODRIPSTAB, equivalent);
    pd::put_master("\\CONTROL\\KQ-TABLA.DAT", rec::ARCHIVO_TABLAS, e);
  }
  put_record(kPatients, rec::ARCHIVO_PACIENTES, patient("000001012345678").bytes());
  for (const char* key : {"A000401", "A000402", "A000403", "A000404"}) pd::put_header(invoice(key));
  // Services: a tariff entry with its equivalent code, a supply, a code
  // without entry, a zero line.
  Record s = voucher("013000401", "A000401");
  line(s, 1, "902210", 300, 1000);
  line(s, 2, "XM0001", 400, 1000);
  line(s, 3, "999999", 0, 500);
  line(s, 4, "902210", 100, 0);
  pd::put_voucher(s);
  // Articles: one on file, one not, repeated on the next line.
  Record d = voucher("010000402", "A000402");
  line(d, 1, "MQACETAMINOFEN 01", 200, 2000);
  line(d, 2, "MQNOEXISTE     01", 100, 500);
  line(d, 3, "MQNOEXISTE     01", 150, 700);
  pd::put_voucher(d);
  // Surgery without the first line's value and without surgeon's fee.
  Record q = voucher("011000403", "A000403");
  line(q, 1, "890201", 0, 0);
  q.set(fs::VLR(3), Decimal(100000, 2));
  q.set(fs::VLR(4), Decimal(80000, 2));
  q.set(fs::VLR(6), Decimal(50000, 2));
  q.put(fs::MED_AYU, "0000000022");
  q.put(fs::MED_ANE, "0000000033");
  pd::put_voucher(q);
  // Surgery with the first line's value: that line alone.
  Record o = voucher("011000404", "A000404");
  line(o, 1, "890201", 100, 300000);
  o.set(fs::VLR(2), Decimal(5000, 2));
  pd::put_voucher(o);

  Ask a;
  a.first = "A000401";
  a.last = "000404";
  a.close = "N";
  Response r = settled(a);
  std::vector<Printed> p = invoices(r);
  ASSERT_EQ(p.size(), 4u) << r.body;

  struct Row {
    std::string concepto, codigo, cant, valor, unit, orden, medico;
  };
  auto rows = [&](const Printed& x) {
    std::vector<Row> out;
    for (const json& o : x.lines)
      out.push_back({v(o, "CONCEPTO"), v(o, "CODIGO"), std::string(trim(v(o, "CANT"))),
                     std::string(trim(v(o, "VALOR"))), std::string(trim(v(o, "VALOR_UNIT"))), v(o, "ORDEN"),
                     v(o, "MEDICO")});
    return out;
  };
  const std::string blank40(40, ' ');
  const std::vector<std::vector<Row>> want = {
      {{fit("HEMOGRAMA", 33) + "EQ90221", fit("902210", 12), "3.00", "10.00", "3.33", "1", "0000000044"},
       {fit("INSUMOS", 40), fit("XM1000", 12), "4.00", "10.00", "2.50", "2", "0000000044"},
       {blank40, fit("999999", 12), "", "5.00", "", "1", "0000000044"}},
      {{fit("ACETAMINOFEN 500 MG", 40), fit("MQACETAMINOF", 12), "2.00", "20.00", "10.00", "1", "0000000044"},
       {fit("DROGA", 40), fit("MQNOEXISTE", 12), "2.00", "12.00", "4.80", "0", "0000000044"}},
      {{fit("CIRUGIA MAYOR", 30) + " GR 5 H.AY", fit("890201", 12), "", "1000.00", "", "1", "0000000022"},
       {std::string(36, ' ') + "ANES", std::string(12, ' '), "", "800.00", "", "0", "0000000033"},
       {std::string(36, ' ') + "SALA", std::string(12, ' '), "", "500.00", "", "0", "0000000000"}},
      {{fit("CIRUGIA MAYOR", 40), fit("890201", 12), "1.00", "3000.00", "3000.00", "1", "0000000044"}}};
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(p[i].key);
    std::vector<Row> got = rows(p[i]);
    ASSERT_EQ(got.size(), want[i].size());
    for (size_t k = 0; k < got.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(got[k].concepto, want[i][k].concepto);
      EXPECT_EQ(got[k].codigo, want[i][k].codigo);
      EXPECT_EQ(got[k].cant, want[i][k].cant);
      EXPECT_EQ(got[k].valor, want[i][k].valor);
      EXPECT_EQ(got[k].unit, want[i][k].unit);
      EXPECT_EQ(got[k].orden, want[i][k].orden);
      EXPECT_EQ(got[k].medico, want[i][k].medico);
    }
  }
  // Only a voucher's first line carries the voucher's values.
  const json& second = p[0].lines[1];
  EXPECT_EQ(v(second, "FECHA"), "00000000");
  EXPECT_EQ(v(second, "LLAVE_FACT"), "  0000000");
  EXPECT_EQ(v(second, "NROCOMP"), "000000");
  EXPECT_EQ(v(second, "COPAGO"), "0000000000");
  EXPECT_EQ(v(second, "IDPAC"), std::string(15, ' '));
  EXPECT_EQ(v(p[0].lines[0], "NROCOMP"), "000401");

  // Drug summary "N": one line of the net value, without sign.
  Record net = voucher("010000405", "A000405");
  line(net, 1, "MQACETAMINOFEN 01", 100, 60000);
  line(net, 2, "MQNOEXISTE     01", 100, 40000);
  net.set(fs::VALOR_DES, Decimal(150000, 2));
  pd::put_voucher(net);
  pd::put_header(invoice("A000405"));
  a.first = "A000405";
  a.last = "000405";
  a.drug = "N";
  p = invoices(settled(a));
  ASSERT_EQ(p.size(), 1u);
  ASSERT_EQ(p[0].lines.size(), 1u);
  EXPECT_EQ(v(p[0].lines[0], "CONCEPTO"), fit("MENOS DEVOLUCION DROGA", 40));
  EXPECT_EQ(v(p[0].lines[0], "VALOR"), "         500.00");
  EXPECT_EQ(v(p[0].lines[0], "CANT"), std::string(15, ' '));
}

// The voucher-level values of a first line: the admission date for an
// earlier voucher, the patient's edited identification, the invoice's
// payer, agreement and contract, the authorization without braces, the
// specialty's name.
TEST_F(InvoicePrintSettled, AFirstLineCarriesTheVoucherPatientAndInvoiceValues) {
  put_record(kPatients, rec::ARCHIVO_PACIENTES, patient("000001012345678").bytes());
  Record esp(rec::ARCHIVO_ESPECIALIDAD);
  esp.initialize();
  esp.put(rec::especialidad::COD_ESP, "001");
  esp.put(rec::especialidad::DESCRIP_ESP, "MEDICINA GENERAL");
  put_record(demo::Writer::data(rec::ARCHIVO_ESPECIALIDAD.default_name), rec::ARCHIVO_ESPECIALIDAD, esp.bytes());
  for (auto [key, voucher_key] : {std::pair{"A000501", "013000501"}, std::pair{"C000501", "023000501"}}) {
    pd::put_header(invoice(key));
    Record x = voucher(voucher_key, key, "20240305");
    line(x, 1, "890201", 100, 10000);
    x.put(fs::ESPEC_ELAB, "001");
    x.put(fs::NRO_AUTOR_ELAB, "{A1}");
    x.put(fs::COD_DIAG_ESTAD(1), "A09X");
    x.put(fs::COPAGO_ESTIM, "000003000");
    x.put(fs::EDAD_ELAB, "A034");
    pd::put_voucher(x);
  }
  // A generic patient and a patient of another city.
  Record g = voucher("013000502", "A000502");
  line(g, 1, "890201", 100, 10000);
  g.put(fs::ID_HISTORIA, "000000000000001");
  g.put(fs::DETALLE, "PACIENTE DE PASO          99887766");
  pd::put_voucher(g);
  Record far = voucher("013000503", "A000502");
  line(far, 1, "890201", 100, 20000);
  far.put(fs::ID_HISTORIA, "CE77");
  put_record(kPatients, rec::ARCHIVO_PACIENTES, patient("CE77", "05001").bytes());
  pd::put_voucher(far);
  pd::put_header(invoice("A000502"));

  Ask a;
  a.first = "A000501";
  a.last = "000502";
  a.close = "N";
  std::vector<Printed> p = invoices(settled(a));
  ASSERT_EQ(p.size(), 2u);
  const json& first = p[0].lines.at(0);
  EXPECT_EQ(v(first, "FECHA"), "20240310");  // the admission date
  EXPECT_EQ(v(first, "IDENTIF"), " 1012,345,678  ");
  EXPECT_EQ(v(first, "DETALLE"), fit("GOMEZ PEREZ JUAN", 25) + " 1012,345,678  ");
  EXPECT_EQ(v(first, "PACIENTE"), fit("GOMEZ PEREZ JUAN", 40));
  EXPECT_EQ(v(first, "IDPAC"), "000001012345678");
  EXPECT_EQ(v(first, "SEXO"), "F   ");
  EXPECT_EQ(v(first, "EDAD"), "A034");
  EXPECT_EQ(v(first, "AUTOR"), fit(" A1", 20));
  EXPECT_EQ(v(first, "DIAGN"), "A09X");
  EXPECT_EQ(v(first, "COPAGO"), "0000003000");
  EXPECT_EQ(v(first, "ESPEC"), "001");
  EXPECT_EQ(v(first, "NOMBREESPEC"), fit("MEDICINA GENERAL", 50));
  EXPECT_EQ(v(first, "NIT"), kPayerNit);
  EXPECT_EQ(v(first, "DESCRIPTER"), fit("EPS SALUD", 50));
  EXPECT_EQ(v(first, "DESCRIPTAR"), fit("CONVENIO EPS", 25));
  EXPECT_EQ(v(first, "NROAFILPACI"), fit("AFIL-99", 30));
  EXPECT_EQ(v(first, "CONTRATONUM"), fit("CONTRATO-7", 20));
  // The generic patient: the voucher's own text, nothing of the patient
  // before; the authorization of the invoice.
  ASSERT_EQ(p[1].lines.size(), 2u);
  const json& generic = p[1].lines[0];
  EXPECT_EQ(v(generic, "DETALLE"), fit("PACIENTE DE PASO          99887766", 40));
  EXPECT_EQ(v(generic, "IDPAC"), std::string(15, ' '));
  EXPECT_EQ(v(generic, "SEXO"), std::string(4, ' '));
  EXPECT_EQ(v(generic, "PACIENTE"), std::string(40, ' '));
  EXPECT_EQ(v(generic, "AUTOR"), fit("AUT-FACT", 20));
  EXPECT_EQ(v(generic, "DIAGN"), std::string(4, ' '));
  EXPECT_EQ(v(p[1].lines[1], "IDENTIF"), fit("CE77", 15));

  // Prefix C keeps the voucher's date; the city filter passes the generic
  // patient and the patients of its city only.
  a.first = "C000501";
  a.last = "000501";
  EXPECT_EQ(v(invoices(settled(a)).at(0).lines.at(0), "FECHA"), "20240305");
  a.first = "A000502";
  a.last = "000502";
  a.city = "11001";
  p = invoices(settled(a));
  ASSERT_EQ(p.size(), 1u);
  ASSERT_EQ(p[0].lines.size(), 1u);
  EXPECT_EQ(v(p[0].lines[0], "LLAVE_FACT"), "013000502");
}

// The last number ends the range: 999999 does not go on at 000000.
TEST_F(InvoicePrintSettled, TheRangeEndsAtTheLastNumber) {
  for (const char* key : {"A999999", "A000000"}) {
    pd::put_header(invoice(key));
    Record x = voucher(std::string("013") + std::string(key).substr(1), key);
    line(x, 1, "890201", 100, 10000);
    pd::put_voucher(x);
  }
  Ask a;
  a.first = "A999999";
  a.last = "999999";
  a.close = "N";
  std::vector<Printed> p = invoices(settled(a));
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].key, "A999999");
  // A last number below the first prints the first invoice.
  a.last = "000005";
  EXPECT_EQ(invoices(settled(a)).size(), 1u);
}

// A posting refused after its first change (its re-totalling, the removal
// of the invoice's earlier posting, its lines): the answer is the refusal,
// the invoice before it stays printed, closed and posted anew, and the
// refused invoice stays re-totalled and closed, its earlier posting and its
// header's payment table as they were.  Both invoices are first printed and
// posted; then the first one's voucher changes, so that its new posting
// differs, and the second gets 32 vouchers more, whose shares need more
// entries than the posting's table of accounts holds.
TEST_F(InvoicePrintSettled, ARefusedPostingKeepsTheInvoicesEarlierPostingAndTheCloseStays) {
  for (const char* key : {"P000601", "P000602"}) {
    pd::put_header(invoice(key));
    Record x = voucher(std::string("014") + std::string(key).substr(1), key);
    line(x, 1, "890201", 100, 10000);
    pd::put_voucher(x);
  }
  Ask a;
  a.first = "P000601";
  a.last = "000602";
  ASSERT_EQ(invoices(settled(a)).size(), 2u);
  const std::vector<pd::Line> first_earlier = pd::voucher_lines("40000601");
  const std::vector<pd::Line> second_earlier = pd::voucher_lines("40000602");
  ASSERT_FALSE(first_earlier.empty());
  ASSERT_FALSE(second_earlier.empty());

  Record x = voucher("014000601", "P000601");
  line(x, 1, "890201", 100, 25000);
  pd::put_voucher(x);
  Record reopened = stored("P000602");
  reopened.put(n::ESTADO_NUM, "0");
  pd::put_header(reopened);
  pd::put_procedures("I44");
  pd::put_vouchers_of_many_shares("P000602", '4', 700, 32);
  auto payments = [](const Record& h) {
    std::string table;
    for (int k = 1; k <= n::kPayments; ++k)
      table += h.str(n::FECHA_ABON(k)) + h.str(n::SECU_ABON(k)) + h.num(n::VLR_ABON(k)).str() + "|";
    return table;
  };
  const std::string table = payments(stored("P000602"));

  ErrorPage e = error_page(settled(a).body);
  ASSERT_TRUE(e.parsed);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "09");
  EXPECT_EQ(e.programa_id, "TABLA DE CUENTAS LLENA");
  // The first invoice posted anew: its receivable takes the new value.
  const std::vector<pd::Line> first_now = pd::voucher_lines("40000601");
  ASSERT_GE(first_now.size(), 2u);
  EXPECT_EQ(first_now[1].amount, "250.00");
  EXPECT_NE(first_now, first_earlier);
  // The refused one: re-totalled and closed, its earlier posting and its
  // payment table kept.
  EXPECT_EQ(stored("P000602").str(n::ESTADO_NUM), "1");
  EXPECT_EQ(pd::voucher_lines("40000602"), second_earlier);
  EXPECT_EQ(payments(stored("P000602")), table);
}

// A posting that fails ends the request with its return code and message;
// what was done before stays: the invoice is closed.
TEST_F(InvoicePrintSettled, AFailingPostingIsAnsweredAndTheCloseStays) {
  pd::put_header(invoice("A000601"));
  Record x = voucher("013000601", "A000601");
  line(x, 1, "890201", 100, 10000);
  pd::put_voucher(x);
  remove_file(demo::Writer::company("\\CONTROL\\KQ-ARCHMAE.DAT"));
  Ask a;
  a.first = "A000601";
  a.last = "000601";
  ErrorPage e = error_page(settled(a).body);
  ASSERT_TRUE(e.parsed);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "35");
  EXPECT_NE(e.programa_id.find("KQ-ARCHMAE.DAT"), std::string::npos) << e.programa_id;
  EXPECT_EQ(stored("A000601").str(n::ESTADO_NUM), "1");

  // A path piece that leaves the company is refused before any file.
  a.path = "\\..\\";
  e = error_page(settled(a).body);
  EXPECT_EQ(e.statuscode, "KQ-1");
}

}  // namespace
}  // namespace ips::test
