// What a store's journal holds, read as SQLite's recovery reads it, and
// whether it continues the store beside it by what the two files hold
// (store_mark.h): the proof that journal_owner.h asks for before SQLite
// opens a store beside a journal.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ips::files {

// A journal's frames as SQLite's recovery takes them: the 32-byte header
// (its magic, page size, salts and checksum), then each frame whose salts
// are the header's and whose cumulative checksum is right, up to the first
// that is not; only the frames up to the last commit frame among them
// count.
struct JournalHeld {
  uint32_t commits = 0;  // commits it holds (0: none, SQLite would reset it)
  uint32_t frames = 0;   // frames of those commits
  uint32_t page_size = 0;
  // Page 1 in the first commit, with a mark (store_mark.h): its base, the
  // mark of the store it began on.
  bool marked = false;
  uint32_t base = 0;
  // The first 100 bytes (the header) of every page 1 of its commits.
  std::vector<std::array<unsigned char, 100>> first_pages;
};

// The journal open on `fd`, read from its start: false, with errno, where
// it cannot be read.
bool read_journal(int fd, JournalHeld* held);

// Whether the journal `held` continues the store whose first 100 bytes are
// `store` (zeros where the store is shorter: one whose first commit is
// still in its journal): the store is the journal's base (its mark the
// base of the journal's first commit), or holds a page 1 of one of its
// commits (a fold of part of the journal reached it).  A journal that
// holds no commit continues any store; one whose first commit carries no
// mark (an earlier build's, another program's) none.
bool continues(const JournalHeld& held, const std::array<unsigned char, 100>& store);

// What the journal holds, for a message: "3 commits (41 pages)", "no
// commit".
std::string held_text(const JournalHeld& held);

}  // namespace ips::files
