// What SQLite itself answers about a database file, for the tests of the
// record files (unit) and of the host (end to end).
#pragma once

#include <sqlite3.h>

#include <string>

// What SQLite answers to a pragma on the database at a local path, its
// rows run together ("cannot open ..." when it cannot open it).
inline std::string pragma_answer(const std::string& path, const char* pragma) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open " + path;
  }
  std::string answer;
  sqlite3_exec(
      db, (std::string("PRAGMA ") + pragma).c_str(),
      [](void* out, int, char** v, char**) {
        *static_cast<std::string*>(out) += v[0] ? v[0] : "";
        return 0;
      },
      &answer, nullptr);
  sqlite3_close(db);
  return answer;
}

// SQLite's own check of the database at a local path: "ok" when sound.
inline std::string integrity_check(const std::string& path) { return pragma_answer(path, "integrity_check"); }
