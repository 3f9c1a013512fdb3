// Demo records of the account editor's lookups: the installation's beds (one
// with its bed digit blank) and a third party who is a natural person.
#include <utility>

#include "records/archivo-camas-hosp.h"
#include "records/archivo-terceros.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

void account_lookups(Writer& w) {
  namespace b = rec::camas_hosp;
  for (auto [code, digit] : {std::pair{"101", "3"}, std::pair{"102", "1"}, std::pair{"B2", " "}}) {
    Record r(rec::ARCHIVO_CAMAS_HOSP);
    r.initialize();
    r.put(b::CODIGO, code);
    r.put(b::DIGITO.offset, 1, digit);
    w.put(Writer::data(rec::ARCHIVO_CAMAS_HOSP.default_name), rec::ARCHIVO_CAMAS_HOSP, r);
  }

  namespace t = rec::terceros;
  Record p(rec::ARCHIVO_TERCEROS);
  p.initialize();
  p.set(t::NIT, 52333444LL);
  p.put(t::NOMBRE, "RAMIREZ SOTO LUISA FERNANDA");
  p.put(t::ZONA, "01");
  p.put(t::CONVENIO, "01");
  p.set(t::NIT_FACTURA, 52333444LL);
  p.set(t::GRUPO, 13);
  p.put(t::ENTIDAD, "EPS001");
  p.put(t::REFERENCIA, "PACIENTE PARTICULAR");
  p.put(t::APELLIDO_1, "RAMIREZ");
  p.put(t::APELLIDO_2, "SOTO");
  p.put(t::NOMBRE_PERSONA_1, "LUISA");
  p.put(t::NOMBRE_PERSONA_2, "FERNANDA");
  w.put(Writer::company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, p);
}

}  // namespace

IPS_DEMO_STEP("13-account-lookups", account_lookups);

}  // namespace ips::demo
