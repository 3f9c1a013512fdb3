// The frame's reads of its own files remembered by each thread: the session
// check, the web configuration, the company record and a master lookup read
// the same records request after request.  A thread remembers the outcome of such a read (the
// record and whether it was found) with the view of the file taken before
// the open (platform/files/file_view.h), and answers the next read of the
// same file, key and kind from it only while the file's view is still the
// same: nothing committed to it, not replaced, removed or given other
// permissions since.  What is remembered is the file's own content, read
// under that view: it is never answered once the file changed.
//
// Only outcomes that an open and a read repeat exactly are remembered (the
// file opened, the read found or did not find the record); a failure goes
// its own road each time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/files/file_view.h"
#include "vocabulary/record.h"

namespace ips::read_memo {

// Which of the frame's reads: each is its own road over its file.
enum class Kind : unsigned char { Session, WebConfig, Company, ByKey };

// What a read of kind `kind` of `key` in the indexed file `layout` under
// `name` finds, when this thread remembers it: Answered, the record copied
// into `area` (of the file's layout), *found set and a record found counted
// as read (record_counts.h), when the file's view now is the one it was
// read under.  Missed: the thread takes the file's
// view now for the read that follows; Unviewed: there is none (the file is
// not there, a commit is under way), and nothing read now may be remembered.
enum class Recall { Unviewed, Missed, Answered };
Recall recall(Kind kind, const Layout& layout, std::string_view name, std::string_view key, Record& area,
              bool* found);

// Remembers the outcome of the read that followed the thread's last recall,
// when it Missed on the same kind, file and key: under the view it took,
// before the read.
void remember(Kind kind, const Layout& layout, std::string_view name, std::string_view key, const Record& area,
              bool found);

// Forgets what this thread remembers; how many reads this thread answered
// from it (both for tests).
void forget();
uint64_t recalled();

}  // namespace ips::read_memo
