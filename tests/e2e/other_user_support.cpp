#include "tests/e2e/other_user_support.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/e2e/host_fixture.h"

extern char** environ;

namespace ips::test {

ToolRun run_as_user(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, const std::string& command,
                    const std::string& input) {
  ToolRun r;
  std::string why;
  const std::optional<ProgramsForUser> programs = programs_for_user(uid, gid, groups, &why);
  if (!programs) {
    r.err = why;
    return r;
  }
  // Everything the child needs is made before the fork: it only opens,
  // becomes the user and runs the shell.
  const std::string dir = make_temp_folder("ips-run-as");
  const std::string in_path = dir + "/in", out_path = dir + "/out", err_path = dir + "/err";
  std::ofstream(in_path, std::ios::binary) << input;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "IPS_", 4) != 0 && !(programs->copied() && std::strncmp(*e, "LD_LIBRARY_PATH=", 16) == 0))
      env.emplace_back(*e);
  for (const std::string& e : programs->environment()) env.push_back(e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int in = ::open(in_path.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t pid = in >= 0 && out >= 0 && err >= 0 ? ::fork() : -1;
  const int failure = errno;
  if (pid == 0) {
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (!become_user(uid, gid, groups)) ::_exit(125);
    if (::chdir("/") != 0) ::_exit(125);  // the test's own folder may be closed to that user
    ::execle("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr), envp.data());
    ::_exit(127);
  }
  for (int fd : {in, out, err})
    if (fd >= 0) ::close(fd);
  if (pid > 0) r.code = child_exit_code(pid);
  r.out = file_bytes(out_path);
  r.err = file_bytes(err_path);
  if (pid < 0) r.err = "cannot run as uid " + std::to_string(uid) + ": " + std::strerror(failure);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return r;
}

}  // namespace ips::test
