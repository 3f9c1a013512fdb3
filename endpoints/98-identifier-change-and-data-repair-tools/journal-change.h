// What the two code changes share (professional-id-change and
// account-code-change): the text key list that names the journal files, the
// journal step that gives a journal file's entries of the old code the new
// one, and the answer line whose fixed-width slots the steps fill.
//
// The key list is a bare name of the request in the temp folder with ".TXT"
// after it; every non-blank line names one journal file by its "|"-separated
// pieces (the first at 0, the second at 17 and the third at 16 of a
// 35-character journal path behind the server and share), a journal of the
// company's own folder.  A list that does not open is answered as that
// file's error.
//
// The journal step parks the entries it moves in a work file of the temp
// folder named by the operator and the request's stamp and made the
// request's own, deletes them from the journal and writes them back under
// their new key once the scan is over.  Every status is tested: an entry
// whose new write fails is written back as it was (a taken key keeps it and
// lists it; any other failure is answered once the step is through), and the
// work file is removed only after a complete step, so that no entry is ever
// only in a file that goes.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"
#include "routines/common/record-rekey-move.h"

namespace ips::idchange {

// The journal paths (35 characters each) of the key list's non-blank lines,
// in their order.
std::vector<std::string> key_list_entries(Request& req, std::string_view list_name);

// A journal file's full name: "\\", the server and share (every "/" as "\")
// and the journal path through the checked path form; a path that does not
// begin with the request's company folder ("\EMPRESA\...") names no file.
NameField journal_name(const Request& req, std::string_view entry);

struct JournalMove {
  int key = 0;                 // the key positioned on
  Field field;                 // the leading part of that key holding the old code
  std::string old_code;        // in that field's bytes
  // The entry of the scan looked at: false leaves it as it is.
  std::function<bool(const Record&)> take;
  // The entry under its new code, as it is written back.
  std::function<void(Record&)> change;
  std::string error_detail;    // of the journal's and the work file's errors
  std::string work_detail;
};

enum class JournalResult { NotOpened, NoEntries, Moved };

// With `log`, every entry written back under its new key is noted there.
// A scan that fails half way puts the entries it had taken out back as they
// were before it answers the failure.
JournalResult move_journal_entries(Request& req, const NameField& journal, std::string_view operator_code,
                                   std::string_view stamp, const JournalMove& move, routines::KeptRecords& kept,
                                   routines::MoveLog* log = nullptr);

// The answer line: its template pieces (with "*" for the double quote) and
// the fixed-width slots between them, named by their keys.
class AnswerLine {
 public:
  struct Slot {
    const char* piece;
    const char* key;
    size_t width;
  };
  AnswerLine(std::vector<Slot> slots, std::string tail) : slots_(std::move(slots)), tail_(std::move(tail)) {}
  void set(const std::string& key, std::string_view value) { values_[key] = std::string(value); }
  // The line with its slots cut or blank-padded and every "*" a double quote.
  std::string text() const;

 private:
  std::vector<Slot> slots_;
  std::string tail_;
  std::map<std::string, std::string> values_;
};

// The kept records as list lines, each {"ARCHIVO":...,"LLAVE":...}, and a
// closing element with both blank; none when nothing was kept.
void kept_lines(Request& req, const routines::KeptRecords& kept);

}  // namespace ips::idchange
