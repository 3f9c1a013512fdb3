// The store's change stamps cut short and removed every 300 ms while eight
// clerks look up a city and save procedures of their own at the host's two
// workers: the workers map the stamps anew under each other's reads and
// commits (one lets go of the file while another still asks it whether it
// is under its name), and a touch of the words cut short faults without a
// signal.  Every lookup answers the city, every save is done, and the host
// stops as it should.  The ThreadSanitizer pass (make tsan) runs it on its
// host: that is where the stamps let go meet the threads that read them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/file_stamps.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/joined_threads_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;

constexpr int kClerks = 8;
constexpr int kCuts = 20;

// A procedure save: create ("7") or modify ("8") `code`.
std::string procedure(const char* action, const std::string& code, const std::string& description) {
  std::string d = datosh({kSession, kCompany, "01", action, code, description});
  for (const char* item : {"3", "RXTOR", "15", "1", "1", "N", "N", "0001", "0", "120", "A", " ", "N", " ", "0", "0",
                           "28150502001", "800130907", "41250500001", "43120500001", "48050500001", "01", "02", "ADMI",
                           "20240115", "0830", "OPE2", "20240302", "1116"})
    d += std::string("|") + item;
  return d;
}

TEST(StampsUnderClerks, CutShortAndRemovedEvery300MsBesideEightClerksAtTwoWorkers) {
  Host host({.settings = {{"threads", "2"}}});
  host.stop();
  copy_demo(host.root());
  host.restart();
  const std::string lookup = datosh({kSession, kCompany, "01", "11001", "0000"});
  const std::string bogota = "00|BOGOTA              |S";
  ASSERT_EQ(host.post("city-code-lookup", {{"datosh", lookup}}).body, bogota) << host.log();
  const std::string stamps = host.root() + "/" + files::kStampsFile;
  ASSERT_TRUE(fs::exists(stamps));

  std::atomic<bool> stop{false};
  std::atomic<int> lookups{0}, saves{0};
  std::mutex m;
  std::vector<std::string> wrong;  // under m: what a lookup or a save answered that it should not
  std::vector<std::thread> clerks;
  // The clerks stopped and waited for however the test ends.
  JoinedAtEnd joined{stop, clerks};
  auto note = [&](const std::string& what) {
    std::lock_guard<std::mutex> l(m);
    wrong.push_back(what);
  };
  for (int c = 0; c < kClerks; ++c)
    clerks.emplace_back([&, c] {
      HttpConnection http(host.port());
      const std::string code = "9720" + std::to_string(10 + c);
      const std::string form = "application/x-www-form-urlencoded";
      for (int n = 0; !stop.load(); ++n) {
        const std::string description = "CLERK " + std::to_string(c) + " SAVE " + std::to_string(n);
        Response s = http.request("POST", "/procedure-save",
                                  "datosh=" + url_encode(procedure(n == 0 ? "7" : "8", code, description)),
                                  {{"Content-Type", form}});
        const std::string want = n == 0 ? "00|REGISTRO GRABADO" : "00|REGISTRO MODIFICADO";
        if (s.status != 200 || error_page(s.body).datosrecibidos != want)
          note("save " + std::to_string(n) + " of clerk " + std::to_string(c) + ": " + std::to_string(s.status) +
               " " + s.body.substr(0, 300) + s.error);
        ++saves;
        Response r = http.request("POST", "/city-code-lookup", "datosh=" + url_encode(lookup), {{"Content-Type", form}});
        if (r.status != 200 || r.body != bogota)
          note("lookup of clerk " + std::to_string(c) + ": " + std::to_string(r.status) + " " + r.body + r.error);
        ++lookups;
      }
    });
  for (int cut = 0; cut < kCuts; ++cut) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::error_code ec;  // the host may be making them anew meanwhile
    if (cut % 2 == 0) fs::resize_file(stamps, 0, ec);
    else fs::remove(stamps, ec);
  }
  // A last round of each clerk on the stamps as the host mends them.
  const int last = saves.load();
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (saves.load() < last + kClerks && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop = true;
  for (std::thread& t : clerks) t.join();
  EXPECT_GE(saves.load(), last + kClerks);
  EXPECT_GT(lookups.load(), 0);
  {
    std::lock_guard<std::mutex> l(m);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong answers, the first: " << wrong.front() << "\n" << host.log();
  }
  EXPECT_EQ(host.post("city-code-lookup", {{"datosh", lookup}}).body, bogota) << "the host still serves";
  EXPECT_EQ(host.stop(), 0) << host.log();
}

}  // namespace
}  // namespace ips::test
