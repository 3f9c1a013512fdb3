// The frame's file: a record area over the record-file runtime, whose
// every outcome that the endpoint does not take goes to the error exit.
#include "frame/frame.h"

#include <cstring>

#include "frame/record_spares.h"
#include "platform/common/log.h"
#include "platform/files/short_run.h"
#include "platform/files/work_files.h"

namespace ips {

namespace {

files::FileSpec spec_of(const Layout& layout, const FileOptions& options) {
  files::FileSpec spec = layout.spec();
  spec.access = options.access;
  spec.optional = options.optional;
  return spec;
}

}  // namespace

File::File(Request& req, const Layout& layout, FileOptions options)
    : rec(record_spares::take(layout)), name(100), req_(req), f_(spec_of(layout, options)) {}

File::File(Request& req, const Layout& layout, NameField n, FileOptions options)
    : rec(record_spares::take(layout)), name(std::move(n)), req_(req), f_(spec_of(layout, options)) {}

// The runtime closes a file still open.
File::~File() {
  record_spares::give_back(rec);
  if (!remove_at_end || name.refused()) return;
  if (f_.is_open()) f_.close();
  files::remove_file(name.name());
}

Status File::open(OpenMode mode) {
  if (name.refused()) {
    status_ = files::status::kMissing;
  } else {
    // A work file of the request's own is made as one (files/work_files.h).
    if (remove_at_end && mode == OpenMode::Output) files::take_as_work_file(name.field());
    status_ = f_.open(rtrim(name.field()), mode);
    // Its writes are committed with the request's: a commit that fails
    // there is answered as this file's failure.
    if (mode != OpenMode::Input && status_.successful() && rec.layout().org == Organization::Indexed)
      req_.note_written(f_.local_path(), error_text.empty() ? name.field() : std::string_view(error_text),
                        error_detail.empty() ? std::string_view(req_.identifier()) : std::string_view(error_detail),
                        name.name());
  }
  req_.note_file(rec.layout());
  took();
  return status_;
}

Status File::try_open_io() { return open(OpenMode::InputOutput); }

bool File::open_input_or_missing() {
  Status s = open(OpenMode::Input);
  if (s == files::status::kMissing) return false;
  check(s);
  return true;
}

bool File::open_io_or_missing() {
  Status s = open(OpenMode::InputOutput);
  if (s == files::status::kMissing) return false;
  check(s);
  return true;
}

bool File::open_new_output() {
  if (name.refused()) {
    status_ = files::status::kMissing;
  } else {
    status_ = f_.open_new(rtrim(name.field()));
  }
  req_.note_file(rec.layout());
  took();
  if (status_ == files::status::kNameTaken) return false;
  check(status_);
  return true;
}

bool File::open_input_or_other_layout() {
  Status s = open(OpenMode::Input);
  if (s == files::status::kAttributes) return false;
  check(s);
  return true;
}

void File::open_input_creating() {
  if (open_input_or_missing()) return;
  if (name.refused()) check(status_);  // a refused name names no file to make
  // Made through an optional description of the same file: an open for
  // extend makes a missing file ("05") and leaves one that another request
  // made meanwhile as it is.
  files::FileSpec spec = f_.spec();
  spec.optional = true;
  files::RecordFile maker(spec);
  status_ = maker.open(name.name(), OpenMode::Extend);
  took();
  check(status_);
  status_ = maker.close();
  took();
  check(status_);
  open_input();
}

void File::hold(std::string_view part) {
  if (name.refused()) return;  // a refused name opens nothing
  status_ = hold_.take(name.name(), part);
  took();
  check(status_);
}

void File::close() {
  if (f_.is_open()) req_.note_closed(f_.local_path());
  status_ = f_.close();
  req_.last_status_ = status_;
  check(status_);
}

bool File::read(int k) {
  status_ = f_.read(rec.data(), k);
  took();
  if (status_ == files::status::kNotFound) return false;
  check(status_);
  return true;
}

bool File::read_by_key(std::string_view key, int k) {
  const files::KeySpec& spec = rec.layout().keys.at(static_cast<size_t>(k));
  rec.put(spec.offset, spec.length, key);
  return read(k);
}

bool File::read_or_initialize(std::string_view key, int k) {
  if (read_by_key(key, k)) return true;
  initialize();
  return false;
}

void File::initialize() {
  if (initial_of_ == &rec.layout() && initial_.size() == rec.size()) {
    std::memcpy(rec.data(), initial_.data(), initial_.size());
    return;
  }
  rec.initialize();
  initial_.assign(rec.bytes());
  initial_of_ = &rec.layout();
}

bool File::next() {
  status_ = f_.read_next(rec.data());
  took();
  if (status_ == files::status::kAtEnd) return false;
  check(status_);
  return true;
}

bool File::next_no_lock() {
  status_ = f_.read_next_no_lock(rec.data());
  took();
  if (status_ == files::status::kAtEnd) return false;
  check(status_);
  return true;
}

bool File::previous() {
  status_ = f_.read_previous(rec.data());
  took();
  if (status_ == files::status::kAtEnd) return false;
  check(status_);
  return true;
}

bool File::start(int k, Relation rel, uint32_t length) {
  if (length == 0) length = rec.layout().keys.at(static_cast<size_t>(k)).length;
  status_ = f_.start(rec.data(), k, rel, length);
  took();
  if (status_ == files::status::kNotFound) return false;
  check(status_);
  return true;
}

bool File::write() {
  status_ = f_.write(rec.data());
  took();
  if (status_ == files::status::kDuplicate) return false;
  check(status_);
  return true;
}

Status File::try_write() {
  status_ = f_.write(rec.data());
  took();
  return status_;
}

bool File::rewrite() {
  status_ = f_.rewrite(rec.data());
  took();
  if (status_ == files::status::kNotFound) return false;
  check(status_);
  return true;
}

bool File::erase() {
  status_ = f_.erase(rec.data());
  took();
  if (status_ == files::status::kNotFound) return false;
  check(status_);
  return true;
}

Status File::try_erase() {
  status_ = f_.erase(rec.data());
  took();
  return status_;
}

bool File::read_line(std::string* line) {
  uint32_t len = 0;
  status_ = f_.read_line(rec.data(), &len);
  took();
  if (status_ == files::status::kAtEnd) return false;
  check(status_);
  if (line) line->assign(rec.data(), std::min<size_t>(len, rec.size()));
  return true;
}

void File::write_line(std::string_view line) {
  rec.assign(line);
  status_ = f_.write_line(rec.data(), static_cast<uint32_t>(std::min(line.size(), rec.size())));
  took();
  check(status_);
}

// After each operation but a close (which a destructor may make): a request
// that runs short and was moved, or has run past its bound now, goes no
// further (short_run.h).
void File::took() {
  req_.last_status_ = status_;
  if (files::moves_after_step()) throw MovedAway{};
}

void File::check(Status s) {
  if (s.successful()) return;
  fail(s);
}

void File::fail(Status s) {
  if (files::moved()) throw MovedAway{};  // "9M": nothing of it was done
  // Faults of the disk or the engine are logged with the runtime's reason
  // (the answer carries only the status and the file's name).
  if (s.str()[0] == '3' && s != files::status::kMissing && !f_.error_detail().empty())
    log::request_line(req_.identifier() + ": file status " + std::string(s.str()) + " on " + name.name() + ": " +
                      f_.error_detail());
  if (routine) throw RoutineFailure{s, name.field()};
  std::string code(s.str());
  code += "  ";
  req_.fail(code, error_text.empty() ? name.field() : error_text,
            error_detail.empty() ? req_.identifier() : error_detail);
}

}  // namespace ips
