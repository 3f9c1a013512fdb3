// The bench company's vouchers in their eight class files
// ("\CONTROL\KQ-FACSA-0.DAT" to "-7.DAT"): their full names, a writer that
// lays them (the files made at the first lay, added to after), and the anchor
// read of a month's vouchers in date order over the eight files.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_root.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace ips::bench {

// The full name of class file `d` (0 to 7).
inline std::string class_file(int d) { return company_file(voucher_class_relative(static_cast<char>('0' + d))); }

class ClassVoucherWriter {
 public:
  // Opens the eight files: made empty when `first`, else opened to add to.
  explicit ClassVoucherWriter(bool first) {
    for (char d = '0'; d <= '7'; ++d) {
      files_.push_back(std::make_unique<files::RecordFile>(rec::FACTURA_SERVICIOS.spec()));
      const std::string name = company_file(voucher_class_relative(d));
      if (!files_.back()->open(name, first ? files::OpenMode::Output : files::OpenMode::InputOutput).ok())
        die("open " + name);
    }
  }
  // The voucher into the file of its class digit.
  void write(const Record& v) {
    const files::Status st = files_[static_cast<size_t>(digit_value(v.get(rec::factura_servicios::CL)[0]))]->write(v.data());
    if (!st.ok() && st != files::status::kDuplicateAlt) die("write voucher");
  }
  void close() {
    for (auto& f : files_)
      if (!f->close().ok()) die("close");
  }

 private:
  std::vector<std::unique_ptr<files::RecordFile>> files_;
};

// The vouchers of the eight files dated from `from` (YYYYMMDD) on, read in
// date order: how many.
inline long long read_class_vouchers_from(std::string_view from) {
  long long read = 0;
  files::RequestScope scope;
  for (char d = '0'; d <= '7'; ++d) {
    files::RecordFile f(rec::FACTURA_SERVICIOS.spec());
    if (!f.open(company_file(voucher_class_relative(d)), files::OpenMode::Input).ok()) die("open");
    std::string area(rec::FACTURA_SERVICIOS.length, ' ');
    area.replace(9, 8, std::string(from));
    if (f.start(area.data(), 2, files::Relation::GreaterEqual, 8).ok())
      while (f.read_next(area.data()).successful()) ++read;
    f.close();
  }
  return read;
}

}  // namespace ips::bench
