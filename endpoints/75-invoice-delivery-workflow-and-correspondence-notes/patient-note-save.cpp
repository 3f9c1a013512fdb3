// patient-note-save: a patient correspondence note probed, created or
// replaced.  Action "2" saves: save mode "7" creates the note (a key on
// file is answered as the file's "22"), any other replaces it whole (a key
// not on file is the file's "23"); its text comes from the form fields
// "LIN-001" to "LIN-006", read until the first one absent, each taken as
// 1000 characters and 24 blanks, of which the first 5700 are the text.
// Any other action probes the key: "00", the stored date and "YA EXISTE",
// or "08", zeros and "NUEVO".  The 61-character answer goes out through the
// plain page.
#include "endpoints/shared/patient-notes.h"
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "vocabulary/fixed.h"

namespace {
using namespace ips;
namespace co = rec::corresponsalia;

constexpr int kFields = 6;
constexpr size_t kSlot = 1024, kTaken = 1000;

std::string answer(std::string_view probe, std::string_view date, std::string_view message, std::string_view save,
                   std::string_view save_message) {
  return join({fit(probe, 2), fit(date, 8), fit(message, 15), fit(save, 2), fit(save_message, 30)});
}

// The text of the form's note fields, read in order until one is absent.
std::string posted_text(Request& req) {
  std::string text;
  for (int n = 1; n <= kFields; ++n) {
    std::optional<std::string> piece = req.field_if("LIN-" + digits(n, 3), kTaken);
    if (!piece) break;
    text += fit(*piece, kSlot);
  }
  return text;
}

void work(Request& req) {
  File notas(req, rec::CORRESPONSALIA_PACIENTES, patient_notes_name(req));
  notas.open_input();
  Record& r = notas.rec;
  r.initialize();
  r.put(co::PACIENTE, req.item("patient"));
  r.put(co::FECHA, req.item("note-date"));
  r.set(co::SECUENCIA, Decimal::whole(req.item_number("sequence")));

  if (req.item("action") != "2") {
    const bool found = notas.read();
    notas.close();
    answer_done_page(req, found ? answer("00", r.get(co::FECHA), "YA EXISTE", "", "")
                                : answer("08", "00000000", "NUEVO", "", ""));
    return;
  }
  const bool create = req.item("save-mode") == "7";
  notas.close();
  notas.open_io();
  r.put(co::OPERADOR, req.item("operator"));
  r.put(co::HORA, req.item("time"));
  r.put(co::TEXTO, posted_text(req));
  if (create) {
    notas.write_must();
  } else {
    notas.rewrite_must();
  }
  notas.close();
  answer_done_page(req, answer("", "00000000", "", "00", create ? "CREADO" : "MODIFICADO"));
}

const Endpoint kPatientNoteSave{
    "patient-note-save",
    {kSessionKey, kCompanyDir, kPathPiece, {"action", 1}, {"save-mode", 1}, {"patient", 15}, {"note-date", 8},
     {"sequence", 2, true}, {"operator", 4}, {"time", 4}},
    kPatientNotesFrame,
    work,
    {&rec::CORRESPONSALIA_PACIENTES},
    {answers::record_on(frame_pages::kErrorPage)},
    "Probes, creates or replaces one patient note"};

}  // namespace

IPS_MODULE(kPatientNoteSave)
