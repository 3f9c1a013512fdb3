// care-unit-update: rewrites one care unit of a company (ARCHIVO-UNID-SERV)
// with every value the request carries: name, the two age limits (a unit
// letter and three digits each), cost centre, state, operator and date of
// the change, all stored as sent.  It never creates or deletes a unit: a code
// not on file is answered "99" / "ERROR" and changes nothing.  Items the
// request does not reach take the cleared values (code "00", ages a blank
// and "000", date "00000000", the rest blank); an empty item is blank.
//
// IPS_LEGACY (care-unit-update-legacy): the older page set's build: the data
// server and the company directory come from the request, the code and the
// ages are taken as numbers, the record is written as its first 45
// characters and blanks (no operator, no date), and an unchanged unit is not
// written again.
#include "frame/endpoint.h"
#include "frame/form.h"
#include "records/archivo-unid-serv.h"

namespace {
using namespace ips;
namespace u = rec::unid_serv;

#ifndef IPS_LEGACY

const FieldMap kUnit{copy(u::CODIGO), copy(u::DESCRIP), copy(u::LIMITE_MIN), copy(u::LIMITE_MAX),
                     copy(u::CENCOS),  copy(u::ESTADO),  copy(u::OPER),       copy(u::FECHA)};

void work(Request& req) {
  Record image(rec::ARCHIVO_UNID_SERV);
  image.initialize();
  image.put(u::FECHA, "00000000");
  fill_from_items(image, req, 3, kUnit);

  File unidades(req, rec::ARCHIVO_UNID_SERV, req.company_name(rec::ARCHIVO_UNID_SERV.default_name));
  unidades.open_io();
  unidades.rec.clear();
  unidades.rec.put(u::CODIGO, image.get(u::CODIGO));
  const bool found = unidades.read();
  if (found) {
    unidades.rec.assign(image.bytes());
    if (!unidades.rewrite()) unidades.check(files::status::kNotFound);
  }
  unidades.close();
  req.answer(found ? "00|" + fit("REGISTRO MODIFICADO", 25) + "|" : "99|" + fit("ERROR", 25) + "|");
}

const Endpoint kCareUnitUpdate{
    "care-unit-update", map_items({kSessionKey, kCompanyDir, {"path-piece", 2}}, kUnit),
    frames::current({.buffer = 150, .create = ConfigCreate::WriteOnUpdate, .create_sets_dot = true}), work,
    {&rec::ARCHIVO_UNID_SERV},
    {answers::kRecord},
    "Creates, changes or deletes one care unit"};

#else

// The older build's items: the code and the ages as numbers (an item the
// request does not reach: code "00", ages "000", the rest blank).
const std::vector<Item> kItems{kSessionKey,         kDataServer,        kOlderCompanyDir, kMonth,
                               {"code", 2, true},   {"name", 30},       {"min-unit", 1},  {"min-age", 3, true},
                               {"max-unit", 1},     {"max-age", 3, true}, {"cost", 4},    {"state", 1}};

void work(Request& req) {
  // The first 45 characters, then blanks: no operator and no date.
  Record image(rec::ARCHIVO_UNID_SERV);
  image.clear();
  image.put(u::CODIGO, req.item("code"));
  image.put(u::DESCRIP, req.item("name"));
  image.put(u::UNID_EDAD_MIN, req.item("min-unit"));
  image.put(u::EDAD_MIN, req.item("min-age"));
  image.put(u::UNID_EDAD_MAX, req.item("max-unit"));
  image.put(u::EDAD_MAX, req.item("max-age"));
  image.put(u::CENCOS, req.item("cost"));
  image.put(u::ESTADO, req.item("state"));

  File unidades(req, rec::ARCHIVO_UNID_SERV, req.company_name(rec::ARCHIVO_UNID_SERV.default_name, 60));
  unidades.error_detail = "care-unit-update";
  unidades.open_io();
  const bool found = unidades.read_by_key(image.get(u::CODIGO));
  // A unit that already holds these values is not written again.
  if (found && unidades.rec.bytes() != image.bytes()) {
    unidades.rec.assign(image.bytes());
    if (!unidades.rewrite()) unidades.check(files::status::kNotFound);
  }
  unidades.close();
  req.answer(found ? "00|" + fit("REGISTRO MODIFICADO", 30) : "99|" + fit("ERROR", 30));
}

constexpr FrameBuild older_frame() {
  FrameBuild b = frames::oldest_expiring_on_server({.buffer = 102, .create_sets_dot = true});
  b.frame_detail = "care-unit-update";
  return b;
}

const Endpoint kCareUnitUpdateLegacy{"care-unit-update-legacy", kItems, older_frame(), work,
{&rec::ARCHIVO_UNID_SERV},
{answers::kFrameworksRecord},
                                     "Creates, changes or deletes one care unit (older build)"};

#endif
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kCareUnitUpdateLegacy)
#else
IPS_MODULE(kCareUnitUpdate)
#endif
