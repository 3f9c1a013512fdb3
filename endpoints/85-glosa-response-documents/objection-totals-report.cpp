// objection-totals-report: the glosas of the company whose date lies in a
// range, one "GLOSAS" object each (the glosa's current state, its values by
// state, the invoice's value, payments and net, the operators and dates of
// the record, three dates of the invoice, the reason of its first line, the
// payer's economic activity), then the "TOTALES" object of eleven of those
// values.  Mode "2" builds the report; any other mode answers "PROCESO
// TERMINADO" once a glosa is dated from the start on.  Operator "****"
// takes every glosa, another code only those it created.
//
// Accepted, pending and lifted values count only states dated up to the
// end date; a lifted glosa gives its state-1 objected total as lifted value
// in place of a state-5 acceptance.  A third party, invoice header or reason
// not on file shows blanks and zeros (the activity "NO EXISTE"), never the
// record read before.  Nothing in the data store changes.
#include "endpoints/shared/control-record.h"
#include "endpoints/shared/glosa-documents.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-actividad.h"
#include "records/archivo-glosas.h"
#include "records/archivo-motivos-glosa.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
using namespace ips::glosa_docs;
namespace n = rec::numeracion;
namespace t = rec::terceros;

constexpr int kValues = 11;

// The eleven values of a glosa, in the order of their keys in the objects.
enum Value { kFactura, kGlosa, kSoport, kAcep2, kAcep4, kAcep5, kAcep, kPend, kLevan, kAbonos, kNeto };
const char* const kObjectKeys[kValues] = {"VLR_FACTURA", "VLR_GLOSA", "VLR_SOPORT", "VLR_ACEP2", "VLR_ACEP4", "VLR_ACEP5",
                                          "VLR_ACEP",    "VLR_PEND",  "VLR_LEVAN",  "ABONOS",    "NETO"};
const char* const kTotalKeys[kValues] = {"VLRT_TOTAL", "VLRT_GLOSA", "VLRT_RESPT", "VLRT_ACEP2", "VLRT_ACEP4", "VLRT_ACEP5",
                                         "VLRT_ACEP",  "VLRT_PEND",  "VLRT_LEVAN", "VLRT_ABON",  "VLRT_NETO"};

struct Amounts {
  Decimal v[kValues];
  void add(Value k, const Decimal& amount) { v[k] = kept(v[k] + amount); }
};

// What an object shows besides its values.
struct Texts {
  std::string key, invoice, nit = "0000000000", name, state, entry_date, created_by, created_on, modified_by,
      modified_on, admitted, discharged, presented, reason, reason_name, activity;
};

JsonElement object(const Texts& x, const Amounts* values) {
  auto value = [&](Value k) { return values ? edited(values->v[k]) : std::string(); };
  JsonElement e;
  e.pair("GLOSA", x.key, 10).pair("FACTURA", x.invoice, 7).pair("NIT", x.nit, 10).pair("DESCRIPNIT", x.name, 45);
  e.pair("ESTADO", x.state, 1);
  for (int k = kFactura; k <= kAbonos; ++k) e.pair(kObjectKeys[k], value(static_cast<Value>(k)), 15);
  e.pair("NETO", " " + value(kNeto), 16);
  e.pair("FECHA_ABONO", x.entry_date, 8)
      .pair("OPER_CRE", x.created_by, 4)
      .pair("FECHA_CRE", x.created_on, 8)
      .pair("OPER_MOD", x.modified_by, 4)
      .pair("FECHA_MOD", x.modified_on, 8)
      .pair("FECHA_ING", x.admitted, 8)
      .pair("FECHA_RET", x.discharged, 8)
      .pair("FECHA_PRE", x.presented, 8)
      .pair("MOTIVO_GLO", x.reason, 3)
      .pair("DESCRIP_MOT", x.reason_name, 40)
      .pair("ACTIVIDAD", x.activity, 30);
  return e;
}

JsonElement totals_object(const Amounts* totals) {
  JsonElement e;
  for (int k = 0; k < kValues; ++k) e.pair(kTotalKeys[k], totals ? edited(totals->v[k]) : std::string(), 15);
  return e;
}

struct Report {
  Request& req;
  const std::string scan_start = fit(req.item("scan-start-date"), 8);
  const std::string scan_end = fit(req.item("scan-end-date"), 8);
  const std::string operator_code = fit(req.item("operator-code"), 4);
  File glosas{req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name)};
  File parties{req, rec::ARCHIVO_TERCEROS, req.third_party_name()};
  File headers{req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)};
  File reasons{req, rec::ARCHIVO_MOTIVOS_GLOSA, req.data_name(rec::ARCHIVO_MOTIVOS_GLOSA.default_name)};
  File activities{req, rec::ARCHIVO_ACTIVIDAD, req.data_name(rec::ARCHIVO_ACTIVIDAD.default_name)};
  Amounts totals;

  explicit Report(Request& r) : req(r) {}

  // The values of the glosa's lines; its current state into `state`.
  Amounts line_values(const Record& r, int* state) const {
    Amounts x;
    *state = 0;
    for (int line = 1; line <= g::kLines; ++line)
      for (int k = 5; k >= 1; --k) {
        const Decimal objected = r.num(g::VLRGLOSA(line, k));
        if (k == 1) x.add(kGlosa, objected);
        if (*state == 0 && !objected.is_zero()) *state = k;
        if (r.get(g::FECHARESP(line, k)) > scan_end) continue;
        const Decimal accepted = r.num(g::VLRACEPT(line, k));
        if (k == 2) x.add(kAcep2, accepted);
        if (k == 4) x.add(kAcep4, accepted);
        if (k == 5) {
          if (r.get(g::LEVANTA) == "S")
            x.v[kLevan] = r.num(g::TOTGLOSA(1));
          else
            x.add(kAcep5, accepted);
        }
        if (k == *state) x.add(kPend, kept(objected - accepted - r.num(g::VLRRESPU(line, k))));
      }
    x.v[kAcep] = kept(kept(x.v[kAcep2] + x.v[kAcep4]) + x.v[kAcep5]);
    x.v[kSoport] = kept(kept(x.v[kGlosa] - x.v[kAcep]) - x.v[kPend]);
    return x;
  }

  void answer(const Record& r) {
    int state = 0;
    Amounts x = line_values(r, &state);
    Texts s;
    s.key = std::string(r.get(g::LLAVE));
    s.invoice = std::string(r.get(g::CTA));
    s.nit = std::string(r.get(g::NIT));
    s.state = digits(state, 1);
    s.created_by = std::string(r.get(g::OPERCRE));
    s.created_on = std::string(r.get(g::FECHACRE));
    s.modified_by = std::string(r.get(g::OPERMOD));
    s.modified_on = std::string(r.get(g::FECHAMOD));

    const bool party = parties.read_or_initialize(unsigned_image(r.get(g::NIT)));
    if (party) s.name = std::string(parties.rec.get(t::NOMBRE).substr(0, 45));

    const bool header = headers.read_or_initialize(r.get(g::CTA));
    const Record& h = headers.rec;
    for (int v = 1; v <= n::kMonths; ++v) x.add(kFactura, h.num(n::VLR_FACT(v)));
    s.entry_date = "00000000";
    for (int j = 1; j <= 20; ++j) {
      if (h.get(n::FECHA_ABON(j)) > std::string_view(s.entry_date)) s.entry_date = std::string(h.get(n::FECHA_ABON(j)));
      x.add(kAbonos, h.num(n::VLR_ABON(j)));
    }
    x.add(kAbonos, -h.num(n::COPAGOS_NUM));
    x.v[kNeto] = kept(x.v[kFactura] + x.v[kAbonos]);
    if (header) {
      s.admitted = std::string(h.get(n::FECHA_ING));
      s.discharged = std::string(h.get(n::FECHA_RET));
      s.presented = std::string(h.get(n::FECHA_PRE));
    }

    s.reason = std::string(r.get(g::MOTIVO(1)));
    if (reasons.read_or_initialize(s.reason)) s.reason_name = std::string(reasons.rec.get(rec::motivos_glosa::DESCRIPCION));
    s.activity = fit("NO EXISTE", 30);
    if (party && activities.read_by_key(parties.rec.get(t::GRUPO)))
      s.activity = fit(activities.rec.get(rec::actividad::NOMBRE), 30);

    req.line(object(s, &x).text(','));
    for (int k = 0; k < kValues; ++k) totals.add(static_cast<Value>(k), x.v[k]);
  }

  void run() {
    for (File* f : {&glosas, &parties, &headers, &reasons, &activities}) f->open_input();
    start_from_date(req, glosas, scan_start);
    if (req.item("list-mode") != "2") {
      req.line("\"PROCESO TERMINADO\"");
    } else {
      req.line("{\"GLOSAS\":[");
      while (glosas.next()) {
        const Record& r = glosas.rec;
        if (r.get(g::FECHA) > std::string_view(scan_end)) break;
        if (operator_code != "****" && operator_code != r.get(g::OPERCRE)) continue;
        answer(r);
      }
      Texts closing;
      req.line(object(closing, nullptr).text(' '));
      req.line("],\"TOTALES\":[");
      req.line(totals_object(&totals).text(','));
      req.line(totals_object(nullptr).text(' '));
      req.line("]}");
    }
    for (File* f : {&glosas, &parties, &headers, &reasons, &activities}) f->close();
  }
};

void work(Request& req) {
  read_control_record(req);
  Report(req).run();
  req.end_list();
}

const Endpoint kObjectionTotalsReport{
    "objection-totals-report",
    {kSessionKey, kCompanyDir, kPathPiece, {"list-mode", 1}, {"scan-start-date", 8}, {"scan-end-date", 8},
     {"operator-code", 4}},
    frames::kCompanyDescribed,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_GLOSAS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION,
     &rec::ARCHIVO_MOTIVOS_GLOSA, &rec::ARCHIVO_ACTIVIDAD},
    {answers::kList},
    "Lists a date range's payer objections with their values by state and totals"};
}  // namespace

IPS_MODULE(kObjectionTotalsReport)
