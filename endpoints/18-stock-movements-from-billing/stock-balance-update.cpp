// stock-balance-update: rebuilds the balance record of one item (the stock
// key: warehouse, article and lot) in the company's "\CONTROL\" folder from
// the item's movements, costing them and updating the article after
// purchases (routines/stock/stock-balance-update.h).  Answers "00" with no list
// line.
//
// Built with IPS_OLDER it is stock-posting-old: the older rebuild (it reads
// the article's group for every movement, tells the codes with a column of
// their own by three characters and stores the balance after each of them,
// updates the article after the five older purchase codes only), answered
// "00" as a plain answer on the older page set, its failures on the message
// page MENSAJE.HTML.
#include "frame/endpoint.h"
#include "routines/stock/stock-balance-update.h"
#include "records/archivo-grupos.h"
#include "records/archivo-saldos.h"
#include "records/archivo-transacc.h"
#include "records/archivo-usuarios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-invent.h"

namespace {
using namespace ips;

// The build option is tested in the source: the frame's headers are precompiled without it.
#ifdef IPS_OLDER
constexpr bool kOlder = true;
#else
constexpr bool kOlder = false;
#endif

void work(Request& req) {
  stock::Rebuild r;
  r.form = kOlder ? stock::RebuildForm::OlderEndpoint : stock::RebuildForm::Endpoint;
  r.names = {req.company_name(rec::ARCHIVO_USUARIOS.default_name),
             req.company_name(rec::ARCHIVO_TRANSACC.default_name),
             req.company_name(rec::MAESTRO_ARTICULOS.default_name),
             req.company_name(rec::ARCHIVO_GRUPOS.default_name),
             req.company_name(rec::MOVIMIENTO_INVENT.default_name),
             req.company_name(rec::ARCHIVO_SALDOS.default_name)};
  r.key = std::string(req.item("stock-key"));
  stock::rebuild_balance(req, r);
  if (kOlder) {
    req.answer("00");
  } else {
    req.end_list();
  }
}

constexpr FrameBuild kFrame = [] {
  constexpr FrameOptions o{.missing = missing::vali(), .all_slashes = true, .description_names = true};
  if (kOlder) return frames::older_page_set_messages(o);
  FrameBuild b = frames::current(o);
  b.session_key_text = true;
  return b;
}();

#if defined(IPS_OLDER)
constexpr std::string_view kBuildSummary = "Posts a voucher's stock movements (older build)";
#else
constexpr std::string_view kBuildSummary = "Rebuilds an item's stock balance from its movements, with costing";
#endif
const Endpoint kStockBalanceUpdate{kOlder ? "stock-posting-old" : "stock-balance-update",
                                   {kSessionKey, kCompanyDir, kPathPiece, {"stock-key", 32}},
                                   kFrame,
                                   work,
                                   {&rec::ARCHIVO_USUARIOS, &rec::ARCHIVO_TRANSACC, &rec::MAESTRO_ARTICULOS,
                                    &rec::ARCHIVO_GRUPOS, &rec::MOVIMIENTO_INVENT, &rec::ARCHIVO_SALDOS},
                                   {answers::page(frame_pages::kListPage), answers::kRecord},
                                   kBuildSummary};
}  // namespace

IPS_MODULE(kStockBalanceUpdate)
