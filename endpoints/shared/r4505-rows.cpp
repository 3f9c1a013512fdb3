// The Resolution 4505 rows' answer lines.

#include "endpoints/shared/r4505-rows.h"

#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace ips::r4505 {

FixedRowList::FixedRowList(Request& req, std::string_view opening, std::array<size_t, 6> line_ends)
    : req_(req), ends_(line_ends) {
  req_.line(routines::convert_answer_line(opening));
}

void FixedRowList::add(std::string row) {
  if (held_) send_row(*held_);
  held_ = std::move(row);
}

void FixedRowList::close() {
  std::string last;
  if (held_) {
    last = std::move(*held_);
    held_.reset();
    if (!last.empty()) last.back() = ' ';
  }
  send_row(last + "]}");
}

void FixedRowList::send_row(std::string_view text) {
  size_t from = 0;
  for (size_t end : ends_) {
    const std::string_view part = from < text.size() ? text.substr(from, std::min(end, text.size()) - from) : "";
    req_.line(routines::convert_answer_line(part));
    from = end;
  }
}

}  // namespace ips::r4505
