// furips-invoice-sync: the claim form's link with the claim's account.  The
// fourth item chooses: "2" the claim assembly, which opens the claim file and
// answers its success line (the screen saves the claim itself); "3" the claim
// update, which writes the posted event site and referral into the stored
// claim; any other value the invoice query, which answers the patient, the
// admission and discharge dates and the event type of the account.
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-furips.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace fu = rec::furips;
namespace n = rec::numeracion;

void invoice_query(Request& req) {
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  headers.open_input();
  if (!headers.read_by_key(req.item("llave-num"))) {
    headers.close();
    req.fail_kq1("01");
  }
  const Record& h = headers.rec;
  JsonElement el;
  el.pair("IDPACNUM", h, n::IDPAC_NUM)
      .pair("FECHAINGNUM", h, n::FECHA_ING)
      .pair("FECHARETNUM", h, n::FECHA_RET)
      .pair("TIPOEVENTONUM", h, n::TIPOEVENT_NUM);
  req.line("{\"CONSULTA\":[");
  req.line(el.closed());
  req.line("]}");
  headers.close();
}

void claim_assembly(Request& req) {
  File claims(req, rec::ARCHIVO_FURIPS, req.company_name(rec::ARCHIVO_FURIPS.default_name));
  claims.open_io();
  req.line("{\"CONSULTA\":[");
  req.line("{\"EXITOSO\":\"00\"}");
  req.line("]}");
  claims.close();
}

// The claim, read for update, takes the seven posted values as they stand;
// every other byte stays as read.
void claim_update(Request& req) {
  File claims(req, rec::ARCHIVO_FURIPS, req.company_name(rec::ARCHIVO_FURIPS.default_name));
  claims.open_io();
  if (!claims.read_by_key(req.item("llave-num"))) {
    claims.close();
    req.fail_kq1("01");
  }
  Record& c = claims.rec;
  c.put(fu::PLACA_AMB_FUR, req.item("placa-amb"));
  c.put(fu::DIR_OCUR_FUR, req.item("dir-ocur"));
  c.put(fu::ZONA_OCUR_FUR, req.item("zona-ocur"));
  c.put(fu::CIUDAD_OCUR_FUR, req.item("ciudad-ocur"));
  c.put(fu::FECHA_REMI_FUR, req.item("fecha-remi"));
  c.put(fu::HORA_REMI_FUR, req.item("hora-remi"));
  c.put(fu::COD_IPS_REMI_FUR, req.item("cod-ips-remi"));
  claims.rewrite_must();
  claims.close();
}

void work(Request& req) {
  const std::string_view operation = req.item("operation");
  if (operation == "2")
    claim_assembly(req);
  else if (operation == "3")
    claim_update(req);
  else
    invoice_query(req);
  req.end_list();
}

const Endpoint kFuripsInvoiceSync{"furips-invoice-sync",
                                  {kSessionKey,
                                   kCompanyDir,
                                   kPathPiece,
                                   {"operation", 1},
                                   {"llave-num", 7},
                                   {"operator", 4},
                                   {"patient-id", 10},
                                   {"admission-date", 8},
                                   {"discharge-date", 8},
                                   {"event-type", 2},
                                   {"placa-amb", 6},
                                   {"dir-ocur", 40},
                                   {"zona-ocur", 1},
                                   {"ciudad-ocur", 5},
                                   {"fecha-remi", 8},
                                   {"hora-remi", 4},
                                   {"cod-ips-remi", 12}},
                                  frames::current({.all_slashes = true, .description_names = true}),
                                  work,
                                  {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_FURIPS},
                                  {answers::kList, answers::page(frame_pages::kListPage)},
                                  "Updates a claim form from its account: patient, dates, event and referral"};
}  // namespace

IPS_MODULE(kFuripsInvoiceSync)
