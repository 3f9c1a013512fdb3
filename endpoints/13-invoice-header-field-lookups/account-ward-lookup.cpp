// account-ward-lookup: the description of a hospital service (ward) by its
// two-digit code.  The code's second character is made a digit, so "5" looks
// up "50" (never "05") and a blank code "  " looks up " 0".
#include "endpoints/13-invoice-header-field-lookups/account-lookup.h"
#include "records/archivo-serv-hosp.h"

namespace {
using namespace ips;

const Lookup kWards{.layout = &rec::ARCHIVO_SERV_HOSP,
                    .under = Root::Data,
                    .code = {"ward", 2},
                    .answer = {{rec::serv_hosp::NOMBRE}},
                    .key = KeyForm::LastDigit,
                    .items = account_lookup_items({"ward", 2}, 4)};

const Endpoint kAccountWardLookup = lookup_endpoint("account-ward-lookup", account_lookup::kFrame, kWards,
                                                    "Looks up a hospital ward by its code for the account editor");
}  // namespace

IPS_MODULE(kAccountWardLookup)
