// Demo records of the patient tools and imports: patients whose document type
// does not fit their age (the identification-type list), one filed under a
// key with blanks and one with a double quote in its name (the key and name
// repair), two invoice headers, correspondence notes, and the flat files the
// imports read: "ACTUALIZARPACI.csv", "EDADES.csv" and the invoice-detail
// CSV that the imports of the day the demo is laid on read.
#include <set>
#include <string>
#include <vector>

#include "endpoints/03-patient-master-maintenance-and-import/patient-csv-import.h"
#include "endpoints/shared/detail-import.h"
#include "vocabulary/dates.h"
#include "frame/frame.h"
#include "platform/files/record_file.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/corresponsalia-pacientes.h"
#include "records/invoice-detail-csv.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {
namespace pa = rec::pacientes;

struct Patient {
  const char* cod;
  const char* type;
  const char* surname1;
  const char* surname2;
  const char* name1;
  const char* birth;
  const char* sex;
  const char* country;
};

Record patient(const Patient& x) {
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  r.put(pa::COD, x.cod);
  r.put(pa::TIPO_ID, x.type);
  r.put(pa::_1ER_APEL, x.surname1);
  r.put(pa::_2DO_APEL, x.surname2);
  r.put(pa::_1ER_NOM, x.name1);
  r.put(pa::NACIM, x.birth);
  r.put(pa::SEXO, x.sex);
  r.put(pa::CIUDAD, "11001");
  r.put(pa::EPS, "EPS001");
  r.put(pa::PAIS_ORIG, x.country);
  r.put(pa::OPER_CREA, kOperator);
  r.put(pa::FECHA_CREA, "20200110");
  r.put(pa::OPER_CORR, kOperator);
  r.put(pa::FECHA_CORR, "20210810");
  return r;
}

// Lines into a flat file under the root, replacing it.
void lines(Writer& w, const std::string& name, const std::vector<std::string>& text) {
  if (!w.writes(name)) return;
  const Layout plain{"DEMO-LINES", Organization::LineSequential, 1024, {}, {}, ""};
  files::RecordFile f(plain.spec());
  if (!f.open(name, files::OpenMode::Output).ok()) {
    w.ok = false;
    return;
  }
  for (const std::string& t : text)
    if (!f.write_line(t.data(), static_cast<uint32_t>(t.size())).ok()) w.ok = false;
  if (!f.close().ok()) w.ok = false;
}

// One invoice-detail line: the 38 fields, those of the patient import set.
std::string detail(const char* clase, const char* factura, const char* type, const char* id, const char* born,
                   const char* dpto, const char* muni, const char* n1, const char* n2, const char* a1,
                   const char* a2, const char* sex) {
  std::string l = std::string("1,FE,") + clase + "," + factura + ",20210426,001," + type + "," + id + "," + born +
                  "," + dpto + "," + muni + "," + n1 + "," + n2 + "," + a1 + "," + a2 + "," + sex;
  for (int i = 17; i <= 38; ++i) l += ",0";
  return l;
}

void tools(Writer& w) {
  const std::string file = Writer::company(rec::ARCHIVO_PACIENTES.default_name);
  const Patient list[] = {
      {"000000031000001", "CC ", "ROJAS", "MEJIA", "DANIELA", "20100315", "F", ""},   // CC at 11 years
      {"000000031000002", "TI ", "ROJAS", "MEJIA", "TOMAS", "19900101", "M", ""},     // TI of an adult
      {"000000031000003", "RC ", "ROJAS", "MEJIA", "SARA", "20080501", "F", ""},      // RC over 10
      {"000000031000004", "CC ", "VARGAS", "LEON", "OSCAR", "19751111", "M", ""},     // fits
      {"000000031000005", "CC ", "BRAVO", "NIETO", "ELSA", "19881020", "F", "862"},   // a foreigner, for "CE "
      {"31 000 006", "CC ", "PAEZ", "ORTIZ", "LUCIA", "19850707", "F", ""},           // a key with blanks
      {"000000031000007", "CC ", "\"QUINTERO\"", "SALAS", "RAUL", "19791212", "M", ""},  // quotes in the name
  };
  for (const Patient& x : list) w.put(file, rec::ARCHIVO_PACIENTES, patient(x));

  for (auto [key, marca] : {std::pair{"A000101", " "}, std::pair{"A000102", "X"}}) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(rec::numeracion::LLAVE, key);
    h.put(rec::numeracion::MARCA, marca);
    w.put(Writer::company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, h);
  }

  struct Note { const char* id; const char* date; const char* seq; const char* oper; const char* time; };
  for (Note n : {Note{"000000031000001", "20210801", "01", kOperator, "0930"},
                 Note{"000000031000001", "20210805", "01", "RECP", "1415"},
                 Note{"000000031000004", "20210720", "02", kOperator, "0800"}}) {
    Record r(rec::CORRESPONSALIA_PACIENTES);
    r.initialize();
    r.put(rec::corresponsalia::PACIENTE, n.id);
    r.put(rec::corresponsalia::FECHA, n.date);
    r.put(rec::corresponsalia::SECUENCIA, n.seq);
    r.put(rec::corresponsalia::OPERADOR, n.oper);
    r.put(rec::corresponsalia::HORA, n.time);
    r.put(rec::corresponsalia::TEXTO, "SE ENVIA COPIA DE LA HISTORIA AL PACIENTE");
    w.put(Writer::data(rec::CORRESPONSALIA_PACIENTES.default_name), rec::CORRESPONSALIA_PACIENTES, r);
  }

  std::string planos = Request::flat_file_folder();
  if (!planos.empty() && planos.back() != '\\') planos += '\\';
  lines(w, planos + "ACTUALIZARPACI.csv", {"000000031000001,eps002", "000000099999999,EPS001", "000000031000004"});
  lines(w, planos + "EDADES.csv", {"000000031000001", "000000031000002", "000000031000005", "000000099999999"});
  // The invoice-detail CSV under the name each of its imports reads on the
  // day the demo is laid: patient-csv-import by its rule, bill-detail-import
  // and its dated repair by theirs.  The names differ on the 2nd of a month
  // only (the file of the 1st and the file of the 2nd).
  const std::string today = dates::now14().substr(0, 8);
  const std::set<std::string> days = {patient_import::file_date(today), detail_import::bill_detail_file_date(today)};
  for (const std::string& day : days)
    lines(w, planos + rec::detalle_fe::kFolder + rec::detalle_fe::kPrefix + day + ".csv",
          {detail("FVC", "000101", "CC", "1033444555", "1992-03-10", "11", "001", "camila", "", "HERRERA", "PRADO",
                  "F"),
           detail("FV", "000103", "CC", "VEN 31000004", "1975-11-11", "11", "001", "OSCAR", "IVAN", "VARGAS",
                  "LEON", "M"),
           detail("FVC", "000102", "TI", "1044555666", "2009-08-01", "05", "001", "MATEO", "", "RIOS", "CANO", "M"),
           "1,FE,FVC,000104,20210426,001,CC,LINEA CORTA"});
}

}  // namespace
IPS_DEMO_STEP("03-tools", tools);
}  // namespace ips::demo
