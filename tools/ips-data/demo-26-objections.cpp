// Demo records of the payer objections: a few objection reasons and two
// macro texts, in the catalogues shared by every company, and two objections
// of the company to its demo invoices, one answered in a second stage with a
// detail text.
#include "platform/files/record_file.h"
#include "records/archivo-glosas.h"
#include "records/archivo-macro-glosa.h"
#include "records/archivo-motivos-glosa.h"
#include "records/detalle-glosas.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

// Fills the reason and macro catalogues under the data root, then writes two objections and one
// detail text under the company. The records are tied by repeated values: the reason code of each
// objection is one of the four catalogue codes, and the detail key starts with the key of the
// first objection. Changing one of these means changing its counterpart.
void objections(Writer& w) {
  for (auto [code, name] : {std::pair{"101", "FACTURACION - DIFERENCIA EN CANTIDADES"},
                            std::pair{"223", "TARIFAS - DIFERENCIA EN VALORES PACTADOS"},
                            std::pair{"401", "AUTORIZACION - SERVICIO NO AUTORIZADO"},
                            std::pair{"816", "PERTINENCIA - ESTANCIA PROLONGADA"}}) {
    Record r(rec::ARCHIVO_MOTIVOS_GLOSA);
    r.put(rec::motivos_glosa::CODIGO, code);
    r.put(rec::motivos_glosa::DESCRIPCION, name);
    w.put(Writer::data(rec::ARCHIVO_MOTIVOS_GLOSA.default_name), rec::ARCHIVO_MOTIVOS_GLOSA, r);
  }
  for (auto [code, name, text] :
       {std::tuple{"001", "ACEPTACION PARCIAL", "SE ACEPTA PARCIALMENTE LA GLOSA POR EL VALOR INDICADO."},
        std::tuple{"002", "NO ACEPTADA - SOPORTES", "NO SE ACEPTA LA GLOSA; SE ADJUNTAN LOS SOPORTES DEL SERVICIO."}}) {
    Record r(rec::ARCHIVO_MACRO_GLOSA);
    r.put(rec::macro_glosa::CODIGO, code);
    r.put(rec::macro_glosa::DESCRIPCION, name);
    r.put(rec::macro_glosa::TEXTO, text);
    r.put(rec::macro_glosa::OPERADOR, "ADMI");
    r.put(rec::macro_glosa::FECHA, "20240115");
    w.put(Writer::data(rec::ARCHIVO_MACRO_GLOSA.default_name), rec::ARCHIVO_MACRO_GLOSA, r);
  }

  namespace g = rec::glosas;
  const std::string file = Writer::company(rec::ARCHIVO_GLOSAS.default_name);
  Record a(rec::ARCHIVO_GLOSAS);
  a.initialize();
  a.put(g::LLAVE, "0001000001");
  a.set(g::NIT, 800130907LL);
  // The invoice number takes the first seven characters and the patient's identification follows
  // from the eighth, so the number must keep that width or the identification shifts.
  a.put(g::CTA_PACIENTE, fit("A000041", 7) + "1012345678");
  a.put(g::FECHA, "20240320");
  a.put(g::RADICACION, "RAD-2024-001");
  a.put(g::FECHARECEP, "20240321");
  a.put(g::ESTADO, "1");
  a.put(g::FECHARESP2, "20240405");
  a.set(g::RESPONSABLE, 900123456LL);
  a.put(g::REFER(1), "890201");
  a.put(g::MOTIVO(1), "223");
  a.put(g::FECHARESP(1, 1), "20240320");
  a.set(g::VLRGLOSA(1, 1), Decimal(15000000, 2));
  // Second index 2 is the answer stage: of the 150000.00 objected in stage 1, 50000.00 is accepted
  // and 100000.00 is answered back, which together cover the full amount.
  a.put(g::FECHARESP(1, 2), "20240405");
  a.set(g::VLRACEPT(1, 2), Decimal(5000000, 2));
  a.set(g::VLRRESPU(1, 2), Decimal(10000000, 2));
  // Totals are held by stage; with a single item each equals that item's amount, so a further item
  // must be added into them too.
  a.set(g::TOTGLOSA(1), Decimal(15000000, 2));
  a.set(g::TOTACEPT(2), Decimal(5000000, 2));
  a.set(g::TOTRESPU(2), Decimal(10000000, 2));
  a.put(g::OPERCRE, "ADMI");
  a.put(g::FECHACRE, "20240321");
  w.put(file, rec::ARCHIVO_GLOSAS, a);

  Record b(rec::ARCHIVO_GLOSAS);
  b.initialize();
  b.put(g::LLAVE, "0001000002");
  b.set(g::NIT, 900123456LL);
  b.put(g::CTA_PACIENTE, fit("A000042", 7) + "52987654");
  b.put(g::FECHA, "20240410");
  b.put(g::FECHARECEP, "20240410");
  b.put(g::REFER(1), "19101");
  b.put(g::MOTIVO(1), "401");
  b.put(g::FECHARESP(1, 1), "20240410");
  // 4250050 with two decimals is 42500.50, an amount with cents; this objection gets no stage 2
  // values and stays unanswered.
  b.set(g::VLRGLOSA(1, 1), Decimal(4250050, 2));
  b.set(g::TOTGLOSA(1), Decimal(4250050, 2));
  b.put(g::OPERCRE, "ADMI");
  b.put(g::FECHACRE, "20240410");
  w.put(file, rec::ARCHIVO_GLOSAS, b);

  Record d(rec::DETALLE_GLOSAS);
  d.clear();
  // The first ten digits are the key of the first objection; 012 completes the detail key.
  d.put(rec::detalle_glosas::LLAVE, "0001000001012");
  d.put(rec::detalle_glosas::TEXTO, "SE RESPONDE LA GLOSA CON LA TARIFA PACTADA EN EL CONTRATO VIGENTE.");
  w.put(Writer::company(rec::DETALLE_GLOSAS.default_name), rec::DETALLE_GLOSAS, d);
}

}  // namespace
IPS_DEMO_STEP("26-objections", objections);
}  // namespace ips::demo
