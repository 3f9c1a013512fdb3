// atc-medicine-list: the ATC medicine catalogue (ARCHIVO-ATC) as the JSON
// list "MEDATC", every record in code order with its code, description and
// concentration as stored, each object followed by a comma, then a closing
// object of blank values and "]}" on a line of its own.  In the description
// a double quote goes out as a blank and the byte 9D as A5 (the capital N
// with tilde of code page 850); in every value a double quote goes out as
// a blank, a backslash as "/" and NUL and the other control bytes as blanks,
// so that the list stays JSON.  Lines are 200 characters.  A missing catalogue is answered at its open.  The frame's
// files answer their failures with their descriptions' names.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-atc.h"

namespace {
using namespace ips;
namespace a = rec::atc;

std::string cleaned_description(std::string_view stored) {
  std::string d(stored);
  for (char& c : d)
    if (c == '\x9D') c = '\xA5';
  return d;
}

JsonElement element(const Record* r) {
  auto v = [r](const Field& f) { return r ? r->get(f) : std::string_view(); };
  JsonElement el;
  el.pair("COD", v(a::CODIGO), 11)
      .pair("DESCRIP", r ? cleaned_description(v(a::DESCRIP)) : "", 100)
      .pair("CONCENTRADO", v(a::CONCENTRADO), 30);
  return el;
}

void work(Request& req) {
  File catalogue(req, rec::ARCHIVO_ATC, req.data_name("PROG\\DATOS\\KQ-MEDATC.DAT"));
  catalogue.open_input();
  list_every_record(req, catalogue, "MEDATC", element, {.line_width = 200});
  catalogue.close();
  req.end_list();
}

const Endpoint kAtcMedicineList{"atc-medicine-list",
                                {kSessionKey, {"company-dir", 21}, {"unused", 2}},
                                frames::kValiAllSlashesDescribed,
                                work,
                                {&rec::ARCHIVO_ATC},
                                {answers::kList},
                                "Lists the catalogue of ATC-classified medicines as the JSON list \"MEDATC\""};
}  // namespace

IPS_MODULE(kAtcMedicineList)
