// specialty-procedure-save: creates ("7"), modifies ("8") or deletes ("9")
// the entry of one procedure in the specialty-procedure table
// (ARCHIVO-ESPEC-CUP): the procedure code, its five attributes, the operator
// and the 50 specialty slots, each slot kept at the position the request
// gives it.  A modify replaces the entry whole.  The date is the server's.
// A refused action is answered "99" with the existence test ("00" on file,
// "01" not) inside a done answer; any other action code takes the create
// road, where a code on file meets the write's duplicate key.  Neither the
// procedure nor the specialties are looked up.
//
// IPS_OLD (specialty-procedure-edit-old): the older build: 1000 characters
// of "datosh", a 5-character path piece, the slots as 4-character entries
// (the fourth character is not used), and its own no-session answer.
#include <algorithm>

#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-especialidad-cup.h"

namespace {
using namespace ips;
namespace e = rec::espec_cup;

#ifdef IPS_OLD
constexpr uint16_t kEntry = 4;
#else
constexpr uint16_t kEntry = 3;
#endif

// Items 11 and 12 are numbers of which the last one and two digits are kept.
std::vector<Item> items(Item piece) {
  return {kSessionKey, kCompanyDir, piece,           {"action", 1},          {"procedure", 12},
          {"date", 8},  {"sexo", 1},  {"atiende", 1}, {"pyp", 1},             {"operator", 4},
          {"tip-proc", 1, true},      {"finalidad", 2, true},                 {"slots", e::kSlots * kEntry}};
}

// The entry as the request gives it, whole: a slot that is blank or all NUL
// bytes stays blank; the date is today's, whatever item 6 holds.
void build(Record& r, const Request& req) {
  r.initialize();
  r.put(e::CODIGO, req.item("procedure"));
  std::string_view slots = req.item("slots");
  for (int i = 1; i <= e::kSlots; ++i) {
    std::string_view code = slots.substr(static_cast<size_t>(i - 1) * kEntry, 3);
    if (!is_unwritten(code)) r.put(e::slot(i), code);
  }
  r.put(e::OPER, req.item("operator"));
  r.put(e::FECHA, req.date());
  r.put(e::SEXO, req.item("sexo"));
  r.put(e::ATIENDE, req.item("atiende"));
  r.put(e::PYP, req.item("pyp"));
  r.put(e::TIP_PROC, req.item("tip-proc"));
  r.put(e::FINALIDAD, req.item("finalidad"));
}

void work(Request& req) {
  File tabla(req, rec::ARCHIVO_ESPEC_CUP, req.data_name(rec::ARCHIVO_ESPEC_CUP.default_name));
  std::string_view action = req.item("action");
  SaveAction a = save_action(action);
  tabla.open_io();
  SaveResult result = save_by_code(tabla, action, req.item("procedure"), [&](Record& r) {
    build(r, req);
    // A new entry holds no NUL bytes.
    if (a == SaveAction::Create) std::replace(r.data(), r.data() + r.size(), '\0', ' ');
  });
  tabla.close();

  std::string answer;
  switch (result) {
    case SaveResult::Done: answer = "00|" + fit(done_text(a), 30); break;
    case SaveResult::Exists: answer = "99|" + fit("00", 30); break;
    case SaveResult::Missing: answer = "99|" + fit("01", 30); break;
  }
  answer_done_page(req, answer);
}

const Endpoint kSpecialtyProcedureSave{
    "specialty-procedure-save", items(kPathPiece),
    frames::current({.create = ConfigCreate::WriteOnUpdate, .missing = missing::kq2_identified(), .all_slashes = true}),
    work,
    {&rec::ARCHIVO_ESPEC_CUP},
    {answers::record_on(frame_pages::kErrorPage)},
    "Creates, changes or deletes one record of the specialty-procedure table"};
const Endpoint kSpecialtyProcedureEditOld{"specialty-procedure-edit-old", items({"path-piece", 5}),
                                          frames::of_2020_long_message({.buffer = 1000,
                                                                        .create = ConfigCreate::WriteOnUpdate,
                                                                        .missing = missing::kq2_identified(),
                                                                        .all_slashes = true}),
                                          work,
                                          {&rec::ARCHIVO_ESPEC_CUP},
                                          {answers::record_on(frame_pages::kErrorPage)},
                                          "Creates, changes or deletes one specialty-procedure record (older build)"};
}  // namespace

#ifdef IPS_OLD
IPS_MODULE(kSpecialtyProcedureEditOld)
#else
IPS_MODULE(kSpecialtyProcedureSave)
#endif
