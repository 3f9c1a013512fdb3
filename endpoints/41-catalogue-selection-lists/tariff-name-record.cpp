// tariff-name-record: one tariff name of the company (ARCHIVO-NOMBRE-TAR) by
// its two-character code, as the list "REGNOMTAR" of one element on one
// line: the code and the 25-character description as stored, their bytes
// through the JSON value rule (a stored "*" stays "*").  A code not on file
// is answered "KQ-2" / "08"; the code is matched as sent, no zero fill.
// The company directory is 20 characters here, the name field 70.
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-nombre-tar.h"

namespace {
using namespace ips;
namespace t = rec::nombre_tar;

void work(Request& req) {
  File nombres(req, rec::ARCHIVO_NOMBRE_TAR, req.company_name(rec::ARCHIVO_NOMBRE_TAR.default_name, 70));
  nombres.open_input();
  if (!nombres.read_by_key(req.item("tariff-name-code"))) req.fail("KQ-2", "08", req.identifier());

  JsonElement e;
  e.pair("COD", nombres.rec, t::COD).pair("DESCRIP", nombres.rec, t::DESCRIP);
  req.line("{\"REGNOMTAR\":[" + e.closed() + "]}");

  nombres.close();
  req.end_list();
}

const Endpoint kTariffNameRecord{"tariff-name-record",
                                 {kSessionKey, {"company-dir", 20}, kPathPiece, {"tariff-name-code", 2}},
                                 frames::current({.buffer = 1000,
                                                  .create = ConfigCreate::WriteOnOutput,
                                                  .missing = missing::kq_identified(),
                                                  .config_zero_test = true,
                                                  .all_slashes = true}),
                                 work,
                                 {&rec::ARCHIVO_NOMBRE_TAR},
                                 {answers::kList},
                                 "Answers one tariff name by its code"};
}  // namespace

IPS_MODULE(kTariffNameRecord)
