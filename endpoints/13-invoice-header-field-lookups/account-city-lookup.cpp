// account-city-lookup: the name of a city code (five characters, as given)
// in the installation's city table.
#include "endpoints/13-invoice-header-field-lookups/account-lookup.h"
#include "records/archivo-ciudad.h"

namespace {
using namespace ips;

const Lookup kCities{.layout = &rec::ARCHIVO_CIUDAD,
                     .under = Root::Data,
                     .code = {"city", 5},
                     .answer = {{rec::ciudad::NOMBRE}},
                     .items = account_lookup_items({"city", 5}, 4)};

const Endpoint kAccountCityLookup = lookup_endpoint("account-city-lookup", account_lookup::kFrame, kCities,
                                                    "Looks up a city by its code for the account editor");
}  // namespace

IPS_MODULE(kAccountCityLookup)
