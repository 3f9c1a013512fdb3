// What a data root holds, file by file, read beside a running (or killed)
// host without changing anything: each indexed file of the root's store
// (root_store.h), by its path below the root, as its layout, its records in
// prime-key order and its progress records, read in one read transaction
// of the store with its journal; an indexed file that is a database of its
// own (a work file) the same way; any other file's lines.  Left out: the
// store's own file and its journal and shared index (what they hold is read
// through the files above), the root's lock, a full-disk test's ballast
// (.test-ballast), the companions of file claims ("-lock"), the temp folder
// (a request's work files and logs, named by the clock) and the tables a
// test adds to the store of its own accord (named "test_...": see
// make_unable_to_grow).
//
//   const Stored before = root_image(host->root());
//   ... the request ...
//   expect_same_root(before, root_image(host->root()), "after the request", "the root before it");
#pragma once

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/file_stamps.h"
#include "platform/files/root_store.h"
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

// Every indexed file of the database at `path` (a root's store, or a work
// file's database), by its name below `root` as first spelled, each as its
// layout, its records by prime key and its progress records ("cannot read
// ..." when SQLite cannot).  The connection only reads and never folds the
// journal into the database: a store laid so that it cannot grow stays so.
inline void indexed_files(const std::string& root, const std::string& path, const std::string& own_name, Stored* out) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    (*out)[own_name].push_back("cannot open: " + std::string(db ? sqlite3_errmsg(db) : "no memory"));
    sqlite3_close(db);
    return;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, 5000);
  auto each = [&](const std::string& sql, int64_t id, const std::string& prefix, std::vector<std::string>* rows) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
      rows->push_back("cannot read " + sql + ": " + sqlite3_errmsg(db));
      return;
    }
    sqlite3_bind_int64(s, 1, id);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) rows->push_back(prefix + row_text(s));
    if (rc != SQLITE_DONE) rows->push_back("cannot read " + sql + ": " + sqlite3_errmsg(db));
    sqlite3_finalize(s);
  };
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);  // one state of the store for every file
  struct File {
    int64_t id;
    std::string name, path, layout;
  };
  std::vector<File> files;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT id, name, path, record_length || '|' || keys FROM ips_files ORDER BY name", -1,
                         &s, nullptr) != SQLITE_OK) {
    (*out)[own_name].push_back("cannot read the files: " + std::string(sqlite3_errmsg(db)));
  } else {
    while (sqlite3_step(s) == SQLITE_ROW)
      files.push_back(File{sqlite3_column_int64(s, 0), reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                           reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                           reinterpret_cast<const char*>(sqlite3_column_text(s, 3))});
  }
  sqlite3_finalize(s);
  for (const File& f : files) {
    // The name as first spelled: the path's tail below its root (the path
    // below the root, or the whole path where a store laid before kept it).
    std::string rel = own_name;
    if (rel.empty()) {
      rel = f.name;
      if (f.path.size() >= f.name.size()) {
        const std::string tail = f.path.substr(f.path.size() - f.name.size());
        std::string up = tail;
        for (char& ch : up)
          if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (up == f.name) rel = tail;
      }
    }
    (void)root;
    std::vector<std::string>& rows = (*out)[rel];
    rows.push_back("layout: " + f.layout);
    const size_t first = rows.size();
    each("SELECT r.data FROM ips_keys k JOIN ips_records r ON r.id = k.id WHERE k.file = ?1 AND k.k = 0 ORDER BY k.v",
         f.id, "", &rows);
    // A record as a program reads it: the blanks its row leaves off past
    // its last key given back.
    const size_t length = std::strtoul(f.layout.c_str(), nullptr, 10);
    for (size_t i = first; i < rows.size(); ++i)
      if (rows[i].size() < length && rows[i].compare(0, 7, "cannot ") != 0) rows[i].resize(length, ' ');
    each("SELECT name, line FROM ips_progress WHERE file = ?1 ORDER BY name", f.id, "ips_progress: ", &rows);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

}  // namespace root_image_parts

// Every file of the root, by its path below the root.
inline Stored root_image(const std::string& root) {
  namespace fs = std::filesystem;
  using namespace root_image_parts;
  Stored out;
  const std::string store = root + "/" + files::store::kStoreFile;
  if (fs::exists(store)) indexed_files(root, store, "", &out);
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (it->is_directory()) {
      if (rel == "C/ZELTRIO/TEMP") it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || rel == ".ips-lock" || rel == ".test-ballast" ||
        rel.rfind(files::store::kStoreFile, 0) == 0 || rel.rfind(files::kStampsFile, 0) == 0 || ends_with(rel, "-wal") || ends_with(rel, "-shm") ||
        ends_with(rel, "-journal") || ends_with(rel, "-lock"))
      continue;
    const std::string path = it->path().string();
    if (is_indexed(path)) {
      indexed_files(root, path, rel, &out);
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

// Makes the store of `root` one that cannot grow on a host whose files may
// not pass `limit` bytes, while the root's other files can: a full disk at
// the store, where every indexed file of the root is.  A table of the
// test's own, which no request reads, fills the store to twice the limit,
// and every page of it is changed once more in the store's journal, which
// is left as it is (not folded in).  The journal then ends past the limit,
// so that the next commit must make it longer; and folding it in to start
// it over writes the store past the limit.  The files' records stay as they
// were.  Call it with no connection to the store open in this process.
inline void make_unable_to_grow(const std::string& root, uint64_t limit) {
  const std::string path = root + "/" + files::store::kStoreFile;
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
  // Written as the root's programs write, the store's mark renewed in the
  // journal's first commit (store_mark.h): the journal left is the store's.
  exec("BEGIN IMMEDIATE");
  EXPECT_EQ(files::renew_mark(db), SQLITE_OK) << sqlite3_errmsg(db);
  exec("UPDATE test_fill SET n = n + 1");
  exec("COMMIT");
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db);
  struct stat file {}, journal {};
  ASSERT_EQ(::stat(path.c_str(), &file), 0);
  ASSERT_EQ(::stat((path + "-wal").c_str(), &journal), 0) << "no journal left beside " << path;
  EXPECT_GT(static_cast<uint64_t>(file.st_size), limit) << path;
  EXPECT_GT(static_cast<uint64_t>(journal.st_size), limit) << path << "-wal";
}

}  // namespace ips::test
