// Beside a host whose lock file records no journal.  A program beside the
// owner of a root opens only the store that the owner's lock file records
// as the one whose journal stands beside it (journal_owner.h).  A lock file
// that records none (a host of an earlier build, during an upgrade, or one
// whose record was cut) cannot tell a store put in place that the host has
// not taken yet from the one it serves: a change would go into the journal
// of the store replaced, and be missing from the store served next, and a
// backup would copy the store replaced.  So beside such a host a program
// does not change the root's store nor copy it: it refuses, in one line,
// saying to restart the host (a host of this build records its journal).
// A read (dump, list) goes on where nothing shows the store under the name
// to be another than the one served (journal_owner.cpp).
#pragma once

#include <string>

namespace ips::files {

// Whether a program other than this one holds `root` (a host's hold of its
// store, or the lock file's holder) while the lock file under the name
// records no store whose journal stands beside it: *why then says so and
// the way out, in one line.
bool holder_records_no_journal(const std::string& root, std::string* why);

// The words of that refusal, for the holder `holder` ("ips-host, pid
// 1234"); `index_elsewhere`: the shared index is seen open in the holder
// for another store than the one under the name.
std::string unrecorded_holder_words(const std::string& root, const std::string& holder, bool index_elsewhere);

}  // namespace ips::files
