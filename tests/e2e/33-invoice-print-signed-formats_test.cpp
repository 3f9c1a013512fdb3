// The surgery, signed, surgical-concepts and medication invoice prints over
// HTTP on the demo root, on the summary prints' invoice set: byte-compared
// and parsed as JSON; the fee codes and amounts, the daily-value
// conversion, the average stock cost, the signature object, the concepts of
// the work file (two prints of one operator in one second), the stay
// periods; no vouchers, no header, a missing class file.
#include <filesystem>
#include <thread>

#include "records/archivo-firma1.h"
#include "records/archivo-saldos.h"
#include "records/regcont.h"
#include "tests/e2e/summary_print_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

using namespace summary_print;
using nlohmann::json;

const char* kSurgery = "invoice-print-surgery";
const char* kSigned = "invoice-print-signed";
const char* kConcepts = "invoice-print-surgical-concepts";
const char* kMedication = "invoice-print-medication";

const std::string kCompanyFile = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");

// The company record with its fee setting and base amount.
void company_fees(std::string_view fee_setting, long long base_amount) {
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).front());
  c.put(rec::usuarios::TIPO_EMPRESA, fee_setting);
  c.set(rec::usuarios::SALARIO_MINIMO, base_amount);
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
}

class SignedFormats : public SummaryPrintTest {};

// ---- surgery ----------------------------------------------------------------------

TEST_F(SignedFormats, SurgeryLines) {
  Response r = print(kSurgery, {kInvoice, "000000000000099"});
  std::vector<std::string> lines = answer(r, kSurgery);
  ASSERT_EQ(lines.size(), 24u) << r.body;
  EXPECT_EQ(lines[1],
            "{\"LLAVE\":\" \",\"NRO_COMP\":\" \",\"ART\":\"MQACETAMINOFEN 01\",\"CIR\":\"0 \",\"VALOR_TAR\":\"0 \","
            "\"DETALLE\":\"ACETAMINOFEN 500 MG \",\"OTROS_3A\":\" \",\"ATC\":\" \",\"CUM\":\" \",\"SOAT\":\" \",\"CANT\":"
            "\" 2.00\",\"VALOR\":\" 2000.50\",\"VALOR_UNIT\":\" 1000.25\",\"COD_HON\":\" \"},");
  EXPECT_EQ(lines[22],
            "{\"LLAVE\":\" \",\"NRO_COMP\":\" \",\"ART\":\" \",\"CIR\":\" \",\"VALOR_TAR\":\" \",\"DETALLE\":\" \","
            "\"OTROS_3A\":\" \",\"ATC\":\" \",\"CUM\":\" \",\"SOAT\":\" \",\"CANT\":\" \",\"VALOR\":\" \",\"VALOR_UNIT\":"
            "\" \",\"COD_HON\":\" \"}");
  json o = objects(r);
  ASSERT_EQ(o.size(), 22u);
  const std::vector<const char*> fields = {"LLAVE", "ART", "CIR", "VALOR_TAR", "DETALLE", "SOAT", "CANT", "VALOR",
                                           "COD_HON"};
  // Line 1 of a surgery though zero; its fees by the code table of group 7
  // and tariff x rate of a type-1 entry (7 x 20.00); a type-2 entry of group
  // 35 takes group 1's fee amounts; classes 2 and 3 without voucher key; an
  // "S5" line of class 4 with its entry's amount.
  const std::vector<ObjectRow> rows = {
      {2, {"011000882", "890201 ", "00", " ", "APENDICECTOMIA ", "S01234 ", " ", " ", " "}},
      {3, {"011000882", "890201 ", "00", " 140.00", "APENDICECTOMIA ", "S01234 ", " 1.00", " 100000.00", "39005 "}},
      {4, {"011000882", "890201 ", "00", " 210.00", "APENDICECTOMIA ", "S01234 ", " 1.00", " 80000.00", "39118 "}},
      {5, {"011000882", "890201 ", "00", " 280.00", "APENDICECTOMIA ", "S01234 ", " 1.00", " 60000.00", "39105 "}},
      {6, {"011000882", "890201 ", "00", " 350.00", "APENDICECTOMIA ", "S01234 ", " 1.00", " 50000.00", "39303 "}},
      {7, {"011000882", "890201 ", "00", " 420.00", "APENDICECTOMIA ", "S01234 ", " 1.00", " 40000.00", "39209 "}},
      {8, {"011000882", "890201 ", "00", " ", "APENDICECTOMIA ", "S01234 ", " 1.00", " 7000.00", " "}},
      {10, {"011000883", "890202 ", "00", " 2000.00", "CESAREA PAQUETE ", "S05678 ", " 1.00", " 10000.00", " "}},
      {14, {"011000883", "890202 ", "00", " 6000.00", "CESAREA PAQUETE ", "S05678 ", " 1.00", " 10000.00", " "}},
      {15, {" ", "902210 ", "0 ", " ", "HEMOGRAMA ", "EQ902210 ", " 1.00", " 12000.00", " "}},
      {16, {" ", "890301 ", "0 ", " ", "CIRUGIA ", " ", " 2.00", " 30000.00", " "}},
      {17, {"014000885", "S5001 ", "0 ", " 2500.00", "TERAPIA S5 ", " ", " 1.00", " 5000.00", " "}},
      {18, {"015000886", "890201 ", "0 ", " ", "CONSULTA MEDICINA GE", " ", " 1.00", " 35000.00", " "}},
  };
  expect_object_rows(o, fields, rows);
  // Another patient's vouchers only: nothing.
  EXPECT_EQ(objects(print(kSurgery, {kInvoice, "000000099999999"})).size(), 1u);
}

TEST_F(SignedFormats, SurgeryFeeCodesByGroup) {
  // The operation's amount is its surgical group; lines 2 to 6 take the
  // codes of that group, none outside 2 to 13 and 20 to 23 or for a
  // fraction.
  struct Case {
    long long group_cents;
    std::vector<std::string> codes;  // lines 2 to 6
  };
  const Case cases[] = {
      {200, {"39000 ", "", "39100 ", "39301 ", "39204 "}},
      {400, {"39002 ", "", "39102 ", "39302 ", "39206 "}},
      {1300, {"39011 ", "39124 ", "39111 ", "39304 ", "39215 "}},
      {2100, {"39013 ", "39126 ", "39113 ", "", "39217 "}},
      {1400, {"", "", "", "", ""}},
      {250, {"", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group_cents);
    tariff_entry("Q11890201     ", "APENDICECTOMIA", c.group_cents, '1', "S01234");
    json o = objects(print(kSurgery, {kInvoice, "000000000000099"}));
    for (int l = 2; l <= 6; ++l)
      EXPECT_EQ(value(o[l + 1], "COD_HON"), c.codes[l - 2].empty() ? " " : c.codes[l - 2]) << "line " << l;
  }
}

TEST_F(SignedFormats, SurgeryFeeSettingsAndDailyValues) {
  // Fee setting "4": no fee line carries a tariff amount.
  company_fees("4", 0);
  json o = objects(print(kSurgery, {kInvoice, "000000000000099"}));
  for (size_t i = 3; i <= 14; ++i) EXPECT_EQ(value(o[i], "VALOR_TAR"), " ") << i;
  // Fee setting "3" with the control number above 1: the type-2 fee amounts
  // are counted in daily base values, round(A x base / 100) x 100; the
  // daily base is the company's base amount / 30 cut at 3, half up at 2.
  Record rc(rec::REGCONT);
  rc.initialize();
  rc.put(rec::regcont::FECHA_CONTROL, "240310");
  write_records(demo::Writer::company(rec::REGCONT.default_name), rec::REGCONT, {std::string(rc.bytes())});
  Record t(rec::ARCHIVO_TARIFAS);
  for (const std::string& r : records_of(demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name), rec::ARCHIVO_TARIFAS))
    if (r.compare(0, 2, "ZY") == 0) t.assign(r);
  const long long fees[] = {100, 50, 100, 100, 200};  // group 1's fees of lines 2 to 6, in cents
  for (int l = 2; l <= 6; ++l) t.set(at(69 + 11 * (l - 2), 11, Kind::Unsigned, 2), Decimal(fees[l - 2], 2));
  put_record(demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name), rec::ARCHIVO_TARIFAS, t.bytes());
  struct Case {
    long long base_amount;
    std::vector<std::string> amounts;  // lines 2 to 6 of the package surgery
  };
  const Case cases[] = {
      {4500, {" 200.00", " 100.00", " 200.00", " 200.00", " 300.00"}},    // base 150.00: 1.5, 0.75, 1.5, 1.5, 3
      {4499, {" 100.00", " 100.00", " 100.00", " 100.00", " 300.00"}},    // base 149.97
      {-7500, {" 300.00", " 100.00", " 300.00", " 300.00", " 500.00"}},   // base 250.00: its magnitude
      {0, {" ", " ", " ", " ", " "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base_amount);
    company_fees("3", c.base_amount);
    o = objects(print(kSurgery, {kInvoice, "000000000000099"}));
    for (int l = 2; l <= 6; ++l) EXPECT_EQ(value(o[l + 8], "VALOR_TAR"), c.amounts[l - 2]) << "line " << l;
  }
}

// ---- signed ------------------------------------------------------------------------

TEST_F(SignedFormats, SignedDrugSummaryAndSignatures) {
  Response r = print(kSigned, {kInvoice, "N", "N", "S", " "});
  std::vector<std::string> lines = answer(r, kSigned);
  ASSERT_EQ(lines.size(), 22u) << r.body;
  EXPECT_EQ(lines[0], "{\"FACTURAS\":[");
  // The drug summary: the whole parts less the deduction plus the VAT, its
  // material line, the patient's display, the co-payment as stored.
  EXPECT_EQ(lines[1],
            "{\"LLAVE_COMP\":\"010000881\",\"FECHA\":\"20240305\",\"DETALLE\":\"PEREZ MARIANAX 31,415,926 \",\"SECU\":"
            "\"1 \",\"NIT\":\"0860111222\",\"DV\":\"7\",\"CONCEPTO\":\"MATERIAL SEG. ART 57 \",\"CANTIDAD\":\" \","
            "\"VALOR\":\" 2,590\",\"VALOR_UNIT\":\" 0\",\"IDPAC\":\" \",\"PACIENTE\":\"PEREZ MARIANAX 31,415,926 \","
            "\"MEDICO\":\"0000001234\",\"COPAGO\":\"000003000 \",\"TIPOCOPAGO\":\"1\",\"CODIGO\":\" \",\"EDAD\":\"A034\","
            "\"SEXO\":\"F \",\"ESPEC\":\"320\",\"NRO_AUTOR\":\" A12345 \",\"DIAGN\":\"J069\",\"IVA\":\"0000000190 \","
            "\"LABOR\":\" \",\"AUTOR2\":\" A12345 \",\"TIPOID\":\"CC \",\"NRO_FACT\":\"000881\"},");
  EXPECT_EQ(lines[19], "{\"LLAVE_COMP\":\" \",\"FECHA\":\" \",\"DETALLE\":\" \",\"SECU\":\" \",\"NIT\":\" \",\"DV\":\" \","
                       "\"CONCEPTO\":\" \",\"CANTIDAD\":\" \",\"VALOR\":\" \",\"VALOR_UNIT\":\" \",\"IDPAC\":\" \",\"PACIENTE\":"
                       "\" \",\"MEDICO\":\" \",\"COPAGO\":\" \",\"TIPOCOPAGO\":\" \",\"CODIGO\":\" \",\"EDAD\":\" \",\"SEXO\":"
                       "\" \",\"ESPEC\":\" \",\"NRO_AUTOR\":\" \",\"DIAGN\":\" \",\"IVA\":\" \",\"LABOR\":\" \",\"AUTOR2\":\" \","
                       "\"TIPOID\":\" \",\"NRO_FACT\":\" \"}");
  EXPECT_EQ(lines[20], "],\"FIRMAS\":[");
  EXPECT_EQ(lines[21], "{\"FIRMFAC\":\" S\",\"IDGLOSA2\":\" 0052987654\",\"IDGER1\":\" 0079123456\"}]}");
  json whole = json::parse(list_json(r));
  ASSERT_EQ(whole["FACTURAS"].size(), 19u);
  json o = whole["FACTURAS"];
  // The surgery's concepts: the co-payment on the first only, SECU 2 to 7.
  std::vector<std::string> secu, copay;
  for (size_t i = 1; i <= 6; ++i) {
    secu.push_back(value(o[i], "SECU"));
    copay.push_back(value(o[i], "COPAGO"));
  }
  EXPECT_EQ(secu, (std::vector<std::string>{"2 ", "3 ", "4 ", "5 ", "6 ", "7 "}));
  EXPECT_EQ(copay, (std::vector<std::string>{"000000000 ", " ", " ", " ", " ", " "}));
  // Any valuation but "N": no material mark, the drugs.
  EXPECT_EQ(value(objects(print(kSigned, {kInvoice, "N", " ", "S", " "}), "FACTURAS")[0], "CONCEPTO"), "DROGAS ");
  // A signature file without records: blank values, the answer still whole.
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHFIRM1.DAT"), rec::ARCHIVO_FIRMA1, {});
  lines = answer(print(kSigned, {kInvoice, "N", "N", "S", " "}), kSigned);
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[21], "{\"FIRMFAC\":\" \",\"IDGLOSA2\":\" \",\"IDGER1\":\" \"}]}");
}

TEST_F(SignedFormats, SignedAverageStockCost) {
  // Articles of one warehouse valued at average cost up to the voucher's day (the 6th).
  struct Case {
    const char* article;
    long long opening_quantity, opening_value;     // cents
    int day;
    long long in_quantity, in_value, out_quantity;  // cents, on `day`
    long long line_quantity;                        // cents
    const char* value;
  };
  const Case cases[] = {
      {"MQARTICULOA  0001", 1000, 100000, 3, 500, 60000, 0, 200, " 213"},  // 1600 / 15 = 106.67
      {"MQARTICULOB  0001", 200, 30000, 2, 0, 0, 200, 100, " 150"},        // nothing left: the opening figures
      {"MQARTICULOC  0001", 0, 0, 0, 0, 0, 0, 300, " 165"},                // no balance: the article's cost
      {"MQARTICULOD  0001", 1000, 100000, 9, 500, 60000, 0, 150, " 150"},  // a later day does not count: 100 x 1.5
      {"MQARTICULOE  0001", 1000, 100000, 3, 500, 60000, 0, -200, " 213"}, // a return: negative, shown without sign
  };
  Record d = voucher("010000893");
  int i = 0;
  for (const Case& c : cases) {
    ++i;
    line(d, i, c.article, c.line_quantity, 100);
    d.put(fs::ALM(i), "SIN01");
    Record a(rec::MAESTRO_ARTICULOS);
    a.initialize();
    a.put(rec::maesart::ART_CODIGO, std::string("0") + c.article);
    a.put(rec::maesart::ART_DESCRIPCION, "ARTICULO");
    a.set(rec::maesart::ART_COSTO_ULTIMO, Decimal(5500, 2));
    put_record(demo::Writer::company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS, a.bytes());
    if (c.day == 0) continue;
    Record s(rec::ARCHIVO_SALDOS);
    s.initialize();
    s.put(rec::saldos::LLAVE, std::string("SIN010") + c.article);
    s.set(rec::saldos::CANT_ENTRADA(32), Decimal(c.opening_quantity, 2));
    s.set(rec::saldos::VLR_ENTRADA(32), Decimal(c.opening_value, 2));
    s.set(rec::saldos::CANT_ENTRADA(c.day), Decimal(c.in_quantity, 2));
    s.set(rec::saldos::VLR_ENTRADA(c.day), Decimal(c.in_value, 2));
    s.set(rec::saldos::CANT_SALIDA(c.day), Decimal(c.out_quantity, 2));
    put_record(demo::Writer::company(rec::ARCHIVO_SALDOS.default_name), rec::ARCHIVO_SALDOS, s.bytes());
  }
  put_voucher(d, '2');
  json o = objects(print(kSigned, {kInvoice, "S", "S", " ", " "}), "FACTURAS");
  std::vector<std::string> values;
  for (const json& x : o)
    if (value(x, "LLAVE_COMP") == "010000893") values.push_back(value(x, "VALOR"));
  ASSERT_EQ(values.size(), std::size(cases));
  for (size_t k = 0; k < values.size(); ++k) EXPECT_EQ(values[k], cases[k].value) << cases[k].article;
}

TEST_F(SignedFormats, SignedBalanceFolderAndMissingHeader) {
  // A month folder names that month's balance file; any other path piece the company's own.
  ErrorPage e = error_page(
      call(kSigned, kSession + "|" + kCompany + "|/MAR/|" + kInvoice + "|N|N|S| ").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_NE(e.datosrecibidos.find("EMPRESA/MAR/KQ-SALDO.DAT"), std::string::npos) << e.datosrecibidos;
  EXPECT_EQ(objects(call(kSigned, kSession + "|" + kCompany + "|/mar/|" + kInvoice + "|N|N|S| "), "FACTURAS").size(),
            19u);
  // An invoice without header: the payer "0000000000", the answer goes on.
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  json o = objects(print(kSigned, {kInvoice, "N", "N", "S", " "}), "FACTURAS");
  ASSERT_EQ(o.size(), 19u);
  EXPECT_EQ(value(o[0], "NIT"), "0000000000");
  EXPECT_EQ(value(o[0], "FECHA"), "20240301");  // no admission date to raise it to
}

// ---- surgical concepts -------------------------------------------------------------

TEST_F(SignedFormats, SurgicalConceptsAccumulated) {
  // A second package surgery, dated before the first: it takes the first
  // place of the table, the first the second ("2" on its lines).
  tariff_entry("Q11890203     ", "HISTERECTOMIA PAQUETE", 0, ' ', "", "PAQ0002");
  Record pk2 = voucher("011000894", kInvoice, "20240304");
  pk2.put(fs::ART(1), "890203");
  line(pk2, 1, "890203", 100, 2000000);
  put_voucher(pk2, '1');
  Response r = print(kConcepts, {kInvoice, " ", "ADM1"});
  std::vector<std::string> lines = answer(r, kConcepts);
  ASSERT_EQ(lines.size(), 13u) << r.body;
  EXPECT_EQ(lines[0], "{\"FACTURA\":[");
  EXPECT_EQ(lines[1], "{\"PREFIJO\":\"1\",\"PACIENTE\":\"" + std::string(50, ' ') +
                          "\",\"COD\":\"01\",\"MAT\":\"                  \",\"CONCEPTO\":\"HISTERECTOMIA PAQUETE         \","
                          "\"VALOR\":\"      113000.50\",\"IDPAC\":\"               \",\"FECHA\":\"20240305\",\"CODIGO\":"
                          "\"890203      \",\"COPAGO\":\"0000000000\",\"TIPO_COPAGO\":\" \",\"LLAVE\": \"1" +
                          std::string(50, ' ') + "01                  \",\"NIT\":   \"0860111222\",\"DV\":\"7\","
                          "\"CODEQUIV\":\"PAQ0002   \"},");
  EXPECT_EQ(lines[11], "{\"PREFIJO\":\" \",\"PACIENTE\":\"" + std::string(50, ' ') + "\",\"COD\":\"  \",\"MAT\":\"" +
                           std::string(18, ' ') + "\",\"CONCEPTO\":\"" + std::string(30, ' ') + "\",\"VALOR\":\"" +
                           std::string(15, ' ') + "\",\"IDPAC\":\"" + std::string(15, ' ') +
                           "\",\"FECHA\":\"        \",\"CODIGO\":\"            \",\"COPAGO\":\"          \","
                           "\"TIPO_COPAGO\":\" \",\"LLAVE\": \"" + std::string(71, ' ') +
                           "\",\"NIT\":   \"          \",\"DV\":\" \",\"CODEQUIV\":\"          \"}");
  json o = objects(r);
  const std::vector<const char*> fields = {"PREFIJO", "COD", "MAT", "CONCEPTO", "VALOR", "COPAGO"};
  // In key order: the first package (its lines and, at the end, every line
  // of no concept), the second package under order "2", the ordinary
  // surgery's concepts with a zero procedure line kept for its description,
  // a drug of group "99" line by line.
  const std::vector<std::vector<std::string>> rows = {
      {"1", "01", "                  ", "HISTERECTOMIA PAQUETE         ", "      113000.50", "0000000000"},
      {"1", "04", "                  ", "APENDICECTOMIA                ", "               ", "0000002000"},
      {"1", "05", "                  ", "HONORARIOS DEL CIRUJANO       ", "      100000.00", "0000000000"},
      {"1", "06", "                  ", "HONORARIOS DE AYUDANTIA       ", "       80000.00", "0000000000"},
      {"1", "07", "                  ", "HONORARIOS DE ANESTESIA       ", "       60000.00", "0000000000"},
      {"1", "08", "                  ", "DERECHOS DE SALA              ", "       40000.00", "0000000000"},
      {"1", "09", "                  ", "MATERIAL QUIRURGICO           ", "       50000.00", "0000000000"},
      {"1", "11", "99GASA         01 ", "OTROS MEDICAMENTOS            ", "         500.00", "0000000000"},
      {"2", "01", "                  ", "CESAREA PAQUETE               ", "       50000.00", "0000000000"},
      {"2", "04", "                  ", "APENDICECTOMIA                ", "               ", "0000000000"},
  };
  ASSERT_EQ(o.size(), std::size(rows) + 1);
  expect_objects_in_order(o, fields, rows);
  // Every line carries the co-payment type of the invoice's last voucher,
  // not that of another invoice's voucher read after it.
  Record c9 = voucher("019000888");
  line(c9, 1, "890201", 100, 500000);
  copayment(c9, 0, "3");
  put_voucher(c9, '7');
  Record other = voucher("017000889", "A000890");
  line(other, 1, "890201", 100, 900000);
  copayment(other, 0, "9");
  put_voucher(other, '7');
  for (const json& x : objects(print(kConcepts, {kInvoice, " ", "ADM1"})))
    if (value(x, "COD") != "  ") {
      EXPECT_EQ(value(x, "TIPO_COPAGO"), "3");
    }
  // Per patient: the patient's name and identification in the key.
  o = objects(print(kConcepts, {kInvoice, "S", "ADM1"}));
  EXPECT_EQ(value(o[0], "PACIENTE"), fit("PEREZ          GOMEZ          MARIANAXXXXX", 50));
  EXPECT_EQ(value(o[0], "IDPAC"), kPatient);
}

class SurgicalConceptsInOneSecond : public SummaryPrintTest {
 public:
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20240310140509"}}}); }
};

TEST_F(SurgicalConceptsInOneSecond, TwoPrintsOfOneOperatorKeepTheirOwnWorkFiles) {
  const std::string alone = list_json(print(kConcepts, {kInvoice, " ", "ADM1"}));
  ASSERT_NE(alone.find("HONORARIOS DEL CIRUJANO"), std::string::npos) << alone;
  std::vector<std::string> answers(4);
  std::vector<std::thread> clients;
  for (size_t i = 0; i < answers.size(); ++i)
    clients.emplace_back([&, i] { answers[i] = list_json(print(kConcepts, {kInvoice, " ", "ADM1"})); });
  for (std::thread& t : clients) t.join();
  for (const std::string& a : answers) EXPECT_EQ(a, alone);
  // Each request removed its work file.
  for (const std::string& f : files_in_folder(local("C:\\ZELTRIO\\TEMP\\")))
    EXPECT_EQ(f.find(".TEM"), std::string::npos) << f;
}

// ---- medication ----------------------------------------------------------------------

TEST_F(SignedFormats, MedicationLinesAndStayPeriods) {
  // A later stay: the hospital period ends there, a shelter line of its
  // own; a line truly worth 99.00 prints its value.
  Record stay = voucher("014000895");
  stay.put(fs::FECHA_ING_ESTAD, "20240309");
  line(stay, 1, "XX018", 100, 0);
  line(stay, 2, "XX001", 100, 0);
  line(stay, 3, "S5001", 100, 9900);
  put_voucher(stay, '4');
  Response r = print(kMedication, {kInvoice});
  std::vector<std::string> lines = answer(r, kMedication);
  ASSERT_EQ(lines.size(), 16u) << r.body;
  EXPECT_EQ(lines[1],
            "{\"LLAVE\": \"MQACETAMINOFEN 01\",\"DESCRIP\": \"ACETAMINOFEN 500 MG TABLETA \",\"COD_CUM\":\" \",\"CANT\": "
            "\" 2.00\",\"VALOR\":\" 2000.50\",\"VALOR_UNITARIO\":\" 1000.25\",\"MARCA\":\"0\",\"LLAVE_COMP\": "
            "\"010000881\",\"NRO_COMP\":\"000881\",\"FECHA_INI_HOSP\": \" \",\"FECHA_FIN_HOSP\": \" \","
            "\"FECHA_INI_ALBP\": \"20240305\",\"FECHA_FIN_ALBP\": \" \",\"FECHA_INI_ALBA\": \" \",\"FECHA_FIN_ALBA\": "
            "\" \"},");
  EXPECT_EQ(lines[14],
            "{\"LLAVE\": \" \",\"DESCRIP\": \" \",\"COD_CUM\":\" \",\"CANT\": \" \",\"VALOR\":\" \",\"VALOR_UNITARIO\":"
            "\" \",\"MARCA\":\"0\",\"LLAVE_COMP\": \" \",\"NRO_COMP\":\" \",\"FECHA_INI_HOSP\": \" \",\"FECHA_FIN_HOSP\": "
            "\" \",\"FECHA_INI_ALBP\": \" \",\"FECHA_FIN_ALBP\": \" \",\"FECHA_INI_ALBA\": \" \",\"FECHA_FIN_ALBA\": \" \"}");
  json o = objects(r);
  const std::vector<const char*> fields = {"LLAVE", "CANT", "VALOR", "VALOR_UNITARIO", "FECHA_INI_HOSP",
                                           "FECHA_FIN_HOSP", "FECHA_FIN_ALBP", "FECHA_INI_ALBA"};
  const std::vector<ObjectRow> rows = {
      // The surgery as one line of its lines' sum.
      {2, {"890201 ", " 1.00", " 337000.00", " 337000.00", " ", " ", " ", " "}},
      // A zero shelter line printed blank; the hospital line moved the period unprinted.
      {6, {"XX014 ", " ", " ", " ", "20240307", "20240307", " ", "20240307"}},
      {7, {"S5001 ", " 1.00", " 5000.00", " 5000.00", "20240307", "20240307", " ", "20240307"}},
      {8, {"XX001 ", " ", " ", " ", "20240307", "20240309", "20240309", "20240307"}},
      {9, {"S5001 ", " 1.00", " 99.00", " 99.00", "20240307", "20240309", "20240309", "20240307"}},
  };
  expect_object_rows(o, fields, rows);
}

// ---- every format's errors -------------------------------------------------------

TEST_F(SignedFormats, NoVouchersNoHeaderAndAMissingClassFile) {
  struct Format {
    const char* module;
    std::vector<std::string> options;
    bool header_needed;
  };
  const Format formats[] = {
      {kSurgery, {"000000000000099"}, true},
      {kSigned, {"N", "N", "S", " "}, false},
      {kConcepts, {" ", "ADM1"}, true},
      {kMedication, {}, true},
  };
  auto run = [](const Format& f, const std::string& invoice) { return print_with(f.module, invoice, f.options); };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.module);
    expect_error(run(f, "A000881"), "KQ-1", "08", f.module);
  }
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  for (const Format& f : formats) {
    SCOPED_TRACE(f.module);
    if (f.header_needed) expect_error(run(f, kInvoice), "KQ-1", "01", f.module);
  }
  put_header(header());
  remove_file(class_file('6'));
  for (const Format& f : formats) {
    SCOPED_TRACE(f.module);
    expect_class_file_6_missing(run(f, kInvoice));
  }
}

}  // namespace
}  // namespace ips::test
