// The monthly appointment report over HTTP on the demo root: its four steps,
// the counters over cancelled, billed, control and 888 appointments, the
// detail modes, the clinical records' precedence over the four files, the
// voucher filter and visit counter of the appointment's own voucher, the
// two-line objects parsed as JSON and the work file removed at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/evolucion-historia.h"
#include "records/evolucion-odontologia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-odontologia.h"
#include "tests/e2e/appointment_follow_up_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace c = rec::citas;
namespace f = rec::factura_servicios;

constexpr const char* kPatient = "1012345678";
const std::string kAgenda24 = agenda_of("24");
// This file sits in the company's area, while the agenda's clinical companions below sit in the
// data folder.
const std::string kVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
const std::string kHistories = demo::Writer::data("PROG\\DATOS\\KQ-HCAPER.S17");
// The 24 in the name is the year of the report's start date; a start in 2024 needs this file to
// exist, even when it holds no notes.
const std::string kEvolutions = demo::Writer::data("PROG\\DATOS\\KQ-HCEVO24.S17");
const std::string kDental = demo::Writer::data("PROG\\DATOS\\KQ-HISOD.S17");
const std::string kDentalEvolutions = demo::Writer::data("PROG\\DATOS\\KQ-ODEVO.S17");

// Runs the demo with its clock fixed at 15 March 2024, so that ages and the March 2024 range give
// the same answers on any day the tests run.
class MonthlyReport : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315101500"}}}); }
  // The base set-up comes first, then the agenda and the clinical files are overwritten with empty
  // ones. They are emptied, not removed: a missing evolution file makes the report answer "35",
  // and leftover appointments or clinical records would change the counts and times checked below.
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kAgenda24, rec::ARCHIVO_CITAS, {});
    write_records(kHistories, rec::HISTORIA_CLINICA, {});
    write_records(kEvolutions, rec::EVOLUCION_HISTORIA, {});
    write_records(kDental, rec::HISTORIA_ODONTOLOGIA, {});
    write_records(kDentalEvolutions, rec::EVOLUCION_ODONTOLOGIA, {});
  }
  // The defaults ask for the report itself (step 4) over the whole of March 2024, with the
  // wildcard of each filter, so a test sets only the item it is about. Mode "S" is the one that
  // shows the patient and the voucher.
  struct Items {
    std::string step = "4", from = "20240301", tariff = "", to = "20240331", type = "*", entity = "******",
                code = "**", procedure = "*", mode = "S", professional = "99", booked_by = "****", purpose = "99",
                op = "ADMI";
  };
  // The items travel by position, not by name: a new item must go into this list at the place
  // where the service reads it, whatever its place in the struct.
  static Response report(const Items& i) {
    return call("monthly-appointment-report",
                datosh({kSession, kCompany, "PIECE0001", i.step, i.from, i.tariff, i.to, i.type, i.entity, i.code,
                        "X", "XX", i.procedure, i.mode, i.professional, i.booked_by, i.purpose, i.op}));
  }
  // The array ends with a closing object of blanks and zeros, so its size is the number of rows
  // plus one. Use this only where rows are expected, since a report that finds nothing answers an
  // error page and not this JSON.
  static json rows(const Items& i) { return answer_json(report(i))["CITASMES"]; }
};

// Fills the appointment in memory and hands the same object back, so that a field can be put on
// the same line; nothing reaches the agenda until lay() is called. Different branches let several
// appointments share day, professional, patient and procedure and still be counted separately.
Appointment& at(Appointment& a, std::string date, std::string professional, std::string procedure,
                std::string branch) {
  a.key(std::move(date), std::move(professional), kPatient);
  a.procedure = std::move(procedure);
  a.branch = std::move(branch);
  return a;
}

// The key joins the invoice branch, a "5" and the voucher number: "015000045" is found by an
// appointment with SUC_FACT "01" and COMPROB "000045". A first_visit of "1" counts as a first
// visit and "2" as a repeat; code is what the report's code filter compares.
void lay_voucher(std::string_view key, std::string_view first_visit, std::string_view code = "") {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, key);
  v.put(f::REPETID_ESTAD, first_visit);
  v.put(f::COSTO, code);
  put_record(kVouchers, rec::FACTURA_SERVICIOS, v.bytes());
}

TEST_F(MonthlyReport, TheFirstThreeSteps) {
  Items i;
  // With the agenda still empty even an unlisted step number answers the error page; the same step
  // succeeds once an appointment is laid.
  i.step = "9";
  expect_error_page(report(i), "KQ-1", "08", "monthly-appointment-report");
  Appointment a;
  at(a, "20240305", "0000000123", "890201", "01").lay(kAgenda24);
  for (const char* step : {"9", " ", "1"}) {
    i.step = step;
    EXPECT_EQ(list_lines(report(i)), std::vector<std::string>{"\"Proceso Terminado\""}) << step;
  }
  // A tariff's description, then the fallback tariffs', then the code.
  Record tab(rec::ARCHIVO_TABLAS);
  // The tariff key is the tariff, a "1" and the procedure. "ZZ1890201" has no entry of its own and
  // falls back to "IS1890201"; "ZZ1999999" is found under neither, so the answer is the key
  // without its first three characters, "999999".
  tab.initialize();
  tab.put(rec::tablas::LLAVE, "IS1890201");
  tab.put(rec::tablas::DESCRIPTAB, "CONSULTA EN IS");
  put_record(demo::Writer::company(rec::ARCHIVO_TABLAS.default_name), rec::ARCHIVO_TABLAS, tab.bytes());
  i.step = "2";
  i.tariff = "ZZ1890201";
  EXPECT_EQ(list_lines(report(i)), std::vector<std::string>{"\"" + fit("CONSULTA EN IS", 30) + "\""});
  i.tariff = "ZZ1999999";
  EXPECT_EQ(list_lines(report(i)), std::vector<std::string>{"\"" + fit("999999", 30) + "\""});
  // A professional's name, or the notice.
  lay_professional(55, "1", "MEDICO CINCUENTA");
  i.step = "3";
  i.professional = "55";
  EXPECT_EQ(list_lines(report(i)), std::vector<std::string>{"\"" + fit("MEDICO CINCUENTA", 50) + "\""});
  // No professional 56 was laid, so the answer is the notice, padded to the same 50 characters as
  // a name and not an error page.
  i.professional = "56";
  EXPECT_EQ(list_lines(report(i)), std::vector<std::string>{"\"" + fit("*** MEDICO NO EXISTE! ***", 50) + "\""});
}

TEST_F(MonthlyReport, CountersOfOneRowAndTheFirstAppointmentsOwn) {
  lay_voucher("015000045", "1");  // a first visit
  // The five appointments of this row split into 2 attended (billed, exam_later), 1 missed, 1
  // cancelled and 1 control, which is unbilled yet not counted as missed. Visits split again into
  // 1 first and 4 repeats, so both groups add up to the 5 in CITAS.
  Appointment billed;             // first of the row: billed, "prio": attended, priority, first visit
  at(billed, "20240305", "0000000123", "890201", "01");
  billed.r.put(c::COMPROB, "000045");
  billed.r.put(c::SUC_FACT, "01");
  billed.r.put(c::OBSERV, "prio");
  billed.lay(kAgenda24);
  Appointment control;  // later, unbilled "CONT": control, a repeat visit
  at(control, "20240305", "0000000123", "890201", "02").r.put(c::OBSERV, "CONT");
  control.lay(kAgenda24);
  Appointment cancelled;  // later, cancelled: cancelled and a repeat visit
  at(cancelled, "20240305", "0000000123", "890201", "03").r.put(c::ESTADO, "C");
  cancelled.lay(kAgenda24);
  Appointment missed;  // later, unbilled: missed, a repeat visit
  at(missed, "20240305", "0000000123", "890201", "04");
  missed.lay(kAgenda24);
  Appointment exam_later;  // later, billed without a voucher on file: attended, repeat
  at(exam_later, "20240305", "0000000123", "890201", "05");
  // Voucher 000099 has no record behind it: the number alone makes the appointment attended, and
  // without a first-visit mark it counts as a repeat.
  exam_later.r.put(c::COMPROB, "000099");
  exam_later.r.put(c::OBSERV, "EXAM");
  exam_later.lay(kAgenda24);

  Appointment first_cancelled;  // a control procedure whose first appointment was cancelled
  // Opening a row with a cancelled appointment counts no visit at all, so REPET stays 0 here,
  // while the cancelled one that came later in the row above does add a repeat.
  at(first_cancelled, "20240305", "0000000123", "890301", "01").r.put(c::ESTADO, "C");
  first_cancelled.lay(kAgenda24);
  Appointment control_billed;  // a control procedure billed first: control
  at(control_billed, "20240306", "0000000123", "890301", "01").r.put(c::COMPROB, "000046");
  control_billed.lay(kAgenda24);

  json j = rows(Items{});
  // Three rows and the closing object: procedure 890301 gives two rows because mode "S" keeps the
  // 5th and the 6th apart.
  ASSERT_EQ(j.size(), 4u);
  struct Want {
    const char* cup;
    const char *citas, *asist, *inasi, *cance, *contr, *prior, *pravez, *repet, *estado;
  };
  // ESTADO_FACT comes from the row's first appointment: the first row reads FACTURADO although
  // three of its five appointments have no voucher.
  const Want want[] = {
      {"890201     ", "000005", "000002", "000001", "000001", "000001", "000001", "000001", "000004",
       "FACTURADO"},
      {"890301     ", "000001", "000000", "000000", "000001", "000000", "000000", "000000", "000000",
       "INASISTIDA"},
      {"890301     ", "000001", "000001", "000000", "000000", "000001", "000000", "000000", "000001",
       "FACTURADO"},
  };
  for (int n = 0; n < 3; ++n) {
    const Want& w = want[n];
    EXPECT_EQ(j[n]["CUP"], w.cup) << n;
    EXPECT_EQ(j[n]["CITAS"], w.citas) << n;
    EXPECT_EQ(j[n]["ASIST"], w.asist) << n;
    EXPECT_EQ(j[n]["INASI"], w.inasi) << n;
    EXPECT_EQ(j[n]["CANCE"], w.cance) << n;
    EXPECT_EQ(j[n]["CONTR"], w.contr) << n;
    EXPECT_EQ(j[n]["PRIOR"], w.prior) << n;
    EXPECT_EQ(j[n]["PRAVEZ"], w.pravez) << n;
    EXPECT_EQ(j[n]["REPET"], w.repet) << n;
    EXPECT_EQ(j[n]["ESTADO_FACT"], fit(w.estado, 22)) << n;
  }
  // The row keeps its first appointment's fields, the patient's data in mode "S".
  EXPECT_EQ(j[0]["COMPROBANTE"], "000045");
  EXPECT_EQ(j[0]["SUC"], "01");
  EXPECT_EQ(j[0]["PACI"], fit(kPatient, 15));
  // Born on 12 April 1985, the patient has not yet turned 39 in March 2024.
  EXPECT_EQ(j[0]["EDAD"], "A038");
  EXPECT_EQ(j[0]["REG_PACI"], fit("CONTRIBUTIVO", 12));
  EXPECT_EQ(j[0]["TIPO_AFIL"], "COTIZANTE ");
  EXPECT_EQ(j[0]["DESCRIPFACT"], fit("EPS SALUD TOTAL SA", 30));
  EXPECT_EQ(j[0]["ESPEC"], fit("MEDICINA GENERAL Y PEDIATRIA", 30));
  EXPECT_EQ(j[0]["MED"], "0000000123");
  EXPECT_EQ(j[0]["CAUSA_CITA"], std::string(15, ' '));
  EXPECT_EQ(j[3]["MED"], "0000000000");  // the closing object
  EXPECT_EQ(j[3]["HORA_CIT"], "00:00");
}

TEST_F(MonthlyReport, CancelledOn888CountsUnderTheBookedProfessionalWithItsCause) {
  Appointment a;
  at(a, "20240305", "0000000888", "890201", "01");
  // The booked professional is read from the ten characters after the first twenty of the
  // observation, hence the exact run of blanks.
  a.r.put(c::OBSERV, std::string(20, ' ') + "0000000123");  // 145: the professional booked
  a.r.put(c::ESTADO, "C");
  a.r.put(c::CAUSA_CANC, "9");
  a.lay(kAgenda24);
  Items i;
  json j = rows(i);
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0]["MED"], "0000000123");
  EXPECT_EQ(j[0]["CAUSA_CITA"], fit("CUADRO CLINICO", 15));
  EXPECT_EQ(j[0]["CANCE"], "000001");
  // The professional filter compares the stored 888.
  i.professional = "123";
  expect_error_page(report(i), "KQ-1", "08", "monthly-appointment-report");
  // The filter runs before the booked professional replaces 888, so "123" finds nothing although
  // the row shows 0000000123, and "888" finds the row and its closing object.
  i.professional = "888";
  EXPECT_EQ(rows(i).size(), 2u);
}

TEST_F(MonthlyReport, DetailModesGroupAndShowDifferently) {
  Appointment a;
  at(a, "20240305", "0000000123", "890201", "01").r.put(c::COMPROB, "000045");
  a.lay(kAgenda24);
  // Another patient of the same affiliate type.
  const std::string patients = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);
  for (std::string p : records_of(patients, rec::ARCHIVO_PACIENTES))
    if (p.compare(0, 15, fit(kPatient, 15)) == 0) put_record(patients, rec::ARCHIVO_PACIENTES, p.replace(0, 15, fit("52123456", 15)));
  // The copied patient differs from the first only in the identification, so nothing but the day
  // and the patient can separate the two appointments.
  Appointment b;  // another day and patient: one row in mode "N"
  b.key("20240306", "0000000123", "52123456");
  b.procedure = "890201";
  b.lay(kAgenda24);
  Items i;
  // Mode "N" merges both days and patients into one row of 2 and blanks or zeroes the fields that
  // belong to a single visit. The status reads INASISTIDA even though the appointment of the 5th
  // has a voucher.
  i.mode = "N";
  json n = rows(i);
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0]["CITAS"], "000002");
  EXPECT_EQ(n[0]["FECHA_CIT"], "        ");
  EXPECT_EQ(n[0]["FECHA_HC"], "00000000");
  EXPECT_EQ(n[0]["PACI"], std::string(15, ' '));
  EXPECT_EQ(n[0]["FECHA_NACI"], "00000000");
  EXPECT_EQ(n[0]["ESTADO_FACT"], fit("INASISTIDA", 22));
  // Mode "X" keeps one row a day, hence two rows and the closing object. The patient and voucher
  // number are hidden, but the voucher still counts: ASIST is 1.
  i.mode = "X";
  json x = rows(i);
  ASSERT_EQ(x.size(), 3u);
  EXPECT_EQ(x[0]["FECHA_CIT"], "20240305");
  EXPECT_EQ(x[0]["COMPROBANTE"], "      ");  // no voucher number outside mode "S"
  EXPECT_EQ(x[0]["PACI"], std::string(15, ' '));
  EXPECT_EQ(x[0]["ASIST"], "000001");
}

// A clinical record of the row's day, professional and patient.
template <class Fields>
void lay_clinical(const std::string& file, const Layout& layout, std::string_view time, std::string_view diagnosis,
                  std::string_view end = "", std::string_view discharge = "", std::string_view folio = "01000001") {
  // Fields supplies the field positions of one clinical file, so the same body can write any of
  // the three layouts. The day, professional and patient must equal the appointment's for the
  // report to join the two.
  Record r(layout);
  r.initialize();
  r.put(Fields::ID_PACIENTE, kPatient);
  // A second record of the same patient in one file needs another folio, as with "01000002" below.
  r.put(Fields::FOLIO, folio);
  r.put(Fields::ALTERNA_2, "20240305");
  r.put(Fields::TIME, time);
  r.put(Fields::ALTERNA_3, "0000000123");
  r.put(Fields::diagnosis(1), diagnosis);
  // Decided at compile time, because the dental history's struct has no discharge members and a
  // plain if would not compile. Mind the parameters: end is the discharge time and comes before
  // discharge, the date.
  if constexpr (Fields::kDischarge) {
    r.put(Fields::DISCHARGE_DATE, discharge);
    r.put(Fields::DISCHARGE_TIME, end);
  }
  put_record(file, layout, r.bytes());
}
// Gives the layout's fields the common names lay_clinical expects; here the discharge date and
// time are the fields named DATE_4329 and TIME_4337.
struct Hc {
  static constexpr auto ID_PACIENTE = rec::historia_clinica::ID_PACIENTE;
  static constexpr auto FOLIO = rec::historia_clinica::FOLIO;
  static constexpr auto ALTERNA_2 = rec::historia_clinica::ALTERNA_2;
  static constexpr auto TIME = rec::historia_clinica::TIME;
  static constexpr auto ALTERNA_3 = rec::historia_clinica::ALTERNA_3;
  static constexpr Field diagnosis(int n) { return rec::historia_clinica::diagnosis(n); }
  static constexpr bool kDischarge = true;
  static constexpr auto DISCHARGE_DATE = rec::historia_clinica::DATE_4329;
  static constexpr auto DISCHARGE_TIME = rec::historia_clinica::TIME_4337;
};
struct Eh {
  static constexpr auto ID_PACIENTE = rec::evolucion_historia::ID_PACIENTE;
  static constexpr auto FOLIO = rec::evolucion_historia::FOLIO;
  static constexpr auto ALTERNA_2 = rec::evolucion_historia::ALTERNA_2;
  static constexpr auto TIME = rec::evolucion_historia::TIME;
  static constexpr auto ALTERNA_3 = rec::evolucion_historia::ALTERNA_3;
  static constexpr Field diagnosis(int n) { return rec::evolucion_historia::diagnosis(n); }
  static constexpr bool kDischarge = true;
  static constexpr auto DISCHARGE_DATE = rec::evolucion_historia::DISCHARGE_DATE;
  static constexpr auto DISCHARGE_TIME = rec::evolucion_historia::DISCHARGE_TIME;
};
// With kDischarge false no discharge fields are declared, and lay_clinical skips them.
struct Ho {
  static constexpr auto ID_PACIENTE = rec::historia_odontologia::ID_PACIENTE;
  static constexpr auto FOLIO = rec::historia_odontologia::FOLIO;
  static constexpr auto ALTERNA_2 = rec::historia_odontologia::ALTERNA_2;
  static constexpr auto TIME = rec::historia_odontologia::TIME;
  static constexpr auto ALTERNA_3 = rec::historia_odontologia::ALTERNA_3;
  static constexpr Field diagnosis(int n) { return rec::historia_odontologia::diagnosis(n); }
  static constexpr bool kDischarge = false;
};

TEST_F(MonthlyReport, ClinicalRecordsCompleteTheRowTheLastWriterWins) {
  Appointment a;
  at(a, "20240305", "0000000123", "890201", "01");
  a.lay(kAgenda24);
  Appointment higher;  // a higher procedure of the same visit: never reached
  at(higher, "20240305", "0000000123", "890301", "01");
  higher.lay(kAgenda24);

  Items i;
  lay_clinical<Hc>(kHistories, rec::HISTORIA_CLINICA, "0810", "A001", "0830", "20240305");
  // The record completes only the row of the lower procedure, 890201; row 1, of 890301, keeps its
  // zeros and blanks. An unbilled visit with a clinical record reads as pending billing and not as
  // missed.
  json j = rows(i);
  EXPECT_EQ(j[0]["HORA_ATEN"], "08:10");
  EXPECT_EQ(j[0]["HORAFINATEN"], "08:30");
  EXPECT_EQ(j[0]["FECHA_EGRE"], "20240305");
  EXPECT_EQ(j[0]["DIAG"], "A001");
  EXPECT_EQ(j[0]["ESTADO_FACT"], fit("PENDIENTE POR FACTURAR", 22));
  EXPECT_EQ(j[1]["HORA_ATEN"], "00:00");
  EXPECT_EQ(j[1]["DIAG"], "    ");

  // An evolution note replaces the history's four values; a dental history
  // its attention start and diagnosis only.
  lay_clinical<Eh>(kEvolutions, rec::EVOLUCION_HISTORIA, "0900", "B002", "0920", "00000000");
  lay_clinical<Ho>(kDental, rec::HISTORIA_ODONTOLOGIA, "0950", "K021");
  // The files apply in the order history, evolution, dental. HORA_ATEN goes 08:10, 09:00, 09:50
  // and DIAG A001, B002, K021, while the end time stays at the evolution's 09:20 and its zero
  // discharge date replaces 20240305.
  j = rows(i);
  EXPECT_EQ(j[0]["HORA_ATEN"], "09:50");
  EXPECT_EQ(j[0]["HORAFINATEN"], "09:20");
  EXPECT_EQ(j[0]["FECHA_EGRE"], "00000000");
  EXPECT_EQ(j[0]["DIAG"], "K021");

  // Within one file the record written last stays.
  lay_clinical<Hc>(kHistories, rec::HISTORIA_CLINICA, "1000", "C003", "1015", "20240306", "01000002");
  // Both later files must be emptied, or their values would cover the history's and hide which of
  // its two records won.
  write_records(kEvolutions, rec::EVOLUCION_HISTORIA, {});
  write_records(kDental, rec::HISTORIA_ODONTOLOGIA, {});
  j = rows(i);
  EXPECT_EQ(j[0]["DIAG"], "C003");
  EXPECT_EQ(j[0]["FECHA_EGRE"], "20240306");

  // The evolution notes of the start date's year must be there.
  remove_file(kEvolutions);
  expect_error_page(report(i), "35", "//DEMO/DATOS/PROG/DATOS/KQ-HCEVO24.S17", "monthly-appointment-report");
}

TEST_F(MonthlyReport, FiltersAndTheAppointmentsOwnVoucher) {
  lay_voucher("015000045", "2", "AB");
  Appointment a;
  at(a, "20240305", "0000000123", "890201", "01");
  a.r.put(c::COMPROB, "000045");
  a.r.put(c::SUC_FACT, "01");
  a.r.put(c::EPS, "EPS001");
  a.r.put(c::OPER_ELAB, "JUAN");
  a.lay(kAgenda24);
  Appointment b;  // no voucher
  at(b, "20240306", "0000000123", "890201", "01").r.put(c::OPER_ELAB, "ANA ");
  b.lay(kAgenda24);
  Appointment blank_patient;  // never in the report
  // Dated inside the range and open to the wildcards, yet the first case below still expects only
  // 2 rows.
  blank_patient.key("20240307", "0000000123", "0000000000000");
  blank_patient.lay(kAgenda24);

  struct Case {
    std::string code, entity, booked_by, procedure, to;
    size_t rows;
  };
  const std::vector<Case> cases = {
      {"**", "******", "****", "*", "20240331", 2},     {"AB", "******", "****", "*", "20240331", 1},
      {"CD", "******", "****", "*", "20240331", 0},     {"**", "EPS001", "****", "*", "20240331", 1},
      {"**", "******", "ANA ", "*", "20240331", 1},     {"**", "******", "****", "890201", "20240331", 2},
      {"**", "******", "****", "890202", "20240331", 0}, {"**", "******", "****", "*", "20240305", 1},
  };
  for (const Case& k : cases) {
    Items i;
    i.code = k.code, i.entity = k.entity, i.booked_by = k.booked_by, i.procedure = k.procedure, i.to = k.to;
    Response r = report(i);
    // A filter that leaves no appointment answers the error page, not a list with just the closing
    // object.
    if (k.rows == 0) {
      expect_error_page(r, "KQ-1", "08", "monthly-appointment-report");
      continue;
    }
    // Code "AB" keeps only the appointment whose voucher carries it, and the one without a voucher
    // drops out. The end date is inclusive: "20240305" still lists the appointment of the 5th.
    EXPECT_EQ(answer_json(r)["CITASMES"].size(), k.rows + 1) << k.code << k.entity << k.booked_by << k.procedure;
  }
  // The voucher's mark other than "1": a repeat visit.
  Items i;
  i.code = "AB";
  EXPECT_EQ(rows(i)[0]["REPET"], "000001");
}

TEST_F(MonthlyReport, TheObjectsTwoLinesAndNoWorkFileLeft) {
  Appointment a;
  at(a, "20240305", "0000000123", "890201", "01");
  a.lay(kAgenda24);
  Response r = report(Items{});
  std::vector<std::string> lines = lines_of(r.body);
  std::vector<std::string> filled = list_lines(r);
  // One opening line, two lines for the row, two for the closing object and the final bracket make
  // six.
  ASSERT_EQ(filled.size(), 6u);
  EXPECT_EQ(filled[0], "{\"CITASMES\":[");
  // The lengths pin the fixed layout: a changed field width or gap shows here even when the JSON
  // still parses. The first line ends in a comma because the object continues on the second.
  EXPECT_EQ(filled[1].size(), 868u);
  EXPECT_EQ(filled[1].back(), ',');
  EXPECT_EQ(filled[2].size(), 597u);
  EXPECT_EQ(filled[2].substr(0, 16), "\"GUSTOCOVID\":\" \"");
  EXPECT_NE(filled[1].find("\"SUC\":         \"  \""), std::string::npos);
  EXPECT_NE(filled[2].find("\"CITAS\":  \"000001\""), std::string::npos);
  EXPECT_EQ(filled[5], "]}");
  const std::string temp = local("C:\\ZELTRIO\\TEMP\\");
  // The folder may not exist, and then there is nothing to look through. Only names that begin
  // with the operator's "ADMI" count as leftovers, so other files there do not fail the test.
  if (std::filesystem::exists(temp)) {
    for (const std::string& e : files_in_folder(std::filesystem::path(temp).string())) {
      EXPECT_EQ(e.rfind("ADMI", 0), std::string::npos) << e;
    }
  }
  // An operator that is no plain name part names no work file.
  Items i;
  i.op = "A.B";
  EXPECT_EQ(error_page(report(i).body).statuscode, "35");
}

class MonthlyReportExcludedOperator : public MonthlyReport {
 public:
  // The excluded operator is a setting given when the demo starts, so it needs a suite of its own;
  // the file set-up before each test is inherited.
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240315101500"}, {"monthly-report-excluded-operator", "WEB1"}}});
  }
};

TEST_F(MonthlyReportExcludedOperator, TheExcludedOperatorsAppointmentsAreLeftOut) {
  Appointment a;
  at(a, "20240305", "0000000123", "890201", "01").r.put(c::OPER_ELAB, "WEB1");
  a.lay(kAgenda24);
  // The only appointment is the excluded operator's, so the report is as empty as if the agenda
  // were.
  expect_error_page(report(Items{}), "KQ-1", "08", "monthly-appointment-report");
  Appointment b;
  at(b, "20240305", "0000000123", "890201", "02").r.put(c::OPER_ELAB, "WEB2");
  b.lay(kAgenda24);
  // Both appointments belong to the same row, so a count of 1 instead of 2 shows that WEB1's is
  // left out of the counters as well.
  EXPECT_EQ(rows(Items{})[0]["CITAS"], "000001");
}

}  // namespace
}  // namespace ips::test
