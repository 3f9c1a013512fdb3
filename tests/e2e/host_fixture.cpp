#include "tests/e2e/host_fixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/common/settings.h"
#include "platform/files/file_types.h"
#include "platform/files/record_file.h"

extern char** environ;

namespace ips::test {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The process that listens on 127.0.0.1:`port` (0 when none is seen): the
// socket's inode in the system's tables of TCP sockets, then the process
// that has it among its descriptors.
pid_t listener_of(uint16_t port) {
  unsigned long long inode = 0;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the heading
    while (inode == 0 && std::getline(in, line)) {
      // "0: 0100007F:1F90 00000000:0000 0A ... uid timeout inode"
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
      unsigned long long ino = 0;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> ino;
      const size_t colon = local.rfind(':');
      if (state == "0A" && colon != std::string::npos &&
          std::strtoul(local.c_str() + colon + 1, nullptr, 16) == port)
        inode = ino;
    }
  }
  if (inode == 0) return 0;
  const std::string socket = "socket:[" + std::to_string(inode) + "]";
  std::error_code ec;
  for (const auto& proc : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = proc.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code fd_ec;
    for (const auto& fd : std::filesystem::directory_iterator(proc.path() / "fd", fd_ec)) {
      std::error_code link_ec;
      if (std::filesystem::read_symlink(fd.path(), link_ec).string() == socket)
        return static_cast<pid_t>(std::stol(name));
    }
  }
  return 0;
}

// The processor time that process `pid` has used, its threads' together,
// in clock ticks; -1 when it is gone.
long long processor_ticks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return -1;
  std::istringstream fields(stat.substr(name_end + 2));
  std::string field;
  for (int n = 3; n < 14 && fields >> field; ++n) {
  }
  long long user = 0, system = 0;
  if (!(fields >> user >> system)) return -1;
  return user + system;
}

// The last time process `pid` took the processor (or something else was
// heard of it), as seen by looks at its processor time.
class Working {
 public:
  explicit Working(pid_t pid) : pid_(pid) {}
  void heard() { last_ = std::chrono::steady_clock::now(); }
  // Whether it worked, or was heard of, within `span` before now.
  bool within(std::chrono::steady_clock::duration span) {
    const long long ticks = pid_ > 0 ? processor_ticks(pid_) : -1;
    if (ticks > ticks_) {
      ticks_ = ticks;
      heard();
    }
    return std::chrono::steady_clock::now() - last_ < span;
  }

 private:
  pid_t pid_;
  long long ticks_ = -1;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// How long a request waits for a host that says nothing: for as long as
// the host works at it (the process that listens on the port takes the
// processor), and a minute past the last time it did.  A host that a busy
// machine slows down is waited for however long its work takes it, and
// one that waits for what will not come ends the request within a minute.
class Patience {
 public:
  explicit Patience(uint16_t port) : port_(port) {}
  // Something came, or went out.
  void heard() { host_.heard(); }
  // After a second that nothing came: whether to wait on.
  bool wait_on() {
    if (!looked_) {
      looked_ = true;
      host_ = Working(listener_of(port_));
    }
    out_ = !host_.within(std::chrono::minutes(1));
    return !out_;
  }
  // Whether it ran out: the host neither said anything nor worked for a minute.
  bool out() const { return out_; }

 private:
  uint16_t port_;
  bool looked_ = false;
  Working host_{0};
  bool out_ = false;
};

// A second: how long one wait of a socket's lasts before the request's
// patience is asked.
constexpr timeval kSocketWait{1, 0};

bool stalled(Patience& patience) { return (errno == EAGAIN || errno == EWOULDBLOCK) && patience.wait_on(); }

// Sends the request in pieces and stops early when the server answers before
// the whole body went out (a 413, a 404): the answer is read all the same.
// False when the connection failed before the server said anything.
bool send_request(int fd, const std::string& data, Patience& patience) {
  size_t done = 0;
  while (done < data.size()) {
    size_t piece = std::min<size_t>(data.size() - done, 65536);
    ssize_t n = ::send(fd, data.data() + done, piece, MSG_NOSIGNAL);
    if (n < 0 && (errno == EINTR || stalled(patience))) continue;
    if (n <= 0) {
      pollfd p{fd, POLLIN, 0};
      return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }
    patience.heard();
    done += static_cast<size_t>(n);
    if (done < data.size()) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) return true;
    }
  }
  return true;
}

// Reads more bytes into buf; false at end of stream, on error, or when the
// request's patience is out.
bool read_more(int fd, std::string* buf, Patience& patience) {
  char chunk[16384];
  for (;;) {
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && (errno == EINTR || stalled(patience))) continue;
    if (n <= 0) return false;
    patience.heard();
    buf->append(chunk, static_cast<size_t>(n));
    return true;
  }
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::string Response::header(std::string_view name) const {
  auto it = headers.find(lower(name));
  return it == headers.end() ? std::string() : it->second;
}

std::string url_encode(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string url_encode(const Fields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    out += url_encode(name) + "=" + url_encode(value);
  }
  return out;
}

std::string multipart_body(const Fields& fields, std::string* content_type) {
  std::mt19937_64 rng(std::random_device{}());
  std::string boundary;
  for (;;) {
    std::ostringstream b;
    b << "----ips-test-" << std::hex << rng();
    boundary = b.str();
    bool clash = false;
    for (const auto& f : fields)
      if (f.second.find(boundary) != std::string::npos) clash = true;
    if (!clash) break;
  }
  std::string body;
  for (const auto& [name, value] : fields) {
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
    body += value + "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  *content_type = "multipart/form-data; boundary=" + boundary;
  return body;
}

namespace {

std::string under_test(const char* built, const char* in_build) {
  const char* other = std::getenv("IPS_E2E_BUILD");
  return other && *other ? std::string(other) + "/" + in_build : std::string(built);
}

}  // namespace

std::string shell_word(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

namespace {

// The copies of preloaded libraries of one test process, removed at its
// end by the process that made them.
struct PreloadCopies {
  std::mutex m;
  std::map<std::string, std::string> of;  // the build's file -> its copy
  std::string folder;
  pid_t maker = 0;
  ~PreloadCopies() {
    if (folder.empty() || ::getpid() != maker) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};
PreloadCopies preload_copies;

}  // namespace

std::string preload_entry(const std::string& library) {
  if (library.find_first_of(" \t:") == std::string::npos) return library;
  std::lock_guard<std::mutex> l(preload_copies.m);
  if (auto it = preload_copies.of.find(library); it != preload_copies.of.end()) return it->second;
  if (preload_copies.folder.empty()) {
    preload_copies.folder = make_temp_folder("ips-preload");
    preload_copies.maker = ::getpid();
    std::error_code ec;  // the loader of a host run as another user reads it too
    std::filesystem::permissions(preload_copies.folder, std::filesystem::perms(0755), ec);
  }
  const std::string copy = preload_copies.folder + "/" + std::filesystem::path(library).filename().string();
  std::error_code ec;
  std::filesystem::copy_file(library, copy, std::filesystem::copy_options::overwrite_existing, ec);
  std::filesystem::permissions(copy, std::filesystem::perms(0755), ec);
  preload_copies.of[library] = copy;
  return copy;
}

const std::string& host_program() {
  static const std::string p = under_test(IPS_HOST_BIN, "ips-host");
  return p;
}
const std::string& data_program() {
  static const std::string p = under_test(IPS_DATA_BIN, "ips-data");
  return p;
}
const std::string& module_folder() {
  static const std::string p = under_test(IPS_MODULE_DIR, "modules");
  return p;
}
const std::string& test_module_folder() {
  static const std::string p = under_test(IPS_TEST_MODULE_DIR, "test-modules");
  return p;
}

std::string make_temp_folder(const std::string& stem) {
  // TMPDIR when it is set (CTest sets it), else the memory file system where
  // there is one: SQLite's syncs cost nothing there.
  std::filesystem::path base = "/dev/shm";
  const char* tmpdir = std::getenv("TMPDIR");
  std::error_code ec;
  if ((tmpdir && *tmpdir) || !std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
  std::string tmpl = (base / (stem + "-XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp " + tmpl + ": " + std::strerror(errno));
  return tmpl;
}

void remove_temp_folder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  // What this process maps is left whole (a read of a page cut off would be
  // a signal); the rest it holds of the files that were below the folder
  // is cut to nothing, by the descriptor's own link (no descriptor opened,
  // none closed: a close would let go of the process's locks of the file).
  const std::string below = folder + "/", gone = " (deleted)";
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> mapped;
  for (std::string line; std::getline(maps, line);)
    if (const size_t at = line.find(below); at != std::string::npos) mapped.insert(line.substr(at));
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code unread;
    const std::string to = std::filesystem::read_symlink(e.path(), unread).string();
    if (unread || to.rfind(below, 0) != 0 || to.size() < gone.size() ||
        to.compare(to.size() - gone.size(), gone.size(), gone) != 0 || mapped.count(to))
      continue;
    struct stat st;
    if (::stat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 0 && st.st_size > 0)
      (void)::truncate(e.path().c_str(), 0);
  }
}

// ---- The programs for another user ---------------------------------------------

int child_exit_code(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool become_user(uid_t uid, gid_t gid, const std::vector<gid_t>& groups) {
  return ::setgroups(groups.size(), groups.empty() ? nullptr : groups.data()) == 0 && ::setgid(gid) == 0 &&
         ::setuid(uid) == 0;
}

namespace {

namespace fs = std::filesystem;

// The folder the tests make their temp folders in (make_temp_folder's).
std::string temp_base() {
  const std::string probe = make_temp_folder("ips-reach");
  std::error_code ec;
  fs::remove(probe, ec);
  return fs::path(probe).parent_path().string();
}

}  // namespace

std::vector<std::string> ProgramsForUser::environment() const {
  if (library_path.empty()) return {};
  const char* before = std::getenv("LD_LIBRARY_PATH");
  return {"LD_LIBRARY_PATH=" + library_path + (before && *before ? ":" + std::string(before) : "")};
}

bool stopped_whole(pid_t pid) {
  if (::kill(pid, SIGSTOP) != 0) return false;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  auto all_stopped = [&] {
    std::error_code ec;
    size_t seen = 0;
    for (const auto& t : std::filesystem::directory_iterator(tasks, ec)) {
      std::ifstream in(t.path() / "stat");
      const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const size_t paren = stat.rfind(')');
      if (paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] != 'T') return false;
      ++seen;
    }
    return !ec && seen > 0;
  };
  for (auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1); !all_stopped();) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGCONT);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool user_can_reach(const std::string& path, uid_t uid, gid_t gid, const std::vector<gid_t>& groups, int mode) {
  if (::geteuid() != 0) return uid == ::geteuid() && ::access(path.c_str(), mode) == 0;
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (!become_user(uid, gid, groups)) ::_exit(2);
    ::_exit(::access(path.c_str(), mode) == 0 ? 0 : 1);
  }
  return child_exit_code(pid) == 0;
}

std::optional<ProgramsForUser> programs_for_user(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                                                 std::string* why) {
  const std::string user = "uid " + std::to_string(uid) + " (gid " + std::to_string(gid) + ")";
  const std::string base = temp_base();
  if (!user_can_reach(base, uid, gid, groups, X_OK)) {
    *why = "the tests' temp folder " + base + " cannot be entered by " + user +
           ": give TMPDIR a folder every user may enter (the test runs a program as that user there)";
    return std::nullopt;
  }
  ProgramsForUser built{host_program(), data_program(), module_folder(), test_module_folder(), IPS_PAGES_DIR, ""};
  const fs::path libraries = fs::path(built.host).parent_path();
  auto reaches = [&](const std::string& path, int mode) { return user_can_reach(path, uid, gid, groups, mode); };
  if (reaches(built.host, X_OK) && reaches(built.data, X_OK) && reaches(libraries, X_OK) &&
      reaches(built.modules, R_OK | X_OK) && reaches(built.test_modules, R_OK | X_OK) &&
      reaches(built.pages, R_OK | X_OK))
    return built;

  const std::string f = held_program_copies(base, why);
  if (f.empty()) return std::nullopt;
  ProgramsForUser copied{f + "/ips-host", f + "/ips-data", f + "/modules", f + "/test-modules", f + "/pages", f};
  if (!reaches(copied.host, X_OK) || !reaches(copied.modules, R_OK | X_OK)) {
    *why = "the copies of the programs in " + f + " cannot be reached by " + user;
    return std::nullopt;
  }
  return copied;
}

// ---- HttpConnection -----------------------------------------------------------

HttpConnection::~HttpConnection() { close(); }

void HttpConnection::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool HttpConnection::connect_now(std::string* error) {
  close();
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  // Each wait a second long, then the request's patience asked (Patience).
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &kSocketWait, sizeof kSocketWait);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &kSocketWait, sizeof kSocketWait);
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port_);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  if (rc != 0 && errno == EINTR) {
    // A signal (a child of the test ending) cut the wait, not the connection,
    // which goes on: wait until it is made or refused, and take its outcome.
    pollfd p{fd, POLLOUT, 0};
    while ((rc = ::poll(&p, 1, -1)) < 0 && errno == EINTR) {
    }
    int failure = 0;
    socklen_t len = sizeof failure;
    if (rc > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &len) == 0) {
      rc = failure == 0 ? 0 : -1;
      errno = failure;
    } else {
      rc = -1;
    }
  }
  if (rc != 0) {
    *error = std::string("connect: ") + std::strerror(errno);
    ::close(fd);
    return false;
  }
  ++connects_;
  fd_ = fd;
  return true;
}

Response HttpConnection::request(const std::string& method, const std::string& target, const std::string& body,
                                 const Headers& headers, bool keep_alive) {
  std::string req = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n";
  bool has_length = false;
  for (const auto& [name, value] : headers) {
    req += name + ": " + value + "\r\n";
    if (lower(name) == "content-length" || lower(name) == "transfer-encoding") has_length = true;
  }
  if (!has_length && (method == "POST" || !body.empty())) req += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  if (!keep_alive) req += "Connection: close\r\n";
  req += "\r\n";
  req += body;

  Response r;
  Patience patience(port_);
  // A kept connection may have been closed by the server meanwhile: one
  // retry on a fresh connection when nothing at all came back.
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool reused = fd_ >= 0;
    if (fd_ < 0 && !connect_now(&r.error)) return r;
    std::string buf;
    if (!send_request(fd_, req, patience)) {
      close();
      if (reused) continue;
      r.error = "send failed";
      return r;
    }
    size_t header_end;
    while ((header_end = buf.find("\r\n\r\n")) == std::string::npos) {
      if (!read_more(fd_, &buf, patience)) {
        close();
        if (buf.empty() && reused) break;
        r.error = buf.empty() ? "connection closed without an answer" : "connection closed inside the headers";
        if (patience.out()) r.error = "no answer: the host neither said anything nor worked for a minute";
        return r;
      }
    }
    if (header_end == std::string::npos) continue;  // retry

    std::istringstream head(buf.substr(0, header_end));
    std::string line;
    std::getline(head, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string version;
    {
      std::istringstream status_line(line);
      status_line >> version >> r.status;
    }
    while (std::getline(head, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(0, 1);
      r.headers[lower(line.substr(0, colon))] = value;
    }
    std::string rest = buf.substr(header_end + 4);
    bool close_after = !keep_alive || lower(r.header("connection")) == "close" || version == "HTTP/1.0";

    if (method == "HEAD" || r.status == 204 || r.status == 304 || (r.status >= 100 && r.status < 200)) {
      // no body
    } else if (lower(r.header("transfer-encoding")).find("chunked") != std::string::npos) {
      size_t pos = 0;
      for (;;) {
        size_t eol;
        while ((eol = rest.find("\r\n", pos)) == std::string::npos)
          if (!read_more(fd_, &rest, patience)) {
            close();
            r.error = "connection closed inside a chunked body";
            r.status = 0;
            return r;
          }
        size_t size = std::strtoul(rest.substr(pos, eol - pos).c_str(), nullptr, 16);
        pos = eol + 2;
        if (size == 0) {
          // trailers up to an empty line
          while (rest.find("\r\n", pos) == std::string::npos)
            if (!read_more(fd_, &rest, patience)) break;
          break;
        }
        while (rest.size() < pos + size + 2)
          if (!read_more(fd_, &rest, patience)) {
            close();
            r.error = "connection closed inside a chunk";
            r.status = 0;
            return r;
          }
        r.body += rest.substr(pos, size);
        pos += size + 2;
      }
    } else if (!r.header("content-length").empty()) {
      size_t length = std::strtoul(r.header("content-length").c_str(), nullptr, 10);
      while (rest.size() < length)
        if (!read_more(fd_, &rest, patience)) {
          close();
          r.error = "connection closed inside the body";
          r.status = 0;
          return r;
        }
      r.body = rest.substr(0, length);
    } else {
      while (read_more(fd_, &rest, patience)) {
      }
      r.body = rest;
      close_after = true;
    }
    if (close_after) close();
    return r;
  }
  r.error = "the server closed the connection";
  return r;
}

// ---- Host ---------------------------------------------------------------------

Host::Host(HostOptions options) : options_(std::move(options)) {
  folder_ = make_temp_folder("ips-e2e");
  root_ = folder_ + "/root";
  log_path_ = folder_ + "/host.log";
  std::filesystem::create_directories(root_);
  launch();
}

void Host::launch() {
  const HostOptions& options = options_;

  std::string settings_path = folder_ + "/host.conf";
  {
    std::ofstream conf(settings_path);
    for (const auto& [name, value] : options.settings) conf << name << " = " << value << "\n";
    // With IPS_E2E_UNDECLARED naming a folder, the modules note there what
    // their tables do not declare (tests/descriptions-checked.sh reads it).
    const char* notes = std::getenv("IPS_E2E_UNDECLARED");
    if (notes && *notes) conf << "undeclared-notes = " << notes << "\n";
    // Requests posted at once are gathered in the host (X-Ips-Gather), with
    // the tests' switch on and unless the test says otherwise.
    bool switch_off = false, gather_given = false;
    for (const auto& [name, value] : options.env) switch_off = switch_off || (name == settings::kTestSwitch && value != "1");
    for (const auto& [name, value] : options.settings) gather_given = gather_given || name == "test-gather";
    if (!switch_off && !gather_given) conf << "test-gather = 1\n";
  }

  // A host run as another user runs from where that user reaches it
  // (other_user_support.h): the build's own programs, or copies of them.
  ProgramsForUser programs{host_program(), data_program(), module_folder(), test_module_folder(), IPS_PAGES_DIR, ""};
  if (options.uid >= 0) {
    std::string why;
    std::optional<ProgramsForUser> reached = programs_for_user(
        static_cast<uid_t>(options.uid), static_cast<gid_t>(options.gid >= 0 ? options.gid : ::getegid()), {}, &why);
    if (!reached) throw std::runtime_error("ips-host cannot be run as uid " + std::to_string(options.uid) + ": " + why);
    programs = *reached;
  }

  // The host's modules folder: the deliverables and the test modules.
  std::string modules = folder_ + "/modules";
  std::filesystem::create_directories(modules);
  for (const std::string& dir : {programs.modules, programs.test_modules})
    for (const auto& m : std::filesystem::directory_iterator(dir))
      if (m.path().extension() == ".so") {
        std::error_code ec;
        const std::string link = modules + "/" + m.path().filename().string();
        std::filesystem::remove(link, ec);  // a restart as another user links to its copies
        std::filesystem::create_symlink(m.path(), link, ec);
      }

  std::vector<std::string> args = {programs.host, "--root",   root_,          "--listen",    "127.0.0.1:0",
                                   "--modules",   modules,  "--pages", programs.pages, "--settings",
                                   settings_path};
  for (const auto& a : options.args) args.push_back(a);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "IPS_", 4) != 0 && !(programs.copied() && std::strncmp(*e, "LD_LIBRARY_PATH=", 16) == 0))
      env.emplace_back(*e);
  for (const std::string& e : programs.environment()) env.push_back(e);
  // The test settings (test-clock, test-crash-after-changes, ...) are taken
  // from the settings file only with the tests' switch on: every host of the
  // tests has it, unless the test gives the variable itself.
  bool switch_given = false;
  for (const auto& [name, value] : options.env) switch_given = switch_given || name == settings::kTestSwitch;
  if (!switch_given) env.push_back(std::string(settings::kTestSwitch) + "=1");
  // A variable the test gives stands in place of the one the tests run
  // with (TMPDIR, TZ): the program would read the first of the two.
  for (const auto& [name, value] : options.env) {
    const std::string prefix = name + "=";
    std::erase_if(env, [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; });
    env.push_back(prefix + value);
  }

  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  // A restart appends to the same log: its own words come after this.
  const size_t log_start = log().size();
  int log_fd = ::open(log_path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (log_fd < 0) throw std::runtime_error("cannot create " + log_path_);
  pid_t parent = ::getpid();
  const rlimit size_limit = {options.file_size_limit, options.file_size_limit};
  const rlimit open_files = {options.open_files_soft, options.open_files_hard};
  const int64_t uid = options.uid, gid = options.gid;
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(log_fd);
    throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  }
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    int null_fd = ::open("/dev/null", O_RDONLY);
    if (null_fd >= 0) ::dup2(null_fd, 0);
    ::dup2(log_fd, 1);
    ::dup2(log_fd, 2);
    if (size_limit.rlim_cur > 0 && ::setrlimit(RLIMIT_FSIZE, &size_limit) != 0) ::_exit(126);
    if (open_files.rlim_max > 0 && ::setrlimit(RLIMIT_NOFILE, &open_files) != 0) ::_exit(126);
    if (gid >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(gid)) != 0)) ::_exit(125);
    if (uid >= 0 && ::setuid(static_cast<uid_t>(uid)) != 0) ::_exit(125);
    if (uid >= 0 && ::chdir("/") != 0) ::_exit(125);  // the test's own folder may be closed to that user
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(log_fd);
  pid_ = pid;

  // Wait for "ips-host listening on 127.0.0.1:PORT", as long as the host
  // works at its start and half a minute past the last time it did.
  const std::string marker = "ips-host listening on 127.0.0.1:";
  Working starting(pid_);
  for (;;) {
    std::string text = log();
    size_t at = text.find(marker, log_start);
    if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
      port_ = static_cast<uint16_t>(std::strtoul(text.c_str() + at + marker.size(), nullptr, 10));
      break;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      stopped_ = true;
      exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      // The log read above may be older than the host's last words: read it
      // again now that it has exited, so that the refusal it wrote is there.
      std::string why = "ips-host exited with " + std::to_string(exit_status_) + " before listening:\n" + log();
      std::error_code gone;
      std::filesystem::remove_all(folder_, gone);  // a folder still mounted over stays: the cause is told
      throw std::runtime_error(why);
    }
    if (!starting.within(std::chrono::seconds(30))) {
      stop(2000);
      std::string why = "ips-host did not start listening, nor worked at its start for half a minute:\n" + log();
      std::error_code gone;
      std::filesystem::remove_all(folder_, gone);  // a folder still mounted over stays: the cause is told
      throw std::runtime_error(why);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // And that it takes connections.
  HttpConnection probe(port_);
  Response r = probe.request("GET", "/", "", {}, false);
  if (r.status == 0) {
    stop(2000);
    std::string why = "ips-host does not answer on port " + std::to_string(port_) + ": " + r.error + "\n" + log();
    std::error_code gone;
    std::filesystem::remove_all(folder_, gone);
    throw std::runtime_error(why);
  }
}

int Host::kill() {
  if (stopped_ || pid_ <= 0) return exit_status_;
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  stopped_ = true;
  pid_ = -1;
  return exit_status_;
}

void Host::restart() {
  stop();
  record_loads();
  stopped_ = false;
  exit_status_ = 0;
  launch();
}

Host::~Host() {
  stop();
  record_loads();
  // This process's own commits on a root in the folder (the records a test
  // seeded or read there) are flushed and its store closed before the
  // folder goes: the flush of a journal gone stops the process.
  const std::string& runtime_root = files::config().root;
  if (runtime_root == root_ || runtime_root.rfind(folder_ + "/", 0) == 0) files::close_all();
  if (!std::getenv("IPS_E2E_KEEP")) remove_temp_folder(folder_);
}

std::string Host::log() const { return read_file(log_path_); }

bool Host::wait_for_log(const std::string& what, size_t times) const {
  auto count = [&] {
    const std::string text = log();
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos && n < times; at = text.find(what, at + 1)) ++n;
    return n;
  };
  // As long as the host works (or its log grows) and a minute past the
  // last time it did.
  Working host(pid_);
  size_t heard = 0;
  for (size_t n; (n = count()) < times;) {
    if (n > heard) {
      heard = n;
      host.heard();
    }
    if (!host.within(std::chrono::minutes(1))) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool Host::on_fixed_clock() const {
  // The environment comes before the settings file, and of two lines of
  // the file the later.
  std::string clock;
  for (const auto& [name, value] : options_.settings)
    if (name == "test-clock") clock = value;
  for (const auto& [name, value] : options_.env)
    if (name == settings::env_name_of("test-clock")) clock = value;
  return clock.size() == 14 && clock.find_first_not_of("0123456789") == std::string::npos;
}

bool Host::wait_until_open(const std::string& local_path) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path wanted = fs::weakly_canonical(local_path, ec);
  const fs::path fds = "/proc/" + std::to_string(pid_) + "/fd";
  // As long as the host works and a minute past the last time it did.
  Working host(pid_);
  while (pid_ > 0 && host.within(std::chrono::minutes(1))) {
    for (fs::directory_iterator fd(fds, ec), end; !ec && fd != end; fd.increment(ec)) {
      std::error_code link_error;
      const fs::path target = fs::read_symlink(fd->path(), link_error);
      if (!link_error && (target == wanted || target == fs::path(local_path))) return true;
    }
    ec.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

bool Host::gathers() const {
  bool on = true;
  for (const auto& [name, value] : options_.env)
    if (name == settings::kTestSwitch) on = on && value == "1";
  for (const auto& [name, value] : options_.settings)
    if (name == "test-gather") on = on && value == "1";
  for (const auto& [name, value] : options_.env)
    if (name == settings::env_name_of("test-gather")) on = on && value == "1";
  return on;
}

std::set<std::string> Host::modules_answered() const {
  // Access-log lines read "TIME CLIENT METHOD NAME STATUS ANSWER-STATUS
  // DURATION ms", then what went wrong, if anything; NAME is the module's
  // own name when one was found.
  std::set<std::string> out;
  std::istringstream in(log());
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.size() >= 8 && w[0].ends_with("Z") && w[4] == "200" && w[7].rfind("ms", 0) == 0) out.insert(w[3]);
  }
  return out;
}

void Host::record_loads() const {
  const char* dir = std::getenv("IPS_E2E_LOADS");
  if (!dir || !*dir) return;
  std::set<std::string> names = modules_answered();
  if (names.empty()) return;
  std::string path = std::string(dir) + "/" + std::to_string(::getpid()) + "-" + std::to_string(port_) + ".txt";
  std::ofstream out(path, std::ios::app);
  for (const std::string& n : names) out << n << "\n";
}

int Host::stop(int wait_ms) {
  if (stopped_ || pid_ <= 0) return exit_status_;
  ::kill(pid_, SIGTERM);
  Working stopping(pid_);
  int status = 0;
  for (;;) {
    pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (done < 0 && errno != EINTR) {
      exit_status_ = -1;
      break;
    }
    if (!stopping.within(std::chrono::milliseconds(wait_ms))) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      exit_status_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  stopped_ = true;
  pid_ = -1;
  return exit_status_;
}

namespace {

thread_local int g_not_held_to_json = 0;

nlohmann::json parsed_json(std::string_view latin1) {
  std::string utf8;  // the page is Latin-1
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      utf8.push_back(static_cast<char>(c));
    } else {
      utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return nlohmann::json::parse(utf8, nullptr, /*allow_exceptions=*/false);
}

// A list answer (a page that opens as JSON, "{" or "[" first) is what a front
// end parses: the page as sent, its lines joined as they came, must be JSON,
// or else every line of it that is not blank a JSON text of its own (the
// answers that send one object a line).  The error pages, filled from the
// message record ({"statuscode":...), are no lists.
void expect_json_when_json(const std::string& target, const Response& r) {
  if (r.status != 200 || g_not_held_to_json > 0) return;
  const size_t first = r.body.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || (r.body[first] != '{' && r.body[first] != '[')) return;
  if (r.body.compare(first, 14, "{\"statuscode\":") == 0) return;
  if (!parsed_json(r.body).is_discarded()) return;
  bool every_line = true;
  for (size_t at = 0; at < r.body.size() && every_line;) {
    size_t end = r.body.find('\n', at);
    if (end == std::string::npos) end = r.body.size();
    const std::string_view line = std::string_view(r.body).substr(at, end - at);
    if (line.find_first_not_of(" \t\r") != std::string_view::npos) every_line = !parsed_json(line).is_discarded();
    at = end + 1;
  }
  if (!every_line)
    ADD_FAILURE() << target << " answered a page that opens as JSON but is not JSON:\n" << r.body.substr(0, 2000);
}

}  // namespace

AnswersNotHeldToJson::AnswersNotHeldToJson(const char* reason) : depth_(&g_not_held_to_json) {
  (void)reason;  // the reader's
  ++*depth_;
}
AnswersNotHeldToJson::~AnswersNotHeldToJson() { --*depth_; }

Response Host::request(const std::string& method, const std::string& target, const std::string& body,
                       const Headers& headers) {
  HttpConnection c(port_);
  Response r = c.request(method, target, body, headers, false);
  expect_json_when_json(target, r);
  return r;
}

Response Host::post(const std::string& module, const Fields& fields) {
  return raw_post(module, url_encode(fields), "application/x-www-form-urlencoded");
}

Response Host::post_multipart(const std::string& module, const Fields& fields) {
  std::string type;
  std::string body = multipart_body(fields, &type);
  return raw_post(module, body, type);
}

Response Host::get(const std::string& module, const std::string& query) {
  return request("GET", "/" + module + (query.empty() ? "" : "?" + query));
}

Response Host::raw_post(const std::string& module, const std::string& body, const std::string& content_type) {
  Headers h;
  if (!content_type.empty()) h.emplace_back("Content-Type", content_type);
  return request("POST", "/" + module, body, h);
}

// ---- HostTest -----------------------------------------------------------------

void HostTest::start(HostOptions options) {
  host_.reset();
  start_error_.clear();
  options_ = options;
  try {
    host_ = std::make_unique<Host>(std::move(options));
  } catch (const std::exception& e) {
    start_error_ = e.what();
  }
}

void HostTest::SetUp() {
  // A test before this one stopped the suite's host (a kill, a stop): this
  // one gets a fresh host with the suite's options.
  if (host_ && !host_->running()) start(options_);
  if (!host_) GTEST_FAIL() << "the host did not start: " << start_error_;
}

int connect_to(uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string failed_start(HostOptions options) {
  try {
    Host h(std::move(options));
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(it started)";
}

}  // namespace ips::test
