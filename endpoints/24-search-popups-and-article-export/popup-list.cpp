/*
 * Frames a popup's answer as JSON text around the record lines: the constructor sets up the list
 * with sent_form as its converter, send wraps each entry in braces, and close must come last.
 */
#include "endpoints/24-search-popups-and-article-export/popup-list.h"

#include "vocabulary/fixed.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace ips::popups {

void sent_form(std::string& line) { routines::convert_answer_line_in_place(line, routines::line_form::kSqueezed); }

PopupPage::PopupPage(Request& req, std::string_view key, long long skip)
    : req_(req), list_(req, key, {.convert = sent_form}), skip_(skip) {}

bool PopupPage::send(std::string_view record_line) {
  // Judged before the count goes up, so the first entry gets no comma.
  list_.send(sent_ == 0 ? "{" : ",{");
  list_.send(record_line);
  list_.send("}");
  return ++sent_ >= kPageSize;
}

void PopupPage::close() {
  list_.send("]}");
  req_.end_list();
}

}  // namespace ips::popups
