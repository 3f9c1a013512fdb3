/*
 * Collects the demo steps by name and runs them against a Writer, which either writes records or
 * only notes the file names. Steps register themselves through StepRegistrar, and the map runs
 * them in name order. build() and not_plain_file() first run every step with a surveying Writer,
 * so the target files are known before anything is written. A step therefore runs more than once
 * and must name the same files each time.
 */
#include "tools/ips-data/demo.h"

#include <cstdio>
#include <map>
#include <vector>

#include "platform/files/plain_open.h"
#include "platform/files/record_file.h"
#include "platform/files/windows_name.h"

namespace ips::demo {

namespace {
// The map is a local static so that it exists at the first registration, whatever order the static
// objects of the other source files are constructed in.
std::map<std::string, Step>& steps() {
  static std::map<std::string, Step> s;
  return s;
}
}  // namespace

// Registering a second step under the same name replaces the first. Names sort as text, so
// "37-packages" runs before "38-voucher-details".
StepRegistrar::StepRegistrar(const char* name, Step step) { steps()[name] = std::move(step); }

bool Writer::put(std::string_view name, const Layout& layout, const Record& record) {
  return put(name, layout, record.bytes());
}

// False tells the caller to skip the file work: in a survey the name is only noted, once however
// often it is used.
bool Writer::writes(std::string_view name) {
  if (!surveying_) return true;
  noted_.insert(std::string(name));
  return false;
}

bool Writer::put(std::string_view name, const Layout& layout, std::string_view raw) {
  if (!writes(name)) return ok;
  files::RecordFile f(layout.spec());
  // Indexed files are opened for input and output because a duplicate key is answered below with a
  // read and a rewrite. Other organizations are extended at the end.
  bool indexed = layout.org == Organization::Indexed;
  files::Status s = f.open(name, indexed ? files::OpenMode::InputOutput : files::OpenMode::Extend);
  if (s == files::status::kMissing) s = f.open(name, files::OpenMode::Output);
  if (!s.ok()) {
    std::fprintf(stderr, "ips-data demo: open %.*s: %.2s\n", static_cast<int>(name.size()), name.data(),
                 s.str().data());
    // `ok` stays false after any failure, and put() returns it, so a later put that succeeds still
    // returns false.
    return ok = false;
  }
  // The record is padded with spaces to the layout's length, or cut to it: 4 bytes in a layout of
  // 10 get 6 spaces.
  std::string rec(layout.length, ' ');
  rec.replace(0, std::min(raw.size(), rec.size()), raw.substr(0, rec.size()));
  s = layout.org == Organization::LineSequential ? f.write_line(rec.data(), static_cast<uint32_t>(raw.size()))
                                                 : f.write(rec.data());
  if (s == files::status::kDuplicate) {
    // Laying the demo again refreshes its records.
    if (f.read(rec.data()).ok()) {
      // The read has replaced the buffer with the stored record, so the new bytes are laid over it
      // again. When `raw` is shorter than the layout, the stored tail stays.
      rec.replace(0, std::min(raw.size(), rec.size()), raw.substr(0, rec.size()));
      s = f.rewrite(rec.data());
    }
  }
  // A duplicate alternate key counts as written. A duplicate whose read failed still has its
  // status here and is reported.
  if (!s.ok() && s != files::status::kDuplicateAlt) {
    std::fprintf(stderr, "ips-data demo: write %.*s: %.2s\n", static_cast<int>(name.size()), name.data(),
                 s.str().data());
    ok = false;
  }
  f.close();
  return ok;
}

// Unlike put(), this returns the outcome of its own call, and true in a survey.
bool Writer::create(std::string_view name, const Layout& layout) {
  if (!writes(name)) return true;
  files::RecordFile f(layout.spec());
  files::Status s = f.open(name, files::OpenMode::Output);
  if (s.ok()) s = f.close();
  if (!s.ok()) ok = false;
  return s.ok();
}

std::string Writer::data(std::string_view relative) { return std::string(kDataRoot) + std::string(relative); }

// No separator is added between the three parts.
std::string Writer::company(std::string_view relative) {
  return std::string(kDataRoot) + kCompany + std::string(relative);
}

bool not_plain_file(std::string* why) {
  Writer survey = Writer::survey();
  for (auto& [name, step] : steps()) step(survey);
  for (const std::string& name : survey.noted()) {
    std::string local;
    // A name that cannot be mapped to a local path is passed over.
    if (files::map_windows_name(name, &local) && files::not_plain_at(local, why)) return true;
  }
  return false;
}

// `root` serves only the messages; the steps build their paths from kDataRoot. Returns 1 when
// files exist without `replace` or when a write failed, otherwise 0.
int build(const std::string& root, bool replace) {
  Writer survey = Writer::survey();
  for (auto& [name, step] : steps()) step(survey);
  std::vector<std::string> there;
  for (const std::string& name : survey.noted())
    if (files::file_exists(name)) there.push_back(name);
  if (!there.empty() && !replace) {
    std::fprintf(stderr,
                 "ips-data: %s holds %zu of the demo's files already (%s%s); laying the demo would put their "
                 "records back to the demo's: give --replace to do so\n",
                 root.c_str(), there.size(), there[0].c_str(), there.size() > 1 ? ", ..." : "");
    return 1;
  }
  // A new Writer is needed because the surveying one never writes.
  Writer w;
  for (auto& [name, step] : steps()) step(w);
  if (!w.ok) return 1;
  std::printf("demo root: %s\n", root.c_str());
  std::printf("session key: %s\n", kSessionKey);
  std::printf("company directory: %s\n", kCompany);
  return 0;
}

}  // namespace ips::demo
