// Demo records of the clinical results: the demo operator in the restrictions
// file, three laboratory results of two vouchers and a component, and two clinical-history
// folios of the demo patient, the second one open, and a triage of the demo
// patient at midnight of the day the demo is laid.
#include "frame/dates.h"
#include "records/archivo-componentes-lab.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-triage.h"
#include "records/historia-clinica.h"
#include "records/resultados-lab.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

void clinical_results(Writer& w) {
  Record op(rec::ARCHIVO_RESTRICCION);
  op.put(rec::restriccion::OPERADOR, kOperator);
  op.put(rec::restriccion::NOMBRE, "ADMINISTRADOR DEL SISTEMA");
  op.put(rec::restriccion::IDENTIFICACION, "0000000123");
  w.put(Writer::data(rec::ARCHIVO_RESTRICCION.default_name.substr(1)), rec::ARCHIVO_RESTRICCION, op);

  Record c(rec::ARCHIVO_COMPONENTES_LAB);
  c.put(rec::componentes_lab::CODIGO, "HB");
  c.put(rec::componentes_lab::NOMBRE, "HEMOGLOBINA");
  w.put(Writer::data(rec::ARCHIVO_COMPONENTES_LAB.default_name.substr(1)), rec::ARCHIVO_COMPONENTES_LAB, c);

  struct Lab {
    const char* voucher;
    const char* cup;
    const char* date;
  };
  for (const Lab& l : {Lab{"014000101", "902210", "20240115"}, Lab{"014000101", "903841", "20240115"},
                       Lab{"014000102", "902210", "20240302"}}) {
    Record r(rec::RESULTADOS_LAB);
    r.initialize();
    r.put(rec::resultados_lab::SUC, std::string_view(l.voucher, 2));
    r.put(rec::resultados_lab::CL, std::string_view(l.voucher + 2, 1));
    r.put(rec::resultados_lab::NRO, std::string_view(l.voucher + 3, 6));
    r.put(rec::resultados_lab::CUP, l.cup);
    r.put(rec::resultados_lab::FECHA, l.date);
    r.put(rec::resultados_lab::ID_PACIENTE, "1012345678     ");
    r.put(rec::resultados_lab::componente(1), "HB");
    r.put(rec::resultados_lab::valor(1), "13.5 G/DL");
    w.put(Writer::company(rec::RESULTADOS_LAB.default_name), rec::RESULTADOS_LAB, r);
  }

  for (auto [folio, state] : {std::pair{"HC000001", "2"}, std::pair{"HC000002", "1"}}) {
    Record h(rec::HISTORIA_CLINICA);
    h.initialize();
    h.put(rec::historia_clinica::ID_PACIENTE, "1012345678     ");
    h.put(rec::historia_clinica::FOLIO, folio);
    h.put(rec::historia_clinica::ESTADO, state);
    w.put(Writer::data(rec::HISTORIA_CLINICA.default_name), rec::HISTORIA_CLINICA, h);
  }

  namespace g = rec::triage;
  const std::string today = dates::now14().substr(0, 8);
  Record t(rec::ARCHIVO_TRIAGE);
  t.initialize();
  t.put(g::KEY, today + "0000" + "1012345678     ");
  t.put(g::AGE_WITH_UNIT, "A034");
  t.put(g::ATTENTION_DATE, today);
  t.set(g::PRIORITY, 2);
  t.set(g::DISPOSITION, 1);
  t.put(g::CAUSE_CODE, "13");
  t.put(g::HEALTH_ENTITY, "EPS001");
  t.put(g::CREATING_OPERATOR, kOperator);
  w.put(Writer::data(rec::ARCHIVO_TRIAGE.default_name), rec::ARCHIVO_TRIAGE, t);
}

}  // namespace
IPS_DEMO_STEP("23-clinical-results", clinical_results);
}  // namespace ips::demo
