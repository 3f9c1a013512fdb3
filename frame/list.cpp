#include "frame/list.h"

#include <algorithm>

namespace ips {

JsonList::JsonList(Request& req, std::string_view name, ListForm form) : req_(req), form_(form) {
  send("{\"" + std::string(name) + "\":[");
}

JsonList JsonList::opened_with(Request& req, std::string_view opening, ListForm form) {
  JsonList l(req, form);
  l.send(opening);
  return l;
}

void JsonList::send(std::string_view line) {
  if (!form_.convert) {
    req_.line(line.substr(0, std::min(line.size(), form_.line_width)));
    return;
  }
  std::string l = fit(line, form_.line_width);
  form_.convert(l);
  req_.line(l);
}

namespace {
// A line the list owns goes out as send() would send it, fitted to the
// list's width and converted in its own bytes instead of in a copy.
void send_owned(Request& req, const ListForm& form, std::string& line) {
  if (!form.convert) {
    req.line(std::string_view(line).substr(0, std::min(line.size(), form.line_width)));
    return;
  }
  line.resize(form.line_width, ' ');
  form.convert(line);
  req.line(line);
}
}  // namespace

// The line given is the list's to change; what it leaves in the caller's
// string is the room of a line already sent, so that a list that builds
// each line in one string does not make its room anew for every line.
void JsonList::add_line(std::string&& line) {
  if (!form_.last_without_comma) {
    send_owned(req_, form_, line);
    return;
  }
  if (!held_) {
    held_ = std::move(line);
    return;
  }
  send_owned(req_, form_, *held_);
  held_->swap(line);
}

void JsonList::close_line(std::string_view closing, std::string_view end) {
  if (held_) send(*held_);
  held_.reset();
  if (form_.close_on_same_line) {
    send(std::string(closing) + std::string(end));
  } else {
    send(closing);
    send(end);
  }
}

void JsonList::single(Request& req, const JsonElement& e, ListForm form) {
  JsonList l(req, form);
  l.send(e.text(' '));
}

void JsonList::close_or(const JsonElement& closing) {
  if (held_) {
    close();
    return;
  }
  close_line(closing.text(' '));
}

void JsonList::close() {
  if (held_) {
    std::string last = std::move(*held_);
    held_.reset();
    if (!last.empty() && last.back() == ',') last.back() = ' ';
    close_line(last);
    return;
  }
  send("]}");
}

}  // namespace ips
