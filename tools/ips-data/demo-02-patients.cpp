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
  put_values(a, {{pa::COD, "1012345678"}, {pa::TIPO_ID, "CC"}, {pa::LUGAR_ID, "11001"}, {pa::_1ER_APEL, "GOMEZ"},
                 {pa::_2DO_APEL, "PEREZ"}, {pa::_1ER_NOM, "JUAN"}, {pa::_2DO_NOM, "CARLOS"}, {pa::NACIM, "19850412"},
                 {pa::SEXO, "M"}, {pa::CIUDAD, "11001"}, {pa::ZONA, "U"}, {pa::TIPO, "C"}, {pa::EPS, "EPS001"},
                 {pa::TIPO_AFIL, 1LL}, {pa::NRO_AFIL, "AF-778899"}, {pa::ID_COTIZ, "1012345678"},
                 {pa::CONTRATO, "CTO-2024-01"}, {pa::FICHA, "F00012"}, {pa::ESTRATO, 3LL}, {pa::_1ER_APELA, "GOMEZ"},
                 {pa::_2DO_APELA, "LOPEZ"}, {pa::CLASIF, "01"}, {pa::EST_CIV, "C"}, {pa::INDIC, "60"},
                 {pa::TELEFONO, "6015551234"}, {pa::DIRECC, "CALLE 45 # 12-30"}, {pa::DERECHO, "1"}, {pa::CRONICO, "S"},
                 {pa::EMPRESA, "ACME LTDA"}, {pa::OBSERV, "PACIENTE DE DEMOSTRACION"}, {pa::FECHA_VENCE, "20261231"},
                 {pa::FECHA_AFIL, "20200115"}, {pa::GRP_SANG, "O"}, {pa::RH, "+"}, {pa::NIT_FACT, 800130907LL},
                 {pa::FECHA_NIT, "20240101"}, {pa::ETNIA, "6"}, {pa::PADRE, "PEDRO GOMEZ"}, {pa::MADRE, "LUCIA PEREZ"},
                 {pa::CEL, "3105551234"}, {pa::TEL_ACOM, "3115550000"}, {pa::COPAGO, "N"}, {pa::NIV_ESTUD, "A"},
                 {pa::E_MAIL, "juan.gomez@example.com"}, {pa::MED_FAMI, 123LL}, {pa::INSTITUTO, "O11001000001"},
                 {pa::PATOL_CRONIC, 1LL}, {pa::OCUP_V8, 21LL}, {pa::PAIS_ORIG, "170"}, {pa::NOM_COMUNIDAD, 12LL},
                 {pa::CIUDAD_ASEG, 11001LL}, {pa::TIPO_ID_ACOMP, "CC"}, {pa::ID_ACOMP, 79555444LL},
                 {pa::_1ER_NOMAC, "MARIA"}, {pa::COD_BARRIO, "11001000001"}, {pa::OPER_CREA, kOperator},
                 {pa::FECHA_CREA, "20240102"}, {pa::HORA_CREA, "0815"}, {pa::OPER_CORR, kOperator},
                 {pa::FECHA_CORR, "20240305"}, {pa::HORA_CORR, "1130"}});
  w.put(file, rec::ARCHIVO_PACIENTES, a);

  // Codes that no master has; no school; never changed since its creation.
  Record b(rec::ARCHIVO_PACIENTES);
  b.initialize();
  put_values(b, {{pa::COD, "52987654"}, {pa::TIPO_ID, "CE"}, {pa::_1ER_APEL, "RODRIGUEZ"}, {pa::_2DO_APEL, "SILVA"},
                 {pa::_1ER_NOM, "ANA"}, {pa::NACIM, "19700203"}, {pa::SEXO, "F"}, {pa::CIUDAD, "99999"},
                 {pa::ZONA, "R"}, {pa::TIPO, "S"}, {pa::EPS, "EPS999"}, {pa::ID_COTIZ, "000000000000001"},
                 {pa::EST_CIV, "s"}, {pa::ETNIA, "7"}, {pa::OCUP_V8, 9999LL}, {pa::NIT_FACT, 1LL}, {pa::MED_FAMI, 2LL},
                 {pa::COD_BARRIO, "99999000009"}, {pa::OPER_CREA, kOperator}, {pa::FECHA_CREA, "20240210"},
                 {pa::HORA_CREA, "0900"}});
  w.put(file, rec::ARCHIVO_PACIENTES, b);

  // A child who depends on the first patient.
  Record c(rec::ARCHIVO_PACIENTES);
  c.initialize();
  put_values(c, {{pa::COD, "1098765432"}, {pa::TIPO_ID, "TI"}, {pa::_1ER_APEL, "GOMEZ"}, {pa::_2DO_APEL, "LOPEZ"},
                 {pa::_1ER_NOM, "SOFIA"}, {pa::NACIM, "20150910"}, {pa::SEXO, "F"}, {pa::CIUDAD, "11001"},
                 {pa::TIPO, "C"}, {pa::EPS, "EPS001"}, {pa::TIPO_AFIL, 2LL}, {pa::ID_COTIZ, "1012345678"},
                 {pa::PARENT, 2LL}, {pa::INSTITUTO, "P05001000002"}, {pa::COD_BARRIO, "11001000002"},
                 {pa::BLOQUEO_HC, "N"}, {pa::OPER_CREA, kOperator}, {pa::FECHA_CREA, "20240102"},
                 {pa::HORA_CREA, "0830"}});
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
  put_values(a, {{old::COD, "1012345678"}, {old::TIPO_ID, "CC"}, {old::_1ER_APEL, "GOMEZ"}, {old::_2DO_APEL, "PEREZ"},
                 {old::_1ER_NOM, "JUAN"}, {old::_2DO_NOM, "CARLOS"}, {old::NACIM, "19850412"}, {old::SEXO, "M"},
                 {old::CIUDAD, "11001"}, {old::TIPO, "C"}, {old::EPS, "EPS001"}, {old::TIPO_AFIL, 1LL},
                 {old::ID_COTIZ, "1012345678"}, {old::TELEFONO, "606015551234"}, {old::ETNIA, "6"},
                 {old::NIT_FACT, 800130907LL}, {old::MED_FAMI, 123LL}, {old::OCUP_V8, 21LL}, {old::NOM_COMUNIDAD, 12LL},
                 {old::E_MAIL, "juan.gomez@example.com"}, {old::OPER_CREA, kOperator}, {old::FECHA_CREA, "20190102"},
                 {old::HORA_CREA, "0815"}});
  w.put(file, rec::ARCHIVO_PACIENTES_6103, a);

  Record b(rec::ARCHIVO_PACIENTES_6103);
  b.initialize();
  put_values(b, {{old::COD, "52987654"}, {old::TIPO_ID, "CE"}, {old::_1ER_APEL, "RODRIGUEZ"}, {old::_2DO_APEL, "SILVA"},
                 {old::_1ER_NOM, "ANA"}, {old::CIUDAD, "99999"}, {old::EPS, "EPS999"}});
  w.put(file, rec::ARCHIVO_PACIENTES_6103, b);
}

}  // namespace
IPS_DEMO_STEP("02-patients", patients);
IPS_DEMO_STEP("02-patients-older-company", older_company);
}  // namespace ips::demo
