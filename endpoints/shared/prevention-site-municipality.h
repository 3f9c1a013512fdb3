// What the rows of both Resolution 4505 layouts share of the provider code
// `cod_habil`: at the installation whose company tax number is the setting
// r4505-site-municipality-client, its first five characters are the
// municipality of the work record's site (branch) code, from the table
// setting r4505-site-municipalities; every other company leaves them blank.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/record.h"

namespace ips::prevention {

// True when the company record's tax number equals `nit`, a tax number
// setting's value (compared as numbers; an empty value names no company).
bool company_is(const Record& company, std::string_view nit);

// The five characters 1-5 of `cod_habil` for a work record of `site` (two
// characters, compared as stored): the table's municipality for the site,
// its "**" entry for a site the table does not list, at the client company;
// five blanks for any other company.
std::string site_municipality(const Record& company, std::string_view site);

}  // namespace ips::prevention
