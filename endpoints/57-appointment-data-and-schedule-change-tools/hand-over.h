// What the hand-overs of appointments and schedule days share: a record
// moves by being written under its new key before it is deleted under its
// old one, so a failure on the way never loses it; and the sweep of a
// professional's schedule days over a range of dates.
//
// The two handles may be one File or two Files on one file (a walk through
// the first, the moved copies through the second); two handles of one
// request on one file share its connection, so each sees the other's
// changes at once.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "frame/builds.h"
#include "frame/frame.h"
#include "records/archivo-horario-prof.h"

namespace ips::handover {

// The frame of the schedule change tools (the worklist, the move step and
// the apply): a session of another request's key is answered as such, a
// missing web configuration is made on output and, like a blank or zero
// one, answered "KQ-2" / "Falta configurar usuarios" with the identifier,
// and the company record is read.
inline constexpr FrameBuild kScheduleChangeFrame = frames::current({.session_equal = true,
                                                                    .create = ConfigCreate::WriteOnOutput,
                                                                    .missing = missing::kq2_identified(missing::kUsers),
                                                                    .config_zero_test = true,
                                                                    .company_record = true});

// Writes `moved` through `writer`, then deletes `old` through `reader`.
// False, and nothing changed, when the new key is taken.  A delete that
// fails takes the written copy out again before the error answer, so the
// record is never left under both keys.
inline bool move(File& reader, File& writer, std::string_view old, std::string_view moved) {
  writer.rec.assign(moved);
  if (!writer.write()) return false;
  reader.rec.assign(old);
  const Status s = reader.try_erase();
  if (!s.successful() && s != files::status::kNotFound) {
    writer.rec.assign(moved);
    writer.erase();
    reader.check(s);
  }
  return true;
}

// The schedule days of `professional` from `first` to `last` (dates as
// text), in key order: each is given the key `new_key` makes of it and
// moved, then `moved_day` runs (a tool that keeps each day moved commits
// it there); a day whose new key is taken (or is its own) stays, and the sweep
// goes on after it.
inline void sweep_days(File& reader, File& writer, const std::string& professional, const std::string& first,
                       const std::string& last, const std::function<std::string(std::string_view)>& new_key,
                       const std::function<void()>& moved_day = {}) {
  namespace h = rec::horario_prof;
  std::string from = professional + first;
  Relation relation = Relation::GreaterEqual;
  for (;;) {
    reader.rec.initialize();
    reader.rec.put(h::LLAVE, from);
    if (!reader.start(0, relation) || !reader.next()) return;
    const std::string old(reader.rec.bytes());
    const std::string key(reader.rec.get(h::LLAVE));
    if (key.substr(0, 10) != professional || key.substr(10, 8) > last) return;
    const std::string target = new_key(key);
    Record moved(rec::ARCHIVO_HORARIO_PROF);
    moved.assign(old);
    moved.put(h::LLAVE, target);
    if (target == key || !move(reader, writer, old, moved.bytes())) {
      from = key;
      relation = Relation::Greater;
    } else if (moved_day) {
      moved_day();
    }
  }
}

}  // namespace ips::handover
