// capitation-contract-list: every capitation contract of the company
// (ARCHIVO-CONT-CAP) as the list "CONTRATOS", in contract code order,
// whatever its state or dates: the code, the third party's NIT and the
// state with the zone of their last digit made a digit, the description
// with "{" as a blank and "?" as the code-page-850 N with tilde, and the
// start and end dates as stored.  The closing element, with zeros in the
// NIT, state and dates, carries "]}" on its line.  The company directory is
// 21 characters here, the name field 70; the item after it is not used.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-cont-cap.h"

namespace {
using namespace ips;
namespace c = rec::cont_cap;

std::string description(const Record& r) {
  std::string d = r.str(c::DESCRIP);
  replace_all(d, '{', ' ');
  replace_all(d, '?', '\xA5');
  return d;
}

// One contract: 157 characters with its separator.
JsonElement element(std::string_view code, std::string_view nit, std::string_view name, std::string_view state,
                    std::string_view start, std::string_view end) {
  JsonElement e;
  e.pair("CUENTA", code, 4)
      .pair("NIT", nit, 10)
      .pair("DESCRIP", name, 50)
      .pair("ESTADO", state, 1)
      .pair("FECHAINI", start, 8)
      .pair("FECHAFIN", end, 8);
  return e;
}

JsonElement element(const Record& r) {
  return element(r.get(c::CUENTA), unsigned_image(r.get(c::NIT)), description(r), unsigned_image(r.get(c::ESTADO)),
                 r.get(c::FECHAINI), r.get(c::FECHAFIN));
}

void work(Request& req) {
  File contratos(req, rec::ARCHIVO_CONT_CAP, req.company_name(rec::ARCHIVO_CONT_CAP.default_name, 70));
  contratos.open_input();
  JsonList list(req, "CONTRATOS", {.close_on_same_line = true, .line_width = 200});
  while (contratos.next()) list.add(element(contratos.rec));
  list.close(element("", "0000000000", "", "0", "00000000", "00000000"));
  contratos.close();
  req.end_list();
}

const Endpoint kCapitationContractList{"capitation-contract-list",
                                       {kSessionKey, {"company-dir", 21}, {"third-item", 2}},
                                       frames::current({.buffer = 100, .missing = missing::vali(), .all_slashes = true}),
                                       work,
                                       {&rec::ARCHIVO_CONT_CAP},
                                       {answers::kList},
                                       "Lists the company's capitation contracts with their third party, state and dates"};
}  // namespace

IPS_MODULE(kCapitationContractList)
