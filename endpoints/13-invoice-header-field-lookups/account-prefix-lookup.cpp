// account-prefix-lookup: is the prefix letter one of the first eight entries
// of the company's prefix table (the first record of ARCHIVO-PREFIJOS)?  The
// answer carries the found flag, the company's codes for the letters O to Z
// and for the other letters, and the status last: "00" found, "03" not, each
// followed by "|".  An empty prefix file finds nothing; a company record
// file without a record answers blank codes.
#include "endpoints/13-invoice-header-field-lookups/account-lookup.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-usuarios.h"

namespace {
using namespace ips;

const Lookup kPrefixes{.layout = &rec::ARCHIVO_PREFIJOS,
                       .under = Root::Company,
                       .code = {"letter", 1},
                       .answer = {found_flag(), company_value(rec::usuarios::CODIGO_PREFIJOS_O),
                                  company_value(rec::usuarios::CODIGO_PREFIJOS_A)},
                       .first_record_matches = [](const Record& r,
                                                  std::string_view letter) { return rec::prefijos::letter_defined(r, letter); },
                       .status_at = StatusAt::Last,
                       .not_found = "03",
                       .bar_after_last = true,
                       .items = account_lookup_items({"letter", 1}, 4)};

const Endpoint kAccountPrefixLookup = lookup_endpoint("account-prefix-lookup", account_lookup::kFrame, kPrefixes,
                                                      "Looks up an invoice prefix for the account editor");
}  // namespace

IPS_MODULE(kAccountPrefixLookup)
