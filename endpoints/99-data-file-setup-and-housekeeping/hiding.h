// A catalogue entry whose name or description begins with "*" is hidden:
// the article search and the drug formulary list pass over it.  The
// housekeeping tools hide an entry by putting "*" in front of its text (the
// text's last character dropped) and pass over one that is hidden already,
// so that a second run changes nothing.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::housekeeping {

inline bool hidden(std::string_view text) { return !text.empty() && text[0] == '*'; }

// "*" and the text's first width - 1 characters.
inline std::string hidden_form(std::string_view text) {
  std::string h = "*";
  h.append(text.substr(0, text.empty() ? 0 : text.size() - 1));
  return h;
}

// Hides every entry of `file` (open for update) from the first whose prime
// key is not below blanks to the end, in key order: each entry not hidden
// yet gets the hidden form of its `text` field and is rewritten, every other
// byte as read, and committed: a failure keeps the entries hidden before it,
// and a second run hides the rest.  A file without such an entry answers
// "KQ-1" / "01".
inline void hide_every_entry(Request& req, File& file, const Field& text) {
  const files::KeySpec& prime = file.rec.layout().keys.at(0);
  file.rec.put(prime.offset, prime.length, "");
  if (!file.start(0, Relation::GreaterEqual)) req.fail_kq1("01");
  while (file.next()) {
    if (hidden(file.rec.get(text))) continue;
    file.rec.put(text, hidden_form(file.rec.get(text)));
    file.rewrite_must();
    req.commit_writes();
  }
}

}  // namespace ips::housekeeping
