#include "frame/names.h"

#include <algorithm>
#include <cstring>

#include "vocabulary/fixed.h"

namespace ips {

std::string NameField::name() const { return std::string(rtrim(text_)); }

NameField::NameField(size_t width, const NameField& from) : text_(width, ' '), values_(width, ' ') {
  set(from.name());
  values_.replace(0, std::min(width, from.values_.size()), from.values_, 0, std::min(width, from.values_.size()));
}

void NameField::set(std::string_view s) {
  move_text(text_.data(), text_.size(), s);
  values_.assign(text_.size(), ' ');
  refused_ = false;
  short_ = false;
}

bool NameField::append(std::string_view piece) { return place(piece, false); }

bool NameField::place(std::string_view piece, bool value) {
  if (refused_) return false;  // a refused name stays as it was
  const size_t n = piece.size(), w = text_.size();
  if (n == 0) return true;
  const char* t = text_.data();
  size_t p = 0;
  while (p + n <= w) {
    // The next blank where a run of n could start, then the run from it.
    const void* blank = std::memchr(t + p, ' ', w - n + 1 - p);
    if (!blank) break;
    p = static_cast<size_t>(static_cast<const char*>(blank) - t);
    size_t i = 1;
    while (i < n && t[p + i] == ' ') ++i;
    if (i == n) {
      std::memcpy(text_.data() + p, piece.data(), n);
      std::fill_n(values_.begin() + static_cast<std::ptrdiff_t>(p), n, value ? 'v' : ' ');
      return true;
    }
    p += i + 1;  // no run can start before the non-blank just seen
  }
  short_ = true;
  return false;
}

bool NameField::fill(std::string_view placeholder, std::string_view value) {
  if (placeholder.empty()) return false;
  const size_t n = placeholder.size();
  for (size_t at = text_.find(placeholder); at != std::string::npos; at = text_.find(placeholder, at + 1)) {
    // Only where the program's text holds it whole.
    if (values_.find('v', at) < at + n) continue;
    std::copy_n(value.data(), std::min(value.size(), n), text_.data() + at);
    std::fill_n(values_.begin() + static_cast<std::ptrdiff_t>(at), n, 'v');
    return true;
  }
  return false;
}

bool NameField::replace_first(std::string_view from, std::string_view to) {
  size_t at = text_.find(from);
  if (from.empty() || at == std::string::npos) return false;
  std::string rep = fit(to, from.size());
  std::memcpy(text_.data() + at, rep.data(), rep.size());
  return true;
}

bool NameField::replace_first_char(char from, char to) {
  size_t at = text_.find(from);
  if (at == std::string::npos) return false;
  text_[at] = to;
  return true;
}

bool NameField::put_at_first_blank(char c) {
  size_t at = text_.find(' ');
  if (at == std::string::npos) return false;
  text_[at] = c;
  return true;
}

namespace {

// Whether the piece holds none of the characters `refused` names, no NUL
// and no "..": one pass over the piece.
template <char... refused>
bool piece_passes(std::string_view piece) {
  for (size_t i = 0; i < piece.size(); ++i) {
    const char c = piece[i];
    if (((c == refused) || ...) || c == '\0') return false;
    if (c == '.' && i + 1 < piece.size() && piece[i + 1] == '.') return false;
  }
  return true;
}

}  // namespace

bool safe_name_piece(std::string_view piece) { return piece_passes<'\\', '/', ':'>(piece); }

bool NameField::append_item(std::string_view piece) {
  if (!safe_name_piece(piece)) {
    refused_ = true;
    return false;
  }
  return place(piece, true);
}

bool safe_path_piece(std::string_view piece) { return piece_passes<':'>(piece); }

bool NameField::append_path_item(std::string_view piece) {
  if (!safe_path_piece(piece)) {
    refused_ = true;
    return false;
  }
  return place(piece, true);
}

bool NameField::fill_item(std::string_view placeholder, std::string_view value) {
  if (!safe_name_piece(value)) {
    refused_ = true;
    return false;
  }
  return fill(placeholder, value);
}

NameField routine_file_name(std::string_view server, std::string_view directory, std::string_view relative) {
  NameField n(100, server);
  // Callers give the root with or without its final "\" and the directory
  // with or without its leading one: the two meet at one "\".
  const std::string_view root = rtrim(server);
  const bool root_ends = !root.empty() && root.back() == '\\';
  const bool directory_starts = !directory.empty() && directory.front() == '\\';
  if (root_ends && directory_starts) directory.remove_prefix(1);
  if (!root.empty() && !root_ends && !directory_starts && !is_blank(directory)) n.append("\\");
  n.append_path_item(directory);
  n.append(relative);
  return n;
}

}  // namespace ips
