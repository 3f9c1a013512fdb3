// objection-accounting-by-bill: the glosas of one invoice posted to the
// journal of a period folder.  Run option "2" gathers the invoice's glosas
// (alternate key 2, its first seven characters) into a work file of the
// request's own, one record per state (the latest of states 5, 4 and 2 of
// each glosa line dated in the period), answers it as the list "GLOSAS" and
// has objection-accounting-post-A post it: the invoice's glosa entries of
// the period ("G" and "g") go and its lines are written again, so a second
// run gives the same journal.  The posting runs under an exclusive lock of
// the company's journal folder; the work file goes when the request ends.
// Any other option checks that the invoice has a glosa and answers
// "PROCESO TERMINADO".  No glosa: "KQ-1" / "08".
#include "endpoints/84-glosa-lifting-filing-import-and-accounting/objection-accounting-work.h"
#include "endpoints/shared/control-record.h"
#include "frame/endpoint.h"
#include "frame/shared_lock.h"
#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-glosa-contab.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/detalle-glosas.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace g = rec::glosas;

constexpr int kInvoicePatient = 2;  // alternate key: invoice key and patient

// Positions the glosas on the invoice's first one: "KQ-1" / "08" when none.
void position(Request& req, File& glosas, std::string_view invoice) {
  glosas.rec.put(g::CTA_PACIENTE, invoice);
  if (!glosas.start(kInvoicePatient, Relation::GreaterEqual)) req.fail_kq1("08");
  if (!glosas.next() || glosas.rec.get(g::CTA) != invoice) req.fail_kq1("08");
}

void work(Request& req) {
  read_company_control_record(req);
  const std::string invoice = fit(req.item("invoice"), 7);
  File glosas(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));

  if (req.item("run") != "2") {
    glosas.open_input();
    position(req, glosas, invoice);
    req.line("\"PROCESO TERMINADO\"");
    glosas.close();
    req.end_list();
    return;
  }

  File temp(req, rec::ARCHIVO_TEMPORAL_GLOSA_CONTAB, glosa_accounting::work_file_name(req, req.item("operator")));
  temp.remove_at_end = true;
  temp.hold();
  temp.open_output();
  temp.close();
  File detail(req, rec::DETALLE_GLOSAS, req.company_name(rec::DETALLE_GLOSAS.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  glosas.open_input();
  detail.open_input();
  terceros.open_input();
  temp.open_io();
  position(req, glosas, invoice);

  const std::string first(req.item("first-date")), last(req.item("last-date"));
  req.line("{\"GLOSAS\":[");
  glosa_accounting::Selection selection(req, temp, first, last, true);
  do {
    selection.add(glosas.rec);
  } while (glosas.next() && glosas.rec.get(g::CTA) == invoice);
  temp.close();
  temp.open_input();
  glosa_accounting::list_work(req, temp, {});
  temp.close();

  // One posting of a company's journal folder at a time.
  File journal(req, rec::MOVIMIENTO_DIARIO, glosa_accounting::journal_name(req));
  SharedFileLock lock(journal);
  routines::ObjectionPostBlock block;
  glosa_accounting::set_run(block, req, temp, first, last);
  block.prefix_at_176 = true;
  glosa_accounting::post(req, block);
  lock.release();

  glosa_accounting::close_list(req);
  glosas.close();
  detail.close();
  terceros.close();
  req.end_list();
}

const Endpoint kObjectionAccountingByBill{
    "objection-accounting-by-bill",
    {kSessionKey, kCompanyDir, kPathPiece, {"run", 1}, {"invoice", 7}, {"first-date", 8}, {"last-date", 8},
     {"posting-date", 6}, {"operator", 4}},
    frames::kCompanyDescribedAllSlashes,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_GLOSAS, &rec::DETALLE_GLOSAS, &rec::ARCHIVO_TERCEROS,
     &rec::ARCHIVO_TEMPORAL_GLOSA_CONTAB, &rec::ARCHIVO_USUARIOS, &rec::ARCHIVO_NUMERACION, &rec::MOVIMIENTO_DIARIO},
    {answers::kList},
    "Posts the payer objections (glosas) of one invoice"};
}  // namespace

IPS_MODULE(kObjectionAccountingByBill)
