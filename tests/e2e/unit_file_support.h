// The example systemd unit (scripts/ips-host.service) read as systemd
// reads its settings, for the tests of what it says: the installed copy's
// and the exit statuses it restarts the host after.
#pragma once

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ips::test {

// The unit's settings: the last value of each name, and every assignment
// of its Environment= lines (assignments without blanks or quotes).
struct Unit {
  std::map<std::string, std::string> value;
  std::vector<std::string> environment;
};
inline Unit unit_of(const std::string& text) {
  Unit u;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#' || line[0] == '[' || line.find('=') == std::string::npos) continue;
    const std::string name = line.substr(0, line.find('=')), value = line.substr(line.find('=') + 1);
    u.value[name] = value;
    if (name == "Environment") {
      std::istringstream words(value);
      for (std::string w; words >> w;) u.environment.push_back(w);
    }
  }
  return u;
}

// The numbers of a setting that lists exit statuses (RestartPreventExitStatus=,
// SuccessExitStatus=); its signal names left out.
inline std::set<int> statuses_of(const Unit& u, const std::string& name) {
  std::set<int> out;
  const auto it = u.value.find(name);
  if (it == u.value.end()) return out;
  std::istringstream words(it->second);
  for (std::string w; words >> w;)
    if (!w.empty() && w.find_first_not_of("0123456789") == std::string::npos) out.insert(std::stoi(w));
  return out;
}

// Whether systemd starts the unit's service again after it exited with
// `status`, by the unit's Restart=, SuccessExitStatus= and
// RestartPreventExitStatus= (systemd.service(5)): a status of 0 or one
// that SuccessExitStatus= lists is a success, which only Restart=always
// and on-success restart; on-failure restarts any other status, unless
// RestartPreventExitStatus= lists it.
inline bool restarts_after(const Unit& u, int status) {
  const auto it = u.value.find("Restart");
  const std::string restart = it == u.value.end() ? "no" : it->second;
  if (statuses_of(u, "RestartPreventExitStatus").count(status)) return false;
  const bool success = status == 0 || statuses_of(u, "SuccessExitStatus").count(status);
  if (restart == "always") return true;
  if (restart == "on-success") return success;
  return restart == "on-failure" && !success;
}

}  // namespace ips::test
