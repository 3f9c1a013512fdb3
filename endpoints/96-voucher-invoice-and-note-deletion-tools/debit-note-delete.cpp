// debit-note-delete: deletes a run of the company's debit notes
// ("\CONTROL\KQ-NOTADEBITO.DAT"): every note whose key lies from the first to
// the last key of the setting debit-note-delete-range (P000012 to P000316 by
// default, both included, compared as 7-character texts).  The walk starts at
// the first key and reads on in key order; no note from there on answers
// "KQ-1" / "08" / "SIN MOV".  The answer is the one line "PROCESO
// TERMINADO".  The journal and the invoices stay as they stand.
//
// Two runs take turns (each holds the debit-note file's name from before its
// positioning to its answer).  Each deletion is committed as it is made: a
// failure after notes went leaves them deleted and names them after its
// text (" - BORRADOS: "), the answer having no room for them.
#include "frame/endpoint.h"
#include "frame/setting_lists.h"
#include "records/nota-credito.h"
#include "routines/common/record-rekey-move.h"

namespace {
using namespace ips;
namespace nc = rec::nota_credito;

constexpr const char* kIdentifier = "debit-note-delete";

void work(Request& req) {
  auto range = settings::list("debit-note-delete-range");
  const std::string first = fit(range->entry(1), 7);
  const std::string last = fit(range->entry(2), 7);
  File turn(req, rec::NOTA_CREDITO, req.company_name(rec::kNotaDebitoFile));
  turn.hold();
  File notas(req, rec::NOTA_CREDITO, req.company_name(rec::kNotaDebitoFile));
  notas.open_io();
  notas.rec.clear();
  notas.rec.put(nc::LLAVE, first);
  if (!notas.start(0, Relation::GreaterEqual)) req.fail_kq1("08", "SIN MOV");
  routines::KeptRecords deleted;
  routines::naming_deleted_on_failure(req, deleted, [&] {
    while (notas.next()) {
      if (notas.rec.get(nc::LLAVE) > std::string_view(last)) break;  // the keys after it lie beyond the run
      notas.erase_must();
      deleted.add(notas.rec);
      req.commit_writes();  // a later failure leaves the notes before it deleted
      deleted.committed();
    }
  });
  notas.close();
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

const Endpoint kDebitNoteDelete{kIdentifier,
                                {kSessionKey, kCompanyDir, kPathPiece},
                                frames::current({.session_equal = true,
                                                 .missing = missing::vali(),
                                                 .company_record = true,
                                                 .company_record_quiet = true,
                                                 .description_names = true}),
                                work,
                                {&rec::NOTA_CREDITO},
                                {answers::kList},
                                "Removes a run of debit notes of one company"};

}  // namespace

IPS_MODULE(kDebitNoteDelete)
