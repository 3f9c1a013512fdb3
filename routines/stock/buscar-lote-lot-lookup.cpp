// BUSCAR-LOTE: the first positive lot of an article in the lot warehouse's balances.

#include "routines/stock/buscar-lote-lot-lookup.h"

#include "records/archivo-saldos.h"
#include "routines/call-block.h"
#include "routines/stock/stock-rules.h"

namespace ips::routines {

namespace sa = rec::saldos;

// Looks up a lot by placing the balance file on a 23-character key prefix, warehouse then article,
// and reading forward until a positive lot or another prefix turns up. Callers fill the block
// through the setters, and the lot passed in matters because some outcomes leave it unchanged.
BuscarLoteBlock::BuscarLoteBlock() {
  blank_block(*this);
  set_lot("000000000");
}
void BuscarLoteBlock::set_server(std::string_view s) { move_text(server, sizeof server, s); }
void BuscarLoteBlock::set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
void BuscarLoteBlock::set_piece(std::string_view s) { move_text(piece, sizeof piece, s); }
void BuscarLoteBlock::set_article(std::string_view s) { move_text(article, sizeof article, s); }
void BuscarLoteBlock::set_lot(std::string_view s) { move_text(lot, sizeof lot, s); }

void BUSCAR_LOTE(Request& req, BuscarLoteBlock& b) {
  std::memcpy(b.code, "00", 2);
  const std::string warehouse = fit(Request::setting("lot-fix-warehouse", "DR001"), sa::ALMACEN.width);
  const std::string article(b.article, sizeof b.article);
  try {
    File saldos(req, rec::ARCHIVO_SALDOS,
                stock::routine_name(std::string_view(b.server, 30), std::string_view(b.directory, 35), 35,
                                    std::string_view(b.piece, 9), "KQ-SALDO.DAT"));
    saldos.routine = true;
    saldos.open_input();
    saldos.rec.clear();
    saldos.rec.put(0, 23, warehouse + article);
    saldos.rec.set(sa::LOTE, 0);
    // Only the first 23 characters take part in the positioning, so the zero lot does not narrow
    // it. It also succeeds on a later article's record, and then the lot is not reset.
    if (!saldos.start(0, Relation::GreaterEqual, 23)) {
      b.set_lot("000000000");
    } else {
      while (saldos.next()) {
        // Ends the walk at the first record of another article or warehouse; without it the lot of
        // a neighbouring article could be returned.
        if (saldos.rec.bytes(0, 23) != std::string_view(warehouse + article)) break;
        if (saldos.rec.num(sa::LOTE).is_zero()) continue;
        move_unsigned(b.lot, sizeof b.lot, 0, saldos.rec.num(sa::LOTE));
        break;
      }
    }
    saldos.close();
  } catch (const RoutineFailure& f) {
    stock::put_failure(b, f);
  }
}

}  // namespace ips::routines
