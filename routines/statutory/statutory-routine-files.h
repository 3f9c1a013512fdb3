// The files the statutory lookups name from their call blocks: the company
// files under the server prefix and the company directory, the shared data
// files under the server prefix alone, and the eight voucher class files
// ("\CONTROL\KQ-FACSA-0.DAT" to "-7.DAT") that each search walks in digit
// order, with the read of one class file's vouchers by an alternate key.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "records/factura-servicios.h"
#include "vouchers/kept_class_files.h"

namespace ips::routines::statutory {

inline NameField company_file(std::string_view server, std::string_view directory, std::string_view relative) {
  return routine_file_name(server, rtrim(directory), relative);
}
inline NameField data_file(std::string_view server, std::string_view relative) {
  return routine_file_name(server, "", relative);
}
// A data file of one year, its name holding "X1" where the year's two
// digits go ("\PROG\DATOS\KQ-HCEVOX1.S17"); a year that gives no name piece
// leaves the name refused (the file is answered as missing).
inline NameField year_data_file(std::string_view server, std::string_view relative, std::string_view yy) {
  NameField name = data_file(server, relative);
  if (!name.fill_item("X1", yy)) name.refuse();
  return name;
}
inline NameField voucher_class_file(std::string_view server, std::string_view directory, int digit) {
  return company_file(server, directory, std::string("\\CONTROL\\KQ-FACSA-") + char('0' + digit) + ".DAT");
}

// The eight voucher class files kept open across the calls of one run: a
// walk that calls a search for many records hands every call the same
// object, so that each call only positions the files again.  A file is
// opened for input, as the routine's own, the first time a call needs it;
// one whose open failed is tried again by the next call.  Every file opened
// is closed when the object ends, on every road.
class ClassFiles {
 public:
  explicit ClassFiles(Request& req) : req_(req) {}
  File& input(std::string_view server, std::string_view directory, int digit) {
    return files_.input(char('0' + digit), [&] {
      auto f = std::make_unique<File>(req_, rec::FACTURA_SERVICIOS, voucher_class_file(server, directory, digit));
      f->routine = true;
      return f;
    });
  }

 private:
  Request& req_;
  KeptClassFiles files_;
};

// The vouchers of class file `digit` whose `field` holds `value`, read by
// the alternate key `key` that leads with that field, positioned at the
// first of them.  The file is the one `open` holds, or, without it, opened
// here for input as the routine's own and closed by `close()` (or at the
// end).  An open failure unwinds to the routine's handler.  `next()` reads
// on while the field still holds the value (never, when the file holds
// none); the voucher read is `voucher()`.
class ClassVouchersOf {
 public:
  ClassVouchersOf(Request& req, std::string_view server, std::string_view directory, int digit, int key, Field field,
                  std::string_view value, ClassFiles* open = nullptr)
      : field_(field), value_(value) {
    if (open) {
      file_ = &open->input(server, directory, digit);
    } else {
      own_.emplace(req, rec::FACTURA_SERVICIOS, voucher_class_file(server, directory, digit));
      own_->routine = true;
      own_->open_input();
      file_ = &*own_;
    }
    file_->rec.clear();
    file_->rec.put(field_, value_);
    started_ = file_->start(key, Relation::Equal);
  }
  // Whether the file holds any voucher of the value.
  bool started() const { return started_; }
  bool next() { return started_ && file_->next() && file_->rec.get(field_) == value_; }
  const Record& voucher() const { return file_->rec; }
  // Closes a file opened here; one held open for the run stays open.
  void close() {
    if (own_) own_->close();
  }

 private:
  std::optional<File> own_;
  File* file_ = nullptr;
  Field field_;
  std::string value_;
  bool started_ = false;
};

}  // namespace ips::routines::statutory
