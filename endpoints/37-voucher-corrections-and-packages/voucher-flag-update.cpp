// voucher-flag-update: takes the re-invoicing mark off a service voucher.
// A voucher whose services were transferred to another invoice keeps in
// destino_refact the number of the voucher the transfer made from it; this
// sets it back to zero and rewrites the voucher, changing nothing else.
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "vouchers/voucher_file.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "voucher-flag-update";

void work(Request& req) {
  std::string_view key = req.item("voucher-key");
  File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, key));
  facturas.open_io();
  if (!facturas.read_by_key(key)) req.fail_kq1("01");
  facturas.rec.set(fs::DESTINO_REFACT, 0);
  facturas.rewrite_must();
  facturas.close();
  answer_done_page(req, "Proceso Terminado");
}

const Endpoint kVoucherFlagUpdate{kIdentifier,
                                  {kSessionKey, kCompanyDir, kPathPiece, {"voucher-key", 9}},
                                  frames::kNewestCheckedCompany,
                                  work,
                                  {&rec::FACTURA_SERVICIOS},
                                  {answers::record_on(frame_pages::kErrorPage)},
                                  "Removes the re-invoicing mark from one service voucher"};

}  // namespace

IPS_MODULE(kVoucherFlagUpdate)
