// The links of the record-file runtime (file_links.h): the open of an
// indexed file's link, and the commit of what a request holds.
#include "platform/files/file_links.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/file_stamps.h"
#include "platform/files/journal_flush.h"
#include "platform/files/local_fs.h"
#include "platform/files/plain_open.h"
#include "platform/files/windows_name.h"

namespace ips::files {

namespace {

// A file at `path` on disk, and whether it is a work file's store.
enum class OnDisk { kNone, kWorkStore, kOther };

OnDisk on_disk(const std::string& path, const struct stat* known) {
  struct stat st;
  if (known) st = *known;
  else if (::stat(path.c_str(), &st) != 0) return OnDisk::kNone;
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? OnDisk::kOther : OnDisk::kNone;
  char head[16] = {};
  // Read without waiting on what stands at the name now (plain_open.h).
  std::string not_plain;
  const int fd = open_plain(path, O_RDONLY | O_CLOEXEC, 0, &not_plain);
  if (!not_plain.empty()) return OnDisk::kNone;
  const ssize_t n = fd < 0 ? -1 : ::pread(fd, head, sizeof head, 0);
  if (fd >= 0) ::close(fd);
  if (n == 16 && std::memcmp(head, "SQLite format 3", 16) == 0 && !store::is_old_layout_file(path))
    return OnDisk::kWorkStore;
  return OnDisk::kOther;
}

void drop_link(OpenFile& of, FileLink* link) {
  if (of.scope) {
    auto it = of.scope->find(of.local);
    if (it != of.scope->links.end() && it->get() == link) of.scope->links.erase(it);
  } else {
    of.own_link.reset();
  }
}

}  // namespace

bool in_root_store(std::string_view windows_name, std::string* local, OpenFile* of) {
  Status st;
  std::string error;
  const std::shared_ptr<store::Store>& root = store::Store::of_root(&st, &error);
  if (!root || !map_windows_name_folders(windows_name, local)) return false;
  std::string name;
  std::shared_ptr<store::FileEntry> entry = root->find_at(*local, &name);
  if (!entry) return false;
  if (of) {
    of->stored_name = std::move(name);
    of->stored_entry = std::move(entry);
    of->stored_in = root->serial();
  }
  return true;
}

Status open_indexed(const FileSpec& spec, OpenFile& of, std::string* error) {
  Status st;
  FileLink* link = nullptr;
  bool fresh = false;
  const std::shared_ptr<store::Store>& root = store::Store::of_root(&st, error);
  if (!root) return st;
  // What the open found in the store already, when it is this store.
  const bool found = of.stored_entry && of.stored_in == root->serial();
  const std::string name = found ? std::move(of.stored_name) : store::store_name(root->root(), of.local);
  std::shared_ptr<store::FileEntry> found_entry = found ? std::move(of.stored_entry) : nullptr;
  of.stored_entry.reset();
  if (name.empty()) return fail(error, status::kMissing, "the name does not lead to a file below the data root");

  // The request's link to the file, while it still stands for the file the
  // name leads to (another request may have removed it and made it anew).
  if (of.scope && !of.work) {
    auto it = of.scope->find(of.local);
    if (it != of.scope->links.end()) {
      FileLink& l = **it;
      auto* fs = static_cast<store::FileStore*>(l.store.get());
      bool keep = l.store && (l.handles > 0 || l.store->in_transaction() || !l.dirty.empty());
      if (!keep && l.store) {
        if (l.session) keep = root->find(name) == nullptr && on_disk(of.local, nullptr) == OnDisk::kWorkStore;
        else keep = fs->entry() && root->find(name) == fs->entry();
      }
      if (keep) link = &l;
      else of.scope->links.erase(it);
    }
  }

  bool missing = false;
  if (!link) {
    std::unique_ptr<FileLink> made = of.scope ? of.scope->new_link() : std::make_unique<FileLink>();
    made->owner = of.owner;
    made->scope = of.scope;
    if (of.work) {
      // Made anew (work_files.h): the request's earlier link to it goes (a
      // handle still open on it keeps the open refused), and a file of the
      // root's store under the name.
      if (of.scope) {
        auto it = of.scope->find(of.local);
        if (it != of.scope->links.end()) {
          if ((*it)->handles > 0) return fail(error, status::kAlreadyOpen, "the work file is open already");
          if ((*it)->session) (*it)->session->rollback();  // what it held goes with the file
          (*it)->release_dirty();
          of.scope->links.erase(it);
        }
      }
      if (root->find(name)) {
        st = root->remove_file(name, error);
        if (!st.ok()) return st;
      }
      std::shared_ptr<store::Store> ws = store::Store::work_file(of.local, /*fresh=*/true, &st, error);
      if (!ws) return st;
      made->session = std::make_unique<store::Session>(std::move(ws), /*direct=*/true);
      made->store = std::make_unique<store::FileStore>(made->session.get(), nullptr, name, of.local);
      missing = true;
    } else {
      std::shared_ptr<store::FileEntry> entry = found_entry ? std::move(found_entry) : root->find(name);
      if (!entry) {
        switch (on_disk(of.local, of.have_seen ? &of.seen : nullptr)) {
          case OnDisk::kWorkStore: {
            std::shared_ptr<store::Store> ws = store::Store::work_file(of.local, /*fresh=*/false, &st, error);
            if (!ws) return st;
            std::shared_ptr<store::FileEntry> we = ws->find(name);
            made->session = std::make_unique<store::Session>(std::move(ws), /*direct=*/true);
            if (!we) return fail(error, status::kAttributes, "the work file holds no file of its name");
            made->store = std::make_unique<store::FileStore>(made->session.get(), std::move(we), name, of.local);
            break;
          }
          case OnDisk::kOther:
            if (of.mode != OpenMode::Output)
              return fail(error, status::kAttributes, "the file there is not an indexed file");
            if (of.only_new) return fail(error, status::kNameTaken, "a file of that name exists");
            // Removed at once, which no take-back undoes (short_run.h).
            if (moves_before_lasting_change())
              return fail(error, status::kMoved, "moved before the file there is replaced");
            if (::unlink(of.local.c_str()) != 0 && errno != ENOENT)
              return fail(error, status::kNoPermission, std::string("cannot replace the file: ") + std::strerror(errno));
            NameStamp(of.local).changed();
            missing = true;
            break;
          case OnDisk::kNone: missing = true; break;
        }
      }
      if (!made->store) {
        store::Session* session = nullptr;
        if (of.scope) {
          session = of.scope->root_session(&st, error);
        } else {
          made->session = std::make_unique<store::Session>(root, /*direct=*/false);
          session = made->session.get();
        }
        if (!session) return st;
        made->store = std::make_unique<store::FileStore>(session, std::move(entry), name, of.local);
      }
    }
    link = made.get();
    fresh = true;
    if (of.scope) {
      made->path.assign(of.local);
      of.scope->links.push_back(std::move(made));
    } else {
      of.own_link = std::move(made);
    }
  }
  auto* fs = static_cast<store::FileStore*>(link->store.get());
  missing = !fs->exists();
  if (of.only_new && !missing) {
    if (fresh && link->handles == 0) drop_link(of, link);
    return fail(error, status::kNameTaken, "a file of that name exists");
  }

  // A missing optional file is made by update and extend.
  const bool made_optional =
      missing && spec.optional && (of.mode == OpenMode::InputOutput || of.mode == OpenMode::Extend);
  if (missing && !(of.mode == OpenMode::Output || made_optional)) {
    if (fresh && link->handles == 0) drop_link(of, link);
    if (spec.optional && of.mode == OpenMode::Input) {
      of.absent = true;
      return status::kOptionalAbsent;
    }
    return fail(error, status::kMissing, "the file does not exist");
  }
  if (missing) {
    // A missing file that an open for update or extend makes of the root's
    // store is there at once, whatever becomes of the request
    // (FileStore::attach_or_create): a request that runs short moves first
    // (short_run.h), as it does before each folder made for a file.
    if (made_optional && !link->work() && moves_before_lasting_change()) {
      if (fresh && link->handles == 0) drop_link(of, link);
      return fail(error, status::kMoved, "moved before the file is made");
    }
    // Its folders, as a file of the disk would have them: the names below
    // them are found in them (the mapping of Windows names).
    st = make_parent_folders(of.local);
    if (!st.ok()) {
      if (fresh && link->handles == 0) drop_link(of, link);
      return fail(error, st, st == status::kMoved ? "moved before the folders of the file are made"
                                                  : "cannot make the folders of the file");
    }
  }

  switch (made_optional ? OpenMode::Extend : of.mode) {
    case OpenMode::Input:
    case OpenMode::InputOutput:
      st = of.scope ? link->store->attach_held(spec) : link->store->attach(spec);
      break;
    case OpenMode::Extend: st = link->store->attach_or_create(spec); break;
    case OpenMode::Output:
      st = link->store->reset(spec);
      if (st.ok() && of.only_new) fs->make_only_new();
      break;
  }
  if (!st.ok()) {
    *error = link->store->error();
    if (fresh && link->handles == 0) {
      if (link->store->in_transaction()) link->store->rollback();
      drop_link(of, link);
    }
    return st;
  }
  of.link = link;
  ++link->handles;
  return made_optional ? status::kOptionalAbsent : status::kOk;
}

Status FileLink::commit() {
  if (scope) return scope->commit_changes();
  Status st = status::kOk;
  // Until its locks are given up (release_dirty), as RequestState's.
  const CommitUnderWay under_way(store && store->in_transaction() ? owner : nullptr);
  if (store && store->in_transaction()) {
    st = store->commit();
    if (!st.ok() && failed.ok()) {
      failed = st;
      failed_detail = store->error();
    }
  }
  release_dirty();
  return st;
}

Status RequestState::commit_changes() {
  Status result = status::kOk;
  // Another request that waits for a record this one holds waits on
  // through the commit, however long the store's writer keeps it.
  bool any = root && root->pending();
  for (auto& l : links) any = any || (l->session && l->session->pending());
  const CommitUnderWay under_way(any ? this : nullptr);
  // A work file is the request's scratch: committed on its own, first.
  for (auto& l : links) {
    FileLink& link = *l;
    if (!link.session || !link.session->pending()) continue;
    std::string why;
    Status st = link.session->commit(&why);
    if (!st.ok() && link.failed.ok()) {
      link.failed = st;
      link.failed_detail = why;
    }
  }
  if (root && root->pending()) {
    std::vector<FileLink*> changed;
    for (auto& l : links)
      if (!l->session && l->store && l->store->in_transaction()) changed.push_back(l.get());
    std::string why;
    Status st = root->commit(&why);
    if (!st.ok()) {
      FileLink* first = changed.empty() ? nullptr : changed.front();
      for (FileLink* f : changed)
        if (why.compare(0, f->path.size(), f->path) == 0) first = f;
      if (first && first->failed.ok()) {
        first->failed = st;
        first->failed_detail = why;
      }
      if (!first) {
        result = st;
        if (failed_path.empty()) {
          failed_path = "the data root's store";
          failed_why = why;
        }
      }
    } else if (changed.size() > 1) {
      // The instant after a commit of several files, before its answer.
      count_change_for_crash();
    }
  }
  for (auto& l : links) {
    FileLink& link = *l;
    link.release_dirty();
    if (!link.failed.ok() && result.ok()) result = link.failed;
    if (!link.failed.ok()) note_failed(link);
  }
  // The waits noted for this request while it committed (the locks still
  // its) end once the locks are given up, before it goes on: it may wait
  // next for one of those waiters, and would be taken for their holder.
  end_holds(this);
  return result;
}

}  // namespace ips::files
