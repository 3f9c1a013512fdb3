// voucher-payment-summary over HTTP on the demo root: one third party's
// vouchers of a class in the control period across the eight voucher
// files, the four payment columns by invoice prefix, the vouchers left out
// (re-billed, another class, third party, month or year), the total object
// and the errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/regcont.h"
#include "tests/e2e/demo_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;

constexpr const char* kId = "voucher-payment-summary";
const std::string kParty = "0800111222";
const std::string kOther = "0800111223";

std::string b(size_t k) { return std::string(k, ' '); }
std::string company(std::string_view relative) { return demo::Writer::company(relative); }
// The 16-character edited amount of a value in cents.
std::string amt(long long cents) {
  if (cents == 0) return b(16);
  const long long m = cents < 0 ? -cents : cents;
  std::string whole = m / 100 == 0 ? "" : std::to_string(m / 100);
  std::string dec = std::to_string(m % 100);
  if (dec.size() < 2) dec = "0" + dec;
  return std::string(cents < 0 ? "-" : " ") + b(12 - whole.size()) + whole + "." + dec;
}

struct Voucher {
  std::string key, date, cta;
  std::vector<long long> lines;  // values in cents
  std::string nit = kParty;
  long long refactura = 0;
};

std::string raw(const Voucher& x) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, x.key);
  v.put(fs::FECHA, x.date);
  v.put(fs::FACTURA, x.cta);
  v.put(fs::NIT, x.nit);
  v.put(fs::DETALLE, "DETALLE " + x.key);
  v.set(fs::REFACTURA_CON_SIGNO, x.refactura);
  for (size_t i = 0; i < x.lines.size(); ++i) v.set(fs::VLR(static_cast<int>(i) + 1), Decimal(x.lines[i], 2));
  return std::string(v.bytes());
}

void lay_files(const std::vector<std::vector<Voucher>>& files) {
  for (char d = '0'; d <= '7'; ++d) {
    std::vector<std::string> raws;
    for (const Voucher& v : files[static_cast<size_t>(d - '0')]) raws.push_back(raw(v));
    write_records(company(voucher_class_relative(d)), rec::FACTURA_SERVICIOS, raws);
  }
}

// The control record of a folder: control date YYMMDD at offset 20.
void lay_control(std::string_view folder, std::string_view yymmdd) {
  write_records(company(std::string(folder) + "KQ-REGCONT.DAT"), rec::REGCONT,
                {b(16) + "2024" + std::string(yymmdd)});
}

class VoucherPaymentSummary : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.put(rec::terceros::NIT, kParty);
    t.put(rec::terceros::NOMBRE, "EPS SALUD TOTAL DEL CARIBE Y DEL ORIENTE S.A.");
    put_record(company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, t.bytes());
    lay_control("\\CONTROL\\", "240331");
    std::vector<std::vector<Voucher>> files(8);
    files[2] = {
        {"012000001", "20240305", "E000001", {100000, 50}},
        {"012000002", "20240306", "C000002", {-100000, -23456}},
        {"012000003", "20240307", "T000003", {50000}},
        {"012000004", "20240308", "X000004", {70000}},       // no column: blank amounts
        {"012000005", "20240309", "E000005", {90000}, kParty, 1},  // re-billed: left out
        {"012000006", "20240310", "P000006", {20000}, kParty, -3},  // a negative number is no re-billing
        {"013000007", "20240310", "E000007", {10000}},      // another class
        {"012000008", "20230315", "E000008", {10000}},      // the period's month of another year
        {"012000009", "20240415", "E000009", {10000}},      // another month
        {"012000010", "20240311", "E000010", {10000}, kOther},
        {"012000011", "20240312", "C000011", {}},           // nothing billed: still listed
    };
    files[5] = {{"012000012", "20240320", "A000012", {33300}}};
    lay_files(files);
  }
  static Response summary(std::string_view party = kParty, std::string_view clase = "2",
                          std::string_view path = "\\CONTROL\\") {
    return call(kId, datosh({kSession, kCompany, path, party, clase}));
  }
  static json list(const Response& r) {
    std::string text;
    for (const std::string& l : filled_lines_of(r.body)) text += l;
    json j = json::parse(latin1_to_utf8(text), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body;
    return j.is_discarded() ? json::array() : j["DATOS"];
  }
};

TEST_F(VoucherPaymentSummary, VouchersByPaymentColumnAndTotal) {
  Response r = summary();
  const json l = list(r);
  struct Row {
    const char* key;
    long long tot, cont, cred, pen, amb;
  };
  const Row rows[] = {
      {"012000001", 100050, 100050, 0, 0, 0},   {"012000002", -123456, 0, -123456, 0, 0},
      {"012000003", 50000, 0, 0, 50000, 0},     {"012000004", 0, 0, 0, 0, 0},
      {"012000006", 20000, 0, 0, 20000, 0},     {"012000011", 0, 0, 0, 0, 0},
      {"012000012", 33300, 0, 0, 0, 33300},
  };
  ASSERT_EQ(l.size(), std::size(rows) + 1) << r.body;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& w = rows[i];
    SCOPED_TRACE(w.key);
    EXPECT_EQ(l[i]["COMPROBANTE"], w.key);
    EXPECT_EQ(l[i]["VALOR_TOT"], " " + amt(w.tot));
    EXPECT_EQ(l[i]["VALOR_CONT"], amt(w.cont));
    EXPECT_EQ(l[i]["VALOR_CRED"], amt(w.cred));
    EXPECT_EQ(l[i]["VALOR_PEN"], " " + amt(w.pen));
    EXPECT_EQ(l[i]["VALOR_AMB"], " " + amt(w.amb));
    EXPECT_EQ(l[i]["ENTIDAD"], " EPS SALUD TOTAL DEL CARIBE Y D");
  }
  // the voucher object's fixed form: 341 characters
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "{\"DATOS\":[");
  EXPECT_EQ(lines[1],
            "{\"COMPROBANTE\":\"012000001\",\"FECHA\":\"  20240305\",\"FACTURA\":\"    E000001\",\"ENTIDAD\":\" "
            "EPS SALUD TOTAL DEL CARIBE Y D\",\"VALOR_TOT\":\" " + amt(100050) + "\",\"VALOR_CONT\":\"" +
                amt(100050) + "\",\"VALOR_CRED\":\"" + b(16) + "\",\"VALOR_PEN\":\" " + b(16) +
                "\",\"VALOR_AMB\":\" " + b(16) + "\",\"DETALLE\":\" DETALLE 012000001" + b(33) + "\"},");
  EXPECT_EQ(lines[1].size(), 341u);
  // the total object: blank texts, the four columns over the listed vouchers
  const std::string& total = lines[lines.size() - 2];
  // its 341st character is a blank, not a comma (lines are read trimmed)
  EXPECT_EQ(total.size(), 340u);
  EXPECT_EQ(total.back(), '}');
  const json& t = l.back();
  EXPECT_EQ(t["COMPROBANTE"], b(9));
  EXPECT_EQ(t["FECHA"], b(10));
  EXPECT_EQ(t["FACTURA"], b(11));
  EXPECT_EQ(t["ENTIDAD"], b(31));
  EXPECT_EQ(t["DETALLE"], b(51));
  EXPECT_EQ(t["VALOR_TOT"], " " + amt(100050 - 123456 + 50000 + 20000 + 33300));
  EXPECT_EQ(t["VALOR_CONT"], amt(100050));
  EXPECT_EQ(t["VALOR_CRED"], amt(-123456));
  EXPECT_EQ(t["VALOR_PEN"], " " + amt(70000));
  EXPECT_EQ(t["VALOR_AMB"], " " + amt(33300));
  EXPECT_EQ(lines.back(), "]}");
  // a second request starts its totals afresh
  EXPECT_EQ(list(summary()).back()["VALOR_CONT"], amt(100050));
}

// The request's class and the control folder choose what is listed.
TEST_F(VoucherPaymentSummary, ClassAndControlFolder) {
  // class 3: the one class-3 voucher; the third party found but nothing of
  // class 4: only the total object
  const json three = list(summary(kParty, "3"));
  ASSERT_EQ(three.size(), 2u);
  EXPECT_EQ(three[0]["COMPROBANTE"], "013000007");
  const json four = list(summary(kParty, "4"));
  ASSERT_EQ(four.size(), 1u);
  EXPECT_EQ(four[0]["VALOR_TOT"], b(17));
  // another folder's control record: April 2024
  lay_control("\\CIERRE\\", "240430");
  const json april = list(summary(kParty, "2", "\\CIERRE\\"));
  ASSERT_EQ(april.size(), 2u);
  EXPECT_EQ(april[0]["COMPROBANTE"], "012000009");
  // a third party missing from the third-party file: a blank name
  const json other = list(summary(kOther));
  ASSERT_EQ(other.size(), 2u);
  EXPECT_EQ(other[0]["ENTIDAD"], b(31));
}

TEST_F(VoucherPaymentSummary, Errors) {
  // no voucher of the third party in any file
  expect_error_page(summary("0000000001"), "KQ-2", "08", kId);
  // a control file without a record
  write_records(company("\\CONTROL\\KQ-REGCONT.DAT"), rec::REGCONT, {});
  expect_error_page(summary(), "10", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-REGCONT.DAT", kId);
  lay_control("\\CONTROL\\", "240331");
  // a missing third-party file answers with its own detail
  const std::string parties = company(rec::ARCHIVO_TERCEROS.default_name);
  const std::vector<std::string> saved = records_of(parties, rec::ARCHIVO_TERCEROS);
  remove_file(parties);
  Response r = summary();
  EXPECT_EQ(error_page(r.body).statuscode.substr(0, 2), "35") << r.body;
  EXPECT_EQ(error_page(r.body).programa_id.substr(0, 29), "voucher-payment-summary TERCE");
  write_records(parties, rec::ARCHIVO_TERCEROS, saved);
  // a missing voucher file, when its turn comes
  remove_file(company(voucher_class_relative('3')));
  expect_error_page(summary(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-3.DAT", kId);
}

}  // namespace
}  // namespace ips::test
