// The site municipality of the Resolution 4505 rows' provider code.

#include "endpoints/shared/prevention-site-municipality.h"

#include "frame/frame.h"
#include "platform/common/setting_list.h"
#include "records/archivo-usuarios.h"

namespace ips::prevention {

bool company_is(const Record& company, std::string_view nit) {
  return !nit.empty() && text_to_unsigned_whole(nit) == company.num(rec::usuarios::NIT);
}

std::string site_municipality(const Record& company, std::string_view site) {
  if (!company_is(company, Request::setting("r4505-site-municipality-client", ""))) return std::string(5, ' ');
  std::string fallback;
  for (const std::string& entry : settings::list("r4505-site-municipalities")->filled()) {
    // An entry is two site characters followed by five of municipality, so "0111001" gives "11001"
    // for site "01"; an entry of another length is skipped.
    if (entry.size() != 7) continue;
    if (std::string_view(entry).substr(0, 2) == site) return entry.substr(2);
    // Kept aside and not returned, since the site's own entry may still follow; a later "**" entry
    // replaces an earlier one.
    if (entry.compare(0, 2, "**") == 0) fallback = entry.substr(2);
  }
  return fit(fallback, 5);
}

}  // namespace ips::prevention
