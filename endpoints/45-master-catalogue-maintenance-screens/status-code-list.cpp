// status-code-list: the company's collection states (ARCHIVO-ESTADOS) as the
// list "ESTADOS", in code order: each state's code, its second character
// made a digit, and its description.  The last state carries no comma; an
// empty file answers one blank element.  It sends the identifier of the
// hospital-service list, which the screens expect of it.  The company record
// is read (its outcome untested); it changes nothing in the answer.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-estados.h"

namespace {
using namespace ips;
namespace e = rec::estados;

// One state: 49 characters with its separator.
JsonElement element(const Record* r) {
  std::string id = r ? r->str(e::ID) : "";
  if (r) id[1] = as_digit(id[1]);
  JsonElement el;
  el.pair("ID", id, 2).pair("DESCRIPCION", r ? r->get(e::DESCRIPCION) : "", 20);
  return el;
}

void work(Request& req) {
  File estados(req, rec::ARCHIVO_ESTADOS, req.company_name(rec::ARCHIVO_ESTADOS.default_name));
  estados.open_input();
  JsonList list(req, "ESTADOS", {.last_without_comma = true});
  bool any = false;
  while (estados.next()) {
    list.add(element(&estados.rec));
    any = true;
  }
  if (any) {
    list.close();
  } else {
    list.close(element(nullptr));
  }
  estados.close();
  req.end_list();
}

const Endpoint kStatusCodeList{"hospital-service-list",
                               {kSessionKey, kCompanyDir, kPathPiece},
                               frames::current({.create = ConfigCreate::WriteOnOutput,
                                                .missing = missing::vali(missing::kUser, missing::kUsers),
                                                .company_record = true,
                                                .company_record_quiet = true}),
                               work,
                               {&rec::ARCHIVO_ESTADOS},
                               {answers::kList},
                               "Lists the collection states"};
}  // namespace

IPS_MODULE(kStatusCodeList)
