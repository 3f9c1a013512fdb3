// What the compact and the entity agings share: their scan adds each kept
// account into the work record of its group, and their listing is one row
// per group record.  Each keeps its own columns and its own row.
#pragma once

#include "endpoints/shared/aging.h"
#include "frame/list.h"

namespace ips::aging {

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
