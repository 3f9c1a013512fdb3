// remittance-key-collector and payer-flat-file-export over HTTP on the demo
// root: a remittance of an "A" invoice (contributions placed on the first
// line worth more, or by the first-line fallback) and an "F" invoice (its
// "1R" deduction placed once), with vouchers in several class files and a
// surgery; the key list as stored, then its payer lines field by field; the
// names, and the failures of both.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/files/file_claim.h"
#include "records/archivo-envios.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-temporal-pagador.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/regcont.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/remittance_support.h"

namespace ips::test {
namespace {
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;
namespace t = rec::temporal_pagador;
namespace e = rec::envios;

constexpr const char* kCollector = "remittance-key-collector";
constexpr const char* kExport = "payer-flat-file-export";
// The test clock's time and the remittance's last two digits.
const std::string kListName = "C:\\ZELTRIO\\TEMP\\ADMI12000017.TEM";
const std::string kMarkerName = "C:\\ZELTRIO\\TEMP\\ADMI120000XX.TEM";
const std::string kP1 = "000000012345678";
const std::string kP2 = "000000087654321";

std::string class_file(char digit) { return demo::Writer::company(std::string("\\CONTROL\\KQ-FACSA-") + digit + ".DAT"); }

Record voucher(std::string_view key, std::string_view invoice, std::string_view patient) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FACTURA, invoice);
  v.put(fs::ID_HISTORIA, patient);
  v.put(fs::FECHA, "20300110");
  v.put(fs::FECHA_ING_ESTAD, "20300110");
  v.set(fs::NIT, 800130907LL);
  v.put(fs::HORA_ATEN_ESTAD, "0930");
  v.put(fs::UNID_EDAD_ELAB, "A");
  v.put(fs::VLR_EDAD_ELAB, "045");
  v.put(fs::TIP_DIAG_ESTAD, "1");
  v.put(fs::COD_DIAG_ESTAD(1), "J189");
  v.put(fs::UNSERV, "11");
  return v;
}
void line(Record& v, int l, std::string_view code, long long quantity_cents, long long value_cents) {
  v.put(fs::ART(l), code);
  v.set(fs::CANT(l), Decimal(quantity_cents, 2));
  v.set(fs::VLR(l), Decimal(value_cents, 2));
}
void contribution(Record& v, std::string_view type, long long pesos) {
  v.put(fs::TIPO_COPAGO, type);
  v.set(fs::COPAGO_ESTIM, pesos);
}
void put_voucher(const Record& v) { put_record(class_file(v.get(fs::LLAVE)[2]), rec::FACTURA_SERVICIOS, v.bytes()); }

void put_header(std::string_view key, std::string_view authorization) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::FECHA_RET, "20300131");
  h.put(n::NROAUTORI_NUM, authorization);
  h.put(n::FACTCAPIT_NUM, " 000000");
  h.set(n::VLR_FACT(1), Decimal(150050, 2));
  h.set(n::VLR_FACT(2), Decimal(2075, 2));
  h.set(n::VLR_FACT(3), Decimal(-340, 2));
  if (key[0] == 'F') {
    h.put(n::CLASE_ABON(1), "1R");
    h.set(n::VLR_ABON(1), Decimal(-2000000, 2));
    h.put(n::CLASE_ABON(2), "GT");
    h.set(n::VLR_ABON(2), Decimal(-500000, 2));
    h.put(n::CLASE_ABON(3), "01");
    h.set(n::VLR_ABON(3), Decimal(75040, 2));
  }
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
}

void put_remittance(std::string_view number, const std::map<size_t, std::string>& slots) {
  Record r(rec::ARCHIVO_ENVIOS);
  r.initialize();
  r.put(e::NRO, number);
  r.set(e::NIT, 800130907LL);
  for (size_t i = 1; i <= e::kFacturas; ++i) r.put(e::factura(i), " 000000");
  for (const auto& [slot, key] : slots) r.put(e::factura(slot), key);
  put_record(kRemittances, rec::ARCHIVO_ENVIOS, r.bytes());
}

void put_patient(std::string_view id) {
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, id);
  p.put(rec::pacientes::TIPO_ID, "CC ");
  p.put(rec::pacientes::_1ER_APEL, "PEREZ");
  p.put(rec::pacientes::_2DO_APEL, "GOMEZ");
  p.put(rec::pacientes::_1ER_NOM, "ANA");
  p.put(rec::pacientes::_2DO_NOM, "MARIA");
  p.put(rec::pacientes::SEXO, "F");
  p.put(rec::pacientes::DISCAP, "4");
  put_record(demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, p.bytes());
}

// The remittance 000317: "A000001" in slot 1, an empty slot, "F000002" in
// slot 3 and again past slot 600.
void put_remittance_317() {
  put_remittance("000317", {{1, "A000001"}, {2, "B000000"}, {3, "F000002"}, {4000, "F000003"}});
  put_header("A000001", "AUT-HEADER");
  put_header("F000002", "");
  put_header("F000003", "");
  put_patient(kP1);

  // A consultation: line 3 is the first worth more than its 5000 co-payment.
  Record a = voucher("015000001", "A000001", kP1);
  contribution(a, "1", 5000);
  line(a, 1, "890201", 100, 400000);
  line(a, 2, "890201", 100, 300000);  // the same code: one entry
  line(a, 3, "902210", 275, 600000);
  line(a, 4, "902211", 300, 0);       // a quantity without value: skipped
  put_voucher(a);
  // Articles worth less than their moderating fee: the fee goes to line 1's entry.
  Record b = voucher("010000001", "A000001", kP1);
  contribution(b, "2", 1000);
  line(b, 1, "PO000000000001   ", 100, 50000);
  put_voucher(b);
  // Its first line skipped: the fallback finds no entry and answers its key.
  Record c = voucher("045000002", "A000001", kP2);
  contribution(c, "1", 900);
  line(c, 1, "890301", 0, 0);
  line(c, 2, "890302", 100, 10000);
  put_voucher(c);

  // A surgery of three lines: one entry, its values in whole pesos.
  Record d = voucher("011000003", "F000002", kP1);
  line(d, 1, "471101", 300, 100060);
  line(d, 2, "SURGEON", 100, 200070);
  put_voucher(d);
  // The first entry worth more than the 20000 deduction takes it.
  Record f = voucher("032000004", "F000002", kP1);
  line(f, 1, "871010", 100, 2500000);
  line(f, 2, "871011", 100, 3000000);
  put_voucher(f);
  Record g = voucher("032000005", "F000003", kP1);
  line(g, 1, "871010", 400, 10000);
  put_voucher(g);
}

std::map<std::string, Record> key_list(const std::string& name = kListName) {
  std::map<std::string, Record> out;
  for (Record& r : records_in(name, rec::ARCHIVO_TEMPORAL_PAGADOR)) out.emplace(std::string(rtrim(r.get(t::CODIGO))) + "|" + r.str(t::FACTURA) + "|" + r.str(t::ID_PACIENTE), r);
  return out;
}

// The payer line's 60 fields.
std::vector<std::string> fields_of(const std::string& answer_line) {
  const std::string head = "{\"LINEA\":\"";
  EXPECT_EQ(answer_line.substr(0, head.size()), head);
  const std::string text = answer_line.substr(head.size(), 641);
  EXPECT_EQ(answer_line.substr(head.size() + 641, 2), "\"}");
  std::vector<std::string> out;
  size_t at = 0;
  for (int k = 0; k < 60; ++k) {
    const size_t end = text.find('|', at);
    out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end + 1;
  }
  return out;
}

class PayerExport : public ListingDemoTest {
 public:
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20300201120000"}}}); }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    for (char d = '0'; d <= '7'; ++d)
      if (!files::file_exists(class_file(d))) write_records(class_file(d), rec::FACTURA_SERVICIOS, {});
    Record r(rec::REGCONT);
    r.initialize();
    r.put(rec::regcont::FECHA_CONTROL, "300101");
    write_records(demo::Writer::company(rec::REGCONT.default_name), rec::REGCONT, {std::string(r.bytes())});
  }
  static Response collect(std::string_view remittance = "000317", std::string_view op = "ADMI") {
    return call(kCollector, datosh({kSession, kCompany, "01", op, remittance, "X"}));
  }
  static Response run_export(std::string name = "", std::string_view check = "N") {
    if (name.empty()) {
      name = kListName;
      for (char& ch : name)
        if (ch == '\\') ch = '/';
    }
    return call(kExport, datosh({kSession, kCompany, "01", name, "PARTE1", check, "N"}));
  }
  static long long company_nit() {
    Record c(rec::ARCHIVO_USUARIOS);
    c.assign(records_of(demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name), rec::ARCHIVO_USUARIOS).at(0));
    return c.num(rec::usuarios::NIT).to_int();
  }
};

TEST_F(PayerExport, TheKeyListSumsTheLinesAndPlacesContributionsAndTheDeduction) {
  put_remittance_317();
  const std::vector<std::string> answer = trimmed_list_lines(collect(), kCollector);
  const std::string missing = "890301           A000001" + kP2;
  EXPECT_EQ(answer, (std::vector<std::string>{"{\"INFO\":[",
                                              "{\"NOMBRE_TEM\":\"C:/ZELTRIO/TEMP/ADMI12000017.TEM   \",\"LLAVES\":[",
                                              "{\"LLAVE_NO_EXISTE\":\"" + missing + "\"}", ",",
                                              "{\"LLAVE_NO_EXISTE\":\"" + std::string(39, ' ') + "\"}]}]}"}));

  std::map<std::string, Record> list = key_list();
  ASSERT_EQ(list.size(), 8u);
  const Record& consult = list.at("890201|A000001|" + kP1);
  EXPECT_EQ(consult.num(t::VALOR), Decimal(700000, 2));
  EXPECT_EQ(consult.num(t::CANTIDAD), Decimal::whole(2));
  EXPECT_TRUE(consult.num(t::COPAGOS).is_zero());
  EXPECT_EQ(consult.str(t::COMPROBANTE), "015000001");
  EXPECT_EQ(consult.str(t::MES_COMP), "203001");
  EXPECT_EQ(consult.str(t::REFERENCIA), fit("AUT-HEADER", 20));  // the voucher's own is blank
  const Record& lab = list.at("902210|A000001|" + kP1);
  EXPECT_EQ(lab.num(t::COPAGOS), Decimal(500000, 2));
  EXPECT_EQ(lab.num(t::CANTIDAD), Decimal::whole(2));  // 2.75 in whole units
  const Record& drug = list.at("PO000000000001|A000001|" + kP1);
  EXPECT_EQ(drug.num(t::OTROS_APORTES), Decimal(100000, 2));  // placed by the fallback
  EXPECT_FALSE(list.count("902211|A000001|" + kP1));
  // Every entry of the invoice carries its totals of patient payments.
  for (const auto& [k, r] : list) {
    if (r.get(t::FACTURA) != "A000001") continue;
    EXPECT_EQ(r.num(t::TOTAL_COPAGOS), Decimal(590000, 2)) << k;
    EXPECT_EQ(r.num(t::TOTAL_OTROS), Decimal(100000, 2)) << k;
    EXPECT_TRUE(r.num(t::DESCUENTO).is_zero()) << k;
  }

  const Record& surgery = list.at("471101|F000002|" + kP1);
  EXPECT_EQ(surgery.num(t::VALOR), Decimal(300000, 2));  // 1000.60 + 2000.70 in whole pesos
  EXPECT_EQ(surgery.num(t::CANTIDAD), Decimal::whole(1));
  EXPECT_TRUE(surgery.num(t::DESCUENTO).is_zero());
  EXPECT_EQ(list.at("871010|F000002|" + kP1).num(t::DESCUENTO), Decimal::whole(20000));
  EXPECT_TRUE(list.at("871011|F000002|" + kP1).num(t::DESCUENTO).is_zero());
  // The invoice past slot 600 is walked too, its deduction zero.
  EXPECT_EQ(list.at("871010|F000003|" + kP1).num(t::VALOR), Decimal(10000, 2));
  EXPECT_EQ(records_of(kMarkerName, rec::ARCHIVO_TEMPORAL_MARCAS).size(), 2u);
}

TEST_F(PayerExport, ThePayerLinesOfTheKeyList) {
  put_remittance_317();
  collect();
  const std::vector<std::string> lines = list_lines(run_export(), kExport);
  ASSERT_FALSE(lines.empty());
  const std::string flat = "C:/ZELTRIO/EXPORTAR/PARTE1300101NI00" + digits(company_nit(), 10) + ".TXT";
  EXPECT_EQ(rtrim(lines[0]), "{\"INFO\":[{\"ARCHIVO\":\"" + flat + "      \", \"DATOS\":[");
  EXPECT_EQ(rtrim(lines.back()), "]}]}");
  // Eight entries, each with a value: eight lines and seven commas between them.
  std::vector<std::vector<std::string>> payer;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    if (rtrim(lines[i]) == ",") continue;
    payer.push_back(fields_of(lines[i]));
  }
  ASSERT_EQ(payer.size(), 8u);
  EXPECT_EQ(lines.size(), 1 + 8 + 7 + 1u);
  for (const auto& f : payer) ASSERT_EQ(f.size(), 60u);

  // F000002's procedure that took the deduction.
  const std::vector<std::string>* ded = nullptr;
  for (const auto& f : payer)
    if (f[36] == fit("871010", 20) && f[1] == "     2") ded = &f;
  ASSERT_NE(ded, nullptr);
  const std::vector<std::string>& d = *ded;
  EXPECT_EQ(d[0], "F");
  EXPECT_EQ(d[2], "NI");
  EXPECT_EQ(d[6], "26");  // no linked invoice
  EXPECT_EQ(d[8], "31/01/2030");
  EXPECT_EQ(d[9], std::string(12, ' ') + "1516");  // 1500.50, 20.75, -3.40 in whole pesos
  EXPECT_EQ(d[10], fit("0", 16));                  // no co-payments
  EXPECT_EQ(d[15], std::string(9, ' ') + "750.00 ");  // the "01" entry only
  EXPECT_EQ(d[17], " " + std::string(10, ' ') + "1516 ");
  EXPECT_EQ(d[21], "06");  // service unit 11
  EXPECT_EQ(d[26], "       12345678");
  EXPECT_EQ(d[27], fit("ANA", 15));
  EXPECT_EQ(d[29], fit("PEREZ", 15));
  EXPECT_EQ(d[31], "045");
  EXPECT_EQ(d[32], "F");
  EXPECT_EQ(d[34], "S");
  EXPECT_EQ(d[35], "P");
  EXPECT_EQ(d[38], fit("871010", 30));  // not in the catalogue: its code
  EXPECT_EQ(d[39], "10/01/2030");
  EXPECT_EQ(d[40], "09:30");
  EXPECT_EQ(d[41], "     1");
  EXPECT_EQ(d[42], std::string(11, ' ') + "25000");
  EXPECT_EQ(d[45], " " + std::string(7, ' ') + "20000.00");
  EXPECT_EQ(d[46], std::string(11, ' ') + "25000");
  EXPECT_EQ(d[47], fit("0", 30));  // no reference
  EXPECT_EQ(d[48], "J189");
  EXPECT_EQ(d[54], "10/01/2030");  // no discharge month: the service date
  EXPECT_EQ(d[58], fit("0", 16));

  // The article line: its kind and code.
  for (const auto& f : payer)
    if (f[35] == "M") {
      EXPECT_EQ(f[36], fit("000000000001", 20));
      EXPECT_EQ(f[38], fit("0PO000000000001", 30));  // missing from the master: its key
      EXPECT_EQ(f[44], " " + std::string(8, ' ') + "1000.00");
    }
}

TEST_F(PayerExport, APInvoiceLinkedToAnotherTakesTheHeaderRulesOfItsPrefix) {
  put_remittance("000317", {{1, "P000004"}});
  put_header("P000004", "");
  Record h(rec::ARCHIVO_NUMERACION);
  h.assign(records_of(kHeaders, rec::ARCHIVO_NUMERACION).back());
  for (const std::string& r : records_of(kHeaders, rec::ARCHIVO_NUMERACION))
    if (r.substr(0, 7) == "P000004") h.assign(r);
  h.put(n::FACTCAPIT_NUM, "F000045");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  Record v = voucher("045000009", "P000004", kP1);
  v.put(fs::NRO_AUTOR_ELAB, "AUT-VOUCHER");
  contribution(v, "1", 700);
  v.put(fs::FECHA_SAL_ESTAD, "20211231");  // past the control year's cap of 2030: stands
  v.put(fs::HORA_SALID_ESTAD, "0800");     // before the service hour: the service time
  line(v, 1, "870001", 100, 5000000);
  put_voucher(v);
  collect();
  const std::vector<std::string> lines = list_lines(run_export(), kExport);
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> f = fields_of(lines[1]);
  EXPECT_EQ(f[0], "F");
  EXPECT_EQ(f[1], "    45");
  EXPECT_EQ(f[6], "25");
  EXPECT_EQ(f[10], fit("0", 16));  // "P": the zero mark whatever its co-payments
  EXPECT_EQ(f[14], fit("0", 16));
  EXPECT_EQ(f[44], fit("0", 16));
  EXPECT_EQ(f[45], fit("0", 16));
  EXPECT_EQ(f[47], fit("AUT-VOUCHER", 30));  // the header's authorization is blank
  EXPECT_EQ(f[54], "31/12/2021");
  EXPECT_EQ(f[55], "09:30");
}

// The companies of the fixed payer, of the zero amounts and of the default
// reference.
class PayerExportSwitched : public PayerExport {
 public:
  static void SetUpTestSuite() {
    start_listing({.settings = {{"test-clock", "20300201120000"},
                                {"fixed-payer-nit", "900555111"},
                                {"zero-amount-nit-1", "900555111"},
                                {"default-reference-nit", "900555111"}}});
  }

 protected:
  void SetUp() override {
    PayerExport::SetUp();
    const std::string file = demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name);
    Record c(rec::ARCHIVO_USUARIOS);
    c.assign(records_of(file, rec::ARCHIVO_USUARIOS).at(0));
    c.set(rec::usuarios::NIT, 900555111LL);
    write_records(file, rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
  }
};

TEST_F(PayerExportSwitched, TheFixedPayerTheZeroMarksAndTheDefaults) {
  put_remittance("000317", {{1, "A000001"}});
  put_header("A000001", "");
  Record v = voucher("011000007", "A000001", kP1);  // a surgery: no diagnosis borrowed
  v.put(fs::COD_DIAG_ESTAD(1), "    ");
  contribution(v, "1", 100);
  line(v, 1, "471101", 100, 900000);
  put_voucher(v);
  collect();
  const std::vector<std::string> lines = list_lines(run_export(), kExport);
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> f = fields_of(lines[1]);
  EXPECT_EQ(f[5], "EPS045");
  EXPECT_EQ(f[10], fit("0", 16));
  EXPECT_EQ(f[14], fit("0", 16));
  EXPECT_EQ(f[44], fit("0", 16));
  EXPECT_EQ(f[45], fit("0", 16));  // "A" of a zero-amount company
  EXPECT_EQ(f[47], fit("11", 30));
  EXPECT_EQ(f[48], "Z008");
}

TEST_F(PayerExport, TheUnitPriceCheckReportsOneUnitAtTheWholeValue) {
  put_remittance("000317", {{1, "F000003"}});
  put_header("F000003", "");
  Record g = voucher("032000005", "F000003", kP1);
  line(g, 1, "871010", 300, 10000);  // 3 x 33 is not 100.00
  line(g, 2, "871012", 400, 10000);  // 4 x 25 is
  put_voucher(g);
  collect();
  for (const auto& [check, quantity, unit] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"N", "     3", std::string(14, ' ') + "33"}, {"S", "     1", std::string(13, ' ') + "100"}}) {
    const std::vector<std::string> lines = list_lines(run_export("", check), kExport);
    ASSERT_EQ(lines.size(), 5u) << check;
    const std::vector<std::string> first = fields_of(lines[1]);
    EXPECT_EQ(first[41], quantity) << check;
    EXPECT_EQ(first[42], unit) << check;
    const std::vector<std::string> second = fields_of(lines[3]);
    EXPECT_EQ(second[41], "     4") << check;
    EXPECT_EQ(second[42], std::string(14, ' ') + "25") << check;
  }
}

TEST_F(PayerExport, ANameHeldByAnotherRequestMovesToTheNextSecond) {
  put_remittance_317();
  files::FileClaim other;
  ASSERT_EQ(other.take(kListName, 0), files::Status());
  const std::vector<std::string> answer = trimmed_list_lines(collect(), kCollector);
  ASSERT_GE(answer.size(), 2u);
  EXPECT_EQ(answer[1], "{\"NOMBRE_TEM\":\"C:/ZELTRIO/TEMP/ADMI12000117.TEM   \",\"LLAVES\":[");
  EXPECT_EQ(key_list("C:\\ZELTRIO\\TEMP\\ADMI12000117.TEM").size(), 8u);
  other.release();
}

TEST_F(PayerExport, Failures) {
  // No remittance: both work files stay, empty.
  expect_error_page(collect("000999"), "KQ-2", "NO EXISTE ENVIO", kCollector);
  EXPECT_TRUE(key_list().empty());
  // An invoice without vouchers in any class file.
  put_remittance("000317", {{1, "F000009"}});
  expect_error_page(collect(), "KQ-2", "08", kCollector);
  // A missing class file.
  put_remittance_317();
  remove_file(class_file('6'));
  // The invoice's payment totals, asked at its first class file, read all eight.
  ErrorPage missing_class = error_page(collect().body);
  EXPECT_EQ(missing_class.statuscode, "KQ-2");
  EXPECT_EQ(rtrim(missing_class.datosrecibidos), "35");
  EXPECT_NE(missing_class.programa_id.find("KQ-FACSA-6.DAT"), std::string::npos);
  // The export takes only a key list of the collector's form.
  write_records(class_file('6'), rec::FACTURA_SERVICIOS, {});
  collect();
  for (const std::string name : {"C:/ZELTRIO/TEMP/../CONTROL/KQ-NUMER.DAT", "C:/ZELTRIO/TEMP/ADMI1200XX17.TEM",
                                 "D:/OTHER/ADMI12000017.TEM"}) {
    ErrorPage p = error_page(run_export(name).body);
    EXPECT_EQ(p.statuscode, "35") << name;
  }
  // A key-list voucher found in no class file.
  std::vector<std::string> all = records_of(kListName, rec::ARCHIVO_TEMPORAL_PAGADOR);
  Record r(rec::ARCHIVO_TEMPORAL_PAGADOR);
  r.assign(all.at(0));
  r.put(t::COMPROBANTE, "019999999");
  all[0] = std::string(r.bytes());
  write_records(kListName, rec::ARCHIVO_TEMPORAL_PAGADOR, all);
  expect_error_page(run_export(), "KQ-2", "08", kExport);
}

}  // namespace
}  // namespace ips::test
