// voucher-transfer: moves a service voucher to another key.  The new voucher
// is a copy of the voucher as read, under the key asked for or, when that key
// is taken, the next free number of its branch and class, with the
// correction stamp, purpose and pregnancy indicator of the request.  The
// source voucher keeps its key and header and is emptied: its lines and the
// rest of its body reset, its detail "COMPROB. TRASLADADO".  The answer is
// the key the new voucher was written under.
//
// The new voucher is written before the source is emptied, so a failure on
// the way (no voucher file for the new key's class, no free number) leaves
// the source voucher whole; a source that then cannot be emptied has the new
// voucher deleted again before the failure is answered.  The source stays locked from its read to its
// rewrite: the new key is looked for through a handle of its own.
#include <optional>

#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "vouchers/numbering.h"
#include "vouchers/voucher_file.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "voucher-transfer";

// The emptying: the body from the first service line to the last payment
// takes its empty values, but for the stretches that keep their bytes (the
// last 20 bytes of each line hold no field and keep theirs too).
void empty_body(Record& v) {
  v.initialize(57, 17634, {{13034, 13053}, {13453, 14452}, {14797, 14816}, {14926, 16805}, {16949, 17042}});
  v.put(fs::DETALLE, "COMPROB. TRASLADADO");
}

void stamp(Request& req, Record& v) {
  v.put(fs::OPER_CORREC, req.item("operator"));
  v.put(fs::FECHA_CORREC, req.item("date"));  // as the request sends it
}

void work(Request& req) {
  const std::string source_key(req.item("voucher-key"));
  File source(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, source_key));
  source.open_io();
  if (!source.read_by_key(source_key)) req.fail("KQ-2", "ERROR AL GUARDAR, NO EXISTE LLAVE", kIdentifier);

  Record copy = source.rec;
  copy.put(fs::FINALID_ESTAD, req.item("purpose"));
  copy.put(fs::EMBAR_ESTAD, req.item("pregnancy"));
  stamp(req, copy);

  // The new voucher: the key asked for, or the next free number after it.
  const std::string new_key(req.item("new-key"));
  copy.put(fs::LLAVE, new_key);
  File target(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, new_key));
  target.open_io();
  bool first = true;
  std::optional<long long> nro = take_next_free(copy.whole(fs::NRO), 6, [&](long long n) {
    if (!first) copy.set(fs::NRO, n);
    first = false;
    if (copy.get(fs::LLAVE) == source_key) return false;  // the source voucher holds it
    target.rec = copy;
    if (target.read()) return false;
    target.rec = copy;
    return target.write();  // false: written meanwhile by another request
  });
  if (!nro) req.fail("KQ-2", "ERROR AL GUARDAR, NO HAY NUMERO LIBRE", kIdentifier);
  target.close();

  // A source that cannot be emptied (its rewrite or the commit at its close
  // fails) keeps the voucher whole: the new copy goes again before the
  // failure is answered, so the voucher is never stored twice.
  empty_body(source.rec);
  stamp(req, source.rec);
  source.routine = true;
  try {
    source.rewrite_must();
    source.close();
  } catch (const RoutineFailure& f) {
    target.open_io();
    target.rec = copy;
    target.erase();
    target.close();
    source.routine = false;
    source.check(f.status);
  }

  answer_done_page(req, copy.str(fs::LLAVE));
}

const Endpoint kVoucherTransfer{kIdentifier,
                                {kSessionKey, kCompanyDir, kPathPiece, {"voucher-key", 9}, {"new-key", 9},
                                 {"operator", 4}, {"date", 8}, {"purpose", 2, true}, {"pregnancy", 1}},
                                frames::kNewestChecked,
                                work,
                                {&rec::FACTURA_SERVICIOS},
                                {answers::record_on(frame_pages::kErrorPage)},
                                "Moves one service voucher to another key"};

}  // namespace

IPS_MODULE(kVoucherTransfer)
