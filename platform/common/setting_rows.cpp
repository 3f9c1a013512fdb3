/*
 * Reads a value of rows by splitting a declared form into item forms, then holding each item of
 * each row against the form of its name. parse_rows() builds the rows aside and hands them over
 * only when the whole value fits, so a refused value leaves the caller's rows as they were.
 * rows_form() turns the same form into words, which parse_rows() also uses in its refusals.
 */
#include "platform/common/setting_rows.h"

namespace ips::settings {
namespace {

std::string_view strip(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  size_t at = 0;
  for (;;) {
    size_t end = text.find(separator, at);
    out.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) return out;
    at = end + 1;
  }
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// One part of an item's form.
struct PartForm {
  enum { kWidth, kPairs, kWords } kind = kWidth;
  size_t width = 0;
  std::vector<std::string_view> words;
};

// The views point into the spec given to forms_of(), so that text must outlive the forms.
struct ItemForm {
  std::string_view text;  // as the declaration writes it: "variant=5:2:pairs"
  std::string_view name;
  std::vector<PartForm> parts;
};

std::vector<ItemForm> forms_of(std::string_view spec) {
  std::vector<ItemForm> forms;
  for (std::string_view item : split(spec, ' ')) {
    if (item.empty()) continue;
    const size_t eq = item.find('=');
    ItemForm f{item, item.substr(0, eq), {}};
    for (std::string_view p : split(item.substr(eq + 1), ':')) {
      PartForm part;
      if (p == "pairs") {
        part.kind = PartForm::kPairs;
      } else if (all_digits(p)) {
        part.width = static_cast<size_t>(std::stoul(std::string(p)));
      } else {
        part.kind = PartForm::kWords;
        part.words = split(p, '|');
      }
      f.parts.push_back(part);
    }
    forms.push_back(f);
  }
  return forms;
}

bool part_fits(const PartForm& f, std::string_view v) {
  switch (f.kind) {
    case PartForm::kWidth:
      return v.size() <= f.width;
    case PartForm::kPairs:
      // An empty value passes, zero being even; under kWidth it passes too.
      return v.size() % 2 == 0;
    case PartForm::kWords:
      for (std::string_view w : f.words)
        if (v == w) return true;
      return false;
  }
  return false;
}

std::string names_of(const std::vector<ItemForm>& forms) {
  std::string s;
  for (const ItemForm& f : forms) s += (s.empty() ? "" : ", ") + std::string(f.name);
  return s;
}

}  // namespace

bool parse_rows(std::string_view spec, std::string_view value, Rows* rows, std::string* why) {
  const std::vector<ItemForm> forms = forms_of(spec);
  Rows out;
  auto refuse = [&](std::string message) {
    if (why) *why = std::move(message);
    return false;
  };
  for (std::string_view row_text : split(value, ';')) {
    row_text = strip(row_text);
    if (row_text.empty()) continue;
    std::vector<std::string_view> items = split(row_text, ',');
    Row row{std::string(strip(items[0])), {}};
    // all_digits() refuses an empty text, so a row that begins with a comma stops here as well.
    if (!all_digits(row.number) || row.number.size() > 10)
      return refuse("the row \"" + std::string(row_text) + "\" does not begin with a tax number (1 to 10 digits)");
    for (size_t i = 1; i < items.size(); ++i) {
      const std::string_view item = strip(items[i]);
      if (item.empty()) continue;
      const std::string where = "the item \"" + std::string(item) + "\" of the row of " + row.number;
      const size_t eq = item.find('=');
      if (eq == std::string_view::npos) return refuse(where + " is not NAME=VALUE");
      const std::string_view name = strip(item.substr(0, eq)), v = item.substr(eq + 1);
      const ItemForm* form = nullptr;
      // The search runs to the end, so of two forms with one name the later one counts.
      for (const ItemForm& f : forms)
        if (f.name == name) form = &f;
      if (!form) return refuse(where + " names none of the items " + names_of(forms));
      RowItem parsed{std::string(name), {}};
      // A form of one part does not split the value, so a ":" in it is an ordinary character:
      // "a:b" fits a width of 3.
      if (form->parts.size() == 1)
        parsed.parts.emplace_back(v);
      else
        for (std::string_view p : split(v, ':')) parsed.parts.emplace_back(p);
      // The counts are compared first, and a mismatch keeps the loop below from indexing past the
      // form's parts. With "variant=5:2:pairs", the value 11001:V1:PZ has three parts of 5, 2 and
      // 2 characters and fits; 11001:V1 has two and is refused.
      bool fits = parsed.parts.size() == form->parts.size();
      for (size_t k = 0; fits && k < parsed.parts.size(); ++k) fits = part_fits(form->parts[k], parsed.parts[k]);
      if (!fits) return refuse(where + " is not " + rows_form(form->text));
      row.items.push_back(std::move(parsed));
    }
    out.push_back(std::move(row));
  }
  // A null `rows` only tests the value, as valid() does in settings.cpp.
  if (rows) *rows = std::move(out);
  return true;
}

std::string rows_form(std::string_view spec) {
  std::string s;
  for (const ItemForm& f : forms_of(spec)) {
    if (!s.empty()) s += ", ";
    s += std::string(f.name) + "=";
    // A form such as "variant=5:2:pairs" comes out as "variant=(up to 5):(up to 2):(pairs)".
    for (size_t k = 0; k < f.parts.size(); ++k) {
      const PartForm& p = f.parts[k];
      if (k > 0) s += ":";
      if (p.kind == PartForm::kWidth) s += "(up to " + std::to_string(p.width) + ")";
      if (p.kind == PartForm::kPairs) s += "(pairs)";
      if (p.kind == PartForm::kWords) {
        for (size_t w = 0; w < p.words.size(); ++w) s += (w ? "|" : "") + std::string(p.words[w]);
      }
    }
  }
  return s;
}

}  // namespace ips::settings
