#include "tests/e2e/demo_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/common/settings.h"
#include "platform/files/file_stamps.h"
#include "platform/files/file_types.h"
#include "platform/files/record_file.h"
#include "platform/files/root_lock.h"

namespace ips::test {

void lay_demo(const std::string& root) {
  std::string cmd = std::string(settings::kTestSwitch) + "=1 " + settings::env_name_of("test-clock") + "=" +
                    kDemoClock + " " + shell_word(data_program()) + " --root '" + root + "' demo > /dev/null";
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("ips-data demo failed on " + root);
}

namespace {

// Removes a tree, giving back first the permissions a test may have taken.
void remove_tree(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::remove_all(path, ec) != static_cast<std::uintmax_t>(-1) && !ec) return;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path, ec);
}

// The demo installation this process laid, once, for every test to copy.
class DemoTemplate {
 public:
  ~DemoTemplate() {
    if (!folder_.empty()) remove_tree(folder_);
  }
  const std::string& root() {
    if (root_.empty()) {
      folder_ = make_temp_folder("ips-demo");
      lay_demo(folder_ + "/root");
      root_ = folder_ + "/root";
    }
    return root_;
  }

 private:
  std::string folder_, root_;
};

DemoTemplate& demo_template() {
  static DemoTemplate t;
  return t;
}

}  // namespace

void copy_demo(const std::string& root) {
  namespace fs = std::filesystem;
  const std::string& from = demo_template().root();
  // This process's own commits on the root are flushed and its store there
  // closed before the root is replaced: the flush of a journal gone stops
  // the process.
  if (files::config().root == root) files::close_all();
  // The copy is made whole beside the root and then exchanged with it in
  // one step, as a restore of a backup puts one in place: a host serving
  // the root finds the old root or the new one, never a store half copied
  // (which no power cut could leave).  The old root goes away whole and the
  // copy has new files: connections the host keeps to the old files see
  // that their file was made anew.  The root's lock file stays the one a
  // host there holds locked, linked (or moved) into the copy before the
  // exchange.
  const std::string fresh = root + ".new";
  remove_tree(fresh);
  fs::copy(from, fresh, fs::copy_options::recursive);
  std::error_code ec;
  if (fs::exists(root, ec)) {
    const std::string lock = std::string("/") + files::RootLock::kFileName;
    if (fs::exists(root + lock, ec)) {
      fs::remove(fresh + lock, ec);
      if (::link((root + lock).c_str(), (fresh + lock).c_str()) != 0) fs::rename(root + lock, fresh + lock);
    }
    if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, root.c_str(), RENAME_EXCHANGE) == 0) {
      remove_tree(fresh);  // the old root
    } else {
      // A file system that cannot exchange two names: the old root moved
      // away, then the copy put in its place.
      const std::string old = root + ".old";
      remove_tree(old);
      fs::rename(root, old);
      fs::rename(fresh, root);
      remove_tree(old);
    }
  } else {
    fs::rename(fresh, root);
  }
  files::note_files_changed_outside();
}

void use_root(const std::string& root) {
  files::RuntimeConfig c;
  c.root = root;
  files::configure(c);
}

DemoHost::DemoHost(const std::string& clock) : host_({.settings = {{"test-clock", clock}}}) {
  copy_demo(host_.root());
  use_root(host_.root());
}

std::string datosh(std::initializer_list<std::string_view> items) {
  std::string out;
  bool first = true;
  for (auto i : items) {
    if (!first) out += '|';
    out += i;
    first = false;
  }
  return out;
}

ErrorPage error_page(const std::string& body) {
  ErrorPage p;
  const std::string a = "{\"statuscode\":\"", b = "\",\"datosrecibidos\":\"", c = "\",\"programa-id\":\"", d = "\"}";
  if (body.rfind(a, 0) != 0) return p;
  size_t ib = body.find(b, a.size());
  size_t ic = ib == std::string::npos ? ib : body.rfind(c);
  if (ib == std::string::npos || ic == std::string::npos || body.size() < d.size() ||
      body.compare(body.size() - d.size(), d.size(), d) != 0)
    return p;
  p.statuscode = body.substr(a.size(), ib - a.size());
  p.datosrecibidos = body.substr(ib + b.size(), ic - ib - b.size());
  p.programa_id = body.substr(ic + c.size(), body.size() - d.size() - ic - c.size());
  p.parsed = true;
  return p;
}

std::vector<std::string> records_of(std::string_view name, const Layout& layout) {
  std::vector<std::string> out;
  files::RecordFile f(layout.spec());
  // A host beside this program may be folding the file's journal in as the
  // test reads: the engine's own retries of a read lock sleep, and on a
  // busy machine or the fast clock of tests/fast-clock.sh (every sleep 600
  // times shorter) they can run out before the host is done ("30").  The
  // open is tried again by the monotonic clock, five minutes at most (a
  // host's fold is a moment however busy the machine: only a test that
  // fails waits them out); a file that still cannot be read fails the test
  // rather than reading as empty.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  files::Status opened = f.open(name, files::OpenMode::Input);
  while (opened == files::status::kPermanent && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    opened = f.open(name, files::OpenMode::Input);
  }
  if (opened == files::status::kPermanent)
    ADD_FAILURE() << "cannot read " << name << ": " << opened.str() << " " << f.error_detail();
  if (!opened.ok()) return out;
  std::string rec(layout.length, ' ');
  files::Status read;
  while ((read = f.read_next(rec.data())).ok()) out.push_back(rec);
  if (read == files::status::kPermanent)
    ADD_FAILURE() << "cannot read " << name << " past " << out.size() << " records: " << f.error_detail();
  f.close();
  return out;
}

void write_records(std::string_view name, const Layout& layout, const std::vector<std::string>& records) {
  files::RecordFile f(layout.spec());
  const files::Status opened = f.open(name, files::OpenMode::Output);
  if (!opened.ok())
    throw std::runtime_error("cannot create " + std::string(name) + ": " + std::string(opened.str()) + " " +
                             f.error_detail());
  for (const std::string& r : records) {
    std::string rec(layout.length, ' ');
    rec.replace(0, std::min(r.size(), rec.size()), r.substr(0, rec.size()));
    files::Status s = f.write(rec.data());
    if (!s.ok() && s != files::status::kDuplicateAlt)
      throw std::runtime_error("cannot write into " + std::string(name) + ": " + std::string(s.str()));
  }
  const files::Status closed = f.close();
  if (!closed.ok())
    throw std::runtime_error("cannot commit " + std::string(name) + ": " + std::string(closed.str()) + " " +
                             f.error_detail());
}

void put_record(std::string_view name, const Layout& layout, std::string_view raw) {
  files::RecordFile f(layout.spec());
  files::Status s = f.open(name, files::OpenMode::InputOutput);
  if (s == files::status::kMissing) s = f.open(name, files::OpenMode::Output);
  ASSERT_TRUE(s.ok()) << name << " " << s.str();
  std::string area(layout.length, ' ');
  area.replace(0, std::min(raw.size(), area.size()), raw.substr(0, area.size()));
  s = f.write(area.data());
  if (s == files::status::kDuplicate) {
    std::string old = area;
    ASSERT_TRUE(f.read(old.data()).ok());
    s = f.rewrite(area.data());
  }
  EXPECT_TRUE(s.ok() || s == files::status::kDuplicateAlt) << s.str();
  const files::Status closed = f.close();
  EXPECT_TRUE(closed.ok()) << name << ": " << closed.str() << " " << f.error_detail();
}

std::vector<Record> records_in(std::string_view windows_name, const Layout& layout) {
  std::vector<Record> out;
  for (const std::string& raw : records_of(windows_name, layout)) {
    Record r(layout);
    r.assign(raw);
    out.push_back(r);
  }
  return out;
}

void expect_error_page(const Response& r, const std::string& code, const std::string& text,
                       const std::string& detail) {
  ErrorPage e = error_page(r.body);
  ASSERT_TRUE(e.parsed) << r.body;
  EXPECT_EQ(e.statuscode, code);
  EXPECT_EQ(e.datosrecibidos, text);
  EXPECT_EQ(e.programa_id, detail);
}

void expect_error_page_of(const Response& r, std::string_view code, std::string_view text, std::string_view detail,
                          const std::string& what) {
  ErrorPage e = error_page(r.body);
  EXPECT_TRUE(e.parsed) << what << ": " << r.body.substr(0, 300);
  EXPECT_EQ(e.statuscode, code) << what;
  EXPECT_EQ(e.datosrecibidos, text) << what;
  EXPECT_EQ(e.programa_id, detail) << what;
}

std::string latin1_to_utf8(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string body_line(const Response& r) {
  std::string b = r.body;
  while (!b.empty() && (b.back() == '\n' || b.back() == '\r')) b.pop_back();
  return b;
}

std::vector<std::string> lines_of(const std::string& body) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos <= body.size()) {
    size_t nl = body.find('\n', pos);
    out.push_back(body.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  return out;
}

std::vector<std::string> filled_lines_of(const std::string& body) {
  std::vector<std::string> out;
  for (std::string l : lines_of(body)) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
    if (!l.empty()) out.push_back(l);
  }
  return out;
}

void remove_file(std::string_view name) { files::remove_file(name); }

std::string local(std::string_view name) {
  std::string path;
  files::map_windows_name(name, &path);
  return path;
}

void DemoTest::start_demo(HostOptions options) {
  fresh_root_.clear();
  start(std::move(options));
  if (!host_) return;
  copy_demo(host_->root());
  use_root(host_->root());
  fresh_root_ = host_->root();
}

void DemoTest::SetUp() {
  HostTest::SetUp();
  if (!host_) return;
  // The root the suite started with serves its first test; every later test
  // gets a fresh copy of the demo.
  if (fresh_root_ != host_->root()) {
    copy_demo(host_->root());
    use_root(host_->root());
  }
  fresh_root_.clear();
}

}  // namespace ips::test
