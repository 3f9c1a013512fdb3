// account-bed-lookup: is the bed code in the installation's bed file, and
// what is its bed digit (a blank one answered "0")?  The first 100
// characters of "datosh" are split 29/8/2/4/4; no company record is read and
// the data root turns every "/" of the server item into "\"; the bed file is
// named in a 70-character field, which its error answers show.
#include "endpoints/13-invoice-header-field-lookups/account-lookup.h"
#include "records/archivo-camas-hosp.h"

namespace {
using namespace ips;

constexpr FrameBuild kBedFrame = frames::current({.buffer = 100,
                                                  .create = ConfigCreate::WriteOnOutput,
                                                  .missing = missing::vali(missing::kUsers),
                                                  .all_slashes = true});

const Lookup kBeds{.layout = &rec::ARCHIVO_CAMAS_HOSP,
                   .under = Root::Data,
                   .name_width = 70,
                   .code = {"bed", 4},
                   .answer = {digits_of(rec::camas_hosp::DIGITO)},
                   .items = {kSessionKey, {"unused-company", 8}, {"unused-piece", 2}, {"bed", 4}, {"unused", 4}}};

const Endpoint kAccountBedLookup = lookup_endpoint("account-bed-lookup", kBedFrame, kBeds,
                                                   "Looks up a hospital bed by its code for the account editor");
}  // namespace

IPS_MODULE(kAccountBedLookup)
