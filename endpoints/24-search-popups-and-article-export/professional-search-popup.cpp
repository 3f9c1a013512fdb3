// professional-search-popup: the professional search box.  One page of at
// most fifteen professionals (ARCHIVO-PROFESIONALES) in name order as the
// list "REG_PROF", each with identification, name (30 characters, in
// capitals), detail text, a schedule note with its style class and the start
// hour of the first shift from Monday to Saturday ("X " for a day without).
//
// The walk starts at "inicial" (as typed) and ends at the first name above
// it over its length (3 to 10 characters); "general" must occur in the name.
// Names beginning with "*" and professionals in state "2" are never listed.
// With "filtro_especialidad" "S" the first specialty must be one of the codes
// "espec_001" ... (up to 20, to the first one the request does not carry);
// with "filtro_atiende" "S" the attending type one of "atiende_001" ... (up to
// 5).  A page number in "paginacion", as the other popups.
#include <vector>

#include "endpoints/24-search-popups-and-article-export/popup-list.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-profesionales.h"

namespace {
using namespace ips;
using namespace ips::popups;
namespace pr = rec::profesionales;

// The codes of the numbered fields stem001, stem002 ... up to the first one
// the request does not carry.
std::vector<std::string> requested(Request& req, std::string_view stem, int last, size_t width) {
  std::vector<std::string> codes;
  for (int n = 1; n <= last; ++n) {
    std::optional<std::string> v = req.field_if(std::string(stem) + digits(n, 3), width);
    if (!v) break;
    codes.push_back(*v);
  }
  return codes;
}

bool listed(const std::vector<std::string>& codes, std::string_view code) {
  for (const std::string& c : codes)
    if (c == code) return true;
  return false;
}

// The start hour of day d's first shift: the first two digits of its start time.
Field start_hour(int d) {
  Field f = pr::horaing(d, 1);
  f.width = 2;
  return f;
}

std::string record_line(const Record& r, std::string_view name) {
  const bool variable = r.get(pr::FORMAGEN) == "S";
  JsonElement e = JsonElement::continued();
  e.pair("identificacion", r, pr::IDENTIFICACION)
      .pair("nombre", name, 30)
      .pair("detalle", r, pr::DETALLE)
      .pair("horario", variable ? "HORARIO VARIABLE" : "", 16)
      .pair("color", variable ? "item-yellow" : "", 20);
  const char* days[6] = {"lun", "mar", "mie", "jue", "vie", "sab"};
  for (int d = 1; d <= 6; ++d) {
    std::string flag;
    if (!variable) flag = r.num(start_hour(d)).is_zero() ? "X " : r.str(start_hour(d));
    e.pair(days[d - 1], flag, 2);
  }
  return e.pairs();
}

void work(Request& req) {
  const long long skip = skip_count(req.field("paginacion", 10));
  const std::string initial = req.field("inicial", 10);
  const std::string general = req.field("general", 10);
  const bool by_specialty = req.field("filtro_especialidad", 1) == "S";
  const bool by_attending = req.field("filtro_atiende", 1) == "S";
  std::vector<std::string> specialties, attending;
  if (by_specialty) specialties = requested(req, "espec_", 20, 3);
  if (by_attending) attending = requested(req, "atiende_", 5, 1);
  const size_t initial_length = is_blank(initial) ? 0 : search_length(initial);

  PopupPage page(req, "REG_PROF", skip);
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  profesionales.open_input();
  profesionales.rec.initialize();
  profesionales.rec.put(pr::DESCRIP, initial);
  bool more = profesionales.start(1, Relation::GreaterEqual);
  while (more && profesionales.next()) {
    const Record& r = profesionales.rec;
    if (r.get(pr::DESCRIP)[0] == '*' || r.get(pr::ESTADO) == "2") continue;
    const std::string name = upper_ascii(r.get(pr::DESCRIP));
    if (initial_length && above_prefix(name, initial, initial_length)) break;
    if (!is_blank(general) && !text_search(general, name)) continue;
    if (by_specialty && !listed(specialties, r.get(pr::esp(1)))) continue;
    if (by_attending && !listed(attending, r.get(pr::ATIENDE))) continue;
    if (!page.on_page()) continue;
    more = !page.send(record_line(r, name));
  }
  profesionales.close();
  page.close();
}

const Endpoint kProfessionalSearchPopup{"professional-search-popup",
                                        {kSessionKey, kCompanyDir, kPathPiece},
                                        frames::current({.session_equal = true,
                                                         .create = ConfigCreate::AnswerOnly,
                                                         .missing = missing::kq2_identified(missing::kUsers),
                                                         .config_zero_test = true,
                                                         .company_record = true}),
                                        work,
                                        {&rec::ARCHIVO_PROFESIONALES},
                                        {answers::kList},
                                        "Answers the professional-search popup with specialty and attending-type filters"};
}  // namespace

IPS_MODULE(kProfessionalSearchPopup)
