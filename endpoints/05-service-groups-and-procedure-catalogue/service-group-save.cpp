// service-group-save: creates ("7"), modifies ("8") or deletes ("9") one
// service group of a company (ARCHIVO-GR-SER).  The request carries the whole
// group: code, description, the clinic's whole percentage, the third parties'
// percentage in tenths and their account; these five fields are all the save
// writes, and nothing checks them.  A refused action is answered "KQ-1"; any
// other action code takes the create road, where a code on file meets the
// write's duplicate key.
//
// service-group-save-legacy: the older build, with an
// 8-character company directory, the oldest web data folder and the older
// page set: every answer is "datosrecibidos" through the frameworks page.
#include "frame/endpoint.h"
#include "frame/form.h"
#include "frame/maintain.h"
#include "records/archivo-gr-ser.h"

namespace {
using namespace ips;
namespace g = rec::gr_ser;

// The clinic percentage is the whole item converted, its last three digits
// kept; the third parties' percentage is three characters, of which the last
// is reduced to its digit (a blank becomes "0").
const FieldMap kGroup{copy(g::DESCRIPCION), number(g::PORCENTAJE), copy(g::PORCENTAJE_OTR), copy(g::CUENTA_OTR)};

// What the older build does differently: an 8-character company directory,
// the file named in 60 characters, every answer a plain record.
struct Build {
  Item company;
  size_t name_width;
  bool plain_answers;
};
constexpr Build kCurrent{.company = kCompanyDir, .name_width = 100, .plain_answers = false};
constexpr Build kLegacy{.company = {"company-dir", 8}, .name_width = 60, .plain_answers = true};

std::vector<Item> items(const Build& b) {
  return map_items({kSessionKey, b.company, {"path-piece", 2}, {"action", 1}, {"group", 2}}, kGroup);
}

// All five fields are set: an item the request does not reach is blank (zero
// for the clinic percentage).
void build_record(Record& r, const Request& req) {
  std::vector<std::string> items;
  for (size_t i = 0; i < req.endpoint().items.size(); ++i) items.emplace_back(req.item(i));
  fill_from_items(r, items, 5, kGroup);
  r.put(g::PORCENTAJE_OTR, unsigned_image(r.get(g::PORCENTAJE_OTR)));
}

void work(Request& req, const Build& b) {
  File grupos(req, rec::ARCHIVO_GR_SER, req.company_name(rec::ARCHIVO_GR_SER.default_name, b.name_width));
  std::string_view action = req.item("action");
  grupos.open_io();
  SaveResult result = save_by_code(grupos, action, req.item("group"), [&](Record& r) { build_record(r, req); });
  grupos.close();

  if (b.plain_answers) {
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
    return;
  }
  if (result != SaveResult::Done) req.fail("KQ-1", "ERROR AL GRABAR GRUPO-SERV", req.identifier());
  answer_done_page(req, "Proceso terminado!");
}

const Endpoint kServiceGroupSave{
    "service-group-save", items(kCurrent),
    frames::current({.create = ConfigCreate::WriteOnUpdate, .missing = {.code = "Kq-2", .detail = {}}}),
    [](Request& req) { work(req, kCurrent); },
    {&rec::ARCHIVO_GR_SER},
    {answers::record_on(frame_pages::kErrorPage)},
    "Creates, changes or deletes one service group of one company"};
const Endpoint kServiceGroupSaveLegacy{
    "service-group-save-legacy", items(kLegacy),
    frames::oldest({.buffer = 150, .create = ConfigCreate::WriteOnUpdate, .missing = missing::va_error_record()}),
    [](Request& req) { work(req, kLegacy); },
    {&rec::ARCHIVO_GR_SER},
    {answers::kFrameworksRecord},
    "Creates, changes or deletes one service group (older build)"};
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kServiceGroupSaveLegacy)
#else
IPS_MODULE(kServiceGroupSave)
#endif
