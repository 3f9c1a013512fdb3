// Page templates: finding the page a program names, parsing it once and
// filling it on every request.
#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <stdexcept>

#include "platform/common/settings.h"
#include "platform/web/web_state.h"

#include "platform/common/block_copy.h"

namespace ips::web {
namespace {

std::string lower_copy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

// Both spellings of the separator become one, so resolve_template() can compare prefixes and split
// on a single character.
std::string backslashes(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

// stat() follows links, so a link to a folder counts as a folder here; whether it leads out of the
// pages folder is tested later, in resolve_template().
bool is_dir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entry of `dir` spelt like `name` without regard to case: the exact
// spelling when it exists, else the first entry that matches.
bool find_entry(const std::string& dir, const std::string& name, bool want_dir, std::string* found) {
  std::string exact = dir + "/" + name;
  // The exact spelling decides between entries that differ only in case, and it saves reading the
  // folder.
  if (want_dir ? is_dir(exact) : is_regular(exact)) {
    *found = exact;
    return true;
  }
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  bool ok = false;
  while (struct dirent* e = ::readdir(d)) {
    std::string_view entry = e->d_name;
    if (entry == "." || entry == ".." || !iequals(entry, name)) continue;
    std::string candidate = dir + "/" + std::string(entry);
    // An entry of the wrong kind is passed over and the scan goes on, so a folder "menu" does not
    // hide a file "MENU".
    if (want_dir ? is_dir(candidate) : is_regular(candidate)) {
      *found = candidate;
      ok = true;
      break;
    }
  }
  ::closedir(d);
  return ok;
}

bool real_path(const std::string& p, std::string* out) {
  char buf[PATH_MAX];
  if (!::realpath(p.c_str(), buf)) return false;
  *out = buf;
  return true;
}

// Apart from `checked`, an entry is not changed once it is in the cache: a changed file gets a new
// entry. That is why readers need no more than the shared lock.
struct CachedPage {
  struct timespec mtime;
  off_t size;
  ino_t inode;
  std::shared_ptr<const PageTemplate> page;
  // When the file was last looked at (steady clock, nanoseconds): a page is
  // looked at again at most once a second.
  std::atomic<int64_t> checked{0};
};

constexpr int64_t kRecheckNs = 1000000000;

// A steady clock, so that setting the system time back cannot keep an old page in use beyond the
// recheck time.
int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct PageCache {
  std::shared_mutex mutex;
  std::map<std::string, std::unique_ptr<CachedPage>, std::less<>> pages;
};

PageCache& page_cache() {
  static PageCache c;
  return c;
}

// The inode catches a file put in place by a rename, even when its size and time equal those of
// the old one.
bool same_file(const CachedPage& c, const struct stat& st) {
  return c.mtime.tv_sec == st.st_mtim.tv_sec && c.mtime.tv_nsec == st.st_mtim.tv_nsec &&
         c.size == st.st_size && c.inode == st.st_ino;
}

// Blanks and braces are not slot characters, so "{{ name }}" stays literal text.
bool slot_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

}  // namespace

std::string module_folder() {
  std::string folder = settings::get("module-folder", kDefaultModuleFolder);
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

bool resolve_template(std::string_view pages_dir, std::string_view module_folder,
                      std::string_view template_path, std::string* local) {
  if (pages_dir.empty()) return false;
  std::string path = backslashes(template_path);
  std::string prefix = backslashes(module_folder);
  while (!prefix.empty() && prefix.back() == '\\') prefix.pop_back();

  std::string_view rest = path;
  // The prefix must end at a separator or at the end of the path: "...\ISAPI2\x" does not lose
  // "...\ISAPI".
  if (!prefix.empty() && rest.size() >= prefix.size() &&
      iequals(rest.substr(0, prefix.size()), prefix) &&
      (rest.size() == prefix.size() || rest[prefix.size()] == '\\'))
    rest.remove_prefix(prefix.size());

  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= rest.size()) {
    size_t sep = rest.find('\\', pos);
    if (sep == std::string_view::npos) sep = rest.size();
    std::string_view part = rest.substr(pos, sep - pos);
    // The C file calls stop at a NUL, so a name holding one would be looked up as a shorter name
    // than the one compared here.
    if (part.find('\0') != std::string_view::npos) return false;
    // ".." is dropped, not applied: "a\..\b" becomes a/b, not b. No sequence of parts can
    // therefore climb above the base.
    if (!part.empty() && part != "." && part != "..") parts.emplace_back(part);
    pos = sep + 1;
  }
  if (!parts.empty() && iequals(parts.front(), "PAGINAS")) parts.erase(parts.begin());
  if (parts.empty()) return false;

  std::string base(pages_dir);
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string current = base;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string next;
    // Every part but the last must be a folder, the last a regular file; one miss ends the search.
    if (!find_entry(current, parts[i], i + 1 < parts.size(), &next)) return false;
    current = next;
  }

  // Links inside the pages folder may not lead out of it.
  std::string real_base, real_page;
  // Both sides are resolved, because pages_dir may itself be reached through a link and the prefix
  // test below would then fail for its own pages.
  if (!real_path(base, &real_base) || !real_path(current, &real_page)) return false;
  // The character after the base must be "/": with the base "/srv/pages", "/srv/pages2/x" has the
  // same first letters but lies outside. The base "/" is exempt, since everything lies under it
  // and its own slash is already the last character compared.
  if (real_base != "/" &&
      (real_page.size() <= real_base.size() || real_page.compare(0, real_base.size(), real_base) != 0 ||
       real_page[real_base.size()] != '/'))
    return false;
  *local = current;
  return true;
}

// One pass from left to right. A "{{" not followed by a name and "}}" gives up one character to
// the literal and the scan goes on from the next, so "{{{name}}" is a literal "{" and then the
// slot "name", and "{{}}" stays as written.
PageTemplate::PageTemplate(std::string_view text) {
  std::string literal;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '{') {
      size_t j = i + 2;
      while (j < text.size() && slot_char(text[j])) ++j;
      if (j > i + 2 && j + 1 < text.size() && text[j] == '}' && text[j + 1] == '}') {
        if (!literal.empty()) pieces_.push_back({false, std::move(literal)});
        // A moved-from string has no guaranteed content; it is cleared before the next literal is
        // gathered.
        literal.clear();
        // find() compares exactly against names stored in lower case, so the slot's name has to be
        // lowered here.
        pieces_.push_back({true, lower_copy(text.substr(i + 2, j - i - 2))});
        i = j + 2;
        continue;
      }
    }
    literal += text[i++];
  }
  if (!literal.empty()) pieces_.push_back({false, std::move(literal)});
}

// Tries the cached page without touching the file, then the cached page after a stat(), and last
// reads and parses the file. The shared pointer keeps a page alive for a request that is still
// filling it when a newer one replaces it in the cache.
std::shared_ptr<const PageTemplate> load_template(const std::string& local_path) {
  PageCache& cache = page_cache();
  const int64_t now = steady_ns();
  {
    std::shared_lock lock(cache.mutex);
    auto it = cache.pages.find(local_path);
    // Within this second a changed or deleted file still answers its cached page.
    if (it != cache.pages.end() && now - it->second->checked.load(std::memory_order_relaxed) < kRecheckNs)
      return it->second->page;
  }
  struct stat st;
  // The stat() comes before the read: if the file changes in between, the entry carries the older
  // time and the next look finds a difference and parses again.
  if (::stat(local_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  {
    // The lock was let go for the stat(), so the entry may have been replaced meanwhile and must
    // be looked up again.
    std::shared_lock lock(cache.mutex);
    auto it = cache.pages.find(local_path);
    if (it != cache.pages.end() && same_file(*it->second, st)) {
      it->second->checked.store(now, std::memory_order_relaxed);
      return it->second->page;
    }
  }
  std::ifstream in(local_path, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return nullptr;
  auto page = std::make_shared<const PageTemplate>(text.str());
  auto entry = std::make_unique<CachedPage>();
  entry->mtime = st.st_mtim;
  entry->size = st.st_size;
  entry->inode = st.st_ino;
  entry->page = page;
  entry->checked.store(now, std::memory_order_relaxed);
  // Reading and parsing happen outside the exclusive lock, so other pages are not held up. Two
  // threads may parse the same file at once; each returns its own page and the later entry stays.
  std::unique_lock lock(cache.mutex);
  cache.pages[local_path] = std::move(entry);
  return page;
}

// ---- the request's conversions ----------------------------------------------

const std::string* RequestState::field(std::string_view name) const {
  // Names are compared byte for byte here, so case counts, unlike for conversions.
  for (const auto& f : fields_)
    if (f.first == name) return &f.second;
  return nullptr;
}

RequestState::Conversion* RequestState::find(std::string_view lower_name) {
  for (auto& c : conversions_)
    if (c.name == lower_name) return &c;
  return nullptr;
}

const RequestState::Conversion* RequestState::find(std::string_view lower_name) const {
  for (const auto& c : conversions_)
    if (c.name == lower_name) return &c;
  return nullptr;
}

const std::string* RequestState::conversion(std::string_view name) const {
  const Conversion* c = find(lower_copy(name));
  // An entry can exist without a value, for example a repeat that take_answer() has moved out; it
  // answers nullptr like an unknown name.
  return c && c->set ? &c->first : nullptr;
}

// The conversion of `name` (any case), made when the request has not set it
// yet.  A list sets one name line after line: the last one found is tried
// first, and no lower-case copy of the name is made to find it.
RequestState::Conversion& RequestState::named(std::string_view name, bool repeated) {
  auto same = [name](const std::string& lower_name) {
    if (lower_name.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
      if (lower(name[i]) != lower_name[i]) return false;
    return true;
  };
  // The bounds test covers an empty list, both at the start and after refuse() has cleared it.
  if (last_named_ < conversions_.size() && same(conversions_[last_named_].name)) return conversions_[last_named_];
  for (size_t i = 0; i < conversions_.size(); ++i) {
    if (same(conversions_[i].name)) {
      last_named_ = i;
      return conversions_[i];
    }
  }
  Conversion c;
  c.name = lower_copy(name);
  // `repeated` matters only for a new entry. An existing one keeps its kind, which is how
  // add_repeat() notices that it follows a plain value.
  c.repeated = repeated;
  conversions_.push_back(std::move(c));
  last_named_ = conversions_.size() - 1;
  return conversions_.back();
}

// Clearing conversions_ destroys every Conversion, so a reference a caller got from named() is
// dead after this. Throwing makes sure that no caller goes on to use it.
void RequestState::refuse(int http_status, std::string message, std::string why) {
  refusal_ = {http_status, std::move(message), std::move(why)};
  // The answer's memory and its file go back at once, not at the request's end.
  std::vector<Conversion>().swap(conversions_);
  last_named_ = 0;
  bytes_ = 0;
  throw AnswerRefused(refusal_);
}

void RequestState::check_room(uint64_t more) {
  if (refusal_.http_status) throw AnswerRefused(refusal_);
  const uint64_t limit = answer_limits().one_answer;
  // `more` is tested first so that limit - more cannot wrap, and bytes_ + more is never formed.
  // With a limit of 100 and 70 bytes held, 30 more pass (70 > 70 is false) and 31 are refused (70
  // > 69).
  if (more > limit || bytes_ > limit - more)
    refuse(500,
           "the answer would pass the limit of one answer (answer-limit, " + std::to_string(limit) +
               " bytes): it is not sent; ask for less",
           "its answer passed answer-limit (" + std::to_string(limit) + " bytes) while it was made: refused");
}

void RequestState::refuse_unkept(const std::string& why) {
  // The text is joined into a new string before refuse() lets the conversions and their spills go.
  refuse(503, "the answer could not be kept while it was made: the host's temporary room is full; try again later",
         "its answer could not be kept while it was made: " + why);
}

void RequestState::set_conversion(std::string_view name, std::string_view value) {
  if (refusal_.http_status) throw AnswerRefused(refusal_);
  Conversion& c = named(name, false);
  // The old bytes come off before the check, so a replacement is charged for its own size: under a
  // limit of 100, a lone value of 80 can be replaced by one of 90. If the check fails, refuse()
  // resets the count anyway.
  bytes_ -= c.bytes;  // replaced whole
  c.bytes = 0;
  check_room(value.size());
  c.set = true;
  c.first.assign(value);
  // Swapping with an empty string gives the buffer back; clear() would keep its capacity.
  std::string().swap(c.lines);
  c.repeated = false;
  c.bytes = value.size();
  c.spill.reset();
  bytes_ += c.bytes;
}

namespace {
// The room a repeat's buffer starts with: a list of a few dozen lines.
constexpr size_t kFirstRoom = 16 * 1024;
}  // namespace

void RequestState::add_repeat(std::string_view name, std::string_view value) {
  if (refusal_.http_status) throw AnswerRefused(refusal_);
  Conversion& c = named(name, true);
  // The name held a plain value: its bytes are taken off and a new list starts. An entry just made
  // by named() is already marked as repeated and skips this.
  if (!c.repeated) {
    c.set = false;
    c.first.clear();
    c.lines.clear();
    c.repeated = true;
    bytes_ -= c.bytes;
    c.bytes = 0;
    c.spill.reset();
  }
  const bool first = !c.set;
  // Each occurrence but the first brings a line end before it: three values of 10 bytes count 10 +
  // 11 + 11 = 32.
  check_room(value.size() + (first ? 0 : 1));
  if (c.spill) {
    // A spill is made only after a first occurrence, so a line end is due before every value
    // appended here.
    if (!c.spill->append("\n") || !c.spill->append(value))
      refuse_unkept(c.spill->why());
  } else {
    // The occurrences go on in one buffer: no room of its own per line.
    if (first) {
      c.first.assign(value);
      c.lines.reserve(std::max<size_t>(value.size(), kFirstRoom));
    } else {
      c.lines += '\n';
    }
    c.lines.append(value);
    c.set = true;
  }
  c.bytes += value.size() + (first ? 0 : 1);
  bytes_ += value.size() + (first ? 0 : 1);
  // c.bytes counts spilled bytes too, so the limit holds across memory and file. When spill_out()
  // could make no file, c.spill stays empty and the next occurrence tries again.
  if (!c.spill && c.bytes >= kSpillFrom) spill_out(c);
}

// The occurrences so far go into a temporary file, the later ones after
// them; the first stays in memory too (conversion() answers it).  Where no
// file can be made the answer stays in memory.
void RequestState::spill_out(Conversion& c) {
  std::shared_ptr<AnswerSpill> spill = AnswerSpill::make();
  if (!spill) return;
  // The memory is let go only after the file has taken all of it; a file that exists but cannot
  // take the lines refuses the answer.
  if (!spill->append(c.lines))
    refuse_unkept(spill->why());
  std::string().swap(c.lines);
  c.spill = std::move(spill);
}

std::string RequestState::fill(const PageTemplate& page) const {
  std::string out;
  // Reserving the exact length keeps a large answer from being moved while it grows.
  out.reserve(static_cast<size_t>(fill_length(page)));
  for (const auto& p : page.pieces()) {
    if (!p.slot) {
      out += p.text;
      continue;
    }
    const Conversion* c = find(p.text);
    if (!c) continue;
    if (c->spill) {
      const size_t at = out.size();
      out.resize(at + static_cast<size_t>(c->spill->size()));
      // The string is already stretched to the spill's size, so a short read would leave zero
      // bytes in the page; it throws instead.
      if (c->spill->read(0, out.data() + at, out.size() - at) != out.size() - at)
        throw std::runtime_error("the answer's temporary file cannot be read");
      continue;
    }
    if (c->set) {
      const std::string& text = c->repeated ? c->lines : c->first;
      const size_t at = out.size();
      out.resize(at + text.size());
      copy_block(out.data() + at, text.data(), text.size());
    }
  }
  return out;
}

// Makes the same choices as fill(), piece by piece; a change to one needs the same change in the
// other. Call it before take_answer(), after which repeats moved out of memory count as nothing.
uint64_t RequestState::fill_length(const PageTemplate& page) const {
  uint64_t size = 0;
  for (const auto& p : page.pieces()) {
    if (!p.slot) {
      size += p.text.size();
    } else if (const Conversion* c = find(p.text)) {
      if (c->spill) {
        size += c->spill->size();
        continue;
      }
      if (c->set) size += c->repeated ? c->lines.size() : c->first.size();
    }
  }
  return size;
}

std::unique_ptr<RequestState::Source> RequestState::take_answer(const PageTemplate& page) {
  auto src = std::make_unique<Source>();
  // A repeat named by more than one slot is copied into all but its last.
  std::vector<std::pair<const Conversion*, int>> left;
  for (const auto& p : page.pieces()) {
    if (!p.slot) continue;
    const Conversion* c = find(p.text);
    if (!c) continue;
    auto it = std::find_if(left.begin(), left.end(), [&](const auto& e) { return e.first == c; });
    // Counts the slots still to be served for each conversion. For a repeat named three times, the
    // second loop copies the buffer twice and moves it the third time.
    if (it == left.end()) left.push_back({c, 1});
    else ++it->second;
  }
  for (const auto& p : page.pieces()) {
    if (!p.slot) {
      // The literal is copied because the parsed page is shared through the cache and may serve
      // other requests.
      src->pieces_.push_back({p.text, false, nullptr});
      continue;
    }
    Conversion* c = find(p.text);
    if (!c || !c->set) continue;
    if (c->spill) {
      // The spill's bytes go out from the file, for every slot that names it.
      src->pieces_.push_back({std::string(), false, c->spill});
      continue;
    }
    if (!c->repeated) {
      src->pieces_.push_back({c->first, false, nullptr});
      continue;
    }
    // The occurrences go out as the one buffer they stand in.
    auto it = std::find_if(left.begin(), left.end(), [&](const auto& e) { return e.first == c; });
    const bool last = --it->second == 0;
    src->pieces_.push_back({last ? std::move(c->lines) : c->lines, false, nullptr});
    if (last) {
      // The buffer now belongs to the source, so the conversion is marked unset and no longer
      // answers a value.
      c->set = false;
      std::string().swap(c->first);
      std::string().swap(c->lines);
    }
  }
  return src;
}

// Fills `out` across piece borders: with pieces of 5 and 10 bytes and room for 8, the first call
// gives 5 + 3 and leaves offset_ at 3 in the second piece. Fewer than `room` bytes come back at
// the end of the answer or when a spill cannot be read.
size_t RequestState::Source::next(uint64_t at, char* out, size_t room) {
  if (at != at_) return 0;  // pieces go out in order only
  size_t done = 0;
  while (done < room && piece_ < pieces_.size()) {
    Piece& p = pieces_[piece_];
    const uint64_t size = p.size();
    if (offset_ < size) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(room - done, size - offset_));
      if (p.spill) {
        // A short read is not an error: n becomes what was read and the loop asks for the rest.
        n = p.spill->read(offset_, out + done, n);
        if (n == 0) break;  // the file cannot be read: the answer ends short
      } else {
        std::memcpy(out + done, p.text.data() + offset_, n);
      }
      done += n;
      offset_ += n;
      continue;
    }
    if (p.line_end && offset_ == size) {
      out[done++] = '\n';
      ++offset_;
      continue;
    }
    // Reached on the pass after a piece's last byte, so a piece that exactly fills `room` is freed
    // at the next call. An empty piece comes straight here.
    std::string().swap(p.text);  // out: its memory goes back
    // Drops only this piece's share of the spill; the conversion and other slots that name it hold
    // their own.
    p.spill.reset();
    ++piece_;
    offset_ = 0;
  }
  // Moves on by what was really delivered, so the next call must ask from exactly there.
  at_ += done;
  return done;
}

}  // namespace ips::web
