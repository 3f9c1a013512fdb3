// voucher-stock-issue-wrapper: issues from stock a run of service vouchers of
// branch "01" and class "0", from the first number up, each through
// voucher-stock-issue-RUTINA; the run ends once a voucher numbered above the
// last number has been issued (so one voucher past the last), or after
// 999999, or at the first voucher missing ("KQ-2" / "01") or failing.
// Answers "PROCESO TERMINADO" through the error page's template.
//
// Built with IPS_OLDER it is voucher-stock-issue-older: each voucher goes
// through the older build of voucher-stock-issue, whose failures are
// answered "KQ-1" with its message.
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-grupos.h"
#include "records/archivo-saldos.h"
#include "records/archivo-transacc.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/stock/stock-rules.h"
#include "routines/stock/voucher-stock-issue.h"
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
  auto block = std::make_unique<routines::VoucherStockIssueBlock>();
  block->set_server(req.server_name(30).field());
  block->set_directory("\\" + std::string(req.company_dir()));
  block->set_piece(req.item("path-piece"));

  File facturas(req, rec::FACTURA_SERVICIOS, req.company_name(rec::FACTURA_SERVICIOS.default_name));
  facturas.open_input();
  long long number = req.item_number("first");
  const long long last = req.item_number("last");
  for (;;) {
    facturas.rec.clear();
    if (!facturas.read_by_key("010" + digits(number, 6))) req.fail("KQ-2", "01", req.identifier());
    block->set_voucher(facturas.rec.bytes());
    if (kOlder) {
      routines::VOUCHER_STOCK_ISSUE_OLDER(req, *block);
    } else {
      routines::VOUCHER_STOCK_ISSUE_RUTINA(req, *block);
    }
    if (stock::failed(block->return_code())) {
      if (kOlder) req.fail("KQ-1", block->file_message(), req.identifier());
      req.fail(block->return_code() + "  ", block->file_message(), "voucher-stock-issue-RUTINA");
    }
    // The run never wraps from 999999 to 000000.
    if (number > last || number >= 999999) break;
    ++number;
  }
  facturas.close();
  answer_done_page(req, "PROCESO TERMINADO");
}

#if defined(IPS_OLDER)
constexpr std::string_view kBuildSummary = "Writes the stock movements of a run of vouchers (older build)";
#else
constexpr std::string_view kBuildSummary = "Issues a run of consecutive service vouchers from stock";
#endif
const Endpoint kWrapper{
    "voucher-stock-issue",
    {kSessionKey, kCompanyDir, kPathPiece, {"first", 6, true}, {"last", 6, true}},
    frames::current({.buffer = 500,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2_identified(missing::kUsers),
                     .all_slashes = true,
                     .company_record = true}),
    work,
    {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_USUARIOS, &rec::MOVIMIENTO_INVENT, &rec::ARCHIVO_SALDOS,
     &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_GRUPOS, &rec::ARCHIVO_TRANSACC},
    {answers::record_on(frame_pages::kErrorPage)},
    kBuildSummary};
}  // namespace

IPS_MODULE(kWrapper)
