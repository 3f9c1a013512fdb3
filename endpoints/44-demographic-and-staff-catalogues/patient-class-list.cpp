// patient-class-list: the company's patient classes (ARCHIVO-CLASIPACI) as
// the JSON list "CLASIFICACION" in code order, each class its code and the
// first 30 characters of its name, closed by a blank class and "]}" on a
// line of its own.  In the name a double quote or an asterisk becomes a
// blank and the Latin-1 "Ñ" and "ñ" the code-page-850 bytes A5 and A4; the
// rest goes out by the frame's JSON value rule.  The company directory is
// taken at 21 characters.  A missing catalogue is answered at its open, with
// its name; a missing web configuration file by its own error procedure
// (neither is created).
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-clasipaci.h"

namespace {
using namespace ips;
namespace c = rec::clasipaci;

JsonElement patient_class(std::string_view code, std::string name) {
  replace_all(name, '*', ' ');
  JsonElement e;
  e.pair("COD", code, 2).pair("NOMBRE", latin1_enye_to_cp850(name), 30);
  return e;
}

void work(Request& req) {
  File clases(req, rec::ARCHIVO_CLASIPACI, req.company_name(rec::ARCHIVO_CLASIPACI.default_name));
  clases.open_input();
  JsonList list(req, "CLASIFICACION", {.line_width = 90});
  while (clases.next()) list.add(patient_class(clases.rec.get(c::CODIGO), clases.rec.str(c::NOMBRE)));
  list.close(patient_class("", ""));
  clases.close();
  req.end_list();
}

const Endpoint kPatientClassList{"patient-class-list",
                                 {kSessionKey, {"company-dir", 21}, {"unused", 2}},
                                 frames::current({.buffer = 100,
                                                  .missing = missing::vali(),
                                                  .all_slashes = true,
                                                  .description_names = true}),
                                 work,
                                 {&rec::ARCHIVO_CLASIPACI},
                                 {answers::kList}};
}  // namespace

IPS_MODULE(kPatientClassList)
