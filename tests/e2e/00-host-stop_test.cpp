// ips-host's stop when its wait for the running requests ends before they
// do: the host ends with its own status, the log names each request cut,
// and what the cut requests stored is on file once.
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-pacientes.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"

namespace ips::test {
namespace {

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// An invoice-detail line of the patient import: a new patient `id`.
std::string detail_line(int id) {
  std::vector<std::string> f(38, "0");
  const std::vector<std::string> set = {"1", "FE", "FV", "000001", "20210426", "001", "CC", std::to_string(id),
                                        "1980-01-01", "11", "001", "NOMBRE", "", "APELLIDO", "", "F"};
  for (size_t i = 0; i < set.size(); ++i) f[i] = set[i];
  std::string line;
  for (size_t i = 0; i < f.size(); ++i) line += (i ? "," : "") + f[i];
  return line;
}

// SIGTERM with the stop's wait shorter than the requests: one whose answer
// waits on a flush to disk, one in its module holding the import file's
// same-work turn, and an import of that file and another request waiting
// for the turn.  The flush and the holder last until the test lets them go,
// once the stop has cut the four: however slow the machine, none of them
// ends within the stop's wait.  The daemon is not stopped with a connection suspended: the
// host exits with 1 (requests cut off), not by SIGABRT; the import, which
// the stop waits for, stores its patients, and after a restart they are
// on file once.
TEST(HostStop, TheWaitEndsWithRequestsOnAFlushAndOnAHold) {
  const std::string patients = std::string(demo::kDataRoot) + kCompany + "\\CONTROL\\KQ-PACIE.DAT";
  const std::string import_file = "C:\\ZELTRIO\\PLANOS\\FACT-ESE\\DetalleFE20210426.csv";
  Host host({.settings = {{"stop-wait-ms", "300"}, {"test-clock", "20210427101500"}}});
  copy_demo(host.root());
  use_root(host.root());
  const size_t before = records_of(patients, rec::ARCHIVO_PACIENTES).size();
  // Loaded before the holder's time runs: without its file the import
  // answers so and touches nothing.
  ASSERT_EQ(host.post("patient-csv-import", {{"datosh", datosh({kCompany, "\\CONTROL\\"})}}).status, 200);
  std::vector<std::string> lines;
  for (int i = 0; i < 300; ++i) lines.push_back(detail_line(82000000 + i));
  write_flat(import_file, lines);

  // The file whose making lets the flush and the holder go.
  const std::string release = host.folder() + "/release";
  std::vector<Response> answers(4);
  std::vector<std::thread> clients;
  auto post = [&](size_t i, std::string module, Fields fields) {
    clients.emplace_back([&, i, module, fields] { answers[i] = host.post(module, fields); });
  };
  post(0, "form-echo", {{"fields", "f"}, {"f", "1"}, {"flush-ms", "600000"}, {"until", release}});
  ASSERT_TRUE(host.wait_for_log("form-echo: its answer waits for a flush", 1)) << host.log();
  post(1, "form-echo", {{"fields", "h"}, {"h", "1"}, {"hold", import_file}, {"sleep-ms", "600000"},
               {"until", release}});
  ASSERT_TRUE(host.wait_for_log("form-echo: holding", 1)) << host.log();
  post(2, "patient-csv-import", {{"datosh", datosh({kCompany, "\\CONTROL\\"})}});
  ASSERT_TRUE(host.wait_for_log("form-echo: the hold is waited for", 1)) << host.log();
  post(3, "form-echo", {{"fields", "w"}, {"w", "1"}, {"hold", import_file}});
  ASSERT_TRUE(host.wait_for_log("form-echo: waiting for the hold", 2)) << host.log();

  int stopped = 0;
  std::thread stop([&] { stopped = host.stop(); });
  EXPECT_TRUE(host.wait_for_log("ips-host: cut at the stop: ", 4)) << host.log();
  { std::ofstream made(release); }
  stop.join();
  EXPECT_EQ(stopped, 1) << host.log();
  for (auto& t : clients) t.join();
  const std::string log = host.log();
  EXPECT_TRUE(has(log, "ips-host: 4 requests still running at stop\n")) << log;
  EXPECT_EQ(occurrences(log, "ips-host: cut at the stop: form-echo from 127.0.0.1, "), 3u) << log;
  EXPECT_EQ(occurrences(log, ", its answer waiting for its changes to reach the disk\n"), 1u) << log;
  EXPECT_TRUE(has(log, "ips-host: cut at the stop: patient-csv-import from 127.0.0.1, ")) << log;
  EXPECT_EQ(occurrences(log, ", still in its module (the stop waits for its end)\n"), 3u) << log;
  EXPECT_TRUE(has(log, "ips-host: stopped, not cleanly\n")) << log;
  // The answer that waited on its flush never went out as saved.
  EXPECT_NE(answers[0].status, 200) << answers[0].body;

  host.restart();
  EXPECT_EQ(records_of(patients, rec::ARCHIVO_PACIENTES).size(), before + 300);
  EXPECT_EQ(host.stop(), 0) << host.log();
}

}  // namespace
}  // namespace ips::test
