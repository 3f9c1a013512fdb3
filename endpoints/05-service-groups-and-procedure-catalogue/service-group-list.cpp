// service-group-list: every service group of a company (ARCHIVO-GR-SER) as
// the JSON list "LISTADO", in code order: code, description, the clinic's
// percentage, the third parties' percentage and their account.  The list ends
// with a blank element.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-gr-ser.h"

namespace {
using namespace ips;
namespace g = rec::gr_ser;

// One element: 142 characters, the values at full width; the percentages
// edited as "ZZZ.ZZ" (the clinic's whole percent, the third parties' tenths:
// the digits 005 show "   .50").
JsonElement element(std::string_view code, std::string_view description, std::string_view clinic,
                    std::string_view third, std::string_view account) {
  JsonElement e;
  e.pair("COD_GRSER_L", code, g::CODIGO.width)
      .pair("DESCRIP_GRSER_L", description, g::DESCRIPCION.width)
      .pair("PORCEN_L", clinic, 6)
      .pair("PORCEN_OTR_L", third, 6)
      .pair("OTR_CTA_L", account, g::CUENTA_OTR.width);
  return e;
}

void work(Request& req) {
  File grupos(req, rec::ARCHIVO_GR_SER, req.company_name(rec::ARCHIVO_GR_SER.default_name));
  grupos.open_input();
  JsonList list(req, "LISTADO", {.close_on_same_line = true});
  while (grupos.next()) {
    const Record& r = grupos.rec;
    list.add(element(r.get(g::CODIGO), r.get(g::DESCRIPCION), edit(r.num(g::PORCENTAJE), "ZZZ.ZZ"),
                     edit(r.num(g::PORCENTAJE_OTR), "ZZZ.ZZ"), r.get(g::CUENTA_OTR)));
  }
  list.close(element("", "", "", "", ""));
  grupos.close();
  req.end_list();
}

// The company record is read only so that a company without it is answered.
const Endpoint kServiceGroupList{"service-group-list", {kSessionKey, kCompanyDir, kPathPiece},
                                 frames::current({.buffer = 100,
                                                  .create = ConfigCreate::WriteOnOutput,
                                                  .missing = missing::vali(missing::kUser, missing::kUsers),
                                                  .all_slashes = true,
                                                  .company_record = true,
                                                  .description_names = true}),
                                 work,
                                 {&rec::ARCHIVO_GR_SER},
                                 {answers::kList},
                                 "Lists every service group of one company as \"LISTADO\""};
}  // namespace

IPS_MODULE(kServiceGroupList)
