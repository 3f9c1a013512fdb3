// diagnosis-search-popup: the diagnosis search box.  One page of at most
// fifteen diagnoses of type 2 (ARCHIVO-ENFERMEDAD) as the list "REG_ENFER",
// each with its code and its name in capitals.
//
// A blank "inicial" walks the diagnoses in code order and ends at the first
// record of another type; otherwise the walk runs in name order from the
// initial text and ends at the first name above it over its length (3 to 10
// characters).  "general" must occur in the name.  The session and web
// configuration files lie beside the module's folder.
#include "endpoints/24-search-popups-and-article-export/popup-list.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-enfermedad.h"

namespace {
using namespace ips;
using namespace ips::popups;
namespace en = rec::enfermedad;

void work(Request& req) {
  const long long skip = skip_count(req.field("paginacion", 10));
  const std::string initial = upper_typed(req.field("inicial", 10));
  const std::string general = upper_typed(req.field("general", 10));
  const bool by_code = is_blank(initial);
  const size_t initial_length = by_code ? 0 : search_length(initial);

  PopupPage page(req, "REG_ENFER", skip);
  File enfermedades(req, rec::ARCHIVO_ENFERMEDAD, req.data_name(rec::ARCHIVO_ENFERMEDAD.default_name));
  enfermedades.open_input();
  enfermedades.rec.initialize();
  if (by_code)
    enfermedades.rec.set(en::SISTEMA, 2);
  else
    enfermedades.rec.put(en::NOMBRE, initial);
  bool more = enfermedades.start(by_code ? 0 : 1, Relation::GreaterEqual);
  while (more && enfermedades.next()) {
    const Record& r = enfermedades.rec;
    if (r.get(en::COD)[0] == ' ') continue;
    if (r.whole(en::SISTEMA) != 2) {
      if (by_code) break;
      continue;
    }
    const std::string name = upper_ascii(r.get(en::NOMBRE));
    if (initial_length && above_prefix(name, initial, initial_length)) break;
    if (!is_blank(general) && !text_search(general, name)) continue;
    if (!page.on_page()) continue;
    JsonElement e = JsonElement::continued();
    e.pair("cod", r, en::COD).pair("descrip", name, en::NOMBRE.width);
    more = !page.send(e.pairs());
  }
  enfermedades.close();
  page.close();
}

const Endpoint kDiagnosisSearchPopup{"diagnosis-search-popup",
                                     {kSessionKey, kCompanyDir, kPathPiece},
                                     frames::newest({.session_equal = true,
                                                     .missing = missing::kq2_identified(missing::kUsers),
                                                     .company_record = true}),
                                     work,
                                     {&rec::ARCHIVO_ENFERMEDAD},
                                     {answers::kList},
                                     "Answers the diagnosis-search popup"};
}  // namespace

IPS_MODULE(kDiagnosisSearchPopup)
