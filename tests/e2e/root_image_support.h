// What a data root holds, file by file, read beside a running (or killed)
// host without changing anything: an indexed file's records in prime-key
// order and the rows of its other tables (its layout row, its progress
// records), as SQLite reads them with the file's journal; any other file's
// lines.  Left out: the root's lock, a full-disk test's ballast
// (.test-ballast), the commit log (.ips-commits) and the
// files' marks of its entries (their table ips_commits), SQLite's
// journals and shared indexes beside the files (what they hold is read
// through their file) and the companions of file claims ("-lock"), the temp folder (a request's work files and logs,
// named by the clock) and the tables a test adds to a file of its own
// accord (named "test_...": see make_unable_to_grow).
//
//   const Stored before = root_image(host->root());
//   ... the request ...
//   expect_same_root(before, root_image(host->root()), "after the request", "the root before it");
#pragma once

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/crash_rerun_support.h"

namespace ips::test {

namespace root_image_parts {

inline bool ends_with(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

inline bool is_indexed(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[16] = {};
  in.read(head, sizeof head);
  return in.gcount() == 16 && std::memcmp(head, "SQLite format 3", 16) == 0;
}

// One row as its columns' texts, "|" between them.
inline std::string row_text(sqlite3_stmt* s) {
  std::string out;
  for (int i = 0; i < sqlite3_column_count(s); ++i) {
    if (i > 0) out.push_back('|');
    switch (sqlite3_column_type(s, i)) {
      case SQLITE_NULL: out += "NULL"; break;
      case SQLITE_INTEGER: out += std::to_string(sqlite3_column_int64(s, i)); break;
      default: {
        const void* p = sqlite3_column_blob(s, i);
        const int n = sqlite3_column_bytes(s, i);
        if (p && n > 0) out.append(static_cast<const char*>(p), static_cast<size_t>(n));
      }
    }
  }
  return out;
}

// The rows of an indexed file, table by table ("cannot read ..." when SQLite
// cannot): the records by prime key, each as its bytes.  The connection
// only reads and never folds the journal into the file: a file laid so that
// it cannot grow stays so.
inline std::vector<std::string> indexed_rows(const std::string& path) {
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    out.push_back("cannot open: " + std::string(db ? sqlite3_errmsg(db) : "no memory"));
    sqlite3_close(db);
    return out;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, 5000);
  auto each = [&](const std::string& sql, const std::string& prefix) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
      out.push_back("cannot read " + sql + ": " + sqlite3_errmsg(db));
      return;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.push_back(prefix + row_text(s));
    if (rc != SQLITE_DONE) out.push_back("cannot read " + sql + ": " + sqlite3_errmsg(db));
    sqlite3_finalize(s);
  };
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);  // one state of the file for every table
  std::vector<std::string> tables;
  {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &s,
                           nullptr) == SQLITE_OK)
      while (sqlite3_step(s) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
  }
  for (const std::string& t : tables) {
    if (t.rfind("test_", 0) == 0 || t == "ips_commits") continue;
    if (t == "records")
      each("SELECT data FROM records ORDER BY k0", "");
    else
      each("SELECT * FROM \"" + t + "\" ORDER BY rowid", t + ": ");
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return out;
}

}  // namespace root_image_parts

// Every file of the root, by its path below the root.
inline Stored root_image(const std::string& root) {
  namespace fs = std::filesystem;
  using namespace root_image_parts;
  Stored out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (it->is_directory()) {
      if (rel == ".ips-commits" || rel == "C/ZELTRIO/TEMP") it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || rel == ".ips-lock" || rel == ".test-ballast" || ends_with(rel, "-wal") ||
        ends_with(rel, "-shm") ||
        ends_with(rel, "-journal") || ends_with(rel, "-lock"))
      continue;
    const std::string path = it->path().string();
    if (is_indexed(path)) {
      out[rel] = indexed_rows(path);
    } else {
      std::ifstream in(path, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), {});
      std::vector<std::string>& lines = out[rel];
      size_t from = 0;
      for (size_t nl; (nl = bytes.find('\n', from)) != std::string::npos; from = nl + 1)
        lines.push_back(bytes.substr(from, nl - from));
      if (from < bytes.size()) lines.push_back(bytes.substr(from));
    }
  }
  return out;
}

// The files whose contents differ between two images, or that only one has.
inline std::set<std::string> files_changed(const Stored& a, const Stored& b) {
  std::set<std::string> out;
  for (const auto& [file, rows] : a) {
    auto it = b.find(file);
    if (it == b.end() || it->second != rows) out.insert(file);
  }
  for (const auto& [file, rows] : b)
    if (!a.count(file)) out.insert(file);
  return out;
}

// The two images hold the same files, each with the same records: a file
// one has and the other lacks is told too (expect_same_store tells the rest;
// `against` names the expected image).
inline void expect_same_root(const Stored& expected, const Stored& got, const std::string& what,
                             const std::string& against) {
  for (const auto& [file, rows] : got)
    if (!expected.count(file)) ADD_FAILURE() << what << ": " << file << " is there, and not in " << against;
  expect_same_store(expected, got, what, against);
}

// Makes the indexed file at `path` one that cannot grow on a host whose
// files may not pass `limit` bytes, while the others can: a table of the
// test's own, which no request reads, fills the file to twice the limit,
// and every page of it is changed once more in the file's journal, which
// is left as it is (not folded in).  The journal then ends past the limit,
// so that the next commit must make it longer; and folding it in to start
// it over writes the file past the limit.  The file's records stay as they
// were.  Call it with no connection to the file open in this process.
inline void make_unable_to_grow(const std::string& path, uint64_t limit) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << path;
  sqlite3_busy_timeout(db, 5000);
  auto exec = [&](const std::string& sql) {
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
  };
  const uint64_t rows = 2 * limit / 1000 + 1;
  exec("PRAGMA journal_mode = WAL");
  exec("CREATE TABLE test_fill(n INTEGER NOT NULL, x BLOB NOT NULL)");
  exec("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + std::to_string(rows) +
       ") INSERT INTO test_fill SELECT i, randomblob(1000) FROM k");
  exec("PRAGMA wal_checkpoint(TRUNCATE)");
  exec("PRAGMA wal_autocheckpoint = 0");
  exec("UPDATE test_fill SET n = n + 1");
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db);
  struct stat file {}, journal {};
  ASSERT_EQ(::stat(path.c_str(), &file), 0);
  ASSERT_EQ(::stat((path + "-wal").c_str(), &journal), 0) << "no journal left beside " << path;
  EXPECT_GT(static_cast<uint64_t>(file.st_size), limit) << path;
  EXPECT_GT(static_cast<uint64_t>(journal.st_size), limit) << path << "-wal";
}

}  // namespace ips::test
