// Full file names built in fixed-width name fields.
//
// `append` puts a piece in place of the first run of as many blanks as the
// piece has characters; `fill` puts a value over the first occurrence of a
// placeholder in the name as the program wrote it: a placeholder that an
// earlier value made (an operator code ending in "T1" before "T1T1T1") or
// that lies in a value is no placeholder, so each placeholder of a template
// is filled at its own place whatever the values before it hold.  A piece or
// value that comes from the request passes the checked forms: a name piece
// that holds "\", "/", ":", NUL or "..", or a path piece that holds ":", NUL
// or "..", builds no name, and the file named by the field is then answered
// as missing ("35") without being looked for.
#pragma once

#include <string>
#include <string_view>

namespace ips {

class NameField {
 public:
  explicit NameField(size_t width = 100) : text_(width, ' '), values_(width, ' ') {}
  NameField(size_t width, std::string_view initial) : text_(width, ' '), values_(width, ' ') { set(initial); }
  // `from`'s name in a field of `width`, its values still values.
  NameField(size_t width, const NameField& from);

  size_t width() const { return text_.size(); }
  // The field's whole width, blanks included (what an error answer shows).
  const std::string& field() const { return text_; }
  // The name: the field without its trailing blanks.
  std::string name() const;

  // Replaces the field's content (cut or blank-padded).
  void set(std::string_view s);
  void clear() { set(""); }

  // name-append: false when no run of blanks is long enough (nothing placed).
  bool append(std::string_view piece);
  // name-fill: false when the placeholder does not occur in what the
  // program wrote (set, append) and no value has filled since.
  bool fill(std::string_view placeholder, std::string_view value);
  // Replaces the first occurrence of `from` by `to` (same width), e.g.
  // "KQ-ARCHTER.DAT" by "KQ-PACIE.DAT  ".
  bool replace_first(std::string_view from, std::string_view to);
  // Turns the first `from` character into `to`.
  bool replace_first_char(char from, char to);
  // Replaces the first blank by `c`.
  bool put_at_first_blank(char c);

  // Checked forms for values that come from the request.
  bool append_item(std::string_view piece);
  bool fill_item(std::string_view placeholder, std::string_view value);
  // A path piece of the request ("\CONTROL\", or a month folder written
  // with slashes, "/ENE/"): folders between either separator, "\" or "/",
  // may pass, but nothing that leaves the root it is joined to.  The one
  // check of every path piece that goes into a file name.
  bool append_path_item(std::string_view piece);

  // Marks the name as refused: the file is answered as missing.
  void refuse() { refused_ = true; }
  bool refused() const { return refused_; }
  // False once a piece found no run of blanks long enough for it, so that
  // the name lacks that piece.
  bool whole() const { return !short_; }

 private:
  // Puts `piece` at the first run of blanks long enough; `value`: what it
  // places is a value (an item), not the program's text.
  bool place(std::string_view piece, bool value);

  std::string text_;
  // One mark a character: 'v' where a value (a fill, an appended item)
  // stands, ' ' where the program's own text does.
  std::string values_;
  bool refused_ = false;
  bool short_ = false;
};

// The full name a shared routine builds from its call block: the server
// prefix ("\\SERVER\SHARE"), the company directory parameter ("\" and the
// directory: a path piece of the caller's request, checked as one) and a
// relative name ("\CONTROL\KQ-ARCHUSU.DAT"), each without its trailing blanks.
// The prefix may end in "\" or not and the directory begin with one or not:
// the name has one "\" between them.
NameField routine_file_name(std::string_view server, std::string_view directory, std::string_view relative);

// True when a request value may go into a file name: no "\", "/", ":", NUL and no "..".
bool safe_name_piece(std::string_view piece);
// True when a request path piece may go into a file name: "\" or "/" between
// folder names (the two are one separator to the file names), but no ":",
// NUL and no "..".
bool safe_path_piece(std::string_view piece);

}  // namespace ips
