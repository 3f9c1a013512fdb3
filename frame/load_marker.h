// A flat file loaded once.  After a complete load an import leaves a mark
// beside the file ("DetalleFE20210921.csv.CARGADO": the date and time of the
// load and a digest of the lines it loaded); a request that finds the mark
// is answered before it reads the file, and removing the mark allows the
// file to be loaded again.  A file of a fixed name, whose lines change
// from load to load, is refused only when its lines are those the mark's
// digest names (refuse_when_same_lines_loaded).  The mark's name is held
// for the whole run as the same work (frame/same_work.h), so two requests
// on one file take turns: the second waits for the first and finds its
// mark.
//
//   LoadMarker marker(req, plano.name);
//   marker.refuse_when_loaded();     // before any pass
//   ... marker.add(line) for every line loaded ...
//   marker.write();                  // after the load
//
// A load that stores in steps keeps its progress while it runs: after each
// step the request's writes are committed.  Its progress ("CARGANDO", the
// date and time, the lines stored so far in nine digits, the digest of
// those lines and an optional note, the voucher being posted) is a progress
// record of an indexed file the step writes (keep_progress_in): written in
// that file's pending transaction, it is committed with the step's records
// of the file, so that no crash and no power cut leaves the count and what
// the file stores apart.  Like every request, the run holds its commits
// (platform/files/commit_hold.h), so that nothing it stores is committed
// before the step that covers it.
// A request that finds such a record (a run cut short) is not refused: the
// lines it counts are stored already, and the run passes over them (still
// adding them to the digest); a file whose first lines differ from those
// it counts is refused.  At the end the record says the load is complete,
// the commits are flushed to disk, the mark is laid (written beside,
// synced, renamed over, its folder synced) and the record is removed: a
// crash before the mark leaves the record, and the rerun passes over every
// line and lays the mark.  Only a complete "CARGADO" line is a loaded
// file; any other mark is answered as unreadable, naming it.  A load
// without keep_progress_in keeps its progress in the mark itself, as a
// "CARGANDO" line replaced the same way.  A run that finds a record and no
// mark (the user removed the mark) removes the record first: a removed
// mark always means a load from nothing.
//
//   marker.refuse_when_loaded();
//   ... the files opened; marker.keep_progress_in(vouchers);
//   ... marker.add(line); if (marker.stored_before()) continue; ... store ...
//   ... every so many lines: marker.step();
//   marker.write();    // or marker.remove() for a load that leaves no mark,
//                      // or marker.discard() for a run that put back what it stored,
//                      // or marker.take_back() for a run that fails midway
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/same_work.h"

namespace ips {

// SHA-256 of a stream of bytes.
class Sha256 {
 public:
  Sha256();
  void add(std::string_view bytes);
  // The digest in 64 lower-case hexadecimal characters (the stream ends).
  std::string hex();

 private:
  void block(const unsigned char* p);
  uint32_t h_[8];
  unsigned char buffer_[64];
  size_t used_ = 0;
  uint64_t length_ = 0;
};

class LoadMarker {
 public:
  // The mark of the file named by `loaded` (its name with ".CARGADO").
  LoadMarker(Request& req, const NameField& loaded);

  // Takes the mark's name as the same work and answers the request when the mark
  // is there: code "KQ-2", text "PLANO YA CARGADO", the date and time of the
  // load and the mark's name (to remove for a load on purpose), detail the
  // endpoint's identifier; a mark that holds no complete line, "MARCA DE
  // CARGA ILEGIBLE" and its name.
  void refuse_when_loaded();
  // For a file loaded under a fixed name whose lines change from load to
  // load: reads `lines` (closed; opened for input here, read to its end and
  // closed) for the digest of its lines, then refuses as refuse_when_loaded
  // only a mark of a complete load of the same lines.  The mark of a load
  // of other lines lets the load go on, and write replaces it.
  void refuse_when_same_lines_loaded(File& lines);
  // The indexed file whose commits carry the load's progress: one the
  // request has open for update, written by every step (the vouchers the
  // lines become).  Reads the progress an earlier run cut short left in it.
  // Call it after refuse_when_loaded, before the first add.
  void keep_progress_in(File& carrier);
  // One line of what is loaded, for the digest.  When it is the last of the
  // lines an earlier run stored, their digest must be the mark's: otherwise
  // the request is answered "KQ-2", "PLANO CAMBIADO, YA CARGADAS n LINEAS",
  // the date and time of that run and the mark's name.
  void add(std::string_view line);
  // The line just added was stored by an earlier run cut short.
  bool stored_before() const { return added_ <= earlier_lines_; }
  // It was stored by that run's last commit (a step of `per_step` lines, or
  // the end's commit of the lines after the last step): a request commits
  // its files one after another in the order it opened them, so that a
  // crash between two of them may have left the files committed after the
  // count's behind it, for the rerun to complete.
  bool stored_in_last_commit(long per_step) const {
    return stored_before() && added_ > (earlier_lines_ - 1) / per_step * per_step;
  }
  // The lines an earlier run cut short stored, and its note ("" for none).
  long earlier_lines() const { return earlier_lines_; }
  const std::string& earlier_note() const { return earlier_note_; }
  // The lines added so far.
  long lines() const { return added_; }

  // A step of the load: commits every write of the request, then marks the
  // lines added so far as stored.
  void step();
  // Marks what the run is about to store (the lines added so far, the note)
  // without committing: with keep_progress_in the note is committed with
  // what the run stores next, so a rerun that finds it finds that commit's
  // records too; without, a rerun finds the note and looks whether the run
  // got as far as the commit.
  void note(std::string_view text);
  // Commits every write of the request (the progress record saying the load
  // is complete), waits for them to reach the disk, then lays the mark of the
  // complete load and removes the record.
  void write();
  // Commits every write of the request with the progress record saying the
  // load is complete and leaves no mark, then removes the mark: for a load
  // that a later request may repeat at will (or one that refused lines), the
  // mark only telling a rerun what a run cut short stored.  A rerun cut
  // short before the removal passes over every line and removes the mark,
  // whether it ends with write or with remove.
  void remove();
  // For a run that put back everything it stored: commits every write of
  // the request (the putting back) with the progress record removed, then
  // removes the mark, so that the file, mended, loads from nothing.
  void discard();
  // For a run that fails after it began to store, in one commit with the
  // rest of its request: every write the request has not committed is taken
  // back (what the run stored and its progress; platform/files/
  // held_take_back.h), then discard, so that the file, mended, loads from
  // nothing.  What another request stored meanwhile stays.
  void take_back();
  const NameField& name() const { return file_.name; }

 private:
  void write_progress(std::string_view note);
  std::string progress_line(std::string_view head, std::string_view note);
  // Reads a "CARGANDO" line (of the mark or of the record): false when it is none.
  bool take_progress(const std::string& text);
  void lay_mark(const std::string& line);
  // What writing the mark (or its line beside) gave: a short run moved
  // before it runs again, a failure fails the load.
  void mark_written(files::Status written, const std::string& error);
  void remove_mark();
  [[noreturn]] void unreadable();

  Request& req_;
  File file_;
  Sha256 digest_;
  long added_ = 0;
  long earlier_lines_ = 0;
  std::string earlier_digest_, earlier_note_;
  std::string lines_digest_;     // refuse_when_same_lines_loaded: the lines' digest
  std::string earlier_when_;     // "YYYYMMDD HHMMSS" of the run that left the progress
  std::string carrier_;          // keep_progress_in: the file's local path
  std::string progress_key_;     // the mark's name, the record's key
  bool complete_before_ = false;  // the record said the load was complete
  bool mark_found_ = false;       // a mark of a run in progress is there (or laid by this run)
  bool stepped_ = false;          // a step of this run committed what it stored
  std::optional<SameWork> turn_;  // from the refusal's test to the end of the load
};

}  // namespace ips
