// The links of the record-file runtime (file_links.h): the open of an
// indexed file's link.
#include "platform/files/file_links.h"

#include "platform/files/commit_log.h"
#include "platform/files/journal_flush.h"

namespace ips::files {

Status open_indexed(const FileSpec& spec, OpenFile& of, std::string* error) {
  FileIdentity id;
  Status st = default_engine().probe(of.local, writes(of.mode), &id, of.have_seen ? &of.seen : nullptr);
  const bool missing = st == status::kMissing;
  // A missing optional file is made by update and extend.
  const bool made_optional = missing && spec.optional && of.mode != OpenMode::Output;
  const bool create_ok = of.mode == OpenMode::Output || made_optional;
  if (missing) {
    if (spec.optional && of.mode == OpenMode::Input) {
      of.absent = true;
      return status::kOptionalAbsent;
    }
    if (!create_ok) return fail(error, st, "the file does not exist");
    st = make_parent_folders(of.local);
    if (!st.ok()) return fail(error, st, "cannot make the folders of the file");
  } else if (!st.ok()) {
    return fail(error, st, st == status::kNoPermission ? "the file refuses this access" : "cannot reach the file");
  }

  FileLink* link = nullptr;
  bool fresh = false;
  if (of.scope) {
    auto it = of.scope->find(of.local);
    if (it != of.scope->links.end() && (*it)->store &&
        ((*it)->handles > 0 || (!missing && (*it)->store->identity() == id))) {
      link = it->get();
    } else if (it != of.scope->links.end()) {
      // The request's connection points to a file that was removed since.
      (*it)->commit();
      pool().checkin(of.local, std::move((*it)->store));
      of.scope->links.erase(it);
    }
  }
  if (!link) {
    auto made = of.scope ? of.scope->new_link() : std::make_unique<FileLink>();
    made->owner = of.owner;
    std::string why;
    if (of.work) {
      // Made anew (work_files.h): no idle connection may stay on the file it replaces.
      if (!missing) pool().purge(of.local);
      made->store = default_engine().make_work_file(of.local, record_bytes(spec), &st, &why);
    } else {
      made->store = connect(of.local, missing ? nullptr : &id, create_ok, spec, &st, &why);
    }
    if (!made->store && !of.work && st == status::kAttributes && of.mode == OpenMode::Output) {
      // Not an indexed file: output replaces it.
      pool().purge(of.local);
      default_engine().remove(of.local);
      made->store = default_engine().connect(of.local, true, record_bytes(spec), &st, &why);
    }
    if (!made->store) return fail(error, st, why);
    made->store->set_wait_listener(of.scope);
    link = made.get();
    fresh = true;
    if (of.scope) {
      made->path.assign(of.local);
      of.scope->links.push_back(std::move(made));
    } else {
      of.own_link = std::move(made);
    }
  }

  switch (made_optional ? OpenMode::Extend : of.mode) {
    case OpenMode::Input:
    case OpenMode::InputOutput:
      if (of.scope) {
        // The check of the layout is the first read of the request's read.
        if (!link->store->holds_read() && !link->store->in_transaction()) link->read_since = locks().stamp();
        st = link->store->attach_held(spec);
      } else {
        st = link->store->attach(spec);
      }
      break;
    case OpenMode::Extend: st = link->store->attach_or_create(spec); break;
    case OpenMode::Output: st = link->store->reset(spec); break;
  }
  if (!st.ok()) {
    *error = link->store->error();
    if (fresh && link->handles == 0) {
      if (link->store->in_transaction()) link->store->rollback();
      if (of.scope) {
        auto it = of.scope->find(of.local);
        pool().checkin(of.local, std::move((*it)->store));
        of.scope->links.erase(it);
      } else {
        pool().checkin(of.local, std::move(of.own_link->store));
        of.own_link.reset();
      }
    }
    return st;
  }
  of.link = link;
  ++link->handles;
  return made_optional ? status::kOptionalAbsent : status::kOk;
}

}  // namespace ips::files

namespace ips::files {

namespace {

void note_failure(FileLink& link, Status st) {
  if (link.failed.ok()) {
    link.failed = st;
    link.failed_detail = link.store->error();
  }
}

}  // namespace

Status RequestState::commit_together() {
  Status result = status::kOk;
  std::vector<FileLink*> files;
  for (auto& l : links) {
    FileLink& link = *l;
    if (!link.store || !link.store->in_transaction()) continue;
    if (!link.store->pooled()) {
      // A work file is the request's scratch: committed on its own.
      Status st = link.store->commit();
      if (!st.ok()) note_failure(link, st);
      continue;
    }
    files.push_back(&link);
  }
  auto roll_back_all = [&] {
    for (FileLink* f : files)
      if (f->store->in_transaction()) f->store->rollback();
  };
  if (files.size() == 1) {
    Status st = files[0]->store->commit();
    if (!st.ok()) {
      note_failure(*files[0], st);
      result = st;
    }
  } else if (files.size() > 1) {
    // One entry of the commit log (commit_log.h): every file made ready,
    // the entry on disk, then each file's commit.  Until the entry counts
    // a failure rolls every file back; after it nothing fails for room.
    CommitLogEntry entry;
    std::string why;
    std::vector<FileImage> images(files.size());
    Status st = entry.begin(&why);
    FileLink* failing = files[0];
    for (size_t i = 0; st.ok() && i < files.size(); ++i) {
      st = files[i]->store->prepare_commit(entry.log(), entry.seq(), &images[i]);
      if (!st.ok()) {
        failing = files[i];
        why = failing->store->error();
      }
    }
    // What the request committed before on its own (a step, a file closed
    // while commits were not held) is on disk before the entry that may
    // build on it counts.
    if (st.ok()) {
      why = flush_own_commits();
      if (!why.empty()) st = status::kPermanent;
    }
    if (st.ok()) st = entry.write(images, &why);
    if (!st.ok()) {
      roll_back_all();
      if (failing->failed.ok()) {
        failing->failed = st;
        failing->failed_detail = why;
      }
      result = st;
    } else {
      // The entry is on disk: the request is done whatever follows.
      count_change_for_crash();
      std::vector<std::pair<std::shared_ptr<JournalFlush>, uint64_t>> commits;
      bool all = true;
      for (size_t i = 0; i < files.size(); ++i) {
        std::shared_ptr<JournalFlush> flush;
        uint64_t number = 0;
        Status c = files[i]->store->commit_prepared(&flush, &number);
        if (!c.ok()) {
          // A disk that fails a write it had the room of: the next start
          // completes the entry.
          all = false;
          note_failure(*files[i], c);
          files[i]->failed_detail += "; the next start completes the commit from the commit log";
          result = c;
        } else if (flush) {
          commits.emplace_back(std::move(flush), number);
        }
        if (i + 1 < files.size()) count_change_for_crash();
      }
      if (all) entry.applied(std::move(commits));
      else entry.leave();
    }
  }
  // Every file stands as the answer will say: the locks of the records changed go.
  for (auto& l : links) {
    FileLink& link = *l;
    const bool changed = !link.dirty.empty();
    for (LockKey& n : link.dirty) {
      locks().unlock(n, link.owner, /*changed=*/true);
      link.spare_keys.push_back(std::move(n));
    }
    link.dirty.clear();
    if (changed && link.store && !link.store->in_transaction() && link.failed.ok()) link.store->checkpoint_if_due();
    if (!link.failed.ok() && result.ok()) result = link.failed;
    if (!link.failed.ok()) note_failed(link);
  }
  return result;
}

}  // namespace ips::files
