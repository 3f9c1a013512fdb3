// voucher-last-number-lookup: the last voucher numbered below 900000 under a
// branch and class, for the voucher entry screen.  Two positioned reads of
// the voucher file of the key's class: when the branch and class already hold
// a voucher numbered 999000 or above, or hold none below 900000, the key comes
// back as it was sent; otherwise with the number of the highest voucher below
// 900000 (900000 itself is not taken).  It only reads.
#include <string>

#include "frame/endpoint.h"
#include "frame/list.h"
#include "vouchers/voucher_file.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "voucher-last-number-lookup";

// The voucher read has the key's branch (both characters) and class digit.
bool same_branch_and_class(std::string_view read, std::string_view key) {
  return read.substr(0, 2) == key.substr(0, 2) && as_digit(read[2]) == as_digit(key[2]);
}

void work(Request& req) {
  std::string answered(req.item("voucher-key"));
  File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, answered));
  facturas.open_input();

  // First search: is any number from 999000 up taken?
  bool taken_above = false;
  facturas.rec.put(fs::LLAVE, answered.substr(0, 3) + "999000");
  if (facturas.start(0, Relation::GreaterEqual)) {
    if (!facturas.next() || same_branch_and_class(facturas.rec.get(fs::LLAVE), answered)) taken_above = true;
  }
  // Second search: the highest number below 900000.
  if (!taken_above) {
    facturas.rec.put(fs::LLAVE, answered.substr(0, 3) + "900000");
    if (facturas.start(0, Relation::Less) && facturas.previous() &&
        same_branch_and_class(facturas.rec.get(fs::LLAVE), answered))
      answered.replace(3, 6, facturas.rec.get(fs::NRO));
  }
  facturas.close();

  JsonList list(req, "CONSULTA");
  list.add(JsonElement().pair("LLAVE", answered, 9));
  list.close(JsonElement().pair("LLAVE", "  0000000", 9));
  req.end_list();
}

const Endpoint kLastNumber{kIdentifier,
                           {kSessionKey, kCompanyDir, kPathPiece, {"voucher-key", 9}},
                           frames::current({.buffer = 100,
                                            .session_equal = true,
                                            .create = ConfigCreate::WriteOnOutput,
                                            .missing = missing::vali(missing::kUsers, missing::kUsers),
                                            .company_record = true}),
                           work,
                           {&rec::FACTURA_SERVICIOS},
                           {answers::kList},
                           "Answers the highest voucher number of a branch and class"};

}  // namespace

IPS_MODULE(kLastNumber)
