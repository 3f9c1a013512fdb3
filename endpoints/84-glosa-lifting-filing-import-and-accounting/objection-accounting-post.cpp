// objection-accounting-post: the glosas of a period posted to the journal of
// a period folder.  Every glosa dated from 2009-01-01 on is read in
// glosa-date order; the latest of states 5, 4 and 2 of each of its lines
// dated in the period goes into a work file of the request's own, one record
// per invoice and state.  The records whose state date lies in the period
// are answered as the list "GLOSAS"; then, under an exclusive lock of the
// company's journal folder, objection-accounting-post-B and -D take the
// journal's glosa entries of the period out ("G", then "g"), each with its
// posting in the invoice header, and objection-accounting-post-A writes the
// work file's lines again, so a run repeated gives the same journal and
// header and other periods' entries stay.  A selection that fails changes
// nothing in the journal, nor does a run whose accepted values an invoice
// header has no room for ("09", checked before the removals).  No glosa from
// 2009-01-01 on: "KQ-1" / "08".  The work file goes when the request ends.
#include "endpoints/84-glosa-lifting-filing-import-and-accounting/objection-accounting-work.h"
#include "endpoints/shared/control-record.h"
#include "frame/endpoint.h"
#include "frame/setting_lists.h"
#include "frame/shared_lock.h"
#include "platform/common/settings.h"
#include "records/archivo-glosas.h"
#include "records/archivo-motivos-glosa.h"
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

constexpr int kGlosaDate = 4;  // alternate key: the glosa date

// The removal of one mark's entries of the period: "KQ-2", its code and
// identifier when it fails.
void remove(Request& req, char mark, const char* identifier) {
  routines::ObjectionRemovalBlock block;
  block.set_server(req.server_name(30).field());
  block.set_directory("\\" + std::string(req.company_dir()));
  block.set_path(req.item("path-piece"));
  block.set_period(req.item("first-date"), req.item("last-date"));
  routines::OBJECTION_ACCOUNTING_REMOVE(req, block, mark);
  if (block.failed()) req.fail("KQ-2", block.return_code(), identifier);
}

void work(Request& req) {
  read_company_control_record(req);
  File temp(req, rec::ARCHIVO_TEMPORAL_GLOSA_CONTAB, glosa_accounting::work_file_name(req, req.item("operator")));
  temp.error_detail = "TEMPORAL";
  temp.error_text = temp.name.field().substr(0, 35);
  temp.remove_at_end = true;
  temp.hold();
  temp.open_output();
  temp.close();

  File glosas(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  File detail(req, rec::DETALLE_GLOSAS, req.company_name(rec::DETALLE_GLOSAS.default_name));
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File reasons(req, rec::ARCHIVO_MOTIVOS_GLOSA, req.data_name(rec::ARCHIVO_MOTIVOS_GLOSA.default_name));
  glosas.open_input();
  detail.open_input();
  headers.open_input();
  reasons.open_input();
  temp.open_io();
  glosas.rec.put(g::FECHA, "20090101");
  if (!glosas.start(kGlosaDate, Relation::GreaterEqual)) req.fail_kq1("08");

  const std::string first(req.item("first-date")), last(req.item("last-date"));
  req.line("{\"GLOSAS\":[");
  glosa_accounting::Selection selection(req, temp, first, last, false);
  while (glosas.next()) selection.add(glosas.rec);
  temp.close();
  temp.open_input();
  glosa_accounting::ListForm form;
  form.period_only = true;
  form.first = first;
  form.last = last;
  form.short_key = listed_number(settings::get("glosa-short-key-client"), req.company().num(rec::usuarios::NIT));
  glosa_accounting::list_work(req, temp, form);
  temp.close();

  // One posting of a company's journal folder at a time, from the first
  // removal to the posting's end.
  File journal(req, rec::MOVIMIENTO_DIARIO, glosa_accounting::journal_name(req));
  SharedFileLock lock(journal);
  routines::ObjectionPostBlock block;
  glosa_accounting::set_run(block, req, temp, first, last);
  glosa_accounting::check_room(req, block);
  remove(req, 'G', "objection-accounting-post-B");
  remove(req, 'g', "objection-accounting-post-D");
  glosa_accounting::post(req, block);
  lock.release();

  glosa_accounting::close_list(req);
  glosas.close();
  detail.close();
  reasons.close();
  headers.close();
  req.end_list();
}

const Endpoint kObjectionAccountingPost{
    "objection-accounting-post",
    {kSessionKey, kCompanyDir, kPathPiece, {"first-date", 8}, {"last-date", 8}, {"posting-date", 6}, {"operator", 4}},
    frames::kCompanyDescribedAllSlashes,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_GLOSAS, &rec::DETALLE_GLOSAS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_MOTIVOS_GLOSA,
     &rec::ARCHIVO_TEMPORAL_GLOSA_CONTAB, &rec::ARCHIVO_USUARIOS, &rec::ARCHIVO_TERCEROS, &rec::MOVIMIENTO_DIARIO},
    {answers::kList},
    "Posts every payer objection (glosa) of a period"};
}  // namespace

IPS_MODULE(kObjectionAccountingPost)
