// history-folio-transfer-A: a folio's detailed history moved to another
// patient and folio.

#include "routines/clinical/history-folio-transfer-a-detailed-history-move.h"

#include "records/historia-detallada.h"

namespace ips::routines {

namespace {
std::string_view view(const char* p, size_t n) { return std::string_view(p, n); }
}  // namespace

NameField detailed_history_name(std::string_view server, std::string_view patient) {
  NameField file(40, "\\PROG\\DATOS\\KQ-HCDETA-X.S17");
  // Fitting to 15 characters first keeps position 14 in range for a shorter identifier. A
  // 15-character identifier ending in 7 gives KQ-HCDETA-7.S17.
  file.fill_item("X", fit(patient, 15).substr(14, 1));
  NameField name(100, rtrim(server));
  name.append(file.name());
  // Only the text of the inner name is appended, so its refusal has to be carried over by hand.
  if (file.refused()) name.refuse();
  return name;
}

void HISTORY_FOLIO_TRANSFER_A(Request& req, HistoryFolioTransferABlock& b) {
  namespace hd = rec::historia_detallada;
  const std::string server(view(b.server, 30));
  // Patient (15) and folio (8) form the first 23 characters of the key, which select the folio's
  // records.
  const std::string origin = std::string(view(b.origin_patient, 15)) + std::string(view(b.origin_folio, 8));
  const std::string destination =
      std::string(view(b.destination_patient, 15)) + std::string(view(b.destination_folio, 8));
  try {
    File from(req, rec::HISTORIA_DETALLADA, detailed_history_name(server, view(b.origin_patient, 15)));
    File to(req, rec::HISTORIA_DETALLADA, detailed_history_name(server, view(b.destination_patient, 15)));
    from.routine = true;
    to.routine = true;
    from.open_io();
    to.open_io();
    from.rec.clear();
    from.rec.put(at(0, 23), origin);
    if (from.start(0, Relation::Equal, 23)) {
      while (from.next() && from.rec.bytes(0, 23) == origin) {
        Record moved = from.rec;
        moved.put(at(0, 23), destination);
        // Skipping here leaves the origin record unerased and the one at the destination
        // untouched.
        if (to.read_by_key(moved.key(0))) continue;
        to.rec = moved;
        to.write_must();
        // Erased only after the write succeeded, so a failure between the two leaves the record
        // under both keys rather than under none. Records moved before a failure stay moved.
        from.erase_must();
      }
    }
    from.close();
    to.close();
  } catch (const RoutineFailure& f) {
    move_text(b.code, 2, f.status.str());
    move_text(b.message, 70, std::string_view(f.name).substr(0, 70));
  }
}

}  // namespace ips::routines
