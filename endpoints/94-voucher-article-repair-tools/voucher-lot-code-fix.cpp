// voucher-lot-code-fix: gives the drug lines without a lot the lot of their
// article.  The company's eight class files (KQ-FACSA-0 to -7) are walked
// one after the other in voucher-key order; in every voucher of class 0
// each of lines 1 to 30 whose lot is zero (blanks count as zeros) gets the
// lot that BUSCAR-LOTE finds for its article in the lot warehouse's balances
// (the smallest positive lot, or nine zeros).  Every class-0 voucher is
// listed; it is rewritten when a lot of it changed, so a second run rewrites
// nothing.  Each voucher rewritten is committed: a missing class file is
// answered with its name, the vouchers of the files before it staying
// repaired; a failing lookup answers its status, the balance file's name
// and "BUSCAR-LOTE", the vouchers before the one in hand staying repaired
// and that one as it was (a second run repairs the rest).
//
// Lines are chosen by their lot alone, whatever their warehouse.  Stock
// balances are not recomputed.
#include "endpoints/shared/voucher-repair-run.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-saldos.h"
#include "records/maestro-articulos.h"
#include "routines/call-block.h"
#include "routines/stock/buscar-lote-lot-lookup.h"
#include "routines/stock/stock-rules.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
using repair::Step;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "voucher-lot-code-fix";

bool zero_lot(std::string_view lot) {
  for (char c : lot)
    if (c != ' ' && digit_value(c) != 0) return false;
  return true;
}

void work(Request& req) {
  const std::string server = req.server_name().name() + "\\";
  File maestro(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  File saldos(req, rec::ARCHIVO_SALDOS,
              stock::routine_name(server, req.company_dir(), 30, req.item("path-piece"), "KQ-SALDO.DAT"));
  maestro.open_input();
  saldos.open_input();
  JsonList list(req, "DATOS", {.close_on_same_line = true});
  for (char d = '0'; d <= '7'; ++d) {
    repair::RepairRun run(req, voucher_class_file_name(req, d), kIdentifier);
    run.committing_each_step();
    run.walk([&](Record& v) {
      if (digit_value(v.get(fs::CL)[0]) != 0) return Step::Pass;
      bool changed = false;
      for (int i = 1; i <= repair::kRepairLines; ++i) {
        std::string_view lot = v.get(fs::LOTE_TARVEXO(i));
        if (!zero_lot(lot)) continue;
        routines::BuscarLoteBlock b;
        b.set_server(req.data_root().field());
        b.set_directory(req.company_dir());
        b.set_piece(req.item("path-piece"));
        b.set_article("0" + v.str(fs::ART(i)));
        routines::BUSCAR_LOTE(req, b);
        if (routines::return_failed(b)) req.fail(b.return_code() + "  ", b.file_message(), "BUSCAR-LOTE");
        if (lot != b.lot_code()) {
          v.put(fs::LOTE_TARVEXO(i), b.lot_code());
          changed = true;
        }
      }
      list.add(JsonElement().pair("LLAVE", v, fs::LLAVE));
      return changed ? Step::Rewrite : Step::Pass;
    });
    run.close();
  }
  list.close_line(JsonElement().pair("LLAVE_NUM", "").closed());
  maestro.close();
  saldos.close();
  req.end_list();
}

const Endpoint kVoucherLotCodeFix{kIdentifier,
                                  {kSessionKey, kCompanyDir, kPathPiece},
                                  repair::kOwnRepairFrameCompany,
                                  work,
                                  {&rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_SALDOS, &rec::FACTURA_SERVICIOS},
                                  {answers::kList},
                                  "Gives drug lines without a lot the smallest positive lot of their article"};

}  // namespace

IPS_MODULE(kVoucherLotCodeFix)
