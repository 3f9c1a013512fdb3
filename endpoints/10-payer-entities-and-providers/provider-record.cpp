// provider-record: one provider institution of ARCHIVO-COD-IPS by its
// 12-character code, with its city's name (a city not on file is named by
// its code), as one bare JSON object.  A code not on file answers the
// cleared record: blank code, name, telephone and contact, city "00000".
// The line goes through the letter conversion alone.
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cod-ips.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace c = rec::cod_ips;

constexpr size_t kLineWidth = 500;
constexpr Item kCode{"provider", 12};

void work(Request& req) {
  File proveedores(req, rec::ARCHIVO_COD_IPS, req.data_name(rec::ARCHIVO_COD_IPS.default_name));
  File ciudad(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name));
  proveedores.open_input();
  ciudad.open_input();

  proveedores.rec.initialize();
  if (!proveedores.read_by_key(req.item(kCode.name))) proveedores.rec.initialize();
  const Record& r = proveedores.rec;
  std::string city = ciudad.read_by_key(r.get(c::CODCIUDAD)) ? ciudad.rec.str(rec::ciudad::NOMBRE) : r.str(c::CODCIUDAD);

  JsonElement el;
  el.pair("COD", r, c::COD)
      .pair("DESCRIP", r, c::DESCRIP)
      .pair("TEL", r, c::TEL)
      .pair("FUNCIONARIO", r, c::FUNCIONARIO)
      .pair("CODCIUDAD", r, c::CODCIUDAD)
      .pair("CIUDAD", city, 20);
  std::string line = routines::convert_answer_line(fit(el.text(' '), kLineWidth), routines::line_form::kNulOnly);
  req.line(line.substr(0, kLineWidth));

  proveedores.close();
  ciudad.close();
  req.end_list();
}

const Endpoint kProviderRecord{"provider-record", {kSessionKey, kCompanyDir, {"path-piece", 2}, kCode, {"unused", 4}},
                               frames::kCreatedValiAllSlashes,
                               work,
                               {&rec::ARCHIVO_COD_IPS, &rec::ARCHIVO_CIUDAD},
                               {answers::kList},
                               "Answers one provider institution"};
}  // namespace

IPS_MODULE(kProviderRecord)
