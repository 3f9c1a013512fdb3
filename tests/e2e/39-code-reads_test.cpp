// The code reads of the older billing screens over HTTP on the demo root:
// each module's record found (every answered byte stored non-blank, so that
// the answer shows its fields' widths and its length), then a key not on
// file after it, the frame's notices, a missing master file, and the files
// of another record length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-costo.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-gr-cap.h"
#include "records/archivo-grupos.h"
#include "records/archivo-localizacion.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-profesionales.h"
#include "records/autorizaciones-salud.h"
#include "records/patologias-cronicas.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

std::string company_file(std::string_view relative) { return demo::Writer::company(relative); }
std::string data_file(std::string_view relative) { return demo::Writer::data(relative); }

struct Row {
  const char* module;
  const Layout* layout;
  std::string file;          // its full name
  std::string stored_key;    // the key of the stored record
  std::string sent_key;      // the key item of the request
  bool year;                 // "datosh" carries a year item
  std::vector<size_t> widths;  // the answered fields' widths
  size_t length;             // the answer record's length
  std::string not_found;     // the answer to a key not on file (its trailing blanks cut)
};

// A request of the older code reads.
std::string request(const Row& r, std::string_view key, std::string_view session = kSession,
                    std::string_view company = kCompany) {
  return r.year ? datosh({session, company, "03", "2024", key}) : datosh({session, company, "03", key});
}

std::string fields_of(char fill, const std::vector<size_t>& widths) {
  std::string out;
  for (size_t w : widths) out += "|" + std::string(w, fill);
  return out;
}

std::string message(std::string_view code, std::string_view text, std::string_view detail) {
  return std::string(rtrim(std::string(code) + "|" + fit(text, 100) + "|" + fit(detail, 1000)));
}

std::vector<Row> rows() {
  std::vector<size_t> professional{78, 1};
  for (int i = 0; i < 7; ++i) professional.push_back(1);
  for (int i = 0; i < 10; ++i) professional.push_back(3);
  for (size_t w : {2, 1, 10}) professional.push_back(w);
  std::vector<size_t> groups{25};
  for (int i = 0; i < 9; ++i) groups.push_back(1);
  std::vector<size_t> authorization{9, 9, 6, 15, 6, 48, 48, 48, 48, 50, 3, 28, 28, 28, 28, 28};
  auto blank = [](const std::vector<size_t>& widths) {
    return std::string(rtrim("01" + fields_of(' ', widths)));
  };
  return {
      {"cost-center-lookup", &rec::ARCHIVO_COSTO, company_file("\\CONTROL\\KQ-ARCHCOS.DAT"), "X001", "X001", true,
       {20}, 23, blank({20})},
      {"diagnosis-lookup", &rec::ARCHIVO_ENFERMEDAD, data_file("PROG\\DATOS\\KQ-ARCHENF.DAT"), "XJ069", "XJ069", true,
       {78}, 81, blank({78})},
      {"professional-lookup", &rec::ARCHIVO_PROFESIONALES_2556, data_file("ANTIGUA\\CONTROL\\KQ-ARCHPROF.DAT"),
       "0000004561", "000000456A", true, professional, 153, blank(professional)},
      {"chronic-condition-code-read", &rec::PATOLOGIAS_CRONICAS, data_file("PROG\\DATOS\\KQ-CRONI.DAT"), "X01",
       "X01", true, {80}, 83, blank({80})},
      {"capitation-group-code-read", &rec::ARCHIVO_GR_CAP, company_file("\\CONTROL\\KQ-GRUPOCAP.DAT"), "X1", "X1",
       true, groups, 46, blank(groups)},
      {"capitation-group-lookup-copy", &rec::ARCHIVO_GR_CAP, company_file("\\CONTROL\\KQ-GRUPOCAP.DAT"), "X2", "X2",
       true, groups, 46, blank(groups)},
      {"location-lookup", &rec::ARCHIVO_LOCALIZACION, company_file("\\CONTROL\\KQ-ALMAC.DAT"), "XAL01", "XAL01", true,
       {30, 1}, 35, blank({30, 1})},
      {"stock-group-lookup", &rec::ARCHIVO_GRUPOS, company_file("\\CONTROL\\KQ-GRUPOINV.DAT"), "XQX", "XQX", true,
       {30, 1, 6}, 42, message("99", "NO EXISTE GRUPO", "stock-group-lookup")},
      {"pharmacy-lot-lookup", &rec::ARCHIVO_LOTE_FARM, company_file("\\CONTROL\\KQ-LOTEF.DAT"), "123456781",
       "12345678A", false, {30, 30, 12}, 77, message("08", "NO EXISTE LOTE", "pharmacy-lot-lookup")},
      {"care-authorization-lookup", &rec::AUTORIZACIONES_SALUD, company_file("\\CONTROL\\KQ-FACEX.DAT"), "XAUT00001",
       "XAUT00001", false, authorization, 449, message("01", "NO EXISTE LLAVE", "care-authorization-lookup")},
  };
}

class CodeReads : public DemoTest {};

TEST_F(CodeReads, EachModuleAnswersItsRecordThenAKeyNotOnFile) {
  for (const Row& r : rows()) {
    SCOPED_TRACE(r.module);
    // Every byte "x" but the key: the answer is "x" in every field.
    std::string raw(r.layout->length, 'x');
    const files::KeySpec& key = r.layout->keys.at(0);
    raw.replace(key.offset, key.length, r.stored_key);
    put_record(r.file, *r.layout, raw);
    std::string company = r.file.find("ANTIGUA") != std::string::npos ? "ANTIGUA" : kCompany;

    Response found = call(r.module, request(r, r.sent_key, kSession, company));
    std::string expected = "00" + fields_of('x', r.widths);
    if (std::string_view(r.module) == "care-authorization-lookup") {
      // Each payment is its 27 stored characters and a blank.
      expected = "00" + fields_of('x', {9, 9, 6, 15, 6, 48, 48, 48, 48, 50, 3});
      for (int j = 0; j < 5; ++j) expected += "|" + std::string(27, 'x') + " ";
      expected += "|";
    }
    if (std::string_view(r.module) == "professional-lookup") expected.replace(3, 78, std::string(30, 'x') + std::string(48, ' '));
    EXPECT_EQ(found.body, expected);
    EXPECT_EQ(expected.size(), r.length);

    // A key not on file after it: nothing of the record read before.
    Response missing = call(r.module, request(r, "QQQQQQQQQ", kSession, company));
    EXPECT_EQ(missing.body, r.not_found);
  }
}

TEST_F(CodeReads, TheDemoRecords) {
  EXPECT_EQ(call("cost-center-lookup", datosh({kSession, kCompany, "03", "2024", "0001"})).body, "00|IMAGENOLOGIA");
  EXPECT_EQ(call("diagnosis-lookup", datosh({kSession, kCompany, "03", "2024", rec::enfermedad::key_of("J069")})).body,
            "00|RINOFARINGITIS AGUDA");
  EXPECT_EQ(call("stock-group-lookup", datosh({kSession, kCompany, "03", "2024", "0PO"})).body,
            "00|" + fit("MEDICAMENTOS POS", 30) + "|S|240101");
  EXPECT_EQ(call("pharmacy-lot-lookup", datosh({kSession, kCompany, "03", "000000101"})).body,
            "00|" + fit("ACETAMINOFEN LOTE DE ENERO", 30) + "|" + fit("LABORATORIOS DEMO S.A.", 30) + "|L2024-0001");
  EXPECT_EQ(call("professional-lookup", datosh({kSession, "ANTIGUA", "03", "2024", "0000000123"})).body.substr(0, 26),
            "00|GOMEZ PEREZ JUAN CARLOS");
  // What follows the key is not looked at.
  EXPECT_EQ(call("location-lookup", datosh({kSession, kCompany, "03", "2024", "FAR01|sobra"})).body,
            "00|" + fit("FARMACIA PRINCIPAL", 30) + "|");
}

TEST_F(CodeReads, TheLastCharacterOfANumberKeyIsMadeADigit) {
  // "A" is 0x41: its low four bits make "1"; a blank makes "0".
  put_record(company_file("\\CONTROL\\KQ-LOTEF.DAT"), rec::ARCHIVO_LOTE_FARM,
             std::string("000000770") + fit("LOTE SETENTA", 18 + 30));
  for (const char* sent : {"000000770", "00000077 ", "00000077p"}) {
    SCOPED_TRACE(sent);
    EXPECT_EQ(call("pharmacy-lot-lookup", datosh({kSession, kCompany, "03", sent})).body.substr(0, 2), "00");
  }
  EXPECT_EQ(call("pharmacy-lot-lookup", datosh({kSession, kCompany, "03", "00000077A"})).body.substr(0, 2), "08");
}

TEST_F(CodeReads, TheFramesNotices) {
  const Row cost = rows().at(0);
  std::string unknown = "000000000099999ABCDEFGHIJKLMN";
  EXPECT_EQ(call("cost-center-lookup", request(cost, "0001", unknown)).body,
            fit("Sesion no Valida!", 50) + "| " + fit(unknown, 60) + "| Kq");
  const std::string config = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  remove_file(config);
  EXPECT_EQ(call("cost-center-lookup", request(cost, "0001")).body,
            fit("Validacion de Usuario", 50) + "| " + fit("Falta configurar usuarios", 60) + "| Kq");
  EXPECT_EQ(call("location-lookup", datosh({kSession, kCompany, "03", "2024", "FAR01"})).body,
            fit("Validacion de Sesion", 50) + "| " + fit("Falta configurar usuarios", 60) + "| Kq");
}

TEST_F(CodeReads, ASessionFileThatDoesNotOpenIsANotice) {
  remove_file(std::string(demo::kWebFolder) + "KQ-SESION.DAT");
  EXPECT_EQ(call("diagnosis-lookup", datosh({kSession, kCompany, "03", "2024", "XJ069"})).body,
            fit("35", 50) + "| " + fit(kSession, 60) + "| Kq");
}

TEST_F(CodeReads, MissingFilesAndFilesOfAnotherLength) {
  remove_file(company_file("\\CONTROL\\KQ-ARCHCOS.DAT"));
  EXPECT_EQ(call("cost-center-lookup", datosh({kSession, kCompany, "03", "2024", "0001"})).body,
            message("35", "\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-ARCHCOS.DAT", "cost-center-lookup"));
  // The company's current professionals file has 2576-byte records.
  EXPECT_EQ(call("professional-lookup", datosh({kSession, kCompany, "03", "2024", "0000000123"})).body,
            message("39", "\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-ARCHPROF.DAT", "professional-lookup"));
  // A company directory that leaves the data root names no file.
  EXPECT_EQ(call("location-lookup", datosh({kSession, "..\\OTRA", "03", "2024", "FAR01"})).body.substr(0, 3), "35|");
}

// The authorization file is the voucher entry's, named by its setting.
class CodeReadsAuthorizationFile : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"authorization-file", "\\CONTROL\\KQ-FACSA.DAT"}}}); }
};

TEST_F(CodeReadsAuthorizationFile, AVoucherFileThereAnswersTheRuntimesStatus) {
  EXPECT_EQ(call("care-authorization-lookup", datosh({kSession, kCompany, "03", "AUT000001"})).body,
            message("39", "\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-FACSA.DAT", "care-authorization-lookup"));
}

}  // namespace
}  // namespace ips::test
