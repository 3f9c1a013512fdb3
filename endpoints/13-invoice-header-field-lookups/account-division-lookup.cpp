// account-division-lookup: the description of a division code, two
// characters as given ("5" is "5 ", not "05"), in the company's division
// file.  It reads no company record: it names the file itself, with every "/"
// of the server item as "\".
#include "endpoints/13-invoice-header-field-lookups/account-lookup.h"
#include "records/archivo-division.h"

namespace {
using namespace ips;

const Lookup kDivisions{.layout = &rec::ARCHIVO_DIVISION,
                        .under = Root::Company,
                        .code = {"division", 2},
                        .answer = {{rec::division::DESCRIPCION}},
                        .every_slash = true,
                        .items = account_lookup_items({"division", 2}, 2)};

const Endpoint kAccountDivisionLookup =
    lookup_endpoint("account-division-lookup", account_lookup::kFrameNoCompany, kDivisions,
                    "Looks up a division by its code for the account editor");
}  // namespace

IPS_MODULE(kAccountDivisionLookup)
