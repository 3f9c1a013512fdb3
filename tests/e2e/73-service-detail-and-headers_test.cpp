// invoice-service-detail, invoice-header-listing and invoice-lines-check over
// HTTP: an invoice's voucher lines by concept or by line with their tariff
// descriptions (the voucher's table, else its class's in the invoice's
// agreement), by patient name, with the scan's state, the two switches and
// the running total; the closed headers of an opening-date range with their
// filters, lookups and totals, two lines a header; the first voucher of an
// invoice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-ciudad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-serv-hosp.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "tests/e2e/invoice_listing_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace listing;

// The first two get patient records in the tests that need them. kMissing never gets one, so that
// the answers for an unknown patient can be checked.
const std::string kZapata = "000000073100001", kAlvarez = "000000073100002", kMissing = "000000073199999";

std::string b(size_t k) { return std::string(k, ' '); }
// A signed whole number as stored: the sign in the zone of its last digit.
std::string zoned(long long v, size_t width) {
  // The string is first sized to the full width because move_signed writes into it in place. The
  // sign shares the last digit's position and takes no extra one: zero in eleven positions is ten
  // zeros and an @.
  std::string s(width, '0');
  move_signed(s.data(), width, 0, Decimal::whole(v));
  return s;
}

// The name is laid in columns of fifteen characters, so its first fifteen are also the first
// surname.
void lay_patient(const std::string& id, const std::string& name, const std::string& city) {
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, id);
  p.put(rec::pacientes::NOMBRE, name);
  // Takes what follows the tenth character of the id, so 000000073100002 gives AF-00002. A shorter
  // id than ten would throw.
  p.put(rec::pacientes::NRO_AFIL, "AF-" + id.substr(10));
  p.put(rec::pacientes::SEXO, "F");
  p.put(rec::pacientes::CIUDAD, city);
  p.put(rec::pacientes::_1ER_APEL, name.substr(0, 15));
  p.put(rec::pacientes::TIPO_ID, "CC");
  p.put(rec::pacientes::DIRECC, "CALLE 1");
  p.put(rec::pacientes::TELEFONO, "3001234567");
  put_record(company(rec::ARCHIVO_PACIENTES), rec::ARCHIVO_PACIENTES, p.bytes());
}

// Lays two agreements, each naming a table for class 4 and one for class 5, and the table entries
// they lead to. A1 is the agreement of the invoices with a header, SO the one used when there is
// none.
void lay_tariffs() {
  std::vector<std::string> agreements;
  for (auto [code, c4, c5] : std::vector<std::tuple<std::string, std::string, std::string>>{{"A1", "T4", "T5"},
                                                                                            {"SO", "S4", "S5"}}) {
    Record a(rec::ARCHIVO_TARIFAS);
    a.initialize();
    a.put(rec::tarifas::COD, code);
    a.put(rec::tarifas::CLASS_CODE(4), c4);
    a.put(rec::tarifas::CLASS_CODE(5), c5);
    agreements.emplace_back(a.bytes());
  }
  write_records(company(rec::ARCHIVO_TARIFAS), rec::ARCHIVO_TARIFAS, agreements);
  std::vector<std::string> tables;
  // A key is the table, the class digit and the code: T55CONS1 is table T5, class 5, CONS1. CONS2
  // has no entry, so its line is expected with a blank concept.
  for (auto [key, description] : std::vector<std::pair<std::string, std::string>>{
           {"T55CONS1", "CONSULTA GENERAL"}, {"T55CONS5", "CONSULTA CONTROL"},
           {"T57PYP1", "CONTROL PYP"}, {"S55CONS1", "CONSULTA SIN FACTURA"}}) {
    Record t(rec::ARCHIVO_TABLAS);
    t.initialize();
    t.put(rec::tablas::LLAVE, key);
    t.put(rec::tablas::DESCRIPTAB, description);
    tables.emplace_back(t.bytes());
  }
  write_records(company(rec::ARCHIVO_TABLAS), rec::ARCHIVO_TABLAS, tables);
}

// Lays patients, tariffs, headers and vouchers for three invoices, one of them without a header.
// detail() asks for an invoice's listing and list() returns its rows.
class InvoiceServiceDetail : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_patient(kZapata, "ZAPATA         PEREZ          ANA", "11001");
    lay_patient(kAlvarez, "ALVAREZ        GOMEZ          LUIS", "05001");
    lay_tariffs();
    // P000009 is left out on purpose: its voucher below must fall back to the agreement SO.
    lay_headers({{"F000001"}, {"F000002"}});
    // Values are in hundredths and the number after the lines is the discount. The second drug
    // voucher is worth 10.00 less 50.00, so its -40 becomes a return row. In 015000001 one blank
    // line does not hide CONS5, while CONS9 after three blank lines stays out of the listing.
    std::vector<Voucher> v = {
        {"010000001", "F000001", {{"DROGA1", 150075}}, 20000, kZapata},
        {"010000002", "F000001", {{"DROGA2", 1000}}, 5000, kZapata},
        {"012000001", "F000001", {{"LB1234", 10000, 100}, {"LB999", 20000, 200}}, 0, kAlvarez},
        {"015000001", "F000001", {{"CONS1", 5000}, {"CONS2", 2500, 200}, {"", 0, 0}, {"CONS4", 40}, {"CONS5", 1000}},
         0, kAlvarez},
        {"017000001", "F000001", {{"PYP1", 2000}}, 0, kMissing},
        {"015000002", "F000001", {{"", 0, 0}, {"", 0, 0}, {"", 0, 0}, {"CONS9", 9900}}, 0, kZapata},
        {"010000003", "F000002", {{"DROGA3", 700}}, 0, kZapata},
        {"015000009", "P000009", {{"CONS1", 4500}}, 0, kZapata},
    };
    lay_vouchers(v);
    // The stamps and detail text of the first drug voucher and of the
    // voucher without patient.
    std::vector<Record> single = records_in(company_single(), rec::FACTURA_SERVICIOS);
    // The stamps have no place in the Voucher list above, so the file is read back, two records
    // are changed and the whole set is written again.
    std::vector<std::string> raws;
    for (Record& r : single) {
      // Records are picked by key, so the order in which the file gives them does not matter.
      if (r.get(fs::LLAVE) == "010000001") {
        // A stamp is four characters of operator, six of date and two more. ADMI240310AB is
        // expected to come out as ADMI and 240310.
        r.put(13417, 12, "ADMI240310AB");
        r.put(13437, 12, "OPE2240311CD");
        r.put(14664, 12, "RIPS240312EF");
        // Quotes would break the JSON and must come out blank, while the stars must survive.
        r.put(fs::DETALLE, "FORMULA \"DE\" *CONTROL*");
        r.put(fs::ESPEC_ELAB, "010");
        r.put(fs::EMBAR_ESTAD, "5");
      }
      // With no patient record, this text is what the row shows as the patient's name, and it also
      // decides the row's place in the order by name.
      if (r.get(fs::LLAVE) == "017000001") r.put(fs::DETALLE, "PACIENTE SIN FICHA");
      raws.emplace_back(r.bytes());
    }
    // Unchanged records are in the list too, because the write replaces the file's contents.
    write_records(company_single(), rec::FACTURA_SERVICIOS, raws);
  }
  static std::string company_single() { return demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT"); }
  // The sixth item decides whether stamps and detail are shown, which takes a capital S. The
  // seventh, when N, turns the amounts to zero. The defaults show both.
  static Response detail(std::string_view invoice, std::string_view stamps = "S", std::string_view values = " ") {
    return call("invoice-service-detail",
                datosh({kSession, kCompany, "\\CONTROL\\", invoice, "", stamps, values, "1234567", "ADMI", ""}));
  }
  // An answer that does not parse becomes an empty array, so the size assertion reports it before
  // a row is indexed.
  static json list(const Response& r) {
    json j = parsed(r);
    return j.is_discarded() ? json::array() : j["TEMP"];
  }
};

TEST_F(InvoiceServiceDetail, LinesByPatientWithConceptsDescriptionsAndRunningTotal) {
  const Response r = detail("F000001");
  ASSERT_EQ(r.status, 200);
  const json l = list(r);
  // Expected columns of one row: quantity, value and running total are plain numbers here and are
  // turned into their stored form by zoned() when compared.
  struct Row {
    const char* comp;
    std::string name, concepto, codigo;
    long long cant, valor, total;
  };
  // Rows go by patient name. LB1234 and LB999 merge into one laboratory row of 100 + 200 = 300
  // with quantity 3. The drugs are 1500.75 less 200.00, shown as 1300 without decimals. CONS4,
  // worth 0.40, gives no row. The total runs 300, 350, 375, 385, 405, 1705 and falls to 1665 with
  // the return.
  const std::vector<Row> rows = {
      {"000001", "ALVAREZ", "EXAMENES DE LABORATORIO", "LB" + b(10), 3, 300, 300},
      {"000001", "ALVAREZ", "CONSULTA GENERAL", "CONS1", 1, 50, 350},
      {"000001", "ALVAREZ", "", "CONS2", 2, 25, 375},
      {"000001", "ALVAREZ", "CONSULTA CONTROL", "CONS5", 1, 10, 385},
      {"000001", "PACIENTE SIN FICHA", "CONTROL PYP", "PYP1", 1, 20, 405},
      {"000001", "ZAPATA", "DROGAS", "", 0, 1300, 1705},
      {"000002", "ZAPATA", "MENOS DEVOLUCION DROGA", "", 0, -40, 1665},
  };
  // Must stop the test on a mismatch, since the loop below indexes the answer by the expected
  // rows.
  ASSERT_EQ(l.size(), rows.size()) << r.body;
  for (size_t i = 0; i < rows.size(); ++i) {
    const json& e = l[i];
    const std::string what = std::to_string(i);
    EXPECT_EQ(e["ESTADO"], "01") << what;       // a voucher of another invoice ended the scan
    EXPECT_EQ(e["NRO_FACT"], "000001") << what;  // the last voucher of the invoice read (017000001)
    EXPECT_EQ(e["COMP"], rows[i].comp) << what;
    // Compares only the start of the name, as the row gives the first surname and the answer the
    // full name.
    EXPECT_EQ(std::string(e["NOM_PACI"]).substr(0, rows[i].name.size()), rows[i].name) << what;
    EXPECT_EQ(e["CONCEPTO"], fit(rows[i].concepto, 30)) << what;
    EXPECT_EQ(e["CODIGO"], fit(rows[i].codigo, 12)) << what;
    EXPECT_EQ(e["CANT"], zoned(rows[i].cant, 5)) << what;
    EXPECT_EQ(e["VALOR"], zoned(rows[i].valor, 11)) << what;
    EXPECT_EQ(e["VALOR_TOT"], zoned(rows[i].total, 9)) << what;
  }
  // The patient without record: the detail's start as name, blank affiliation and sex.
  EXPECT_EQ(l[4]["ID"], kMissing);
  EXPECT_EQ(l[4]["AFILIACION"], b(16));
  EXPECT_EQ(l[4]["ESTADO_CONTAB"], b(2));
  EXPECT_EQ(l[0]["AFILIACION"], fit("AF-00002", 16));
  EXPECT_EQ(l[0]["ESTADO_CONTAB"], "F ");
  EXPECT_EQ(l[1]["CL_FACT"], "5");
  // The stamps, the detail and the edited codes of the first drug voucher.
  const json& d = l[5];
  EXPECT_EQ(d["OPER_ELAB"], "ADMI");
  EXPECT_EQ(d["FECHA_ELAB"], "240310");
  EXPECT_EQ(d["OPER_MOD"], "OPE2");
  EXPECT_EQ(d["FECHA_MOD"], "240311");
  EXPECT_EQ(d["OPER_RIPS"], "RIPS");
  EXPECT_EQ(d["FECHA_RIPS"], "240312");
  EXPECT_EQ(d["DETALLE"], fit("FORMULA  DE  *CONTROL*", 30));  // a stored quote blank, its stars kept
  // Stored as 010; the leading zero is edited away but its position is kept, so three characters
  // remain.
  EXPECT_EQ(d["ESPEC"], " 10");
  EXPECT_EQ(d["COND"], " 5");
  EXPECT_EQ(d["CAUSA_EXT"], "  ");
  EXPECT_EQ(d["CL_FACT"], "0");
  EXPECT_EQ(d["FECHA"], "20240310");
  // The lines are sent as built: their blanks kept.
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_GE(lines.size(), 2u);
  // The two blanks after the colon belong to the line as built. Parsed JSON would not show their
  // loss, so the raw text is compared.
  EXPECT_EQ(lines[1].substr(0, 35), "{\"ESTADO\":\"01\",\"NRO_FACT\":  \"000001");
  // The fields have fixed widths, so a change in any of them shows up in this length.
  EXPECT_EQ(lines[1].size(), 735u);
}

TEST_F(InvoiceServiceDetail, SwitchesStatesAndTheAgreementWithoutHeader) {
  // Stamps other than "S", values "N".
  json l = list(detail("F000001", "s", "N"));
  ASSERT_EQ(l.size(), 7u);
  for (const json& e : l) {
    EXPECT_EQ(e["VALOR"], "0000000000@");
    EXPECT_EQ(e["VALOR_TOT"], "00000000@");
    EXPECT_EQ(e["OPER_ELAB"], b(4));
    EXPECT_EQ(e["DETALLE"], b(30));
  }
  // The scan ends at a voucher of the next invoice.
  l = list(detail("F000002"));
  // The next voucher by invoice is P000009's, which ends the scan with state 01. 000003 is the end
  // of the last key read, 010000003.
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0]["ESTADO"], "01");
  EXPECT_EQ(l[0]["NRO_FACT"], "000003");
  // No voucher of the invoice: one line of the state.
  l = list(detail("Z000001"));
  // Nothing was read, so the state row has a blank voucher number and a blank value, not a zero
  // with a sign.
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0]["ESTADO"], "08");
  EXPECT_EQ(l[0]["NRO_FACT"], b(6));
  EXPECT_EQ(l[0]["VALOR"], b(11));
  // An invoice without header takes the agreement "SO"; its voucher is the
  // file's last, so the scan ends at the end of the file.
  l = list(detail("P000009"));
  ASSERT_EQ(l.size(), 1u);
  // Without a header the path is SO, its class 5 table S5, then the key S55CONS1. The same CONS1
  // under A1 reads CONSULTA GENERAL.
  EXPECT_EQ(l[0]["CONCEPTO"], fit("CONSULTA SIN FACTURA", 30));
  EXPECT_EQ(l[0]["ESTADO"], "00");
}

TEST_F(InvoiceServiceDetail, ErrorDetailsAndTheFirstVoucherCheck) {
  // The first voucher of an invoice, and none.
  auto check = [](std::string_view invoice) {
    // Returns the single answer line: the state, then the last six digits of the first voucher's
    // key, between bars.
    return body_line(call("invoice-lines-check", datosh({kSession, kCompany, "\\CONTROL\\", invoice, "XXXX"})));
  };
  EXPECT_EQ(check("F000001"), "00|000001|");
  EXPECT_EQ(check("F000002"), "00|000003|");
  EXPECT_EQ(check("Z000001"), "08|      |");
  // One character short of F000001: the invoice must match in full, not by its beginning.
  EXPECT_EQ(check("F00000"), "08|      |");

  // A file never read must still be there; its answer names the listing's detail.
  remove_file(company(rec::ARCHIVO_GR_SER));
  const ErrorPage e = error_page(detail("F000001").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_NE(e.datosrecibidos.find("KQ-GRUPOSER.DAT"), std::string::npos);
  EXPECT_EQ(e.programa_id, "QMT508-GRSER");
  remove_file(company_single());
  // From here on the voucher file is gone, so these removals have to stay behind the checks that
  // read it.
  const ErrorPage c = error_page(call("invoice-lines-check", datosh({kSession, kCompany, "\\CONTROL\\", "F000001"})).body);
  EXPECT_EQ(c.statuscode, "35");
  EXPECT_EQ(c.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA.DAT");
  EXPECT_EQ(c.programa_id, "invoice-lines-check");
}


// ---- invoice-header-listing --------------------------------------------------------------

struct Listed {
  // The defaults describe an ordinary header that passes the filters. The list in SetUp fills the
  // fields by position, so their order here must not change without changing that list.
  std::string key, opening, myt = "S", state = "1", service = "01", patient = kZapata, blocking = "OPB1";
  long long nit = 800111222, remittance = 41;
};

// Lays five headers around March 2024, with one city, one service and one patient to look up.
// listing() sends a request and list() returns the rows, closing row included.
class InvoiceHeaderListing : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_patient(kZapata, "ZAPATA         PEREZ          ANA", "11001");
    Record c(rec::ARCHIVO_CIUDAD);
    c.initialize();
    c.put(rec::ciudad::CODIGO, "11001");
    c.put(rec::ciudad::NOMBRE, "BOGOTA DISTRITO CAPITAL");
    put_record(demo::Writer::data(rec::ARCHIVO_CIUDAD.default_name), rec::ARCHIVO_CIUDAD, c.bytes());
    Record sh(rec::ARCHIVO_SERV_HOSP);
    sh.initialize();
    sh.put(rec::serv_hosp::CODIGO, "01");
    sh.put(rec::serv_hosp::NOMBRE, "HOSPITALIZACION GENERAL ADULTOS");
    put_record(demo::Writer::data(rec::ARCHIVO_SERV_HOSP.default_name), rec::ARCHIVO_SERV_HOSP, sh.bytes());
    std::vector<std::string> raws;
    // For March, F000002 drops out by its N, F000003 by its state 0 and F000009 by opening in
    // April. F000001 and P000001 remain; the latter has an unknown service and patient, no
    // remittance and no blocking operator.
    for (const Listed& x : std::vector<Listed>{{"F000001", "20240301"},
                                               {"F000002", "20240315", "N"},
                                               {"F000003", "20240320", "S", "0"},
                                               {"P000001", "20240331", "S", "1", "77", kMissing, "    ", 900333444, 0},
                                               {"F000009", "20240401"}}) {
      Record h(rec::ARCHIVO_NUMERACION);
      h.initialize();
      h.put(n::LLAVE_NUM, x.key);
      h.put(n::ESTADO_NUM, x.state);
      h.set(n::NIT_NUM, x.nit);
      h.put(n::DESCRIP_NUM, "ENTIDAD UNO");
      h.put(n::PACIENTE_NUM, "ZAPATA \"PEREZ\" ANA");
      h.put(n::IDPAC_NUM, x.patient);
      h.put(n::FECHA_ING, x.opening);
      h.put(n::FECHA_RET, "20240405");
      h.put(n::MYT_NUM, x.myt);
      h.put(n::SERVIC_NUM, x.service);
      h.set(n::ENVIO_NUM, x.remittance);
      h.put(n::OPERBLOQ_NUM, x.blocking);
      h.put(n::CONVENIO_NUM, "A1");
      h.set(n::CONTROLCAP_NUM, 12LL);
      // Only this header gets amounts, so P000001 shows how zero amounts are printed.
      if (x.key == "F000001") {
        h.put(n::FECHA_FACT(1), "202403");
        // 15000000 hundredths are 150000.00, the gross value expected once the April entry below
        // is left out.
        h.set(n::VLR_FACT(1), Decimal(15000000, 2));
        h.put(n::FECHA_FACT(2), "202404");  // after the final date's month
        h.set(n::VLR_FACT(2), Decimal(9900, 2));
        h.set(n::COPAGO_NUM, 5000LL);
        h.set(n::PORCENTCOP_NUM, Decimal(1000, 2));
        h.set(n::COPAGOS_NUM, 1000LL);
        // Fills movement slot k, counted from 1, with its date, reference and amount in
        // hundredths.
        auto movement = [&](int k, std::string_view date, std::string_view ref, long long cents) {
          h.put(n::FECHA_ABON(k), date);
          h.put(n::SECU_ABON(k), ref);
          h.set(n::VLR_ABON(k), Decimal(cents, 2));
        };
        // 200.00 and the next movement's 50.00 give the 250.00 of payments. The third, 300.00,
        // counts toward the co-payments instead, where 300 less 1000 is shown as 700.00.
        movement(1, "20240305", "R1X00001001", 20000);  // a payment
        movement(2, "20240306", "GA000002001", 5000);   // an objection movement: payment total
        movement(3, "20240307", "1R000003001", 30000);  // a co-payment
        movement(4, "20240410", "R1X00004001", 99900);  // after the final date
      }
      raws.emplace_back(h.bytes());
    }
    write_records(company(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION, raws);
  }
  // The defaults 99, **** and 99 filter nothing, so a test passes on only the filter it is about.
  static Response listing(std::string_view kind, std::string_view from, std::string_view to,
                          std::string_view payer = "99", std::string_view blocking = "****",
                          std::string_view remittance = "99") {
    return call("invoice-header-listing",
                datosh({kSession, kCompany, "\\CONTROL\\", kind, from, to, payer, blocking, remittance}));
  }
  static json list(const Response& r) {
    json j = parsed(r);
    return j.is_discarded() ? json::array() : j["FACTURA"];
  }
};

TEST_F(InvoiceHeaderListing, TwoLinesAHeaderWithLookupsAndTotals) {
  const Response r = listing("2", "20240301", "20240331");
  const std::vector<std::string> lines = filled_lines_of(r.body);
  // One opening line, two lines for each of the two headers and for the closing row, and one
  // closing line make eight. Stopping here protects the indexes below.
  ASSERT_EQ(lines.size(), 8u) << r.body;
  EXPECT_EQ(lines[0], "{\"FACTURA\":[");
  EXPECT_EQ(lines[1].size(), 812u);
  EXPECT_EQ(lines[1].substr(0, 40), "{\"ORDEN\":\"          \",\"FACTURA\":\"F000001");
  EXPECT_EQ(lines[2].substr(0, 10), "\"OBSERV\":\"");
  EXPECT_EQ(lines[7], "]}");
  const json l = list(r);
  ASSERT_EQ(l.size(), 3u);
  const json& f = l[0];
  EXPECT_EQ(f["NIT"], "0800111222");
  EXPECT_EQ(f["ENVIO"], "000041");
  EXPECT_EQ(f["NOMBRE"], fit("ZAPATA  PEREZ  ANA", 40));  // a stored quote goes out blank
  EXPECT_EQ(f["SERHO"], "01");
  EXPECT_EQ(f["SERVIC"], "HOSPITALIZACION GENE");
  EXPECT_EQ(f["CIUDAD"], "BOGOTA DISTRITO ");
  EXPECT_EQ(f["APEL1"], "ZAPATA         ");
  EXPECT_EQ(f["TIPOID"], "CC ");
  EXPECT_EQ(f["VLRBRUTO"], b(6) + "150000.00");   // April's entry left out
  EXPECT_EQ(f["VLRABONOS"], b(9) + "250.00");     // the payments up to the final date
  EXPECT_EQ(f["VLRCOPAGOS"], b(9) + "700.00");    // 300 less the co-payment value 1000, no sign
  EXPECT_EQ(f["COPAGOEST"], b(8) + "5000.00");
  EXPECT_EQ(f["PORCCOPAGO"], "10.00");
  EXPECT_EQ(f["CNCAP"], "0012");
  EXPECT_EQ(f["ITEM"], "001");
  EXPECT_EQ(f["REGIMEN"], "2");
  // A service and a patient that are not there.
  const json& p = l[1];
  // Numbered 002 although two filtered headers lie between it and F000001 in the file: ITEM counts
  // the headers listed.
  EXPECT_EQ(p["FACTURA"], "P000001");
  // Without a service record the code itself fills the description, padded to its twenty
  // positions.
  EXPECT_EQ(p["SERVIC"], "77" + b(18));
  EXPECT_EQ(p["CIUDAD"], b(16));
  EXPECT_EQ(p["APEL1"], b(15));
  EXPECT_EQ(p["VLRBRUTO"], b(15));
  EXPECT_EQ(p["PORCCOPAGO"], b(5));
  EXPECT_EQ(p["ITEM"], "002");
  // The closing row.
  EXPECT_EQ(l[2]["NIT"], "0000000000");
  EXPECT_EQ(l[2]["ITEM"], "000");
  EXPECT_EQ(l[2]["FACTURA"], b(7));
  EXPECT_EQ(l[2]["REGIMEN"], " ");
}

TEST_F(InvoiceHeaderListing, FiltersInOrderAndTheCheckMode) {
  // Fields follow the order of listing()'s arguments after the kind. A case with an error leaves
  // the list of invoices empty.
  struct Case {
    const char* what;
    std::string from, to, payer, blocking, remittance;
    std::vector<std::string> listed;  // empty: "KQ-1" with `error`
    std::string error = "";
  };
  // Remittance 0 asks for headers without one, which is P000001, while 99 takes any. Payer 099 is
  // expected to act as 99. Four blanks as operator select unblocked headers and four stars any. A
  // reversed range answers 08, a range that nothing reaches answers 01.
  const std::vector<Case> cases = {
      {"every header of the range", "20240301", "20240331", "99", "****", "99", {"F000001", "P000001"}},
      {"one payer", "20240301", "20240331", "0800111222", "****", "99", {"F000001"}},
      {"one remittance", "20240301", "20240331", "99", "****", "41", {"F000001"}},
      {"no remittance", "20240301", "20240331", "99", "****", "0", {"P000001"}},
      {"one blocking operator", "20240301", "20240331", "99", "OPB1", "99", {"F000001"}},
      {"no blocking operator", "20240301", "20240331", "099", "    ", "99", {"P000001"}},
      {"the bounds are inclusive", "20240331", "20240331", "99", "****", "99", {"P000001"}},
      {"an initial date after the final", "20240315", "20240310", "99", "****", "99", {}, "08"},
      {"nothing on or after the initial date", "20240402", "20240430", "99", "****", "99", {}, "01"},
  };
  for (const Case& c : cases) {
    const Response r = listing("2", c.from, c.to, c.payer, c.blocking, c.remittance);
    if (!c.error.empty()) {
      expect_error_page_of(r, "KQ-1", c.error, "invoice-header-listing", c.what);
      continue;
    }
    const json l = list(r);
    // One more than the invoices expected, for the closing row.
    ASSERT_EQ(l.size(), c.listed.size() + 1) << c.what;
    for (size_t i = 0; i < c.listed.size(); ++i) EXPECT_EQ(l[i]["FACTURA"], c.listed[i]) << c.what;
  }
  // Any kind but "2" only checks that some header opens from the date on.
  for (const char* kind : {"1", " ", "3"}) {
    // F000009 opens on exactly 20240401 and satisfies the check, even with the final date empty.
    // One day later no header is left, and the request below answers 01.
    const Response r = listing(kind, "20240401", "");
    EXPECT_EQ(filled_lines_of(r.body), std::vector<std::string>{"\"PROCESO TERMINADO\""}) << kind;
  }
  expect_error_page(listing("1", "20240402", ""), "KQ-1", "01", "invoice-header-listing");
  // The third party file is looked up for every header read.
  remove_file(company(rec::ARCHIVO_TERCEROS));
  // Comes last because it removes a file that the listings above need.
  EXPECT_EQ(error_page(listing("2", "20240301", "20240331").body).statuscode, "35");
}

}  // namespace
}  // namespace ips::test
