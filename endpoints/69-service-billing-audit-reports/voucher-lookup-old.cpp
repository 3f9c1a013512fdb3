// voucher-lookup-old: the older screen's last voucher number of a branch and
// class, from the company's single voucher file of the older 31500-byte
// record (only its key is read).  The answer record is "00", "|" and a
// number: the request's own when the branch and class hold a voucher
// numbered above 999000 or none below 900000, otherwise the number of their
// highest voucher below 900000.  Vouchers numbered 900000 to 999000 never
// decide it.  The older page set answers everything through RECIBIDOS.ASPX.
#include <string>

#include "frame/endpoint.h"
#include "records/factura-servicios-31500.h"

namespace {
using namespace ips;
namespace fo = rec::factura_servicios_31500;

constexpr const char* kIdentifier = "voucher-lookup-old";

bool same_branch_and_class(std::string_view read, std::string_view key) { return read.substr(0, 3) == key.substr(0, 3); }

void work(Request& req) {
  std::string key(req.item("voucher-key"));
  File facturas(req, rec::FACTURA_SERVICIOS_31500, req.company_name(rec::FACTURA_SERVICIOS_31500.default_name, 70));
  facturas.open_input();
  Record& v = facturas.rec;
  v.initialize();

  // First pass: a voucher of the branch and class above 999000 keeps the
  // request's number.
  bool second_pass = true;
  v.put(fo::LLAVE, key.substr(0, 3) + "999000");
  if (facturas.start(0, Relation::Greater)) {
    if (!facturas.next() || same_branch_and_class(v.get(fo::LLAVE), key)) second_pass = false;
  }
  // Second pass: the highest voucher below 900000.
  if (second_pass) {
    v.put(fo::LLAVE, key.substr(0, 3) + "900000");
    if (facturas.start(0, Relation::Less) && facturas.previous() && same_branch_and_class(v.get(fo::LLAVE), key))
      key.replace(3, 6, v.get(fo::NRO));
  }
  facturas.close();
  req.answer(join({"00", key.substr(3, 6)}));
}

constexpr FrameBuild kFrame = [] {
  FrameBuild b = frames::older_page_set({.buffer = 100,
                                         .create = ConfigCreate::WriteOnOutput,
                                         .missing = missing::vali(missing::kUsers),
                                         .company_record = true});
  b.folder = WebFolder::Oldest;
  return b;
}();

const Endpoint kLookup{kIdentifier,
                       {kSessionKey, kOlderCompanyDir, {"unused", 2}, {"voucher-key", 9}},
                       kFrame,
                       work,
                       {&rec::FACTURA_SERVICIOS_31500},
                       {answers::record_of(kFrame)},
                       "Answers the last voucher number of a branch and class (older screen)"};

}  // namespace

IPS_MODULE(kLookup)
