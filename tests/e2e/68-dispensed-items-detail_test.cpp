// dispensed-items-detail-report over HTTP on the demo root: a period's
// vouchers of the eight voucher files, one record per voucher and item (or
// group), with the discount spread over the lines, unit factors, surgery as
// one line, the empty first entry of a voucher without lines, the receipt
// total, the patient, entity and diagnoses; the filters in order as a
// table; the errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-terceros.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/billed_items_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace billed_items;

// The same id names the report to call and the program expected in the error pages.
constexpr const char* kId = "dispensed-items-detail-report";

// Writes the one record per master that the expected descriptions rest on. Codes left out on
// purpose, such as ibuprofen and patient 2002, exercise the fallbacks, so adding a record here
// changes the rows expected below.
void lay_masters() {
  put(rec::ARCHIVO_TERCEROS, company(rec::ARCHIVO_TERCEROS.default_name), [](Record& t) {
    t.put(rec::terceros::NIT, kEps);
    // Longer than the 30 characters of ENTIDAD, so the report has to cut it after "CARIBE Y D".
    t.put(rec::terceros::NOMBRE, "EPS SALUD TOTAL DEL CARIBE Y DEL ORIENTE S.A.");
  });
  put(rec::ARCHIVO_PACIENTES, company("\\CONTROL\\KQ-PACIE.DAT"), [](Record& p) {
    p.put(rec::pacientes::COD, "1001");
    p.put(rec::pacientes::_1ER_APEL, "GOMEZ");
    p.put(rec::pacientes::_1ER_NOM, "ANA MARIA");
    p.put(rec::pacientes::NACIM, "19800101");
  });
  put(rec::MAESTRO_ARTICULOS, company(rec::MAESTRO_ARTICULOS.default_name), [](Record& a) {
    // The key is "0" plus the line's own code: the voucher line "01ACETAMINOFEN 01" finds
    // "001ACETAMINOFEN 01". The group master below is keyed the same way, "001" for group "01".
    a.put(rec::maesart::ART_CODIGO, "001ACETAMINOFEN 01");
    a.put(rec::maesart::ART_DESCRIPCION, "ACETAMINOFEN 500 MG TABLETA");
    // Unit factor 10.00: a billed quantity of 2.50 is reported as 25 units.
    a.set(signed_digits(128, 6, 2), Decimal(1000, 2));
    // Comes back as VALOR_ULTIMA_COMPRA, zero-filled to 11 digits and followed by five blanks.
    a.set(rec::maesart::ART_DATO_195, 12345);
  });
  put(rec::ARCHIVO_GRUPOS, company(rec::ARCHIVO_GRUPOS.default_name), [](Record& g) {
    g.put(rec::grupos::LLAVE, "001");
    g.put(rec::grupos::DESCRIP, "MEDICAMENTOS");
  });
  put(rec::ARCHIVO_GR_SER, company(rec::ARCHIVO_GR_SER.default_name), [](Record& g) {
    g.put(rec::gr_ser::CODIGO, "87");
    g.put(rec::gr_ser::DESCRIPCION, "IMAGENOLOGIA");
  });
  // Unlike the other masters, this one lies under the data root's PROG\DATOS and not in the
  // company's directory. Only the first surgery code gets a description.
  put(rec::ARCHIVO_CUPS, demo::kDataRoot + std::string("PROG\\DATOS\\KQ-ARCHCUPS.DAT"), [](Record& c) {
    c.put(rec::cups::LLAVE, "870001000000");
    c.put(rec::cups::DESCRIP, "RESONANCIA CEREBRAL SIMPLE");
  });
}

// Six vouchers, of which four reach an unfiltered listing. A key is two digits of branch, one of
// class and six of number, so "022000003" is branch 02, class 2.
class DispensedItems : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_masters();
    // Line quantities are in hundredths and values in cents: 2.50 units for 20.00 each. The date
    // is the first day of the period, which must be included.
    Voucher v1{"010000001", "20240301", "E000010",
               {{"01ACETAMINOFEN 01", 250, 2000}, {"01IBUPROFENO   01", 250, 2000}}};
    // 10.00 off a line sum of 40.00 gives the factor 0.7500, so each line of 20.00 is reported as
    // 15.00.
    v1.discount = 1000;
    // The two payments add up to the receipt total of 150.00 in VALOR_RBO.
    v1.payments = {10000, 5000};
    // Reported as OPERADOR for this voucher; the third voucher, which sets no corrector, shows
    // OP10.
    v1.corrector = "OP99";
    // Class 1 is surgery: its two lines become one of 300.00 + 200.00 - 50.00 = 450.00, under the
    // first line's code. The date is the last day of the period, also included.
    Voucher v2{"011000002", "20240331", "P000020",
               {{"870001000000     ", 100, 30000}, {"870002000000     ", 100, 20000}}};
    v2.discount = 5000;
    v2.care_kind = "2";
    v2.surgeon = 7000001;
    v2.assistant = 7000002;
    // The only voucher of another branch, entity and patient, so those filters single it out.
    Voucher v3{"022000003", "20240315", "A000030", {{"87000001000000   ", 100, 7000}}, kOther};
    v3.patient = "2002";
    v3.attending = 7000003;
    Voucher v4{"013000004", "20240310", "A000040", {{"87000001000000   ", 100, 7000}}};
    // This mark alone keeps the voucher out: its date, class and invoice prefix would pass.
    v4.refactura = 1;
    // Dated one day after the period ends.
    Voucher v5{"015000005", "20240401", "A000050", {{"87000001000000   ", 100, 7000}}};
    // Has no lines, yet is listed once with a blank article and no amounts.
    Voucher v6{"010000006", "20240320", "E000060", {}};
    v6.care_kind = "0";
    lay_vouchers({v1, v2, v3, v4, v5, v6});
  }
  // The defaults let every branch, patient, class, prefix, professional, entity and group through,
  // and list by item; "0000000099" is the code for all professionals or all entities. A test
  // changes just the field it is about.
  struct Filters {
    std::string branch = "**", patient = "0000000000000**", care = " ", clase = "*", prefix = "*",
                professional = "0000000099", entity = "0000000099", group = "**", zero = " ", detail = "S";
  };
  static Response report(const Filters& f) {
    // The fields are positional, so their order must stay as it is. The period is fixed to March
    // 2024, and the vouchers' dates are chosen around it.
    return call(kId, datosh({kSession, kCompany, "\\CONTROL\\", f.branch, f.patient, f.care, f.clase, f.prefix,
                             f.professional, f.entity, f.group, f.zero, f.detail, "ABCD", "20240301", "20240331"}));
  }
  // Voucher keys in listing order, each run of equal keys given once, since a voucher with several
  // items has several records. The last element is the closing object and is skipped; writing the
  // bound as i + 1 < size also keeps an empty list from wrapping below zero.
  static std::vector<std::string> vouchers_of(const json& l) {
    std::vector<std::string> keys;
    for (size_t i = 0; i + 1 < l.size(); ++i)
      if (keys.empty() || keys.back() != l[i]["COMPROBANTE"]) keys.push_back(l[i]["COMPROBANTE"]);
    return keys;
  }
};

TEST_F(DispensedItems, ItemsOfTheVouchers) {
  const Response r = report({});
  const std::vector<std::string> lines = filled_lines_of(r.body);
  // The opening line, five records, the closing object and "]}".
  ASSERT_EQ(lines.size(), 8u) << r.body;
  EXPECT_EQ(lines[0], "{\"DATOS\":[");
  // The article at 0.7500 of 20.00, 2.50 billed units of ten, byte for byte.
  const std::string first =
      "{\"COMPROBANTE\":\"010000001\",\"ARTICULO\":\"01ACETAMINOFEN 01 \",\"DESCRIPCION\":\"" +
      fit("ACETAMINOFEN 500 MG TABLETA", 30) + "\",\"CANTIDAD\":\"" + count(25) + "\",\"VALOR\":\"" + amt(1500) +
      "\",\"VALOR_ULTIMA_COMPRA\":\"00000012345     \",\"VALOR_RBO\":\"" + amt(15000) +
      "\",\"FECHA\":\"20240301\",\"FECHA_ATENCION\":\"20240228\",\"ID_PACIENTE\":\"" + fit("1001", 15) +
      "\",\"DESCRIPCION_PACIENTE\":\"" + fit("GOMEZ", 14) + " " + fit("ANA MARIA", 10) + "\",\"ENTIDAD\":\"" +
      "EPS SALUD TOTAL DEL CARIBE Y D\",\"DIAGNOSTIO1\":\"J00 \",\"DIAGNOSTIO2\":\"R51 \",\"DIAGNOSTIO3\":\"" + b(4) +
      "\",\"DIAGNOSTIO4\":\"" + b(4) + "\",\"OPERADOR\":\"OP99\",\"UNIDAD_SERVICIO\":\"02\"," +
      "\"FECHA_NACIMIENTO\":\"19800101\",\"ESPECIALIDAD\":\"250\"},";
  // The record has a fixed width, counted here with its trailing comma.
  EXPECT_EQ(lines[1].size(), 584u);
  EXPECT_EQ(lines[1], first);
  const json l = list(r);
  ASSERT_EQ(l.size(), 6u);
  // What differs between the remaining records: cantidad in whole units, valor in cents,
  // last_purchase without its five trailing blanks.
  struct Row {
    const char* voucher;
    std::string articulo, descripcion;
    long long cantidad, valor;
    std::string last_purchase;
  };
  // Without a master record the description is the key that was looked up: "0" plus the code for a
  // drug, the first 12 characters for a service. Ibuprofen has no unit factor either, so its 2.50
  // is cut to 2.
  const std::vector<Row> rows = {
      {"010000001", "01IBUPROFENO   01 ", fit("001IBUPROFENO   01", 30), 2, 1500, "00000000000"},
      {"010000006", b(18), fit("0", 30), 0, 0, "00000000000"},  // no lines: its empty first entry
      {"011000002", fit("870001000000", 18), fit("RESONANCIA CEREBRAL SIMPLE", 30), 1, 45000, "00000000000"},
      {"022000003", fit("87000001000000", 18), fit("870000010000", 30), 1, 7000, "00000000000"},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    // Record 0 was compared byte for byte above, so the rows start at record 1.
    const json& e = l[i + 1];
    const Row& w = rows[i];
    EXPECT_EQ(e["COMPROBANTE"], w.voucher) << i;
    EXPECT_EQ(e["ARTICULO"], w.articulo) << i;
    EXPECT_EQ(e["DESCRIPCION"], w.descripcion) << i;
    // A zero quantity is shown as 15 blanks, not as a zero.
    EXPECT_EQ(e["CANTIDAD"], w.cantidad ? count(w.cantidad) : b(15)) << i;
    EXPECT_EQ(e["VALOR"], amt(w.valor)) << i;
    EXPECT_EQ(e["VALOR_ULTIMA_COMPRA"], w.last_purchase + b(5)) << i;
  }
  // A third party without a record: its code; a patient without one: blanks.
  EXPECT_EQ(l[4]["ENTIDAD"], kOther + b(20));
  EXPECT_EQ(l[4]["DESCRIPCION_PACIENTE"], b(25));
  EXPECT_EQ(l[4]["OPERADOR"], "OP10");
  EXPECT_EQ(l[5]["COMPROBANTE"], b(9));  // the closing object
  EXPECT_EQ(lines[7], "]}");
}

TEST_F(DispensedItems, FiltersInTheirOrder) {
  struct Case {
    const char* what;
    Filters f;
    std::vector<std::string> vouchers;
  };
  // Builds each case from fresh defaults with its own change applied, so no case inherits a filter
  // from another.
  auto with = [](auto change) {
    Filters f;
    change(f);
    return f;
  };
  const std::vector<Case> cases = {
      {"a branch", with([](Filters& f) { f.branch = "02"; }), {"022000003"}},
      {"a patient", with([](Filters& f) { f.patient = "2002"; }), {"022000003"}},
      {"care kind 2", with([](Filters& f) { f.care = "2"; }), {"011000002"}},
      {"care kind 1", with([](Filters& f) { f.care = "1"; }), {"010000001", "022000003"}},
      {"care kind 1 and lines of no value: the care kind 0 passes",
       with([](Filters& f) {
         // With "S" only lines without value are listed, which leaves the voucher without lines;
         // its care kind 0 passes here though the case above drops it.
         f.care = "1";
         f.zero = "S";
       }),
       {"010000006"}},
      {"a class", with([](Filters& f) { f.clase = "1"; }), {"011000002"}},
      {"a prefix", with([](Filters& f) { f.prefix = "A"; }), {"022000003"}},
      {"the surgical assistant", with([](Filters& f) { f.professional = "0007000002"; }), {"011000002"}},
      {"the attending professional", with([](Filters& f) { f.professional = "0007000003"; }), {"022000003"}},
      // Bytes that are no digits stand for the digit of their low four bits
      // ("J" for 10, "-" for 13), as a digit field reads them: no voucher
      // has such a professional, and the report is answered.
      {"a professional of bytes that are no digits", with([](Filters& f) { f.professional = "J000000000"; }), {}},
      {"a professional with a hyphen", with([](Filters& f) { f.professional = "00070000-2"; }), {}},
      {"an entity", with([](Filters& f) { f.entity = kEps; }), {"010000001", "010000006", "011000002"}},
      {"an article group", with([](Filters& f) { f.group = "01"; }), {"010000001"}},
  };
  for (const Case& c : cases) {
    const Response r = report(c.f);
    const std::vector<std::string> lines = filled_lines_of(r.body);
    ASSERT_FALSE(lines.empty()) << c.what;
    // Tells an empty listing from an error page, which matters for the cases that expect no
    // vouchers.
    EXPECT_EQ(lines[0], "{\"DATOS\":[") << c.what << ": " << r.body;
    EXPECT_EQ(vouchers_of(list(r)), c.vouchers) << c.what;
  }
}

TEST_F(DispensedItems, GroupLevel) {
  Filters f;
  // Anything but article detail is asked for with a blank: records are then merged per voucher and
  // group, leaving four and the closing object.
  f.detail = " ";
  const json l = list(report(f));
  ASSERT_EQ(l.size(), 5u);
  // The two drug lines in one record of the group: 25, then the whole part
  // of 25 + 2.50; the first line's last purchase value and receipt total.
  EXPECT_EQ(l[0]["ARTICULO"], "01" + b(16));
  EXPECT_EQ(l[0]["DESCRIPCION"], fit("MEDICAMENTOS", 30));
  EXPECT_EQ(l[0]["CANTIDAD"], count(27));
  EXPECT_EQ(l[0]["VALOR"], amt(3000));
  EXPECT_EQ(l[0]["VALOR_ULTIMA_COMPRA"], "00000012345" + b(5));
  // The receipt total belongs to the voucher and is not added up over the two merged lines.
  EXPECT_EQ(l[0]["VALOR_RBO"], amt(15000));
  EXPECT_EQ(l[2]["DESCRIPCION"], fit("IMAGENOLOGIA", 30));
  EXPECT_EQ(l[3]["COMPROBANTE"], "022000003");  // the same group on another voucher
  EXPECT_EQ(l[3]["DESCRIPCION"], fit("IMAGENOLOGIA", 30));
}

TEST_F(DispensedItems, Errors) {
  // All eight voucher files are present but empty, which is answered with status 08 and not with
  // an empty listing.
  lay_vouchers({});
  expect_error_page(report({}), "KQ-2", "08", kId);
  lay_vouchers({{"017000001", "20240305", "E000001", {{"870001000000     ", 100, 100}}}});
  EXPECT_EQ(list(report({})).size(), 2u);  // only file 7 holds vouchers
  // The tariff-table file is never read, and must be there.
  remove_file(company(rec::ARCHIVO_TABLAS.default_name));
  ErrorPage e = error_page(report({}).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_NE(e.datosrecibidos.find("KQ-TABLA.DAT"), std::string::npos) << e.datosrecibidos;
  // The tariff-table file is still missing at this point, so the error naming TERCE also shows
  // that the third-party file is checked first.
  remove_file(company(rec::ARCHIVO_TERCEROS.default_name));
  e = error_page(report({}).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "dispensed-items-detail-report TERCE");
}

}  // namespace
}  // namespace ips::test
