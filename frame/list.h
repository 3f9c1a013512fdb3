// The JSON list answer: an opening line, one line per element, a closing and
// "]}", sent as the repeated "datosrecibidos" of the list page.
//
//   JsonList list(req, "COLEGIOS");             // {"COLEGIOS":[
//   while (colegios.next()) list.add(element(colegios.rec));
//   list.close(element(blank));                  // the blank element, then "]}"
//   req.end_list();
//
// Each list keeps the form the system has always answered: whether "]}"
// follows the closing element on its line or on a line of its own, how wide
// the endpoint's working line is (a longer line is cut there), and a
// conversion every line goes through.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/json.h"

namespace ips {

struct ListForm {
  // "]}" on the closing element's line (else on a line of its own).
  bool close_on_same_line = false;
  // The endpoint's working line: a line longer than this is cut to it (the
  // page line itself holds 1024).
  size_t line_width = 1024;
  // Each element line goes out only once the next one is known, so that the
  // last element carries a blank instead of the comma and no closing element
  // follows it.
  bool last_without_comma = false;
  // A conversion of every line before it is sent (KQ-LETTER's answer line),
  // made in place on the line at the list's width.
  void (*convert)(std::string& line) = nullptr;
};

class JsonList {
 public:
  // Sends the opening line {"NAME":[.
  JsonList(Request& req, std::string_view name, ListForm form = {});
  // Sends an opening line of the list's own.
  static JsonList opened_with(Request& req, std::string_view opening, ListForm form = {});

  // One element followed by ",".
  void add(const JsonElement& e) { add_line(e.text(',')); }
  // One element line as built by the endpoint (its separator included).
  void add_line(std::string_view line) { add_line(std::string(line)); }
  void add_line(std::string&& line);
  // The closing: the blank (or otherwise fixed) closing element followed by a
  // blank, then "]}" (or the list's own end, "]}]}" after an element that
  // opens a nested list).
  void close(const JsonElement& closing) { close_line(closing.text(' ')); }
  void close_line(std::string_view closing, std::string_view end = "]}");
  // The closing without a closing element: "]}" (after the held last element
  // in a last_without_comma list).
  void close();
  // The closing of a last_without_comma list that never ends in "]}" alone:
  // the held last element followed by a blank, or `closing` followed by a
  // blank when the list holds no element, then "]}".
  void close_or(const JsonElement& closing);

  // A line of the list's own, sent in the list's form.
  void send(std::string_view line);

  // The single answer of a list endpoint asked for one entry: the element
  // followed by a blank as the only line, no opening line and no closing.
  static void single(Request& req, const JsonElement& e, ListForm form = {});

 private:
  JsonList(Request& req, ListForm form) : req_(req), form_(form) {}
  Request& req_;
  ListForm form_;
  std::optional<std::string> held_;
};

// Every record of `f` (open for input, read on from where it stands in its
// prime-key order) as the list `name`: one element a record, closed by the
// element of no record.  `element` takes a const Record* (nullptr for the
// closing element) and gives its JsonElement.
//
//   colegios.open_input();
//   list_every_record(req, colegios, "COLEGIOS", element);
//   colegios.close();
//   req.end_list();
template <class Element>
void list_every_record(Request& req, File& f, std::string_view name, Element&& element, ListForm form = {}) {
  JsonList list(req, name, form);
  while (f.next()) list.add(element(&f.rec));
  list.close(element(nullptr));
}

}  // namespace ips
