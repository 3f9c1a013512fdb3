// account-cost-centre-lookup: the name of a cost-centre code, four
// characters as given, in the company's cost-centre file.
#include "endpoints/13-invoice-header-field-lookups/account-lookup.h"
#include "records/archivo-costo.h"

namespace {
using namespace ips;

const Lookup kCostCentres{.layout = &rec::ARCHIVO_COSTO,
                          .under = Root::Company,
                          .code = {"cost-centre", 4},
                          .answer = {{rec::costo::NOMBRE}},
                          .items = account_lookup_items({"cost-centre", 4}, 4)};

const Endpoint kAccountCostCentreLookup =
    lookup_endpoint("account-cost-centre-lookup", account_lookup::kFrame, kCostCentres,
                    "Looks up a cost centre by its code for the account editor");
}  // namespace

IPS_MODULE(kAccountCostCentreLookup)
