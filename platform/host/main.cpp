// ips-host: the web server that loads the endpoint modules and hands each
// request to one of them.
//
//   ips-host --root DIR [--listen HOST:PORT] [--modules DIR] [--pages DIR]
//            [--settings FILE]
//
// Settings read here (file, then flags for root, listen, modules and pages;
// the environment over both, see settings.h):
//   root            local folder under which Windows names are mapped
//   listen          HOST:PORT, default 127.0.0.1:8080 (port 0: any free port)
//   modules         folder of the NAME.so modules, default "modules" beside ips-host
//   pages           folder of the page templates, default "pages" beside ips-host
//   threads         worker threads, default 16
//   body-limit      largest POST body in bytes, default 4194304
//   idle-timeout    seconds before an idle connection is closed, default 60
//   stop-wait-ms    how long a stop waits for running requests, default 30000
//   lock-wait-ms, busy-wait-ms   waits of the record-file runtime
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "platform/host/modules.h"
#include "platform/host/server.h"

namespace {

using ips::host::log_line;

constexpr const char* kUsage =
    "usage: ips-host --root DIR [--listen HOST:PORT] [--modules DIR] [--pages DIR] [--settings FILE]";

std::string exe_folder() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string p(buf, static_cast<size_t>(n));
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
}

bool is_dir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder's absolute name (as given when it has none).
std::string absolute(const std::string& p) {
  char buf[PATH_MAX];
  return ::realpath(p.c_str(), buf) ? std::string(buf) : p;
}

// Every connection and every open data file takes a descriptor: take all
// the system allows.
void raise_file_limit() {
  rlimit lim;
  if (::getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &lim);
  }
}

// "HOST:PORT" or "[V6]:PORT" into a socket address.
bool parse_listen(const std::string& text, ips::host::ServerConfig* config, std::string* error) {
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
    *error = "listen must be HOST:PORT, not \"" + text + "\"";
    return false;
  }
  std::string host = text.substr(0, colon);
  std::string port_text = text.substr(colon + 1);
  char* end = nullptr;
  long port = std::strtol(port_text.c_str(), &end, 10);
  if (*end != '\0' || port < 0 || port > 65535) {
    *error = "bad port in \"" + text + "\"";
    return false;
  }
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);

  std::memset(&config->address, 0, sizeof config->address);
  auto* v4 = reinterpret_cast<sockaddr_in*>(&config->address);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&config->address);
  if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(port));
    config->address_length = sizeof *v4;
  } else if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
    config->address_length = sizeof *v6;
  } else {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_family = AF_UNSPEC;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
      *error = "cannot resolve \"" + host + "\"";
      return false;
    }
    std::memcpy(&config->address, found->ai_addr, found->ai_addrlen);
    config->address_length = found->ai_addrlen;
    if (found->ai_family == AF_INET) v4->sin_port = htons(static_cast<uint16_t>(port));
    else v6->sin6_port = htons(static_cast<uint16_t>(port));
    ::freeaddrinfo(found);
  }
  config->listen_text = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return true;
}

// An integer setting within [low, high]; a value that is not such a number
// stops the start rather than being taken for the default.
bool int_setting(const char* name, long fallback, long low, long high, long* out, std::string* error) {
  std::string text = ips::settings::get(name, "");
  size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) {
    *out = fallback;
    return true;
  }
  text = text.substr(b, text.find_last_not_of(" \t") - b + 1);
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0' || v < low || v > high) {
    *error = std::string("the setting ") + name + " must be a number from " + std::to_string(low) + " to " +
             std::to_string(high) + ", not \"" + text + "\"";
    return false;
  }
  *out = v;
  return true;
}

int fail(const std::string& message) {
  log_line("ips-host: " + message);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  namespace settings = ips::settings;

  std::string settings_file;
  std::vector<std::pair<std::string, std::string>> flags;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      log_line(kUsage);
      return 0;
    }
    std::string name, value;
    size_t eq = arg.find('=');
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(2, eq - 2);
      value = arg.substr(eq + 1);
    } else if (arg.rfind("--", 0) == 0 && i + 1 < argc) {
      name = arg.substr(2);
      value = argv[++i];
    } else {
      return fail(std::string("unexpected argument \"") + arg + "\"\n" + kUsage);
    }
    if (name == "settings") settings_file = value;
    else if (name == "root" || name == "listen" || name == "modules" || name == "pages")
      flags.emplace_back(name, value);
    else
      return fail("unknown flag --" + name + "\n" + kUsage);
  }

  std::string error;
  if (!settings::load(settings_file, &error)) return fail(error);
  for (const auto& [name, value] : flags) settings::set(name, value);

  std::string root = settings::get("root", "");
  if (root.empty()) return fail("no data root: give --root DIR or the setting root");
  if (!is_dir(root)) return fail("the data root " + root + " is not a folder");
  std::string modules_dir = settings::get("modules", exe_folder() + "/modules");
  if (!is_dir(modules_dir)) return fail("the modules folder " + modules_dir + " is not a folder");
  std::string pages_dir = settings::get("pages", exe_folder() + "/pages");
  if (!is_dir(pages_dir)) return fail("the pages folder " + pages_dir + " is not a folder");
  modules_dir = absolute(modules_dir);
  pages_dir = absolute(pages_dir);

  ips::host::ServerConfig config;
  if (!parse_listen(settings::get("listen", "127.0.0.1:8080"), &config, &error)) return fail(error);
  long threads, body_limit, idle_timeout, stop_wait_ms, lock_wait_ms, busy_wait_ms;
  ips::files::RuntimeConfig files;
  if (!int_setting("threads", 16, 1, 1024, &threads, &error) ||
      !int_setting("body-limit", 4194304, 0, LONG_MAX, &body_limit, &error) ||
      !int_setting("idle-timeout", 60, 0, 86400, &idle_timeout, &error) ||
      !int_setting("stop-wait-ms", 30000, 0, 3600000, &stop_wait_ms, &error) ||
      !int_setting("lock-wait-ms", files.lock_wait_ms, 0, INT_MAX, &lock_wait_ms, &error) ||
      !int_setting("busy-wait-ms", files.busy_wait_ms, 0, INT_MAX, &busy_wait_ms, &error))
    return fail(error);
  config.threads = static_cast<unsigned>(threads);
  config.body_limit = static_cast<size_t>(body_limit);
  config.idle_timeout_s = static_cast<unsigned>(idle_timeout);
  config.pages_dir = pages_dir;

  files.root = absolute(root);
  files.lock_wait_ms = static_cast<int>(lock_wait_ms);
  files.busy_wait_ms = static_cast<int>(busy_wait_ms);
  ips::files::configure(files);

  // The stop signals are taken by this thread alone; the server's threads,
  // started below, inherit the mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  // A write past a file-size limit fails like one on a full disk (the file
  // answers a failing status) instead of ending the host.
  ::signal(SIGXFSZ, SIG_IGN);
  raise_file_limit();

  ips::host::ModuleRegistry modules(modules_dir);
  ips::host::Server server(config, modules);
  if (!server.start(&error)) return fail(error);
  log_line("ips-host listening on " + config.listen_text + ":" + std::to_string(server.port()));

  int signal_number = 0;
  while (sigwait(&stop_signals, &signal_number) != 0) {
  }
  log_line(std::string("ips-host: ") + (signal_number == SIGINT ? "SIGINT" : "SIGTERM") + ", stopping");
  server.stop(static_cast<int>(stop_wait_ms));
  modules.terminate_all();
  log_line("ips-host: stopped");
  return 0;
}
