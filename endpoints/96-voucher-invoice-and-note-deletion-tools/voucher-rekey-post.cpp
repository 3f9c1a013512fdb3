// voucher-rekey-post: moves the vouchers of one procedure to another voucher
// class under new numbers.  The whole voucher file is walked in voucher-key
// order; a voucher with the procedure of the setting rekey-post-procedure
// ("I865101") in one of its lines 1 to 30 gets those codes without their
// first character ("865101") and moves to the class of the setting
// rekey-post-class ("4"), same prefix, under a number of the journal lot of
// the setting rekey-post-lot ("84"): the number last-voucher-number hands
// out, reserved under the lot entry's record lock and so taken afresh for
// each voucher, raised past every key already taken.  The move goes through
// record-rekey: the voucher under its new key is written before the old one
// is deleted, so a failure on the way keeps it.  Only the voucher's first
// 17635 characters move; the rest of the new record is blank.  The list names
// the old keys.  Each voucher moved is committed with the number it took: a
// failure keeps the vouchers moved before it, and the request sent again
// moves those that still carry the procedure.
#include "endpoints/shared/voucher-repair-run.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-lotes.h"
#include "records/movimiento-diario.h"
#include "routines/common/record-rekey-move.h"
#include "routines/postings/last-voucher-number.h"
#include "vouchers/numbering.h"

namespace {
using namespace ips;
using repair::Step;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "voucher-rekey-post";
constexpr uint32_t kCarried = 17635;

// The lot's next number, reserved for this voucher.
long long next_number(Request& req, std::string_view lot) {
  routines::VoucherNumberBlock b;
  b.set_root(req.company_root().field());
  b.set_period(req.item("path-piece"));
  b.set_lot(" ", lot);
  routines::LAST_VOUCHER_NUMBER(req, b);
  if (b.failed()) req.fail("KQ-2", b.return_code(), b.file_message());
  return text_to_unsigned_whole(b.number().substr(3, 6)).to_int();
}

void work(Request& req) {
  const std::string procedure = fit(Request::setting("rekey-post-procedure", "I865101"), fs::ART(1).width);
  const std::string replacement = fit(std::string_view(procedure).substr(1), fs::ART(1).width);
  const std::string klass = fit(Request::setting("rekey-post-class", "4"), 1);
  const std::string lot = fit(Request::setting("rekey-post-lot", "84"), 2);

  repair::RepairRun run(req, kIdentifier);
  File target(req, rec::FACTURA_SERVICIOS, run.vouchers.name);
  target.open_io();
  JsonList list(req, "DATOS", {.close_on_same_line = true});
  run.walk([&](Record& v) {
    bool selected = false;
    for (int i = 1; i <= repair::kRepairLines; ++i) {
      if (v.get(fs::ART(i)) != procedure) continue;
      v.put(fs::ART(i), replacement);
      selected = true;
    }
    if (!selected) return Step::Pass;
    const std::string old_key = v.str(fs::LLAVE);
    Record moved(rec::FACTURA_SERVICIOS);
    moved.clear();
    moved.put(0, kCarried, v.bytes(0, kCarried));
    moved.put(at(2, 1), klass);
    std::optional<long long> taken = take_next_free(next_number(req, lot), 6, [&](long long n) {
      moved.set(fs::NRO, n);
      return routines::rekey_record(target, old_key, moved);
    });
    if (!taken) req.fail("KQ-2", "ERROR AL GUARDAR, NO HAY NUMERO LIBRE", kIdentifier);
    req.commit_writes();  // moved with its number: a failure further on leaves it moved
    list.add(JsonElement().pair("LLAVE_NUM", old_key, fs::LLAVE.width));
    return Step::Pass;
  });
  list.close_line(JsonElement().pair("LLAVE_NUM", "").closed());
  target.close();
  run.close();
  req.end_list();
}

const Endpoint kVoucherRekeyPost{kIdentifier,
                                 {kSessionKey, kCompanyDir, kPathPiece},
                                 repair::kOwnRepairFrameCompany,
                                 work,
                                 {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_LOTES, &rec::MOVIMIENTO_DIARIO},
                                 {answers::kList},
                                 "Moves a procedure's vouchers to voucher class \"4\" under new numbers"};

}  // namespace

IPS_MODULE(kVoucherRekeyPost)
