// The thread's spare record areas (frame/record_spares.h).
#include "frame/record_spares.h"

#include <utility>
#include <vector>

namespace ips::record_spares {

namespace {

// A request holds its three fixed records, the areas of the frame's own
// files (session, web configuration, company: a second area of each of the
// three layouts) and its files' areas: the full patient record, whose eight
// files are open at once, holds fourteen.  A thread keeps sixteen, none of
// them larger than a patient's record, so that such a request finds all of
// its areas kept, and a thread keeps some 256 KB at most.
constexpr size_t kKept = 16;
constexpr size_t kLargest = 16 * 1024;

struct Spares {
  std::vector<Record> areas;
  size_t next_replaced = 0;  // when all are kept, the one a new spare replaces
};

Spares& spares() {
  thread_local Spares s;
  return s;
}

}  // namespace

Record take(const Layout& layout) {
  std::vector<Record>& areas = spares().areas;
  for (size_t i = 0; i < areas.size(); ++i) {
    if (&areas[i].layout() != &layout || areas[i].size() != layout.length) continue;
    Record area(std::move(areas[i]));
    if (i + 1 != areas.size()) areas[i] = std::move(areas.back());
    areas.pop_back();
    return area;
  }
  return Record(layout);
}

void give_back(Record& area) {
  if (area.size() == 0 || area.size() > kLargest) return;
  area.clear();  // a spare keeps nothing of the request that used it
  Spares& s = spares();
  if (s.areas.size() < kKept) {
    if (s.areas.capacity() == 0) s.areas.reserve(kKept);
    s.areas.push_back(std::move(area));
  } else {
    s.areas[s.next_replaced] = std::move(area);
    s.next_replaced = (s.next_replaced + 1) % kKept;
  }
}

}  // namespace ips::record_spares
