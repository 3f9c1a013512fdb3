// city-code-lookup: is this city code in ARCHIVO-CIUDAD, and what is its name?
// The older build answers the name alone, with the current frame's message record.
#include "frame/lookup.h"
#include "records/archivo-ciudad.h"

namespace {
using namespace ips;

const Lookup kCities{.layout = &rec::ARCHIVO_CIUDAD, .name_width = 100,
                     .code = {"code", 5}, .answer = {{rec::ciudad::NOMBRE}, {rec::ciudad::INDICADOR}}};
const Lookup kCitiesLegacy{.layout = &rec::ARCHIVO_CIUDAD, 
                           .name_width = 100, .code = {"code", 5}, .answer = {{rec::ciudad::NOMBRE}}};
const Endpoint kCityCodeLookup = lookup_endpoint("city-code-lookup-legacy", kLookupFrame, kCities,
                                                 "Looks up a city by its code: its name and its flag");
const Endpoint kCityCodeLookupLegacy =
    lookup_endpoint("city-code-lookup-legacy", kLookupFrame2020LongMessage, kCitiesLegacy,
                    "Looks up a city by its code: its name (older build)");
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kCityCodeLookupLegacy)
#else
IPS_MODULE(kCityCodeLookup)
#endif
