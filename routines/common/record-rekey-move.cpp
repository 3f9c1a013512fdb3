// record-rekey: a record moved to a new key, written before the old one goes.

#include "routines/common/record-rekey-move.h"

#include <memory>
#include <optional>

#include "platform/files/held_take_back.h"
#include "platform/files/record_file.h"

namespace ips::routines {

bool rekey_record(File& file, std::string_view old_key, const Record& moved, MoveLog* log) {
  std::optional<Record> before;
  if (log) before.emplace(file.rec);
  file.rec = moved;
  Status written = file.try_write();
  if (written.is("22")) return false;
  file.check(written);
  const files::KeySpec& prime = file.rec.layout().keys.at(0);
  Record old(file.rec.layout());
  old.clear();
  old.put(prime.offset, prime.length, old_key);
  std::swap(file.rec, old);
  file.erase_must();
  std::swap(file.rec, old);
  if (log) log->note(file, *before, moved);
  return true;
}

bool rekey_in_place(Request& req, File& file, const Record& moved, MoveLog* log) {
  // A key without duplicates that the change gives a value another record
  // holds would refuse the rewrite: looked up first through a handle of its
  // own, so that the scan of `file` keeps its place.
  const std::vector<files::KeySpec>& keys = moved.layout().keys;
  for (size_t k = 1; k < keys.size(); ++k) {
    if (keys[k].duplicates) continue;
    if (file.rec.bytes(keys[k].offset, keys[k].length) == moved.bytes(keys[k].offset, keys[k].length)) continue;
    File probe(req, moved.layout(), file.name);
    probe.open_input();
    probe.rec = moved;
    const bool taken = probe.read(static_cast<int>(k));
    probe.close();
    if (taken) return false;
  }
  std::optional<Record> before;
  if (log) before.emplace(file.rec);
  file.rec = moved;
  file.rewrite_must();
  if (log) log->note(file, *before, moved);
  return true;
}

std::string KeptRecords::done_text(std::string_view done, size_t width) const {
  std::string text(done);
  if (!kept_.empty()) {
    text += " - NO MOVIDOS: ";
    for (size_t i = 0; i < kept_.size(); ++i) {
      if (i) text += "; ";
      text += kept_[i].file + " " + std::string(rtrim(kept_[i].key));
    }
  }
  if (text.size() > width) text.resize(width);
  return text;
}

namespace {

// "head - label: FILE key; FILE key", cut to `width`.
std::string listed(std::string_view head, std::string_view label, const KeptRecords& records, size_t width) {
  std::string text(rtrim(head));
  text += " - ";
  text += label;
  text += ": ";
  for (size_t i = 0; i < records.list().size(); ++i) {
    if (i) text += "; ";
    text += records.list()[i].file + " " + std::string(rtrim(records.list()[i].key));
  }
  if (text.size() > width) text.resize(width);
  return text;
}

// "head - label: FILE key; FILE key", at most `width` characters: the
// records that do not fit are counted instead (" Y 12 MAS").
std::string listed_counted(std::string_view head, std::string_view label, const std::vector<KeptRecords::Kept>& list,
                           size_t width) {
  std::string text(rtrim(head));
  text += " - ";
  text += label;
  text += ": ";
  for (size_t i = 0; i < list.size(); ++i) {
    std::string entry = (i ? "; " : "") + list[i].file + " " + std::string(rtrim(list[i].key));
    // Room for this entry and, when more follow, for the count of the rest.
    const std::string rest = " Y " + std::to_string(list.size() - i) + " MAS";
    const size_t tail = i + 1 < list.size() ? (" Y " + std::to_string(list.size() - i - 1) + " MAS").size() : 0;
    if (text.size() + entry.size() + tail > width) {
      text += rest;
      break;
    }
    text += entry;
  }
  if (text.size() > width) text.resize(width);
  return text;
}

}  // namespace

void MoveLog::note(const File& file, const Record& before, const Record& after) {
  Move m{file.name, &after.layout(), std::string(after.key(0)), {}};
  const std::string_view b = before.bytes(), a = after.bytes();
  for (uint32_t i = 0; i < a.size();) {
    if (i < b.size() && b[i] == a[i]) {
      ++i;
      continue;
    }
    uint32_t end = i;
    while (end < a.size() && (end >= b.size() || b[end] != a[end])) ++end;
    m.pieces.push_back({i, std::string(b.substr(i, end - i)), std::string(a.substr(i, end - i))});
    i = end;
  }
  if (!m.pieces.empty()) moves_.push_back(std::move(m));
}

KeptRecords MoveLog::put_back(Request& req) {
  KeptRecords left;
  // The files put back into, each opened once; with the records put back
  // through it, which its close commits.
  struct Opened {
    std::unique_ptr<File> file;
    std::vector<Record> put_back;
  };
  std::vector<Opened> opened;
  auto file_of = [&](const Move& m) -> Opened& {
    for (Opened& o : opened)
      if (o.file->name.field() == m.name.field() && &o.file->rec.layout() == m.layout) return o;
    opened.push_back({std::make_unique<File>(req, *m.layout, m.name), {}});
    opened.back().file->routine = true;
    return opened.back();
  };
  for (auto it = moves_.rbegin(); it != moves_.rend(); ++it) {
    const Move& m = *it;
    const files::KeySpec& prime = m.layout->keys.at(0);
    Record moved(*m.layout);
    moved.clear();
    moved.put(prime.offset, prime.length, m.key);
    try {
      Opened& o = file_of(m);
      File& file = *o.file;
      if (!file.is_open()) file.open_io();
      file.rec = moved;
      if (!file.read()) continue;  // not on file as moved: nothing of it stands
      bool as_moved = true, as_before = true;
      for (const Piece& p : m.pieces) {
        const std::string_view now = file.rec.bytes(p.offset, static_cast<uint32_t>(p.after.size()));
        as_moved = as_moved && now == p.after;
        as_before = as_before && now == p.before;
      }
      if (as_before) continue;
      if (!as_moved) {  // changed since by another request
        left.add(file.rec);
        continue;
      }
      Record old = file.rec;
      for (const Piece& p : m.pieces) old.put(p.offset, static_cast<uint32_t>(p.before.size()), p.before);
      if (old.key(0) == file.rec.key(0)) {
        file.rec = old;
        file.rewrite_must();
      } else {
        // The moved record goes first: a key without duplicates that both
        // share (a journal entry's sequence) would refuse the old one.
        const Record standing = file.rec;
        file.erase_must();
        file.rec = old;
        const Status written = file.try_write();
        if (!written.successful()) {  // its old key taken meanwhile, or a failing file
          file.rec = standing;
          file.check(file.try_write());
          left.add(standing);
          continue;
        }
      }
      o.put_back.push_back(moved);
    } catch (const RoutineFailure&) {
      left.add(moved);
    }
  }
  for (Opened& o : opened) {
    if (!o.file->is_open()) continue;
    try {
      o.file->close();
    } catch (const RoutineFailure&) {
      for (const Record& r : o.put_back) left.add(r);
    }
  }
  // What was put back is committed on its own, ahead of the failure's
  // answer; a commit that fails leaves the moves as they were committed.
  files::RequestScope* scope = files::RequestScope::current();
  if (scope && !scope->commit().ok()) {
    files::take_back_held_writes();
    for (Opened& o : opened)
      for (const Record& r : o.put_back) left.add(r);
  }
  return left;
}

// The failure's own writes, those since the run's last commit, are taken
// back first: their moves stand as before, and the put-back finds only the
// moves that a commit of the run made.  The work's last writes are committed
// here, inside: a commit refused (a failing or busy file) is a failure of the
// work like any other, and what the steps before it committed is put back.
void putting_back_on_failure(Request& req, MoveLog& log, const std::function<void()>& work) {
  try {
    work();
    req.commit_writes();
  } catch (const ErrorExit&) {
    files::take_back_held_writes();
    if (!log.empty()) {
      const KeptRecords left = log.put_back(req);
      if (!left.empty()) req.message().text = listed(req.message().text, "MOVIDOS", left, 1000);
    }
    throw;
  } catch (RoutineFailure& f) {
    files::take_back_held_writes();
    if (!log.empty()) {
      const KeptRecords left = log.put_back(req);
      if (!left.empty()) f.name = listed(f.name, "MOVIDOS", left, 1000);
    }
    throw;
  }
}

void naming_deleted_on_failure(Request& req, const KeptRecords& deleted, const std::function<void()>& work) {
  // Only the committed deletions stay: the failure takes back the others.
  auto staying = [&deleted] {
    const std::vector<KeptRecords::Kept>& all = deleted.list();
    return std::vector<KeptRecords::Kept>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(deleted.committed_count()));
  };
  try {
    work();
  } catch (const ErrorExit&) {
    if (deleted.committed_count() > 0) req.message().text = listed_counted(req.message().text, "BORRADOS", staying(), 1000);
    throw;
  } catch (RoutineFailure& f) {
    if (deleted.committed_count() > 0) f.name = listed_counted(f.name, "BORRADOS", staying(), 1000);
    throw;
  }
}

}  // namespace ips::routines
