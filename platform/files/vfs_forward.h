// What a file layer under SQLite hands on unchanged to the layer below it:
// every method of the layer but its own opens (deletes and lookups of
// files, the dynamic libraries, randomness, sleep, the clock, the last error
// and the system calls), and the layer's registration.  The layer below is
// kept in the layer's pAppData.
#pragma once

#include <sqlite3.h>

#include <cstddef>

namespace ips::files {

// Sets `layer`'s version, path length and every method named above to those
// of `below`, and pAppData to `below`; the layer then sets its xOpen (and a
// delete or lookup of its own, if it has one) and registers itself.
void forward_to_layer_below(sqlite3_vfs* layer, sqlite3_vfs* below);

// Registers `layer` (not as the default) under `name`, its files taking
// `head` bytes of their own before the file of the layer below: the name,
// or nullptr when SQLite refuses it.
const char* register_layer(sqlite3_vfs* layer, const char* name, size_t head);

// The layer below of a layer set up by forward_to_layer_below.
inline sqlite3_vfs* layer_below(sqlite3_vfs* layer) { return static_cast<sqlite3_vfs*>(layer->pAppData); }

}  // namespace ips::files
