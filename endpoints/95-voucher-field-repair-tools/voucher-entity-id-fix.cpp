// voucher-entity-id-fix: gives every service voucher of one invoice the tax
// number (NIT) of the party its invoice header bills.  The walk follows the
// invoice key from the invoice's first voucher; each voucher of the invoice
// gets the header's ten NIT characters (the last one as a digit) and is
// rewritten, also when it already carried them, and listed with its key, the
// NIT written and its patient identification.  The walk ends at the first
// voucher of another invoice: the key order holds none of this invoice
// behind it.  Only the vouchers change; the header is read, never written.
//
// No voucher of the invoice answers the positioning's status, the voucher
// file's name and "SIN MOV"; vouchers without a header answer "KQ-1" / "NO
// EXISTE FACTURA" before any voucher is rewritten.
// Each voucher rewritten is committed: a failure keeps those before it with
// the invoice's NIT, and the same request sent again finishes.
#include "endpoints/shared/voucher-repair-run.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
using repair::Step;
namespace fs = rec::factura_servicios;
namespace nu = rec::numeracion;

constexpr const char* kIdentifier = "voucher-entity-id-fix";

void work(Request& req) {
  const std::string invoice(req.item("invoice-key"));
  repair::RepairRun run(req, kIdentifier);
  run.committing_each_step();
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  if (!run.position(3, Relation::Equal, invoice)) run.fail_no_movement();
  JsonList list(req, "DATOS", {.close_on_same_line = true});
  run.walk([&](Record& v) {
    if (v.get(fs::FACTURA) != invoice) return Step::End;
    if (!numeracion.read_by_key(v.get(fs::FACTURA))) req.fail("KQ-1", "NO EXISTE FACTURA", kIdentifier);
    std::string nit = numeracion.rec.str(nu::NIT_NUM);
    nit.back() = as_digit(nit.back());
    v.put(fs::NIT, nit);
    run.rewrite();
    JsonElement e;
    e.pair("FACT", "  " + v.str(fs::LLAVE)).pair("NIT", v, fs::NIT).pair("ID", v, fs::ID_HISTORIA);
    list.add_line(e.text(',') + " ");
    return Step::Pass;
  });
  list.close_line(JsonElement().pair("FACTURAS", "").closed());
  run.close();
  numeracion.close();
  req.end_list();
}

const Endpoint kVoucherEntityIdFix{kIdentifier,
                                   {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}},
                                   frames::kSessionEqualCompanyQuietCreatedKq2,
                                   work,
                                   {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_NUMERACION},
                                   {answers::kList},
                                   "Gives every service voucher of one invoice the invoice's tax number"};

}  // namespace

IPS_MODULE(kVoucherEntityIdFix)
