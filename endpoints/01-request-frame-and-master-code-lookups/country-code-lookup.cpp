// country-code-lookup: the country name of a RIPS country code.
// The older build answers the same record.
#include "frame/lookup.h"
#include "records/archivo-paises-rips.h"

namespace {
using namespace ips;

const Lookup kCountries{.layout = &rec::ARCHIVO_PAISES_RIPS, .name_width = 70,
                        .code = {"code", 3}, .answer = {{rec::paises::NOMBRE}}};
const Endpoint kCountryCodeLookup = lookup_endpoint("country-code-lookup-legacy", kLookupFrame, kCountries,
                                                    "Looks up a country by its code: its name");
const Endpoint kCountryCodeLookupLegacy = lookup_endpoint("country-code-lookup-legacy", kLookupFrame2020, kCountries,
                                                          "Looks up a country by its code: its name (older build)");
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kCountryCodeLookupLegacy)
#else
IPS_MODULE(kCountryCodeLookup)
#endif
