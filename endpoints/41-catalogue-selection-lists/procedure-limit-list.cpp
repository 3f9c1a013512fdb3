// procedure-limit-list: the procedures limited for one payer
// (ARCHIVO-LIMI-CUP) as the list "RESTRICCION", in procedure code order,
// each with the first 50 characters of its name in the CUPS catalogue
// (ARCHIVO-CUPS; 50 "*" for a code the catalogue lacks).  The payer is the
// first ten characters of the request's limit key, taken as sent: a NIT
// without its leading zeros names no payer.  A payer without limits is
// answered "KQ-1" / "08" before any line.  Every "CUP" value begins with
// three blanks.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/paths.h"
#include "records/archivo-cups.h"
#include "records/archivo-limi-cup.h"

namespace {
using namespace ips;
namespace l = rec::limi_cup;

// One limit: 107 characters with its separator.
JsonElement element(std::string_view nit, std::string_view code, std::string_view name) {
  JsonElement e;
  e.pair("NIT", nit, 10).pair("CUP", "   " + std::string(code), 15).pair("NOMBRE", name, 50);
  return e;
}

void work(Request& req) {
  File limites(req, rec::ARCHIVO_LIMI_CUP, path_of(req, rec::ARCHIVO_LIMI_CUP.name));
  File cups(req, rec::ARCHIVO_CUPS, path_of(req, rec::ARCHIVO_CUPS.name));
  limites.open_input();
  cups.open_input();

  const std::string_view payer = req.item("limit-key").substr(0, 10);
  limites.rec.put(l::NIT, payer);
  if (!limites.start(0, Relation::Equal, l::NIT.width)) req.fail_kq1("08");

  JsonList list(req, "RESTRICCION");
  const Decimal nit = read_unsigned(payer.data(), payer.size(), 0);
  while (limites.next() && limites.rec.num(l::NIT) == nit) {
    const Record& limit = limites.rec;
    const std::string name = cups.read_by_key(limit.get(l::CUPS)) ? cups.rec.str(rec::cups::DESCRIP) : std::string(80, '*');
    list.add(element(limit.get(l::NIT), limit.get(l::CUPS), name));
  }
  list.close(element("", "", ""));
  limites.close();
  cups.close();
  req.end_list();
}

const Endpoint kProcedureLimitList{"procedure-limit-list",
                                   {kSessionKey, kCompanyDir, kPathPiece, {"limit-key", 22}},
                                   frames::kCompanyDescribed,
                                   work,
                                   {&rec::ARCHIVO_LIMI_CUP, &rec::ARCHIVO_CUPS},
                                   {answers::kList},
                                   "Lists the procedures limited for one payer, with their names"};
}  // namespace

IPS_MODULE(kProcedureLimitList)
