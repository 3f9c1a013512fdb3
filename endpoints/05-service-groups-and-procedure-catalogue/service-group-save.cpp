// service-group-save: creates ("7"), modifies ("8") or deletes ("9") one
// service group of a company (ARCHIVO-GR-SER).  The request carries the whole
// group: code, description, the clinic's whole percentage, the third parties'
// percentage in tenths and their account; these five fields are all the save
// writes, and nothing checks them.  A refused action is answered "KQ-1"; any
// other action code takes the create road, where a code on file meets the
// write's duplicate key.
//
// IPS_LEGACY (service-group-save-legacy): the older build, with an
// 8-character company directory, the oldest web data folder and the older
// page set: every answer is "datosrecibidos" through the frameworks page.
#include "frame/endpoint.h"
#include "frame/form.h"
#include "frame/maintain.h"
#include "records/archivo-gr-ser.h"

namespace {
using namespace ips;
namespace g = rec::gr_ser;

#ifdef IPS_LEGACY
constexpr Item kCompany{"company-dir", 8};
constexpr size_t kNameWidth = 60;
#else
constexpr Item kCompany = kCompanyDir;
constexpr size_t kNameWidth = 100;
#endif

// The clinic percentage is the whole item converted, its last three digits
// kept; the third parties' percentage is three characters, of which the last
// is reduced to its digit (a blank becomes "0").
const FieldMap kGroup{copy(g::DESCRIPCION), number(g::PORCENTAJE), copy(g::PORCENTAJE_OTR), copy(g::CUENTA_OTR)};

std::vector<Item> items() {
  return map_items({kSessionKey, kCompany, {"path-piece", 2}, {"action", 1}, {"group", 2}}, kGroup);
}

// All five fields are set: an item the request does not reach is blank (zero
// for the clinic percentage).
void build(Record& r, const Request& req) {
  std::vector<std::string> items;
  for (size_t i = 0; i < req.endpoint().items.size(); ++i) items.emplace_back(req.item(i));
  fill_from_items(r, items, 5, kGroup);
  r.put(g::PORCENTAJE_OTR, unsigned_image(r.get(g::PORCENTAJE_OTR)));
}

void work(Request& req) {
  File grupos(req, rec::ARCHIVO_GR_SER, req.company_name(rec::ARCHIVO_GR_SER.default_name, kNameWidth));
  std::string_view action = req.item("action");
  grupos.open_io();
  SaveResult result = save_by_code(grupos, action, req.item("group"), [&](Record& r) { build(r, req); });
  grupos.close();

#ifdef IPS_LEGACY
  std::string answer;
  if (result == SaveResult::Done) {
    SaveAction a = save_action(action);
    const char* text = a == SaveAction::Create   ? "REGISTRO GRABADO"
                       : a == SaveAction::Modify ? "REGISTRO MODIFICADO"
                                                 : "REGISTRO BORRADO";
    answer = "00|" + fit(text, 25) + "|";
  } else {
    answer = "99|" + fit("ERROR", 25) + "|";
  }
  req.answer(answer);
#else
  if (result != SaveResult::Done) req.fail("KQ-1", "ERROR AL GRABAR GRUPO-SERV", req.identifier());
  answer_done_page(req, "Proceso terminado!");
#endif
}

const Endpoint kServiceGroupSave{
    "service-group-save", items(),
    frames::current({.create = ConfigCreate::WriteOnUpdate, .missing = {.code = "Kq-2", .detail = {}}}), work};
const Endpoint kServiceGroupSaveLegacy{
    "service-group-save-legacy", items(),
    frames::oldest({.buffer = 150, .create = ConfigCreate::WriteOnUpdate, .missing = missing::va_error_record()}),
    work};
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kServiceGroupSaveLegacy)
#else
IPS_MODULE(kServiceGroupSave)
#endif
