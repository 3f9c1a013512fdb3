// drug-tariff-by-name over HTTP on the demo root: the check of a tariff's
// agreement and drug tariffs, and the copy of its drug tariffs to another
// tariff through tariff-table-update-old-D.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/record_file.h"
#include "records/archivo-nombre-tar.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"
#include "records/tabla-medicamentos.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/refused_write_support.h"

namespace ips::test {
namespace {

using nlohmann::json;

const std::string kTable = demo::Writer::company(rec::TABLA_MEDICAMENTOS.default_name);
const std::string kAgreements = demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name);
const std::string kNames = demo::Writer::company(rec::ARCHIVO_NOMBRE_TAR.default_name);

std::vector<std::string> entries_of(std::string_view tariff) {
  std::vector<std::string> out;
  for (const std::string& r : records_of(kTable, rec::TABLA_MEDICAMENTOS))
    if (r.compare(0, 2, tariff) == 0) out.push_back(r);
  return out;
}

std::string entry(std::string_view tariff, std::string_view article, long long price, char tail = ' ') {
  Record r(rec::TABLA_MEDICAMENTOS);
  r.initialize();
  r.put(rec::tabmed::TARIF, tariff);
  r.put(rec::tabmed::ARTICULO, article);
  r.set(rec::tabmed::MONTO, price);
  r.put(rec::tabmed::REGUL, "N");
  std::string b(r.bytes());
  for (size_t i = 544; i < b.size(); ++i) b[i] = tail;
  return b;
}

void add_agreement(std::string_view code, std::string_view name) {
  Record r(rec::ARCHIVO_TARIFAS);
  r.initialize();
  r.put(rec::tarifas::COD, code);
  r.put(rec::tarifas::DESCRIP, name);
  put_record(kAgreements, rec::ARCHIVO_TARIFAS, r.bytes());
}

class DrugTariffByName : public DemoTest {
 protected:
  static Response call_op(std::string_view op, std::string_view source, std::string_view target = "") {
    return call("drug-tariff-by-name", datosh({kSession, kCompany, "\\CONTROL\\", op, source, target}));
  }
  static void expect_kq1(const Response& r, std::string_view text) {
    ErrorPage p = error_page(r.body);
    EXPECT_EQ(p.statuscode, "KQ-1") << r.body;
    EXPECT_EQ(p.datosrecibidos, text) << r.body;
    EXPECT_EQ(p.programa_id, "drug-tariff-by-name");
  }
};

TEST_F(DrugTariffByName, TheCheckAnswersTheAgreementsDescription) {
  for (const char* op : {"1", "3", "9", ""}) {
    Response r = call_op(op, "01");
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "{\"DESCRIPCION\":\"" + fit("CONVENIO ISS MAS 30", 25) + "\"}") << op;
    EXPECT_EQ(r.body[41], '"');
    EXPECT_EQ(json::parse(r.body).at("DESCRIPCION"), fit("CONVENIO ISS MAS 30", 25));
  }
  // A description holding a quote keeps its width and the line stays JSON.
  add_agreement("05", "CONVENIO \"ESPECIAL\"");
  put_record(kTable, rec::TABLA_MEDICAMENTOS, entry("05", "0101ACETAMINOF", 1));
  Response r = call_op("1", "05");
  EXPECT_EQ(r.body[41], '"');
  EXPECT_EQ(json::parse(r.body).at("DESCRIPCION"), fit("CONVENIO  ESPECIAL ", 25));
}

TEST_F(DrugTariffByName, TheCheckRefusesATariffWithoutAgreementOrDrugs) {
  expect_kq1(call_op("1", "03"), "01");  // a tariff name, no agreement
  add_agreement("06", "SIN MEDICAMENTOS");
  expect_kq1(call_op("1", "06"), "08");
  expect_kq1(call_op("1", "  "), "01");
}

TEST_F(DrugTariffByName, TheCopyAddsOnlyTheDrugsTheTargetLacks) {
  std::vector<std::string> source = entries_of("01");
  ASSERT_EQ(source.size(), 3u);
  // The source's bytes after its data part do not travel.
  std::string marked = source[1];
  for (size_t i = 544; i < marked.size(); ++i) marked[i] = 'Z';
  put_record(kTable, rec::TABLA_MEDICAMENTOS, marked);
  std::vector<std::string> before = entries_of("02");
  ASSERT_EQ(before.size(), 1u);  // acetaminophen at 320

  Response r = call_op("2", "01", "02");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "");  // no line at all
  std::vector<std::string> after = entries_of("02");
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0], before[0]);  // the drug it held keeps its price
  for (size_t i = 1; i < 3; ++i) {
    std::string want = "02" + source[i].substr(2, 542) + std::string(2000, ' ');
    EXPECT_EQ(after[i], want) << i;
  }
  EXPECT_EQ(entries_of("01")[1], marked);  // the source is untouched

  // Copying again adds nothing; a copy onto itself writes nothing.
  EXPECT_EQ(call_op("2", "01", "02").body, "");
  EXPECT_EQ(entries_of("02"), after);
  EXPECT_EQ(call_op("2", "01", "01").body, "");
  EXPECT_EQ(entries_of("01").size(), 3u);
}

TEST_F(DrugTariffByName, TheCopyRefusesATargetWithoutAgreementOrASourceWithoutDrugs) {
  size_t all = records_of(kTable, rec::TABLA_MEDICAMENTOS).size();
  expect_kq1(call_op("2", "01", "03"), "01");  // no agreement for the target
  add_agreement("07", "DESTINO");
  expect_kq1(call_op("2", "09", "07"), "08");  // the source's agreement is not asked for
  EXPECT_EQ(records_of(kTable, rec::TABLA_MEDICAMENTOS).size(), all);
  // A source without an agreement of its own can still be copied.
  put_record(kTable, rec::TABLA_MEDICAMENTOS, entry("09", "0101ACETAMINOF", 77));
  EXPECT_EQ(call_op("2", "09", "07").body, "");
  ASSERT_EQ(entries_of("07").size(), 1u);
  EXPECT_EQ(entries_of("07")[0], entry("07", "0101ACETAMINOF", 77));
}

TEST_F(DrugTariffByName, ACompanyDirectoryOfThirtyCharactersIsCopiedInItsOwnTable) {
  // The routine reads the whole directory field, so it names the same table
  // the walk holds.
  std::string company = "EMPRESA_CON_TREINTA_CARACTERES";
  ASSERT_EQ(company.size(), 30u);
  std::string root = "\\\\DEMO\\DATOS\\" + company;
  std::vector<std::string> config = records_of(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS);
  write_records(root + "\\CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, config);
  write_records(root + "\\CONTROL\\KQ-REGCONT.DAT", rec::REGCONT, {std::string(26, '0')});
  write_records(root + "\\CONTROL\\KQ-ARCHTAR.DAT", rec::ARCHIVO_TARIFAS, records_of(kAgreements, rec::ARCHIVO_TARIFAS));
  write_records(root + "\\CONTROL\\KQ-GRUPOTAR.DAT", rec::ARCHIVO_NOMBRE_TAR, {});
  write_records(root + "\\CONTROL\\KQ-TABMED.DAT", rec::TABLA_MEDICAMENTOS, {entry("01", "0101ACETAMINOF", 5)});
  Response r = call("drug-tariff-by-name", datosh({kSession, company, "\\CONTROL\\", "2", "01", "02"}));
  EXPECT_EQ(r.body, "");
  EXPECT_EQ(records_of(root + "\\CONTROL\\KQ-TABMED.DAT", rec::TABLA_MEDICAMENTOS).size(), 2u);
}

TEST_F(DrugTariffByName, FilesItOnlyOpensMustBeThere) {
  const std::string regcont = demo::Writer::company(rec::REGCONT.default_name);
  std::vector<std::string> keep = records_of(regcont, rec::REGCONT);
  remove_file(regcont);
  for (const char* op : {"1", "2"}) {
    ErrorPage p = error_page(call_op(op, "01", "02").body);
    EXPECT_EQ(p.statuscode, "35") << op;
    EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-REGCONT.DAT");
  }
  write_records(regcont, rec::REGCONT, keep);

  std::vector<std::string> names = records_of(kNames, rec::ARCHIVO_NOMBRE_TAR);
  remove_file(kNames);
  EXPECT_EQ(error_page(call_op("2", "01", "02").body).statuscode, "35");
  EXPECT_EQ(call_op("1", "01").body.substr(0, 15), "{\"DESCRIPCION\":");  // the check does not open it
  write_records(kNames, rec::ARCHIVO_NOMBRE_TAR, names);

  // A path piece that would leave the company's folder names no file.
  ErrorPage p = error_page(call("drug-tariff-by-name", datosh({kSession, kCompany, "..\\..\\", "1", "01"})).body);
  EXPECT_EQ(p.statuscode, "35");
}

// The routine's failure reaches the answer: a table that refuses every
// write, as a failing file would.
class DrugTariffCopyFailure : public DemoTest {};

TEST_F(DrugTariffCopyFailure, AFailureOfTheRoutineIsAnsweredAsAFileError) {
  std::vector<std::string> before = entries_of("02");
  {
    RefusedWrite refused(kTable, "");
    Response r = call("drug-tariff-by-name", datosh({kSession, kCompany, "\\CONTROL\\", "2", "01", "02"}));
    ErrorPage p = error_page(r.body);
    EXPECT_NE(p.statuscode, "00") << r.body;
    EXPECT_NE(p.statuscode, "") << r.body;
    EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-TABMED.DAT") << r.body;
    EXPECT_EQ(p.programa_id, "drug-tariff-by-name");
    refused.end();
  }
  EXPECT_EQ(entries_of("02"), before);
}

}  // namespace
}  // namespace ips::test
