// Demo records of the receivables agings: a second company, "CARTERA", whose
// grouping option is "4" (receivable subaccounts), with its control record,
// two customers, a chart account with its budget item and a handful of
// invoices filed at different ages, so that the four agings answer something:
//   datosh = session|CARTERA|\CONTROL\|ADMI|20240101|20240630|99|**|S|S|S (journal)
//   datosh = session|CARTERA|\CONTROL\|ADMI|20240101|20240630|**|N|99|S|N (account)
//   datosh = session|CARTERA|\CONTROL\|ADMI|20240101|20240630|** (entity, compact)
#include <tuple>

#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

namespace n = rec::numeracion;

std::string cartera(std::string_view relative) { return Writer::data("CARTERA" + std::string(relative)); }

void receivables(Writer& w) {
  Record c(rec::ARCHIVO_USUARIOS);
  c.initialize();
  c.put(rec::usuarios::LLAVE, "CLINICA DEMO CARTERA");
  c.set(rec::usuarios::NIT, 900654321LL);
  c.put(rec::usuarios::TIPO_EMPRESA, "4");
  c.put(rec::usuarios::ARCHIVO_TERCEROS, "CARTERA\\CONTROL\\KQ-ARCHTER.DAT");
  w.put(cartera("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS, c);

  Record control(rec::REGCONT);
  control.initialize();
  control.set(rec::regcont::ANO_CONTROL, 2024);
  control.put(rec::regcont::FECHA_CONTROL, "240630");
  w.put(cartera(rec::REGCONT.default_name), rec::REGCONT, control);

  for (auto [nit, name, group] : {std::tuple{800130907LL, "EPS SALUD TOTAL SA", "21"},
                                  std::tuple{860002184LL, "ASEGURADORA SOAT SA", "34"}}) {
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.set(rec::terceros::NIT, nit);
    t.put(rec::terceros::NOMBRE, name);
    t.put(rec::terceros::GRUPO, group);
    w.put(cartera(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, t);
  }
  for (auto [account, item] : {std::tuple{"14092000001", "410201"}, std::tuple{"14092900001", "410209"}}) {
    Record m(rec::ARCHIVO_MAESTROS);
    m.clear();
    m.put(rec::maestros::LLAVE, rec::maestros::auxiliary_key(account));
    m.put(rec::maestros::NOMBRE, "CUENTAS POR COBRAR");
    m.put(rec::maestros::PRESUPUESTO, item);
    w.put(cartera(rec::ARCHIVO_MAESTROS.default_name), rec::ARCHIVO_MAESTROS, m);
  }

  // Invoices: key, customer, date, filing date, value, a receipt.
  for (auto [key, nit, dated, filed, cents, receipt] :
       {std::tuple{"A000001", 800130907LL, "20240105", "20240110", 250000000LL, -50000000LL},
        std::tuple{"A000002", 800130907LL, "20240320", "20240402", 120000000LL, 0LL},
        std::tuple{"A000003", 800130907LL, "20240610", "00000000", 8000000LL, 0LL},
        std::tuple{"A000004", 860002184LL, "20240215", "20240301", 45000050LL, -10000000LL}}) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, key);
    h.put(n::ESTADO_NUM, "1");
    h.set(n::NIT_NUM, nit);
    h.put(n::FECHA_ING, dated);
    h.put(n::FECHA_RET, dated);
    h.put(n::FECHA_PRE, filed);
    h.put(n::FECHA_FACT(1), std::string(dated).substr(0, 6));
    h.set(n::VLR_FACT(1), Decimal(cents, 2));
    if (receipt != 0) {
      h.put(n::FECHA_ABON(1), "20240515");
      h.put(n::CLASE_ABON(1), "1R");
      h.set(n::VLR_ABON(1), Decimal(receipt, 2));
    }
    h.set(n::COPAGOS_NUM, 15000);
    w.put(cartera(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, h);
  }
}

IPS_DEMO_STEP("25-receivables", receivables);

}  // namespace
}  // namespace ips::demo
