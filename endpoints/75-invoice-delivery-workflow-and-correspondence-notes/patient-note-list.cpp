// patient-note-list: the patient correspondence notes dated on or before a
// date, newest date first, of every patient, down to the oldest note of the
// file, as "CORRESPOND": each note's patient, date, time and operator, and
// its 5700-character text as six strings of 1000 characters, one a line; a
// closing entry of blank values ends the list.  No note on or before the date: "KQ-1" / "No se encontraron
// notas de corresponsalia".
#include "endpoints/75-invoice-delivery-workflow-and-correspondence-notes/correspondence-notes.h"
#include "endpoints/shared/patient-notes.h"
#include "frame/endpoint.h"
#include "frame/list.h"

namespace {
using namespace ips;
namespace co = rec::corresponsalia;

constexpr size_t kPiece = 1000;
constexpr int kPieces = 6;
const correspondence::HeadKeys kKeys{"ID_CORREC",         "FECHA_CORREC",      "HORA_CORREC", "OPER_CORREC", 15,
                                     {.after_colon = 3}, {.after_colon = 0}, {.after_colon = 1}, {.after_colon = 1}};

void work(Request& req) {
  File notas(req, rec::CORRESPONSALIA_PACIENTES, patient_notes_name(req));
  notas.open_input();
  JsonList list = JsonList::opened_with(req, "{\"CORRESPOND\":[");
  notas.rec.initialize();
  notas.rec.put(co::FECHA, req.item("date"));
  if (!notas.start(1, Relation::LessEqual)) req.fail_kq1("No se encontraron notas de corresponsalia");
  const Record& n = notas.rec;
  while (notas.previous()) {
    list.send(correspondence::head(kKeys, false, n.get(co::PACIENTE), n.get(co::FECHA), n.get(co::HORA),
                                   n.get(co::OPERADOR)));
    list.send(",\"RENGLONES\":[");
    const std::string text = fit(n.get(co::TEXTO), kPiece * kPieces);
    for (int k = 0; k < kPieces; ++k)
      list.send("\"" + json_text(std::string_view(text).substr(k * kPiece, kPiece)) + (k + 1 < kPieces ? "\"," : "\""));
    list.send("]},");
  }
  list.send(correspondence::head(kKeys, true, "", "", "", ""));
  list.send(",\"RENGLONES\":[\" \"]}]}");
  notas.close();
  req.end_list();
}

const Endpoint kPatientNoteList{"patient-note-list",
                                {kSessionKey, kCompanyDir, kPathPiece, {"date", 8}},
                                kPatientNotesFrame,
                                work,
                                {&rec::CORRESPONSALIA_PACIENTES},
                                {answers::kList},
                                "Lists the patient correspondence notes dated on or before a date, newest first"};

}  // namespace

IPS_MODULE(kPatientNoteList)
