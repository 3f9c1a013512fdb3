// Demo records of the clinical results: the demo operator in the restrictions
// file, three laboratory results of two vouchers and a component, and two clinical-history
// folios of the demo patient, the second one open, and a triage of the demo
// patient at midnight of the day the demo is laid; a class-8 voucher of the
// demo patient with two imaged procedures, taken in as imaging results with
// a main text (so the lists, the print data and the text update answer
// them), and the text file the text update reads.
#include <cstdio>
#include <string>

#include "vocabulary/dates.h"
#include "vouchers/voucher_file.h"
#include "platform/files/record_file.h"
#include "records/factura-servicios.h"
#include "records/resultados-rx.h"
#include "records/archivo-componentes-lab.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-triage.h"
#include "records/historia-clinica.h"
#include "records/resultados-lab.h"
#include "tools/ips-data/demo-voucher.h"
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

void imaging_results(Writer& w) {
  namespace fs = rec::factura_servicios;
  namespace rx = rec::resultados_rx;
  Record v = demo_voucher("018000201", "20240312", "P000501", "1012345678");
  v.set(fs::MED_AYU, 123LL);
  v.set(fs::MED_OTR, 2LL);
  v.put(fs::OPER_ELAB, kOperator);
  v.put(fs::EDAD_ELAB, "A038");
  const char* codes[] = {"871121", "881201"};
  for (int n = 1; n <= 2; ++n) {
    v.put(fs::ALM(n), "SIN01");
    v.put(fs::ART(n), codes[n - 1]);
    v.set(fs::CANT(n), Decimal(100, 2));
    v.set(fs::VLR(n), Decimal(4500000, 2));
  }
  w.put(Writer::company(voucher_file_relative("018000201")), rec::FACTURA_SERVICIOS, v);

  for (int n = 1; n <= 2; ++n) {
    Record r(rec::RESULTADOS_RX);
    r.initialize();
    r.put(rx::LLAVE, std::string("0900123456") + "018000201" + fit(codes[n - 1], 17) + digits(n, 2));
    r.put(rx::ID_HISTORIA_FACT, "1012345678");
    r.put(rx::DESCRIP_PACI, "GOMEZ          PEREZ          JUAN        CARLOS");
    r.set(rx::ID_RADIOLOGO, 123LL);
    r.put(rx::NOM_MEDICO, "GOMEZ PEREZ JUAN CARLOS");
    r.put(rx::REG_MEDICO, "RM-4471");
    r.put(rx::DESCRIP_CUP, n == 1 ? "RADIOGRAFIA DE TORAX PA O AP Y LATERAL" : "ECOGRAFIA DE ABDOMEN TOTAL");
    r.put(rx::EDAD, "A038");
    r.put(rx::SEXO, "M");
    r.set(rx::SALA, 2LL);
    r.put(rx::CTA_NUM, "P000501");
    r.set(rx::ID_ENTIDAD, 800130907LL);
    r.put(rx::EMAIL, "juan.gomez@example.com");
    r.put(rx::FECHA_FACT, "20240312");
    r.put(rx::HORA_FACT, "1000");
    r.put(rx::ADMI_TRANS, kOperator);
    r.put(rx::RESULTADO_PPAL, "ESTUDIO SIN HALLAZGOS PATOLOGICOS.\\.br\\CONCLUSION: NORMAL.");
    w.put(Writer::data(rec::RESULTADOS_RX.default_name.substr(1)), rec::RESULTADOS_RX, r);
  }

  // The text the screen leaves for the text update: one line, its file
  // (and folders) made as every file of the root is.
  const char* text_name = "C:\\ZELTRIO\\PLANOS\\RESULTADO-RX.TXT";
  const std::string line = "TEXTO DEL RESULTADO ENVIADO POR EL RADIOLOGO.";
  if (!w.writes(text_name)) return;
  files::FileSpec spec;
  spec.org = Organization::LineSequential;
  spec.record_length = static_cast<uint32_t>(line.size());
  files::RecordFile text(spec);
  files::Status s = text.open(text_name, files::OpenMode::Output);
  if (s.ok()) s = text.write_line(line.data(), static_cast<uint32_t>(line.size()));
  if (s.ok()) s = text.close();
  if (!s.ok()) {
    std::fprintf(stderr, "ips-data demo: write %s: %.2s\n", text_name, s.str().data());
    w.ok = false;
  }
}

}  // namespace
IPS_DEMO_STEP("23-clinical-results", clinical_results);
IPS_DEMO_STEP("23-imaging-results", imaging_results);
}  // namespace ips::demo
