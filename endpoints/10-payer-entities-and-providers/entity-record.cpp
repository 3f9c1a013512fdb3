// entity-record: one payer entity of ARCHIVO-ENTIDADES by its 6-character
// code as the list "REG-ENT" of one element: code, name, tax number, check
// digit and line-item code as stored.  A code not on file is answered
// "KQ-1" "08".
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-entidades.h"

namespace {
using namespace ips;
namespace e = rec::entidades;

constexpr Item kCode{"entity", 6};

void work(Request& req) {
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  entidades.open_input();
  if (!entidades.read_by_key(req.item(kCode.name))) req.fail_kq1("08");
  const Record& r = entidades.rec;

  JsonElement el;
  el.pair("COD-ENT", r, e::CODIGO)
      .pair("NOMBRE-ENT", r, e::NOMBRE)
      .pair("NIT-ENT", r, e::NIT)
      .pair("DV-ENT", r, e::DV, {.after_colon = 2})
      .pair("RUBRO-ENT", r, e::RUBRO);
  req.line("{\"REG-ENT\":[" + el.closed() + "]}");

  entidades.close();
  req.end_list();
}

// The company directory item is 20 characters here.
const Endpoint kEntityRecord{"entity-record", {kSessionKey, {"company-dir", 20}, kPathPiece, kCode},
                             frames::current({.create = ConfigCreate::WriteOnOutput,
                                              .missing = missing::kq2_identified(missing::kUsers),
                                              .config_zero_test = true}),
                             work,
                             {&rec::ARCHIVO_ENTIDADES},
                             {answers::kList},
                             "Answers one payer entity"};
}  // namespace

IPS_MODULE(kEntityRecord)
