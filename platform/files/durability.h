// What an answered commit survives: the setting durability, for the record
// files' connections (journal_flush.h tells what "flushed" does).
#pragma once

namespace ips::files {

// What an answered commit to an indexed file survives.
enum class Durability {
  // A power cut of the machine: the commit's journal is flushed to disk
  // before the request that made it is answered.
  kFlushed,
  // The death of the process: the journal is written before the answer and
  // flushed only when the engine folds it into the file.
  kProcess,
};
// Set once per process before the first indexed file is opened (the
// host's setting durability); kFlushed when never set.  `unsynced_in_memory`,
// for tests: the indexed files keep every write not yet synced in this
// process's memory (unsynced_store.h), so that killing the process loses
// what a power cut would.
void set_durability(Durability d, bool unsynced_in_memory = false);
Durability durability();
bool unsynced_in_memory();

}  // namespace ips::files
