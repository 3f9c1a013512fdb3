// voucher-range-probe-alt (and voucher-range-probe, the same program under
// its own identifier): whether the company's single voucher file
// ("\CONTROL\KQ-FACSA.DAT") holds a voucher dated on or after a date.  The
// file is positioned on the voucher date, not less than the date as sent,
// and no record is read: "00|" when a voucher stands there, "1 |" when none.
// Errors of the voucher file carry the identifier as text and the file's
// full name as detail.
#include "frame/endpoint.h"
#include "vouchers/voucher_file.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

#ifdef IPS_PROBE_SECOND
constexpr const char* kIdentifier = "voucher-range-probe";
#else
constexpr const char* kIdentifier = "voucher-range-probe-alt";
#endif

void work(Request& req) {
  File facturas(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  facturas.error_text = req.identifier();
  facturas.error_detail = facturas.name.field();
  facturas.open_input();
  std::string status = "00";
  facturas.rec.put(fs::FECHA, req.item("from-date"));
  if (!facturas.start(2, Relation::GreaterEqual)) status = "1 ";
  facturas.close();
  req.answer(status + "|");
}

// The older screens' frame: a missing session is "KQ" / the session key /
// "Sesion no valida!", the answer goes through the FRAMEWORKS page.
constexpr FrameBuild probe_frame() {
  FrameBuild b = frames::current({.buffer = 100,
                                  .session_kq = true,
                                  .create = ConfigCreate::WriteOnUpdate,
                                  .create_sets_dot = true,
                                  .missing = missing::vali(),
                                  .all_slashes = true,
                                  .description_names = true});
  b.older_page = "..\\..\\FRAMEWORKS\\PAGINAS\\RECIBIDOS.ASPX";
  return b;
}

#if defined(IPS_PROBE_SECOND)
constexpr std::string_view kBuildSummary = "Tells whether the voucher file holds a voucher dated on or after a given date";
#else
constexpr std::string_view kBuildSummary = "Tells whether the voucher file holds a voucher dated on or after a given date (second deployed name)";
#endif
const Endpoint kVoucherRangeProbe{kIdentifier,
                                  {kSessionKey, kCompanyDir, {"path-piece", 2}, {"from-date", 8}, {"unused", 4}},
                                  probe_frame(),
                                  work,
                                  {&rec::FACTURA_SERVICIOS},
                                  {answers::kFrameworksRecord},
                                  kBuildSummary};
}  // namespace

IPS_MODULE(kVoucherRangeProbe)
