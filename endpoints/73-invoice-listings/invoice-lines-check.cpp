// invoice-lines-check: whether a service voucher is billed in an invoice:
// the first voucher of the company's voucher file ("\CONTROL\KQ-FACSA.DAT")
// that carries the invoice key, answered "00|number|"; "08" when no voucher
// carries it and "01" when the voucher read after the positioning carries
// another (the file changed in between), both with six blanks as number.
#include <string>

#include "frame/endpoint.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "invoice-lines-check";
constexpr int kInvoiceKey = 3;

void work(Request& req) {
  File facturas(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  facturas.open_input();
  const std::string invoice(req.item("invoice"));
  std::string status = "00", number(6, ' ');
  Record& v = facturas.rec;
  v.initialize();
  v.put(fs::FACTURA, invoice);
  if (!facturas.start(kInvoiceKey, Relation::Equal)) {
    status = "08";
  } else if (facturas.next()) {
    if (v.get(fs::FACTURA) == std::string_view(invoice))
      number = unsigned_image(v.get(fs::NRO));
    else
      status = "01";
  }
  facturas.close();
  req.answer(status + "|" + number + "|");
}

const Endpoint kCheck{kIdentifier,
                      {kSessionKey, kCompanyDir, kPathPiece, {"invoice", 7}, {"unused", 4}},
                      frames::current({.session_equal = true,
                                       .create = ConfigCreate::WriteOnUpdate,
                                       .create_sets_dot = true,
                                       .missing = missing::vali(),
                                       .company_record = true,
                                       .description_names = true}),
                      work,
                      {&rec::FACTURA_SERVICIOS},
                      {answers::kRecord},
                      "Tells whether a service voucher is charged to a given invoice"};

}  // namespace

IPS_MODULE(kCheck)
