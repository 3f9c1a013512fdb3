// record-rekey: moves a record of an indexed file to a new prime key.  The
// record under its new key is written first and the record of the old key
// deleted only once that write is done, so no failure on the way leaves the
// record under neither key: a new key another record holds already is
// answered to the caller (nothing written, nothing deleted), and a write that
// fails for another reason goes to the file's error procedure with the old
// record still in place.  The tools that re-key vouchers, patients and
// ledger entries move their records through it.
//
//   if (!routines::rekey_record(vouchers, old_key, moved)) ... another number
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"

namespace ips::routines {

class MoveLog;

// `moved` is the record under its new prime key, a record of `file`'s layout;
// `old_key` the prime key the record stands under now.  True when it was
// moved; false when `moved`'s key is taken.  The file's area holds `moved`
// afterwards.
// With `log`, the move is noted there.
bool rekey_record(File& file, std::string_view old_key, const Record& moved, MoveLog* log = nullptr);

// The same move for a record whose prime key stays and whose changed field
// lies in alternate keys only (a patient identifier): one rewrite of the
// record last read through `file`, so the record is never off file.  False
// when a key without duplicates that the change gives it is taken by
// another record: nothing is changed.  Any failing status goes to the file's
// error procedure.
bool rekey_in_place(Request& req, File& file, const Record& moved, MoveLog* log = nullptr);

// The records a run of moves left where they were because their new key was
// taken, by file description and prime key, for the run's answer.
class KeptRecords {
 public:
  struct Kept {
    std::string file;  // the file description's name ("ARCHIVO-CITAS")
    std::string key;   // the record's prime key as stored
  };
  void add(const Record& r) { kept_.push_back({r.layout().name, std::string(r.key(0))}); }
  const std::vector<Kept>& list() const { return kept_; }
  bool empty() const { return kept_.empty(); }
  // Every record noted so far is committed: it stays as the run left it
  // whatever the request meets after (a failure takes back only what no
  // commit took).  How many those are.
  void committed() { committed_ = kept_.size(); }
  size_t committed_count() const { return committed_; }
  // `done` ("Proceso terminado"), and when records stayed " - NO MOVIDOS: "
  // and each as its file and key (trailing blanks cut), "; " between, the
  // whole cut to `width` characters.
  std::string done_text(std::string_view done, size_t width = 1000) const;

 private:
  std::vector<Kept> kept_;
  size_t committed_ = 0;
};

// The moves a run made, so that a run that fails half way puts back what it
// had moved instead of answering a failure over a half-done change.  Each
// move is kept as the bytes it changed (old and new), not as whole records:
// a run may move thousands of large records.
class MoveLog {
 public:
  // `before` is the record as it stood, `after` as the run wrote it through
  // `file` (same layout; the prime key may differ).
  void note(const File& file, const Record& before, const Record& after);
  bool empty() const { return moves_.empty(); }

  // Puts back, the last move first, every noted record that still stands
  // as the run wrote it: the changed bytes get their old values (a record
  // whose prime key moved is deleted under its new key and written again
  // under its old one; when that write fails it is written back as moved).  A record that another request changed since, in the
  // bytes the run changed, is left as it stands.  The put-back is
  // committed (with whatever else the request holds uncommitted).  The
  // records that could not be put back (a failing file, a lock held past
  // the wait, a commit that fails) are listed.
  KeptRecords put_back(Request& req);

 private:
  struct Piece {
    uint32_t offset;
    std::string before, after;
  };
  struct Move {
    NameField name;        // the file's name
    const Layout* layout;
    std::string key;       // the prime key the record stands under after the move
    std::vector<Piece> pieces;
  };
  std::vector<Move> moves_;
};

// Runs `work`, the moving part of a request, and commits what it wrote.  When
// it ends in an error answer (or a routine's failure), or its commit is
// refused, what the request wrote since its last commit is
// taken back, and the moves its commits made (a run that commits in steps)
// are put back and committed, before the answer goes; the answer is the
// failure as it was, and when some moves could not be put back its text
// names them after " - MOVIDOS: ".
void putting_back_on_failure(Request& req, MoveLog& log, const std::function<void()>& work);

// Runs `work`, the deleting part of a request.  When it ends in an error
// answer (or a routine's failure) after `deleted` noted records that were
// committed (KeptRecords::committed: the deletions that stay, the request's
// other writes being taken back), the failure's text names those after
// " - BORRADOS: ", each as its file and key, "; " between; those that do
// not fit in the text are counted at its end (" Y 12 MAS").  So a failure
// half way is never answered as if nothing had gone, nor names a record
// that the failure puts back.
void naming_deleted_on_failure(Request& req, const KeptRecords& deleted, const std::function<void()>& work);

}  // namespace ips::routines
