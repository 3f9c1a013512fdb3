// Demo records of the payer objections: a few objection reasons and two
// macro texts, in the catalogues shared by every company.
#include "platform/files/record_file.h"
#include "records/archivo-macro-glosa.h"
#include "records/archivo-motivos-glosa.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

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
}

}  // namespace
IPS_DEMO_STEP("26-objections", objections);
}  // namespace ips::demo
