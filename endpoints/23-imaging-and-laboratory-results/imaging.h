// What the imaging result endpoints share: the two builds of their request
// frame, the name of the imaging result file and the small answers of the
// lists.
//
// The frame of the imaging screens answers a session that no record carries
// "KQ" / the session key / "Sesion no valida!", with a message record of
// 4 / 1000 / 50 whose NUL bytes stay.  The record and the text update make a
// missing web configuration (its user item ".") and answer it "KQ-2" with
// their identifier, and turn the first "/" of the server item into "\"; the
// lists and the print data answer a missing configuration as a file error
// naming ARCHIVO-USUNET, a blank one "Vali" / "Kq", and turn every "/".
// A configuration file without a record is a missing configuration.  Every
// one of them splits the first 1000 characters of "datosh".
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/endpoint.h"
#include "vocabulary/fixed.h"
#include "frame/json.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usunet.h"
#include "records/resultados-rx.h"

namespace ips::imaging {

constexpr FrameBuild kRecordFrame = frames::late_2019({.buffer = 1000,
                                                       .session_equal = true,
                                                       .create = ConfigCreate::WriteOnUpdate,
                                                       .create_sets_dot = true,
                                                       .missing = missing::kq2_identified(),
                                                       .empty_config_missing = true});

constexpr FrameBuild kListFrame = frames::late_2019({.buffer = 1000,
                                                     .session_equal = true,
                                                     .missing = missing::vali(),
                                                     .empty_config_missing = true,
                                                     .all_slashes = true,
                                                     .description_names = true});

// "\\", the server-and-share item as the build turned it, and
// "\PROG\DATOS\KQ-RESRX.DAT" right after it: one file for all companies.
inline NameField results_file_name(const Request& req) {
  NameField n(100, "\\\\");
  n.append(rtrim(req.web_config().get(rec::usunet::SERVIDOR)));
  n.append(rec::RESULTADOS_RX.default_name);
  return n;
}

// The name object of the lookups and of the existence check:
// {"DESCRIP":"<50>"} and its separator.
inline std::string name_object(std::string_view value, char separator) {
  return "{*DESCRIP*:*" + star_text(fit(value, 50)) + "*}" + separator;
}

// The four lines of a lookup or existence answer: the heading, the object
// with its value, the blank closing object and "]}".
inline void answer_name(Request& req, std::string_view value) {
  req.star_line("{*CONSULTA*:[");
  req.star_line(name_object(value, ','));
  req.star_line(name_object("", ' '));
  req.line("]}");
  req.end_list();
}

// The name of the entity (third party) of the item "entity"; "KQ-1" / "01"
// when it is not on file.
inline void answer_entity_name(Request& req) {
  File terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  terceros.open_input();
  terceros.rec.clear();
  if (!terceros.read_by_key(unsigned_image(req.item("entity")))) {
    terceros.close();
    req.fail_kq1("01");
  }
  std::string name = terceros.rec.str(rec::terceros::NOMBRE);
  terceros.close();
  answer_name(req, name);
}

// The existence check of the lists: is any result dated on or after `from`
// (compared on the date key, as received)?  None: "KQ-1" with `number`.
inline void answer_exists_from(Request& req, std::string_view from, std::string_view number) {
  File resultados(req, rec::RESULTADOS_RX, results_file_name(req));
  resultados.open_input();
  resultados.rec.put(rec::resultados_rx::FECHA_FACT, from);
  if (!resultados.start(4, Relation::GreaterEqual)) {
    resultados.close();
    req.fail_kq1(number);
  }
  resultados.close();
  answer_name(req, "00");
}

// The list answer of the results: "FACTURA" with an object per listed
// result in key order, {"LLAVE_FACT":"<40>","FECHA_FACTRX":"<width>"}, and a
// blank closing one.  `listed(r)` gives what stands under FECHA_FACTRX, or
// nothing for a result that is not listed.
template <class Listed>
void answer_results(Request& req, size_t width, Listed listed) {
  auto object = [&](std::string_view key, std::string_view second, char separator) {
    return "{*LLAVE_FACT*:*" + star_text(fit(key, 40)) + "*,*FECHA_FACTRX*:*" + star_text(fit(second, width)) + "*}" +
           separator;
  };
  File resultados(req, rec::RESULTADOS_RX, results_file_name(req));
  resultados.open_input();
  req.star_line("{*FACTURA*:[");
  const Record& r = resultados.rec;
  while (resultados.next())
    if (const std::optional<std::string_view> second = listed(r))
      req.star_line(object(r.get(rec::resultados_rx::LLAVE), *second, ','));
  req.star_line(object("", "", ' '));
  req.line("]}");
  resultados.close();
  req.end_list();
}

// ---- result texts ----------------------------------------------------------

// A stretch of a result text as it goes into an answer line: every "\.br\"
// wholly inside it becomes `line_break` (five characters), scanning from the
// left and going on behind each replacement; then the JSON value rule (a
// quote or a control byte as a blank, a backslash as "/", its "*" kept).
inline std::string text_value(std::string_view text, std::string_view line_break) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 5, "\\.br\\") == 0) {
      out += line_break;
      i += 5;
    } else {
      out += text[i++];
    }
  }
  return star_text(out);
}

// One part of a piece of the record endpoint's text table: a star-quote
// template (with values already through the JSON value rule) or a stretch
// of a stored result text.
struct Part {
  std::string bytes;
  bool is_text = false;
};
inline Part text_part(std::string_view stored) { return Part{std::string(stored), true}; }

// The text table of the record endpoint: 12 lines of 1024 characters in
// which each piece of the answer is laid out from its start, the rest blank;
// its first `lines` lines are then sent, but for those that are wholly blank
// (or wholly NUL).  In a line the template's "*" become quotes and the text
// stretches go out by text_value with five blanks for a line break: a break
// cut by the end of a line stays as it is (its backslashes as "/").
class TextTable {
 public:
  static constexpr size_t kLine = 1024;
  static constexpr size_t kLines = 12;
  explicit TextTable(Request& req) : req_(req) {}

  void send(std::initializer_list<Part> parts, size_t lines) {
    std::string table(kLine * kLines, ' ');
    std::vector<std::pair<size_t, size_t>> texts;  // [from, to) of each text part
    size_t pos = 0;
    for (const Part& p : parts) {
      size_t n = std::min(p.bytes.size(), table.size() - pos);
      table.replace(pos, n, p.bytes, 0, n);
      if (p.is_text) texts.emplace_back(pos, pos + n);
      pos += n;
    }
    for (size_t l = 0; l < lines && l < kLines; ++l) {
      const size_t from = l * kLine, to = from + kLine;
      std::string line = table.substr(from, kLine);
      if (is_unwritten(line)) continue;
      // Right to left, so that a replacement keeps the places of the others.
      for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        size_t a = std::max(from, it->first), b = std::min(to, it->second);
        if (a >= b) continue;
        line.replace(a - from, b - a, text_value(std::string_view(line).substr(a - from, b - a), "     "));
      }
      replace_all(line, '\0', ' ');
      star_quotes(line);
      req_.line(line);
    }
  }

 private:
  Request& req_;
};

}  // namespace ips::imaging
