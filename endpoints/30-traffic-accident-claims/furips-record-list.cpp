// furips-record-list: every traffic-accident claim of the company, in key
// order, as the list "FURIPS": one 1,237-character object of 31 fields of
// the claim (the event, the referral and acceptance, the transport,
// admission and discharge) per claim, sent over three answer lines of 1,024
// characters that join into the object, and a last object of blanks.
#include <vector>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-furips.h"

namespace {
using namespace ips;
namespace fu = rec::furips;

constexpr const char* kIdentifier = "furips-record-list";
constexpr size_t kPiece = 1024, kPieces = 3;

const std::vector<Field>& listed() {
  static const std::vector<Field> fields = {
      fu::LLAVE_FUR,      fu::ID_PAC_FUR,    fu::CONDIC_FUR,       fu::TIPO_EVEN_FUR,    fu::OTR_EVEN_FUR,
      fu::DIR_OCUR_FUR,   fu::FECHA_OCUR_FUR, fu::HORA_OCUR_FUR,   fu::CIUDAD_OCUR_FUR,  fu::ZONA_OCUR_FUR,
      fu::DESCRIP_OCUR_FUR, fu::FECHA_REMI_FUR, fu::COD_IPS_REMI_FUR, fu::PERS_REMI_FUR, fu::CARGO_REMI_FUR,
      fu::FECHA_ACEP_FUR, fu::COD_IPS_ACEP_FUR, fu::PERS_ACEP_FUR, fu::CARGO_ACEP_FUR,   fu::HORA_ACEP_FUR,
      fu::HORA_REMI_FUR,  fu::PLACA_AMB_FUR, fu::COND_AMB_FUR,     fu::DESDE_AMB_FUR,    fu::HASTA_AMB_FUR,
      fu::TIPO_AMB_FUR,   fu::ZONA_AMB_FUR,  fu::FECHA_ING_FUR,    fu::HORA_ING_FUR,     fu::FECHA_EGR_FUR,
      fu::HORA_EGR_FUR};
  return fields;
}

// The object (blank values for the last one), its separator and what
// follows it, sent as three pieces.
void send_object(Request& req, const Record* claim, std::string_view tail) {
  JsonElement e;
  for (const Field& f : listed()) {
    if (claim)
      e.pair(f.name, *claim, f);
    else
      e.pair(f.name, "", f.width);
  }
  const std::string area = fit(e.text(claim ? ',' : ' ') + std::string(tail), kPiece * kPieces);
  for (size_t p = 0; p < kPieces; ++p) req.line(area.substr(p * kPiece, kPiece));
}

void work(Request& req) {
  File furips(req, rec::ARCHIVO_FURIPS, req.company_name(rec::ARCHIVO_FURIPS.default_name));
  furips.open_input();
  req.line("{\"FURIPS\":[");
  while (furips.next()) send_object(req, &furips.rec, "");
  send_object(req, nullptr, "]}");
  furips.close();
  req.end_list();
}

const Endpoint kFuripsRecordList{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece},
    frames::current({.create = ConfigCreate::WriteOnUpdate, .missing = missing::kq2_identified(missing::kUser)}),
    work,
    {&rec::ARCHIVO_FURIPS},
    {answers::kList},
    "Lists the traffic-accident claim forms"};

}  // namespace

IPS_MODULE(kFuripsRecordList)
