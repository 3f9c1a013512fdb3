// The listing of a dispensing report's work file: the records read back in
// key order (specialty, city, article first), one list line per article
// within its specialty and city (or one per record), a header line when a
// specialty or a city begins, a subtotal line when one ends (the city's
// before the specialty's), the pending article's line always sent before
// any subtotal, and the report's total at the end.  The report gives the
// shape: which parts of the key group, how a record's figures add up, and
// how each kind of line is written.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"
#include "vocabulary/fixed.h"

namespace ips::dispensing {

// One named form field of a report's options: read as text into `text`, or
// as an unsigned whole number into `number`.
template <typename Options>
struct FormField {
  const char* name;
  size_t width;
  std::string Options::*text = nullptr;
  long long Options::*number = nullptr;
};
// Reads the form fields in their order into the options.
template <typename Options, size_t N>
void read_form(Request& req, Options& o, const FormField<Options> (&fields)[N]) {
  for (const FormField<Options>& f : fields) {
    std::string value = req.field(f.name, f.width);
    if (f.text)
      o.*f.text = std::move(value);
    else
      o.*f.number = text_to_unsigned_whole(value).to_int();
  }
}

// The figures of a line, in the report's order.
using Figures = std::vector<Decimal>;

struct ListingShape {
  Field specialty, city, article;  // the grouping parts of the work key
  bool line_per_record = false;    // one line per work record, else per article
  size_t figures = 0;
  // Adds a work record's figures to `sum`.
  std::function<void(const Record&, Figures& sum)> add;
  // The lines, each the whole text with its separator.  `held` is the last
  // record added to the article (the record itself in a line per record).
  std::function<std::string(const Record* held, const Figures&)> article_line;
  std::function<std::string(std::string_view code, std::string_view name)> specialty_header, city_header;
  std::function<std::string(std::string_view city_name, const Figures&)> city_subtotal;
  std::function<std::string(const Figures&)> specialty_subtotal;
  // The report's end: its total (and whatever closes its list).
  std::function<void(const Figures& general)> end;
  // A file without records still sends its (empty) article line in a line
  // per article.
  bool line_without_records = true;
};

// The shape of a listing grouped by the work key's specialty, city and
// article, one line per work record when `per_record`.
inline ListingShape grouped_shape(const Field& specialty, const Field& city, const Field& article, bool per_record) {
  ListingShape s;
  s.specialty = specialty;
  s.city = city;
  s.article = article;
  s.line_per_record = per_record;
  return s;
}

// The article line the three listings write alike in their own line form:
// a `Line` with `articulo` (the shape's article) and `descrip` (the field
// `description`) of the held record, blank without one, then
// `fill(line, held, figures)` for the rest; its text with ",".
template <typename Line, typename Text, typename Fill>
void article_lines(ListingShape& s, const Field& description, Text text, Fill fill) {
  s.article_line = [article = s.article, description, text, fill](const Record* r, const Figures& f) {
    Line l;
    l.articulo = r ? r->str(article) : std::string();
    l.descrip = r ? r->str(description) : std::string();
    fill(l, r, f);
    return text(l, ',');
  };
}

// A listing's work file, the request's own (removed at its end), made
// empty (opened for output and closed) and opened for update.
inline void open_work_file(File& work) {
  work.remove_at_end = true;
  work.open_output();
  work.close();
  work.open_io();
}

// The headers and subtotals the three listings write alike, each in its own
// line form: a `Line` with `articulo` and `descrip`, `text(line, separator)`
// its text and `sums(line, figures)` its edited figures.  The specialty
// header shows the first `specialty_width` characters of the name.
template <typename Line, typename Text, typename Sums>
void heads_and_subtotals(ListingShape& s, size_t specialty_width, Text text, Sums sums) {
  auto header = [text](std::string_view code, std::string_view name) {
    Line l;
    l.articulo = std::string(code);
    l.descrip = std::string(name);
    return text(l, ',');
  };
  s.specialty_header = [header, specialty_width](std::string_view code, std::string_view name) {
    return header(code, name.substr(0, specialty_width));
  };
  s.city_header = header;
  s.city_subtotal = [text, sums](std::string_view name, const Figures& f) {
    Line l;
    l.descrip = "SUBTOTAL: " + fit(name, 20);
    sums(l, f);
    return text(l, ',');
  };
  s.specialty_subtotal = [text, sums](const Figures& f) {
    Line l;
    l.descrip = "SUBTOTAL: ESPECIALIDAD";
    sums(l, f);
    return text(l, ',');
  };
}

// Reads `work` (open for input) from its first record to its end and sends
// the lines; the specialty and city names come from `especialidad` and
// `ciudad` (open for input) by the code's first 3 and 5 characters.
void list_work_file(Request& req, File& work, File& especialidad, File& ciudad, const ListingShape& shape);

// The edited figures of the listings: a sign and `digits` positions, the
// whole number right-aligned with leading zeros as blanks, all blank when
// zero.  The figure keeps its low-order `kept` digits.
std::string count_edit(const Decimal& v, size_t digits = 10, size_t kept = 10);
// The quantity form, 9 characters: the low seven digits of an 8-digit
// figure as four positions, "," and three (the comma only after a
// significant digit), leading zeros as blanks, then the sign ("-" or a
// blank); all blank when the seven digits are zero.
std::string quantity_form(const Decimal& v);

}  // namespace ips::dispensing
