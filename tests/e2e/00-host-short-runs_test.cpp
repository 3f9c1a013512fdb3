// ips-host's short runs: a module runs on the web server's thread that read
// its request while it is short, and is run again from its start on a
// worker at its first step past its bound, before a wait, or before a
// change that no take-back undoes.  Moved at any step (the test setting
// test-short-run-steps, which no machine's speed moves), a request answers
// what it answers on a worker alone (short-run-ms = 0), byte for byte, and
// what it stores is stored once.  And the stop: a request still waiting
// for a worker when the stop's wait ends is never begun.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/record_file.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;

const std::string kForm = "application/x-www-form-urlencoded";

using Settings = std::vector<std::pair<std::string, std::string>>;

struct Step {
  std::string module;
  std::vector<std::string> items;  // datosh, its items joined by "|"
  std::string joined() const {
    std::string d;
    for (const std::string& i : items) d += (d.empty() ? "" : "|") + i;
    return d;
  }
};

// Lookups, lists and saves of the demo root, in an order in which each save
// changes what a later request answers: a service group made ("7": a
// second run of a make that was kept would find the group there), a
// procedure changed ("8") and read back, the groups listed after.
std::vector<Step> steps() {
  return {
      {"city-code-lookup", {kSession, kCompany, "01", "11001", "0000"}},
      {"patient-record-lookup", {kSession, kCompany, "\\CONTROL\\", "1012345678"}},
      {"patient-full-record", {kSession, kCompany, "01", "000000079100001"}},
      {"patient-search-list", {kSession, kCompany, "\\CONTROL\\"}},
      {"procedure-catalogue-list", {kSession, kCompany, "\\CONTROL\\", "**", "****"}},
      {"service-group-save", {kSession, kCompany, "01", "7", "61", "GRUPO 61", "80", "200", "28150501"}},
      {"service-group-save", {kSession, kCompany, "01", "7", "61", "GRUPO 61", "80", "200", "28150501"}},
      {"procedure-save", {kSession, kCompany, "01", "8", "871121", "RADIOGRAFIA DE TORAX PA O AP Y LATERAL",
                          "3", "RXTOR", "15", "1", "1", "N", "N", "0001", "0", "120", "A", " ", "N", " ", "0",
                          "0", "28150502001", "800130907", "41250500001", "43120500001", "48050500001", "01",
                          "02", "ADMI", "20240115", "0830", "OPE2", "20240302", "1116"}},
      {"procedure-catalogue-list", {kSession, kCompany, "\\CONTROL\\", "**", "****"}},
      {"service-group-list", {kSession, kCompany, "01"}},
  };
}

// Every step's answer (status and body) on a fresh demo root, one kept
// connection, under `settings`.
std::vector<std::string> answers(const Settings& settings, std::string* log) {
  Host host({.settings = settings});
  copy_demo(host.root());
  HttpConnection c(host.port());
  std::vector<std::string> got;
  for (const Step& s : steps()) {
    Response r = c.request("POST", "/" + s.module, url_encode({{"datosh", s.joined()}}), {{"Content-Type", kForm}});
    got.push_back(s.module + " " + std::to_string(r.status) + " " + r.body);
  }
  EXPECT_TRUE(host.wait_for_log(" POST " + steps().back().module + " ")) << host.log();
  *log = host.log();
  EXPECT_EQ(host.stop(), 0) << host.log();
  return got;
}

TEST(HostShortRuns, AMovedRunAnswersAsAWorkerAloneAndStoresOnce) {
  const Settings fixed = {{"test-clock", "20240302111600"}};
  std::string log;
  Settings on_workers = fixed;
  on_workers.emplace_back("short-run-ms", "0");
  const std::vector<std::string> expected = answers(on_workers, &log);
  EXPECT_EQ(occurrences(log, "run again on a worker"), 0u) << log;
  for (const char* at : {"1", "2", "3", "5", "8", "13", "40", "200"}) {
    Settings moved = fixed;
    moved.emplace_back("test-short-run-steps", at);
    const std::vector<std::string> got = answers(moved, &log);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "moved at step " << at << "\n" << log;
    // The first steps move every request that takes them; later ones only
    // the longer requests.
    if (std::string(at) == "1") {
      EXPECT_EQ(occurrences(log, "run again on a worker past its short run"), steps().size()) << log;
    }
  }
  // Where nothing moves (no request is that long), the same again.
  Settings never = fixed;
  never.emplace_back("short-run-ms", "60000");
  EXPECT_EQ(answers(never, &log), expected);
  EXPECT_EQ(occurrences(log, "run again on a worker"), 0u) << log;
}

// A request that logs a fault of its own and answers it: the older build of
// production-by-service on the demo root, whose patient file is of the
// current layout ("39"), logged as the frame logs a fault of the disk or
// the engine.  Moved off its short run at any step, before that line or
// after it, or on a worker alone, it says the line once, and its access
// line gives one account of it.
TEST(HostShortRuns, AMovedRunSaysItsLinesOnce) {
  const std::string fault =
      "production-by-service: file status 39 on \\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-PACIE.DAT: the file has "
      "another record length or other keys than its description\n";
  const std::vector<std::pair<std::string, std::string>> runs = {
      {"short-run-ms", "0"},          {"test-short-run-steps", "1"},  {"test-short-run-steps", "3"},
      {"test-short-run-steps", "12"}, {"test-short-run-steps", "40"}, {"short-run-ms", "60000"}};
  for (const auto& [name, value] : runs) {
    SCOPED_TRACE(name + " = " + value);
    Host host({.settings = {{"test-clock", "20240405093000"}, {name, value}}});
    copy_demo(host.root());
    const Response r = host.post(
        "production-by-service-old",
        {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "99", "202401", "202403", "**"})}});
    EXPECT_EQ(error_page(r.body).statuscode, "39") << r.status << " " << r.body;
    EXPECT_TRUE(host.wait_for_log(" POST production-by-service-old ")) << host.log();
    EXPECT_EQ(host.stop(), 0) << host.log();
    const std::string log = host.log();
    EXPECT_EQ(occurrences(log, fault), 1u) << log;
    EXPECT_EQ(occurrences(log, ": file status "), 1u) << log;
    EXPECT_EQ(occurrences(log, " POST production-by-service-old 200 39 "), 1u) << log;
    // Moved at a step, it says so once; bound by its time alone, it is moved
    // or not by what it does after that line.
    if (name == "test-short-run-steps") {
      EXPECT_EQ(occurrences(log, " ms: run again on a worker past its short run\n"), 1u) << log;
    } else if (value == "0") {
      EXPECT_EQ(occurrences(log, "run again on a worker"), 0u) << log;
    }
  }
}

// A request held in form-echo until `release` stands (an hour at most).
Fields held_until(const std::string& release, const std::string& n) {
  return {{"fields", "n"}, {"n", n}, {"sleep-ms", "3600000"}, {"until", release}};
}

// Both workers held in their modules and four more requests waiting for
// them when the stop's wait ends; the hold is let go only after the stop
// has named them: the four are never begun (form-echo says "sleeping" as it
// begins), their connections are closed unanswered, and the log names them
// waiting, not in their modules.
TEST(HostShortRuns, AtTheStopARequestStillWaitingForAWorkerIsNeverBegun) {
  Host host({.settings = {{"threads", "2"}, {"stop-wait-ms", "1500"}}});
  const std::string release = host.folder() + "/release";
  std::vector<Response> held(2), queued(4);
  std::vector<std::thread> clients;
  for (int i = 0; i < 2; ++i)
    clients.emplace_back([&, i] { held[i] = host.post("form-echo", held_until(release, "held" + std::to_string(i))); });
  ASSERT_TRUE(host.wait_for_log("form-echo: sleeping", 2)) << host.log();
  const Headers gathered = at_once_headers(4);
  for (int i = 0; i < 4; ++i)
    clients.emplace_back([&, i] {
      HttpConnection c(host.port());
      queued[i] = c.request("POST", "/form-echo", url_encode(held_until(release, "queued" + std::to_string(i))),
                            gathered);
    });
  ASSERT_TRUE(host.wait_for_log(" of 4 come, waiting", 3)) << host.log();
  // The last of the gather lets the four go on to the workers' queue; a
  // busy machine that makes this pause too short weakens the test (a
  // request that has not come whole when the wait ends is not begun
  // either), never fails it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  int stopped = 0;
  std::thread stop([&] { stopped = host.stop(); });
  ASSERT_TRUE(host.wait_for_log("requests still running at stop")) << host.log();
  { std::ofstream made(release); }
  stop.join();
  for (auto& t : clients) t.join();
  const std::string log = host.log();
  EXPECT_EQ(stopped, 1) << log;
  EXPECT_EQ(occurrences(log, "form-echo: sleeping"), 2u) << log;
  EXPECT_EQ(occurrences(log, ", still in its module (the stop waits for its end)\n"), 2u) << log;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(queued[i].status, 0) << i << " " << queued[i].body;
    EXPECT_EQ(queued[i].body.find("queued"), std::string::npos) << queued[i].body;
  }
  EXPECT_EQ(occurrences(log, "its module began: not run, not answered") +
                occurrences(log, "the host stopped before the request's gather came"),
            4u)
      << log;
}

// A save that makes the file it writes to, missing, with the company's
// folders above it where they are missing too (tariff-name-save: the
// catalogue of a company that has none), on a host of one thread, moved off
// its short run at a step past that open, and held before it is handed to
// the worker (test-moved-hold) while the host stops: its connection is
// closed unanswered, it is never begun again, and nothing of it stands, no
// file and no folder, for the open that makes them moves the run first.
// Its access line gives that one account.
TEST(HostShortRuns, AtTheStopAMovedRunNeverBegunAgainLeavesNothing) {
  struct Case {
    const char* company;
    bool folder_stands;
  };
  for (const Case c : {Case{"NUEVA", false}, Case{"PRIMERA", true}}) {
    for (const char* at : {"5", "8", "12"}) {
      SCOPED_TRACE(std::string(c.company) + ", moved at step " + at);
      const std::string folder = make_temp_folder("ips-moved-hold");
      const std::string hold = folder + "/hold";
      Host host({.settings = {{"threads", "1"},
                              {"stop-wait-ms", "0"},
                              {"test-short-run-steps", at},
                              {"test-moved-hold", hold}}});
      const std::string root = host.root();
      host.stop();
      copy_demo(root);
      host.restart();
      const std::string company_folder = root + "/DEMO/DATOS/" + c.company;
      ASSERT_EQ(fs::exists(company_folder), c.folder_stands);
      const std::string catalogue = std::string("\\\\DEMO\\DATOS\\") + c.company + "\\CONTROL\\KQ-GRUPOTAR.DAT";

      std::ofstream(hold) << "held\n";
      Response saved;
      std::thread client([&] {
        saved = host.post("tariff-name-save", {{"datosh", datosh({kSession, c.company, "01", "7", "AB", "NOMBRE"})}});
      });
      EXPECT_TRUE(host.wait_for_log("ips-host: a request moved off its short run waits before it is handed"))
          << host.log();
      int stopped = 0;
      std::thread stop([&] { stopped = host.stop(); });
      EXPECT_TRUE(host.wait_for_log("ips-host: cut at the stop: tariff-name-save")) << host.log();
      fs::remove(hold);
      stop.join();
      client.join();
      const std::string log = host.log();
      EXPECT_EQ(stopped, 1) << log;
      EXPECT_EQ(saved.status, 0) << saved.body;
      EXPECT_EQ(occurrences(log, ", waiting for a worker: never begun, its connection closed unanswered\n"), 1u) << log;
      EXPECT_EQ(occurrences(log, " POST tariff-name-save "), 1u) << log;
      EXPECT_EQ(occurrences(log, " POST tariff-name-save - - "), 1u) << log;
      EXPECT_EQ(occurrences(log, " ms: moved off its short run, and the stop's wait ended before it began again on a "
                                 "worker: not run, not answered\n"),
                1u)
          << log;
      EXPECT_EQ(fs::exists(company_folder), c.folder_stands);
      if (c.folder_stands) {
        EXPECT_TRUE(fs::exists(company_folder + "/CONTROL"));
        use_root(root);
        EXPECT_FALSE(files::file_exists(catalogue));
        files::close_all();
      }
      fs::remove_all(folder);
    }
  }
}

}  // namespace
}  // namespace ips::test
