// End-to-end tests on the demo data root: a host whose root holds the demo
// installation (ips-data demo), and helpers to read its answers.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vocabulary/record.h"
#include "tests/e2e/host_fixture.h"
#include "tools/ips-data/demo.h"

namespace ips::test {

inline const std::string kSession = demo::kSessionKey;
inline const std::string kCompany = demo::kCompany;

// The clock the tests lay the demo on.  The demo dates a few records by the
// clock (the imports' day files, a triage of the day): laid on the
// machine's clock, a test that lays it just before midnight and asks a host
// just after finds them a day off.  A host that reads them as the demo
// meant runs on this clock too.
inline constexpr const char* kDemoClock = "20261229080000";

// Lays the demo installation into `root` with the ips-data tool, on the
// clock kDemoClock.
void lay_demo(const std::string& root);
// Makes `root` a fresh copy of the demo installation, which this process
// lays once (the folder is replaced whole, whatever was in it).
void copy_demo(const std::string& root);
// Points this test process's record-file runtime at `root`, to seed or read
// records beside the running host.
void use_root(const std::string& root);
// A host of the test's own on a fresh copy of the demo, on the request clock
// `clock` (YYYYMMDDHHMMSS), with this process's record-file runtime on its
// root: for a table whose cases each need a day of their own.
class DemoHost {
 public:
  explicit DemoHost(const std::string& clock);
  DemoHost(const DemoHost&) = delete;
  DemoHost& operator=(const DemoHost&) = delete;
  Host* operator->() { return &host_; }

 private:
  Host host_;
};

// "a|b|c"
std::string datosh(std::initializer_list<std::string_view> items);

// The error page (RECIBIDOSPLANO.ASPX): its three conversions.
struct ErrorPage {
  bool parsed = false;
  std::string statuscode, datosrecibidos, programa_id;
};
ErrorPage error_page(const std::string& body);
// The error page of `r` holds status `code`, text `text` and detail `detail`.
void expect_error_page(const Response& r, const std::string& code, const std::string& text,
                       const std::string& detail);
// The same, each finding marked with `what`, a page that is not
// one a finding but not fatal.
void expect_error_page_of(const Response& r, std::string_view code, std::string_view text, std::string_view detail,
                          const std::string& what = "");

// Records of a file under the root, in prime-key order (empty when missing;
// a file that cannot be read fails the test).
std::vector<std::string> records_of(std::string_view windows_name, const Layout& layout);
// The same records as Records of the layout.
std::vector<Record> records_in(std::string_view windows_name, const Layout& layout);
// Replaces a file's records (creating it).
void write_records(std::string_view windows_name, const Layout& layout, const std::vector<std::string>& records);
// Adds one record to a file beside the host, or replaces the record of its
// key (creating the file).
void put_record(std::string_view windows_name, const Layout& layout, std::string_view raw);
// The page is Latin-1; the JSON parser wants UTF-8.
std::string latin1_to_utf8(std::string_view s);
// The body of a one-line answer without its line end.
std::string body_line(const Response& r);

// A file's records, put back when the test is done with it.
class Saved {
 public:
  Saved(std::string name, const Layout& layout)
      : name_(std::move(name)), layout_(layout), records_(records_of(name_, layout)) {}
  ~Saved() { write_records(name_, layout_, records_); }

 private:
  std::string name_;
  const Layout& layout_;
  std::vector<std::string> records_;
};

// The lines of a page, split at "\n".
std::vector<std::string> lines_of(const std::string& body);
// The same lines with their trailing blanks cut, blank lines left out (a
// list's 1024-character lines as their text).
std::vector<std::string> filled_lines_of(const std::string& body);
// Removes a file.
void remove_file(std::string_view windows_name);

// The local path of a Windows name under the root.
std::string local(std::string_view windows_name);

// One host per suite on the demo root, and a fresh copy of the demo root for
// every test: a test may write what it likes.  This process's record-file
// runtime works on the same root (records_of, put_record ...).
//
//   class MySubsystem : public DemoTest {};             // the default settings
//   class MyClocked : public DemoTest {                  // settings of its own
//    public:
//     static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240101120000"}}}); }
//   };
// A test that needs other settings belongs to a suite of those settings: no
// test restarts the host.  A fixture's own SetUp calls DemoTest::SetUp first.
class DemoTest : public HostTest {
 public:
  static void SetUpTestSuite() { start_demo(); }

 protected:
  static void start_demo(HostOptions options = {});
  void SetUp() override;
  static Response call(const std::string& module, const std::string& datosh_value) {
    return post(module, {{"datosh", datosh_value}});
  }

 private:
  static inline std::string fresh_root_;  // a root no test has used yet
};

}  // namespace ips::test
