// quality-indicator-summary over HTTP on laid vouchers, appointments,
// triage records and folios: the 34 lines, each indicator's counts, the
// completion from the voucher counts, one payer, the date-change switch and
// the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-citas.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/archivo-triage.h"
#include "records/historia-clinica.h"
#include "tests/e2e/statutory_support.h"

namespace ips::test {
namespace {

using namespace statutory;
namespace c = rec::citas;
namespace h = rec::historia_clinica;
namespace t = rec::triage;

// Builds voucher, appointment, triage, folio, professional and third-party records, writes them to
// the demo files and checks the summary that quality-indicator-summary answers over HTTP. Small
// structs with defaults describe one case each, and builder functions turn them into raw record
// bytes. The fixture's SetUp lays a full March 2024 scenario, ask() posts the request, and
// counts() folds the answer's pairs of lines into one entry per indicator. Tests that need other
// data overwrite or extend single files before asking. The expected figures rest on the whole laid
// scenario, so a changed default or record shifts numbers in several tests.
const std::string kBook = demo::Writer::data("PROG\\DATOS\\KQ-AGEND24.S19");
const std::string kTriages = demo::Writer::data(rec::ARCHIVO_TRIAGE.default_name);
const std::string kFolios = demo::Writer::data(rec::HISTORIA_CLINICA.default_name);
const std::string kProfessionals = demo::Writer::company(rec::ARCHIVO_PROFESIONALES.default_name);
const std::string kThirdParties = demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT");

// The defaults describe a live consultation with professional 77 for payer entity EPS001, recorded
// on 1 March 2024. A test names just the fields that make its case different. The assigned and
// requested dates have no default, so a case must give both to get a meaningful number of waiting
// days.
struct Appointment {
  std::string assigned, requested, recorded = "20240301", cls = "4", state = " ", entity = "EPS001";
  long long professional = 77;
  std::string patient = "000000000000001", op = "ADMI";
};

// The number n goes into the branch field, so two appointments that share date, professional and
// patient still differ as records. The callers pass the position in their list. Fields without a
// put keep what initialize() leaves, so that call has to come first.
std::string appointment(const Appointment& a, int n) {
  Record r(rec::ARCHIVO_CITAS);
  r.initialize();
  r.put(c::FECHA, a.assigned);
  r.set(c::MEDICO, a.professional);
  r.put(c::PACIENTE, a.patient);
  r.put(c::TIPO_FACT, a.cls);
  r.put(c::SUCURSAL, digits(n, 2));
  r.put(c::FECHA_SOLIC, a.requested);
  r.put(c::EPS, a.entity);
  r.put(c::ESTADO, a.state);
  r.put(c::OPER_ELAB, a.op);
  r.put(c::FECHA_ELAB, a.recorded);
  return std::string(r.bytes());
}

// The specialty goes into the first specialty slot. It decides which indicator a consultation
// falls under: in this scenario 382 counts as general medicine, 463 as dental, and 100 under
// neither.
std::string professional(long long id, std::string_view specialty) {
  Record p(rec::ARCHIVO_PROFESIONALES);
  p.initialize();
  p.set(rec::profesionales::IDENTIFICACION, id);
  p.put(rec::profesionales::esp(1), specialty);
  return std::string(p.bytes());
}

// Priority 2 and conduct 1 are values the triage indicator accepts; the scenario overrides them
// with 0 and 4 to get excluded records. The default folio holds a zero number, so the waiting time
// has to come from matching the patient against the folio file.
struct Triage {
  std::string date, time, patient;
  int priority = 2, conduct = 1;
  std::string entity = "EPS001", folio = "  000000";
};

std::string triage(const Triage& x) {
  Record r(rec::ARCHIVO_TRIAGE);
  r.initialize();
  r.put(t::ARRIVAL_DATE, x.date);
  // The time is written by position instead of through a named field of the layout, so a shift of
  // the record layout would have to be followed here by hand.
  r.put(at(8, 4), x.time);
  r.put(t::PATIENT_IDENTIFIER, x.patient);
  r.set(t::PRIORITY, x.priority);
  r.set(t::DISPOSITION, x.conduct);
  r.put(t::HEALTH_ENTITY, x.entity);
  r.put(t::FOLIO, x.folio);
  return std::string(r.bytes());
}

// By default a folio is no hospital stay. A case becomes one with "03" in either unit or unit2,
// since the scenario counts stays from both fields. State 2 marks a death in the expected counts,
// and a discharge of eight zeros means that no discharge date was recorded.
struct Folio {
  std::string patient, number, date, time = "0800", unit = "01", unit2 = "00", discharge = "00000000";
  int state = 1;
  long long insurer = 800111222;
  std::string entity = "EPS001";
};

std::string folio(const Folio& x) {
  Record r(rec::HISTORIA_CLINICA);
  r.initialize();
  r.put(h::ID_PACIENTE, x.patient);
  r.put(h::FOLIO, x.number);
  r.put(h::DATE, x.date);
  r.put(h::TIME, x.time);
  r.put(h::UNIT_CODE_35, x.unit);
  r.put(h::SERVICE_UNIT, x.unit2);
  r.put(h::DATE_4329, x.discharge);
  r.set(h::LEVEL_CODE, x.state);
  r.set(h::INSURER, x.insurer);
  r.put(h::INSURER_ENTITY, x.entity);
  return std::string(r.bytes());
}

// The voucher files: a surgery whose first line is 0 and second 1500, an
// imaging voucher, a marked emergency consultation, an unmarked one and a
// surgery without values.
void lay_voucher_files(bool emergency_mark = true) {
  // Assigns the complete voucher first and sets the two line values and the emergency mark
  // afterwards, because assign() replaces the record's contents. The third character of the key
  // matches the class file the voucher is written to: "013000001" goes to file 3.
  auto lay = [&](std::string key, std::string date, long long v1, long long v2, int mark) {
    Record r(rec::FACTURA_SERVICIOS);
    r.assign(voucher({.key = key, .date = date, .lines = {code("890201"), code("890201")}}));
    r.set(f::VLR(1), Decimal::whole(v1));
    r.set(f::VLR(2), Decimal::whole(v2));
    r.set(f::PUERTA_ESTAD, mark);
    return std::string(r.bytes());
  };
  // Lays eight empty class files before filling three of them. A missing class file makes the
  // request fail with status 35, so even classes without vouchers need a file, and vouchers of an
  // earlier call are cleared.
  for (char d = '0'; d <= '7'; ++d) write_records(voucher_file(d), rec::FACTURA_SERVICIOS, {});
  write_records(voucher_file('1'), rec::FACTURA_SERVICIOS,
                {lay("011000001", "20240305", 0, 1500, 0), lay("011000002", "20240306", 0, 0, 0)});
  write_records(voucher_file('3'), rec::FACTURA_SERVICIOS, {lay("013000001", "20240306", 100, 0, 0)});
  // Of these three, just 015000001 can count as an emergency within March, and only while
  // emergency_mark is true. 015000002 carries no mark, and 015000003 is marked but dated 1 April,
  // outside the requested period.
  write_records(voucher_file('5'), rec::FACTURA_SERVICIOS,
                {lay("015000001", "20240307", 100, 0, emergency_mark ? 1 : 0), lay("015000002", "20240307", 100, 0, 0),
                 lay("015000003", "20240401", 100, 0, 1)});
}

class QualityIndicatorSummary : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_voucher_files();
    write_records(kProfessionals, rec::ARCHIVO_PROFESIONALES,
                  {professional(77, "382"), professional(88, "463"), professional(55, "100")});
    // Waiting days run from the requested to the assigned date, and a same-day appointment counts
    // as 1, not 0. The first two entries therefore give 9 + 1 = 10 days over 2 general
    // consultations. Class "1" feeds the surgery indicators and class "2" the laboratory one. An
    // all-zero request date makes the recording date the start, as in the dental case: 2 to 12
    // March is 10 days.
    std::vector<Appointment> book = {
        {.assigned = "20240310", .requested = "20240301"},                     // general: 9 days
        {.assigned = "20240310", .requested = "20240310", .professional = 99},  // not on file: general, 1 day
        {.assigned = "20240311", .requested = "20240301", .cls = "1", .state = "C"},  // cancelled surgery
        {.assigned = "20240312", .requested = "20240305", .cls = "1"},          // surgery: 7 days
        {.assigned = "20240311", .requested = "20240311", .cls = "2"},          // laboratory: 1 day
        {.assigned = "20240312", .requested = "00000000", .recorded = "20240302", .professional = 88},  // dental: 10
        {.assigned = "20240313", .requested = "20240301", .state = "C"},        // a cancelled consultation
        {.assigned = "20240313", .requested = "20240301", .professional = 55},  // specialty 100: nowhere
        {.assigned = "20240401", .requested = "20240301"},                      // after the period
    };
    std::vector<std::string> records;
    for (size_t i = 0; i < book.size(); ++i) records.push_back(appointment(book[i], static_cast<int>(i)));
    write_records(kBook, rec::ARCHIVO_CITAS, records);
    // Patient 11 waits from 08:00 to the folio at 08:30, 30 minutes. Patient 14 has no folio and
    // counts as 1 minute. Patient 15's folio comes 47 hours later, 2,820 minutes, which is past
    // the 1,440 limit and drops the triage. With priority 0 and conduct 4 left out as well, 31
    // minutes over 2 triages remain.
    write_records(kTriages, rec::ARCHIVO_TRIAGE,
                  {triage({.date = "20240305", .time = "0800", .patient = "000000000000011"}),
                   triage({.date = "20240306", .time = "0900", .patient = "000000000000012", .priority = 0}),
                   triage({.date = "20240306", .time = "1000", .patient = "000000000000013", .conduct = 4}),
                   triage({.date = "20240307", .time = "1000", .patient = "000000000000014"}),
                   triage({.date = "20240308", .time = "1000", .patient = "000000000000015"})});
    // Seven folios are stays: two each of patients 16 and 20 and one each of 17, 18 and 19.
    // Patient 16 returns 10 days after the discharge of 5 March and is the readmission; patient 20
    // returns after 24 days, beyond the 20-day limit. Patient 17 dies two days after admission.
    // Patient 18's death has no discharge date, so it adds to the stays but not to the deaths
    // after a day. Unit "05" of patient 21 is no stay.
    write_records(kFolios, rec::HISTORIA_CLINICA,
                  {folio({.patient = "000000000000011", .number = "AA000001", .date = "20240305", .time = "0830"}),
                   folio({.patient = "000000000000015", .number = "AA000001", .date = "20240310", .time = "0900"}),
                   folio({.patient = "000000000000016", .number = "AA000001", .date = "20240302", .unit = "03",
                          .discharge = "20240305"}),
                   folio({.patient = "000000000000016", .number = "AA000002", .date = "20240315", .unit = "03",
                          .discharge = "20240318"}),
                   folio({.patient = "000000000000017", .number = "AA000001", .date = "20240310", .unit = "03",
                          .discharge = "20240312", .state = 2}),
                   folio({.patient = "000000000000018", .number = "AA000001", .date = "20240311", .unit = "03",
                          .state = 2}),
                   folio({.patient = "000000000000019", .number = "AA000001", .date = "20240320", .unit2 = "03",
                          .discharge = "20240321"}),
                   folio({.patient = "000000000000020", .number = "AA000001", .date = "20240301", .unit = "03",
                          .discharge = "20240301"}),
                   folio({.patient = "000000000000020", .number = "AA000002", .date = "20240325", .unit = "03",
                          .discharge = "20240326"}),
                   folio({.patient = "000000000000021", .number = "AA000001", .date = "20240322", .unit2 = "05"})});
    // Links the NIT used as the folios' insurer to entity EPS001. Appointments and triages carry
    // just the entity, so a request for one payer needs this record to select them.
    Record tp(rec::ARCHIVO_TERCEROS);
    tp.initialize();
    tp.set(rec::terceros::NIT, 800111222LL);
    tp.put(rec::terceros::ENTIDAD, "EPS001");
    write_records(kThirdParties, rec::ARCHIVO_TERCEROS, {std::string(tp.bytes())});
  }
  // Asks for March 2024. The NIT "99" stands for all payers, "N" leaves the date-change switch
  // off, and admin is the operator code that goes into the work file's name.
  static Response ask(std::string_view nit = "99", std::string_view change = "N", std::string_view admin = "ADMI") {
    return post("quality-indicator-summary", {{"datosh", kSession + "|" + kCompany + "|\\CONTROL\\"},
                                              {"fecha_ini", "20240301"},
                                              {"fecha_fin", "20240331"},
                                              {"nit", std::string(nit)},
                                              {"cambio_fecha", std::string(change)},
                                              {"admin", std::string(admin)}});
  }
  struct Counts {
    std::string numerator, denominator, total;
  };
  // Indicator n's valor of both lines and its total, without the blanks.
  static std::vector<Counts> counts(const Response& r) {
    const nlohmann::json j = parse(r);
    std::vector<Counts> out;
    const auto& list = j["CONSULTA"];
    EXPECT_EQ(list.size(), 33u) << "32 lines and the closing element";
    // An indicator takes two neighbouring elements, the numerator line and then the denominator
    // line, which also carries the total. With 33 elements the last pass starts at 30 and the
    // closing empty object at 32 is skipped, leaving 16 entries. Entry i of the result is
    // therefore indicator i + 1.
    for (size_t i = 0; i + 1 < list.size(); i += 2)
      out.push_back({std::string(trim(s(list[i]["valor"]))), std::string(trim(s(list[i + 1]["valor"]))),
                     std::string(trim(s(list[i + 1]["total"])))});
    return out;
  }
};

TEST_F(QualityIndicatorSummary, TheThirtyFourLines) {
  Response r = ask();
  const std::vector<std::string> lines = lines_of(r.body);
  ASSERT_GE(lines.size(), 34u) << r.body.substr(0, 300);
  EXPECT_EQ(lines[0], "{\"CONSULTA\":[");
  // The opening line, 32 indicator lines and the closing "{}]}" make 34. The numerator line leaves
  // its total blank, and the next line shows it: 10 days over 2 consultations, 5.00.
  EXPECT_EQ(lines[1],
            "{\"item\":\"1.1.0 \",\"variable\":\"OPORTUNIDAD DE LA ASIGNACION DE \",\"factor\":\"NUMERADOR \","
            "\"descrip\":\"Sumatoria total de los dias transcurridos entre la fecha de solicitud de la cita y la fecha "
            "para la cual es asignada. \",\"valor\":\" 10\",\"total\":\" \"},");
  EXPECT_EQ(lines[2],
            "{\"item\":\" \",\"variable\":\"CITAS EN LA CONSULTA MEDICA GENERAL \",\"factor\":\"DENOMINADOR \","
            "\"descrip\":\"Numero total de consultas medicas generales asignadas por la institucion \",\"valor\":\" 2\","
            "\"total\":\" 5.00\"},");
  EXPECT_EQ(lines[33], "{}]}");
  const nlohmann::json j = parse(r);
  EXPECT_EQ(s(j["CONSULTA"][2]["descrip"]).find("trancurridos"), 28u) << "the text as it stands";
  EXPECT_NE(s(j["CONSULTA"][24]["descrip"]).find("nosoconial"), std::string::npos);
  EXPECT_TRUE(temp_files_named("ADMI").empty()) << "the stay work file goes with the request";
}

TEST_F(QualityIndicatorSummary, EachIndicatorsCounts) {
  const std::vector<Counts> got = counts(ask());
  // Indicators 6, 11 and 12 are percentages and the others averages. For indicator 12, one of
  // seven gives 14.20 and not 14.28, as if 0.142 were multiplied by 100, so rounding the total
  // differently would break this row. A zero numerator or denominator leaves the total blank, as
  // indicator 13 shows with 0 of 7.
  const std::vector<Counts> want = {
      {"10", "2", "5.00"},    // 1 general medicine: 9 + 1 days (382 and a professional not on file)
      {"0", "0", ""},         // 2
      {"0", "0", ""},         // 3
      {"0", "0", ""},         // 4
      {"0", "0", ""},         // 5
      {"1", "2", "50.00"},    // 6 one of two surgeries cancelled
      {"31", "2", "15.50"},   // 7 triages: 30 minutes and 1 (no folio); priority 0, conduct 4 and 1,440+ out
      {"1", "1", "1.00"},     // 8 imaging: completed from one imaging voucher
      {"10", "1", "10.00"},   // 9 dental (463), from the recording date
      {"7", "1", "7.00"},     // 10 surgery not cancelled
      {"1", "5", "20.00"},    // 11 one patient readmitted within 20 days; five live discharges
      {"1", "7", "14.20"},    // 12 one death after more than a day, of seven stays
      {"0", "7", ""},         // 13
      {"0", "0", ""},         // 14
      {"0", "0", ""},         // 15
      {"1", "1", "1.00"},     // 16 laboratory
  };
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("indicator " + std::to_string(i + 1));
    EXPECT_EQ(got[i].numerator, want[i].numerator);
    EXPECT_EQ(got[i].denominator, want[i].denominator);
    EXPECT_EQ(got[i].total, want[i].total);
  }
}

// With no appointments or triages, the surgery and emergency entries fall back on voucher counts.
// Voucher 011000001 counts although its first line is 0, because the second holds 1500; 011000002
// has no values and adds nothing, hence 12 times 1 and not 12 times 2.
TEST_F(QualityIndicatorSummary, EmptyEntriesCompletedFromTheVoucherCounts) {
  write_records(kBook, rec::ARCHIVO_CITAS, {});
  write_records(kTriages, rec::ARCHIVO_TRIAGE, {});
  const std::vector<Counts> got = counts(ask());
  EXPECT_EQ(got[9].numerator, "12") << "programmed surgery: 12 times one surgery voucher";
  EXPECT_EQ(got[9].denominator, "1");
  EXPECT_EQ(got[9].total, "12.00");
  EXPECT_EQ(got[7].numerator, "1");
  EXPECT_EQ(got[6].numerator, "8") << "emergency: 8 times one marked consultation";
  EXPECT_EQ(got[6].total, "8.00");
  lay_voucher_files(false);
  EXPECT_EQ(counts(ask())[6].denominator, "0") << "an unmarked consultation counts nowhere";
}

TEST_F(QualityIndicatorSummary, OnePayer) {
  // The payer's entity is EPS001: appointments and triages of another entity,
  // and folios of another payer and entity, are left out.
  write_records(kBook, rec::ARCHIVO_CITAS,
                {appointment({.assigned = "20240310", .requested = "20240301"}, 1),
                 appointment({.assigned = "20240310", .requested = "20240305", .entity = "EPS999"}, 2)});
  put_record(kTriages, rec::ARCHIVO_TRIAGE,
             triage({.date = "20240309", .time = "1000", .patient = "000000000000031", .entity = "EPS999"}));
  put_record(kFolios, rec::HISTORIA_CLINICA,
             folio({.patient = "000000000000032", .number = "AA000001", .date = "20240312", .unit = "03",
                    .discharge = "20240313", .insurer = 900900900, .entity = "EPS999"}));
  // Appointments are told apart by entity, 2 against 1. The added triage has no folio and raises
  // the unfiltered count from 2 to 3, and the added stay raises 7 to 8. The request for payer
  // 800111222 keeps the scenario's own 2 and 7.
  std::vector<Counts> all = counts(ask("99")), one = counts(ask("800111222"));
  EXPECT_EQ(all[0].denominator, "2");
  EXPECT_EQ(one[0].denominator, "1");
  EXPECT_EQ(all[6].denominator, "3");
  EXPECT_EQ(one[6].denominator, "2");
  EXPECT_EQ(all[11].denominator, "8");
  EXPECT_EQ(one[11].denominator, "7");
  // A NIT without third party: no entity matches, the NIT comparisons still do.
  std::vector<Counts> none = counts(ask("123"));
  EXPECT_EQ(none[0].denominator, "0");
  EXPECT_EQ(none[6].denominator, "0");
  EXPECT_EQ(none[11].denominator, "0");
}

TEST_F(QualityIndicatorSummary, TheDateChangeSwitch) {
  write_records(kBook, rec::ARCHIVO_CITAS,
                {appointment({.assigned = "20240310", .requested = "20240301", .recorded = "20240305"}, 1)});
  // With the switch off the days run from the request, 1 to 10 March, 9 days. With "S" they run
  // from the recording date, 5 to 10 March, 5 days.
  EXPECT_EQ(counts(ask("99", "N"))[0].numerator, "9");
  EXPECT_EQ(counts(ask("99", "S"))[0].numerator, "5");
}

TEST_F(QualityIndicatorSummary, AFileFailureAfterTheOpeningLine) {
  remove_file(voucher_file('3'));
  expect_only_error(ask(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-3.DAT", "quality-indicator-summary",
                    "a missing class file");
  // Puts class file 3 back first; otherwise its error could answer the next request in place of
  // the work file's.
  lay_voucher_files();
  // An operator code that no file name takes: the work file is answered as missing.
  Response r = ask("99", "N", "A/..");
  EXPECT_EQ(lines_of(r.body).size(), 1u);
  const ErrorPage p = error_page(r.body);
  EXPECT_EQ(p.statuscode, "35");
  // Checks just the start of the path, the temporary folder, and leaves the work file's own name
  // open. The single line above shows that the opening line is not sent ahead of the error.
  EXPECT_EQ(p.datosrecibidos.rfind("C:/ZELTRIO/TEMP/", 0), 0u) << p.datosrecibidos;
  EXPECT_EQ(p.programa_id, "quality-indicator-summary");
}

TEST_F(QualityIndicatorSummary, TheFrame) {
  set_config("ADMI", 0);
  expect_only_error(ask(), "KQ-2", "Falta configurar usuarios", "quality-indicator-summary", "a zero number");
  // Removing the configuration changes the refusal from KQ-2 to file status 35. The last check
  // matters because a report may create the missing file on its own, and this one must not.
  remove_file(kUsunet);
  expect_only_error(ask(), "35", "D:/WEB/MAIN-NOVAL/BIN/ISAPI/../../DATOS/KQ-ARCHUSU.DAT",
                    "quality-indicator-summary", "a missing configuration");
  EXPECT_FALSE(files::file_exists(kUsunet)) << "not created";
}

}  // namespace
}  // namespace ips::test
