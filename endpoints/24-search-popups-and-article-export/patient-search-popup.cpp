// patient-search-popup: the patient search box.  One page of at most fifteen
// patients (ARCHIVO-PACIENTES) in name-key order from the typed surnames, each
// with identification, names, age (KQ-EDAD, today) and insurer, as the list
// "REG_PACI".
//
// The walk starts at the first surname and the second surname; with a first
// surname it ends at the first name key whose first five characters differ
// from it, and with both surnames at the first whose first 17 characters
// pass the first surname and the second surname's first two.  A patient
// whose surname begins with "*" is shown only to a search that begins with
// "*".  The given name (three characters at least), or else the second
// surname, must occur in the name key.  An empty company file is answered as
// its end of file: the patient file is named after its record.
#include "endpoints/24-search-popups-and-article-export/popup-list.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-pacientes.h"
#include "routines/patient/kq-edad-age-between-dates.h"

namespace {
using namespace ips;
using namespace ips::popups;
namespace pa = rec::pacientes;

std::string record_line(const Record& r, std::string_view age) {
  JsonElement e = JsonElement::continued();
  e.pair("cod", r, pa::COD)
      .pair("tipo_id", r, pa::TIPO_ID)
      .pair("_1er_apel", r, pa::_1ER_APEL)
      .pair("_2do_apel", r, pa::_2DO_APEL)
      .pair("_1er_nom", r, pa::_1ER_NOM)
      .pair("_2do_nom", r, pa::_2DO_NOM)
      .pair("edad", age, 4)
      .pair("eps", r, pa::EPS);
  return e.pairs();
}

void work(Request& req) {
  const long long skip = skip_count(req.field("paginacion", 10));
  const std::string first = upper_typed(req.field("_1er_apel", 15));
  const std::string second = upper_typed(req.field("_2do_apel", 15));
  std::string given = upper_typed(req.field("nombre", 12));
  // A given name of fewer than three characters before its first blank is dropped.
  if (given.substr(0, 3).find(' ') != std::string::npos) given = fit("", 12);
  const std::string stop_key = first + second.substr(0, 2);
  const std::string search = is_blank(given) ? second.substr(0, 12) : given;

  PopupPage page(req, "REG_PACI", skip);
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.open_input();
  pacientes.rec.initialize();
  pacientes.rec.put(pa::NOMBRE, first + second);
  bool more = pacientes.start(1, Relation::GreaterEqual);
  while (more && pacientes.next()) {
    std::string_view key = pacientes.rec.get(pa::NOMBRE);
    if (!is_blank(first) && key.substr(0, 5) != std::string_view(first).substr(0, 5)) break;
    if (!is_blank(first) && !is_blank(second) && key.substr(0, 17) > std::string_view(stop_key)) break;
    if (key[0] == '*' && first[0] != '*') continue;
    if (!is_blank(search) && !text_search(search.substr(0, 10), key)) continue;
    if (!page.on_page()) continue;
    std::string age = routines::kq_edad(pacientes.rec.get(pa::NACIM), req.date());
    more = !page.send(record_line(pacientes.rec, age));
  }
  pacientes.close();
  page.close();
}

const Endpoint kPatientSearchPopup{"patient-record-json",
                                   {kSessionKey, kCompanyDir, kPathPiece},
                                   frames::current({.session_equal = true,
                                                    .create = ConfigCreate::AnswerOnly,
                                                    .missing = missing::kq2_identified(missing::kUsers),
                                                    .config_zero_test = true,
                                                    .company_record = true,
                                                    .company_required = true}),
                                   work,
                                   {&rec::ARCHIVO_PACIENTES},
                                   {answers::kList},
                                   "Answers the patient-search popup by surnames and given name, with ages"};
}  // namespace

IPS_MODULE(kPatientSearchPopup)
