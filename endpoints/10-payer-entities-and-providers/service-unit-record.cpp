// service-unit-record: one care unit of ARCHIVO-UNID-SERV by its two-digit
// code, with its cost centre's name (a cost centre not on file is named by
// its code), as {"UNSERV":{...} }.  A code not on file answers the
// description "No se encontro codigo" with blank ages, cost centre and
// state.
#include "endpoints/10-payer-entities-and-providers/service-unit.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-costo.h"
#include "records/archivo-unid-serv.h"

namespace {
using namespace ips;
namespace u = rec::unid_serv;

constexpr Item kCode{"unit", 2, true};
constexpr size_t kLineWidth = 1000;

void work(Request& req) {
  File unidades(req, rec::ARCHIVO_UNID_SERV, req.company_name(rec::ARCHIVO_UNID_SERV.default_name));
  File costo(req, rec::ARCHIVO_COSTO, req.company_name(rec::ARCHIVO_COSTO.default_name));
  unidades.open_input();
  costo.open_input();

  unidades.rec.clear();
  if (!unidades.read_by_key(req.item(kCode.name))) {
    unidades.rec.clear();
    unidades.rec.put(u::CODIGO, req.item(kCode.name));
    unidades.rec.put(u::DESCRIP, "No se encontro codigo");
  }
  const JsonElement el = service_units::element(unidades.rec, &costo);
  req.line(fit("{\"UNSERV\":" + el.text(' ') + "}", kLineWidth));

  unidades.close();
  costo.close();
  req.end_list();
}

const Endpoint kServiceUnitRecord{"service-unit-record", {kSessionKey, kCompanyDir, kPathPiece, kCode},
                                  frames::current({.missing = missing::vali()}), work,
                                  {&rec::ARCHIVO_UNID_SERV,
                                   &rec::ARCHIVO_COSTO},
                                  {answers::kList},
                                  "Answers one service unit"};
}  // namespace

IPS_MODULE(kServiceUnitRecord)
