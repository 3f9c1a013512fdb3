// Demo records of the professionals register: the company's two
// professionals in full (a physician with a weekly schedule, a nurse with a
// variable one), the branches, the withholding accounts they name, a third
// party who is a professional, and the company "PRIMERA" of the oldest
// maintenance with its 2928-byte professional file and the schedule text
// file of the demo session.
#include "platform/files/record_file.h"
#include "records/archivo-maestros.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-sucur.h"
#include "records/archivo-terceros.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {
namespace p = rec::profesionales;

// The company of the oldest maintenance.
constexpr const char* kFirstCompany = "PRIMERA";

void shift(Record& r, int d, int s, const char* branch, const char* start, const char* end, const char* interval) {
  r.put(p::sucursal(d, s), branch);
  r.put(p::horaing(d, s), start);
  r.put(p::horaret(d, s), end);
  r.put(p::intmintab(d, s), interval);
}

void professionals(Writer& w) {
  const std::string file = Writer::company(rec::ARCHIVO_PROFESIONALES.default_name);

  Record a(rec::ARCHIVO_PROFESIONALES);
  a.initialize();
  a.set(p::IDENTIFICACION, 123LL);
  a.put(p::DESCRIP, "GOMEZ PEREZ JUAN CARLOS");
  a.put(p::REGISTRO, "RM-4471");
  a.put(p::ATIENDE, "1");
  a.put(p::esp(1), "001");
  a.put(p::esp(2), "002");
  a.put(p::OPERAUT, kOperator);
  a.put(p::OPERCIRU, "CIRU");
  a.put(p::OPEROTR, "");
  a.put(p::OPERAUT4, "");
  a.put(p::OPERAUT5, "");
  a.set(p::RANGO, 2);
  a.put(p::CTARET, "23651501001");
  a.set(p::CITAS, 24);
  a.set(p::INTMIN, 20);
  for (int d = 1; d <= 5; ++d) {
    shift(a, d, 1, "01", "0800", "1200", "20");
    shift(a, d, 2, "02", "1400", "1800", "20");
  }
  shift(a, 6, 1, "01", "0800", "1200", "15");
  a.put(p::SOBREAGEN, "N");
  a.put(p::FORMAGEN, "N");
  a.put(p::ESTADO, "1");
  a.put(p::DIVISION, "02");
  a.set(p::CONTRATO, 1);
  a.set(p::PORCENT, 10);
  a.put(p::DETALLE, "MEDICINA GENERAL Y PEDIATRIA");
  a.put(p::SUCURSAL, "01");
  a.set(p::CIUD_SUCU, 11001);
  a.put(p::OPER, kOperator);
  a.put(p::FECHA, "20240115");
  w.put(file, rec::ARCHIVO_PROFESIONALES, a);

  Record b(rec::ARCHIVO_PROFESIONALES);
  b.initialize();
  b.set(p::IDENTIFICACION, 79555444LL);
  b.put(p::DESCRIP, "RODRIGUEZ ANA MARIA");
  b.put(p::REGISTRO, "ENF-2210");
  b.put(p::ATIENDE, "3");
  b.put(p::esp(1), "001");
  b.put(p::OPERAUT, "JEFE");
  b.put(p::FORMAGEN, "S");
  b.put(p::SOBREAGEN, "S");
  b.put(p::ESTADO, "1");
  b.put(p::DIVISION, "02");
  b.put(p::SUCURSAL, "02");
  b.set(p::CIUD_SUCU, 11001);
  b.put(p::OPER, kOperator);
  b.put(p::FECHA, "20240201");
  w.put(file, rec::ARCHIVO_PROFESIONALES, b);

  for (auto [code, name] : {std::pair{"01", "SEDE PRINCIPAL"}, std::pair{"02", "SEDE NORTE"}}) {
    Record r(rec::ARCHIVO_SUCUR);
    r.put(rec::sucur::SUCURSAL, code);
    r.put(rec::sucur::DESCSUC, name);
    r.put(rec::sucur::ALM_PREF, std::string("ALM") + code);
    w.put(Writer::company(rec::ARCHIVO_SUCUR.default_name), rec::ARCHIVO_SUCUR, r);
  }
  // The full account, and the major account the view names.
  for (auto [key, name] : {std::pair{"236515010014", "RETENCION HONORARIOS"},
                           std::pair{"2365       4", "RETENCION EN LA FUENTE"}}) {
    Record r(rec::ARCHIVO_MAESTROS);
    r.put(rec::maestros::LLAVE, key);
    r.put(rec::maestros::NOMBRE, name);
    w.put(Writer::company(rec::ARCHIVO_MAESTROS.default_name), rec::ARCHIVO_MAESTROS, r);
  }
  // A third party whom professional-record-edit makes a professional.
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 52123456LL);
  t.put(rec::terceros::NOMBRE, "MARTINEZ   LOPEZ  CAROLINA");
  w.put(Writer::company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, t);

  // The oldest maintenance's company: its third parties, one professional on
  // the 2928-byte record, and the schedule file of the demo session.
  const std::string first = std::string(kDataRoot) + kFirstCompany;
  Record ft(rec::ARCHIVO_TERCEROS);
  ft.initialize();
  ft.set(rec::terceros::NIT, 52123456LL);
  ft.put(rec::terceros::NOMBRE, "MARTINEZ LOPEZ CAROLINA");
  w.put(first + "\\CONTROL\\KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, ft);
  Record old(rec::ARCHIVO_PROFESIONALES_2928);
  old.put(rec::profesionales_2928::IDENTIFICACION, "0000000123");
  old.put(rec::profesionales_2928::DESCRIP, "GOMEZ PEREZ JUAN CARLOS");
  w.put(first + rec::ARCHIVO_PROFESIONALES_2928.default_name, rec::ARCHIVO_PROFESIONALES_2928, old);
  const std::string schedule = std::string("C:\\ZELTRIO\\TEMP\\DATOS-TABLA-HVQ203-") + kSessionKey + ".TXT";
  if (!files::file_exists(schedule)) {
    for (const char* line : {"01|0700|1100|20|01|1300|1700|30", "01|0700|1100|20|01|1300|1700|30", "02|0800|1200|15|"})
      w.put(schedule, rec::DATOS_TABLA_HVQ203, line);
  }
}

}  // namespace
IPS_DEMO_STEP("09-professionals", professionals);
}  // namespace ips::demo
