// Demo records of the master catalogue screens: the company's collection
// states and the informed-consent form of the first consultation.
#include <tuple>

#include "records/archivo-consen-cup.h"
#include "records/archivo-estados.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

// The three states go under the company directory and the consent form directly under the data
// root, because Writer::company adds kCompany to the path and Writer::data does not.
void catalogue_screens(Writer& w) {
  for (auto [code, description] : {std::tuple{"01", "COBRO PERSUASIVO"}, std::tuple{"02", "COBRO PREJURIDICO"},
                                    std::tuple{"03", "COBRO JURIDICO"}}) {
    // A fresh record for each state keeps one state's fields from reaching the next.
    Record r(rec::ARCHIVO_ESTADOS);
    r.initialize();
    r.put(rec::estados::ID, code);
    r.put(rec::estados::DESCRIPCION, description);
    w.put(Writer::company(rec::ARCHIVO_ESTADOS.default_name), rec::ARCHIVO_ESTADOS, r);
  }
  namespace k = rec::consen_cup;
  Record c(rec::ARCHIVO_CONSEN_CUP);
  c.initialize();
  // The list mixes text and numbers: the creation date goes in as three numeric fields, 2024, 3
  // and 1 for 1 March 2024.
  put_values(c, {{k::CODIGO, "890201"},
                 {k::DESCRIP, "CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL"},
                 {k::TITULO, "CONSENTIMIENTO INFORMADO PARA CONSULTA"},
                 {k::ENCABEZADO, "Yo, el paciente, autorizo la consulta de medicina general."},
                 {k::DESCRIPCION, "Valoracion, examen fisico y plan de manejo."},
                 {k::RIESGOS, "Ninguno conocido."},
                 {k::BENEFICIOS, "Diagnostico y tratamiento oportunos."},
                 {k::OPER_CREA, kOperator},
                 {k::ANO_CREA, 2024LL},
                 {k::MES_CREA, 3LL},
                 {k::DIA_CREA, 1LL}});
  // The path is spelled out here instead of coming from the layout's default_name, as it does for
  // the states.
  w.put(Writer::data("PROG\\DATOS\\KQ-CONSENCUP.DAT"), rec::ARCHIVO_CONSEN_CUP, c);
}

}  // namespace

IPS_DEMO_STEP("45-catalogue-screens", catalogue_screens);

}  // namespace ips::demo
