// evolution-file-repair: moves evolution notes recorded under the wrong
// clinical-history folio to the right one.  The option item chooses: "1"
// finds the first year slot (05 up to the current year) whose evolution-note
// file holds notes of the origin history key; "3" moves, in that slot only,
// the notes that lie inside the date-and-time window and pass the note
// filter ("*" every note, else the character at 39), with their detailed
// text of sequences "1" and "2", to the destination history key; any other
// option tells whether the destination folio exists in the clinical
// history.  A moved note keeps the key it came from and, unless the setting
// evolution-repair-privileged-operator names the session's operator, that
// operator and the date of the move.  A slot file that does not open is
// passed over by the search and named after the answer line; no slot with
// notes is answered "KQ-1" with the slot after the last.  A note or detail
// whose destination key is taken stays and is named after the answer line.
// A move whose origin equals its destination is refused before any file is
// opened.
#include <optional>

#include "endpoints/shared/clinical-year-slots.h"
#include "frame/endpoint.h"
#include "records/archivo-pacientes.h"
#include "records/evolucion-detallada.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "routines/common/record-rekey-move.h"

namespace {
using namespace ips;
namespace eh = rec::evolucion_historia;
namespace ed = rec::evolucion_detallada;

constexpr const char* kIdentifier = "evolution-file-repair";
constexpr const char* kDoneLine = "\"PROCESO TERMINADO\"";

struct Window {
  std::string filter, start_date, start_time, end_date, end_time;
  explicit Window(const Request& req)
      : filter(req.item("note-filter")),
        start_date(req.item("start-date")),
        start_time(req.item("start-time")),
        end_date(req.item("end-date")),
        end_time(req.item("end-time")) {}
  // Both ends included; dates and times compared character by character.
  bool takes(const Record& note) const {
    const std::string date(note.bytes(23, 8)), time(note.bytes(31, 4));
    if (date < start_date || date > end_date) return false;
    if (date == start_date && time < start_time) return false;
    if (date == end_date && time > end_time) return false;
    return filter == "*" || note.get(eh::TYPE) == filter;
  }
};

// The first slot whose evolution-note file holds a note of `origin`; the
// slot files that did not open on the way are added to `passed`.
std::optional<int> found_slot(Request& req, const std::string& origin, std::vector<std::string>& passed) {
  for (int slot = clinical::kFirstYearSlot; slot <= clinical::last_year_slot(req); ++slot) {
    File notes(req, rec::EVOLUCION_HISTORIA, clinical::evolution_file(req, slot));
    if (notes.try_open(OpenMode::Input).str()[0] != '0') {
      passed.push_back(notes.name.name());
      continue;
    }
    notes.rec.clear();
    notes.rec.put(at(0, 23), origin);
    const bool found = notes.start(0, Relation::Equal, 23);
    notes.close();
    if (found) return slot;
  }
  return std::nullopt;
}

bool blank_body(const Record& detail) { return rtrim(detail.bytes(40, 31960)).empty(); }

// The detail records of sequences "1" and "2" of one moved note.
void move_details(File& details, std::string_view from, std::string_view to, routines::KeptRecords& kept) {
  for (const char* sequence : {"1", "2"}) {
    if (!details.read_by_key(std::string(from) + sequence) || blank_body(details.rec)) continue;
    const Record r = details.rec;
    Record moved = r;
    moved.put(ed::LLAVE, std::string(to) + sequence);
    if (!routines::rekey_record(details, r.key(0), moved)) kept.add(r);
  }
}

void move_notes(Request& req, int slot, const std::string& origin, const std::string& destination,
                routines::KeptRecords& kept) {
  const Window window(req);
  const std::string privileged = Request::setting("evolution-repair-privileged-operator", "");
  const std::string operator_code = req.operator_code();
  const bool stamped = privileged.empty() || fit(privileged, 4) != operator_code;
  File notes(req, rec::EVOLUCION_HISTORIA, clinical::evolution_file(req, slot));
  File details(req, rec::EVOLUCION_DETALLADA, clinical::evolution_detail_file(req, slot));
  notes.open_io();
  details.open_io();
  notes.rec.clear();
  notes.rec.put(at(0, 23), origin);
  if (notes.start(0, Relation::Equal, 23)) {
    while (notes.next() && notes.rec.bytes(0, 23) == origin) {
      if (!window.takes(notes.rec)) continue;
      const Record note = notes.rec;
      Record moved = note;
      moved.put(at(0, 23), destination);
      moved.put(eh::MOVED_FROM, origin);
      if (stamped) {
        moved.put(eh::MOVE_OPERATOR, operator_code);
        moved.set(eh::MOVE_DATE, req.date().substr(2, 6));
      }
      if (!routines::rekey_record(notes, note.key(0), moved)) {
        kept.add(note);
        continue;
      }
      move_details(details, note.key(0), moved.key(0), kept);
    }
  }
  notes.close();
  details.close();
}

// The done line, then the notes and details that stayed because their new
// key was taken, then the slot files the search passed over.
void answer_done(Request& req, const routines::KeptRecords& kept, const std::vector<std::string>& passed = {}) {
  req.line(kDoneLine);
  for (const auto& k : kept.list()) req.line("\"NO MOVIDO " + k.file + " " + std::string(rtrim(k.key)) + "\"");
  for (const std::string& name : passed) req.line("\"SIN ARCHIVO " + name + "\"");
  req.end_list();
}

void work(Request& req) {
  const std::string option(req.item("option"));
  const std::string origin(req.item("origin-key")), destination(req.item("destination-key"));
  if (option == "3" && origin == destination) req.fail("KQ-1", "ORIGEN Y DESTINO IGUALES", kIdentifier);
  File patients(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File histories(req, rec::HISTORIA_CLINICA, req.data_name(rec::HISTORIA_CLINICA.default_name));
  patients.open_input();
  histories.open_input();
  routines::KeptRecords kept;
  if (option != "1" && option != "3") {
    const bool exists = histories.read_by_key(destination);
    histories.close();
    patients.close();
    if (!exists) req.fail_kq1("01");
    return answer_done(req, kept);
  }
  std::vector<std::string> passed;
  const std::optional<int> slot = found_slot(req, origin, passed);
  if (!slot) {
    histories.close();
    patients.close();
    req.fail_kq1(digits(clinical::last_year_slot(req) + 1, 2));
  }
  if (option == "3") move_notes(req, *slot, origin, destination, kept);
  histories.close();
  patients.close();
  answer_done(req, kept, passed);
}

const Endpoint kEvolutionFileRepair{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"option", 1}, {"origin-key", 23}, {"destination-key", 23},
     {"note-filter", 1}, {"start-date", 8}, {"start-time", 4}, {"end-date", 8}, {"end-time", 4}},
    frames::kSessionEqualCompanyUpdatedKq2,
    work,
    {&rec::ARCHIVO_PACIENTES, &rec::HISTORIA_CLINICA, &rec::EVOLUCION_HISTORIA, &rec::EVOLUCION_DETALLADA},
    {answers::kList},
    "Moves clinical evolution notes recorded under the wrong folio to the right one"};

}  // namespace

IPS_MODULE(kEvolutionFileRepair)
