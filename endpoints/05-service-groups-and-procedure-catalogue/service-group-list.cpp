// service-group-list: every service group of a company (ARCHIVO-GR-SER) as
// the JSON list "LISTADO", in code order: code, description, the clinic's
// percentage, the third parties' percentage and their account.  The list ends
// with a blank element.
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-gr-ser.h"

namespace {
using namespace ips;
namespace g = rec::gr_ser;

// One element: 142 characters, the values at full width; the percentages
// edited as "ZZZ.ZZ" (the clinic's whole percent, the third parties' tenths:
// the digits 005 show "   .50"); the separator "," after a group, a blank in
// the closing element.  A double quote of the description is shown as a
// blank; of the other bytes a JSON string cannot carry, a backslash goes out
// as "/" and a control byte (NUL among them) as a blank.
std::string element(std::string_view code, std::string description, std::string_view clinic,
                    std::string_view third, std::string_view account, char separator) {
  replace_all(description, '"', ' ');
  std::string out = "{\"COD_GRSER_L\":\"" + json_text(fit(code, 2)) + "\",\"DESCRIP_GRSER_L\":\"" +
                    json_text(fit(description, 30)) + "\",\"PORCEN_L\":\"" + fit(clinic, 6) +
                    "\",\"PORCEN_OTR_L\":\"" + fit(third, 6) + "\",\"OTR_CTA_L\":\"" + json_text(fit(account, 11)) +
                    "\"}" + separator;
  return out;
}

void work(Request& req) {
  File grupos(req, rec::ARCHIVO_GR_SER, req.company_name(rec::ARCHIVO_GR_SER.default_name));
  grupos.open_input();
  req.line("{\"LISTADO\":[");
  while (grupos.next()) {
    const Record& r = grupos.rec;
    req.line(element(r.get(g::CODIGO), r.str(g::DESCRIPCION), edit(r.num(g::PORCENTAJE), "ZZZ.ZZ"),
                     edit(r.num(g::PORCENTAJE_OTR), "ZZZ.ZZ"), r.get(g::CUENTA_OTR), ','));
  }
  req.line(element("", "", "", "", "", ' ') + "]}");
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
                                 work};
}  // namespace

IPS_MODULE(kServiceGroupList)
