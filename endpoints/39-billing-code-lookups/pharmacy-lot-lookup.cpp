// pharmacy-lot-lookup: one pharmacy lot of the company (ARCHIVO-LOTE-FARM) by
// its nine-digit number (no year item; the last character made a digit):
// "00", the description, the laboratory and the batch; a lot not on file is
// the message "08" "NO EXISTE LOTE".
#include "endpoints/39-billing-code-lookups/code-read.h"
#include "records/archivo-lote-farm.h"

namespace {
using namespace ips;
using namespace ips::codes;
namespace l = rec::lote_farm;

const CodeRead kLots{.layout = &rec::ARCHIVO_LOTE_FARM,
                     .key_width = 9,
                     .key_form = codes::KeyForm::LastDigit,
                     .year_item = false,
                     .fields = {{l::DESCRIP}, {l::LABORATORIO}, {l::LOTE}},
                     .not_found = {"08", "NO EXISTE LOTE"}};
const Endpoint kPharmacyLotLookup = code_read_endpoint("pharmacy-lot-lookup", kLots, "Answers one pharmacy lot");
}  // namespace

IPS_MODULE(kPharmacyLotLookup)
