// Demo records of the budget income from the ledger: the period folder
// "\PRE2503\" (control record of March 2025) whose journal holds, on
// 15 March, a receipt of lot "PR": the cash debit, the income credit of
// account 41059500001 (budget item DEMO101 of the budget plan) and a credit
// of an account without budget item (a line of the inconsistency list); the
// budget movement file holds the opening movement of DEMO101.
#include <tuple>

#include "vocabulary/fixed.h"
#include "records/archivo-lotes.h"
#include "records/archivo-maestros.h"
#include "records/archivo-plan-pre.h"
#include "records/movimiento-diario.h"
#include "records/movimiento-pre.h"
#include "records/regcont.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {
namespace m = rec::movimiento_diario;

void budget_income(Writer& w) {
  const std::string folder = Writer::company("\\PRE2503\\");
  Record control(rec::REGCONT);
  control.initialize();
  control.put(rec::regcont::ANO_CONTROL, "2025");
  control.put(rec::regcont::FECHA_CONTROL, "250301");
  w.put(folder + "KQ-REGCONT.DAT", rec::REGCONT, control);

  Record lot(rec::ARCHIVO_LOTES);
  lot.initialize();
  lot.put(rec::lotes::LOTE, "PR");
  lot.put(rec::lotes::NOMBRE, "RECIBOS PRESUPUESTO");
  lot.put(rec::lotes::PRESUPUESTO, "S");
  lot.put(rec::lotes::CODIGO, "01");
  w.put(Writer::company(rec::ARCHIVO_LOTES.default_name), rec::ARCHIVO_LOTES, lot);

  Record account(rec::ARCHIVO_MAESTROS);
  account.initialize();
  account.put(rec::maestros::LLAVE, rec::maestros::auxiliary_key("41059500001"));
  account.put(rec::maestros::NOMBRE, "INGRESOS PRESUPUESTO DEMO");
  account.put(rec::maestros::PRESUPUESTO, "DEMO101");
  w.put(Writer::company(rec::ARCHIVO_MAESTROS.default_name), rec::ARCHIVO_MAESTROS, account);

  Record item(rec::ARCHIVO_PLAN_PRE);
  item.initialize();
  item.put(rec::plan_pre::LLAVE, "DEMO101");
  item.put(rec::plan_pre::NOMBRE, "VENTA DE SERVICIOS DE SALUD");
  w.put(Writer::company(rec::ARCHIVO_PLAN_PRE.default_name), rec::ARCHIVO_PLAN_PRE, item);

  Record opening(rec::MOVIMIENTO_PRE);
  opening.initialize();
  opening.put(rec::movimiento_pre::ITEM, "DEMO101");
  opening.put(rec::movimiento_pre::FECHA, "250101");
  opening.put(rec::movimiento_pre::TIPO, "08");
  opening.put(rec::movimiento_pre::DOCUMENTO, "00001 ");
  opening.put(rec::movimiento_pre::REFERENCIA, "00001 ");
  opening.set(rec::movimiento_pre::VALOR, Decimal(5000000000LL, 2));
  opening.put(rec::movimiento_pre::CONCEPTO, "APROPIACION INICIAL");
  w.put(Writer::company(rec::MOVIMIENTO_PRE.default_name), rec::MOVIMIENTO_PRE, opening);

  for (auto [seq, account_code, cents] : {std::tuple{"001", "11050500001", 15200000LL},
                                          std::tuple{"002", "41059500001", -15000000LL},
                                          std::tuple{"003", "42959500001", -200000LL}}) {
    Record j(rec::MOVIMIENTO_DIARIO);
    j.initialize();
    j.put(m::CUENTA, account_code);
    j.put(m::NIT, "0800123456");
    j.put(m::DOCUMENTO, "A000041");
    j.put(m::PREFIJO_FACT, "A");
    j.put(m::FECHA, "250315");
    j.put(m::LOTE, "PR");
    j.put(m::NRO_COMP, "000001");
    j.put(m::SECUENCIA, seq);
    j.set(m::VALOR, Decimal(cents, 2));
    j.put(m::DETALLE, "RECIBO DE CAJA PRESUPUESTO");
    j.put(m::OPERADOR, kOperator);
    w.put(folder + "KQ-ARCHMOV.DAT", rec::MOVIMIENTO_DIARIO, j);
  }
}

IPS_DEMO_STEP("28-budget-income", budget_income);
}  // namespace
}  // namespace ips::demo
