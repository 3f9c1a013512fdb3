// furips-record-save: stores one traffic-accident claim form whole, from the
// items of "datosh": a new claim key is written ("REGISTRO GRABADO"), a
// stored one replaced through the handle that read it ("REGISTRO
// MODIFICADO").  Nothing of a stored record is kept: the front end sends the
// whole form.  Every save stamps its operator and day; a replace also stamps
// them as the last change.
//
// The whole posted "datosh" is split (a full form is longer than 1024
// characters).  The four amounts are currency texts; one that is no amount is
// refused, naming its field, and nothing is written.
#include <algorithm>
#include <optional>
#include <vector>

#include "frame/amount_text.h"
#include "frame/endpoint.h"
#include "records/archivo-furips.h"

namespace {
using namespace ips;
namespace fu = rec::furips;

constexpr const char* kIdentifier = "furips-record-save";

// The claim's items after the frame's three, in request order: a field of
// the claim taken as text, an amount text, or the saving operator.
enum class Taken { Text, Amount, Operator };
struct ClaimItem {
  Field field;
  Taken taken = Taken::Text;
};

const std::vector<ClaimItem>& claim_items() {
  static const std::vector<ClaimItem> items = {
      {fu::LLAVE_FUR},        {fu::ID_PAC_FUR},      {fu::CONDIC_FUR},       {fu::TIPO_EVEN_FUR},
      {fu::OTR_EVEN_FUR},     {fu::DIR_OCUR_FUR},    {fu::FECHA_OCUR_FUR},   {fu::HORA_OCUR_FUR},
      {fu::CIUDAD_OCUR_FUR},  {fu::ZONA_OCUR_FUR},   {fu::DESCRIP_OCUR_FUR}, {fu::FECHA_REMI_FUR},
      {fu::COD_IPS_REMI_FUR}, {fu::PERS_REMI_FUR},   {fu::CARGO_REMI_FUR},   {fu::FECHA_ACEP_FUR},
      {fu::COD_IPS_ACEP_FUR}, {fu::PERS_ACEP_FUR},   {fu::CARGO_ACEP_FUR},   {fu::HORA_ACEP_FUR},
      {fu::HORA_REMI_FUR},    {fu::PLACA_AMB_FUR},   {fu::COND_AMB_FUR},     {fu::DESDE_AMB_FUR},
      {fu::HASTA_AMB_FUR},    {fu::TIPO_AMB_FUR},    {fu::ZONA_AMB_FUR},     {fu::FECHA_ING_FUR},
      {fu::HORA_ING_FUR},     {fu::FECHA_EGR_FUR},   {fu::HORA_EGR_FUR},     {fu::DIAG1ING_FUR},
      {fu::DIAG2ING_FUR},     {fu::DIAG3ING_FUR},    {fu::DIAG1EGR_FUR},     {fu::DIAG2EGR_FUR},
      {fu::DIAG3EGR_FUR},     {fu::MED_ATI_FUR},     {fu::FOLIOS_FUR},       {fu::ASEG_VEH_FUR},
      {fu::PLACA_CAR},        {fu::CIAG_ASEG_VEH},   {fu::POLIZA_FUR},       {fu::FECHA_INI_POL},
      {fu::FECHA_FIN_POL},    {fu::INTERV_AUT},      {fu::COB_EXCED},        {fu::ID_PROP_VEH},
      {fu::ID_COND_FUR},      {fu::PLACA_VEH2},      {fu::ID_PROP_VEH2},     {fu::PLACA_VEH3},
      {fu::ID_PROP_VEH3},     {fu::VLR_MQ_FACT, Taken::Amount}, {fu::VLR_MQ_RECL, Taken::Amount},
      {fu::VLR_TR_FACT, Taken::Amount}, {fu::VLR_TR_RECL, Taken::Amount}, {fu::POLIZA2_VEH},
      {fu::NRO_RAD},          {fu::FECHA_RAD},       {fu::NRO_RAD_ANT},      {fu::OPER_ELAB_FUR, Taken::Operator},
      {fu::DESDE_AMB2},       {fu::HASTA_AMB2}};
  return items;
}

std::vector<Item> request_items() {
  std::vector<Item> items = {kSessionKey, kCompanyDir, kPathPiece};
  for (const ClaimItem& c : claim_items()) {
    const uint16_t width = c.taken == Taken::Amount ? 15 : static_cast<uint16_t>(c.field.width);
    items.push_back({c.taken == Taken::Operator ? "operator" : c.field.name, width});
  }
  return items;
}


void stamp(Request& req, Record& claim, const Field& op, const Field& date) {
  claim.put(op, req.item("operator"));
  claim.put(date, req.date());
}

void work(Request& req) {
  // Items that "datosh" does not reach leave their fields empty (a digit
  // field "0"); an item sent empty blanks its field.
  const std::string& datosh = req.datosh();
  const size_t reached = 1 + static_cast<size_t>(std::count(datosh.begin(), datosh.end(), '|'));
  Record claim(rec::ARCHIVO_FURIPS);
  claim.initialize();
  size_t index = 3;
  for (const ClaimItem& c : claim_items()) {
    const bool sent = index++ < reached;
    if (c.taken == Taken::Text && sent) claim.put(c.field, req.item(c.field.name));
    if (c.taken != Taken::Amount) continue;
    std::optional<Decimal> amount = money_text(req.item(c.field.name), 2);
    if (!amount) req.fail_kq1("VALOR NO VALIDO: " + std::string(c.field.name));
    claim.set(c.field, *amount);
  }

  File furips(req, rec::ARCHIVO_FURIPS, req.company_name(rec::ARCHIVO_FURIPS.default_name));
  furips.open_io();
  const bool stored = furips.read_by_key(claim.get(fu::LLAVE_FUR));
  stamp(req, claim, fu::OPER_ELAB_FUR, fu::FECHA_ELAB_FUR);
  if (stored) stamp(req, claim, fu::OPER_MOD_FUR, fu::FECHA_MOD_FUR);
  furips.rec = claim;
  if (stored)
    furips.rewrite_must();
  else
    furips.write_must();
  furips.close();
  req.line(stored ? "\"REGISTRO MODIFICADO\"" : "\"REGISTRO GRABADO\"");
  req.end_list();
}

const Endpoint kFuripsRecordSave{kIdentifier, request_items(),
                                 frames::current({.whole_datosh = true,
                                                  .create = ConfigCreate::WriteOnUpdate,
                                                  .missing = missing::kq2_identified(missing::kUser),
                                                  .company_record = true,
                                                  .company_record_quiet = true}),
                                 work,
                                 {&rec::ARCHIVO_FURIPS},
                                 {answers::kList},
                                 "Creates, changes or deletes a traffic-accident claim form"};

}  // namespace

IPS_MODULE(kFuripsRecordSave)
