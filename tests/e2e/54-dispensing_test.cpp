// The dispensing control and the dispensing view over HTTP on the demo
// root: what a dispensing key prescribes, its refusals by key range, the
// recording of a delivery, and the dispensings pending since yesterday.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-pacientes.h"
#include "records/archivo-pos.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-usuarios.h"
#include "records/control-dispensacion.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "records/pedidos-historia.h"
#include "records/regcont.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {
namespace d = rec::dispensacion;
namespace p = rec::pedidos;
namespace e = rec::evolucion_historia;
using nlohmann::json;

const std::string kRegcont = demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT");
// The year is part of the file name, and the New Year test at the end relies on that. The other
// tests run in March 2024 and use this file.
const std::string kDispensing = demo::Writer::data("PROG\\DATOS\\KQ-2024DISPE.S17");
const std::string kOrders = demo::Writer::data(rec::PEDIDOS_HISTORIA.default_name);
const std::string kHistories = demo::Writer::data(rec::HISTORIA_CLINICA.default_name);
const std::string kEvolutions = demo::Writer::data("PROG\\DATOS\\KQ-HCEVO24.S17");
const std::string kDrugs = demo::Writer::data(rec::ARCHIVO_POS.default_name);
const std::string kCompanyRecord = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
const std::string kPatient = "000000000000077";
// The key joins patient (15), history (8), date (8), time (4) and operator (4). The view filters
// on the date inside it and can take the prescriber's name from the operator.
const std::string kEvolutionKey = kPatient + "HC000001" "20240314" "0930" "ENF1";

// The default voucher, two blanks and zeros, means not yet delivered; one such as "A10000123"
// makes the key refused as delivered. With doctor 0 the control answers the professional of the
// evolution instead.
std::string dispensing(std::string_view key, std::string_view evolution_key = kEvolutionKey,
                       std::string_view voucher = "  0000000", std::string_view unit = "05", long long doctor = 0,
                       std::string_view date = "") {
  Record r(rec::CONTROL_DISPENSACION);
  r.initialize(0, 63);
  r.set(d::KEY, text_to_number(key));
  r.put(d::VOUCHER, voucher);
  r.put(d::EVOLUTION_KEY, evolution_key);
  if (!date.empty()) r.put(d::DATE_KEY, date);
  r.put(d::SERVICE_UNIT, unit);
  r.set(d::DOCTOR, doctor);
  r.put(d::ACCOUNT, "C000321");
  return std::string(r.bytes());
}

// Only kind 1 is answered as a prescribed drug in these tests; entries of kind 2 are there to be
// left out.
struct Drug {
  int kind;
  std::string group, article;
  double quantity;
};

// Drugs go into the numbered entries from 1 in the order given, which matters when a recording
// matches its posted lines to entries by number.
std::string evolution(std::string_view key, std::string_view unit, const std::vector<Drug>& drugs) {
  Record r(rec::EVOLUCION_HISTORIA);
  r.initialize();
  r.put(e::LLAVE, key);
  r.set(e::PROFESSIONAL, 79111222);
  r.put(e::SERVICE_UNIT, unit);
  int n = 1;
  for (const Drug& g : drugs) {
    r.set(e::order_kind(n), g.kind);
    r.put(e::order_group(n), g.group);
    r.put(e::order_article(n), g.article);
    // to_string turns 2.0 into "2.000000", which text_to_number then reads back for the field.
    r.set(e::order_quantity(n), text_to_number(std::to_string(g.quantity)));
    ++n;
  }
  return std::string(r.bytes());
}

// The code is group and article joined, as in "01ACETAMINOF", so a name is found only when both
// parts match.
std::string drug(std::string_view code, std::string_view name) {
  Record r(rec::ARCHIVO_POS);
  r.put(rec::pos::CODIGO, code);
  r.put(rec::pos::DESCRIP, name);
  return std::string(r.bytes());
}

// The fixture lays down one order, its history and a two-name drug list, and leaves the evolutions
// empty. Each test writes the dispensing file itself, and also the evolutions where a key from
// 9999999 up must lead to drugs. show() and record() reach the same program and differ in the
// option, "1" or "2".
class Dispensing : public DemoTest {
 public:
  static void SetUpTestSuite() {
    // The clock fixes today as 15 March 2024, which the view counts back from. The session's
    // operator is ADMI, so the zero key depends on the company 900777777, and the restricted range
    // on the company 900666666.
    start_demo({.settings = {{"test-clock", "20240315103000"},
                             {"dispensing-zero-key-operators", "JEFE"},
                             {"dispensing-zero-key-company-operator", "ADMI"},
                             {"dispensing-zero-key-company", "900777777"},
                             {"dispensing-restricted-operators", "FARM"},
                             {"dispensing-restricted-companies", "900666666"}}});
  }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    Record c(rec::REGCONT);
    c.put(rec::regcont::INICIO, "");
    c.set(rec::regcont::ANO_CONTROL, 2024);
    c.put(rec::regcont::FECHA_CONTROL, "240101");
    write_records(kRegcont, rec::REGCONT, {std::string(c.bytes())});
    Record o(rec::PEDIDOS_HISTORIA);
    o.initialize();
    o.set(p::ORDER_NUMBER, 12345);
    o.set(p::DOCTOR, 80555666);
    o.put(p::SERVICE_UNIT, "03");
    o.put(p::EVOLUTION_KEY, kPatient + "HC000001");
    // Quantities have one implied decimal: "0125" is answered as 12.50 and "0005" as .50. Entry 3
    // has quantity zero and entry 4 is never filled, so a reader that stopped at the first gap
    // would miss entry 5.
    for (auto [n, code, qty] : {std::tuple{1, "01ACETAMINOF", "0125"}, std::tuple{2, "01IBUPROFENO", "0005"},
                                std::tuple{3, "01NADA      ", "0000"}, std::tuple{5, "02SUERO     ", "0010"}}) {
      // The first two characters are the group and the other ten the article, which is why the
      // short names are padded with blanks.
      o.put(p::article_group(n), std::string(code).substr(0, 2));
      o.put(p::article_code(n), std::string(code).substr(2));
      o.put(p::article_quantity(n), qty);
    }
    write_records(kOrders, rec::PEDIDOS_HISTORIA, {std::string(o.bytes())});
    Record h(rec::HISTORIA_CLINICA);
    h.initialize();
    h.put(rec::historia_clinica::LLAVE, kPatient + "HC000001");
    h.put(rec::historia_clinica::ACCOUNT, "C000987");
    write_records(kHistories, rec::HISTORIA_CLINICA, {std::string(h.bytes())});
    // IBUPROFENO is left out on purpose, so one article of the order has no name to show. The
    // slash and the quotes test how names are cleaned for the page.
    write_records(kDrugs, rec::ARCHIVO_POS,
                  {drug("01ACETAMINOF", "ACETAMINOFEN 500MG/TAB"), drug("02SUERO", "SUERO \"FISIOLOGICO\"")});
    write_records(kEvolutions, rec::EVOLUCION_HISTORIA, {});
  }
  static Response show(std::string_view key, std::string_view unit = "05") {
    return call("dispensing-control", datosh({kSession, kCompany, "\\CONTROL\\", "1", key, "XXXX", unit}));
  }
  // The delivered lines travel as form fields of their own beside the main one, so a test can
  // leave out a number or post none at all.
  static Response record(std::string_view key, std::string_view voucher, const Fields& lines) {
    Fields fields{{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "2", key, "XXXX", "05", voucher, "ITEM-A",
                                     "17", "ITEM-CC"})}};
    fields.insert(fields.end(), lines.begin(), lines.end());
    return post("dispensing-control", fields);
  }
  // The stored record is read, changed and written back, so everything but the company number
  // stays as it was. at(0) throws if the file has no record.
  static void company(long long nit) {
    Record r(rec::ARCHIVO_USUARIOS);
    r.assign(records_of(kCompanyRecord, rec::ARCHIVO_USUARIOS).at(0));
    r.set(rec::usuarios::NIT, nit);
    write_records(kCompanyRecord, rec::ARCHIVO_USUARIOS, {std::string(r.bytes())});
  }
};

// The group is shown after five blanks and the other values are padded to fixed widths. The last
// character is a separator, which a caller strips when it expects the closing row.
std::string row(std::string_view group, std::string_view article, std::string_view qty, std::string_view name,
                char sep = ',') {
  return "{\"GRUPO\":\"     " + fit(group, 2) + "\",\"ARTICULO\":\"" + fit(article, 11) + "\",\"CANTIDAD\":\"" +
         fit(qty, 16) + "\",\"DESCRIPCION\":\"" + fit(name, 57) + "\"}" + sep;
}

TEST_F(Dispensing, AnOrderKeyAnswersTheOrdersArticles) {
  // An order key needs no dispensing record: with this file empty, the doctor comes from the order
  // and the account "C000987" from its history.
  write_records(kDispensing, rec::CONTROL_DISPENSACION, {});
  Response r = show("12345");
  ASSERT_EQ(r.status, 200);
  std::vector<std::string> lines = filled_lines_of(r.body);
  // Seven lines: the opening, the heading, three articles, the blank closing row and the brackets.
  ASSERT_EQ(lines.size(), 7u) << r.body.substr(0, 300);
  EXPECT_EQ(lines[0], "{\"DISPENSA\":[");
  EXPECT_EQ(lines[1], "{\"CTA\":\"0000000000012345\",\"MED\":\"0080555666\",\"TIPO\":\" \",\"PACI\":\"" + kPatient +
                          "\",\"FACT\":\"C000987\",\"UNIS\":\"B1\",\"TABLA\":[");
  // Entries 1, 2 and 5 in order; a slash of a name reaches the page as a
  // blank, a stored quote too; an article not in the list has no name.
  EXPECT_EQ(lines[2], row("01", "ACETAMINOF", "          12.50", "ACETAMINOFEN 500MG TAB"));
  EXPECT_EQ(lines[3], row("01", "IBUPROFENO", "            .50", ""));
  EXPECT_EQ(lines[4], row("02", "SUERO", "           1.00", "SUERO  FISIOLOGICO "));
  // row() appends its separator to a complete object, so cutting one character leaves the blank
  // row as it ends the table, without a comma.
  EXPECT_EQ(lines[5], row("", "", "", "", '}').substr(0, row("", "", "", "", '}').size() - 1));
  EXPECT_EQ(lines[6], "]}]}");
  // The lines are pieces of one JSON text and parse only when joined.
  std::string text;
  for (const std::string& l : lines) text += l;
  EXPECT_NO_THROW(json::parse(text));
  // The order's unit as the screen's: no mark.
  EXPECT_NE(filled_lines_of(show("12345", "03").body).at(1).find("\"UNIS\":\"  \""), std::string::npos);
}

TEST_F(Dispensing, AnEvolutionKeyAnswersItsPrescribedDrugs) {
  write_records(kDispensing, rec::CONTROL_DISPENSACION, {dispensing("10000001")});
  // One drug of three is answered: the second is of kind 2 and the third has quantity zero. The
  // five lines are thus opening, heading, one article, closing row and brackets.
  write_records(kEvolutions, rec::EVOLUCION_HISTORIA,
                {evolution(kEvolutionKey, "05", {{1, "01", "ACETAMINOF", 2.0}, {2, "01", "IBUPROFENO", 1.0},
                                                 {1, "02", "SUERO", 0.0}})});
  std::vector<std::string> lines = filled_lines_of(show("10000001").body);
  ASSERT_EQ(lines.size(), 5u);
  // The professional is the evolution's, since the dispensing record has doctor 0, while the
  // account is the one in the dispensing record.
  EXPECT_EQ(lines[1], "{\"CTA\":\"0000000010000001\",\"MED\":\"0079111222\",\"TIPO\":\" \",\"PACI\":\"" + kPatient +
                          "\",\"FACT\":\"C000321\",\"UNIS\":\"  \",\"TABLA\":[");
  EXPECT_EQ(lines[2], row("01", "ACETAMINOF", "           2.00", "ACETAMINOFEN 500MG TAB"));
}

// The first and last key of each refused range are tried. Up to 5999998 a key is an order number,
// from 5999999 to 7999998 the answer is "15", to 8999998 "B1", to 9999998 "B2", and from 9999999
// on the dispensing record decides. Key 5999998 has such a record and is still refused as an
// order, so the range is settled before that file matters.
TEST_F(Dispensing, TheKeyRangesAndTheirRefusals) {
  write_records(kDispensing, rec::CONTROL_DISPENSACION,
                {dispensing("5999998"), dispensing("10000002", kEvolutionKey, "A10000123"),
                 dispensing("10000003", ""), dispensing("10000004")});
  struct Case {
    const char* key;
    const char* number;  // "": answered
  } cases[] = {
      {"0", "02"},          {"5999998", "01"},  // an order not on file
      {"5999999", "15"},    {"7999998", "15"},  {"7999999", "B1"}, {"8999998", "B1"}, {"8999999", "B2"},
      {"9999998", "B2"},    {"9999999", "01"},  // no record: fresh, without an evolution
      {"10000002", "9M"},   {"10000003", "01"}, {"10000004", "3A"},  // the evolution not on file
      {"12345", ""},
  };
  for (const Case& c : cases) {
    Response r = show(c.key);
    // An empty number marks the one key that must be answered, so only its first line is checked.
    if (*c.number) {
      expect_error_page(r, "KQ-1", c.number, "dispensing-control");
    } else {
      EXPECT_EQ(filled_lines_of(r.body).at(0), "{\"DISPENSA\":[") << c.key;
    }
  }
}

// An accepted zero or restricted key gives a form with every value blank and a single blank row,
// not an error page.
TEST_F(Dispensing, ZeroAndRestrictedKeysForTheirUsers) {
  const std::vector<std::string> empty = {"{\"DISPENSA\":[",
                                          "{\"CTA\":\"" + std::string(16, ' ') + "\",\"MED\":\"" + std::string(10, ' ') +
                                              "\",\"TIPO\":\" \",\"PACI\":\"" + std::string(15, ' ') +
                                              "\",\"FACT\":\"       \",\"UNIS\":\"  \",\"TABLA\":[",
                                          std::string(rtrim(row("", "", "", "", ' '))), "]}]}"};
  write_records(kDispensing, rec::CONTROL_DISPENSACION, {});
  // The session's operator is ADMI, the zero-key operator of company 900777777 only.
  company(900777777);
  EXPECT_EQ(filled_lines_of(show("0").body), empty);
  // The same operator loses the zero key once the company changes, but now gets an empty form for
  // 6500000, a key from the range that answers "15" to other companies.
  company(900666666);  // a restricted-range company
  expect_error_page(show("0"), "KQ-1", "02", "dispensing-control");
  EXPECT_EQ(filled_lines_of(show("6500000").body), empty);
}


// Each posted line is held against the evolution entry of the same number. Entry 1 is delivered,
// and the other three each show a different reason for storing nothing.
TEST_F(Dispensing, ARecordingStoresTheVoucherAndTheDeliveredQuantities) {
  write_records(kDispensing, rec::CONTROL_DISPENSACION, {dispensing("10000001")});
  write_records(kEvolutions, rec::EVOLUCION_HISTORIA,
                {evolution(kEvolutionKey, "05", {{1, "01", "ACETAMINOF", 2.0}, {1, "01", "IBUPROFENO", 1.0},
                                                 {1, "02", "SUERO", 1.0}, {1, "02", "OTRO", 1.0}})});
  Response r = record("10000001", "A10000123",
                      {{"LIN-001", "01|ACETAMINOF|-$1,234.56"}, {"LIN-002", "01|IBUPROFENO|   "},
                       {"LIN-003", "01|SUERO|2"}, {"LIN-005", "02|OTRO|9"}});
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(filled_lines_of(r.body), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  EXPECT_EQ(records_in(kDispensing, rec::CONTROL_DISPENSACION).at(0).str(d::VOUCHER), "A10000123");
  Record v = records_in(kEvolutions, rec::EVOLUCION_HISTORIA).at(0);
  // The second decimal is cut and not rounded: 1234.56 would otherwise be stored as 12346.
  EXPECT_EQ(v.str(e::delivered_quantity(1)), "12345");  // 1234.5: the sign dropped, one decimal kept
  EXPECT_EQ(v.str(e::delivery_voucher(1)), "A10000123");
  EXPECT_EQ(v.str(e::delivery_item_373(1)), "ITEM-A");
  EXPECT_EQ(v.str(e::delivery_item_379(1)), "ITEM-CC");
  // The "17" that record() sends comes back filled with zeros to four digits.
  EXPECT_EQ(v.str(e::delivery_item_386(1)), "0017");
  EXPECT_EQ(v.str(e::delivery_voucher(2)), std::string(9, ' ')) << "a blank quantity stores nothing";
  EXPECT_EQ(v.str(e::delivery_voucher(3)), std::string(9, ' ')) << "line 3 holds another article than entry 3";
  EXPECT_EQ(v.str(e::delivery_voucher(4)), std::string(9, ' ')) << "line 4 was not posted: line 5 is not read";

  // Delivered: the next recording is refused and the voucher stays.
  expect_error_page(record("10000001", "B20000456", {}), "KQ-1", "9M", "dispensing-control");
  EXPECT_EQ(records_in(kDispensing, rec::CONTROL_DISPENSACION).at(0).str(d::VOUCHER), "A10000123");
}

// The failure names the evolutions file, yet the dispensing file must be empty afterwards, so a
// recording that cannot be completed leaves no new record behind.
TEST_F(Dispensing, AKeyWithoutItsEvolutionWritesNothing) {
  write_records(kDispensing, rec::CONTROL_DISPENSACION, {});
  Response r = record("10000009", "A10000123", {});
  expect_error_page(r, "23", "//DEMO/DATOS/PROG/DATOS/KQ-HCEVO24.S17", "dispensing-control");
  EXPECT_TRUE(records_of(kDispensing, rec::CONTROL_DISPENSACION).empty());
}

// Finding the key undelivered and writing its voucher must act as one step. If two clients could
// both pass the check, more than one would be told that it finished.
TEST_F(Dispensing, ConcurrentRecordingsOfOneKeyDeliverOnce) {
  write_records(kDispensing, rec::CONTROL_DISPENSACION, {dispensing("10000001")});
  write_records(kEvolutions, rec::EVOLUCION_HISTORIA, {evolution(kEvolutionKey, "05", {{1, "01", "ACETAMINOF", 2.0}})});
  constexpr int kClients = 8;
  // The vector gets its full size before the threads start, so each thread writes its own element
  // and nothing is moved meanwhile. The answers are read only after the joins.
  std::vector<Response> answers(kClients);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i)
    clients.emplace_back([&, i] { answers[i] = record("10000001", "A1000010" + std::to_string(i), {{"LIN-001", "01|ACETAMINOF|1"}}); });
  for (std::thread& t : clients) t.join();
  int done = 0;
  for (const Response& r : answers) {
    if (r.body.find("PROCESO TERMINADO") != std::string::npos)
      ++done;
    else
      expect_error_page(r, "KQ-1", "9M", "dispensing-control");
  }
  // Which client wins is not fixed. The vouchers differ in their last digit, so comparing the two
  // files shows that both hold the same client's voucher.
  EXPECT_EQ(done, 1);
  const std::string stored = records_in(kDispensing, rec::CONTROL_DISPENSACION).at(0).str(d::VOUCHER);
  EXPECT_EQ(records_in(kEvolutions, rec::EVOLUCION_HISTORIA).at(0).str(e::delivery_voucher(1)), stored)
      << "the evolution holds the voucher the dispensing record holds";
}

}  // namespace
}  // namespace ips::test

namespace ips::test {
namespace {

const std::string kUnits = demo::Writer::company(rec::ARCHIVO_UNID_SERV.default_name);
const std::string kOperators = demo::Writer::data("PROG\\DATOS\\KQ-ARCHREST.KQ");
const std::string kPatients = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);

// The date goes into the evolution key, where the view looks for it. Doctor 0 makes the view name
// the operator at the end of that key.
std::string pending(std::string_view key, std::string_view date, std::string_view unit, long long doctor = 0,
                    std::string_view voucher = "  0000000") {
  Record r(rec::CONTROL_DISPENSACION);
  r.initialize(0, 63);
  r.set(d::KEY, text_to_number(key));
  r.put(d::VOUCHER, voucher);
  r.put(d::EVOLUTION_KEY, kPatient + "HC000001" + std::string(date) + "0930" "ENF1");
  r.put(d::SERVICE_UNIT, unit);
  r.set(d::DOCTOR, doctor);
  return std::string(r.bytes());
}

// Adds the unit, operator and patient records the view takes its names from, on top of the files
// of the control's tests. The suite start is inherited, so the clock is 15 March 2024 here too.
class DispensingView : public Dispensing {
 protected:
  void SetUp() override {
    Dispensing::SetUp();
    Record u(rec::ARCHIVO_UNID_SERV);
    u.initialize();
    u.put(rec::unid_serv::CODIGO, "05");
    // The name has 29 characters and the view shows the first 20, "URGENCIAS ADULTOS Y " with its
    // final blank.
    u.put(rec::unid_serv::DESCRIP, "URGENCIAS ADULTOS Y PEDIATRIA");
    put_record(kUnits, rec::ARCHIVO_UNID_SERV, u.bytes());
    Record o(rec::ARCHIVO_RESTRICCION);
    o.initialize();
    o.put(rec::restriccion::OPERADOR, "ENF1");
    o.put(rec::restriccion::NOMBRE, "LUISA ENFERMERA");
    put_record(kOperators, rec::ARCHIVO_RESTRICCION, o.bytes());
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, kPatient);
    p.put(rec::pacientes::NOMBRE, "PEREZ GOMEZ ANA");
    put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
  }
  static Response view(std::string_view filter) {
    return call("dispensing-view", datosh({kSession, kCompany, "\\CONTROL\\", filter}));
  }
  // The view ends with a blank entry, so the result closes with a key of 16 blanks even when
  // nothing matched. contains() comes first because reading a missing member of a const json
  // object is undefined.
  static std::vector<std::string> keys(const Response& r) {
    std::vector<std::string> k;
    std::string text;
    for (const std::string& l : filled_lines_of(r.body)) text += l;
    const json j = json::parse(text);
    for (const json& e : j["DISPENSACION"])
      if (e.contains("LLAVE2")) k.push_back(e["LLAVE2"]);
    return k;
  }
};

TEST_F(DispensingView, ThePendingDispensingsSinceYesterday) {
  // Today is 15 March 2024: from the 14th on, with no upper bound.
  write_records(kDispensing, rec::CONTROL_DISPENSACION,
                {pending("12345", "20240314", "05"), pending("10000001", "20240320", "05", 80555666),
                 pending("10000002", "20240315", "05", 0, "A10000123"), pending("10000003", "20240313", "05"),
                 pending("10000004", "20240315", "07")});
  write_records(kEvolutions, rec::EVOLUCION_HISTORIA,
                {evolution(kPatient + "HC000001" "20240314" "0930" "ENF1", "05",
                           {{1, "01", "ACETAMINOF", 12.5}, {2, "01", "IBUPROFENO", 1.0}, {1, "02", "SUERO", 0.5}})});
  // The single digit selects unit "05".
  Response r = view("5");
  ASSERT_EQ(r.status, 200);
  std::vector<std::string> lines = filled_lines_of(r.body);
  // The first dispensing takes five lines (heading, two articles, blank row, brackets) and the
  // second, without articles, three. With the opening line and the two of the blank closing entry
  // that makes eleven.
  ASSERT_EQ(lines.size(), 11u) << r.body.substr(0, 400);
  EXPECT_EQ(lines[0], "{\"DISPENSACION\":[");
  EXPECT_EQ(lines[1], "{\"LLAVE\":  \"" + kPatient + "HC000001" "20240314" "0930" "ENF1" "\",\"NOMBRE_PACIENTE\":\"" +
                          fit("PEREZ GOMEZ ANA", 50) + "\",\"LLAVE2\":\"0000000000012345\",\"UNIDAD\": \"" +
                          "URGENCIAS ADULTOS Y " + "\",\"MEDICO\":  \"" + fit("LUISA ENFERMERA", 30) +
                          "\",\"TIPO\":     \"P012345\",\"PEDIDO\":\"0012345\",\"TABLA\":[");
  // The kind 2 drug is skipped here too, but half a unit counts as a quantity and is shown as
  // ".5".
  EXPECT_EQ(lines[2], "{\"GRUPO\":\"     01\",\"ARTICULO\":\"ACETAMINOF \",\"CANTIDAD\":\"  12.5          \"},");
  EXPECT_EQ(lines[3], "{\"GRUPO\":\"     02\",\"ARTICULO\":\"SUERO      \",\"CANTIDAD\":\"    .5          \"},");
  EXPECT_EQ(lines[5], "]},");
  // A doctor not among the third parties: the code and blanks; no evolution: no articles.
  EXPECT_NE(lines[6].find("\"MEDICO\":  \"0080555666" + std::string(20, ' ') + "\""), std::string::npos) << lines[6];
  // An order key shows "P" and its last six digits, with the order number beside it. A key of the
  // evolution range shows "FORM" and a zero order.
  EXPECT_NE(lines[6].find("\"TIPO\":     \"FORM   \",\"PEDIDO\":\"0000000\""), std::string::npos) << lines[6];
  EXPECT_EQ(lines[9].substr(0, 12), "{\"LLAVE\":  \"");
  EXPECT_EQ(lines[10], "{\"TABLA\":\"\"}]}]}");
  EXPECT_EQ(keys(r), (std::vector<std::string>{"0000000000012345", "0000000010000001", std::string(16, ' ')}));
}

// Filter "15" takes units 11 and 48 but not their neighbours 10 and 49, and "115" acts the same,
// while "05" and "49" pick their own unit. "02" finds nothing although a record of that unit is on
// file. No match still gives a list, holding only the closing entry.
TEST_F(DispensingView, TheUnitFilters) {
  write_records(kDispensing, rec::CONTROL_DISPENSACION,
                {pending("10000010", "20240315", "10"), pending("10000011", "20240315", "11"),
                 pending("10000048", "20240315", "48"), pending("10000049", "20240315", "49"),
                 pending("10000002", "20240315", "02"), pending("10000005", "20240315", "05")});
  const std::string none(16, ' ');
  struct Case {
    const char* filter;
    std::vector<std::string> keys;
  } cases[] = {
      {"15", {"0000000010000011", "0000000010000048", none}},
      {"115", {"0000000010000011", "0000000010000048", none}},
      {"05", {"0000000010000005", none}},
      {"49", {"0000000010000049", none}},
      {"02", {none}},
      {"", {none}},
  };
  for (const Case& c : cases) {
    Response r = view(c.filter);
    EXPECT_EQ(keys(r), c.keys) << c.filter << r.body.substr(0, 300);
  }
}

TEST_F(DispensingView, AFailedOperatorLookupIsAnswered) {
  write_records(kDispensing, rec::CONTROL_DISPENSACION, {pending("10000001", "20240315", "05")});
  // The entry has doctor 0, so its name must come from this file. Its absence is reported and not
  // shown as a blank name.
  remove_file(kOperators);
  expect_error_page(view("05"), "KQ-2", "//DEMO/DATOS/PROG/DATOS/KQ-ARCHREST.KQ", "35");
}

TEST_F(DispensingView, NothingFromYesterdayOnIsAnswered08) {
  // The unit matches and only the date is too early. This is an error page, unlike a filter that
  // matches none of the recent records.
  write_records(kDispensing, rec::CONTROL_DISPENSACION, {pending("10000003", "20240313", "05")});
  expect_error_page(view("05"), "KQ-1", "08", "dispensing-view");
}

// On 1 January the start date is 31 December, in the year before's file.
class DispensingViewNewYear : public DemoTest {
 public:
  // This suite needs another clock, so it builds on DemoTest directly and its test writes the
  // control record itself.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240101080000"}}}); }
};

TEST_F(DispensingViewNewYear, ReadsTheYearBeforesFile) {
  Record c(rec::REGCONT);
  c.put(rec::regcont::FECHA_CONTROL, "240101");
  write_records(kRegcont, rec::REGCONT, {std::string(c.bytes())});
  // The 30th falls before the start date. The 1 January record is found because it lies in the
  // 2023 file, and key 10000004 in the 2024 file must not appear: one file is read, chosen by the
  // year of the start date.
  write_records(demo::Writer::data("PROG\\DATOS\\KQ-2023DISPE.S17"), rec::CONTROL_DISPENSACION,
                {pending("10000001", "20231230", "05"), pending("10000002", "20231231", "05"),
                 pending("10000003", "20240101", "05")});
  write_records(kDispensing, rec::CONTROL_DISPENSACION, {pending("10000004", "20240101", "05")});
  write_records(kEvolutions, rec::EVOLUCION_HISTORIA, {});
  Response r = call("dispensing-view", datosh({kSession, kCompany, "\\CONTROL\\", "05"}));
  // keys() belongs to the other fixture, so the joining and picking of keys is done here again.
  std::string text;
  for (const std::string& l : filled_lines_of(r.body)) text += l;
  std::vector<std::string> keys;
  const json j = json::parse(text);
  for (const json& e : j["DISPENSACION"])
    if (e.contains("LLAVE2")) keys.push_back(e["LLAVE2"]);
  EXPECT_EQ(keys, (std::vector<std::string>{"0000000010000002", "0000000010000003", std::string(16, ' ')}));
}

}  // namespace
}  // namespace ips::test
