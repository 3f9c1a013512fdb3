#include "frame/load_marker.h"

#include <cstring>

#include "platform/files/held_take_back.h"
#include "platform/files/progress_record.h"
#include "platform/files/record_file.h"
#include "records/archivo-cargado.h"

namespace ips {

namespace {
constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

inline uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
}  // namespace

Sha256::Sha256()
    : h_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::block(const unsigned char* p) {
  uint32_t w[64];
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 | uint32_t(p[4 * i + 2]) << 8 | p[4 * i + 3];
  for (int i = 16; i < 64; ++i) {
    uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
  for (int i = 0; i < 64; ++i) {
    uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  h_[0] += a;
  h_[1] += b;
  h_[2] += c;
  h_[3] += d;
  h_[4] += e;
  h_[5] += f;
  h_[6] += g;
  h_[7] += h;
}

void Sha256::add(std::string_view bytes) {
  length_ += bytes.size();
  for (char ch : bytes) {
    buffer_[used_++] = static_cast<unsigned char>(ch);
    if (used_ == 64) {
      block(buffer_);
      used_ = 0;
    }
  }
}

std::string Sha256::hex() {
  uint64_t bits = length_ * 8;
  unsigned char pad = 0x80;
  add(std::string_view(reinterpret_cast<const char*>(&pad), 1));
  while (used_ != 56) add(std::string_view("\0", 1));
  unsigned char tail[8];
  for (int i = 0; i < 8; ++i) tail[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  add(std::string_view(reinterpret_cast<const char*>(tail), 8));
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (uint32_t v : h_)
    for (int s = 28; s >= 0; s -= 4) out += kHex[(v >> s) & 0xF];
  return out;
}

LoadMarker::LoadMarker(Request& req, const NameField& loaded)
    : req_(req), file_(req, rec::ARCHIVO_CARGADO, NameField(loaded.width() + 8, loaded)) {
  file_.name.append(".CARGADO");
  progress_key_ = std::string(rtrim(file_.name.name()));
}

namespace {
constexpr std::string_view kLoading = "CARGANDO ";
constexpr std::string_view kLoaded = "CARGADO ";
// The note of the record of a complete load that leaves no mark (remove).
constexpr std::string_view kUnmarked = "SIN MARCA";

bool is_hex(std::string_view s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// "YYYYMMDD HHMMSS" at `at`.
bool is_when(std::string_view t, size_t at) {
  return t.size() >= at + 15 && all_digits(t.substr(at, 8)) && t[at + 8] == ' ' && all_digits(t.substr(at + 9, 6));
}

// The mark of a complete load: "CARGADO YYYYMMDD HHMMSS digest".
bool is_loaded(std::string_view t) {
  return t.starts_with(kLoaded) && t.size() == 24 + 64 && is_when(t, 8) && t[23] == ' ' && is_hex(t.substr(24));
}

std::string shown_when(std::string_view when) { return "EL " + std::string(when); }
}  // namespace

// "CARGANDO YYYYMMDD HHMMSS nnnnnnnnn digest", or "CARGADO ..." the same
// (the record of a complete load); either may end with " note".
bool LoadMarker::take_progress(const std::string& text) {
  std::string_view t = rtrim(text);
  const bool complete = t.starts_with(kLoaded);
  if (!complete && !t.starts_with(kLoading)) return false;
  const size_t at = (complete ? kLoaded : kLoading).size();  // the time stamp
  const size_t end = at + 15 + 1 + 9 + 1 + 64;                // past the digest
  if (t.size() < end || !is_when(t, at) || t[at + 15] != ' ' || !all_digits(t.substr(at + 16, 9)) ||
      t[at + 25] != ' ' || !is_hex(t.substr(at + 26, 64)) || (t.size() > end && t[end] != ' '))
    return false;
  earlier_when_ = std::string(t.substr(at, 15));
  earlier_lines_ = std::stol(std::string(t.substr(at + 16, 9)));
  earlier_digest_ = std::string(t.substr(at + 26, 64));
  earlier_note_ = std::string(t.size() > end ? t.substr(end + 1) : std::string_view());
  complete_before_ = complete;
  return true;
}

void LoadMarker::unreadable() {
  req_.fail("KQ-2", "MARCA DE CARGA ILEGIBLE " + std::string(rtrim(file_.name.name())), req_.identifier());
}

void LoadMarker::refuse_when_loaded() {
  turn_.emplace(file_);
  if (!file_.open_input_or_missing()) return;
  std::string text;
  const bool read = file_.read_line(&text);
  std::string more;
  const bool second = read && file_.read_line(&more);
  file_.close();
  std::string_view t = read ? rtrim(text) : std::string_view();
  mark_found_ = true;
  // A load of other lines under the same name: the file loads, its mark
  // replaced at the end.
  if (read && !second && is_loaded(t) && !lines_digest_.empty() && t.substr(24) != lines_digest_) return;
  if (read && !second && is_loaded(t))
    req_.fail("KQ-2",
              "PLANO YA CARGADO " + shown_when(t.substr(8, 15)) + "; PARA CARGARLO DE NUEVO BORRE " +
                  std::string(rtrim(file_.name.name())),
              req_.identifier());
  // A run in progress: its date and time (the count is in the record), or
  // the whole progress (a run that kept it in the mark).
  if (read && !second && t.starts_with(kLoading) && t.size() == 24 && is_when(t, 9)) {
    earlier_when_ = std::string(t.substr(9, 15));
    return;
  }
  if (read && !second && take_progress(text) && !complete_before_) return;
  unreadable();
}

void LoadMarker::refuse_when_same_lines_loaded(File& lines) {
  Sha256 digest;
  lines.open_input();
  std::string line;
  while (lines.read_line(&line)) {
    digest.add(line);
    digest.add("\n");
  }
  lines.close();
  lines_digest_ = digest.hex();
  refuse_when_loaded();
}

void LoadMarker::keep_progress_in(File& carrier) {
  carrier_ = carrier.local_path();  // the file may be closed before the last step
  std::string text;
  const auto st = files::get_progress(carrier_, progress_key_, &text);
  if (!mark_found_) {
    // Without a mark the record is one a complete load left (cut short
    // before its removal, or kept by remove), or one the user set aside by
    // removing the mark: the load starts from nothing.  The record goes
    // first, on disk before this run's mark makes a record count again, so
    // that a crash before its first step finds no count of an older load.
    if (st == files::status::kNotFound) return;
    if (!st.ok() || !files::remove_progress(carrier_, progress_key_).ok())
      req_.fail("KQ-2", "ERROR AL GRABAR EL AVANCE " + progress_key_, req_.identifier());
    req_.commit_writes();
    const std::string flushed = files::flush_own_commits_now();
    if (!flushed.empty()) req_.fail("KQ-2", "ERROR AL GRABAR EL AVANCE " + progress_key_, flushed);
    return;
  }
  if (st == files::status::kNotFound) return;
  if (!st.ok() || !take_progress(text)) unreadable();
}

void LoadMarker::add(std::string_view line) {
  if (!carrier_.empty() && !mark_found_) {
    // Before the first commit of what the run stores: a mark that makes the
    // record count (a mark removed sets the record aside).
    lay_mark(std::string(kLoading) + req_.date() + " " + req_.time());
    mark_found_ = true;
  }
  digest_.add(line);
  digest_.add("\n");
  if (++added_ != earlier_lines_) return;
  Sha256 so_far = digest_;
  if (so_far.hex() != earlier_digest_)
    req_.fail("KQ-2",
              "PLANO CAMBIADO, YA CARGADAS " + std::to_string(earlier_lines_) + " LINEAS " +
                  shown_when(earlier_when_) + "; PARA CARGARLO DE NUEVO BORRE " + std::string(rtrim(file_.name.name())),
              req_.identifier());
}

void LoadMarker::lay_mark(const std::string& line) {
  std::string error;
  mark_written(files::replace_line_file(file_.name.name(), line, &error), error);
}

void LoadMarker::mark_written(files::Status written, const std::string& error) {
  if (written == files::status::kMoved) throw MovedAway{};  // a short run, moved before the mark
  if (!written.ok())
    req_.fail("KQ-2", "ERROR AL GRABAR LA MARCA " + std::string(rtrim(file_.name.name())), error);
}

std::string LoadMarker::progress_line(std::string_view head, std::string_view note) {
  Sha256 so_far = digest_;
  std::string text = std::string(head) + req_.date() + " " + req_.time() + " " + digits(added_, 9) + " " + so_far.hex();
  if (!note.empty()) text += " " + std::string(note);
  return text;
}

void LoadMarker::write_progress(std::string_view note) {
  const std::string line = progress_line(kLoading, note);
  if (carrier_.empty()) {
    lay_mark(line);
    return;
  }
  if (!files::put_progress(carrier_, progress_key_, line).ok())
    req_.fail("KQ-2", "ERROR AL GRABAR EL AVANCE " + progress_key_, req_.identifier());
}

void LoadMarker::step() {
  if (added_ <= earlier_lines_) return;  // nothing stored past the earlier run's count
  if (!carrier_.empty()) {
    write_progress("");
    req_.commit_writes();
    stepped_ = true;
    return;
  }
  req_.commit_writes();
  stepped_ = true;
  write_progress("");
}

void LoadMarker::note(std::string_view text) { write_progress(text); }

void LoadMarker::write() {
  // A rerun of a load that ended leaving no mark, cut short before the mark went.
  if (complete_before_ && added_ == earlier_lines_ && earlier_note_ == kUnmarked) {
    remove();
    return;
  }
  const bool stored_before_run = stepped_ || earlier_lines_ > 0;
  std::string when = req_.date() + " " + req_.time();
  if (!carrier_.empty()) {
    // A rerun that finds every line stored keeps the date of that load.
    if (complete_before_ && added_ == earlier_lines_) when = earlier_when_;
    std::string done = std::string(kLoaded) + when + " " + digits(added_, 9) + " " + Sha256(digest_).hex();
    // The note of what the run posted stays with it (a rerun looks for it).
    std::string pending;
    if (files::get_progress(carrier_, progress_key_, &pending).ok() && take_progress(pending) &&
        !earlier_note_.empty())
      done += " " + earlier_note_;
    if (!files::put_progress(carrier_, progress_key_, done).ok())
      req_.fail("KQ-2", "ERROR AL GRABAR EL AVANCE " + progress_key_, req_.identifier());
  }
  // The mark is written beside before the commit and put in place after it,
  // so that a disk without room for it refuses the load whole, never after
  // what it stored landed.  A last commit refused when no step of this run
  // or of one before it stored anything: nothing of the load is there, so
  // neither is its mark.
  const std::string mark = std::string(kLoaded) + when + " " + digest_.hex();
  std::string error;
  mark_written(files::write_line_file_beside(file_.name.name(), mark, &error), error);
  req_.commit_writes([&] {
    files::drop_line_file_beside(file_.name.name());
    if (!stored_before_run) remove_mark();
  });
  const std::string flushed = files::flush_own_commits_now();
  if (!flushed.empty()) req_.fail("KQ-2", "ERROR AL GRABAR LA MARCA " + progress_key_, flushed);
  if (!files::put_line_file_in_place(file_.name.name(), &error).ok())
    req_.fail("KQ-2", "ERROR AL GRABAR LA MARCA " + std::string(rtrim(file_.name.name())), error);
  if (carrier_.empty()) return;
  // Without it the file's record would stay beside its mark, set aside.  A
  // removal refused (a full disk) leaves a record of a complete load beside
  // its mark, which the next load of the file, the mark removed, removes
  // first (keep_progress_in): the load is answered done all the same.
  files::remove_progress(carrier_, progress_key_);
  files::RequestScope* scope = files::RequestScope::current();
  if (scope && !scope->commit().ok()) files::take_back_held_writes();
}

void LoadMarker::remove() {
  if (!carrier_.empty()) {
    const std::string done = std::string(kLoaded) + req_.date() + " " + req_.time() + " " + digits(added_, 9) + " " +
                             Sha256(digest_).hex() + " " + std::string(kUnmarked);
    if (!files::put_progress(carrier_, progress_key_, done).ok())
      req_.fail("KQ-2", "ERROR AL GRABAR EL AVANCE " + progress_key_, req_.identifier());
  }
  req_.commit_writes();
  // The record stays, set aside by the mark's absence: a crash after the
  // removal leaves nothing for a rerun to take for a load cut short.
  remove_mark();
}

void LoadMarker::discard() {
  if (!carrier_.empty()) {
    const files::Status st = files::remove_progress(carrier_, progress_key_);
    if (!st.ok() && st != files::status::kNotFound)
      req_.fail("KQ-2", "ERROR AL GRABAR EL AVANCE " + progress_key_, req_.identifier());
  }
  req_.commit_writes();
  remove_mark();
}

void LoadMarker::take_back() {
  files::take_back_held_writes();
  discard();
}

void LoadMarker::remove_mark() {
  std::string error;
  if (!files::remove_line_file(file_.name.name(), &error).ok())
    req_.fail("KQ-2", "ERROR AL BORRAR LA MARCA " + std::string(rtrim(file_.name.name())), error);
}

}  // namespace ips
