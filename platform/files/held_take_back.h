// The failure road of a request that holds its commits (commit_hold.h), as
// every request of the frame does.  What it stores is what it committed: its
// answer's commit, or the steps a batch commits on its own (a load counts in
// each step's commit the lines the step stored).  A request that ends in a
// failure takes back what it wrote after its last commit instead of
// committing it (the frame's error road; a same-work hold that ends on the
// way there commits nothing), so that the files stand as before it, or as
// its last step left them, and the request posted again (a file mended and
// loaded again) goes on from there, storing each record once.  A request
// that must keep what it wrote before its failure commits it before it
// fails (a posting run's invoices before the refused one).  A wait commits
// nothing (file_links.h, before_wait).
#pragma once

namespace ips::files {

// When the calling thread's request holds its commits: every write no
// commit took yet is rolled back, the locks of the records it changed are
// given up and its reads ended (RequestState::take_back), and true is
// returned; false, and nothing done, otherwise.  Handles left open stay
// open; their close commits nothing.
bool take_back_held_writes();
// Whether the calling thread's request holds its commits.
bool commits_held();
// Whether the calling thread's request was refused a wait that would have
// closed a circle of waits (waits.h) and wrote nothing but indexed files:
// taken back, it may run again from its start.
bool refused_for_circle();

}  // namespace ips::files
