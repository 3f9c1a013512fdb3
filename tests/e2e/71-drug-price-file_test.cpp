// drug-price-report-file over HTTP on the demo root: the SISMED file of two
// movement files compared line for line under each detail switch (sale and
// other classes, interleaved months, the lot search, a missing article),
// the movement list read up to the first field not posted, refused paths,
// the empty and missing-voucher answers, and that a failed run leaves no
// file behind.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-lote-farm.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-invent.h"
#include "tests/e2e/demo_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {

namespace mv = rec::movinv;
namespace fs = rec::factura_servicios;

// The last two digits are the article's class, written apart to make them visible. The lot search
// must respect it: a lot of the same code under class 03 does not serve kA2.
const std::string kA1 = "1PO0000000000001" "01";
const std::string kA2 = "1NP0000000000002" "02";
const std::string kA3 = "1PO0000000000003" "01";  // excluded
const std::string kA4 = "1PO0000000000004" "01";  // not in the master
const std::string kA5 = "1XX0000000000005" "01";  // not a drug group
// Posted as it stands, with the leading backslash the program requires; SetUp cuts that character
// off before adding the path to the data root.
const std::string kFile1 = "\\EMPRESA\\CONTROL\\KQ-MOVINV.DAT";
const std::string kFile2 = "\\EMPRESA\\ENE\\KQ-MOVINV.DAT";
const std::string kExport = "C:\\ZELTRIO\\EXPORTAR\\";
// Built from the period's end, 20240430, and the company's NIT filled to 12 digits. Runs that
// share both therefore write to the same name, which the tests on earlier files and on
// simultaneous runs depend on.
const std::string kName = "MED100MPRE20240430NI000900123456.TXT";

std::string company(std::string_view relative) { return demo::Writer::company(relative); }

std::string movement(const std::string& article, long long nit, std::string_view date, std::string_view klass,
                     std::string_view number, long long qty, long long value_a, long long value_b,
                     std::string_view document, int seq, std::string_view lot = "") {
  Record m(rec::MOVIMIENTO_INVENT);
  m.initialize();
  m.put(mv::ALMACEN, "FAR01");
  m.put(mv::ARTICULO, article);
  m.put(mv::LOTE, lot);
  m.put(mv::FECHA, date);
  m.put(mv::COD_TRANS, klass);
  m.put(mv::SUBCOD, "1");
  // For a sale this is the end of the voucher key: "000101" leads to "010000101" and so to invoice
  // E000101. Class 21 movements are reported by their document instead.
  m.put(mv::NUMERO_DOC, number);
  m.set(mv::SECUENCIA, static_cast<long long>(seq));
  m.set(mv::CANTIDAD, Decimal(qty, 2));
  m.set(mv::VALOR, Decimal(value_a, 2));
  m.set(mv::VLR_VENTA, Decimal(value_b, 2));
  m.set(mv::NIT, nit);
  m.put(mv::TIPO_DOC, document);
  m.put(mv::TEXTO_171, "01");
  return std::string(m.bytes());
}

// An empty drug code sends the report to the lots, and "S" in excluded keeps the article out of
// it.
void article(const std::string& code, std::string_view description, std::string_view drug, std::string_view excluded) {
  Record a(rec::MAESTRO_ARTICULOS);
  a.initialize();
  a.put(rec::maesart::ART_CODIGO, code);
  a.put(rec::maesart::ART_DESCRIPCION, description);
  a.put(rec::maesart::ART_CODIGO_CUM, drug);
  a.put(rec::maesart::ART_EXCLUIDO, excluded);
  put_record(company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS, a.bytes());
}

// The date is yymmdd and the expiry yyyymm. The entry date matters to the search, since a lot
// entered after the movement is not used for it.
std::string lot(std::string_view code, const std::string& article, std::string_view date, std::string_view expiry,
                std::string_view drug, std::string_view reference) {
  namespace lf = rec::lote_farm;
  Record l(rec::ARCHIVO_LOTE_FARM);
  l.initialize();
  l.put(lf::COD_LOTE, code);
  l.put(lf::ARTICULO, article);
  l.put(lf::FECHA, date);
  l.put(lf::ANO_MES, expiry);
  l.put(lf::PRODUCTO, drug);
  l.put(lf::INVIMA, reference);
  return std::string(l.bytes());
}

std::string voucher(std::string_view key, std::string_view invoice) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, "20240301");
  v.put(fs::FACTURA, invoice);
  return std::string(v.bytes());
}

// Reads the report as it lies on disk, in binary mode, and removes the carriage return and the
// trailing blanks so that the expected lines need no padding. A file that does not exist gives an
// empty list, which fails a comparison with real lines.
std::vector<std::string> file_lines(const std::string& windows_name) {
  std::ifstream in(local(windows_name), std::ios::binary);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    while (!l.empty() && l.back() == ' ') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// The files of the export folder that are not lock companions.
std::vector<std::string> exported() {
  std::vector<std::string> names;
  const std::filesystem::path folder = local(kExport);
  // The folder may not exist yet when no run has written a file; that counts as nothing exported.
  if (!std::filesystem::exists(folder)) return names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string n = e.path().filename().string();
    if (!n.ends_with("-lock")) names.push_back(n);
  }
  return names;
}

// SetUp lays out two movement files with their articles, lots and vouchers, and run() asks for the
// report over them. The name of the report does not change between runs, so a test that expects no
// file has to remove an earlier one first.
class DrugPrice : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    const std::string usu = company("\\CONTROL\\KQ-ARCHUSU.DAT");
    Record c(rec::ARCHIVO_USUARIOS);
    c.assign(records_of(usu, rec::ARCHIVO_USUARIOS).at(0));
    // This number goes into the header and the file name. It also marks the movements that are the
    // company's own, which the report passes over.
    c.set(rec::usuarios::NIT, 900123456LL);
    // Joined with the next field it gives the ABCDE12345 of each detail line.
    c.put(rec::usuarios::ITEM_111, "ABCDE");
    c.put(rec::usuarios::ITEM_131, "12345");
    c.put(rec::usuarios::SUCURSAL, "01");
    put_record(usu, rec::ARCHIVO_USUARIOS, c.bytes());

    for (auto [nit, code] : {std::pair{800111222LL, "V0001"}, std::pair{800333444LL, "V0002"}}) {
      Record t(rec::ARCHIVO_TERCEROS);
      t.initialize();
      t.set(rec::terceros::NIT, nit);
      t.put(rec::terceros::NOMBRE, "PROVEEDOR");
      t.put(rec::terceros::VENDEDOR, code);
      put_record(company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, t.bytes());
    }
    // The comma would break the comma-separated tail, so it is reported as a full stop, and the
    // double blank shrinks to one. The dash of the drug code becomes a field separator:
    // 19900101|01.
    article(kA1, "ACETAMINOFEN, 500 MG  TABLETAS", "19900101-01", "N");
    article(kA2, "JERINGA 5 ML", "", "N");
    article(kA3, "EXCLUIDO", "55555555", "S");
    // Only the last lot fits the movements of kA2: the first was entered on 240401, after them,
    // and the second belongs to another class. Its expiry, 202403, is the month of the movements
    // and still counts.
    write_records(company(rec::ARCHIVO_LOTE_FARM.default_name), rec::ARCHIVO_LOTE_FARM,
                  {lot("000000775", kA2, "240401", "202612", "LATERDRUG", "LATER"),  // entered after the movement
                   lot("000000776", "1NP0000000000002" "03", "240101", "202612", "OTHERCLASS", "OTHER"),
                   lot("000000777", kA2, "240101", "202403", "LOTDRUG77", "INVIMA 2024M-0001")});
    // One voucher for each of the sale numbers 000101 to 000103; tests that need a missing voucher
    // write this file again with the first one alone.
    write_records(company(voucher_class_relative('0')), rec::FACTURA_SERVICIOS,
                  {voucher("010000101", "E000101"), voucher("010000102", "E000102"), voucher("010000103", "E000103")});
    const std::string data = demo::kDataRoot;
    // Sales of March and April are interleaved, so the report cannot rely on file order to group
    // months. The last five lines test the selection: an excluded article, one missing from the
    // master that is still reported, a date one day before the period, the company's own NIT, and
    // a group that is not a drug. Only the second of these may reach the file.
    write_records(data + kFile1.substr(1), rec::MOVIMIENTO_INVENT,
                  {movement(kA1, 800111222, "20240305", "20", "000101", 200, 100000, 300000, "F00101", 1),
                   movement(kA1, 800111222, "20240410", "20", "000102", 100, 0, 140000, "F00102", 2),
                   movement(kA1, 800111222, "20240320", "20", "000103", 300, 0, 600000, "F00103", 3),
                   movement(kA1, 800111222, "20240325", "12", "000101", 100, 0, 150000, "D00101", 4),
                   movement(kA2, 800111222, "20240315", "21", "000000", 400, 80000, 0, "DOC001", 5),
                   movement(kA3, 800111222, "20240315", "21", "000000", 100, 1000, 0, "DOC009", 6),
                   movement(kA4, 800111222, "20240316", "21", "000000", 100, 5000, 0, "DOC002", 7),
                   movement(kA1, 800111222, "20240229", "21", "000000", 100, 9900, 0, "DOC008", 8),
                   movement(kA1, 900123456, "20240305", "21", "000000", 100, 9900, 0, "DOC007", 9),
                   movement(kA5, 800111222, "20240305", "21", "000000", 100, 9900, 0, "DOC006", 10)});
    // The same article from another third party at another price, so that one report line has to
    // combine both files: 4 units for 800.00 and 2 for 500.00.
    write_records(data + kFile2.substr(1), rec::MOVIMIENTO_INVENT,
                  {movement(kA2, 800333444, "20240318", "21", "000000", 200, 50000, 0, "DOC003", 1)});
  }

  // The items are positional. Mode "2" writes the report, while "1" and blank only check the path
  // given. Party "99" takes in all third parties, and a NIT narrows the run to one.
  static std::string request(std::string_view mode, std::string_view detail, std::string_view path = "",
                             std::string_view party = "99") {
    return datosh({kSession, kCompany, "\\CONTROL\\", mode, path, "*****", party, "*****", "***", "**", " ", "20",
                   "12", "21", "99", "**", detail, "20240301", "20240430", "ADMI"});
  }
  // The movement files travel as separate LIN- fields after the session block, so the path inside
  // the block stays empty.
  static Response run(std::string_view detail, Fields lines) {
    Fields f{{"datosh", request("2", detail)}};
    for (auto& l : lines) f.push_back(l);
    return post("drug-price-report-file", f);
  }
};

// Runs the same report under the three values of the detail switch. Only the tail of the detail
// lines changes; the amounts and their order must not.
TEST_F(DrugPrice, FileLineForLineUnderEachDetailSwitch) {
  const std::string header = "1|NI|900123456|2024-03-01|2024-04-30|4|4";
  const std::string stars(30, '*');
  // March sales of kA1. Unit prices are 3000/2 = 1500, 6000/3 = 2000 and 1500/1 for the class 12
  // movement, giving the lowest and highest with their invoices. Class 12 is subtracted: 3000 +
  // 6000 - 1500 = 7500 and 2 + 3 - 1 = 4 units.
  const std::string w1 = "2|1|ABCDE12345|3|2|VN|01|0|0|0|19900101|01|B|1500|2000|7500|4|E000101|E000103";
  // Both files together: 800/4 = 200 from DOC001 and 500/2 = 250 from DOC003, in all 1300 for 6
  // units. The master has no drug code for kA2, so it comes from the lot.
  const std::string w3 = "2|2|ABCDE12345|3|2|CM|02|0|0|0|LOTDRUG77|B|200|250|1300|6|DOC001|DOC003";
  // kA4 has neither a master record nor a lot. It is still reported, with an error text where the
  // drug code would be.
  const std::string w4 = "2|3|ABCDE12345|3|2|CM|02|0|0|0|*ERRORSINLOTE|B|50|50|50|1|DOC002|DOC002";
  // April comes last because lines are ordered by month first; the names w1 to w4 do not follow
  // the sequence number in the second field.
  const std::string w2 = "2|4|ABCDE12345|4|2|VN|01|0|0|0|19900101|01|B|1400|1400|1400|1|E000102|E000102";
  // The blank switch leaves the article empty and fills the description with 30 asterisks, "S"
  // gives the article and its description, and "N" writes no tail. Under "S" the asterisks remain
  // for the article that is not in the master.
  struct Case {
    const char* detail;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {" ",
       {header, w1 + ",," + stars + ",,", w3 + ",," + stars + ",,INVIMA 2024M-0001", w4 + ",," + stars + ",,",
        w2 + ",," + stars + ",,"}},
      {"S",
       {header, w1 + "," + kA1 + ",ACETAMINOFEN. 500 MG TABLETAS,,",
        w3 + "," + kA2 + ",JERINGA 5 ML,0000,INVIMA 2024M-0001", w4 + "," + kA4 + "," + stars + ",,",
        w2 + "," + kA1 + ",ACETAMINOFEN. 500 MG TABLETAS,,"}},
      {"N", {header, w1, w3, w4, w2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("detail switch '") + c.detail + "'");
    // The text after the bar must have no effect: only the first part of the field is the path.
    Response r = run(c.detail, {{"LIN-001", kFile1 + "|ignored"}, {"LIN-002", kFile2}});
    ASSERT_EQ(r.status, 200) << r.body;
    const std::vector<std::string> got = filled_lines_of(r.body);
    ASSERT_FALSE(got.empty()) << r.body;
    EXPECT_EQ(got[0], "\"" + kName + "\"");
    EXPECT_EQ(file_lines(kExport + kName), c.lines);
    EXPECT_EQ(exported(), std::vector<std::string>{kName}) << "no file under another name is left";
  }
}

TEST_F(DrugPrice, ListEndsAtFirstFieldNotPostedAndEmptyPlacesPassOver) {
  // LIN-002 empty takes a place that is passed over; LIN-003 missing ends the
  // list, so LIN-004 (the second file) is never read.
  Response r = run(" ", {{"LIN-001", kFile1}, {"LIN-002", ""}, {"LIN-004", kFile2}});
  ASSERT_EQ(r.status, 200) << r.body;
  const std::vector<std::string> lines = file_lines(kExport + kName);
  // The header and four lines, as before: kA2 still has its movement in the first file, now with
  // 800 for 4 units instead of 1300 for 6.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_TRUE(lines[2].starts_with("2|2|ABCDE12345|3|2|CM|02|0|0|0|LOTDRUG77|B|200|200|800|4|DOC001|DOC001,,"))
      << lines[2];

  // Nothing posted: the work file stays empty, "08", and no file is left.
  std::filesystem::remove(local(kExport + kName));
  // The file of the run above had to go first, because a failed run leaves an earlier report in
  // place and the folder would not be empty.
  Response none = run(" ", {});
  expect_error_page(none, "KQ-1", "08", "drug-price-report-file");
  EXPECT_TRUE(exported().empty());
}

// Covers a parent folder step with either separator, a missing leading backslash, a drive letter,
// and a well-formed path to a file that does not exist. All are answered with the same "35", both
// when the path is only checked and when a report is asked for.
TEST_F(DrugPrice, PathsThatLeaveTheShareNameNoFile) {
  for (const char* path : {"\\..\\OTRA\\KQ-MOVINV.DAT", "EMPRESA\\CONTROL\\KQ-MOVINV.DAT", "\\EMPRESA/../OTRA",
                           "\\C:\\X.DAT", "\\EMPRESA\\NOHAY.DAT"}) {
    SCOPED_TRACE(path);
    Response check = call("drug-price-report-file", request("1", " ", path));
    const ErrorPage e = error_page(check.body);
    EXPECT_EQ(e.statuscode, "35") << check.body;
    EXPECT_EQ(e.programa_id, "drug-price-report-file");
    if (std::string_view(path).ends_with("NOHAY.DAT")) {
      // The well-formed path is the one case where the name in the error page is checked: it comes
      // back in its resolved form, under the company's data root.
      EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/NOHAY.DAT");
    }
    Response rep = run(" ", {{"LIN-001", path}});
    EXPECT_EQ(error_page(rep.body).statuscode, "35") << rep.body;
  }
  Response ok = call("drug-price-report-file", request(" ", " ", kFile1));
  ASSERT_EQ(ok.status, 200) << ok.body;
  EXPECT_EQ(filled_lines_of(ok.body).at(0), "\"PROCESO TERMINADO\"");
  // "/" separates the path's folders as "\" does: the same file.
  Response slashed = call("drug-price-report-file", request(" ", " ", "\\EMPRESA/CONTROL/KQ-MOVINV.DAT"));
  ASSERT_EQ(slashed.status, 200) << slashed.body;
  EXPECT_EQ(filled_lines_of(slashed.body).at(0), "\"PROCESO TERMINADO\"");
  // Neither path checks nor refused runs may leave anything in the export folder.
  EXPECT_TRUE(exported().empty());
}

// The count in the header falls to 1, and the only line holds 500.00 for 2 units, so lowest and
// highest price are both 250 and both documents are DOC003.
TEST_F(DrugPrice, SingleThirdPartyAndMissingVoucher) {
  // One third party: only the second file's movement of 800333444 counts.
  Fields f{{"datosh", request("2", " ", "", "800333444")}, {"LIN-001", kFile1}, {"LIN-002", kFile2}};
  Response r = post("drug-price-report-file", f);
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(file_lines(kExport + kName),
            (std::vector<std::string>{"1|NI|900123456|2024-03-01|2024-04-30|1|1",
                                      "2|1|ABCDE12345|3|2|CM|02|0|0|0|LOTDRUG77|B|250|250|500|2|DOC003|DOC003,," +
                                          std::string(30, '*') + ",,INVIMA 2024M-0001"}));

  // A sale movement whose voucher is missing ends the run with "01"; the
  // earlier file stays as it was.
  write_records(company(voucher_class_relative('0')), rec::FACTURA_SERVICIOS, {voucher("010000101", "E000101")});
  Response missing = run(" ", {{"LIN-001", kFile1}});
  expect_error_page(missing, "KQ-1", "01", "drug-price-report-file");
  // Still the header and the single line of the first run: the failed run neither emptied nor
  // replaced the file.
  EXPECT_EQ(file_lines(kExport + kName).size(), 2u);
  EXPECT_EQ(exported(), std::vector<std::string>{kName});
}

TEST_F(DrugPrice, RunsOfOneCompanyAndDateAtOnceEachWriteTheWholeFile) {
  // The comma operator makes the run finish before the file is read; its right side alone becomes
  // the expected content.
  const std::vector<std::string> want = (run("N", {{"LIN-001", kFile1}, {"LIN-002", kFile2}}), file_lines(kExport + kName));
  ASSERT_EQ(want.size(), 5u);
  Fields f{{"datosh", request("2", "N")}, {"LIN-001", kFile1}, {"LIN-002", kFile2}};
  const std::string body = url_encode(f);
  // The threads only count mismatches here, and the test looks at the total after they have been
  // joined. An atomic is needed because they may add to it at the same moment.
  std::atomic<int> wrong{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < 3; ++t)
    clients.emplace_back([&] {
      // Each thread keeps a connection of its own for its three requests, so the runs overlap at
      // the server instead of queuing on one connection.
      HttpConnection c(host().port());
      for (int i = 0; i < 3; ++i) {
        Response r = c.request("POST", "/drug-price-report-file", body,
                               {{"Content-Type", "application/x-www-form-urlencoded"}});
        if (r.status != 200 || filled_lines_of(r.body).at(0) != "\"" + kName + "\"") ++wrong;
        // A reader meets the whole file, never a part of it.
        if (file_lines(kExport + kName) != want) ++wrong;
      }
    });
  for (auto& c : clients) c.join();
  EXPECT_EQ(wrong.load(), 0);
  // After nine runs only the final name may remain; a work file left by any of them would show
  // here.
  EXPECT_EQ(exported(), std::vector<std::string>{kName});
}

// The company of the setting goes on past a sale whose voucher is missing,
// with a blank invoice in its extremes; another company's run ends "01".
class DrugPriceTolerated : public DrugPrice {
 public:
  // The setting is handed over when the demo starts, so this suite starts its own demo in place of
  // the one the base fixture would use.
  static void SetUpTestSuite() { start_demo({.settings = {{"sismed-missing-voucher-company", "900123456"}}}); }
};

TEST_F(DrugPriceTolerated, MissingVoucherOfTheConfiguredCompany) {
  // Leaves sales 000102 and 000103 without a voucher, the same situation that ends a run of
  // DrugPrice with "01".
  write_records(company(voucher_class_relative('0')), rec::FACTURA_SERVICIOS, {voucher("010000101", "E000101")});
  Response r = run("N", {{"LIN-001", kFile1}});
  ASSERT_EQ(r.status, 200) << r.body;
  const std::vector<std::string> lines = file_lines(kExport + kName);
  ASSERT_EQ(lines.size(), 5u);
  // March: E000101 at 1500, the missing E000103 voucher's 2000 with no invoice.
  EXPECT_EQ(lines[1], "2|1|ABCDE12345|3|2|VN|01|0|0|0|19900101|01|B|1500|2000|7500|4|E000101|");
  // The only sale of April lost its voucher, so both invoice places are empty, yet its 1400 and
  // its unit are still counted.
  EXPECT_EQ(lines[4], "2|4|ABCDE12345|4|2|VN|01|0|0|0|19900101|01|B|1400|1400|1400|1||");

  const std::string usu = company("\\CONTROL\\KQ-ARCHUSU.DAT");
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(usu, rec::ARCHIVO_USUARIOS).at(0));
  // One digit away from the setting's number: the tolerance must go by the whole NIT. The vouchers
  // are unchanged, so the different answer comes from the company alone.
  c.set(rec::usuarios::NIT, 900123457LL);
  put_record(usu, rec::ARCHIVO_USUARIOS, c.bytes());
  expect_error_page(run("N", {{"LIN-001", kFile1}}), "KQ-1", "01", "drug-price-report-file");
}

}  // namespace
}  // namespace ips::test
