// What the compact and the entity agings share: their request and frame,
// their scan adds each kept account into the work record of its group, and
// their listing is one row per group record.  Each keeps its own columns and its own row.
#pragma once

#include <vector>

#include "endpoints/shared/aging.h"
#include "frame/endpoint.h"
#include "frame/list.h"

namespace ips::aging {

// Their request: the dates of discharge and the customer category filter.
inline const std::vector<Item> kGroupedItems{kSessionKey,         kCompanyDir,      kPathPiece,
                                             {"operator-code", 4}, {"start-date", 8}, {"cut-off-date", 8},
                                             {"group-filter", 2}};
// Their frame: a missing web configuration written and answered "KQ-2"
// naming the users' file, the company record read, errors naming the file
// descriptions.
inline constexpr FrameBuild kGroupedFrame = frames::current({.create = ConfigCreate::WriteOnOutput,
                                                             .missing = missing::kq2_identified(missing::kUsers),
                                                             .company_record = true,
                                                             .description_names = true});

// Adds into the work record of the group whose key `temp.rec` holds: the
// record read when the file has one (else the record as set), `add()`, then
// the record rewritten or written.
template <class Add>
void add_into_group(File& temp, Add add) {
  const bool known = temp.read();
  add();
  if (known)
    temp.rewrite_must();
  else
    temp.write_must();
}

// The listing, and the end of the request: one row per group record,
// `row(caption, &record)` with the group's caption by `naming`, then the
// closing `row("", nullptr)`; the files closed and the list ended.
template <class Row>
void group_rows(Request& req, JsonList& list, AgingFiles& f, const Field& code, Naming naming, Row row) {
  while (f.temp.next()) list.add(row(category_caption(naming, f.temp.rec.get(code)), &f.temp.rec));
  list.close(row("", nullptr));
  f.close();
  req.end_list();
}

}  // namespace ips::aging
