// Demo records of the tariffs: three tariff names, two tariff agreements with
// their surgery fee rows, drug tariffs under both and the articles they name;
// and, when the tariff tables have none, two tariff-table entries for the
// surgery tariff screen.
#include "platform/files/record_file.h"
#include "records/archivo-nombre-tar.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/maestro-articulos.h"
#include "records/tabla-medicamentos.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

// One row of the drug tariff table: price goes to MONTO and limit to VLR_LIMITE. In the rows below
// a limit other than 0 comes only with regulated "S".
struct Drug {
  const char* tariff;
  const char* article;  // group 2 and number 13
  long long price;
  const char* regulated;
  long long limit;
};

void tariffs(Writer& w) {
  for (auto [code, name] : {std::pair{"01", "TARIFA ISS 2001"}, std::pair{"02", "TARIFA SOAT"},
                            std::pair{"03", "TARIFA PARTICULAR"}}) {
    Record r(rec::ARCHIVO_NOMBRE_TAR);
    r.put(rec::nombre_tar::COD, code);
    r.put(rec::nombre_tar::DESCRIP, name);
    w.put(Writer::company(rec::ARCHIVO_NOMBRE_TAR.default_name), rec::ARCHIVO_NOMBRE_TAR, r);
  }

  namespace t = rec::tarifas;
  // CODTABTAR(1) takes the agreement's own code, so agreement 01 refers to tariff name 01 with 30
  // percent, and 02 to tariff name 02 with 0.
  for (auto [code, name, percent] : {std::tuple{"01", "CONVENIO ISS MAS 30", 30}, std::tuple{"02", "CONVENIO SOAT", 0}}) {
    Record r(rec::ARCHIVO_TARIFAS);
    r.initialize();
    r.put(t::COD, code);
    r.put(t::DESCRIP, name);
    r.put(t::CODTABTAR(1), code);
    r.set(t::PORCTABTAR(1), percent);
    // Row 1 starts at 100000 and row 2 at 200000, and each further column adds 10000, so row 2
    // with k = 1 holds 210000. Neighbouring fees differ, which shows at once when a screen reads
    // the wrong row or column.
    for (int row = 1; row <= 2; ++row)
      for (int k = 0; k < t::kFees; ++k) r.set(t::FEE(row, k), Decimal::whole(100000LL * row + 10000LL * k));
    r.set(t::SAL_MIN, 908526LL);
    r.set(t::BASE_MED, 1);
    r.set(t::PORC_PO, 10);
    r.put(t::ACUERDO, "S");
    w.put(Writer::company(rec::ARCHIVO_TARIFAS.default_name), rec::ARCHIVO_TARIFAS, r);
  }

  // The drug rows at the end of this step name these articles by the same codes, so a code changed
  // here has to change there too.
  for (auto [article, name] : {std::pair{"0101ACETAMINOF", "ACETAMINOFEN 500 MG TABLETA"},
                               std::pair{"0101AMOXICILIN", "AMOXICILINA 500 MG, CAPSULA"},
                               std::pair{"0102SOLSALINA", "SOLUCION SALINA 0.9% 500 ML"}}) {
    Record r(rec::MAESTRO_ARTICULOS);
    r.initialize();
    r.put(rec::maesart::ARTICULO, article);
    r.put(rec::maesart::ART_DESCRIPCION, name);
    w.put(Writer::company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS, r);
  }

  const std::string tables = Writer::company(rec::ARCHIVO_TABLAS.default_name);
  // The test is for the file, not its contents: a tariff table file that exists, even without
  // entries, gets nothing from this step. It stands outside the loop because the first put brings
  // the file into being, and a test for each entry would then drop the second.
  if (!files::file_exists(tables)) {
    // Each key begins with the two digits of a tariff name above and ends in a procedure code that
    // step 08 also uses: 011871121 ends in 871121, 025890201 in 890201.
    for (auto [key, name, form] : {std::tuple{"011871121", "RX TORAX EN CIRUGIA", 2},
                                   std::tuple{"025890201", "CONSULTA SOAT", 3}}) {
      Record r(rec::ARCHIVO_TABLAS);
      r.initialize();
      r.put(rec::tablas::LLAVE, key);
      r.put(rec::tablas::DESCRIPTAB, name);
      r.set(rec::tablas::FORMA_LIQ, form);
      w.put(tables, rec::ARCHIVO_TABLAS, r);
    }
  }

  namespace m = rec::tabmed;
  // 0101ACETAMINOF stands under both tariffs, at 250 and at 320, so a price is found only by
  // tariff and article together. The one regulated row has its price, 1200, below its limit of
  // 1500.
  for (Drug d : {Drug{"01", "0101ACETAMINOF", 250, "N", 0}, Drug{"01", "0101AMOXICILIN", 1200, "S", 1500},
                 Drug{"01", "0102SOLSALINA", 4300, "N", 0}, Drug{"02", "0101ACETAMINOF", 320, "N", 0}}) {
    Record r(rec::TABLA_MEDICAMENTOS);
    r.initialize();
    r.put(m::TARIF, d.tariff);
    r.put(m::ARTICULO, d.article);
    r.set(m::MONTO, d.price);
    r.put(m::REGUL, d.regulated);
    r.set(m::VLR_LIMITE, d.limit);
    r.set(m::PORCE_MIN, 5);
    r.set(m::PORCE_MAX, 20);
    w.put(Writer::company(rec::TABLA_MEDICAMENTOS.default_name), rec::TABLA_MEDICAMENTOS, r);
  }
}

}  // namespace
IPS_DEMO_STEP("07-tariffs", tariffs);
}  // namespace ips::demo
