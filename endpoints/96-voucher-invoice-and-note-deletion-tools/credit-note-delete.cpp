// credit-note-delete: deletes one credit note ("\CONTROL\KQ-NOTACREDITO.DAT")
// named by its key.  A key no note carries answers "KQ-2" / "01" / "NO
// EXISTE".  A note that has been put to use stays, refused with its reason:
// one posted to the journal (its accounting voucher, "B" and the note key,
// has lines in the journal of the note's month) answers "KQ-1" / "NOTA
// CONTABILIZADA", one applied to its invoice (the invoice header's payment
// table holds an entry of that voucher) "KQ-1" / "NOTA APLICADA A FACTURA";
// deleting either would leave the journal or the invoice balance naming a
// note that is gone.  Otherwise the note is deleted and the answer is the one
// line "PROCESO TERMINADO".
//
// Two deletions of one note take turns: each holds the note's key in the
// credit-note file from before its read to its answer, so the second finds
// the note gone and answers "NO EXISTE", as a repeat after the first does.
#include "frame/endpoint.h"
#include "records/archivo-numeracion.h"
#include "records/movimiento-diario.h"
#include "records/nota-credito.h"
#include "routines/postings/note-posting-rules.h"

namespace {
using namespace ips;
namespace nc = rec::nota_credito;
namespace nu = rec::numeracion;
namespace md = rec::movimiento_diario;

constexpr const char* kIdentifier = "credit-note-delete";

bool posted(Request& req, const Record& note, std::string_view voucher) {
  const int month = static_cast<int>(text_to_unsigned_whole(note.get(nc::FECHA).substr(4, 2)).to_int());
  if (month < 1 || month > 12) return false;
  NameField name = req.company_root();
  name.append(note_posting::month_folder(month));
  name.append("KQ-ARCHMOV.DAT");
  File journal(req, rec::MOVIMIENTO_DIARIO, name);
  if (!journal.open_input_or_missing()) return false;
  journal.rec.clear();
  journal.rec.put(md::COMPROBANTE, voucher);
  bool found = journal.start(1, Relation::Equal, static_cast<uint32_t>(voucher.size()));
  journal.close();
  return found;
}

bool applied(Request& req, const Record& note, std::string_view voucher) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  if (!numeracion.open_input_or_missing()) return false;
  bool found = false;
  if (numeracion.read_by_key(note.get(nc::LLAVEFACT)))
    for (int n = 1; n <= nu::kPayments && !found; ++n)
      found = numeracion.rec.get(nu::SECU_ABON(n)).substr(0, 8) == voucher &&
              !numeracion.rec.num(nu::VLR_ABON(n)).is_zero();
  numeracion.close();
  return found;
}

void work(Request& req) {
  const std::string key(req.item("note-key"));
  File turn(req, rec::NOTA_CREDITO, req.company_name(rec::NOTA_CREDITO.default_name));
  turn.hold(key);
  File notas(req, rec::NOTA_CREDITO, req.company_name(rec::NOTA_CREDITO.default_name));
  notas.open_input();
  if (!notas.read_by_key(key)) {
    notas.close();
    req.fail("KQ-2", "01", "NO EXISTE");
  }
  Record note = notas.rec;
  notas.close();
  const std::string voucher = "B" + key;
  if (posted(req, note, voucher)) req.fail("KQ-1", "NOTA CONTABILIZADA", kIdentifier);
  if (applied(req, note, voucher)) req.fail("KQ-1", "NOTA APLICADA A FACTURA", kIdentifier);
  notas.open_io();
  notas.rec.clear();
  notas.rec.put(nc::LLAVE, key);
  notas.erase_must();
  notas.close();
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

const Endpoint kCreditNoteDelete{kIdentifier,
                                 {kSessionKey, kCompanyDir, kPathPiece, {"note-key", 7}},
                                 frames::kSessionEqualCompanyDescribed,
                                 work,
                                 {&rec::NOTA_CREDITO, &rec::MOVIMIENTO_DIARIO, &rec::ARCHIVO_NUMERACION},
                                 {answers::kList},
                                 "Deletes one credit note that is neither posted nor applied"};

}  // namespace

IPS_MODULE(kCreditNoteDelete)
