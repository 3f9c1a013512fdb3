#include "frame/read_memo.h"

#include <cstring>
#include <string>
#include <vector>

namespace ips::read_memo {

namespace {

// A thread keeps the outcomes of its last reads, a few dozen records of a
// few kilobytes at most.
constexpr size_t kKept = 24;
constexpr size_t kLargestRecord = 8192;

struct Outcome {
  Kind kind = Kind::ByKey;
  bool found = false;
  // The layout the record was read by: its name, record length and keys.
  std::string layout;
  uint32_t length = 0;
  std::vector<files::KeySpec> keys;
  std::string name, key;
  files::FileView view;
  std::string record;
  uint64_t used = 0;
};

struct Kept {
  std::vector<Outcome> outcomes;
  uint64_t clock = 0;
  uint64_t recalled = 0;
  // The view the last recall took, for the read that follows it when it
  // missed (its strings keep their room from one request to the next).
  files::FileView view;
  bool pending = false;
  Kind pending_kind = Kind::ByKey;
  const Layout* pending_layout = nullptr;
  std::string pending_name, pending_key;
};

thread_local Kept t_kept;

bool same_layout(const Outcome& o, const Layout& l) {
  if (o.length != l.length || o.keys.size() != l.keys.size() || o.layout != l.name) return false;
  for (size_t i = 0; i < o.keys.size(); ++i) {
    const files::KeySpec &a = o.keys[i], &b = l.keys[i];
    if (a.offset != b.offset || a.length != b.length || a.duplicates != b.duplicates) return false;
  }
  return true;
}

Outcome* find(Kind kind, const Layout& layout, std::string_view name, std::string_view key) {
  for (Outcome& o : t_kept.outcomes)
    if (o.kind == kind && o.key == key && o.name == name && same_layout(o, layout)) return &o;
  return nullptr;
}

}  // namespace

Recall recall(Kind kind, const Layout& layout, std::string_view name, std::string_view key, Record& area,
              bool* found) {
  Kept& k = t_kept;
  k.pending = false;
  if (layout.org != files::Organization::Indexed || layout.length > kLargestRecord) return Recall::Unviewed;
  Outcome* o = find(kind, layout, name, key);
  if (!files::view_now(name, &k.view, o ? &o->view : nullptr)) return Recall::Unviewed;
  if (o && o->view.same_as(k.view) && area.size() == o->record.size()) {
    std::memcpy(area.data(), o->record.data(), o->record.size());
    *found = o->found;
    if (o->found) files::count_kept_read(layout.length);  // counted as the read it stands for
    o->used = ++k.clock;
    ++k.recalled;
    return Recall::Answered;
  }
  k.pending = true;
  k.pending_kind = kind;
  k.pending_layout = &layout;
  k.pending_name.assign(name);
  k.pending_key.assign(key);
  return Recall::Missed;
}

void remember(Kind kind, const Layout& layout, std::string_view name, std::string_view key, const Record& area,
              bool found) {
  Kept& k = t_kept;
  if (!k.pending || k.pending_kind != kind || k.pending_layout != &layout || k.pending_name != name ||
      k.pending_key != key || area.size() != layout.length)
    return;
  k.pending = false;
  Outcome* o = find(kind, layout, name, key);
  if (!o) {
    auto& all = k.outcomes;
    if (all.size() < kKept) {
      o = &all.emplace_back();
    } else {
      o = &all.front();
      for (Outcome& e : all)
        if (e.used < o->used) o = &e;
    }
    o->kind = kind;
    o->layout = layout.name;
    o->length = layout.length;
    o->keys = layout.keys;
    o->name.assign(name);
    o->key.assign(key);
  }
  o->view = k.view;
  o->record.assign(area.data(), area.size());
  o->found = found;
  o->used = ++k.clock;
}

void forget() { t_kept.outcomes.clear(); }
uint64_t recalled() { return t_kept.recalled; }

}  // namespace ips::read_memo
