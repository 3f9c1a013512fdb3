// A data root of the older layout, an SQLite database a file (tables
// `records` and `ips_layout`, and `ips_progress` for a load's progress
// records), brought into the root's store (root_store.h) whole or not at
// all: `ips-data --root DIR convert`.
//
// The store is built beside, as kConvertingFile, in one transaction holding
// every file of the older layout below the root (work files in temp folders
// too): its records with the sequences of their keys with duplicates, so
// that duplicates read back in the order they were written, its progress
// records and its layout.  It is synced and renamed to the store's name,
// and the folder synced: that rename is the moment the root is converted.
// A crash before it leaves the root as it was (the next conversion starts
// over); after it, the files of the older layout, their journals and the
// commit log's folder are removed, the list of what is still to remove
// kept in the store's ips_meta (kLeftToRemove) until it is done, so that
// the next conversion finishes what a crash cut short.
//
// A root whose commit log (".ips-commits") holds entries is refused: the
// older build completes them at its start, and their format is its own.
// The caller holds the root (root_lock.h).
#pragma once

#include <string>
#include <vector>

namespace ips::files {

// The store as it is built, beside the root's store.
inline constexpr const char* kConvertingFile = ".ips-store.converting";
// ips_meta's row of the older layout's files a conversion still has to
// remove (their paths below the root, one a line).
inline constexpr const char* kLeftToRemove = "converted-files-to-remove";

enum class ConvertOutcome {
  kConverted,   // the store was built and the older files removed
  kFinished,    // a conversion cut short after its rename: the removals finished
  kNothingToDo, // the root holds nothing of the older layout
  kRefused,     // the root cannot be converted as it stands (the messages say why)
  kFailed,      // something went wrong; the root is as it was (or converted, the messages say)
};

// Converts `root`.  *said: what it did, one line each; *error: why it was
// refused or failed.
ConvertOutcome convert_root(const std::string& root, std::vector<std::string>* said, std::string* error);

// The removals a conversion left (kLeftToRemove), when the root's store
// names any: true when there were none or all are done.
bool finish_conversion(const std::string& root, std::vector<std::string>* said, std::string* error);

}  // namespace ips::files
