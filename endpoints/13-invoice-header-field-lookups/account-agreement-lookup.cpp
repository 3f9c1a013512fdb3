// account-agreement-lookup: the description of a tariff agreement code, two
// characters as given, in the company's tariff agreement file.  The company
// record plays no part: a company folder without one still gets its answer.
#include "endpoints/13-invoice-header-field-lookups/account-lookup.h"
#include "records/archivo-tarifas.h"

namespace {
using namespace ips;

const Lookup kAgreements{.layout = &rec::ARCHIVO_TARIFAS,
                         .under = Root::Company,
                         .code = {"agreement", 2},
                         .answer = {{rec::tarifas::DESCRIP}},
                         .items = account_lookup_items({"agreement", 2}, 4)};

const Endpoint kAccountAgreementLookup =
    lookup_endpoint("account-agreement-lookup", account_lookup::kFrameNoCompany, kAgreements,
                    "Looks up a tariff agreement by its code for the account editor");
}  // namespace

IPS_MODULE(kAccountAgreementLookup)
