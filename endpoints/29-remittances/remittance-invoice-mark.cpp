// remittance-invoice-mark: the RIPS mark "S" on the closed invoices of one
// remittance's table, each also given the remittance's number, whatever
// remittance it named before.  Built as remittance-invoice-unmark (REMITTANCE_UNMARK_BUILD): every
// header of the table marked "S" gets "N", and nothing else changes.  Both
// answer "Proceso terminado" through the plain page.  The headers are
// committed a thousand at a time as they are rewritten, so that a header
// that fails leaves the ones of the steps before it marked (or unmarked);
// the request sent again does the rest.
#include "endpoints/29-remittances/remittance.h"
#include "frame/endpoint.h"
#include "frame/step_commits.h"
#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace e = rec::envios;
namespace n = rec::numeracion;

#ifdef REMITTANCE_UNMARK_BUILD
constexpr const char* kIdentifier = "remittance-invoice-unmark";

// Takes back the mark; true when the header changed.
bool change(Record& h, const Decimal&) {
  if (h.get(n::SEGRIPS_NUM) != "S") return false;
  h.put(n::SEGRIPS_NUM, "N");
  return true;
}
#else
constexpr const char* kIdentifier = "remittance-invoice-mark";

// Marks a closed invoice, already marked or not, in another remittance or
// in none; true when the header is to be rewritten.
bool change(Record& h, const Decimal& nro) {
  if (h.get(n::ESTADO_NUM) != "1") return false;
  h.put(n::SEGRIPS_NUM, "S");
  h.set(n::ENVIO_NUM, nro);
  return true;
}
#endif

void work(Request& req) {
  File envios(req, rec::ARCHIVO_ENVIOS, req.company_name(rec::ARCHIVO_ENVIOS.default_name));
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  envios.open_input();
  numeracion.open_io();
  envios.rec.clear();
  if (!envios.read_by_key(req.item("nro"))) {
    envios.close();
    numeracion.close();
    req.fail_kq1("01");
  }
  const Record& r = envios.rec;
  const Decimal nro = r.num(e::NRO);
  StepCommits steps(req);
  for (size_t i = 1; i <= e::kFacturas; ++i) {
    if (!remittance::in_use(r, i)) continue;
    if (!numeracion.read_by_key(r.get(e::factura(i)))) continue;
    if (!change(numeracion.rec, nro)) continue;
    numeracion.rewrite_must();
    steps.done();
  }
  envios.close();
  numeracion.close();
  req.set_cnv("statuscode", "00");
  req.set_cnv("datosrecibidos", "Proceso terminado");
  req.set_cnv("programa-id", kIdentifier);
  req.send("..\\PAGINAS\\RECIBIDOSPLANO.ASPX");
}

#if defined(REMITTANCE_UNMARK_BUILD)
constexpr std::string_view kBuildSummary = "Takes the RIPS mark back from the invoices of one remittance";
#else
constexpr std::string_view kBuildSummary = "Puts the RIPS mark on the invoices of one remittance";
#endif
const Endpoint kRemittanceInvoiceMark{kIdentifier,
                                      {kSessionKey, kCompanyDir, kPathPiece, {"nro", 6, true}},
                                      frames::current({.create = ConfigCreate::WriteOnOutput,
                                                       .missing = missing::vali(missing::kUser, missing::kUsers),
                                                       .company_record = true,
                                                       .company_record_quiet = true}),
                                      work,
                                      {&rec::ARCHIVO_ENVIOS, &rec::ARCHIVO_NUMERACION},
                                      {answers::record_on(frame_pages::kErrorPage)},
                                      kBuildSummary};
}  // namespace

IPS_MODULE(kRemittanceInvoiceMark)
