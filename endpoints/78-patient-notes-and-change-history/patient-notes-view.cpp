// patient-notes-view: the note kept on one patient's record as the list
// "NOTASPACI" of one object: its date as day/month/year, its five lines and
// its operator.  A patient not on file answers the empty note.  Stored
// values go out by the JSON value rule (NUL bytes of a note never written as
// blanks).  Reads only.
#include <string>

#include "endpoints/78-patient-notes-and-change-history/patient-notes.h"
#include "frame/endpoint.h"
#include "frame/list.h"

namespace {
using namespace ips;
namespace p = rec::pacientes;
namespace notes = patient_notes;

void work(Request& req) {
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.open_input();
  Record& r = pacientes.rec;
  if (!pacientes.read_by_key(req.item("patient"))) r.clear();
  req.line("{\"NOTASPACI\":[");
  const std::string_view date = r.get(p::FECHA_NOTA_PAC2);
  JsonElement e;
  e.pair("FECHA-NOTA", std::string(date.substr(6, 2)) + "/" + std::string(date.substr(4, 2)) + "/" +
                           std::string(date.substr(0, 4)),
         20);
  for (int n = 1; n <= notes::kLines; ++n)
    e.pair("OBSERV" + std::to_string(n) + "-NOTA", r, notes::line(n), {.after_colon = n == 5 ? 2u : 0u});
  e.pair("OPER-OBSE-NOTA", r, p::OPER_OBSE_NOTA_PAC2);
  req.line(e.pairs());
  req.line("}]}");
  pacientes.close();
  req.end_list();
}

const Endpoint kPatientNotesView{"patient-notes-view",
                                 {kSessionKey, kCompanyDir, kPathPiece, {"patient", 15}},
                                 notes::kFrame,
                                 work,
                                 {&rec::ARCHIVO_PACIENTES},
                                 {answers::kList},
                                 "Answers the note kept on one patient's record"};

}  // namespace

IPS_MODULE(kPatientNotesView)
