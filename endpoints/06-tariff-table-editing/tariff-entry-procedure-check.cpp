// tariff-entry-procedure-check: tells the tariff-table editor whether a
// procedure code is in the procedure catalogue (ARCHIVO-CUPS, under the data
// root), with its description and type: "00|description|type|", or "01" with
// blanks and a zero type.
#include "frame/endpoint.h"
#include "records/archivo-cups.h"

namespace {
using namespace ips;
namespace c = rec::cups;

void work(Request& req) {
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  cups.error_text = req.identifier();
  cups.error_detail = cups.name.field();
  cups.open_input();
  std::string status = "00";
  Record found(rec::ARCHIVO_CUPS);
  found.clear();
  if (cups.read_by_key(req.item("procedure-code"))) {
    found.assign(cups.rec.bytes());
  } else {
    status = "01";
  }
  cups.close();
  req.answer(join({status, found.get(c::DESCRIP), unsigned_image(found.get(c::TIPO_CUPS)), ""}));
}

const Endpoint kTariffEntryProcedureCheck{"tariff-entry-procedure-check",
                                         {kSessionKey, kCompanyDir, {"item-3", 2}, {"procedure-code", 12}, {"item-5", 4}},
                                         frames::current({.buffer = 100,
                                                          .session_equal = true,
                                                          .create = ConfigCreate::WriteOnUpdate,
                                                          .create_sets_dot = true,
                                                          .missing = missing::vali(),
                                                          .all_slashes = true,
                                                          .description_names = true}),
                                         work};
}  // namespace

IPS_MODULE(kTariffEntryProcedureCheck)
