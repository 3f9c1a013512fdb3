// A benchmark's anchor read: every record of its files read in prime-key
// order and nothing done with them, so that an endpoint's time over it tells
// what the endpoint costs beyond reading those records.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bench/bench_root.h"
#include "bench/class_vouchers.h"
#include "platform/files/record_file.h"

namespace ips::bench {

// The files an anchor reads, each with its layout.
using FileList = std::vector<std::pair<std::string, const Layout*>>;

// Every record of the file `name`: how many.
inline long long read_in_key_order(const std::string& name, const Layout& layout) {
  files::RecordFile file(layout.spec());
  if (!file.open(name, files::OpenMode::Input).ok()) die("open " + name);
  std::string area(layout.length, ' ');
  long long read = 0;
  while (file.read_next(area.data()).successful()) ++read;
  file.close();
  return read;
}

// Every record of every file of the list, one file after the other.
inline long long read_in_key_order(const FileList& names) {
  long long read = 0;
  for (const auto& [name, layout] : names) read += read_in_key_order(name, *layout);
  return read;
}

// The list with the eight class files of vouchers after its own files.
inline FileList with_class_files(FileList names) {
  for (int d = 0; d < 8; ++d) names.emplace_back(class_file(d), &rec::FACTURA_SERVICIOS);
  return names;
}

}  // namespace ips::bench
