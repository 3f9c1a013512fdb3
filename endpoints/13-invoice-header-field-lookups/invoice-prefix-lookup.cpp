// invoice-prefix-lookup: the prefix search of account-prefix-lookup answered
// by its status alone, "00|" found or "03|" not.
#include "endpoints/13-invoice-header-field-lookups/account-lookup.h"
#include "records/archivo-prefijos.h"

namespace {
using namespace ips;

// The letter is matched against the table's first record only, so a letter held in a later one
// gets "03". With no answer fields the status stands alone, and bar_after_last gives it its
// closing "|".
const Lookup kPrefixes{.layout = &rec::ARCHIVO_PREFIJOS,
                       .under = Root::Company,
                       .code = {"letter", 1},
                       .answer = {},
                       .first_record_matches = [](const Record& r,
                                                  std::string_view letter) { return rec::prefijos::letter_defined(r, letter); },
                       .not_found = "03",
                       .bar_after_last = true,
                       .items = account_lookup_items({"letter", 1}, 4)};

// This frame still reads the company record, so a folder without one answers "35", not "03".
const Endpoint kInvoicePrefixLookup = lookup_endpoint("invoice-prefix-lookup", account_lookup::kFrame, kPrefixes,
                                                      "Looks up an invoice prefix in the prefix table");
}  // namespace

IPS_MODULE(kInvoicePrefixLookup)
