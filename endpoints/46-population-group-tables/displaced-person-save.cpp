// displaced-person-save: creates ("7"), modifies ("8") or deletes ("9") one
// person of the company's displaced-persons register (ARCHIVO-DESPLAZADOS).
// The request carries the whole record; each item is stored as sent, cut to
// its field.  The work record is made afresh: every field blank, the
// displacement date "00000000" unless the request reaches it, the positions
// at 123 and 135 blank, the text FUNC after the three indicators.  A create
// or modify writes the whole work record.  Any other action code takes the
// create road, where an identification on file meets the write's duplicate
// key.  The person is read and changed through one handle open for update,
// under the record's lock, so of two racing creates one writes and the other
// is refused.  Answers: "00|REGISTRO GRABADO" (MODIFICADO, BORRADO) or
// "99|ERROR" in 54 characters through the frameworks page.  A missing
// register is not created.
#include <string>

#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-desplazados.h"

namespace {
using namespace ips;
namespace d = rec::desplazados;

// The request's items after the action code, in order, and their fields.
const Field kItems[] = {d::CEDULA,  d::PRIAPELLIDO, d::SEGAPELLIDO, d::PRINOMBRE, d::SEGNOMBRE,
                        d::LUGAR,   d::SITIO,       d::CIUDESP,     d::ZONADESP,  d::FECHADESP,
                        d::FUNC,    d::EXPLOS,      d::INCEND,      d::DESPLAZ};
constexpr size_t kFirstItem = 4;  // session key, company, path piece, action

void fill(Record& r, const Request& req) {
  r.initialize();  // blanks, the date "00000000"
  // An item that the request reaches is stored as sent, blank included.
  size_t reached = split_pieces(req.datosh(), kFirstItem + std::size(kItems)).size();
  for (size_t i = 0; i < std::size(kItems); ++i)
    if (kFirstItem + i < reached) r.put(kItems[i], req.item(kFirstItem + i));
  r.put(d::POSICIONES_123, "");
  r.put(d::POSICIONES_135, "");
}

void answer(Request& req, std::string_view status, std::string_view message) {
  req.answer(std::string(status) + "|" + fit(message, 30) + "|" + std::string(20, ' '));
}

void work(Request& req) {
  File reg(req, rec::ARCHIVO_DESPLAZADOS, req.company_name(rec::ARCHIVO_DESPLAZADOS.default_name));
  reg.open_io();
  std::string_view action = req.item("action");
  SaveResult result = save_by_code(reg, action, req.item("cedula"), [&](Record& r) { fill(r, req); });
  reg.close();
  if (result != SaveResult::Done) return answer(req, "99", "ERROR");
  answer(req, "00", save_text(save_action(action)));
}

std::vector<Item> items() {
  std::vector<Item> v = {kSessionKey, kCompanyDir, {"path-piece", 2}, {"action", 1}};
  for (const Field& f : kItems) v.push_back({f.name, static_cast<uint16_t>(f.width)});
  v[kFirstItem].name = "cedula";
  return v;
}

constexpr FrameBuild frame() {
  FrameBuild b = frames::current({.buffer = 500, .create = ConfigCreate::WriteOnOutput, .missing = missing::vali()});
  b.older_page = "..\\..\\FRAMEWORKS\\PAGINAS\\RECIBIDOS.ASPX";
  return b;
}

const Endpoint kDisplacedPersonSave{"displaced-person-save", items(), frame(), work,
                                    {&rec::ARCHIVO_DESPLAZADOS}, {answers::kFrameworksRecord},
                                    "Creates, changes or deletes one record of the displaced-persons register"};
}  // namespace

IPS_MODULE(kDisplacedPersonSave)
