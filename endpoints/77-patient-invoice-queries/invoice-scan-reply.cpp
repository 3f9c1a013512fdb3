// invoice-scan-reply: how many vouchers of one invoice in the eight slot
// files have a first line whose article begins above "00", as four digits
// (wrapping past 9999) with "statuscode" "00" through RECIBIDOSPLANO.
#include <string>

#include "endpoints/77-patient-invoice-queries/slot-scan.h"
#include "frame/endpoint.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "invoice-scan-reply";

void work(Request& req) {
  const std::string_view invoice = req.item("invoice");
  int count = 0;
  // The invoice serves both as the key handed to the walk and as the value each voucher is tested
  // against. The walk's result is dropped, so an invoice without vouchers is answered "0000", not
  // an error.
  slot_scan::walk(req, 'A', slot_scan::kInvoiceKey, invoice, [&](Record& v) {
    // Tested before counting, so a voucher of another invoice never reaches the count.
    if (v.get(fs::FACTURA) != invoice) return false;
    // Compared as text, not as a number: "01" or "A1" counts, while "00" and two blanks do not, a
    // blank sorting below "0". The remainder keeps the count within the four digits sent: 9999 is
    // followed by 0.
    if (v.get(fs::ART(1)).substr(0, 2) > std::string_view("00")) count = (count + 1) % 10000;
    return true;
  });
  req.set_cnv("statuscode", "00");
  req.set_cnv("datosrecibidos", digits(count, 4));
  req.set_cnv("programa-id", kIdentifier);
  req.send(frame_pages::kErrorPage);
}

const Endpoint kInvoiceScanReply{kIdentifier,
                                 {kSessionKey, kCompanyDir, kPathPiece, {"invoice", 7}},
                                 frames::current({.session_equal = true,
                                                  .create = ConfigCreate::WriteOnOutput,
                                                  .missing = missing::vali(missing::kUser, missing::kUsers),
                                                  .company_record = true}),
                                 work,
                                 {&rec::FACTURA_SERVICIOS},
                                 {answers::record_on(frame_pages::kErrorPage)},
                                 "Counts the vouchers of an invoice whose first item is of a given kind"};

}  // namespace

IPS_MODULE(kInvoiceScanReply)
