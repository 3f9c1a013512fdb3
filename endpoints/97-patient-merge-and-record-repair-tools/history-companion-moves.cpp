// The companion records of a clinical-history folio moved with it.

#include "endpoints/97-patient-merge-and-record-repair-tools/history-companion-moves.h"

#include "endpoints/shared/clinical-year-slots.h"
#include "records/archivo-nopos.h"
#include "records/control-dispensacion.h"
#include "records/documentos-historia.h"
#include "records/evolucion-detallada.h"
#include "records/evolucion-historia.h"

namespace ips::folio {

namespace {
namespace cd = rec::dispensacion;

constexpr uint32_t kHistoryKey = 23;

// Visits once each record of `file` (open) whose prime key begins with the
// history key `origin`, in key order; `visit` gets a copy of the record.
template <class Visit>
void each_of_folio(File& file, const std::string& origin, Visit visit) {
  file.rec.clear();
  file.rec.put(at(0, kHistoryKey), origin);
  if (!file.start(0, Relation::Equal, kHistoryKey)) return;
  while (file.next() && file.rec.bytes(0, kHistoryKey) == origin) {
    Record r = file.rec;
    visit(r);
  }
}

// Moves one record of a folio to the destination history key.
bool move_to(File& file, Record& r, const std::string& destination, routines::KeptRecords& kept) {
  const std::string old_key(r.key(0));
  Record moved = r;
  moved.put(at(0, kHistoryKey), destination);
  if (routines::rekey_record(file, old_key, moved)) return true;
  kept.add(r);
  return false;
}

// The detailed evolutions of the origin folio in one year slot, through two
// handles of the slot's file: each is written under the destination before
// it is deleted at the origin; one whose destination key is taken stays.
void move_details(Request& req, const HistoryMove& m, int slot, routines::KeptRecords& kept) {
  File origin(req, rec::EVOLUCION_DETALLADA, clinical::evolution_detail_file(req, slot));
  File destination(req, rec::EVOLUCION_DETALLADA, clinical::evolution_detail_file(req, slot));
  origin.open_io();
  destination.open_io();
  each_of_folio(origin, m.origin_key(), [&](Record& r) {
    Record moved = r;
    moved.put(at(0, kHistoryKey), m.destination_key());
    destination.rec = moved;
    if (!destination.write()) {
      kept.add(r);
      return;
    }
    origin.rec = r;
    origin.erase_must();
  });
  origin.close();
  destination.close();
}

void move_evolutions(Request& req, const HistoryMove& m, routines::KeptRecords& kept) {
  for (int slot = clinical::kFirstYearSlot; slot <= clinical::last_year_slot(req); ++slot) {
    File notes(req, rec::EVOLUCION_HISTORIA, clinical::evolution_file(req, slot));
    notes.open_io();
    bool details_moved = false;
    each_of_folio(notes, m.origin_key(), [&](Record& r) {
      if (!move_to(notes, r, m.destination_key(), kept) || details_moved) return;
      move_details(req, m, slot, kept);
      details_moved = true;
    });
    notes.close();
  }
}

void move_documents(Request& req, const HistoryMove& m, routines::KeptRecords& kept) {
  File documents(req, rec::DOCUMENTOS_HISTORIA, req.data_name(rec::DOCUMENTOS_HISTORIA.default_name));
  documents.open_io();
  each_of_folio(documents, m.origin_key(), [&](Record& r) { move_to(documents, r, m.destination_key(), kept); });
  documents.close();
}

// A dispensing record's key under the destination patient: the date within
// the century, the four characters at 56, "1" and the patient's last five
// characters.
std::string dispensing_key(const Record& r, std::string_view patient) {
  return std::string(r.bytes(50, 6)) + std::string(r.bytes(56, 4)) + "1" + std::string(patient.substr(10, 5));
}

void move_dispensing(Request& req, const HistoryMove& m, routines::KeptRecords& kept) {
  for (int slot = clinical::kFirstYearSlot; slot <= clinical::last_year_slot(req); ++slot) {
    File dispensing(req, rec::CONTROL_DISPENSACION, clinical::dispensing_file(req, slot));
    if (!dispensing.open_io_or_missing()) continue;
    dispensing.rec.clear();
    dispensing.rec.put(cd::FOLIO, m.origin_folio);
    if (dispensing.start(1, Relation::Equal)) {
      while (dispensing.next() && dispensing.rec.get(cd::FOLIO) == m.origin_folio) {
        if (dispensing.rec.get(cd::PATIENT) != m.origin_patient) continue;
        const Record r = dispensing.rec;
        Record moved = r;
        moved.put(cd::PATIENT, m.destination_patient);
        moved.put(cd::FOLIO, m.destination_folio);
        moved.put(cd::KEY, dispensing_key(r, m.destination_patient));
        if (!routines::rekey_record(dispensing, r.key(0), moved)) kept.add(r);
      }
    }
    dispensing.close();
  }
}

void move_justifications(Request& req, const HistoryMove& m, routines::KeptRecords& kept) {
  File nopos(req, rec::ARCHIVO_NOPOS, req.data_name(rec::ARCHIVO_NOPOS.default_name));
  nopos.open_io();
  each_of_folio(nopos, m.origin_key(), [&](Record& r) { move_to(nopos, r, m.destination_key(), kept); });
  nopos.close();
}

}  // namespace

void move_companion_records(Request& req, const HistoryMove& move, routines::KeptRecords& kept) {
  move_evolutions(req, move, kept);
  move_documents(req, move, kept);
  move_dispensing(req, move, kept);
  move_justifications(req, move, kept);
}

}  // namespace ips::folio
