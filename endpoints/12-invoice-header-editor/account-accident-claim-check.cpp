// account-accident-claim-check: the policy of the traffic-accident claim
// filed under an account, after checking that the claim ("KQ-1" / "01" /
// "FURIPS") and the account header ("KQ-1" / "01" / "NUMERACION") exist.
// The list's only line is the claim's 20 and 4 policy characters between
// double quotes.
#include "endpoints/12-invoice-header-editor/account-header.h"
#include "frame/endpoint.h"
#include "records/archivo-furips.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace ah = ips::account_header;

constexpr const char* kIdentifier = "account-accident-claim-check";

void work(Request& req) {
  File furips(req, rec::ARCHIVO_FURIPS, req.company_name(rec::ARCHIVO_FURIPS.default_name));
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  req.line("\"" + ah::claim_policy(req, furips, numeracion, req.item("account-key")) + "\"");
  req.end_list();
}

const Endpoint kAccountAccidentClaimCheck{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"account-key", 7}},
    frames::kCompanyCreatedVali,
    work,
    {&rec::ARCHIVO_FURIPS, &rec::ARCHIVO_NUMERACION},
    {answers::kList},
    "Answers the policy of an account's traffic-accident claim, both checked to exist"};

}  // namespace

IPS_MODULE(kAccountAccidentClaimCheck)
