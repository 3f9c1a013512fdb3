// ips-host: the web server that loads the endpoint modules and hands each
// request to one of them.  Usage and exit statuses: kUsage below.
//
// Its settings are declared in settings.def beside this file; the flags
// --root, --listen, --modules and --pages set the settings of those names,
// over the environment and the settings file.
#include <arpa/inet.h>
#include <getopt.h>
#include <malloc.h>
#include <netdb.h>
#include <netinet/in.h>
#include <signal.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/log.h"
#include "platform/common/settings.h"
#include "platform/common/version.h"
#include "platform/files/crash_point.h"
#include "platform/files/unsynced_store.h"
#include "platform/files/journal_flush.h"
#include "platform/files/journal_owner.h"
#include "platform/files/record_file.h"
#include "platform/files/convert.h"
#include "platform/files/root_file_system.h"
#include "platform/files/root_store.h"
#include "platform/files/root_lock.h"
#include "platform/files/store_access.h"
#include "platform/host/connection_room.h"
#include "platform/host/describe.h"
#include "platform/host/modules.h"
#include "platform/host/records_zone.h"
#include "platform/host/server.h"
#include "platform/web/answer_spill.h"

namespace {

using ips::host::log_line;

// Exit statuses.
enum Exit {
  kStopped = 0,       // stopped cleanly: every request finished, every data file closed
  kStoppedUnclean = 1,  // stopped, but requests were cut off or the store's journal could not be folded in
  kBadStart = 2,      // the command line or the settings are wrong
  kRootInUse = 3,     // another program holds the data root
  kCannotListen = 4,  // the address cannot be listened on
  // the root's store or lock file cannot be opened or written, the root is
  // of the older layout, its store is of a layout this build does not know,
  // the host runs as root on another user's root, or the root is on a
  // network or FUSE file system
  kRootNotServed = 5,
  // 6: the store's journal could not be synced (kSyncFailedExit, journal_flush.h)
  kStoppedStarting = 7,  // a stop signal came during the start, before the port was open: nothing was served
  // another program held the root's store past busy-wait-ms during the
  // start's open of it (after the start's wait for its hold, or by a lock
  // that wait does not take): a later start serves it
  kStoreHeldAtStart = 8,
};

constexpr const char* kUsage =
    "usage: ips-host [--root DIR] [--listen HOST:PORT] [--modules DIR] [--pages DIR]\n"
    "                [--settings FILE]\n"
    "       ips-host [--modules DIR] --describe [NAME ...]\n"
    "       ips-host --print-settings | --help | --version\n"
    "\n"
    "Serves the endpoint modules of the modules folder over HTTP, each request\n"
    "on a data root of record files.  Stops cleanly on SIGTERM, SIGINT or SIGHUP.\n"
    "\n"
    "  --root DIR         the data root (required here or in the settings)\n"
    "  --listen HOST:PORT address and port, default 127.0.0.1:8080 (port 0: any free one)\n"
    "  --modules DIR      folder of the NAME.so modules, default modules/ beside ips-host\n"
    "  --pages DIR        folder of the page templates, default pages/ beside ips-host\n"
    "  --settings FILE    the settings file (one \"name = value\" a line)\n"
    "  --print-settings   print every setting with its default, as a settings file\n"
    "  --describe [NAME ...]  print what each module named (none: every module of\n"
    "                     the modules folder) says of itself: what it is for,\n"
    "                     its frame build, the items of \"datosh\" with their\n"
    "                     widths, its files and its answers (docs/endpoints.md\n"
    "                     is this for every module, by area)\n"
    "  --help, --version\n"
    "\n"
    "Flags override the environment (IPS_NAME), which overrides the settings file.\n"
    "\n"
    "Exit status: 0 stopped cleanly; 1 stopped, but requests were cut off at\n"
    "stop-wait-ms or the store's journal could not be folded in (the log says\n"
    "why); 2 the command line or the settings are wrong (or the limit of open\n"
    "files is too low for threads); 3 another program holds the data root (a\n"
    "host holds its store as well, whatever is done to the lock file's name:\n"
    "removed, another file or link put there); 4 the address cannot be listened\n"
    "on; 5 the root's store or lock file cannot be opened or written (behind\n"
    "more links than the system follows among them), the root is of the older\n"
    "layout, its store is of a layout this build does not know, the host runs\n"
    "as root on a root another\n"
    "user owns (run it as that user), the root, or a file of its own by the\n"
    "chain of its links, is on a network or FUSE file system (NFS, SMB,\n"
    "sshfs...: serve it from the machine that holds its disk, and let the\n"
    "others reach it over HTTP), or one of the root's own files\n"
    "(.ips-lock, .ips-store and its journals, .ips-stamps) is not a plain file\n"
    "(a FIFO, a folder); 6 the store's journal could not be synced to disk;\n"
    "7 a stop signal came during the start, before the port was open: it stopped\n"
    "there, nothing served (from the moment the port is open a stop is the one\n"
    "above: 0 or 1); 8 another program held the root's store longer than\n"
    "busy-wait-ms while the start opened it (a hold that the start finds before\n"
    "it opens the store is waited for as long as it lasts; one taken after that,\n"
    "or another lock of the store, is waited for busy-wait-ms): nothing served,\n"
    "and a later start serves it.\n";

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
      *error = "cannot resolve \"" + host + "\" (the setting listen, from " + ips::settings::source_of("listen") + ")";
      return false;
    }
    std::memcpy(&config->address, found->ai_addr, found->ai_addrlen);
    config->address_length = found->ai_addrlen;
    if (found->ai_family == AF_INET) v4->sin_port = htons(static_cast<uint16_t>(port));
    else v6->sin6_port = htons(static_cast<uint16_t>(port));
    ::freeaddrinfo(found);
  }
  config->listen_text = text;
  config->host_text = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return true;
}

// A number setting; its value was checked against its declared range when
// the settings were read.
long number_setting(const char* name) { return std::strtol(ips::settings::get(name).c_str(), nullptr, 10); }

// glibc gives a block of 128 KB or more a mapping of its own, handed back
// to the system when the block is freed; but at each such block freed it
// raises that size to the block's (up to 32 MB), so that once a large answer
// was freed (a list of megabytes), the blocks of every later one come from
// the heap of the thread that serves it, and each worker thread's heap keeps
// the room of the largest answers it ever made, free but resident.  The size
// stays at 256 KB, unless the environment sets it (MALLOC_MMAP_THRESHOLD_,
// or GLIBC_TUNABLES naming glibc.malloc.mmap_threshold).
void give_large_blocks_back() {
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (std::getenv("MALLOC_MMAP_THRESHOLD_") || (tunables && std::strstr(tunables, "glibc.malloc.mmap_threshold")))
    return;
  ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

int fail(int status, const std::string& message) {
  log_line("ips-host: " + message);
  return status;
}

// The stop signals during the start: its steps may wait long (the store's
// open on another program's lock, a slow disk), and a stop asked meanwhile
// ends the host there, at once, by a thread of its own that waits for them:
// nothing is served yet, and what the start left in the store is SQLite's
// to bring back at its next open (its journal), as after a crash.  Once the
// port is open (listen()), main's loop takes them: from the moment a client
// can connect, a stop is the serving host's, which lets the requests finish
// and folds the journal in.
//
// A stop signal is taken (dequeued) only under the mutex, by the waiter or
// by listen(), and the port opens under it too, serving_ set before it is
// let go: so a signal sent before listen() looks is found by one of them
// and ends the start (7), and one sent from then on is left pending for
// main's loop, the serving host's stop.  The waiter sleeps on a signalfd
// of the stop signals, whose readiness takes nothing (without one, it looks
// every 50 ms).  When the port cannot be opened serving_ stays false: the
// start fails (4), unless a stop signal taken meanwhile ends it first (7).
class StartStop {
 public:
  explicit StartStop(const sigset_t& signals)
      : signals_(signals), ready_(::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK)), waiter_([this] { wait(); }) {}
  ~StartStop() { hand_over(); }
  StartStop(const StartStop&) = delete;
  StartStop& operator=(const StartStop&) = delete;

  // Opens the port by `open` (true once it listens and is served), the stop
  // signals the start's until then and main's loop's once it is done.
  bool listen(const std::function<bool()>& open) {
    bool opened = false;
    {
      std::lock_guard<std::mutex> l(m_);
      take_stop();
      opened = open();
      serving_ = opened;
    }
    if (opened) hand_over();
    return opened;
  }

 private:
  // From here on a stop signal is main's loop's.
  void hand_over() {
    if (!waiter_.joinable()) return;
    {
      std::lock_guard<std::mutex> l(m_);
      serving_ = true;
    }
    waiter_.join();
    if (ready_ >= 0) ::close(ready_);
    ready_ = -1;
  }

  void wait() {
    for (;;) {
      pollfd ready{ready_, POLLIN, 0};
      ::poll(&ready, ready_ >= 0 ? 1 : 0, 50);
      std::lock_guard<std::mutex> l(m_);
      if (serving_) return;
      take_stop();
    }
  }

  // Under m_: a stop signal pending ends the start.
  void take_stop() {
    const timespec now{0, 0};
    siginfo_t info;
    const int got = sigtimedwait(&signals_, &info, &now);
    if (got > 0) stopped_starting(got);
  }

  [[noreturn]] static void stopped_starting(int got) {
    const char* name = got == SIGINT ? "SIGINT" : got == SIGHUP ? "SIGHUP" : "SIGTERM";
    log_line(std::string("ips-host: ") + name + " during the start, before serving: stopped, nothing served");
    std::_Exit(kStoppedStarting);
  }

  const sigset_t signals_;
  int ready_;  // the signalfd, or -1
  std::mutex m_;
  bool serving_ = false;  // under m_
  std::thread waiter_;
};

}  // namespace

int main(int argc, char** argv) {
  namespace settings = ips::settings;
  give_large_blocks_back();

  // The command line.
  enum { kRoot = 1000, kListen, kModules, kPages, kSettings, kPrintSettings, kDescribe, kHelp, kVersion };
  const option options[] = {
      {"root", required_argument, nullptr, kRoot},
      {"listen", required_argument, nullptr, kListen},
      {"modules", required_argument, nullptr, kModules},
      {"pages", required_argument, nullptr, kPages},
      {"settings", required_argument, nullptr, kSettings},
      {"print-settings", no_argument, nullptr, kPrintSettings},
      {"describe", no_argument, nullptr, kDescribe},
      {"help", no_argument, nullptr, kHelp},
      {"version", no_argument, nullptr, kVersion},
      {nullptr, 0, nullptr, 0},
  };
  auto needs = [](int id) -> std::string {
    switch (id) {
      case kRoot: return "--root needs a folder";
      case kListen: return "--listen needs an address HOST:PORT";
      case kModules: return "--modules needs a folder";
      case kPages: return "--pages needs a folder";
      case kSettings: return "--settings needs a file";
    }
    return "an option needs a value";
  };
  std::string settings_file;
  std::vector<std::pair<std::string, std::string>> flags;
  int only = 0;  // --print-settings, --help or --version: the first given
  bool describe = false;
  ::opterr = 0;
  for (;;) {
    int index = -1;
    int c = ::getopt_long(argc, argv, ":h", options, &index);
    if (c == -1) break;
    switch (c) {
      case kRoot: flags.emplace_back("root", ::optarg); break;
      case kListen: flags.emplace_back("listen", ::optarg); break;
      case kModules: flags.emplace_back("modules", ::optarg); break;
      case kPages: flags.emplace_back("pages", ::optarg); break;
      case kSettings: settings_file = ::optarg; break;
      case kDescribe: describe = true; break;
      // What prints and ends is done once the whole command line is known
      // to be good.
      case kPrintSettings:
      case 'h':
      case kHelp:
      case kVersion:
        if (!only) only = c == 'h' ? kHelp : c;
        break;
      case ':':
        return fail(kBadStart, needs(::optopt) + " (see ips-host --help)");
      default:
        return fail(kBadStart, std::string("unknown option ") + argv[::optind - 1] + " (see ips-host --help)");
    }
  }
  std::vector<std::string> names(argv + ::optind, argv + argc);
  if (!describe && !names.empty())
    return fail(kBadStart, "unexpected argument \"" + names.front() + "\" (see ips-host --help)");
  switch (only) {
    case kPrintSettings: std::fputs(settings::example_file().c_str(), stdout); return 0;
    case kHelp: std::fputs(kUsage, stdout); return 0;
    case kVersion: std::printf("ips-host %s\n", ips::kVersion); return 0;
  }

  // The settings: the file, the flags over the environment over the file,
  // every value of its form.
  std::string error;
  if (!settings::load(settings_file, &error)) return fail(kBadStart, error);
  for (const auto& [name, value] : flags) settings::set(name, value);
  std::vector<std::string> warnings;
  if (!settings::check(&error, &warnings)) return fail(kBadStart, error);
  for (const std::string& w : warnings) log_line("ips-host: warning: " + w);
  // A test setting in force is told (only the tests' hosts may set one).
  for (const settings::Declared& d : settings::declared())
    if (d.test_only && settings::source_of(d.name) != "the default")
      log_line("ips-host: test setting " + std::string(d.name) + " = " + settings::get(d.name) + " (from " +
               settings::source_of(d.name) + ")");

  if (describe) {
    // What the modules say of themselves: no data root, nothing served.
    std::string folder = settings::get("modules");
    if (folder.empty()) folder = exe_folder() + "/modules";
    std::string text;
    if (!ips::host::describe_modules(folder, names, &text, &error)) return fail(kBadStart, error);
    std::fputs(text.c_str(), stdout);
    return 0;
  }

  // The stop signals are blocked in every thread (the server's threads,
  // started below, inherit the mask) and taken by a thread of their own
  // until the host's port is open (StartStop), then by this thread alone.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  StartStop start_stop(stop_signals);

  std::string root = settings::get("root");
  if (root.empty()) return fail(kBadStart, "no data root: give --root DIR or the setting root");
  if (!is_dir(root)) return fail(kBadStart, "the data root " + root + " (from " + settings::source_of("root") + ") is not a folder");
  std::string modules_dir = settings::get("modules");
  bool default_modules = modules_dir.empty();
  if (default_modules) modules_dir = exe_folder() + "/modules";
  if (!is_dir(modules_dir))
    return fail(kBadStart, "the modules folder " + modules_dir + " (from " + settings::source_of("modules") + ") is not a folder");
  std::string pages_dir = settings::get("pages");
  bool default_pages = pages_dir.empty();
  if (default_pages) pages_dir = exe_folder() + "/pages";
  if (!is_dir(pages_dir))
    return fail(kBadStart, "the pages folder " + pages_dir + " (from " + settings::source_of("pages") + ") is not a folder");
  root = absolute(root);
  modules_dir = absolute(modules_dir);
  pages_dir = absolute(pages_dir);

  ips::host::ServerConfig config;
  if (!parse_listen(settings::get("listen"), &config, &error)) return fail(kBadStart, error);
  config.threads = static_cast<unsigned>(number_setting("threads"));
  config.body_limit = static_cast<size_t>(number_setting("body-limit"));
  config.idle_timeout_s = static_cast<unsigned>(number_setting("idle-timeout"));
  config.send_timeout_s = static_cast<unsigned>(number_setting("send-timeout"));
  config.answer_memory = static_cast<uint64_t>(number_setting("answer-memory"));
  config.header_timeout_s = static_cast<unsigned>(number_setting("header-timeout"));
  config.body_timeout_s = static_cast<unsigned>(number_setting("body-timeout"));
  config.body_min_rate = static_cast<uint64_t>(number_setting("body-min-rate"));
  config.pages_dir = pages_dir;
  config.gather = number_setting("test-gather") == 1;
  config.stop_hold = settings::get("test-stop-hold");
  config.flush_hold = settings::get("test-flush-hold");
  config.moved_hold = settings::get("test-moved-hold");
  config.short_run_ms = static_cast<unsigned>(number_setting("short-run-ms"));
  // The tests' crash at a count of changes counts one run of each request:
  // the changes of a short run that moves, taken back, would shift it.
  if (number_setting("test-crash-after-changes") != 0) config.short_run_ms = 0;
  config.short_run_steps = static_cast<uint64_t>(number_setting("test-short-run-steps"));
  long stop_wait_ms = number_setting("stop-wait-ms");

  // Run as root on a root another user owns (the service's user), the host
  // would make its files there root's, which that user's host could not
  // write, and every name of the root, which that user controls, would be
  // resolved with root's rights: it is run as that user instead.  Nothing
  // in the root is opened before this refusal (the root's folder is only
  // looked at, stat and realpath): the lock file, the store and the
  // conversion's files are all opened after it.
  //
  // Only on a file system of this machine's own do the root's locks and
  // the store's shared index reach every program of the root: a share is
  // refused before anything is made in it (root_file_system.h).
  //
  // The root's own files are plain files: a FIFO at one would hold an open
  // (plain_open.h), so anything else there is refused before any is opened;
  // nor one whose own files are another root's too (a hard-link copy).
  //
  // The same looks again once the start's wait for another program's hold
  // of the store is over (below): the root as it stands then is opened.
  auto refused = [&](std::string* why) {
    if (const std::optional<uid_t> owner = ips::files::owner_other_than_root(root)) {
      const std::string name = ips::files::user_name(*owner);
      *why = "the data root " + root + " is owned by " + name + ": run ips-host as " + name +
             " (run as root, it would leave the files it makes there root's, which " + name +
             "'s host could not write)";
      return true;
    }
    return !ips::files::root_on_local_file_system(root, why) || !ips::files::check_root_files_plain(root, why).ok() ||
           !ips::files::check_root_files_one_link(root, why).ok();
  };
  if (refused(&error)) return fail(kRootNotServed, error);

  // One host per data root.
  ips::files::RootLock root_lock;
  std::string holder;
  if (!root_lock.take(root, "ips-host", &holder, &error)) {
    if (root_lock.refused()) return fail(kRootNotServed, error);
    if (holder.empty()) return fail(kBadStart, error);
    return fail(kRootInUse, error + "; one host serves a data root at a time");
  }
  for (const std::string& p : root_lock.removed())
    log_line("ips-host: removed " + p + ", change stamps half made by a program that ended");

  ips::files::RuntimeConfig files;
  files.root = root;
  files.lock_wait_ms = static_cast<int>(number_setting("lock-wait-ms"));
  files.busy_wait_ms = static_cast<int>(number_setting("busy-wait-ms"));
  ips::files::configure(files);
  ips::files::set_durability(
      settings::get("durability") == "process" ? ips::files::Durability::kProcess : ips::files::Durability::kFlushed,
      number_setting("test-unsynced-writes") == 1);
  ips::files::crash_after_changes(static_cast<uint64_t>(number_setting("test-crash-after-changes")));
  ips::files::count_syncs_for_crash(number_setting("test-crash-at-syncs") == 1);
  ips::files::fail_flush_at(static_cast<uint64_t>(number_setting("test-fail-journal-sync")));
  ips::files::store::set_journal_bound(static_cast<int64_t>(number_setting("test-journal-bound-kb")) * 1024);
  ips::files::store::set_open_hold(settings::get("test-open-hold"));
  ips::files::store::set_commit_hold(settings::get("test-commit-hold"));

  ::signal(SIGPIPE, SIG_IGN);
  // A write past a file-size limit fails like one on a full disk (the file
  // answers a failing status) instead of ending the host.
  ::signal(SIGXFSZ, SIG_IGN);

  // Every connection and every file the host opens takes a descriptor: the
  // host takes all the system allows, keeps what its own files may need at
  // `threads` worker threads, and serves as many connections as the rest
  // allows (connection_room.h).  A limit that leaves fewer than
  // kFewestConnections is a setting to mend.
  constexpr uint64_t kFewestConnections = 16;
  uint64_t hard_limit = 0;
  const uint64_t open_limit = ips::host::raise_open_limit(&hard_limit);
  const ips::host::ConnectionRoom room = ips::host::connection_room(open_limit, config.threads);
  if (room.connections < kFewestConnections)
    return fail(kBadStart, "the limit of open files, " + std::to_string(open_limit) + " (hard limit " +
                               std::to_string(hard_limit) + "), leaves room for " + std::to_string(room.connections) +
                               " connections: at " + std::to_string(config.threads) + " threads the host keeps " +
                               std::to_string(room.reserve + room.giving_way) +
                               " descriptors for its own files; raise it to " +
                               std::to_string(room.reserve + room.giving_way + kFewestConnections) +
                               " or more (ulimit -n, LimitNOFILE=) or lower threads");
  config.connection_limit = room.connections;
  config.giving_way = room.giving_way;
  // The answers that go out from their temporary file: the reserve's room.
  ips::web::AnswerSpill::set_most_open(config.threads);
  ips::web::set_answer_limits({static_cast<uint64_t>(number_setting("answer-limit")),
                               static_cast<uint64_t>(number_setting("spill-limit"))});

  log_line(std::string("ips-host ") + ips::kVersion + ": data root " + root + "; modules " + modules_dir +
           (default_modules ? " (the default)" : "") + "; pages " + pages_dir +
           (default_pages ? " (the default)" : "") +
           (settings_file.empty() ? "; no settings file" : "; settings " + settings_file) +
           // The clock of every stored date and time: the zone read once,
           // here, and its offset as the C library gives it (a zone whose
           // data is missing shows as UTC+00:00).
           "; records dated in " + ips::host::records_zone(std::getenv("TZ"), "/etc/localtime") + ", " +
           ips::host::utc_offset(::time(nullptr)) + " now");
  log_line("ips-host: " + std::to_string(room.connections) + " connections at most (" +
           (room.connections == ips::host::kMostConnections ? "the most it serves" : "what its descriptors allow") +
           "): " + std::to_string(open_limit) + " descriptors (hard limit " + std::to_string(hard_limit) + "), " +
           std::to_string(room.reserve) + " kept for its own files at " + std::to_string(config.threads) +
           " threads, " + std::to_string(room.giving_way) + " for connections giving way");

  // The root's store opened before the first request: SQLite brings it to
  // its last commit after a crash or a power cut (its journal read once).  A
  // root of the older layout, a database a file, is not served, nor a store
  // this host's user cannot write (SQLite would open it read only and refuse
  // every save).  A conversion cut short after its store took its place has
  // its older files removed first (convert.h).
  //
  // Another program's hold of the store (its commit, its fold of the
  // journal, its last close, or a connection in SQLite's exclusive locking
  // mode, which holds it for as long as it has it open) is waited for first,
  // as long as it lasts, the log saying so: nothing is served meanwhile, and
  // a stop signal ends the start there (7).  One taken after that wait (or
  // a lock of the store that it does not take), that outlasts the open's
  // own waits (busy-wait-ms), ends the start with a status of its own (8),
  // which a later start mends.
  {
    ips::files::Status opened;
    std::string why;
    if (!ips::files::check_store_writable(root, &why).ok()) return fail(kRootNotServed, why);
    const std::string store_path = root + "/" + ips::files::store::kStoreFile;
    const auto waiting_since = std::chrono::steady_clock::now();
    if (!ips::files::wait_until_store_let_go(
            root,
            [&](bool let_go) {
              if (!let_go) {
                log_line("ips-host: the start waits for another program holding the data root's store " +
                         store_path +
                         " (writing it, folding its journal in, closing it, or keeping it in SQLite's exclusive "
                         "locking mode): it goes on once that program lets go; a stop signal ends it here");
                return;
              }
              const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - waiting_since)
                                  .count();
              char waited[32];
              std::snprintf(waited, sizeof waited, "%.1f", static_cast<double>(ms) / 1000);
              log_line("ips-host: the data root's store " + store_path + " was let go after " + waited +
                       " s: the start goes on");
            },
            &why))
      return fail(kRootNotServed, why);
    // The wait may have lasted hours, and the looks at the root before it
    // are of the names as they stood then: whoever may write in the root,
    // or in a folder above it, may have put another folder in its place
    // meanwhile (another user's, one on a FUSE file system), or a link or
    // a FIFO at one of its own files.  They are looked at again before the
    // store is opened.
    if (refused(&why)) return fail(kRootNotServed, why);
    std::vector<std::string> said;
    if (!ips::files::finish_conversion(root, &said, &why)) log_line("the root's conversion: " + why);
    for (const std::string& line : said) log_line("the root's conversion: " + line);
    const uint64_t run_out = ips::files::waits_run_out();
    if (!ips::files::store::Store::of_root(&opened, &why)) {
      if (ips::files::waits_run_out() == run_out) return fail(kRootNotServed, why);
      return fail(kStoreHeldAtStart, why + " (another program held the store longer than busy-wait-ms, " +
                                         std::to_string(files.busy_wait_ms) +
                                         " ms, while the start opened it: nothing served; a later start serves "
                                         "it once that program lets go)");
    }
    // The store, there now (a root's first start made it), held as well
    // before anything is served: a second host is refused by it whatever
    // is done meanwhile to the lock file's name (root_lock.h).
    if (!root_lock.hold_store(&holder, &why))
      return holder.empty() ? fail(kRootNotServed, why) : fail(kRootInUse, why + "; one host serves a data root at a time");
  }

  ips::host::ModuleRegistry modules(modules_dir);
  ips::host::Server server(config, modules);
  if (!start_stop.listen([&] { return server.start(&error); })) return fail(kCannotListen, error);
  ips::log::start(static_cast<size_t>(number_setting("log-buffer-lines")), "ips-host");
  log_line("ips-host listening on " + config.host_text + ":" + std::to_string(server.port()));

  // Between the stop signals, every tenth of a second, the root's change
  // stamps are looked at as a request looks at them: stamps removed,
  // replaced or damaged while no request comes are mapped anew, and a
  // program beside that waits for them goes on.  Every second the lock
  // file's name is looked at: a lock file removed is made again, another
  // file put at its name is said in the log (RootLock::look_at_name).  And
  // every kTrimSeconds
  // the free pages of every thread's heap go back to the system
  // (malloc_trim).  glibc keeps what a thread frees in that thread's heap,
  // for its next allocations only; the pages of a connection that several
  // threads use in turn (the writer's, whose cache is filled by whichever
  // request commits, and emptied when the journal begins anew) would
  // otherwise come to stand, free, in the heap of every worker thread that
  // ever committed.
  constexpr int kTrimSeconds = 30, kLooksPerSecond = 10;
  int signal_number = 0;
  for (long long looks = 1;; ++looks) {
    const timespec look{0, 1'000'000'000 / kLooksPerSecond};
    siginfo_t info;
    signal_number = sigtimedwait(&stop_signals, &info, &look);
    if (signal_number > 0) break;
    if (errno != EAGAIN) continue;
    ips::files::store::Store::look_at_stamps_idle();
    if (looks % kLooksPerSecond == 0) {
      std::string said;
      root_lock.look_at_name(&said);
      if (!said.empty()) log_line("ips-host: " + said);
    }
    if (looks % (kTrimSeconds * kLooksPerSecond) == 0) ::malloc_trim(0);
  }
  const char* signal_name = signal_number == SIGINT ? "SIGINT" : signal_number == SIGHUP ? "SIGHUP" : "SIGTERM";
  log_line(std::string("ips-host: ") + signal_name + ", stopping");
  bool finished = server.stop(static_cast<int>(stop_wait_ms));
  modules.terminate_all();
  std::vector<ips::files::KeptJournal> journals = ips::files::close_all();
  for (const ips::files::KeptJournal& j : journals)
    log_line("ips-host: " + j.path + (j.kept ? " keeps its journal (" + j.cause + ")" : " " + j.cause));
  const ips::files::FlushCounts flushed = ips::files::flush_counts();
  if (flushed.commits > 0)
    log_line("ips-host: " + std::to_string(flushed.commits) + " commits flushed to disk in " +
             std::to_string(flushed.flushes) + " flushes, written in " + std::to_string(flushed.transactions) +
             " transactions" +
             (flushed.failed ? ", " + std::to_string(flushed.failed) + " of them failed" : std::string()));
  bool clean = finished;
  for (const ips::files::KeptJournal& j : journals) clean = clean && !j.failed;
  log_line(clean ? "ips-host: stopped" : "ips-host: stopped, not cleanly");
  ips::log::stop(2000);
  return clean ? kStopped : kStoppedUnclean;
}
