// The appointment activity report over HTTP on the demo root: the agenda
// file of the company's slot, the scan and its filters, the rows and their
// waiting days, the attention looked up by the appointment's voucher in the
// class files, the professionals' booked hours, the totals, and the
// existence check.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-citas.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-clasipaci.h"
#include "records/archivo-cups.h"
#include "records/archivo-entidades.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/factura-servicios.h"
#include "records/regcont.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace ci = rec::citas;
namespace pa = rec::pacientes;
namespace fs = rec::factura_servicios;

// Seeds an agenda, master files and vouchers, asks for the appointment activity report and checks
// its JSON rows and totals. SetUp lays the masters before each test; the test then calls seed,
// which writes the control record naming the slot and the agenda that belongs to it, and report,
// which sends the request. Vouchers matter where an appointment carries no attention mark of its
// own. The list of rows ends with a blank one, so the sizes expected are one more than the
// appointments listed.
const std::string kControl = demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT");
const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
const std::string kProfessionals = demo::Writer::company("\\CONTROL\\KQ-ARCHPROF.DAT");
// The slot is the two characters before the extension: "27" gives KQ-AGEND27.S19.
std::string agenda(std::string_view slot) { return demo::Writer::data("PROG\\DATOS\\KQ-AGEND" + std::string(slot) + ".S19"); }
std::string voucher_file(int d) { return demo::Writer::company("\\CONTROL\\KQ-FACSA-" + std::to_string(d) + ".DAT"); }

// The last id is below 100, and for such a patient the report does not look up the attention by
// voucher.
const std::string kP1 = "000000000000201", kP2 = "000000000000202", kChild = "000000000000099";

// The defaults describe an attended appointment with a requested and a recorded date, so a test
// states just what differs. Designated initializers must name the members in the order declared
// here.
struct Appointment {
  std::string date, time;
  long long doctor;
  std::string patient;
  std::string requested = "20240301", recorded = "20240228", entity = "EPS001";
  std::string state = " ", attention = "F", type = "1", voucher = "      ", branch = "01", op = "OPER";
  long long purpose = 10;
  char trimester = ' ';
};
// Runs on through all the tests of the program. Taken modulo 100 it gives a list of up to 100
// appointments distinct branches, even where date, professional and patient are the same.
int g_seq = 0;
// The professional and the date are each written twice, in the main fields and in the _ALT fields,
// and both copies must agree. The branch of the voucher, SUC_FACT, is a field apart from SUCURSAL,
// which takes the running number.
std::string appointment(const Appointment& a) {
  Record r(rec::ARCHIVO_CITAS);
  r.initialize();
  r.put(ci::FECHA, a.date);
  r.set(ci::MEDICO, a.doctor);
  r.put(ci::PACIENTE, a.patient);
  r.put(ci::TIPO_FACT, a.type);
  r.put(ci::CUP, "890201");
  r.put(ci::SUCURSAL, digits(++g_seq % 100, 2));  // keeps keys apart
  r.set(ci::MEDICO_ALT, a.doctor);
  r.put(ci::FECHA_ALT, a.date);
  r.put(ci::HORA_CITA, a.time);
  r.put(ci::FECHA_SOLIC, a.requested);
  r.put(ci::FECHA_ELAB, a.recorded);
  r.put(ci::HORA_ELAB, "1130");
  r.put(ci::EPS, a.entity);
  r.put(ci::ESTADO, a.state);
  r.put(ci::MARCA_FACT, a.attention);
  r.put(ci::COMPROB, a.voucher);
  r.put(ci::SUC_FACT, a.branch);
  r.put(ci::OPER_ELAB, a.op);
  r.set(ci::FINALIDAD, a.purpose);
  r.put(ci::EMBARAZO, std::string(1, a.trimester));
  r.put(ci::UNSERV, "03");
  // Written by position and width rather than through a named field, so a change of the record
  // layout would not be noticed here.
  r.put(at(326, 10), "3001234567");
  return std::string(r.bytes());
}

// Replaces the control record and the agenda of the slot. Agendas of other slots stay as they are,
// so a test that changes slots has to remove them itself.
void seed(std::string_view slot, const std::vector<Appointment>& list) {
  std::string control(26, '0');
  // The slot takes two characters at offset 20 of a record of 26; a slot of another length would
  // change the record's length.
  control.replace(20, 2, slot);
  write_records(kControl, rec::REGCONT, {control});
  std::vector<std::string> records;
  for (const Appointment& a : list) records.push_back(appointment(a));
  const std::string two(slot);
  // Slots 15 to 89 have an agenda of their own and the others share "00". Comparing as text is
  // enough because both sides have two characters: "27" is above "14", while "0Q" is below it and
  // goes to "00".
  const bool own = two > "14" && !(two >= "90" && two <= "99") && all_digits(two);
  write_records(agenda(own ? two : "00"), rec::ARCHIVO_CITAS, records);
}

// The two payers and the two cities let a filter tell kP2 from the others. All three patients have
// the class "01".
void seed_masters() {
  for (auto [id, city, nit] : {std::tuple{kP1, "05001", 800111222LL}, std::tuple{kP2, "11001", 900333444LL},
                               std::tuple{kChild, "05001", 800111222LL}}) {
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(pa::COD, id);
    p.put(pa::NOMBRE, fit("GOMEZ", 15) + fit("RUIZ", 15) + fit("ANA", 12) + fit("MARIA", 12));
    p.put(pa::NACIM, "19900115");
    p.put(pa::SEXO, "F");
    p.put(pa::TIPO, "S");
    p.put(pa::TIPO_ID, "CC");
    p.put(pa::CIUDAD, city);
    p.set(pa::NIT_FACT, nit);
    p.put(pa::CLASIF, "01");
    put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
  }
  for (long long doctor : {1111LL, 2222LL, 3333LL, 4444LL, 5555LL}) {
    Record d(rec::ARCHIVO_PROFESIONALES);
    d.initialize();
    d.set(rec::profesionales::CODIGO, doctor);
    d.put(rec::profesionales::NOMBRE, "DR " + std::to_string(doctor));
    // The first specialty separates 1111 from the other four professionals, while the third, 345,
    // is common to all five. The filter test uses both to show that a match in a later specialty
    // counts.
    d.put(rec::profesionales::esp(1), doctor == 1111 ? "341" : "250");
    d.put(rec::profesionales::esp(3), "345");
    put_record(kProfessionals, rec::ARCHIVO_PROFESIONALES, d.bytes());
  }
  // The comma in the name is there for the row test, which expects it as a point.
  put_record(demo::Writer::data(rec::ARCHIVO_CUPS.default_name), rec::ARCHIVO_CUPS,
             fit("890201", 12) + fit("CONSULTA, PRIMERA VEZ", 80));
  put_record(demo::Writer::data(rec::ARCHIVO_ENTIDADES.default_name), rec::ARCHIVO_ENTIDADES,
             "EPS001" + fit("NUEVA EPS", 70));
  put_record(demo::Writer::data(rec::ARCHIVO_ESPECIALIDAD.default_name), rec::ARCHIVO_ESPECIALIDAD,
             "250" + fit("MEDICINA GENERAL", 70));
  put_record(demo::Writer::data(rec::ARCHIVO_CIUDAD.default_name), rec::ARCHIVO_CIUDAD,
             "05001   " + fit("MEDELLIN", 20));
  put_record(demo::Writer::company(rec::ARCHIVO_CLASIPACI.default_name), rec::ARCHIVO_CLASIPACI,
             "01" + fit("SEDE NORTE", 40));
  // The attention lookup answers an error when it meets a missing class file, so all eight must
  // exist. A file that already has records is left alone.
  for (int d = 0; d <= 7; ++d)
    if (records_of(voucher_file(d), rec::FACTURA_SERVICIOS).empty()) write_records(voucher_file(d), rec::FACTURA_SERVICIOS, {});
}

// The key is the branch, the digit of the class file and the voucher number: "013000123" is
// voucher 000123 of branch 01 in file 3. An appointment finds it when number, patient and date
// agree and the state is 1.
std::string voucher(std::string_view key, std::string_view patient, std::string_view date, long long invoice, int state) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::ID_HISTORIA, patient);
  v.put(fs::FECHA_ING_ESTAD, date);
  v.set(fs::NRO_CTA, invoice);
  v.set(fs::PUERTA_ESTAD, state);
  v.set(fs::NIT, 800111222);
  return std::string(v.bytes());
}

class AppointmentActivity : public DemoTest {
 public:
  // Appointments recorded by operator RSRV are left out of the report, and the fixed clock keeps
  // the results independent of the day the tests run.
  static void SetUpTestSuite() {
    start_demo({.settings = {{"activity-report-reserved-operator", "RSRV"}, {"test-clock", "20240320100000"}}});
  }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    seed_masters();
  }
  // The items after the mode: start, end, the filters, the switches, the operator.
  Response report(std::string_view mode, std::vector<std::string> filters = {}) {
    // The sixteen items in the order of the request, set so that the filters let everything
    // through and the period is March 2024. A filter replaces the item at its own index, so a list
    // of filters may not be longer than this one.
    std::vector<std::string> items = {"20240301", "20240331", "*", " ", "******", "99", "***", "*****", "99", " ",
                                      "99", "  ", "**", " ", " ", "ADM1"};
    // An empty string keeps the default, which means that an item cannot be sent empty through
    // this helper.
    for (size_t i = 0; i < filters.size(); ++i)
      if (!filters[i].empty()) items[i] = filters[i];
    std::string d = datosh({kSession, kCompany, "\\CONTROL\\", mode});
    for (const std::string& i : items) d += "|" + i;
    return call("appointment-activity-report", d);
  }
  // The JSON parser takes UTF-8, so the Latin-1 body is converted first. A body that is not JSON
  // throws and fails the test.
  json rows(const Response& r) { return json::parse(latin1_to_utf8(r.body)); }
};

// Four of the nine are listed for March. The others drop out one reason each: state "C", operator
// RSRV, professional zero, a patient not on file, and a date in April.
std::vector<Appointment> month_of_appointments() {
  return {
      {"20240305", "0900", 1111, kP1},
      {.date = "20240305", .time = "0915", .doctor = 1111, .patient = kP2, .requested = "20240000",
       .attention = " ", .voucher = "000123"},
      {.date = "20240305", .time = "1000", .doctor = 1111, .patient = kP1, .state = "C"},
      {.date = "20240305", .time = "1010", .doctor = 1111, .patient = kP1, .op = "RSRV"},
      {.date = "20240306", .time = "0800", .doctor = 2222, .patient = kP1, .requested = "20240309", .type = "7"},
      {.date = "20240307", .time = "0800", .doctor = 0, .patient = kP1},
      {.date = "20240307", .time = "0900", .doctor = 2222, .patient = "000000000009999"},
      {.date = "20240308", .time = "0800", .doctor = 3333, .patient = kP1, .requested = "20231231",
       .entity = "EPS777", .purpose = 3, .trimester = '2'},
      {"20240401", "0800", 1111, kP1},
  };
}

TEST_F(AppointmentActivity, RowsAndTotals) {
  seed("27", month_of_appointments());
  // The second appointment has no attention mark, so its "F" can come from this voucher alone. Its
  // invoice number is zero, which does not stop it from counting.
  write_records(voucher_file(3), rec::FACTURA_SERVICIOS, {voucher("013000123", kP2, "20240305", 0, 1)});
  Response r = report("2");
  json j = rows(r);
  const json& list = j["REPORTE"];
  ASSERT_EQ(list.size(), 5u) << r.body;  // four rows and the blank row
  EXPECT_EQ(list[0]["PACI"], kP1);
  EXPECT_EQ(list[0]["TIPO_PAC"], " SUBSIDIADO ");
  EXPECT_EQ(list[0]["EDAD_PACI"], "A034");
  EXPECT_EQ(list[0]["ESPEC"], "341");
  EXPECT_EQ(list[0]["NOM_ESP"], "GINECOLOGIA ");
  EXPECT_EQ(list[0]["NOM_CUPS"], "CONSULTA. PRIMERA VEZ ");
  EXPECT_EQ(list[0]["HORA"], "09:00");
  EXPECT_EQ(list[0]["NOM_EPS"], "NUEVA EPS ");
  EXPECT_EQ(list[0]["ATENDIDO"], "Atendido ");
  EXPECT_EQ(list[0]["NOMB_FINA"], "NO APLICA ");
  EXPECT_EQ(list[0]["HORAS_CONT"], "00000000");  // 09:00 and 09:15 of one day: 15 minutes
  EXPECT_EQ(list[0]["OPORDESEA"], " 4");  // 1 to 5 March
  EXPECT_EQ(list[0]["OPORRA"], " 6");     // 28 February to 5 March, leap year
  EXPECT_EQ(list[0]["ITEM"], " 0001");
  EXPECT_EQ(list[0]["NOM_CIUDAD"], "MEDELLIN ");
  EXPECT_EQ(list[0]["NOM_CLASP"], "SEDE NORTE ");
  // The attention of the second by its voucher in class file 3; its
  // requested month "00" shows the recording date.
  EXPECT_EQ(list[1]["ACT_FACT"], "F");
  EXPECT_EQ(list[1]["ATENDIDO"], "Atendido ");
  EXPECT_EQ(list[1]["FECHA_SOLIC"], "20240228 ");
  EXPECT_EQ(list[1]["OPORDESEA"], list[1]["OPORRA"]);
  // Type 7 passes without item 8 "N"; a professional without it is
  // looked up again in the grid.
  EXPECT_EQ(list[2]["PACI"], kP1);
  EXPECT_EQ(list[2]["OPORDESEA"], " -3");
  EXPECT_EQ(list[2]["ESPEC"], "250");
  EXPECT_EQ(list[2]["NOM_ESP"], "MEDICINA GENERAL ");
  // Across the year end and the leap day: 31 December to 8 March.
  EXPECT_EQ(list[3]["OPORDESEA"], " 68");
  // EPS777 is not in the entity file, so the name is blank while the row stays.
  EXPECT_EQ(list[3]["NOM_EPS"], " ");
  EXPECT_EQ(list[3]["EMBARAZO"], "2DO TRIM");
  EXPECT_EQ(list[3]["NOMB_FINA"], "ATENC.PLANIF.FAMIL");
  // The blank closing row, with item number zero.
  EXPECT_EQ(list[4]["ITEM"], " 0000");
  EXPECT_EQ(list[4]["TEL"], "0000000000");
  const json& totals = j["TOTALES"][0];
  EXPECT_EQ(totals["TOTALCIT"], " 4.0");
  EXPECT_EQ(totals["DIASTOT1"], " 75.0");   // 4 + 6 - 3 + 68
  // 75 days over 4 appointments.
  EXPECT_EQ(totals["DIASPROM1"], " 18.8");  // 18.75 half up
  EXPECT_EQ(totals["DIASTOT2"], " 28.0");   // 6 + 6 + 7 + 9
  EXPECT_EQ(totals["DIASPROM2"], " 7.0");
}

TEST_F(AppointmentActivity, FiltersAndSwitches) {
  seed("27", month_of_appointments());
  // The closing blank row is taken off, so the counts are of appointments. With no filter the
  // count would be 4.
  auto count = [&](std::vector<std::string> filters) {
    return rows(report("2", filters))["REPORTE"].size() - 1;
  };
  //               type  excl  entity    payer         spec   city     prof   S    purpose
  EXPECT_EQ(count({"", "", "*", "N"}), 3u);                      // billing type 7 out
  EXPECT_EQ(count({"", "", "1"}), 3u);                           // type 1 and blank types
  EXPECT_EQ(count({"", "", "", "", "EPS777"}), 1u);
  EXPECT_EQ(count({"", "", "", "", "", "900333444"}), 1u);       // the second patient's payer
  EXPECT_EQ(count({"", "", "", "", "", "", "345"}), 4u);         // every professional has 345
  EXPECT_EQ(count({"", "", "", "", "", "", "341"}), 2u);
  EXPECT_EQ(count({"", "", "", "", "", "", "", "11001"}), 1u);
  EXPECT_EQ(count({"", "", "", "", "", "", "", "", "2222"}), 1u);
  EXPECT_EQ(count({"", "", "", "", "", "", "", "", "0"}), 0u);   // zero filters too
  EXPECT_EQ(count({"", "", "", "", "", "", "", "", "", "", "3"}), 1u);
  EXPECT_EQ(count({"", "", "", "", "", "", "", "", "", "", "", "", "02"}), 0u);
  // Two switches are sent together, "S" at index 9 and "N" at index 14. The checks below see the
  // negative wait raised to 1 and the entity's code and name go out blank.
  json s = rows(report("2", {"", "", "", "", "", "", "", "", "", "S", "", "", "", "", "N"}))["REPORTE"];
  EXPECT_EQ(s[2]["OPORDESEA"], " 1");  // below one day counts one
  EXPECT_EQ(s[0]["EPS"], " ");
  EXPECT_EQ(s[0]["NOM_EPS"], " ");
  // The waits are now 4, 6, 1 and 68.
  EXPECT_EQ(rows(report("2", {"", "", "", "", "", "", "", "", "", "S", "", "", "", "", "N"}))["TOTALES"][0]["DIASTOT1"],
            " 79.0");  // the -3 counted as 1
}

TEST_F(AppointmentActivity, AgendaOfTheSlot) {
  struct Case {
    std::string slot, file;
  };
  for (const Case& c : std::vector<Case>{{"14", "00"}, {"15", "15"}, {"89", "89"}, {"90", "00"}, {"99", "00"},
                                         {"0Q", "00"}}) {
    SCOPED_TRACE(c.slot);
    // With the three agendas gone, the one that seed writes is the only one of them on file. A
    // report that opened another of the three would not find the appointment.
    remove_file(agenda("00"));
    remove_file(agenda("15"));
    remove_file(agenda("89"));
    seed(c.slot, {{"20240305", "0900", 1111, kP1}});
    // One appointment and the blank row.
    EXPECT_EQ(rows(report("2"))["REPORTE"].size(), 2u);
    EXPECT_EQ(records_of(agenda(c.file), rec::ARCHIVO_CITAS).size(), 1u);
  }
}

// A professional's booked time is summed from the gaps between consecutive appointments, and the
// first one adds nothing. For 4444 the gap from 08:15 to 10:00 is 105 minutes but counts 20, as
// does a change of day. The sum is given in hours to the nearest one: 40 minutes make 1, 95 make
// 2, and 29 make 0.
TEST_F(AppointmentActivity, BookedHours) {
  struct Case {
    long long doctor;
    std::vector<std::string> times;  // "DDHHMM" in March
    std::string hours;
  };
  const std::vector<Case> cases = {
      {1111, {"050800"}, "00000000"},                              // one appointment
      {2222, {"050800", "050820", "050840"}, "00000001"},          // 40 minutes
      {3333, {"050800", "060800", "070800"}, "00000001"},          // a new day 20 each
      {4444, {"050800", "050815", "051000", "051010", "051020", "051040", "060900"}, "00000002"},  // 15+20+10+10+20+20 = 95
      {5555, {"050800", "050800", "050829"}, "00000000"},          // 0 + 29
  };
  std::vector<Appointment> list;
  for (const Case& c : cases)
    for (const std::string& t : c.times) list.push_back({"202403" + t.substr(0, 2), t.substr(2), c.doctor, kP1});
  list.push_back({.date = "20240305", .time = "0805", .doctor = 2222, .patient = kP2, .op = "RSRV"});
  list.push_back({.date = "20240305", .time = "0810", .doctor = 2222, .patient = kP2, .state = "C"});
  seed("27", list);
  json r = rows(report("2"))["REPORTE"];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doctor);
    // Without this flag a professional with no row at all would pass, since the loop would compare
    // nothing.
    bool seen = false;
    for (const json& e : r)
      if (e["PROFES"] == "DR " + std::to_string(c.doctor) + " ") {
        EXPECT_EQ(e["HORAS_CONT"], c.hours);
        seen = true;
      }
    EXPECT_TRUE(seen);
  }
}

TEST_F(AppointmentActivity, AttentionByVoucher) {
  struct Case {
    std::string patient, voucher;
    int file;  // where the matching voucher lies (-1: none)
    int state;
    std::string act_fact, label;
  };
  const std::vector<Case> cases = {
      {kP1, "000123", 0, 1, "F", "Atendido "},
      {kP2, "000124", 7, 1, "F", "Atendido "},   // the patient's only file is the last
      {kP1, "000125", 0, 2, " ", "Sin Aten "},   // state 2 does not count
      {kP1, "000128", 5, 1, "F", "Atendido "},   // file 0 holds the patient's others: searched on
      {kP1, "000126", -1, 1, " ", "Sin Aten "},
      {kChild, "000127", 0, 1, " ", "Sin Aten "},  // below 100: not looked up
      {kP1, "0     ", 0, 1, " ", "Sin Aten "},     // "0" and blanks: not looked up
  };
  std::vector<Appointment> list;
  // One list of records for each class file, filled from the cases and written in one go, so that
  // vouchers of different cases can share a file.
  std::vector<std::vector<std::string>> files(8);
  int n = 0;
  for (const Case& c : cases) {
    // Gives each appointment its own minute, from 0800 on.
    const std::string time = digits(800 + n++, 4);
    list.push_back({.date = "20240305", .time = time, .doctor = 1111, .patient = c.patient, .attention = " ",
                    .voucher = c.voucher});
    if (c.file >= 0)
      files[c.file].push_back(voucher("01" + std::to_string(c.file) + c.voucher, c.patient, "20240305", 5, c.state));
  }
  for (int d = 0; d <= 7; ++d) write_records(voucher_file(d), rec::FACTURA_SERVICIOS, files[d]);
  seed("27", list);
  json r = rows(report("2"))["REPORTE"];
  ASSERT_EQ(r.size(), cases.size() + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.voucher);
    bool seen = false;
    for (const json& e : r)
      if (e["COMPROB"] == c.voucher.substr(0, 1) + (c.voucher == "0     " ? " " : c.voucher.substr(1))) {
        EXPECT_EQ(e["ACT_FACT"], c.act_fact);
        EXPECT_EQ(e["ATENDIDO"], c.label);
        seen = true;
      }
    EXPECT_TRUE(seen);
  }
  // A missing class file is answered.
  remove_file(voucher_file(4));
  // Emptying files 0 to 3 leaves the search without a match before it comes to the missing file 4.
  // With the vouchers still there, some lookups would end earlier.
  for (int d = 0; d <= 3; ++d) write_records(voucher_file(d), rec::FACTURA_SERVICIOS, {});
  Response failed = report("2");
  EXPECT_EQ(error_page(failed.body).statuscode, "KQ-2");
  EXPECT_EQ(error_page(failed.body).datosrecibidos, "35");
}

// A patient's earlier vouchers lie in any class file: a therapy voucher of
// the first of the month in file 5, a drug voucher in file 0.  The visit of
// the 15th, billed by a voucher of file 7, is found there all the same.
TEST_F(AppointmentActivity, TheVisitsVoucherIsFoundPastTheFilesOfThePatientsOtherVouchers) {
  // Both patients have an older voucher in a lower file than the one that bills the visit, so a
  // search that stopped at the first file holding the patient would miss it.
  std::vector<std::vector<std::string>> files(8);
  files[5].push_back(voucher("015000290", kP1, "20240301", 5, 1));  // therapy
  files[0].push_back(voucher("010000291", kP2, "20240301", 5, 1));  // drugs
  files[7].push_back(voucher("017000301", kP1, "20240315", 5, 1));
  files[7].push_back(voucher("017000302", kP2, "20240315", 0, 1));
  for (int d = 0; d <= 7; ++d) write_records(voucher_file(d), rec::FACTURA_SERVICIOS, files[d]);
  seed("27", {{.date = "20240315", .time = "0800", .doctor = 1111, .patient = kP1, .attention = " ", .voucher = "000301"},
              {.date = "20240315", .time = "0830", .doctor = 1111, .patient = kP2, .attention = " ", .voucher = "000302"},
              // The voucher's number on another date is not the visit's.
              {.date = "20240316", .time = "0800", .doctor = 1111, .patient = kP1, .attention = " ", .voucher = "000301"}});
  json r = rows(report("2"))["REPORTE"];
  // Three visits and the blank row.
  ASSERT_EQ(r.size(), 4u) << r.dump();
  std::vector<std::string> seen;  // the visits' rows, the blank row aside
  // The blank row is recognised by its voucher number, a single blank.
  for (const json& e : r)
    if (e["COMPROB"] != " ")
      seen.push_back(std::string(rtrim(e["FECHA"].get<std::string>())) + " " + e["COMPROB"].get<std::string>() + " " +
                     e["ACT_FACT"].get<std::string>() + " " + e["ATENDIDO"].get<std::string>());
  // The third visit has the same patient and number as the first, but the voucher is dated the
  // 15th, so the visit of the 16th stays unattended.
  EXPECT_EQ(seen, (std::vector<std::string>{"20240315 000301 F Atendido ", "20240315 000302 F Atendido ",
                                            "20240316 000301   Sin Aten "}))
      << r.dump();
}

TEST_F(AppointmentActivity, CheckModeAndEmptyPeriods) {
  seed("27", month_of_appointments());
  // Mode 1 tells whether there is anything to report and answers with this text instead of rows.
  EXPECT_EQ(report("1").body, "\"Proceso Terminado\"");
  // The last appointment on file is of 1 April, so a period from 2 April finds nothing on or after
  // its start, in either mode.
  expect_error_page(report("2", {"20240402", "20240430"}), "KQ-1", "08", "appointment-activity-report");
  expect_error_page(report("1", {"20240402", "20240430"}), "KQ-1", "08", "appointment-activity-report");
  // A period without appointments while later ones exist: no rows, zero
  // averages.
  json j = rows(report("2", {"20240310", "20240331"}));
  // The appointment of 1 April lies after the start of this period, which avoids the "08", and
  // after its end, which keeps it off the list.
  EXPECT_EQ(j["REPORTE"].size(), 1u);
  // With no appointments to divide by, the average is given as zero.
  EXPECT_EQ(j["TOTALES"][0]["DIASPROM1"], " 0.0");
}

}  // namespace
}  // namespace ips::test
