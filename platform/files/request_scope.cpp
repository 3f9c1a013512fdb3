// A request's scope (RequestScope): the state of its files and commits,
// the thread's scope now, and the state of the thread's last request kept
// for its next one; what a request's failure road and its steps ask of it
// (held_take_back.h, commit_hold.h), and the close of every store, which
// lets that kept state go first.
#include <memory>
#include <string>
#include <vector>

#include "platform/files/commit_hold.h"
#include "platform/files/file_links.h"
#include "platform/files/held_take_back.h"
#include "platform/files/journal_flush.h"
#include "platform/files/record_file.h"
#include "platform/files/root_store.h"
#include "platform/files/short_run.h"

namespace ips::files {
namespace {

thread_local RequestScope* tl_scope = nullptr;
// The state of the thread's last request, kept empty (no link, no open
// handle) for its next request.
thread_local std::unique_ptr<RequestState> tl_spare_state;

}  // namespace

RequestScope::RequestScope()
    : state_(tl_spare_state ? std::move(tl_spare_state) : std::make_unique<RequestState>()), previous_(tl_scope) {
  // The request holds every change stamp it reaches (shared_words.h) from
  // here to its end: none it may still touch is given back meanwhile.
  begin_words_hold();
  tl_scope = this;
  state_->stamps_looked = false;
  state_->may_change = false;
}

RequestScope::~RequestScope() {
  finish();
  tl_scope = previous_;
  if (!tl_spare_state && state_->links.empty() && state_->open.empty()) {
    state_->last_closes = 0;
    tl_spare_state = std::move(state_);
  }
  state_.reset();
  end_words_hold();
}

RequestScope* RequestScope::current() { return tl_scope; }

const std::string& RequestScope::failed_path() const { return state_->failed_path; }
const std::string& RequestScope::failed_why() const { return state_->failed_why; }

Status RequestScope::commit() { return commit_writes(false); }

Status RequestScope::commit_answer() { return commit_writes(true); }

Status RequestScope::commit_writes(bool answer) {
  // A request that runs short commits its answer's writes, and settles
  // there (settle_short_run), where that commit takes the store's writers
  // at once; a commit before is a step of its own, which no take-back
  // undoes: it is moved instead, as where its answer's commit would wait,
  // and a moved one commits nothing (short_run.h).
  if (!answer && moves_before_lasting_change()) {
    state_->take_back();
    return status::kMoved;
  }
  // A step committed on purpose stays: the request no longer runs again whole.
  if (state_->commits_held) state_->outside_writes = true;
  Status st = state_->commit_all();
  if (moved()) {
    state_->take_back();
    return status::kMoved;
  }
  if (answer) settle_short_run();  // what it had to commit is committed: none, or all of it
  if (!wait_own_commits().empty() && st.ok()) st = status::kPermanent;
  return st;
}

void hold_commits(bool held) {
  if (RequestScope* scope = RequestScope::current()) scope->state()->commits_held = held;
}

bool commits_held() {
  RequestScope* scope = RequestScope::current();
  return scope && scope->state()->commits_held;
}

bool refused_for_circle() {
  RequestScope* scope = RequestScope::current();
  return scope && scope->state()->circle && !scope->state()->outside_writes;
}

bool take_back_held_writes() {
  RequestScope* scope = RequestScope::current();
  if (!scope || !scope->state()->commits_held) return false;
  scope->state()->take_back();
  return true;
}

Status RequestScope::finish() {
  if (moved()) state_->take_back();  // nothing of a moved run is kept (commit)
  while (!state_->open.empty()) state_->open.back()->close();
  // Every read of the request made: what it may report of others' commits
  // waits for their flush with its own commits, which release() makes.
  if (state_->may_change) {
    if (state_->root) note_read_unflushed(state_->root->store().flush());
    for (const auto& link : state_->links)
      if (link->session) note_read_unflushed(link->session->store().flush());
  }
  Status st = state_->release();
  if (!wait_own_commits().empty() && st.ok()) st = status::kPermanent;
  return st;
}

std::vector<KeptJournal> close_all() {
  // The thread's kept session goes first: its connection is one of the store's.
  if (!RequestScope::current()) tl_spare_state.reset();
  std::vector<KeptJournal> left;
  for (auto& k : store::Store::close_all()) left.push_back(KeptJournal{k.path, k.cause, k.failed, k.kept});
  return left;
}

}  // namespace ips::files
