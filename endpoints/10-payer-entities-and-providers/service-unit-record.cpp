// service-unit-record: one care unit of ARCHIVO-UNID-SERV by its two-digit
// code, with its cost centre's name (a cost centre not on file is named by
// its code), as {"UNSERV":{...} }.  A code not on file answers the
// description "No se encontro codigo" with blank ages, cost centre and
// state.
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
  const Record& r = unidades.rec;
  std::string cost_name = costo.read_by_key(r.get(u::CENCOS)) ? costo.rec.str(rec::costo::NOMBRE) : r.str(u::CENCOS);

  JsonElement el;
  el.pair("COD", r, u::CODIGO)
      .pair("DESCRIP", r, u::DESCRIP)
      .pair("EDADMAX", r, u::LIMITE_MAX)
      .pair("EDADMIN", r, u::LIMITE_MIN)
      .pair("CENCOS", r, u::CENCOS, {.after_colon = 1})
      .pair("ESTADO", r, u::ESTADO, {.after_colon = 1})
      .pair("DESCRIPEST", r.get(u::ESTADO) == u::kActive ? "ACTIVA" : "INACTIVA", 10)
      .pair("DESCRIPCOSTO", cost_name, 20);
  req.line(fit("{\"UNSERV\":" + el.text(' ') + "}", kLineWidth));

  unidades.close();
  costo.close();
  req.end_list();
}

const Endpoint kServiceUnitRecord{"service-unit-record", {kSessionKey, kCompanyDir, kPathPiece, kCode},
                                  frames::current({.missing = missing::vali()}), work};
}  // namespace

IPS_MODULE(kServiceUnitRecord)
