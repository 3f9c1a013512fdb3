// ethnic-group-edit: creates ("7"), modifies ("8") or deletes ("9") one
// ethnic group of the company's catalogue (ARCHIVO-ETNIAS) by its code, the
// description as the front end sent it; any other action code creates.  A
// create of a code on file, or a change of one that is not, is refused
// ("KQ-1" / "99" / "ERROR") and changes nothing.  The record is read and
// changed through one handle opened for update, so that a change another
// request made in between ends in the duplicate-key or not-found status of
// the catalogue, never in a record written over.  Every change is answered
// with the one line "PROCESO TERMINADO" in double quotes.
#include "frame/endpoint.h"
#include "records/archivo-etnias.h"

namespace {
using namespace ips;
namespace e = rec::etnias;

void work(Request& req) {
  File etnias(req, rec::ARCHIVO_ETNIAS, req.company_name(rec::ARCHIVO_ETNIAS.default_name));
  etnias.open_io();
  const bool found = etnias.read_by_key(req.item("ethnic-group-code"));
  const char action = req.item("action-code")[0];
  const bool create = action != '8' && action != '9';
  if ((action == '7' && found) || (!create && !found)) {
    etnias.close();
    req.fail("KQ-1", "99", "ERROR");
  }
  if (create || action == '8') {
    etnias.rec.clear();
    etnias.rec.put(e::CODIGO, req.item("ethnic-group-code"));
    etnias.rec.put(e::DESCRIP, req.item("description"));
  }
  if (action == '8')
    etnias.rewrite_must();
  else if (action == '9')
    etnias.erase_must();
  else
    etnias.write_must();
  etnias.close();
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

const Endpoint kEthnicGroupEdit{
    "ethnic-group-edit",
    {kSessionKey, kCompanyDir, kPathPiece, {"ethnic-group-code", 2}, {"description", 20}, {"action-code", 1}},
    frames::current({.create = ConfigCreate::WriteOnOutput,
                     .missing = missing::vali(missing::kUser, missing::kUsers),
                     .company_record = true,
                     .company_record_quiet = true,
                     .description_names = true}),
    work,
    {&rec::ARCHIVO_ETNIAS},
    {answers::kList},
    "Creates, changes or deletes one ethnic group of a company"};
}  // namespace

IPS_MODULE(kEthnicGroupEdit)
