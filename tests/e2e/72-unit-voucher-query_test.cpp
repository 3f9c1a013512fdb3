// unit-voucher-query over HTTP on the demo root: the four actions (vouchers
// from a date, a code's description by the control record's date, a unit or
// a group of units, the collection), the collection's records by
// professional, code and voucher with the quantities by service setting,
// the netted values, the copayment and the surgery fee split, the records
// joined across vouchers, and the work file gone at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/raw_record_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;

// Fifteen characters, the width of the patient key at offset 0. voucher() stores it as the patient
// and SetUp files RODRIGUEZ ANA under it, so changing one without the other loses NOM_PACI.
const std::string kP1 = "000000070100001";
std::string company(std::string_view relative) { return demo::Writer::company(relative); }

// Fills what the test vouchers share and leaves article lines, quantities, values, surgeon and
// copayment to the caller. The NIT, the patient and specialty 250 match records that SetUp lays,
// which is what lets the names in the collection be found.
Record voucher(std::string_view key, std::string_view date, long long professional, std::string_view unit) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.put(fs::FACTURA, "E000001");
  v.set(fs::NIT, 800111222LL);
  v.put(fs::ID_HISTORIA, kP1);
  v.set(fs::MED_OTR, professional);
  v.put(fs::ESPEC_ELAB, "250");
  v.put(fs::UNSERV, unit);
  v.put(fs::COSTO, "C001");
  return v;
}

// Lays three vouchers with their lookup records before each test. ask() sends one request built
// from defaults and rows() turns a collection answer into JSON rows, so a test states just the
// items it changes.
class UnitQuery : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // These files start empty, then some get one record below. The groups, articles, service
    // groups and invoice headers stay empty but present.
    for (const Layout* l : {&rec::ARCHIVO_GRUPOS, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_TABLAS,
                            &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_UNID_SERV})
      write_records(company(l->default_name), *l, {});
    for (const Layout* l : {&rec::ARCHIVO_CUPS, &rec::ARCHIVO_ESPECIALIDAD})
      write_records(demo::Writer::data(l->default_name), *l, {});
    // 950101 lies outside 010101 to 900101, so codes are described by the tariff table until a
    // test writes another control date.
    control("950101");
    // Keys are zero-padded to ten digits: 77 and 11 are the professionals of the vouchers below,
    // 800111222 their payer. The anaesthetist 33 gets no record here.
    for (auto [nit, name] : {std::pair{"0000000077", "DR ZAPATA"}, std::pair{"0000000011", "DR ALVAREZ"},
                             std::pair{"0800111222", "EPS SANITAS"}})
      put_record(company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS,
                 raw_at(rec::ARCHIVO_TERCEROS, {{{0, 10}, nit}, {{10, 50}, name}}));
    put_record(company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES,
               raw_at(rec::ARCHIVO_PACIENTES, {{{0, 15}, kP1}, {{18, 15}, "RODRIGUEZ"}, {{48, 12}, "ANA"}}));
    put_record(company(rec::ARCHIVO_UNID_SERV.default_name), rec::ARCHIVO_UNID_SERV,
               raw_at(rec::ARCHIVO_UNID_SERV, {{{0, 2}, "05"}, {{2, 30}, "CONSULTA EXTERNA"}}));
    // The fifteen-character key is SO, then class 5, then the twelve-digit code 890201000000. The
    // query reaches it with item 7 as 5, item 16 as 89 and item 17 as 0201000000.
    put_record(company(rec::ARCHIVO_TABLAS.default_name), rec::ARCHIVO_TABLAS,
               raw_at(rec::ARCHIVO_TABLAS, {{{0, 15}, "SO5890201000000"}, {{15, 30}, "CONSULTA TARIFA"}}));
    put_record(demo::Writer::data(rec::ARCHIVO_CUPS.default_name), rec::ARCHIVO_CUPS,
               raw_at(rec::ARCHIVO_CUPS, {{{0, 12}, "890201000000"}, {{12, 80}, "CONSULTA DE PRIMERA VEZ"}}));
    put_record(demo::Writer::data(rec::ARCHIVO_ESPECIALIDAD.default_name), rec::ARCHIVO_ESPECIALIDAD,
               raw_at(rec::ARCHIVO_ESPECIALIDAD, {{{0, 3}, "250"}, {{3, 70}, "MEDICINA GENERAL"}}));

    // Two lines carry the same code: 300.00 and 100.00 less the discount of 100.00 give the
    // expected 300.00, with quantity 2.00. Unit 02 puts that quantity in the outpatient column.
    Record v1 = voucher("015000001", "20240305", 77, "02");
    for (int n : {1, 2}) {
      v1.put(fs::ART(n), "890201000000     ");
      v1.set(fs::CANT(n), Decimal(100, 2));
    }
    v1.set(fs::VLR(1), Decimal(30000, 2));
    v1.set(fs::VLR(2), Decimal(10000, 2));
    v1.set(fs::VALOR_DES, Decimal(10000, 2));
    v1.set(fs::COPAGO_ESTIM, 5000LL);
    // Same professional but another code and unit 01, which moves its quantity to the URGE column.
    // Its 50.00 has no discount.
    Record v2 = voucher("015000002", "20240306", 77, "01");
    v2.put(fs::ART(1), "890202000000     ");
    v2.set(fs::CANT(1), Decimal(100, 2));
    v2.set(fs::VLR(1), Decimal(5000, 2));
    // The surgery voucher has no professional of its own, so its surgeon 11 must supply the name.
    // No quantity is set, yet the collection is expected to show 1.00, under HOSP because the unit
    // is blank.
    Record v3 = voucher("011000003", "20240307", 0, "  ");
    v3.put(fs::ART(1), "QX0000000000001  ");
    v3.set(fs::VLR(1), Decimal(100000, 2));
    v3.set(fs::MED_CIR, 11LL);
    v3.set(fs::MED_ANE, 33LL);
    // Vouchers are grouped by their class character, the second of the key: 015000001 goes to file
    // 5 and 011000003 to file 1. Indexing the map with a class that has no voucher yields an empty
    // list, so the files 0 to 7 are all written.
    std::map<char, std::vector<std::string>> files;
    for (const Record* v : {&v1, &v2, &v3}) files[v->get(fs::CL)[0]].emplace_back(v->bytes());
    for (char d = '0'; d <= '7'; ++d) write_records(company(voucher_class_relative(d)), rec::FACTURA_SERVICIOS, files[d]);
  }
  // Writes the control file anew with one record, its date as yymmdd at offset 20. Being static
  // and self-contained, it can be called again in mid-test to switch the date.
  static void control(std::string_view date6) {
    Record r(rec::REGCONT);
    r.clear();
    r.put(20, 6, date6);
    write_records(company("\\CONTROL\\KQ-REGCONT.DAT"), rec::REGCONT, {std::string(r.bytes())});
  }
  using Changes = std::map<int, std::string>;
  // Builds the 23 items of a request for the collection of March 2024 and joins them with bars.
  // Keys of the changes count from 1, so {9, "N"} replaces items[8]; a key must lie between 1 and
  // 23 because the index is not checked.
  static Response ask(const Changes& changes) {
    std::vector<std::string> items{kSession, kCompany, "\\CONTROL\\", "4", "1", "0", "*", "*", " ", " ", "99", "*",
                                   "99", "20240301", "20240331", "**", "*", "S", "****", "***", "99", "**", "ADMI"};
    for (const auto& [k, v] : changes) items[static_cast<size_t>(k - 1)] = v;
    std::string d;
    // The bar is left out while the text is still empty, which relies on the first item, the
    // session, not being empty.
    for (const std::string& i : items) d += (d.empty() ? "" : "|") + i;
    return call("unit-voucher-query", d);
  }
  // Joins the body's lines, converts them from Latin-1 because the parser needs UTF-8, and parses
  // without exceptions. An answer that is no collection gives an empty array, so the caller's size
  // check fails instead of an index going astray.
  static json rows(const Response& r) {
    std::string text;
    for (const std::string& l : filled_lines_of(r.body)) text += l;
    json j = json::parse(latin1_to_utf8(text), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body;
    if (j.is_discarded() || !j["CONSULTA"].is_array() || j["CONSULTA"].empty()) return json::array();
    json all = j["CONSULTA"];
    // The collection ends with a row that stands for no voucher. It is checked here and then
    // dropped, so tests count real records.
    EXPECT_EQ(all.back()["EDAD"], " 000");
    EXPECT_EQ(all.back()["ARTIC"], "0 ");
    all.erase(all.size() - 1);
    return all;
  }
};

TEST_F(UnitQuery, OneLineActions) {
  struct Case {
    Changes changes;
    std::string code, text;  // empty code: the one line `text`
  };
  // Items 16 and 17 together form the code: 89 and 0299000000 make 890299000000, which no table
  // describes, so the code itself comes back. In item 22 a star generalizes over the first digit:
  // 0* finds unit 05, while 9* finds nothing and answers 01.
  const Case cases[] = {
      {{{4, "1"}}, "", "\"PROCESO TERMINADO\""},
      {{{4, "X"}, {14, "20250101"}}, "KQ-1", "08"},
      {{{4, "2"}, {7, "5"}, {16, "89"}, {17, "0201000000"}}, "", "\"CONSULTA TARIFA \""},
      {{{4, "2"}, {7, "5"}, {16, "89"}, {17, "0299000000"}}, "", "\"890299000000 \""},
      {{{4, "3"}, {22, "05"}}, "", "\"CONSULTA EXTERNA \""},
      {{{4, "3"}, {22, "0*"}}, "", "\"GENERALIZA UNIDAD 0 \""},
      {{{4, "3"}, {22, "9*"}}, "KQ-1", "01"},
      {{{4, "3"}, {22, "99"}}, "KQ-1", "01"},
  };
  for (const Case& c : cases) {
    std::string trace;
    // Names the changed items in the failure message, since the cases share one loop.
    for (const auto& [k, v] : c.changes) trace += "item " + std::to_string(k) + " = '" + v + "' ";
    SCOPED_TRACE(trace);
    Response r = ask(c.changes);
    if (c.code.empty()) {
      ASSERT_EQ(r.status, 200) << r.body;
      EXPECT_EQ(filled_lines_of(r.body), std::vector<std::string>{c.text});
    } else {
      expect_error_page(r, c.code, c.text, "unit-voucher-query");
    }
  }
  // Between 010101 and 900101 the procedure catalogue describes the code; a
  // code it lacks is described by the tariff table under item 7's class.
  control("240101");
  // The same request as the third case above. With the control date now 240101, the answer changes
  // from CONSULTA TARIFA to the catalogue's text.
  Response b = ask({{4, "2"}, {7, "5"}, {16, "89"}, {17, "0201000000"}});
  EXPECT_EQ(filled_lines_of(b.body), std::vector<std::string>{"\"CONSULTA DE PRIMERA VEZ \""});
  // 890203000000 is put in the tariff table but not in the catalogue, so this request has to fall
  // through from one to the other.
  put_record(company(rec::ARCHIVO_TABLAS.default_name), rec::ARCHIVO_TABLAS,
             raw_at(rec::ARCHIVO_TABLAS, {{{0, 15}, "SO5890203000000"}, {{15, 30}, "CONTROL"}}));
  Response t = ask({{4, "2"}, {7, "5"}, {16, "89"}, {17, "0203000000"}});
  EXPECT_EQ(filled_lines_of(t.body), std::vector<std::string>{"\"CONTROL \""});
}

TEST_F(UnitQuery, CollectionByProfessionalCodeAndVoucher) {
  Response r = ask({});
  ASSERT_EQ(r.status, 200) << r.body;
  const json o = rows(r);
  ASSERT_EQ(o.size(), 3u) << r.body;
  // The surgery voucher: its surgeon, one line with its whole net value.
  EXPECT_EQ(o[0]["MEDIC"], "DR ALVAREZ ");
  // 100000 with two decimals is 1000.00, and without a discount the net value equals the gross.
  EXPECT_EQ(o[0]["VALOR"], " 1000.00");
  EXPECT_EQ(o[0]["CANT"], " 1.00");
  EXPECT_EQ(o[0]["HOSP"], " 1.00");
  // Two lines of one code on one voucher: one record, values netted by
  // (400 - 100) / 400, the copayment once, the outpatient column.
  EXPECT_EQ(o[1]["MEDIC"], "DR ZAPATA ");
  EXPECT_EQ(o[1]["ARTIC"], "890201000000 ");
  // Each of the two lines has quantity 1.00, added because they share code and voucher.
  EXPECT_EQ(o[1]["CANT"], " 2.00");
  EXPECT_EQ(o[1]["EXTER"], " 2.00");
  EXPECT_EQ(o[1]["URGE"], " ");
  EXPECT_EQ(o[1]["VALOR"], " 300.00");
  EXPECT_EQ(o[1]["COPAGO"], " 5000.00");
  EXPECT_EQ(o[1]["LLAVE"], "015000001");
  EXPECT_EQ(o[1]["COD_PACI"], kP1);
  EXPECT_EQ(o[1]["NOM_PACI"], "RODRIGUEZ ANA ");
  EXPECT_EQ(o[1]["NOM_ESP"], "MEDICINA GENERAL ");
  EXPECT_EQ(o[1]["NOM_EPS"], "EPS SANITAS ");
  EXPECT_EQ(o[1]["MES"], "MAR");
  // The description shows the code itself here, although the tariff table holds a text for it
  // under SO and class 5.
  EXPECT_EQ(o[1]["DESCRIP_ART"], "890201000000 ");
  EXPECT_EQ(o[2]["URGE"], " 1.00");
  EXPECT_EQ(o[2]["VALOR"], " 50.00");

  // Joined across vouchers and by group: one record per professional.
  const json j = rows(ask({{9, "N"}, {18, " "}}));
  // Joining merges both vouchers of professional 77: 2.00 and 1.00 make 3.00, 300.00 and 50.00
  // make 350.00. A record that spans vouchers has no single key or patient to show, and its code
  // shrinks to the group 89.
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[1]["CANT"], " 3.00");
  EXPECT_EQ(j[1]["VALOR"], " 350.00");
  EXPECT_EQ(j[1]["LLAVE"], " 0000000");
  EXPECT_EQ(j[1]["COD_PACI"], " ");
  EXPECT_EQ(j[1]["ARTIC"], "89 ");
  // One professional; one class.
  EXPECT_EQ(rows(ask({{11, "11"}})).size(), 1u);
  // Class 5 holds the two vouchers of professional 77. The next request also gives two, because 0*
  // takes units 02 and 01 but not the surgery's blank unit.
  EXPECT_EQ(rows(ask({{7, "5"}})).size(), 2u);
  EXPECT_EQ(rows(ask({{22, "0*"}})).size(), 2u);
  // The work file is the request's own and gone at the end.
  for (const auto& e : std::filesystem::directory_iterator(local("C:\\ZELTRIO\\TEMP\\")))
    EXPECT_FALSE(e.path().filename().string().ends_with(".TMP")) << e.path();
  expect_error_page(ask({{14, "20250101"}, {15, "20250131"}}), "KQ-1", "08", "unit-voucher-query");
}

// A voucher whose two lines fall in two records, split by voucher or
// joined: its copayment only in the record its line 1 reaches; the record
// line 2 opens carries none.
TEST_F(UnitQuery, CopaymentOnceForAVoucherWhoseLinesFallInTwoRecords) {
  Record v = voucher("015000001", "20240305", 77, "02");
  v.put(fs::ART(1), "890201000000     ");
  v.put(fs::ART(2), "890203000000     ");
  for (int n : {1, 2}) v.set(fs::CANT(n), Decimal(100, 2));
  v.set(fs::VLR(1), Decimal(30000, 2));
  v.set(fs::VLR(2), Decimal(10000, 2));
  v.set(fs::COPAGO_ESTIM, 5000LL);
  // Replaces the class 5 file, so the two vouchers SetUp put there are gone. The surgery voucher
  // stays in its own class file and comes first, hence three rows with this voucher's at 1 and 2.
  write_records(company(voucher_class_relative('5')), rec::FACTURA_SERVICIOS, {std::string(v.bytes())});
  for (const char* split : {" ", "N"}) {
    SCOPED_TRACE(std::string("item 9 = '") + split + "'");
    Response r = ask({{9, split}});
    ASSERT_EQ(r.status, 200) << r.body;
    const json o = rows(r);
    ASSERT_EQ(o.size(), 3u) << r.body;
    EXPECT_EQ(o[1]["ARTIC"], "890201000000 ");
    EXPECT_EQ(o[1]["COPAGO"], " 5000.00");
    EXPECT_EQ(o[2]["ARTIC"], "890203000000 ");
    // With no discount each line keeps its own value, 300.00 and 100.00; the value is split by
    // line, unlike the copayment.
    EXPECT_EQ(o[2]["VALOR"], " 100.00");
    EXPECT_EQ(o[2]["COPAGO"], " ");
  }
}

}  // namespace
}  // namespace ips::test
