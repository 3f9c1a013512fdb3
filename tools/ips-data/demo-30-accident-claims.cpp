// Demo records of the traffic-accident claims: the shared vehicle file with
// one accident vehicle and one ambulance, so that the claim form of the demo
// account A000041 prints ("datosh" ...|1|A000041).
#include "records/archivo-carros.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

void vehicles(Writer& w) {
  namespace c = rec::carros;
  struct Vehicle {
    const char* plate;
    const char* brand;
    const char* service;
    const char* ambulance;
    long long owner;
  };
  for (const Vehicle& v : {Vehicle{"XYZ987", "CHEVROLET", "2", " ", 800130907LL},
                           Vehicle{"AMB001", "MERCEDES", "7", "B", 0LL}}) {
    Record r(rec::ARCHIVO_CARROS);
    r.initialize();
    r.put(c::PLACA, v.plate);
    r.put(c::MARCA, v.brand);
    r.put(c::TIPO_SERVICIO, v.service);
    r.put(c::TIPO_AMBULANCIA, v.ambulance);
    r.set(c::ID_PROPIETARIO, v.owner);
    r.put(c::OPER_CREA, kOperator);
    r.put(c::FECHA_CREA, "20240301");
    w.put(Writer::data(rec::ARCHIVO_CARROS.default_name), rec::ARCHIVO_CARROS, r);
  }
}

}  // namespace

IPS_DEMO_STEP("30-accident-claims", vehicles);

}  // namespace ips::demo
