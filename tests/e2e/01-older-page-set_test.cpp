// The older page set's session check over HTTP, through a probe module that
// runs the older page set's build of the frame: a session of an earlier day,
// or one whose hour plus 3 is below the current hour, is deleted and answered
// with the error page ERROR.HTML.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "vocabulary/fixed.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

const std::string kOldestSessions = "D:\\prognoval\\DATOS\\KQ-SESION.DAT";
const std::string kOldestConfig = "D:\\prognoval\\DATOS\\KQ-ARCHUSU.DAT";

// The request clock of the suite: 15 March 2024, 12:00:00.
class OlderSessionCheck : public DemoTest {
 protected:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315120000"}}}); }

  // A session record: the 15-digit identifier, its day and hour, then the
  // operator at 29.
  static std::string session(std::string_view id, std::string_view day, std::string_view hour,
                             std::string_view rest = "WXYZ") {
    return fit(std::string(id) + std::string(day) + std::string(hour) + std::string(rest), 29) + "OPER";
  }
  static void add(const std::string& record) { put_record(kOldestSessions, rec::ARCHIVO_SESION, record); }
  static bool stored(std::string_view key) {
    for (const std::string& r : records_of(kOldestSessions, rec::ARCHIVO_SESION))
      if (r.compare(0, key.size(), key) == 0) return true;
    return false;
  }
  static Response probe(std::string_view key) {
    return call("older-page-set-probe", std::string(key) + "|EMPRESA|01");
  }
  static std::string expired_page(std::string_view id) {
    return "<html><head><title>Error</title></head><body>\n<input type=\"hidden\" name=\"ID-H\" value=\"\">\n"
           "<h3>Sesion ha Caducado!</h3>\n<p>" +
           std::string(id) + "</p>\n<p></p>\n</body></html>\n";
  }
};

TEST_F(OlderSessionCheck, ASessionOfTodayWithinThreeHoursGoesOn) {
  for (const char* hour : {"09", "10", "12", "23"}) {
    std::string key = session(std::string("0000000000776") + hour, "20240315", hour);
    add(key);
    Response r = probe(key.substr(0, 29));
    EXPECT_EQ(r.body, "00|OPER") << hour;
    EXPECT_TRUE(stored(key.substr(0, 29))) << hour;
  }
  // A day after today is not earlier: only the hour decides.
  std::string later = session("000000000077702", "20240316", "10");  // 12 is not past 10 + 3
  add(later);
  EXPECT_EQ(probe(later.substr(0, 29)).body, "00|OPER");
}

struct Expiry {
  const char* id;
  const char* day;
  const char* hour;
};

TEST_F(OlderSessionCheck, AnExpiredSessionIsDeletedAndAnsweredWithTheErrorPage) {
  for (Expiry e : {Expiry{"000000000077711", "20240314", "23"},   // an earlier day, whatever the hour
                   Expiry{"000000000077712", "20231231", "12"},
                   Expiry{"000000000077713", "20240315", "08"},   // 8 + 3 is below 12
                   Expiry{"000000000077714", "20240315", "00"},
                   Expiry{"000000000077715", "20240316", "05"}}) {  // a later day, an hour long past
    std::string key = session(e.id, e.day, e.hour);
    add(key);
    Response r = probe(key.substr(0, 29));
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.body, expired_page(e.id)) << e.id;
    EXPECT_FALSE(stored(e.id)) << e.id;
  }
}

// The host's access log tells this error answer from a good one, although
// both are HTTP 200.
TEST_F(OlderSessionCheck, TheAccessLogShowsTheErrorPage) {
  std::string key = session("000000000077721", "20240314", "10");
  add(key);
  ASSERT_EQ(probe(key.substr(0, 29)).body, expired_page("000000000077721"));
  std::string log = host().log();
  for (int i = 0; i < 400 && log.find(" POST older-page-set-probe 200 ERROR ") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    log = host().log();
  }
  EXPECT_NE(log.find(" POST older-page-set-probe 200 ERROR "), std::string::npos) << log;
}

TEST_F(OlderSessionCheck, TheCheckIsOnTheIdentifierNotOnTheWholeKey) {
  // The request's key need not carry the session's day and hour: the record
  // of the identifier is the one checked.
  add(session("000000000077721", "20240315", "11"));
  EXPECT_EQ(probe("000000000077721" + std::string(14, 'X')).body, "00|OPER");
  add(session("000000000077722", "20240301", "11"));
  EXPECT_EQ(probe("000000000077722" + std::string(14, 'X')).body, expired_page("000000000077722"));
}

TEST_F(OlderSessionCheck, LaterRecordsOfTheIdentifierAreDeletedTheFirstStays) {
  std::string first = session("000000000077731", "20240315", "10", "AAAA");
  std::string second = session("000000000077731", "20240315", "11", "BBBB");
  add(first);
  add(second);
  EXPECT_EQ(probe(first.substr(0, 29)).body, "00|OPER");
  EXPECT_TRUE(stored(first.substr(0, 29)));
  EXPECT_FALSE(stored(second.substr(0, 29)));
}

TEST_F(OlderSessionCheck, TheDemoSessionsOfTheOldestFolder) {
  // The older page set's demo session does not expire; the demo session of
  // the other builds carries no day and hour and so expires here.
  EXPECT_EQ(probe(demo::kOlderSessionKey).body, "00|ADMI");
  EXPECT_EQ(probe(kSession).body, expired_page(kSession.substr(0, 15)));
}

TEST_F(OlderSessionCheck, AnUnknownIdentifierIsNotAValidSession) {
  std::string key = "000000000077799" + std::string(14, 'Z');
  EXPECT_EQ(probe(key).body, fit("Sesion no Valida!", 50) + "| " + fit(key, 50) + "| Kq");
}

TEST_F(OlderSessionCheck, AMissingWebConfigurationIsCreatedAndAnswered) {
  std::string key = session("000000000077741", "20240315", "11");
  add(key);
  std::vector<std::string> keep = records_of(kOldestConfig, rec::ARCHIVO_USUNET);
  remove_file(kOldestConfig);
  EXPECT_EQ(probe(key.substr(0, 29)).body, "Va|" + fit("Falta configurar usuario", 100) + "|Kq");
  std::vector<std::string> made = records_of(kOldestConfig, rec::ARCHIVO_USUNET);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].substr(0, 61), "0." + std::string(59, ' '));
  // The created record passes the blank test; the next request goes on.
  EXPECT_EQ(probe(key.substr(0, 29)).body, "00|OPER");
  write_records(kOldestConfig, rec::ARCHIVO_USUNET, keep);
}

}  // namespace
}  // namespace ips::test
