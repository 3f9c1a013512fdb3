// provider-list: the provider institutions of ARCHIVO-COD-IPS with their
// telephone, contact person and position, address, city code and city name
// (ARCHIVO-CIUDAD; a city not on file is named by its code).  Without the
// form field "IPS" it answers the list "IPS" in code order, a blank closing
// element and "]}"; with it (blank or not), the one provider whose code the
// field names, as a bare element, or "KQ-1" "01" when none has it.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cod-ips.h"

namespace {
using namespace ips;
namespace c = rec::cod_ips;

constexpr size_t kLineWidth = 500;

// One element, 335 characters and its separator; the keys in this order,
// six blanks before the value of "CARGO".
JsonElement element(const Record* r, File* ciudad) {
  auto v = [r](const Field& f) { return r ? r->get(f) : std::string_view(); };
  std::string city;
  if (r) city = ciudad->read_by_key(r->get(c::CODCIUDAD)) ? ciudad->rec.str(rec::ciudad::NOMBRE) : r->str(c::CODCIUDAD);
  JsonElement el;
  el.pair("COD", v(c::COD), 12)
      .pair("DESCRIP", v(c::DESCRIP), 80)
      .pair("TEL", v(c::TEL), 15)
      .pair("FUNCIONARIO", v(c::FUNCIONARIO), 30)
      .pair("CARGO", v(c::CARGO), 30, {.after_colon = 6})
      .pair("DIRECCION", v(c::DIRECCION), 35)
      .pair("CODCIUDAD", v(c::CODCIUDAD), 5)
      .pair("CIUDAD", city, 20);
  return el;
}

void work(Request& req) {
  File proveedores(req, rec::ARCHIVO_COD_IPS, req.data_name(rec::ARCHIVO_COD_IPS.default_name));
  File ciudad(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name));
  proveedores.open_input();
  ciudad.open_input();

  if (std::optional<std::string> code = req.field_if("IPS", 12)) {
    if (!proveedores.read_by_key(*code)) {
      proveedores.close();
      ciudad.close();
      req.fail_kq1("01");
    }
    req.line(fit(element(&proveedores.rec, &ciudad).text(' '), kLineWidth));
  } else {
    JsonList list(req, "IPS", {.line_width = kLineWidth});
    while (proveedores.next()) list.add(element(&proveedores.rec, &ciudad));
    list.close(element(nullptr, nullptr));
  }
  proveedores.close();
  ciudad.close();
  req.end_list();
}

const Endpoint kProviderList{"provider-list",
                             {kSessionKey, kCompanyDir, {"path-piece", 2}, {"code", 12}, {"unused", 4}},
                             frames::kCreatedValiAllSlashes,
                             work,
                             {&rec::ARCHIVO_COD_IPS, &rec::ARCHIVO_CIUDAD},
                             {answers::kList},
                             "Lists the catalogue of provider institutions"};
}  // namespace

IPS_MODULE(kProviderList)
