// objection-period-list: what the provider answered to glosas within a
// period, invoice by invoice.  Every glosa read from the scan date on (to the
// end of the file) gives, for each of its 30 lines, the values of its latest
// answer state (5, 4 or 2) dated within the period; they are summed per
// invoice and state in the period work file, which is then read back in key
// order: one "GLOSAS" object per record whose invoice header is on file, with
// the payer's name, the pending value, the value of the invoice's first entry
// of the period's last month ("VLRCONTAB") and both period dates as month
// dates ("MAR 15/2021", a month outside 01 to 12 as blanks).  Mode "2" builds
// the list; any other mode answers "PROCESO TERMINADO" once a glosa is dated
// from the scan date on.
//
// Each glosa added to a work record adds its accounting split into the
// record's distribution table (add-distribution-entry): a split amount that
// finds neither its concept and centre nor a free entry among the 30 is not
// kept; the table reaches no answer.  The work file is named by the operator
// and the time with a part of the request's own, and removed at the end.
#include <vector>

#include "endpoints/85-glosa-response-documents/period-work-table.h"
#include "endpoints/shared/control-record.h"
#include "endpoints/shared/glosa-documents.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/work_names.h"
#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-glosa-periodo.h"
#include "records/archivo-terceros.h"
#include "records/detalle-glosas.h"

namespace {
using namespace ips;
using namespace ips::glosa_docs;
namespace t = rec::terceros;
namespace w = rec::glosa_periodo;

JsonElement object(std::string_view key, std::string_view nit, std::string_view name, std::string_view state,
                   const Record* values, std::string_view entry, std::string_view first, std::string_view last) {
  auto value = [&](const Field& f) { return values ? edited(values->num(f)) : std::string(); };
  JsonElement e;
  e.pair("LLAVE", key, 7)
      .pair("NIT", nit, 9)
      .pair("ENTIDAD", name, 40)
      .pair("ESTADO", state, 1)
      .pair("GLOSA", value(w::GLOSA), 15)
      .pair("RESPU", value(w::RESPU), 15)
      .pair("ACEPT", value(w::ACEPT), 15)
      .pair("PENDI", value(w::PENDI), 15)
      .pair("VLRCONTAB", entry, 15)
      .pair("FECHAINI", first, 15)
      .pair("FECHAFIN", last, 15);
  return e;
}

struct PeriodList {
  Request& req;
  const std::string scan_start = fit(req.item("scan-start-date"), 8);
  const std::string period_start = fit(req.item("period-start-date"), 8);
  const std::string period_end = fit(req.item("period-end-date"), 8);
  File glosas{req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name)};
  File details{req, rec::DETALLE_GLOSAS, req.company_name(rec::DETALLE_GLOSAS.default_name)};
  File parties{req, rec::ARCHIVO_TERCEROS, req.third_party_name()};
  File headers{req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)};
  File work{req, rec::ARCHIVO_TEMPORAL_GLOSA_PERIODO,
            private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", req.item("operator-code"),
                                         req.now14(), ".TMP")};

  explicit PeriodList(Request& r) : req(r) {
    work.remove_at_end = true;
    work.error_text = work.name.name();
  }

  // Opens the work file; "35" passes like "00", but a name refused for
  // the operator code it was given is answered as missing.
  void open_work(OpenMode mode) {
    if (work.name.refused()) work.check(Status('3', '5'));
    const Status s = work.try_open(mode);
    if (!s.is("35")) work.check(s);
  }

  // The work records a glosa added to, with the accepted value it added.
  struct Touched {
    std::string key;
    Decimal accepted;
  };

  void add_line(const Record& r, int line, std::vector<Touched>* touched) {
    int found = 0;
    for (int k : {5, 4, 2}) {
      const bool valued = !r.num(g::VLRGLOSA(line, k)).is_zero() || !r.num(g::VLRACEPT(line, k)).is_zero() ||
                          !r.num(g::VLRRESPU(line, k)).is_zero();
      const std::string_view date = r.get(g::FECHARESP(line, k));
      if (valued && date >= std::string_view(period_start) && date <= std::string_view(period_end)) {
        found = k;
        break;
      }
    }
    if (found == 0) return;
    const Decimal objected = r.num(g::VLRGLOSA(line, found)), accepted = r.num(g::VLRACEPT(line, found)),
                  responded = r.num(g::VLRRESPU(line, found));
    const Decimal pending = kept(objected - accepted - responded);
    Record& x = work.rec;
    x.initialize();
    x.put(w::FACTURA, r.get(g::CTA));
    x.set(w::ESTADO, found);
    const std::string key(x.get(w::LLAVE));
    if (!work.read()) {
      x.initialize();
      x.put(w::LLAVE, key);
      x.put(w::NIT, r.get(g::NIT));
      x.set(w::GLOSA, objected);
      x.set(w::RESPU, responded);
      x.set(w::ACEPT, accepted);
      x.set(w::PENDI, pending);
      work.write_must();
    } else {
      x.set(w::GLOSA, kept(x.num(w::GLOSA) + objected));
      x.set(w::RESPU, kept(x.num(w::RESPU) + responded));
      x.set(w::ACEPT, kept(x.num(w::ACEPT) + accepted));
      x.set(w::PENDI, kept(x.num(w::PENDI) + pending));
      work.rewrite_must();
    }
    for (Touched& t : *touched)
      if (t.key == key) {
        t.accepted = kept(t.accepted + accepted);
        return;
      }
    touched->push_back({key, accepted});
  }

  // The glosa's accounting split into each work record it added to: the
  // accepted value it added there, as the split's first entry when the
  // glosa has none in its first two.
  void distribute(const Record& r, const std::vector<Touched>& touched) {
    for (const Touched& t : touched) {
      if (t.accepted <= Decimal()) continue;
      Record glosa = r;
      if (glosa.num(g::VLRCONTAB(1)).is_zero() && glosa.num(g::VLRCONTAB(2)).is_zero()) {
        glosa.set(g::CTACONTAB(1), 0);
        glosa.put(g::COSTO(1), "00  ");
        glosa.set(g::VLRCONTAB(1), t.accepted);
      }
      if (!work.read_by_key(t.key)) continue;
      for (int i = 1; i <= g::kAccounting; ++i) glosa_period::add_distribution_entry(glosa, i, work.rec);
      work.rewrite_must();
    }
  }

  void build() {
    while (glosas.next()) {
      const Record& r = glosas.rec;
      std::vector<Touched> touched;
      for (int line = 1; line <= g::kLines; ++line) add_line(r, line, &touched);
      distribute(r, touched);
    }
  }

  void answer() {
    const std::string first = fit(month_date(period_start), 15), last = fit(month_date(period_end), 15);
    work.close();
    open_work(OpenMode::Input);
    while (work.next()) {
      const Record& x = work.rec;
      if (!headers.read_by_key(x.get(w::FACTURA))) continue;
      const std::string entry = edited(glosa_period::month_payment(headers.rec, period_end));
      std::string name;
      if (parties.read_by_key(unsigned_image(x.get(w::NIT)))) name = std::string(parties.rec.get(t::NOMBRE));
      req.line(object(x.get(w::FACTURA), x.get(w::NIT).substr(0, 9), name, x.get(w::ESTADO), &x, entry, first, last)
                   .text(','));
    }
    req.line(object("", "", "", "", nullptr, "", "", "").text(' '));
    req.line("]}");
    work.close();
  }

  void run() {
    for (File* f : {&glosas, &details, &parties, &headers}) f->open_input();
    start_from_date(req, glosas, scan_start);
    if (req.item("list-mode") != "2") {
      req.line("\"PROCESO TERMINADO\"");
    } else {
      req.line("{\"GLOSAS\":[");
      open_work(OpenMode::Output);
      work.close();
      open_work(OpenMode::InputOutput);
      build();
      answer();
    }
    for (File* f : {&glosas, &details, &parties, &headers}) f->close();
  }
};

void work(Request& req) {
  read_control_record(req);
  PeriodList(req).run();
  req.end_list();
}

const Endpoint kObjectionPeriodList{
    "objection-period-list",
    {kSessionKey, kCompanyDir, kPathPiece, {"list-mode", 1}, {"scan-start-date", 8}, {"period-start-date", 8},
     {"period-end-date", 8}, {"operator-code", 4}},
    frames::kCompanyDescribed,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_GLOSAS, &rec::DETALLE_GLOSAS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION,
     &rec::ARCHIVO_TEMPORAL_GLOSA_PERIODO},
    {answers::kList},
    "Lists, invoice by invoice, what the provider answered to payer objections"};
}  // namespace

IPS_MODULE(kObjectionPeriodList)
