// voucher-site-purge: deletes the service vouchers of a run of invoices (the
// settings site-purge-prefix, site-purge-first and site-purge-last: A137583
// to A138015 by default).  The walk follows the invoice key from the run's
// first invoice, which must carry a voucher (else "23", the voucher file's
// name, "SIN MOV"); every voucher of the prefix up to the last number is
// listed (its invoice key) and deleted, and the first voucher of the prefix
// beyond the last number ends the walk.  The invoice headers, journal and
// stock stay as they stand; the list names what went.
//
// Two purges take turns: each holds the voucher file's name from before its
// positioning to its answer, so the second finds the run gone, as a repeat
// after the first does.  Each deletion is committed as it is made: a
// failure after vouchers went leaves them deleted and names them after its
// text (" - BORRADOS: ").
#include "endpoints/shared/voucher-repair-run.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
using repair::Step;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "voucher-site-purge";

void work(Request& req) {
  const std::string prefix = fit(Request::setting("site-purge-prefix", "A"), 1);
  const std::string first = zero_padded(Request::setting("site-purge-first", "137583"), 6);
  const Decimal last = text_to_number(Request::setting("site-purge-last", "138015"));

  File turn(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  turn.hold();
  repair::RepairRun run(req, kIdentifier);
  if (!run.position(3, Relation::Equal, prefix + first)) run.fail_no_movement();
  JsonList list(req, "DATOS", {.close_on_same_line = true});
  routines::KeptRecords deleted;
  run.noting_deletions(deleted);
  run.committing_each_step();  // a later failure leaves the vouchers before it deleted
  routines::naming_deleted_on_failure(req, deleted, [&] {
    run.walk([&](Record& v) {
      if (v.get(fs::PREFIJO) != prefix) return Step::Pass;
      if (v.num(fs::NRO_CTA) > last) return Step::End;
      list.add(JsonElement().pair("LLAVE_NUM", v, fs::FACTURA));
      return Step::Delete;
    });
  });
  list.close_line(JsonElement().pair("LLAVE_NUM", "").closed());
  run.close();
  req.end_list();
}

const Endpoint kVoucherSitePurge{kIdentifier,
                                 {kSessionKey, kCompanyDir, kPathPiece},
                                 repair::kOwnRepairFrameCompany,
                                 work,
                                 {&rec::FACTURA_SERVICIOS},
                                 {answers::kList},
                                 "Removes the vouchers of a run of invoices"};

}  // namespace

IPS_MODULE(kVoucherSitePurge)
