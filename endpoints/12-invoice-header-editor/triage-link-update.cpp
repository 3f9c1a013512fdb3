// triage-link-update: links a triage record to an account (invoice header):
// the account key goes into the triage's account field while that field is
// unlinked, so a triage already linked keeps its link.  The record is read
// under the update open, which holds it against the other requests until the
// rewrite, so a link another request wrote is never replaced.  Unlinked is
// seven blanks or the triage register's new value, a blank and six zeros.
// The answer is always the one line "Proceso Terminado" in quotes: linked,
// already linked or no such triage.
#include "frame/endpoint.h"
#include "records/archivo-triage.h"

namespace {
using namespace ips;
namespace t = rec::triage;

constexpr const char* kIdentifier = "triage-link-update";

bool unlinked(std::string_view account) { return account == "       " || account == " 000000"; }

void work(Request& req) {
  File triage(req, rec::ARCHIVO_TRIAGE, req.data_name(rec::ARCHIVO_TRIAGE.default_name));
  triage.open_io();
  std::string_view account = req.item("account-key");
  if (triage.read_by_key(req.item("triage-key")) && unlinked(triage.rec.get(t::ACCOUNT_KEY)) && !is_blank(account)) {
    triage.rec.put(t::ACCOUNT_KEY, account);
    triage.rewrite_must();
  }
  req.line("\"Proceso Terminado\"");
  triage.close();
  req.end_list();
}

const Endpoint kTriageLinkUpdate{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"triage-key", 27}, {"account-key", 7}},
    frames::kCompanyCreatedVali,
    work,
    {&rec::ARCHIVO_TRIAGE},
    {answers::kList},
    "Links an unlinked triage record to its account"};

}  // namespace

IPS_MODULE(kTriageLinkUpdate)
