// The thread's spare record areas (frame/record_spares.h).
#include "frame/record_spares.h"

#include <cstddef>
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

// The areas in the order they were given back, the oldest first: when all
// are kept, a new spare takes the oldest one's place, so that areas of a
// shape of request that no longer comes go first, never one that the request
// just handing back its areas will want again.
struct Spares {
  std::vector<Record> areas;
};

Spares& spares() {
  thread_local Spares s;
  return s;
}

}  // namespace

Record take(const Layout& layout) {
  std::vector<Record>& areas = spares().areas;
  // The last given back first: a request takes its areas in about the order
  // the one before it gave them back, so the search and the erase stay short.
  for (size_t i = areas.size(); i-- > 0;) {
    if (&areas[i].layout() != &layout || areas[i].size() != layout.length) continue;
    Record area(std::move(areas[i]));
    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
    return area;
  }
  return Record(layout);
}

void give_back(Record& area) {
  if (area.size() == 0 || area.size() > kLargest) return;
  area.clear();  // a spare keeps nothing of the request that used it
  std::vector<Record>& areas = spares().areas;
  if (areas.capacity() == 0) areas.reserve(kKept);
  if (areas.size() == kKept) areas.erase(areas.begin());
  areas.push_back(std::move(area));
}

}  // namespace ips::record_spares
