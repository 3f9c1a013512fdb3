// What the commands of ips-data share: the exit statuses, how a message
// shows a name and a failure, the checks of a name before a command takes
// it, and the checks of the data root before a command works on it (each
// says why on stderr when it refuses), the root taken for a command that
// must not run under a host, and the tests' pause.
#pragma once

#include <memory>
#include <string>

#include "platform/files/engine.h"
#include "platform/files/root_lock.h"
#include "platform/files/root_store.h"

namespace ips::data {

// Exit statuses.
enum Exit {
  kDone = 0,
  kNotDone = 1,    // done in part or not at all: the messages say what
  kBadUsage = 2,   // the command line is wrong
  kRootInUse = 3,  // a host serves the data root (create --replace, demo, convert)
};

// A name as a message shows it: a control character in it as C writes it
// ("\n", "\t"), so that the message stays one line.
std::string shown(const std::string& name);

// "ips-data: WHAT NAME: file status S (its meaning)": kNotDone.
int fail(const char* what, const std::string& name, ips::files::Status s);
// A failure of the runtime on the file `name` (local path `local`), with
// what it told (`detail`): kNotDone.
int fail(const char* what, const std::string& name, const std::string& local, ips::files::Status s,
         std::string detail);

// The entry of the root store's file `windows_name`, or null (none, or no store).
std::shared_ptr<ips::files::store::FileEntry> stored_entry(const std::string& windows_name);

// Whether `name` is refused as a file's name (the message said); with
// `stored`, a file of the store under that name is taken whatever the disk
// holds there.
bool refused_name(const char* command, const std::string& name, bool stored = false);
// Whether something other than a plain file stands at the name `name`.
bool not_plain_name(const char* command, const std::string& name);

// The tests' pause inside a command (test-pause-fifo).
void test_pause();
// The tests' pause in the making of the store's change stamps (test-stamps-fifo).
void stamps_pause();

// Takes the data root for a command that must not run under a host; else
// *rc is kRootInUse (a holder) or kNotDone.
bool take_root(ips::files::RootLock* lock, const std::string& root, int* rc);

// The checks of the data root before a command on its store: a change would
// be seen by a host beside it, the store opens as this build's layout, this
// program may write it, and this process may reach the root at all.
bool changes_seen(const std::string& root);
bool store_opens(const std::string& root);
bool store_writable(const std::string& root);
bool root_reached(const std::string& root);
// Whether a change or a copy of the root's store may be made beside the
// program that holds the root: not where its lock file records no journal
// beside its store (unrecorded_holder.h).
bool holder_records_journal(const std::string& root);

}  // namespace ips::data
