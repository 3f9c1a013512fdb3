// Demo records of the frame and the small masters.
#include "records/archivo-barrios.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-clasipaci.h"
#include "records/archivo-colegios.h"
#include "records/archivo-entidades.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-paises-rips.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-sesion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/patologias-cronicas.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

// Lays down the records a demo installation needs before anything else can be looked up: the
// sessions, the web user and the company's configuration, then the small code tables. Both
// functions fill a Record field by field and hand it to the shared Writer together with a path and
// a layout. Tables common to the installation go under Writer::data, while patient classes, third
// parties and professionals go under Writer::company. The codes chosen here are the ones the later
// demo steps refer to, so changing one means changing the patients that name it.
void frame(Writer& w) {
  Record s(rec::ARCHIVO_SESION);
  s.put(rec::sesion::LLAVE, kSessionKey);
  s.put(rec::sesion::OPERADOR, kOperator);
  w.put(std::string(kWebFolder) + "KQ-SESION.DAT", rec::ARCHIVO_SESION, s);

  Record u(rec::ARCHIVO_USUNET);
  u.initialize();
  u.put(rec::usunet::USUARIO, "DEMO");
  u.set(rec::usunet::NUMERO, 1);
  u.put(rec::usunet::SERVIDOR, kServer);
  w.put(std::string(kWebFolder) + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUNET, u);

  // The oldest web data folder, of the older builds: the same installation,
  // the demo session, and a session of the older page set that began on a
  // day and at an hour that do not pass (its check expires the others).
  w.put(std::string(kOldestWebFolder) + "KQ-SESION.DAT", rec::ARCHIVO_SESION, s);
  // Goes into the same file as the demo session above, so the two need different keys; the
  // operator is the same.
  Record older(rec::ARCHIVO_SESION);
  older.put(rec::sesion::LLAVE, kOlderSessionKey);
  older.put(rec::sesion::OPERADOR, kOperator);
  w.put(std::string(kOldestWebFolder) + "KQ-SESION.DAT", rec::ARCHIVO_SESION, older);
  w.put(std::string(kOldestWebFolder) + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUNET, u);

  // TIPO_EMPRESA is not set here; the step "05-procedures" fills it in later if it finds it blank.
  Record c(rec::ARCHIVO_USUARIOS);
  c.initialize();
  c.put(rec::usuarios::LLAVE, "CLINICA DEMO IPS");
  c.set(rec::usuarios::NIT, 900123456LL);
  // The two paths are spelled differently: this one starts with a slash and uses forward slashes,
  // the next has no leading separator and uses backslashes.
  c.put(rec::usuarios::ARCHIVO_MAESTROS, "/" + std::string(kCompany) + "/CONTROL/KQ-ARCHMAE.DAT");
  c.put(rec::usuarios::ARCHIVO_TERCEROS, std::string(kCompany) + "\\CONTROL\\KQ-ARCHTER.DAT");
  w.put(Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS, c);
}

void masters(Writer& w) {
  struct City { const char* code; const char* name; };
  // Codes come in pairs: the one ending in 000 is the department, the other a municipality in it,
  // as 05000 ANTIOQUIA and 05001 MEDELLIN. The code 99999 must stay absent, because a patient of
  // demo-02-patients.cpp uses it as a city that is not on file.
  for (City x : {City{"11000", "BOGOTA D.C."}, City{"11001", "BOGOTA"}, City{"05000", "ANTIOQUIA"},
                 City{"05001", "MEDELLIN"}, City{"76000", "VALLE DEL CAUCA"}, City{"76001", "CALI"}}) {
    Record r(rec::ARCHIVO_CIUDAD);
    r.put(rec::ciudad::CODIGO, x.code);
    r.put(rec::ciudad::NOMBRE, x.name);
    r.put(rec::ciudad::INDICADOR, "S");
    w.put(Writer::data(rec::ARCHIVO_CIUDAD.default_name), rec::ARCHIVO_CIUDAD, r);
  }
  for (auto [code, name] : {std::pair{"170", "COLOMBIA"}, std::pair{"862", "VENEZUELA"}}) {
    Record r(rec::ARCHIVO_PAISES_RIPS);
    r.put(rec::paises::CODIGO, code);
    r.put(rec::paises::NOMBRE, name);
    w.put(Writer::data(rec::ARCHIVO_PAISES_RIPS.default_name), rec::ARCHIVO_PAISES_RIPS, r);
  }
  // Patients may give the occupation as a number: 21 in demo-02-patients.cpp stands for "0021"
  // here, and 9999 has no record on purpose.
  for (auto [code, name] : {std::pair{"0021", "MEDICOS GENERALES"}, std::pair{"2345", "ENFERMEROS"}}) {
    Record r(rec::ARCHIVO_OCUPACIONES);
    r.put(rec::ocupaciones::CODIGO, code);
    r.put(rec::ocupaciones::NOMBRE, name);
    w.put(Writer::data(rec::ARCHIVO_OCUPACIONES.default_name), rec::ARCHIVO_OCUPACIONES, r);
  }
  // Patients name a school by type, city and secu run together: "O", "11001" and "000001" make the
  // INSTITUTO value "O11001000001".
  struct School { const char* type; const char* city; const char* secu; const char* name; };
  for (School x : {School{"O", "11001", "000001", "COLEGIO DISTRITAL SAN JOSE"},
                   School{"P", "05001", "000002", "INSTITUTO TECNICO CENTRAL"}}) {
    Record r(rec::ARCHIVO_COLEGIOS);
    r.initialize();
    r.put(rec::colegios::TIPO, x.type);
    r.put(rec::colegios::CIUDAD, x.city);
    r.put(rec::colegios::SECU, x.secu);
    r.put(rec::colegios::DESCRIP, x.name);
    r.put(rec::colegios::NUCLEO, "N1");
    r.put(rec::colegios::ZONA, "1");
    r.put(rec::colegios::DIRECCION, "CALLE 1 # 2-3");
    r.put(rec::colegios::TELEFONO, "6011234567");
    w.put(Writer::data(rec::ARCHIVO_COLEGIOS.default_name), rec::ARCHIVO_COLEGIOS, r);
  }
  for (auto [code, name] : {std::pair{"01", "CONTRIBUTIVO"}, std::pair{"02", "SUBSIDIADO"}}) {
    Record r(rec::ARCHIVO_CLASIPACI);
    r.put(rec::clasipaci::CODIGO, code);
    r.put(rec::clasipaci::NOMBRE, name);
    w.put(Writer::company(rec::ARCHIVO_CLASIPACI.default_name), rec::ARCHIVO_CLASIPACI, r);
  }
  // The check digit dv is held apart from nit, so the number 800130907 can be matched as it stands
  // with the third party below and with a patient's NIT_FACT.
  struct Entity { const char* code; const char* name; long long nit; const char* dv; };
  for (Entity x : {Entity{"EPS001", "EPS SALUD TOTAL", 800130907, "4"}, Entity{"EPS002", "NUEVA EPS", 900156264, "2"}}) {
    Record r(rec::ARCHIVO_ENTIDADES);
    r.initialize();
    r.put(rec::entidades::CODIGO, x.code);
    r.put(rec::entidades::NOMBRE, x.name);
    r.set(rec::entidades::NIT, x.nit);
    r.put(rec::entidades::DV, x.dv);
    w.put(Writer::data(rec::ARCHIVO_ENTIDADES.default_name), rec::ARCHIVO_ENTIDADES, r);
  }
  for (auto [code, name] : {std::pair{"001", "HIPERTENSION ARTERIAL"}, std::pair{"002", "DIABETES MELLITUS"}}) {
    Record r(rec::PATOLOGIAS_CRONICAS);
    r.put(rec::cronicas::CODIGO, code);
    r.put(rec::cronicas::DESCRIPCION, name);
    w.put(Writer::data(rec::PATOLOGIAS_CRONICAS.default_name), rec::PATOLOGIAS_CRONICAS, r);
  }
  // The first number is the NIT that frame gives the company; the second is also the NIT of entity
  // EPS001.
  for (auto [nit, name] : {std::pair{900123456LL, "CLINICA DEMO IPS"}, std::pair{800130907LL, "EPS SALUD TOTAL SA"}}) {
    Record r(rec::ARCHIVO_TERCEROS);
    r.initialize();
    r.set(rec::terceros::NIT, nit);
    r.put(rec::terceros::NOMBRE, name);
    r.set(rec::terceros::CIUDAD, 11001);
    w.put(Writer::company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, r);
  }
  // Professional 123 is the MED_FAMI of demo patients; 2, used by the patient with unknown codes,
  // must not be added here.
  for (auto [code, name] : {std::pair{123LL, "GOMEZ PEREZ JUAN CARLOS"}, std::pair{79555444LL, "RODRIGUEZ ANA MARIA"}}) {
    Record r(rec::ARCHIVO_PROFESIONALES);
    r.set(rec::profesionales::CODIGO, code);
    r.put(rec::profesionales::NOMBRE, name);
    w.put(Writer::company(rec::ARCHIVO_PROFESIONALES.default_name), rec::ARCHIVO_PROFESIONALES, r);
  }
  // The key is the five-digit city code followed by a six-digit number: "05001000001" is 000001
  // within 05001. Patients carry the whole key in COD_BARRIO.
  struct Hood { const char* key; const char* name; const char* comuna; const char* zona; };
  for (Hood x : {Hood{"11001000001", "CHAPINERO", "002", "1"}, Hood{"11001000002", "USAQUEN", "001", "1"},
                 Hood{"05001000001", "SANTA ELENA", "090", "2"}}) {
    Record r(rec::ARCHIVO_BARRIOS);
    r.put(rec::barrios::LLAVE, x.key);
    r.put(rec::barrios::NOMBRE, x.name);
    r.put(rec::barrios::COMUNA, x.comuna);
    r.put(rec::barrios::ZONA, x.zona);
    w.put(Writer::data(rec::ARCHIVO_BARRIOS.default_name), rec::ARCHIVO_BARRIOS, r);
  }
}

}  // namespace
// This step has to come before "05-procedures", which reopens the company's configuration record
// and changes it in place.
IPS_DEMO_STEP("01-frame", frame);
IPS_DEMO_STEP("01-masters", masters);
}  // namespace ips::demo
