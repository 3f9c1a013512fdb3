// production-summary over HTTP on the demo root: the period's billed lines
// of the class files counted into the numbered summary lines by user type,
// the finished dental treatments of BUSC-TRA-TER-ODO as line 12, the edited
// values, and the errors (a missing configuration made once by two requests
// at the same time, the routine's failure, an empty period).
#include <gtest/gtest.h>

#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-usunet.h"
#include "records/evolucion-odontologia.h"
#include "records/factura-servicios.h"
#include "tests/e2e/demo_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;
namespace ev = rec::evolucion_odontologia;

const std::string kContributive = "000000061000001";  // user type "C"
const std::string kSubsidised = "000000061000002";    // user type "S"
const std::string kMissing = "000000061000999";       // not in the patient file
const std::string kNotes = demo::Writer::data("PROG\\DATOS\\KQ-ODEVO.S17");

std::string b(size_t n) { return std::string(n, ' '); }
std::string company_file(std::string_view relative) { return demo::Writer::company(relative); }

Record voucher(std::string_view key, std::string_view patient, std::string_view code, long long quantity_cents,
               std::string_view purpose = "10", std::string_view date = "20240305") {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.set(fs::NIT, 800111222LL);
  v.put(fs::ID_HISTORIA, patient);
  v.put(fs::UNSERV, "02");
  v.put(fs::FINALID_ESTAD, purpose);
  v.put(fs::ART(1), code);
  v.set(fs::CANT(1), Decimal(quantity_cents, 2));
  v.set(fs::VLR(1), Decimal(1000000, 2));
  return v;
}

void lay_class_files(const std::vector<Record>& vouchers) {
  for (char d = '0'; d <= '7'; ++d) {
    std::vector<std::string> raw;
    for (const Record& v : vouchers)
      if (v.get(fs::CL)[0] == d) raw.emplace_back(v.bytes());
    write_records(company_file(voucher_class_relative(d)), rec::FACTURA_SERVICIOS, raw);
  }
}

Record note(std::string_view patient, std::string_view suffix, std::string_view date, std::string_view finished) {
  Record n(rec::EVOLUCION_ODONTOLOGIA);
  n.initialize();
  n.put(ev::ID_PACIENTE, patient);
  n.put(ev::FOLIO_PREFIX, "OD");
  n.put(ev::DATE, date);
  n.put(ev::KEY_SUFFIX, suffix);
  n.put(ev::FINISHED, finished);
  return n;
}
void lay_notes(const std::vector<Record>& notes) {
  std::vector<std::string> raw;
  for (const Record& n : notes) raw.emplace_back(n.bytes());
  write_records(kNotes, rec::EVOLUCION_ODONTOLOGIA, raw);
}

void masters() {
  for (auto [id, type] : {std::pair{kContributive, "C"}, {kSubsidised, "S"}}) {
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, id);
    p.put(rec::pacientes::TIPO, type);
    put_record(company_file(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, p.bytes());
  }
  namespace t = rec::tablas;
  Record tariff(rec::ARCHIVO_TABLAS);
  tariff.initialize();
  tariff.put(t::CODTAB, "SO");
  tariff.put(t::TIPO, "1");
  tariff.put(t::CODSERTAB, "471101");
  tariff.set(t::FORMA_LIQ, 2LL);
  tariff.set(t::MONTO, Decimal(650, 2));
  put_record(company_file(rec::ARCHIVO_TABLAS.default_name), rec::ARCHIVO_TABLAS, tariff.bytes());
}

std::vector<Record> period_vouchers() {
  return {
      voucher("015000001", kContributive, "890201", 100),
      voucher("015000002", kSubsidised, "890205", 200, "06"),
      voucher("011000003", kContributive, "471101", 700),  // a surgery counts its first line once
      voucher("010000004", kContributive, "890201", 100),  // class 0: not counted
      voucher("015000005", kSubsidised, "890201", -100),
      voucher("015000006", kMissing, "903801", 50),
      voucher("015000007", kContributive, "890201", 100, "10", "20240401"),  // after the period
  };
}

json listing(const Response& r) {
  std::string text;
  for (const std::string& l : filled_lines_of(r.body)) text += l;
  json j = json::parse(latin1_to_utf8(text), nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.body;
  return j.is_discarded() ? json::object() : j;
}

// "-" or a blank, the whole part in 12 positions, ".", the decimals.
std::string value(std::string_view whole, std::string_view decimals = "00", bool negative = false) {
  return (negative ? "-" : " ") + b(12 - whole.size()) + std::string(whole) + "." + std::string(decimals);
}

struct Row {
  const char* key;
  const char* label;
  std::string c, s, v, o;
};

class ProductionSummary : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240405093000"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    masters();
  }
  static Response summary(std::string_view from = "20240301", std::string_view to = "20240331") {
    return call("production-summary",
                datosh({kSession, kCompany, "\\CONTROL\\", "99", from, to, "**", "N", "**", "ADMI"}));
  }
  static void expect_rows(const Response& r, const std::vector<Row>& rows) {
    json j = listing(r);
    ASSERT_TRUE(j.contains("RESUMEN")) << r.body;
    const json& list = j["RESUMEN"];
    ASSERT_EQ(list.size(), rows.size() + 1) << r.body;
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(rows[i].key);
      EXPECT_EQ(list[i]["NROLINEA"], std::string(rows[i].key) + "  ");
      EXPECT_EQ(list[i]["DESCRIPCION"], fit(rows[i].label, 100));
      EXPECT_EQ(list[i]["CONTRIBUTIVO"], rows[i].c.empty() ? b(16) : rows[i].c);
      EXPECT_EQ(list[i]["SUBSIDIADO"], rows[i].s.empty() ? b(16) : rows[i].s);
      EXPECT_EQ(list[i]["VINCULADO"], rows[i].v.empty() ? b(16) : rows[i].v);
      EXPECT_EQ(list[i]["OTROS"], rows[i].o.empty() ? b(16) : rows[i].o);
    }
    EXPECT_EQ(list.back()["NROLINEA"], b(9));
    EXPECT_EQ(list.back()["DESCRIPCION"], b(100));
    EXPECT_EQ(list.back()["OTROS"], b(16));
  }
};

// The lines of a period with finished dental treatments: two finished notes
// of a contributive patient, one of a patient missing from the file (the
// fourth total, not the count), one unfinished and one after the period.
TEST_F(ProductionSummary, LinesWithFinishedTreatments) {
  lay_class_files(period_vouchers());
  lay_notes({note(kContributive, "0001", "20240301", "S"), note(kContributive, "0002", "20240331", "S"),
             note(kSubsidised, "0003", "20240312", "N"), note(kSubsidised, "0004", "20240401", "S"),
             note(kMissing, "0005", "20240315", "S")});
  Response r = summary();
  expect_rows(r, {
                     {"LINEA02", "CONTROLES DE ENFERMERIA PRENATAL / CRECI DESARROLLO", "", value("2"), "", ""},
                     {"LINEA05", "CONSULTA DE MEDICINA GENERAL", value("1"), value("1", "00", true), "", ""},
                     {"LINEA12", "TRATAMIENTOS TERMINADOS DE ODONTOLOGIA", value("2"), "", "", value("1")},
                     {"LINEA35", "TOTAL DE CIRUGIAS REALIZADAS", value("1"), "", "", ""},
                     {"LINEA36", "CIRUGIAS GRUPO 2-6", value("1"), "", "", ""},
                     {"LINEA40", "EXAMENES DE LABORATORIO", "", "", "", b(13) + ".50"},
                 });
  std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "{\"RESUMEN\":[");
  EXPECT_EQ(lines[1].size(), 266u);
  EXPECT_EQ(lines.back(), "]}");
}

// No finished treatment of a found patient: no line 12, also when the fourth
// total counted a missing patient's.
TEST_F(ProductionSummary, NoFinishedTreatmentNoLine12) {
  lay_class_files({voucher("015000001", kContributive, "890201", 100)});
  lay_notes({note(kMissing, "0005", "20240315", "S"), note(kContributive, "0001", "20240310", "N")});
  expect_rows(summary(), {{"LINEA05", "CONSULTA DE MEDICINA GENERAL", value("1"), "", "", ""}});
}

// A period with treatments and no counted voucher answers line 12 alone;
// with neither, "KQ-1" / "08", as when no class file holds a voucher from
// the start date on.
TEST_F(ProductionSummary, EmptyPeriods) {
  lay_class_files({voucher("015000001", kContributive, "999999", 100)});  // no line takes it
  lay_notes({note(kSubsidised, "0001", "20240310", "S")});
  expect_rows(summary(), {{"LINEA12", "TRATAMIENTOS TERMINADOS DE ODONTOLOGIA", "", value("1"), "", ""}});
  lay_notes({});
  expect_error_page(summary(), "KQ-1", "08", "production-summary");
  expect_error_page(summary("20250101", "20250131"), "KQ-1", "08", "production-summary");
}

// A missing notes file is the routine's failure: "KQ-2", the status, and the
// first 35 characters of the file's name; nothing is listed.
TEST_F(ProductionSummary, RoutineFailure) {
  lay_class_files(period_vouchers());
  remove_file(kNotes);
  Response r = summary();
  ErrorPage e = error_page(r.body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "35");
  EXPECT_EQ(e.programa_id.size(), 35u) << e.programa_id;
  EXPECT_NE(e.programa_id.find("KQ-ODEVO.S1"), std::string::npos) << e.programa_id;
}

// Two requests that find the web configuration missing at once make it once
// and both answer the missing configuration.
TEST_F(ProductionSummary, MissingConfigurationMadeOnce) {
  const std::string config = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  remove_file(config);
  auto ask = [] { return summary(); };
  std::future<Response> first = std::async(std::launch::async, ask);
  std::future<Response> second = std::async(std::launch::async, ask);
  for (Response r : {first.get(), second.get()})
    expect_error_page(r, "KQ-2", "Falta configurar usuarios", "production-summary");
  EXPECT_EQ(records_of(config, rec::ARCHIVO_USUNET).size(), 1u);
}

}  // namespace
}  // namespace ips::test
