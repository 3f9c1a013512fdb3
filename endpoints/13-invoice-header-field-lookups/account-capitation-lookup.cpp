// account-capitation-lookup: a capitation contract's state, payer NIT and
// validity dates by its 4-character code.  The code's fourth character is made
// a digit ("12" looks up "12 0"); the state and the NIT's last character are
// answered as digits.  No "|" after the last field.
#include "endpoints/13-invoice-header-field-lookups/account-lookup.h"
#include "records/archivo-cont-cap.h"

namespace {
using namespace ips;
namespace c = rec::cont_cap;

const Lookup kContracts{.layout = &rec::ARCHIVO_CONT_CAP,
                        .under = Root::Company,
                        .code = {"contract", 4},
                        .answer = {digits_of(c::ESTADO), digits_of(c::NIT), {c::FECHAINI}, {c::FECHAFIN}},
                        .key = KeyForm::LastDigit,
                        .items = account_lookup_items({"contract", 4}, 2)};

const Endpoint kAccountCapitationLookup =
    lookup_endpoint("account-capitation-lookup", account_lookup::kFrame, kContracts,
                    "Looks up a capitation contract by its code for the account editor");
}  // namespace

IPS_MODULE(kAccountCapitationLookup)
