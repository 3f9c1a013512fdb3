// A request run where others wait behind it while it works (ips-host runs a
// request on the web server's thread that read it, beside that thread's
// other connections): it stays short, and stays such that it can be taken
// back whole at every moment.  So it is moved, and nothing more of it is
// done, before anything that no take-back undoes (below), before any wait
// for what another request or program holds (a hold, a claim) or where such
// a wait reaches the end of its time (a record lock, its holder's commit
// included; this process's writer of the store, which another request's
// commit holds; SQLite's write lock, which another program's write holds),
// and at its first step past its time.  Its writes are taken back, nothing
// of it is answered, and its caller runs it again from its start where it
// may take as long as it needs.  What it read on the way is read again: the
// files may have changed meanwhile, as for a request that came a moment
// later.
//
// Its answer's commit is the one change it makes where it runs, and only
// where that commit has the store's writer and SQLite's write lock by the
// end of its time; else, or where the commit would fold the journal in or
// make room on a full disk (waits for others' reads), the run is moved
// before it (HostShortRunWaits, tests/e2e/00-host-short-run-waits_test.cpp).
// Moved there, rather than finished on a worker: the commit is made inside
// the module's own call (its answer's send), on the web server's thread's
// stack, with what the thread keeps for its request (its connections to
// the store, its session); a worker could finish it only while that thread
// waited for it, the module's call still open.  Moved, it is taken back as
// at any other step, and its run again on a worker waits there as long as
// the commit it met.  It is settled (never moved again) once that commit is
// made (settle_short_run).
//
// Its commit shares a transaction with others' as any commit does
// (root_session_turns.cpp), in the one shape in which nothing of that
// transaction waits for another once the short run is in it: it is taken
// into another's transaction only once that transaction holds the store's
// writer and SQLite's write lock (a worker's turn, whose wait for another
// program came before and is its own), and its own turn, once it holds
// both, takes the commits waiting behind it.  So saves of many clerks share
// their transactions and flushes again, where a turn of its own for each
// short run wrote one transaction a save.  Where a short run may still
// wait: for its turn, the writer and SQLite's write lock, to the end of its
// time (then it is moved); once in a transaction, for that transaction's
// writes, a megabyte of changes at most (kTurnBytes), its own turn's
// included; never for a fold of the journal (a worker's turn tells it
// before it folds), nor for another program's write within its
// transaction.  When that transaction cannot be committed, it is written
// alone on its own thread, to the end of its time as ever.
//
// What the runtime makes that no take-back undoes, each moved before
// (ShortRunChanges, tests/unit/short_run_changes_test.cpp, tries every one;
// end to end where named):
// - a step's own commit (RequestScope::commit);
// - a sequential file opened to be written (RecordFile::open);
// - a work file, which commits on its own (work_files.h);
// - a file removed (remove_file) or renamed (rename_file);
// - a hold, whose holder commits as it lets go (FileHold);
// - a claim for a moment, which its companion keeps, and a claim whose
//   companion is still to be made (FileClaim; EInvoiceMovedPreparation,
//   tests/e2e/34-einvoice-items_test.cpp);
// - a load's mark, written beside its file (progress_record.h;
//   ReceivablesLoadMovedAt, tests/e2e/90-receivables-csv-load_test.cpp);
// - a missing optional indexed file that an open for update or extend makes,
//   there at once, and another file under an indexed file's name, which an
//   open for output replaces (open_indexed, file_links.h);
// - a folder made for any file (make_parent_folders, local_fs.h; with the
//   file made below it, HostShortRuns.AtTheStopAMovedRunNeverBegunAgainLeavesNothing,
//   tests/e2e/00-host-short-runs_test.cpp).
// And what it says of itself in the log (log::request_line) is held with it:
// written once it is settled or ends unmoved, forgotten when it is moved,
// since its run again says it (HostShortRuns.AMovedRunSaysItsLinesOnce).
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/common/log.h"

namespace ips::files {

class ShortRun {
 public:
  // On the calling thread, until the object ends: `time` of work at most,
  // or, where `steps` is not 0, that many steps exactly (the tests' bound,
  // which no machine's speed moves).
  ShortRun(std::chrono::nanoseconds time, uint64_t steps);
  ~ShortRun();
  ShortRun(const ShortRun&) = delete;
  ShortRun& operator=(const ShortRun&) = delete;

  // Whether the run was moved; what it answered, if anything, is not its
  // answer.
  bool moved() const { return moved_; }

 private:
  friend bool moves_before_lasting_change();
  friend bool moves_after_step();
  friend bool moved();
  friend bool runs_short();
  friend void settle_short_run();
  friend bool short_run_bound(std::chrono::steady_clock::time_point* deadline);
  using Clock = std::chrono::steady_clock;
  // Moved: nothing more of it is done, and nothing it said is written.
  void move() {
    moved_ = true;
    said_.drop();
  }
  Clock::time_point deadline_;
  uint64_t steps_left_;        // 0: bound by time only
  uint32_t until_look_ = 0;    // steps until the clock is read again
  bool moved_ = false;
  bool settled_ = false;       // committed: it runs to its end where it is
  ShortRun* previous_;
  log::HeldLines said_;        // its lines, until it is settled or ends
};

// Whether the calling thread's request runs short and is moved, or is moved
// now: true then, and the caller does nothing of the change or the wait it
// was about to make (it answers status::kMoved).
bool moves_before_lasting_change();
// A step of the request's work done (a record read or written, a line of its
// answer): whether it runs short and is moved, or has run past its bound now
// (then it is moved).  Reads the clock every few steps.
bool moves_after_step();
// Whether the calling thread's request runs short and was moved.
bool moved();
// Whether the calling thread's request runs short, neither moved nor
// settled: whatever it is about to wait for, it is moved instead.
bool runs_short();
// Whether the calling thread runs its request short (settled or not): on
// the web server's thread, beside that thread's other connections.
bool in_short_run();
// Where the calling thread's request runs short: brings *deadline, the end
// of a wait it is about to make for what another holds (a record lock), no
// later than the end of its time (now, where it is bound by steps), and
// returns true; a wait that ends there unanswered moves it
// (moves_before_lasting_change).  A short wait is no hold-up: the others
// on its thread wait for its time at most, as for its work.
bool short_run_bound(std::chrono::steady_clock::time_point* deadline);
// The calling thread's request, running short, commits its writes (its
// answer's commit, the store's writer and SQLite's write lock held), or has
// answered with none to commit: from now on it is never moved, and runs to
// its end where it is (what it does after, a work file removed, is no
// change of its own to take back).
void settle_short_run();

}  // namespace ips::files
