// charge-voucher-json: one service voucher (FACTURA-SERVICIOS, from the
// file of its class, "llave" its 9-character key) as one JSON object with
// lower-case keys: the voucher template of 44,173 characters, sent between
// a "{" line and a "}" line in the getters' pieces, each through the
// getters' answer line.  A key not on file answers "{", "{}", "}".
#include "endpoints/40-billing-selection-lists-and-getters/answer-line.h"
#include "endpoints/40-billing-selection-lists-and-getters/voucher-template.h"
#include "frame/endpoint.h"
#include "vouchers/voucher_file.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;

void work(Request& req) {
  const std::string key = req.field("llave", 9);
  getters::send_line(req, "{");
  File vouchers(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, key));
  vouchers.open_input();
  vouchers.rec.clear();
  if (!vouchers.read_by_key(key)) {
    getters::send_line(req, "{}");
  } else {
    const std::string text = getters::fill_template(getters::voucher_template(), vouchers.rec.bytes());
    getters::send_pieces(req, text);
  }
  vouchers.close();
  getters::send_line(req, "}");
  req.end_list();
}

const Endpoint kChargeVoucherJson{
    "charge-voucher-json",
    {kSessionKey, kCompanyDir, kPathPiece},
    frames::kNewestChecked,
    work,
    {&rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Answers one service voucher as the filled voucher template"};

}  // namespace

IPS_MODULE(kChargeVoucherJson)
