/*
 * Collects the text that modules give of themselves by loading each shared object and calling its
 * exported IpsDescribe. The caller's names are taken in the order given; with none, the folder is
 * listed and sorted, and the heading goes first. The first module that fails ends the run, with
 * the text gathered before it still in the output.
 */
#include "platform/host/describe.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/host/modules.h"

namespace ips::host {

const char* const kDescriptionHeading =
    "# Endpoints\n"
    "\n"
    "What every module of the modules folder says of itself (ips-host\n"
    "--describe; docs/endpoints.md is this by area, with an index).  For each\n"
    "deployed module: what it is for, its identifier (\"programa-id\"), its\n"
    "build of the request frame, the files the frame opens for it, how it answers\n"
    "a failure, the items of \"datosh\" in order with their widths, the files its\n"
    "work opens (by file description, with the name under its root where the\n"
    "description has one) and the forms of its answer when the work is done:\n"
    "a record (one \"datosrecibidos\" value), a list (\"datosrecibidos\" repeated,\n"
    "one line each) or a page of named values of its own.\n";

namespace {

using DescribeFn = const char* (*)(const char* module);

bool describe_one(const std::string& folder, const std::string& name, std::string* out, std::string* error) {
  std::string path = folder + "/" + name + ".so";
  struct stat st;
  // stat follows links, so a link to a regular file passes, while a folder named like a module
  // does not.
  if (!ModuleRegistry::valid_name(name) || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = "no module " + name + " in " + folder;
    return false;
  }
  // The path holds a slash, so dlopen takes this very file and searches no library folders.
  // RTLD_NOW makes an unresolved symbol fail here, not in the middle of a call.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    *error = "cannot load " + path + ": " + (why ? why : "unknown error");
    return false;
  }
  auto fn = reinterpret_cast<DescribeFn>(::dlsym(handle, "IpsDescribe"));
  if (!fn) {
    *error = path + " does not describe itself (it exports no IpsDescribe)";
    ::dlclose(handle);
    return false;
  }
  *out += "\n";
  *out += fn(name.c_str());
  // Loaded until the program ends, as in a host.
  return true;
}

}  // namespace

bool describe_modules(const std::string& folder, const std::vector<std::string>& names, std::string* out,
                      std::string* error) {
  std::vector<std::string> list = names;
  if (list.empty()) {
    *out += kDescriptionHeading;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
      *error = "cannot read the modules folder " + folder;
      return false;
    }
    while (dirent* e = ::readdir(dir)) {
      std::string n = e->d_name;
      // The size check drops a file called just ".so", which would leave an empty name.
      if (n.size() > 3 && n.ends_with(".so")) list.push_back(n.substr(0, n.size() - 3));
    }
    ::closedir(dir);
    // readdir gives no fixed order; sorting keeps the output the same from run to run.
    std::sort(list.begin(), list.end());
  }
  for (const std::string& n : list)
    if (!describe_one(folder, n, out, error)) return false;
  return true;
}

}  // namespace ips::host
