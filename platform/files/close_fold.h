// Whether a connection's close, when it is the last connection of its
// database in every process, folds the journal into the database and
// removes it (SQLite's own last close), or leaves the journal as it is.  A
// connection of a store that another program owns, of a store replaced
// under the process, or of an older file read in place leaves it.
#pragma once

#include <sqlite3.h>

namespace ips::files {

inline void fold_at_close(sqlite3* db, bool fold) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, fold ? 0 : 1, nullptr);
}

}  // namespace ips::files
