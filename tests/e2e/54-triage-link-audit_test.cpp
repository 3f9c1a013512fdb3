// The link of a voucher to a triage with its audit copy, and the
// clinical-record notification list, over HTTP on the demo root.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <thread>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-aud.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-triage.h"
#include "records/notificacion-historia.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {
namespace t = rec::triage;
namespace a = rec::aud;
namespace n = rec::notificacion;
using nlohmann::json;

const std::string kTriage = demo::Writer::data(rec::ARCHIVO_TRIAGE.default_name);
const std::string kPatient = "000000000000077";
const std::string kOther = "000000000000088";
// The file is chosen by month alone. In the early-morning tests it is "02" although both the clock
// and the request date are in March, because the linked triages are of February.
std::string audit_file(std::string_view month) {
  return demo::Writer::data("PROG\\DATOS\\AUD\\9999-99" + std::string(month) + ".DAT");
}

// The key is the twelve-digit moment followed by the patient, so triages sort by time first. The
// default voucher, two blanks and seven zeros, is the value of a triage still free to be linked.
std::string triage(std::string_view moment, std::string_view patient = kPatient,
                   std::string_view voucher = "  0000000") {
  Record r(rec::ARCHIVO_TRIAGE);
  r.initialize();
  r.put(t::KEY, std::string(moment) + std::string(patient));
  r.put(t::VOUCHER_KEY, voucher);
  return std::string(r.bytes());
}

// The voucher key field of each triage, in key order.
std::vector<std::string> vouchers() {
  // records_in gives key order, so a position in the result stands for a moment: the tests compare
  // whole lists to show both which triage was linked and that the others were left alone.
  std::vector<std::string> v;
  for (const Record& r : records_in(kTriage, rec::ARCHIVO_TRIAGE)) v.push_back(r.str(t::VOUCHER_KEY));
  return v;
}

// The tests are split by the time of day, because the fixed clock decides where the scan starts.
// Each derived class starts its own demo with one clock value.
class TriageLinkTest : public DemoTest {
 protected:
  static Response link(std::string_view date, std::string_view voucher = "A10000123",
                       std::string_view patient = kPatient) {
    return call("triage-update-audit", datosh({kSession, kCompany, "", voucher, date, patient, "0000000001", "XXXX"}));
  }
};

// Before 04:00 the scan starts the day before.
class TriageLinkEarly : public TriageLinkTest {
 public:
  // The clock stands at 02:30:00 for the whole suite, so links made one after another carry the
  // same second.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240301023000"}}}); }
};

TEST_F(TriageLinkEarly, TheFirstCandidateIsLinkedAndCopied) {
  // The other patient's triage of 28 February sorts before the patient's own of that day, so a
  // scan that ignored the patient would link index 1 instead of 2. The triage of 2 March lies
  // after the request date.
  write_records(kTriage, rec::ARCHIVO_TRIAGE,
                {triage("202402270800"), triage("202402280800", kOther), triage("202402280900"),
                 triage("202402291000"), triage("202403020800")});
  Response r = link("20240301");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(filled_lines_of(r.body), std::vector<std::string>{"\"A10000123\""});
  // 27 February lies before the start date (28 February); the other patient's is not looked at.
  EXPECT_EQ(vouchers(), (std::vector<std::string>{"  0000000", "  0000000", "A10000123", "  0000000", "  0000000"}));

  std::vector<Record> copies = records_in(audit_file("02"), rec::ARCHIVO_AUD);
  ASSERT_EQ(copies.size(), 1u);
  // The time in the header is the fixed clock's 02:30:00. The key part ahead of the final "2" is
  // what a second link within the same second would repeat.
  EXPECT_EQ(copies[0].str(a::HEADER), "TRIA18" + kPatient + "20240301" "023000" "QAUD" "2");
  // The copy holds the whole 18102-byte triage from offset 140. It is compared with the record as
  // it stands after the link, so it must already carry the new voucher.
  EXPECT_EQ(copies[0].bytes(140, 18102), records_of(kTriage, rec::ARCHIVO_TRIAGE).at(2));

  // The next request links the next candidate; a triage after the request
  // date is never linked; with none left the answer is the no-voucher value.
  EXPECT_EQ(filled_lines_of(link("20240301", "B20000456").body), std::vector<std::string>{"\"B20000456\""});
  Response none = link("20240301", "C30000789");
  EXPECT_EQ(filled_lines_of(none.body), std::vector<std::string>{"\"  0000000\""});
  EXPECT_EQ(vouchers(), (std::vector<std::string>{"  0000000", "  0000000", "A10000123", "B20000456", "  0000000"}));
  // The second copy has the first one's key (patient, process, operator and
  // the same second of the fixed clock): it is already there.
  EXPECT_EQ(records_of(audit_file("02"), rec::ARCHIVO_AUD).size(), 1u);
}

TEST_F(TriageLinkEarly, TheDayBeforeAsTheDeskCountsIt) {
  // Each case brackets the start date with two triages: the one on the day before must stay free
  // and the one on the start date must be linked. For 20240801 that is 29 July against 30 July, so
  // 31 July is not taken as the day before. For 20240101 the start is 31 December of the previous
  // year.
  struct Case {
    const char* date;
    const char* outside;  // the day before the start date
    const char* start;
  } cases[] = {
      {"20240301", "202402270800", "202402280800"},  // 28 February, also in a leap year
      {"20240801", "202407290800", "202407300800"},  // the 30th for a month of 31 days
      {"20240101", "202312300800", "202312310800"},
      {"20240315", "202403130800", "202403140800"},
  };
  for (const Case& c : cases) {
    // Writing the file anew drops the triage linked in the previous case, so each case again has
    // exactly one candidate.
    write_records(kTriage, rec::ARCHIVO_TRIAGE, {triage(c.outside), triage(c.start)});
    ASSERT_EQ(link(c.date).status, 200) << c.date;
    EXPECT_EQ(vouchers(), (std::vector<std::string>{"  0000000", "A10000123"})) << c.date;
  }
}

TEST_F(TriageLinkEarly, NoTriageFromTheStartDateOnIsAnswered08) {
  // The only triage is older than the start date, so the scan has nothing to read and the answer
  // is an error. When triages are there but none is free, the answer is instead the no-voucher
  // value with a normal page.
  write_records(kTriage, rec::ARCHIVO_TRIAGE, {triage("202402270800")});
  expect_error_page(link("20240301"), "KQ-1", "08", "triage-update-audit");
}

class TriageLinkDay : public TriageLinkTest {
 public:
  // At 10:30 the scan no longer reaches back a day, so the start date is the request date itself.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240801103000"}}}); }
};

TEST_F(TriageLinkDay, FromFourOnlyTheRequestDateIsScanned) {
  // The triage of 31 July is free and would be linked first if the scan began the day before. "A1
  // 000555" holds a voucher and is passed over, while "A1" followed by seven blanks counts as
  // free.
  write_records(kTriage, rec::ARCHIVO_TRIAGE,
                {triage("202407310800"), triage("202408010700", kPatient, "A1 000555"),
                 triage("202408010800", kPatient, "A1       ")});
  EXPECT_EQ(filled_lines_of(link("20240801", "   ").body), std::vector<std::string>{"\"         \""});
  // Six blanks count as no voucher; a blank voucher key stored still counts as none.
  EXPECT_EQ(vouchers(), (std::vector<std::string>{"  0000000", "A1 000555", "         "}));
  // The blank voucher of the first request left the 08:00 triage free, so this request links that
  // same triage again.
  EXPECT_EQ(filled_lines_of(link("20240801").body), std::vector<std::string>{"\"A10000123\""});
  EXPECT_EQ(vouchers(), (std::vector<std::string>{"  0000000", "A1 000555", "A10000123"}));
  EXPECT_EQ(records_of(audit_file("08"), rec::ARCHIVO_AUD).size(), 1u);
}

TEST_F(TriageLinkDay, AFailedAuditCopyIsAnsweredAndTheLinkTakenBack) {
  write_records(kTriage, rec::ARCHIVO_TRIAGE, {triage("202408010800")});
  // A plain file where the audit folder should be: the audit file cannot be made.
  remove_file(audit_file("08"));
  // The plain file must replace the whole folder, so the folder and what earlier tests left in it
  // are removed first. local turns the demo's path into one the file system calls accept.
  const std::string folder = local(demo::Writer::data("PROG\\DATOS\\AUD"));
  std::filesystem::remove_all(folder);
  // The stream is a temporary that closes at the end of the statement, so the file is on disk
  // before the request is sent.
  std::ofstream(folder) << "not a folder";
  Response r = link("20240801");
  ErrorPage e = error_page(r.body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  // The received data carries the status of the failed file operation. Only its being other than
  // "00" is checked, not a particular code.
  EXPECT_NE(e.datosrecibidos, "00");
  EXPECT_NE(e.programa_id.find("AUD/9999-9908.DAT"), std::string::npos) << e.programa_id;
  // The stored triage is compared whole with a newly built one, so taking the link back must
  // restore every byte and not just the voucher key.
  EXPECT_EQ(records_of(kTriage, rec::ARCHIVO_TRIAGE), std::vector<std::string>{triage("202408010800")});
  // Frees the folder's path again. An EXPECT that fails above does not end the test, so this line
  // is still reached then.
  std::filesystem::remove(folder);
}

// ---- the notification list ----

const std::string kNotes = demo::Writer::data(rec::NOTIFICACION_HISTORIA.default_name);
const std::string kPatients = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);
const std::string kOperators = demo::Writer::data("PROG\\DATOS\\KQ-ARCHREST.KQ");

// A non-empty billing operator marks the notification as billed, which the "N" filter leaves out.
// The folio and time are the same for each note, so notes differ by patient and date.
std::string note(std::string_view patient, std::string_view date, std::string_view op, std::string_view text,
                 std::string_view billing = "") {
  Record r(rec::NOTIFICACION_HISTORIA);
  r.put(n::PATIENT, patient);
  r.put(n::KEY_15, "AB000001");
  r.put(n::DATE_KEY, date);
  r.put(n::KEY_31, "0930");
  r.put(n::OPERATOR, op);
  r.put(n::TEXT, text);
  r.put(n::BILLING_OPERATOR, billing);
  return std::string(r.bytes());
}

class NotificationList : public DemoTest {
 protected:
  // One patient and one operator are on file, and patient 99 and operator NOPE are not put there,
  // so the same list shows both looked-up names and the codes that stand in for them. The notes
  // are written out of date order, which lets the test see the sorting.
  void SetUp() override {
    DemoTest::SetUp();
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, kPatient);
    p.put(rec::pacientes::NOMBRE, "PEREZ GOMEZ ANA");
    put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
    Record o(rec::ARCHIVO_RESTRICCION);
    o.initialize();
    o.put(rec::restriccion::OPERADOR, "ENF1");
    o.put(rec::restriccion::NOMBRE, "LUISA ENFERMERA");
    o.put(rec::restriccion::IDENTIFICACION, "52111222");
    put_record(kOperators, rec::ARCHIVO_RESTRICCION, o.bytes());
    write_records(kNotes, rec::NOTIFICACION_HISTORIA,
                  {note(kPatient, "20240305", "ENF1", "TOMAR *MUESTRA* \"YA\""),
                   note("000000000000099", "20240301", "NOPE", "ANTES DE LA FECHA"),
                   note("000000000000099", "20240310", "ENF1", "FACTURADA", "FACT")});
  }
  static Response list(std::string_view filter, std::string_view start) {
    return call("record-notification-list", datosh({kSession, kCompany, "", filter, start}));
  }
  // The array ends with a closing object, so its size is one more than the notifications listed.
  static json notas(const Response& r) { return json::parse(r.body)["NOTAS"]; }
};

TEST_F(NotificationList, FromTheStartValueToTheEndWithNamesAndOperators) {
  Response r = list(" ", "202403");
  ASSERT_EQ(r.status, 200);
  std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "{\"NOTAS\":[");
  // Date-key order: 1 March, 5 March, 10 March; a stored quote goes out as a
  // blank and a stored "*" stays.
  const std::string first = "{\"FECHA\":\"202403 0930\",\"IDENTIFICACION\":\"000000000000099\",\"NOMBRE_PACIENTE\":\"" +
                            fit("000000000000099", 54) + "\",\"FOLIO\":\"        \",\"OPERADOR\":\"NOPE\"," +
                            "\"IDENTIFICACION_OPERADOR\":\"0000000000\",\"NOMBRE\": \"" + fit("NOPE", 30) +
                            "\",\"DETALLE\":\"" + fit("ANTES DE LA FECHA", 500) + "\",\"OPERADOR_FACT\":\"    \"},";
  // Values are padded to fixed widths, so a line has one known length. Checking the expected text
  // first separates a miscounted blank in the test from a wrong answer. FECHA is built from six
  // characters of the date, a blank and the time.
  EXPECT_EQ(first.size(), 789u);
  EXPECT_EQ(lines[1], first);
  json j = notas(r);
  ASSERT_EQ(j.size(), 4u);
  EXPECT_EQ(j[1]["NOMBRE_PACIENTE"], fit("PEREZ GOMEZ ANA", 54));
  EXPECT_EQ(j[1]["NOMBRE"], fit("LUISA ENFERMERA", 30));
  // The stored number has eight digits; the two blank places after it come out as zeros, giving
  // ten.
  EXPECT_EQ(j[1]["IDENTIFICACION_OPERADOR"], "5211122200");
  EXPECT_EQ(j[1]["DETALLE"], fit("TOMAR *MUESTRA*  YA ", 500));
  EXPECT_EQ(j[2]["OPERADOR_FACT"], "FACT");
  EXPECT_EQ(j[3]["FECHA"], std::string(11, ' '));
  EXPECT_EQ(lines[5], "]}");
}

TEST_F(NotificationList, TheFilterAndTheStartValue) {
  EXPECT_EQ(notas(list("N", "202403")).size(), 3u) << "the billed notification is left out";
  EXPECT_EQ(notas(list("N", "")).size(), 3u) << "a blank start value lists from the first";
  EXPECT_EQ(notas(list(" ", "202403")).size(), 4u);
  // With the file replaced by one billed note, the start value finds a record but the filter drops
  // it, which still answers a list. A start value past the last note, as in the 202404 request, is
  // an error page.
  write_records(kNotes, rec::NOTIFICACION_HISTORIA, {note(kPatient, "20240310", "ENF1", "X", "FACT")});
  EXPECT_EQ(notas(list("N", "202403")).size(), 1u) << "only the closing object";
  expect_error_page(list("N", "202404"), "KQ-2", "08", "record-notification-list");
}

}  // namespace
}  // namespace ips::test

namespace ips::test {
namespace {

// Concurrent links of one patient: each candidate is re-read under the
// update open and re-tested, so no voucher overwrites another.
TEST_F(TriageLinkDay, ConcurrentLinksTakeOneTriageEach) {
  // Six clients compete for six free triages, so every one of them must end up linked.
  constexpr int kClients = 6;
  std::vector<std::string> triages;
  for (int i = 0; i < kClients; ++i) triages.push_back(triage("2024080108" + digits(i, 2)));
  write_records(kTriage, rec::ARCHIVO_TRIAGE, triages);
  std::vector<Response> answers(kClients);
  std::vector<std::thread> clients;
  // The answers are sized beforehand and each thread writes only its own element, so no lock is
  // needed. The index is captured by value because the loop goes on changing it while the threads
  // run.
  for (int i = 0; i < kClients; ++i)
    clients.emplace_back([&, i] { answers[i] = link("20240801", "A1" + digits(i + 1, 7)); });
  for (std::thread& t : clients) t.join();
  // Which client gets which triage depends on timing, so the vouchers are sorted before comparing;
  // sent is already in ascending order. A lost link would show as a voucher missing and a free
  // value in its place.
  std::vector<std::string> linked = vouchers();
  std::sort(linked.begin(), linked.end());
  std::vector<std::string> sent;
  for (int i = 0; i < kClients; ++i) {
    sent.push_back("A1" + digits(i + 1, 7));
    EXPECT_EQ(filled_lines_of(answers[i].body), std::vector<std::string>{"\"A1" + digits(i + 1, 7) + "\""}) << i;
  }
  EXPECT_EQ(linked, sent);
}

}  // namespace
}  // namespace ips::test
