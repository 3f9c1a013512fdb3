// A root or a store put in the place of the one a host serves, and the
// programs beside it: a host that the test holds at its open of a store
// and whose removals of journals it watches (tests/e2e/store-opens), the
// tool run on the root, the records a load wrote and a dump finds, and
// clerks saving service groups over HTTP all along.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/shell_run_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test::in_place {

// The file the loads write (made by the first of them) and its layout.
inline const std::string kLoaded = "'\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-CARGADAS.DAT'";
inline const std::string kLoadedLayout = "ARCHIVO-CIUDAD";
// The demo's service groups, which the clerks save into.
inline const std::string kGroups = "'\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-GRUPOSER.DAT'";

// The settings of a host watched by the preload: its open of a store held
// while `hold` is there, and the journals it removes without having opened
// them written to `removals`.
inline HostOptions watched(const std::string& hold, const std::string& removals, HostOptions options = {}) {
  std::string sanitizer = "verify_asan_link_order=0";  // a sanitized host's runtime is not loaded first
  if (const char* a = std::getenv("ASAN_OPTIONS"); a && *a) sanitizer = std::string(a) + ":" + sanitizer;
  options.env.push_back({"LD_PRELOAD", preload_entry(IPS_STORE_OPENS)});
  options.env.push_back({"ASAN_OPTIONS", sanitizer});
  options.env.push_back({"STORE_OPENS_HOLD", hold});
  options.env.push_back({"STORE_OPENS_REMOVALS", removals});
  return options;
}

// Lays the file `hold` that a preload's hold waits on (store-opens,
// lock-remakes), once the hold before it was let go: a holder takes off
// the mark it made, `hold`.reached, as it lets go, and one that napped
// through the removal of the hold before would otherwise wait on in this
// one.  False when the mark stayed for a minute.
inline bool lay_hold(const std::string& hold) {
  namespace fs = std::filesystem;
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (fs::exists(hold + ".reached") && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (fs::exists(hold + ".reached")) return false;
  std::ofstream(hold) << "held\n";
  return true;
}

inline ToolRun tool(const std::string& root, const std::string& args, const std::string& input = "") {
  return data_tool(root, args, input);
}

// The city code of the n-th record loaded: five digits.
inline std::string loaded_code(int n) {
  char code[16];
  std::snprintf(code, sizeof code, "%05d", 10000 + n);
  return code;
}

// A load's lines: the records first to first + count - 1.
inline std::string load_lines(int first, int count) {
  std::string in;
  for (int n = first; n < first + count; ++n) in += loaded_code(n) + "   CARGADA " + loaded_code(n) + "\n";
  return in;
}

// How a load of `count` records answered: done (every record loaded), or
// refused before it wrote, the host not having taken the store put in
// place; anything else is kOther, *other saying what.
enum class Loaded { kDone, kNotTaken, kOther };
inline Loaded how_loaded(const ToolRun& r, int count, std::string* other) {
  int reported = -1;
  std::sscanf(r.err.c_str(), "ips-data: %d records loaded", &reported);
  if (r.code == 0 && reported == count) return Loaded::kDone;
  // Refused before it wrote: the host has not taken the store under the
  // name yet, or not mapped its change stamps.
  if (r.code == 1 && (r.err.find("has not taken it yet") != std::string::npos ||
                      r.err.find("are not those the host that serves the data root maps; nothing was changed") !=
                          std::string::npos))
    return Loaded::kNotTaken;
  *other = "exit " + std::to_string(r.code) + ": " + r.err;
  return Loaded::kOther;
}

// The keys (the first `key_length` bytes of each record) of a file of the
// root's store, as `ips-data dump` prints it; *why says why when it could
// not.
inline std::set<std::string> dumped_keys(const std::string& root, const std::string& name, const std::string& layout,
                                         size_t key_length, std::string* why) {
  std::set<std::string> out;
  const ToolRun r = tool(root, "dump " + name + " " + layout);
  if (r.code != 0) {
    *why = "dump of " + name + " in " + root + ": exit " + std::to_string(r.code) + ": " + r.err;
    return out;
  }
  for (const std::string& line : lines_of(r.out))
    if (line.size() >= key_length) out.insert(line.substr(0, key_length));
  return out;
}

// The keys (the first `key_length` bytes of each record) of the file of
// the Windows name (quoted for the shell, as kLoaded) in the store of
// `root`, read straight from it as SQLite pairs it with its journal; none
// when the file is not there.
inline std::set<std::string> stored_keys(const std::string& root, std::string windows_name, size_t key_length) {
  windows_name = windows_name.substr(1, windows_name.size() - 2);
  use_root(root);
  const StoredRows rows = stored_rows_named(root, store_parts::name_of(windows_name));
  EXPECT_EQ(rows.error, "") << windows_name << " in " << root;
  std::set<std::string> out;
  for (const std::string& r : rows.records) out.insert(r.substr(0, key_length));
  return out;
}

// A service group's code of two characters, the n-th of them.
inline std::string group_code(int n) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return {kDigits[(n / 36) % 36], kDigits[n % 36]};
}

// Clerks saving new service groups over HTTP, each its own codes, until
// stopped: the codes answered done, and every answer of file status 35
// (a file the store holds answered as missing).
class Clerks {
 public:
  Clerks(Host& host, int clerks, int first_code) {
    for (int k = 0; k < clerks; ++k)
      threads_.emplace_back([this, &host, k, clerks, first_code] {
        for (int n = first_code + k; n < 36 * 36 && !stop_.load(); n += clerks) {
          const std::string code = group_code(n);
          const Response r = host.post(
              "service-group-save",
              {{"datosh", datosh({kSession, kCompany, "01", "7", code, "GRUPO DE PRUEBA", "1", "001", "1"})}});
          const ErrorPage e = error_page(r.body);
          std::lock_guard<std::mutex> l(m_);
          ++answered_;
          if (r.status == 200 && e.parsed && e.statuscode == "00") done_.push_back(code);
          if (e.parsed && e.statuscode == "35") missing_.push_back(code + ": " + r.body);
        }
      });
  }
  ~Clerks() { stop(); }
  Clerks(const Clerks&) = delete;
  Clerks& operator=(const Clerks&) = delete;

  void stop() {
    stop_.store(true);
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
  }
  int answered() {
    std::lock_guard<std::mutex> l(m_);
    return answered_;
  }
  // Waits until `more` answers more have come (or the clerks ran out of codes).
  void wait_answers(int more) {
    const int until = answered() + more;
    for (int before = -1; answered() < until && answered() != before;) {
      before = answered();
      for (int i = 0; i < 2000 && answered() == before && !stop_.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::vector<std::string> done() {
    std::lock_guard<std::mutex> l(m_);
    return done_;
  }
  std::vector<std::string> missing() {
    std::lock_guard<std::mutex> l(m_);
    return missing_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::mutex m_;
  int answered_ = 0;
  std::vector<std::string> done_, missing_;
  std::vector<std::thread> threads_;
};

}  // namespace ips::test::in_place
