// voucher-supply-listing over HTTP on the demo root: the tariff-entry
// description (its tariff code, "IS", "CL", none), and the listing over the
// eight class files with every filter as a table, the totals of the line
// kinds and prefixes (derived tariff codes, divisions, the surgery line
// rules), one object compared member by member, the closing object and the
// no-voucher answer.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-costo.h"
#include "records/archivo-cups.h"
#include "records/archivo-division.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/demo_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;

const std::string kP1 = "000000070100001";
const std::string kAbsent = "000000070100999";

std::string company(std::string_view relative) { return demo::Writer::company(relative); }

Record voucher(std::string_view key, std::string_view date, std::string_view invoice, long long nit,
               std::string_view patient) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.put(fs::FECHA_ING_ESTAD, date);
  v.put(fs::FACTURA, invoice);
  v.set(fs::NIT, nit);
  v.put(fs::ID_HISTORIA, patient);
  return v;
}
void line(Record& v, int n, std::string_view code, long long value_cents, long long qty_cents) {
  v.put(fs::ART(n), code);
  v.set(fs::VLR(n), Decimal(value_cents, 2));
  v.set(fs::CANT(n), Decimal(qty_cents, 2));
}

void put(const Layout& l, const std::string& name, std::initializer_list<std::pair<Field, std::string>> values) {
  Record r(l);
  r.initialize();
  for (const auto& [f, v] : values) r.put(f, v);
  put_record(name, l, r.bytes());
}

// The values of `key` in a list line, in order (the key "NOM_NIT" stands twelve times).
std::vector<std::string> values(const std::string& line, const std::string& key) {
  std::vector<std::string> out;
  const std::string open = "\"" + key + "\":\"";
  for (size_t at = line.find(open); at != std::string::npos; at = line.find(open, at + 1)) {
    const size_t from = at + open.size();
    out.push_back(line.substr(from, line.find('"', from) - from));
  }
  return out;
}

class SupplyListing : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    for (const Layout* l : {&rec::ARCHIVO_GRUPOS, &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_DIVISION, &rec::ARCHIVO_COSTO,
                            &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_PROFESIONALES,
                            &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_TABLAS})
      write_records(company(l->default_name), *l, {});
    write_records(demo::Writer::data(rec::ARCHIVO_CUPS.default_name), rec::ARCHIVO_CUPS, {});
    put(rec::ARCHIVO_TERCEROS, company(rec::ARCHIVO_TERCEROS.default_name),
        {{rec::terceros::NIT, "0800111222"}, {rec::terceros::NOMBRE, "PROVEEDOR UNO"}});
    put(rec::ARCHIVO_PACIENTES, company(rec::ARCHIVO_PACIENTES.default_name),
        {{rec::pacientes::COD, kP1}, {rec::pacientes::_1ER_APEL, "RODRIGUEZ"}, {rec::pacientes::TIPO, "C"}});
    put(rec::ARCHIVO_PROFESIONALES, company(rec::ARCHIVO_PROFESIONALES.default_name),
        {{rec::profesionales::IDENTIFICACION, "0000000033"}, {rec::profesionales::DESCRIP, "ANESTESIOLOGO UNO"}});
    put(rec::ARCHIVO_NUMERACION, company(rec::ARCHIVO_NUMERACION.default_name),
        {{rec::numeracion::LLAVE_NUM, "C000002"}, {rec::numeracion::CONVENIO_NUM, "A1"}});
    put(rec::ARCHIVO_TARIFAS, company(rec::ARCHIVO_TARIFAS.default_name),
        {{rec::tarifas::COD, "A1"}, {rec::tarifas::CLASS_CODE(3), "T3"}});
    put(rec::ARCHIVO_TABLAS, company(rec::ARCHIVO_TABLAS.default_name),
        {{rec::tablas::LLAVE, "T33XR0000000001"}, {rec::tablas::DIVTAB, "05"}});
    put(rec::ARCHIVO_CUPS, demo::Writer::data(rec::ARCHIVO_CUPS.default_name),
        {{rec::cups::LLAVE, "890201000000"}, {rec::cups::DIAGN, "S"}});

    Record v1 = voucher("010000001", "20240305", "E000001", 800111222, kP1);
    line(v1, 1, "PO0000000000001  ", 100050, 200);
    line(v1, 2, "PO0000000000002  ", 0, 100);
    line(v1, 3, "PO0000000000003  ", -123499, 1050);
    v1.put(fs::DETALLE, "FORMULA");
    Record v2 = voucher("013000002", "20240306", "C000002", 800333444, "000000000000001");
    v2.put(fs::TARIF, "00");
    line(v2, 1, "XX0000000000001  ", 20000, 100);
    line(v2, 2, "XR0000000001     ", 30000, 100);
    line(v2, 3, "XR0000000009     ", 5000, 100);
    v2.put(fs::DETALLE, "PACIENTE GENERICO DE URGENCIAS");
    Record v3 = voucher("011000003", "20240307", "P000003", 800111222, kP1);
    v3.set(fs::MED_CIR, 11LL);
    v3.set(fs::MED_AYU, 22LL);
    v3.set(fs::MED_ANE, 33LL);
    v3.set(fs::VALOR_DES, Decimal(100000000, 2));
    line(v3, 1, "QX0000000000001  ", 0, 100);
    line(v3, 2, "QX0000000000002  ", 30000050, 100);
    line(v3, 3, "QX0000000000003  ", 20000075, 100);
    line(v3, 4, "QX0000000000004  ", 7000000, 100);
    Record v4 = voucher("025000004", "20240308", "T000004", 800111222, kAbsent);
    v4.set(fs::VLR_IVA, Decimal(1900, 2));
    v4.put(fs::COSTO, "C001");
    v4.put(fs::TARIF, "T5");
    line(v4, 1, "890201000000     ", 4500000, 100);
    Record v5 = voucher("017000005", "20240501", "E000005", 800111222, kP1);
    line(v5, 1, "XX0000000000001  ", 100, 100);
    Record v6 = voucher("015000006", "20240309", "X000006", 800111222, kP1);
    line(v6, 6, "890201000000     ", 10000, 100);
    std::map<char, std::vector<std::string>> files;
    for (const Record* v : {&v1, &v2, &v3, &v4, &v6, &v5}) files[v->get(fs::CL)[0]].emplace_back(v->bytes());
    for (char d = '0'; d <= '7'; ++d)
      write_records(company(voucher_class_relative(d)), rec::FACTURA_SERVICIOS, files[d]);
  }

  using Changes = std::map<int, std::string>;
  static Response listing(const Changes& changes = {}) {
    std::vector<std::string> items{kSession, kCompany, "\\CONTROL\\", "2", "20240301", "20240430", "AB*", " ",
                                   "**" "*", "*", "99", "99", "**", "*", " ", " ", "**", " ", " ", "0", "****"};
    for (const auto& [k, v] : changes) items[static_cast<size_t>(k - 1)] = v;
    std::string d;
    for (const std::string& i : items) d += (d.empty() ? "" : "|") + i;
    return call("voucher-supply-listing", d);
  }
  // The object lines of the answer (between the opening line and the closing object).
  static std::vector<std::string> objects(const Response& r) {
    std::string joined;
    for (const std::string& l : filled_lines_of(r.body)) joined += l;
    EXPECT_FALSE(json::parse(latin1_to_utf8(joined), nullptr, false).is_discarded()) << r.body;
    std::vector<std::string> lines = filled_lines_of(r.body);
    EXPECT_GE(lines.size(), 3u) << r.body;
    if (lines.size() < 3) return {};
    EXPECT_EQ(lines.front(), "{\"COMPROBANTES\":[");
    EXPECT_EQ(lines.back(), "]}");
    EXPECT_EQ(values(lines[lines.size() - 2], "ITEM"), std::vector<std::string>{"0000"});
    EXPECT_EQ(values(lines[lines.size() - 2], "SIGNO"), std::vector<std::string>{"0000"});
    return std::vector<std::string>(lines.begin() + 1, lines.end() - 2);
  }
  static std::vector<std::string> numbers(const Response& r) {
    std::vector<std::string> out;
    for (const std::string& o : objects(r)) out.push_back(values(o, "FECHA_ING_TRIA").at(0));
    return out;
  }
};

TEST_F(SupplyListing, DescriptionUnderItsTariffThenIsThenCl) {
  put(rec::ARCHIVO_TABLAS, company(rec::ARCHIVO_TABLAS.default_name),
      {{rec::tablas::LLAVE, "AB4890201000000"}, {rec::tablas::DESCRIPTAB, "CONSULTA GENERAL"}});
  put(rec::ARCHIVO_TABLAS, company(rec::ARCHIVO_TABLAS.default_name),
      {{rec::tablas::LLAVE, "IS4890202000000"}, {rec::tablas::DESCRIPTAB, "CONSULTA\\ESPECIALISTA"}});
  put(rec::ARCHIVO_TABLAS, company(rec::ARCHIVO_TABLAS.default_name),
      {{rec::tablas::LLAVE, "CL4890203000000"}, {rec::tablas::DESCRIPTAB, "CONTROL"}});
  const std::pair<const char*, const char*> cases[] = {{"890201000000", "\"CONSULTA GENERAL \""},
                                                       {"890202000000", "\"CONSULTA/ESPECIALISTA \""},
                                                       {"890203000000", "\"CONTROL \""},
                                                       {"890204000000", "\"890204000000 \""}};
  for (const auto& [code, answer] : cases) {
    SCOPED_TRACE(code);
    for (const char* kind : {"1", " "}) {
      Response r = listing({{4, kind}, {7, "AB4"}, {9, code}});
      ASSERT_EQ(r.status, 200) << r.body;
      EXPECT_EQ(filled_lines_of(r.body), std::vector<std::string>{answer});
    }
  }
}

TEST_F(SupplyListing, FiltersAsATable) {
  const std::vector<std::string> every{"000001 ", "000003 ", "000002 ", "000004 ", "000006 "};
  struct Case {
    Changes changes;
    std::vector<std::string> numbers;
  };
  const Case cases[] = {
      {{}, every},
      {{{7, "AB3"}}, {"000002 "}},
      {{{8, "N"}}, {"000003 ", "000002 ", "000004 ", "000006 "}},
      {{{10, "C"}}, {"000001 ", "000002 "}},
      {{{10, "P"}}, {"000003 "}},
      {{{11, "800333444"}}, {"000002 "}},
      {{{12, "33"}}, {"000003 "}},
      {{{12, "44"}}, {}},
      {{{15, "S"}}, {"000004 "}},
      {{{16, "S"}}, {"000004 "}},
      {{{17, "02"}}, {"000004 "}},
      {{{18, "S"}}, {"000006 "}},
      {{{21, "C001"}}, {"000004 "}},
      {{{14, "C"}}, {"000001 ", "000003 ", "000006 "}},
      {{{19, "N"}}, {"000001 ", "000003 ", "000002 ", "000004 "}},
      {{{13, "05"}, {19, "N"}}, {"000002 "}},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& [k, v] : c.changes) trace += "item " + std::to_string(k) + " = '" + v + "' ";
    SCOPED_TRACE(trace);
    Response r = listing(c.changes);
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(numbers(r), c.numbers);
  }
}

TEST_F(SupplyListing, TotalsByLineKindAndPrefix) {
  const std::vector<std::string> o = objects(listing());
  ASSERT_EQ(o.size(), 5u);
  // Class 3, generic patient, third party not on file, tariff derived from
  // the invoice's agreement: the supply line apart, the service lines under
  // the entry's division (none for the line without an entry).
  EXPECT_EQ(values(o[2], "FECHA_TRIA"), std::vector<std::string>{"20240306 "});
  EXPECT_EQ(values(o[2], "HORA_ATEN_TRIA"), std::vector<std::string>{"01 "});
  EXPECT_EQ(values(o[2], "HORA_ING_TRIA"), std::vector<std::string>{"00000"});
  EXPECT_EQ(values(o[2], "ITEM"), std::vector<std::string>{"0001"});
  EXPECT_EQ(values(o[2], "MINDIF"), std::vector<std::string>{"PACI"});
  EXPECT_EQ(values(o[2], "NOM_PROFE"), std::vector<std::string>{"0000000000 "});
  EXPECT_EQ(values(o[2], "DOC_PACI"), std::vector<std::string>{" "});
  EXPECT_EQ(values(o[2], "NOM_NIT"),
            (std::vector<std::string>{"0800333444 ", " 3 ", " 350 ", " 200 ", " ", " 550 ", " ", " ", " ", " 550 ",
                                      "20240306 ", "PACIENTE GENERICO DE URGENCIAS "}));
  // Class 0: every line a drug line; a zero line does not count; a negative
  // total keeps its sign.
  EXPECT_EQ(values(o[0], "MINDIF"), std::vector<std::string>{"RODR"});
  EXPECT_EQ(values(o[0], "NOM_NIT"),
            (std::vector<std::string>{"PROVEEDOR UNO ", " 12 ", " ", "- 234 ", "- 234 ", " ", " ", " ", " ",
                                      "- 234 ", "20240305 ", "FORMULA "}));
  // Surgery without a professional: line 1 carries what the other lines leave
  // of the discount, 1000000.00 - (300000 + 200000 + 70000).
  EXPECT_EQ(values(o[1], "NOM_NIT")[2], " 430000 ");
  EXPECT_EQ(values(o[1], "NOM_NIT")[6], " 430000 ");
  // A patient not on file: the identification stands for the name.
  EXPECT_EQ(values(o[3], "MINDIF"), std::vector<std::string>{"0000"});
  EXPECT_EQ(values(o[3], "NOM_NIT")[2], " 45000 ");

  // Surgery asked for by the anaesthetist: line 4 alone, under line 1's code.
  const std::vector<std::string> s = objects(listing({{12, "33"}}));
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(values(s[0], "NOM_PROFE"), std::vector<std::string>{"ANESTESIOLOGO UNO "});
  EXPECT_EQ(values(s[0], "NOM_NIT")[1], " 1 ");
  EXPECT_EQ(values(s[0], "NOM_NIT")[2], " 70000 ");
  // The code filter with a full code: only that code's lines count.
  const std::vector<std::string> c = objects(listing({{9, "XR0000000001     "}, {19, "N"}}));
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(values(c[0], "NOM_NIT")[2], " 300 ");
}

TEST_F(SupplyListing, NoVoucherFromTheFromDate) {
  Response r = listing({{5, "20250101"}, {6, "20250131"}});
  expect_error_page(r, "KQ-1", "08", "voucher-supply-listing");
  // A from date after the to date with vouchers after it: an empty list.
  Response empty = listing({{5, "20240401"}, {6, "20240301"}});
  ASSERT_EQ(empty.status, 200) << empty.body;
  EXPECT_TRUE(objects(empty).empty());
  EXPECT_EQ(filled_lines_of(empty.body).size(), 3u);
}

}  // namespace
}  // namespace ips::test
