// division-charge-totals-report: the service lines of the imaging vouchers
// (class 3) admitted in a range of months, counted per creating operator and
// per division of the line's procedure: a heading per operator, a line per
// division with its count, the operator's subtotal, and "GRAN TOTAL" last.
//
// Lines 1 to 30 of a voucher count; a line whose code begins with blanks,
// "XM" or "XX" does not.  A procedure of no division counts under
// "**SIN DIVISION", one missing from the catalogue under division "NN".
// Operators' names come from CON003, so two codes of one name share their
// counts.  The procedure catalogue is opened under the name of the setting
// division-report-cups-file (empty: the data root's "PROG\DATOS\KQ-ARCHCUPS.DAT",
// the name its error answers give in every case).
#include <string>

#include "endpoints/shared/billing-report-kit.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-cups.h"
#include "records/archivo-division.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-tablas.h"
#include "records/archivo-temporal-auditoria.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
using report::Verdict;
namespace fs = rec::factura_servicios;
namespace t = rec::temporal_division;

constexpr const char* kIdentifier = "division-charge-totals-report";

struct Form {
  std::string admin, fecha_inicial, fecha_final, operador, tipo, grupo, codigo, prefijo;
  long long cliente, medico;
  std::string sucursal;

  explicit Form(Request& req)
      : admin(req.field("admin_w", 4)),
        fecha_inicial(req.field("fecha_inicial", 6)),
        fecha_final(req.field("fecha_final", 6)),
        operador(req.field("operador_w", 4)),
        tipo(req.field("tipo_w", 1)),
        grupo(req.field("grupo_w", 2)),
        codigo(req.field("codigo_w", 13)),
        prefijo(req.field("prefijo_w", 1)),
        cliente(report::number_field(req, "cliente_w", 10)),
        medico(report::number_field(req, "medico_w", 10)),
        sucursal(req.field("sucursal_w", 2)) {}
};

NameField cups_name(const Request& req) {
  const std::string configured = Request::setting("division-report-cups-file", "");
  return configured.empty() ? req.data_name(rec::ARCHIVO_CUPS.default_name) : NameField(100, configured);
}

struct Files {
  File facturas, terceros, grupos, gr_ser, articulos, tablas, cups, division, temporal;
  Files(Request& r, const Form& form)
      : facturas(r, rec::FACTURA_SERVICIOS, single_voucher_file_name(r)),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        grupos(r, rec::ARCHIVO_GRUPOS, r.company_name(rec::ARCHIVO_GRUPOS.default_name)),
        gr_ser(r, rec::ARCHIVO_GR_SER, r.company_name(rec::ARCHIVO_GR_SER.default_name)),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
        cups(r, rec::ARCHIVO_CUPS, cups_name(r)),
        division(r, rec::ARCHIVO_DIVISION, r.company_name(rec::ARCHIVO_DIVISION.default_name)),
        temporal(r, rec::ARCHIVO_TEMPORAL_DIVISION, report::work_file_name(r, form.admin)) {
    gr_ser.error_detail = "1";
    grupos.error_detail = "2";
    cups.error_text = r.data_name(rec::ARCHIVO_CUPS.default_name).field();
  }
};

Verdict test(const Form& form, const Record& v) {
  if (v.get(fs::FECHA_ING_ESTAD).substr(0, 6) > std::string_view(form.fecha_final)) return Verdict::End;
  if (!report::passes(form.operador, "****", v.get(fs::OPER_ELAB))) return Verdict::Skip;
  if (v.get(fs::CL) != "3") return Verdict::Skip;
  if (!report::passes(form.medico, v.whole(fs::MED_OTR))) return Verdict::Skip;
  if (!report::passes(form.cliente, v.whole(fs::NIT))) return Verdict::Skip;
  const std::string_view prefix = v.get(fs::PREFIJO);
  const bool c_or_e = (form.prefijo == "C" || form.prefijo == "E") && (prefix == "C" || prefix == "E");
  if (form.prefijo != "*" && !c_or_e && prefix != form.prefijo) return Verdict::Skip;
  if (!report::passes(form.sucursal, "**", v.get(fs::SUC))) return Verdict::Skip;
  if (v.get(fs::OPER_ELAB) <= std::string_view("0   ")) return Verdict::Skip;
  return Verdict::Take;
}

// The division name of a procedure code: its division's name, the code when
// the division is not on file, "**SIN DIVISION" when it has none.
std::string division_name(Files& f, std::string_view code) {
  const std::string division = f.cups.read_by_key(code.substr(0, 12)) ? f.cups.rec.str(rec::cups::DIV1) : "NN";
  if (is_blank(division)) return fit("**SIN DIVISION", 20);
  return fit(f.division.read_by_key(division) ? f.division.rec.get(rec::division::DESCRIPCION) : division, 20);
}

void tally(Files& f, report::OperatorNames& names, const Record& v) {
  const std::string operator_name = fit(names.name(v.get(fs::OPER_ELAB)), 30);
  for (int n = 1; n <= fs::kItemLines; ++n) {
    const std::string_view code = v.get(fs::ART(n));
    if (one_of(code.substr(0, 2), {"  ", "XM", "XX"})) continue;
    report::add_to_work(
        f.temporal, operator_name + division_name(f, code) + std::string(10, ' '),
        [](Record& w) { w.set(t::CANTIDAD, 1); },
        [](Record& w) { w.set(t::CANTIDAD, w.num(t::CANTIDAD) + Decimal::whole(1)); });
  }
}

JsonElement tally_line(std::string_view detail, const Decimal* count) {
  JsonElement e;
  e.pair("DETALLE", detail, 30).pair("CANTIDAD", count ? report::masked(*count, report::masks::kThousands) : "", 7);
  return e;
}

void listing(JsonList& list, File& temporal) {
  report::reopen_for_reading(temporal);
  Decimal subtotal, total;
  std::string last(30, ' ');
  bool first = true;
  auto close_operator = [&] {
    total = kept_in(total + subtotal, 6, 0);
    list.add(tally_line(last, &subtotal));
  };
  while (temporal.next()) {
    const Record& w = temporal.rec;
    if (first || w.get(t::OPERADOR) != last) {
      if (!first) close_operator();
      first = false;
      last = w.str(t::OPERADOR);
      subtotal = Decimal();
      list.add(tally_line(last, nullptr));
    }
    const Decimal count = w.num(t::CANTIDAD);
    list.add(tally_line(w.get(t::DETALLE), &count));
    subtotal = kept_in(subtotal + count, 6, 0);
  }
  close_operator();
  list.close_line(tally_line("GRAN TOTAL", &total).text(' '));
}

void work(Request& req) {
  const Form form(req);
  JsonList list(req, "LISTADO");
  Files f(req, form);
  for (File* x : {&f.facturas, &f.terceros, &f.grupos, &f.gr_ser, &f.articulos, &f.tablas, &f.cups, &f.division})
    x->open_input();
  report::create_work_file(f.temporal);
  f.facturas.rec.initialize();
  f.facturas.rec.put(fs::FECHA_ING_ESTAD, form.fecha_inicial + "  ");
  if (!f.facturas.start(6, Relation::GreaterEqual)) req.fail("KQ-2", "00", kIdentifier);
  report::OperatorNames names(req);
  report::walk(
      f.facturas, [&](Record& v) { return test(form, v); }, [&](Record& v) { tally(f, names, v); });
  listing(list, f.temporal);
  for (File* x : {&f.temporal, &f.facturas, &f.terceros, &f.grupos, &f.gr_ser, &f.articulos, &f.tablas, &f.cups,
                  &f.division})
    x->close();
  req.end_list();
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece},
                       frames::kNewestCheckedCompany,
                       work,
                       {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_GRUPOS, &rec::ARCHIVO_GR_SER,
                        &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_DIVISION,
                        &rec::ARCHIVO_TEMPORAL_DIVISION, &rec::ARCHIVO_RESTRICCION},
                       {answers::kList},
                       "Reports the imaging lines of a range of admission months per operator and division"};

}  // namespace

IPS_MODULE(kReport)
