// The record areas of the request frame, kept by each thread from one
// request to the next: a request's fixed records (session, web
// configuration, company) and its files' record areas are taken from the
// thread's spares and given back when the request or the file ends, so that
// the areas of a few kilobytes are not allocated and freed at every request.
//
// A spare holds no request's data: an area given back is made all blanks,
// so an area taken is the same as one made new for its layout.
#pragma once

#include "vocabulary/record.h"

namespace ips::record_spares {

// A record area of `layout`, all blanks: a spare of the thread's with the
// same layout and length, or a new one.
Record take(const Layout& layout);
// Keeps `area`, made all blanks, as one of the thread's spares (it is left
// empty): a spare past the few the thread keeps, or one of a large record,
// is freed.
void give_back(Record& area);

}  // namespace ips::record_spares
