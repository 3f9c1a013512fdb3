// triage-record-update: sets the account key of one triage record (the
// account header the triage is attached to) to the request's, whatever the
// field held: another account is overwritten and a blank item clears it.
// The account is not looked up and no audit copy is written.  The triage is
// read under the update open, which holds it until the rewrite, and only
// the account key changes, so a concurrent change of another field is not
// lost.  A triage key not on file answers "KQ-1" / "01".
#include "frame/endpoint.h"
#include "records/archivo-triage.h"

namespace {
using namespace ips;
namespace t = rec::triage;

void work(Request& req) {
  File triage(req, rec::ARCHIVO_TRIAGE, req.data_name(rec::ARCHIVO_TRIAGE.default_name));
  triage.open_io();
  if (!triage.read_by_key(req.item("triage-key"))) {
    triage.close();
    req.fail_kq1("01");
  }
  triage.rec.put(t::ACCOUNT_KEY, req.item("account-key"));
  triage.rewrite_must();
  triage.close();
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

const Endpoint kTriageRecordUpdate{
    "triage-record-update",
    {kSessionKey, kCompanyDir, kPathPiece, {"triage-key", 27}, {"account-key", 7}},
    frames::kCompanyUpdatedKq2,
    work,
    {&rec::ARCHIVO_TRIAGE},
    {answers::kList},
    "Sets the account key of one triage record"};

}  // namespace

IPS_MODULE(kTriageRecordUpdate)
