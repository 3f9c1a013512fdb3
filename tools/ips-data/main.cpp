// ips-data: create, load and dump record files under a data root, and lay
// out a demo root.
//
//   ips-data --root DIR create NAME LAYOUT   an empty file of LAYOUT
//   ips-data --root DIR load NAME LAYOUT     records from standard input, one a line
//   ips-data --root DIR dump NAME [LAYOUT]   each record and a newline, in prime-key order
//   ips-data --root DIR layouts              the layouts it knows
//   ips-data --root DIR demo                 a demo data root; prints the session key
//
// NAME is a Windows full name ("\\DEMO\DATOS\PROG\DATOS\KQ-ARCHCIUD.DAT").
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "frame/record.h"
#include "platform/files/record_file.h"
#include "tools/ips-data/demo.h"

namespace {

using ips::Layout;
using ips::files::OpenMode;
using ips::files::RecordFile;
using ips::files::Status;

int usage() {
  std::fprintf(stderr,
               "usage: ips-data --root DIR create NAME LAYOUT\n"
               "       ips-data --root DIR load NAME LAYOUT   (records on standard input)\n"
               "       ips-data --root DIR dump NAME [LAYOUT]\n"
               "       ips-data --root DIR layouts\n"
               "       ips-data --root DIR demo\n");
  return 2;
}

const Layout* layout_or_die(const std::string& name) {
  const Layout* l = ips::find_layout(name);
  if (!l) std::fprintf(stderr, "ips-data: unknown layout %s (see: ips-data layouts)\n", name.c_str());
  return l;
}

int fail(const char* what, const std::string& name, Status s) {
  std::fprintf(stderr, "ips-data: %s %s: file status %.2s\n", what, name.c_str(), s.str().data());
  return 1;
}

int create(const std::string& name, const Layout& l) {
  RecordFile f(l.spec());
  Status s = f.open(name, OpenMode::Output);
  if (!s.ok()) return fail("create", name, s);
  s = f.close();
  if (!s.ok()) return fail("close", name, s);
  return 0;
}

int load(const std::string& name, const Layout& l) {
  RecordFile f(l.spec());
  Status s = f.open(name, l.org == ips::Organization::Indexed ? OpenMode::InputOutput : OpenMode::Extend);
  if (s == ips::files::status::kMissing) s = f.open(name, OpenMode::Output);
  if (!s.ok()) return fail("open", name, s);
  std::string line;
  long number = 0, loaded = 0;
  int rc = 0;
  while (std::getline(std::cin, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string rec(l.length, ' ');
    std::memcpy(rec.data(), line.data(), std::min(line.size(), rec.size()));
    Status w = l.org == ips::Organization::LineSequential
                   ? f.write_line(rec.data(), static_cast<uint32_t>(std::min(line.size(), rec.size())))
                   : f.write(rec.data());
    if (w == ips::files::status::kDuplicate) {
      std::fprintf(stderr, "ips-data: line %ld: key already in %s\n", number, name.c_str());
      rc = 1;
    } else if (!w.ok() && w != ips::files::status::kDuplicateAlt) {
      std::fprintf(stderr, "ips-data: line %ld: file status %.2s\n", number, w.str().data());
      rc = 1;
    } else {
      ++loaded;
    }
  }
  s = f.close();
  if (!s.ok()) return fail("close", name, s);
  std::fprintf(stderr, "ips-data: %ld records loaded into %s\n", loaded, name.c_str());
  return rc;
}

int dump(const std::string& name, const Layout* given) {
  const Layout* l = given;
  if (!ips::files::file_exists(name)) {
    std::fprintf(stderr, "ips-data: %s: no such file\n", name.c_str());
    return 1;
  }
  if (!l) {
    // Find the layout by the file's stored attributes: try every known one.
    for (const Layout* cand : ips::all_layouts()) {
      if (cand->org != ips::Organization::Indexed) continue;
      RecordFile probe(cand->spec());
      if (probe.open(name, OpenMode::Input).ok()) {
        l = cand;
        probe.close();
        break;
      }
    }
    if (!l) {
      std::fprintf(stderr, "ips-data: %s: give its layout\n", name.c_str());
      return 1;
    }
  }
  RecordFile f(l->spec());
  Status s = f.open(name, OpenMode::Input);
  if (!s.ok()) return fail("open", name, s);
  std::string rec(l->length, ' ');
  while (true) {
    uint32_t len = 0;
    Status r = l->org == ips::Organization::LineSequential ? f.read_line(rec.data(), &len) : f.read_next(rec.data());
    if (r == ips::files::status::kAtEnd) break;
    if (!r.ok() && r != ips::files::status::kDuplicateAlt) return fail("read", name, r);
    std::fwrite(rec.data(), 1, rec.size(), stdout);
    std::fputc('\n', stdout);
  }
  f.close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root;
  int i = 1;
  while (i < argc && std::strncmp(argv[i], "--", 2) == 0) {
    if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc) {
      root = argv[i + 1];
      i += 2;
    } else {
      return usage();
    }
  }
  if (root.empty() || i >= argc) return usage();
  ips::files::RuntimeConfig cfg;
  cfg.root = root;
  ips::files::configure(cfg);
  std::string cmd = argv[i++];
  auto arg = [&](int k) { return i + k < argc ? std::string(argv[i + k]) : std::string(); };
  if (cmd == "layouts") {
    for (const Layout* l : ips::all_layouts()) std::printf("%s %u\n", l->name.c_str(), l->length);
    return 0;
  }
  if (cmd == "demo") return ips::demo::build(root);
  if (cmd == "create" || cmd == "load") {
    if (arg(0).empty() || arg(1).empty()) return usage();
    const Layout* l = layout_or_die(arg(1));
    if (!l) return 2;
    return cmd == "create" ? create(arg(0), *l) : load(arg(0), *l);
  }
  if (cmd == "dump") {
    if (arg(0).empty()) return usage();
    const Layout* l = nullptr;
    if (!arg(1).empty()) {
      l = layout_or_die(arg(1));
      if (!l) return 2;
    }
    return dump(arg(0), l);
  }
  return usage();
}
