// Demo records of the ordered-versus-billed report: the drug formulary and
// the four order catalogues with a few items, and a folio of patient
// 1098765432 whose evolution orders one item of each kind, so that
//   datosh ...|ADMI  id_paci=99 fecha_inicio=20240101 fecha_fin=20241231
//   tipo_formu=* filtrar_hc_sin_fact=S
// lists the 2024 folios with their orders and the patient's vouchers.
#include <tuple>

#include "records/archivo-formula.h"
#include "records/archivo-pos.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

void catalogue(Writer& w, const Layout& layout, std::initializer_list<std::pair<const char*, const char*>> items) {
  w.create(Writer::data(layout.default_name), layout);
  for (auto [code, name] : items) {
    Record r(layout);
    r.clear();
    r.put(rec::formula::CODIGO, code);
    r.put(rec::formula::NOMBRE, name);
    w.put(Writer::data(layout.default_name), layout, r);
  }
}

void ordered_vs_billed(Writer& w) {
  Record drug(rec::ARCHIVO_POS);
  drug.clear();
  drug.put(rec::pos::CODIGO, "PO00000000001");
  drug.put(rec::pos::DESCRIP, "ACETAMINOFEN 500 MG TABLETA");
  w.put(Writer::data(rec::ARCHIVO_POS.default_name), rec::ARCHIVO_POS, drug);
  catalogue(w, rec::ARCHIVO_FORMULA_LAB, {{"902210", "HEMOGRAMA IV"}, {"903841", "GLUCOSA EN SUERO"}});
  catalogue(w, rec::ARCHIVO_FORMULA_IMAG, {{"871121", "RADIOGRAFIA DE TORAX"}});
  catalogue(w, rec::ARCHIVO_FORMULA_ORD, {{"ORD0001", "CURACION"}, {"INC0001", "INCAPACIDAD TRES DIAS"}});
  catalogue(w, rec::ARCHIVO_FORMULA_CONS, {{"890201", "CONSULTA DE MEDICINA GENERAL"}});

  namespace h = rec::historia_clinica;
  Record f(rec::HISTORIA_CLINICA);
  f.initialize();
  f.put(h::ID_PACIENTE, "1098765432");
  f.put(h::FOLIO, "HC000070");
  f.put(h::DATE, "20240415");
  f.put(h::TIME, "1030");
  f.put(h::INSURER_ENTITY, "EPS001");
  f.set(h::INSURER, 800130907LL);
  f.put(h::SERVICE_UNIT, "02");
  w.put(Writer::data(rec::HISTORIA_CLINICA.default_name), rec::HISTORIA_CLINICA, f);

  namespace e = rec::evolucion_historia;
  Record ev(rec::EVOLUCION_HISTORIA);
  ev.initialize();
  ev.put(e::ID_PACIENTE, "1098765432");
  ev.put(e::FOLIO, "HC000070");
  ev.put(e::DATE, "20240415");
  ev.put(e::TIME, "1100");
  ev.put(e::KEY_SUFFIX, "0009");
  ev.put(e::TYPE, "1");
  int n = 1;
  for (auto [kind, code, setting] :
       {std::tuple{"1", "PO00000000001", "2"}, std::tuple{"2", "902210", "1"}, std::tuple{"3", "871121", "1"},
        std::tuple{"4", "ORD0001", "1"}, std::tuple{"5", "890201", "2"}, std::tuple{"6", "INC0001", " "}}) {
    ev.put(e::order_kind(n), kind);
    ev.put(e::order_item(n), code);
    ev.set(e::order_quantity(n), Decimal(10, 1));
    ev.put(e::care_setting(n), setting);
    ++n;
  }
  w.put(Writer::data("PROG\\DATOS\\KQ-HCEVO24.S17"), rec::EVOLUCION_HISTORIA, ev);
}

}  // namespace

IPS_DEMO_STEP("51-ordered-vs-billed", ordered_vs_billed);

}  // namespace ips::demo
