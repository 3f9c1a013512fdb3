// history-folio-transfer: moves one clinical-history folio ("paciente_ori"
// + "folio_ori") with what hangs from it to another patient and folio
// ("paciente_des" + "folio_des").  "paso" "1" tells whether the origin folio
// exists ("00", "08"), "2" gives the destination's next folio number of its
// branch; any other value transfers.  Before anything moves, the origin
// patient must have a folio that matches the linked folio ("suc_lnk",
// "folio_lnk"; refused "KQ-1" / "FOLIO VINCULADO NO EXISTE") and the
// destination folio must be free ("KQ-1" / "FOLIO YA EXISTE").  Then the
// origin patient's triage records pass to the destination patient, each
// with its audit copy (CON090), the folio record moves, its detailed history
// with it (history-folio-transfer-A), and the companion records follow.  A
// record whose new key is taken stays and is named in the answer.  An origin
// equal to the destination is refused before any file is opened.  Transfers
// between the same two folios take turns, whichever way each goes.
#include "endpoints/97-patient-merge-and-record-repair-tools/folio-transfer.h"
#include "endpoints/97-patient-merge-and-record-repair-tools/history-companion-moves.h"
#include "endpoints/97-patient-merge-and-record-repair-tools/routine-failure-text.h"
#include "endpoints/shared/two-key-hold.h"
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-aud.h"
#include "records/archivo-nopos.h"
#include "records/archivo-triage.h"
#include "records/control-dispensacion.h"
#include "records/documentos-historia.h"
#include "records/evolucion-detallada.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "records/historia-detallada.h"
#include "routines/clinical/history-folio-transfer-a-detailed-history-move.h"
#include "routines/common/con090-audit-copy.h"
#include "routines/common/record-rekey-move.h"

namespace {
using namespace ips;
namespace t = rec::triage;

constexpr const char* kIdentifier = "history-folio-transfer";
constexpr const char* kDetailRoutine = "history-folio-transfer-A";

std::string server_prefix(Request& req) { return req.server_name(30).field(); }
std::string directory_value(Request& req) { return fit("\\" + std::string(rtrim(req.company_dir())), 30); }

// The audit copy of a triage record written under the destination patient.
void audit_copy(Request& req, const Record& moved) {
  using B = routines::Con090Block;
  B b;
  B::set(b.server, server_prefix(req));
  B::set(b.directory, directory_value(req));
  B::set(b.identification, "9999999999");
  B::set(b.name_m1, "99");
  B::set(b.name_a1, moved.bytes(4, 2));
  B::set(b.operator_code, req.item("operator"));
  B::set(b.process, "TRIA15");
  B::set(b.novelty, "W");
  B::set(b.record, moved.bytes(0, 27));
  B::set(b.kind, "TRIAGE");
  routines::CON090(req, b);
  if (!b.ok()) req.fail("KQ-2", std::string(b.code, 2), std::string(b.message, sizeof b.message));
}

// The origin patient's triage records, once each, under the destination
// patient.  The same patient on both sides moves nothing (the keys stay).
void move_triage(Request& req, const folio::Form& f, routines::KeptRecords& kept) {
  if (f.origin_patient == f.destination_patient) return;
  File triage(req, rec::ARCHIVO_TRIAGE, req.data_name(rec::ARCHIVO_TRIAGE.default_name));
  triage.open_io();
  triage.rec.clear();
  triage.rec.put(t::PATIENT_IDENTIFIER, f.origin_patient);
  if (triage.start(1, Relation::Equal)) {
    while (triage.next() && triage.rec.get(t::PATIENT_IDENTIFIER) == f.origin_patient) {
      const Record r = triage.rec;
      Record moved = r;
      moved.put(t::PATIENT_IDENTIFIER, f.destination_patient);
      if (!routines::rekey_record(triage, r.key(0), moved)) {
        kept.add(r);
        continue;
      }
      audit_copy(req, moved);
    }
  }
  triage.close();
}

void move_detailed_history(Request& req, const folio::Form& f) {
  using B = routines::HistoryFolioTransferABlock;
  B b;
  B::set(b.server, server_prefix(req));
  B::set(b.directory, directory_value(req));
  B::set(b.origin_patient, f.origin_patient);
  B::set(b.origin_folio, f.origin_folio);
  B::set(b.destination_patient, f.destination_patient);
  B::set(b.destination_folio, f.destination_folio);
  routines::HISTORY_FOLIO_TRANSFER_A(req, b);
  if (!b.ok())
    req.fail("KQ-2", routine_failure_text(b.code, b.message, sizeof b.message), kDetailRoutine);
}

void transfer(Request& req, const folio::Form& f) {
  if (f.origin_key() == f.destination_key()) req.fail("KQ-1", "ORIGEN Y DESTINO IGUALES", kIdentifier);
  routines::KeptRecords kept;
  // Transfers between the same two folios take turns: a second one of the
  // origin finds the destination folio taken before anything moves, an
  // opposite one finds the folio moved and moves it back.
  File turn(req, rec::HISTORIA_CLINICA, req.data_name(rec::HISTORIA_CLINICA.default_name));
  const TwoKeyHold held(turn, f.origin_key(), f.destination_key());
  File histories(req, rec::HISTORIA_CLINICA, req.data_name(rec::HISTORIA_CLINICA.default_name));
  histories.error_detail = f.origin_key();
  histories.open_io();
  // The gate and the destination check come before any record moves.
  if (!folio::linked_folio_found(histories, f)) {
    histories.close();
    req.fail("KQ-1", "FOLIO VINCULADO NO EXISTE", kIdentifier);
  }
  if (histories.read_by_key(f.destination_key())) {
    histories.close();
    req.fail("KQ-1", "FOLIO YA EXISTE", kIdentifier);
  }
  move_triage(req, f, kept);
  if (histories.read_by_key(f.origin_key())) {
    Record moved = histories.rec;
    moved.put(at(0, 23), f.destination_key());
    histories.error_detail = f.destination_key();
    if (!routines::rekey_record(histories, f.origin_key(), moved)) {
      // Written meanwhile by another request: the folio and all that hangs
      // from it stay.
      histories.close();
      req.fail("KQ-1", "FOLIO YA EXISTE", kIdentifier);
    }
    histories.error_detail = f.origin_key();
    move_detailed_history(req, f);
  }
  folio::move_companion_records(
      req, {f.origin_patient, f.origin_folio, f.destination_patient, f.destination_folio}, kept);
  histories.close();
  answer_done_page(req, kept.done_text("Proceso terminado"));
}

void work(Request& req) {
  const folio::Form f(req);
  if (f.paso == "1 " || f.paso == "2 ") {
    File histories(req, rec::HISTORIA_CLINICA, req.data_name(rec::HISTORIA_CLINICA.default_name));
    histories.error_detail = f.paso == "1 " ? f.origin_key() : f.destination_key();
    if (f.paso == "1 ") return folio::existence_check(req, histories, f, "08");
    return folio::next_folio_number(req, histories, f);
  }
  transfer(req, f);
}

const Endpoint kHistoryFolioTransfer{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}},
    frames::kNewestCheckedCompany,
    work,
    {&rec::HISTORIA_CLINICA, &rec::ARCHIVO_TRIAGE, &rec::ARCHIVO_AUD, &rec::HISTORIA_DETALLADA,
     &rec::EVOLUCION_HISTORIA, &rec::EVOLUCION_DETALLADA, &rec::DOCUMENTOS_HISTORIA, &rec::CONTROL_DISPENSACION,
     &rec::ARCHIVO_NOPOS},
    {answers::record_on(frame_pages::kErrorPage)},
    "Moves one clinical-history folio, with the records that hang from it, to another patient or folio"};

}  // namespace

IPS_MODULE(kHistoryFolioTransfer)
