// Beside a host whose lock file records no journal.  A program beside the
// owner of a root opens only the store that the owner serves
// (journal_owner.h): the one its lock file records as the store whose
// journal stands beside it, or, whatever became of that file's name or
// record (removed, another file put at its name, a link there pointed
// elsewhere, its record cut), the one the host holds under the store's name
// and marks as the one it serves, beside the shared index it has open
// (root_lock.h).  A store put in place that the host has not taken yet is
// waited for, then refused, saying what was found: a host of this build
// takes it within a tenth of a second.
//
// A host of an earlier build (during an upgrade) holds its lock file by
// flock alone, records no store and holds none: nothing can tell a store
// put in place that it has not taken yet from the one it serves, and a
// change would go into the journal of the store replaced, and be missing
// from the store served next, and a backup would copy the store replaced.
// So beside such a host a program does not change the root's store nor
// copy it: it refuses, in one line, saying to restart the host.  A read
// (dump, list) goes on where nothing shows the store under the name to be
// another than the one served (journal_owner.cpp).
#pragma once

#include <string>

namespace ips::files {

// Whether a program other than this one holds `root` as an earlier build
// holds it (by flock alone: no hold of this build on its store or lock
// file) while the lock file under the name records no store whose journal
// stands beside it: *why then says so and the way out, in one line.
bool holder_records_no_journal(const std::string& root, std::string* why);

// The words of that refusal, for the holder `holder` ("ips-host, pid
// 1234"); `index_elsewhere`: the shared index is seen open in the holder
// for another store than the one under the name.
std::string unrecorded_holder_words(const std::string& root, const std::string& holder, bool index_elsewhere);

// The words of the refusal beside a holder of this build, `holder`, that
// does not serve the store under the name (one put in place that it has
// not taken yet), or, `served`, serves it but is not seen with the shared
// index under its name open: what was found, the lock file's name among
// it where the lock file records no such store, and that nothing was done.
std::string not_served_words(const std::string& root, const std::string& holder, bool served);

}  // namespace ips::files
