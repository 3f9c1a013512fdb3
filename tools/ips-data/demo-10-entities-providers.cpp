// Demo records of the payer entities and the providers: the rubros of the
// demo entities, an entity shown only to privileged operators, and three
// provider institutions, one in a city the city file does not have.
#include "records/archivo-cod-ips.h"
#include "records/archivo-entidades.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

// The number and its dv are kept apart: nit is numeric and goes in with set, while dv is a single
// digit held as text.
struct Entity {
  const char* code;
  const char* name;
  long long nit;
  const char* dv;
  const char* rubro;
};

// The code is text so that a leading zero survives, as in 050010002002, while the city is a number
// and loses it.
struct Provider {
  const char* code;
  const char* name;
  const char* address;
  const char* phone;
  long long city;
  const char* contact;
  const char* position;
};

void entities_and_providers(Writer& w) {
  // RES001 is the reserved entity and the only one whose name starts with an asterisk. Its NIT,
  // 860002183, is also that of the third party step 08 writes, and the NIT of EPS001 is the payer
  // of account A000041 in step 12.
  for (Entity x : {Entity{"EPS001", "EPS SALUD TOTAL", 800130907, "4", "130505"},
                   Entity{"EPS002", "NUEVA EPS", 900156264, "2", "130510"},
                   Entity{"RES001", "*ENTIDAD RESERVADA DE PRUEBA", 860002183, "1", "130595"}}) {
    Record r(rec::ARCHIVO_ENTIDADES);
    r.initialize();
    r.put(rec::entidades::CODIGO, x.code);
    r.put(rec::entidades::NOMBRE, x.name);
    r.set(rec::entidades::NIT, x.nit);
    r.put(rec::entidades::DV, x.dv);
    r.put(rec::entidades::RUBRO, x.rubro);
    w.put(Writer::data(rec::ARCHIVO_ENTIDADES.default_name), rec::ARCHIVO_ENTIDADES, r);
  }
  namespace c = rec::cod_ips;
  // Each city equals the first five digits of the provider code: 110010001001 gives 11001, and
  // 050010002002 gives 5001. Write that city without its leading zero, since C++ reads 05001 as
  // octal, which is 2561. Step 12 names provider 110010001001 in an account header, so that code
  // has to stay the same in both steps.
  for (Provider x : {Provider{"110010001001", "HOSPITAL UNIVERSITARIO SAN IGNACIO", "CARRERA 7 # 40-62", "6015946161",
                              11001, "LAURA PEREZ", "COORDINADORA DE REFERENCIA"},
                     Provider{"050010002002", "CLINICA LAS AMERICAS", "DIAGONAL 75B # 2A-80", "6043421010", 5001,
                              "CARLOS RUIZ", "JEFE DE FACTURACION"},
                     Provider{"999990003003", "IPS RURAL DEMO", "VEREDA EL CARMEN", "3001234567", 99999,
                              "ANA GOMEZ", "ADMINISTRADORA"}}) {
    Record r(rec::ARCHIVO_COD_IPS);
    r.initialize();
    r.put(c::COD, x.code);
    r.put(c::DESCRIP, x.name);
    r.put(c::DIRECCION, x.address);
    r.put(c::TEL, x.phone);
    r.set(c::CODCIUDAD, x.city);
    r.put(c::FUNCIONARIO, x.contact);
    r.put(c::CARGO, x.position);
    w.put(Writer::data(rec::ARCHIVO_COD_IPS.default_name), rec::ARCHIVO_COD_IPS, r);
  }
}

}  // namespace
IPS_DEMO_STEP("10-entities-providers", entities_and_providers);
}  // namespace ips::demo
