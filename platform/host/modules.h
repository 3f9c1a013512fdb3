// The endpoint modules of one host: loaded from the modules folder on first
// use and kept until the host stops.
#pragma once

#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "platform/web/ips_ecb.h"

namespace ips::host {

struct Module {
  std::string name;
  void* handle = nullptr;
  PFN_HTTPEXTENSIONPROC proc = nullptr;
  PFN_TERMINATEEXTENSION terminate = nullptr;
};

class ModuleRegistry {
 public:
  explicit ModuleRegistry(std::string folder) : folder_(std::move(folder)) {}
  ~ModuleRegistry() = default;
  ModuleRegistry(const ModuleRegistry&) = delete;
  ModuleRegistry& operator=(const ModuleRegistry&) = delete;

  // A deliverable's name: lower-case letters, digits and "-", 1 to 100 of them.
  static bool valid_name(std::string_view name);

  enum class Lookup { kFound, kUnknown, kFailed };

  // The module of that name, loading it when this is its first use (dlopen,
  // then GetExtensionVersion).  kUnknown: no such deliverable (nothing is
  // loaded); kFailed: the file exists but cannot be used (*error says why).
  Lookup get(std::string_view name, const Module** module, std::string* error);

  // TerminateExtension for every loaded module, once.
  void terminate_all();

 private:
  Lookup load(const std::string& name, const Module** module, std::string* error);

  std::string folder_;
  std::shared_mutex mutex_;
  std::map<std::string, std::unique_ptr<Module>, std::less<>> loaded_;
  bool terminated_ = false;
};

}  // namespace ips::host
