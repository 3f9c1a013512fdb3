// charge-voucher-json: one service voucher (FACTURA-SERVICIOS, from the
// file of its class, "llave" its 9-character key) as one JSON object with
// lower-case keys: the voucher template of 44,173 characters, sent between
// a "{" line and a "}" line in lines of 1024 characters, each through the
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
    for (size_t at = 0; at < text.size(); at += 1024) getters::send_line(req, text.substr(at, 1024));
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
