// operator-mapping-list: every equivalence of the laboratory user codes
// (EQUIVALENCIAS-OPERADOR) in code order as the list "EQUIOPERADOR", each
// with its operator code and its ten-digit number, closed by an element of
// blank codes and the number "0000000000".  The restriction file is opened
// and closed with it, so a missing one fails the list.  Errors of both data
// files carry the identifier as text and the file's name as detail.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-restriccion.h"
#include "records/equivalencias-operador.h"

namespace {
using namespace ips;
namespace e = rec::equi_ope;

// One equivalence, 56 characters with its separator; without a record, the
// closing element of blank codes and the number "0000000000".
JsonElement element(const Record* r) {
  JsonElement el;
  el.pair("DATALAB", r ? r->get(e::LAB) : "", 5)
      .pair("OPERADOR", r ? r->get(e::OPERADOR) : "", 4)
      .pair("ID", r ? unsigned_image(r->get(e::ID)) : "0000000000", 10);
  return el;
}

void work(Request& req) {
  File equivalencias(req, rec::EQUIVALENCIAS_OPERADOR, req.data_name(rec::EQUIVALENCIAS_OPERADOR.default_name));
  File restricciones(req, rec::ARCHIVO_RESTRICCION,
                     req.data_name(std::string_view(rec::ARCHIVO_RESTRICCION.default_name).substr(1)));
  for (File* f : {&equivalencias, &restricciones}) {
    f->error_text = req.identifier();
    f->error_detail = f->name.field();
  }
  equivalencias.open_input();
  restricciones.open_input();
  list_every_record(req, equivalencias, "EQUIOPERADOR", element);
  equivalencias.close();
  restricciones.close();
  req.end_list();
}

const Endpoint kOperatorMappingList{"operator-mapping-list",
                                    {kSessionKey, kCompanyDir, {"path-piece", 2}},
                                    frames::kCreatedValiAllSlashesDescribed,
                                    work,
                                    {&rec::EQUIVALENCIAS_OPERADOR, &rec::ARCHIVO_RESTRICCION},
                                    {answers::kList},
                                    "Lists the operator-equivalence file"};
}  // namespace

IPS_MODULE(kOperatorMappingList)
