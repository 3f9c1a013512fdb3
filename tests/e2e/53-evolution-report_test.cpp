// evolution-period-report over HTTP on the demo root: the folios and the
// evolution notes of a period, one entry per date, time and patient.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "tests/e2e/catalogue_list_support.h"

namespace ips::test {
namespace {

namespace hc = rec::historia_clinica;
namespace ev = rec::evolucion_historia;
const std::string kFolios = demo::Writer::data(rec::HISTORIA_CLINICA.default_name);
const std::string kPatients = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);
const std::string kParties = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
const std::string kUnits = demo::Writer::company(rec::ARCHIVO_UNID_SERV.default_name);
// Notes are kept in one file per year, named by its last two digits: "24" gives KQ-HCEVO24.S17.
// Folios have a single file for all years.
std::string notes_of(std::string_view yy) { return demo::Writer::data("PROG\\DATOS\\KQ-HCEVO" + std::string(yy) + ".S17"); }
const std::string kNewestUsunet = "D:/WEB/MAIN-NOVAL/BIN/ISAPI/../../DATOS/KQ-ARCHUSU.DAT";

const std::string kP1 = "000000000000101";
const std::string kP2 = "000000000000202";  // not in the patient file

// The defaults let a test name just the fields that matter to it. Designated initializers must
// follow the order of declaration, so moving a member here can stop the calls below from
// compiling.
struct Entry {
  std::string patient, date, time = "0930", unit = "02";
  // The 12 bytes of diagnoses are three codes of 4, here J189, K359 and a blank one. The report
  // shows them with a space between: "J189 K359".
  std::string professional = "0000001234", age = "A054", diagnoses = "J189K359    ";
  long long insurer = 800111222;
  std::string suffix = "ADMI";
  std::vector<std::pair<int, Decimal>> orders = {};
};

std::string folio(const Entry& e) {
  Record r(rec::HISTORIA_CLINICA);
  r.initialize();
  r.put(hc::ID_PACIENTE, e.patient);
  // The folio number comes from the date, so 20240310 gives AA240310. Two folios of one patient on
  // the same date would get the same number, which a new test must avoid.
  r.put(hc::FOLIO, "AA" + e.date.substr(2));
  r.put(hc::DATE, e.date);
  r.put(hc::TIME, e.time);
  r.put(hc::UNIT_CODE_35, e.unit);
  r.put(hc::PROFESSIONAL, e.professional);
  r.put(hc::AGE, e.age);
  r.put(text(3244, 12), e.diagnoses);
  r.set(hc::INSURER, e.insurer);
  return std::string(r.bytes());
}

std::string note(const Entry& e) {
  Record r(rec::EVOLUCION_HISTORIA);
  r.initialize();
  r.put(ev::ID_PACIENTE, e.patient);
  r.put(ev::FOLIO, "AA000001");
  r.put(ev::DATE, e.date);
  r.put(ev::TIME, e.time);
  // The folio number is the same for every note built here, so the suffix is what tells apart two
  // notes of one patient at the same date and time.
  r.put(ev::KEY_SUFFIX, e.suffix);
  r.put(ev::SERVICE_UNIT, e.unit);
  r.put(ev::PROFESSIONAL, e.professional);
  r.put(ev::AGE, e.age);
  r.put(text(19648, 12), e.diagnoses);
  // Order places count from 1 while the vector counts from 0, hence the + 1. Places beyond the
  // given orders keep their initial values.
  for (size_t i = 0; i < e.orders.size(); ++i) {
    r.set(ev::order_kind(static_cast<int>(i) + 1), e.orders[i].first);
    r.set(ev::order_quantity(static_cast<int>(i) + 1), e.orders[i].second);
  }
  return std::string(r.bytes());
}

// Holds the expected text of one entry before padding. A member left out becomes a blank column of
// the right width, so a default Shown is the blank closing element.
struct Shown {
  std::string item{}, fecha{}, hora{}, ident{}, a1{}, a2{}, nom{}, servicio{}, edad{}, eps{}, diag{}, drog{}, labor{},
      imag{}, cons{}, otros{};
};
// Pads or cuts each value to its column width, since the report has fixed columns. The second
// surname has one extra blank in front, and a separator other than a comma adds nothing at the
// end.
std::string object(const Shown& s, char separator = ',') {
  return "{\"ITEM\":\"" + fit(s.item, 4) + "\",\"FECHA\":\"" + fit(s.fecha, 11) + "\",\"HORA\":\"" + fit(s.hora, 5) +
         "\",\"IDENTIFICACION\":\"" + fit(s.ident, 19) + "\",\"1ER_APELLIDO\":\"" + fit(s.a1, 14) +
         "\",\"2DO_APELLIDO\":\" " + fit(s.a2, 14) + "\",\"NOMBRE\":\"" + fit(s.nom, 10) + "\",\"SERVICIO\":\"" +
         fit(s.servicio, 30) + "\",\"EDAD\":\"" + fit(s.edad, 4) + "\",\"EPS\":\"" + fit(s.eps, 30) +
         "\",\"DIAGNOSTICO\":\"" + fit(s.diag, 14) + "\",\"DROG\":\"" + fit(s.drog, 5) + "\",\"LABOR\":\"" +
         fit(s.labor, 5) + "\",\"IMAG\":\"" + fit(s.imag, 5) + "\",\"CONS\":\"" + fit(s.cons, 5) +
         "\",\"OTROS\":\"" + fit(s.otros, 5) + "\"}" + (separator == ',' ? "," : "");
}
const std::string kBlankObject = object({}, ' ');
// The date and time of the closing element.
const std::string kNoTime = std::string(11, ' ') + " " + std::string(5, ' ');

class EvolutionReport : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    namespace p = rec::pacientes;
    Record pa(rec::ARCHIVO_PACIENTES);
    pa.initialize();
    pa.put(p::COD, kP1);
    pa.put(p::TIPO_ID, "CC");
    pa.put(p::_1ER_APEL, "RODRIGUEZ PEREZ");
    // The quotes and the backslash would break the JSON if copied as they are. The report shows
    // quotes as blanks and the backslash as a slash: "DE  LA  / CRUZ".
    pa.put(p::_2DO_APEL, "DE \"LA\" \\ CRUZ");
    pa.put(p::_1ER_NOM, "ANA*MARIA JO");
    // This insurer is not put in the third-party file, where 800111222 is the only record. An
    // entry that falls back on the patient's insurer must therefore show the bare number,
    // 0900000001.
    pa.set(p::NIT_FACT, 900000001LL);
    write_records(kPatients, rec::ARCHIVO_PACIENTES, {std::string(pa.bytes())});
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.set(rec::terceros::NIT, 800111222LL);
    t.put(rec::terceros::NOMBRE, "ASEGURADORA UNO DE COLOMBIA S.A. EPS");
    write_records(kParties, rec::ARCHIVO_TERCEROS, {std::string(t.bytes())});
    Record u(rec::ARCHIVO_UNID_SERV);
    u.initialize();
    // Unit 02 is the only one with a description, so the entries with unit 05 show the code itself
    // in the service column.
    u.put(rec::unid_serv::CODIGO, "02");
    u.put(rec::unid_serv::DESCRIP, "URGENCIAS ADULTOS");
    write_records(kUnits, rec::ARCHIVO_UNID_SERV, {std::string(u.bytes())});
    // The empty files have to exist, because a missing one answers error 35 and not an empty
    // report. Tests with data overwrite the ones they need.
    write_records(kFolios, rec::HISTORIA_CLINICA, {});
    write_records(notes_of("24"), rec::EVOLUCION_HISTORIA, {});
    write_records(notes_of("25"), rec::EVOLUCION_HISTORIA, {});
  }
  // The defaults "99" and "**" let every professional and every unit through. The professional is
  // matched by number, so "5678" finds 0000005678.
  static Response ask(std::string_view first, std::string_view last, std::string_view doctor = "99",
                      std::string_view unit = "**", std::string_view op = "ADMI") {
    return post("evolution-period-report",
                {{"datosh", datosh({kSession, kCompany, "01"})}, {"admin_w", std::string(op)},
                 {"fecha_inicial", std::string(first)}, {"fecha_final", std::string(last)},
                 {"medico_w", std::string(doctor)}, {"unidad_w", std::string(unit)}});
  }
  // The closing element is read like the others, so each expected list ends with kNoTime, even
  // when the period has no entries.
  static std::vector<std::string> times(const Response& r) {
    std::vector<std::string> out;
    const nlohmann::json j = parse(r);
    for (const nlohmann::json& e : j["LISTADO"]) out.push_back(s(e["FECHA"]) + " " + s(e["HORA"]));
    return out;
  }
};

TEST_F(EvolutionReport, FoliosThenNotesOneEntryPerMinute) {
  write_records(kFolios, rec::HISTORIA_CLINICA,
                {folio({.patient = kP1, .date = "20240310"}),
                 folio({.patient = kP1, .date = "20240401", .time = "0800"})});  // after the period
  // The first note shares patient, date and minute with the folio, so it gives no entry and its
  // 2.5 of kind 1 is not added. Of the two notes at 08:00, the one with suffix AAAA is shown and
  // BBBB is dropped.
  write_records(notes_of("24"), rec::EVOLUCION_HISTORIA,
                {note({.patient = kP1, .date = "20240310", .orders = {{1, Decimal(25, 1)}}}),  // the folio's minute
                 note({.patient = kP2, .date = "20240305", .time = "1015", .unit = "05", .age = "M006",
                       .diagnoses = "A09 ",
                       .orders = {{1, Decimal(25, 1)}, {2, Decimal(0, 0)}, {7, Decimal(10, 1)}, {1, Decimal(30, 1)},
                                  {3, Decimal(10, 1)}, {5, Decimal(120, 1)}, {4, Decimal(-20, 1)}}}),
                 note({.patient = kP1, .date = "20240311", .time = "0800", .suffix = "AAAA"}),
                 note({.patient = kP1, .date = "20240311", .time = "0800", .unit = "09", .suffix = "BBBB"})});
  const Response r = ask("20240301", "20240331");
  // Orders of kind 1 are summed, 2.5 + 3.0 = 5.5, and shown as 5 without the fraction. The patient
  // is not on file, so the document type, names and insurer stay blank. The entry comes first
  // because the output goes by date.
  const Shown p2_note{.item = "   1", .fecha = "Mar 05/2024", .hora = "10:15", .ident = "    " + kP2,
                      .servicio = "05", .edad = "M006", .diag = "A09", .drog = "    5", .imag = "    1",
                      .cons = "   12"};
  // A folio carries its own insurer, 800111222, which is on file, so the name is shown, cut to 30
  // characters. The unit's description is cut to 14 although its column has 30.
  const Shown p1_folio{.item = "   2", .fecha = "Mar 10/2024", .hora = "09:30", .ident = "CC  " + kP1,
                       .a1 = "RODRIGUEZ PERE", .a2 = "DE  LA  / CRUZ", .nom = "ANA*MARIA ",
                       .servicio = "URGENCIAS ADUL", .edad = "A054", .eps = "ASEGURADORA UNO DE COLOMBIA S.",
                       .diag = "J189 K359"};
  Shown p1_note = p1_folio;
  p1_note.item = "   3";
  p1_note.fecha = "Mar 11/2024";
  p1_note.hora = "08:00";
  p1_note.eps = "0900000001";  // the patient's insurer, not on file
  const std::string a = object(p2_note), b = object(p1_folio), c = object(p1_note);
  EXPECT_EQ(filled_lines_of(r.body), (std::vector<std::string>{"{\"LISTADO\":[", std::string(rtrim(a)),
                                                               std::string(rtrim(b)), std::string(rtrim(c)),
                                                               std::string(rtrim(kBlankObject)), "]}"}));
  // Requests of one operator at once (in one second as often as not) each have a work file of their own.
  std::atomic<int> same{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < 4; ++t)
    clients.emplace_back([&] {
      // Each thread opens its own connection, so the four requests can overlap on the server. The
      // body is compared with the earlier single answer, which no thread changes.
      HttpConnection h(host().port());
      const Response b = h.request(
          "POST", "/evolution-period-report",
          url_encode(Fields{{"datosh", datosh({kSession, kCompany, "01"})}, {"admin_w", "ADMI"},
                            {"fecha_inicial", "20240301"}, {"fecha_final", "20240331"}, {"medico_w", "99"},
                            {"unidad_w", "**"}}),
          {{"Content-Type", "application/x-www-form-urlencoded"}});
      if (b.body == r.body) ++same;
    });
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(same.load(), 4);
  // The next request with no entry closes with blank values.
  EXPECT_EQ(filled_lines_of(ask("20240601", "20240630").body),
            (std::vector<std::string>{"{\"LISTADO\":[", std::string(rtrim(kBlankObject)), "]}"}));
}

TEST_F(EvolutionReport, TheProfessionalAndUnitFilters) {
  write_records(kFolios, rec::HISTORIA_CLINICA,
                {folio({.patient = kP1, .date = "20240301", .unit = "01"}),
                 folio({.patient = kP1, .date = "20240302", .professional = "0000005678"})});
  write_records(notes_of("24"), rec::EVOLUCION_HISTORIA,
                {note({.patient = kP1, .date = "20240303", .unit = "01", .professional = "0000005678"}),
                 note({.patient = kP1, .date = "20240331", .time = "2359"})});
  // Both ends of the period count: the folio of March 1 and the note of March 31 at 23:59 are
  // listed.
  EXPECT_EQ(times(ask("20240301", "20240331")),
            (std::vector<std::string>{"Mar 01/2024 09:30", "Mar 02/2024 09:30", "Mar 03/2024 09:30",
                                      "Mar 31/2024 23:59", kNoTime}));
  EXPECT_EQ(times(ask("20240301", "20240331", "5678")),
            (std::vector<std::string>{"Mar 02/2024 09:30", "Mar 03/2024 09:30", kNoTime}));
  EXPECT_EQ(times(ask("20240301", "20240331", "99", "01")),
            (std::vector<std::string>{"Mar 01/2024 09:30", "Mar 03/2024 09:30", kNoTime}));
  // Entries of 1234 exist on March 1 and 31, outside this period, and those inside it belong to
  // 5678. Nothing passes all the conditions, so just the closing element is left.
  EXPECT_EQ(times(ask("20240302", "20240303", "1234", "02")), std::vector<std::string>{kNoTime});
}

TEST_F(EvolutionReport, APeriodOverTwoYearsReadsTheFirstYearsNotes) {
  // The note dated 2025 is placed in the file of 24 on purpose. It is listed while the note in the
  // file of 25 is not, although both dates are in the period, so the start date alone picks the
  // file.
  write_records(notes_of("24"), rec::EVOLUCION_HISTORIA, {note({.patient = kP1, .date = "20250102"})});
  write_records(notes_of("25"), rec::EVOLUCION_HISTORIA, {note({.patient = kP1, .date = "20250103"})});
  // 20241301 lies between 20241201 and 20250131 when compared as plain digits, so the folio is in
  // the period. Month 13 has no name to show, which leaves 11 blanks for the date, then a space
  // and the time.
  write_records(kFolios, rec::HISTORIA_CLINICA, {folio({.patient = kP1, .date = "20241301"})});
  EXPECT_EQ(times(ask("20241201", "20250131")),
            (std::vector<std::string>{std::string(12, ' ') + "09:30", "Ene 02/2025 09:30", kNoTime}))
      << "a month 13 shows a blank date";
}

TEST_F(EvolutionReport, TheErrors) {
  remove_file(notes_of("24"));
  const Response r = ask("20240301", "20240331");
  expect_error_page(r, "35", "//DEMO/DATOS/PROG/DATOS/KQ-HCEVO24.S17", "EH");
  // An empty start date leaves the year part of the file name as two blanks, and the error page
  // shows that name with the gap in it.
  expect_error_page(ask("", "20240331"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-HCEVO  .S17", "EH");
  // The request moves to 2025 because the notes of 24 are already gone. With the notes of 25 still
  // there, the folio file is the only one of the two that can fail.
  remove_file(kFolios);
  expect_error_page(ask("20250101", "20250131"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-HCAPER.S17", "HC");
  // The folio file is still missing, yet the answer is the configuration error, so the
  // configuration is checked before the clinical files are opened.
  set_config("DEMO", 0);
  expect_only_error(ask("20250101", "20250131"), "KQ-2", "Falta configurar usuarios", "evolution-period-report",
                    "a zero number");
  // Comes last because the earlier requests depend on this file. The expected path keeps its ../..
  // as written, since the page shows the name unresolved.
  remove_file(kUsunet);
  expect_only_error(ask("20250101", "20250131"), "35", kNewestUsunet, "USUNET", "no configuration");
}

}  // namespace
}  // namespace ips::test
