// billing-period-report: the surgery vouchers (class 1) of a range of
// months, one line each with the amount of its counting lines in the payment
// column of its invoice letter (E cash, C credit, P pensioner, A outpatient,
// T traffic accident), the customer, the detail, the professional and the
// patient, then a line of the grand totals.
//
// "clase_w" names the line that counts (2 to 6, by its place: surgeon,
// assistant, anaesthetist, instrument nurse, room) or 9 for lines 2 to 6; any
// other value counts no line.  The scan starts at the first month and stops
// at the first voucher dated in the month of "fecha_final", so 202101 to
// 202104 lists January to March.  Each addition drops the decimals.  The
// totals line carries "TOTAL " and the sums alone.
#include <string>

#include "endpoints/shared/billing-report-kit.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
using report::Verdict;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "billing-period-report";

// The payment columns by invoice letter.
constexpr std::string_view kLetters = "ECPAT";
const char* const kColumns[] = {"CONTADO", "CREDITO", "PENSIONADO", "AMBULATORIO", "ACC_TRANS"};

struct Form {
  std::string fecha_inicial, fecha_final;
  long long clase;
  std::string grupo, codigo, pago;
  long long cliente, medico;
  explicit Form(Request& req)
      : fecha_inicial(req.field("fecha_inicial", 6)),
        fecha_final(req.field("fecha_final", 6)),
        clase(report::number_field(req, "clase_w", 1)),
        grupo(req.field("grupo_w", 2)),
        codigo(req.field("codigo_w", 10)),
        pago(req.field("pago_w", 1)),
        cliente(report::number_field(req, "cliente_w", 10)),
        medico(report::number_field(req, "medico_w", 10)) {}
};

struct Files {
  File facturas, terceros, gr_ser, pacientes, tablas;
  explicit Files(Request& r)
      : facturas(r, rec::FACTURA_SERVICIOS, single_voucher_file_name(r)),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        gr_ser(r, rec::ARCHIVO_GR_SER, r.company_name(rec::ARCHIVO_GR_SER.default_name)),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)) {}
};

// The professional of a line by its place (6: none).
long long line_professional(const Record& v, int n) {
  const Field team[] = {fs::MED_CIR, fs::MED_AYU, fs::MED_ANE, fs::MED_INS};
  return n <= 5 ? v.whole(team[n - 2]) : 0;
}

struct Report {
  Request& req;
  const Form& form;
  Files& f;
  JsonList& list;
  Decimal totals[5];
  long long professional = 0;  // of the last line that reached the professional test

  Verdict test(const Record& v) {
    if (v.get(fs::FECHA) > form.fecha_final + "  ") return Verdict::End;
    if (v.get(fs::CL) != "1") return Verdict::Skip;
    if (!report::passes(form.cliente, v.whole(fs::NIT))) return Verdict::Skip;
    if (!report::passes(form.pago, "*", v.get(fs::PREFIJO))) return Verdict::Skip;
    return Verdict::Take;
  }

  void voucher(const Record& v) {
    Decimal amounts[5];
    int first = 0, last = -1;
    if (form.clase == 9) first = 2, last = 6;
    if (form.clase >= 2 && form.clase <= 6) first = last = static_cast<int>(form.clase);
    const std::string code = form.grupo + form.codigo + std::string(5, ' ');
    const size_t column = kLetters.find(v.get(fs::PREFIJO)[0]);
    for (int n = first; n <= last; ++n) {
      if (v.num(fs::VLR(n)).is_zero()) continue;
      if (form.codigo[0] != '*' && v.get(fs::ART(n)) != code) continue;
      professional = line_professional(v, n);
      if (!report::passes(form.medico, professional)) continue;
      if (column == std::string_view::npos) continue;
      if (form.grupo != "**" && v.get(fs::GRUPO(n)) != form.grupo) continue;
      amounts[column] = report::add_whole(amounts[column], v.num(fs::VLR(n)), 10);
    }
    Decimal total;
    for (const Decimal& a : amounts) total = kept_in(total + a, 10, 0);
    if (total.is_zero()) return;
    const std::string nit = unsigned_image(v.get(fs::NIT));
    const std::string customer = f.terceros.read_by_key(nit) ? f.terceros.rec.str(rec::terceros::NOMBRE) : std::string(50, '_');
    const std::string doctor = digits(professional, 10);
    const std::string doctor_name = f.terceros.read_by_key(doctor) ? f.terceros.rec.str(rec::terceros::NOMBRE) : "";
    const std::string patient_id(v.get(fs::ID_HISTORIA));
    const std::string patient =
        f.pacientes.read_by_key(patient_id) ? std::string(f.pacientes.rec.bytes(18, 54)) : patient_id;
    JsonElement e = line(v.get(fs::FECHA).substr(0, 6), v.get(fs::NRO), v.get(fs::FACTURA).substr(0, 6), customer,
                         v.get(fs::DETALLE), amounts, total);
    e.pair("ID_MEDICO", doctor, 10).pair("MEDICO", doctor_name, 30).pair("ID_PACIENTE", patient_id, 15)
        .pair("PACIENTE", patient, 40);
    list.add(e);
    for (int k = 0; k < 5; ++k) totals[k] = kept_in(totals[k] + amounts[k], 10, 0);
  }

  static JsonElement line(std::string_view fecha, std::string_view comp, std::string_view factura,
                          std::string_view customer, std::string_view detail, const Decimal (&amounts)[5],
                          const Decimal& total) {
    JsonElement e;
    e.pair("FECHA", fecha, 6).pair("COMP", comp, 6).pair("FACTURA", factura, 6).pair("CLIENTE", customer, 30)
        .pair("DETALLE", detail, 300);
    for (int k = 0; k < 5; ++k) e.pair(kColumns[k], digits(amounts[k].abs().to_int(), 10), 10);
    e.pair("TOTAL", digits(total.abs().to_int(), 10), 10);
    return e;
  }

  void close() {
    Decimal sum;
    for (const Decimal& t : totals) sum = kept_in(sum + t, 10, 0);
    JsonElement e = line("", "", "TOTAL ", "", "", totals, sum);
    e.pair("ID_MEDICO", "", 10).pair("MEDICO", "", 30).pair("ID_PACIENTE", "", 15).pair("PACIENTE", "", 40);
    list.close(e);
  }
};

void work(Request& req) {
  const Form form(req);
  JsonList list(req, "LISTADO");
  Files f(req);
  for (File* x : {&f.facturas, &f.terceros, &f.gr_ser, &f.pacientes, &f.tablas}) x->open_input();
  f.facturas.rec.initialize();
  f.facturas.rec.put(fs::FECHA, form.fecha_inicial + "  ");
  if (!f.facturas.start(2, Relation::Greater)) req.fail("KQ-2", "08", kIdentifier);
  Report r{req, form, f, list, {}, 0};
  report::walk(
      f.facturas, [&](Record& v) { return r.test(v); }, [&](Record& v) { r.voucher(v); });
  r.close();
  for (File* x : {&f.facturas, &f.terceros, &f.gr_ser, &f.pacientes, &f.tablas}) x->close();
  req.end_list();
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece},
                       frames::kNewestCheckedCompany,
                       work,
                       {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_GR_SER,
                        &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TABLAS},
                       {answers::kList},
                       "Lists a range of months' surgery vouchers by payment column, with grand totals"};

}  // namespace

IPS_MODULE(kReport)
