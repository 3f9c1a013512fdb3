// The laboratory results report over HTTP on the demo root: the date range
// of both modes, the code and branch selection, the joins and the component
// values.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-componentes-lab.h"
#include "records/archivo-cups.h"
#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"
#include "records/resultados-lab.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {
namespace l = rec::resultados_lab;
using nlohmann::json;

// Writes fixed-width records into the demo files, asks for the report over HTTP and compares the
// raw lines or the parsed JSON. result() turns a Lab into one record, report() joins the request
// items, and listed() and vouchers() reduce an answer to the voucher numbers in it. SetUp stores
// one component, one patient and one voucher for the joins to find. Each test then writes its own
// laboratory records before it calls, and their codes decide whether a join succeeds or misses.
const std::string kResults = demo::Writer::company(rec::RESULTADOS_LAB.default_name);
const std::string kComponents = demo::Writer::data("PROG\\DATOS\\KQ-COMPOLAB.DAT");
const std::string kPatients = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);
const std::string kVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA-4.DAT");

// The defaults match the patient and voucher that SetUp stores, so a test sets just the fields it
// is about. The voucher must have nine characters: "014000001" is split into SUC "01", CL "4" and
// NRO "000001".
struct Lab {
  std::string voucher = "014000001", cup = "902210", date = "20240110", patient = "000000000000077";
  std::vector<std::string> values = {};
};

// Component codes count from 1, so values[0] goes under C1 and values[1] under C2. SetUp defines
// C1 alone, which leaves the later codes without a title.
std::string result(const Lab& x) {
  Record r(rec::RESULTADOS_LAB);
  r.initialize();
  r.put(l::SUC, x.voucher.substr(0, 2));
  r.put(l::CL, x.voucher.substr(2, 1));
  r.put(l::NRO, x.voucher.substr(3));
  r.put(l::CUP, x.cup);
  r.put(l::FECHA, x.date);
  r.put(l::FACTURA, "F000123");
  r.put(l::ID_PACIENTE, x.patient);
  r.set(l::NIT, 777LL);
  r.put(l::EDAD, "A030");
  r.put(l::REGISTRO_ESCRITO, "S");
  for (size_t n = 0; n < x.values.size(); ++n) {
    r.put(l::componente(static_cast<uint32_t>(n + 1)), "C" + std::to_string(n + 1));
    r.put(l::valor(static_cast<uint32_t>(n + 1)), x.values[n]);
  }
  // The record is local, so its bytes are copied out before it goes away.
  return std::string(r.bytes());
}

class TestResultsReport : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // The quotes in the name are deliberate: copied as they stand into the answer, they would end
    // the JSON string early.
    Record c(rec::ARCHIVO_COMPONENTES_LAB);
    c.put(rec::componentes_lab::CODIGO, "C1");
    c.put(rec::componentes_lab::NOMBRE, "HEMOGLOBINA \"HB\"");
    put_record(kComponents, rec::ARCHIVO_COMPONENTES_LAB, c.bytes());
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, "000000000000077");
    p.put(rec::pacientes::TIPO_ID, "CC");
    p.put(rec::pacientes::_1ER_APEL, "PEREZ");
    p.put(rec::pacientes::_1ER_NOM, "ANA");
    p.put(rec::pacientes::SEXO, "F");
    p.put(rec::pacientes::NACIM, "19900101");
    put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
    // CL is "4", which is why this voucher goes into KQ-FACSA-4.DAT. It is the join partner of
    // laboratory voucher 014000001 and supplies EMBARAZO_LN and FINALID_LN.
    Record f(rec::FACTURA_SERVICIOS);
    f.initialize();
    f.put(rec::factura_servicios::SUC, "01");
    f.put(rec::factura_servicios::CL, "4");
    f.put(rec::factura_servicios::NRO, "000001");
    f.put(rec::factura_servicios::EMBAR_ESTAD, "2");
    f.put(rec::factura_servicios::FINALID_ESTAD, "10");
    put_record(kVouchers, rec::FACTURA_SERVICIOS, f.bytes());
  }
  // Position carries the meaning: after session, company and folder come the start date, the final
  // date, four procedure codes, the branch ("**" for all) and, where used, the mode with a second
  // pair of dates. An unused item must stay as an empty string, or the later ones shift.
  static Response report(std::initializer_list<std::string_view> items) {
    std::vector<std::string_view> all{kSession, kCompany, "\\CONTROL\\"};
    all.insert(all.end(), items.begin(), items.end());
    std::string d;
    for (size_t i = 0; i < all.size(); ++i) d += (i ? "|" : "") + std::string(all[i]);
    return call("test-results-report", d);
  }
  // Parsing without exceptions turns a body that is not JSON into a failure that prints it. The
  // empty array then lets the test run on to its own checks.
  static json listed(std::initializer_list<std::string_view> items) {
    Response r = report(items);
    json j = json::parse(r.body, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body;
    return j.is_discarded() ? json::array() : j["LISTADO"];
  }
  // The list ends with a blank closing element, which is left out. Writing the bound as i + 1 <
  // size also copes with an empty list, where size - 1 would wrap round.
  static std::vector<std::string> vouchers(const json& list) {
    std::vector<std::string> v;
    for (size_t i = 0; i + 1 < list.size(); ++i) v.push_back(list[i]["COMPROB_LN"]);
    return v;
  }
};

TEST_F(TestResultsReport, AResultInFullWithItsComponentValues) {
  std::vector<std::string> values(15, "");
  values[0] = fit("POSITIVO", 30) + "PARA \\ \"X\"";  // halves joined without a blank
  // The first half of 30 characters is blank, so the joined value has to begin with the second
  // half.
  values[1] = std::string(30, ' ') + "SEGUNDA MITAD";
  write_records(kResults, rec::RESULTADOS_LAB, {result({.voucher = "014000001", .values = values})});
  Response r = report({"20240101", "20240131", "902210", "", "", "", "**"});
  auto lines = lines_of(r.body);
  // One opener, two lines that head the result, fifteen components and two lines for the closing
  // element make 20.
  ASSERT_EQ(lines.size(), 1u + 2 + 15 + 2) << r.body;
  EXPECT_EQ(lines[0], "{\"LISTADO\":[");
  EXPECT_EQ(lines[1].substr(0, 60), "{\"FECHA_LN\":\"20240110\",\"SUC_LN\":\"01\",\"CL_LN\":\"4 \",\"COMPROB_L");
  EXPECT_EQ(lines[1].substr(lines[1].size() - 27), "\"REGISTRO_ESCRITO_LN\":\"S\" ,");
  EXPECT_EQ(lines[2], "\"RESULTADOS_LN\":[");
  // Stored quotes as blanks, a backslash as "/": the list stays JSON.
  EXPECT_EQ(lines[3], "{\"TITULO_LN\":\"" + fit("HEMOGLOBINA  HB ", 80) + "\",\"RESULTADO_LN\":\"" +
                          fit("POSITIVOPARA /  X ", 80) + "\"},");
  EXPECT_EQ(lines[17].substr(lines[17].size() - 5), "\"}]},");
  EXPECT_EQ(lines[19], "\"RESULTADOS_LN\":[] } ]}");

  // The lines are JSON.
  std::vector<std::string> clean(15, "");
  clean[1] = std::string(30, ' ') + "SEGUNDA MITAD";
  // The file is written anew with the same voucher, so one result and the closing element are
  // expected again.
  write_records(kResults, rec::RESULTADOS_LAB, {result({.voucher = "014000001", .values = clean})});
  Record c(rec::ARCHIVO_COMPONENTES_LAB);
  c.put(rec::componentes_lab::CODIGO, "C1");
  c.put(rec::componentes_lab::NOMBRE, "HEMOGLOBINA GLICADA");
  put_record(kComponents, rec::ARCHIVO_COMPONENTES_LAB, c.bytes());
  json j = listed({"20240101", "20240131", "902210", "", "", "", "**"});
  ASSERT_EQ(j.size(), 2u);
  const json& e = j[0];
  EXPECT_EQ(e["ENTIDAD_LN"], fit("0000000777", 30));  // no such entity: its NIT
  EXPECT_EQ(e["1ER_APELLIDO_LN"], fit("PEREZ", 15));
  EXPECT_EQ(e["SEXO_LN"], "F");
  EXPECT_EQ(e["FECHA_NAC_LN"], "19900101");
  // EMBAR_ESTAD "2" of the voucher is spelled out, while FINALID_ESTAD passes through unchanged.
  EXPECT_EQ(e["EMBARAZO_LN"], "2DO TRIM. EMBARAZO");
  EXPECT_EQ(e["FINALID_LN"], "10");
  EXPECT_EQ(e["RESULTADOS_LN"].size(), 15u);
  EXPECT_EQ(e["RESULTADOS_LN"][0]["TITULO_LN"], fit("HEMOGLOBINA GLICADA", 80));
  EXPECT_EQ(e["RESULTADOS_LN"][1]["TITULO_LN"], fit("", 80));  // no component C2
  EXPECT_EQ(e["RESULTADOS_LN"][1]["RESULTADO_LN"], fit("SEGUNDA MITAD", 80));
  EXPECT_EQ(j[1]["FECHA_LN"], "        ");
  EXPECT_TRUE(j[1]["RESULTADOS_LN"].empty());
}

TEST_F(TestResultsReport, RangeCodesBranchesAndModes) {
  write_records(kResults, rec::RESULTADOS_LAB,
                {result({.voucher = "014000001", .date = "20240105"}),
                 result({.voucher = "024000002", .date = "20240110"}),
                 result({.voucher = "014000003", .cup = "903841", .date = "20240110"}),
                 result({.voucher = "014000004", .date = "2024/111"}),  // passed over, does not end the list
                 result({.voucher = "014000005", .date = "20240120"}),
                 result({.voucher = "014000006", .date = "20240201"})});
  // Both ends of the range count, as 000005 lies on the final date. 000003 drops out by its code
  // and 000006 by its date.
  EXPECT_EQ(vouchers(listed({"20240101", "20240120", "902210", "", "", "", "**"})),
            (std::vector<std::string>{"000001", "000002", "000005"}));
  // Codes in the third and fourth places count too, although the first two are empty. Branch 01
  // drops 000002.
  EXPECT_EQ(vouchers(listed({"20240101", "20240120", "", "", "903841", "902210", "01"})),
            (std::vector<std::string>{"000001", "000003", "000005"}));
  // The start date drops 000001; of the two results dated 20240110, branch and code leave 000002.
  EXPECT_EQ(vouchers(listed({"20240106", "20240110", "902210", "", "", "", "02"})),
            (std::vector<std::string>{"000002"}));
  EXPECT_TRUE(vouchers(listed({"20240101", "", "902210", "", "", "", "**"})).empty());  // blank final date
  // Mode "2": the second pair, every code and branch; the final date as a number.
  EXPECT_EQ(vouchers(listed({"20240101", "20240131", "", "", "", "", "", "2", "20240110", "20240120.9"})),
            (std::vector<std::string>{"000002", "000003", "000005"}));
  // Nothing from the start date on.
  ErrorPage p = error_page(report({"20250101", "20250131", "902210", "", "", "", "**"}).body);
  // An error page answers when no result is dated on or after the start. If there are such results
  // but none is selected, as with the blank final date above, the answer is still a list.
  EXPECT_EQ(p.statuscode, "KQ-1");
  EXPECT_EQ(p.datosrecibidos, "08");
  EXPECT_EQ(p.programa_id, "test-results-report");
}

TEST_F(TestResultsReport, ProceduresWithoutComponentsAndMissingRecords) {
  write_records(kResults, rec::RESULTADOS_LAB,
                {result({.voucher = "014000001", .cup = "894102"}),
                 result({.voucher = "014000009", .patient = "000000000000099"})});
  Response r = report({"20240101", "20240131", "894102", "902210", "", "", "**"});
  auto lines = lines_of(r.body);
  // The opener, three lines for the result without components, seventeen for the one with fifteen,
  // and two for the closing element make 23.
  ASSERT_EQ(lines.size(), 1u + 3 + 17 + 2) << r.body;
  EXPECT_EQ(lines[2], "\"RESULTADOS_LN\":[");
  EXPECT_EQ(lines[3], "]},");
  json j = json::parse(r.body)["LISTADO"];
  // Both records store REGISTRO_ESCRITO as "S"; the procedure without components answers a blank
  // all the same.
  EXPECT_EQ(j[0]["REGISTRO_ESCRITO_LN"], " ");
  EXPECT_EQ(j[1]["REGISTRO_ESCRITO_LN"], "S");
  // No voucher 014000009, no patient 99: blanks, and the name as asterisks.
  EXPECT_EQ(j[1]["EMBARAZO_LN"], fit("", 18));
  EXPECT_EQ(j[1]["FINALID_LN"], "  ");
  EXPECT_EQ(j[1]["SEXO_LN"], " ");
  // The asterisks fill the column: 15 for a surname, 12 for a given name.
  EXPECT_EQ(j[1]["1ER_APELLIDO_LN"], std::string(15, '*'));
  EXPECT_EQ(j[1]["2DO_NOMBRE_LN"], std::string(12, '*'));
}

TEST_F(TestResultsReport, FileErrors) {
  // CL is "5" here, and that digit leads the join to KQ-FACSA-5.DAT.
  write_records(kResults, rec::RESULTADOS_LAB, {result({.voucher = "015000001"})});
  remove_file(demo::Writer::company("\\CONTROL\\KQ-FACSA-5.DAT"));
  ErrorPage p = error_page(report({"20240101", "20240131", "902210", "", "", "", "**"}).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-5.DAT");
  EXPECT_EQ(p.programa_id, "SALUD");
  // The voucher file is still gone, yet the components file is now the one reported, so its
  // absence is noticed first.
  remove_file(kComponents);
  p = error_page(report({"20240101", "20240131", "902210", "", "", "", "**"}).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-COMPOLAB.DAT");
  EXPECT_EQ(p.programa_id, "test-results-report");
}

}  // namespace
}  // namespace ips::test
