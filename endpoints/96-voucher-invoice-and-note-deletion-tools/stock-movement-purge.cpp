// stock-movement-purge: deletes the old stock movements of one kind: every
// movement of the company's movement file whose document key (alternate key
// 2) begins with the prefix of the setting stock-purge-prefix ("1E1") and
// whose year is before the setting stock-purge-year (2021).  The movement
// file lies in the folder the request's path piece names under the company
// root; the piece passes the checked name builder, so it cannot leave the
// company's folder (a piece that would is answered as a missing file).  No
// movement of the prefix answers "KQ-1" / "01".  The answer names no
// movement; stock balances are not recomputed.
//
// Two purges of one movement file take turns (each holds the file's name
// from before its positioning to its answer).  Each deletion is committed
// as it is made: a failure after movements went leaves them deleted and
// names them after its text (" - BORRADOS: ").
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/movimiento-invent.h"
#include "routines/common/record-rekey-move.h"

namespace {
using namespace ips;
namespace mv = rec::movinv;

constexpr const char* kIdentifier = "stock-movement-purge";

void work(Request& req) {
  const std::string prefix = fit(Request::setting("stock-purge-prefix", "1E1"), 3);
  const Decimal year = text_to_number(Request::setting("stock-purge-year", "2021"));
  NameField name = req.company_root();
  name.append_path_item(rtrim(req.item("path-piece")));
  name.append("KQ-MOVINV.DAT");
  File movinv(req, rec::MOVIMIENTO_INVENT, name);
  File turn(req, rec::MOVIMIENTO_INVENT, name);
  turn.hold();
  movinv.open_io();
  movinv.rec.clear();
  movinv.rec.put(mv::COD_TRANS.offset, 3, prefix);
  if (!movinv.start(mv::kKeyDocumento, Relation::Equal, 3)) {
    movinv.close();
    req.fail_kq1("01");
  }
  routines::KeptRecords deleted;
  routines::naming_deleted_on_failure(req, deleted, [&] {
    while (movinv.next()) {
      if (movinv.rec.bytes(mv::COD_TRANS.offset, 3) != prefix) break;  // the prefix's movements lie together
      if (read_unsigned(movinv.rec.data() + mv::ANO.offset, 4, 0) < year) {
        movinv.erase_must();
        deleted.add(movinv.rec);
        req.commit_writes();  // a later failure leaves the movements before it deleted
        deleted.committed();
      }
    }
  });
  movinv.close();
  JsonList list(req, "DATOS", {.close_on_same_line = true});
  list.close_line(JsonElement().pair("LLAVE_NUM", "").closed());
  req.end_list();
}

const Endpoint kStockMovementPurge{kIdentifier,
                                   {kSessionKey, kCompanyDir, kPathPiece},
                                   frames::kSessionEqualCompanyDescribed,
                                   work,
                                   {&rec::MOVIMIENTO_INVENT},
                                   {answers::kList},
                                   "Removes old stock movements of one kind"};

}  // namespace

IPS_MODULE(kStockMovementPurge)
