// objection-lift-record: the lifting of answered glosas.  Consult (any mode
// but "2"): the state of line 1 answered last (5, 4, then 2), the glosa's
// totals of that state over its 30 lines, answered as "LEVANTAMIENTO" with
// the glosa date, the payer of its invoice and the responded total, when
// the state is fully answered (nothing pending, a responded total above
// zero); otherwise "KQ-2" and its refusal text.  Save (mode "2"): the lines
// of the form fields "LIN-001" to "LIN-050" (those sent fill the lines in
// order), each of state 2, 4 or 5 lifting its glosa (flag "S", date,
// operator) and crediting its value to the invoice header (the glosa key,
// the date, the lifted value added).  A glosa already lifted, missing, or
// of another invoice than the line's credits nothing; a header not on file
// leaves the glosa lifted.  Each record is read for update and rewritten
// through the same handle; each line is committed once applied, so that a
// failure keeps the lines before it and the same save sent again credits
// only the rest (a lifted glosa credits nothing).
#include "endpoints/shared/control-record.h"
#include "frame/amount_text.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace g = rec::glosas;
namespace n = rec::numeracion;

constexpr int kFormLines = 50;

std::string edited15(const Decimal& v) {
  if (v.is_zero()) return std::string(15, ' ');
  return edit(v.abs(), "ZZZZZZZZZZZZ.99");
}

void consult(Request& req, File& glosas, File& headers) {
  if (!glosas.read_by_key(fit(req.item("objection-key"), 10))) req.fail_kq1("08");
  const Record& r = glosas.rec;
  if (!headers.read_by_key(r.get(g::CTA))) req.fail_kq1("02");
  int found = 0;
  for (int state : {5, 4, 2})
    if (found == 0 && r.num(g::VLRRESPU(1, state)) > Decimal()) found = state;
  Decimal objected, accepted, responded;
  if (found > 0)
    for (int line = 1; line <= g::kLines; ++line) {
      objected = objected + r.num(g::VLRGLOSA(line, found));
      accepted = accepted + r.num(g::VLRACEPT(line, found));
      responded = responded + r.num(g::VLRRESPU(line, found));
    }
  const Decimal pending = objected - accepted - responded;
  if (found == 0 || !pending.is_zero() || responded <= Decimal())
    req.fail("KQ-2", "NO SE ENCONTRO GLOSA RESPONDIDA, estado 2, 4 0 5", req.identifier());
  req.line("{\"LEVANTAMIENTO\":[{\"FECHAGLOSA\":\"" + json_text(r.get(g::FECHA)) + "\",\"ESTADO\":\"" +
           std::to_string(found) + "\",\"ENTIDAD\":\"" + json_text(headers.rec.get(n::DESCRIP_NUM)) +
           "\",\"FACTURA\":\"" + json_text(r.get(g::CTA)) + "\",\"VALORRESP\":\"" + edited15(responded) + "\"}]}");
}

struct LiftLine {
  std::string objection, invoice, state;
  Decimal value;
};

// The lines the request sends, in the order of their numbers.
std::vector<LiftLine> form_lines(Request& req) {
  static const std::vector<Item> kLineItems = {{"objection-key", 10}, {"invoice-key", 7}, {"unused", 30},
                                               {"state", 1},          {"unused", 8},      {"value", 15}};
  std::vector<LiftLine> lines;
  for (int k = 1; k <= kFormLines; ++k) {
    const std::optional<std::string> field = req.field_if("LIN-" + digits(k, 3), 1000);
    if (!field) continue;
    const std::vector<std::string> items = split_items(*field, kLineItems);
    lines.push_back({items[0], items[1], items[3], money_text(items[5], 2).value_or(Decimal())});
  }
  return lines;
}

void save(Request& req, const std::vector<LiftLine>& lines, File& glosas, File& headers) {
  const std::string date(req.item("lift-date")), op(req.item("operator"));
  for (const LiftLine& l : lines) {
    if (is_blank(l.objection) || !one_of(l.state, {"2", "4", "5"})) continue;
    if (!glosas.read_by_key(l.objection)) continue;
    Record& glosa = glosas.rec;
    if (glosa.get(g::LEVANTA) == "S" || glosa.get(g::CTA) != l.invoice) continue;
    glosa.put(g::LEVANTA, "S");
    glosa.put(g::FECHALEVANTA, date);
    glosa.put(g::OPERLEVANTA, op);
    glosas.rewrite_must();
    if (headers.read_by_key(l.invoice)) {
      Record& h = headers.rec;
      h.put(n::LEVANTGLOSA_NUM, l.objection);
      h.put(n::FECHALEV_TEXTO, date);
      h.set(n::VLRLEV_NUM, h.num(n::VLRLEV_NUM) + l.value);
      headers.rewrite_must();
    }
    req.commit_writes();  // the glosa lifted with its header's credit, whatever fails after
  }
  req.line("\"PROCESO TERMINADO\"");
}

void work(Request& req) {
  read_company_control_record(req);
  File glosas(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  const bool saving = req.item("mode") == "2";
  if (saving) {
    const std::vector<LiftLine> lines = form_lines(req);
    glosas.open_io();
    headers.open_io();
    save(req, lines, glosas, headers);
  } else {
    glosas.open_input();
    headers.open_input();
    consult(req, glosas, headers);
  }
  glosas.close();
  headers.close();
  req.end_list();
}

const Endpoint kObjectionLiftRecord{
    "objection-lift-record",
    {kSessionKey, kCompanyDir, kPathPiece, {"mode", 1}, {"objection-key", 10}, {"lift-date", 8}, {"operator", 4}},
    frames::kCompanyDescribedAllSlashes,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_GLOSAS, &rec::ARCHIVO_NUMERACION},
    {answers::kList},
    "Lifts payer objections and credits their invoice headers"};
}  // namespace

IPS_MODULE(kObjectionLiftRecord)
