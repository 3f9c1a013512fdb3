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
// finds no one writing takes the writer and writes every commit waiting
// then, its own among them, one after the other in one transaction, as if
// each had been committed alone in that order: each sees what those before
// it wrote.  When one of them cannot be written, or the transaction cannot
// be committed, nothing of it is, and each is then written alone, in the
// same order, as it would have been without the others: each ends as it
// would have alone, and a refused one leaves nothing.  Each request waits
// until its commit has ended, then goes on in its own thread (its files'
// state after the commit, its flush noted).
//
// A request that runs short (short_run.h) waits for its turn to the end of
// its time at most, and then for the writer and SQLite's write lock to the
// same end: past it, it leaves the queue, nothing of it written, and is
// moved.  So its commit is never written in another's turn (that one might
// wait for another program's write with it in its transaction), and its
// own turn writes its commit alone (the others' would be written on its
// thread): the others' turns pass it over, and it keeps its place in the
// queue.
struct CommitTicket {
  Session* session = nullptr;
  std::vector<FileStamp>* stamps = nullptr;
  uint64_t bytes = 0;
  Status st;
  std::string error;
  bool ended = false;  // its commit has ended, st and error tell how
  bool lead = false;   // it is to take the writer and write those waiting
  std::condition_variable wake;  // under CommitTurns::m: ended or lead became true
  bool short_run = false;  // a short run's: written in its own turn alone, waiting until `until` at most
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
    }
    auto leave = [&] { turns.waiting.erase(std::find(turns.waiting.begin(), turns.waiting.end(), &ticket)); };
    for (;;) {
      const auto ready = [&] { return ticket.ended || ticket.lead; };
      if (!ticket.short_run) {
        ticket.wake.wait(l, ready);
      } else if (!ticket.wake.wait_until(l, ticket.until, ready)) {
        leave();  // no other's turn takes it: it is still waiting
        gave_up = true;
        break;
      }
      if (ticket.ended) break;
      ticket.lead = false;
      l.unlock();
      // Its turns go on until its own commit has ended (one that did not
      // fit in a transaction with those before it waits for the next); the
      // turn then passes to the first still waiting, so that no request's
      // end, and the going of its record locks, waits for others' commits.
      while (write_turns(&ticket, &gave_up) && !ticket.ended && !gave_up) {
      }
      l.lock();
      if (gave_up) leave();
      if (!turns.waiting.empty()) {
        CommitTicket* next = turns.waiting.front();
        next->lead = true;
        if (next != &ticket) next->wake.notify_one();
      } else {
        turns.writing = false;
      }
      if (gave_up) break;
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
  return committed(stamps, error);
}

void Session::write_batch(Connection& c, Store::Writer& writer, const std::vector<CommitTicket*>& batch) {
  // What a write throws (memory) comes before the COMMIT of its
  // transaction: that transaction is undone, and a commit written alone
  // ends refused, nothing of it written; none is left waiting.
  auto undo = [&](const std::vector<CommitTicket*>& of) {
    c.roll_back();
    for (auto t = of.rbegin(); t != of.rend(); ++t)
      for (auto f = (*t)->session->changed_.rbegin(); f != (*t)->session->changed_.rend(); ++f) (*f)->undo_apply();
  };
  if (batch.size() > 1) {
    // One transaction for them all.
    bool together = false;
    try {
      together = batch.front()->session->apply(c, &batch.front()->error).ok();
      for (size_t b = 1; together && b < batch.size(); ++b)
        together = batch[b]->session->apply_files(c, &batch[b]->error).ok();
      if (together) {
        commit_held();
        JournalFlush::Counted counted(batch.front()->session->store_->flush().get());  // the write lock held since the first apply
        together = c.run(Connection::kCommit) == SQLITE_DONE;
      }
    } catch (...) {
      together = false;
    }
    if (together) {
      for (CommitTicket* t : batch) t->st = status::kOk;
      return;
    }
    undo(batch);
  }
  // Each alone, in the order they came.
  for (CommitTicket* t : batch) {
    t->error.clear();
    try {
      t->st = t->session->write(c, writer, &t->error);
    } catch (...) {
      undo({t});
      t->st = status::kPermanent;
      t->error = "committing: the changes could not be written";
    }
  }
}

bool Session::write_turns(CommitTicket* own, bool* gave_up) {
  Store::CommitTurns& turns = store_->commit_turns();
  Status st;
  std::string why;
  Store::Writer writer(*store_, &st, &why, own->short_run ? &own->until : nullptr);
  // A short run's turn: the writer had by the end of its time, and no fold
  // of the journal falling to it (fold_if_past_bound), or nothing written.
  if (own->short_run && (!writer.held() || writer.fold_due())) {
    *gave_up = true;
    return false;
  }
  // Those waiting once the writer is held, as many as one transaction takes
  // (a short run's turn: its own commit alone; another's passes the short
  // runs' over).
  std::vector<CommitTicket*> batch;
  {
    std::lock_guard<std::mutex> l(turns.m);
    uint64_t bytes = 0;
    for (auto it = turns.waiting.begin(); it != turns.waiting.end();) {
      CommitTicket* t = *it;
      const bool takes = own->short_run ? t == own : !t->short_run && (batch.empty() || bytes + t->bytes <= kTurnBytes);
      if (!takes) {
        if (!own->short_run && !t->short_run) break;  // the rest waits for the next transaction, in order
        ++it;
        continue;
      }
      bytes += t->bytes;
      batch.push_back(t);
      it = turns.waiting.erase(it);
      if (own->short_run) break;
    }
  }
  // The stamps of each commit of the batch show it under way from here, as
  // they would under the writer alone; each request ends them once its
  // commit has ended, whatever the end (commit_in_turn).
  for (CommitTicket* t : batch)
    for (FileStamp& s : *t->stamps) s.before_commit();
  Connection* c = writer.connection();
  if (!c) {
    for (CommitTicket* t : batch) {
      t->st = st;
      t->error = why;
    }
  } else {
    write_batch(*c, writer, batch);
    if (!in_short_run()) writer.fold_if_past_bound(*c);  // as Session::commit_once
  }
  writer.release();
  // Each told while turns.m is held, so that none goes on (and its ticket
  // goes) before the last word here.
  std::lock_guard<std::mutex> l(turns.m);
  for (CommitTicket* t : batch) {
    t->ended = true;
    if (t != own) t->wake.notify_one();
  }
  return !turns.waiting.empty();
}

}  // namespace ips::files::store
