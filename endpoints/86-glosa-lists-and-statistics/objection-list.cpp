// objection-list: the reason rows of a period's glosas by payer and reason,
// as the list "GLOSAS".  Every glosa from the initial date on is read, to the
// end of the file.  The criterion chooses what falls in the period: "1" the
// response date of each state entry, "2" the date the glosa was received,
// "3" the invoice's discharge date (its admission date when the discharge
// month is "00" or blank, the glosa date when the invoice is not on file); a
// criterion other than these selects as "1".  Rows 1 to 20 take their latest
// state entry, 5 down to 1, with a value above zero (and, under "1", dated
// in the period).  Consecutive rows of one payer and reason make a run,
// answered with its objected, responded, accepted and pending totals when
// its objected total is above zero; a row of another payer or reason, an
// empty row too, closes the run.  Option "N" shows "0000000099" as payer.
// Nothing changes.
#include "endpoints/shared/control-record.h"
#include "endpoints/shared/glosa-documents.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-glosas.h"
#include "records/archivo-motivos-glosa.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/detalle-glosas.h"

namespace {
using namespace ips;
using namespace ips::glosa_docs;
namespace n = rec::numeracion;

constexpr int kRows = 20;

struct Run {
  bool open = false;
  std::string code, reason;
  Decimal objected, accepted, responded, pending;
};

JsonElement element(const Run* run) {
  JsonElement e;
  e.pair("NIT", run ? run->code : "", 10)
      .pair("MOTIVO", run ? run->reason : "", 3)
      .pair("GLOSA", run ? signed_edited(run->objected) : "", 16)
      .pair("RESPU", run ? signed_edited(run->responded) : "", 16)
      .pair("ACEPT", run ? signed_edited(run->accepted) : "", 16)
      .pair("PENDI", run ? signed_edited(run->pending) : "", 16);
  return e;
}

struct List {
  Request& req;
  const std::string first = fit(req.item("initial-date"), 8);
  const std::string last = fit(req.item("final-date"), 8);
  const char criterion = one_of(req.item("date-criterion"), {"2", "3"}) ? req.item("date-criterion")[0] : '1';
  const bool payer_shown = req.item("payer-option") != "N";
  File glosas{req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name)};
  File details{req, rec::DETALLE_GLOSAS, req.company_name(rec::DETALLE_GLOSAS.default_name)};
  File parties{req, rec::ARCHIVO_TERCEROS, req.third_party_name()};
  File headers{req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)};
  File reasons{req, rec::ARCHIVO_MOTIVOS_GLOSA, req.data_name(rec::ARCHIVO_MOTIVOS_GLOSA.default_name)};
  Run run;

  explicit List(Request& r) : req(r) {}

  bool in_period(std::string_view date) const { return date >= std::string_view(first) && date <= std::string_view(last); }

  // The date that puts the glosa in the period under criteria "2" and "3".
  std::string comparison_date(const Record& r) {
    if (criterion == '2') return std::string(r.get(g::FECHARECEP));
    if (!headers.read_by_key(r.get(g::CTA))) return std::string(r.get(g::FECHA));
    const std::string_view month = headers.rec.get(n::MES_RET);
    return std::string(month == "00" || month == "  " ? headers.rec.get(n::FECHA_ING) : headers.rec.get(n::FECHA_RET));
  }

  void close_run() {
    if (run.open && run.objected > Decimal()) req.line(element(&run).text(','));
  }

  void add_row(const Record& r, int row, const std::string& code) {
    Decimal objected, accepted, responded;
    for (int state = 5; state >= 1; --state) {
      if (!valued_at(r, row, state)) continue;
      if (criterion == '1' && !in_period(r.get(g::FECHARESP(row, state)))) continue;
      objected = r.num(g::VLRGLOSA(row, state));
      accepted = r.num(g::VLRACEPT(row, state));
      responded = r.num(g::VLRRESPU(row, state));
      break;
    }
    const Decimal pending = kept(kept(objected - accepted) - responded);
    const std::string_view reason = r.get(g::MOTIVO(row));
    if (run.open && r.get(g::NIT) == run.code && reason == run.reason) {
      run.objected = kept(run.objected + objected);
      run.accepted = kept(run.accepted + accepted);
      run.responded = kept(run.responded + responded);
      run.pending = kept(run.pending + pending);
      return;
    }
    close_run();
    run = Run{true, code, std::string(reason), objected, accepted, responded, pending};
  }

  void run_list() {
    for (File* f : {&glosas, &details, &parties, &headers, &reasons}) f->open_input();
    start_from_date(req, glosas, first);
    req.line("{\"GLOSAS\":[");
    while (glosas.next()) {
      const Record& r = glosas.rec;
      if (criterion != '1' && !in_period(comparison_date(r))) continue;
      const std::string code = payer_shown ? unsigned_image(r.get(g::NIT)) : "0000000099";
      for (int row = 1; row <= kRows; ++row) add_row(r, row, code);
    }
    close_run();
    req.line(element(nullptr).text(' '));
    req.line("]}");
    for (File* f : {&glosas, &details, &parties, &reasons, &headers}) f->close();
  }
};

void work(Request& req) {
  read_control_record(req);
  List(req).run_list();
  req.end_list();
}

const Endpoint kObjectionList{
    "objection-list",
    {kSessionKey, kCompanyDir, kPathPiece, {"date-criterion", 1}, {"payer-option", 1}, {"initial-date", 8},
     {"final-date", 8}},
    frames::kCompanyDescribed,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_GLOSAS, &rec::DETALLE_GLOSAS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION,
     &rec::ARCHIVO_MOTIVOS_GLOSA},
    {answers::kList},
    "Lists the reason rows of the payer objections with their totals"};
}  // namespace

IPS_MODULE(kObjectionList)
