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

// A class, or the blank closing class (no record).
JsonElement patient_class(const Record* r) {
  JsonElement e;
  e.pair("COD", r ? r->get(c::CODIGO) : "", 2).pair("NOMBRE", r ? cp850_without_stars(r->get(c::NOMBRE)) : "", 30);
  return e;
}

void work(Request& req) {
  File clases(req, rec::ARCHIVO_CLASIPACI, req.company_name(rec::ARCHIVO_CLASIPACI.default_name));
  clases.open_input();
  list_every_record(req, clases, "CLASIFICACION", patient_class, {.line_width = 90});
  clases.close();
  req.end_list();
}

const Endpoint kPatientClassList{"patient-class-list",
                                 {kSessionKey, {"company-dir", 21}, {"unused", 2}},
                                 frames::kValiAllSlashesDescribed,
                                 work,
                                 {&rec::ARCHIVO_CLASIPACI},
                                 {answers::kList},
                                 "Lists the shared and company patient classification catalogues as JSON"};
}  // namespace

IPS_MODULE(kPatientClassList)
