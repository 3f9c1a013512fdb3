// objection-filed-list: every glosa of one entity (payer) with the number
// under which it was filed, as the list "RADICGLOSAS": invoice, glosa
// number, the entity's name, patient, glosa date and filing number as stored.
//
// Built with IPS_ENTITY_YEAR it is objection-entity-list: the entity's glosas
// of one year (the first four characters of the glosa key), as the list
// "GLOSAS" with the invoice, the whole glosa key, the entity's name (looked
// up per listed glosa, blank when not on file) and the patient.
//
// The entity code enters the keys with its last character given a digit's
// zone (a trailing blank becomes "0"); the pass ends at the first glosa
// whose entity code differs from the code as sent.  Nothing changes.
#include "endpoints/shared/control-record.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-glosas.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
namespace g = rec::glosas;
namespace t = rec::terceros;

#ifdef IPS_ENTITY_YEAR
constexpr const char* kIdentifier = "objection-entity-list";
constexpr const char* kListName = "GLOSAS";
#else
constexpr const char* kIdentifier = "objection-filed-list";
constexpr const char* kListName = "RADICGLOSAS";
#endif
constexpr int kPayerKey = 1;

#ifdef IPS_ENTITY_YEAR
JsonElement element(const Record* r, std::string_view name) {
  JsonElement e;
  e.pair("FACTURA", r ? r->get(g::CTA) : "", 7)
      .pair("GLOSA", r ? r->get(g::LLAVE) : "", 10)
      .pair("TERCERO", " " + std::string(name), 51)
      .pair("PACIENTE", " " + std::string(r ? r->get(g::PACIENTE) : ""), 16);
  return e;
}
#else
JsonElement element(const Record* r, std::string_view name) {
  JsonElement e;
  e.pair("FACTURA", r ? r->get(g::CTA) : "", 7)
      .pair("NROGLOSA", r ? unsigned_image(r->get(g::NUMERO)) : "000000", 6)
      .pair("TERCERO", " " + std::string(r ? name : ""), 51)
      .pair("PACIENTE", " " + std::string(r ? r->get(g::PACIENTE) : ""), 16)
      .pair("FECHAGLO", r ? r->get(g::FECHA) : "", 8)
      .pair("RADICADO", r ? r->get(g::RADICACION) : "", 20);
  return e;
}
#endif

void work(Request& req) {
  read_control_record(req);
  const std::string entity = fit(req.item("entity-code"), 10);
  const std::string key = unsigned_image(entity);
  File parties(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File glosas(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  parties.open_input();
  glosas.open_input();
#ifndef IPS_ENTITY_YEAR
  const std::string name = parties.read_by_key(key) ? std::string(parties.rec.get(t::NOMBRE)) : entity;
#endif
  glosas.rec.put(g::NIT, key);
  if (!glosas.start(kPayerKey, Relation::Equal)) req.fail_kq1("08");
  req.line("{\"" + std::string(kListName) + "\":[");
  while (glosas.next() && glosas.rec.get(g::NIT) == entity) {
    const Record& r = glosas.rec;
#ifdef IPS_ENTITY_YEAR
    if (r.get(g::PREFIJO) != req.item("glosa-year")) continue;
    const std::string name =
        parties.read_by_key(unsigned_image(r.get(g::NIT))) ? std::string(parties.rec.get(t::NOMBRE)) : std::string();
#endif
    req.line(element(&r, name).text(','));
  }
  req.line(element(nullptr, "").text(' '));
  req.line("]}");
  parties.close();
  glosas.close();
  req.end_list();
}

#if defined(IPS_ENTITY_YEAR)
constexpr std::string_view kBuildSummary = "Lists an entity's payer objections of one year";
#else
constexpr std::string_view kBuildSummary = "Lists an entity's payer objections with their filing numbers";
#endif
const Endpoint kObjectionFiledList{
    kIdentifier,
#ifdef IPS_ENTITY_YEAR
    {kSessionKey, kCompanyDir, kPathPiece, {"entity-code", 10}, {"glosa-year", 4}},
#else
    {kSessionKey, kCompanyDir, kPathPiece, {"entity-code", 10}},
#endif
    frames::kSessionEqualCompanyDescribed,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_GLOSAS},
    {answers::kList},
    kBuildSummary};
}  // namespace

IPS_MODULE(kObjectionFiledList)
