// The key list, the journal step and the answer line of the code changes.

#include "endpoints/98-identifier-change-and-data-repair-tools/journal-change.h"

#include <algorithm>
#include <cctype>

#include "frame/json.h"
#include "frame/work_names.h"
#include "platform/files/record_file.h"
#include "records/archivo-texto.h"
#include "records/movimiento-diario.h"

namespace ips::idchange {

namespace {
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
bool blank_line(std::string_view s) { return s.find_first_not_of(std::string_view(" \0", 2)) == std::string::npos; }
}  // namespace

std::vector<std::string> key_list_entries(Request& req, std::string_view list_name) {
  File list(req, rec::ARCHIVO_TEXTO,
            joined_work_file_name(Request::temp_folder(), {rtrim(list_name)}, ".TXT", 150));
  list.open_input();
  std::vector<std::string> entries;
  std::string line;
  while (list.read_line(&line)) {
    if (blank_line(line)) continue;
    const std::vector<std::string_view> pieces = split_pieces(line, 3);
    std::string entry(35, ' ');
    if (pieces.size() > 0) entry.replace(0, 16, fit(pieces[0], 16));
    if (pieces.size() > 1) entry.replace(17, 3, fit(pieces[1], 3));
    if (pieces.size() > 2) entry.replace(16, 19, fit(pieces[2], 19));
    entries.push_back(entry);
  }
  list.close();
  return entries;
}

NameField journal_name(const Request& req, std::string_view entry) {
  NameField name = req.server_name(100);
  if (!name.append_path_item(fit(entry, 35))) name.refuse();
  // The path begins with the request's company folder: a list names the
  // journals of its own company only.
  const std::string company = "\\" + upper(rtrim(req.company_dir())) + "\\";
  if (rtrim(req.company_dir()).empty() || upper(entry.substr(0, std::min(entry.size(), company.size()))) != company)
    name.refuse();
  return name;
}

JournalResult move_journal_entries(Request& req, const NameField& journal_file, std::string_view operator_code,
                                   std::string_view stamp, const JournalMove& m, routines::KeptRecords& kept,
                                   routines::MoveLog* log) {
  File journal(req, rec::MOVIMIENTO_DIARIO, journal_file);
  journal.error_detail = m.error_detail;
  if (journal.try_open(OpenMode::InputOutput).str()[0] != '0') return JournalResult::NotOpened;
  journal.rec.clear();
  journal.rec.put(m.field, m.old_code);
  if (!journal.start(m.key, Relation::Equal, m.field.width)) {
    journal.close();
    return JournalResult::NoEntries;
  }
  const NameField work_name = joined_work_file_name(Request::temp_folder(), {fit(operator_code, 4), fit(stamp, 6)},
                                                    unique_name_part() + ".TMP");
  File work(req, rec::MOVIMIENTO_DIARIO, work_name);
  work.error_detail = m.work_detail;
  // The entries as they were read, each parked before it leaves the journal.
  // A journal read or delete that fails on the way (an entry another request
  // holds past the lock wait) ends the scan: the entries parked so far go
  // back as they were, and then the failure is answered.
  work.open_output();
  Status scan{'0', '0'};
  journal.routine = work.routine = true;
  try {
    while (journal.next() && journal.rec.get(m.field) == m.old_code) {
      if (!m.take(journal.rec)) continue;
      work.rec = journal.rec;
      work.write_must();
      journal.erase_must();
    }
  } catch (const RoutineFailure& f) {
    scan = f.status;
  }
  journal.routine = work.routine = false;
  work.close();
  work.open_input();
  Status failed{'0', '0'};
  while (work.next()) {
    if (!scan.is("00")) {
      // An entry whose delete did not happen is still there.
      journal.rec = work.rec;
      if (!journal.read()) {
        journal.rec = work.rec;
        journal.check(journal.try_write());
      }
      continue;
    }
    Record moved = work.rec;
    m.change(moved);
    journal.rec = moved;
    const Status written = journal.try_write();
    if (written.str()[0] == '0') {
      if (log) log->note(journal, work.rec, moved);
      continue;
    }
    // Back as it was read: its own key is free, it left it.
    journal.rec = work.rec;
    journal.check(journal.try_write());
    kept.add(work.rec);
    if (!written.is("22") && failed.is("00")) failed = written;
  }
  work.close();
  journal.close();
  files::remove_file(work_name.name());
  if (!scan.is("00")) journal.check(scan);
  if (!failed.is("00")) journal.check(failed);
  return JournalResult::Moved;
}

std::string AnswerLine::text() const {
  std::string line;
  for (const Slot& s : slots_) {
    line += s.piece;
    auto it = values_.find(s.key);
    line += fit(it == values_.end() ? std::string_view() : std::string_view(it->second), s.width);
  }
  line += tail_;
  for (char& c : line)
    if (c == '*') c = '"';
  return line;
}

void kept_lines(Request& req, const routines::KeptRecords& kept) {
  if (kept.empty()) return;
  for (const auto& k : kept.list())
    req.line(JsonElement().pair("ARCHIVO", k.file).pair("LLAVE", std::string(rtrim(k.key))).closed());
  req.line(JsonElement().pair("ARCHIVO", "").pair("LLAVE", "").closed());
}

}  // namespace ips::idchange
