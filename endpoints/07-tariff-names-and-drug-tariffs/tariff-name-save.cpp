// tariff-name-save: creates ("7"), modifies ("8") or deletes ("9") one tariff
// name of a company's catalogue (ARCHIVO-NOMBRE-TAR).  "7" creates only a
// code not yet in the catalogue, "8" and "9" only change one that is; any
// other action code takes the create road, where a code on file meets the
// write's duplicate key.  Code and name are stored as sent; a create or a
// modify writes the whole record, its reserved area blank.  A company without
// a catalogue gets an empty one on its first save.  Done and refused alike
// are answered through the error page: "00" / "Proceso terminado!" or "KQ-1".
//
// tariff-name-edit-old: the older build with an 8-character company
// directory; a missing session is answered "KQ" / the session key / "Sesion
// no valida!".
//
// tariff-name-save-legacy: the older page set's build with an
// 8-character company directory: the oldest web data folder and its session
// check, and answers of its own through the frameworks page: a 54-character
// record, "88" for a refused action, and a modify that changes nothing
// rewrites nothing.
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-nombre-tar.h"

namespace {
using namespace ips;
namespace t = rec::nombre_tar;

// The older page set's build answers in a record of its own.
struct Build {
  bool own_answers;
};
constexpr Build kCurrent{.own_answers = false};
constexpr Build kLegacy{.own_answers = true};

enum class Road { Create, Modify, Delete, Refuse };

Road road(std::string_view action, bool found) {
  if (action == "7") return found ? Road::Refuse : Road::Create;
  if (action == "8") return found ? Road::Modify : Road::Refuse;
  if (action == "9") return found ? Road::Delete : Road::Refuse;
  return Road::Create;
}

// The whole record from the request: code, name, blanks.
void fill(Record& r, const Request& req) {
  r.clear();
  r.put(t::COD, req.item("tariff"));
  r.put(t::DESCRIP, req.item("name"));
}

void answer(Request& req, std::string_view status, std::string_view text, std::string_view identifier) {
  req.answer(fit(status, 2) + "|" + fit(text, 30) + "|" + fit(identifier, 20));
}

void work(Request& req, const Build& b) {
  File catalogue(req, rec::ARCHIVO_NOMBRE_TAR, req.company_name(rec::ARCHIVO_NOMBRE_TAR.default_name, 60));
  // A data root and company directory that leave no room for the file's own
  // name in the 60 characters name no file: nothing is opened or created.
  if (!catalogue.name.whole()) catalogue.check(files::status::kPermanent);

  catalogue.open_input_creating();
  catalogue.rec.clear();
  catalogue.rec.put(t::COD, req.item("tariff"));
  bool found = catalogue.read();
  Road r = road(req.item("action"), found);
  if (r == Road::Refuse) {
    catalogue.close();
    if (!b.own_answers) req.fail("KQ-1", "ERROR AL GRABAR GRUPO-SERV", req.identifier());
    answer(req, "88", found ? "Error - Dato ya Esta Creado" : "Error - Dato NO Esta Creado", req.identifier());
    return;
  }
  // A modify that changes nothing rewrites nothing.
  if (b.own_answers && r == Road::Modify && catalogue.rec.get(t::COD) == req.item("tariff") &&
      catalogue.rec.get(t::DESCRIP) == req.item("name")) {
    catalogue.close();
    answer(req, "", "", "");
    return;
  }
  catalogue.close();

  // The change, on the file reopened for update: a code written, or gone,
  // meanwhile is the write's "22" or the read's "23".
  catalogue.open_io();
  catalogue.rec.clear();
  catalogue.rec.put(t::COD, req.item("tariff"));
  switch (r) {
    case Road::Create:
      fill(catalogue.rec, req);
      if (!catalogue.write()) catalogue.check(files::status::kDuplicate);
      break;
    case Road::Modify:
      if (!catalogue.read()) catalogue.check(files::status::kNotFound);
      fill(catalogue.rec, req);
      catalogue.rewrite_must();
      break;
    case Road::Delete:
      if (!catalogue.read()) catalogue.check(files::status::kNotFound);
      catalogue.erase_must();
      break;
    case Road::Refuse: break;
  }
  catalogue.close();

  if (!b.own_answers) {
    answer_done_page(req, "Proceso terminado!");
    return;
  }
  answer(req, "00",
         r == Road::Create   ? "REGISTRO GRABADO"
         : r == Road::Modify ? "REGISTRO MODIFICADO"
                             : "REGISTRO BORRADO",
         "");
}

std::vector<Item> items(const Item& company) {
  return {kSessionKey, company, {"path-piece", 2}, {"action", 1}, {"tariff", 2}, {"name", 25}};
}

const Endpoint kTariffNameSave{"tariff-name-save", items(kCompanyDir),
                               frames::current({.buffer = 500,
                                                .session_equal = true,
                                                .create = ConfigCreate::WriteOnUpdate,
                                                .create_sets_dot = true}),
                               [](Request& req) { work(req, kCurrent); },
                               {&rec::ARCHIVO_NOMBRE_TAR},
                               {answers::record_on(frame_pages::kErrorPage)},
                               "Creates, changes or deletes one tariff name of the catalogue"};
// A missing session is answered "KQ" / the session key / "Sesion no valida!".
const Endpoint kTariffNameEditOld{"tariff-name-edit-old", items({"company-dir", 8}),
                                  frames::current({.buffer = 500,
                                                   .session_equal = true,
                                                   .session_kq = true,
                                                   .create = ConfigCreate::WriteOnUpdate,
                                                   .create_sets_dot = true}),
                                  [](Request& req) { work(req, kCurrent); },
                                  {&rec::ARCHIVO_NOMBRE_TAR},
                                  {answers::record_on(frame_pages::kErrorPage)},
                                  "Creates, changes or deletes one tariff name (older build)"};
const Endpoint kTariffNameSaveLegacy{"tariff-name-save-legacy", items({"company-dir", 8}),
                                     frames::oldest_expiring({.buffer = 500, .create_sets_dot = true}),
                                     [](Request& req) { work(req, kLegacy); },
                                     {&rec::ARCHIVO_NOMBRE_TAR},
                                     {answers::kFrameworksRecord},
                                     "Creates, changes or deletes one tariff name (older build)"};
}  // namespace

#if defined(IPS_LEGACY)
IPS_MODULE(kTariffNameSaveLegacy)
#elif defined(IPS_OLD)
IPS_MODULE(kTariffNameEditOld)
#else
IPS_MODULE(kTariffNameSave)
#endif
