/*
 * Fills in a SQLite file layer's method table with small forwarders, each of which finds the lower
 * layer through the pAppData of the layer it is called on and repeats the call there. The
 * forwarders keep no state of their own, so one set serves several stacked layers at once.
 * forward_to_layer_below has to run before register_layer, which reads pAppData to size the files.
 */
#include "platform/files/vfs_forward.h"

namespace ips::files {
namespace {

int delete_file(sqlite3_vfs* v, const char* name, int sync_dir) {
  // The lower layer gets its own pointer, not `v`: its method may read its own pAppData, which in
  // `v` belongs to this layer.
  return layer_below(v)->xDelete(layer_below(v), name, sync_dir);
}
int access_file(sqlite3_vfs* v, const char* name, int flags, int* out) {
  return layer_below(v)->xAccess(layer_below(v), name, flags, out);
}
int full_pathname(sqlite3_vfs* v, const char* name, int n, char* out) {
  return layer_below(v)->xFullPathname(layer_below(v), name, n, out);
}
void* dl_open(sqlite3_vfs* v, const char* name) { return layer_below(v)->xDlOpen(layer_below(v), name); }
void dl_error(sqlite3_vfs* v, int n, char* out) { layer_below(v)->xDlError(layer_below(v), n, out); }
void (*dl_sym(sqlite3_vfs* v, void* lib, const char* sym))(void) {
  return layer_below(v)->xDlSym(layer_below(v), lib, sym);
}
void dl_close(sqlite3_vfs* v, void* lib) { layer_below(v)->xDlClose(layer_below(v), lib); }
int randomness(sqlite3_vfs* v, int n, char* out) { return layer_below(v)->xRandomness(layer_below(v), n, out); }
int sleep_us(sqlite3_vfs* v, int us) { return layer_below(v)->xSleep(layer_below(v), us); }
int current_time(sqlite3_vfs* v, double* out) { return layer_below(v)->xCurrentTime(layer_below(v), out); }
int last_error(sqlite3_vfs* v, int n, char* out) {
  sqlite3_vfs* b = layer_below(v);
  // A lower layer without this method yields 0, and `out` is left unwritten.
  return b->xGetLastError ? b->xGetLastError(b, n, out) : 0;
}
int current_time64(sqlite3_vfs* v, sqlite3_int64* out) {
  return layer_below(v)->xCurrentTimeInt64(layer_below(v), out);
}
int set_call(sqlite3_vfs* v, const char* name, sqlite3_syscall_ptr p) {
  return layer_below(v)->xSetSystemCall(layer_below(v), name, p);
}
sqlite3_syscall_ptr get_call(sqlite3_vfs* v, const char* name) {
  return layer_below(v)->xGetSystemCall(layer_below(v), name);
}
const char* next_call(sqlite3_vfs* v, const char* name) {
  return layer_below(v)->xNextSystemCall(layer_below(v), name);
}

}  // namespace

void forward_to_layer_below(sqlite3_vfs* layer, sqlite3_vfs* below) {
  // Version 3 tells SQLite that the 64-bit clock and the system call methods exist. Their
  // forwarders call down without a null check, so `below` must be version 3 too.
  layer->iVersion = 3;
  // SQLite sizes the buffer for xFullPathname by this, and the lower layer is what fills it.
  layer->mxPathname = below->mxPathname;
  layer->pAppData = below;
  layer->xDelete = delete_file;
  layer->xAccess = access_file;
  layer->xFullPathname = full_pathname;
  layer->xDlOpen = dl_open;
  layer->xDlError = dl_error;
  layer->xDlSym = dl_sym;
  layer->xDlClose = dl_close;
  layer->xRandomness = randomness;
  layer->xSleep = sleep_us;
  layer->xCurrentTime = current_time;
  layer->xGetLastError = last_error;
  layer->xCurrentTimeInt64 = current_time64;
  layer->xSetSystemCall = set_call;
  layer->xGetSystemCall = get_call;
  layer->xNextSystemCall = next_call;
}

const char* register_layer(sqlite3_vfs* layer, const char* name, size_t head) {
  // SQLite allocates this many bytes per open file: with a `head` of 48 and 120 below, 168, the
  // lower layer's file starting at byte 48.
  layer->szOsFile = static_cast<int>(head) + layer_below(layer)->szOsFile;
  // Only the pointer is stored, so the string must live as long as the layer stays registered.
  layer->zName = name;
  return sqlite3_vfs_register(layer, 0) == SQLITE_OK ? name : nullptr;
}

}  // namespace ips::files
