// What a file layer under SQLite hands on unchanged to the layer below it:
// every method of the layer but its own opens, deletes and lookups of files
// (the dynamic libraries, randomness, sleep, the clock, the last error and
// the system calls).  The layer below is kept in the layer's pAppData.
#pragma once

#include <sqlite3.h>

namespace ips::files {

// Sets `layer`'s version, path length and every method named above to those
// of `below`, and pAppData to `below`; the layer sets its name, its size of
// a file and its xOpen, xDelete, xAccess and xFullPathname itself.
void forward_to_layer_below(sqlite3_vfs* layer, sqlite3_vfs* below);

// The layer below of a layer set up by forward_to_layer_below.
inline sqlite3_vfs* layer_below(sqlite3_vfs* layer) { return static_cast<sqlite3_vfs*>(layer->pAppData); }

}  // namespace ips::files
