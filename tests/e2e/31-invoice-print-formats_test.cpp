// The per-line invoice prints over HTTP on the demo root: an invoice with
// vouchers in several class files and of every class (drugs, a surgery, a
// priced first surgery line, service groups, procedures sharing an
// equivalent code, classes 8 and 9), byte-compared and parsed as JSON; no
// vouchers, no header, a missing class file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vouchers/voucher_file.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;

const char* kContract = "invoice-print-contract";
// The vouchers carry this invoice unless told otherwise. A000700 and A000780 lie on either side of
// it, so a program has to select by invoice and cannot print whatever the class files hold.
const std::string kInvoice = "A000770";

// The digit is a character: '6' gives KQ-FACSA-6.DAT. Needed where a voucher goes into another
// file than its own class's, and where a test removes a file.
std::string class_file(char digit) {
  return demo::Writer::company(std::string("\\CONTROL\\KQ-FACSA-") + digit + ".DAT");
}

// The key is two digits, the class digit and a six-digit number: 011000772 is class 1, number
// 000772. The patient code is the one SetUp() stores. The braces around the authorization show
// which prints blank them and which keep them. The default date lies after the admission of 5
// March 2024; the drug vouchers pass an earlier one.
Record voucher(std::string_view key, std::string_view invoice = kInvoice, std::string_view date = "20240310") {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.put(fs::FACTURA, invoice);
  v.put(fs::ID_HISTORIA, "000000031415926");
  v.put(fs::MED_OTR, "0000001234");
  v.put(fs::EDAD_ELAB, "A034");
  v.put(fs::ESPEC_ELAB, "320");
  v.put(fs::NRO_AUTOR_ELAB, "{A12345}");
  v.put(fs::COPAGO_ESTIM, "000003000");
  return v;
}
// Lines count from 1. Quantity and value are hundredths, so 200 and 2000 mean 2.00 and 20.00. The
// value is the total of the line: quantity 3.00 with value 100.00 gives the unit value 33.33 in
// the contract print.
void line(Record& v, int i, std::string_view code, long long quantity_cents, long long value_cents) {
  v.put(fs::ART(i), code);
  v.set(fs::CANT(i), Decimal(quantity_cents, 2));
  v.set(fs::VLR(i), Decimal(value_cents, 2));
}
// A voucher in the class file of its own class, or in file `digit`.
void put_voucher(const Record& v, char digit = 0) {
  // The default digit is the null character and not '0', so a caller that names no file gets the
  // path derived from the voucher's key. Classes 8 and 9 pass '7', since their vouchers lie in
  // file 7.
  put_record(digit ? class_file(digit) : demo::Writer::company(voucher_file_relative(v.get(fs::LLAVE))),
             rec::FACTURA_SERVICIOS, v.bytes());
}

// Builds one invoice whose vouchers reach the cases that the print programs treat differently; the
// tests then ask the programs for it and compare lines and values. The header leads to the payer,
// the tariff and the admission date, a voucher to its patient, and a voucher's codes through the
// tariff to descriptions and equivalent codes. A voucher added here shifts the line counts and row
// indexes in the tests below.
class InvoicePrintFormats : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // The member itself is filled, not a copy, so a test can start from this header, change a
    // field or the key and store it again.
    Record& h = header_;
    h.initialize();
    h.put(n::LLAVE_NUM, kInvoice);
    // "ZY" is the key of the tariff record below, and the NIT on the next line that of the payer.
    // Without these two links the answers would lack the descriptions and the payer's check digit
    // "7".
    h.put(n::CONVENIO_NUM, "ZY");
    h.set(n::NIT_NUM, 860111222LL);
    h.put(n::PACIENTE_NUM, "PACIENTE DE LA FACTURA");
    h.put(n::IDPAC_NUM, "31415926");
    // The contract and physician prints raise the drug voucher's 1 March to this date, and the
    // summary date 20240399 takes its month from here.
    h.put(n::FECHA_ING, "20240305");
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());

    Record payer(rec::ARCHIVO_TERCEROS);
    payer.initialize();
    payer.set(rec::terceros::NIT, 860111222LL);
    payer.put(rec::terceros::DV, "7");
    put_record(demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, payer.bytes());

    Record t(rec::ARCHIVO_TARIFAS);
    t.initialize();
    t.put(rec::tarifas::COD, "ZY");
    // Six different table codes, Q1 to Q6, so that a key below shows which one it belongs to:
    // Q33902210 is table code Q3, class 3 and service code 902210.
    for (int k = 1; k <= 6; ++k) t.put(rec::tarifas::CODTABTAR(k), "Q" + std::to_string(k));
    put_record(demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name), rec::ARCHIVO_TARIFAS, t.bytes());

    // 902210 and 902211 share the equivalent code EQ902210: the contract print merges them into
    // one line, the branch print keeps two. An empty equivalent leaves the service code as it is
    // in the answer. None of these keys is for class 2, 8 or 9.
    for (auto [key, description, amount, equivalent] :
         {std::tuple{"Q33902210     ", "HEMOGRAMA", 0LL, "EQ902210"},
          std::tuple{"Q33902211     ", "HEMOGRAMA II", 0LL, "EQ902210"},
          std::tuple{"Q11890201     ", "APENDICECTOMIA", 500LL, ""},
          std::tuple{"Q11890202     ", "CONSULTA QX", 1200LL, "EQ890202"},
          std::tuple{"Q55870001     ", "RADIOGRAFIA", 0LL, ""}}) {
      Record e(rec::ARCHIVO_TABLAS);
      e.initialize();
      e.put(rec::tablas::LLAVE, key);
      e.put(rec::tablas::DESCRIPTAB, description);
      // Stored in hundredths: 500 is 5.00, which makes the "GR 5" of the surgery lines.
      e.set(rec::tablas::MONTO, Decimal(amount, 2));  // its last two whole digits: the surgery group
      e.put(rec::tablas::CODRIPSTAB, equivalent);
      put_record(demo::Writer::company(rec::ARCHIVO_TABLAS.default_name), rec::ARCHIVO_TABLAS, e.bytes());
    }
    Record g(rec::ARCHIVO_GR_SER);
    g.initialize();
    g.put(rec::gr_ser::CODIGO, "LB");
    // The quotes have to be blanked for the answer to stay JSON. Group RX gets no record here, and
    // its contract line has a blank concept.
    g.put(rec::gr_ser::DESCRIPCION, "LABORATORIO \"CLINICO\"");
    put_record(demo::Writer::company(rec::ARCHIVO_GR_SER.default_name), rec::ARCHIVO_GR_SER, g.bytes());

    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, "000000031415926");
    p.put(rec::pacientes::_1ER_APEL, "PEREZ");
    // Longer than the answers show: the contract and branch prints cut it to its first eight
    // characters, "MARIANAX".
    p.put(rec::pacientes::_1ER_NOM, "MARIANAXXXXX");
    p.put(rec::pacientes::SEXO, "F");
    p.put(rec::pacientes::CONTRATO, "CONTRATO-9");
    put_record(demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, p.bytes());

    // File 0: drugs dated before the admission, a material line.
    Record d = voucher("010000771", kInvoice, "20240301");
    // A drug at 20.00 and a material line without a value. The branch print leaves the zero line
    // out. The contract print makes a single line of the voucher, 20.00 less the discount of 5.00
    // = 15.00, with the material text as its concept.
    line(d, 1, "MQACETAMINOFEN 01", 200, 2000);
    line(d, 2, "89GASA         01", 100, 0);
    d.set(fs::VALOR_DES, Decimal(500, 2));
    d.set(fs::VLR_IVA, Decimal(190, 2));
    d.put(fs::COD_DIAG_ESTAD(1), "J069");
    put_voucher(d);
    // File 1: a surgery without H.QX, and a class-1 voucher with a priced first line.
    Record s = voucher("011000772");
    s.put(fs::ART(1), "890201");
    line(s, 3, "", 0, 100000);
    line(s, 4, "", 0, 80000);
    line(s, 6, "", 0, 50000);
    line(s, 7, "", 0, 7000);
    // Two different numbers, so that each is seen on its own line: 22 on H.AY and 33 on ANES. SALA
    // and INST are answered with zeros as the physician.
    s.put(fs::MED_AYU, "0000000022");
    s.put(fs::MED_ANE, "0000000033");
    // This code makes the voucher one of the generic patient: the detail text set next is answered
    // where the patient's name would stand.
    s.put(fs::ID_HISTORIA, "000000000000001");
    s.put(fs::DETALLE, "PACIENTE GENERICO\\URGENCIAS");
    put_voucher(s);
    Record s1 = voucher("011000773");
    line(s1, 1, "890202", 100, 25000);
    line(s1, 2, "", 0, 99900);  // not printed: only the first line is
    put_voucher(s1);
    // File 2: service groups.
    Record gr = voucher("012000774");
    // LB stands first and third with RX between them, so grouping cannot rely on neighbours. The
    // contract print adds 10.00 and 30.00 and the quantities 1 and 2: one LB line of 40.00,
    // quantity 3.00, unit value 13.33.
    line(gr, 1, "LB902210", 100, 1000);
    line(gr, 2, "RX870001", 100, 2000);
    line(gr, 3, "LB902211", 200, 3000);
    put_voucher(gr);
    // File 3: two procedures under one equivalent code, a zero first line.
    Record pr = voucher("013000775");
    // Without a value this line is dropped, and it must not lend its code to the merged line,
    // whose CUPS is 902210. The other two add up to 300.00 for quantity 3.00, unit value 100.00.
    line(pr, 1, "902299", 100, 0);
    line(pr, 2, "902210", 100, 10000);
    line(pr, 3, "902211", 200, 20000);
    put_voucher(pr);
    // File 5: a procedure of class 5 after a voucher of an earlier invoice.
    put_voucher(voucher("015000700", "A000700"));
    // The voucher of A000700 has the lower key in this file and must be passed over to reach this
    // one.
    Record c5 = voucher("015000776");
    line(c5, 1, "870001", 300, 10000);
    put_voucher(c5);
    // File 7: classes 8 and 9 without a tariff code of their own, and another invoice after them.
    Record c8 = voucher("018000777");
    // Lies in file 7 but has class 8 in its key, and TIPO is answered as "8": the class comes from
    // the key and not from the file.
    line(c8, 1, "890201", 100, 4000);
    put_voucher(c8, '7');
    Record c9 = voucher("019000778");
    line(c9, 1, "890201", 100, 5000);
    put_voucher(c9, '7');
    // Has the lowest key in file 7 but a later invoice, so it must be left out wherever the read
    // meets it; no expected row holds 000779.
    put_voucher(voucher("017000779", "A000780"));
  }

  // googletest makes a new fixture object for each test, so a change to this member does not reach
  // the next one.
  Record header_{rec::ARCHIVO_NUMERACION};

  // The flag "S" asks for the patient's contract number in CONTRATO; with "N" that value stays
  // blank.
  static Response contract(std::string_view invoice = kInvoice, std::string_view flag = "S") {
    return call(kContract, kSession + "|" + kCompany + "|\\CONTROL\\|" + std::string(invoice) + "|" +
                               std::string(flag));
  }
  // Needs four characters, one for each option: drug summary, drug identity, drug date and date
  // floor. A shorter text would be read past its end, because operator[] of a string_view does not
  // check the index.
  static Response branch(std::string_view flags) {
    return call("invoice-print-branch", kSession + "|" + kCompany + "|\\CONTROL\\|" + kInvoice + "|" +
                                            std::string(1, flags[0]) + "|" + flags[1] + "|" + flags[2] + "|" +
                                            flags[3]);
  }
  static std::vector<std::string> answer(const Response& r, const char* identifier) {
    std::vector<std::string> lines = list_lines(r, identifier);
    // Blanks at the front and inside a line stay, since the tests compare them byte for byte.
    for (std::string& l : lines) l = std::string(rtrim(l));
    return lines;
  }
  // Parsed without the conversion to UTF-8 that the claim form needs, as the texts this fixture
  // stores are plain ASCII.
  static json objects(const Response& r) { return json::parse(list_json(r))["FACTURA"]; }
};

// The key has to exist, because operator[] on a const object does not handle a missing one. A
// value that is not a string makes get() throw.
std::string value(const json& o, const char* key) { return o[key].get<std::string>(); }

TEST_F(InvoicePrintFormats, ContractLinesOfEveryClass) {
  Response r = contract();
  std::vector<std::string> lines = answer(r, kContract);
  // The opening, twelve printed lines, the closing object and "]}". Object i of the parsed array
  // is therefore lines[i + 1].
  ASSERT_EQ(lines.size(), 15u) << r.body;
  EXPECT_EQ(lines.front(), "{\"FACTURA\":[");
  EXPECT_EQ(lines.back(), "]}");
  // The drug voucher: net of its discount, raised to the admission date, the
  // braces of its authorization blanked, its patient's identification edited.
  EXPECT_EQ(lines[1],
            "{\"CONTRATO\":\"CONTRATO-9 \",\"NIT\":\"0860111222\",\"DV\":\"7\",\"CANT\":\" \",\"VALOR\":\" 15.00\","
            "\"VALOR_UNIT\":\" \",\"IDPAC\":\"31415926 \",\"PACIENTE\":\"PACIENTE DE LA FACTURA \",\"MEDICO\":"
            "\"0000001234\",\"COPAGO\":\"0000003000\",\"CODIGO\":\" \",\"EDAD\":\"A034\",\"SEXO\":\"F \",\"ESPEC\":"
            "\"320\",\"AUTOR\":\" A12345 \",\"DIAGN\":\"J069\",\"IVA\":\" 1.90\",\"AUTOR2\":\" A12345 \",\"CUPS\":\" \","
            "\"TIPO\":\"0\",\"CONCEPTO\":\"MATERIAL SEG. ART 57 \",\"DETALLE\":\"PEREZ MARIANAX 31,415,926 \",\"FECHA\":"
            "\"20240305\",\"LLAVE_FACT\":\"010000771\",\"NRO_FACT\": \"000771\",\"SECU\":\"000\"},");
  // The closing object: every value blank, NIT and DV included.
  EXPECT_EQ(lines[13],
            "{\"CONTRATO\":\" \",\"NIT\":\" \",\"DV\":\" \",\"CANT\":\" \",\"VALOR\":\" \",\"VALOR_UNIT\":\" \","
            "\"IDPAC\":\" \",\"PACIENTE\":\" \",\"MEDICO\":\" \",\"COPAGO\":\" \",\"CODIGO\":\" \",\"EDAD\":\" \","
            "\"SEXO\":\" \",\"ESPEC\":\" \",\"AUTOR\":\" \",\"DIAGN\":\" \",\"IVA\":\" \",\"AUTOR2\":\" \",\"CUPS\":"
            "\" \",\"TIPO\":\" \",\"CONCEPTO\":\" \",\"DETALLE\":\" \",\"FECHA\":\" \",\"LLAVE_FACT\":\" \","
            "\"NRO_FACT\": \" \",\"SECU\":\" \"}");
  json o = objects(r);
  ASSERT_EQ(o.size(), 13u);
  // Key, class and patient show where a line stands. A later line of a voucher has the key "
  // 0000000" and class "0". The patient is on the first line of each class file and blank after
  // it: 000773 is a voucher of its own but the second in file 1, and 000778 the second in file 7.
  struct Row {
    const char *key, *concept_text, *code, *cups, *value, *quantity, *unit, *medico, *secu, *tipo, *patient;
  };
  // Surgery fee lines from H.AY on (H.QX is zero): the description, group
  // and code on the first sent line only; a priced first surgery line as a
  // grouped line; service groups; two procedures under one equivalent code
  // with the first placed line's CUPS; classes 8 and 9 under a blank tariff
  // code (no tariff entry).
  const Row rows[] = {
      {"010000771", "MATERIAL SEG. ART 57 ", " ", " ", " 15.00", " ", " ", "0000001234", "000", "0", "31415926 "},
      {"011000772", "APENDICECTOMIA GR 5 H.AY", "890201 ", " ", " 1000.00", " ", " ", "0000000022", "003", "1",
       "31415926 "},
      {" 0000000", " ANES", " ", " ", " 800.00", " ", " ", "0000000033", "004", "0", " "},
      {" 0000000", " SALA", " ", " ", " 500.00", " ", " ", "0000000000", "005", "0", " "},
      {" 0000000", " INST", " ", " ", " 70.00", " ", " ", "0000000000", "000", "0", " "},
      {"011000773", "CONSULTA QX ", "EQ890202 ", "890202 ", " 250.00", " 1.00", " 250.00", "0000001234", "001", "1",
       " "},
      {"012000774", "LABORATORIO CLINICO ", "LB ", "LB902210 ", " 40.00", " 3.00", " 13.33", "0000001234", "001",
       "2", "31415926 "},
      {" 0000000", " ", "RX ", "RX870001 ", " 20.00", " 1.00", " 20.00", "0000001234", "002", "0", " "},
      {"013000775", "HEMOGRAMA ", "EQ902210 ", "902210 ", " 300.00", " 3.00", " 100.00", "0000001234", "001", "3",
       "31415926 "},
      {"015000776", "RADIOGRAFIA ", "870001 ", "870001 ", " 100.00", " 3.00", " 33.33", "0000001234", "001", "5",
       "31415926 "},
      {"018000777", " ", "890201 ", "890201 ", " 40.00", " 1.00", " 40.00", "0000001234", "001", "8", "31415926 "},
      {"019000778", " ", "890201 ", "890201 ", " 50.00", " 1.00", " 50.00", "0000001234", "001", "9", " "},
  };
  // The rows end before the closing object, which is compared as text above.
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const Row& w = rows[i];
    EXPECT_EQ(value(o[i], "LLAVE_FACT"), w.key);
    EXPECT_EQ(value(o[i], "CONCEPTO"), w.concept_text);
    EXPECT_EQ(value(o[i], "CODIGO"), w.code);
    EXPECT_EQ(value(o[i], "CUPS"), w.cups);
    EXPECT_EQ(value(o[i], "VALOR"), w.value);
    EXPECT_EQ(value(o[i], "CANT"), w.quantity);
    EXPECT_EQ(value(o[i], "VALOR_UNIT"), w.unit);
    EXPECT_EQ(value(o[i], "MEDICO"), w.medico);
    EXPECT_EQ(value(o[i], "SECU"), w.secu);
    EXPECT_EQ(value(o[i], "TIPO"), w.tipo);
    EXPECT_EQ(value(o[i], "IDPAC"), w.patient);
    EXPECT_EQ(value(o[i], "NIT"), "0860111222");  // written at the header read, kept to the closing object
  }
  // The generic patient: no patient read, the voucher's detail ("\" as "/").
  EXPECT_EQ(value(o[1], "DETALLE"), "PACIENTE GENERICO/URGENCIAS ");
  // The voucher itself holds the age A034; for the generic patient it is blanked all the same.
  EXPECT_EQ(value(o[1], "EDAD"), " ");
  EXPECT_EQ(value(o[1], "CONTRATO"), " ");
}

TEST_F(InvoicePrintFormats, ContractWithoutTheContractFlagOrCoPayment) {
  Record h = header_;
  // With 2 in this field the co-payment is not charged: the vouchers still hold 3000 and the
  // answer has zeros.
  h.set(n::FORMACOPAG_NUM, 2);
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  json o = objects(contract(kInvoice, "N"));
  // The loop takes in the closing object too, whose values are blank, hence the second value that
  // COPAGO may have.
  for (const json& line : o) {
    EXPECT_EQ(value(line, "CONTRATO"), " ");
    EXPECT_TRUE(value(line, "COPAGO") == "0000000000" || value(line, "COPAGO") == " ");
  }
}

TEST_F(InvoicePrintFormats, BranchLinesOfEveryClass) {
  Response r = branch("    ");
  std::vector<std::string> lines = answer(r, "invoice-print-branch");
  // Fourteen printed lines, two more than in the contract print: here the two LB services and the
  // two procedures under EQ902210 stay apart. The closing object and the two frame lines make
  // seventeen.
  ASSERT_EQ(lines.size(), 17u) << r.body;
  // No flag is set, so the drug line keeps its own date, 1 March, though the admission is later.
  EXPECT_EQ(lines[1],
            "{\"ORD_SUC\": \"9999999999\",\"DETALLE\": \"PEREZ MARIANAX 31,415,926\",\"FECHA\": \"20240301\",\"ORDEN\": "
            "\"1\",\"NRO_COMP\": \"010000771\",\"CONCEPTO\": \"ACETAMINOFEN 500 MG TABLETA \",\"CUPS\": \"MQACETAMINOFEN "
            "01\",\"NIT\":\"0860111222\",\"DV\":\"7\",\"CANT\":\" 2.00\",\"VALOR\":\" 20.00\",\"IDPAC\":\"31415926 \","
            "\"PACIENTE\":\"PACIENTE DE LA FACTURA \",\"MEDICO\":\"0000001234\",\"COPAGO\":\"0000003000\","
            "\"TIPO_COPAGO\": \" \",\"ARTICULO\":\"MQACETAMINOF\",\"EDAD\":\"A034\",\"SEXO\":\"F \",\"ESPEC\":\"320\","
            "\"NRO_AUTOR\":\" A12345 \",\"DIAGN\":\"J069\",\"IVA\":\" 1.00\",\"COSTO\":\" \",\"UNSERV\": \"00\","
            "\"RED_EXT\":\" \",\"CUM\": \" \",\"FECHA_SER\": \"00000000 \",\"AUTOR2\": \" A12345 \",\"COMP\": "
            "\"000771\",\"CUENTA\": \"EVENTO \",\"NOMBRE_MED\": \"**************************************************\"},");
  EXPECT_EQ(lines[15],
            "{\"ORD_SUC\": \" \",\"DETALLE\": \" \",\"FECHA\": \" \",\"ORDEN\": \"0\",\"NRO_COMP\": \" \",\"CONCEPTO\": "
            "\" \",\"CUPS\": \" \",\"NIT\":\" \",\"DV\":\" \",\"CANT\":\" \",\"VALOR\":\" \",\"IDPAC\":\" \",\"PACIENTE\":"
            "\" \",\"MEDICO\":\" \",\"COPAGO\":\" \",\"TIPO_COPAGO\": \" \",\"ARTICULO\":\" \",\"EDAD\":\" \",\"SEXO\":"
            "\" \",\"ESPEC\":\" \",\"NRO_AUTOR\":\" \",\"DIAGN\":\" \",\"IVA\":\" \",\"COSTO\":\" \",\"UNSERV\": \" \","
            "\"RED_EXT\":\" \",\"CUM\": \" \",\"FECHA_SER\": \" \",\"AUTOR2\": \" \",\"COMP\": \" \",\"CUENTA\": \" \","
            "\"NOMBRE_MED\": \" \"}");
  json o = objects(r);
  ASSERT_EQ(o.size(), 15u);
  // Two values are cut to fit. The equivalent code at the end of the concept keeps seven
  // characters, EQ902210 as EQ90221, and ARTICULO keeps twelve, MQACETAMINOFEN 01 as MQACETAMINOF.
  // ORDEN is "1" in these rows except for the class 5 voucher, which has "0".
  struct Row {
    const char *comp, *concept_text, *cups, *article, *value, *copago, *iva, *orden;
  };
  // Every per-voucher value on every line; co-payment and VAT on the first
  // sent line of a voucher only; surgery fee lines without a CUPS; the
  // drug line's VAT in whole pesos.
  const Row rows[] = {
      {"000771", "ACETAMINOFEN 500 MG TABLETA ", "MQACETAMINOFEN 01", "MQACETAMINOF", " 20.00", "0000003000", " 1.00",
       "1"},
      {"000772", "APENDICECTOMIA GR 5 H.AY ", " ", "890201 ", " 1000.00", "0000003000", " ", "1"},
      {"000772", "APENDICECTOMIA GR 5 ANES ", " ", "890201 ", " 800.00", "0000000000", " ", "1"},
      {"000772", "APENDICECTOMIA GR 5 SALA ", " ", "890201 ", " 500.00", "0000000000", " ", "1"},
      {"000772", "APENDICECTOMIA GR 5 INST ", " ", "890201 ", " 70.00", "0000000000", " ", "1"},
      {"000773", "CONSULTA QX EQ89020", "890202 ", "890202 ", " 250.00", "0000003000", " ", "1"},
      {"000774", " ", "LB902210 ", "LB902210 ", " 10.00", "0000003000", " ", "1"},
      {"000774", " ", "RX870001 ", "RX870001 ", " 20.00", "0000000000", " ", "1"},
      {"000774", " ", "LB902211 ", "LB902211 ", " 30.00", "0000000000", " ", "1"},
      {"000775", "HEMOGRAMA EQ90221", "902210 ", "902210 ", " 100.00", "0000003000", " ", "1"},
      {"000775", "HEMOGRAMA II EQ90221", "902211 ", "902211 ", " 200.00", "0000000000", " ", "1"},
      {"000776", "RADIOGRAFIA ", "870001 ", "870001 ", " 100.00", "0000003000", " ", "0"},
      {"000777", "CONSULTA DE PRIMERA VEZ POR MEDICINA GEN ", "890201 ", "890201 ", " 40.00", "0000003000", " ", "1"},
      {"000778", "CONSULTA DE PRIMERA VEZ POR MEDICINA GEN ", "890201 ", "890201 ", " 50.00", "0000003000", " ", "1"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const Row& w = rows[i];
    EXPECT_EQ(value(o[i], "COMP"), w.comp);
    EXPECT_EQ(value(o[i], "CONCEPTO"), w.concept_text);
    EXPECT_EQ(value(o[i], "CUPS"), w.cups);
    EXPECT_EQ(value(o[i], "ARTICULO"), w.article);
    EXPECT_EQ(value(o[i], "VALOR"), w.value);
    EXPECT_EQ(value(o[i], "COPAGO"), w.copago);
    EXPECT_EQ(value(o[i], "IVA"), w.iva);
    EXPECT_EQ(value(o[i], "ORDEN"), w.orden);
    EXPECT_EQ(value(o[i], "IDPAC"), "31415926 ");  // per invoice, on every line
  }
}

// A flag is a position in the text given to branch(): "NN S" sets the first, second and fourth, "
// N " the third alone. With the summary the drug voucher becomes one line without an article.
TEST_F(InvoicePrintFormats, BranchFlags) {
  // Drug summary "N", drug identity "N" (number 000000, the admission month
  // and 99), date floor "S".
  json o = objects(branch("NN S"));
  EXPECT_EQ(value(o[0], "CONCEPTO"), "DROGAS ");
  EXPECT_EQ(value(o[0], "CUPS"), "DROGAS ");
  EXPECT_EQ(value(o[0], "ARTICULO"), " ");
  EXPECT_EQ(value(o[0], "VALOR"), " 16.00");  // 20.00 - 5.00 + 1.90, whole pesos after each step
  // The three digits in front, class included, stay; the six digits of the number become zeros.
  EXPECT_EQ(value(o[0], "NRO_COMP"), "010000000");
  EXPECT_EQ(value(o[0], "FECHA"), "20240399");
  // Drug date "N": a drug voucher's own date is cleared.
  o = objects(branch("  N "));
  EXPECT_EQ(value(o[0], "FECHA"), "00000000");
}

TEST_F(InvoicePrintFormats, EmptyAndErrorAnswers) {
  // Only later invoices' vouchers: the header is read, the list is empty.
  Record h = header_;
  // This adds a header and leaves that of A000770 in place. The new number is lower than the
  // invoice of any voucher SetUp() writes, so a program finds vouchers but none of its own.
  h.put(n::LLAVE_NUM, "A000699");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  for (const char* id : {kContract, "invoice-print-branch"}) {
    SCOPED_TRACE(id);
    const Response r = call(id, kSession + "|" + kCompany + "|\\CONTROL\\|A000699|    ");
    // The one object is the closing object, which is sent even when no line is printed.
    EXPECT_EQ(objects(r).size(), 1u) << r.body;
    // The test writes no header for either number, yet the answers differ: A000698 still has
    // vouchers of later invoices after it and gets "01", while Z999999 lies past the vouchers and
    // gets "08" under KQ-2.
    expect_error_page(call(id, kSession + "|" + kCompany + "|\\CONTROL\\|A000698|    "), "KQ-1", "01", id);
    expect_error_page(call(id, kSession + "|" + kCompany + "|\\CONTROL\\|Z999999|    "), "KQ-2", "08", id);
  }
  // The fixture puts no voucher into file 6, and its absence is an error all the same: a program
  // needs the class file even when the invoice has nothing in it. The header of A000770 is still
  // there, so the request gets as far as the class files.
  remove_file(class_file('6'));
  for (const char* id : {kContract, "invoice-print-branch"})
    expect_error_page(call(id, kSession + "|" + kCompany + "|\\CONTROL\\|" + kInvoice + "|    "), "35",
                 "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-6.DAT", id);
}

TEST_F(InvoicePrintFormats, DiagnosisLinesOfEveryClass) {
  // The drug's lots in article order: one without a CUM, one with, and a
  // lot of the next article.
  const std::string lots = demo::Writer::company(rec::ARCHIVO_LOTE_FARM.default_name);
  // A lot names its article with a "0" before the voucher's code. The three lots pin the search
  // down: the first has no CUM and must be passed over, the second gives CUM-0002, and the third
  // belongs to another article and must not be used.
  for (auto [number, article, cum] : {std::tuple{"000000901", "0MQACETAMINOFEN 01", ""},
                                      std::tuple{"000000902", "0MQACETAMINOFEN 01", "CUM-0002"},
                                      std::tuple{"000000903", "0MQACETAMINOFEN 02", "CUM-0003"}}) {
    Record l(rec::ARCHIVO_LOTE_FARM);
    l.initialize();
    l.put(rec::lote_farm::COD_LOTE, number);
    l.put(rec::lote_farm::ARTICULO, article);
    l.put(rec::lote_farm::PRODUCTO, cum);
    put_record(lots, rec::ARCHIVO_LOTE_FARM, l.bytes());
  }
  const char* id = "invoice-print-diagnosis";
  // This program is called without options after the invoice.
  Response r = call(id, kSession + "|" + kCompany + "|\\CONTROL\\|" + kInvoice);
  std::vector<std::string> lines = answer(r, id);
  // As many lines as in the branch print. The values differ, though: this one keeps the braces of
  // the authorization and leaves the diagnosis blank, although the drug voucher holds J069.
  ASSERT_EQ(lines.size(), 17u) << r.body;
  // A drug line: its date zeros, the CUM of the article's first lot with one.
  EXPECT_EQ(lines[1],
            "{\"IDENTIF\": \" 31,415,926\",\"ORD_SUC\":\" \",\"FECHA\": \"00000000\",\"CONCEPTO\": \" \",\"NOMBRE\": "
            "\"PEREZ MARIANAX \",\"NIT\":\"0860111222\",\"DV\":\"7\",\"CANT\":\" 2.00\",\"VALOR\":\" 20.00\",\"MEDICO\":"
            "\"0000001234\",\"COPAGO\":\"0000003000\",\"TIPO_COPAGO\": \" \",\"CODIGO\":\"MQACETAMINOF\",\"EDAD\":"
            "\"A034\",\"SEXO\":\"F \",\"ESPEC\":\"320\",\"AUTOR\":\"{A12345}\",\"DIAGN\":\" \",\"IVA\":\" 1.00\","
            "\"COSTO\":\" \",\"UNSERV\": \"00\",\"RED_EXT\":\" \",\"CUM\": \"CUM-0002 \",\"FECHA_SER\": \"00000000 \","
            "\"AUTOR2\": \"{A12345} \",\"IVA_POR\": \"00\",\"REGULADO\": \" \",\"NOMBRE_MED\": "
            "\"**************************************************\"},");
  // The closing object is not blank throughout: IVA_POR and REGULADO are "00".
  EXPECT_EQ(lines[15],
            "{\"IDENTIF\": \" \",\"ORD_SUC\":\" \",\"FECHA\": \" \",\"CONCEPTO\": \" \",\"NOMBRE\": \" \",\"NIT\":\" \","
            "\"DV\":\" \",\"CANT\":\" \",\"VALOR\":\" \",\"MEDICO\":\" \",\"COPAGO\":\" \",\"TIPO_COPAGO\": \" \","
            "\"CODIGO\":\" \",\"EDAD\":\" \",\"SEXO\":\" \",\"ESPEC\":\" \",\"AUTOR\":\" \",\"DIAGN\":\" \",\"IVA\":"
            "\" \",\"COSTO\":\" \",\"UNSERV\": \" \",\"RED_EXT\":\" \",\"CUM\": \" \",\"FECHA_SER\": \" \",\"AUTOR2\": "
            "\" \",\"IVA_POR\": \"00\",\"REGULADO\": \"00\",\"NOMBRE_MED\": \" \"}");
  json o = objects(r);
  ASSERT_EQ(o.size(), 15u);
  // IDENTIF is the patient's number or, for the generic patient, the first fifteen characters of
  // the voucher's detail: "PACIENTE GENERICO" is answered as "PACIENTE GENERI".
  struct Row {
    const char *identif, *concept_text, *code, *value, *copago, *iva_por;
  };
  // Surgery breakdown with group and label, no description; services with
  // the equivalent code at the concept's end; non-drug lines " 0" as VAT
  // percentage, never the drug line's.
  const Row rows[] = {
      {" 31,415,926", " ", "MQACETAMINOF", " 20.00", "0000003000", "00"},
      {"PACIENTE GENERI", " GR 5 H.AY ", "890201 ", " 1000.00", "0000003000", " 0"},
      {"PACIENTE GENERI", " GR 5 ANES ", "890201 ", " 800.00", "0000000000", " 0"},
      {"PACIENTE GENERI", " GR 5 SALA ", "890201 ", " 500.00", "0000000000", " 0"},
      {"PACIENTE GENERI", " GR 5 INST ", "890201 ", " 70.00", "0000000000", " 0"},
      {" 31,415,926", " EQ89020", "890202 ", " 250.00", "0000003000", " 0"},
      {" 31,415,926", " ", "LB902210 ", " 10.00", "0000003000", " 0"},
      {" 31,415,926", " ", "RX870001 ", " 20.00", "0000000000", " 0"},
      {" 31,415,926", " ", "LB902211 ", " 30.00", "0000000000", " 0"},
      {" 31,415,926", " EQ90221", "902210 ", " 100.00", "0000003000", " 0"},
      {" 31,415,926", " EQ90221", "902211 ", " 200.00", "0000000000", " 0"},
      {" 31,415,926", " ", "870001 ", " 100.00", "0000003000", " 0"},
      {" 31,415,926", " ", "890201 ", " 40.00", "0000003000", " 0"},
      {" 31,415,926", " ", "890201 ", " 50.00", "0000003000", " 0"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(value(o[i], "IDENTIF"), rows[i].identif);
    EXPECT_EQ(value(o[i], "CONCEPTO"), rows[i].concept_text);
    EXPECT_EQ(value(o[i], "CODIGO"), rows[i].code);
    EXPECT_EQ(value(o[i], "VALOR"), rows[i].value);
    EXPECT_EQ(value(o[i], "COPAGO"), rows[i].copago);
    EXPECT_EQ(value(o[i], "IVA_POR"), rows[i].iva_por);
    EXPECT_EQ(value(o[i], "DIAGN"), " ");
  }
  // Only the invoice's own vouchers: an invoice before all others is "08".
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, [&] {
    // The change is made on a copy, so header_ stays as it was. The bytes are returned as a string
    // of their own because h ends with the lambda.
    Record h = header_;
    h.put(n::LLAVE_NUM, "A000699");
    return std::string(h.bytes());
  }());
  // The header exists here, and still the answer is an error: the contract and branch prints
  // answer the same invoice with a list that holds just the closing object.
  expect_error_page(call(id, kSession + "|" + kCompany + "|\\CONTROL\\|A000699"), "KQ-1", "08", id);
  remove_file(class_file('6'));
  expect_error_page(call(id, kSession + "|" + kCompany + "|\\CONTROL\\|" + kInvoice), "35",
               "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-6.DAT", id);
}

TEST_F(InvoicePrintFormats, DrugLotLines) {
  Record l(rec::ARCHIVO_LOTE_FARM);
  l.initialize();
  // Nine digits here and four on the voucher line: "0042" has to find lot 000000042, while COD_LTF
  // shows the short form.
  l.put(rec::lote_farm::COD_LOTE, "000000042");
  l.put(rec::lote_farm::ARTICULO, "0MQACETAMINOFEN 01");
  l.put(rec::lote_farm::PRODUCTO, "CUM-0042");
  l.put(rec::lote_farm::ANO_MES, "202612");
  l.put(rec::lote_farm::INVIMA, "INVIMA 2019M-0001");
  put_record(demo::Writer::company(rec::ARCHIVO_LOTE_FARM.default_name), rec::ARCHIVO_LOTE_FARM, l.bytes());
  // A second voucher in file 0, with a key after 010000771. Object 0 is still the drug line from
  // SetUp(), whose material line has no value and is not printed; this voucher's lines are objects
  // 1 and 2, and the surgery starts at object 3.
  Record d = voucher("010000781", "A000770", "20240301");
  line(d, 1, "MQACETAMINOFEN 01", 100, 1250);
  d.put(fs::COD_LOTE(1), "0042");
  // The test stores neither this article nor lot 0043, so the line shows what is answered when
  // both are missing.
  line(d, 2, "MQNOEXISTE     01", 300, 900);
  d.put(fs::COD_LOTE(2), "0043");
  put_voucher(d);
  const char* id = "invoice-print-drug-lots";
  auto print = [&](std::string_view options) {
    std::string o = kSession + "|" + kCompany + "|\\CONTROL\\|" + kInvoice;
    // Each character becomes a field of its own, so "NN  " sends two flags and two blank options.
    for (char c : options) o += std::string("|") + c;
    return call(id, o);
  };
  Response r = print("    ");
  std::vector<std::string> lines = list_lines(r, id);
  ASSERT_GE(lines.size(), 4u) << r.body;
  // Sent as built: the values keep their widths.
  EXPECT_EQ(std::string(rtrim(lines[2])),
            "{\"ORD_SUC\": \"  \",\"DETALLE\":    \"PEREZ           MARIANAX         31,415,926\",\"FECHA\":  "
            "\"20240301\",\"ORDEN\":  \"1\",\"LLAVE\":  \"010000781\",\"CONCEPTO\":  \"ACETAMINOFEN 500 MG TABLETA                    "
            "\",\"CUPS\":      \"MQACETAMINOFEN 01\",\"NIT\":\"0860111222\",\"DV\":\"7\",\"CANT\":\"           1.00\","
            "\"VALOR\":\"          12.00\",\"IDPAC\":\"31415926       \",\"PACIENTE\":\"PACIENTE DE LA FACTURA                  "
            "\",\"MEDICO\":\"0000001234\",\"NOMMEDICO\":\"                                                  \",\"COPAGO\":"
            "\"0000003000\",\"TIPO_COPAGO\":  \"          \",\"CODIGO\":\"MQACETAMINOF\",\"EDAD\":\"A034\",\"SEXO\":\"F   \","
            "\"ESPEC\":\"320\",\"AUTOR\":\" A12345 \",\"DIAGN\":\"    \",\"IVA\":\"               \",\"COSTO\":\"    \","
            "\"UNSERV\": \"00\",\"RED_EXT\":\"  \",\"CUM\":  \"CUM-0042       \",\"FECHA_SER\": \"00000000       \","
            "\"AUTOR2\":    \" A12345             \",\"IVA_POR\":   \"00\",\"REGULADO\":  \" 0\",\"COD_LTF\":   \"0042     \","
            "\"INVIMA_LTF\":\"INVIMA 2019M-0001   \",\"COMP\":\"000781\",\"VENCE_LTF\":\"202612\",\"MARCA\":\"                 \","
            "\"REFART\":\"               \"},");
  json o = objects(r);
  // A missing article: "DROGA", no reference or brand; a missing lot: only its number.
  EXPECT_EQ(value(o[2], "CONCEPTO"), fit("DROGA", 47));
  // The lot number comes from the voucher line, so it is answered even though the lot is not
  // found; CUM and expiry have no source and stay blank.
  EXPECT_EQ(value(o[2], "COD_LTF"), "0043     ");
  EXPECT_EQ(value(o[2], "CUM"), std::string(15, ' '));
  EXPECT_EQ(value(o[2], "VENCE_LTF"), std::string(6, ' '));
  EXPECT_EQ(value(o[2], "COPAGO"), "0000000000");  // the voucher's second written line
  // The surgery components: the description, no CUPS, no lot data.
  EXPECT_EQ(value(o[3], "CONCEPTO"), fit("APENDICECTOMIA", 31) + "GR 5 H.AY" + std::string(7, ' '));
  EXPECT_EQ(value(o[3], "CUPS"), std::string(17, ' '));
  EXPECT_EQ(value(o[3], "COD_LTF"), std::string(9, ' '));
  EXPECT_EQ(value(o[3], "DETALLE"), fit("PACIENTE GENERICO/URGENCIAS", 43));  // the JSON value rule
  // The closing object.
  EXPECT_EQ(value(o.back(), "ORDEN"), "0");
  EXPECT_EQ(value(o.back(), "IVA_POR"), "00");
  EXPECT_EQ(value(o.back(), "REGULADO"), "00");
  // Drug summary and period date: one line per drug voucher, number 000000.
  o = objects(print("NN  "));
  EXPECT_EQ(value(o[0], "CONCEPTO"), fit("DROGAS", 47));
  EXPECT_EQ(value(o[0], "VALOR"), "          16.00");  // 20 + 0 - 5 + 1, whole pesos each time
  // The same identity as in the branch print: 010 stays and the number becomes zeros.
  EXPECT_EQ(value(o[0], "LLAVE"), "010000000");
  EXPECT_EQ(value(o[0], "FECHA"), "20240399");
  // The line of 12.50 counts as 12 and that of 9.00 as 9, which makes 21.00; this voucher sets no
  // discount and no VAT.
  EXPECT_EQ(value(o[1], "VALOR"), "          21.00");
  // An invoice past the vouchers is reported under KQ-1 here, where the contract and branch prints
  // use KQ-2.
  expect_error_page(call(id, kSession + "|" + kCompany + "|\\CONTROL\\|Z999999"), "KQ-1", "08", id);
}

TEST_F(InvoicePrintFormats, PhysicianLines) {
  // A patient code written with punctuation is read as the system writes
  // codes: "31.415-926" as 0000031415926 and two blanks.
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  // Thirteen digits, where the patient of SetUp() has fifteen, so this is a second record and not
  // a replacement. The surname GOMEZ in the answer proves which of the two was read.
  p.put(rec::pacientes::COD, "0000031415926");
  p.put(rec::pacientes::_1ER_APEL, "GOMEZ");
  p.put(rec::pacientes::_1ER_NOM, "ANDRES FELIPE");
  p.put(rec::pacientes::SEXO, "M");
  put_record(demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, p.bytes());
  Record e(rec::ARCHIVO_ESPECIALIDAD);
  e.initialize();
  // The same "320" that voucher() writes, so the drug line finds this name for NOMBRE_ESPEC.
  e.put(rec::especialidad::COD_ESP, "320");
  e.put(rec::especialidad::DESCRIP_ESP, "CIRUGIA GENERAL");
  put_record(demo::Writer::data(rec::ARCHIVO_ESPECIALIDAD.default_name), rec::ARCHIVO_ESPECIALIDAD, e.bytes());
  Record d = voucher("010000791", "A000770", "20240301");
  // Dot and dash are dropped and the eight digits 31415926 filled with zeros to thirteen, which
  // gives the code stored above.
  d.put(fs::ID_HISTORIA, "31.415-926");
  line(d, 1, "MQACETAMINOFEN 01", 100, 1250);
  // The five cents show that decimals survive here: this print answers 9.05 and 12.50, where the
  // drug-lot print gives 12.00 for the same 12.50.
  line(d, 2, "MQNOEXISTE     01", 300, 905);
  put_voucher(d);
  const char* id = "invoice-print-physician";
  auto print = [&](std::string_view summary) {
    return call(id, kSession + "|" + kCompany + "|\\CONTROL\\|" + kInvoice + "|" + std::string(summary));
  };
  Response r = print(" ");
  std::vector<std::string> lines = answer(r, id);
  // Fifteen printed lines, the closing object and the two frame lines. Against the branch print,
  // the voucher added above brings two lines more and the missing INST line takes one away.
  ASSERT_EQ(lines.size(), 18u) << r.body;
  // The patient read by the written code; a later line of the voucher
  // carries the voucher key alone.
  EXPECT_EQ(lines[2],
            "{\"DETALLE\":\"GOMEZ ANDRES FEL 0000031415926\",\"FECHA\":\"20240305\",\"LLAVE_FACT\":\"010000791\",\"SECU\":"
            "\"001\",\"NIT\": \"0860111222\",\"CONCEPTO\":\"ACETAMINOFEN 500 MG TABLETA \",\"CANT\":\" 1.00\",\"VALOR\":"
            "\" 12.50\",\"IDPAC\":\" \",\"PACIENTE\":\" \",\"MEDICO\":\"0000001234\",\"DESCRIP_MEDICO\":\" \",\"COPAGO\":"
            "\"0000003000\",\"CODIGO\":\"MQACETAMINOF\",\"EDAD\":\"A034\",\"SEXO\":\"M \",\"ESPEC\":\"320\","
            "\"NOMBRE_ESPEC\":\"CIRUGIA GENERAL \",\"AUTOR\":\"{A12345}\",\"DIAGN\":\" \",\"IVA\":\" \",\"DV\": \"7\","
            "\"LLAVE\": \"GOMEZ ANDRES FEL 000003141592620240305010000791001\",\"NRO_FACT\":\"000791\"},");
  // LLAVE is the detail, the date, the voucher key and SECU run together: on the line above,
  // "GOMEZ ANDRES FEL 0000031415926", 20240305, 010000791 and 001. On this later line those parts
  // are down to blanks and zeros, and just SECU 002 is left to tell it apart.
  EXPECT_EQ(lines[3],
            "{\"DETALLE\":\" \",\"FECHA\":\"00000000\",\"LLAVE_FACT\":\"010000791\",\"SECU\":\"002\",\"NIT\": "
            "\"0860111222\",\"CONCEPTO\":\"DROGA \",\"CANT\":\" 3.00\",\"VALOR\":\" 9.05\",\"IDPAC\":\" \",\"PACIENTE\":"
            "\" \",\"MEDICO\":\"0000001234\",\"DESCRIP_MEDICO\":\" \",\"COPAGO\":\"0000000000\",\"CODIGO\":\"MQNOEXISTE \","
            "\"EDAD\":\" \",\"SEXO\":\" \",\"ESPEC\":\" \",\"NOMBRE_ESPEC\":\" \",\"AUTOR\":\" \",\"DIAGN\":\" \",\"IVA\":"
            "\" \",\"DV\": \"7\",\"LLAVE\": \" 00000000 0000000002\",\"NRO_FACT\":\"000000\"},");
  json o = objects(r);
  ASSERT_EQ(o.size(), 16u);
  // The surgery: H.QX is zero, so H.AY carries the description; M.QX is
  // zero; SALA has no physician; no INST line.
  EXPECT_EQ(value(o[3], "CONCEPTO"), "APENDICECTOMIA GR 5 H.AY");
  // SECU is the position of the value in the voucher: 3 for H.AY and 6 for SALA. The contract
  // print numbers SALA 005 instead.
  EXPECT_EQ(value(o[3], "SECU"), "003");
  EXPECT_EQ(value(o[4], "CONCEPTO"), " ANES");
  EXPECT_EQ(value(o[5], "CONCEPTO"), " SALA");
  EXPECT_EQ(value(o[5], "SECU"), "006");
  EXPECT_EQ(value(o[5], "MEDICO"), "0000000000");
  EXPECT_EQ(value(o[6], "LLAVE_FACT"), "011000773");
  // The payer on every line, blank on the closing object.
  for (size_t i = 0; i + 1 < o.size(); ++i) EXPECT_EQ(value(o[i], "NIT"), "0860111222");
  EXPECT_EQ(value(o.back(), "NIT"), " ");
  EXPECT_EQ(value(o.back(), "FECHA"), " ");
  // The drug summary: the voucher total with its decimals.
  o = objects(print("N"));
  EXPECT_EQ(value(o[0], "CONCEPTO"), "DROGAS ");
  EXPECT_EQ(value(o[0], "VALOR"), " 16.90");  // 20.00 - 5.00 + 1.90
  EXPECT_EQ(value(o[0], "CODIGO"), " ");
  // The sum of 12.50 and 9.05, cents included.
  EXPECT_EQ(value(o[1], "VALOR"), " 21.55");
  expect_error_page(call(id, kSession + "|" + kCompany + "|\\CONTROL\\|Z999999"), "KQ-1", "08", id);
}

}  // namespace
}  // namespace ips::test
