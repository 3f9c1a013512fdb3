// The day's clinical-record entries pending billing over HTTP on the demo
// root: histories and evolutions of the list day, the unit and pending
// filters, the evolution's reason from its detailed note, the macro and
// route names, and the answers when nothing is listed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-macro-evol.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-via-acceso.h"
#include "records/evolucion-detallada.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {
namespace h = rec::historia_clinica;
namespace e = rec::evolucion_historia;
namespace dd = rec::evolucion_detallada;
using nlohmann::json;

const std::string kHistories = demo::Writer::data(rec::HISTORIA_CLINICA.default_name);
// The year's last two digits are part of the evolution file's name: a request for a 2023 day looks
// for KQ-HCEVO23.S17. Fixtures dated 2024 therefore belong in the 24 files, while the histories
// are in one file without a year.
const std::string kEvolutions = demo::Writer::data("PROG\\DATOS\\KQ-HCEVO24.S17");
const std::string kDetails = demo::Writer::data("PROG\\DATOS\\KQ-DETEVO24.S17");
const std::string kUnits = demo::Writer::company(rec::ARCHIVO_UNID_SERV.default_name);
const std::string kProfessionals = demo::Writer::company(rec::ARCHIVO_PROFESIONALES.default_name);
const std::string kPatients = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);
const std::string kMacros = demo::Writer::data(rec::ARCHIVO_MACRO_EVOL.default_name);
const std::string kRoutes = demo::Writer::data(rec::ARCHIVO_VIA_ACCESO.default_name);
// Fifteen characters, the full width of the identification. With an eight-character folio it makes
// the 23-character history key, the width LLAVE_HC has in the answer.
const std::string kPatient = "000000000000077";

// Builds the raw bytes of one history. The folio completes the key, so it must differ between the
// histories of a test; a non-empty op marks the history as billed, which the "N" pending filter
// leaves out.
std::string history(std::string_view folio, std::string_view date, std::string_view unit, std::string_view second,
                    std::string_view op = "") {
  Record r(rec::HISTORIA_CLINICA);
  r.initialize();
  r.put(h::LLAVE, kPatient + std::string(folio));
  r.put(h::DATE, date);
  r.put(h::TIME, "0845");
  r.put(h::UNIT_CODE_35, unit);
  r.put(h::SERVICE_UNIT, second);
  r.set(h::PROFESSIONAL, 79111222);
  r.put(h::AGE, "A040");
  // The blank and quote before FUERTE come out as two blanks, and the quote, carriage return and
  // line feed after it as three, so the text keeps its length.
  r.put(h::CONSULTATION_REASON, "DOLOR \"FUERTE\"\r\nDE CABEZA");
  r.put(h::diagnosis(1), "R51X");
  r.put(h::CLASS_4284, "1");
  r.put(h::ACCOUNT, "C000123");
  r.put(h::BILLING_MARK_OPERATOR, op);
  return std::string(r.bytes());
}

std::string evolution(std::string_view time, std::string_view unit, std::string_view type = "1",
                      std::string_view macro = "1000000", std::string_view route = "00", std::string_view op = "") {
  Record r(rec::EVOLUCION_HISTORIA);
  r.initialize();
  // Patient 15, folio 8, date 8, time 4 and "ENF1" 4 make 39 characters, the width of LLAVE_EVO.
  // Only the time varies, so two evolutions with the same time would share a key.
  r.put(e::LLAVE, kPatient + "HC000001" "20240315" + std::string(time) + "ENF1");
  r.put(e::TYPE, type);
  // This professional is not put on file by the fixture, so the answer shows the number itself,
  // zero-filled to ten digits, where a name would stand.
  r.set(e::PROFESSIONAL, 12345);
  r.put(e::SERVICE_UNIT, unit);
  r.put(e::MACRO_REFERENCE, macro);
  r.put(e::ACCESS_ROUTE, route);
  r.put(e::diagnosis(1), "J00X");
  r.put(e::AGE, "A040");
  r.put(e::BILLING_MARK_OPERATOR, op);
  return std::string(r.bytes());
}

// The key is that of the evolution with one more character for the part, so time must match an
// evolution's time for the text to be found.
std::string detail(std::string_view time, char part, std::string_view text) {
  Record r(rec::EVOLUCION_DETALLADA);
  r.put(dd::LLAVE, kPatient + "HC000001" "20240315" + std::string(time) + "ENF1" + std::string(1, part));
  r.put(dd::TEXT, text);
  return std::string(r.bytes());
}

// Each test starts from the same small set of records. The expected counts depend on every history
// and evolution written here, so a record added to the set changes them throughout the tests.
class PendingBilling : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    Record u(rec::ARCHIVO_UNID_SERV);
    u.initialize();
    u.put(rec::unid_serv::CODIGO, "05");
    u.put(rec::unid_serv::DESCRIP, "URGENCIAS");
    // Only unit 05 is put here. The name expected for unit 07, CONSULTA PRIORITARIA, comes from
    // the demo root's own units file, so that record must stay in place.
    put_record(kUnits, rec::ARCHIVO_UNID_SERV, u.bytes());
    Record p(rec::ARCHIVO_PROFESIONALES);
    p.initialize();
    p.set(rec::profesionales::CODIGO, 79111222);
    p.put(rec::profesionales::NOMBRE, "DR PEDRO CASAS");
    put_record(kProfessionals, rec::ARCHIVO_PROFESIONALES, p.bytes());
    Record q(rec::ARCHIVO_PACIENTES);
    q.initialize();
    q.put(rec::pacientes::COD, kPatient);
    q.put(rec::pacientes::NOMBRE, "PEREZ GOMEZ ANA");
    put_record(kPatients, rec::ARCHIVO_PACIENTES, q.bytes());
    Record m(rec::ARCHIVO_MACRO_EVOL);
    m.put(rec::macro_evol::LLAVE, "3000123");
    m.put(rec::macro_evol::DESCRIPCION, "CONTROL PRENATAL");
    write_records(kMacros, rec::ARCHIVO_MACRO_EVOL, {std::string(m.bytes())});
    Record v(rec::ARCHIVO_VIA_ACCESO);
    v.put(rec::via_acceso::CODIGO, "03");
    v.put(rec::via_acceso::NOMBRE, "ORAL");
    write_records(kRoutes, rec::ARCHIVO_VIA_ACCESO, {std::string(v.bytes())});
    // A second unit other than "00" or blank takes the place of the first in the filter. Unit 05
    // thus selects HC000001 by its first unit and HC000002 by its second, and unit 07 selects only
    // HC000003. HC000004 is of the next day and is not listed.
    write_records(kHistories, rec::HISTORIA_CLINICA,
                  {history("HC000001", "20240315", "05", "00"), history("HC000002", "20240315", "07", "05", "FACT"),
                   history("HC000003", "20240315", "07", "  "), history("HC000004", "20240316", "05", "05")});
    // For unit 05 the 0900 and 1000 evolutions are listed: the 1100 one is left out by its type
    // and the 1200 one by its unit.
    write_records(kEvolutions, rec::EVOLUCION_HISTORIA,
                  {evolution("0900", "05", "1", "1000000", "03"), evolution("1000", "05", "3", "3000123"),
                   evolution("1100", "05", "2"), evolution("1200", "07")});
    // The 0900 evolution has text in both parts and must show part 1; the 1000 one has a blank
    // part 1 and must show part 2. Its 191 characters run into a third line of 95, and four such
    // lines fill the 380 of MOTIVO.
    write_records(kDetails, rec::EVOLUCION_DETALLADA,
                  {detail("0900", '1', "PRIMERA LINEA"), detail("0900", '2', "NO SE LEE"),
                   detail("1000", '1', ""), detail("1000", '2', std::string(95, 'a') + std::string(95, 'b') + "C")});
  }
  // "N" as pending drops the billed histories and "N" as evolutions drops all evolutions, while a
  // blank leaves either filter off. The unit "**" takes every unit.
  static Response list(std::string_view pending, std::string_view evolutions, std::string_view day,
                       std::string_view unit) {
    return call("pending-billing-records", datosh({kSession, kCompany, "", pending, evolutions, day, "20240331", unit}));
  }
  // An entry is spread over two blank-padded lines, so the lines are trimmed and joined before
  // parsing. The array ends with a closing entry that is no record: a size of 5 means four listed.
  static json entries(const Response& r) {
    std::string text;
    for (const std::string& l : lines_of(r.body)) text += std::string(rtrim(l));
    return json::parse(text)["PENDIENTES_FACT_HC"];
  }
};

TEST_F(PendingBilling, TheDaysHistoriesThenEvolutions) {
  Response r = list(" ", " ", "20240315", "05");
  ASSERT_EQ(r.status, 200);
  std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 2u + 2 * 5);  // opening, 2 histories, 2 evolutions, the closing entry, "]}"
  EXPECT_EQ(lines[0], "{\"PENDIENTES_FACT_HC\":[");
  std::vector<std::string> padded = lines_of(r.body);
  // Together these two checks fix the first line of an entry at exactly 769 characters before the
  // padding: nothing but blanks may follow, and the last one is the comma before CLMACRO.
  EXPECT_EQ(std::string(rtrim(padded[1])).size() <= 769, true);
  EXPECT_EQ(padded[1].substr(0, 769).back(), ',');
  EXPECT_EQ(lines[2].size(), 291u);
  EXPECT_EQ(lines[2].substr(0, 11), "\"CLMACRO\":\"");
  EXPECT_EQ(lines.back(), "]}");

  json j = entries(r);
  ASSERT_EQ(j.size(), 5u);
  // A history whose second unit is "00" is filtered by its unit; the unit
  // name is always its unit's.
  EXPECT_EQ(j[0]["FOLIO"], "HC000001");
  EXPECT_EQ(j[0]["NOM_PACI"], fit("PEREZ GOMEZ ANA", 55));
  EXPECT_EQ(j[0]["NOM_ATIENDE"], fit("DR PEDRO CASAS", 50));
  EXPECT_EQ(j[0]["FECHA_HC"], "20240315   ");
  EXPECT_EQ(j[0]["HORA_HC"], "08:45");
  EXPECT_EQ(j[0]["UNID_HC"], fit("URGENCIAS", 30));
  EXPECT_EQ(j[0]["MOTIVO"], fit("DOLOR  FUERTE   DE CABEZA", 380)) << "quotes and line ends as blanks";
  EXPECT_EQ(j[0]["FACTURA"], "C000123");
  EXPECT_EQ(j[0]["TIPO_CONSULTA"], "H.C  ");
  EXPECT_EQ(j[0]["TRIAGE"], "0");
  // A history leaves the evolution key blank, and an evolution leaves LLAVE_HC blank, so just one
  // of the two keys is filled in a listed entry.
  EXPECT_EQ(j[0]["LLAVE_EVO"], std::string(39, ' '));
  EXPECT_EQ(j[1]["FOLIO"], "HC000002");
  EXPECT_EQ(j[1]["OPERADOR"], "FACT");
  EXPECT_EQ(j[1]["UNID_HC"], fit("CONSULTA PRIORITARIA", 30)) << "the unit's name, not the second unit's";
  // Evolutions: the type "2" one is never listed.
  EXPECT_EQ(j[2]["TIPO_CONSULTA"], "EVO  ");
  // Eleven characters in both kinds of entry: an evolution spells the month, a history gives eight
  // digits and three blanks.
  EXPECT_EQ(j[2]["FECHA_HC"], "MAR 15/2024");
  EXPECT_EQ(j[2]["FACTURA"], std::string(7, ' '));
  EXPECT_EQ(j[2]["LLAVE_HC"], std::string(23, ' '));
  EXPECT_EQ(j[2]["NOM_ATIENDE"], "0000012345" + std::string(40, ' '));
  EXPECT_EQ(j[2]["CLMACRO"], "C");
  EXPECT_EQ(j[2]["DETALLEMACRO"], std::string(40, ' '));
  EXPECT_EQ(j[2]["VIA"], fit("ORAL", 30));
  EXPECT_EQ(j[2]["MOTIVO"], fit("PRIMERA LINEA", 380)) << "the first line of part 1";
  EXPECT_EQ(j[3]["CLMACRO"], " ");
  EXPECT_EQ(j[3]["DETALLEMACRO"], fit("CONTROL PRENATAL", 40));
  EXPECT_EQ(j[3]["VIA"], std::string(30, ' '));
  EXPECT_EQ(j[3]["MOTIVO"], std::string(95, 'a') + std::string(95, 'b') + fit("C", 190)) << "part 2's four lines";
  // The closing entry has the shape of the others but blank values, with "0" for the triage.
  EXPECT_EQ(j[4]["TRIAGE"], "0");
  EXPECT_EQ(j[4]["IDENTIFICACION"], std::string(15, ' '));
}

TEST_F(PendingBilling, TheFiltersAndTheAnswersWhenNothingIsListed) {
  // HC000001, the two evolutions of unit 05 and the closing entry make four.
  EXPECT_EQ(entries(list("N", " ", "20240315", "05")).size(), 4u) << "the billed history left out";
  EXPECT_EQ(entries(list(" ", "N", "20240315", "**")).size(), 4u) << "three histories, no evolutions";
  EXPECT_EQ(entries(list(" ", " ", "20240315", "07")).size(), 3u) << "a blank second unit counts as the unit";
  // With evolutions left out and no history of the unit, the answer is an error page and not a
  // list holding just the closing entry.
  expect_error_page(list(" ", "N", "20240315", "09"), "KQ-1", "08", "NOM-HCEVO");
  expect_error_page(list(" ", " ", "20240314", "**"), "KQ-1", "08",
                    "//DEMO/DATOS/PROG/DATOS/KQ-HCEVO24.S17");
  // No history of unit 09 but evolutions of the day, all filtered: the closing entry only.
  EXPECT_EQ(entries(list(" ", " ", "20240315", "09")).size(), 1u);
  // Another year's evolution file that does not exist is a file error.
  Response r = list(" ", "N", "20230315", "**");
  expect_error_page(r, "35", "//DEMO/DATOS/PROG/DATOS/KQ-HCEVO23.S17", "pending-billing-records");
}

}  // namespace
}  // namespace ips::test
