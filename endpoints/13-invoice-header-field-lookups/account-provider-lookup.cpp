// account-provider-lookup: the name of a provider (IPS) code, twelve
// characters as given, in the installation's provider-code table.  A company
// folder without its company record file is answered "35" although nothing
// of that record is used.
#include "endpoints/13-invoice-header-field-lookups/account-lookup.h"
#include "records/archivo-cod-ips.h"

namespace {
using namespace ips;

const Lookup kProviders{.layout = &rec::ARCHIVO_COD_IPS,
                        .under = Root::Data,
                        .code = {"provider", 12},
                        .answer = {{rec::cod_ips::DESCRIP}},
                        .items = account_lookup_items({"provider", 12}, 2)};

const Endpoint kAccountProviderLookup =
    lookup_endpoint("account-provider-lookup", account_lookup::kFrame, kProviders,
                    "Looks up a provider by its code for the account editor");
}  // namespace

IPS_MODULE(kAccountProviderLookup)
