// Calling a module in the benchmark's own process: the module loaded from
// the build's modules folder (beside the benchmark program) and one
// url-encoded POST of "datosh" answered into a string.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/journal_flush.h"
#include "platform/files/record_file.h"
#include "platform/files/record_counts.h"
#include "platform/web/ips_ecb.h"
#include "platform/web/web_state.h"

namespace ips::bench {

// `s` as one word of a command the shell runs, in single quotes: the
// programs beside a benchmark lie in the build folder, whatever the
// checkout's folder was named.
inline std::string shell_word(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

[[noreturn]] inline void module_failure(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

inline PFN_HTTPEXTENSIONPROC load_module(const char* name) {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) module_failure("readlink");
  exe[n] = 0;
  std::string module = std::filesystem::path(exe).parent_path().string() + "/modules/" + name + ".so";
  void* h = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) module_failure(dlerror());
  auto proc = reinterpret_cast<PFN_HTTPEXTENSIONPROC>(dlsym(h, "HttpExtensionProc"));
  if (!proc) module_failure("no HttpExtensionProc");
  return proc;
}

// The module of that name, loaded the first time a benchmark of the
// process asks for it and the same one after.
inline PFN_HTTPEXTENSIONPROC loaded_module(const char* name) {
  static std::vector<std::pair<std::string, PFN_HTTPEXTENSIONPROC>> procs;
  for (auto& [loaded, proc] : procs)
    if (loaded == name) return proc;
  procs.emplace_back(name, load_module(name));
  return procs.back().second;
}

inline thread_local std::string* answer_body = nullptr;

// The records the module calls of this thread read and wrote
// (bench/record_rates.h reports them).
inline thread_local files::RecordCounts module_call_counts;

// Adds the records of the thread between two of its counts to the module
// calls' (for a benchmark that calls a routine itself).
inline void add_to_module_call_counts(const files::RecordCounts& before, const files::RecordCounts& after) {
  files::add_counts(module_call_counts, files::counts_between(before, after));
}

inline int keep_answer(IPS_ECB*, int, const char*, const void* body, size_t length) {
  answer_body->assign(static_cast<const char*>(body), length);
  return 0;
}

// The answer's body of one POST of `datosh` to the module; `fields`, when
// given, are further form fields already url-encoded ("a=1&b=2").
inline std::string call_module(PFN_HTTPEXTENSIONPROC proc, const char* module, const std::string& datosh,
                               const std::string& pages_dir, const std::string& fields = "") {
  std::string body = "datosh=" + datosh;
  for (size_t p = 0; (p = body.find('|', p)) != std::string::npos;) body.replace(p, 1, "%7C");
  if (!fields.empty()) body += "&" + fields;
  std::string answer;
  answer_body = &answer;
  IPS_ECB ecb;
  std::memset(&ecb, 0, sizeof ecb);
  ecb.cbSize = sizeof ecb;
  ecb.lpszMethod = "POST";
  ecb.lpszModule = module;
  ecb.lpszQueryString = "";
  ecb.lpszContentType = "application/x-www-form-urlencoded";
  ecb.lpbData = reinterpret_cast<const unsigned char*>(body.data());
  ecb.cbTotalBytes = body.size();
  ecb.lpszPagesDir = pages_dir.c_str();
  ecb.SendResponse = keep_answer;
  const files::RecordCounts before = files::thread_record_counts();
  {
    // As the host calls a module: its commits' flush is waited for once,
    // after the module, where the host holds the answer back for it.
    files::FlushLeftToCaller left;
    proc(&ecb);
  }
  const std::string flushed = files::wait_flushed(files::take_unflushed());
  if (!flushed.empty()) std::fprintf(stderr, "%s: flushing its commits: %s\n", module, flushed.c_str());
  add_to_module_call_counts(before, files::thread_record_counts());
  web::release_state(&ecb);
  answer_body = nullptr;
  return answer;
}

}  // namespace ips::bench
