// objection-entity-bill-list: the glosas of one invoice with the name of
// each one's payer, as the list "GLOSASFACT": invoice, glosa key, payer
// name (the glosa's tax number and blanks when the payer is not on file),
// patient, glosa date and, as "RADICADO", the glosa's state-1 objected total
// over its 30 lines.  The answers carry the identifiers the front end knows
// this list by: "objection-filed-list-id" as "programa-id",
// "objection-entity-list" with the "08" of an invoice without glosas, and
// "objection-entity-bill-list-id" with a file error.  Nothing changes.
#include "endpoints/shared/control-record.h"
#include "endpoints/shared/glosa-documents.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
namespace g = rec::glosas;
namespace t = rec::terceros;

constexpr const char* kListIdentifier = "objection-filed-list-id";
constexpr const char* kNothingIdentifier = "objection-entity-list";
using glosa_docs::kInvoiceKey;

JsonElement element(std::string_view invoice, std::string_view key, std::string_view payer, std::string_view patient,
                    std::string_view date, std::string_view total) {
  JsonElement e;
  e.pair("FACTURA", invoice, 7)
      .pair("NROGLOSA", key, 10)
      .pair("TERCERO", " " + std::string(payer), 51)
      .pair("PACIENTE", " " + std::string(patient), 16)
      .pair("FECHAGLO", date, 8)
      .pair("RADICADO", total, 20);
  return e;
}

void work(Request& req) {
  read_control_record(req);
  const std::string invoice = fit(req.item("invoice-key"), 7);
  File parties(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File glosas(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  parties.open_input();
  glosas.open_input();
  headers.open_input();
  headers.read_by_key(invoice);  // nothing of the header is answered
  glosas.rec.put(g::CTA, invoice);
  if (!glosas.start(kInvoiceKey, Relation::Equal, 7)) req.fail_kq1("08", kNothingIdentifier);
  req.line("{\"GLOSASFACT\":[");
  while (glosas.next() && glosas.rec.get(g::CTA) == invoice) {
    const Record& r = glosas.rec;
    const std::string payer = parties.read_by_key(unsigned_image(r.get(g::NIT)))
                                  ? std::string(parties.rec.get(t::NOMBRE))
                                  : std::string(r.get(g::NIT));
    Decimal total;
    for (int line = 1; line <= g::kLines; ++line) total = glosa_docs::kept(total + r.num(g::VLRGLOSA(line, 1)));
    req.line(element(r.get(g::CTA), r.get(g::LLAVE), payer, r.get(g::PACIENTE), r.get(g::FECHA),
                     glosa_docs::edited(total))
                 .text(','));
  }
  req.line(element("", "0000000000", "", "", "", "").text(' '));
  req.line("]}");
  parties.close();
  glosas.close();
  headers.close();
  req.set_cnv("statuscode", "00");
  req.set_cnv("programa-id", kListIdentifier);
  req.send(frame_pages::kListPage);
}

const Endpoint kObjectionEntityBillList{
    "objection-entity-bill-list-id",
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}},
    frames::kSessionEqualCompanyDescribed,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_GLOSAS, &rec::ARCHIVO_NUMERACION},
    {answers::kList},
    "Lists the payer objections of one invoice with each payer's name and total"};
}  // namespace

IPS_MODULE(kObjectionEntityBillList)
