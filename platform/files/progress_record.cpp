/*
 * Keeps a load's progress in two forms: named records put into the indexed store that the current
 * request has open, and a one-line file on disk. The record calls look the store up anew and hold
 * nothing between them. The two halves of a file's replacement share no descriptor either, only
 * the mapped name with ".nuevo" added, so the write must have succeeded under the same Windows
 * name before the rename.
 */
#include "platform/files/progress_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/crash_point.h"
#include "platform/files/file_links.h"
#include "platform/files/file_owner.h"
#include "platform/files/journal_flush.h"
#include "platform/files/local_fs.h"
#include "platform/files/plain_open.h"
#include "platform/files/record_file.h"
#include "platform/files/short_run.h"
#include "platform/files/windows_name.h"

namespace ips::files {

namespace {

// Null without a current request, for an empty path, for a path the request has no link to, or for
// a link without a store. The pointer is borrowed: the link keeps the ownership.
IndexedStore* store_of(const std::string& local) {
  RequestScope* scope = RequestScope::current();
  if (!scope || local.empty()) return nullptr;
  auto it = scope->state()->find(local);
  if (it == scope->state()->links.end() || !(*it)->store) return nullptr;
  return (*it)->store.get();
}

// Syncs the folder of the local path, for a name made, renamed or removed in it.
Status sync_folder_of(const std::string& local, std::string* error) {
  // The error comes back as the return value, so the message is built from it and not from errno.
  const int err = sync_parent_folder(local);
  if (err == 0) return status::kOk;
  *error = "syncing the folder of " + local + ": " + std::strerror(err);
  return status::kPermanent;
}

}  // namespace

Status put_progress(const std::string& local, std::string_view name, std::string_view line) {
  IndexedStore* store = store_of(local);
  if (!store) return status::kNotOpen;
  Status st = store->put_progress(name, line);
  // Counted whether or not the store took the change; the store's status is returned as it came.
  count_change_for_crash();
  return st;
}

Status remove_progress(const std::string& local, std::string_view name) {
  IndexedStore* store = store_of(local);
  if (!store) return status::kNotOpen;
  Status st = store->remove_progress(name);
  count_change_for_crash();
  return st;
}

Status get_progress(const std::string& local, std::string_view name, std::string* line) {
  IndexedStore* store = store_of(local);
  if (!store) return status::kNotOpen;
  return store->get_progress(name, line);
}

namespace {
bool local_of(std::string_view windows_name, std::string* local, std::string* error) {
  if (map_windows_name(windows_name, local)) return true;
  *error = "the name names no file";
  return false;
}
}  // namespace

Status write_line_file_beside(std::string_view windows_name, std::string_view line, std::string* error) {
  // A line file outlives a take-back: a request that runs short moves
  // first (short_run.h).
  if (RequestScope::current() && moves_before_lasting_change()) {
    *error = "moved before a write that no take-back undoes";
    return status::kMoved;
  }
  std::string local;
  if (!local_of(windows_name, &local, error)) return status::kPermanent;
  // Folders made here stay when a later step fails: the clean-up below removes only the file
  // beside.
  Status made = make_parent_folders(local);
  if (!made.ok()) {
    *error = "making the folders of " + local;
    return made;
  }
  const std::string beside = local + ".nuevo";
  // The message is built first, because close and unlink may change errno. An fd of -1 means there
  // is nothing to close.
  auto failed = [&](const char* what, int fd) {
    *error = std::string(what) + " " + beside + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    ::unlink(beside.c_str());
    return status::kPermanent;
  };
  std::string not_plain;  // a FIFO there would hold the open for a reader
  int fd = open_plain(beside, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644, &not_plain);
  // Returned without `failed`, whose unlink would remove what stands at the name.
  if (fd < 0 && !not_plain.empty()) {
    *error = not_plain;
    return status::kNoPermission;
  }
  if (fd < 0) return failed("making", -1);
  // `give_made` gets `error` itself, so this path cleans up by hand: `failed` would overwrite the
  // message.
  if (!give_made(config().root, fd, error)) {
    ::close(fd);
    ::unlink(beside.c_str());
    return status::kPermanent;
  }
  std::string text(line);
  text += '\n';
  // A write may take only part of the text: of 11 bytes, one that takes 4 leaves `done` at 4, and
  // the next starts there with 7 to go.
  for (size_t done = 0; done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return failed("writing", fd);
    done += static_cast<size_t>(n);
  }
  count_change_for_crash();
  // Synced before any rename, or a power cut could leave the mark's name on a file whose line
  // never reached the disk.
  if (::fsync(fd) != 0) return failed("syncing", fd);
  ::close(fd);
  count_change_for_crash();
  return status::kOk;
}

Status put_line_file_in_place(std::string_view windows_name, std::string* error) {
  std::string local;
  if (!local_of(windows_name, &local, error)) return status::kPermanent;
  const std::string beside = local + ".nuevo";
  if (::rename(beside.c_str(), local.c_str()) != 0) {
    *error = "renaming " + beside + ": " + std::strerror(errno);
    return status::kPermanent;
  }
  count_change_for_crash();
  // When this sync fails the new line already stands under the name; the error says only that the
  // rename may not outlast a power cut.
  Status synced = sync_folder_of(local, error);
  count_change_for_crash();
  return synced;
}

void drop_line_file_beside(std::string_view windows_name) {
  std::string local, error;
  if (local_of(windows_name, &local, &error)) ::unlink((local + ".nuevo").c_str());
}

Status replace_line_file(std::string_view windows_name, std::string_view line, std::string* error) {
  Status written = write_line_file_beside(windows_name, line, error);
  return written.ok() ? put_line_file_in_place(windows_name, error) : written;
}

Status remove_line_file(std::string_view windows_name, std::string* error) {
  std::string local;
  if (!map_windows_name(windows_name, &local)) {
    *error = "the name names no file";
    return status::kPermanent;
  }
  count_change_for_crash();  // the commits before the removal are made
  const Status removed = remove_file(windows_name);
  // Nothing was removed, so there is no folder to sync and no second point to count.
  if (removed == status::kMissing) return status::kOk;
  if (!removed.ok()) {
    *error = "removing " + local + ": file status " + std::string(removed.str());
    return removed;
  }
  count_change_for_crash();
  return sync_folder_of(local, error);
}

std::string flush_own_commits_now() { return wait_flushed(take_unflushed()); }

}  // namespace ips::files
