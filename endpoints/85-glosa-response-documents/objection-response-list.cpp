// objection-response-list: the glosa response listing, the glosas of one
// invoice (its six digits above zero) or of one payer whose response date
// lies in a range, one "RESPUESTA" line per glosa: its number, invoice and
// patient, and of its reason rows valued above zero in the response state
// (4 when the glosa's state is 4, else 2) the last one's reason, values and
// the last text lines of its objection and response texts; every such row
// counts in the "TOTALES" line.  A glosa without such a row shows a blank
// reason, values and texts; a patient, reason or detail not on file shows
// blanks.  Nothing in the data store changes.
#include "endpoints/85-glosa-response-documents/glosa-walk.h"
#include "endpoints/shared/control-record.h"
#include "endpoints/shared/glosa-documents.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-glosas.h"
#include "records/archivo-motivos-glosa.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/detalle-glosas.h"

namespace {
using namespace ips;
using namespace ips::glosa_docs;
namespace p = rec::pacientes;

struct Line {
  std::string number, invoice, surname1, surname2, name1, name2, patient, reason, reason_name, objected, accepted,
      responded;
  DetailText objection_text, response_text;
};

std::string text_line(const DetailText& t) { return t.first + " " + t.second; }

JsonElement element(const Line& l) {
  JsonElement e;
  e.pair("NRO_GLOSA", l.number, 6)
      .pair("FACTURA", l.invoice, 7)
      .pair("APELLIDO1", l.surname1, 15)
      .pair("APELLIDO2", l.surname2, 15)
      .pair("NOMBRE1", l.name1, 12)
      .pair("NOMBRE2", l.name2, 12)
      .pair("COD", l.patient, 15)
      .pair("MOTIVO", l.reason, 3)
      .pair("DESCRIP_MOT", l.reason_name, 40)
      .pair("VLR_GLOSA", l.objected, 15)
      .pair("VLR_ACEPT", l.accepted, 15)
      .pair("VLR_RESPU", l.responded, 15)
      .pair("MOTIVO1", text_line(l.objection_text), 91)
      .pair("RESP1", text_line(l.response_text), 91);
  return e;
}

JsonElement totals(const Decimal* sums) {
  JsonElement e;
  e.pair("VLRT_GLOSA", sums ? edited(sums[0]) : "", 15)
      .pair("VLRT_ACEPT", sums ? edited(sums[1]) : "", 15)
      .pair("VLRT_RESPT", sums ? edited(sums[2]) : "", 15);
  return e;
}

void work(Request& req) {
  read_control_record(req);
  File glosas(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  File reasons(req, rec::ARCHIVO_MOTIVOS_GLOSA, req.data_name(rec::ARCHIVO_MOTIVOS_GLOSA.default_name));
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File patients(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File parties(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File details(req, rec::DETALLE_GLOSAS, req.company_name(rec::DETALLE_GLOSAS.default_name));
  for (File* f : {&glosas, &reasons, &headers, &patients, &parties, &details}) f->open_input();

  const std::string invoice = fit(req.item("invoice-key"), 7);
  const std::string payer(req.item("payer-nit"));
  const std::string first = fit(req.item("first-response-date"), 8), last = fit(req.item("last-response-date"), 8);
  const bool by_invoice = start_by_invoice_or_payer(req, glosas, invoice, payer);

  req.line("{\"RESPUESTA\":[");
  Decimal sums[3];
  std::string header_key;
  while (glosas.next()) {
    const Record& r = glosas.rec;
    if (by_invoice ? r.get(g::CTA) != invoice : r.num(g::NIT) != read_unsigned(payer.data(), 10, 0)) break;
    if (!by_invoice && (r.get(g::FECHARESP2) < std::string_view(first) || r.get(g::FECHARESP2) > std::string_view(last)))
      continue;
    if (r.get(g::CTA) != header_key) {
      header_key = std::string(r.get(g::CTA));
      headers.read_by_key(header_key);  // nothing of it is answered
    }
    const int state = r.get(g::ESTADO) == "4" ? 4 : 2;
    Line l;
    l.number = std::string(r.get(g::NUMERO));
    l.invoice = std::string(r.get(g::CTA));
    l.patient = std::string(r.get(g::PACIENTE));
    if (patients.read_or_initialize(l.patient)) {
      l.surname1 = std::string(patients.rec.get(p::_1ER_APEL));
      l.surname2 = std::string(patients.rec.get(p::_2DO_APEL));
      l.name1 = std::string(patients.rec.get(p::_1ER_NOM));
      l.name2 = std::string(patients.rec.get(p::_2DO_NOM));
    }
    for (int row = 1; row <= g::kLines; ++row) {
      if (!valued_at(r, row, state)) continue;
      const Decimal objected = r.num(g::VLRGLOSA(row, state)), accepted = r.num(g::VLRACEPT(row, state)),
                    responded = r.num(g::VLRRESPU(row, state));
      sums[0] = kept(sums[0] + objected);
      sums[1] = kept(sums[1] + accepted);
      sums[2] = kept(sums[2] + responded);
      l.reason = std::string(r.get(g::MOTIVO(row)));
      l.reason_name.clear();
      if (reasons.read_or_initialize(l.reason)) l.reason_name = std::string(reasons.rec.get(rec::motivos_glosa::DESCRIPCION));
      l.objected = edited(objected);
      l.accepted = edited(accepted);
      l.responded = edited(responded);
      l.objection_text = last_text_line(details, r.get(g::LLAVE), row, 1);
      l.response_text = last_text_line(details, r.get(g::LLAVE), row, state);
    }
    req.line(element(l).text(','));
  }
  Line closing;
  closing.number = "000000";
  closing.reason = "000";
  req.line(element(closing).text(' '));
  req.line("],\"TOTALES\":[");
  req.line(totals(sums).text(','));
  req.line(totals(nullptr).text(' '));
  req.line("]}");
  for (File* f : {&glosas, &reasons, &headers, &patients, &parties, &details}) f->close();
  req.end_list();
}

const Endpoint kObjectionResponseList{
    "objection-response-list",
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}, {"unused", 20}, {"payer-nit", 10, true},
     {"first-response-date", 8}, {"last-response-date", 8}},
    frames::kCompanyDescribed,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_GLOSAS, &rec::ARCHIVO_MOTIVOS_GLOSA, &rec::ARCHIVO_NUMERACION,
     &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::DETALLE_GLOSAS},
    {answers::kList},
    "Lists the objection responses of an invoice or a payer"};
}  // namespace

IPS_MODULE(kObjectionResponseList)
