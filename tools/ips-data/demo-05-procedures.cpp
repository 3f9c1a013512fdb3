// Demo records of the service groups and the procedure catalogue: three
// service groups, a few procedures with their ledger accounts, the cost
// centres, divisions and accounts they name, the control record and one
// procedure blocked for a payer.
#include "platform/files/record_file.h"
#include "records/archivo-costo.h"
#include "records/archivo-cups.h"
#include "records/archivo-division.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-limi-cup.h"
#include "records/archivo-maestros.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/regcont.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

// Builds a small procedure catalogue together with the records its codes point to. procedures()
// writes the service groups, the procedures, then the cost centres, divisions and accounts, the
// control record and one blocked procedure. Its last part does not add a record but changes the
// company's existing configuration record, so that one must be on file beforehand. Codes in the
// tables have to agree with each other, since nothing here checks them.
struct Group {
  const char* code;
  const char* name;
  int clinic;
  const char* third;  // tenths of a percent
  const char* account;
};

struct Procedure {
  const char* code;
  const char* name;
  int type;
  const char* abbreviation;
  int duration;
  const char* account;  // the first ledger account; the other two follow from it
  // div1 and cost must each name a row of the division and cost centre tables further down.
  const char* div1;
  const char* cost;
};

void procedures(Writer& w) {
  for (Group g : {Group{"87", "RADIOLOGIA E IMAGENES", 80, "200", "28150501"},
                  Group{"89", "CONSULTAS", 100, "000", ""},
                  Group{"90", "LABORATORIO CLINICO", 70, "125", "28150502"}}) {
    Record r(rec::ARCHIVO_GR_SER);
    r.initialize();
    r.put(rec::gr_ser::CODIGO, g.code);
    r.put(rec::gr_ser::DESCRIPCION, g.name);
    r.set(rec::gr_ser::PORCENTAJE, g.clinic);
    // Tenths of a percent, so "200" is 20.0 and "125" is 12.5. The group with "000" has no account
    // for the share.
    r.put(rec::gr_ser::PORCENTAJE_OTR, g.third);
    r.put(rec::gr_ser::CUENTA_OTR, g.account);
    w.put(Writer::company(rec::ARCHIVO_GR_SER.default_name), rec::ARCHIVO_GR_SER, r);
  }

  for (Procedure p : {Procedure{"871121", "RADIOGRAFIA DE TORAX PA O AP Y LATERAL", 3, "RXTOR", 15, "41250500001", "01", "0001"},
                      Procedure{"881201", "ECOGRAFIA DE ABDOMEN TOTAL", 3, "ECOAB", 20, "41250500002", "01", "0001"},
                      Procedure{"890201", "CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL", 5, "CONMG", 20, "41250100001", "02", "0002"},
                      Procedure{"890301", "CONSULTA DE CONTROL POR MEDICINA GENERAL", 5, "CTLMG", 15, "41250100002", "02", "0002"},
                      Procedure{"902210", "HEMOGRAMA IV", 2, "HEMOG", 0, "41250400050", "03", "0003"}}) {
    Record r(rec::ARCHIVO_CUPS);
    r.initialize();
    namespace c = rec::cups;
    r.put(c::LLAVE, p.code);
    r.put(c::DESCRIP, p.name);
    r.set(c::TIPO_CUPS, p.type);
    r.put(c::ABREVE, p.abbreviation);
    r.set(c::DURACION, p.duration);
    r.put(c::CTA_CONTAB_1, p.account);
    // Skips the first four characters of the account and puts another prefix before the rest:
    // "41250500001" gives "43120500001" here and "48050500001" below. The account must therefore
    // have at least four characters.
    r.put(c::CTA_CONTAB_2, std::string("4312") + (p.account + 4));
    r.put(c::CTA_CONTAB_3, std::string("4805") + (p.account + 4));
    r.put(c::DIV1, p.div1);
    r.put(c::COPAGO, "1");
    r.put(c::NOPOS, "N");
    r.put(c::NIVEL, "1");
    r.put(c::DIAGN, "N");
    r.put(c::UND_EDAD, "A");
    r.set(c::EDAD_MAX, 120);
    r.put(c::COSTO, p.cost);
    r.put(c::CIS, "N");
    r.put(c::OPER_ELAB, kOperator);
    r.put(c::FECHA_ELAB, "20240115");
    r.put(c::HORA_ELAB, "0830");
    // The string_view makes this compare the text; comparing the bare pointers would not.
    if (std::string_view(p.code) == "902210") {
      // A share that goes to the laboratory: 12.50 percent to a third party.
      r.set(c::NIT_OTR, 800130907LL);
      r.put(c::CTA_OTR, "28150502001");
      // Hundredths of a percent here, unlike the tenths of the service group: "1250" is the same
      // share as the "125" of group 90.
      r.put(c::PORC_OTR, "1250");
      r.put(c::DIV2, "01");
    }
    w.put(Writer::data(rec::ARCHIVO_CUPS.default_name), rec::ARCHIVO_CUPS, r);
  }

  for (auto [code, name] : {std::pair{"0001", "IMAGENOLOGIA"}, std::pair{"0002", "CONSULTA EXTERNA"},
                            std::pair{"0003", "LABORATORIO"}}) {
    Record r(rec::ARCHIVO_COSTO);
    r.put(rec::costo::CODIGO, code);
    r.put(rec::costo::NOMBRE, name);
    r.put(rec::costo::DESCRIPCION, std::string("CENTRO DE COSTO ") + name);
    w.put(Writer::company(rec::ARCHIVO_COSTO.default_name), rec::ARCHIVO_COSTO, r);
  }
  for (auto [code, name] : {std::pair{"01", "AYUDAS DIAGNOSTICAS"}, std::pair{"02", "CONSULTA EXTERNA"},
                            std::pair{"03", "LABORATORIO CLINICO"}}) {
    Record r(rec::ARCHIVO_DIVISION);
    r.put(rec::division::CODIGO, code);
    r.put(rec::division::DESCRIPCION, name);
    w.put(Writer::company(rec::ARCHIVO_DIVISION.default_name), rec::ARCHIVO_DIVISION, r);
  }
  // Each key is an eleven-digit account followed by one more digit: 41250400050, the first account
  // of procedure 902210, becomes 412504000504, and its CTA_OTR 28150502001 becomes 281505020014.
  for (auto [key, name] : {std::pair{"412500000002", "UNIDAD FUNCIONAL CONSULTA"},
                           std::pair{"412504000003", "APOYO DIAGNOSTICO"},
                           std::pair{"412504000504", "LABORATORIO CLINICO"},
                           std::pair{"281505020014", "INGRESOS RECIBIDOS PARA TERCEROS"}}) {
    Record r(rec::ARCHIVO_MAESTROS);
    r.put(rec::maestros::LLAVE, key);
    r.put(rec::maestros::NOMBRE, name);
    w.put(Writer::company(rec::ARCHIVO_MAESTROS.default_name), rec::ARCHIVO_MAESTROS, r);
  }
  // Written as ready-made text instead of through a Record, so the position of each digit matters.
  w.put(Writer::company(rec::REGCONT.default_name), rec::REGCONT, std::string("20240101000000000000000001"));

  Record limit(rec::ARCHIVO_LIMI_CUP);
  limit.initialize();
  // The payer's NIT padded to ten digits, then the procedure code: 0800130907 and 890201.
  limit.put(rec::limi_cup::LLAVE, "0800130907890201");
  limit.put(rec::limi_cup::OPERADOR, kOperator);
  limit.put(rec::limi_cup::FECHA, "20240201");
  w.put(Writer::company(rec::ARCHIVO_LIMI_CUP.default_name), rec::ARCHIVO_LIMI_CUP, limit);

  // The company type picks the first of a procedure's ledger accounts.
  files::RecordFile company(rec::ARCHIVO_USUARIOS.spec());
  std::string name = Writer::company(rec::ARCHIVO_USUARIOS.default_name);
  // writes() is asked first, so a file it declines is never opened. If the open fails, the update
  // is skipped and w.ok stays as it was.
  if (w.writes(name) && company.open(name, files::OpenMode::InputOutput).ok()) {
    Record c(rec::ARCHIVO_USUARIOS);
    // Only the first record is looked at, and a company type already present is kept, so running
    // the step again does not change it.
    if (company.read_next(c.data()).ok() && is_blank(c.get(rec::usuarios::TIPO_EMPRESA))) {
      c.put(rec::usuarios::TIPO_EMPRESA, "1");
      // Replaces the record just read, with its other fields as they were on file.
      if (!company.rewrite(c.data()).ok()) w.ok = false;
    }
    company.close();
  }
}

}  // namespace
// Has to follow "01-frame", which writes the configuration record updated at the end.
IPS_DEMO_STEP("05-procedures", procedures);
}  // namespace ips::demo
