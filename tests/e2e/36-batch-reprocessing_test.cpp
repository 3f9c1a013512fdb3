// The screens of the batch voucher reprocessing over HTTP on the demo root:
// item-group-lookup and the range probe in its two modules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/fixed.h"
#include "platform/files/record_file.h"
#include "records/archivo-grupos.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

namespace fs = rec::factura_servicios;

const std::string kGroups = demo::Writer::company(rec::ARCHIVO_GRUPOS.default_name);
const std::string kSingleVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";

void expect_error(const Response& r, std::string_view code, std::string_view text, std::string_view detail,
                  const std::string& what = "") {
  ErrorPage e = error_page(r.body);
  EXPECT_TRUE(e.parsed) << what << ": " << r.body.substr(0, 300);
  EXPECT_EQ(e.statuscode, code) << what;
  EXPECT_EQ(e.datosrecibidos, text) << what;
  EXPECT_EQ(e.programa_id, detail) << what;
}

void set_user(std::string_view user) {
  Record u(rec::ARCHIVO_USUNET);
  u.assign(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0));
  u.put(rec::usunet::USUARIO, user);
  put_record(kUsunet, rec::ARCHIVO_USUNET, u.bytes());
}

std::string group(std::string_view code, std::string_view name) {
  Record r(rec::ARCHIVO_GRUPOS);
  r.initialize();
  r.put(rec::grupos::LLAVE, code);
  r.put(rec::grupos::DESCRIP, name);
  return std::string(r.bytes());
}

std::string voucher(std::string_view key, std::string_view date) {
  Record r(rec::FACTURA_SERVICIOS);
  r.initialize();
  r.put(fs::LLAVE, key);
  r.put(fs::FECHA, date);
  return std::string(r.bytes());
}

// ---- item-group-lookup ------------------------------------------------------------

class ItemGroupLookup : public DemoTest {
 protected:
  static Response lookup(std::string_view code, const std::string& session = kSession) {
    return call("item-group-lookup", datosh({session, kCompany, "03", code, "2024"}));
  }
};

TEST_F(ItemGroupLookup, TheCodeAsReceivedAndTheNameAsStored) {
  write_records(kGroups, rec::ARCHIVO_GRUPOS,
                {group("0PO", "MEDICAMENTOS POS"), group("5  ", "GRUPO CINCO | CON BARRA"), group("0po", "minusculas")});
  struct Case {
    std::string_view sent, answer;
  } cases[] = {
      {"0PO", "00|MEDICAMENTOS POS              |"},
      {"0POX", "00|MEDICAMENTOS POS              |"},   // cut to three characters
      {"5", "00|GRUPO CINCO | CON BARRA       |"},      // padded with blanks; a "|" goes as stored
      {"0po", "00|minusculas                    |"},    // no case change
      {"0PP", "01|                              |"},    // no such group: a blank name
      {" 0PO", "01|                              |"},   // no trimming
  };
  for (const Case& c : cases) {
    Response r = lookup(c.sent);
    EXPECT_EQ(r.body, c.answer) << c.sent;
  }
  // Items behind the hundredth character are not seen.
  std::string d = datosh({kSession, kCompany, fit("03", 62), "0PO"});
  ASSERT_GT(d.size(), 100u);
  EXPECT_EQ(call("item-group-lookup", d).body.substr(0, 3), "01|");
}

TEST_F(ItemGroupLookup, FileErrorsAndTheFrame) {
  expect_error(lookup("0PO", kUnknownSession), "KQ-2", "UM", kUnknownSession);
  remove_file(kGroups);
  expect_error(lookup("0PO"), "35", "item-group-lookup", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPOINV.DAT");
  EXPECT_FALSE(files::file_exists(kGroups));
  set_user("");
  expect_error(lookup("0PO"), "Vali", "Falta configurar usuario", "Kq");
  // A missing web configuration is made with "." as its user item.
  remove_file(kUsunet);
  expect_error(lookup("0PO"), "Vali", "Falta configurar usuario", "Kq");
  std::vector<std::string> made = records_of(kUsunet, rec::ARCHIVO_USUNET);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].substr(0, 3), "0. ");
}

// ---- voucher-range-probe-alt / voucher-range-probe ------------------------------------

class VoucherRangeProbe : public DemoTest {
 protected:
  static Response probe(const std::string& module, std::string_view from, const std::string& session = kSession) {
    return call(module, datosh({session, kCompany, "zz", from, "anything"}));
  }
};

TEST_F(VoucherRangeProbe, WhetherAVoucherStandsOnOrAfterTheDate) {
  write_records(kSingleVouchers, rec::FACTURA_SERVICIOS,
                {voucher("010000001", "20240105"), voucher("010000002", "20240310")});
  // A class file does not count for the single file.
  put_record(demo::Writer::company("\\CONTROL\\KQ-FACSA-3.DAT"), rec::FACTURA_SERVICIOS,
             voucher("013000009", "20251231"));
  struct Case {
    std::string_view from, status;
  } cases[] = {
      {"20240310", "00"},     // equal to the latest date
      {"20240311", "1 "},     // after every voucher
      {"", "00"},             // blanks sort first
      {"2020", "00"},         // not validated: compared as it stands
      {"2024031099", "00"},   // cut to eight characters
      {"20251231", "1 "},
  };
  for (const char* module : {"voucher-range-probe-alt", "voucher-range-probe"})
    for (const Case& c : cases) EXPECT_EQ(probe(module, c.from).body, std::string(c.status) + "|") << module << c.from;
  write_records(kSingleVouchers, rec::FACTURA_SERVICIOS, {});
  EXPECT_EQ(probe("voucher-range-probe", "").body, "1 |");
}

TEST_F(VoucherRangeProbe, FileErrorsAndTheFrameOfEachModule) {
  for (const char* module : {"voucher-range-probe-alt", "voucher-range-probe"}) {
    copy_demo(host().root());
    expect_error(probe(module, "20240101", kUnknownSession), "KQ", kUnknownSession, "Sesion no valida!", module);
    remove_file(kSingleVouchers);
    expect_error(probe(module, "20240101"), "35", module, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA.DAT", module);
    EXPECT_FALSE(files::file_exists(kSingleVouchers));
    remove_file(kUsunet);
    expect_error(probe(module, "20240101"), "Vali", "Falta configurar usuario", "Kq", module);
    EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
  }
}

}  // namespace
}  // namespace ips::test
