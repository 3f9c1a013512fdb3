// bill-status-report over HTTP: the invoice object of 78 keys value by value
// and its three lines, the closing object byte for byte, both scans and
// their ends, the filters and switches as tables, the header mark (skipped
// headers too), the values and credit notes, the delivery stages, the
// missing masters, the re-totalling, the check steps; the configured
// client's receipts looked up in the month's journal.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "records/archivo-actividad.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-entregas.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-serv-hosp.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-zonas.h"
#include "records/movimiento-diario.h"
#include "records/nota-credito.h"
#include "records/regcont.h"
#include "tests/e2e/catalogue_list_support.h"
#include "tests/e2e/invoice_listing_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace listing;
namespace t = rec::terceros;
namespace pa = rec::pacientes;

constexpr const char* kReport = "bill-status-report";

// The 28 items after the frame's three, by number (1 to 28).
struct Ask {
  // The starting values select invoices of 2024 without narrowing them by type, operator, cost
  // centre, service, room or city. Items 10, 11 and 12 have no entry here and go out empty.
  std::map<int, std::string> items = {{1, "3"},         {2, "*"},         {3, "N"},         {4, "99"},
                                      {5, "1"},         {6, "3"},         {7, "****"},      {8, "999999"},
                                      {13, "0"},        {14, "****"},     {15, "**"},       {16, "****"},
                                      {17, "0"},        {18, "1"},        {19, "*****"},    {20, " "},
                                      {21, " "},        {22, "N"},        {23, "20240101"}, {24, "20241231"},
                                      {25, "****"},     {26, "N"},        {27, "N"},        {28, "    "}};
  // Returns the object itself so that calls can be chained on a temporary. The reference is good
  // until the end of that full expression; the case tables store a copy.
  Ask& with(int item, std::string value) {
    items[item] = std::move(value);
    return *this;
  }
  std::string datosh_value() const {
    std::string d = kSession + "|" + kCompany + "|\\CONTROL\\";
    // The request is read by position, so a number without a value still gets its bar. Skipping it
    // would move the later items one place forward.
    for (int k = 1; k <= 28; ++k) d += "|" + (items.count(k) ? items.at(k) : std::string());
    return d;
  }
};

// One entry of the header's movement table. The two-character lot and the nine-character tail
// together form the reference, and the amounts used here are negative, as money that lowers the
// invoice.
struct Movement {
  std::string date, lot;
  long long cents;
  std::string reference_tail = "000001000";  // the nine characters after the lot
};
// An invoice header with usable defaults, so a test names just what it varies. The tests use
// designated initialisers, which must follow the order of declaration; moving a field here breaks
// those that name it together with its neighbours.
struct Bill {
  std::string key;
  std::string state = "1";
  long long payer = 800000001;
  std::string admission = "20240301", discharge = "20240310", filing = "20240320";
  std::string patient = "000000000000000";
  std::string name = "PACIENTE SIN REGISTRO";
  std::string type = "1", cost = "C001", service = "01", room = "301A", blocker = "    ";
  long long remittance = 0;
  std::string capitation = "";
  std::vector<std::pair<std::string, long long>> values = {{"202403", 10000000}};  // period, cents
  std::vector<Movement> movements = {};
  long long estimated = 0, adjustment = 0, percentage_cents = 0;
  long long delivery = 0;
  std::string delivery_date = "00000000", rips = "N", cufe = "";
};

// Turns a bill into the bytes of a header record. Fields that the bill does not cover keep what
// initialize gives them.
std::string raw(const Bill& b) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, b.key);
  h.put(n::CONVENIO_NUM, "A1");
  h.put(n::ESTADO_NUM, b.state);
  h.set(n::NIT_NUM, b.payer);
  h.put(n::DESCRIP_NUM, "ENTIDAD " + std::to_string(b.payer));
  h.put(n::PACIENTE_NUM, b.name);
  h.put(n::IDPAC_NUM, b.patient);
  h.put(n::HAB_NUM, b.room);
  h.put(n::CLASIF_NUM, b.type);
  h.put(n::FECHA_ING, b.admission);
  h.put(n::FECHA_RET, b.discharge);
  h.put(n::FECHA_PRE, b.filing);
  h.put(n::COSTO_NUM, b.cost);
  h.put(n::SERVIC_NUM, b.service);
  h.set(n::ENVIO_NUM, b.remittance);
  h.put(n::FACTCAPIT_NUM, b.capitation);
  h.put(n::OPERBLOQ_NUM, b.blocker);
  h.set(n::COPAGO_NUM, b.estimated);
  h.set(n::COPAGOS_NUM, b.adjustment);
  h.set(n::PORCENTCOP_NUM, Decimal(b.percentage_cents, 2));
  h.set(n::DOCUMARMARAD_NUM, b.delivery);
  h.put(n::FECHAARMARADI_NUM, b.delivery_date);
  h.put(n::LISTARIPS, b.rips);
  h.put(n::CUFE_NUM, b.cufe);
  for (size_t k = 0; k < b.values.size(); ++k) {
    // The table entries are numbered from 1 and the vector from 0, hence the added one. There is
    // no bound check here, so a bill must not carry more periods than the table has entries.
    h.put(n::FECHA_FACT(static_cast<int>(k) + 1), b.values[k].first);
    h.set(n::VLR_FACT(static_cast<int>(k) + 1), Decimal(b.values[k].second, 2));
  }
  for (size_t k = 0; k < b.movements.size(); ++k) {
    const int e = static_cast<int>(k) + 1;
    h.put(n::FECHA_ABON(e), b.movements[k].date);
    // Lot and tail are joined without a separator: "GR" and "000001000" give "GR000001000".
    h.put(n::SECU_ABON(e), b.movements[k].lot + b.movements[k].reference_tail);
    h.set(n::VLR_ABON(e), Decimal(b.movements[k].cents, 2));
  }
  return std::string(h.bytes());
}

// Writes the whole header file, so a second call in one test drops the earlier bills and any state
// the report had marked on them.
void lay_bills(const std::vector<Bill>& bills) {
  std::vector<std::string> raws;
  for (const Bill& b : bills) raws.push_back(raw(b));
  write_records(company(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION, raws);
}

// Looks the state up in the file after a report has run. An invoice that is not there gives "?",
// which matches none of the expected states and so fails the comparison.
std::string stored_state(std::string_view key) {
  for (const Record& r : records_in(company(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION))
    if (r.get(n::LLAVE_NUM) == key) return std::string(r.get(n::ESTADO_NUM));
  return "?";
}

// The widths of the 78 values (with the blanks the key's text puts ahead).
const std::vector<std::pair<std::string, size_t>> kWidths = {
    {"LLAVE", 17},        {"CONVENIO", 2},      {"ESTADO", 4},         {"NIT", 10},          {"DESCRIP", 40},
    {"NOMBRE_PACIENTE", 55}, {"ID_PACIENTE", 15}, {"HABITACION", 4},   {"ENVIO", 6},         {"FECHA_ING", 8},
    {"FECHA_RET", 8},     {"FECHA_PRE", 8},     {"FECHA_ENV", 8},      {"FECHA_ABON", 8},    {"CONTRATO", 20},
    {"OPER", 4},          {"OPER_MOD", 4},      {"OPER_BLOQ", 4},      {"FECHA_BLOQ", 8},    {"CODIGO_SERHO", 2},
    {"SERVICIO", 20},     {"DIRECC", 30},       {"TEL", 10},           {"COD_CIU", 5},       {"CIUDAD", 16},
    {"POLIZA", 30},       {"FACT_CAPIT", 7},    {"COSTO", 2},          {"VLR_BRUTO", 13},    {"VLR_COPAGOS", 13},
    {"VLR_ABONOS", 13},   {"VLR_GLOSAS", 13},   {"VLR_NOTAS", 13},     {"COPAGO_EST", 13},   {"PORC_COPAGO", 5},
    {"CONT_CNCAP", 4},    {"NRO_AUTORI", 15},   {"ACTIVIDAD", 2},      {"NOMBRE_ACT", 32},   {"TIPO_FACTU", 3},
    {"OBSERV", 220},      {"MYT", 2},           {"TIPO_PACI", 10},     {"DOCUM_ARMA", 6},    {"FECHA_ARMA", 8},
    {"ENVIO_FURIPS", 6},  {"SEG_RIPS", 1},      {"FECHA_CRE", 6},      {"VLR_AJUSCAP", 13},  {"OPER_MOV", 4},
    {"CANT_CL0", 7},      {"CANT_CL1", 7},      {"CANT_CL2", 7},       {"CANT_CL3", 7},      {"CANT_CL4", 7},
    {"CANT_CL5", 7},      {"CANT_CL7", 7},      {"EDAD_PACI", 4},      {"SEXO", 1},          {"DIAG_FACT", 4},
    {"READICADO_EXTER", 15}, {"VLR_NETO", 13},  {"VLR_RECIB", 13},     {"VLR_RADICADO", 13}, {"VLR_NORADICADO", 13},
    {"FECHA_ABON", 8},    {"FECHA_ENTRE", 15},  {"ESTA_ENTRE", 26},    {"NOM_ENF", 40},      {"TIPOID_PACI", 2},
    {"ANEXOS", 180},      {"CUFE", 127},        {"ESTADOELEC", 2},     {"LISTRIPS", 4},      {"NOTA_CREDITO", 7},
    {"VALOR_CREDITO", 16}, {"DESCRIPZONA_TER", 30}, {"FECHA_RAD_ELEC", 8}};

// One object of the answer: its values in key order, as sent.
using Values = std::vector<std::string>;

// The objects of a report answer, each from its three lines, checked for
// their keys, widths and line lengths; the closing object is the last.
std::vector<Values> objects(const Response& r) {
  std::vector<Values> out;
  const std::vector<std::string> lines = filled_lines_of(r.body);
  EXPECT_GE(lines.size(), 5u) << r.body.substr(0, 500);
  // The checks above do not stop a function that returns a value, so a short answer must leave
  // here before the lines are indexed.
  if (lines.size() < 5) return out;
  EXPECT_EQ(lines.front(), "{\"FACTURAS\":[");
  EXPECT_EQ(lines.back(), "]}");
  const std::vector<std::string> raw_lines = lines_of(r.body);
  // Three lines make one object, between the opening and the closing line. Five lines give one
  // turn at index 1; eight give turns at 1 and 4.
  for (size_t k = 1; k + 3 < lines.size() + 1 && k + 2 < lines.size(); k += 3) {
    const std::string text = lines[k] + lines[k + 1] + lines[k + 2];
    EXPECT_EQ(lines[k].size(), 1005u) << lines[k];
    EXPECT_EQ(lines[k + 1].size(), 1010u);
    // The third line has 505 characters when a comma follows the object and 504 when it is the
    // last.
    EXPECT_TRUE(lines[k + 2].size() == 505u || lines[k + 2].size() == 504u) << lines[k + 2].size();
    Values v;
    // Position 0 is the opening brace. The walk goes by the width table and not by looking for
    // quotes, so one value of the wrong width throws off the keys after it and the failure shows
    // where it began.
    size_t at = 1;
    for (const auto& [key, width] : kWidths) {
      const std::string head = "\"" + key + "\":\"";
      EXPECT_EQ(text.compare(at, head.size(), head), 0) << key << " at " << at;
      at += head.size();
      v.push_back(text.substr(at, width));
      at += width;
      EXPECT_EQ(text[at], '"') << key;
      at += 2;  // the quote and the comma (or the brace)
    }
    out.push_back(v);
  }
  return out;
}
// Needed because FECHA_ABON stands twice in the object, and a parsed JSON object holds one value
// for a key. The occurrence is counted down on a matching key alone, as the second half of the
// condition is not evaluated otherwise. An unknown key is reported as a failure and index 0 is
// returned, so the test carries on but cannot pass.
size_t index_of(std::string_view key, int occurrence = 1) {
  for (size_t k = 0; k < kWidths.size(); ++k)
    if (kWidths[k].first == key && --occurrence == 0) return k;
  ADD_FAILURE() << key;
  return 0;
}
std::string value(const Values& v, std::string_view key, int occurrence = 1) { return v[index_of(key, occurrence)]; }
// The invoice keys of the listed objects, sorted (headers of one date come
// in the order the file gives its duplicates).
std::vector<std::string> keys_of(const std::vector<Values>& objects) {
  std::vector<std::string> keys;
  // The last object is the closing one and is left out; writing the bound as k + 1 also keeps an
  // empty vector from wrapping around. The first ten characters are the payer's number, so
  // "0800000001A000001" gives "A000001".
  for (size_t k = 0; k + 1 < objects.size(); ++k) keys.push_back(value(objects[k], "LLAVE").substr(10));
  std::sort(keys.begin(), keys.end());
  return keys;
}
std::string b(size_t k) { return std::string(k, ' '); }

// Lays the files the report joins to an invoice, with gaps on purpose: some payers point at a zone
// or an activity that has no record. Running it again restores a file that a test has removed.
void lay_masters() {
  std::vector<std::string> payers;
  struct P {
    long long nit, parent;
    std::string zone, activity;
  };
  // Payers 800000002 and 800000003 belong to 860000000, which the grouped scan uses. Zone "02" and
  // activity "77" get no record below, and the third payer has a blank zone.
  for (P x : {P{800000001, 0, "01", "05"}, P{800000002, 860000000, "02", "77"}, P{800000003, 860000000, "  ", "05"},
              P{860000000, 0, "01", "05"}}) {
    Record p(rec::ARCHIVO_TERCEROS);
    p.initialize();
    p.set(t::NIT, x.nit);
    p.set(t::NIT_FACTURA, x.parent);
    p.put(t::ZONA, x.zone);
    p.put(t::GRUPO, x.activity);
    payers.emplace_back(p.bytes());
  }
  write_records(company(rec::ARCHIVO_TERCEROS), rec::ARCHIVO_TERCEROS, payers);
  Record a(rec::ARCHIVO_ACTIVIDAD);
  a.initialize();
  a.put(rec::actividad::CODIGO, "05");
  a.put(rec::actividad::NOMBRE, "SALUD HUMANA");
  write_records(demo::Writer::data(rec::ARCHIVO_ACTIVIDAD.default_name), rec::ARCHIVO_ACTIVIDAD, {std::string(a.bytes())});
  Record z(rec::ARCHIVO_ZONAS);
  z.initialize();
  // The zone record's key has a "1" ahead of the two-character zone, so a payer of zone "01" finds
  // "101".
  z.put(rec::zonas::LLAVE, "101");
  z.put(rec::zonas::DESCRIP, "ZONA NORTE");
  write_records(company(rec::ARCHIVO_ZONAS), rec::ARCHIVO_ZONAS, {std::string(z.bytes())});
  Record s(rec::ARCHIVO_SERV_HOSP);
  s.initialize();
  s.put(rec::serv_hosp::CODIGO, "01");
  s.put(rec::serv_hosp::NOMBRE, "HOSPITALIZACION GENERAL ADULTOS");
  write_records(demo::Writer::data(rec::ARCHIVO_SERV_HOSP.default_name), rec::ARCHIVO_SERV_HOSP, {std::string(s.bytes())});
  std::vector<std::string> diagnoses;
  // The stored key is one digit followed by the four-character code. Vouchers carry "J450" alone,
  // and the report finds the name under "2J450".
  for (auto [key, name] : {std::pair{"2J450", "ASMA PREDOMINANTEMENTE ALERGICA CON UN NOMBRE MUY LARGO"},
                           std::pair{"1A001", "UNA ENFERMEDAD DE CODIGO NUMERICO"}}) {
    Record e(rec::ARCHIVO_ENFERMEDAD);
    e.initialize();
    // The key is written by position, as the first five bytes of the record.
    e.put(at(0, 5), key);
    e.put(rec::enfermedad::NOMBRE, name);
    diagnoses.emplace_back(e.bytes());
  }
  write_records(demo::Writer::data(rec::ARCHIVO_ENFERMEDAD.default_name), rec::ARCHIVO_ENFERMEDAD, diagnoses);
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  // The fifteen-digit number must equal the one in the bill for the report to find this patient;
  // the bills that leave the number at its default show the name from the header instead.
  p.put(pa::COD, "000000079555444");
  p.put(pa::TIPO_ID, "CC");
  p.put(pa::NOMBRE, "RODRIGUEZ      PEREZ          ANA MARIA");
  p.put(pa::NACIM, "19800615");
  p.put(pa::SEXO, "F");
  p.put(pa::CIUDAD, "05001");
  p.put(pa::TIPO, "D");
  p.put(pa::TELEFONO, "3001234567");
  p.put(pa::DIRECC, "CARRERA 7 # 12-34");
  write_records(company(rec::ARCHIVO_PACIENTES), rec::ARCHIVO_PACIENTES, {std::string(p.bytes())});
  std::vector<std::string> deliveries;
  // The delivery numbered 0 is there for bills without a delivery number: the report finds it and
  // shows its stage, but no date.
  for (auto [number, date, stage] : {std::tuple{1, "20210305", "3"}, std::tuple{2, "20211109", "5"},
                                     std::tuple{0, "20210920", "1"}}) {
    Record e(rec::ARCHIVO_ENTREGAS);
    e.initialize();
    e.set(rec::entregas::NUMERO, number);
    e.put(rec::entregas::FECHA, date);
    e.put(rec::entregas::ETAPA, stage);
    deliveries.emplace_back(e.bytes());
  }
  write_records(company(rec::ARCHIVO_ENTREGAS), rec::ARCHIVO_ENTREGAS, deliveries);
  std::vector<std::string> notes;
  // Two credit notes for the same invoice. The report gives one number and one amount, and the
  // test expects those of C000007, not C000009 and not their sum.
  for (auto [key, invoice, cents] : {std::tuple{"C000007", "A000001", -15000000LL}, std::tuple{"C000009", "A000001", -100LL}}) {
    Record c(rec::NOTA_CREDITO);
    c.initialize();
    c.put(rec::nota_credito::LLAVE, key);
    c.put(rec::nota_credito::LLAVEFACT, invoice);
    c.set(rec::nota_credito::TOTALNETO, Decimal(cents, 2));
    notes.emplace_back(c.bytes());
  }
  write_records(company(rec::NOTA_CREDITO), rec::NOTA_CREDITO, notes);
  // Leaves the voucher files present and empty, so a test without vouchers does not meet a missing
  // file.
  lay_vouchers({});
  // The company's own record is read, given a city and written back, which keeps its other fields.
  // That city, 11001, is the one shown when an invoice has no patient on file.
  std::vector<Record> c = records_in(kCompanyRecord, rec::ARCHIVO_USUARIOS);
  c[0].put(rec::usuarios::CIUDAD, "11001");
  write_records(kCompanyRecord, rec::ARCHIVO_USUARIOS, {std::string(c[0].bytes())});
}

// Lays the master files afresh before a test. The invoice headers are left to the test itself,
// since they are what the cases differ in.
class BillStatus : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_masters();
  }
  static Response report(const Ask& a) { return call(kReport, a.datosh_value()); }
};

TEST_F(BillStatus, TheObjectValueByValue) {
  // The amounts are chosen so that the parts can be followed: gross 1,235,567.50 less 3,100
  // copayment, 7,000 receipts, 500 from lot "GR" and 200 from lot "1G" gives 1,224,767.50. The
  // report shows it as "1224767.", cutting the cents and not rounding. The estimate of 5,000 is
  // shown but not subtracted.
  Bill x{.key = "A000001",
         .patient = "000000079555444",
         .remittance = 456,
         .values = {{"202403", 123456750}, {"202404", 100000}, {"202312", 99999900}},
         .movements = {{"20240315", "GR", -50000}, {"20240320", "1G", -20000}, {"20240318", "2R", -300000},
                       {"20240325", "2R", -700000}},
         .estimated = 5000,
         .adjustment = 100,
         .percentage_cents = 1550,
         .delivery = 1,
         .delivery_date = "20210305",
         .rips = "S",
         .cufe = "CUFE123"};
  lay_bills({x});
  // Both keys have "5" as their third character, which puts the vouchers in class 5. Their
  // quantities are in hundredths: 2.50 and 1.00 add up to 3.50, shown as "3 " in CANT_CL5.
  lay_vouchers({{.key = "015000001", .invoice = "A000001", .lines = {{"890201", 100, 250}}},
                {.key = "015000002", .invoice = "A000001", .lines = {{"890201", 100, 100}}}});
  const Response r = report(Ask{}.with(18, "2").with(20, "S"));
  // The joined lines are JSON: the invoice and the closing object.
  const json list = parsed(r)["FACTURAS"];
  // One invoice gives two elements, because the closing object is part of the same list.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["LLAVE"], "0800000001A000001");
  EXPECT_EQ(list[1]["NIT"], "0000000000");
  const std::vector<Values> got = objects(r);
  ASSERT_EQ(got.size(), 2u);
  const Values& o = got[0];
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"LLAVE", "0800000001A000001"},
      {"CONVENIO", "A1"},
      {"ESTADO", "RET."},
      {"NIT", "0800000001"},
      {"NOMBRE_PACIENTE", fit("RODRIGUEZ      PEREZ          ANA MARIA", 55)},
      {"ID_PACIENTE", "000000079555444"},
      {"HABITACION", "301A"},
      {"ENVIO", "000456"},
      {"FECHA_ING", "20240301"},
      {"FECHA_RET", "20240310"},
      {"FECHA_PRE", "20240320"},
      {"FECHA_ABON", "20240325"},
      {"CODIGO_SERHO", "01"},
      {"SERVICIO", "HOSPITALIZACION GENE"},
      {"DIRECC", fit("CARRERA 7 # 12-34", 30)},
      {"TEL", "3001234567"},
      {"CIUDAD", fit("MEDELLIN", 16)},
      {"COSTO", "C0"},
      // 1,234,567.50 + 1,000.00 (December 2023 is before the start)
      {"VLR_BRUTO", b(5) + "1235567."},
      // receipts to the copayment while it and the estimate stay above zero,
      // less the adjustment of 100
      {"VLR_COPAGOS", b(8) + "3100."},
      {"VLR_ABONOS", b(8) + "7000."},
      {"VLR_GLOSAS", b(9) + "500."},
      {"VLR_NOTAS", b(9) + "200."},
      {"COPAGO_EST", b(8) + "5000."},
      {"PORC_COPAGO", "  15 "},
      {"ACTIVIDAD", "05"},
      {"NOMBRE_ACT", b(2) + fit("SALUD HUMANA", 30)},
      {"TIPO_FACTU", "EVE"},
      {"TIPO_PACI", fit("DESP.CONT", 10)},
      {"DOCUM_ARMA", "000001"},
      {"FECHA_ARMA", "20210305"},
      {"VLR_AJUSCAP", b(13)},
      {"CANT_CL5", b(5) + "3 "},
      {"SEXO", "F"},
      {"DIAG_FACT", "    "},
      {"VLR_NETO", b(5) + "1224767."},
      {"VLR_RECIB", b(13)},
      {"VLR_RADICADO", b(5) + "1235567."},
      {"VLR_NORADICADO", b(13)},
      {"FECHA_ENTRE", fit("MARZO 05/2021", 15)},
      {"ESTA_ENTRE", " " + fit("ENTREGA DE ARMADO A RADIC", 25)},
      {"TIPOID_PACI", "CC"},
      {"CUFE", fit("CUFE123", 127)},
      {"ESTADOELEC", "SI"},
      {"LISTRIPS", b(2) + "SI"},
      {"NOTA_CREDITO", "C000007"},
      {"VALOR_CREDITO", b(6) + "150000.00-"},
      {"DESCRIPZONA_TER", fit("ZONA NORTE", 30)},
  };
  for (const auto& [key, v] : expected) EXPECT_EQ(value(o, key), v) << key;
  EXPECT_EQ(value(o, "FECHA_ABON", 2), "00000000");  // no receipt lookup for this company
  // Just the leading letter of the age is compared; its digits are left open.
  EXPECT_EQ(value(o, "EDAD_PACI")[0], 'A');

  // The closing object: every value at its start, a blank after its brace.
  const std::vector<std::string> lines = filled_lines_of(report(Ask{}.with(6, "2")).body);
  ASSERT_EQ(lines.size(), 5u);
  std::string closing = "{";
  // Builds the expected text from the width table: blanks for a value unless one of the lines
  // below gives it a start of its own.
  for (const auto& [key, width] : kWidths) {
    std::string start(width, ' ');
    if (key == "LLAVE") start = b(11) + "000000";
    if (key == "NIT") start = "0000000000";
    if (key == "CODIGO_SERHO") start = "00";
    if (key == "ENVIO_FURIPS" || key == "DOCUM_ARMA") start = "000000";
    if (key == "FACT_CAPIT") start = " 000000";
    if (key == "EDAD_PACI") start = " 000";
    // The width matters here: FECHA_CRE has 6 characters and FECHA_ENTRE 15, and both stay blank.
    // The two FECHA_ABON entries are 8 wide and get zeros.
    if (key.rfind("FECHA_", 0) == 0 && width == 8) start = "00000000";
    closing += "\"" + key + "\":\"" + start + "\",";
  }
  // The loop leaves a comma after the last value, which becomes the closing brace.
  closing.back() = '}';
  EXPECT_EQ(lines[1] + lines[2] + lines[3], closing);
}

TEST_F(BillStatus, WithoutPatientAndMissingMasters) {
  // The capitation number decides the type shown: an invoice that names itself is "CAP", one that
  // names another is "HIJ", and "B000000", with no number after its letter, counts as an ordinary
  // "EVE".
  lay_bills({{.key = "A000002", .payer = 800000002, .service = "09", .capitation = "A000002"},
             {.key = "A000003", .payer = 800000003, .patient = "000000000099999", .capitation = "B000001"},
             {.key = "A000004", .payer = 800000009, .capitation = "B000000"}});
  lay_vouchers({{.key = "017000001", .invoice = "A000002", .lines = {{"890201", 100}}}});
  // The voucher is laid without a diagnosis, so it is read back, given one and written again. The
  // key 017000001 belongs to class 7, which is the file to open; the index relies on the voucher
  // laid just above.
  Record v = records_in(demo::Writer::company(voucher_class_relative('7')), rec::FACTURA_SERVICIOS)[0];
  v.put(rec::factura_servicios::COD_DIAG_ESTAD(1), "J450");
  write_records(demo::Writer::company(voucher_class_relative('7')), rec::FACTURA_SERVICIOS, {std::string(v.bytes())});
  const std::vector<Values> got = objects(report(Ask{}));
  ASSERT_EQ(got.size(), 4u);
  // No patient: the header's name, the company's city, no age.
  EXPECT_EQ(value(got[0], "NOMBRE_PACIENTE"), fit("PACIENTE SIN REGISTRO", 55));
  EXPECT_EQ(value(got[0], "CIUDAD"), fit("BOGOTA", 16));
  EXPECT_EQ(value(got[0], "EDAD_PACI"), " 000");
  EXPECT_EQ(value(got[0], "TIPO_PACI"), fit("TODOS", 10));
  // Service "09" has no record, so the code itself stands where the name would be.
  EXPECT_EQ(value(got[0], "SERVICIO"), fit("09", 20));
  // A payer with an activity that has no record gets this text; a payer that is not on file at all
  // gets a blank activity, as the third invoice shows.
  EXPECT_EQ(value(got[0], "NOMBRE_ACT"), b(2) + fit("NO ASIGNADA", 30));
  EXPECT_EQ(value(got[0], "DESCRIPZONA_TER"), b(30));  // zone "02" has no record
  EXPECT_EQ(value(got[0], "TIPO_FACTU"), "CAP");
  EXPECT_EQ(value(got[0], "DIAG_FACT"), "J450");
  // The name is cut to the forty characters of its slot.
  EXPECT_EQ(value(got[0], "NOM_ENF"), fit("ASMA PREDOMINANTEMENTE ALERGICA CON UN NOMBRE MUY LARGO", 40));
  EXPECT_EQ(value(got[0], "CANT_CL7"), b(5) + "1 ");
  EXPECT_EQ(value(got[0], "ESTADOELEC"), "NO");
  EXPECT_EQ(value(got[0], "NOTA_CREDITO"), " 000000");
  EXPECT_EQ(value(got[0], "VALOR_CREDITO"), b(16));
  EXPECT_EQ(value(got[0], "FECHA_ENTRE"), b(15));  // delivery 0: no date text
  EXPECT_EQ(value(got[0], "ESTA_ENTRE"), " " + fit("ENTREGA DE FACT A ARMADO", 25));  // record "000000"
  // A patient not on file: blank name, no age, the company's city.
  EXPECT_EQ(value(got[1], "NOMBRE_PACIENTE"), b(55));
  EXPECT_EQ(value(got[1], "EDAD_PACI"), " 000");
  EXPECT_EQ(value(got[1], "TIPO_FACTU"), "HIJ");
  // A payer not on file: no activity, no zone.
  EXPECT_EQ(value(got[2], "ACTIVIDAD"), "  ");
  EXPECT_EQ(value(got[2], "TIPO_FACTU"), "EVE");
  // The payer's number comes from the invoice header, so it is shown even though no payer record
  // exists.
  EXPECT_EQ(value(got[2], "NIT"), "0800000009");
}

// A diagnosis name whose slot cuts a two-byte letter after its first byte
// (C3 last) ends the slot with a blank: the object keeps its widths and the
// page stays JSON (the harness parses it).
TEST_F(BillStatus, ADiagnosisNameCutInsideItsLastLetter) {
  Record e(rec::ARCHIVO_ENFERMEDAD);
  e.initialize();
  e.put(at(0, 5), "2J450");
  // Thirty-nine letters put the byte C3 in place 40, the last of the slot, and its partner 91 in
  // place 41, outside it.
  e.put(rec::enfermedad::NOMBRE, std::string(39, 'E') + "\xC3\x91" + "X");
  // Replaces the diagnoses laid by the set-up, so that "2J450" has this name and no other.
  write_records(demo::Writer::data(rec::ARCHIVO_ENFERMEDAD.default_name), rec::ARCHIVO_ENFERMEDAD,
                {std::string(e.bytes())});
  lay_bills({{.key = "A000002", .payer = 800000002, .service = "09", .capitation = "A000002"}});
  lay_vouchers({{.key = "017000001", .invoice = "A000002", .lines = {{"890201", 100}}}});
  // Same path as in the test before: the invoice leads to its class 7 voucher, the voucher to the
  // code, and the code to the name.
  Record v = records_in(demo::Writer::company(voucher_class_relative('7')), rec::FACTURA_SERVICIOS)[0];
  v.put(rec::factura_servicios::COD_DIAG_ESTAD(1), "J450");
  write_records(demo::Writer::company(voucher_class_relative('7')), rec::FACTURA_SERVICIOS, {std::string(v.bytes())});
  const std::vector<Values> got = objects(report(Ask{}));
  ASSERT_EQ(got.size(), 2u);
  // The lone first byte is replaced by a blank, which keeps the slot at forty bytes. Left in, it
  // would make the page invalid UTF-8.
  EXPECT_EQ(value(got[0], "NOM_ENF"), std::string(39, 'E') + " ");
  EXPECT_EQ(value(got[0], "DIAG_FACT"), "J450");
}

TEST_F(BillStatus, DeliveryStages) {
  struct Case {
    long long number;
    std::string date_text, stage_text;
  };
  // The month is written out and a long one shortened to fit fifteen characters: NOVIEMB.09/2021
  // fills them exactly. Stage "5" has a record but no text, while number 7 has no record, so both
  // its date and its stage are blank.
  const std::vector<Case> cases = {{1, "MARZO 05/2021", "ENTREGA DE ARMADO A RADIC"},
                                   {2, "NOVIEMB.09/2021", ""},
                                   {7, "", ""}};
  std::vector<Bill> bills;
  // The bills share one admission date and are compared by position below, so the test counts on
  // their coming back in the order they were laid.
  for (size_t k = 0; k < cases.size(); ++k) bills.push_back({.key = "D00000" + std::to_string(k), .delivery = cases[k].number});
  lay_bills(bills);
  const std::vector<Values> got = objects(report(Ask{}));
  ASSERT_EQ(got.size(), cases.size() + 1);
  for (size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(value(got[k], "FECHA_ENTRE"), fit(cases[k].date_text, 15)) << k;
    EXPECT_EQ(value(got[k], "ESTA_ENTRE"), " " + fit(cases[k].stage_text, 25)) << k;
    // The document number is taken from the invoice header and is shown even for 7, which has no
    // delivery record.
    EXPECT_EQ(value(got[k], "DOCUM_ARMA"), digits(cases[k].number, 6)) << k;
  }
}

TEST_F(BillStatus, ScansAndTheirEnds) {
  // Four admissions lie inside 2024 and two outside, one on either side, all of the last two
  // belonging to the first payer. That lets a case show both the period and the payer at work.
  lay_bills({{.key = "A000001", .payer = 800000001, .admission = "20240101"},
             {.key = "A000002", .payer = 800000002, .admission = "20240201"},
             {.key = "B000003", .payer = 800000001, .admission = "20240301"},
             {.key = "A000004", .payer = 800000003, .admission = "20240401"},
             {.key = "A000005", .payer = 800000001, .admission = "20250101"},
             {.key = "A000006", .payer = 800000001, .admission = "20231201"}});
  struct Case {
    const char* what;
    Ask ask;
    std::vector<std::string> keys;
  };
  // Date kind "0" brings in the invoices of 2023 and 2025. The scan by payer keeps to the period:
  // A000005 and A000006 are of 800000001 too and stay out. The parent 860000000 has no invoices of
  // its own, so what it lists comes from its two children.
  const std::vector<Case> cases = {
      {"by date from the start, ending after the end date", Ask{}, {"A000001", "A000002", "A000004", "B000003"}},
      {"date kind 0: no end by date", Ask{}.with(5, "0"),
       {"A000001", "A000002", "A000004", "A000005", "A000006", "B000003"}},
      {"by payer: its invoices only", Ask{}.with(4, "800000001"), {"A000001", "B000003"}},
      {"grouped under the parent", Ask{}.with(3, "S").with(4, "860000000"), {"A000002", "A000004"}},
      {"prefix", Ask{}.with(2, "B"), {"B000003"}},
  };
  for (const Case& c : cases) EXPECT_EQ(keys_of(objects(report(c.ask))), c.keys) << c.what;
  // Under the parent the object carries the parent's number.
  const std::vector<Values> grouped = objects(report(Ask{}.with(3, "S").with(4, "860000000").with(18, "2")));
  EXPECT_EQ(value(grouped[0], "NIT"), "0860000000");
  EXPECT_EQ(value(grouped[0], "LLAVE"), "0860000000A000002");
}

TEST_F(BillStatus, Filters) {
  // Each invoice after the first departs from the defaults in the traits that some filter looks
  // at, so a wrong result names the filter's mistake. F000009 combines a zero amount with
  // discharge and filing dates of month 00, and serves several of the filters.
  lay_bills({{.key = "F000001"},
             {.key = "F000002", .type = "2"},
             {.key = "F000003", .state = "3", .blocker = "JEFE"},
             {.key = "F000004", .remittance = 77},
             {.key = "F000005", .state = "2"},
             {.key = "F000006", .cost = "C999", .service = "05", .room = "101B"},
             {.key = "F000007", .capitation = "F000007"},
             {.key = "F000008", .capitation = "F000001"},
             {.key = "F000009", .discharge = "20240010", .filing = "20240020", .values = {{"202403", 0}}},
             {.key = "F000010", .patient = "000000079555444"},
             {.key = "F000011", .filing = "20231220"}});
  struct Case {
    const char* what;
    Ask ask;
    std::vector<std::string> keys;
  };
  const std::vector<std::string> all = {"F000001", "F000002", "F000003", "F000004", "F000005", "F000006",
                                        "F000007", "F000008", "F000009", "F000010", "F000011"};
  // Lists the keys left after removing some, in the sorted order that keys_of returns, so the two
  // can be compared directly.
  auto but = [&](std::vector<std::string> out) {
    std::vector<std::string> keys;
    for (const std::string& k : all)
      if (std::find(out.begin(), out.end(), k) == out.end()) keys.push_back(k);
    return keys;
  };
  // Some results are not obvious. Invoices without a patient pass a filter by city, so "11001"
  // drops F000010 alone, whose patient lives in 05001. In the remittance case item 8 asks for 12,
  // which no invoice has, and F000004 is found through the 77 of item 9. With the filing date as
  // the date kind, "20240020" sorts before the start "20240101" and F000009 drops out.
  const std::vector<Case> cases = {
      {"none", Ask{}, all},
      {"header type", Ask{}.with(6, "2"), {"F000002"}},
      {"blocking operator", Ask{}.with(7, "JEFE"), {"F000003"}},
      {"state 2 keeps the retired", Ask{}.with(13, "2"), but({"F000003", "F000005"})},
      {"state 6 keeps the blocked", Ask{}.with(13, "6"), {"F000003"}},
      {"only remitted", Ask{}.with(13, "5"), {"F000004"}},
      {"remittance list by payer", Ask{}.with(4, "800000001").with(8, "12").with(9, "77"), {"F000004"}},
      {"cost centre", Ask{}.with(14, "C999"), {"F000006"}},
      {"hospital service", Ask{}.with(15, "05"), {"F000006"}},
      {"room", Ask{}.with(16, "101B"), {"F000006"}},
      {"capitation 1: their own ones", Ask{}.with(17, "1"), but({"F000008"})},
      {"capitation 2: children only", Ask{}.with(17, "2"), but({"F000007"})},
      {"capitation 4: events only", Ask{}.with(17, "4"), but({"F000007", "F000008"})},
      {"patient city", Ask{}.with(19, "05001"), all},
      {"patient city of none", Ask{}.with(19, "11001"), but({"F000010"})},
      {"zero net dropped", Ask{}.with(21, "N"), but({"F000009"})},
      {"filed only", Ask{}.with(22, "S"), but({"F000009"})},
      {"earlier invoices: zero gross dropped", Ask{}.with(20, "S"), but({"F000009"})},
      {"filing date before the start", Ask{}.with(5, "3").with(20, "N"), but({"F000009", "F000011"})},
      {"movement operator without the client's lookup", Ask{}.with(25, "OPR1").with(26, "S"), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(keys_of(objects(report(c.ask))), c.keys) << c.what;
}

TEST_F(BillStatus, TheHeaderMark) {
  // The report writes as it reads: an invoice in state "0" that has a discharge date becomes "1"
  // in the file. M000002 has no discharge date and must stay as it is.
  lay_bills({{.key = "M000001", .state = "0"},
             {.key = "M000002", .state = "0", .discharge = "00000000"},
             {.key = "M000003", .state = "0", .type = "2"},  // skipped, marked all the same
             {.key = "M000004", .state = "0", .admission = "20990101"}});  // ends the scan, marked
  const std::vector<Values> got = objects(report(Ask{}.with(6, "1")));
  EXPECT_EQ(keys_of(got), (std::vector<std::string>{"M000001", "M000002"}));
  // The answer already carries the new state, not the one the header had when the report began.
  EXPECT_EQ(value(got[0], "ESTADO"), "RET.");
  EXPECT_EQ(value(got[1], "ESTADO"), "ACT.");
  // The file is read again here because the third and fourth invoices do not appear in the answer,
  // and their marks can be seen nowhere else.
  EXPECT_EQ(stored_state("M000001"), "1");
  EXPECT_EQ(stored_state("M000002"), "0");
  EXPECT_EQ(stored_state("M000003"), "1");
  EXPECT_EQ(stored_state("M000004"), "1");
}

TEST_F(BillStatus, ReTotallingAndTheChecks) {
  write_records(company(rec::REGCONT), rec::REGCONT, {"00000000000000002024240315"});
  // The header starts with 0.01 for March, far from the voucher's 25,000.00, so the gross shows
  // whether the vouchers were added up again.
  lay_bills({{.key = "A000001", .state = "0", .admission = "20240301", .discharge = "20240305",
              .values = {{"202403", 1}}}});
  lay_vouchers({{.key = "013000001", .invoice = "A000001", .lines = {{"890201", 2500000}}, .date = "20240302"}});
  const std::vector<Values> got =
      objects(report(Ask{}.with(27, "S").with(23, "20240301").with(24, "20240331")));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(value(got[0], "VLR_BRUTO"), b(7) + "25000.");

  // The check steps answer one line; a selection without a start is refused.
  for (const char* step : {"1", "2", " "})
    EXPECT_EQ(filled_lines_of(report(Ask{}.with(1, step)).body), std::vector<std::string>{"\"Proceso Terminado\""})
        << step;
  // Refused starts: a prefix no invoice has, a start date after the last admission, and a payer
  // without invoices, the last both in a check step and in the report itself. The date case
  // answers "08" and the others "01"; an empty invoice file also answers "01".
  expect_error_page(report(Ask{}.with(1, "1").with(2, "Z")), "KQ-1", "01", kReport);
  expect_error_page(report(Ask{}.with(1, "2").with(23, "20990101")), "KQ-1", "08", kReport);
  expect_error_page(report(Ask{}.with(1, "2").with(4, "123")), "KQ-1", "01", kReport);
  expect_error_page(report(Ask{}.with(4, "123")), "KQ-1", "01", kReport);
  lay_bills({});
  expect_error_page(report(Ask{}.with(1, "1")), "KQ-1", "01", kReport);
}

// A failure further on keeps what the report changed before it: the headers
// it marked retired, each committed as marked, and the headers its
// re-totalling recomputed, each committed as recomputed (the re-totalling
// goes on past a header it cannot recompute, then answers that failure).
TEST_F(BillStatus, AFailureKeepsTheHeadersMarkedAndReTotalledBeforeIt) {
  const std::string class4 = demo::Writer::company(voucher_class_relative('4'));
  // Both invoices have a discharge date and are due to be marked. With the class 4 vouchers gone,
  // the report marks the first, fails on it and does not get as far as the second.
  lay_bills({{.key = "M000001", .state = "0"}, {.key = "M000002", .state = "0"}});
  remove_file(class4);
  expect_error_page(report(Ask{}.with(6, "1")), "KQ-2", "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-4.DAT");
  EXPECT_EQ(stored_state("M000001"), "1");
  EXPECT_EQ(stored_state("M000002"), "0");
  // With the file back, even empty, the same report runs through and marks the invoice it had not
  // reached.
  write_records(class4, rec::FACTURA_SERVICIOS, {});
  EXPECT_EQ(keys_of(objects(report(Ask{}.with(6, "1")))), (std::vector<std::string>{"M000001", "M000002"}));
  EXPECT_EQ(stored_state("M000002"), "1");

  write_records(company(rec::REGCONT), rec::REGCONT, {"00000000000000002024240315"});
  // Fills the whole table of values with periods of 2023. None is March 2024, so the re-totalling
  // has no entry to use for the voucher's month.
  std::vector<std::pair<std::string, long long>> full;
  for (int m = 1; m <= n::kMonths; ++m) full.emplace_back("2023" + digits(m, 2), 100);
  const std::vector<std::pair<std::string, long long>> one = {{"202403", 1}};
  // The full table is on the middle invoice, so the third one shows that the work went on after
  // the failure and the first that its result was kept.
  lay_bills({{.key = "A000001", .state = "0", .admission = "20240301", .discharge = "20240305", .values = one},
             {.key = "A000002", .state = "0", .admission = "20240302", .discharge = "20240305", .values = full},
             {.key = "A000003", .state = "0", .admission = "20240303", .discharge = "20240305", .values = one}});
  lay_vouchers({{.key = "013000001", .invoice = "A000001", .lines = {{"890201", 2500000}}, .date = "20240302"},
                {.key = "013000002", .invoice = "A000002", .lines = {{"890201", 2500000}}, .date = "20240302"},
                {.key = "013000003", .invoice = "A000003", .lines = {{"890201", 2500000}}, .date = "20240302"}});
  expect_error_page(report(Ask{}.with(27, "S").with(23, "20240301").with(24, "20240331")), "KQ-2", "09",
                    "TABLA DE VALORES LLENA");
  // Gives the stored amount for March 2024. An invoice without an entry for that month gives zero,
  // which is how the middle one is told apart.
  auto march = [](std::string_view key) {
    for (const Record& h : records_in(company(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION))
      if (h.get(n::LLAVE_NUM) == key)
        for (int e = 1; e <= n::kMonths; ++e)
          if (h.get(n::FECHA_FACT(e)) == "202403") return h.num(n::VLR_FACT(e));
    return Decimal();
  };
  // Exactly 25,000.00, so the 0.01 laid at the start was replaced and not added to.
  EXPECT_EQ(march("A000001"), Decimal(2500000, 2));
  EXPECT_EQ(march("A000002"), Decimal());
  EXPECT_EQ(march("A000003"), Decimal(2500000, 2));
}

TEST_F(BillStatus, FileFailures) {
  lay_bills({{.key = "A000001"}});
  remove_file(company(rec::ARCHIVO_ENTREGAS));
  // A missing delivery file is reported under the program name ending in 13, a missing zone file
  // under the report's own name.
  expect_error_page(report(Ask{}), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ENTREG.DAT", "bill-status-report-13");
  // Puts the removed file back before the next one is taken away, so that one failure does not
  // hide another.
  lay_masters();
  remove_file(company(rec::ARCHIVO_ZONAS));
  expect_error_page(report(Ask{}), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHZONA.DAT", kReport);
  lay_masters();
  remove_file(demo::Writer::company(voucher_class_relative('4')));
  expect_error_page(report(Ask{}), "KQ-2", "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-4.DAT");
  remove_file(kUsunet);
  // The class 4 vouchers are still missing at this point, yet the answer is about the user: this
  // check comes before the vouchers are read.
  expect_error_page(report(Ask{}), "KQ-2", "Falta configurar usuario", kReport);
  // The refused call has itself created the file again, with one record in it.
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
}

// The configured client: its "3R" receipts are looked up in the journal of
// their month for the operator who posted them.
class BillStatusClient : public BillStatus {
 public:
  // The setting is given when the demo starts, so these cases need a suite of their own. The
  // static function takes the place of the inherited one, while the set-up before a test is still
  // that of BillStatus.
  static void SetUpTestSuite() { start_demo({.settings = {{"receipt-journal-client-tax-number", "900123456"}}}); }
};

// Writes a journal of one entry in a month's folder. The reference is both the end of the key and
// the voucher field, and has to equal lot and tail of a movement for the receipt to be found.
void lay_journal(const std::string& folder, const std::string& reference, const std::string& op) {
  Record m(rec::MOVIMIENTO_DIARIO);
  m.initialize();
  m.put(rec::movimiento_diario::LLAVE, "1305050000800000001" + reference);
  m.put(rec::movimiento_diario::COMPROBANTE, reference);
  m.put(rec::movimiento_diario::OPERADOR, op);
  write_records(demo::Writer::company(folder + "KQ-ARCHMOV.DAT"), rec::MOVIMIENTO_DIARIO, {std::string(m.bytes())});
}

TEST_F(BillStatusClient, ReceiptsOfTheMonthsJournal) {
  lay_journal("\\MAR\\", "3R000101000", "CAJ1");
  lay_journal("\\AGT\\", "3R000202000", "CAJ2");
  // Receipts of March, August and September on one invoice. The second invoice has a March receipt
  // whose reference the March journal does not hold.
  lay_bills({{.key = "R000001",
              .movements = {{"20240301", "3R", -15000075, "000101000"}, {"20240810", "3R", -2000000, "000202000"},
                            {"20240901", "3R", -100, "000000000"}}},
             {.key = "R000002", .movements = {{"20240305", "3R", -100, "000999000"}}}});
  // An empty September journal is in place, so the third receipt is passed over for its number and
  // not for lack of a file.
  write_records(demo::Writer::company("\\SEP\\KQ-ARCHMOV.DAT"), rec::MOVIMIENTO_DIARIO, {});
  std::vector<Values> got = objects(report(Ask{}));
  ASSERT_EQ(got.size(), 3u);
  // The last qualifying receipt wins (movement number "000000" does not qualify).
  EXPECT_EQ(value(got[0], "FECHA_ABON", 2), "20240810");
  EXPECT_EQ(value(got[0], "OPER_MOV"), "CAJ2");
  // The amount is that of the winning receipt alone, 20,000.00, and not the sum with the
  // 150,000.75 of March.
  EXPECT_EQ(value(got[0], "VLR_RECIB"), b(7) + "20000.");
  EXPECT_EQ(value(got[1], "OPER_MOV"), b(4));  // not in the journal
  // The date comes from the movement and is given even when the journal has no entry; just the
  // operator stays blank.
  EXPECT_EQ(value(got[1], "FECHA_ABON", 2), "20240305");
  // The filter compares the operator found in the journal, so R000002, which has none, drops out.
  EXPECT_EQ(keys_of(objects(report(Ask{}.with(25, "CAJ2").with(26, "S")))), std::vector<std::string>{"R000001"});

  // A receipt month without journal, or no month at all, is the journal's error.
  lay_bills({{.key = "R000003", .movements = {{"20240415", "3R", -100, "000101000"}}}});
  // The folder follows from the receipt's date: April leads to ABR, where no journal was laid.
  expect_error_page(report(Ask{}), "35", "//DEMO/DATOS/EMPRESA/ABR/KQ-ARCHMOV.DAT", "bill-status-report-12");
  lay_bills({{.key = "R000004", .movements = {{"20241315", "3R", -100, "000101000"}}}});
  // The end date is moved to 20241399 so that a receipt dated in month 13 still falls inside the
  // period. Since such a month has no folder, the test asks for the program's name and some
  // status, without fixing which.
  const ErrorPage e = error_page(report(Ask{}.with(24, "20241399")).body);
  EXPECT_EQ(e.programa_id, "bill-status-report-12");
  EXPECT_NE(e.statuscode, "");
}

}  // namespace
}  // namespace ips::test
