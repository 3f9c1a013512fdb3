// Demo records of the patient lookups: a few patients of the company (a family
// group, two patients of the same name and birth date, a restricted "*" name,
// names with accented letters in code page 850 and UTF-8), the second patient
// base "BASE09" and the displaced-persons register.
#include <string>

#include "records/archivo-desplazados.h"
#include "records/archivo-pacientes.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {
namespace pa = rec::pacientes;

// Supplies patients for name, family and identification searches, in two separate patient bases,
// plus a small register of displaced persons. Each table row holds only what differs between
// patients; patient() turns it into a full record by adding values shared by all, and patients()
// writes the result to the company's file or to BASE09. displaced() builds its records directly
// and shares nothing with the patient tables but the Writer.
struct Patient {
  const char* cod;
  const char* surname1;
  const char* surname2;
  const char* name1;
  const char* name2;
  const char* birth;
  const char* sex;
  const char* city;
  const char* eps;
  const char* contributor;
  const char* relationship;
  const char* origin;
};

// The unnamed namespace keeps this function and its struct apart from the ones of the same names
// in demo-03-tools.cpp, which have other fields.
Record patient(const Patient& x) {
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  r.put(pa::COD, x.cod);
  r.put(pa::TIPO_ID, "CC ");
  r.put(pa::_1ER_APEL, x.surname1);
  r.put(pa::_2DO_APEL, x.surname2);
  r.put(pa::_1ER_NOM, x.name1);
  r.put(pa::_2DO_NOM, x.name2);
  r.put(pa::NACIM, x.birth);
  r.put(pa::SEXO, x.sex);
  r.put(pa::CIUDAD, x.city);
  r.put(pa::ZONA, "U");
  r.put(pa::TIPO, "C");
  r.put(pa::EPS, x.eps);
  r.put(pa::TIPO_AFIL, "1");
  r.put(pa::NRO_AFIL, "AF-1001");
  r.put(pa::ID_COTIZ, x.contributor);
  r.put(pa::ESTRATO, "3");
  r.put(pa::EST_CIV, "C");
  r.put(pa::TELEFONO, "6015551234");
  r.put(pa::DIRECC, "CALLE 45 # 12-30");
  // DERECHO takes the row's origin, which is "1", "2" or "3" in the tables below.
  r.put(pa::DERECHO, x.origin);
  r.put(pa::PARENT, x.relationship);
  r.put(pa::FECHA_VENCE, "20251231");
  r.put(pa::OCUP_V8, "0021");
  r.put(pa::CABEZA_FAM, "1");
  // The school, the professional 123 and the neighbourhood are records that demo-01-frame.cpp
  // writes, so these lookups find a name. They are the same for every row and do not follow
  // x.city.
  r.put(pa::INSTITUTO, "O11001000001");
  r.put(pa::MED_FAMI, "0000000123");
  r.put(pa::NIT_FACT, "0900123456");
  r.put(pa::COD_BARRIO, "11001000001");
  r.put(pa::OPER_CREA, kOperator);
  r.put(pa::FECHA_CREA, "20240105");
  r.put(pa::HORA_CREA, "0930");
  return r;
}

void patients(Writer& w) {
  const std::string file = Writer::company("\\CONTROL\\KQ-PACIE.DAT");
  // The first three rows are one family: the contributor of all three is 000000079100001, with
  // relationship "00" for himself and "01" and "02" for the others. The fourth mixes encodings: C3
  // 8D is a UTF-8 letter, A5 and D6 are single code page 850 letters. Its literals are split
  // because a following A would be read as part of the hex escape. The fifth and sixth differ only
  // in identification, contributor and payer.
  const Patient company[] = {
      {"000000079100001", "GARCIA", "LOPEZ", "PEDRO", "JOSE", "19800615", "M", "11001", "EPS001", "000000079100001",
       "00", "1"},
      {"000000079100002", "GARCIA", "RUIZ", "MARTA", "", "19821103", "F", "11001", "EPS001", "000000079100001", "01",
       "1"},
      {"000000079100003", "GARCIA", "RUIZ", "LUIS", "", "20120420", "M", "11001", "EPS001", "000000079100001", "02",
       "3"},
      {"000000079100004", "MART\xC3\x8D" "NEZ", "PE\xA5" "A", "SOF\xD6" "A", "", "19951201", "F", "05001", "EPS002",
       "000000079100004", "00", "2"},
      {"000000079100005", "TORRES", "DIAZ", "ANA", "", "19900101", "F", "76001", "EPS002", "000000079100005", "00",
       "1"},
      {"000000079100006", "TORRES", "DIAZ", "ANA", "", "19900101", "F", "76001", "EPS001", "000000079100006", "00",
       "1"},
      {"000000079100007", "*RESERVADO", "PRUEBA", "PACIENTE", "", "19700101", "M", "11001", "EPS001",
       "000000079100007", "00", "1"},
  };
  for (const Patient& x : company) w.put(file, rec::ARCHIVO_PACIENTES, patient(x));

  // Same relative path and layout as the company's file, under another folder of the data root.
  const std::string base = std::string(kDataRoot) + "BASE09\\CONTROL\\KQ-PACIE.DAT";
  const Patient second[] = {
      {"000000080200001", "RAMIREZ", "CASTRO", "JULIAN", "", "19750310", "M", "05001", "EPS002", "000000080200001",
       "00", "1"},
      {"000000080200002", "RAMIREZ", "SOTO", "ELENA", "", "19780722", "F", "05001", "EPS002", "000000080200001", "01",
       "1"},
  };
  for (const Patient& x : second) w.put(base, rec::ARCHIVO_PACIENTES, patient(x));
}

void displaced(Writer& w) {
  struct Person { const char* cedula; const char* a1; const char* a2; const char* n1; const char* n2; };
  // The second person has no second name, so the empty case is covered too.
  for (Person x : {Person{"000000010100001", "MOSQUERA", "VALENCIA", "ROSA", "ELVIRA"},
                   Person{"000000010100002", "CUESTA", "PALACIOS", "JHON", ""}}) {
    Record r(rec::ARCHIVO_DESPLAZADOS);
    r.put(rec::desplazados::CEDULA, x.cedula);
    r.put(rec::desplazados::PRIAPELLIDO, x.a1);
    r.put(rec::desplazados::SEGAPELLIDO, x.a2);
    r.put(rec::desplazados::PRINOMBRE, x.n1);
    r.put(rec::desplazados::SEGNOMBRE, x.n2);
    w.put(Writer::company(rec::ARCHIVO_DESPLAZADOS.default_name), rec::ARCHIVO_DESPLAZADOS, r);
  }
}

}  // namespace
IPS_DEMO_STEP("04-patients", patients);
IPS_DEMO_STEP("04-displaced", displaced);
}  // namespace ips::demo
