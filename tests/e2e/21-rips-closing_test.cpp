// rips-control-file-export over HTTP on the demo root: a remittance taken
// through the transactions, services, users and closing steps with all
// twelve files compared byte for byte, the control lines and the counts
// stored in the remittance; the transactions, grouped-services and
// copayments lines as tables over laid work files; the company adjustments;
// a missing file, a missing remittance or work file; a change made to the
// remittance while the step runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/file_claim.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-copagos.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-envios.h"
#include "records/archivo-equiv-pos.h"
#include "records/archivo-incons.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/archivo-trans-temp.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/rips_support.h"

namespace ips::test {
namespace {

using namespace rips_data;

namespace e = rec::envios;
namespace n = rec::numeracion;
namespace t = rec::trans_temp;
namespace cp = rec::copagos;
namespace fs = rec::factura_servicios;
namespace pa = rec::pacientes;
namespace us = rec::usuarios;

const char* kStep = "rips-control-file-export";
// The provider code that company() leads to by default: 11001, then 23456, then branch 07.
const std::string kProvider = "110012345607";

// Lays a remittance with its invoices in slots counted from 1. The default date comes back in each
// control line as 29/02/2024, so a test that changes it must change those lines too.
void put_remittance(std::string_view number, const std::vector<std::string>& invoices,
                    std::string_view period = "202402", std::string_view date = "20240229") {
  Record r(rec::ARCHIVO_ENVIOS);
  r.initialize();
  r.put(e::NUMERO, number);
  r.set(e::NIT, 800130907LL);
  r.put(e::PER_ENV, period);
  r.put(e::FECHA, date);
  r.put(e::OBSERV, "REMESA DE FEBRERO");
  for (size_t i = 0; i < invoices.size(); ++i) r.put(e::factura(i + 1), invoices[i]);
  put_record(kRemittances, rec::ARCHIVO_ENVIOS, r.bytes());
}

// Finds a remittance by reading the whole file through. When there is none, the failure is
// recorded and a fresh record returned, so the caller runs on to its own checks instead of
// stopping here.
Record remittance(std::string_view number) {
  for (const std::string& raw : records_of(kRemittances, rec::ARCHIVO_ENVIOS)) {
    Record r(rec::ARCHIVO_ENVIOS);
    r.assign(raw);
    if (r.str(e::NUMERO) == number) return r;
  }
  ADD_FAILURE() << "no remittance " << number;
  return Record(rec::ARCHIVO_ENVIOS);
}

// The ten counts in their stored order: AF, US, AD, AC, AP, AH, AU, AN, AM, AT. The expected lists
// in the tests are to be read in this order, which is also that of the control lines.
std::vector<long long> stored_counts(std::string_view number) {
  Record r = remittance(number);
  std::vector<long long> out;
  for (size_t i = 1; i <= e::kContadoresRips; ++i) out.push_back(r.whole(e::contador_rips(i)));
  return out;
}

// ---- the records of the earlier steps' inputs ------------------------------------

Record header(std::string_view key, long long value, long long copay = 0, std::string_view patient = "000000012345678") {
  // The invoice header that the transactions step reads. Some fields are wider than what is
  // exported, to show the cut and the blanks: the contract comes out as CONTRATO-HEADER and the
  // policy as POL123456. The patient key must be the 15 characters of the patient file.
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::ESTADO_NUM, "1");
  h.set(n::NIT_NUM, 800130907LL);
  h.put(n::IDPAC_NUM, patient);
  h.put(n::FECHA_ING, "20240201");
  h.put(n::FECHA_RET, "20240220");
  h.put(n::TIPOPACI_NUM, "C");
  h.put(n::CONTRATO_NUM, "CONTRATO-HEADER-0001");
  h.put(n::NROPOL_NUM, "POL 123 456");
  h.put(n::CIUDAD_NUM, "11001");
  h.set(n::VLR_FACT(1), Decimal::whole(value));
  h.set(n::COPAGOS_NUM, copay);
  return h;
}
void put_header(const Record& h) { put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes()); }

Record voucher(std::string_view key, std::string_view invoice, std::string_view patient = "000000012345678") {
  return service_voucher(key, invoice, patient, "20240205");
}
// Fills service line i of a voucher with a quantity of 1.00, held as 100 hundredths, so the unit
// value equals the line's value.
void line(Record& v, int i, std::string_view code, long long value) {
  v.put(fs::ART(i), code);
  v.set(fs::CANT(i), Decimal(100, 2));
  v.set(fs::VLR(i), Decimal::whole(value));
}



// ---- laid work files of the closing step ---------------------------------------------

struct Concept {
  // k is the concept's number, written with two digits in the AD lines. The quantity is in
  // hundredths and the value in whole units: {12, 250, 20000} is concept 12 with a quantity of
  // 2.50 and a value of 20000.
  int k;
  long long quantity_cents, value;
};

Record transaction(std::string_view key, long long amount, long long services, long long copay = 0,
                   std::vector<Concept> concepts = {}, std::string_view grouping = "") {
  // A record as the transactions step would leave it. The amount serves the totals check, while
  // the AF line's net value comes from the services less the copayment. Dates are DDMMYYYY, unlike
  // the YYYYMMDD of the other records. The runs of blanks in payer, contract and policy are there
  // to be closed up: the payer comes out as EPSSALUD TOTAL SA, the contract as CT1234.
  Record r(rec::ARCHIVO_TRANS_TEMP);
  r.initialize();
  r.put(t::FACTURA, key);
  r.put(t::PLAN, "DESPLAZADO SUBSIDIADO");
  // An invoice without a grouping key is its own group; invoices that share a key are reported in
  // one AF line under that key.
  r.put(t::AGRUPA, grouping.empty() ? key : grouping);
  r.put(t::FECHA_FACT, "20022024");
  r.put(t::FECHA_INI, "01022024");
  r.put(t::FECHA_FIN, "20022024");
  r.put(t::ENTIDAD, "EPS002");
  r.put(t::NOMBRE_ENT, "EPS  SALUD   TOTAL SA");
  r.put(t::CONTRATO, "CT 12 34");
  r.put(t::POLIZA, " POL123456");
  r.set(t::COPAGO, copay);
  r.set(t::VALOR_FACT, amount);
  r.set(t::VALOR_BRUTO, services);
  r.put(t::CIUDAD, "11001");
  for (const Concept& c : concepts) {
    r.set(t::CANT_CONCEPTO(c.k), Decimal(c.quantity_cents, 2));
    r.set(t::VLR_CONCEPTO(c.k), Decimal::whole(c.value));
  }
  return r;
}

// The ADMI in the file name is the operator that run() sends by default; with another operator the
// step looks for other work files.
void put_transactions(const std::vector<Record>& list, std::string_view number = "000050") {
  std::vector<std::string> raw;
  for (const Record& r : list) raw.emplace_back(r.bytes());
  write_records(kTemp + "ADMIAF" + std::string(number) + ".TMP", rec::ARCHIVO_TRANS_TEMP, raw);
}

// The PU line writes the two amounts the other way round: type 2 comes first, so copayment(...,
// 3500, 0) gives ",0,3500".
Record copayment(std::string_view invoice, std::string_view patient, long long type1, long long type2) {
  Record c(rec::ARCHIVO_COPAGOS);
  c.clear();
  c.put(cp::FACTURA, invoice);
  c.put(cp::ID_PACIENTE, patient);
  c.set(cp::COPAGO_1, type1);
  c.set(cp::COPAGO_2, type2);
  return c;
}

void put_copayments(const std::vector<Record>& list, std::string_view number = "000050") {
  std::vector<std::string> raw;
  for (const Record& r : list) raw.emplace_back(r.bytes());
  write_records(kTemp + "ADMIPU" + std::string(number) + ".TMP", rec::ARCHIVO_COPAGOS, raw);
}

// The files of the other steps of a remittance, with `lines` lines each.
void put_other_files(std::string_view number = "000050", int lines = 0) {
  // AF, AD, PU and CT are absent from this list because the closing step writes them itself. These
  // eight must exist or the step answers "35"; with no lines they exist but get no control line.
  for (const char* code : {"US", "AC", "AP", "AH", "AU", "AN", "AM", "AT"}) {
    std::vector<std::string> l;
    for (int i = 0; i < lines; ++i) l.push_back(std::string(code) + "LINE" + std::to_string(i));
    write_text(kExport + code + std::string(number) + ".TXT", l);
  }
}

class RipsClosing : public ListingDemoTest {
 public:
  // The settings hold for the whole suite, so each special company has a tax number of its own and
  // a test picks one through company(). The lock wait of 5000 ms gives the test that holds the
  // remittance's claim time to make its change. In the adjustments, convert is a row of letter and
  // replacement pairs, a tilde drops the letter, and an asterisk stands for any branch or city
  // without an entry of its own.
  static void SetUpTestSuite() {
    start_listing({.settings = {{"test-clock", "20240401100000"},
                                {"shared-file-lock-wait-ms", "5000"},
                                {"rips-provider-overrides", "900999021"},
                                {"rips-company-adjustments",
                                 "900999011,lead=HS,convert=A1P1T1,check-digit=S;"
                                 "900999012,lead=XY,convert=A~P~T~,branch=11:REGIONAL0011,branch=22:REGIONAL0022,"
                                 "branch=*:REGIONAL0000,concept=06;"
                                 "900999013,variant=11001:V1:PZ,variant=*:V9:"}}});
  }

 protected:
  // Lays what a plain run needs except the transactions and the files of the other steps, which
  // each test adds. The tax number 900999000 has no entry in the settings, so the general rules
  // apply unless a test calls company() again.
  void SetUp() override {
    ListingDemoTest::SetUp();
    company(900999000LL, "07");
    write_records(kTemp + "ADMIIN000050.TMP", rec::ARCHIVO_INCONS, {});
    put_copayments({});
    put_remittance("000050", {});
  }

  // Rewrites the first company record and leaves the others alone. City, code and branch make up
  // the provider code; the check digit is seen in the output for a company whose adjustments ask
  // for it.
  static void company(long long nit, std::string_view branch = "07", std::string_view dv = "5") {
    std::vector<std::string> list = records_of(kCompanyFile, rec::ARCHIVO_USUARIOS);
    Record c(rec::ARCHIVO_USUARIOS);
    // at() throws when the company file has no record, so a demo root without a company fails here
    // and not later in the step.
    c.assign(list.at(0));
    c.put(us::LLAVE, "IPS CLINICA DEL NORTE SAS");
    c.put(us::ITEM_111, "11001");
    c.put(us::ITEM_131, "23456");
    c.put(us::SUCURSAL, branch);
    c.set(us::NIT, nit);
    c.put(us::DV, dv);
    list[0] = std::string(c.bytes());
    write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, list);
  }

  // The closing step: items 4 to 11.
  static Response run(std::string_view number = "50", std::string_view copay_count = "",
                      std::string_view separator = "", std::string_view short_code = "",
                      std::string_view site = "", std::string_view posted = "", std::string_view op = "ADMI") {
    // The items do not follow the parameters' order: the short code goes before the operator, and
    // the count switch after the site. Several of them are one-letter switches, so a swapped pair
    // would compile and run as another request.
    return call(kStep, datosh({kSession, kCompany, "\\CONTROL\\", number, short_code, op, site, copay_count, posted,
                               "X", separator}));
  }
  static std::vector<std::string> answer(const Response& r) { return trimmed_list_lines(r, kStep); }
  static std::vector<std::string> file(std::string_view code, std::string_view number = "000050") {
    return export_file(code, number);
  }
  static std::vector<std::string> findings(std::string_view number = "000050") { return remittance_findings(number); }
};

// The answer object with its state, its texts and the last finding.
std::string object(std::string_view estado, std::string_view number, std::string_view invoice,
                   std::string_view copay_key = "", std::string_view patient = "", std::string_view voucher = "",
                   std::string_view finding_invoice = "", std::string_view message = "", std::string_view code = "",
                   std::string_view item = "") {
  // Each value is filled to its fixed width, so an argument left out stands for blanks. The
  // copayment key is 22 wide: the invoice's 7 characters and the patient's 15. The irregular
  // blanks after the colons belong to the answer and are compared as well.
  return "{\"ESTADO\":\"" + fit(estado, 2) + "\",\"NRO_ENV\":   \"" + fit(number, 6) + "\",\"MSJ_TRANS\":\"" +
         fit("leyendo archivo transacciones AF", 35) + "\",\"FACT_TEMP\":\"" + fit(invoice, 7) +
         "\",\"MSJ\":      \"" + fit("leyendo archivo Copagos PU", 35) + "\",\"LLAVE_COP\":\"" + fit(copay_key, 22) +
         "\",\"COD_PAC\":  \"" + fit(patient, 15) + "\",\"LN_PROVIS\":\"" + std::string(350, ' ') +
         "\",\"COMP_INC\": \"" + std::string(6, ' ') + "\",\"LLAVE_FACT2\":\"" + fit(voucher, 9) +
         "\",\"CTA2\":     \"" + fit(finding_invoice, 7) + "\",\"DESCRIP2\": \"" + fit(message, 58) +
         "\",\"CUP2\":     \"" + fit(code, 12) + "\",\"ITEM2\":    \"" + fit(item, 3) + "\",\"NUM\":      \"  \"";
}
// The third and last line of a good answer, with the files this step writes; it also closes the
// array and the object. The tests use the size of 3 as the sign that the step went through.
std::string names(std::string_view number) {
  const std::string n(number);
  return "\"CT" + n + ".TXT\",\"AF" + n + ".TXT\",\"PU" + n + ".TXT\",\"AD" + n + ".TXT\"]}";
}

// ---- the four steps of one remittance ------------------------------------------------

class RipsExport : public RipsClosing {
 protected:
  // Adds the catalogues that the earlier steps read: payer, diagnoses, patients, procedures and
  // one article. A plain RipsClosing test does without them because it lays the work files
  // directly.
  void SetUp() override {
    RipsClosing::SetUp();
    Record p(rec::ARCHIVO_TERCEROS);
    p.initialize();
    p.set(rec::terceros::NIT, 800130907LL);
    // Longer than the AF field, which holds 30 characters: the line ends at "DE LA CIUDA".
    p.put(rec::terceros::NOMBRE, "EPS SALUD TOTAL SA DE LA CIUDAD DE BOGOTA Y ALREDEDORES");
    p.put(rec::terceros::ENTIDAD, "EPS002");
    put_record(kPayers, rec::ARCHIVO_TERCEROS, p.bytes());
    lay_rips_catalogues({"2J069", "2K359"});
    put_patient("000000012345678", "CC ");
    put_patient("0000098765-01  ", "TI ");
    put_procedure("890201", "CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL");
    put_procedure("903841", "GLUCOSA EN SUERO", "N");
    put_procedure("471100", "APENDICECTOMIA");
    put_procedure("S12101", "ESTANCIA GENERAL HABITACION BIPERSONAL");
    put_procedure("S20101", "OBSERVACION EN URGENCIAS/HASTA 6 HORAS");
    Record a(rec::MAESTRO_ARTICULOS);
    a.initialize();
    // The article key has a 0 in front of the code that the voucher line carries, PO00000000001.
    a.put(rec::maesart::ART_CODIGO, "0PO00000000001    ");
    a.put(rec::maesart::ART_DESCRIPCION, "ACETAMINOFEN 500 MG TABLETAS");
    a.put(rec::maesart::ART_REFERENCIA, "REF0001ATC0001");
    a.put(rec::maesart::ART_UNIDAD, "TAB");
    // The services step does not find this code in the POS file and records a finding for it,
    // which the closing step must leave in place.
    a.put(rec::maesart::ART_CODIGO_RIPS, "19930101");
    a.put(rec::maesart::ART_COD_FORMA, "2 ");
    a.put(rec::maesart::ART_COD_UNIDAD, "1 ");
    a.put(rec::maesart::ART_CONCENTRACION, "500 MG");
    put_record(kArticles, rec::MAESTRO_ARTICULOS, a.bytes());
  }

  // Three invoices of February 2024: a consultation with its moderating
  // fee, a laboratory test, a stay with an emergency observation and a drug;
  // a second test reported under the first invoice; a surgery whose invoice
  // amount exceeds its services by 1000.
  static void lay_invoices() {
    // The amount is the sum of the vouchers below: 45000 + 12000 + 240000 + 90000 + 4500 = 391500.
    // Changing a line's value without changing this one would add a finding to the totals check.
    put_header(header("A000201", 391500, 3500));
    Record grouped = header("A000202", 20000);
    // Sends the invoice into the group of A000201: it gets no AF line of its own and its test adds
    // to concept 02 there, but its AP line and its copayment line keep the number A000202.
    grouped.put(n::FACTCAPIT_NUM, "A000201");
    put_header(grouped);
    // The one service of this invoice is worth 100000, so the check must report a difference of
    // 1000.
    put_header(header("P000203", 101000, 0, "0000098765-01  "));
    Record c = voucher("015000001", "A000201");
    line(c, 1, "890201", 45000);
    // The fee shows up three times: in the AC line as 45000,3500,41500, in the AF line as the
    // copayment, and in the PU line as the type 1 amount.
    c.put(fs::TIPO_COPAGO, "1");
    c.set(fs::COPAGO_ESTIM, 3500);
    put_voucher(c);
    Record l = voucher("012000002", "A000201");
    line(l, 1, "903841", 12000);
    put_voucher(l);
    Record o = voucher("014000005", "A000201");
    line(o, 1, "S12101", 240000);
    line(o, 2, "S20101", 90000);
    // The leaving date and time of the stay end up in both the AU and the AH line as
    // 07/02/2024,18:30.
    o.put(fs::FECHA_SAL_ESTAD, "20240207");
    o.put(fs::HORA_SALID_ESTAD, "1830");
    put_voucher(o);
    // A girl born during the stay.
    Record b(rec::ARCHIVO_NACIMIENTOS);
    b.initialize();
    // The birth carries the key of the stay's voucher and the number of its invoice; the AN line
    // is then reported under A201 with the mother's identification.
    b.put(rec::nacimientos::LLAVE, "014000005");
    b.put(rec::nacimientos::FECHA, "20240206");
    b.put(rec::nacimientos::CUENTA, "A000201");
    b.put(rec::nacimientos::ID_MADRE, "000000012345678");
    b.put(rec::nacimientos::EDAD_GEST, "39");
    b.put(rec::nacimientos::CONTROL_PRENAT, "1");
    b.put(rec::nacimientos::RN_SEXO(1), "F");
    b.put(rec::nacimientos::RN_PESO(1), "3200");
    b.put(rec::nacimientos::RN_DIAG(1), "Z380");
    b.put(rec::nacimientos::RN_HORA(1), "0415");
    put_record(kBirths, rec::ARCHIVO_NACIMIENTOS, b.bytes());
    Record d = voucher("010000006", "A000201");
    line(d, 1, "PO00000000001", 4500);
    put_voucher(d);
    Record g = voucher("012000003", "A000202");
    line(g, 1, "903841", 20000);
    put_voucher(g);
    Record s = voucher("011000004", "P000203", "0000098765-01  ");
    line(s, 1, "471100", 100000);
    s.put(fs::COD_DIAG_ESTAD(1), "K359");
    put_voucher(s);
    put_remittance("000040", {"A000201", "A000202", "P000203"});
  }

  static Response transactions_step() {
    return call("rips-transactions-export",
                datosh({kSession, kCompany, "\\CONTROL\\", "40", "0", "S", "ADMI", "", " "}));
  }
  static Response services_step() {
    // The request has 27 items and most stay empty. The indexes count from 0, so items[3] is the
    // fourth item; the loop below puts a separator between items and none at the end.
    std::vector<std::string> items(27, "");
    items[0] = kSession;
    items[1] = kCompany;
    items[2] = "\\CONTROL\\";
    items[3] = "40";
    items[9] = "1";
    items[12] = "ADMI";
    items[17] = "**";  // every branch
    std::string d;
    for (size_t i = 0; i < items.size(); ++i) d += (i ? "|" : "") + items[i];
    return call("rips-services-export", d);
  }
  static Response users_step() {
    return call("rips-users-newborn-export",
                datosh({kSession, kCompany, "\\CONTROL\\", "40", "EPS002", "", "", "ADMI", "", "", "", ""}));
  }
};

TEST_F(RipsExport, TheFourStepsGiveEveryFileItsControlLineAndTheStoredCounts) {
  lay_invoices();
  // The order matters: the closing step reads the work files and the exports that these three
  // leave behind. Each is asserted, since a failed step would make all the comparisons below fail
  // for a reason that is hard to see.
  ASSERT_EQ(list_lines(transactions_step(), "rips-transactions-export").size(), 3u);
  Response services = services_step();
  ASSERT_EQ(list_lines(services, "rips-services-export").size(), 3u);
  ASSERT_EQ(list_lines(users_step(), "rips-users-newborn-export").size(), 3u);

  Response r = run("40");
  // The state is blank because both work files have records. The copayment key is that of the last
  // copayment read, and the patient field stays blank because that patient is on file; the tests
  // without a patient record find the number there.
  EXPECT_EQ(answer(r), (std::vector<std::string>{
                           object("  ", "000040", "P000203", "A000202000000012345678", "", "99999999", "P000203",
                                  "ERROR ARCHIVO AF NO = + AC AP AT AM 0000001000", "FACTURA"),
                           ",\"RUTAS3\":[", names("000040")}))
      << r.body;
  const std::string af_tail = ",20/02/2024,01/02/2024,29/02/2024,EPS002,EPS SALUD TOTAL SA DE LA CIUDA,"
                              "CONTRATO-HEADER,CONTRIBUTIVO,POL123456,";
  // The net value of A201 takes in the grouped invoice: 41500 + 12000 + 20000 + 240000 + 90000 +
  // 4500 = 408000 from the lines of the other files, less the copayment of 3500, gives 404500.
  EXPECT_EQ(file("AF", "000040"),
            (std::vector<std::string>{
                kProvider + ",IPS CLINICA DEL NORTE SAS ,NI,900999000,A201" + af_tail + "3500,0,0,404500",
                kProvider + ",IPS CLINICA DEL NORTE SAS ,NI,900999000,P203" + af_tail + "0,0,0,100000"}));
  // Concept 02 joins the two laboratory tests of the group: 12000 + 20000 = 32000 over a quantity
  // of 2, so 16000 each. The stay and the observation come from one voucher but fall under two
  // concepts, 06 and 08.
  EXPECT_EQ(file("AD", "000040"), (std::vector<std::string>{"A201," + kProvider + ",01,1,45000,45000",
                                                             "A201," + kProvider + ",02,2,16000,32000",
                                                             "A201," + kProvider + ",06,1,240000,240000",
                                                             "A201," + kProvider + ",08,1,90000,90000",
                                                             "A201," + kProvider + ",12,1,4500,4500",
                                                             "P203," + kProvider + ",04,1,100000,100000"}));
  // One copayment line per invoice and patient of the copayment work file.
  EXPECT_EQ(file("PU", "000040"), (std::vector<std::string>{"A000201," + kProvider + ",CC,12345678,0,3500",
                                                             "A000202," + kProvider + ",CC,12345678,0,0"}));
  // The files of the earlier steps, as they wrote them.
  EXPECT_EQ(file("AC", "000040"), std::vector<std::string>{"A201," + kProvider +
                                                           ",CC,12345678,05/02/2024,,890201,10,13,J069,,,,1,45000,3500,41500"});
  EXPECT_EQ(file("AP", "000040"),
            (std::vector<std::string>{"A201," + kProvider + ",CC,12345678,05/02/2024,,903841,1,1,,,,,,12000",
                                      "A202," + kProvider + ",CC,12345678,05/02/2024,,903841,1,1,,,,,,20000",
                                      "P203," + kProvider + ",TI,98765-01,05/02/2024,,471100,1,1,,K359,,,1,100000"}));
  const std::string patient = "A201," + kProvider + ",CC,12345678,";
  EXPECT_EQ(file("AU", "000040"),
            std::vector<std::string>{patient + "05/02/2024,08:30,,13,J069,,,,1,1,,07/02/2024,18:30"});
  EXPECT_EQ(file("AM", "000040"),
            std::vector<std::string>{patient + ",19930101,1,ACETAMINOFEN500MGTABLETAS,,,,1,4500,4500"});
  EXPECT_EQ(file("AT", "000040"),
            (std::vector<std::string>{patient + ",3,S12101,ESTANCIAGENERALHABITACIONBI,1,240000.00,240000.00",
                                      patient + ",3,S20101,OBSERVACIONENURGENCIASHASTA,1,90000.00,90000.00"}));
  EXPECT_EQ(file("US", "000040"), (std::vector<std::string>{"CC,12345678,EPS002,1,DELAHOZ,,MARIA,,34,1,F,11,001,U",
                                                             "TI,98765-01,EPS002,1,DELAHOZ,,MARIA,,34,1,F,11,001,U"}));
  EXPECT_EQ(file("AH", "000040"),
            std::vector<std::string>{patient + "0,05/02/2024,08:30,,13,J069,J069,,,,,1,,07/02/2024,18:30"});
  EXPECT_EQ(file("AN", "000040"), std::vector<std::string>{patient + "06/02/2024,04:15,39,1,F,3200,Z380,,,"});
  // A control line for every file with lines, in the register's order.
  std::vector<std::string> ct;
  // The counts are those of the files compared above. PU has lines too but gets no control line,
  // as the copayment switch is not set.
  for (const char* count : {"AF000040,2", "US000040,2", "AD000040,6", "AC000040,1", "AP000040,3", "AH000040,1",
                            "AU000040,1", "AN000040,1", "AM000040,1", "AT000040,2"})
    ct.push_back(kProvider + ",29/02/2024," + count);
  EXPECT_EQ(file("CT", "000040"), ct);
  EXPECT_EQ(stored_counts("000040"), (std::vector<long long>{2, 2, 6, 1, 3, 1, 1, 1, 1, 2}));
  // The finding of the surgery invoice, on the whole invoice.
  // The services step's finding stays beside it.
  EXPECT_EQ(findings("000040"),
            (std::vector<std::string>{
                "010000006A000201  MED.(Archivo Pos)PO19930101    NO EXISTE                    19930101",
                "99999999 P000203  ERROR ARCHIVO AF NO = + AC AP AT AM 0000001000" + std::string(14, ' ') + "FACTURA"}));
  // Every other byte of the remittance is as it was.
  Record after = remittance("000040");
  // The step writes its counts into the same record, so the note and the last invoice slot are
  // looked at to show that the rest was carried over.
  EXPECT_EQ(after.str(e::OBSERV), fit("REMESA DE FEBRERO", 50));
  EXPECT_EQ(after.str(e::factura(3)), "P000203");

  // A second run gives the same files and adds no second finding.
  const size_t finding_count = findings("000040").size();
  // The finding of P000203 already stands under its key from the first run, so it is not added
  // again; the files are written anew and not appended to.
  EXPECT_EQ(answer(run("40")).size(), 3u);
  EXPECT_EQ(findings("000040").size(), finding_count);
  EXPECT_EQ(file("CT", "000040"), ct);
}

// ---- the lines over laid work files ---------------------------------------------------

TEST_F(RipsClosing, GroupsGiveOneTransactionsLineAndTheirPositiveConcepts) {
  put_other_files();
  put_transactions({
      // Two invoices under B: the amounts of both, the dates of the first.
      transaction("A000010", 50000, 50000, 0, {{1, 100, 30000}, {12, 250, 20000}}, "B000010"),
      transaction("A000011", 30000, 25000, 5000, {{1, 100, 25000}, {3, -100, -500}}, "B000010"),
      // A copayment above the services: the net value is the magnitude.
      transaction("C000020", 9000, 1000, 8000, {{5, 0, 1000}}),
  });
  // State "07" comes from the empty copayment file that SetUp lays; the invoice is the last one
  // read.
  EXPECT_EQ(answer(run()).at(0), object("07", "000050", "C000020"));
  const std::string mid = ",20/02/2024,01/02/2024,29/02/2024,EPS002,EPSSALUD TOTAL SA ,CT1234,DESPLAZADOSUBSIDIADO,"
                          "POL123456,";
  // B10 is the group's key without its zeros. Its net value is 50000 + 25000 in services less 5000
  // of copayment, 70000; C20 has 1000 less 8000, written as 7000 without a sign.
  EXPECT_EQ(file("AF"), (std::vector<std::string>{
                            kProvider + ",IPS CLINICA DEL NORTE SAS ,NI,900999000,B10" + mid + "5000,0,0,70000",
                            kProvider + ",IPS CLINICA DEL NORTE SAS ,NI,900999000,C20" + mid + "8000,0,0,7000"}));
  // Concept 01 adds up to 55000 over 2, so 27500 each. Concept 12 has a quantity of 2.50, of which
  // the 2 counts: 20000 / 2 = 10000. Concept 03, with its value of -500, gets no line.
  EXPECT_EQ(file("AD"), (std::vector<std::string>{
                            "B10," + kProvider + ",01,2,27500,55000",
                            "B10," + kProvider + ",12,2,10000,20000",
                            // No quantity with a value: no unit value.
                            "C20," + kProvider + ",05,,,1000"}));
  // The amounts agree invoice by invoice: 50000, then 30000 - 5000 = 25000, then 9000 - 8000 =
  // 1000. The check works on single invoices and not on the group's totals.
  EXPECT_TRUE(findings().empty());
}

TEST_F(RipsClosing, TheTransactionsLineFieldsAsTable) {
  struct Case {
    const char* what;
    const char* start;  // DDMMYYYY
    const char* end;
    const char* key;
    const char* separator;
    const char* payer;
    const char* expected;  // the line from the invoice number to the payer name
  };
  // The period is widened to the whole month: the start goes to day 01 and the end to the month's
  // last day, whatever days were stored. With the separator set, an underscore stands between the
  // letter and the number, and it stays even when the number is zero and vanishes.
  const Case cases[] = {
      {"leap February", "01022024", "10022024", "A000123", "", "EPS SALUD", "A123,10/02/2024,01/02/2024,29/02/2024,EPS002,EPS SALUD"},
      {"February", "05022023", "10022023", "A000123", "", "EPS SALUD", "A123,10/02/2024,01/02/2023,28/02/2023,EPS002,EPS SALUD"},
      {"April", "05042024", "10042024", "A000123", "", "EPS", "A123,10/02/2024,01/04/2024,30/04/2024,EPS002,EPS"},
      {"December", "05122024", "10122024", "A000123", "", "EPS", "A123,10/02/2024,01/12/2024,31/12/2024,EPS002,EPS"},
      {"month 13: no day", "05132024", "10132024", "A000123", "", "EPS", "A123,10/02/2024,01/13/2024,/13/2024,EPS002,EPS"},
      {"separator", "01022024", "10022024", "A000123", "S", "EPS", "A_123,10/02/2024,01/02/2024,29/02/2024,EPS002,EPS"},
      {"number zero", "01022024", "10022024", "A000000", "S", "EPS", "A_,10/02/2024,01/02/2024,29/02/2024,EPS002,EPS"},
      // Runs of blanks: even ones vanish, odd ones keep one; a star is a blank.
      {"name blanks", "01022024", "10022024", "A000123", "", "NUEVA  EPS   S*A", "A123,10/02/2024,01/02/2024,29/02/2024,EPS002,NUEVAEPS S A"},
  };
  put_other_files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record r = transaction(c.key, 0, 0);
    // The issue date is the same in each case and is written with its own day, unlike the two
    // dates of the period.
    r.put(t::FECHA_FACT, "10022024");
    r.put(t::FECHA_INI, c.start);
    r.put(t::FECHA_FIN, c.end);
    r.put(t::NOMBRE_ENT, c.payer);
    put_transactions({r});
    ASSERT_EQ(answer(run("50", "", c.separator)).size(), 3u);
    ASSERT_EQ(file("AF").size(), 1u);
    const std::string af = file("AF")[0];
    const std::string head = kProvider + ",IPS CLINICA DEL NORTE SAS ,NI,900999000,";
    ASSERT_EQ(af.substr(0, head.size()), head);
    const std::string rest = af.substr(head.size());
    // The comparison runs over the length of the expected text, so the fields after the payer name
    // are left to the other tests.
    EXPECT_EQ(rest.substr(0, std::string(c.expected).size()), c.expected);
  }
}

TEST_F(RipsClosing, TheGroupedServicesUnitValueIsRoundedOnce) {
  struct Case {
    long long quantity_cents, value;
    const char* expected;  // quantity, unit value, total
  };
  // The unit value is the total divided by the whole part of the quantity. Rounding 2.495 in two
  // goes would give 2.50 and then 3, which the first case rules out; 1000 over 2.50 gives 500 and
  // not 400.
  const Case cases[] = {
      {100000, 2495, "1000,2,2495"},      // 2.495: once, half up, is 2
      {200, 5, "2,3,5"},                   // 2.5 is 3
      {250, 1000, "2,500,1000"},           // the integer part of the quantity
      {300, 1000, "3,333,1000"},
      {-200, 1000, "2,500,1000"},          // a negative quantity: no sign written
      {50, 1000, ",,1000"},                // no whole quantity: empty fields
      {100, 123456789012LL, "1,3456789012,3456789012"},  // the low ten digits
  };
  put_other_files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The invoice's own amounts are zero, which shows that the AD line is drawn from the concepts
    // alone.
    put_transactions({transaction("A000001", 0, 0, 0, {{7, c.quantity_cents, c.value}})});
    ASSERT_EQ(answer(run()).size(), 3u);
    EXPECT_EQ(file("AD"), std::vector<std::string>{"A1," + kProvider + ",07," + std::string(c.expected)});
  }
}

TEST_F(RipsClosing, TheTotalsCheckRecordsEachInvoiceOnce) {
  put_other_files();
  // The check compares the services with the amount less the copayment for A invoices, taken
  // without its sign: for A000006, 20000 - 50000 is -30000 and agrees with 30000. For P and T
  // invoices the copayment is left in. A000008 has 5000 against -5000, so its difference is 10000.
  put_transactions({
      transaction("P000001", 100000, 100000, 20000),  // P: the amount itself
      transaction("T000002", 100000, 80000, 20000),   // T too: 20000 short
      transaction("A000003", 100000, 80000, 20000),   // A: the amount less the copayment
      transaction("A000004", 100000, 79000, 20000),   // 1000 short
      transaction("A000005", 100000, 80001, 20000),   // one unit over
      transaction("A000006", 20000, 30000, 50000),    // a copayment above the amount
      transaction("A000007", 0, 0, 0),                 // zero equals zero
      transaction("A000008", 5000, -5000, 0),          // a negative total never equals
  });
  // A finding of an earlier step for an invoice keeps its message.
  write_records(kTemp + "ADMIIN000050.TMP", rec::ARCHIVO_INCONS,
                {fit("015000001A000001  MED.(Archivo Pos)PO19930101    NO EXISTE", 95),
                 fit("99999999 A000004  FIRST MESSAGE", 78) + fit("FACTURA", 17)});
  Response r = run();
  const std::string m = "ERROR ARCHIVO AF NO = + AC AP AT AM ";
  // The findings come back in key order and not in the order laid, with the difference written as
  // ten digits. A000005 is over and T000002 is short, but both show a plain number without a sign.
  EXPECT_EQ(findings(), (std::vector<std::string>{
                            "015000001A000001  MED.(Archivo Pos)PO19930101    NO EXISTE",
                            "99999999 A000004  FIRST MESSAGE" + std::string(47, ' ') + "FACTURA",
                            "99999999 A000005  " + m + "0000000001" + std::string(14, ' ') + "FACTURA",
                            "99999999 A000008  " + m + "0000010000" + std::string(14, ' ') + "FACTURA",
                            "99999999 T000002  " + m + "0000020000" + std::string(14, ' ') + "FACTURA"}));
  // The answer shows the finding of the highest key.
  EXPECT_EQ(answer(r).at(0), object("07", "000050", "T000002", "", "", "99999999", "T000002",
                                     m + "0000020000", "FACTURA"));
}

TEST_F(RipsClosing, CopaymentLinesAsTable) {
  put_other_files();
  put_patient("000000012345678", "CC ");
  put_patient("0000098765-01  ", "TI ");
  put_patient("000012345678-01", "CE ");
  put_patient("AB0012345      ", "PA ");
  put_transactions({transaction("A000001", 0, 0)});
  // Identifications lose their leading zeros but keep a hyphen and what follows it, and zeros
  // after a letter stay. Amounts are written without a sign and with their low eight digits:
  // -1234567890 becomes 34567890 and 987654321 becomes 87654321.
  put_copayments({
      copayment("A000001", "000000012345678", 3500, 0),
      copayment("A000001", "0000098765-01  ", 0, 0),
      copayment("A000001", "000000000000000", 100, 100),  // no identification: no line
      copayment("A000002", "000012345678-01", -1234567890, 987654321),
      copayment("A000002", "AB0012345      ", 1, 2),
      copayment("A000003", "000000055555555", 10, 20),  // no patient: no type
      copayment("A000004", "0000012345-    ", 0, 0),     // nothing after the hyphen
  });
  Response r = run();
  // Invoices A000002 to A000004 have no transaction in this run and still get their lines: the
  // copayment file is read by itself.
  EXPECT_EQ(file("PU"), (std::vector<std::string>{
                            "A000001," + kProvider + ",CC,12345678,0,3500",
                            "A000001," + kProvider + ",TI,98765-01,0,0",
                            "A000002," + kProvider + ",CE,12345678-01,87654321,34567890",
                            "A000002," + kProvider + ",PA,AB0012345,2,1",
                            "A000003," + kProvider + ",,55555555,20,10",
                            "A000004," + kProvider + ",,12345-,0,0"}));
  // The last copayment's key is the invoice followed by all 15 characters of the patient, blanks
  // included. The patient field is filled because no record was laid for that patient.
  EXPECT_EQ(answer(r).at(0), object("  ", "000050", "A000001", "A0000040000012345-    ", "0000012345-    "));
}

TEST_F(RipsClosing, EmptyWorkFilesGiveEmptyFilesAndTheirStates) {
  // One line in each of the other files sets them apart from the three that must come out empty.
  put_other_files("000050", 1);
  put_transactions({});
  // No transaction: "08"; no copayment either: "07", the later.
  Response r = run();
  EXPECT_EQ(answer(r), (std::vector<std::string>{object("07", "000050", ""), ",\"RUTAS3\":[", names("000050")}));
  EXPECT_TRUE(file("AF").empty());
  EXPECT_TRUE(file("AD").empty());
  EXPECT_TRUE(file("PU").empty());
  // Files without lines get no control line; their counts are zero.
  std::vector<std::string> ct;
  for (const char* code : {"US", "AC", "AP", "AH", "AU", "AN", "AM", "AT"})
    ct.push_back(kProvider + ",29/02/2024," + code + "000050,1");
  EXPECT_EQ(file("CT"), ct);
  // The zeros in the first and third place are AF and AD, which have no lines in this run; a count
  // of zero is stored even though no control line is written.
  EXPECT_EQ(stored_counts("000050"), (std::vector<long long>{0, 1, 0, 1, 1, 1, 1, 1, 1, 1}));

  // Copayments without transactions: the lines carry the step's provider
  // code; "08" stays.
  put_copayments({copayment("A000001", "000000012345678", 10, 0)});
  // The short code leaves the branch off: 1100123456 instead of 110012345607. No transaction is
  // there to supply a provider, and the patient has no record, so the document type is empty.
  r = run("50", "", "", "S");
  EXPECT_EQ(answer(r).at(0), object("08", "000050", "", "A000001000000012345678", "000000012345678"));
  EXPECT_EQ(file("PU"), std::vector<std::string>{"A000001,1100123456,,12345678,0,10"});
}

TEST_F(RipsClosing, TheCopaymentSwitchCountsThePayments) {
  put_other_files();
  // Blank and empty lines are mixed in on purpose: the count must be 3, the lines with text, and
  // not 5.
  write_text(kExport + "AC000050.TXT", {"AC1", "   ", "AC2", "", "AC3"});
  put_transactions({transaction("A000001", 0, 0)});
  put_copayments({copayment("A000001", "000000012345678", 10, 0), copayment("A000002", "000000012345678", 10, 0)});
  put_patient("000000012345678", "CC ");
  run("50", "S");
  EXPECT_EQ(file("CT"), (std::vector<std::string>{kProvider + ",29/02/2024,AF000050,1",
                                                   kProvider + ",29/02/2024,AC000050,3",
                                                   kProvider + ",29/02/2024,PU000050,2"}));
  // The payments' count is not stored.
  EXPECT_EQ(stored_counts("000050"), (std::vector<long long>{1, 0, 0, 3, 0, 0, 0, 0, 0, 0}));
  // Without the switch the file is written, not counted.
  run("50", "N");
  EXPECT_EQ(file("PU").size(), 2u);
  EXPECT_EQ(file("CT").size(), 2u);
}

TEST_F(RipsClosing, TheProviderCodeAndCompanyAdjustments) {
  put_other_files("000050", 1);
  struct Case {
    const char* what;
    long long nit;
    const char* branch;
    const char* short_code;
    const char* site;
    const char* posted;
    const char* af;  // provider, name, type, identification, invoice number
    const char* ad;  // the first AD line
    const char* ct;  // provider of the control lines
  };
  // Without branch digits the code ends in 01. A posted code is taken for the tax number named in
  // the overrides when the branch is 01, and passed over when it is 03. For 900999012 the first
  // two digits of the site choose the regional code, 22001 giving REGIONAL0022, and concept 03 is
  // reported as 06. The letter A of the invoice becomes 1, is dropped or stays, behind the lead
  // HS, XY or V1.
  const Case cases[] = {
      {"general", 900999000, "07", "", "", "", "110012345607,IPS CLINICA DEL NORTE SAS ,NI,900999000,A12",
       "A12,110012345607,03,1,500,500", "110012345607"},
      {"short code", 900999000, "07", "S", "", "", "1100123456,IPS CLINICA DEL NORTE SAS ,NI,900999000,A12",
       "A12,1100123456,03,1,500,500", "1100123456"},
      {"branch not digits", 900999000, "X1", "", "", "", "110012345601,IPS CLINICA DEL NORTE SAS ,NI,900999000,A12",
       "A12,110012345601,03,1,500,500", "110012345601"},
      {"posted code", 900999021, "01", "", "", "POSTED000001",
       "POSTED000001,IPS CLINICA DEL NORTE SAS ,NI,900999021,A12", "A12,POSTED000001,03,1,500,500", "POSTED000001"},
      {"posted code, other branch", 900999021, "03", "", "", "POSTED000001",
       "110012345603,IPS CLINICA DEL NORTE SAS ,NI,900999021,A12", "A12,110012345603,03,1,500,500", "110012345603"},
      {"lead, letters, check digit", 900999011, "07", "", "", "",
       "110012345607,IPS CLINICA DEL NORTE SAS ,NI,9009990117,HS112", "HS112,110012345607,03,1,500,500", "110012345607"},
      {"codes by branch", 900999012, "07", "", "22001", "",
       "REGIONAL0022,IPS CLINICA DEL NORTE SAS ,NI,900999012,XY12", "XY12,REGIONAL0022,06,1,500,500", "REGIONAL0022"},
      {"codes by branch, other", 900999012, "07", "", "99001", "",
       "REGIONAL0000,IPS CLINICA DEL NORTE SAS ,NI,900999012,XY12", "XY12,REGIONAL0000,06,1,500,500", "REGIONAL0000"},
      {"lead variants", 900999013, "07", "", "", "", "110012345607,IPS CLINICA DEL NORTE SAS ,NI,900999013,V1A12",
       "V1A12,110012345607,03,1,500,500", "110012345607"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The check digit is 7 for each case, but it is written for 900999011 alone, as 9009990117.
    company(c.nit, c.branch, "7");
    // Concept 03 is the lower of the two, so its line is the first in AD and the one the table
    // expects.
    put_transactions({transaction("A000012", 0, 0, 0, {{3, 100, 500}, {9, 100, 700}}),
                      transaction("P000013", 0, 0, 0, {}, "")});
    ASSERT_EQ(answer(run("50", "", "", c.short_code, c.site, c.posted)).size(), 3u);
    ASSERT_EQ(file("AF").size(), 2u);
    EXPECT_EQ(file("AF")[0].substr(0, std::string(c.af).size()), c.af);
    ASSERT_FALSE(file("AD").empty());
    EXPECT_EQ(file("AD")[0], c.ad);
    EXPECT_EQ(file("CT").at(0), std::string(c.ct) + ",29/02/2024,AF000050,2");
  }
  // The variants' default, the letters converted: P to Z under 11001 only.
  company(900999013, "07");
  Record other = transaction("P000013", 0, 0);
  // The first transaction keeps the city 11001 that transaction() sets. City 05001 has no variant
  // of its own and falls to the default, which gives the lead V9 and converts no letter.
  other.put(t::CIUDAD, "05001");
  put_transactions({transaction("P000012", 0, 0), other});
  run();
  // Offset 41 skips the company name, the document type and the tax number with their commas. The
  // seven characters are the invoice number, a comma and the first digit of the date.
  EXPECT_EQ(file("AF")[0].substr(kProvider.size() + 41, 7), "V1Z12,2");
  EXPECT_EQ(file("AF")[1].substr(kProvider.size() + 41, 7), "V9P13,2");
}

// ---- failures and the remittance ---------------------------------------------------------

TEST_F(RipsClosing, AMissingFileAnswersItsNameAndTouchesNothing) {
  put_other_files("000050", 2);
  put_transactions({transaction("A000001", 0, 0)});
  // The first run sets a known state: one AF line and eight files of two lines make nine control
  // lines, and AD is empty because the transaction has no concepts.
  run();
  const std::vector<std::string> ct = file("CT");
  ASSERT_EQ(ct.size(), 9u);
  const std::vector<long long> counts = stored_counts("000050");
  ASSERT_EQ(counts, (std::vector<long long>{1, 2, 0, 2, 2, 2, 2, 2, 2, 2}));

  // The stays file is missing: "35" with its name; the control file and the
  // remittance are as they were.
  remove_file(kExport + "AH000050.TXT");
  // Two transactions now instead of one: a step that stored its counts before finding the file
  // missing would leave a 2 in the first place.
  put_transactions({transaction("A000001", 0, 0), transaction("A000002", 0, 0)});
  expect_error(run(), "35", "C:/ZELTRIO/EXPORTAR/AH000050.TXT", kStep);
  EXPECT_EQ(file("CT"), ct);
  EXPECT_EQ(stored_counts("000050"), counts);

  // A remittance of the first run: no control file at all.
  put_remittance("000051", {});
  write_records(kTemp + "ADMIIN000051.TMP", rec::ARCHIVO_INCONS, {});
  put_copayments({}, "000051");
  put_transactions({transaction("A000001", 0, 0)}, "000051");
  put_other_files("000051", 1);
  // AT stands last among the ten counts, so a step that wrote control lines or counts as it went
  // along would have left traces before it got here.
  remove_file(kExport + "AT000051.TXT");
  expect_error(run("51"), "35", "C:/ZELTRIO/EXPORTAR/AT000051.TXT", kStep);
  EXPECT_FALSE(files::file_exists(kExport + "CT000051.TXT"));
  EXPECT_EQ(stored_counts("000051"), (std::vector<long long>(10, 0)));
}

TEST_F(RipsClosing, AMissingRemittanceOrWorkFileIsAnswered) {
  put_other_files();
  expect_error(run("52"), "KQ-2", "08", kStep);
  // The remittance is looked for before any export is written.
  EXPECT_FALSE(files::file_exists(kExport + "AF000052.TXT"));
  // No transactions of this operator.
  expect_error(run("50", "", "", "", "", "", "OTRO"), "35", "C:/ZELTRIO/TEMP/OTROIN000050.TMP", kStep);
  put_transactions({});
  remove_file(kTemp + "ADMIPU000050.TMP");
  // The transactions file is there, though empty, and SetUp laid the findings file, so the
  // copayment file is the one missing. The program name ends in -COPA here and in -TRAN below,
  // which tells the two failures apart.
  expect_error(run(), "35", "C:/ZELTRIO/TEMP/ADMIPU000050.TMP", "rips-control-file-export-COPA");
  put_copayments({});
  remove_file(kTemp + "ADMIAF000050.TMP");
  expect_error(run(), "35", "C:/ZELTRIO/TEMP/ADMIAF000050.TMP", "rips-control-file-export-TRAN");
}

TEST_F(RipsClosing, AChangeToTheRemittanceWhileTheStepRunsIsKept) {
  put_other_files("000050", 1);
  put_transactions({transaction("A000001", 0, 0)});
  // The step reads the remittance, then waits for it to be free: the change
  // comes while it waits (the claim's companion open in the host).
  files::FileClaim held;
  // The claim is taken without waiting. While the test holds it the step cannot go on to write the
  // remittance.
  ASSERT_TRUE(held.take(kExport + "RIPS000050.LCK", 0).ok());
  Response r;
  std::thread step([&] { r = run(); });
  // An EXPECT and not an ASSERT: returning from here would destroy a thread that has not been
  // joined, and that ends the whole test program.
  EXPECT_TRUE(host().wait_until_open(local(kExport + "RIPS000050.LCK") + "-lock")) << "the step never waited";
  Record changed = remittance("000050");
  // Both fields are ones the step does not set itself. If it wrote back the record it read before
  // waiting, the old note and the empty slot would return.
  changed.put(e::OBSERV, "CAMBIADA MIENTRAS TANTO");
  changed.put(e::factura(1), "A000001");
  put_record(kRemittances, rec::ARCHIVO_ENVIOS, changed.bytes());
  // The claim must go before the join, or the test would sit waiting for a step that is itself
  // waiting for the claim. The answer in r may be read after the join and not earlier, as the
  // other thread writes it.
  held.release();
  step.join();
  ASSERT_EQ(answer(r).size(), 3u) << r.body;
  Record after = remittance("000050");
  EXPECT_EQ(after.str(e::OBSERV), fit("CAMBIADA MIENTRAS TANTO", 50));
  EXPECT_EQ(after.str(e::factura(1)), "A000001");
  // The counts are stored on top of the change, so the step neither lost the other writer's fields
  // nor gave up its own.
  EXPECT_EQ(stored_counts("000050"), (std::vector<long long>{1, 1, 0, 1, 1, 1, 1, 1, 1, 1}));
}

}  // namespace
}  // namespace ips::test
