// dental-folio-transfer: moves one dental-history folio ("paciente_ori" +
// "folio_ori") and its dental evolution notes to another patient and folio
// ("paciente_des" + "folio_des").  "paso" "1" tells whether the origin folio
// exists ("00", "01"), "2" gives the destination's next folio number of its
// branch; any other value transfers.  A transfer whose origin patient has no
// folio matching the linked folio ("suc_lnk", "folio_lnk"), or whose origin
// folio has no record, moves nothing; a destination folio that exists is
// refused "KQ-2" / "Ya existe folio - " and its key.  A note whose new key is
// taken stays and is named in the answer.  An origin equal to the
// destination is refused before any file is opened.  Transfers between the
// same two folios take turns, whichever way each goes, and one that fails
// half way puts back what it had moved before it answers the failure.
#include "endpoints/97-patient-merge-and-record-repair-tools/folio-transfer.h"
#include "endpoints/shared/two-key-hold.h"
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/evolucion-odontologia.h"
#include "records/historia-odontologia.h"
#include "routines/common/record-rekey-move.h"

namespace {
using namespace ips;

constexpr const char* kIdentifier = "dental-folio-transfer";
constexpr const char* kDone = "Proceso terminado";

NameField histories_name(Request& req) { return req.data_name("\\PROG\\DATOS\\KQ-HISOD.S17"); }

void transfer_folio(Request& req, const folio::Form& f, routines::MoveLog& log);

void transfer(Request& req, const folio::Form& f) {
  if (f.origin_key() == f.destination_key()) req.fail("KQ-1", "ORIGEN Y DESTINO IGUALES", kIdentifier);
  // Transfers between the same two folios take turns.
  File turn(req, rec::HISTORIA_ODONTOLOGIA, histories_name(req));
  const TwoKeyHold held(turn, f.origin_key(), f.destination_key());
  routines::MoveLog log;
  routines::putting_back_on_failure(req, log, [&] { transfer_folio(req, f, log); });
}

void transfer_folio(Request& req, const folio::Form& f, routines::MoveLog& log) {
  File histories(req, rec::HISTORIA_ODONTOLOGIA, histories_name(req));
  File notes(req, rec::EVOLUCION_ODONTOLOGIA, req.data_name("\\PROG\\DATOS\\KQ-ODEVO.S17"));
  histories.open_io();
  notes.open_io();
  routines::KeptRecords kept;
  if (!folio::linked_folio_found(histories, f)) {
    histories.close();
    notes.close();
    return answer_done_page(req, kDone);
  }
  if (histories.read_by_key(f.destination_key())) {
    histories.close();
    notes.close();
    req.fail("KQ-2", "Ya existe folio - " + f.destination_key(), kIdentifier);
  }
  if (!histories.read_by_key(f.origin_key())) {
    histories.close();
    notes.close();
    return answer_done_page(req, kDone);
  }
  const Record folio_record = histories.rec;
  Record moved = folio_record;
  moved.put(at(0, 23), f.destination_key());
  if (routines::rekey_record(histories, f.origin_key(), moved, &log)) {
    notes.rec.clear();
    notes.rec.put(at(0, 23), f.origin_key());
    if (notes.start(0, Relation::Equal, 23)) {
      while (notes.next() && notes.rec.bytes(0, 23) == f.origin_key()) {
        const Record note = notes.rec;
        Record moved_note = note;
        moved_note.put(at(0, 23), f.destination_key());
        if (!routines::rekey_record(notes, note.key(0), moved_note, &log)) kept.add(note);
      }
    }
  } else {
    kept.add(folio_record);
  }
  histories.close();
  notes.close();
  answer_done_page(req, kept.done_text(kDone));
}

void work(Request& req) {
  const folio::Form f(req);
  File histories(req, rec::HISTORIA_ODONTOLOGIA, histories_name(req));
  if (f.paso == "1 ") return folio::existence_check(req, histories, f, "01");
  if (f.paso == "2 ") return folio::next_folio_number(req, histories, f);
  transfer(req, f);
}

const Endpoint kDentalFolioTransfer{kIdentifier,
                                    {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}},
                                    frames::kNewestCheckedCompany,
                                    work,
                                    {&rec::HISTORIA_ODONTOLOGIA, &rec::EVOLUCION_ODONTOLOGIA},
                                    {answers::record_on(frame_pages::kErrorPage)},
                                    "Moves one dental-history folio and its notes to another patient or folio number"};

}  // namespace

IPS_MODULE(kDentalFolioTransfer)
