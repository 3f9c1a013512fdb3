// objection-filing-record: the filing of a glosa.  Mode "2" records the
// filing number, filing date, operator and recording date as sent in the
// glosa, read again for update so that a change another request made since
// stays; the answer is "PROCESO TERMINADO".  Any other mode answers the
// filing data with the glosa's state, invoice, reception year and the
// payer's name of its invoice header as the list "RADICACION".  No glosa
// of the key, or (consulting) no header of its invoice: "KQ-1" / "01".
#include "endpoints/shared/control-record.h"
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

// The first four characters of the reception date, the fourth as a digit.
std::string reception_year(const Record& glosa) {
  std::string year(glosa.get(g::FECHARECEP).substr(0, 4));
  year[3] = as_digit(year[3]);
  return year;
}

void work(Request& req) {
  read_company_control_record(req);
  const std::string key = fit(req.item("objection-key"), 10);
  File glosas(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  glosas.open_input();
  headers.open_input();
  if (!glosas.read_by_key(key)) req.fail_kq1("01");

  if (req.item("mode") == "2") {
    glosas.close();
    headers.close();
    glosas.open_io();
    if (!glosas.read_by_key(key)) req.fail_kq1("01");
    Record& r = glosas.rec;
    r.put(g::NRORADIC, req.item("filing-number"));
    r.put(g::FECHARADIC, req.item("filing-date"));
    r.put(g::OPERRADIC, req.item("operator"));
    r.put(g::FECHAGRAB, req.item("recording-date"));
    glosas.rewrite_must();
    glosas.close();
    req.line("\"PROCESO TERMINADO\"");
    req.end_list();
    return;
  }

  const Record& r = glosas.rec;
  if (!headers.read_by_key(r.get(g::CTA))) req.fail_kq1("01");
  req.line("{\"RADICACION\":[{\"RADICADO\":\"" + json_text(r.get(g::NRORADIC)) + "\",\"ESTADO\":\"" +
           json_text(r.get(g::ESTADO)) + "\",\"ENTIDAD\":\"" + json_text(headers.rec.get(n::DESCRIP_NUM)) +
           "\",\"FACTURA\":\"" + json_text(r.get(g::CTA)) + "\",\"ANORECEP\":\"" + json_text(reception_year(r)) +
           "\",\"FECHARAD\":\"" + json_text(r.get(g::FECHARADIC)) + "\"}]}");
  glosas.close();
  headers.close();
  req.end_list();
}

const Endpoint kObjectionFilingRecord{
    "objection-filing-record",
    {kSessionKey, kCompanyDir, kPathPiece, {"mode", 1}, {"objection-key", 10}, {"filing-number", 6},
     {"filing-date", 8}, {"operator", 4}, {"recording-date", 8}},
    frames::kCompanyDescribedAllSlashes,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_GLOSAS, &rec::ARCHIVO_NUMERACION},
    {answers::kList},
    "Records the filing number and dates of a payer objection"};
}  // namespace

IPS_MODULE(kObjectionFilingRecord)
