// A power cut under concurrent saves: the host runs on the test store that
// keeps every write not yet synced in its memory (the setting
// test-unsynced-writes), so that its kill -9 leaves on disk what a power
// cut at that moment would.  64 clerks save new procedures and modify a
// few hot ones over HTTP; the host is killed once a random number of saves
// were answered, the others in the middle of theirs; the root's store is
// opened again with the normal store of writes, SQLite's own recovery of
// its journal.  With the durability "flushed" every save that was answered
// is there, no record is torn and SQLite finds the store whole; with
// "process" answered saves are lost, which shows that the test sees a loss
// where there is one.
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/record_file.h"
#include "vocabulary/fixed.h"
#include "records/archivo-cups.h"
#include "tests/e2e/demo_support.h"
#include "tests/sqlite_pragma.h"

namespace ips::test {
namespace {

const std::string kCatalogue = demo::Writer::data(rec::ARCHIVO_CUPS.default_name);
constexpr int kClients = 64;
constexpr int kHot = 4;  // the hot procedures every clerk modifies
constexpr uint64_t kNever = UINT64_MAX;

std::string hot_code(int i) { return "9600" + std::to_string(10 + i); }

std::string save_request(std::string_view action, const std::string& code, const std::string& description) {
  std::string d = kSession + "|" + kCompany + "|01|" + std::string(action) + "|" + code + "|" + description;
  for (const char* item : {"3", "RXTOR", "15", "1", "1", "N", "N", "0001", "0", "120", "A", " ", "N", " ", "0", "0",
                           "28150502001", "800130907", "41250500001", "43120500001", "48050500001", "01", "02", "ADMI",
                           "20240115", "0830", "OPE2", "20240302", "1116"})
    d += std::string("|") + item;
  return d;
}

// One save sent: its description, the clock when it was sent and when its
// answer said it was saved (kNever: no such answer).
struct Sent {
  std::string code;
  std::string description;
  bool create = false;
  uint64_t sent = 0;
  uint64_t saved = kNever;
};

struct RoundResult {
  int answered = 0;  // saves answered as saved
  int lost = 0;      // of those, not on disk after the cut
  std::vector<std::string> faults;  // torn or unknown records, a file SQLite finds damaged
};

// The databases with a journal beside them: the root's store, which the
// host wrote to, and any work file's.
std::vector<std::string> journalled_files(const std::string& root) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    const std::string p = e.path().string();
    if (p.size() > 4 && p.compare(p.size() - 4, 4, "-wal") == 0) out.push_back(p.substr(0, p.size() - 4));
  }
  return out;
}

class PowerCut : public DemoTest {
 protected:
  // The hot procedures laid beside a stopped host, so that they are on
  // disk before the first cut.
  void SetUp() override {
    DemoTest::SetUp();
    ASSERT_TRUE(host_);
    host().stop();
    for (int i = 0; i < kHot; ++i) {
      put_record(kCatalogue, rec::ARCHIVO_CUPS, fit(hot_code(i), 12) + fit("INITIAL", 80));
      before_[hot_code(i)] = "INITIAL";
    }
    files::close_all();
    host().restart();
  }

  // What each hot record held when the round began.
  std::map<std::string, std::string> before_;

  // One round: the clerks save until the host is killed, once `saves` saves
  // were answered as saved (the others in the middle of theirs), so that
  // every round has saves to look for however busy the machine is.
  RoundResult round(int number, int saves) {
    std::atomic<uint64_t> clock{1};
    std::atomic<bool> cut{false};
    std::atomic<int> answered{0};
    std::mutex first_m;
    std::string first_refused;  // under first_m
    std::vector<std::vector<Sent>> sent(kClients);
    std::vector<std::thread> clerks;
    const uint16_t port = host().port();
    for (int c = 0; c < kClients; ++c)
      clerks.emplace_back([&, c] {
        HttpConnection http(port);
        std::mt19937 pick(static_cast<unsigned>(number * 1000 + c));
        for (int n = 0; n < 5000 && !cut.load(); ++n) {
          Sent s;
          s.create = pick() % 4 == 0;
          s.code = s.create ? "97" + std::to_string(10 + number) + std::to_string(10 + c) + std::to_string(10000 + n)
                            : hot_code(static_cast<int>(pick() % kHot));
          s.description = "R" + std::to_string(number) + "C" + std::to_string(c) + "N" + std::to_string(n);
          s.sent = clock++;
          Response r = http.request("POST", "/procedure-save",
                                    "datosh=" + url_encode(save_request(s.create ? "7" : "8", s.code, s.description)),
                                    {{"Content-Type", "application/x-www-form-urlencoded"}});
          const std::string want = s.create ? "00|REGISTRO GRABADO" : "00|REGISTRO MODIFICADO";
          if (r.status == 200 && error_page(r.body).datosrecibidos == want) {
            s.saved = clock++;
            ++answered;
          } else if (std::lock_guard<std::mutex> l(first_m); first_refused.empty()) {
            first_refused = std::to_string(r.status) + " " + r.body.substr(0, 300) + r.error;
          }
          sent[c].push_back(s);
          if (r.status == 0) break;  // the host is gone
        }
      });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (answered.load() < saves && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (answered.load() == 0) {  // what the host said, for the failure below
      const std::string log = host().log();
      std::lock_guard<std::mutex> l(first_m);
      std::printf("no save answered in round %d (the first answer: %s); the host's log ends:\n%s\n", number,
                  first_refused.c_str(), log.substr(log.size() > 4000 ? log.size() - 4000 : 0).c_str());
    }
    host().kill();
    cut = true;
    for (auto& t : clerks) t.join();

    RoundResult result;
    // What the power took: the shared index of every database.
    const std::vector<std::string> written = journalled_files(host().root());
    for (const std::string& f : written) ::unlink((f + "-shm").c_str());
    for (const std::string& f : written) {
      std::string check = integrity_check(f);
      if (check != "ok") result.faults.push_back(f + ": " + check);
    }
    std::map<std::string, std::string> stored;  // code -> description
    for (const std::string& r : records_of(kCatalogue, rec::ARCHIVO_CUPS)) {
      std::string code = r.substr(0, 12), d = r.substr(12, 80);
      while (!code.empty() && code.back() == ' ') code.pop_back();
      while (!d.empty() && d.back() == ' ') d.pop_back();
      stored[code] = d;
    }
    files::close_all();

    std::map<std::string, const Sent*> by_description;
    std::map<std::string, std::vector<const Sent*>> by_code;
    for (const auto& list : sent)
      for (const Sent& s : list) {
        by_description[s.description] = &s;
        by_code[s.code].push_back(&s);
        if (s.saved != kNever) ++result.answered;
      }
    for (const auto& [code, saves] : by_code) {
      auto it = stored.find(code);
      if (saves.front()->create) {
        const Sent& s = *saves.front();
        if (it == stored.end()) {
          if (s.saved != kNever) ++result.lost;
        } else if (it->second != s.description) {
          result.faults.push_back(code + " holds \"" + it->second + "\", saved as \"" + s.description + "\"");
        }
        continue;
      }
      // A hot record holds the save of one request, or the value it held
      // when the round began (a round whose saves none reached the disk
      // leaves an earlier round's); each save answered after that
      // request's answer came is lost.
      if (it == stored.end()) {
        result.faults.push_back(code + " is gone");
        continue;
      }
      uint64_t holder_saved = 0;
      const std::string first = before_[code];
      before_[code] = it->second;
      if (it->second != first) {
        auto d = by_description.find(it->second);
        if (d == by_description.end() || d->second->code != code) {
          result.faults.push_back(code + " holds \"" + it->second + "\", which no save of it sent");
          continue;
        }
        holder_saved = d->second->saved;
      }
      for (const Sent* s : saves)
        if (s->saved != kNever && holder_saved != kNever && s->sent > holder_saved) ++result.lost;
    }
    return result;
  }

  // Rounds until `rounds` or about 60 seconds: the saves answered and lost,
  // each round's printed.
  RoundResult rounds(int rounds, const char* durability) {
    RoundResult all;
    std::mt19937 moments(20240115);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int n = 1; n <= rounds && std::chrono::steady_clock::now() < until; ++n) {
      const int saves = 1 + static_cast<int>(moments() % 400);
      RoundResult r = round(n, saves);
      std::printf("durability %s, round %d (cut after %d saves answered): %d saves answered, %d of them lost\n",
                  durability, n, saves, r.answered, r.lost);
      all.answered += r.answered;
      all.lost += r.lost;
      all.faults.insert(all.faults.end(), r.faults.begin(), r.faults.end());
      host().restart();
    }
    std::printf("durability %s: %d saves answered, %d of them lost\n", durability, all.answered, all.lost);
    return all;
  }
};

class PowerCutFlushed : public PowerCut {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-unsynced-writes", "1"}, {"durability", "flushed"}}});
  }
};

TEST_F(PowerCutFlushed, EveryAnsweredSaveIsThereAfterTheCut) {
  RoundResult r = rounds(20, "flushed");
  EXPECT_GT(r.answered, 0);
  EXPECT_EQ(r.lost, 0);
  for (const std::string& f : r.faults) ADD_FAILURE() << f;
}

class PowerCutProcess : public PowerCut {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-unsynced-writes", "1"}, {"durability", "process"}}});
  }
};

TEST_F(PowerCutProcess, AnsweredSavesAreLostWithoutTheFlush) {
  RoundResult r = rounds(5, "process");
  EXPECT_GT(r.answered, 0);
  // Nothing is synced between two folds of the journal: every round loses
  // what it saved.
  EXPECT_GT(r.lost, 0);
  for (const std::string& f : r.faults) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace ips::test
