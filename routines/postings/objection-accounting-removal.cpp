// objection-accounting-post-B and -D: the glosa entries of one mark and of
// the run's period taken out of the journal of a period folder.

#include <cstring>

#include "records/movimiento-diario.h"
#include "routines/call-block.h"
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

void OBJECTION_ACCOUNTING_REMOVE(Request& req, ObjectionRemovalBlock& b, char mark) {
  const std::string first(b.period_first, 8), last(b.period_last, 8);
  File journal(req, rec::MOVIMIENTO_DIARIO,
               objection_journal_name(std::string_view(b.server, 30), std::string_view(b.directory, 35),
                                      std::string_view(b.path, 9)));
  journal.routine = true;
  try {
    journal.open_io();
    journal.rec.put(m::COMPROBANTE, std::string(1, mark));
    if (journal.start(1, Relation::GreaterEqual)) {
      while (journal.next() && journal.rec.get(m::COMPROBANTE)[0] == mark) {
        const std::string dated = "20" + journal.rec.str(m::FECHA);
        if (dated >= first && dated <= last) journal.erase_must();
      }
    }
    journal.close();
  } catch (const RoutineFailure& f) {
    std::memcpy(b.code, f.status.str().data(), 2);
    move_text(b.message, sizeof b.message, f.name);
  }
}

}  // namespace ips::routines
