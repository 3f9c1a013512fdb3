// Demo records of the users, newborns and stays step of the RIPS export of
// remittance 000021: the users and stay work records that the service files
// step leaves for the demo operator (the demo patient, a three-day stay on
// invoice R002101) and the birth of twins recorded on that invoice, so that
// the step answers a users, a stay and two newborn lines under make serve.
#include "records/archivo-hospitaliz.h"
#include "records/archivo-nacimientos.h"
#include "records/paciente-temporal.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

void rips_users(Writer& w) {
  namespace pt = rec::paciente_temporal;
  namespace ho = rec::hospitaliz;
  namespace na = rec::nacimientos;
  const std::string temp = std::string("C:\\ZELTRIO\\TEMP\\") + kOperator;
  const char* patient = "000000000099001";

  Record u(rec::PACIENTE_TEMPORAL);
  u.clear();
  u.put(pt::ID_PACIENTE, patient);
  u.put(pt::UNID_EDAD, "A");
  u.put(pt::EDAD, "029");
  u.put(pt::TIPO_AFIL, "C");
  w.put(temp + "US000021.TMP", rec::PACIENTE_TEMPORAL, u);

  Record s(rec::ARCHIVO_HOSPITALIZ);
  s.clear();
  s.put(ho::FACTURA, "R002101");
  s.put(ho::ID_PACIENTE, patient);
  s.put(ho::SECUENCIA, "0003");
  s.put(ho::TIPO_ID, "CC");
  s.put(ho::VIA_INGRESO, "2");
  s.put(ho::FECHA_INGRESO, "20240305");
  s.put(ho::HORA_INGRESO, "0745");
  s.put(ho::CAUSA_EXTERNA, "13");
  s.put(ho::DIAG_INGRESO, "O800");
  s.put(ho::DIAG_EGRESO, "O800");
  s.put(ho::ESTADO_SALIDA, "1");
  s.put(ho::FECHA_EGRESO, "20240308");
  s.put(ho::HORA_EGRESO, "1100");
  s.put(ho::CIUDAD, "11001");
  w.put(temp + "AH000021.TMP", rec::ARCHIVO_HOSPITALIZ, s);

  Record b(rec::ARCHIVO_NACIMIENTOS);
  b.initialize();
  b.put(na::LLAVE, "013210001");
  b.put(na::FECHA, "20240306");
  b.put(na::CUENTA, "R002101");
  b.put(na::ID_MADRE, patient);
  b.put(na::EDAD_GEST, "38");
  b.put(na::CONTROL_PRENAT, "1");
  const char* sexes[] = {"F", "M"};
  const char* hours[] = {"0812", "0815"};
  for (int k = 1; k <= 2; ++k) {
    b.put(na::RN_SEXO(k), sexes[k - 1]);
    b.put(na::RN_PESO(k), k == 1 ? "2850" : "2700");
    b.put(na::RN_DIAG(k), "Z380");
    b.put(na::RN_HORA(k), hours[k - 1]);
  }
  w.put(Writer::company(rec::ARCHIVO_NACIMIENTOS.default_name), rec::ARCHIVO_NACIMIENTOS, b);
}

}  // namespace

IPS_DEMO_STEP("21-rips-users", rips_users);

}  // namespace ips::demo
