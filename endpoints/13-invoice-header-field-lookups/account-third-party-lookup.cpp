// account-third-party-lookup: the third party of a 10-character code (used
// as given: no leading zeros added), with its name, activity code, the name
// parts of a natural person, tariff agreement, zone, NIT, health entity and
// first reference.  The activity code and the NIT are answered as digits
// (a sign stored with them dropped).  The file is the company's
// "\CONTROL\KQ-ARCHTER.DAT", named with every "/" of the server item as "\",
// not the company record's third-party file.
#include "endpoints/13-invoice-header-field-lookups/account-lookup.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
namespace t = rec::terceros;

const Lookup kThirdParties{.layout = &rec::ARCHIVO_TERCEROS,
                           .under = Root::Company,
                           .code = {"code", 10},
                           .answer = {{t::NIT}, {t::NOMBRE}, digits_of(t::GRUPO), {t::PARTES_NOMBRE},
                                      {t::CONVENIO}, {t::ZONA}, digits_of(t::NIT_FACTURA), {t::ENTIDAD},
                                      {t::REFERENCIA}},
                           .every_slash = true,
                           .items = account_lookup_items({"code", 10}, 4)};

const Endpoint kAccountThirdPartyLookup =
    lookup_endpoint("account-third-party-lookup", account_lookup::kFrame, kThirdParties,
                    "Looks up a third party by its tax number for the account editor");
}  // namespace

IPS_MODULE(kAccountThirdPartyLookup)
