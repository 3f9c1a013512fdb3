// Demo records of the patient registry: three patients of the company, filed
// under their identification as the registry screens write it (left-justified),
// one with every code present in its master, one whose codes are not on file,
// and a child who depends on the first; and the older company "ANTIGUA",
// whose patient and professional files keep the record layouts of the builds
// of 2019 and 2020, for the older builds of the registry endpoints.
#include "records/archivo-pacientes-6103.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {
namespace pa = rec::pacientes;
namespace old = rec::pacientes_6103;

// The company "ANTIGUA" of the older builds.
constexpr const char* kOldCompany = "ANTIGUA";

std::string old_company(std::string_view relative) {
  return std::string(kDataRoot) + kOldCompany + std::string(relative);
}

void patients(Writer& w) {
  const std::string file = Writer::company(rec::ARCHIVO_PACIENTES.default_name);

  // Every code of this patient names a record of its master.
  Record a(rec::ARCHIVO_PACIENTES);
  a.initialize();
  a.put(pa::COD, "1012345678");
  a.put(pa::TIPO_ID, "CC");
  a.put(pa::LUGAR_ID, "11001");
  a.put(pa::_1ER_APEL, "GOMEZ");
  a.put(pa::_2DO_APEL, "PEREZ");
  a.put(pa::_1ER_NOM, "JUAN");
  a.put(pa::_2DO_NOM, "CARLOS");
  a.put(pa::NACIM, "19850412");
  a.put(pa::SEXO, "M");
  a.put(pa::CIUDAD, "11001");
  a.put(pa::ZONA, "U");
  a.put(pa::TIPO, "C");
  a.put(pa::EPS, "EPS001");
  a.set(pa::TIPO_AFIL, 1);
  a.put(pa::NRO_AFIL, "AF-778899");
  a.put(pa::ID_COTIZ, "1012345678");
  a.put(pa::CONTRATO, "CTO-2024-01");
  a.put(pa::FICHA, "F00012");
  a.set(pa::ESTRATO, 3);
  a.put(pa::_1ER_APELA, "GOMEZ");
  a.put(pa::_2DO_APELA, "LOPEZ");
  a.put(pa::CLASIF, "01");
  a.put(pa::EST_CIV, "C");
  a.put(pa::INDIC, "60");
  a.put(pa::TELEFONO, "6015551234");
  a.put(pa::DIRECC, "CALLE 45 # 12-30");
  a.put(pa::DERECHO, "1");
  a.put(pa::CRONICO, "S");
  a.put(pa::EMPRESA, "ACME LTDA");
  a.put(pa::OBSERV, "PACIENTE DE DEMOSTRACION");
  a.put(pa::FECHA_VENCE, "20261231");
  a.put(pa::FECHA_AFIL, "20200115");
  a.put(pa::GRP_SANG, "O");
  a.put(pa::RH, "+");
  a.set(pa::NIT_FACT, 800130907LL);
  a.put(pa::FECHA_NIT, "20240101");
  a.put(pa::ETNIA, "6");
  a.put(pa::PADRE, "PEDRO GOMEZ");
  a.put(pa::MADRE, "LUCIA PEREZ");
  a.put(pa::CEL, "3105551234");
  a.put(pa::TEL_ACOM, "3115550000");
  a.put(pa::COPAGO, "N");
  a.put(pa::NIV_ESTUD, "A");
  a.put(pa::E_MAIL, "juan.gomez@example.com");
  a.set(pa::MED_FAMI, 123LL);
  a.put(pa::INSTITUTO, "O11001000001");
  a.set(pa::PATOL_CRONIC, 1);
  a.set(pa::OCUP_V8, 21);
  a.put(pa::PAIS_ORIG, "170");
  a.set(pa::NOM_COMUNIDAD, 12);
  a.set(pa::CIUDAD_ASEG, 11001);
  a.put(pa::TIPO_ID_ACOMP, "CC");
  a.set(pa::ID_ACOMP, 79555444LL);
  a.put(pa::_1ER_NOMAC, "MARIA");
  a.put(pa::COD_BARRIO, "11001000001");
  a.put(pa::OPER_CREA, kOperator);
  a.put(pa::FECHA_CREA, "20240102");
  a.put(pa::HORA_CREA, "0815");
  a.put(pa::OPER_CORR, kOperator);
  a.put(pa::FECHA_CORR, "20240305");
  a.put(pa::HORA_CORR, "1130");
  w.put(file, rec::ARCHIVO_PACIENTES, a);

  // Codes that no master has; no school; never changed since its creation.
  Record b(rec::ARCHIVO_PACIENTES);
  b.initialize();
  b.put(pa::COD, "52987654");
  b.put(pa::TIPO_ID, "CE");
  b.put(pa::_1ER_APEL, "RODRIGUEZ");
  b.put(pa::_2DO_APEL, "SILVA");
  b.put(pa::_1ER_NOM, "ANA");
  b.put(pa::NACIM, "19700203");
  b.put(pa::SEXO, "F");
  b.put(pa::CIUDAD, "99999");
  b.put(pa::ZONA, "R");
  b.put(pa::TIPO, "S");
  b.put(pa::EPS, "EPS999");
  b.put(pa::ID_COTIZ, "000000000000001");
  b.put(pa::EST_CIV, "s");
  b.put(pa::ETNIA, "7");
  b.set(pa::OCUP_V8, 9999);
  b.set(pa::NIT_FACT, 1LL);
  b.set(pa::MED_FAMI, 2LL);
  b.put(pa::COD_BARRIO, "99999000009");
  b.put(pa::OPER_CREA, kOperator);
  b.put(pa::FECHA_CREA, "20240210");
  b.put(pa::HORA_CREA, "0900");
  w.put(file, rec::ARCHIVO_PACIENTES, b);

  // A child who depends on the first patient.
  Record c(rec::ARCHIVO_PACIENTES);
  c.initialize();
  c.put(pa::COD, "1098765432");
  c.put(pa::TIPO_ID, "TI");
  c.put(pa::_1ER_APEL, "GOMEZ");
  c.put(pa::_2DO_APEL, "LOPEZ");
  c.put(pa::_1ER_NOM, "SOFIA");
  c.put(pa::NACIM, "20150910");
  c.put(pa::SEXO, "F");
  c.put(pa::CIUDAD, "11001");
  c.put(pa::TIPO, "C");
  c.put(pa::EPS, "EPS001");
  c.set(pa::TIPO_AFIL, 2);
  c.put(pa::ID_COTIZ, "1012345678");
  c.set(pa::PARENT, 2);
  c.put(pa::INSTITUTO, "P05001000002");
  c.put(pa::COD_BARRIO, "11001000002");
  c.put(pa::BLOQUEO_HC, "N");
  c.put(pa::OPER_CREA, kOperator);
  c.put(pa::FECHA_CREA, "20240102");
  c.put(pa::HORA_CREA, "0830");
  w.put(file, rec::ARCHIVO_PACIENTES, c);
}

// The older company: its configuration record, a third party, a professional
// of 30-character name and two patients in the 6103-byte layout.
void older_company(Writer& w) {
  Record u(rec::ARCHIVO_USUARIOS);
  u.initialize();
  u.put(rec::usuarios::LLAVE, "CLINICA ANTIGUA DEMO");
  u.set(rec::usuarios::NIT, 900111222LL);
  u.put(rec::usuarios::ARCHIVO_TERCEROS, std::string(kOldCompany) + "\\CONTROL\\KQ-ARCHTER.DAT");
  w.put(old_company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS, u);

  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 800130907LL);
  t.put(rec::terceros::NOMBRE, "EPS SALUD TOTAL SA");
  w.put(old_company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, t);

  Record m(rec::ARCHIVO_PROFESIONALES_2556);
  m.set(rec::profesionales::CODIGO, 123LL);
  m.put(rec::profesionales::NOMBRE_2556, "GOMEZ PEREZ JUAN CARLOS");
  w.put(old_company(rec::ARCHIVO_PROFESIONALES_2556.default_name), rec::ARCHIVO_PROFESIONALES_2556, m);

  const std::string file = old_company(rec::ARCHIVO_PACIENTES_6103.default_name);
  Record a(rec::ARCHIVO_PACIENTES_6103);
  a.initialize();
  a.put(old::COD, "1012345678");
  a.put(old::TIPO_ID, "CC");
  a.put(old::_1ER_APEL, "GOMEZ");
  a.put(old::_2DO_APEL, "PEREZ");
  a.put(old::_1ER_NOM, "JUAN");
  a.put(old::_2DO_NOM, "CARLOS");
  a.put(old::NACIM, "19850412");
  a.put(old::SEXO, "M");
  a.put(old::CIUDAD, "11001");
  a.put(old::TIPO, "C");
  a.put(old::EPS, "EPS001");
  a.set(old::TIPO_AFIL, 1);
  a.put(old::ID_COTIZ, "1012345678");
  a.put(old::TELEFONO, "606015551234");
  a.put(old::ETNIA, "6");
  a.set(old::NIT_FACT, 800130907LL);
  a.set(old::MED_FAMI, 123LL);
  a.set(old::OCUP_V8, 21);
  a.set(old::NOM_COMUNIDAD, 12);
  a.put(old::E_MAIL, "juan.gomez@example.com");
  a.put(old::OPER_CREA, kOperator);
  a.put(old::FECHA_CREA, "20190102");
  a.put(old::HORA_CREA, "0815");
  w.put(file, rec::ARCHIVO_PACIENTES_6103, a);

  Record b(rec::ARCHIVO_PACIENTES_6103);
  b.initialize();
  b.put(old::COD, "52987654");
  b.put(old::TIPO_ID, "CE");
  b.put(old::_1ER_APEL, "RODRIGUEZ");
  b.put(old::_2DO_APEL, "SILVA");
  b.put(old::_1ER_NOM, "ANA");
  b.put(old::CIUDAD, "99999");
  b.put(old::EPS, "EPS999");
  w.put(file, rec::ARCHIVO_PACIENTES_6103, b);
}

}  // namespace
IPS_DEMO_STEP("02-patients", patients);
IPS_DEMO_STEP("02-patients-older-company", older_company);
}  // namespace ips::demo
