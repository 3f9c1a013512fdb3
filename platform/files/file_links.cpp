// The links of the record-file runtime (file_links.h): the open of an
// indexed file's link.
#include "platform/files/file_links.h"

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
