// What the two glosa accounting endpoints share (objection-accounting-by-bill
// for one invoice, objection-accounting-post for a period): the name of a
// run's work file, the selection of a glosa's values into it (the latest of
// states 5, 4 and 2 of each of its lines 1 to 20 dated in the period, summed
// per invoice and state; the accepted value's split by concept and cost
// centre made to add up to the accepted total and merged into the record's
// 30 entries), its "GLOSAS" list and the posting call.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "routines/postings/objection-accounting-post.h"

namespace ips::glosa_accounting {

// The run's work file in the temp folder: the operator, the time HHMMSS, a
// part of the request's own and ".TMP", within the 35 characters that the
// posting routine takes.
NameField work_file_name(const Request& req, std::string_view operator_code);

class Selection {
 public:
  // `work` open for update; `first` and `last` the period, YYYYMMDD;
  // `keep_code`: the glosa code of a glosa of state 2 goes into its record
  // (the by-invoice build).
  Selection(Request& req, File& work, std::string_view first, std::string_view last, bool keep_code);

  // One glosa (its record as read; the split tables change in a copy).
  // An accepted amount that finds no free entry of the 30 ends the request
  // with an error answer, before anything is posted.
  void add(const Record& glosa);

 private:
  void reconcile(Record& glosa, int state, const Decimal& total);
  void spread(Record& glosa, bool first_split, const Decimal& sum, const Decimal& total);
  void merge(const Record& glosa, int state);

  Request& req_;
  File& work_;
  std::string first_, last_;
  bool keep_code_;
};

// The 16-character edit of an amount: twelve integer positions without
// leading zeros, the point, two decimals and "-" or a blank; zero: blanks.
std::string edited(const Decimal& v);

struct ListForm {
  // Only records whose state date copy lies in the period are listed.
  bool period_only = false;
  std::string first, last;
  // "LLAVE" is the invoice key and a blank (the short-key client).
  bool short_key = false;
};
// The "GLOSAS" list of the work file (open for input, read to its end): a
// record line, its 30 entries, the closing entry and "]}," per record.
void list_work(Request& req, File& work, const ListForm& form);
// The blank record line and "]}]}".
void close_list(Request& req);

// The posting call's parameters of a run: the server, "\" and the company
// directory, the path piece, the run's work file, the posting date and
// operator items and the period.
void set_run(routines::ObjectionPostBlock& block, Request& req, const File& work, std::string_view first,
             std::string_view last);

// The posting of the work file (closed) under the exclusive lock of the
// company's journal folder, taken before the first removal and held until
// the routine returns: the lock is `journal_lock`'s, which the caller took.
// A failure is answered "KQ-2" with the routine's code (a refused record:
// its message) and the routine's identifier.
void post(Request& req, routines::ObjectionPostBlock& block);
// The run's room in its invoice headers, checked before a run that takes
// its period's entries out first: a refusal answered as the posting's.
void check_room(Request& req, routines::ObjectionPostBlock& block);

// The journal of the request's period folder, whose name the lock takes.
NameField journal_name(const Request& req);

}  // namespace ips::glosa_accounting
