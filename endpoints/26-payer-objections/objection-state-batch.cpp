// objection-state-batch: runs the objection state update (the routine
// objection-state-update, linked in) for every objection dated from 1
// January of the company's control year on, in objection-date order to the
// end of the file, answered under the identifier "objection-response-letter".
// The year is 2000 plus the two digits of the control record (REGCONT); a
// control file without a record gives the current year.  Each objection hands
// its invoice over, so an invoice is updated once per objection it has in the
// walk.  Only run flag "2" runs the updates; any other flag checks that there
// is an objection to start from and answers "PROCESO TERMINADO".  The first
// call that fails stops the walk: "KQ-2" with its return code and message;
// what the calls before it updated stays updated.
#include "frame/endpoint.h"
#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"
#include "routines/billing/objection-state-update.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace g = rec::glosas;

constexpr int kFecha = 4;  // alternate key: objection date

// The year the walk starts in, from the control record.
std::string start_year(Request& req) {
  NameField name = req.data_root();
  name.append_item(req.company_dir());
  name.append_path_item(req.item("path-piece"));
  name.append("KQ-REGCONT.DAT");
  File regcont(req, rec::REGCONT, name);
  regcont.open_input();
  std::string year = dates::year_text(req.date());
  if (regcont.next()) year = digits(2000 + regcont.rec.whole(rec::regcont::ANO), 4);
  regcont.close();
  return year;
}

void work(Request& req) {
  routines::ObjectionStateUpdateBlock block;
  block.set_server(req.server_name(30).field());
  block.set_directory("\\" + std::string(req.company_dir()));
  const std::string year = start_year(req);

  File objections(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  objections.open_input();
  objections.rec.put(g::FECHA, year + "0101");
  if (!objections.start(kFecha, Relation::GreaterEqual)) req.fail_kq1("08");
  if (req.item("run") == "2") {
    while (objections.next()) {
      block.reset();
      block.set_invoice(objections.rec.get(g::CTA));
      routines::OBJECTION_STATE_UPDATE(req, block);
      if (block.return_code() != "00") req.fail("KQ-2", block.return_code(), block.message_text());
      req.commit_writes();  // the invoices handed over before a failure stay updated
    }
  }
  objections.close();
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

const Endpoint kObjectionStateBatch{
    "objection-response-letter", {kSessionKey, kCompanyDir, kPathPiece, {"run", 1}},
    frames::kCompanyDescribedAllSlashes,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_GLOSAS, &rec::ARCHIVO_USUARIOS, &rec::ARCHIVO_NUMERACION},
    {answers::kList},
    "Brings the objection records and the invoice headers up to date in one request"};
}  // namespace

IPS_MODULE(kObjectionStateBatch)
