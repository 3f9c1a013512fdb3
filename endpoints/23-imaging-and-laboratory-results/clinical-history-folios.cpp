// clinical-history-folios: the first clinical-history folio of a patient in
// state "1" (its mark not 1), in folio order, as the one-element list
// "HCPACI"; when none qualifies, the folio the request named and a blank
// state.  An operator registered as a medical auditor (attending type "B")
// sees only the folios of patients whose third-party record carries the
// auditor's own entity code.  The answer goes out under the identifier of
// the patient change history.
#include "frame/endpoint.h"
#include "frame/json.h"
#include "vocabulary/fixed.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-terceros.h"
#include "records/historia-clinica.h"
#include "routines/common/con003-operator-name-lookup.h"

namespace {
using namespace ips;
namespace h = rec::historia_clinica;
namespace p = rec::profesionales;
namespace t = rec::terceros;

void work(Request& req) {
  std::string server = fit(req.server_name(30).field(), 30);

  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  File historia(req, rec::HISTORIA_CLINICA, req.data_name(rec::HISTORIA_CLINICA.default_name));
  terceros.open_input();
  profesionales.open_input();
  historia.open_input();

  // The operator's identity number.
  std::string code = "00", message(70, ' '), name(30, ' '), identity(10, '0');
  routines::CON003(req, code, message, server, req.item("operator"), name, identity);
  if (code != "00") {
    terceros.close();
    profesionales.close();
    historia.close();
    req.fail("KQ-2", code, message);
  }

  // A medical auditor's entity code restricts the patients.
  std::optional<std::string> restriction;
  profesionales.rec.clear();
  if (profesionales.read_by_key(identity) && profesionales.rec.get(p::ATIENDE) == "B") {
    terceros.rec.clear();
    if (terceros.read_by_key(identity)) restriction = std::string(terceros.rec.get(t::ENTIDAD));
  }

  std::string_view requested = req.item("folio-key");
  std::string patient(requested.substr(0, 15));
  std::string folio(requested.substr(15, 8));
  char state = ' ';
  historia.rec.clear();
  historia.rec.put(h::ID_PACIENTE, patient);
  if (historia.start(0, Relation::Equal, 15)) {
    while (historia.next() && historia.rec.get(h::ID_PACIENTE) == patient) {
      if (restriction) {
        terceros.rec.clear();
        std::string entity(6, ' ');
        if (terceros.read_by_key(unsigned_image(historia.rec.get(h::ID_PACIENTE).substr(5, 10))))
          entity = std::string(terceros.rec.get(t::ENTIDAD));
        if (entity != *restriction) continue;
      }
      if (historia.rec.get(h::ESTADO) == "1" && historia.rec.whole(h::MARCA) != 1) {
        folio = std::string(historia.rec.get(h::FOLIO));
        state = '1';
        break;
      }
    }
  }

  JsonElement answer(Values::AsStored);
  answer.pair("FOLIO", folio, 8).pair("ESTADO", std::string_view(&state, 1), 1);
  req.line(one_element_list("HCPACI", answer));
  terceros.close();
  profesionales.close();
  historia.close();
  req.end_list();
}

const Endpoint kClinicalHistoryFolios{
    "patient-change-history",
    {kSessionKey, kCompanyDir, kPathPiece, {"folio-key", 23}, {"operator", 4}},
    frames::kSessionEqualCompanyCreatedVali,
    work,
    {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PROFESIONALES, &rec::HISTORIA_CLINICA, &rec::ARCHIVO_RESTRICCION},
    {answers::kList},
    "Tells which clinical-history folio of a patient is open (state \"1\")"};
}  // namespace

IPS_MODULE(kClinicalHistoryFolios)
