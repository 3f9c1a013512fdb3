/*
 * Reads a CSV file in one or two passes, hands each parsed line to the import's step, and builds
 * the entries of the JSON list answer. start comes before passes, because it turns away a file
 * already loaded. The first pass validates; the second loads, runs only when no line failed, and
 * ends by writing the load mark.
 */
#include "endpoints/shared/detail-import.h"

namespace ips::detail_import {

namespace d = rec::detalle_fe;

NameField file_in_planos(std::string_view file_name) {
  std::string folder = Request::flat_file_folder();
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  std::string full = folder + d::kFolder + std::string(file_name);
  return NameField(std::max<size_t>(60, full.size()), full);
}

void ListEntry::value(const char* key, std::string_view v, size_t width) {
  // The first member opens the object and has a blank after its colon; each later one first closes
  // the value before it, so the text lacks its last quote until closed adds it.
  text_ += (text_.empty() ? "{\"" : "\",\"") + std::string(key) + (text_.empty() ? "\": \"" : "\":\"") + fit(v, width);
}

std::string ListEntry::closed(char last) const {
  std::string s = text_ + "\"}" + std::string(1, last);
  replace_all(s, '\0', ' ');
  return s;
}

std::string list_amount(const Decimal& v) { return edited_amount(kept_in(v, 14, 2), 12); }

Run::Run(Request& req, Options options)
    : req_(req), options_(std::move(options)), plano_(req, rec::PLANO_CAR_DETALLE, options_.file) {
  if (options_.marker) marker_ = std::make_unique<LoadMarker>(req, plano_.name);
}

void Run::start(std::string_view first_line) {
  if (marker_) marker_->refuse_when_loaded();
  if (marker_ && options_.progress_in) marker_->keep_progress_in(*options_.progress_in);
  add_line(first_line);
}

void Run::passes(const std::function<void(Run&, rec::DetailLine&)>& step) {
  const int last = options_.load_pass ? 2 : 1;
  for (;;) {
    ++pass_;
    plano_.open_input();
    if (pass_ > last || (pass_ == 2 && line_error_)) return;
    read_loop(step);
    plano_.close();
    if (pass_ == 2 && marker_) marker_->write();
  }
}

void Run::read_loop(const std::function<void(Run&, rec::DetailLine&)>& step) {
  std::string line;
  for (;;) {
    ++line_count_;
    if (!plano_.read_line(&line)) return;
    const bool marked = pass_ == 2 && marker_;
    if (marked) {
      // Added before the skip below, so that lines stored by an earlier run still move the count
      // on which the commits further down depend.
      marker_->add(line);
      completing_ = marker_->stored_in_last_commit(kLinesPerStep);
      if (marker_->stored_before() && !completing_) continue;  // stored by a run cut short
    }
    rec::DetailLine parsed = rec::detail_line_parse(upper_ascii(line), options_.parse);
    step(*this, parsed);
    if (marked && marker_->lines() == marker_->earlier_lines()) req_.commit_writes();
    if (marked && marker_->lines() % kLinesPerStep == 0) marker_->step();
  }
}

}  // namespace ips::detail_import
