// Commits of several requests in one transaction of the store's writer
// (root_session.h): what Session::commit does for the requests that come
// to the writer while another commits.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files/file_stamps.h"
#include "platform/files/journal_flush.h"
#include "platform/files/root_session.h"
#include "platform/files/root_session_parts.h"
#include "platform/files/root_store_parts.h"
#include "platform/files/short_run.h"

namespace ips::files::store {

using namespace session_parts;

// Commits of several requests in one transaction: the requests that wait
// for the writer while one commits would each take it in turn, and each
// pay for a transaction of its own (its begin, the journal's frames of the
// pages it shares with the others, the commit's own work), and for the
// writer's passing from thread to thread.  Instead the first of them that
// finds no one writing takes the writer, begins the transaction (SQLite's
// write lock) and writes its own commit, then takes every commit waiting
// by then, as many as one transaction takes, and writes them one after the
// other in the same transaction, as if each had been committed alone in
// that order: each sees what those before it wrote.  When one of them
// cannot be written, or the transaction cannot be committed, nothing of it
// is, and each is then written alone, in the same order, as it would have
// been without the others: each ends as it would have alone, and a refused
// one leaves nothing.  Each request waits until its commit has ended, then
// goes on in its own thread (its files' state after the commit, its flush
// noted).
//
// A request that runs short (short_run.h) waits for its turn to the end of
// its time at most, then leaves the queue, nothing of it written, and is
// moved.  Its commit is taken into a transaction only once that transaction
// holds this process's writer and SQLite's write lock: from there nothing
// in it waits for another request or program, and the short run waits for
// that transaction's writes alone (kTurnBytes at most) and for nothing
// after them (it is told before the fold of the journal that a worker's
// turn may make).  Its own turn takes the writer, and then SQLite's write
// lock, to the end of its time at most (else it leaves the queue and is
// moved) and, once it holds both, takes the commits waiting behind it as
// any turn does.  So a short run waits on its thread for its time and one
// transaction's writes at most.  When that transaction cannot be committed,
// only what may be written alone where it runs is written there (the
// turn's own commit, and on a worker the others' that are not short runs);
// the rest goes back to the head of the queue, in its order, first, each to
// be written alone in a turn of its own (a short run's on its own thread,
// to the end of its time).
struct CommitTicket {
  Session* session = nullptr;
  std::vector<FileStamp>* stamps = nullptr;
  uint64_t bytes = 0;
  Status st;
  std::string error;
  bool ended = false;  // its commit has ended, st and error tell how
  bool lead = false;   // it is to take the writer and write those waiting
  bool taken = false;  // in a transaction under way: waited for to its end
  bool alone = false;  // to be written in a transaction of its own (one it shared failed)
  std::condition_variable wake;  // under CommitTurns::m: ended, lead or taken changed
  bool short_run = false;  // a short run's: waits in the queue until `until` at most
  std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max();
};

namespace {
// The most bytes of pending changes one transaction of commits in turn
// takes (a commit larger than this goes alone).
constexpr uint64_t kTurnBytes = kOwnCommitBytes;
}  // namespace

bool Session::shares_commit(uint64_t bytes) const {
  if (store_->work() || bytes > kTurnBytes) return false;
  for (const FileStore* f : changed_)
    if (f->remakes()) return false;
  return true;
}

Status Session::commit_in_turn(std::vector<FileStamp>& stamps, uint64_t bytes, std::string* error) {
  Store::CommitTurns& turns = store_->commit_turns();
  CommitTicket ticket;
  ticket.session = this;
  ticket.stamps = &stamps;
  ticket.bytes = bytes;
  ticket.short_run = runs_short() && short_run_bound(&ticket.until);
  bool gave_up = false;  // a short run's time ran out before its commit was written
  {
    std::unique_lock<std::mutex> l(turns.m);
    turns.waiting.push_back(&ticket);
    if (!turns.writing) {
      turns.writing = true;
      ticket.lead = true;
    } else {
      note_commit_waits();
    }
    // Out of the queue, where it is still there.
    auto leave = [&] {
      auto at = std::find(turns.waiting.begin(), turns.waiting.end(), &ticket);
      if (at != turns.waiting.end()) turns.waiting.erase(at);
    };
    while (!ticket.ended && !ticket.lead) {
      if (!ticket.short_run || ticket.taken) {
        ticket.wake.wait(l);
      } else if (ticket.wake.wait_until(l, ticket.until) == std::cv_status::timeout && !ticket.ended &&
                 !ticket.lead && !ticket.taken) {
        leave();  // no transaction holds it: it is still waiting
        gave_up = true;
        break;
      }
    }
    if (ticket.lead) {
      // Its turn: the first of the queue while it leads, its own commit
      // written first (the turn passes to the first, and only the turn takes
      // from the queue or puts back at its head), so that its turn ends it
      // unless it gives up; the turn then passes to the first still waiting,
      // so that no request's end, and the going of its record locks, waits
      // for others' commits.
      ticket.lead = false;
      l.unlock();
      write_turn(&ticket, &gave_up);
      l.lock();
      if (gave_up) leave();
      if (!turns.waiting.empty()) {
        CommitTicket* next = turns.waiting.front();
        next->lead = true;
        next->wake.notify_one();
      } else {
        turns.writing = false;
      }
    }
  }
  if (gave_up) {
    moves_before_lasting_change();
    *error = "another commit holds the store's writer";
    rollback();
    return status::kMoved;
  }
  if (!ticket.st.ok()) {
    *error = ticket.error;
    for (FileStamp& s : stamps) s.after_commit();
    if (ticket.st != status::kMoved && again_under_new_stamps(*error)) return ticket.st;
    rollback();
    return ticket.st;
  }
  // Committed, on this thread or another's: a short run's answer goes out
  // where it runs (short_run.h).
  settle_short_run();
  return committed(stamps, error);
}

void Session::write_batch(Connection& c, Store::Writer& writer, std::vector<CommitTicket*>* batch) {
  CommitTicket* own = batch->front();
  Store::CommitTurns& turns = own->session->store_->commit_turns();
  // What a write throws (memory) comes before the COMMIT of its
  // transaction: that transaction is undone, and a commit written alone
  // ends refused, nothing of it written; none is left waiting.
  auto undo = [&](const std::vector<CommitTicket*>& of) {
    c.roll_back();
    for (auto t = of.rbegin(); t != of.rend(); ++t)
      for (auto f = (*t)->session->changed_.rbegin(); f != (*t)->session->changed_.rend(); ++f) (*f)->undo_apply();
  };
  bool together = false;
  try {
    // Begun, or ended as it would alone: nothing of it is written yet.
    if (Status began = own->session->begin(c, &own->error); !began.ok()) {
      c.roll_back();
      own->st = began;
      return;
    }
    together = own->session->apply_files(c, &own->error).ok();
    // SQLite's write lock held: the commits waiting now are taken in, a
    // short run's too, in order, as many as one transaction takes.  The
    // stamps of each show it under way from here, as they would under the
    // writer alone (put back, it is no longer).
    if (together && !own->alone) {
      std::lock_guard<std::mutex> l(turns.m);
      uint64_t bytes = own->bytes;
      while (!turns.waiting.empty()) {
        CommitTicket* t = turns.waiting.front();
        if (t->alone || bytes + t->bytes > kTurnBytes) break;
        bytes += t->bytes;
        t->taken = true;
        for (FileStamp& s : *t->stamps) s.before_commit();
        batch->push_back(t);
        turns.waiting.erase(turns.waiting.begin());
      }
    }
    bool short_runs = false;
    for (size_t b = 1; together && b < batch->size(); ++b) {
      together = (*batch)[b]->session->apply_files(c, &(*batch)[b]->error).ok();
      short_runs = short_runs || (*batch)[b]->short_run;
    }
    if (together) {
      if (!short_runs) commit_held();
      JournalFlush::Counted counted(own->session->store_->flush().get());  // the write lock held since the begin
      together = c.run(Connection::kCommit) == SQLITE_DONE;
    }
  } catch (...) {
    together = false;
  }
  if (together) {
    for (CommitTicket* t : *batch) t->st = status::kOk;
    return;
  }
  undo(*batch);
  // Each alone, in the order they came, where it may be written here; the
  // others back at the head of the queue first, so that none of them waits
  // for the writes here.
  std::vector<CommitTicket*> here;
  {
    std::lock_guard<std::mutex> l(turns.m);
    std::vector<CommitTicket*> back;
    for (CommitTicket* t : *batch) {
      if (t == own || (!own->short_run && !t->short_run)) {
        here.push_back(t);
        continue;
      }
      for (FileStamp& s : *t->stamps) s.after_commit();
      t->taken = false;
      t->alone = true;
      t->wake.notify_one();
      back.push_back(t);
    }
    turns.waiting.insert(turns.waiting.begin(), back.begin(), back.end());
  }
  *batch = here;
  for (CommitTicket* t : here) {
    t->error.clear();
    // A short run moved meanwhile (its own writes met another program)
    // waits no more where it runs.
    if (t == own && own->short_run && moved()) {
      t->st = status::kMoved;
      t->error = "the commit met another program's write";
      continue;
    }
    try {
      t->st = t->session->write(c, writer, &t->error);
    } catch (...) {
      undo({t});
      t->st = status::kPermanent;
      t->error = "committing: the changes could not be written";
    }
  }
}

void Session::write_turn(CommitTicket* own, bool* gave_up) {
  Store::CommitTurns& turns = store_->commit_turns();
  Status st;
  std::string why;
  Store::Writer writer(*store_, &st, &why, own->short_run ? &own->until : nullptr);
  // A short run's turn: the writer had by the end of its time, and no fold
  // of the journal falling to it (fold_if_past_bound), or nothing written.
  if (own->short_run && (!writer.held() || writer.fold_due())) {
    *gave_up = true;
    return;
  }
  std::vector<CommitTicket*> batch{own};
  {
    std::lock_guard<std::mutex> l(turns.m);
    turns.waiting.erase(std::find(turns.waiting.begin(), turns.waiting.end(), own));
    own->taken = true;
  }
  for (FileStamp& s : *own->stamps) s.before_commit();
  Connection* c = writer.connection();
  if (!c) {
    own->st = st;
    own->error = why;
  } else {
    write_batch(*c, writer, &batch);
  }
  // Each told while turns.m is held, so that none goes on (and its ticket
  // goes) before the last word here; the short runs' before the fold, for
  // which none of them waits.
  std::vector<CommitTicket*> after_fold;
  {
    std::lock_guard<std::mutex> l(turns.m);
    for (CommitTicket* t : batch) {
      if (t == own || !t->short_run) {
        after_fold.push_back(t);
        continue;
      }
      t->ended = true;
      t->wake.notify_one();
    }
  }
  if (c && !in_short_run()) writer.fold_if_past_bound(*c);  // as Session::commit_once
  writer.release();
  std::lock_guard<std::mutex> l(turns.m);
  for (CommitTicket* t : after_fold) {
    t->ended = true;
    if (t != own) t->wake.notify_one();
  }
}

}  // namespace ips::files::store
