// Demo records of the users, newborns and stays step of the RIPS export of
// remittance 000021: the birth of twins to the demo invoices' patient,
// recorded on invoice R002101, so that a stay of hers on that invoice gives
// two newborn lines under make serve.
#include "records/archivo-nacimientos.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

void rips_users(Writer& w) {
  namespace na = rec::nacimientos;
  Record b(rec::ARCHIVO_NACIMIENTOS);
  b.initialize();
  b.put(na::LLAVE, "013210001");
  b.put(na::FECHA, "20240306");
  b.put(na::CUENTA, "R002101");
  b.put(na::ID_MADRE, "000000000099001");
  b.put(na::EDAD_GEST, "38");
  b.put(na::CONTROL_PRENAT, "1");
  const char* sexes[] = {"F", "M"};
  const char* weights[] = {"2850", "2700"};
  const char* hours[] = {"0812", "0815"};
  for (int k = 1; k <= 2; ++k) {
    b.put(na::RN_SEXO(k), sexes[k - 1]);
    b.put(na::RN_PESO(k), weights[k - 1]);
    b.put(na::RN_DIAG(k), "Z380");
    b.put(na::RN_HORA(k), hours[k - 1]);
  }
  w.put(Writer::company(rec::ARCHIVO_NACIMIENTOS.default_name), rec::ARCHIVO_NACIMIENTOS, b);
}

}  // namespace

IPS_DEMO_STEP("21-rips-users", rips_users);

}  // namespace ips::demo
