// objection-accounting-post-B and -D: the glosa entries of one mark and of
// the run's period taken out of the journal of a period folder, each with
// its posting in the invoice header.

#include <cstring>

#include "records/movimiento-diario.h"
#include "routines/call-block.h"
#include "routines/postings/invoice-header-field-update.h"
#include "routines/postings/objection-accounting-post.h"

namespace ips::routines {

namespace m = rec::movimiento_diario;

ObjectionRemovalBlock::ObjectionRemovalBlock() { blank_block(*this); }
void ObjectionRemovalBlock::reset() { reset_return(*this); }
bool ObjectionRemovalBlock::failed() const { return return_failed(*this); }
void ObjectionRemovalBlock::set_period(std::string_view first, std::string_view last) {
  move_text(period_first, sizeof period_first, first);
  move_text(period_last, sizeof period_last, last);
}

NameField objection_journal_name(std::string_view server, std::string_view directory, std::string_view path) {
  NameField n = routine_file_name(server, directory.substr(0, 30), "");
  n.append_path_item(rtrim(path));
  n.append("KQ-ARCHMOV.DAT");
  return n;
}

void take_out_of_header(Request& req, std::string_view server, std::string_view directory, const Record& line) {
  HeaderFieldBlock h;
  h.set_server(server);
  h.set_directory(directory);
  h.set_invoice(line.get(m::DOCUMENTO));
  h.set_voucher(line.get(m::COMPROBANTE));
  // The journal date is YYMMDD, so its first four characters are the year and month: 240315 gives
  // "2403".
  h.set_period(line.get(m::FECHA).substr(0, 4));
  INVOICE_HEADER_FIELD_UPDATE(req, h);
  if (h.failed()) throw RoutineFailure{Status(h.code[0], h.code[1]), h.message_text()};
}

// The walk starts at the first line reference that begins with the mark and stops at the first
// that does not, so it depends on index 1 being in line-reference order. Entries removed before a
// failure stay removed.
void OBJECTION_ACCOUNTING_REMOVE(Request& req, ObjectionRemovalBlock& b, char mark) {
  const std::string first(b.period_first, 8), last(b.period_last, 8);
  const std::string_view server(b.server, 30), directory(b.directory, 35);
  File journal(req, rec::MOVIMIENTO_DIARIO, objection_journal_name(server, directory, std::string_view(b.path, 9)));
  journal.routine = true;
  try {
    journal.open_io();
    journal.rec.put(m::COMPROBANTE, std::string(1, mark));
    if (journal.start(1, Relation::GreaterEqual)) {
      while (journal.next() && journal.rec.get(m::COMPROBANTE)[0] == mark) {
        const std::string dated = "20" + journal.rec.str(m::FECHA);
        // Both ends of the period count, and text comparison works because both sides are
        // YYYYMMDD: 240331 becomes 20240331 and lies inside 20240301 to 20240331. An entry outside
        // is passed over rather than ending the walk, because the order is by reference and not by
        // date.
        if (dated < first || dated > last) continue;
        // The header comes first: a failure there throws before the journal entry is erased, so
        // the entry is still there for a later run.
        take_out_of_header(req, server, directory, journal.rec);
        journal.erase_must();
      }
    }
    journal.close();
  } catch (const RoutineFailure& f) {
    std::memcpy(b.code, f.status.str().data(), 2);
    move_text(b.message, sizeof b.message, f.name);
  }
}

}  // namespace ips::routines
