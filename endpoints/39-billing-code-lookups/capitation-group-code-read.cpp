// capitation-group-code-read (deployed also as capitation-group-lookup-copy,
// with the same identifier): one capitation group of the company
// (ARCHIVO-GR-CAP) by its two-character code: "00" or "01", the description
// and the nine service-kind flags.
#include "endpoints/39-billing-code-lookups/code-read.h"
#include "records/archivo-gr-cap.h"

namespace {
using namespace ips;
using namespace ips::codes;
namespace g = rec::gr_cap;

std::vector<Answered> fields() {
  std::vector<Answered> f{{g::DESCRIP}};
  for (Field x : g::kKinds) f.push_back({x});
  f.push_back({g::MARCA_9});
  return f;
}

const CodeRead kGroups{.layout = &rec::ARCHIVO_GR_CAP,
                       .key_width = 2,
                       .fields = fields()};
const Endpoint kCapitationGroupCodeRead = code_read_endpoint("capitation-group-code-read", kGroups, "Answers one capitation group of the company's capitation-group file");
}  // namespace

IPS_MODULE(kCapitationGroupCodeRead)
