// The master-code lookups over HTTP on the demo root.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <cctype>
#include <thread>

#include "vocabulary/fixed.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

// Sends master-code lookups to the host and compares the whole page, then checks what stands
// before a lookup can answer: the session record, the web configuration and the company's file
// names. The fixtures rewrite or remove the demo files, send a request built by datosh, and read
// either the plain answer or an error page taken apart by error_page. Some tests also read the
// files back with records_of, because a request may delete session records or create the
// configuration file. The last tests cover many clients at once and what remains on disk after the
// host is killed.
std::string lookup(const std::string& code) { return datosh({kSession, kCompany, "01", code, "0000"}); }

// The members are bare pointers and the cases run long after they are registered, so they must
// point to string literals or other static text.
struct LookupCase {
  const char* module;
  const char* code;
  const char* answer;  // the page: the answer record without its trailing blanks
};

// The TEST_F tests below share this fixture but have no parameter, so GetParam must not be called
// in them.
class Lookups : public DemoTest, public ::testing::WithParamInterface<LookupCase> {};

// The comparison is exact, so inner blanks and bars count. A second field that is missing from the
// answer fails as well as a wrong code.
TEST_P(Lookups, AnswersTheRecordOrNotFound) {
  const LookupCase& c = GetParam();
  Response r = call(c.module, lookup(c.code));
  ASSERT_EQ(r.status, 200) << r.error;
  EXPECT_EQ(r.body, c.answer);
}

// Answers are written after trailing blanks are dropped. A city that is not found keeps "01|", 20
// blanks and a bar, 24 characters, while its last blank field disappears.
INSTANTIATE_TEST_SUITE_P(
    Demo, Lookups,
    ::testing::Values(
        LookupCase{"city-code-lookup", "11001", "00|BOGOTA              |S"},
        LookupCase{"city-code-lookup", "1100199", "00|BOGOTA              |S"},  // code cut to 5
        LookupCase{"city-code-lookup", "1100", "01|                    |"},      // 4 characters: not found
        LookupCase{"city-code-lookup-legacy", "11001", "00|BOGOTA"},
        LookupCase{"country-code-lookup", "170", "00|COLOMBIA"},
        LookupCase{"country-code-lookup", "999", "01|"},
        LookupCase{"occupation-code-lookup", "21", "00|MEDICOS GENERALES"},      // number form: 0021
        LookupCase{"occupation-code-lookup", "12345", "00|ENFERMEROS"},          // last 4 digits: 2345
        LookupCase{"school-code-lookup", "O11001000001", "00|COLEGIO DISTRITAL SAN JOSE"},
        LookupCase{"entity-code-lookup", "EPS001",
                   "00|EPS SALUD TOTAL                                                       |0800130907|4"},
        LookupCase{"entity-code-lookup", "XXX000", "01|                                                                      |          |"},
        LookupCase{"chronic-condition-lookup", "002", "00|DIABETES MELLITUS"},
        LookupCase{"patient-class-lookup", "02", "00|SUBSIDIADO"},
        LookupCase{"third-party-lookup", "0900123456", "00|CLINICA DEMO IPS"},
        LookupCase{"third-party-lookup", "900123456", "01|"},  // text form: all 10 digits needed
        LookupCase{"professional-code-lookup", "123", "00|GOMEZ PEREZ JUAN CARLOS"},
        LookupCase{"professional-code-lookup", "000079555444", "00|RODRIGUEZ ANA MARIA"},  // last 10 digits
        LookupCase{"professional-code-lookup", "", "01|"},
        LookupCase{"patient-class-lookup-legacy", "01", "00|CONTRIBUTIVO"},
        LookupCase{"country-code-lookup-legacy", "862", "00|VENEZUELA"},
        LookupCase{"chronic-condition-lookup-legacy", "001", "00|HIPERTENSION ARTERIAL"},
        LookupCase{"occupation-code-lookup-legacy", "21", "00|MEDICOS GENERALES"},
        LookupCase{"third-party-lookup-legacy", "0900123456", "00|CLINICA DEMO IPS"},
        LookupCase{"third-party-lookup-legacy", "900123456", "01|"}),
    [](const ::testing::TestParamInfo<LookupCase>& info) {
      // The index keeps names unique when two codes become equal after the replacement below. The
      // first case becomes city_code_lookup_11001_0.
      std::string n = std::string(info.param.module) + "_" + info.param.code + "_" + std::to_string(info.index);
      // GoogleTest takes only letters, digits and underscores in a parameter name, and the module
      // names contain hyphens. The cast matters because isalnum is undefined for negative char
      // values.
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// Answers keep the record's full width: the found city answer is 25 characters
// and the not-found one is blanks of the same widths; a lookup after a found
// one never shows the earlier record.
// The older professional build reads the older company's 2556-byte records.
TEST_F(Lookups, OlderProfessionalBuildReadsTheOlderLayout) {
  EXPECT_EQ(call("professional-code-lookup-legacy", datosh({kSession, "ANTIGUA", "01", "123", "0000"})).body,
            "00|GOMEZ PEREZ JUAN CARLOS");
  // The neighbouring code has no record, which shows that the first answer came from a key match
  // and not from whichever record was read first.
  EXPECT_EQ(call("professional-code-lookup-legacy", datosh({kSession, "ANTIGUA", "01", "124", "0000"})).body, "01|");
}

TEST_F(Lookups, NotFoundAfterFoundCarriesNoData) {
  // The found lookup comes first to fill the record with data that the next answer must not carry.
  EXPECT_EQ(call("entity-code-lookup", lookup("EPS002")).body.substr(0, 12), "00|NUEVA EPS");
  Response r = call("entity-code-lookup", lookup("ZZZ999"));
  EXPECT_EQ(r.body.substr(0, 3), "01|");
  // The search starts after "01|". From there on the page may hold blanks and bars and nothing
  // else.
  EXPECT_EQ(r.body.find_first_not_of(" |", 3), std::string::npos) << r.body;
}

TEST_F(Lookups, AnswersUnderEveryFormOfTheRequest) {
  const std::string want = "00|BOGOTA              |S";
  EXPECT_EQ(get("city-code-lookup", "datosh=" + url_encode(lookup("11001"))).body, want);
  EXPECT_EQ(post_multipart("city-code-lookup", {{"datosh", lookup("11001")}}).body, want);
  // The same module also answers under its name with .dll appended, here with a URL-encoded form
  // body.
  EXPECT_EQ(host().request("POST", "/city-code-lookup.dll", "datosh=" + url_encode(lookup("11001")),
                           {{"Content-Type", "application/x-www-form-urlencoded"}})
                .body,
            want);
  // An unknown module is an HTTP 404, while a refused lookup on a known module is an error page
  // under status 200.
  EXPECT_EQ(post("no-such-lookup", {{"datosh", lookup("11001")}}).status, 404);
}

TEST_F(Lookups, UnknownSessionIsRefused) {
  // The key is a 15-digit identifier followed by 14 more characters, 29 in total.
  Response r = call("city-code-lookup", datosh({"999999999999999XXXXXXXXXXXXXX", kCompany, "01", "11001", "0000"}));
  ErrorPage e = error_page(r.body);
  ASSERT_TRUE(e.parsed) << r.body;
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "UM");
  EXPECT_EQ(e.programa_id, "999999999999999XXXXXXXXXXXXXX");
}

TEST_F(Lookups, OlderBuildsAnswerTheSessionInTheirForm) {
  Response r = call("country-code-lookup-legacy",
                    datosh({"999999999999999XXXXXXXXXXXXXX", kCompany, "01", "170", "0000"}));
  ErrorPage e = error_page(r.body);
  ASSERT_TRUE(e.parsed) << r.body;
  // The older form has the two-character code KQ, the refused key as the received data, and the
  // message in the place of the program name. A client has to read the fields differently for the
  // two forms.
  EXPECT_EQ(e.statuscode, "KQ");
  EXPECT_EQ(e.datosrecibidos, "999999999999999XXXXXXXXXXXXXX");
  EXPECT_EQ(e.programa_id, "Sesion no valida!");
}

TEST_F(Lookups, MissingMasterFileAnswers35WithItsName) {
  Response r = call("professional-code-lookup", datosh({kSession, "NOEXISTE", "01", "123", "0000"}));
  ErrorPage e = error_page(r.body);
  ASSERT_TRUE(e.parsed) << r.body;
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/NOEXISTE/CONTROL/KQ-ARCHPROF.DAT");
  // The request went to professional-code-lookup, yet the page names the legacy module. The test
  // fixes that name, so it can't be derived from the request path.
  EXPECT_EQ(e.programa_id, "professional-code-lookup-legacy");
}

// A company directory or code that would climb out of the data share builds
// no name: the answer is the missing-file answer and nothing is opened.
TEST_F(Lookups, CompanyDirectoryWithPathCharactersGetsTheMissingFileAnswer) {
  // The list covers backslashes, a drive prefix, a forward slash and a bare parent directory. The
  // last entry ends in an ordinary name but is refused for what comes before it.
  for (const char* bad : {"..\\..\\x", "C:", "A/B", "..", "X\\..\\..\\EMPRESA"}) {
    Response r = call("patient-class-lookup", datosh({kSession, bad, "01", "01", "0000"}));
    ErrorPage e = error_page(r.body);
    ASSERT_TRUE(e.parsed) << bad << ": " << r.body;
    EXPECT_EQ(e.statuscode, "35") << bad;
    // The reported name stops at the share root, so no part of the refused directory appears in
    // it.
    EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/") << bad;
  }
}

TEST_F(Lookups, BadDatoshGetsAClearAnswerAndTheHostStaysUp) {
  // The length is given because the constructor would otherwise stop at the first NUL and yield an
  // empty string.
  std::string nul("\0\0\0\0", 4);
  std::string big(1 << 20, 'A');
  // The inputs are an empty text, empty fields, one field of 1,048,576 characters, NUL bytes,
  // bytes above 0x7F and a text without separators. They all end as an unknown session, KQ-2, and
  // none as an HTTP error.
  for (const std::string& d : {std::string(), std::string("|||||"), big, nul + "|" + nul,
                               std::string("\xff\xfe\xc3\xa1|\x80"), std::string("sin barras")}) {
    Response r = call("city-code-lookup", d);
    ASSERT_EQ(r.status, 200);
    ErrorPage e = error_page(r.body);
    ASSERT_TRUE(e.parsed) << r.body.substr(0, 80);
    EXPECT_EQ(e.statuscode, "KQ-2");
  }
  // A form without the datosh field gets the same answer as an empty one.
  Response missing = post("city-code-lookup", {{"otro", "x"}});
  EXPECT_EQ(error_page(missing.body).statuscode, "KQ-2");
  // A normal lookup at the end shows that the host still serves after the bad requests.
  EXPECT_EQ(call("city-code-lookup", lookup("11001")).body, "00|BOGOTA              |S");
}

// ---- the session check -----------------------------------------------------------

class SessionCheck : public DemoTest {
 protected:
  static std::string sesion_file() { return std::string(demo::kWebFolder) + "KQ-SESION.DAT"; }
  // Joins the identifier and the rest of the session key. The rest may be shorter than 14
  // characters where a test needs the identifier alone.
  static std::string key(const char* id, const char* rest) { return std::string(id) + rest; }
};

TEST_F(SessionCheck, LaterRecordsOfTheIdentifierAreDeleted) {
  write_records(sesion_file(), rec::ARCHIVO_SESION,
                {key("000000000000077", "AAAAAAAAAAAAAA") + "OPE1",
                 key("000000000000077", "BBBBBBBBBBBBBB") + "OPE2",
                 key("000000000000077", "CCCCCCCCCCCCCC") + "OPE3",
                 key("000000000000078", "AAAAAAAAAAAAAA") + "OPE4"});
  // A request carrying the second key of its identifier goes on; its own record goes.
  Response r = call("country-code-lookup",
                    datosh({key("000000000000077", "BBBBBBBBBBBBBB"), kCompany, "01", "170", "0000"}));
  // The request passes although its own record is the second one, because the check goes by the
  // identifier and not by the whole key.
  EXPECT_EQ(r.body, "00|COLOMBIA");
  auto left = records_of(sesion_file(), rec::ARCHIVO_SESION);
  ASSERT_EQ(left.size(), 2u);
  // 15 + 14 + 4 = 33 characters, the key and the operator text behind it, so the survivor is known
  // to be the first record and not a rewritten one.
  EXPECT_EQ(left[0].substr(0, 33), key("000000000000077", "AAAAAAAAAAAAAA") + "OPE1");
  EXPECT_EQ(left[1].substr(0, 15), "000000000000078");
  // The next request deletes nothing more.
  EXPECT_EQ(call("country-code-lookup", datosh({key("000000000000077", "ZZ"), kCompany, "01", "170", ""})).body,
            "00|COLOMBIA");
  // ZZ belongs to no stored key, and the request still passed on identifier 77. With one record
  // left for it, there was nothing more to delete.
  EXPECT_EQ(records_of(sesion_file(), rec::ARCHIVO_SESION).size(), 2u);
}

TEST_F(SessionCheck, OnlyLargerOrSmallerIdentifiersAnswerKq2) {
  write_records(sesion_file(), rec::ARCHIVO_SESION,
                {key("000000000000010", "A"), key("000000000000090", "A")});
  // 50 falls between the two stored identifiers, 5 before the first and 99 after the last, so a
  // search that accepts the next record it meets would fail here.
  for (const char* id : {"000000000000050", "000000000000005", "000000000000099"}) {
    ErrorPage e = error_page(call("city-code-lookup", datosh({key(id, "XXXXXXXXXXXXXX"), kCompany, "01", "11001", "0000"})).body);
    EXPECT_EQ(e.statuscode, "KQ-2") << id;
  }
  // A refused request must leave the session file as it was.
  EXPECT_EQ(records_of(sesion_file(), rec::ARCHIVO_SESION).size(), 2u);
}

// The check starts at the first record whose identifier is not below the
// request's (as bytes) and compares the identifiers as numbers: a stored
// identifier that is not plain digits (an overpunched last digit, blanks,
// letters) holds the session when it is reached and its number is the
// request's, whatever the bytes; plain digits compare as they read.
TEST_F(SessionCheck, IdentifiersAreComparedAsNumbers) {
  // Pairs appear in both directions because the byte order makes the check one-sided: which value
  // is stored and which is asked changes the result.
  struct Case {
    const char* stored;
    const char* asked;
  } cases[] = {
      {"000000000000077", "000000000000077"}, {"000000000000077", "000000000000078"},
      {"00000000000007G", "000000000000077"}, {"000000000000077", "00000000000007G"},
      {"00000000000007P", "000000000000077"}, {" 00000000000077", "000000000000077"},
      {"0000000000000 7", "000000000000007"}, {"00000000000007A", "00000000000007A"},
      {"ABCDEFGHIJKLMNO", "000000000000000"}, {"000000000000000", "ABCDEFGHIJKLMNO"},
  };
  for (const Case& c : cases) {
    write_records(sesion_file(), rec::ARCHIVO_SESION, {key(c.stored, "AAAAAAAAAAAAAA") + "OPE1"});
    // Both conditions are needed. Stored ...77 against asked ...7G fails the first, since '7'
    // sorts below 'G' and the record is never reached, so KQ-2 is expected whatever the numbers
    // are. A stored leading blank also sorts below '0' and fails the same way.
    const bool same = std::string_view(c.stored) >= std::string_view(c.asked) &&
                      read_unsigned(c.stored, 15, 0) == read_unsigned(c.asked, 15, 0);
    Response r = call("city-code-lookup", datosh({key(c.asked, "AAAAAAAAAAAAAA"), kCompany, "01", "11001", "0000"}));
    if (same) {
      EXPECT_EQ(r.body, "00|BOGOTA              |S") << c.stored << " / " << c.asked;
    } else {
      EXPECT_EQ(error_page(r.body).statuscode, "KQ-2") << c.stored << " / " << c.asked;
    }
  }
  copy_demo(host().root());
}

TEST_F(SessionCheck, MissingSessionFileAnswers35) {
  remove_file(sesion_file());
  ErrorPage e = error_page(call("city-code-lookup", lookup("11001")).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "D:/WEB/MAIN-NOVAL/DATOS/KQ-SESION.DAT");
  // As with the master files, the name on the page is that of the legacy module, although the
  // current one was called.
  EXPECT_EQ(e.programa_id, "city-code-lookup-legacy");
  copy_demo(host().root());
}

// ---- the web configuration ------------------------------------------------------

class WebConfig : public DemoTest {
 protected:
  static std::string usunet_file() { return std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT"; }
  // Builds a configuration record in which the user and server are chosen by the test.
  // initialize() runs first so that the remaining items have their starting values; after the puts
  // it would wipe them.
  static std::string configured(std::string_view user, std::string_view server = demo::kServer) {
    Record u(rec::ARCHIVO_USUNET);
    u.initialize();
    u.put(rec::usunet::USUARIO, user);
    u.put(rec::usunet::SERVIDOR, server);
    return std::string(u.bytes());
  }
  // The tests here leave a blank user or no file at all, and either one makes later lookups fail.
  // GoogleTest runs TearDown after a failed assertion too, so the working record comes back in
  // that case as well.
  void TearDown() override { write_records(usunet_file(), rec::ARCHIVO_USUNET, {configured("DEMO")}); }
};

TEST_F(WebConfig, BlankUserItemAnswersVali) {
  write_records(usunet_file(), rec::ARCHIVO_USUNET, {configured("")});
  ErrorPage e = error_page(call("city-code-lookup", lookup("11001")).body);
  EXPECT_EQ(e.statuscode, "Vali");
  // The wording is singular here. The lists use the plural "usuarios" when they have just created
  // the file, so the two cases can be told apart by the message.
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(e.programa_id, "Kq");
  // One character at the item's last position is enough.
  write_records(usunet_file(), rec::ARCHIVO_USUNET, {configured(std::string(59, ' ') + "X")});
  EXPECT_EQ(call("city-code-lookup", lookup("11001")).body, "00|BOGOTA              |S");
}

TEST_F(WebConfig, OlderBuildsAnswerWithTheirMessageRecord) {
  write_records(usunet_file(), rec::ARCHIVO_USUNET, {configured("")});
  // A two-character code field cuts "Vali" to "Va"; the older city lookup
  // keeps the four-character record of the current frame.
  EXPECT_EQ(error_page(call("school-code-lookup-legacy", lookup("O11001000001")).body).statuscode, "Va");
  EXPECT_EQ(error_page(call("city-code-lookup-legacy", lookup("11001")).body).statuscode, "Vali");
  remove_file(usunet_file());
  // With the file gone, the older build reports the file status and name instead of its
  // configuration message.
  ErrorPage e = error_page(call("entity-code-lookup-legacy", lookup("EPS001")).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "D:/WEB/MAIN-NOVAL/DATOS/KQ-ARCHUSU.DAT");
  EXPECT_EQ(e.programa_id, "entity-code-lookup-legacy");
}

TEST_F(WebConfig, LookupsDoNotCreateAMissingFile) {
  remove_file(usunet_file());
  ErrorPage e = error_page(call("city-code-lookup", lookup("11001")).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "D:/WEB/MAIN-NOVAL/DATOS/KQ-ARCHUSU.DAT");
  // The lists do create this file when it is missing, so this pins a difference between the two
  // kinds of module.
  EXPECT_TRUE(records_of(usunet_file(), rec::ARCHIVO_USUNET).empty());
}

TEST_F(WebConfig, EmptyFileAnswersTheReadStatus) {
  write_records(usunet_file(), rec::ARCHIVO_USUNET, {});
  ErrorPage e = error_page(call("city-code-lookup", lookup("11001")).body);
  // The file opens but has no record to read, which gives 10, whereas a missing file gives 35.
  EXPECT_EQ(e.statuscode, "10");
  EXPECT_EQ(e.datosrecibidos, "D:/WEB/MAIN-NOVAL/DATOS/KQ-ARCHUSU.DAT");
}

TEST_F(WebConfig, ListsCreateTheMissingFileThenAnswerMissingConfiguration) {
  remove_file(usunet_file());
  ErrorPage first = error_page(call("neighbourhood-list", datosh({kSession, kCompany, "\\CONTROL\\"})).body);
  EXPECT_EQ(first.statuscode, "Vali");
  EXPECT_EQ(first.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(first.programa_id, "Kq");
  // The new file holds one initialised record: a zero, 60 blanks and ten zeros, at offsets 0, 1
  // and 61. Its user item is blank, so it does not count as configured.
  auto created = records_of(usunet_file(), rec::ARCHIVO_USUNET);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].substr(0, 1), "0");
  EXPECT_EQ(created[0].substr(61, 10), "0000000000");
  EXPECT_EQ(created[0].substr(1, 60), std::string(60, ' '));
  // The second call must follow the first without a reset. It finds the record just created and
  // fails on the blank user, hence the singular message.
  ErrorPage second = error_page(call("neighbourhood-list", datosh({kSession, kCompany, "\\CONTROL\\"})).body);
  EXPECT_EQ(second.datosrecibidos, "Falta configurar usuario");
  // The school list answers both under KQ-2 with its identifier.
  remove_file(usunet_file());
  ErrorPage school = error_page(call("school-list", datosh({kSession, kCompany, "\\CONTROL\\"})).body);
  EXPECT_EQ(school.statuscode, "KQ-2");
  EXPECT_EQ(school.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(school.programa_id, "school-list");
}

TEST_F(WebConfig, CompanyRootTooLongForTheNameFieldLeavesTheNameIncomplete) {
  // A 20-character server item and a 24-character company directory make a
  // 47-character company root: the 24-character relative name no longer fits
  // the 70-character field of the professional lookup, but fits the
  // 100-character field of the third-party lookup.
  write_records(usunet_file(), rec::ARCHIVO_USUNET, {configured("DEMO", "SERVIDOR01/DATOSXXXXX")});
  // The server text passed above has 21 characters and loses its last X in the 20-character item.
  // The root is then 2 + 20 + 1 + 24 = 47, and 47 + 24 = 71 is one more than 70.
  std::string dir(24, 'Z');
  ErrorPage e = error_page(call("professional-code-lookup", datosh({kSession, dir, "01", "123", "0000"})).body);
  EXPECT_EQ(e.statuscode, "35");
  // A name that does not fit is left out whole and not cut, so the page shows the company root
  // alone.
  EXPECT_EQ(e.datosrecibidos, "//SERVIDOR01/DATOSXXXX/" + dir);
  ErrorPage t = error_page(call("third-party-lookup", datosh({kSession, dir, "01", "0900123456", "0000"})).body);
  EXPECT_EQ(t.datosrecibidos, "//SERVIDOR01/DATOSXXXX/" + dir + "/CONTROL/KQ-ARCHTER.DAT");
  // One character less and the name fits.
  ErrorPage f = error_page(call("patient-class-lookup", datosh({kSession, dir.substr(1), "01", "01", "0000"})).body);
  // With 23 characters of directory the root is 46, and 46 + 24 = 70 fills the field exactly.
  EXPECT_EQ(f.datosrecibidos, "//SERVIDOR01/DATOSXXXX/" + dir.substr(1) + "/CONTROL/KQ-CLASPACI.DAT");
}

// ---- concurrency -------------------------------------------------------------------

TEST_F(Lookups, ConcurrentClientsEachGetTheirOwnAnswer) {
  // Three found cities and one not found have different pages, so an answer delivered to the wrong
  // client shows up as a mismatch.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"11001", "00|BOGOTA              |S"}, {"05001", "00|MEDELLIN            |S"},
      {"76001", "00|CALI                |S"}, {"99999", "01|                    |"}};
  // 64 clients on kept connections, 40 requests each, the cases in turn.
  constexpr int kClients = 64, kRequests = 40;
  // The threads only count. The expectations run in the main thread once they have finished, which
  // gives one total instead of up to 2560 separate failures.
  std::atomic<int> wrong{0}, done{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < kClients; ++t)
    clients.emplace_back([&, t] {
      // The connection belongs to one thread and is reused for its 40 requests, so no locking is
      // needed around it.
      HttpConnection c(host().port());
      for (int i = 0; i < kRequests; ++i) {
        // Starting at t makes neighbouring clients ask for different codes at the same step.
        // Client 1 at i = 2 takes (1 + 2) % 4 = 3, the code that is not found.
        const auto& [code, want] = cases[static_cast<size_t>(t + i) % cases.size()];
        Response r = c.request("POST", "/city-code-lookup", "datosh=" + url_encode(lookup(code)),
                               {{"Content-Type", "application/x-www-form-urlencoded"}});
        if (r.status != 200 || r.body != want) ++wrong;
        ++done;
      }
    });
  // Joining comes before the counters are read, and also before the locals captured by reference
  // go out of scope.
  for (auto& c : clients) c.join();
  EXPECT_EQ(wrong.load(), 0);
  // 64 * 40 = 2560. Without this check, a loop that made no requests would pass with zero wrong
  // answers.
  EXPECT_EQ(done.load(), kClients * kRequests);
}

}  // namespace
}  // namespace ips::test

namespace ips::test {
namespace {

// What a request wrote before its answer went out survives the death of the
// host: the session check's deletes are there after a kill -9.
class Durability : public DemoTest {};

TEST_F(Durability, WritesOfAnAnsweredRequestSurviveAKill) {
  const std::string file = std::string(demo::kWebFolder) + "KQ-SESION.DAT";
  std::vector<std::string> sessions;
  // The 50 keys share identifier 77 and differ in the rest, 1000 to 1049, so a single request has
  // 49 records to delete.
  for (int i = 0; i < 50; ++i) sessions.push_back("000000000000077" + fit(std::to_string(1000 + i), 14));
  write_records(file, rec::ARCHIVO_SESION, sessions);
  Response r = call("city-code-lookup", datosh({sessions[7], kCompany, "01", "11001", "0000"}));
  // The answer must have arrived before the kill, because the guarantee covers answered requests
  // and not those still running.
  ASSERT_EQ(r.body, "00|BOGOTA              |S");
  // SIGKILL can't be caught, so the host has no chance to write out anything it still holds in
  // memory.
  ASSERT_EQ(::kill(host().pid(), SIGKILL), 0);
  host().stop();
  // The file is read directly after the host has gone, so the result shows what reached the file
  // and not what a running host would report.
  auto left = records_of(file, rec::ARCHIVO_SESION);
  ASSERT_EQ(left.size(), 1u);
  // The first record stays although the request carried the eighth key. The comparison covers 15 +
  // 14 = 29 characters, the key without the rest of the record.
  EXPECT_EQ(left[0].substr(0, 29), sessions[0]);
}

}  // namespace
}  // namespace ips::test
