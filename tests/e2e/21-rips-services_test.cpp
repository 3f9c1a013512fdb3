// rips-services-export over HTTP on the demo root: the transactions of a
// remittance turned into the five service files (AC, AP, AU, AM, AT), the
// users, hospital-stay and inconsistency work records and the totals stored
// back into the transactions, compared byte for byte; the errors that stop
// the step; a rerun over the same transactions; the routing and the
// identification edits as tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "records/archivo-atc.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-droga-rips.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-equiv-pos.h"
#include "records/archivo-hospitaliz.h"
#include "records/archivo-incons.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-trans-temp.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/negativo-temporal.h"
#include "records/paciente-temporal.h"
#include "records/regcont.h"
#include "tests/e2e/invoice_header_support.h"
#include "platform/files/file_stamps.h"
#include "tests/e2e/rips_support.h"

namespace ips::test {
namespace {

using namespace rips_data;

namespace n = rec::numeracion;
namespace t = rec::trans_temp;
namespace fs = rec::factura_servicios;
namespace pa = rec::pacientes;
namespace cu = rec::cups;
namespace ma = rec::maesart;
namespace us = rec::usuarios;

const char* kStep = "rips-services-export";
const std::string kAtc = demo::Writer::data("\\PROG\\DATOS\\KQ-MEDATC.DAT");
const std::string kBatches = demo::Writer::company("\\CONTROL\\KQ-LOTEF.DAT");

Record header(std::string_view key) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::ESTADO_NUM, "1");
  h.set(n::NIT_NUM, 800130907LL);
  h.put(n::IDPAC_NUM, "000000012345678");
  h.put(n::FECHA_ING, "20240301");
  h.put(n::FECHA_RET, "20240315");
  h.put(n::TIPOPACI_NUM, "C");
  h.put(n::CIUDAD_NUM, "11001");
  return h;
}

Record voucher(std::string_view key, std::string_view invoice, std::string_view patient = "000000012345678") {
  return service_voucher(key, invoice, patient, "20240305");
}
void line(Record& v, int i, std::string_view code, long long quantity_cents, long long value_cents) {
  v.put(fs::ART(i), code);
  v.set(fs::CANT(i), Decimal(quantity_cents, 2));
  v.set(fs::VLR(i), Decimal(value_cents, 2));
}
void put_header(const Record& h) { put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes()); }



[[maybe_unused]] void put_article(std::string_view key18, std::string_view name, std::string_view rips_code,
                                  std::string_view form_code = "2 ", std::string_view unit_code = "1 ") {
  Record a(rec::MAESTRO_ARTICULOS);
  a.initialize();
  a.put(ma::ART_CODIGO, key18);
  a.put(ma::ART_DESCRIPCION, name);
  a.put(ma::ART_REFERENCIA, "REF0001ATC0001");
  a.put(ma::ART_UNIDAD, "TAB");
  a.put(ma::ART_OTROS1, "TABLETA");
  a.put(ma::ART_CODIGO_RIPS, rips_code);
  a.put(ma::ART_COD_FORMA, form_code);
  a.put(ma::ART_COD_UNIDAD, unit_code);
  a.put(ma::ART_CONCENTRACION, "500 MG");
  put_record(kArticles, rec::MAESTRO_ARTICULOS, a.bytes());
}

Record transaction(std::string_view key, std::string_view grouping = "") {
  Record r(rec::ARCHIVO_TRANS_TEMP);
  r.initialize();
  r.put(t::FACTURA, key);
  r.put(t::AGRUPA, grouping);
  r.set(t::COPAGO, 1000);
  r.set(t::VALOR_FACT, 600000);
  return r;
}

void put_transactions(const std::vector<Record>& list, std::string_view remittance = "000030") {
  std::vector<std::string> raw;
  for (const Record& r : list) raw.emplace_back(r.bytes());
  write_records(kTemp + "ADMIAF" + std::string(remittance) + ".TMP", rec::ARCHIVO_TRANS_TEMP, raw);
}

class RipsServices : public ListingDemoTest {
 public:
  static void SetUpTestSuite() {
    start_listing({.settings = {{"test-clock", "20240401100000"},
                                {"shared-file-lock-wait-ms", "300"},
                                {"rips-invoice-number-rules", "900999001=3,900999006=2,900999007=7"},
                                {"rips-invoice-rule7-municipalities", "11001,76001"},
                                {"rips-tax-number-f", "900999002"},
                                {"rips-tax-number-h", "900999008"},
                                {"rips-provider-code-rules",
                                 "fixed=900999003,posted=900999004,regional=900999005,site=11:REGIONAL0011,"
                                 "site-default=REGIONAL0000"}}});
  }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // The company: its provider code parts and branch.
    std::vector<std::string> company = records_of(kCompanyFile, rec::ARCHIVO_USUARIOS);
    Record c(rec::ARCHIVO_USUARIOS);
    c.assign(company.at(0));
    c.put(us::ITEM_111, "11001");
    c.put(us::ITEM_131, "23456");
    c.put(us::SUCURSAL, "07");
    c.set(us::NIT, 900999000LL);
    company[0] = std::string(c.bytes());
    write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, company);
    // Procedures are looked up in the catalogue.
    lay_rips_catalogues({"2J069", "2K359", "2R509", "2I10X"});
    put_patient("000000012345678", "CC ");
    write_records(kTemp + "ADMIIN000030.TMP", rec::ARCHIVO_INCONS, {});
  }

  static void company_nit(long long nit, std::string_view branch = "07") {
    std::vector<std::string> company = records_of(kCompanyFile, rec::ARCHIVO_USUARIOS);
    Record c(rec::ARCHIVO_USUARIOS);
    c.assign(company.at(0));
    c.set(us::NIT, nit);
    c.put(us::SUCURSAL, branch);
    company[0] = std::string(c.bytes());
    write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, company);
  }
  static Response run(std::string_view remittance = "000030",
                      std::initializer_list<std::pair<int, std::string>> options = {}) {
    std::vector<std::string> items(27, "");
    items[0] = kSession;
    items[1] = kCompany;
    items[2] = "\\CONTROL\\";
    items[3] = std::string(remittance);
    items[12] = "ADMI";
    items[17] = "**";
    for (auto& [item, value] : options) items[item - 1] = value;
    std::string d;
    for (size_t i = 0; i < items.size(); ++i) d += (i ? "|" : "") + items[i];
    return call(kStep, d);
  }
  static std::vector<std::string> answer(const Response& r) { return trimmed_list_lines(r, kStep); }
  static std::map<std::string, Record> transactions(std::string_view remittance = "000030") {
    std::map<std::string, Record> out;
    for (const std::string& raw :
         records_of(kTemp + "ADMIAF" + std::string(remittance) + ".TMP", rec::ARCHIVO_TRANS_TEMP)) {
      Record r(rec::ARCHIVO_TRANS_TEMP);
      r.assign(raw);
      out.emplace(r.str(t::FACTURA), r);
    }
    return out;
  }
  static std::vector<std::string> file(std::string_view code, std::string_view remittance = "000030") {
    return export_file(code, remittance);
  }
  static std::vector<std::string> findings(std::string_view remittance = "000030") { return remittance_findings(remittance); }
};

// The remittance of the tests: two invoices reaching the main roads.
void lay_remittance() {
  put_header(header("A000101"));
  Record h2 = header("A000102");
  h2.put(n::IDPAC_NUM, "0000098765-01  ");
  put_header(h2);
  put_patient("0000098765-01  ", "TI ", "M");
  put_procedure("890201", "CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL");
  put_procedure("903841", "GLUCOSA EN SUERO", "N");
  put_procedure("903842", "GLUCOSA POST CARGA", "N");
  put_procedure("471100", "APENDICECTOMIA");
  put_procedure("S12101", "ESTANCIA GENERAL HABITACION BIPERSONAL");
  put_procedure("S20101", "OBSERVACION EN URGENCIAS/HASTA 6 HORAS");
  put_procedure("735300", "PARTO NORMAL");
  put_article("0PO00000000001    ", "ACETAMINOFEN 500 MG TABLETAS X 10 UNIDADES EN CAJA", "19930101");
  put_article("0MQGASA0001       ", "GASA ESTERIL 10X10", "");

  // A consultation with its moderating fee.
  Record c = voucher("015000001", "A000101");
  line(c, 1, "890201", 100, 4500000);
  c.put(fs::TIPO_COPAGO, "1");
  c.set(fs::COPAGO_ESTIM, 3500);
  put_voucher(c);
  // Laboratory: two procedures, the second netted with a negative line.
  Record l = voucher("012000002", "A000101");
  line(l, 1, "903841", 100, 1200000);
  line(l, 2, "903842", 100, 800000);
  line(l, 3, "903842", 100, -200000);
  put_voucher(l);
  // A surgery voucher reported whole, its own negative line in its total.
  Record s = voucher("011000003", "A000101");
  line(s, 1, "471100", 100, 50000000);
  line(s, 2, "XXMAT1", 100, 5000000);
  line(s, 3, "471100", 100, -2000000);
  s.put(fs::COD_DIAG_ESTAD(1), "K359");
  put_voucher(s);
  // Pharmacy: one drug on two lines, a supply.
  Record d = voucher("010000004", "A000101");
  line(d, 1, "PO00000000001", 100, 150000);
  line(d, 2, "PO00000000001", 200, 300050);
  line(d, 3, "MQGASA0001", 400, 200000);
  put_voucher(d);
  // A stay and an emergency observation.
  Record o = voucher("014000006", "A000101");
  line(o, 1, "S12101", 200, 24000000);
  line(o, 2, "S20101", 100, 9000000);
  o.put(fs::FECHA_SAL_ESTAD, "20240307");
  o.put(fs::HORA_SALID_ESTAD, "1830");
  put_voucher(o);
  // The second invoice: a prevention consultation without purpose, a birth.
  Record p = voucher("017000007", "A000102", "0000098765-01  ");
  line(p, 1, "890201", 100, 3000000);
  line(p, 2, "735300", 100, 80000000);
  p.put(fs::FINALID_ESTAD, "00");
  put_voucher(p);
  put_transactions({transaction("A000101"), transaction("A000102")});
}

const std::vector<std::string> kAC = {
    "A101,110012345607,CC,12345678,05/03/2024,,890201,10,13,J069,,,,1,45000,3500,41500",
    "A102,110012345607,TI,98765-01,05/03/2024,,890201,00,13,J069,,,,1,30000,0,30000"};
const std::vector<std::string> kAP = {"A101,110012345607,CC,12345678,05/03/2024,,903841,1,1,,,,,,12000",
                                      "A101,110012345607,CC,12345678,05/03/2024,,903842,1,1,,,,,,6000",
                                      "A101,110012345607,CC,12345678,05/03/2024,,471100,1,1,,K359,,,1,530000",
                                      "A102,110012345607,TI,98765-01,05/03/2024,,735300,1,3,2,J069,,,,800000"};
const std::vector<std::string> kAU = {
    "A101,110012345607,CC,12345678,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"};
const std::vector<std::string> kAM = {
    "A101,110012345607,CC,12345678,,19930101,1,ACETAMINOFEN500MGTABLETASX,,,,3,1500,4500"};
const std::vector<std::string> kAT = {
    "A101,110012345607,CC,12345678,,3,S12101,ESTANCIAGENERALHABITACIONBI,2,120000.00,240000.00",
    "A101,110012345607,CC,12345678,,3,S20101,OBSERVACIONENURGENCIASHASTA,1,90000.00,90000.00",
    "A101,110012345607,CC,12345678,,1,GASA0001,GASAESTERIL10X10,4,500.00,2000.00"};

std::vector<std::string> work_records(const std::string& name, const Layout& layout) {
  std::vector<std::string> out;
  for (const std::string& raw : records_of(kTemp + name, layout)) out.emplace_back(rtrim(raw));
  return out;
}

TEST_F(RipsServices, ARemittanceGivesItsFiveFilesWorkRecordsAndTotals) {
  lay_remittance();
  Response r = run("000030", {{10, "1"}});
  std::vector<std::string> a = answer(r);
  ASSERT_EQ(a.size(), 3u) << r.body;
  EXPECT_EQ(a[0], R"({"ESTADO":"  ","LLAVE_FACT":"         ","FACT_TEMP":"A000102","MSJINI":   "Buscando negativos:)"
                  R"(                ","LLFACTU":  "012000002","DESCRIPPROF":"DRA ANA MARIA ROJAS PEREZ     ",)"
                  R"("COTAERROR":"000000","DRG":      "A000101000000012345678GASA0001         REF0001ATC0001 00000",)"
                  R"("VLRDRG":   "000000002000    ","CANTDRG":  "0000004")");
  EXPECT_EQ(a[1], R"(,"RUTAS":[)");
  EXPECT_EQ(a[2], R"("AC000030.TXT","AP000030.TXT","AU000030.TXT","AM000030.TXT","AT000030.TXT"]})");
  EXPECT_EQ(file("AC"), kAC);
  EXPECT_EQ(file("AP"), kAP);
  EXPECT_EQ(file("AU"), kAU);
  EXPECT_EQ(file("AM"), kAM);
  EXPECT_EQ(file("AT"), kAT);
  // Each voucher keeps its first finding.
  EXPECT_EQ(findings(), (std::vector<std::string>{
                            "010000004A000101  MED.(Archivo Pos)PO19930101    NO EXISTE                    19930101",
                            "017000007A000102  FALTA FINALIDAD EN LA CONSULTA P Y P                        890201"}));
  EXPECT_EQ(work_records("ADMIUS000030.TMP", rec::PACIENTE_TEMPORAL),
            (std::vector<std::string>{"000000012345678A034               C", "0000098765-01  A034               C"}));
  EXPECT_EQ(work_records("ADMIAH000030.TMP", rec::ARCHIVO_HOSPITALIZ),
            (std::vector<std::string>{
                "A0001010000000123456780002CC0202403050830               13K359K359                1    "
                "202403071830                      11001",
                "A0001020000098765-01  0002TI0202403050830               13J069J069                1    "
                "202403050830                      11001"}));
  // The concept totals and the services total of each invoice.
  std::map<std::string, Record> got = transactions();
  struct Concept {
    int k;
    long long count_cents, value;
  };
  auto expect_concepts = [&](const std::string& key, std::vector<Concept> list, long long total) {
    const Record& tr = got.at(key);
    for (int k = 1; k <= t::kConcepts; ++k) {
      Decimal count, value;
      for (const Concept& c : list)
        if (c.k == k) count = Decimal(c.count_cents, 2), value = Decimal::whole(c.value);
      EXPECT_EQ(tr.num(t::CANT_CONCEPTO(k)), count) << key << " concept " << k;
      EXPECT_EQ(tr.num(t::VLR_CONCEPTO(k)), value) << key << " concept " << k;
    }
    EXPECT_EQ(tr.num(t::VALOR_BRUTO), Decimal::whole(total)) << key;
    EXPECT_EQ(tr.num(t::COPAGO), Decimal::whole(1000)) << key;
    EXPECT_EQ(tr.num(t::VALOR_FACT), Decimal::whole(600000)) << key;
  };
  expect_concepts("A000101",
                  {{1, 100, 45000},
                   {2, 200, 18000},
                   {4, 100, 530000},
                   {6, 200, 240000},
                   {8, 100, 90000},
                   {9, 400, 2000},
                   {12, 300, 4500}},
                  926000);
  expect_concepts("A000102", {{1, 100, 30000}, {6, 100, 800000}}, 830000);
  // Each call closed its files: the drug work file holds the last invoice's.
  EXPECT_TRUE(records_of(kTemp + "ADMIAM000030.TMP", rec::ARCHIVO_DROGA_RIPS).empty());
}

TEST_F(RipsServices, ARerunGivesTheSameFilesAndTotals) {
  lay_remittance();
  // A supply whose whole unit value leaves a rounding difference: the
  // invoice amount takes it once, whatever the number of runs.
  Record d = voucher("010000008", "A000102", "0000098765-01  ");
  line(d, 1, "MQGASA0001", 300, 100000);
  put_voucher(d);
  const std::initializer_list<std::pair<int, std::string>> options = {{10, "1"}, {8, "S"}};
  run("000030", options);
  const std::map<std::string, Record> first = transactions();
  EXPECT_EQ(first.at("A000102").num(t::VALOR_FACT), Decimal::whole(599999));
  // The rounding difference counts under the supplies concept.
  EXPECT_EQ(first.at("A000102").num(t::VLR_CONCEPTO(9)), Decimal::whole(999));
  EXPECT_EQ(file("AT").back(), "A102,110012345607,TI,98765-01,,1,GASA0001,GASAESTERIL10X10,3,333.00,999.00");
  std::map<std::string, std::vector<std::string>> files;
  for (const char* code : {"AC", "AP", "AU", "AM", "AT"}) files[code] = file(code);
  const auto users = work_records("ADMIUS000030.TMP", rec::PACIENTE_TEMPORAL);
  const auto stays = work_records("ADMIAH000030.TMP", rec::ARCHIVO_HOSPITALIZ);

  Response again = run("000030", options);
  EXPECT_EQ(answer(again).size(), 3u) << again.body;
  for (const char* code : {"AC", "AP", "AU", "AM", "AT"}) EXPECT_EQ(file(code), files[code]) << code;
  EXPECT_EQ(work_records("ADMIUS000030.TMP", rec::PACIENTE_TEMPORAL), users);
  EXPECT_EQ(work_records("ADMIAH000030.TMP", rec::ARCHIVO_HOSPITALIZ), stays);
  const std::map<std::string, Record> second = transactions();
  for (auto& [key, r] : first) EXPECT_EQ(second.at(key).bytes(), r.bytes()) << key;

  // Transactions made again by their step take nothing back.
  put_transactions({transaction("A000101"), transaction("A000102")});
  run("000030", options);
  const std::map<std::string, Record> third = transactions();
  for (auto& [key, r] : first) EXPECT_EQ(third.at(key).bytes(), r.bytes()) << key;
}

TEST_F(RipsServices, AnEmptyTransactionFileGivesSevenEmptyFiles) {
  put_transactions({});
  std::filesystem::create_directories(local(kExport + "X").substr(0, local(kExport + "X").size() - 1));
  for (const char* code : {"AC", "AP", "AU", "AM", "AT"})
    std::ofstream(local(kExport + code + "000030.TXT")) << "old\r\n";
  std::vector<std::string> a = answer(run());
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0], R"({"ESTADO":"  ","LLAVE_FACT":"         ","FACT_TEMP":"       ","MSJINI":   ")" +
                      std::string(35, ' ') + R"(","LLFACTU":  "         ","DESCRIPPROF":")" + std::string(30, ' ') +
                      R"(","COTAERROR":"      ","DRG":      ")" + std::string(59, ' ') +
                      R"(","VLRDRG":   "                ","CANTDRG":  "       ")");
  for (const char* code : {"AC", "AP", "AU", "AM", "AT"}) EXPECT_TRUE(file(code).empty()) << code;
  EXPECT_TRUE(records_of(kTemp + "ADMIUS000030.TMP", rec::PACIENTE_TEMPORAL).empty());
  EXPECT_TRUE(records_of(kTemp + "ADMIAH000030.TMP", rec::ARCHIVO_HOSPITALIZ).empty());
}

TEST_F(RipsServices, FailuresAnswerTheFileOrTheCheck) {
  // No transaction work file: nothing is created.
  std::filesystem::create_directories(local(kExport + "X").substr(0, local(kExport + "X").size() - 1));
  std::ofstream(local(kExport + "AC000031.TXT")) << "kept\r\n";
  expect_error(run("000031"), "35", "C:/ZELTRIO/TEMP/ADMIAF000031.TMP", "rips-services-export-TRANS");
  EXPECT_EQ(file("AC", "000031"), std::vector<std::string>{"kept"});

  lay_remittance();
  // A master missing: the routine's status and the file's label.
  remove_file(demo::Writer::data("\\PROG\\DATOS\\KQ-MEDATC.DAT"));
  expect_error(run("000030", {{10, "1"}}), "KQ-2", "35", "NOM-ATC-LNK");
}

TEST_F(RipsServices, NegativeValuesInTheLinesEndTheRun) {
  struct Case {
    const char* code;  // a pharmacy line, netted below zero by a second one
    const char* file;
    const char* tail;  // the end of the line written
    const char* message;
  };
  const Case cases[] = {
      {"MQGASA0001", "AT", ",2000.00-", "EL ARCHIVO AT TIENE VALORES NEGATIVOS FACT:A101"},
      {"PO00000000001", "AM", ",2000-", "EL ARCHIVO AM TIENE VALORES NEGATIVOS FACT: A101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    put_header(header("A000101"));
    put_article("0PO00000000001    ", "ACETAMINOFEN 500 MG", "19930101");
    put_article("0MQGASA0001       ", "GASA ESTERIL 10X10", "");
    Record d = voucher("010000001", "A000101");
    line(d, 1, c.code, 100, 100000);
    line(d, 2, c.code, 100, -300000);
    put_voucher(d);
    put_transactions({transaction("A000101")});
    expect_error(run("000030", {{10, "1"}}), "KQ-2", "01", c.message);
    ASSERT_EQ(file(c.file).size(), 1u);
    const std::string written = file(c.file).front();
    EXPECT_EQ(written.substr(written.size() - std::string(c.tail).size()), c.tail);
  }
}

// One invoice of one voucher of one line: its file and concept.
TEST_F(RipsServices, ServiceLinesAreRoutedByClassAndCode) {
  struct Case {
    int voucher_class;
    const char* code;
    const char* catalogue_flag;  // "" = not in the catalogue
    const char* options;         // "S" = surgery vouchers line by line
    const char* file;            // "" = no line at all
    int concept_k;               // 0 = no concept counted
    const char* line_tail;       // the end of the line written
  };
  const Case cases[] = {
      {5, "890201", "S", "", "AC", 1, ",1,10000,0,10000"},
      {5, "890202", "N", "", "AP", 2, "890202,1,1,,,,,,10000"},
      {5, "931000", "S", "", "AP", 3, "931000,1,1,,J069,,,,10000"},
      {6, "898101", "S", "", "AP", 2, "898101,1,4,,J069,,,,10000"},
      {7, "898001", "S", "", "AP", 1, "898001,1,2,,J069,,,,10000"},
      {7, "XX0001", "", "", "AT", 9, ",1,,,1,10000.00,10000.00"},
      {4, "890303", "S", "", "AC", 1, "890303,10,13,J069,,,,1,10000,0,10000"},
      {4, "C12345", "", "", "AP", 3, "C12345,1,1,,J069,,,,10000"},
      {4, "ZZ0001", "", "", "AT", 9, ",1,ZZ0001,,1,10000.00,10000.00"},
      {4, "AMB", "S", "", "AT", 14, ",2,AMB,SERVICIO,1,10000.00,10000.00"},
      {4, "890601", "S", "", "AT", 7, ",4,890601,SERVICIO,1,10000.00,10000.00"},
      {3, "881201", "S", "", "AP", 2, "881201,1,1,,J069,,,,10000"},
      {3, "XX0010", "", "", "AT", 9, ",1,,,1,10000.00,10000.00"},
      {2, "M21471", "S", "", "AT", 13, ",1,M21471,SERVICIO,1,10000.00,10000.00"},
      {1, "471100", "S", "S", "AP", 2, "471100,1,1,,J069,,,1,10000"},
      {1, "471100", "S", "", "AP", 4, "471100,1,1,,J069,,,1,10000"},
      {1, "XX0100", "", "", "AT", 0, ",1,,,1,10000.00,10000.00"},
      {9, "890201", "S", "", "", 0, ""},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.voucher_class) + " " + c.code + " " + c.options);
    const std::string invoice = "A" + digits(200 + ++i, 6);
    put_header(header(invoice));
    if (*c.catalogue_flag) put_procedure(c.code, "SERVICIO", c.catalogue_flag);
    Record v = voucher("01" + std::to_string(c.voucher_class) + digits(i, 6), invoice);
    line(v, 1, c.code, 100, 1000000);
    put_voucher(v);
    put_transactions({transaction(invoice)});
    Response r = run("000030", {{21, c.options}});
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    for (const char* code : {"AC", "AP", "AU", "AM", "AT"}) {
      std::vector<std::string> lines = file(code);
      if (std::string(code) != c.file) {
        EXPECT_TRUE(lines.empty()) << code;
        continue;
      }
      ASSERT_EQ(lines.size(), 1u) << code;
      const std::string tail(c.line_tail);
      EXPECT_EQ(lines[0].substr(lines[0].size() - tail.size()), tail) << lines[0];
    }
    const Record tr = transactions().at(invoice);
    for (int k = 1; k <= t::kConcepts; ++k)
      EXPECT_EQ(tr.num(t::VLR_CONCEPTO(k)), Decimal::whole(k == c.concept_k ? 10000 : 0)) << "concept " << k;
  }
}

// The third and fourth fields of a line (identification type and number).
std::string fields_3_4(const std::string& line) {
  size_t a = line.find(',');
  a = line.find(',', a + 1);
  size_t b = line.find(',', a + 1);
  b = line.find(',', b + 1);
  return line.substr(a + 1, b - a - 1);
}

// The patient's identification as the consultation and medicine lines
// write it.
TEST_F(RipsServices, IdentificationsAsTheLinesWriteThem) {
  struct Case {
    const char* id;
    const char* type;
    const char* minor_switch;
    const char* ac_fields;  // identification type and number of the AC line
    const char* am_fields;  // the same of the AM line
  };
  const Case cases[] = {
      {"000000012345678", "CC ", "", "CC,12345678", "CC,12345678"},
      {"0000098765-01  ", "TI ", "", "TI,98765-01", "TI,0000098765-01"},
      {"PA1234567      ", "PA ", "", "PA,PA1234567", "PA,PA1234567"},
      {"000000001234567", "RC ", "", "RC,1234567", "RC,0001234567"},
      {"000000000000000", "CC ", "", "CC,", "CC,"},
      {"000000055555555", "MSI", "S", "CC,12345678", "CC,12345678"},
      {"000000055555555", "MSI", "", "MS,55555555", "CC,12345678"},
  };
  put_procedure("890201", "CONSULTA");
  put_article("0PO00000000001    ", "ACETAMINOFEN", "19930101");
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string invoice = "A" + digits(300 + ++i, 6);
    put_header(header(invoice));
    put_patient(c.id, c.type);
    Record v = voucher("015" + digits(i, 6), invoice, c.id);
    line(v, 1, "890201", 100, 1000000);
    put_voucher(v);
    Record d = voucher("010" + digits(i, 6), invoice, c.id);
    line(d, 1, "PO00000000001", 100, 100000);
    put_voucher(d);
    put_transactions({transaction(invoice)});
    Response r = run("000030", {{10, "1"}, {25, c.minor_switch}});
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    ASSERT_EQ(file("AC").size(), 1u);
    EXPECT_EQ(fields_3_4(file("AC")[0]), c.ac_fields);
    ASSERT_EQ(file("AM").size(), 1u);
    EXPECT_EQ(fields_3_4(file("AM")[0]), c.am_fields);
  }
}

TEST_F(RipsServices, OneLinePerUnitUnderTheUnitOption) {
  put_header(header("A000101"));
  put_procedure("890201", "CONSULTA");
  put_procedure("903841", "GLUCOSA", "N");
  Record c = voucher("015000001", "A000101");
  line(c, 1, "890201", 300, 10000000);
  line(c, 2, "890201", 50, 100000);  // under one unit: one line of its own figures
  put_voucher(c);
  Record l = voucher("012000002", "A000101");
  line(l, 1, "903841", 200, 10000);
  put_voucher(l);
  put_transactions({transaction("A000101")});
  Response r = run("000030", {{22, "S"}});
  ASSERT_EQ(answer(r).size(), 3u) << r.body;
  const std::string unit = "A101,110012345607,CC,12345678,05/03/2024,,890201,10,13,J069,,,,1,33333,0,33333";
  EXPECT_EQ(file("AC"), (std::vector<std::string>{unit, unit, unit,
                                                  "A101,110012345607,CC,12345678,05/03/2024,,890201,10,13,J069,,,,1,"
                                                  "1000,0,1000"}));
  // The second unit of a procedure is dated one day before the first.
  EXPECT_EQ(file("AP"), (std::vector<std::string>{"A101,110012345607,CC,12345678,05/03/2024,,903841,1,1,,,,,,50",
                                                  "A101,110012345607,CC,12345678,04/03/2024,,903841,1,1,,,,,,50"}));
  EXPECT_EQ(transactions().at("A000101").num(t::VALOR_BRUTO), Decimal::whole(3 * 33333 + 1000 + 100));
}

TEST_F(RipsServices, InvoiceNumbersAndProviderCodes) {
  struct Case {
    long long company;
    const char* branch;
    const char* separator;   // item 27
    const char* short_code;  // item 7
    const char* place;       // item 14
    const char* posted;      // item 19
    const char* ac_start;
    const char* ap_start;
  };
  const Case cases[] = {
      {900999000, "07", "", "", "", "", "A101,110012345607,", "A101,110012345607,"},
      {900999000, "07", "S", "", "", "", "A_101,110012345607,", "A_101,110012345607,"},
      {900999002, "07", "S", "", "", "", "A-101,110012345607,", "A_101,110012345607,"},
      {900999001, "07", "S", "", "", "", "SE_101,110012345607,", "SE_101,110012345607,"},
      {900999006, "07", "", "", "", "", "101,110012345607,", "101,110012345607,"},
      {900999000, "07", "", "S", "", "", "A101,1100123456,", "A101,1100123456,"},
      {900999000, "X1", "", "", "", "", "A101,110012345601,", "A101,110012345601,"},
      {900999003, "07", "", "", "", "", "A101,110012345601,", "A101,110012345601,"},
      {900999005, "07", "", "", "11001", "", "A101,REGIONAL0011,", "A101,REGIONAL0011,"},
      {900999005, "07", "", "", "76001", "", "A101,REGIONAL0000,", "A101,REGIONAL0000,"},
      {900999004, "08", "", "", "", "POSTED000001", "A101,POSTED000001,", "A101,POSTED000001,"},
      {900999004, "07", "", "", "", "POSTED000001", "A101,110012345607,", "A101,110012345607,"},
  };
  put_header(header("A000101"));
  put_procedure("890201", "CONSULTA");
  put_procedure("903841", "GLUCOSA", "N");
  Record c = voucher("015000001", "A000101");
  line(c, 1, "890201", 100, 1000000);
  put_voucher(c);
  Record l = voucher("012000002", "A000101");
  line(l, 1, "903841", 100, 10000);
  put_voucher(l);
  for (const Case& x : cases) {
    SCOPED_TRACE(std::to_string(x.company) + " " + x.ac_start);
    company_nit(x.company, x.branch);
    put_transactions({transaction("A000101")});
    Response r = run("000030", {{27, x.separator}, {7, x.short_code}, {14, x.place}, {19, x.posted}});
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    ASSERT_EQ(file("AC").size(), 1u);
    ASSERT_EQ(file("AP").size(), 1u);
    EXPECT_EQ(file("AC")[0].substr(0, std::string(x.ac_start).size()), x.ac_start);
    EXPECT_EQ(file("AP")[0].substr(0, std::string(x.ap_start).size()), x.ap_start);
  }
}

// The checks of a voucher and its patient in their order: each voucher
// keeps its first finding, and no check leaves a line out.
TEST_F(RipsServices, EachVoucherKeepsItsFirstFinding) {
  struct Case {
    const char* patient;
    const char* type;
    const char* sex;
    const char* city;
    const char* age;        // unit and three digits
    const char* diagnosis;  // principal
    const char* message;
  };
  const Case cases[] = {
      {"000000012345678", "CC ", "F", "11001", "A034", "Q999", "ERROR EN DIAGN. Q999"},
      {"000000012345678", "CC ", "X", "11001", "A121", "J069", "ERROR EN EDAD PACIENTE A121"},
      {"0000001234567AB", "CC ", "X", "99999", "A034", "J069",
       "NRO IDENT. DEBE SER NUMERICO PARA ESE TIPO:0000001234567AB"},
      {"000000500000000", "CC ", "X", "99999", "A034", "J069",
       "NRO IDENT. CORRESPONDE A UNA CED. CIUDADAN:000000500000000"},
      {"000000012345678", "CC ", "X", "99999", "A034", "J069", "ERROR EN LA CIUDAD PACIENTE 000000012345678"},
      {"000000012345678", "CC ", "F", "11000", "A034", "J069", ""},
      {"000000012345678", "CC ", "m", "11001", "A034", "J069", "ERROR SEXO DEL PACIENTE     000000012345678"},
      {"000000012345678", "CC ", "F", "11001", "A034", "", "NO DGTO DIAG DRA ANA MARIA ROJAS PEREZ"},
  };
  put_procedure("890201", "CONSULTA");
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string invoice = "A" + digits(400 + ++i, 6);
    put_header(header(invoice));
    put_patient(c.patient, c.type, c.sex, c.city);
    Record v = voucher("015" + digits(i, 6), invoice, c.patient);
    line(v, 1, "890201", 100, 1000000);
    v.put(fs::EDAD_ELAB, c.age);
    v.put(fs::COD_DIAG_ESTAD(1), c.diagnosis);
    put_voucher(v);
    write_records(kTemp + "ADMIIN000030.TMP", rec::ARCHIVO_INCONS, {});
    put_transactions({transaction(invoice)});
    Response r = run();
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    EXPECT_EQ(file("AC").size(), 1u);
    std::vector<std::string> got = findings();
    if (*c.message == 0) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].substr(0, 16), "015" + digits(i, 6) + invoice);
    EXPECT_EQ(std::string(rtrim(got[0].substr(18, 58))), c.message);
  }
}

// Diagnoses completed in the stored voucher and the lines.
TEST_F(RipsServices, DiagnosesAreCompletedAndStored) {
  put_header(header("A000101"));
  put_procedure("890201", "CONSULTA");
  Record v = voucher("015000001", "A000101");
  line(v, 1, "890201", 100, 1000000);
  v.put(fs::COD_DIAG_ESTAD(1), "J06 ");
  v.put(fs::COD_DIAG_ESTAD(2), "J06 ");
  v.put(fs::COD_DIAG_ESTAD(3), "R50X");
  v.put(fs::TIP_DIAG_ESTAD, "N");
  put_voucher(v);
  put_transactions({transaction("A000101")});
  Response r = run();
  ASSERT_EQ(answer(r).size(), 3u) << r.body;
  // Class 5: a related diagnosis equal to the principal one is dropped, the
  // third moves up, the categories are completed; the type N is written 2.
  EXPECT_EQ(file("AC"), std::vector<std::string>{
                            "A101,110012345607,CC,12345678,05/03/2024,,890201,10,13,J069,R509,,,2,10000,0,10000"});
  Record stored(rec::FACTURA_SERVICIOS);
  for (const std::string& raw : records_of(kVouchers, rec::FACTURA_SERVICIOS))
    if (raw.substr(0, 9) == "015000001") stored.assign(raw);
  EXPECT_EQ(stored.str(fs::COD_DIAG_ESTAD(1)), "J069");
  EXPECT_EQ(stored.str(fs::COD_DIAG_ESTAD(2)), "R509");
  EXPECT_EQ(stored.str(fs::COD_DIAG_ESTAD(3)), "    ");
  // Corrections made after the rewrite stay in memory.
  EXPECT_EQ(stored.str(fs::TIP_DIAG_ESTAD), "N");
}

// The demo remittance: its transactions, then its service files.
TEST_F(RipsServices, TheDemoRemittanceGoesThroughBothSteps) {
  Response tr = call("rips-transactions-export",
                     datosh({kSession, kCompany, "\\CONTROL\\", "000021", "0", "N", "ADMI", "", " "}));
  ASSERT_EQ(lines_of(tr.body).at(0), "00|rips-transactions-export") << tr.body;
  Response r = run("000021");
  std::vector<std::string> a = answer(r);
  ASSERT_EQ(a.size(), 3u) << r.body;
  EXPECT_EQ(a[2], R"("AC000021.TXT","AP000021.TXT","AU000021.TXT","AM000021.TXT","AT000021.TXT"]})");
  EXPECT_EQ(file("AP", "000021").size(), 2u);
  EXPECT_EQ(file("AT", "000021").size(), 1u);
}

// A negative line is netted once, into the first line reported under its
// key, whatever the options.
TEST_F(RipsServices, NegativeLinesAreNettedOnce) {
  struct Case {
    int voucher_class;
    const char* options;  // item 21 (surgery line by line), item 22 (one line per unit)
    const char* file;
    std::vector<std::string> tails;
  };
  const Case cases[] = {
      // Other services under the unit option: the netted value split by units.
      {4, "-S", "AT", {",1,4000.00,4000.00", ",1,4000.00,4000.00"}},
      {4, "--", "AT", {",2,4000.00,8000.00"}},
      // Surgery line by line: its lines take the first line's code, and so
      // does the negative one's key.
      {1, "S-", "AP", {",1,8000", ",1,10000"}},
  };
  put_procedure("ZZ0001", "SERVICIO");
  put_procedure("471100", "CIRUGIA", "N");
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.voucher_class) + c.options);
    const std::string invoice = "A" + digits(500 + ++i, 6);
    put_header(header(invoice));
    Record v = voucher("01" + std::to_string(c.voucher_class) + digits(i, 6), invoice);
    const char* code = c.voucher_class == 1 ? "471100" : "ZZ0001";
    line(v, 1, code, 200, 1000000);
    if (c.voucher_class == 1) line(v, 2, "471200", 100, 1000000);
    line(v, 3, c.voucher_class == 1 ? "471300" : code, 100, -200000);
    put_voucher(v);
    put_transactions({transaction(invoice)});
    Response r = run("000030", {{21, c.options[0] == 'S' ? "S" : ""}, {22, c.options[1] == 'S' ? "S" : ""}});
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    std::vector<std::string> lines = file(c.file);
    ASSERT_EQ(lines.size(), c.tails.size());
    for (size_t k = 0; k < lines.size(); ++k)
      EXPECT_EQ(lines[k].substr(lines[k].size() - c.tails[k].size()), c.tails[k]) << lines[k];
    EXPECT_TRUE(records_of(kTemp + "ADMING" + invoice + ".TMP", rec::NEGATIVO_TEMPORAL).empty());
  }
}

// The VAT of a drug's class at the company's rate; an unknown class none.
TEST_F(RipsServices, DrugsCarryTheVatOfTheirClass) {
  std::vector<std::string> company = records_of(kCompanyFile, rec::ARCHIVO_USUARIOS);
  Record co(rec::ARCHIVO_USUARIOS);
  co.assign(company.at(0));
  co.set(us::TARIFA_IVA(1), 19);
  company[0] = std::string(co.bytes());
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, company);
  put_header(header("A000101"));
  for (auto [key, vat] : {std::pair{"0PO00000000001    ", "1"}, std::pair{"0PO00000000002    ", "5"}}) {
    put_article(key, "DROGA", std::string("1993010") + key[13]);
    std::vector<std::string> all = records_of(kArticles, rec::MAESTRO_ARTICULOS);
    for (std::string& raw : all)
      if (raw.substr(0, 18) == key) {
        Record a(rec::MAESTRO_ARTICULOS);
        a.assign(raw);
        a.put(ma::ART_IVA, vat);
        raw = std::string(a.bytes());
      }
    write_records(kArticles, rec::MAESTRO_ARTICULOS, all);
  }
  Record d = voucher("010000001", "A000101");
  line(d, 1, "PO00000000001", 100, 100000);
  line(d, 2, "PO00000000002", 100, 100000);
  put_voucher(d);
  put_transactions({transaction("A000101")});
  Response r = run("000030", {{10, "1"}});
  ASSERT_EQ(answer(r).size(), 3u) << r.body;
  std::vector<std::string> am = file("AM");
  ASSERT_EQ(am.size(), 2u);
  EXPECT_EQ(am[0].substr(am[0].size() - 12), ",1,1190,1190");
  EXPECT_EQ(am[1].substr(am[1].size() - 12), ",1,1000,1000");
}


// An output of the step that cannot be made (its name leads into a folder
// that is not there) lets the open pass: the seven are opened for output,
// then closed in order, and the close of that one fails with its name.
TEST_F(RipsServices, AnOutputThatCannotBeMadeFailsAtItsClose) {
  struct Case {
    const char* code;
    const char* detail;
  };
  const Case cases[] = {{"AU", "rips-services-exportURG"}, {"AT", "rips-services-exportSERV"}};
  std::filesystem::create_directories(local(kExport + "X").substr(0, local(kExport + "X").size() - 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    lay_remittance();
    Record user(rec::PACIENTE_TEMPORAL);
    user.initialize();
    user.put(rec::paciente_temporal::ID_PACIENTE, "000000099999999");
    write_records(kTemp + "ADMIUS000030.TMP", rec::PACIENTE_TEMPORAL, {std::string(user.bytes())});
    for (const char* code : {"AC", "AP", "AU", "AM", "AT"}) {
      const std::string path = local(kExport + code + "000030.TXT");
      std::filesystem::remove(path);
      if (std::string(code) == c.code)
        std::filesystem::create_symlink(local(kExport + "NOFOLDER\\" + code + ".TXT"), path);
      else
        std::ofstream(path) << "old\r\n";
    }
    files::note_files_changed_outside();
    expect_error(run("000030", {{10, "1"}}), "42", "C:/ZELTRIO/EXPORTAR/" + std::string(c.code) + "000030.TXT",
                 c.detail);
    // Every other output was made empty; no invoice was written.
    for (const char* code : {"AC", "AP", "AU", "AM", "AT"}) {
      if (std::string(code) == c.code) continue;
      EXPECT_TRUE(file(code).empty()) << code;
    }
    EXPECT_TRUE(records_of(kTemp + "ADMIUS000030.TMP", rec::PACIENTE_TEMPORAL).empty());
    EXPECT_EQ(transactions().at("A000101").num(t::VALOR_BRUTO), Decimal());
    std::filesystem::remove(local(kExport + c.code + "000030.TXT"));
    files::note_files_changed_outside();
  }
}

// A work file of the routine that is missing lets its open pass; the first
// operation on it fails with that operation's status and the file's label:
// the findings file at the first finding's read, or at the close of the
// invoice's files when there is no finding.
TEST_F(RipsServices, AMissingWorkFileFailsAtItsFirstUse) {
  struct Case {
    const char* diagnosis;  // of the second voucher
    const char* status;
    size_t ac_lines;  // written before the failure
  };
  const Case cases[] = {{"Q999", "47", 1}, {"J069", "42", 2}};
  put_procedure("890201", "CONSULTA");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    put_header(header("A000101"));
    Record first = voucher("015000001", "A000101");
    line(first, 1, "890201", 100, 1000000);
    put_voucher(first);
    Record second = voucher("015000002", "A000101");
    line(second, 1, "890201", 100, 2000000);
    second.put(fs::COD_DIAG_ESTAD(1), c.diagnosis);
    put_voucher(second);
    put_transactions({transaction("A000101")});
    remove_file(kTemp + "ADMIIN000030.TMP");
    expect_error(run(), "KQ-2", c.status, "NOM-INCONS");
    EXPECT_EQ(file("AC").size(), c.ac_lines);
  }
}

// A discount line of other services (a code beginning with "X" or "*" with
// "C" in its third place, with a negative value) writes no line: its whole
// units go into the transaction's copayment and invoice amount, once however
// often the step runs; it is counted under supplies without value.  Other
// negative lines are netted as before.
TEST_F(RipsServices, DiscountLinesOfOtherServicesGoToTheCopayment) {
  struct Case {
    int voucher_class;
    const char* code;
    long long added;      // to the copayment and the invoice amount
    long long count_9;    // concept 9's count, in cents
  };
  const Case cases[] = {
      {4, "XXCDES", 150, 200},
      {4, "**CDES", 150, 200},
      {4, "XXDESC", 0, 100},  // not a discount: no line, nothing added
      {5, "XXCDES", 0, 100},  // another class: no line, nothing added
  };
  put_procedure("ZZ0001", "SERVICIO");
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.voucher_class) + c.code);
    const std::string invoice = "A" + digits(600 + ++i, 6);
    put_header(header(invoice));
    Record v = voucher("014" + digits(i, 6), invoice);
    line(v, 1, "ZZ0001", 100, 1000000);
    put_voucher(v);
    Record d = voucher("01" + std::to_string(c.voucher_class) + digits(50 + i, 6), invoice);
    line(d, 1, c.code, 100, -15040);
    put_voucher(d);
    put_transactions({transaction(invoice)});
    for (int pass = 1; pass <= 2; ++pass) {
      SCOPED_TRACE(pass);
      Response r = run();
      ASSERT_EQ(answer(r).size(), 3u) << r.body;
      EXPECT_EQ(file("AT"), std::vector<std::string>{
                                "A" + std::to_string(600 + i) +
                                ",110012345607,CC,12345678,,1,ZZ0001,SERVICIO,1,10000.00,10000.00"});
      const Record tr = transactions().at(invoice);
      EXPECT_EQ(tr.num(t::COPAGO), Decimal::whole(1000 + c.added));
      EXPECT_EQ(tr.num(t::VALOR_FACT), Decimal::whole(600000 + c.added));
      // The stored digits of the positive totals are plain.
      EXPECT_EQ(tr.get(t::VALOR_FACT), digits(600000 + c.added, 12));
      EXPECT_EQ(tr.num(t::CANT_CONCEPTO(9)), Decimal(c.count_9, 2));
      EXPECT_EQ(tr.num(t::VLR_CONCEPTO(9)), Decimal::whole(10000));
      EXPECT_EQ(tr.num(t::VALOR_BRUTO), Decimal::whole(10000));
    }
  }
}

// The invoice amount of a transaction takes the supply rounding difference
// with its sign: below zero it is stored signed, and a rerun takes the
// earlier run's addition back first.
TEST_F(RipsServices, ANegativeInvoiceAmountKeepsItsSign) {
  put_header(header("A000101"));
  put_article("0MQGASA0001       ", "GASA ESTERIL 10X10", "");
  Record d = voucher("010000001", "A000101");
  line(d, 1, "MQGASA0001", 300, 100000);
  put_voucher(d);
  Record tr = transaction("A000101");
  tr.set(t::VALOR_FACT, 0);
  put_transactions({tr});
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    Response r = run("000030", {{10, "1"}, {8, "S"}});
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    const Record got = transactions().at("A000101");
    EXPECT_EQ(got.num(t::VALOR_FACT), Decimal::whole(-1));
    EXPECT_EQ(got.get(t::VALOR_FACT), "00000000000Q");
    EXPECT_EQ(got.get(t::COPAGO), "000000001000");
  }
}


// The emergency observation line (AU) of a class-4 voucher: destination and
// state at discharge, external cause, dates and hours, identification.
TEST_F(RipsServices, EmergencyLinesAsTheyAreWritten) {
  struct Case {
    const char* name;
    const char* outcome = "1";
    const char* cause = "13";
    const char* flag = "S";  // the procedure's diagnosis check
    const char* discharge = "20240307";
    const char* period_end = "20240315";
    const char* hours = "08301830";  // admission, discharge
    const char* patient = "000000012345678";
    const char* type = "CC ";
    const char* diagnosis = "J069";
    const char* fields;  // the line after invoice and provider code
    const char* finding = "";
  };
  const Case cases[] = {
      {.name = "plain", .fields = "CC,12345678,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
      {.name = "dead", .outcome = "2", .fields = "CC,12345678,05/03/2024,08:30,,13,J069,,,,1,2,,07/03/2024,18:30"},
      {.name = "referred", .outcome = "3", .fields = "CC,12345678,05/03/2024,08:30,,13,J069,,,,2,1,,07/03/2024,18:30"},
      {.name = "sent on", .outcome = "4", .fields = "CC,12345678,05/03/2024,08:30,,13,J069,,,,3,1,,07/03/2024,18:30"},
      {.name = "other outcome", .outcome = "5",
       .fields = "CC,12345678,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
      {.name = "cause 00", .cause = "00", .fields = "CC,12345678,05/03/2024,08:30,,00,J069,,,,1,1,,07/03/2024,18:30",
       .finding = "NO DIGITO CAUSA EXTERNA"},
      {.name = "blank cause", .cause = "  ",
       .fields = "CC,12345678,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30", .finding = "NO DIGITO CAUSA EXTERNA"},
      {.name = "letter cause", .cause = "1A",
       .fields = "CC,12345678,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30", .finding = "NO DIGITO CAUSA EXTERNA"},
      {.name = "no diagnosis needed", .cause = "1A", .flag = "N",
       .fields = "CC,12345678,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
      {.name = "no diagnosis", .diagnosis = "",
       .fields = "CC,12345678,05/03/2024,08:30,,13,,,,,1,1,,07/03/2024,18:30",
       .finding = "NO DGTO DIAG DRA ANA MARIA ROJAS PEREZ"},
      {.name = "discharge after the period", .discharge = "20240320",
       .fields = "CC,12345678,05/03/2024,08:30,,13,J069,,,,1,1,,15/03/2024,18:30"},
      {.name = "no period end", .period_end = "00000000",
       .fields = "CC,12345678,00/00/0000,08:30,,13,J069,,,,1,1,,00/00/0000,18:30"},
      {.name = "hour 24", .hours = "24302415",
       .fields = "CC,12345678,05/03/2024,00:30,,13,J069,,,,1,1,,07/03/2024,00:15"},
      {.name = "zeros on the left", .patient = "000000000000123",
       .fields = "CC,123,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
      {.name = "hyphen", .patient = "123-1          ", .type = "TI ",
       .fields = "TI,123-1,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
      {.name = "hyphen and zeros", .patient = "00045-12       ", .type = "TI ",
       .fields = "TI,45-12,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
      {.name = "long part before the hyphen", .patient = "1234567890123-1", .type = "TI ",
       .fields = "TI,123456789012-1,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
      {.name = "second hyphen", .patient = "12-3-4         ", .type = "TI ",
       .fields = "TI,12-3,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
      {.name = "passport", .patient = "0PA12          ", .type = "PA ",
       .fields = "PA,PA12,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
      {.name = "all zeros", .patient = "000000000000000",
       .fields = "CC,,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string invoice = "A" + digits(700 + ++i, 6);
    Record h = header(invoice);
    h.put(n::FECHA_RET, c.period_end);
    put_header(h);
    put_procedure("S20101", "OBSERVACION EN URGENCIAS", c.flag);
    put_patient(c.patient, c.type);
    Record v = voucher("014" + digits(i, 6), invoice, c.patient);
    line(v, 1, "S20101", 100, 9000000);
    v.put(fs::ESTAD_SAL_ESTAD, c.outcome);
    v.put(fs::CAUSA_ESTAD, c.cause);
    v.put(fs::FECHA_SAL_ESTAD, c.discharge);
    v.put(fs::HORA_ATEN_ESTAD, std::string(c.hours).substr(0, 4));
    v.put(fs::HORA_SALID_ESTAD, std::string(c.hours).substr(4, 4));
    v.put(fs::COD_DIAG_ESTAD(1), c.diagnosis);
    put_voucher(v);
    write_records(kTemp + "ADMIIN000030.TMP", rec::ARCHIVO_INCONS, {});
    put_transactions({transaction(invoice)});
    Response r = run();
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    EXPECT_EQ(file("AU"), std::vector<std::string>{"A" + std::to_string(700 + i) + ",110012345607," + c.fields});
    std::vector<std::string> got = findings();
    if (*c.finding == 0) {
      EXPECT_TRUE(got.empty()) << (got.empty() ? "" : got[0]);
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::string(rtrim(got[0].substr(18, 58))), c.finding);
  }
}


// The hospital-stay work record of an invoice and patient, widened by each
// stay line: the earliest admission, the latest discharge, the external
// cause, the state at discharge and the stay days.
TEST_F(RipsServices, StayRecordsFollowTheirDateAndCauseRules) {
  struct Voucher {
    const char* key;
    const char* code;  // S12101 a stay (days), 471100 a surgery reported whole
    long long quantity_cents;
    const char* admission;  // date and hour
    const char* diagnosis;
    const char* discharge;  // date and hour
    const char* cause;
    const char* outcome = "1";
  };
  struct Case {
    const char* name;
    const char* invoice;
    std::vector<Voucher> vouchers;
    // days|admission|hour|diagnosis|discharge|hour|diagnosis|cause|state, "" for no record
    const char* stay;
    const char* finding = "";
  };
  const Case cases[] = {
      {"earliest admission, latest discharge", "A000801",
       {{"014000001", "S12101", 100, "202403050830", "J069", "202403071830", "13"},
        {"014000002", "S12101", 100, "202403010715", "K359", "202403061200", "13"}},
       "0002|20240301|0715|K359|20240307|1830|J069|13|1"},
      {"hour 24 at the creation", "A000802", {{"014000003", "S12101", 100, "202403052445", "J069", "", "13"}},
       "0001|20240305|0045|J069|20240305|0045|J069|13|1"},
      {"hour 24 of an earlier admission", "A000803",
       {{"014000004", "S12101", 100, "202403050830", "J069", "", "13"},
        {"014000005", "S12101", 100, "202403012430", "J069", "", "13"}},
       "0002|20240301|0030|J069|20240305|0830|J069|13|1"},
      {"days of two lines", "A000804",
       {{"014000006", "S12101", 300, "202403050830", "J069", "", "13"},
        {"014000007", "S12101", 250, "202403050830", "J069", "", "13"}},
       "0005|20240305|0830|J069|20240305|0830|J069|13|1"},
      {"cause 00 and nothing changed", "A000805", {{"011000008", "471100", 100, "202403050830", "K359", "", "00"}},
       "0000|20240305|0830|K359|20240305|0830|K359|00|1"},
      {"cause 00 and a later discharge", "A000806",
       {{"011000009", "471100", 100, "202403050830", "K359", "202403061000", "00"}},
       "0000|20240305|0830|K359|20240306|1000|K359|13|1"},
      {"a greater cause", "A000807",
       {{"014000010", "S12101", 100, "202403050830", "J069", "", "13"},
        {"014000011", "S12101", 100, "202403050830", "J069", "", "15"}},
       "0002|20240305|0830|J069|20240305|0830|J069|15|1"},
      {"a smaller cause and nothing changed", "A000808",
       {{"014000012", "S12101", 100, "202403050830", "J069", "", "15"},
        {"011000013", "471100", 100, "202403050830", "J069", "", "02"}},
       "0001|20240305|0830|J069|20240305|0830|J069|15|1"},
      {"dead without a death diagnosis", "A000809",
       {{"014000014", "S12101", 100, "202403050830", "J069", "", "13", "2"}},
       "0001|20240305|0830|J069|20240305|0830|J069|13|2", "FALTA DIAGNOSTICO MUERTE"},
      {"a delivery of an invoice T", "T000810", {{"017000015", "735300", 100, "202403050830", "J069", "", "13"}},
       ""},
  };
  put_procedure("S12101", "ESTANCIA GENERAL");
  put_procedure("471100", "APENDICECTOMIA");
  put_procedure("735300", "PARTO NORMAL");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_header(header(c.invoice));
    for (const Voucher& x : c.vouchers) {
      Record v = voucher(x.key, c.invoice);
      line(v, 1, x.code, x.quantity_cents, 10000000);
      const std::string admission(x.admission), discharge(x.discharge);
      v.put(fs::FECHA_ING_ESTAD, admission.substr(0, 8));
      v.put(fs::HORA_ATEN_ESTAD, admission.substr(8, 4));
      if (!discharge.empty()) {
        v.put(fs::FECHA_SAL_ESTAD, discharge.substr(0, 8));
        v.put(fs::HORA_SALID_ESTAD, discharge.substr(8, 4));
      }
      v.put(fs::COD_DIAG_ESTAD(1), x.diagnosis);
      v.put(fs::CAUSA_ESTAD, x.cause);
      v.put(fs::ESTAD_SAL_ESTAD, x.outcome);
      put_voucher(v);
    }
    write_records(kTemp + "ADMIIN000030.TMP", rec::ARCHIVO_INCONS, {});
    put_transactions({transaction(c.invoice)});
    Response r = run();
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    std::vector<std::string> stays = records_of(kTemp + "ADMIAH000030.TMP", rec::ARCHIVO_HOSPITALIZ);
    if (*c.stay == 0) {
      EXPECT_TRUE(stays.empty());
      continue;
    }
    ASSERT_EQ(stays.size(), 1u);
    Record st(rec::ARCHIVO_HOSPITALIZ);
    st.assign(stays[0]);
    namespace ho = rec::hospitaliz;
    std::string got;
    for (const Field& f : {ho::SECUENCIA, ho::FECHA_INGRESO, ho::HORA_INGRESO, ho::DIAG_INGRESO, ho::FECHA_EGRESO,
                           ho::HORA_EGRESO, ho::DIAG_EGRESO, ho::CAUSA_EXTERNA, ho::ESTADO_SALIDA})
      got += (got.empty() ? "" : "|") + st.str(f);
    EXPECT_EQ(got, c.stay);
    std::vector<std::string> f = findings();
    if (*c.finding) {
      ASSERT_EQ(f.size(), 1u);
      EXPECT_EQ(std::string(rtrim(f[0].substr(18, 58))), c.finding);
    }
  }
}


// A drug article of the tests: no article codes (so no fallback ATC code)
// unless a test gives them.
Record drug_article(std::string_view number11, std::string_view rips_code) {
  Record a(rec::MAESTRO_ARTICULOS);
  a.initialize();
  a.put(ma::ART_CODIGO, "0PO" + fit(number11, 15));
  a.put(ma::ART_DESCRIPCION, "DROGA " + std::string(number11));
  a.put(ma::ART_UNIDAD, "TAB");
  a.put(ma::ART_OTROS1, "TABLETA");
  a.put(ma::ART_CODIGO_RIPS, rips_code);
  a.put(ma::ART_COD_FORMA, "2 ");
  a.put(ma::ART_COD_UNIDAD, "1 ");
  a.put(ma::ART_CONCENTRACION, "500 MG");
  return a;
}
void put_equivalence(std::string_view number11, std::string_view atc) {
  Record e(rec::ARCHIVO_EQUIV_POS);
  e.initialize();
  e.put(rec::equiv_pos::CODIGO, number11);
  e.put(rec::equiv_pos::EQUIVALENTE, atc);
  put_record(kEquivalences, rec::ARCHIVO_EQUIV_POS, e.bytes());
}
void put_atc(std::string_view code, std::string_view form = "TABLETA RECUBIERTA", std::string_view strength = "500MG") {
  Record a(rec::ARCHIVO_ATC);
  a.initialize();
  a.put(rec::atc::CODIGO, code);
  a.put(rec::atc::CONCENTRADO, strength);
  a.put(rec::atc::FORMA, form);
  put_record(kAtc, rec::ARCHIVO_ATC, a.bytes());
}
void put_batch(long long key, std::string_view article18, std::string_view cum15) {
  Record l(rec::ARCHIVO_LOTE_FARM);
  l.initialize();
  l.set(rec::lote_farm::COD_LOTE, key);
  l.put(rec::lote_farm::ARTICULO, article18);
  l.put(rec::lote_farm::PRODUCTO, cum15);
  put_record(kBatches, rec::ARCHIVO_LOTE_FARM, l.bytes());
}
// The company's batch switch (the CUM check of plan drugs).
void company_lots(std::string_view flag) {
  std::vector<std::string> company = records_of(kCompanyFile, rec::ARCHIVO_USUARIOS);
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(company.at(0));
  c.put(us::MANEJA_LOTES, flag);
  company[0] = std::string(c.bytes());
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, company);
}
std::vector<std::string> comma_fields(const std::string& line) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    size_t comma = line.find(',', at);
    out.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) return out;
    at = comma + 1;
  }
}

// The drug code of a plan drug's medicines line under the ATC kind (2) and
// the national-code kind (3), and the check of its catalogue.
TEST_F(RipsServices, DrugCodesOfTheAtcAndNationalKinds) {
  struct Case {
    const char* name;
    const char* kind;
    const char* atc_short = "";
    const char* rips_code = "";
    const char* codes = "";        // the article codes (the ATC fallback in their last 11)
    const char* equivalent = "";   // the drug's equivalence
    bool atc_on_file = false;      // the equivalent (or fallback) in the ATC catalogue
    const char* cum = "";          // the article's own national code
    const char* batch = nullptr;   // the national code of its batch (none: no batch)
    bool later_batch = false;      // a batch of the article after it in key order
    const char* lots = "";         // the company's batch check
    long long line_batch = 0;      // the line's batch key (1: its batch's)
    const char* code;              // the AM line's drug code
    const char* finding = "";
  };
  const Case cases[] = {
      {.name = "ATC of nine", .kind = "2", .equivalent = "N02BE010101", .atc_on_file = true, .code = "N02BE0101"},
      {.name = "ATC of seven", .kind = "2", .atc_short = "S", .equivalent = "N02BE010101", .atc_on_file = true,
       .code = "N02BE01"},
      {.name = "ATC not in the catalogue", .kind = "2", .rips_code = "19930101", .equivalent = "Z99ZZ999999",
       .code = "19930101", .finding = "MED.(Archivo ATC)Z99ZZ999999   NO EXISTE"},
      {.name = "ATC not in the catalogue, no RIPS code", .kind = "2", .equivalent = "Z99ZZ999999", .code = "NEXATC",
       .finding = "MED.(Archivo ATC)Z99ZZ999999   NO EXISTE"},
      {.name = "ATC of the article codes", .kind = "2", .codes = "REF0A01AA010101", .atc_on_file = true,
       .code = "A01AA0101"},
      {.name = "no ATC", .kind = "2", .rips_code = "19930101", .code = "19930101"},
      {.name = "no ATC, no RIPS code", .kind = "2", .code = "="},  // the article number
      {.name = "batch CUM", .kind = "3", .cum = "20001234-5", .batch = "19960011-01", .code = "19960011-01"},
      {.name = "batch of zeros", .kind = "3", .cum = "20001234-5", .batch = "000000000000000", .code = "20001234-5"},
      {.name = "batch of zeros, no CUM", .kind = "3", .batch = "000000000000000", .code = ""},
      {.name = "no batch", .kind = "3", .cum = "20001234-5", .code = "20001234-5"},
      {.name = "no batch, no CUM", .kind = "3", .code = "NEXCUM"},
      {.name = "another article's batch", .kind = "3", .cum = "20005555-1", .later_batch = true,
       .code = "20005555-1"},
      {.name = "batch check, batch on file", .kind = "3", .batch = "19960011-01", .lots = "S", .line_batch = 1,
       .code = "19960011-01"},
      {.name = "batch check, batch missing", .kind = "3", .batch = "19960011-01", .lots = "S", .line_batch = 999999999,
       .code = "19960011-01", .finding = "MED.(Archivo CUM)              NO EXISTE"},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++i;
    const std::string invoice = "A" + digits(900 + i, 6);
    const std::string number = "000000000" + std::string(1, static_cast<char>('A' + i)) + "N";
    const std::string line_code = "PO" + number;
    put_header(header(invoice));
    Record a = drug_article(number, c.rips_code);
    a.put(ma::ART_REFERENCIA, c.codes);
    a.put(ma::ART_CODIGO_CUM, c.cum);
    put_record(kArticles, rec::MAESTRO_ARTICULOS, a.bytes());
    if (*c.equivalent) put_equivalence(number, c.equivalent);
    if (c.atc_on_file) put_atc(*c.equivalent ? std::string(c.equivalent) : std::string(c.codes).substr(4, 11));
    const std::string key18(a.get(ma::ART_CODIGO));
    const long long batch_key = 900000000 + i;
    if (c.batch) put_batch(batch_key, key18, c.batch);
    if (c.later_batch) {
      std::string later = key18;
      later[17] = 'Z';
      put_batch(800000000 + i, later, "99999999-9");
    }
    company_lots(c.lots);
    Record d = voucher("010" + digits(i, 6), invoice);
    line(d, 1, line_code, 100, 100000);
    d.set(fs::LOTE_TARVEXO(1), c.line_batch == 1 ? batch_key : c.line_batch);
    put_voucher(d);
    write_records(kTemp + "ADMIIN000030.TMP", rec::ARCHIVO_INCONS, {});
    put_transactions({transaction(invoice)});
    Response r = run("000030", {{10, c.kind}, {17, c.atc_short}});
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    ASSERT_EQ(file("AM").size(), 1u);
    EXPECT_EQ(comma_fields(file("AM")[0]).at(5), std::string(c.code) == "=" ? number : c.code) << file("AM")[0];
    std::vector<std::string> f = findings();
    if (*c.finding == 0) {
      EXPECT_TRUE(f.empty()) << (f.empty() ? "" : f[0]);
      continue;
    }
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(std::string(rtrim(f[0].substr(18, 58))), c.finding);
  }
}


// The form and unit words of the drug work record of a plan drug (ATC kind,
// with the unit, form and strength option): the article's codes through the
// word tables, an unknown form code the ATC record's form, an unknown unit
// code the article's unit; a drug outside the plan without form text takes
// the unit word as its form.
TEST_F(RipsServices, DrugFormAndUnitWords) {
  struct Case {
    const char* form_code;
    const char* unit_code;
    const char* form;  // the work record's form word
    const char* unit;  // its unit word
    const char* rips_code = "";  // "NP": outside the plan, without form text
  };
  const Case cases[] = {
      {"1 ", "1 ", "CAPSULA", "UNIDAD"},         {"2 ", "2 ", "TABLETAS", "KILOGRAMOS"},
      {"3 ", "3 ", "PILDORAS", "GRAMOS"},        {"4 ", "4 ", "GRAGEAS", "MILIGRAMOS"},
      {"5 ", "5 ", "POLVO", "MICROGRAMOS"},      {"6 ", "6 ", "SUPOSITORIOS", "LITROS"},
      {"7 ", "7 ", "OVULOS", "MILILITROS"},      {"8 ", "8 ", "POMADAS", "CENTIMETROS"},
      {"9 ", "9 ", "CREMAS", "CENTIMETROS CUB"}, {"A ", "A ", "SOLUCIONES", "MILIEQUIVALENTE"},
      {"B ", "P ", "JARABE", "TAB"},             {"C ", "a ", "COLIRIOS", "TAB"},
      {"D ", "1 ", "LOCIONES", "UNIDAD"},        {"E ", "1 ", "LINIMENTOS", "UNIDAD"},
      {"F ", "1 ", "ELIXIR", "UNIDAD"},          {"G ", "1 ", "ENEMAS", "UNIDAD"},
      {"H ", "1 ", "INHALADOR", "UNIDAD"},       {"I ", "1 ", "AEROSOL", "UNIDAD"},
      {"J ", "1 ", "UNIDAD", "UNIDAD"},          {"K ", "1 ", "AMPOLLA", "UNIDAD"},
      {"L ", "1 ", "GOTAS ORALES", "UNIDAD"},    {"a ", "1 ", "GOTAS ORALES", "UNIDAD"},
      {"2 ", "3 ", "GRAMOS", "GRAMOS", "NP"},
  };
  put_header(header("A000101"));
  std::vector<Record> vouchers = {voucher("010000001", "A000101"), voucher("010000002", "A000101")};
  int i = 0;
  for (const Case& c : cases) {
    const std::string number = "00000000" + digits(++i, 2) + "F";
    Record a = drug_article(number, c.rips_code);
    a.put(ma::ART_COD_FORMA, c.form_code);
    a.put(ma::ART_COD_UNIDAD, c.unit_code);
    if (*c.rips_code) a.put(ma::ART_OTROS1, "");
    put_record(kArticles, rec::MAESTRO_ARTICULOS, a.bytes());
    // Each plan drug's ATC record, whose form stands in for an unknown form code.
    const std::string atc = digits(i, 2) + "W00000000";
    put_equivalence(number, atc);
    put_atc(atc, "GOTAS ORALES");
    line(vouchers[(i - 1) / 20], (i - 1) % 20 + 1, "PO" + number, 100, 100000);
  }
  for (const Record& v : vouchers) put_voucher(v);
  put_transactions({transaction("A000101")});
  Response r = run("000030", {{10, "2"}, {16, "S"}});
  ASSERT_EQ(answer(r).size(), 3u) << r.body;
  std::map<std::string, Record> drugs;
  for (const std::string& raw : records_of(kTemp + "ADMIAM000030.TMP", rec::ARCHIVO_DROGA_RIPS)) {
    Record d(rec::ARCHIVO_DROGA_RIPS);
    d.assign(raw);
    drugs.emplace(d.str(rec::droga_rips::DESCRIPCION), d);
  }
  ASSERT_EQ(drugs.size(), std::size(cases));
  i = 0;
  for (const Case& c : cases) {
    const std::string name = fit("DROGA 00000000" + digits(++i, 2) + "F", 30);
    SCOPED_TRACE(name);
    ASSERT_TRUE(drugs.count(name));
    const Record& d = drugs.at(name);
    EXPECT_EQ(d.str(rec::droga_rips::FORMA), fit(c.form, 15));
    EXPECT_EQ(d.str(rec::droga_rips::UNIDAD), fit(c.unit, 15));
    EXPECT_EQ(d.whole(rec::droga_rips::MARCA), *c.rips_code ? 2 : 1);
  }
}

// The value check of the configured companies: the summed value of a drug
// must be a whole unit price times its summed quantity.
TEST_F(RipsServices, MedicineValuesAreCheckedForTheConfiguredCompanies) {
  struct Case {
    const char* name;
    long long company;
    std::vector<std::pair<long long, long long>> lines;  // value and quantity in cents, one voucher each
    std::vector<bool> found;  // a value finding for each voucher
  };
  const Case cases[] = {
      {"1000 for 3", 900999008, {{100000, 300}}, {true}},
      {"900 for 3", 900999008, {{90000, 300}}, {false}},
      {"150 for half a unit", 900999008, {{15000, 50}}, {false}},
      {"no quantity", 900999008, {{120000, 0}}, {true}},
      {"a negative quantity", 900999008, {{50000, -200}}, {true}},
      {"summed over two vouchers", 900999008, {{100000, 300}, {50000, 300}}, {true, false}},
      {"another company", 900999000, {{100000, 300}}, {false}},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++i;
    company_nit(c.company);
    const std::string invoice = "A" + digits(950 + i, 6);
    const std::string number = "00000000" + digits(i, 2) + "V";
    put_header(header(invoice));
    put_record(kArticles, rec::MAESTRO_ARTICULOS, drug_article(number, "").bytes());
    int k = 0;
    for (auto [value, quantity] : c.lines) {
      Record d = voucher("010" + digits(i * 10 + ++k, 6), invoice);
      line(d, 1, "PO" + number, quantity, value);
      put_voucher(d);
    }
    write_records(kTemp + "ADMIIN000030.TMP", rec::ARCHIVO_INCONS, {});
    put_transactions({transaction(invoice)});
    Response r = run("000030", {{10, "2"}});
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    std::map<std::string, std::string> got;
    for (const std::string& f : findings()) got[f.substr(0, 9)] = f;
    for (size_t n = 0; n < c.found.size(); ++n) {
      const std::string key = "010" + digits(i * 10 + static_cast<int>(n) + 1, 6);
      SCOPED_TRACE(key);
      if (!c.found[n]) {
        EXPECT_FALSE(got.count(key)) << got[key];
        continue;
      }
      ASSERT_TRUE(got.count(key));
      EXPECT_EQ(std::string(rtrim(got[key].substr(18, 58))), "ERROR EN VALOR DE MEDICAMENTO");
      EXPECT_EQ(got[key].substr(92, 3), "000");
    }
  }
}

// Invoice-number rule 7: the mark and letter by the invoice's municipality.
TEST_F(RipsServices, InvoiceNumberRuleSevenGoesByTheMunicipality) {
  struct Case {
    const char* invoice;
    const char* municipality;
    const char* separator;
    const char* start;  // of the consultation line
  };
  const Case cases[] = {
      {"A000101", "11001", "", "CM101,"}, {"A000102", "76001", "", "IN102,"}, {"A000103", "05001", "", "IN103,"},
      {"P000104", "11001", "S", "CM_104,"}, {"T000105", "05001", "", "IN105,"}, {"B000106", "11001", "", "CB106,"},
  };
  company_nit(900999007);
  put_procedure("890201", "CONSULTA");
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.invoice);
    Record h = header(c.invoice);
    h.put(n::CIUDAD_NUM, c.municipality);
    put_header(h);
    Record v = voucher("015" + digits(++i, 6), c.invoice);
    line(v, 1, "890201", 100, 1000000);
    put_voucher(v);
    put_transactions({transaction(c.invoice)});
    Response r = run("000030", {{27, c.separator}});
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    ASSERT_EQ(file("AC").size(), 1u);
    EXPECT_EQ(file("AC")[0].substr(0, std::string(c.start).size()), c.start);
  }
}

}  // namespace
}  // namespace ips::test
