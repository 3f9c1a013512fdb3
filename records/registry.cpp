// The registry of layouts (name -> layout).  It lives with the layouts, so
// every program that looks a layout up loads them all: each layout header
// registers its own layouts (IPS_REGISTER_LAYOUT), and the build compiles
// every header of this folder into the library once.
#include <map>
#include <mutex>

#include "vocabulary/record.h"

namespace ips {
namespace {
std::mutex& registry_mutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, const Layout*, std::less<>>& registry() {
  static std::map<std::string, const Layout*, std::less<>> r;
  return r;
}
}  // namespace

void register_layout(const Layout* layout) {
  std::lock_guard<std::mutex> g(registry_mutex());
  registry()[layout->name] = layout;
}

const Layout* find_layout(std::string_view name) {
  std::lock_guard<std::mutex> g(registry_mutex());
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}

std::vector<const Layout*> all_layouts() {
  std::lock_guard<std::mutex> g(registry_mutex());
  std::vector<const Layout*> out;
  for (auto& [n, l] : registry()) out.push_back(l);
  return out;
}

}  // namespace ips
