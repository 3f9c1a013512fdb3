// surgery-billing-report: the surgery vouchers of a date range or of one
// patient, one line per voucher with its procedure, global value, the
// surgeon's, assistant's and anaesthetist's fees, surgical material, room
// charges and the surgery total after the voucher's discount, with patient,
// payer, specialty, doctor and care unit, then a totals line.
//
// The selection writes one work record per voucher (its key: branch, class,
// number and the procedure of line 1); the listing reads them back in key
// order.  The lines of a surgery voucher are told by their place: line 1 the
// procedure, 2 the surgeon, 3 the assistant, 4 the anaesthetist, 5 the
// material, 6 the room.
//
// "puerta_w" "1" or "2" selects the vouchers that entered by that door
// (emergency, outpatient); any other value takes every door.  "grupo_w" is
// read and takes no part.  The totals line carries the sums alone: its text
// slots are blank.
#include <string>

#include "endpoints/shared/billing-report-kit.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-temporal-auditoria.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
using report::Verdict;
namespace fs = rec::factura_servicios;
namespace t = rec::temporal_cirugia;

constexpr const char* kIdentifier = "surgery-billing-report";

struct Form {
  std::string admin, tipo, pago, puerta;
  long long medico;
  std::string paciente;
  long long entidad;
  std::string fecha_inicial, fecha_final, grupo, suc;

  explicit Form(Request& req)
      : admin(req.field("admin_w", 4)),
        tipo(req.field("tipo_w", 1)),
        pago(req.field("pago_w", 1)),
        puerta(req.field("puerta_w", 1)),
        medico(report::number_field(req, "medico_w", 10)),
        paciente(req.field("paciente_w", 15)),
        entidad(report::number_field(req, "entidad_w", 10)),
        fecha_inicial(req.field("fecha_inicial", 8)),
        fecha_final(req.field("fecha_final", 8)),
        grupo(req.field("grupo_w", 2)),
        suc(req.field("suc_w", 2)) {}
  bool by_date() const { return paciente == "*" + std::string(14, ' '); }
};

struct Files {
  File facturas, pacientes, terceros, gr_ser, cups, especialidad, unid_serv, temporal;
  Files(Request& r, const Form& form)
      : facturas(r, rec::FACTURA_SERVICIOS, single_voucher_file_name(r)),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        gr_ser(r, rec::ARCHIVO_GR_SER, r.company_name(rec::ARCHIVO_GR_SER.default_name)),
        cups(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name)),
        especialidad(r, rec::ARCHIVO_ESPECIALIDAD, r.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name)),
        unid_serv(r, rec::ARCHIVO_UNID_SERV, r.company_name(rec::ARCHIVO_UNID_SERV.default_name)),
        temporal(r, rec::ARCHIVO_TEMPORAL_CIRUGIA, report::work_file_name(r, form.admin)) {}
};

// The selection's tests, in their order.
Verdict test(const Form& form, const Record& v) {
  if (!report::passes(form.suc, "**", v.get(fs::SUC))) return Verdict::Skip;
  if (form.by_date() ? v.get(fs::FECHA) > std::string_view(form.fecha_final)
                     : v.get(fs::ID_HISTORIA) != form.paciente)
    return Verdict::End;
  if (v.num(fs::REFACTURA_CON_SIGNO) > Decimal()) return Verdict::Skip;
  if ((form.puerta == "1" || form.puerta == "2") && v.get(fs::PUERTA_ESTAD) != form.puerta) return Verdict::Skip;
  if (v.get(fs::CL) != form.tipo) return Verdict::Skip;
  if (!report::passes(form.pago, "*", v.get(fs::PREFIJO))) return Verdict::Skip;
  if (form.medico != 99) {
    bool any = false;
    for (const Field& f : {fs::MED_OTR, fs::MED_CIR, fs::MED_AYU, fs::MED_ANE, fs::MED_INS})
      any = any || v.whole(f) == form.medico;
    if (!any) return Verdict::Skip;
  }
  if (!report::passes(form.entidad, v.whole(fs::NIT))) return Verdict::Skip;
  if (report::item_lines_total(v).is_zero()) return Verdict::Skip;
  return Verdict::Take;
}

// The surgery total: the voucher's total times the discount factor (the
// total less the discount over the total, cut to five decimals, rounded to
// four, without sign), rounded to whole pesos.
Decimal surgery_total(const Record& v) {
  const Decimal total = report::item_lines_total(v);
  Decimal factor = Decimal::whole(1);
  const Decimal discount = v.num(fs::VALOR_DES);
  if (discount > Decimal()) factor = kept_in(Decimal::divide(total - discount, total, 5).rounded(4).abs(), 7, 4);
  return kept_in((total * factor).rounded(0), 11, 0);
}

// A name of a lookup: the record's text, or the key followed by blanks.
std::string looked_up(File& f, std::string_view key, const Field& name, size_t width) {
  return f.read_by_key(key) ? fit(f.rec.get(name), width) : fit(key, width);
}

void write_work_record(Files& f, const Record& v) {
  Record& w = f.temporal.rec;
  w.initialize();
  w.put(t::SUC, v.get(fs::SUC));
  w.put(t::CL, v.get(fs::CL));
  w.put(t::COMPROB, v.get(fs::NRO));
  w.put(t::CUPS, v.get(fs::ART(1)));
  w.put(t::FACTURA, v.get(fs::FACTURA));
  w.put(t::DESCRIPCION, looked_up(f.cups, v.get(fs::ART(1)).substr(0, 12), rec::cups::DESCRIP, 30));
  if (f.pacientes.read_by_key(v.get(fs::ID_HISTORIA))) {
    w.put(t::APELLIDO, f.pacientes.rec.get(rec::pacientes::_1ER_APEL).substr(0, 14));
    w.put(t::NOMBRE, f.pacientes.rec.get(rec::pacientes::_1ER_NOM).substr(0, 10));
  }
  w.put(t::ENTIDAD, looked_up(f.terceros, unsigned_image(v.get(fs::NIT)), rec::terceros::NOMBRE, 30));
  w.put(t::ESPECIALIDAD, looked_up(f.especialidad, v.get(fs::ESPEC_ELAB), rec::especialidad::DESCRIP_ESP, 30));
  w.put(t::UNI_SERVICIOS, looked_up(f.unid_serv, v.get(fs::UNSERV), rec::unid_serv::DESCRIP, 30));
  // The doctor: the first of the surgery team above zero, else the attending one.
  Field doctor = fs::MED_OTR;
  for (const Field& team : {fs::MED_INS, fs::MED_ANE, fs::MED_AYU, fs::MED_CIR})
    if (v.whole(team) > 0) doctor = team;
  w.put(t::MEDICO, looked_up(f.terceros, unsigned_image(v.get(doctor)), rec::terceros::NOMBRE, 30));
  w.set(t::CANTIDAD, kept_in(v.num(fs::CANT(1)).rescaled(0), 6, 0));
  w.put(t::FECHA, v.get(fs::FECHA).substr(0, 6));
  w.set(t::TOTAL_CIRUGIA, surgery_total(v));
  for (int n = 1; n <= 6; ++n) w.set(t::VALOR_LINEA(n), kept_in(v.num(fs::VLR(n)).rescaled(0), 11, 0));
  f.temporal.write_must();
}

// ---- the listing ----------------------------------------------------------------

const char* const kAmountKeys[] = {"valor_global", "vlr_hon_quirur", "vlr_ayudantia", "vlr__hon_aneste",
                                   "vlr_mat_quirurg", "vlr_derechos_sala"};

struct Sums {
  Decimal cantidad, total;
  Decimal lines[6];
};

// One line of the list: the record's texts (none on the totals line), the
// count and the eight amounts through their masks.
JsonElement listing_line(const Record* w, const Decimal& cantidad, const Decimal& total, const Decimal (&lines)[6]) {
  auto text = [&](const Field& f) { return w ? std::string(w->get(f)) : std::string(); };
  JsonElement e;
  e.pair("tipo", text(t::SUC) + text(t::CL), 20)
      .pair("comprob", text(t::COMPROB), 6)
      .pair("factura", text(t::FACTURA), 7)
      .pair("fecha", text(t::FECHA), 14)
      .pair("paciente", text(t::APELLIDO), 6)
      .pair("entidad", text(t::ENTIDAD), 14)
      .pair("cups", text(t::CUPS), 6)
      .pair("descripcion", text(t::DESCRIPCION), 14)
      .pair("cantidad", report::masked(cantidad, report::masks::kCount), 9);
  for (int n = 0; n < 3; ++n) e.pair(kAmountKeys[n], report::masked(lines[n], report::masks::kAmount), 15);
  for (int n = 3; n < 6; ++n) e.pair(kAmountKeys[n], report::masked(lines[n], report::masks::kAmount), 30);
  e.pair("total_cirugia", report::masked(total, report::masks::kAmount), 30)
      .pair("especialidad", text(t::ESPECIALIDAD), 30)
      .pair("medico", text(t::MEDICO), 30)
      .pair("uni_servicios", text(t::UNI_SERVICIOS), 30);
  return e;
}

void listing(JsonList& list, File& temporal) {
  report::reopen_for_reading(temporal);
  Sums s;
  while (temporal.next()) {
    const Record& w = temporal.rec;
    Decimal lines[6];
    for (int n = 0; n < 6; ++n) {
      lines[n] = w.num(t::VALOR_LINEA(n + 1));
      s.lines[n] = kept_in(s.lines[n] + lines[n], 11, 0);
    }
    list.add(listing_line(&w, w.num(t::CANTIDAD), w.num(t::TOTAL_CIRUGIA), lines));
    s.cantidad = kept_in(s.cantidad + w.num(t::CANTIDAD), 8, 0);
    s.total = kept_in(s.total + w.num(t::TOTAL_CIRUGIA), 11, 0);
  }
  list.close(listing_line(nullptr, s.cantidad, s.total, s.lines));
}

// Ends as the division charge totals end (files closed, list ended); its files and walk are its own.
void work(Request& req) {
  const Form form(req);
  JsonList list(req, "LISTADO");
  Files f(req, form);
  for (File* x : {&f.facturas, &f.pacientes, &f.terceros, &f.gr_ser, &f.cups, &f.especialidad, &f.unid_serv})
    x->open_input();
  f.facturas.rec.initialize();
  bool positioned;
  if (form.by_date()) {
    f.facturas.rec.put(fs::FECHA, form.fecha_inicial);
    positioned = f.facturas.start(2, Relation::GreaterEqual);
  } else {
    f.facturas.rec.put(fs::ID_HISTORIA, form.paciente);
    positioned = f.facturas.start(5, Relation::GreaterEqual);
  }
  if (!positioned) req.fail("KQ-2", "08", kIdentifier);
  report::create_work_file(f.temporal);
  report::walk(
      f.facturas, [&](Record& v) { return test(form, v); }, [&](Record& v) { write_work_record(f, v); });
  listing(list, f.temporal);
  for (File* x : {&f.temporal, &f.facturas, &f.pacientes, &f.terceros, &f.cups, &f.especialidad, &f.unid_serv,
                  &f.gr_ser})
    x->close();
  req.end_list();
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece},
                       frames::kNewestCheckedCompany,
                       work,
                       {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_GR_SER,
                        &rec::ARCHIVO_CUPS, &rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_UNID_SERV,
                        &rec::ARCHIVO_TEMPORAL_CIRUGIA},
                       {answers::kList},
                       "Reports a period's or a patient's surgery vouchers with fees, material and room"};

}  // namespace

IPS_MODULE(kReport)
