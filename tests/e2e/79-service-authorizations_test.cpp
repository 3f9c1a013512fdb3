// Service authorizations and the patient change audit over HTTP on the demo
// root: authorization-maintenance (numbering within a branch, concurrent
// creates, the procedure lines and their quantities, modify and delete),
// authorization-request-list, authorization-request-detail (every lookup
// found and missing, the arrays, the quantity edit) and patient-change-audit
// (two months across a year end, the filters, the field cases).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-aud.h"
#include "records/archivo-autorizacion.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-usuarios.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace au = rec::autorizacion;
namespace pa = rec::pacientes;

// Lays requests, masters and monthly audit files in the demo root, calls the authorization and
// audit modules over HTTP, and checks both the reply and what is then on disk. Requests are built
// by stored() or detail_request() when a test needs them in place beforehand, and by maintenance()
// when the host is to save them; request_of() reads one back by branch and number. The request
// file is emptied before each Authorizations test, so numbering starts from known ground. The
// audit tests compare images of a patient with current_patient(), which is put on file before each
// of them.
const std::string kRequests = demo::Writer::company(rec::ARCHIVO_AUTORIZACION.default_name);
const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");

std::string b(size_t n) { return std::string(n, ' '); }

// A request as bytes, ready for write_records. The defaults are those the list test expects to see
// again; `extra` fills NROAUTOR, a field the maintenance request does not carry.
std::string stored(std::string_view branch, long long number, std::string_view patient = "PAC1",
                   std::string_view extra = "") {
  Record r(rec::ARCHIVO_AUTORIZACION);
  r.initialize();
  r.put(au::SUC, branch);
  r.set(au::NRO, number);
  r.put(au::ID, patient);
  r.put(au::FECHA, "20240301");
  r.put(au::HORA, "0930");
  r.put(au::ENTID, "EPS001");
  r.put(au::DIAG(1), "J189");
  r.put(au::DIAG(2), "I10X");
  r.put(au::NROAUTOR, extra);
  return std::string(r.bytes());
}

// The key is the two digits of the branch and the six of the number, such as 01000007. A missing
// request marks the test failed and gives a fresh record, so the checks after it still run.
Record request_of(std::string_view key) {
  for (Record& r : records_in(kRequests, rec::ARCHIVO_AUTORIZACION))
    if (r.get(au::LLAVE) == key) return r;
  ADD_FAILURE() << "no request " << key;
  return Record(rec::ARCHIVO_AUTORIZACION);
}

// "datosh" of the maintenance: the action, the branch and number, then the
// further header items from the date on.
std::string maintenance(std::string_view action, std::string_view branch, std::string_view number) {
  return datosh({kSession, kCompany, "\\CONTROL\\", action, branch, number, "20240315", "1045", "PAC1", "03", "12",
                 "2", "C101", "1", "EPS001", "DOLOR", "TORACICO", "", "", "LINEA 5", "R074", "I10X", "", "3", "ADMI",
                 "20240315", "OPER", "20240316"});
}

// Starts each test with an empty request file. The file has to exist, since a create without it is
// answered with error 35.
class Authorizations : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kRequests, rec::ARCHIVO_AUTORIZACION, {});
  }
  // Posts the header as "datosh" and the procedure lines as form fields of their own, LIN-001
  // onwards; without `lines` the request has no procedures.
  Response save(std::string_view action, std::string_view branch, std::string_view number, const Fields& lines = {}) {
    Fields f = {{"datosh", maintenance(action, branch, number)}};
    f.insert(f.end(), lines.begin(), lines.end());
    return post("authorization-maintenance", f);
  }
};

TEST_F(Authorizations, CreateTakesTheNextFreeNumberOfItsBranch) {
  // Branch 01 has 5 and 6 taken, and both ends of the range, 999999 and 0. The sevens of branches
  // 02 and 00 are there to show that they do not block number 7 in branch 01.
  write_records(kRequests, rec::ARCHIVO_AUTORIZACION,
                {stored("01", 5), stored("01", 6), stored("02", 7), stored("00", 7), stored("01", 999999),
                 stored("01", 0)});
  // 5 and 6 are taken, so the search goes up to 7.
  EXPECT_EQ(save("7", "01", "5").body, "\"000007\"");
  EXPECT_EQ(save("7", "01", "3").body, "\"000003\"");         // a free number is kept
  // The search goes past the end of the range and starts over: 999999 is taken, 000000 is taken,
  // 000001 is free.
  EXPECT_EQ(save("7", "01", "999999").body, "\"000001\"");    // 999999 and 000000 taken
  EXPECT_EQ(save("7", "03", "1234567").body, "\"234567\"");   // digits beyond six lost
  Record r = request_of("01000007");
  EXPECT_EQ(r.get(au::FECHA), "20240315");
  EXPECT_EQ(r.get(au::ID), fit("PAC1", 15));
  EXPECT_EQ(r.get(au::PUERTA), "03");
  EXPECT_EQ(r.get(au::CAUSA), "12");
  EXPECT_EQ(r.get(au::TRIAGE), "2");
  EXPECT_EQ(r.get(au::TIPO), "1");
  EXPECT_EQ(r.get(au::JUSTIF(2)), fit("TORACICO", 80));
  EXPECT_EQ(r.get(au::JUSTIF(5)), fit("LINEA 5", 80));
  EXPECT_EQ(r.get(au::DIAG(1)), "R074");
  // Posted empty, so the four characters are stored blank.
  EXPECT_EQ(r.get(au::DIAG(3)), b(4));
  EXPECT_EQ(r.get(au::GUIA), "3");
  EXPECT_EQ(r.get(au::FECHCORREC), "20240316");
  EXPECT_EQ(r.get(au::NIT), "0000000000");  // never posted: empty
  EXPECT_EQ(r.get(au::NROAUTOR), b(15));
  EXPECT_EQ(request_of("02000007").get(au::ID), fit("PAC1", 15));  // other branches untouched
}

// Sixteen callers ask for number 100 at once. If finding a free number and storing the request
// were not one step, two callers could be given the same number.
TEST_F(Authorizations, ConcurrentCreatesOfOneNumberEachGetTheirOwn) {
  std::vector<std::thread> callers;
  // Sized before the threads start, so that each writes its own element and the vector never moves
  // under them.
  std::vector<std::string> answers(16);
  for (size_t i = 0; i < answers.size(); ++i)
    callers.emplace_back([&, i] {
      answers[i] = post("authorization-maintenance", {{"datosh", maintenance("7", "05", "100")}}).body;
    });
  for (std::thread& c : callers) c.join();
  // A set drops repeats, so a number given twice would leave fewer than sixteen and fail the
  // comparison.
  std::set<std::string> numbers(answers.begin(), answers.end());
  std::set<std::string> expected;
  for (int n = 100; n < 116; ++n) expected.insert("\"" + digits(n, 6) + "\"");
  EXPECT_EQ(numbers, expected);
  // Also counts the file: sixteen different answers would not show that one save had overwritten
  // another.
  EXPECT_EQ(records_of(kRequests, rec::ARCHIVO_AUTORIZACION).size(), 16u);
}

TEST_F(Authorizations, ProcedureLinesFillTheEntriesInOrder) {
  // One posted line and the entry expected from it; an empty code means that the line makes no
  // entry.
  struct Case {
    std::string field, value, code, quantity;
  };
  // The quantity is read from its first six characters: "$1,234.567" gives "$1,234" and so
  // 1234.00. Decimals beyond two are cut, not rounded, so 12.345 gives 12.34. The code is cut to
  // 14 characters, a missing quantity is zero, and a third item is ignored. LIN-002 is not posted
  // at all.
  const std::vector<Case> cases = {
      {"LIN-001", "890201|$1,234.567", "890201", "1234.00"},  // the first six characters
      {"LIN-003", "890301ABCDEFGHIJK|12.345", "890301ABCDEFGH", "12.34"},
      {"LIN-004", "", "", ""},  // present and empty: no entry
      {"LIN-005", "890401|-3", "890401", "-3.00"},
      {"LIN-006", "890501", "890501", "0.00"},
      {"LIN-007", "890601|5|9", "890601", "5.00"},
      {"LIN-016", "990101|1", "", ""},  // never read
  };
  Fields lines;
  for (const Case& c : cases) lines.push_back({c.field, c.value});
  EXPECT_EQ(save("7", "01", "1", lines).body, "\"000001\"");
  Record r = request_of("01000001");
  // Counts entries, not line numbers: with LIN-002 absent, LIN-003 lands in entry 2, and LIN-005
  // in entry 3 since LIN-004 is empty.
  int entry = 0;
  for (const Case& c : cases) {
    if (c.code.empty()) continue;
    ++entry;
    SCOPED_TRACE(c.field);
    EXPECT_EQ(r.get(au::CUPS(entry)), fit(c.code, 14));
    EXPECT_EQ(r.num(au::CANT(entry)).str(), c.quantity);
  }
  EXPECT_EQ(entry, 5);
  // The entry after the last one used stays blank, which also shows that LIN-016 was not stored.
  EXPECT_EQ(r.get(au::CUPS(6)), b(14));
  EXPECT_TRUE(r.num(au::CANT(6)).is_zero());
  // A negative quantity carries its sign in the last byte.
  EXPECT_EQ(r.get(au::CANT(3)), std::string("00030") + "P");
}

TEST_F(Authorizations, ModifyReplacesTheWholeRecordAndDeleteRemovesIt) {
  // Starts with another patient and an authorization number, so that whatever survives the modify
  // can be seen.
  write_records(kRequests, rec::ARCHIVO_AUTORIZACION, {stored("01", 9, "OTHER", "AUTH-123")});
  EXPECT_EQ(save("8", "01", "9").body, "\"000009\"");
  Record r = request_of("01000009");
  EXPECT_EQ(r.get(au::ID), fit("PAC1", 15));
  EXPECT_EQ(r.get(au::NROAUTOR), b(15));  // not carried: stored empty
  // A blank and an unknown action behave here as a modify does: request 10 does not exist, and
  // they answer so instead of creating it.
  for (std::string_view action : {"8", " ", "X"}) {
    SCOPED_TRACE(std::string(action));
    expect_error_page(save(action, "01", "10"), "KQ-1", "01", "authorization-maintenance");
  }
  // None of the three refused saves added a record.
  EXPECT_EQ(records_of(kRequests, rec::ARCHIVO_AUTORIZACION).size(), 1u);
  EXPECT_EQ(save("9", "01", "9").body, "\"PROCESO TERMINADO\"");
  EXPECT_TRUE(records_of(kRequests, rec::ARCHIVO_AUTORIZACION).empty());
  // Deleting the same request again finds nothing and says so.
  expect_error_page(save("9", "01", "9"), "KQ-1", "01", "authorization-maintenance");
  // With the file gone a create fails and does not make a new one.
  remove_file(kRequests);
  Response missing = save("7", "01", "1");
  EXPECT_EQ(error_page(missing.body).statuscode, "35");
  EXPECT_TRUE(records_of(kRequests, rec::ARCHIVO_AUTORIZACION).empty());
}

// Every procedure entry used: the fifteen lines fill the fifteen entries,
// and what follows them in the record is as the request's image left it.
TEST_F(Authorizations, EveryProcedureEntryUsedIsStoredWhole) {
  Fields lines;
  // Sixteen lines for fifteen entries: the last must be left out and not run into the fields
  // behind the table.
  for (int l = 1; l <= 16; ++l) lines.push_back({"LIN-" + digits(l, 3), "8902" + digits(l, 2) + "|" + std::to_string(l)});
  EXPECT_EQ(save("7", "01", "1", lines).body, "\"000001\"");
  lines.pop_back();
  // Only the first four characters change, "890201|1" becoming "730201|1", so codes left from the
  // create would be noticed after the modify.
  for (auto& [field, value] : lines) value = "7302" + value.substr(4);
  EXPECT_EQ(save("8", "01", "1", lines).body, "\"000001\"");
  Record r = request_of("01000001");
  for (int e = 1; e <= au::kProcedures; ++e) {
    EXPECT_EQ(r.get(au::CUPS(e)), fit("7302" + digits(e, 2), 14)) << e;
    EXPECT_EQ(r.num(au::CANT(e)), Decimal::whole(e)) << e;
  }
  // Fields outside the procedure table, checked because a table written one entry too far would
  // spoil its neighbours.
  EXPECT_EQ(r.get(au::PUERTA), "03");
  EXPECT_EQ(r.get(au::JUSTIF(1)), fit("DOLOR", 80));
  EXPECT_EQ(r.get(au::NIT), "0000000000");
  EXPECT_EQ(r.get(au::FECHCORREC), "20240316");
  EXPECT_EQ(records_of(kRequests, rec::ARCHIVO_AUTORIZACION).size(), 1u);
}

// A host whose files may not grow past 1 MiB, on a request file already
// past it: saves of requests with every procedure entry used go on until
// one fails.  Each save answered is stored whole; the one that failed left
// its request as the save before it left it, or stored none.
class AuthorizationsOnAFullDisk : public Authorizations {
 public:
  // The limit is 1 << 20 bytes, that is 1 MiB, and holds for the host of this suite alone.
  static void SetUpTestSuite() { start_demo({.file_size_limit = 1 << 20}); }
};

TEST_F(AuthorizationsOnAFullDisk, AFailedSaveLeavesTheRequestWholeOrUnchanged) {
  std::vector<std::string> laid;
  // Filler in a branch that the saves never touch, there to make the file large before the first
  // of them.
  for (int n = 1; n <= 320; ++n) laid.push_back(stored("09", n, "LLENO" + std::to_string(n)));
  // The request that the even rounds modify.
  laid.push_back(stored("01", 1));
  write_records(kRequests, rec::ARCHIVO_AUTORIZACION, laid);
  auto lines_of_round = [](int round) {
    Fields lines;
    for (int l = 1; l <= au::kProcedures; ++l)
      lines.push_back({"LIN-" + digits(l, 3), digits(round % 100, 2) + "02" + digits(l, 2) + "|" + std::to_string(round)});
    return lines;
  };
  // Must hold the image before the first round, as round 0 is a modify and may already be the one
  // that fails.
  std::string modified(request_of("01000001").bytes());  // as the last done modify left it
  std::set<std::string> created;
  ErrorPage failed;
  bool failed_create = false;
  // Even rounds modify request 1 of branch 01 and odd rounds create in branch 02. The loop ends at
  // the first error page; the 400 only keeps it from running on without one.
  for (int round = 0; round < 400 && !failed.parsed; ++round) {
    const bool create = round % 2 == 1;
    // Odd rounds ask for 101, 103, 105 and so on. Each is free, so the number answered is the
    // number asked for.
    const std::string number = create ? std::to_string(100 + round) : "1";
    Response r = save(create ? "7" : "8", create ? "02" : "01", number, lines_of_round(round));
    // A failed save also comes back with status 200; the error is told from the body.
    ASSERT_EQ(r.status, 200);
    failed = error_page(r.body);
    const std::string key = create ? "02" + digits(100 + round, 6) : "01000001";
    // Read from the file itself and not through the host, so that what is checked is what reached
    // the disk.
    Record now(rec::ARCHIVO_AUTORIZACION);
    bool there = false;
    for (Record& x : records_in(kRequests, rec::ARCHIVO_AUTORIZACION))
      if (x.get(au::LLAVE) == key) {
        now.assign(x.bytes());
        there = true;
      }
    if (failed.parsed) {
      failed_create = create;
      if (create) {
        // A create that failed must leave no part of its request behind.
        EXPECT_FALSE(there) << key;
      } else {
        // A modify that failed must leave every byte as the last good one wrote it.
        EXPECT_EQ(std::string(now.bytes()), modified) << "round " << round;
      }
      break;
    }
    // The answer is the number without its branch: key 02000103 gives "000103".
    EXPECT_EQ(r.body, "\"" + key.substr(2) + "\"") << round;
    ASSERT_TRUE(there) << key;
    for (int e = 1; e <= au::kProcedures; ++e)
      EXPECT_EQ(now.get(au::CUPS(e)), fit(digits(round % 100, 2) + "02" + digits(e, 2), 14)) << round << " " << e;
    EXPECT_EQ(now.get(au::FECHCORREC), "20240316");
    if (create)
      created.insert(key);
    else
      modified = std::string(now.bytes());
  }
  // Without a failure the loop would have proved nothing about failing, so that too is an error.
  ASSERT_TRUE(failed.parsed) << "no save failed";
  EXPECT_EQ(rtrim(failed.statuscode), "30") << failed_create;
  // Modifies add no record, so the count is what was laid plus the creates that were answered.
  EXPECT_EQ(records_of(kRequests, rec::ARCHIVO_AUTORIZACION).size(), laid.size() + created.size());
  // The failed write must end one request, not the host.
  EXPECT_TRUE(host().running());
}

// ---- the list ----

std::string patient(std::string_view id, std::string_view name) {
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  r.put(pa::COD, id);
  r.put(pa::NOMBRE, name);
  return std::string(r.bytes());
}

TEST_F(Authorizations, ListGivesEveryRequestWithItsPatient) {
  // The name field is 54 characters: two surnames of 15 and two names of 12.
  const std::string name = fit("GOMEZ", 15) + fit("", 15) + fit("ANA", 12) + fit("", 12);
  put_record(kPatients, rec::ARCHIVO_PACIENTES, patient("PAC1", name));
  std::string with_nul = stored("02", 57, "ABSENT");
  // A NUL and a quote put into the first character of two fields. Each must come out as a blank,
  // giving " 930" and " PS001".
  with_nul[au::HORA.offset] = '\0';
  with_nul[au::ENTID.offset] = '"';
  // Given with branch 02 first; the list must still come in key order, 01 before 02.
  write_records(kRequests, rec::ARCHIVO_AUTORIZACION, {with_nul, stored("01", 3)});
  Response r = call("authorization-request-list", datosh({kSession, kCompany, "\\CONTROL\\", "ignored"}));
  std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "{\"ANEXO3\":[");
  EXPECT_EQ(lines[1], "{\"SUC\":\"01\",\"NRO\":\"000003\",\"CED\":\"" + fit("PAC1", 15) + "\",\"DESCRIP\":\"" + name +
                          " \",\"FECHA\":\"20240301\",\"HORA\":\"0930\",\"ENTIDAD\":\"EPS001\",\"DIAG1\":\"J189\","
                          "\"DIAG2\":\"I10X\"},");
  // A patient not on file does not drop the request: the name is 55 blanks, the 54 of the field
  // and the one that follows it.
  EXPECT_EQ(lines[2], "{\"SUC\":\"02\",\"NRO\":\"000057\",\"CED\":\"" + fit("ABSENT", 15) + "\",\"DESCRIP\":\"" + b(55) +
                          "\",\"FECHA\":\"20240301\",\"HORA\":\" 930\",\"ENTIDAD\":\" PS001\",\"DIAG1\":\"J189\","
                          "\"DIAG2\":\"I10X\"},");
  // The blank closing element has the same fields as the others but no comma after it, hence 201
  // characters and not 202.
  EXPECT_EQ(lines[3].size(), 201u);
  EXPECT_EQ(lines[4], "]}");
  EXPECT_EQ(json::parse(latin1_to_utf8(r.body))["ANEXO3"].size(), 3u);

  // An empty file still gives the opening line, the blank element and the closing brackets.
  write_records(kRequests, rec::ARCHIVO_AUTORIZACION, {});
  EXPECT_EQ(filled_lines_of(call("authorization-request-list", datosh({kSession, kCompany, "\\CONTROL\\"})).body).size(),
            3u);
  // A patient file that does not open is answered, not listed as blank names.
  remove_file(kPatients);
  Response failed = call("authorization-request-list", datosh({kSession, kCompany, "\\CONTROL\\"}));
  expect_error_page(failed, "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-PACIE.DAT", "hospital-service-list");
}

// ---- the detail ----

const std::string kEntities = demo::Writer::data(rec::ARCHIVO_ENTIDADES.default_name);
const std::string kCities = demo::Writer::data(rec::ARCHIVO_CIUDAD.default_name);
const std::string kCups = demo::Writer::data(rec::ARCHIVO_CUPS.default_name);
const std::string kDiagnoses = demo::Writer::data(rec::ARCHIVO_ENFERMEDAD.default_name);
const std::string kUnits = demo::Writer::company(rec::ARCHIVO_UNID_SERV.default_name);
const std::string kProfessionals = demo::Writer::company(rec::ARCHIVO_PROFESIONALES.default_name);

// One record for each lookup of the detail, some longer than their place in the reply so that the
// cuts can be checked. The codes match those given by detail_request().
void seed_masters() {
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(pa::COD, "PAC1");
  p.put(pa::NOMBRE, fit("PEREZ", 15) + fit("DIAZ", 15) + fit("JOSE", 12) + fit("LUIS", 12));
  p.put(pa::TIPO_ID, "CC");
  p.put(pa::TIPO, "S");
  // The backslash is answered as a slash, "CALLE 5/2".
  p.put(pa::DIRECC, "CALLE 5\\2");
  p.put(pa::NACIM, "19800115");
  p.put(pa::CIUDAD, "05001");
  p.put(pa::INDIC, "57");
  p.put(pa::TELEFONO, "6041234567");
  p.put(pa::INDIC_CEL, "57");
  p.put(pa::CEL, "3001234567");
  put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
  put_record(kEntities, rec::ARCHIVO_ENTIDADES, "EPS001" + fit("NUEVA EPS SOCIEDAD ANONIMA DE SALUD COLOMBIA", 70));
  // The department is a city record too, the one whose last three digits are zero: 05001 finds its
  // department under 05000.
  put_record(kCities, rec::ARCHIVO_CIUDAD, "05000   " + fit("ANTIOQUIA", 20));
  put_record(kCities, rec::ARCHIVO_CIUDAD, "05001   " + fit("MEDELL\xC3\x8DN", 20));
  put_record(kCups, rec::ARCHIVO_CUPS, fit("890201", 12) + fit("CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL", 80));
  put_record(kCups, rec::ARCHIVO_CUPS, fit("890301", 12) + fit("CONTROL", 80));
  // The key in this file has a 2 before the diagnosis code, so J189 is found as 2J189.
  put_record(kDiagnoses, rec::ARCHIVO_ENFERMEDAD, "2J189" + fit("NEUMONIA", 78));
  put_record(kUnits, rec::ARCHIVO_UNID_SERV, "03" + fit("URGENCIAS", 30));
  Record d(rec::ARCHIVO_PROFESIONALES);
  d.initialize();
  d.put(rec::profesionales::CODIGO, "0000012345");
  d.put(rec::profesionales::NOMBRE, "DRA. MARIA LOPEZ");
  d.put(rec::profesionales::DETALLE, "MEDICINA INTERNA");
  put_record(kProfessionals, rec::ARCHIVO_PROFESIONALES, d.bytes());
}

// A request with gaps in its procedure table: entries 2, 9 and 10 are in the catalogue, entry 7 is
// not, and the rest are blank. The entity, doctor and unit are parameters so that a test can name
// ones that do not exist.
std::string detail_request(std::string_view entity, std::string_view doctor, std::string_view unit) {
  Record r(rec::ARCHIVO_AUTORIZACION);
  r.initialize();
  r.put(au::SUC, "01");
  r.set(au::NRO, 42);
  r.put(au::FECHA, "20240301");
  r.put(au::HORA, "0930");
  r.put(au::ENTID, entity);
  r.put(au::ID, "PAC1");
  r.set(au::TIPO, 2);
  r.set(au::TRIAGE, 3);
  r.put(au::PUERTA, unit);
  r.put(au::CAMA, "C1");
  // The catalogue key is 12 characters and the entry holds 14, so the XY lies beyond the key and
  // must not spoil the lookup.
  r.put(au::CUPS(2), "890201      XY");
  r.set(au::CANT(2), Decimal(-25, 1));
  r.put(au::CUPS(7), "999999");  // not in the catalogue
  r.put(au::CUPS(9), "890301");
  r.set(au::CANT(9), Decimal::whole(1500));
  r.put(au::CUPS(10), "890301");
  r.put(au::JUSTIF(1), "DOLOR \"AGUDO\" *SEVERO*");
  r.put(au::DIAG(1), "J189");
  r.put(au::DIAG(2), "Z999");
  r.set(au::TIPO_SERV(1), 4);
  r.put(au::MEDATEN, doctor);
  r.put(au::OPERELAB, "ADMI");
  return std::string(r.bytes());
}

// Gives the single object of the reply; a reply that is not such a list makes the test fail here.
json detail(const std::string& body) { return json::parse(latin1_to_utf8(body))["DATOAUTORIZ"][0]; }

TEST_F(Authorizations, DetailAnswersTheRequestWithItsNames) {
  seed_masters();
  write_records(kRequests, rec::ARCHIVO_AUTORIZACION, {detail_request("EPS001", "0000012345", "03")});
  // The key is the fifth item; the X and the Y around it must have no effect.
  Response r = call("authorization-request-detail", datosh({kSession, kCompany, "\\CONTROL\\", "X", "01000042", "Y"}));
  std::vector<std::string> lines = filled_lines_of(r.body);
  EXPECT_EQ(lines.size(), 43u) << r.body;  // 40 and the three catalogued procedures
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1].size(), 907u);  // 908, less one for the UTF-8 pair of the municipality
  json o = detail(r.body);
  EXPECT_EQ(o["NRO"], "000042");
  // The 70 characters of the stored name are cut to 35, which ends just after SALUD.
  EXPECT_EQ(o["NOMB_ENT"], "NUEVA EPS SOCIEDAD ANONIMA DE SALUD");
  EXPECT_EQ(o["APELPACI1"], fit("PEREZ", 15));
  EXPECT_EQ(o["NOMPACI2"], fit("LUIS", 12));
  EXPECT_EQ(o["DIRECCPACI"], fit("CALLE 5/2", 30));
  EXPECT_EQ(o["NOMDEP_PACI"], fit("ANTIOQUIA", 20));
  EXPECT_EQ(o["NOMMUN_PACI"], "MEDELL\xC3\x8DN" + b(11));  // the UTF-8 pair as one Latin-1 letter
  // The country prefix and the number run together: 57 and 6041234567.
  EXPECT_EQ(o["TELPACI"], "576041234567");
  EXPECT_EQ(o["CELL_PACI"], "573001234567");
  EXPECT_EQ(o["TIPO"], "2");
  EXPECT_EQ(o["PUERTA"], "03");
  EXPECT_EQ(o["NOM_MEDICO"], fit("DRA. MARIA LOPEZ", 50));
  EXPECT_EQ(o["DETALLE_MEDICO"], fit("MEDICINA INTERNA", 30));
  EXPECT_EQ(o["DESCRIPSERVICIO"], fit("URGENCIAS", 30));
  const json& cups = o["TABLA_CUPS"];
  // Entries 2, 9 and 10 and the blank closing element. Entry 7, whose code is not in the
  // catalogue, is passed over.
  ASSERT_EQ(cups.size(), 4u);
  EXPECT_EQ(cups[0]["CUPS"], "890201");
  EXPECT_EQ(cups[0]["DESCRIP_CUP"], "CONSULTA DE PRIMERA VEZ POR ME");
  // -2.5 is shown with two decimals and its sign behind, in eight characters, followed by eight
  // blanks.
  EXPECT_EQ(cups[0]["CANT"], "   2.50-" + b(8));
  EXPECT_EQ(cups[1]["CANT"], "1500.00 " + b(8));
  EXPECT_EQ(cups[2]["CANT"], b(16));  // zero
  EXPECT_EQ(cups[3]["CUPS"], b(6));
  EXPECT_EQ(o["TABLA_JUST"].size(), 6u);
  EXPECT_EQ(o["TABLA_JUST"][0]["JUSTIF"], fit("DOLOR  AGUDO   SEVERO ", 80));
  ASSERT_EQ(o["TABLA_TIPO"].size(), 16u);
  EXPECT_EQ(o["TABLA_TIPO"][0]["TIPO"], "4");
  EXPECT_EQ(o["TABLA_TIPO"][1]["TIPO"], "0");
  EXPECT_EQ(o["TABLA_TIPO"][15]["TIPO"], "0");
  ASSERT_EQ(o["TABLA_DIAG"].size(), 6u);
  EXPECT_EQ(o["TABLA_DIAG"][0]["NOMBRE"], fit("NEUMONIA", 78));
  // An unknown diagnosis stays in the list with a fixed text for its name, unlike an unknown
  // procedure, which is left out.
  EXPECT_EQ(o["TABLA_DIAG"][1]["NOMBRE"], fit("NO EXISTE DIAG", 78));
  EXPECT_EQ(o["TABLA_DIAG"][4]["DIAG"], b(4));
}

TEST_F(Authorizations, DetailOfMissingCodesAndRequests) {
  seed_masters();
  std::string r = detail_request("NOPE01", "0000099999", "77");
  // Rebuilt from the bytes only to change the patient, which detail_request() always sets to PAC1.
  Record x(rec::ARCHIVO_AUTORIZACION);
  x.assign(r);
  x.put(au::ID, "NOBODY");
  write_records(kRequests, rec::ARCHIVO_AUTORIZACION, {std::string(x.bytes())});
  json o = detail(call("authorization-request-detail", datosh({kSession, kCompany, "\\CONTROL\\", "", "01000042"})).body);
  EXPECT_EQ(o["NOMB_ENT"], fit("NO EXISTE ENTIDAD", 35));
  // Each missing master has its own filler: asterisks for the patient's names and the unit, a text
  // for the entity and the doctor, blanks for the address and the department.
  EXPECT_EQ(o["APELPACI1"], std::string(15, '*'));
  EXPECT_EQ(o["NOMPACI2"], std::string(12, '*'));
  EXPECT_EQ(o["DIRECCPACI"], b(30));
  EXPECT_EQ(o["NOMDEP_PACI"], b(20));
  EXPECT_EQ(o["NOM_MEDICO"], fit("** MEDICO NO EXISTE **", 50));
  EXPECT_EQ(o["DETALLE_MEDICO"], b(30));
  EXPECT_EQ(o["DESCRIPSERVICIO"], std::string(30, '*'));
  // The key is taken as it comes: 0142 is not completed to 01000042 and finds nothing.
  expect_error_page(call("authorization-request-detail", datosh({kSession, kCompany, "\\CONTROL\\", "", "0142"})),
                    "KQ-1", "01", "authorization-request-detail");
  // A catalogue that does not open is answered, not taken as empty.
  remove_file(kCups);
  Response failed = call("authorization-request-detail", datosh({kSession, kCompany, "\\CONTROL\\", "", "01000042"}));
  EXPECT_EQ(error_page(failed.body).statuscode, "35");
}

// ---- the patient change audit ----


Record current_patient() {
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(pa::COD, "PAC1");
  p.put(pa::NOMBRE, fit("PEREZ", 15) + fit("DIAZ", 15) + fit("JOSE", 12) + fit("LUIS", 12));
  p.put(pa::TIPO, "S");
  p.put(pa::EPS, "EPS001");
  // Some fields are put by position and length; the tests below use the same positions to make
  // them differ.
  p.put(at(94, 1), "1");
  p.put(at(146, 1), "0");
  p.put(at(1115, 2), "06");
  p.put(at(225, 1), "6");
  p.put(pa::OBSERV, "OBSERVACION");
  return p;
}

// An audit record whose subject is taken from the image, so a record made from another patient's
// image is filed under that patient.
std::string change(std::string_view date, std::string_view time, std::string_view op, char kind, const Record& image) {
  Record a(rec::ARCHIVO_AUD);
  a.clear();
  a.put(rec::aud::PROCESS, "TQ482 ");
  a.put(rec::aud::SUBJECT, image.get(pa::COD));
  a.put(rec::aud::DATE, date);
  a.put(rec::aud::TIME, time);
  a.put(rec::aud::OPERATOR, op);
  a.put(rec::aud::NOVELTY, std::string(1, kind));
  a.put(rec::aud::IMAGE, image.bytes());
  return std::string(a.bytes());
}

// Tests of the audit report. The audit files carry part of the company's identification in their
// names, so SetUp reads it before any test asks for a name.
class PatientChangeAudit : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    Record company_record = records_in(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS)[0];
    // Four characters of the identification, from the seventh on.
    id4_ = std::string(company_record.get(rec::usuarios::NIT).substr(6, 4));
    put_record(kPatients, rec::ARCHIVO_PACIENTES, current_patient().bytes());
  }
  // `month_year` is the month and two digits of the year: "1223" is December 2023.
  std::string name(std::string_view month_year) {
    return demo::Writer::data("PROG\\DATOS\\AUD\\") + id4_ + "-" + std::string(month_year) + ".DAT";
  }
  // A patient of "*" and an entity of "******" mean no filter; the dates are inclusive at both
  // ends.
  Response report(std::string_view patient, std::string_view entity, std::string_view start, std::string_view end) {
    return call("patient-change-audit",
                datosh({kSession, kCompany, "\\CONTROL\\", patient, entity, start, end, "ADM1"}));
  }
  std::string id4_;
};

TEST_F(PatientChangeAudit, FieldsThatDifferAcrossTwoMonths) {
  Record before = current_patient();
  before.put(pa::_1ER_APEL, "PERES");   // 01
  before.put(at(146, 1), " ");          // 11: blank and "0" are equal
  before.put(pa::TIPO, "C");            // 12
  before.put(at(94, 1), "2");           // 13: now 1, N12
  before.put(at(1115, 2), "00");        // 16: now 06, N23
  before.put(at(225, 1), "1");          // 17: now 6, N14
  before.put(pa::DIRECC, "VIEJA");      // 08: now blank, no element
  Record other = current_patient();
  other.put(at(225, 1), "4");           // 4 is taken as 1
  // Only the first record counts: the second is a day before the start and the third is of change
  // kind 7.
  write_records(name("1223"), rec::ARCHIVO_AUD,
                {change("20231230", "090500", "OPE1", '8', before), change("20231229", "101010", "OPE1", '8', before),
                 change("20231231", "235959", "OPE2", '7', before)});
  // The first two are within the period, the second on its very last day; 10 January is past the
  // end.
  write_records(name("0124"), rec::ARCHIVO_AUD,
                {change("20240102", "070000", "OPE3", '8', before), change("20240103", "070000", "OPE3", '8', other),
                 change("20240110", "070000", "OPE3", '8', before)});
  Response r = report("*", "******", "20231230", "20240103");
  json list = json::parse(latin1_to_utf8(r.body))["BASEDATOS"];
  std::vector<std::string> seen;
  // The date and the field code together show both the order and which differences were reported.
  for (const json& e : list) seen.push_back(e["FECHA"].get<std::string>() + " " + e["CAMPO"].get<std::string>());
  EXPECT_EQ(seen, (std::vector<std::string>{"DIC 30/2023 01", "DIC 30/2023 12", "DIC 30/2023 13", "DIC 30/2023 16",
                                            "DIC 30/2023 17", "ENE 02/2024 01", "ENE 02/2024 12", "ENE 02/2024 13",
                                            "ENE 02/2024 16", "ENE 02/2024 17", "ENE 03/2024 17",
                                            b(11) + " " + b(2)}));
  // Five differences on 30 December, five on 2 January, one on 3 January and the blank closing
  // element.
  ASSERT_EQ(list.size(), 12u);
  EXPECT_EQ(list[0]["HORA"], "09:05");
  EXPECT_EQ(list[0]["ADMI"], "OPE1");
  EXPECT_EQ(list[0]["DESCIP_CAMPO"], fit("1ER APELLIDO", 30));
  EXPECT_EQ(list[0]["DATOANT"], fit("PERES", 30));
  EXPECT_EQ(list[0]["DATOACT"], fit("PEREZ", 30));
  EXPECT_EQ(list[0]["NOVEDAD"], "   ");
  // The name is cut to 50 characters, which leaves 8 of the 12 of the second name.
  EXPECT_EQ(list[0]["NOM_PACI"], fit("PEREZ", 15) + fit("DIAZ", 15) + fit("JOSE", 12) + fit("LUIS", 8));
  EXPECT_EQ(list[0]["OBSERV_PACI"], fit("OBSERVACION", 50));
  EXPECT_EQ(list[1]["DATOANT"], fit("CONTRIBUTIVO", 30));
  EXPECT_EQ(list[2]["NOVEDAD"], "N12");
  EXPECT_EQ(list[2]["DATOANT"], fit("BENEFICIARIO", 30));
  EXPECT_EQ(list[3]["NOVEDAD"], "N23");
  // The stored text has the single byte 9D here, which becomes two bytes in UTF-8.
  EXPECT_EQ(list[3]["DATOACT"], "< 12 A\xC2\x9DOS" + b(21));
  EXPECT_EQ(list[4]["DATOANT"], fit("AC", 30));
  EXPECT_EQ(list[4]["DATOACT"], fit("SU", 30));
  EXPECT_EQ(list[4]["NOVEDAD"], "N14");
  // The image holds a 4, shown with the same text as a 1.
  EXPECT_EQ(list[10]["DATOANT"], fit("AC", 30));
  EXPECT_EQ(list[11]["PACI"], b(15));
}

TEST_F(PatientChangeAudit, AStartCenturiesBackReadsEachMonthsFileOnce) {
  Record before = current_patient();
  before.put(pa::_1ER_APEL, "PERES");
  write_records(name("1223"), rec::ARCHIVO_AUD, {change("20231230", "090500", "OPE1", '8', before)});
  write_records(name("0124"), rec::ARCHIVO_AUD, {change("20240102", "070000", "OPE3", '8', before)});
  // The files are named by the month and two digits of the year: a start a
  // century or more back reads what the months since it name, each once.
  struct Case {
    const char* start;
    const char* near;  // the start of the same files' months without the centuries
    const char* end;
  };
  const Case cases[] = {{"19231230", "20231230", "20240103"}, {"18231230", "20231230", "99999999"},
                        {"00231201", "20231201", "20240131"}};
  for (const Case& k : cases) {
    // The near start sets the expected reply: one surname change in each of the two files and the
    // closing element, three in all.
    const Response want = report("*", "******", k.near, k.end);
    ASSERT_EQ(json::parse(latin1_to_utf8(want.body))["BASEDATOS"].size(), 3u) << want.body;
    // Whole replies are compared, so a file read twice would show as repeated elements.
    EXPECT_EQ(report("*", "******", k.start, k.end).body, want.body) << k.start;
  }
}

TEST_F(PatientChangeAudit, FiltersAndEmptyAnswers) {
  Record before = current_patient();
  before.put(pa::_1ER_APEL, "PERES");
  Record stranger = before;
  stranger.put(pa::COD, "PAC2");
  stranger.put(pa::EPS, "EPS999");
  write_records(name("0324"), rec::ARCHIVO_AUD,
                {change("20240305", "080000", "OPE1", '8', before), change("20240306", "080000", "OPE1", '8', stranger)});
  auto count = [](const Response& r) { return json::parse(latin1_to_utf8(r.body))["BASEDATOS"].size(); };
  // The stranger is not on file: the comparison runs on a blank record
  // whose name is the identification, so only the first surname and the
  // relationship (blank now: 00) differ.
  EXPECT_EQ(count(report("*", "******", "20240301", "20240331")), 4u);
  EXPECT_EQ(count(report("PAC1", "******", "20240301", "20240331")), 2u);
  // EPS999 is found only in the stranger's audit image, as that patient has no record on file.
  EXPECT_EQ(count(report("*", "EPS999", "20240301", "20240331")), 3u);
  json missing = json::parse(latin1_to_utf8(report("PAC2", "******", "20240301", "20240331").body))["BASEDATOS"];
  ASSERT_EQ(missing.size(), 3u);
  EXPECT_EQ(missing[0]["DATOACT"], fit("PAC2", 30));
  EXPECT_EQ(missing[1]["DATOACT"], fit("COTIZANTE", 30));
  EXPECT_EQ(missing[1]["NOVEDAD"], "N11");
  expect_error_page(report("PAC3", "******", "20240301", "20240331"), "KQ-1", "08", "patient-change-audit");
  // The March file is there, but both of its records are earlier than the start, so this is
  // answered as nothing found and not as a missing file.
  expect_error_page(report("*", "******", "20240307", "20240331"), "KQ-1", "08", "patient-change-audit");
  Response no_file = report("*", "******", "20240401", "20240430");
  EXPECT_EQ(error_page(no_file.body).statuscode, "35");
  // Two requests of one operator at once each have their own work file.
  std::vector<std::thread> callers;
  std::vector<size_t> sizes(4);
  for (size_t i = 0; i < sizes.size(); ++i)
    callers.emplace_back([&, i] { sizes[i] = count(report("*", "******", "20240301", "20240331")); });
  for (std::thread& c : callers) c.join();
  // A work file shared between the requests could mix their elements and change the count of 4.
  for (size_t s : sizes) EXPECT_EQ(s, 4u);
}

}  // namespace
}  // namespace ips::test
