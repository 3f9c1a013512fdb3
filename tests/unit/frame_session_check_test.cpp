// The session check among other requests: it reads the record that stays,
// and the record after the last one of its identifier, without a lock, so it
// does not wait for a request that holds either; checks of one identifier
// that run at once delete the later records between them and all pass.
#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "tests/unit/frame_request_util.h"

namespace ips::frame_testing {
namespace {

void probe(Request& req) { req.answer("00|" + req.operator_code()); }

const Endpoint kProbe{"probe", {kSessionKey, kCompanyDir, kPathPiece}, frames::current(), probe};

const std::string kSessionFile = std::string(kWebFolder) + "KQ-SESION.DAT";
const std::string kOk = "[RECIBIDOS.ASPX]|00|OPER|";

// A session record of `key` with operator `op`.
std::string session_record(std::string_view key, std::string_view op) {
  Record s(rec::ARCHIVO_SESION);
  s.put(rec::sesion::LLAVE, key);
  s.put(rec::sesion::OPERADOR, op);
  return std::string(s.bytes());
}

// The keys of the session file, in order.
std::vector<std::string> session_keys() {
  std::vector<std::string> keys;
  files::RecordFile f(rec::ARCHIVO_SESION.spec());
  if (!f.open(kSessionFile, files::OpenMode::Input).ok()) return keys;
  std::string area(rec::ARCHIVO_SESION.length, ' ');
  while (f.read_next(area.data()).ok()) keys.push_back(std::string(rtrim(area.substr(0, 29))));
  return keys;
}

class SessionCheck : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    files::RuntimeConfig c = files::config();
    c.lock_wait_ms = 300;
    files::configure(c);
    lay_frame(kWebFolder);
  }
};

// Another request holds the lock of the session's record, or of the record
// after it (another session's): the check answers at once, as it does when
// nobody holds a lock (a wait would end in "51" after lock_wait_ms).
TEST_F(SessionCheck, AnotherRequestsLockOnTheRecordsItReadsDoesNotHoldItUp) {
  const std::string next_key = "000000000012346" "20240315" "10" "WXYZ";
  put(kSessionFile, rec::ARCHIVO_SESION, session_record(next_key, "NEXT"));
  for (const std::string& held : {std::string(kSession), next_key}) {
    SCOPED_TRACE(held);
    std::latch holding(1), answered(1);
    std::thread holder([&] {
      files::RequestScope scope;
      files::RecordFile f(rec::ARCHIVO_SESION.spec());
      std::string area = session_record(held, "");
      if (!f.open(kSessionFile, files::OpenMode::InputOutput).ok() || !f.read(area.data()).ok()) ADD_FAILURE();
      holding.count_down();
      answered.wait();
    });
    holding.wait();
    // The holder keeps the record until the check has answered: a check
    // that waited for it would end in "51".
    EXPECT_EQ(run(kProbe, std::string(kSession) + "|EMPRESA|01").text, kOk);
    answered.count_down();
    holder.join();
  }
  EXPECT_EQ(session_keys(), (std::vector<std::string>{kSession, next_key}));
}

// Checks of one identifier with later records run at once: each answers the
// first record, the later ones go, the next session's record stays.
TEST_F(SessionCheck, ChecksOfOneIdentifierAtOnceDeleteTheLaterRecordsAndAllPass) {
  const std::string next_key = "000000000012346" "20240315" "10" "WXYZ";
  put(kSessionFile, rec::ARCHIVO_SESION, session_record(next_key, "NEXT"));
  for (int i = 0; i < 20; ++i) {
    std::string key = std::string(kSession).substr(0, 25) + "E" + std::to_string(100 + i);
    put(kSessionFile, rec::ARCHIVO_SESION, session_record(key, "LATE"));
  }
  constexpr int kThreads = 6;
  std::latch go(kThreads);
  std::vector<std::string> pages(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      go.arrive_and_wait();
      pages[t] = run(kProbe, std::string(kSession) + "|EMPRESA|01").text;
    });
  }
  for (std::thread& t : threads) t.join();
  for (const std::string& page : pages) EXPECT_EQ(page, kOk);
  EXPECT_EQ(session_keys(), (std::vector<std::string>{kSession, next_key}));
}

}  // namespace
}  // namespace ips::frame_testing
