// voucher-record-read: tells the voucher entry screen whether a service
// voucher is on file: the voucher is read by its key in the voucher file of
// its class; "00" when it is there, "KQ-1" / "01" when not.  The operator
// code and detail text of the request change nothing: the voucher is never
// rewritten.
#include "frame/endpoint.h"
#include "vouchers/voucher_file.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;

constexpr const char* kIdentifier = "voucher-record-read";

void work(Request& req) {
  std::string_view key = req.item("voucher-key");
  File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, key));
  facturas.open_input();
  const bool found = facturas.read_by_key(key);
  facturas.close();
  if (!found) req.fail_kq1("01");
  req.answer("00");
}

const Endpoint kVoucherRecordRead{kIdentifier,
                                  {kSessionKey, kCompanyDir, kPathPiece, {"voucher-key", 9}, {"operator", 4},
                                   {"detail", 300}},
                                  frames::kNewestChecked,
                                  work,
                                  {&rec::FACTURA_SERVICIOS},
                                  {answers::kRecord},
                                  "Tells whether a service voucher is on file"};

}  // namespace

IPS_MODULE(kVoucherRecordRead)
