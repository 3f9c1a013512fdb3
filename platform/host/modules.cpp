/*
 * Finds endpoint modules by name, loading each from its shared object on first use. A lookup tries
 * the map under a shared lock and takes the exclusive one only on a miss. Entries are never
 * erased, so a pointer handed out holds while the registry lives. After termination, names already
 * loaded are still found, but nothing new is loaded.
 */
#include "platform/host/modules.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <mutex>

namespace ips::host {

// The flag TerminateExtension receives: the host is going away and the
// module must let go.
constexpr uint32_t kTerminateMustUnload = 1;

bool ModuleRegistry::valid_name(std::string_view name) {
  if (name.empty() || name.size() > 100) return false;
  // The name becomes part of a file path: with "/" and "." refused, "../x" cannot lead load() out
  // of the folder.
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

ModuleRegistry::Lookup ModuleRegistry::get(std::string_view name, const Module** module,
                                           std::string* error) {
  if (!valid_name(name)) return Lookup::kUnknown;
  {
    std::shared_lock lock(mutex_);
    auto it = loaded_.find(name);
    if (it != loaded_.end()) {
      *module = it->second.get();
      return Lookup::kFound;
    }
    if (terminated_) {
      *error = "the host is stopping";
      return Lookup::kFailed;
    }
  }
  // A shared lock cannot be upgraded, so it was released first and both checks are repeated.
  // Holding this one through load() keeps two requests from starting the same module twice.
  std::unique_lock lock(mutex_);
  auto it = loaded_.find(name);  // another request may have loaded it meanwhile
  if (it != loaded_.end()) {
    *module = it->second.get();
    return Lookup::kFound;
  }
  if (terminated_) {
    *error = "the host is stopping";
    return Lookup::kFailed;
  }
  return load(std::string(name), module, error);
}

ModuleRegistry::Lookup ModuleRegistry::load(const std::string& name, const Module** module,
                                            std::string* error) {
  std::string path = folder_ + "/" + name + ".so";
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Lookup::kUnknown;

  // RTLD_NOW makes an unresolved function fail here, not in the middle of a request; RTLD_LOCAL
  // keeps the modules' equally named exports apart.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    *error = "cannot load " + path + ": " + (why ? why : "unknown error");
    return Lookup::kFailed;
  }
  auto version = reinterpret_cast<PFN_GETEXTENSIONVERSION>(::dlsym(handle, "GetExtensionVersion"));
  auto proc = reinterpret_cast<PFN_HTTPEXTENSIONPROC>(::dlsym(handle, "HttpExtensionProc"));
  auto terminate = reinterpret_cast<PFN_TERMINATEEXTENSION>(::dlsym(handle, "TerminateExtension"));
  if (!version || !proc || !terminate) {
    *error = path + " does not export GetExtensionVersion, HttpExtensionProc and TerminateExtension";
    ::dlclose(handle);
    return Lookup::kFailed;
  }
  HSE_VERSION_INFO info;
  std::memset(&info, 0, sizeof info);
  // A refusal is not remembered: the next request for this name loads and asks again.
  if (version(&info) != 1) {
    *error = path + ": GetExtensionVersion refused to start";
    ::dlclose(handle);
    return Lookup::kFailed;
  }
  auto m = std::make_unique<Module>();
  m->name = name;
  m->handle = handle;
  m->proc = proc;
  m->terminate = terminate;
  *module = m.get();
  // Moving the unique_ptr leaves the Module at its address, so *module stays valid.
  loaded_.emplace(name, std::move(m));
  return Lookup::kFound;
}

void ModuleRegistry::terminate_all() {
  // Waits for a load under way, so that its module is terminated too.
  std::unique_lock lock(mutex_);
  if (terminated_) return;
  terminated_ = true;
  // The handles stay open: the process ends right after this, and code of a
  // module may still be referred to by the runtime's exit handlers.
  for (auto& [name, m] : loaded_) m->terminate(kTerminateMustUnload);
}

}  // namespace ips::host
